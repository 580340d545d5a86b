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

const QString kTitle = QStringLiteral("Internet Bestellungen");
const QString kKeineListe = QStringLiteral("Die Antwort des Web-Shops ist keine gültige Bestellliste. "
                                           "Die Internet Bestellungen bleiben unverändert.");

// Why a request for the order list brought no list; empty for a failure without more to say (no
// connection, an error status, the time-out), which the poll leaves to its next tick.
QString RequestProblem(bool tooLarge, bool redirectRefused)
{
    if (tooLarge)
        return QStringLiteral("Die Antwort des Web-Shops war zu gross und wurde abgebrochen. "
                              "Die Internet Bestellungen bleiben unverändert.");
    if (redirectRefused)
        return QStringLiteral("Der Web-Shop leitet auf einen anderen Server um; dessen Antwort "
                              "wurde nicht übernommen. Die Internet Bestellungen bleiben unverändert.");
    return {};
}

// The text the panel shows for the records a list came with that were left out: the orders first, as the
// panel's caption has room for the start of the text only.
QString AusgelassenText(const QStringList& ausgelassen)
{
    if (ausgelassen.isEmpty())
        return {};
    return QStringLiteral("Fehlerhaft, nicht übernommen: ") + ausgelassen.join(QStringLiteral(", "));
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

void WebShopOrderPolling::Stop()
{
    m_internetLinkTimer.stop();
    m_inet1->Abort();
    m_requestRunning = false;
}

void WebShopOrderPolling::InternetLinkTimer_Timer()
{
    if (settings::Config::Int(QStringLiteral("Module"), QStringLiteral("WebShopModulAktiv")) != 1)
        return;
    if (m_requestRunning)
        return; // the previous poll has not ended; the next tick tries again
    m_requestRunning = true;
    m_request = shop::WebShopBestellungenAngefragt();
    m_inet1->Post(OrderListAddress());
}

void WebShopOrderPolling::Inet1_StateChanged(int state)
{
    m_requestRunning = false;
    // A failed request (no connection, an error status, the time-out) is simply followed by the next tick.
    if (state != inet::State::ResponseCompleted) {
        const QString problem = RequestProblem(m_inet1->ReplyTooLarge(), m_inet1->RedirectRefused());
        if (!problem.isEmpty())
            ShowPollProblem(problem);
        return;
    }
    Import(m_inet1->ReadReply(), m_request, false);
}

void WebShopOrderPolling::Import(const QString& reply, quint64 request, bool clicked)
{
    std::optional<int> orders;
    shop::WebShopImportDetails details;
    try {
        orders = shop::ImportWebShopBestellungen(reply, request, &details);
    } catch (const db::Error& error) {
        const QString text =
            QStringLiteral("Die Internet Bestellungen konnten nicht gespeichert werden.\n") + error.text();
        // The operator who clicked waits for the list and is told at once.
        if (clicked)
            forms::Message(kTitle, text, forms::Icon::Critical);
        ShowPollProblem(text);
        return;
    }
    if (!orders) {
        if (clicked)
            forms::Message(kTitle, kKeineListe, forms::Icon::Critical);
        ShowPollProblem(kKeineListe);
        return;
    }
    if (details.veraltet)
        return; // the reply to a later request is stored already
    ShowPollProblem(AusgelassenText(details.ausgelassen));
    // A list without orders leaves a pending alert as it is.
    if (*orders > 0)
        m_panel->setProperty("alert", PanelAlert);
}

void WebShopOrderPolling::ShowPollProblem(const QString& text)
{
    // On the panel rather than in a message box: a poll runs every minute, unattended, and a box would
    // ask for the same answer each time. A problem turns the panel to its problem state once; the same
    // problem at the next polls leaves the panel as it is (also once the operator has seen it and
    // clicked the panel), a new one shows again, and a poll without a problem clears it.
    if (text == m_problem)
        return;
    m_problem = text;
    m_panel->setToolTip(text);
    m_panel->setStatusTip(text);
    m_panel->setProperty("problem", text);
}

void WebShopOrderPolling::ShowInternetListeCommand_Click()
{
    // The operator has seen the problem the panel shows; it stays in the tool tip while it lasts.
    m_panel->setProperty("problem", QString());
    const quint64 request = shop::WebShopBestellungenAngefragt();
    bool completed = false;
    shop::PostOutcome outcome = shop::PostOutcome::Failed;
    const QString reply = shop::PostServerURL(OrderListAddress(), &completed, &outcome);
    if (completed) {
        Import(reply, request, true);
    } else {
        // The operator who clicked waits for the new orders: he learns at once why none came.
        const QString problem = RequestProblem(outcome == shop::PostOutcome::ReplyTooLarge,
                                               outcome == shop::PostOutcome::RedirectRefused);
        forms::Message(kTitle,
                       problem.isEmpty() ? QStringLiteral("Der Web-Shop hat nicht geantwortet. Die Internet "
                                                          "Bestellungen bleiben unverändert.")
                                         : problem,
                       forms::Icon::Critical);
        if (!problem.isEmpty())
            ShowPollProblem(problem);
    }
    core::ShowWorkingWindow(QStringLiteral("frmInternetBestellungen"), core::WindowShow::ModelessToFront);
    m_panel->setProperty("alert", PanelNormal);
}
