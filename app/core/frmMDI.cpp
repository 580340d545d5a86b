/*
 * Runs the main window: the frame that holds the working windows, its menus and tool bar, the
 * clock, and the panels of the optional caller-identification and web-shop modules. Every menu
 * entry and tool button is wired by name through the kTargets table. The same table decides
 * whether an entry can be enabled (its window must be registered) and marks the entries that run
 * procedures instead of opening a window. Three timers drive the clock, the web-order beep and the
 * automatic pre-order check; RegisterTimersAndPolls receives StopTimers and RestartTimers so that
 * they can be paused and resumed. Closing and ending both pass through OrderEntryLetsGo first.
 */
#include "app/core/frmMDI.h"

#include "app/core/BenutzerRechte.h"
#include "app/core/CallerIdentification.h"
#include "app/core/NeighbourServices.h"
#include "app/core/ProgramEnd.h"
#include "app/core/ServiceServer.h"
#include "app/core/WebShopPolling.h"
#include "app/core/WorkingWindows.h"
#include "app/core/frmSystemAnmelden.h"
#include "app/core/modSystemEinstellungen.h"
#include "app/core/mod_SoftwareUpdate.h"
#include "platform/forms/FormRegistry.h"
#include "platform/settings/Config.h"
#include "platform/settings/UserStore.h"
#include "platform/util/Beep.h"
#include "platform/util/Clock.h"

#include "ui_frmMDI.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

namespace {

// The window that instance() returns; the constructor sets it, and only the destructor of that
// same window clears it.
frmMDI* g_instance = nullptr;

struct Target {
    const char* control;
    const char* form; // nullptr: the control runs a procedure of its own
    core::WindowShow how;
};

using core::WindowShow;

// What each menu entry and toolbar button opens.
constexpr Target kTargets[] = {
    {"mnEinstellungenBenutzer", "frmEinstellungenBenutzer", WindowShow::Modeless},
    {"mnEinstellungenSystem", "frmEinstellungenSystem", WindowShow::Modeless},
    {"mnVerwaltungKunden", "frmVerwaltungKunden", WindowShow::ModelessToFront},
    {"mnVerwaltungKurier", "frmVerwaltungKuriere", WindowShow::Modeless},
    {"mnVerwaltungProduktGruppe", "frmProdukteKategorien", WindowShow::Modeless},
    {"mnVerwaltungProdukte", "frmProdukte", WindowShow::Modeless},
    {"mnVerwaltungProdukteExtras", "frmProdukteExtras", WindowShow::Modeless},
    {"mnAuftragswesenBestellungen", "frmAuftragswesenAuftragserfassung", WindowShow::ModelessToFront},
    {"mnAuftragswesenVorbestellungen", "frmAuftragswesenVorbestellungen", WindowShow::ModelessToFront},
    {"mnAuftragswesenISDNListe", "frmVerwaltungAnruferListe", WindowShow::Modal},
    {"mnAuswertungenKundenumsatz", "frmAuswertungenUmsatzProduktePerKunde", WindowShow::ModelessToFront},
    {"mnAuswertungenKundenBuchungsjournal", "frmAuswertungenBuchungsjournalPerKunde",
     WindowShow::ModelessToFront},
    {"mnAuswertungenUmsatz", "frmAuswertungenUmsatz", WindowShow::ModelessToFront},
    {"mnAuswertungenUmsatzProdukt", "frmAuswertungenUmsatzProdukte", WindowShow::ModelessToFront},
    {"mnAuswertungenBuchungsjournal", "frmAuswertungenBuchungsjournal", WindowShow::ModelessToFront},
    {"mnOnlineShopEinstellungenDokumente", "frmOnlineShopSettingsDokumente", WindowShow::Modeless},
    {"mnOnlineShopEinstellungenFonts", "frmOnlineShopSettingsFonts", WindowShow::Modeless},
    {"mnOnlineShopEinstellungenBestellzeiten", "frmOnlineShopSettingsBestellzeiten", WindowShow::Modeless},
    {"mnOnlineShopEinstellungenLiefergebiete", "frmOnlineShopSettingsLiefergebiete", WindowShow::Modeless},
    {"mnOnlineShopTransfer", "frmOnlineShopTransfer", WindowShow::Modeless},
    {"mnDatenBackup", "frmDatenBackup", WindowShow::Modeless},
    {"mnDatenRestore", "frmDatenRestore", WindowShow::Modeless},
    {"mnSystemMessages", "frmSystemMessagesService", WindowShow::Modeless},
    {"mnHilfeAbout", "frmSystemAbout", WindowShow::ModelessToFront},
    {"mnHilfeStepByStep", "frmHelpStepByStep", WindowShow::Modeless},
    {"ToolBarKunden", "frmVerwaltungKunden", WindowShow::Modeless},
    {"ToolBarKurier", "frmVerwaltungKuriere", WindowShow::Modeless},
    {"ToolBarBestellung", "frmAuftragswesenAuftragserfassung", WindowShow::ModelessToFront},
    {"ToolBarVorbestellung", "frmAuftragswesenVorbestellungen", WindowShow::ModelessToFront},
    {"ToolBarInternetTransfer", "frmOnlineShopTransfer", WindowShow::Modeless},
    // Procedures: the login, the end, the update check.
    {"mnEinstellungenAnmeldung", nullptr, WindowShow::Modal},
    {"ToolBarAnmeldung", nullptr, WindowShow::Modal},
    {"mnEinstellungenBeenden", nullptr, WindowShow::Modal},
    {"ToolBarExit", nullptr, WindowShow::Modal},
    {"mnSystemUpdates", nullptr, WindowShow::Modal},
};

// Linear search that returns the first entry with that control name, or nullptr for a name not in
// the table.
const Target* FindTarget(const QString& control)
{
    for (const Target& target : kTargets) {
        if (control == QLatin1String(target.control)) {
            return &target;
        }
    }
    return nullptr;
}

// The widgets in which Ctrl+X cuts instead of ending the program; used by event.
bool IsTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

frmMDI::frmMDI(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::frmMDI>()), m_timerZeit(this), m_timerBeep(this),
      m_vorbestellungTimer(this)
{
    ui->setupUi(this);
    g_instance = this;
    // The working windows open in this area.
    forms::SetMdiArea(ui->MDIClient);

    QStyle* s = style();
    ui->ToolBarKunden->setIcon(s->standardIcon(QStyle::SP_DirHomeIcon));
    ui->ToolBarKurier->setIcon(s->standardIcon(QStyle::SP_DriveNetIcon));
    ui->ToolBarBestellung->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    ui->ToolBarVorbestellung->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->ToolBarInternetTransfer->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    ui->ToolBarAnmeldung->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    ui->ToolBarExit->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));

    // The tooltip panel: a button's text while the mouse is over it, cleared over the frame's surface.
    for (QToolButton* button :
         {ui->ToolBarKunden, ui->ToolBarKurier, ui->ToolBarBestellung, ui->ToolBarVorbestellung,
          ui->ToolBarInternetTransfer, ui->ToolBarAnmeldung, ui->ToolBarExit}) {
        button->installEventFilter(this);
    }
    // Mouse tracking makes the viewport send MouseMove events with no button pressed, which
    // eventFilter uses to clear the tooltip panel.
    ui->MDIClient->viewport()->setMouseTracking(true);
    ui->MDIClient->viewport()->installEventFilter(this);
    // The web-shop panel's alert and problem states show, whoever sets them.
    ui->ShowInternetListeCommand->installEventFilter(this);
    // The designed caption is kept so that ShowWebShopAlert can append a problem to it and restore
    // it once the problem is gone.
    m_webShopCaption = ui->ShowInternetListeCommand->text();

    // Caller identification is given the number display, both indicators and the caller-list
    // panel.
    m_callerId = new core::CallerIdentification(
        {ui->ShowISDNNr, ui->DisplayISDNAmpel1, ui->DisplayISDNAmpel2, ui->ShowTelefonListeCommand}, this);
    connect(ui->ShowISDNNr, &QToolButton::clicked, m_callerId, &core::CallerIdentification::ShowISDNNr_Click);

    ConnectMenus();
    ConnectToolBar();
    // Every entry starts allowed, so SetEntryAllowed disables only the entries whose window is not
    // registered.
    for (const Target& target : kTargets) {
        SetEntryAllowed(QString::fromLatin1(target.control), true);
    }

    m_timerZeit.setObjectName(QStringLiteral("TimerZeit"));
    // The clock and the beep tick every second; the pre-order check runs every 60000 ms, once a
    // minute.
    m_timerZeit.setInterval(1000);
    connect(&m_timerZeit, &QTimer::timeout, this, &frmMDI::TimerZeit_Timer);
    m_timerBeep.setObjectName(QStringLiteral("TimerBeep"));
    m_timerBeep.setInterval(1000);
    connect(&m_timerBeep, &QTimer::timeout, this, &frmMDI::TimerBeep_Timer);
    m_vorbestellungTimer.setObjectName(QStringLiteral("VorbestellungTimer"));
    m_vorbestellungTimer.setInterval(60000);
    connect(&m_vorbestellungTimer, &QTimer::timeout, this, &frmMDI::VorbestellungTimer_Timer);
    m_timerZeit.start();
    m_timerBeep.start();
    m_vorbestellungTimer.start();
    // Called once directly so that the clock shows at once instead of after the first second.
    TimerZeit_Timer();
    core::RegisterTimersAndPolls(
        this, [this] { StopTimers(); }, [this] { RestartTimers(); });
}

void frmMDI::StopTimers()
{
    // Release frees the caller-identification source. The ServiceServerQuery children are
    // collected at the moment of stopping, so queries started after construction are stopped too.
    m_timerZeit.stop();
    m_timerBeep.stop();
    m_vorbestellungTimer.stop();
    if (m_webShopPolling) {
        m_webShopPolling->Stop();
    }
    m_callerId->Release();
    for (core::ServiceServerQuery* query : findChildren<core::ServiceServerQuery*>()) {
        query->Stop();
    }
}

void frmMDI::RestartTimers()
{
    // Restarts the timers in the constructor's order and shows the time at once. Caller
    // identification restarts only if it was running; if it fails to come back, the caller-list
    // entry is disabled.
    m_timerZeit.start();
    m_timerBeep.start();
    m_vorbestellungTimer.start();
    TimerZeit_Timer();
    if (m_webShopPolling) {
        m_webShopPolling->Start();
    }
    if (m_isdnActive) {
        callerid::Source* source = m_callerId->Restart();
        m_isdnActive = source != nullptr;
        if (source) {
            ListenTo(source);
        }
        SetEntryAllowed(QStringLiteral("mnAuftragswesenISDNListe"), m_isdnActive);
    }
    // The service server's question is asked once after start-up; its answer is not needed again.
}

void frmMDI::ListenTo(callerid::Source* source)
{
    // Queued, so a call is handled from the event loop and never inside the socket's reading.
    connect(source, &callerid::Source::incomingCall, this, &frmMDI::BasicCAPI32_IncomingCall,
            Qt::QueuedConnection);
}

frmMDI::~frmMDI()
{
    // The polling object is destroyed first, before the base class deletes the window's widgets,
    // the panel it was given among them.
    m_webShopPolling.reset();
    // Only the registered instance clears the pointer and the frame area.
    if (g_instance == this) {
        g_instance = nullptr;
        forms::SetMdiArea(nullptr);
    }
}

frmMDI* frmMDI::instance()
{
    return g_instance;
}

QMdiArea* frmMDI::MDIClient() const
{
    return ui->MDIClient;
}

QLabel* frmMDI::MDIVorbestellung() const
{
    return ui->MDIVorbestellung;
}

QLabel* frmMDI::MDIAuftragsNummer() const
{
    return ui->MDIAuftragsNummer;
}

QLabel* frmMDI::MDIKundenTotal() const
{
    return ui->MDIKundenTotal;
}

QToolButton* frmMDI::ShowInternetListeCommand() const
{
    return ui->ShowInternetListeCommand;
}

QToolButton* frmMDI::ShowTelefonListeCommand() const
{
    return ui->ShowTelefonListeCommand;
}

QToolButton* frmMDI::lbl_SoftwareUpdate() const
{
    return ui->lbl_SoftwareUpdate;
}

QToolButton* frmMDI::lbl_SystemMessage() const
{
    return ui->lbl_SystemMessage;
}

// Only names that are actions of the window connect here; the name is captured so that OpenTarget
// decides on each trigger.
void frmMDI::ConnectMenus()
{
    for (const Target& target : kTargets) {
        const QString name = QString::fromLatin1(target.control);
        if (auto* action = findChild<QAction*>(name)) {
            connect(action, &QAction::triggered, this, [this, name] { OpenTarget(name); });
        }
    }
}

void frmMDI::ConnectToolBar()
{
    // The same table is used for tool buttons; a name that matches neither an action nor a button
    // is skipped without notice.
    for (const Target& target : kTargets) {
        const QString name = QString::fromLatin1(target.control);
        if (auto* button = findChild<QToolButton*>(name)) {
            connect(button, &QToolButton::clicked, this, [this, name] { OpenTarget(name); });
        }
    }
    // After the prompt the update button hides, whatever the user chose.
    connect(ui->lbl_SoftwareUpdate, &QToolButton::clicked, this, [this] {
        core::PromptSoftwareUpdate();
        ui->lbl_SoftwareUpdate->hide();
    });
    connect(ui->lbl_SystemMessage, &QToolButton::clicked, this, [this] {
        core::ShowWorkingWindow(QStringLiteral("frmSystemMessagesService"), WindowShow::Modeless);
        ui->lbl_SystemMessage->hide();
    });
    connect(ui->ShowTelefonListeCommand, &QToolButton::clicked, this,
            [] { core::ShowWorkingWindow(QStringLiteral("frmVerwaltungAnruferListe"), WindowShow::Modal); });
}

// Example: "mnDatenBackup" is available only while "frmDatenBackup" is registered; "ToolBarExit"
// has no form and is always available.
bool frmMDI::TargetAvailable(const QString& controlName) const
{
    const Target* target = FindTarget(controlName);
    if (!target) {
        return true; // a menu of its own, such as "Online Shop"
    }
    if (target->form) {
        return core::IsWorkingWindowRegistered(QString::fromLatin1(target->form));
    }
    return true;
}

void frmMDI::SetEntryAllowed(const QString& controlName, bool allowed)
{
    // allowed false always disables; allowed true still needs TargetAvailable. A menu of that name
    // is looked for first and is switched through its menu action.
    const bool enabled = allowed && TargetAvailable(controlName);
    if (auto* menu = findChild<QMenu*>(controlName)) {
        menu->menuAction()->setEnabled(enabled);
    } else if (auto* action = findChild<QAction*>(controlName)) {
        action->setEnabled(enabled);
    } else if (auto* button = findChild<QToolButton*>(controlName)) {
        button->setEnabled(enabled);
    }
}

void frmMDI::DisableAnmeldung()
{
    ui->mnEinstellungenAnmeldung->setEnabled(false);
    ui->ToolBarAnmeldung->setEnabled(false);
}

void frmMDI::OpenTarget(const QString& controlName)
{
    // Procedures are matched by name before the table lookup, because their table entries have no
    // form.
    if (controlName == QLatin1String("mnEinstellungenBeenden") ||
        controlName == QLatin1String("ToolBarExit")) {
        if (OrderEntryLetsGo()) {
            core::EndProgram(0);
        }
        return;
    }
    // The menu entry goes through ShowAnmeldung, which applies the rights after the login; the
    // tool button below only shows the login.
    if (controlName == QLatin1String("mnEinstellungenAnmeldung")) {
        ShowAnmeldung();
        return;
    }
    if (controlName == QLatin1String("ToolBarAnmeldung")) {
        frmSystemAnmelden::ShowModal(); // the login applies the rights itself
        return;
    }
    if (controlName == QLatin1String("mnSystemUpdates")) {
        core::CheckSoftwareUpdate();
        return;
    }
    if (controlName == QLatin1String("mnAuftragswesenISDNListe")) {
        mnAuftragswesenISDNListe_Click();
        return;
    }
    const Target* target = FindTarget(controlName);
    // A name outside the table, or a procedure entry that reaches this point, does nothing.
    if (target && target->form) {
        core::ShowWorkingWindow(QString::fromLatin1(target->form), target->how);
    }
}

void frmMDI::ShowAnmeldung()
{
    frmSystemAnmelden::ShowModal();
    // No rights are set when the login has started ending the program.
    if (!core::ProgramEnding()) {
        core::SetBenutzerRechte();
    }
}

void frmMDI::mnAuftragswesenISDNListe_Click()
{
    // The caller list only opens while caller identification runs.
    if (ui->ShowTelefonListeCommand->isVisibleTo(this)) {
        core::ShowWorkingWindow(QStringLiteral("frmVerwaltungAnruferListe"), WindowShow::Modal);
    }
}

void frmMDI::InitOptionalModules()
{
    // Caller identification. Without a configured call monitor the start fails and the start-up goes on
    // without it: the caller-list panel stays hidden.
    ui->ShowTelefonListeCommand->hide();
    m_isdnActive = false;
    // A module starts only when its configuration value is exactly 1.
    if (settings::Config::Int(QStringLiteral("Module"), QStringLiteral("ISDNModulAktiv")) == 1) {
        if (callerid::Source* source = m_callerId->Start()) {
            ListenTo(source);
            m_isdnActive = true;
        }
    }
    // Without caller identification the caller-list menu entry is disabled as well.
    SetEntryAllowed(QStringLiteral("mnAuftragswesenISDNListe"), m_isdnActive);

    // Web-shop orders.
    if (settings::Config::Int(QStringLiteral("Module"), QStringLiteral("WebShopModulAktiv")) == 1) {
        ui->ShowInternetListeCommand->show();
        m_webShopPolling = std::make_unique<WebShopOrderPolling>(ui->ShowInternetListeCommand);
        connect(ui->ShowInternetListeCommand, &QToolButton::clicked, m_webShopPolling.get(),
                &WebShopOrderPolling::ShowInternetListeCommand_Click);
        m_webShopPolling->Start();
    } else {
        ui->ShowInternetListeCommand->hide();
        // Without the module no polling object exists, so StopTimers and RestartTimers skip it.
        m_webShopPolling.reset();
    }
}

void frmMDI::BasicCAPI32_IncomingCall(const QString& /*called*/, const QString& number,
                                      const QString& /*format*/)
{
    // Only the calling number is passed on; the called number and the format are ignored.
    m_callerId->IncomingCall(number);
}

void frmMDI::TimerZeit_Timer()
{
    const QDateTime now = util::Now();
    // Day/month/four-digit year, a space, then the 24-hour time with seconds.
    ui->MDIZeitAnzeige->setText(now.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
                                now.toString(QStringLiteral("HH:mm:ss")));
}

void frmMDI::ShowWebShopAlert()
{
    // A kitchen does not hear the beep: waiting web orders turn the panel red with white bold text, a
    // look seen across the room. A problem with the web shop's list turns it amber with the reason in its
    // caption (red wins the colour while orders wait as well).
    QToolButton* panel = ui->ShowInternetListeCommand;
    // Only the value 3 counts as an alert; any other value, an unset one included, does not.
    const bool alert = panel->property("alert").toInt() == 3;
    const QString problem = panel->property("problem").toString();
    // With neither an alert nor a problem, a default palette is set, which undoes an earlier red
    // or amber look.
    QPalette palette;
    if (alert || !problem.isEmpty()) {
        const QColor background = alert ? QColor(0xD0, 0x00, 0x00) : QColor(0xFF, 0xB0, 0x00);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button}) {
            palette.setColor(role, background);
        }
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(role, alert ? Qt::white : Qt::black);
        }
    }
    panel->setPalette(palette);
    panel->setAutoFillBackground(alert || !problem.isEmpty());
    QFont font = panel->font();
    font.setBold(alert || !problem.isEmpty());
    panel->setFont(font);
    // The reason stands in the caption, cut to a width the tool bar can give; the tool tip holds it whole.
    panel->setText(problem.isEmpty()
                       ? m_webShopCaption
                       : m_webShopCaption.trimmed() + QStringLiteral(": ") +
                             QFontMetrics(font).elidedText(problem.section(QLatin1Char('\n'), 0, 0),
                                                           Qt::ElideRight, 480) +
                             QStringLiteral("  "));
}

void frmMDI::TimerBeep_Timer()
{
    // Beeps once a second for as long as the alert value is 3.
    if (ui->ShowInternetListeCommand->property("alert").toInt() == 3) {
        util::Beep();
    }
}

void frmMDI::VorbestellungTimer_Timer()
{
    // The automatic pre-order switch in the settings must be 1 and the neighbour's check must be
    // set; an unset check is skipped, not called.
    if (core::SystemEinstellungen.lng_VorbestellungAutomatischStatus == 1 &&
        core::Neighbours().CheckVorbestellungen) {
        core::Neighbours().CheckVorbestellungen();
    }
}

void frmMDI::ShowAsLeft()
{
    // The geometry is stored as base64 text in the user settings and written by SaveGeometry.
    const QByteArray stored =
        QByteArray::fromBase64(settings::GetSetting(QStringLiteral("TellaroSettings"),
                                                    QStringLiteral("MainWindow"), QStringLiteral("Geometry"))
                                   .toLatin1());
    // Stored data that is empty or that restoreGeometry rejects falls through to a maximised
    // window.
    if (!stored.isEmpty() && restoreGeometry(stored)) {
        show();
    } else {
        // The screen's working area first: a display without a window manager ignores the maximised
        // state and would keep the designed size.
        if (QScreen* shown = screen())
            setGeometry(shown->availableGeometry());
        showMaximized();
    }
}

void frmMDI::SaveGeometry() const
{
    settings::SaveSetting(QStringLiteral("TellaroSettings"), QStringLiteral("MainWindow"),
                          QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
}

bool frmMDI::OrderEntryLetsGo()
{
    // An order being taken is not thrown away unasked: the order window asks, and may keep the program
    // open.
    auto* auftrag = ui->MDIClient->findChild<QWidget*>(QStringLiteral("frmAuftragswesenAuftragserfassung"));
    // Example: with no order window, or only a hidden one, the program may go at once; a visible
    // one is asked through close(), and its refusal keeps everything open.
    return !auftrag || !auftrag->isVisible() || auftrag->close();
}

void frmMDI::closeEvent(QCloseEvent* event)
{
    if (!OrderEntryLetsGo()) {
        event->ignore();
        return;
    }
    // The geometry is saved and caller identification released only after the order window has
    // agreed; EndProgram runs after the event is accepted.
    SaveGeometry();
    m_callerId->Release();
    event->accept();
    core::EndProgram(0);
}

bool frmMDI::event(QEvent* event)
{
    // Ctrl+X ends the program, except in a text field, where it cuts (or, read-only, does nothing).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting ShortcutOverride makes Qt deliver Ctrl+X to the focused text field as an
        // ordinary key press, so the window's shortcut does not fire.
        if (key->matches(QKeySequence::Cut) && IsTextField(QApplication::focusWidget())) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

bool frmMDI::eventFilter(QObject* watched, QEvent* event)
{
    // The filter consumes nothing: after the panels are updated, every event goes on to the base
    // filter.
    if (event->type() == QEvent::DynamicPropertyChange && watched == ui->ShowInternetListeCommand &&
        (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "alert" ||
         static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "problem")) {
        ShowWebShopAlert();
    } else if (event->type() == QEvent::Enter) {
        if (auto* button = qobject_cast<QToolButton*>(watched)) {
            // Entering a watched tool button shows its status tip in the tooltip panel.
            ui->ToolBarToolTip->setText(button->statusTip());
        }
    } else if (event->type() == QEvent::MouseMove && watched == ui->MDIClient->viewport()) {
        ui->ToolBarToolTip->setText(QString());
    }
    return QMainWindow::eventFilter(watched, event);
}
