#include "app/core/WebShopPolling.h"

#include "app/core/WorkingWindows.h"
#include "app/shop/modInternetBestellungen.h"
#include "app/shop/mod_InternetTransfer.h"
#include "platform/db/Connection.h"
#include "platform/forms/Dialogs.h"
#include "platform/inet/Http.h"
#include "platform/settings/Config.h"

#include <QWidget>

namespace {

constexpr int PanelNormal = 0;
constexpr int PanelAlert = 3;

QString OrderListAddress()
{
    return shop::ShopPageAddress(QStringLiteral("WebShopBestellungen_Master.asp"));
}

// The import of an order list; a database failure is reported and leaves the stored orders as they were.
std::optional<int> Import(const QString& reply)
{
    try {
        return shop::ImportWebShopBestellungen(reply);
    } catch (const db::Error& error) {
        forms::Message(QStringLiteral("Internet Bestellungen"),
                       QStringLiteral("Die Internet Bestellungen konnten nicht gespeichert werden.\n") +
                           error.text(),
                       forms::Icon::Critical);
        return std::nullopt;
    }
}

} // namespace

WebShopOrderPolling::WebShopOrderPolling(QWidget* panel, QObject* parent)
    : QObject(parent), m_panel(panel), m_inet1(std::make_unique<inet::Http>())
{
    m_internetLinkTimer.setObjectName(QStringLiteral("InternetLinkTimer"));
    m_internetLinkTimer.setInterval(60000);
    connect(&m_internetLinkTimer, &QTimer::timeout, this, &WebShopOrderPolling::InternetLinkTimer_Timer);
    m_inet1->setObjectName(QStringLiteral("Inet1"));
    connect(m_inet1.get(), &inet::Http::StateChanged, this, &WebShopOrderPolling::Inet1_StateChanged);
}

WebShopOrderPolling::~WebShopOrderPolling() = default;

void WebShopOrderPolling::Start()
{
    m_internetLinkTimer.start();
    InternetLinkTimer_Timer();
}

void WebShopOrderPolling::InternetLinkTimer_Timer()
{
    if (settings::Config::Int(QStringLiteral("Module"), QStringLiteral("WebShopModulAktiv")) != 1)
        return;
    if (m_requestRunning)
        return; // the previous poll has not ended; the next tick tries again
    m_requestRunning = true;
    m_inet1->Post(OrderListAddress());
}

void WebShopOrderPolling::Inet1_StateChanged(int state)
{
    // A failed poll (no connection, an error status, the time-out) is simply followed by the next tick.
    if (state == inet::State::ResponseCompleted) {
        const std::optional<int> orders = Import(m_inet1->ReadReply());
        // A list without orders leaves a pending alert as it is.
        if (orders && *orders > 0)
            m_panel->setProperty("alert", PanelAlert);
    }
    m_requestRunning = false;
}

void WebShopOrderPolling::ShowInternetListeCommand_Click()
{
    Import(shop::PostServerURL(OrderListAddress()));
    core::ShowWorkingWindow(QStringLiteral("frmInternetBestellungen"), core::WindowShow::ModelessToFront);
    m_panel->setProperty("alert", PanelNormal);
}
