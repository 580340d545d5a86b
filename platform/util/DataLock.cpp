/*
 * Guards a data folder with an open-file-description write lock on Tellaro.lock. Take opens the
 * file and tries the lock without waiting. On success it writes a key=value record of this process
 * into the file. On refusal it reads the holder's record instead, so the caller can say who holds
 * the folder. The lock lasts as long as m_fd stays open, and Release and the destructor close it.
 * Record and ParseRecord are the two sides of the one-field-per-line format.
 */
#include "platform/util/DataLock.h"

#include "platform/util/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace util {
namespace {

// A record larger than this is not one of ours; reading stops there.
constexpr qsizetype kRecordLimit = 4096;

QString UserName()
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // When the lookup fails or finds no entry, the numeric user id stands in.
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::geteuid());
}

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A value stays on its line.
QByteArray Line(const char* key, const QString& value)
{
    QString text = value;
    // Line breaks become spaces because ParseRecord splits on '\n' and reads one field per line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QByteArray(key) + '=' + text.toUtf8() + '\n';
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pwrite writes at an absolute offset, so the record always starts at byte 0 whatever the
        // file position. A zero-byte write counts as failure so the loop cannot spin.
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // Cut to the new length so a longer record of an earlier holder leaves no tail behind.
    return ::ftruncate(fd, off_t(bytes.size())) == 0;
}

QByteArray ReadRecord(int fd)
{
    QByteArray bytes(kRecordLimit, Qt::Uninitialized);
    ssize_t n;
    do {
        n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    } while (n < 0 && errno == EINTR);
    // A failed or empty read gives an empty record, which parses to an empty holder.
    bytes.truncate(n > 0 ? qsizetype(n) : 0);
    return bytes;
}

} // namespace

DataHolder DataHolder::ThisProcess(const QString& program)
{
    DataHolder holder;
    holder.program = program;
    holder.host = QSysInfo::machineHostName();
    holder.user = UserName();
    holder.display = qEnvironmentVariable("DISPLAY");
    holder.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    holder.pid = qint64(::getpid());
    holder.since = Now();
    return holder;
}

bool DataHolder::OnSameScreen(const DataHolder& other) const
{
    return host == other.host && user == other.user && display == other.display &&
           waylandDisplay == other.waylandDisplay;
}

DataLock::~DataLock()
{
    Release();
}

QString DataLock::FileName()
{
    return QStringLiteral("Tellaro.lock");
}

QString DataLock::FilePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(FileName());
}

QByteArray DataLock::Record(const DataHolder& holder)
{
    return Line("program", holder.program) + Line("host", holder.host) + Line("user", holder.user) +
           Line("display", holder.display) + Line("wayland", holder.waylandDisplay) +
           Line("pid", QString::number(holder.pid)) + Line("since", holder.since.toString(Qt::ISODate));
}

DataHolder DataLock::ParseRecord(const QByteArray& record)
{
    DataHolder holder;
    for (const QByteArray& line : record.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines without '=' and with an empty key, including the empty piece after the final
        // '\n'.
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "program")
            holder.program = value;
        else if (key == "host")
            holder.host = value;
        else if (key == "user")
            holder.user = value;
        else if (key == "display")
            holder.display = value;
        else if (key == "wayland")
            holder.waylandDisplay = value;
        else if (key == "pid")
            holder.pid = value.toLongLong();
        else if (key == "since")
            holder.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return holder;
}

DataLock::State DataLock::Take(const QString& dataFolder, const QString& program)
{
    // Release first drops a lock this object may already hold, so a repeated Take starts from
    // scratch.
    Release();
    m_holder = {};
    m_error.clear();

    // Not through a link: the record is written into the file that is opened.
    const int fd = ::open(QFile::encodeName(FilePath(dataFolder)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        m_error = SystemText(error);
        // ENOENT counts as NoFolder only when the folder itself is missing; on an existing folder
        // it is Failed.
        if (error == ENOENT && !QFileInfo(dataFolder).isDir())
            m_state = State::NoFolder;
        else if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR)
            m_state = State::Unwritable;
        else
            m_state = State::Failed;
        return m_state;
    }

    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // F_OFD_SETLK does not wait. l_start and l_len are zero, so the whole file is locked. The lock
    // belongs to the open description, so a second open in the same process is refused too.
    if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        const int error = errno;
        if (error == EAGAIN || error == EACCES) {
            // The holder writes its record just after it took the lock: a start in that moment waits a
            // little for it.
            for (int attempt = 0; attempt < 25; ++attempt) {
                m_holder = ParseRecord(ReadRecord(fd));
                if (!m_holder.host.isEmpty())
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            m_state = State::InUse;
        } else {
            m_error = SystemText(error);
            m_state = State::Failed;
        }
        ::close(fd);
        return m_state;
    }

    m_fd = fd;
    m_holder = DataHolder::ThisProcess(program);
    // The record is only information for a refused start; the lock holds without it.
    WriteAll(m_fd, Record(m_holder));
    m_state = State::Held;
    return m_state;
}

void DataLock::Release()
{
    // Closing the descriptor drops the lock. The file and its record stay in place.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_state = State::None;
}

} // namespace util
