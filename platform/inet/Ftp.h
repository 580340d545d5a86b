#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace inet {

// The FTP account of the shop's hosting ([WebShop] FtpHost, FtpPort, FtpUser, FtpPassword). The
// password is handed to the transfer library only: never logged, shown or put into an address.
struct FtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
    int timeoutSeconds = 60;

    static FtpAccount FromConfig();
};

// The Internet error code of a login the server refused (wrong user name or password).
constexpr int kFtpLoginFailure = 12015;

// What an upload left on the server under the file's own name.
enum class PutResult {
    Arrived,       // the new file is there, whole
    Unchanged,     // the file that was there (or its absence) is as it was
    RenameRefused, // as Unchanged; the server renamed no file, and without a rename no upload can arrive
    LeftAside,     // the file that was there now lies under AsideName(); it could not be put back
    CutAside,      // as LeftAside, because the connection broke once it was moved aside
};

// The name a file already on the server is moved aside to while a new one takes its place, in the same
// folder ("Shop/TellaroShopDB.asp" gives "Shop/TellaroShopDB.asp.old").
QString AsideName(const QString& remotePath);

// The English text of an Internet error code (12001..12036); 12003, the extended error, is the server's
// last response. Codes without a text of their own give "Error details not available.".
QString GetInternetErrorText(int code, const QString& serverResponse = QString());

// The program's FTP client: one connection at a time, passive mode, binary transfers, TLS when the
// server offers it (explicit FTPS) and plain FTP otherwise. Every call returns at once; the work runs on
// a thread of its own and its results arrive as signals on the thread that owns this object, in the
// order the calls were made. Destroying the object aborts a running transfer and waits for the thread.
class Ftp : public QObject {
    Q_OBJECT
public:
    explicit Ftp(QObject* parent = nullptr);
    ~Ftp() override;

    // Connects and logs in; ends in connected(), with the Internet error code of a failure (0 on success).
    void Connect(const FtpAccount& account);
    // Sends a local file under a remote path relative to the account's start folder ("Shop/Pictures/a b.jpg";
    // every path segment is escaped, names travel as UTF-8); ends in putFinished(). The file travels as
    // "<name>.part" in the same folder and is renamed to its name only once complete, so a cut transfer
    // leaves the file already there whole; what arrived of it is deleted where the server lets it.
    // Where the server renames onto no existing name, the file already there is moved aside (AsideName),
    // the new one renamed in and only then the old one deleted; if the new one cannot take the name, the
    // old one is put back. The file already there is never deleted before the new one has its name. A file
    // left under the aside name by an earlier upload goes once the new one has its name. A folder of the
    // path that the server cannot open is named in the error text. Without a connection it fails at once.
    void Put(const QString& remotePath, const QString& localPath);
    // Closes the connection (harmless without one); ends in disconnected() after the status lines
    // "Closed" and "No connection".
    void Disconnect();
    // Stops a transfer in progress; it ends with the cancellation error. A file being moved aside and
    // replaced is first given a whole file under its name.
    void Abort();

signals:
    // A line for the transfer window's status list (English, as the list shows every line of this layer).
    void statusLine(const QString& line);
    void connected(bool ok, const QString& errorText, int errorCode);
    void putStarted(const QString& remotePath);
    // ok: the file arrived (result Arrived); errorText: the reason otherwise (the server's reply where it
    // gave one); result: what is on the server under the file's name.
    void putFinished(const QString& remotePath, bool ok, const QString& errorText, inet::PutResult result);
    void disconnected();

private:
    class Worker;
    QThread* m_thread = nullptr;
    Worker* m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_abort;
};

} // namespace inet
