#pragma once

#include <QDateTime>
#include <QString>

namespace util {

// Who holds a data folder, as the holder wrote it into the lock file: only information for whoever is
// refused; the kernel's lock alone decides.
struct DataHolder {
    QString program; // "Tellaro", "tellaro-dbtool"
    QString host;
    QString user;
    QString display;        // $DISPLAY
    QString waylandDisplay; // $WAYLAND_DISPLAY
    qint64 pid = 0;
    QDateTime since;

    // This process, as it would record itself.
    static DataHolder ThisProcess(const QString& program);
    // The display to name: the Wayland one where there is one.
    QString Screen() const { return waylandDisplay.isEmpty() ? display : waylandDisplay; }
    // The same computer, user and display: a copy the user sees on this very screen.
    bool OnSameScreen(const DataHolder& other) const;
};

// The data folder belongs to one program at a time. The lock is a kernel lock on a small file of its own
// in the folder (never one of the SQLite files): it is tied to the open file description, so the system
// gives it up with the process however that ends, and a second attempt conflicts even within the same
// process. The file stays; only its lock and its record change hands.
class DataLock {
public:
    enum class State {
        None,       // not tried yet, or given up
        Held,       // this object holds the folder
        InUse,      // another holds it; Holder() says who
        NoFolder,   // the folder does not exist: there are no data to guard
        Unwritable, // the lock file cannot be opened for writing: the data cannot be written
        Failed,     // the system gives no lock on this folder; ErrorText() says why
    };

    DataLock() = default;
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Tries once, without waiting; on success records this process as the holder, under the given
    // program name. The descriptor is kept (close-on-exec, so a started installer does not inherit the
    // lock) until Release() or the end of this object.
    State Take(const QString& dataFolder, const QString& program);
    void Release();

    State state() const { return m_state; }
    DataHolder Holder() const { return m_holder; }
    QString ErrorText() const { return m_error; }

    static QString FileName(); // "Tellaro.lock"
    static QString FilePath(const QString& dataFolder);

    // The record's text and its reading; a record that cannot be read gives an empty holder.
    static QByteArray Record(const DataHolder& holder);
    static DataHolder ParseRecord(const QByteArray& record);

private:
    int m_fd = -1;
    State m_state = State::None;
    DataHolder m_holder;
    QString m_error;
};

} // namespace util
