#include "platform/inet/Ftp.h"

#include "platform/settings/Config.h"

#include <QFile>
#include <QList>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace inet {

namespace {

// The Internet error codes this layer reports, with the numbers the texts are known by.
constexpr int kTimeout = 12002;
constexpr int kExtended = 12003;
constexpr int kInternal = 12004;
constexpr int kInvalidUrl = 12005;
constexpr int kUnknownScheme = 12006;
constexpr int kNameNotResolved = 12007;
constexpr int kLoginFailure = kFtpLoginFailure;
constexpr int kCancelled = 12017;
constexpr int kCannotConnect = 12029;
constexpr int kConnectionAborted = 12030;
constexpr int kConnectionReset = 12031;

int InternetCodeOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return kNameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return kCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return kTimeout;
    case CURLE_LOGIN_DENIED:
        return kLoginFailure;
    case CURLE_URL_MALFORMAT:
        return kInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return kUnknownScheme;
    case CURLE_ABORTED_BY_CALLBACK:
        return kCancelled;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return kConnectionAborted;
    case CURLE_SSL_CONNECT_ERROR:
        return kConnectionReset;
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_WEIRD_SERVER_REPLY:
        return kExtended;
    default:
        return kInternal;
    }
}

// The path as it goes into an FTP address: each segment percent-encoded as UTF-8, so blanks, umlauts
// and apostrophes reach the server as the name itself.
QByteArray EscapedPath(const QString& remotePath)
{
    QByteArray path;
    const QStringList segments = remotePath.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(segments[i]);
    }
    return path;
}

// The name a file travels under until it is complete: in the same folder, renamed into place only once
// the whole file has arrived, so a cut transfer never replaces the live file with part of it.
QString TemporaryName(const QString& name)
{
    return name + QStringLiteral(".part");
}

// A name that would end an FTP command early, and so smuggle in another one.
bool HoldsLineBreak(const QString& remotePath)
{
    return remotePath.contains(QLatin1Char('\r')) || remotePath.contains(QLatin1Char('\n')) ||
           remotePath.contains(QChar(0));
}

} // namespace

QString AsideName(const QString& remotePath)
{
    return remotePath + QStringLiteral(".old");
}

FtpAccount FtpAccount::FromConfig()
{
    const QString section = QStringLiteral("WebShop");
    FtpAccount account;
    account.host = settings::Config::Text(section, QStringLiteral("FtpHost")).trimmed();
    account.port = settings::Config::Int(section, QStringLiteral("FtpPort"), 21);
    if (account.port <= 0)
        account.port = 21;
    account.user = settings::Config::Text(section, QStringLiteral("FtpUser"));
    account.password = settings::Config::Text(section, QStringLiteral("FtpPassword"));
    account.timeoutSeconds = settings::Config::TimeoutSeconds();
    return account;
}

QString GetInternetErrorText(int code, const QString& serverResponse)
{
    switch (code) {
    case 12001:
        return QStringLiteral("No more handles could be generated at this time");
    case 12002:
        return QStringLiteral("The request has timed out.");
    case 12003:
        return serverResponse.isEmpty() ? QStringLiteral("Extended error returned from server.")
                                        : serverResponse.section(QChar(0), 0, 0);
    case 12004:
        return QStringLiteral("An internal error has occurred.");
    case 12005:
        return QStringLiteral("URL is invalid.");
    case 12006:
        return QStringLiteral("URL scheme could not be recognized, or is not supported.");
    case 12007:
        return QStringLiteral("Server name could not be resolved.");
    case 12008:
        return QStringLiteral("Requested protocol could not be located.");
    case 12009:
        return QStringLiteral(
            "A request to InternetQueryOption or InternetSetOption specified an invalid option "
            "value.");
    case 12010:
        return QStringLiteral("Length of an option supplied to InternetQueryOption or InternetSetOption is "
                              "incorrect for the type of option specified.");
    case 12011:
        return QStringLiteral("The request option can not be set, only queried. ");
    case 12012:
        return QStringLiteral("The Win32 Internet support is being shutdown or unloaded.");
    case 12013:
        return QStringLiteral(
            "Request to connect and login to an FTP server could notbe completed because the "
            "supplied user name is incorrect.");
    case 12014:
        return QStringLiteral(
            "Request to connect and login to an FTP server could not be completed because the "
            "supplied password is incorrect. ");
    case 12015:
        return QStringLiteral("Request to connect to and login to an FTP server failed.");
    case 12016:
        return QStringLiteral("Requested operation is invalid. ");
    case 12017:
        return QStringLiteral("Operation was canceled, usually because the handle on which the request was "
                              "operating was closed before the operation completed.");
    case 12018:
        return QStringLiteral("Type of handle supplied is incorrect for this operation.");
    case 12019:
        return QStringLiteral(
            "Requested operation can not be carried out because the handle supplied is not in "
            "the correct state.");
    case 12020:
        return QStringLiteral("Request can not be made via a proxy.");
    case 12021:
        return QStringLiteral("A required registry value could not be located. ");
    case 12022:
        return QStringLiteral(
            "A required registry value was located but is an incorrect type or has an invalid "
            "value.");
    case 12023:
        return QStringLiteral("Direct network access cannot be made at this time. ");
    case 12024:
        return QStringLiteral("An asynchronous request could not be made because a zero context value was "
                              "supplied.");
    case 12025:
        return QStringLiteral("An asynchronous request could not be made because a callback function has not "
                              "been set.");
    case 12026:
        return QStringLiteral(
            "The required operation could not be completed because one or more requests are "
            "pending.");
    case 12027:
        return QStringLiteral("The format of the request is invalid.");
    case 12028:
        return QStringLiteral("The requested item could not be located.");
    case 12029:
        return QStringLiteral("The attempt to connect to the server failed.");
    case 12030:
        return QStringLiteral("The connection with the server has been terminated.");
    case 12031:
        return QStringLiteral("The connection with the server has been reset.");
    case 12036:
        return QStringLiteral("The request failed because the handle already exists.");
    default:
        return QStringLiteral("Error details not available.");
    }
}

// Lives on the transfer thread and owns the libcurl handle; the handle keeps the control connection
// open between transfers.
class Ftp::Worker : public QObject {
    Q_OBJECT
public:
    explicit Worker(std::shared_ptr<std::atomic_bool> abort) : m_abort(std::move(abort)) {}
    ~Worker() override { Close(); }

    void Connect(const inet::FtpAccount& account)
    {
        Close();
        m_abort->store(false);
        if (account.host.isEmpty()) {
            emit connected(false, GetInternetErrorText(kInvalidUrl), kInvalidUrl);
            return;
        }
        QByteArray host = QUrl::toAce(account.host);
        if (host.isEmpty())
            host = account.host.toUtf8();
        if (host.contains(':'))
            host = '[' + host + ']'; // an IPv6 address
        m_base = "ftp://" + host + ':' + QByteArray::number(account.port) + '/';
        m_timeout = account.timeoutSeconds > 0 ? account.timeoutSeconds : 60;
        m_curl = curl_easy_init();
        if (!m_curl) {
            emit connected(false, GetInternetErrorText(12001), 12001);
            return;
        }
        emit statusLine(QStringLiteral("Looking up the IP address for ") + account.host);
        CommonOptions();
        const QByteArray user = account.user.toUtf8();
        const QByteArray password = account.password.toUtf8();
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, password.constData());
        // The login check: log in and change to the start folder, transfer nothing.
        curl_easy_setopt(m_curl, CURLOPT_URL, m_base.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        m_connecting = true;
        const CURLcode result = Perform();
        m_connecting = false;
        if (result != CURLE_OK) {
            const QString error = ErrorText(result);
            Close();
            emit connected(false, error, InternetCodeOf(result));
            return;
        }
        char* ip = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_PRIMARY_IP, &ip);
        emit statusLine(QStringLiteral("Connected to ") + QString::fromLatin1(ip ? ip : ""));
        m_connected = true;
        emit connected(true, QString(), 0);
    }

    void Put(const QString& remotePath, const QString& localPath)
    {
        emit putStarted(remotePath);
        if (!m_connected) {
            emit putFinished(remotePath, false, GetInternetErrorText(12019), PutResult::Unchanged);
            return;
        }
        const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
        const QString folder = remotePath.left(slash + 1);
        const QString name = remotePath.mid(slash + 1);
        if (name.isEmpty() || HoldsLineBreak(remotePath)) {
            emit putFinished(remotePath, false, GetInternetErrorText(kInvalidUrl), PutResult::Unchanged);
            return;
        }
        QFile file(localPath);
        if (!file.open(QIODevice::ReadOnly)) {
            emit putFinished(remotePath, false, GetInternetErrorText(kInternal), PutResult::Unchanged);
            return;
        }
        const QString temporary = TemporaryName(name);
        const QByteArray url = m_base + EscapedPath(folder + temporary);
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &Worker::ReadFile);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        // Sent in the file's folder once the transfer has ended well; a file an interrupted upload left
        // under the aside name goes as well ("*": its absence is no failure).
        curl_slist* rename = curl_slist_append(nullptr, "RNFR " + temporary.toUtf8());
        rename = curl_slist_append(rename, "RNTO " + name.toUtf8());
        rename = curl_slist_append(rename, "*DELE " + AsideName(name).toUtf8());
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, rename);
        m_lastCommand.clear();
        m_folderDepth = 0;
        CURLcode result = Perform();
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(rename);
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
        QString error = result == CURLE_OK ? QString() : ErrorText(result);
        PutResult outcome = result == CURLE_OK ? PutResult::Arrived : PutResult::Unchanged;
        // The server would not change into a folder of the path: the reply alone ("550 No such file or
        // directory.") does not say which one.
        if (result == CURLE_REMOTE_ACCESS_DENIED && m_lastCommand == "CWD ")
            error = QStringLiteral("The folder %1 cannot be opened on the server: %2")
                        .arg(FolderPrefix(folder, m_folderDepth), error);
        // The new file is whole under its temporary name, but the server would not give it the name.
        if (result == CURLE_QUOTE_ERROR && m_lastCommand == "RNTO") {
            CURLcode broken = CURLE_OK;
            outcome = ReplaceAside(folder, name, temporary, broken);
            // The reply that refused the rename is not what went wrong when the connection broke since.
            if (broken != CURLE_OK)
                error = ErrorText(broken);
        }
        if (outcome == PutResult::Arrived) {
            emit putFinished(remotePath, true, QString(), outcome);
            return;
        }
        // What arrived of the file stays under its temporary name; it goes where the server is still
        // there and lets it. After a broken connection the handle makes a new one on its own.
        if (result != CURLE_ABORTED_BY_CALLBACK && result != CURLE_COULDNT_RESOLVE_HOST &&
            result != CURLE_COULDNT_CONNECT)
            Commands(folder, {"DELE " + temporary.toUtf8()});
        emit putFinished(remotePath, false, error, outcome);
    }

    void Disconnect()
    {
        if (m_curl) {
            emit statusLine(QStringLiteral("Closing connection"));
            Close();
            emit statusLine(QStringLiteral("Connection closed"));
        }
        emit statusLine(QStringLiteral("Closed"));
        emit statusLine(QStringLiteral("No connection"));
        emit disconnected();
    }

signals:
    void statusLine(const QString& line);
    void connected(bool ok, const QString& errorText, int errorCode);
    void putStarted(const QString& remotePath);
    void putFinished(const QString& remotePath, bool ok, const QString& errorText, inet::PutResult result);
    void disconnected();

private:
    void CommonOptions()
    {
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 1L); // passive; PORT is never used
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L); // binary
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
        curl_easy_setopt(m_curl, CURLOPT_FTP_RESPONSE_TIMEOUT, long(m_timeout));
        // A connection that stops moving for the time-out counts as dropped.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_timeout));
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &Worker::Progress);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETFUNCTION, &Worker::OpenSocket);
        curl_easy_setopt(m_curl, CURLOPT_OPENSOCKETDATA, this);
        // The server's replies, read for the extended error; of what the client sends only the name of
        // the last command is kept (never an argument, so never the login).
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &Worker::Debug);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    }

    // Runs one request on the handle through a multi handle that keeps the control connection between
    // requests. The wait for socket activity is kept short: libcurl does not always watch the passive data
    // connection while it is being made, and would then sleep for a whole second before each file.
    CURLcode Perform()
    {
        if (!m_multi && !(m_multi = curl_multi_init()))
            return CURLE_OUT_OF_MEMORY;
        if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
            return CURLE_FAILED_INIT;
        constexpr int kPollMs = 10;
        int running = 1;
        CURLMcode state = CURLM_OK;
        while (running > 0 && state == CURLM_OK) {
            state = curl_multi_perform(m_multi, &running);
            if (running > 0 && state == CURLM_OK)
                state = curl_multi_poll(m_multi, nullptr, 0, kPollMs, nullptr);
        }
        CURLcode result = CURLE_FAILED_INIT;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
                result = message->data.result;
        }
        curl_multi_remove_handle(m_multi, m_curl);
        return result;
    }

    // Gives a complete new file, under its temporary name in folder, the name of a file the server will
    // not rename it onto: some servers rename onto no existing name. The file there is moved aside, the new
    // one renamed in, and only then the old one deleted; if the new one cannot take the name, the old one
    // is put back. None of it is cut short by Abort(): once begun, it ends with a whole file under the name.
    // broken: the failure of the first step that the server did not answer (a lost connection), else
    // CURLE_OK.
    PutResult ReplaceAside(const QString& folder, const QString& name, const QString& temporary,
                           CURLcode& broken)
    {
        const QByteArray live = name.toUtf8();
        const QByteArray aside = AsideName(name).toUtf8();
        const QByteArray fresh = temporary.toUtf8();
        const auto step = [&](const QList<QByteArray>& commands) {
            const CURLcode result = Commands(folder, commands);
            if (result != CURLE_OK && result != CURLE_QUOTE_ERROR && broken == CURLE_OK)
                broken = result;
            return result;
        };
        m_swapping = true;
        CURLcode moved = step({"RNFR " + live, "RNTO " + aside});
        // A file left under the aside name by an earlier upload may be in the way; the file under the
        // name is whole, so that one can go.
        if (moved == CURLE_QUOTE_ERROR && m_lastCommand == "RNTO")
            moved = step({"DELE " + aside, "RNFR " + live, "RNTO " + aside});
        // Refused: the server renames nothing here. Any other failure (a lost connection) says nothing
        // about renaming.
        PutResult outcome = moved == CURLE_QUOTE_ERROR ? PutResult::RenameRefused : PutResult::Unchanged;
        if (moved == CURLE_OK) {
            const CURLcode renamed = step({"RNFR " + fresh, "RNTO " + live});
            if (renamed == CURLE_OK) {
                // Should the old file stay for a refused delete, the new one is in place all the same.
                Commands(folder, {"DELE " + aside});
                outcome = PutResult::Arrived;
            } else if (step({"RNFR " + aside, "RNTO " + live}) != CURLE_OK) {
                outcome = broken != CURLE_OK ? PutResult::CutAside : PutResult::LeftAside;
            } else {
                outcome = renamed == CURLE_QUOTE_ERROR ? PutResult::RenameRefused : PutResult::Unchanged;
            }
        }
        m_swapping = false;
        return outcome;
    }

    // The first depth folders of a folder path ("shop/ProduktPics/Large/", 2 gives "shop/ProduktPics/");
    // the whole path where depth does not fit it.
    static QString FolderPrefix(const QString& folder, int depth)
    {
        const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (depth < 1 || depth > segments.size())
            return folder;
        return segments.mid(0, depth).join(QLatin1Char('/')) + QLatin1Char('/');
    }

    // Sends FTP commands in a folder relative to the start folder, after changing into it; stops at the
    // first refused command unless it begins with "*".
    CURLcode Commands(const QString& folder, const QList<QByteArray>& commands)
    {
        curl_slist* list = nullptr;
        for (const QByteArray& command : commands)
            list = curl_slist_append(list, command.constData());
        const QByteArray url = m_base + EscapedPath(folder);
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, list);
        const CURLcode result = Perform();
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_slist_free_all(list);
        return result;
    }

    QString ErrorText(CURLcode result) const
    {
        return GetInternetErrorText(InternetCodeOf(result), m_lastResponse);
    }

    void Close()
    {
        if (m_curl) {
            curl_easy_cleanup(m_curl);
            m_curl = nullptr;
        }
        if (m_multi) {
            curl_multi_cleanup(m_multi); // says QUIT on the open control connection it keeps
            m_multi = nullptr;
        }
        m_connected = false;
        m_lastResponse.clear();
    }

    static size_t ReadFile(char* buffer, size_t size, size_t count, void* data)
    {
        auto* file = static_cast<QFile*>(data);
        const qint64 read = file->read(buffer, qint64(size * count));
        return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
    }

    static int Progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto* self = static_cast<Worker*>(data);
        return self->m_abort->load() && !self->m_swapping ? 1 : 0;
    }

    static curl_socket_t OpenSocket(void* data, curlsocktype purpose, curl_sockaddr* address)
    {
        auto* self = static_cast<Worker*>(data);
        if (self->m_connecting && purpose == CURLSOCKTYPE_IPCXN) {
            char host[64] = {};
            if (address->family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address->addr)->sin_addr, host,
                          sizeof host);
            else if (address->family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address->addr)->sin6_addr, host,
                          sizeof host);
            emit self->statusLine(QStringLiteral("Name resolved ") + QString::fromLatin1(host));
            emit self->statusLine(QStringLiteral("Connecting to server...") + QString::fromLatin1(host));
        }
        return socket(address->family, address->socktype, address->protocol);
    }

    static int Debug(CURL*, curl_infotype type, char* text, size_t size, void* data)
    {
        auto* self = static_cast<Worker*>(data);
        if (type == CURLINFO_HEADER_IN) {
            const QString line = QString::fromUtf8(text, qsizetype(size)).trimmed();
            if (!line.isEmpty())
                self->m_lastResponse = line;
        } else if (type == CURLINFO_HEADER_OUT && size >= 4) {
            self->m_lastCommand = QByteArray(text, 4); // the command's name only, never its argument
            // The folders changed into, counted from the start folder ("CWD /" goes back to it), so a
            // refused change names its folder.
            if (self->m_lastCommand == "CWD ")
                self->m_folderDepth = size > 4 && text[4] == '/' ? 0 : self->m_folderDepth + 1;
        }
        return 0;
    }

    std::shared_ptr<std::atomic_bool> m_abort;
    CURL* m_curl = nullptr;
    CURLM* m_multi = nullptr;
    QByteArray m_base;
    int m_timeout = 60;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_swapping = false; // a file is being moved aside and replaced: not to be cut short
    QString m_lastResponse;
    QByteArray m_lastCommand;
    int m_folderDepth = 0;
};

Ftp::Ftp(QObject* parent) : QObject(parent), m_abort(std::make_shared<std::atomic_bool>(false))
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FtpTransfer"));
    m_worker = new Worker(m_abort);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &Worker::statusLine, this, &Ftp::statusLine);
    connect(m_worker, &Worker::connected, this, &Ftp::connected);
    connect(m_worker, &Worker::putStarted, this, &Ftp::putStarted);
    connect(m_worker, &Worker::putFinished, this, &Ftp::putFinished);
    connect(m_worker, &Worker::disconnected, this, &Ftp::disconnected);
    m_thread->start();
}

Ftp::~Ftp()
{
    m_abort->store(true);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void Ftp::Connect(const FtpAccount& account)
{
    m_abort->store(false);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, account] { worker->Connect(account); }, Qt::QueuedConnection);
}

void Ftp::Put(const QString& remotePath, const QString& localPath)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, remotePath, localPath] { worker->Put(remotePath, localPath); },
        Qt::QueuedConnection);
}

void Ftp::Disconnect()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->Disconnect(); }, Qt::QueuedConnection);
}

void Ftp::Abort()
{
    m_abort->store(true);
}

} // namespace inet

#include "Ftp.moc"
