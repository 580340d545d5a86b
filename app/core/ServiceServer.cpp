/*
 * Talks to the configured service server: it builds page addresses, encodes query values, parses
 * the message reply and shows or hides the main window's notice panels. ServiceServerQuery chains
 * two POSTs on one Http object. Start sends the version request with VersionArrived connected.
 * VersionArrived switches the connection to MessageArrived and sends the message request, and
 * MessageArrived updates the panels and emits Finished. Each step disconnects first, so a state
 * change reaches only the handler of the current request.
 */
#include "app/core/ServiceServer.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/frmMDI.h"
#include "app/core/mod_SoftwareUpdate.h"
#include "app/core/mod_SystemMessages.h"
#include "platform/settings/Config.h"

#include <QToolButton>
#include <QUrl>

namespace core {

const QString kKeinServiceServer =
    QStringLiteral("Es ist kein Service Server eingerichtet (ServiceServerHost in Tellaro.ini).");

QString ServicePageAddress(const QString& page)
{
    const QString host =
        settings::Config::Text(QStringLiteral("Service"), QStringLiteral("ServiceServerHost")).trimmed();
    if (host.isEmpty()) {
        return {};
    }
    return QStringLiteral("http://") + host + QStringLiteral("/rootTellaroNet/System/") + page;
}

QString ServiceQueryValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

std::optional<QString> ParseOperatorMessageReply(const QString& reply)
{
    const QString open = QStringLiteral("=/MSG=");
    const qsizetype start = reply.indexOf(open);
    const qsizetype end = reply.indexOf(QStringLiteral("=MSG/="));
    // Rejects a close marker that comes before the open marker's end. For example,
    // "x=/MSG=Hi=MSG/=" gives start 1 and end 9, so mid(7, 2) returns "Hi".
    if (start < 0 || end < start + open.size()) {
        return std::nullopt;
    }
    return reply.mid(start + open.size(), end - start - open.size()).trimmed();
}

void UpdateNoticePanels()
{
    frmMDI* mdi = frmMDI::instance();
    if (!mdi) {
        return;
    }
    const bool full = HasRecht(BenutzerRechte.Administrator);
    const SoftwareVersionNumbers& server = ServerSoftwareVersion;
    // Both panels need the Administrator right; the update panel shows when CheckSoftwareVersion
    // returns false for the server's numbers.
    mdi->lbl_SoftwareUpdate()->setVisible(full &&
                                          !CheckSoftwareVersion(server.Major, server.Minor, server.Revision));
    mdi->lbl_SystemMessage()->setVisible(full && OperatorMessageAvailable);
}

ServiceServerQuery::ServiceServerQuery(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ServiceServerQuery"));
}

void ServiceServerQuery::Start()
{
    const QString address = ServicePageAddress(QStringLiteral("TellaroNet_SoftwareVersion.asp"));
    if (address.isEmpty()) {
        return;
    }
    // Drops any handler left from an earlier run, so a restarted query does not also reach
    // MessageArrived.
    disconnect(&m_http, nullptr, this, nullptr);
    connect(&m_http, &inet::Http::StateChanged, this, &ServiceServerQuery::VersionArrived);
    m_http.Post(address);
}

void ServiceServerQuery::Stop()
{
    disconnect(&m_http, nullptr, this, nullptr);
    m_http.Abort();
}

void ServiceServerQuery::VersionArrived(int state)
{
    if (state == inet::State::ResponseCompleted) {
        // A reply that cannot be parsed leaves the previously known server version in place.
        if (const auto version = ParseSoftwareVersionReply(m_http.ReadReply())) {
            ServerSoftwareVersion = *version;
        }
    }
    // The message request follows whether or not the version request succeeded.
    disconnect(&m_http, nullptr, this, nullptr);
    connect(&m_http, &inet::Http::StateChanged, this, &ServiceServerQuery::MessageArrived);
    const QString account =
        settings::Config::Text(QStringLiteral("Service"), QStringLiteral("ServiceAccountName"));
    m_http.Post(ServicePageAddress(QStringLiteral("TellaroNet_NachrichtAbrufen.asp?id1=") +
                                   ServiceQueryValue(account)));
}

void ServiceServerQuery::MessageArrived(int state)
{
    // From here on, no state change reaches this object until Start is called again.
    disconnect(&m_http, nullptr, this, nullptr);
    if (state == inet::State::ResponseCompleted) {
        if (const auto message = ParseOperatorMessageReply(m_http.ReadReply())) {
            OperatorMessage = *message;
            // Empty text between the markers clears the flag; a reply without markers never gets
            // here, so the old message stays.
            OperatorMessageAvailable = !message->isEmpty();
        }
    }
    // Runs after a failed request too, so the panels always follow the current values and the
    // current user's rights.
    UpdateNoticePanels();
    emit Finished();
}

} // namespace core
