#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// An FTP server on 127.0.0.1 for tests: Debian's python3-pyftpdlib run by /usr/bin/python3 (another python3
// earlier on the PATH may lack Debian's modules), started by the constructor and stopped by the
// destructor. One account whose home is root(); folders given as read-only refuse uploads. File names
// act out server faults: a name containing "diskfull" is refused with "452 Insufficient storage space.",
// a name containing "dropmid" makes the server drop the connection when its upload begins, one containing
// "cutmid" once 64 KiB of it have arrived (the part stays on disk), a rename onto an existing name
// containing "noreplace" is refused with "550 File exists.", a rename onto a name ending in ".noreturn"
// with "553 Renaming is not allowed." (renames away from it are allowed), a rename onto a name
// containing "slowrename" is answered a second after it was done, and once a file whose name contains
// "dropaside" has been moved aside (renamed onto a name ending in ".old") the server goes away: the next
// command it gets ends it, and it takes no connection after.
class LoopbackFtpServer {
public:
    // Which renames the server carries out, as hosts differ: every one (replacing an existing file), only
    // those onto a name that does not exist yet (else "550 File exists."), or none at all (every RNTO is
    // answered "553 Renaming is not allowed.").
    enum class Renames { All, OntoNewNames, Never };

    explicit LoopbackFtpServer(const QString& user = QStringLiteral("shop"),
                               const QString& password = QStringLiteral("geheim"),
                               const QStringList& readOnlyFolders = {}, Renames renames = Renames::All);
    ~LoopbackFtpServer();
    LoopbackFtpServer(const LoopbackFtpServer&) = delete;
    LoopbackFtpServer& operator=(const LoopbackFtpServer&) = delete;

    bool isRunning() const { return m_port != 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    // The account's home folder on disk.
    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_scriptDir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace testsupport
