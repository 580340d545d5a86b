#pragma once

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QToolButton;
class WebShopOrderPolling;
namespace core {
class CallerIdentification;
}
namespace callerid {
class Source;
}

namespace Ui {
class frmMDI;
}

// The program's frame window "Tellaro*Net": menus, toolbar with its tooltip panel, the panels of caller
// identification and web-shop orders, the status area and the timers. Every working window opens as a
// child of its MDI area (MDIClient) or as a modal dialog.
class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(QWidget* parent = nullptr);
    ~frmMDI() override;

    // The program's main window; nullptr while none exists.
    static frmMDI* instance();

    QMdiArea* MDIClient() const;

    // Status labels that other areas write: the number of pre-orders and the current order number
    // (order taking), the number of customers (start-up).
    QLabel* MDIVorbestellung() const;
    QLabel* MDIAuftragsNummer() const;
    QLabel* MDIKundenTotal() const;

    // The web-shop order panel (its property "alert": 0 normal, 3 alert; its property "problem": the
    // reason of a problem with the web shop's list, empty for none) and the caller-list panel.
    QToolButton* ShowInternetListeCommand() const;
    QToolButton* ShowTelefonListeCommand() const;
    // The two notice panels that applying the rights shows or hides.
    QToolButton* lbl_SoftwareUpdate() const;
    QToolButton* lbl_SystemMessage() const;

    // Switches caller identification and the web-shop order poll on or off from Tellaro.ini.
    void InitOptionalModules();

    // An incoming call (the caller identification's event; also order entry's call simulation): the
    // number is shown in the caller panel with its lamps and logged in the caller list. The called number
    // and the call format are not used.
    void BasicCAPI32_IncomingCall(const QString& called, const QString& number, const QString& format);

    // Enables a menu entry, menu or toolbar button (by control name) when the rights allow it and the
    // window or procedure it opens is part of the program.
    void SetEntryAllowed(const QString& controlName, bool allowed);

    // Disables "Anmeldung" and its toolbar button (no login required).
    void DisableAnmeldung();

    // Shows the login window modally and applies the rights afterwards.
    void ShowAnmeldung();

    // Stops the window's timers and polls (clock, beep, pre-order check, web-shop poll, caller
    // identification, the service server's question) for the program's end; RestartTimers starts those
    // that ran again when the program goes on after all. Registered with RegisterTimersAndPolls.
    void StopTimers();
    void RestartTimers();

    // Timer handlers.
    void TimerZeit_Timer();
    void TimerBeep_Timer();
    void VorbestellungTimer_Timer();

    WebShopOrderPolling* WebShopPolling() const { return m_webShopPolling.get(); }

    // Shows the window with the geometry the user left it in; maximised on the first start.
    void ShowAsLeft();
    // Keeps the window's geometry (also maximised or not) in the user's settings for the next start.
    void SaveGeometry() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectMenus();
    void ConnectToolBar();
    void OpenTarget(const QString& controlName);
    bool TargetAvailable(const QString& controlName) const;
    void mnAuftragswesenISDNListe_Click();
    // Takes the calls of a running caller identification source.
    void ListenTo(callerid::Source* source);
    // The look of the web-shop panel for its alert property (normal at 0, a strong alert look at 3) and
    // its problem property (a reason: an amber look with the reason in the caption).
    void ShowWebShopAlert();
    // Closes the order window before the program ends; false when it keeps an order the operator did
    // not want to throw away.
    bool OrderEntryLetsGo();

    std::unique_ptr<Ui::frmMDI> ui;
    QTimer m_timerZeit;
    QTimer m_timerBeep;
    QTimer m_vorbestellungTimer;
    std::unique_ptr<WebShopOrderPolling> m_webShopPolling;
    core::CallerIdentification* m_callerId = nullptr;
    bool m_isdnActive = false;
    QString m_webShopCaption; // the web-shop panel's own caption
};
