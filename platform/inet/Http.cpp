#include "platform/inet/Http.h"

#include "platform/settings/Config.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

namespace inet {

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
    m_readPosition = 0;

    // An address that is no URL still gets a reply object, which ends in an error from the event loop.
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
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
    const bool ok = reply->error() == QNetworkReply::NoError && !m_tooLarge;
    if (ok)
        m_text = QString::fromUtf8(m_body);
    m_body.clear();
    emit StateChanged(ok ? State::ResponseCompleted : State::Error);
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

} // namespace inet
