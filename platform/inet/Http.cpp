#include "platform/inet/Http.h"

#include "platform/settings/Config.h"
#include "platform/util/FailureText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace inet {

namespace {

// The value of a "charset=" (or "encoding=") found at position at of text: quoted or up to the next
// blank, ";", "/", "?" or ">".
QByteArray DeclaredName(const QByteArray& text, qsizetype at)
{
    qsizetype start = at;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (start < text.size() && (text[start] == '"' || text[start] == '\'')) {
        const char quote = text[start];
        const qsizetype end = text.indexOf(quote, start + 1);
        return end < 0 ? QByteArray() : text.mid(start + 1, end - start - 1).trimmed();
    }
    static const QByteArray stops(" \t\r\n;/?>\"'");
    qsizetype end = start;
    while (end < text.size() && !stops.contains(text[end]))
        ++end;
    return text.mid(start, end - start);
}

// The charset parameter of a Content-Type header value ("text/html; charset=windows-1252").
QByteArray HeaderCharset(const QByteArray& contentType)
{
    for (const QByteArray& parameter : contentType.split(';')) {
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset")
            return DeclaredName(parameter, equals + 1);
    }
    return {};
}

// A declaration in the first 1024 bytes of the page, where a page must put it: the XML declaration's
// encoding, or the charset of a meta element (<meta charset=...> as well as the content of
// <meta http-equiv="Content-Type" content="text/html; charset=...">).
QByteArray PageCharset(const QByteArray& body)
{
    const QByteArray head = body.left(1024).toLower();
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        const qsizetype encoding = head.indexOf("encoding=");
        if (encoding > 0 && (end < 0 || encoding < end))
            return DeclaredName(head, encoding + 9);
    }
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0; meta = head.indexOf("<meta", meta + 5)) {
        const char next = meta + 5 < head.size() ? head[meta + 5] : '>';
        if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '/')
            continue; // another element, such as <metadata>
        const qsizetype end = head.indexOf('>', meta);
        const QByteArray tag = head.mid(meta, end < 0 ? -1 : end - meta);
        const qsizetype charset = tag.indexOf("charset=");
        if (charset >= 0) {
            const QByteArray name = DeclaredName(tag, charset + 8);
            // A page that can declare its charset in ASCII is no UTF-16 page, whatever it says.
            return name.startsWith("utf-16") || name.startsWith("utf-32") ? QByteArray("utf-8") : name;
        }
    }
    return {};
}

} // namespace

QString DecodeReply(const QByteArray& body, const QByteArray& contentType)
{
    QByteArray name;
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(body))
        name = QStringConverter::nameForEncoding(*bom);
    if (name.isEmpty())
        name = HeaderCharset(contentType);
    if (name.isEmpty())
        name = PageCharset(body);
    QStringDecoder decoder(name.isEmpty() ? "UTF-8" : name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

Http::Http(QObject* parent) : QObject(parent), m_deadline(this)
{
    m_deadline.setObjectName(QStringLiteral("Deadline"));
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort(); // ends through finished() with OperationCanceledError
    });
}

Http::~Http()
{
    Abandon();
}

void Http::Post(const QString& address)
{
    Abandon();
    m_text.clear();
    m_body.clear();
    m_tooLarge = false;
    m_redirectRefused = false;
    m_readPosition = 0;

    // An address that is no URL still gets a reply object, which ends in an error from the event loop.
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A reply from another host (or by another scheme or port) is nobody's to take for the shop's own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    m_reply = m_manager.post(request, QByteArray());
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxReplyBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &Http::Collect);
    connect(m_reply, &QNetworkReply::finished, this, &Http::Finish);
    m_deadline.start(std::chrono::seconds(settings::Config::TimeoutSeconds()));
}

QString Http::GetChunk(int maxChars)
{
    if (m_reply || maxChars <= 0 || m_readPosition >= m_text.size())
        return {};
    const QString chunk = m_text.mid(m_readPosition, maxChars);
    m_readPosition += chunk.size();
    return chunk;
}

QString Http::ReadReply()
{
    QString reply;
    for (QString chunk = GetChunk(1024); !chunk.isEmpty(); chunk = GetChunk(1024))
        reply += chunk;
    return reply;
}

void Http::Collect()
{
    if (!m_reply || m_tooLarge)
        return;
    m_body += m_reply->read(MaxReplyBytes + 1 - m_body.size());
    if (m_body.size() > MaxReplyBytes) {
        m_tooLarge = true;
        m_body.clear();
        m_reply->abort(); // ends through finished()
    }
}

void Http::Finish()
{
    Collect();
    m_deadline.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    // Qt reports 4xx and 5xx statuses as errors too; a server error page is no reply to read.
    m_redirectRefused = reply->error() == QNetworkReply::InsecureRedirectError;
    const bool ok = reply->error() == QNetworkReply::NoError && !m_tooLarge;
    if (ok)
        m_text = DecodeReply(m_body, reply->rawHeader("Content-Type"));
    m_body.clear();
    emit StateChanged(ok ? State::ResponseCompleted : State::Error);
}

void Http::CancelDownload()
{
    if (!m_download)
        return;
    m_downloadCancelled = true;
    m_download->abort();
}

void Http::Abandon()
{
    m_deadline.stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    delete reply;
}

namespace {
constexpr qint64 kDownloadBufferBytes = 512 * 1024;

QString CannotWrite(const QString& fileName, const QString& technical)
{
    return util::WithTechnicalText(
        QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QFileInfo(fileName).fileName()),
        technical);
}

// A failed write as the user reads it; a full disk (or a full quota) is named as such.
QString WriteFailure(const QString& fileName, int error)
{
    const QString technical = QString::fromLocal8Bit(std::strerror(error));
    if (error == ENOSPC || error == EDQUOT)
        return util::WithTechnicalText(QStringLiteral("Der Datenträger ist voll; die Datei %1 kann nicht "
                                                      "geschrieben werden.")
                                           .arg(QFileInfo(fileName).fileName()),
                                       technical);
    return CannotWrite(fileName, technical);
}

// Writes the whole of data to the descriptor, keeping errno's value on failure. A disk that fills shows
// as a short write and then ENOSPC on the rest.
bool WriteAll(int fd, const QByteArray& data, int& error)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}
} // namespace

bool Http::CopyURLToFile(const QString& url, const QString& fileName, QString& error,
                         const std::function<void(qint64 received, qint64 total)>& progress)
{
    const QUrl address(url);
    if (url.isEmpty() || fileName.isEmpty() || !address.isValid() || address.host().isEmpty()) {
        error = QStringLiteral("Ungültige Adresse oder ungültiger Dateiname.");
        return false;
    }
    // Written beside the target and renamed over it only when complete. The data go straight to the file's
    // descriptor, so a failed write keeps the system's reason (a full disk above all).
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = CannotWrite(fileName, file.errorString());
        return false;
    }

    const qint64 limit = settings::Config::DownloadLimitBytes();
    QNetworkRequest request(address);
    QNetworkReply* reply = m_manager.get(request);
    m_download = reply;
    m_downloadCancelled = false;
    // The network thread stops reading the socket while this much waits unread, so the download is held
    // in memory a piece at a time and each write to the file stays short for the user-interface thread.
    reply->setReadBufferSize(kDownloadBufferBytes);
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(settings::Config::TimeoutSeconds() * 1000);
    bool timedOut = false;
    bool tooLarge = false;
    int writeError = 0; // errno of a failed write
    qint64 received = 0;

    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        const QByteArray data = reply->readAll();
        if (writeError != 0 || tooLarge)
            return;
        if (received + data.size() > limit) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (!WriteAll(file.handle(), data, writeError)) {
            reply->abort();
            return;
        }
        received += data.size();
        if (progress)
            progress(received, reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                                   ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                                   : -1);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();

    m_download = nullptr;
    if (reply->bytesAvailable() > 0 && writeError == 0 && !tooLarge && !m_downloadCancelled) {
        const QByteArray rest = reply->readAll();
        if (received + rest.size() > limit)
            tooLarge = true;
        else
            WriteAll(file.handle(), rest, writeError);
        received += rest.size();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString networkText = reply->errorString();
    reply->deleteLater();

    if (writeError != 0)
        error = WriteFailure(fileName, writeError);
    else if (m_downloadCancelled)
        error = QStringLiteral("Der Download wurde abgebrochen.");
    else if (tooLarge)
        error =
            QStringLiteral("Die Datei ist grösser als die erlaubten %1 MB; der Download wurde abgebrochen.")
                .arg(limit / (1024 * 1024));
    else if (timedOut)
        error = QStringLiteral("Der Server antwortet nicht mehr (Zeitüberschreitung).");
    else if (status != 200 && status != 0)
        error = QStringLiteral("Der Server antwortet mit dem Status %1.").arg(status);
    else if (networkError != QNetworkReply::NoError)
        error = util::WithTechnicalText(
            QStringLiteral("Der Server ist nicht erreichbar oder hat die Verbindung abgebrochen."),
            networkText);
    else if (status != 200)
        error = QStringLiteral("Der Server hat keine Antwort gesendet.");
    else if (length.isValid() && received != length.toLongLong())
        error = QStringLiteral("Die Übertragung ist unvollständig (%1 von %2 Bytes).")
                    .arg(received)
                    .arg(length.toLongLong());
    // A file system may find itself full only when the data go to disk.
    else if (::fsync(file.handle()) != 0)
        error = WriteFailure(fileName, errno);
    else if (!file.commit())
        error = CannotWrite(fileName, file.errorString());
    else
        return true;
    file.cancelWriting();
    return false;
}

} // namespace inet
