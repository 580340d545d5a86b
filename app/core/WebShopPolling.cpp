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
    m_requestRunning = false;
    // A failed request (no connection, an error status, the time-out) is simply followed by the next tick.
    if (state != inet::State::ResponseCompleted) {
        if (m_inet1->ReplyTooLarge())
            ShowPollProblem(QStringLiteral("Die Antwort des Web-Shops war zu gross und wurde abgebrochen. "
                                           "Die Internet Bestellungen bleiben unverändert."));
        else if (m_inet1->RedirectRefused())
            ShowPollProblem(QStringLiteral("Der Web-Shop leitet auf einen anderen Server um; dessen Antwort "
                                           "wurde nicht übernommen. Die Internet Bestellungen bleiben "
                                           "unverändert."));
        return;
    }
    std::optional<int> orders;
    try {
        orders = shop::ImportWebShopBestellungen(m_inet1->ReadReply());
    } catch (const db::Error& error) {
        ShowPollProblem(QStringLiteral("Die Internet Bestellungen konnten nicht gespeichert werden.\n") +
                        error.text());
        return;
    }
    if (!orders) {
        ShowPollProblem(QStringLiteral("Die Antwort des Web-Shops ist keine gültige Bestellliste. "
                                       "Die Internet Bestellungen bleiben unverändert."));
        return;
    }
    ShowPollProblem(QString());
    // A list without orders leaves a pending alert as it is.
    if (*orders > 0)
        m_panel->setProperty("alert", PanelAlert);
}

void WebShopOrderPolling::ShowPollProblem(const QString& text)
{
    // On the panel rather than in a message box: a poll runs every minute, unattended, and a box would
    // ask for the same answer each time.
    m_panel->setToolTip(text);
    m_panel->setStatusTip(text);
}

void WebShopOrderPolling::ShowInternetListeCommand_Click()
{
    Import(shop::PostServerURL(OrderListAddress()));
    core::ShowWorkingWindow(QStringLiteral("frmInternetBestellungen"), core::WindowShow::ModelessToFront);
    m_panel->setProperty("alert", PanelNormal);
}
