#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace inet {
class Http;
}

// The main window's poll of the web shop's order list. InitOptionalModules creates it when the web shop
// is switched on and calls Start(). Every minute the order page is requested in the background; a reply
// with orders replaces the stored web orders and turns the panel ShowInternetListeCommand to its alert
// state (property "alert" = 3), in which the main window's TimerBeep beeps. A click on the panel fetches
// the list once more, opens the web-order window and sets the panel back to normal (0).
// A poll whose reply is refused (no order list, too large) or cannot be stored keeps the stored orders,
// and one whose list holds faulty records stores the others; either way the panel turns to its problem
// state (property "problem" = the reason, also its tool tip and status tip), without a message box, and
// the polling goes on; after the panel's click, whose operator waits for the list, a request that fails or
// a reply that is refused is also told at once in a message box. A problem is shown once: the same problem
// again leaves the panel as it is, also after a click has taken the problem state back; a new problem shows
// again; the next poll without a problem clears the text.
class WebShopOrderPolling : public QObject {
    Q_OBJECT
public:
    // panel: the main window's ShowInternetListeCommand (not owned; it must outlive this object).
    explicit WebShopOrderPolling(QWidget* panel, QObject* parent = nullptr);
    ~WebShopOrderPolling() override;

    // Enables InternetLinkTimer (60000 ms) and polls once at once.
    void Start();
    // Stops InternetLinkTimer and gives up a running request, whose reply is then never stored.
    void Stop();

    // The timer's handler. Starts the background request to the order page; does nothing when the web
    // shop is switched off, and skips the tick while the previous request is still running.
    void InternetLinkTimer_Timer();

    // The panel's click: fetches the order page under the wait window, imports it, opens the web-order
    // window and sets the panel to normal. The main window connects its panel's click signal here.
    void ShowInternetListeCommand_Click();

    QTimer& InternetLinkTimer() { return m_internetLinkTimer; }
    // True from the start of a background request until its reply has been imported.
    bool RequestRunning() const { return m_requestRunning; }

private:
    void Inet1_StateChanged(int state);
    // Imports a reply of the order page; clicked: the panel's click waits for it.
    void Import(const QString& reply, quint64 request, bool clicked);
    void ShowPollProblem(const QString& text);

    QWidget* m_panel;
    QTimer m_internetLinkTimer;
    std::unique_ptr<inet::Http> m_inet1;
    bool m_requestRunning = false;
    quint64 m_request = 0; // the number of the running background request
    QString m_problem;     // the problem shown last; empty when the last poll had none
};
