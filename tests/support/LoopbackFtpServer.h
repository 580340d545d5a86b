#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// An FTP server on 127.0.0.1 for tests: Debian's python3-pyftpdlib run by /usr/bin/python3 (another python3
// earlier on the PATH may lack Debian's modules), started by the constructor and stopped by the
// destructor. One account whose home is root(); folders given as read-only refuse uploads. Two file names
// act out server faults: a name containing "diskfull" is refused with "452 Insufficient storage space.",
// a name containing "dropmid" makes the server drop the connection when its upload begins, one containing
// "cutmid" once 64 KiB of it have arrived (the part stays on disk), and a rename onto an existing name
// containing "noreplace" is refused with "550 File exists.".
class LoopbackFtpServer {
public:
    explicit LoopbackFtpServer(const QString& user = QStringLiteral("shop"),
                               const QString& password = QStringLiteral("geheim"),
                               const QStringList& readOnlyFolders = {});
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
