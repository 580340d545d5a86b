#include "platform/inet/Http.h"

#include "platform/settings/Config.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace inet {

Http::Http(QObject* parent) : QObject(parent)
{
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
    m_readPosition = 0;

    // An address that is no URL still gets a reply object, which ends in an error from the event loop.
    QNetworkRequest request{QUrl(address)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    m_reply = m_manager.post(request, QByteArray());
    connect(m_reply, &QNetworkReply::finished, this, &Http::Finish);
    m_deadline.start(settings::Config::TimeoutSeconds() * 1000);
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

void Http::Finish()
{
    m_deadline.stop();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    // Qt reports 4xx and 5xx statuses as errors too; a server error page is no reply to read.
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (ok)
        m_text = QString::fromUtf8(reply->readAll());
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
