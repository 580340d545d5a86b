/*
 * Writes an embedded Python script into a temporary folder and runs it with /usr/bin/python3. The
 * script gets the root, the user, the password, the rename mode and the read-only folders as
 * arguments, then starts a pyftpdlib server on a free localhost port. The constructor reads the
 * port from the script's first output line; any failure leaves the port 0 and the reason in
 * m_error. The destructor terminates the process, and kills it if it does not end.
 */
#include "support/LoopbackFtpServer.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

// Arguments 1 to 4 are root, user, password and rename mode; the rest are folders given only
// listing and reading rights. In RNTO the checks run in order: a "dropaside" file renamed onto
// ".old" first, then refusal with 553, then refusal with 550 when the target exists, then
// "slowrename", which renames, sleeps one second and answers. DataHandler flushes a "cutmid"
// upload once 65536 bytes have arrived and then closes the control connection. After the
// "dropaside" rename, pre_process_command ends the process on the next command.
const char kScript[] = R"PY(
import logging, os, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, renames = sys.argv[1:5]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
for folder in sys.argv[5:]:
    authorizer.override_perm(user, os.path.join(root, folder), perm="elr", recursive=True)

class DataHandler(DTPHandler):
    def handle_read(self):
        DTPHandler.handle_read(self)
        name = os.path.basename(getattr(self.file_obj, "name", "") or "")
        if "cutmid" in name and self.tot_bytes_received >= 65536:
            self.file_obj.flush()
            self.cmd_channel.close()

    handle_read_event = handle_read

broken = False

class Handler(FTPHandler):
    dtp_handler = DataHandler

    def pre_process_command(self, line, cmd, arg):
        if broken:
            os._exit(0)
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_RNTO(self, path):
        global broken
        name = os.path.basename(path)
        if self._rnfr and "dropaside" in name and name.endswith(".old"):
            broken = True
            return FTPHandler.ftp_RNTO(self, path)
        if self._rnfr and (renames == "never" or name.endswith(".noreturn")):
            self._rnfr = None
            self.respond("553 Renaming is not allowed.")
            return
        if self._rnfr and (renames == "new" or "noreplace" in name) and os.path.exists(path):
            self._rnfr = None
            self.respond("550 File exists.")
            return
        if self._rnfr and "slowrename" in name:
            source, self._rnfr = self._rnfr, None
            os.rename(source, path)
            time.sleep(1)
            self.respond("250 Renaming ok.")
            return
        return FTPHandler.ftp_RNTO(self, path)

    def ftp_STOR(self, file, mode="w"):
        name = os.path.basename(file)
        if "diskfull" in name:
            self.respond("452 Insufficient storage space.")
            return
        if "dropmid" in name:
            self.close()
            return
        return FTPHandler.ftp_STOR(self, file, mode)

Handler.authorizer = authorizer
logging.basicConfig(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.socket.getsockname()[1], flush=True)
server.serve_forever()
)PY";

} // namespace

LoopbackFtpServer::LoopbackFtpServer(const QString& user, const QString& password,
                                     const QStringList& readOnlyFolders, Renames renames)
{
    // Both temporary folders are made before the body runs; if either failed, nothing is started.
    if (!m_root.isValid() || !m_scriptDir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The folders must exist before the script narrows their permissions, which it does on paths
    // joined onto the root.
    for (const QString& folder : readOnlyFolders)
        QDir(m_root.path()).mkpath(folder);
    const QString script = m_scriptDir.filePath(QStringLiteral("ftpserver.py"));
    QFile file(script);
    // Writing a char array stops at its terminating NUL, so the whole script is written without
    // it.
    if (!file.open(QIODevice::WriteOnly) || file.write(kScript) < 0) {
        m_error = QStringLiteral("cannot write the server script");
        return;
    }
    file.close();
    // Kept separate so standard output carries only the port line, while standard error can be
    // added to a failure message.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    const QString renaming = renames == Renames::Never          ? QStringLiteral("never")
                             : renames == Renames::OntoNewNames ? QStringLiteral("new")
                                                                : QStringLiteral("all");
    // -u keeps the output unbuffered, so the port line arrives without delay.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral("-u"), script, m_root.path(), user, password, renaming} +
                        readOnlyFolders);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("/usr/bin/python3 did not start: ") + m_process.errorString();
        return;
    }
    QByteArray line;
    // Collects output until a newline arrives, or until 20 seconds pass with nothing to read.
    while (!line.contains('\n') && m_process.waitForReadyRead(20000))
        line += m_process.readAllStandardOutput();
    if (!line.startsWith("PORT ")) {
        m_error = QStringLiteral("the FTP server did not start: ") +
                  QString::fromLocal8Bit(line + m_process.readAllStandardError());
        return;
    }
    // Example: "PORT 40123\n" gives "40123\n", trimmed to 40123. Text that does not parse gives 0,
    // so isRunning() stays false.
    m_port = quint16(line.mid(5).trimmed().toUInt());
}

LoopbackFtpServer::~LoopbackFtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks the process to end first, and kills it only if it has not finished within 5
        // seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

} // namespace testsupport
