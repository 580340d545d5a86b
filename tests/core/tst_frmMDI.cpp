/*
 * Tests for the program's main frame and its start-up. A coretest::Fixture provides a temporary
 * program folder with databases, scripted dialogs and a count of program-end calls. Before a test
 * makes a core::Program and calls Start, it may write configuration, add users, register StandIn
 * windows under form names and queue actions for the login window. When login is required, Start
 * shows the login window modally, so those actions are posted beforehand with OnLoginWindow and
 * run inside its event loop. Afterwards the tests look up the frame's menu entries, toolbar
 * buttons, labels and timers by object name, trigger them, and check the windows, rights, stored
 * settings and dialogs that follow.
 */
#include "CoreFixture.h"

#include "app/core/BackupStore.h"
#include "app/core/WebShopPolling.h"
#include "app/core/frmDatenBackup.h"
#include "app/core/frmDatenRestore.h"
#include "app/core/frmMDI.h"
#include "app/core/frmSystemAnmelden.h"
#include "app/orders/frmAuftragswesenAuftragserfassung.h"
#include "control/CCells.h"
#include "control/CCurCell.h"
#include "control/CTabulonCtrl.h"
#include "control/GridWindow.h"
#include "platform/forms/FormRegistry.h"
#include "platform/settings/UserStore.h"
#include "platform/util/Beep.h"
#include "platform/util/Clock.h"
#include "platform/util/DataLock.h"
#include "platform/util/ProgramFolder.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// A working window in place of one that another area provides: a text field, and its own class name.
class StandIn : public QWidget {
public:
    // The object name is the form name, so the MDI subwindows and the tests can tell which window
    // they hold; WA_DeleteOnClose makes closing destroy the window.
    explicit StandIn(const QString& formName)
    {
        setObjectName(formName);
        setAttribute(Qt::WA_DeleteOnClose);
        resize(300, 200);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLineEdit(this);
        // The field that the Ctrl+X tests work in.
        text->setObjectName(QStringLiteral("txt_Test"));
        layout->addWidget(text);
    }
};

// Registers a stand-in under a form name, with the one-instance rule of the real windows.
void RegisterStandIn(const QString& formName)
{
    // Every copy of the factory shares this slot. The QPointer turns null once the window is
    // destroyed, so the factory hands back the same window while it lives and makes a new one
    // after it has closed.
    auto slot = std::make_shared<QPointer<StandIn>>();
    core::RegisterWorkingWindow(formName, [slot, formName]() -> QWidget* {
        if (!*slot) {
            *slot = new StandIn(formName);
        }
        return slot->data();
    });
}

// These tests count the child windows they open themselves; the step-by-step help stays closed.
void NoHelpAtStart()
{
    // "0" is the value that keeps the help closed, as stepByStepHelpUnlessSwitchedOff shows; it
    // has to be saved before Start, which reads it.
    settings::SaveSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"), QStringLiteral("ID"),
                          QStringLiteral("0"));
}

// Every form name the rights test registers a StandIn for, so that there an entry's state depends
// on the user's rights and not on which real windows exist.
const char* const kAllForms[] = {
    "frmEinstellungenSystem",
    "frmVerwaltungKunden",
    "frmVerwaltungKuriere",
    "frmProdukteKategorien",
    "frmProdukte",
    "frmProdukteExtras",
    "frmAuftragswesenAuftragserfassung",
    "frmAuftragswesenVorbestellungen",
    "frmVerwaltungAnruferListe",
    "frmAuswertungenUmsatzProduktePerKunde",
    "frmAuswertungenBuchungsjournalPerKunde",
    "frmAuswertungenUmsatz",
    "frmAuswertungenUmsatzProdukte",
    "frmAuswertungenBuchungsjournal",
    "frmOnlineShopSettingsDokumente",
    "frmOnlineShopSettingsFonts",
    "frmOnlineShopSettingsBestellzeiten",
    "frmOnlineShopSettingsLiefergebiete",
    "frmOnlineShopTransfer",
    "frmDatenBackup",
    "frmDatenRestore",
    "frmSystemMessagesService",
    "frmSystemAbout",
};

// Runs fn on the login window as soon as start-up shows it.
void OnLoginWindow(std::function<void(frmSystemAnmelden*)> fn)
{
    // A zero-time shot runs on the next pass of an event loop, which is the login window's modal
    // loop once Start shows it, so this has to be called before Start or ShowModal. If no modal
    // window is active then, QVERIFY records a failure and fn does not run.
    QTimer::singleShot(0, [fn] {
        auto* login = qobject_cast<frmSystemAnmelden*>(QApplication::activeModalWidget());
        QVERIFY(login);
        fn(login);
    });
}

void TryLogin(frmSystemAnmelden* login, const QString& name, const QString& password)
{
    login->findChild<QLineEdit*>(QStringLiteral("txt_Benutzernamen"))->setText(name);
    login->findChild<QLineEdit*>(QStringLiteral("txt_Passwort"))->setText(password);
    // Each click is one login attempt against the stored users.
    login->findChild<QPushButton*>(QStringLiteral("cmdAnmelden"))->click();
}

// Looks for a menu first, then an action, then a tool button of that name; a menu counts by its
// menu action. A name found nowhere reads as disabled, so a misspelt name looks like a disabled
// entry.
bool Enabled(frmMDI* mdi, const QString& name)
{
    if (auto* menu = mdi->findChild<QMenu*>(name)) {
        return menu->menuAction()->isEnabled();
    }
    if (auto* action = mdi->findChild<QAction*>(name)) {
        return action->isEnabled();
    }
    auto* button = mdi->findChild<QToolButton*>(name);
    return button && button->isEnabled();
}

QStringList ActionNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* action : menu->actions()) {
        // A submenu is listed under its menu's object name and a separator gets " -" appended, so
        // one list shows order, submenus and separators.
        names << (action->menu() ? action->menu()->objectName() : action->objectName()) +
                     (action->isSeparator() ? QStringLiteral(" -") : QString());
    }
    return names;
}

} // namespace

class TestFrmMDI : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsOnTheDemoRestaurant();
    void opensMaximisedFirstThenAsLeft();
    void menuEntries_data();
    void menuEntries();
    void menusInOrderWithSeparators();
    void noLoginDisablesAnmeldungAndWindowsNotYetThereStayDisabled();
    void rightsOfASingleRight_data();
    void rightsOfASingleRight();
    void loginMatchesNameWithoutCase();
    void injectedPasswordIsRefused();
    void thirdFailedLoginEndsTheProgram();
    void softwareBeendenAsksFirst();
    void successfulChangeOfUserClosesWorkingWindows();
    void secondInstanceEndsWithoutAWindow();
    void writeProtectedFolderEndsWithMessage_data();
    void writeProtectedFolderEndsWithMessage();
    void openingTwiceGivesOneWindowInFront();
    void ctrlXCutsInATextFieldAndEndsElsewhere();
    void ctrlXCutsInAnOrderLineAndEndsElsewhere();
    void beendenAndClosingEndTheProgram();
    void programEndStopsEveryTimerAndPoll_data();
    void programEndStopsEveryTimerAndPoll();
    void toolBarTipFollowsTheMouse();
    void webShopSwitch_data();
    void webShopSwitch();
    void timerBeepOnlyInAlert();
    void timerZeitShowsDateAndTime();
    void preOrderCheckFollowsItsSetting_data();
    void preOrderCheckFollowsItsSetting();
    void stepByStepHelpUnlessSwitchedOff_data();
    void stepByStepHelpUnlessSwitchedOff();

private:
    QTemporaryDir m_runtime;
};

void TestFrmMDI::initTestCase()
{
    // Checked first because every later test's runtime directory lives inside it.
    QVERIFY(m_runtime.isValid());
    coretest::UseTemporaryRuntimeDir(m_runtime);
    core::HashPasswort(QString());
}

void TestFrmMDI::cleanup()
{
    // Clears the fixed time and the beeper that single tests install, so neither carries over to
    // the next test.
    util::SetNow(QDateTime());
    util::SetBeeper({});
}

void TestFrmMDI::startsOnTheDemoRestaurant()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.program = std::make_unique<core::Program>();

    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    QVERIFY(mdi && mdi->isVisible());
    // The folder is fresh, so this is a first start and the frame fills the screen.
    QVERIFY(mdi->isMaximized()); // the first start
    // The frame that Start made is the one frmMDI::instance returns.
    QCOMPARE(mdi, frmMDI::instance());
    QCOMPARE(mdi->windowTitle(), QStringLiteral("Tellaro*Net"));
    QCOMPARE(f.endCalls, 0);
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
    QCOMPARE(core::SystemEinstellungen.txt_Currency, QStringLiteral("CHF"));
    // The customer count of the demo restaurant.
    const int customers = f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Verwaltung_Kunden")).toInt();
    QVERIFY(customers > 0);
    // The label shows the count as plain digits.
    QCOMPARE(mdi->MDIKundenTotal()->text(), QString::number(customers));
    // The status area and the toolbar with their captions.
    for (const char* label :
         {"DatumLabel", "VorbestellungLabel", "AuftragsNrLabel", "KundenLabel", "MDIZeitAnzeige",
          "MDIVorbestellung", "MDIAuftragsNummer", "MDIKundenTotal", "ToolBarToolTip"}) {
        QVERIFY2(mdi->findChild<QLabel*>(QLatin1String(label)), label);
    }
    QCOMPARE(mdi->findChild<QLabel*>(QStringLiteral("AuftragsNrLabel"))->text(),
             QStringLiteral("Auftrags-Nummer"));
    // The button captions end in two spaces, and the comparisons include them.
    QCOMPARE(mdi->findChild<QToolButton*>(QStringLiteral("ShowInternetListeCommand"))->text(),
             QStringLiteral("@WebShop  "));
    QCOMPARE(mdi->findChild<QToolButton*>(QStringLiteral("ShowTelefonListeCommand"))->text(),
             QStringLiteral("ISDN  "));
    // On this start the ISDN button and the two notice labels stay hidden.
    QVERIFY(!mdi->findChild<QToolButton*>(QStringLiteral("ShowTelefonListeCommand"))->isVisible());
    QCOMPARE(mdi->lbl_SoftwareUpdate()->text(), QStringLiteral("Software Aktualisierung"));
    QVERIFY(!mdi->lbl_SoftwareUpdate()->isVisible());
    QVERIFY(!mdi->lbl_SystemMessage()->isVisible());
    // The settings store tells companion installers where the program lives.
    QCOMPARE(settings::GetSetting(QStringLiteral("TellaroSettings"), QStringLiteral("Runnable"),
                                  QStringLiteral("Root")),
             util::ProgramFolder() + QStringLiteral("/"));
}

// The first start fills the screen; later starts take the geometry the window was closed with.
void TestFrmMDI::opensMaximisedFirstThenAsLeft()
{
    // Each frame lives in its own scope, so it is destroyed before the next is made; all three
    // share the fixture's settings store.
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    QRect left;
    {
        frmMDI first;
        // Nothing is stored yet, so the frame opens maximised.
        first.ShowAsLeft();
        QVERIFY(first.isMaximized());
        first.showNormal();
        // A normal geometry, 900 by 640 at 120, 80, to be stored when the frame closes.
        first.setGeometry(120, 80, 900, 640);
        left = first.geometry();
        first.close();
    }
    {
        frmMDI second;
        // The second frame takes the stored geometry exactly.
        second.ShowAsLeft();
        QVERIFY(!second.isMaximized());
        QCOMPARE(second.geometry(), left);
        // Closing while maximised is remembered as maximised, which the third frame shows.
        second.showMaximized();
        second.close();
    }
    frmMDI third;
    third.ShowAsLeft();
    QVERIFY(third.isMaximized());
}

void TestFrmMDI::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // Each row is named after its control. A shortcut left out is an empty string and gives an
    // empty QKeySequence, so an entry without a shortcut is checked to have none.
    auto row = [](const char* menu, const char* control, const char* caption, const char* shortcut = "") {
        QTest::newRow(control) << QString::fromLatin1(menu) << QString::fromLatin1(control)
                               << QString::fromUtf8(caption) << QString::fromLatin1(shortcut);
    };
    row("mnEinstellungen", "mnEinstellungenAnmeldung", "Anmeldung");
    row("mnEinstellungen", "mnEinstellungenBenutzer", "Benutzer Verwaltung");
    row("mnEinstellungen", "mnEinstellungenSystem", "System Einstellungen");
    row("mnEinstellungen", "mnEinstellungenBeenden", "&Beenden", "Ctrl+X");
    row("mnVerwaltung", "mnVerwaltungKunden", "&Kunden", "Ctrl+K");
    row("mnVerwaltung", "mnVerwaltungKurier", "Ku&rier", "Ctrl+R");
    row("mnVerwaltung", "mnVerwaltungProduktGruppe", "Produkt Gruppen");
    row("mnVerwaltung", "mnVerwaltungProdukte", "Produkte");
    row("mnVerwaltung", "mnVerwaltungProdukteExtras", "Extras");
    row("mnAuftragswesen", "mnAuftragswesenBestellungen", "&Auftragserfassung", "Ctrl+B");
    row("mnAuftragswesen", "mnAuftragswesenVorbestellungen", "V&orbestellungen", "Ctrl+O");
    row("mnAuftragswesen", "mnAuftragswesenISDNListe", "Anrufer &Liste", "Ctrl+N");
    row("mnAuswertungen", "mnAuswertungenKundenumsatz", "Kunden Umsatz");
    row("mnAuswertungen", "mnAuswertungenKundenBuchungsjournal", "Kunden Buchungsjournal");
    row("mnAuswertungen", "mnAuswertungenUmsatz", "Umsatz Tag / Monat / Jahr");
    row("mnAuswertungen", "mnAuswertungenUmsatzProdukt", "Umsatz Produkte / Gruppen");
    row("mnAuswertungen", "mnAuswertungenBuchungsjournal", "Buchungs &Journal");
    row("mnOnlineShopEinstellungen", "mnOnlineShopEinstellungenDokumente", "Dokumente");
    row("mnOnlineShopEinstellungen", "mnOnlineShopEinstellungenFonts", "Farben / Schriften");
    row("mnOnlineShopEinstellungen", "mnOnlineShopEinstellungenBestellzeiten", "Bestellzeiten");
    row("mnOnlineShopEinstellungen", "mnOnlineShopEinstellungenLiefergebiete", "&Liefergebiete");
    row("mnOnlineShop", "mnOnlineShopTransfer", "Daten Transfer");
    row("mnDaten", "mnDatenBackup", "Daten sichern...");
    row("mnDaten", "mnDatenRestore", "Daten enlesen...");
    row("mnSystem", "mnSystemMessages", "System Nachrichtendienst");
    row("mnSystem", "mnSystemUpdates", "Auf Aktualisierungen prüfen...");
    row("mnHilfe", "mnHilfeAbout", "Über Tellaro");
    row("mnHilfe", "mnHilfeStepByStep", "Anleitung - Schritt für Schritt");
}

void TestFrmMDI::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    // A bare frame, with no start-up, already has every entry.
    frmMDI mdi;

    auto* action = mdi.findChild<QAction*>(control);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // The entry has to sit in the named menu, not merely exist somewhere in the frame.
    QVERIFY(mdi.findChild<QMenu*>(menu)->actions().contains(action));
}

void TestFrmMDI::menusInOrderWithSeparators()
{
    frmMDI mdi;
    QStringList bar;
    for (const QAction* action : mdi.menuBar()->actions()) {
        // Every entry of the menu bar is taken to carry a menu; name and caption are joined so
        // that order and text are compared at once.
        bar << action->menu()->objectName() + QLatin1Char('=') + action->text();
    }
    QCOMPARE(bar,
             (QStringList{"mnEinstellungen=&Einstellungen", "mnVerwaltung=Ver&waltung",
                          "mnAuftragswesen=Au&ftragswesen", "mnAuswertungen=&Auswertungen",
                          "mnOnlineShop=Online Shop", "mnDaten=Daten", "mnSystem=System", "mnHilfe=&Hilfe"}));
    auto names = [&mdi](const char* menu) { return ActionNames(mdi.findChild<QMenu*>(QLatin1String(menu))); };
    QCOMPARE(names("mnEinstellungen"),
             (QStringList{"mnEinstellungenAnmeldung", "mnEinstellungenLine1 -", "mnEinstellungenBenutzer",
                          "mnEinstellungenSystem", "mnEinstellungenLine2 -", "mnEinstellungenBeenden"}));
    QCOMPARE(names("mnVerwaltung"), (QStringList{"mnVerwaltungKunden", "mnVerwaltungKurier",
                                                 "mnVerwaltungLine1 -", "mnVerwaltungProduktGruppe",
                                                 "mnVerwaltungProdukte", "mnVerwaltungProdukteExtras"}));
    QCOMPARE(names("mnAuftragswesen"),
             (QStringList{"mnAuftragswesenBestellungen", "mnAuftragswesenVorbestellungen",
                          "mnAuftragswesenLine1 -", "mnAuftragswesenISDNListe"}));
    QCOMPARE(names("mnAuswertungen"),
             (QStringList{"mnAuswertungenKundenumsatz", "mnAuswertungenKundenBuchungsjournal",
                          "mnAuswertungenLine1 -", "mnAuswertungenUmsatz", "mnAuswertungenUmsatzProdukt",
                          "mnAuswertungenLine2 -", "mnAuswertungenBuchungsjournal"}));
    QCOMPARE(names("mnOnlineShop"), (QStringList{"mnOnlineShopEinstellungen", "mnOnlineShopTransfer"}));
    // The online-shop settings form a submenu that shows its own title.
    QCOMPARE(mdi.findChild<QMenu*>(QStringLiteral("mnOnlineShopEinstellungen"))->title(),
             QStringLiteral("Einstellungen"));
    QCOMPARE(names("mnSystem"), (QStringList{"mnSystemMessages", "mnSystemLine2 -", "mnSystemUpdates"}));
    QCOMPARE(names("mnHilfe"), (QStringList{"mnHilfeAbout", "mnHilfeStepByStep"}));
}

void TestFrmMDI::noLoginDisablesAnmeldungAndWindowsNotYetThereStayDisabled()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Keeps the help window closed so that the subwindow count below is only the window opened
    // here.
    NoHelpAtStart();
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();

    // A fresh folder does not require login, so neither the menu entry nor its toolbar button can
    // change the user, and no login window is waiting.
    QVERIFY(!Enabled(mdi, QStringLiteral("mnEinstellungenAnmeldung")));
    QVERIFY(!Enabled(mdi, QStringLiteral("ToolBarAnmeldung")));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Every right is held: the user window opens; entries whose windows are not part of the program yet
    // stay disabled.
    QVERIFY(Enabled(mdi, QStringLiteral("mnEinstellungenBenutzer")));
    QVERIFY(Enabled(mdi, QStringLiteral("mnEinstellungenBeenden")));
    QVERIFY(Enabled(mdi, QStringLiteral("ToolBarExit")));
    QVERIFY(Enabled(mdi, QStringLiteral("mnSystemUpdates")));
    // Either the customer window is registered and the entry may be enabled, or the entry has to
    // be disabled.
    QVERIFY(!Enabled(mdi, QStringLiteral("mnVerwaltungKunden")) ||
            core::IsWorkingWindowRegistered(QStringLiteral("frmVerwaltungKunden")));

    // The user window is a real window; triggering the entry opens it as the only subwindow.
    mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenBenutzer"))->trigger();
    QCOMPARE(mdi->MDIClient()->subWindowList().size(), 1);
    QCOMPARE(mdi->MDIClient()->subWindowList().first()->widget()->objectName(),
             QStringLiteral("frmEinstellungenBenutzer"));
    QCOMPARE(mdi->MDIClient()->subWindowList().first()->widget()->windowTitle(),
             QStringLiteral("Benutzer Verwaltung"));
}

void TestFrmMDI::rightsOfASingleRight_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("enabled");
    // The list expected for the online-shop right; the web shop is switched on by this test's
    // configuration.
    const QStringList always{"mnOnlineShop", "ToolBarInternetTransfer"}; // web shop switched on in this test
    // Each row gives the index into the seven rights flags and the matrix entries that right
    // enables, in matrix order, because the test collects them in that order. Index 1 enables only
    // the system settings, while index 0 enables all twelve.
    QTest::newRow("Administrator") << 0
                                   << QStringList{"mnEinstellungenBenutzer",
                                                  "mnDatenRestore",
                                                  "mnSystemMessages",
                                                  "mnEinstellungenSystem",
                                                  "mnAuswertungenKundenumsatz",
                                                  "mnAuswertungenKundenBuchungsjournal",
                                                  "mnAuswertungenUmsatz",
                                                  "mnAuswertungenUmsatzProdukt",
                                                  "mnAuswertungenBuchungsjournal",
                                                  "mnOnlineShop",
                                                  "ToolBarInternetTransfer",
                                                  "mnDatenBackup"};
    QTest::newRow("System Einstellungen") << 1 << QStringList{"mnEinstellungenSystem"};
    QTest::newRow("Kunden Statistik")
        << 2 << QStringList{"mnAuswertungenKundenumsatz", "mnAuswertungenKundenBuchungsjournal"};
    QTest::newRow("Umsatz Statistik")
        << 3 << QStringList{"mnAuswertungenUmsatz", "mnAuswertungenUmsatzProdukt"};
    QTest::newRow("Buchungsjournal") << 4 << QStringList{"mnAuswertungenBuchungsjournal"};
    QTest::newRow("Online Shop") << 5 << always;
    QTest::newRow("Datensicherung") << 6 << QStringList{"mnDatenBackup"};
}

void TestFrmMDI::rightsOfASingleRight()
{
    QFETCH(int, right);
    QFETCH(QStringList, enabled);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Switches the web shop on with a local base address, so that its entries can follow the
    // right.
    QVERIFY(f.folder.writeConfig(
        {{QStringLiteral("Module/WebShopModulAktiv"), 1},
         {QStringLiteral("WebShop/BaseAddress"), QStringLiteral("http://127.0.0.1:9")}}));
    // Exactly one right is held.
    std::array<bool, 7> rights{};
    rights[right] = true;
    f.AddUser(QStringLiteral("Petra"), QStringLiteral("p"), rights);
    f.RequireLogin(true);
    for (const char* form : kAllForms) {
        RegisterStandIn(QLatin1String(form));
    }
    // Queued before Start, which shows the login window and returns only after it has closed.
    OnLoginWindow(
        [](frmSystemAnmelden* login) { TryLogin(login, QStringLiteral("Petra"), QStringLiteral("p")); });
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();

    const QStringList matrix{"mnEinstellungenBenutzer",
                             "mnDatenRestore",
                             "mnSystemMessages",
                             "mnEinstellungenSystem",
                             "mnAuswertungenKundenumsatz",
                             "mnAuswertungenKundenBuchungsjournal",
                             "mnAuswertungenUmsatz",
                             "mnAuswertungenUmsatzProdukt",
                             "mnAuswertungenBuchungsjournal",
                             "mnOnlineShop",
                             "ToolBarInternetTransfer",
                             "mnDatenBackup"};
    QStringList actual;
    for (const QString& entry : matrix) {
        if (Enabled(mdi, entry)) {
            actual << entry;
        }
    }
    // Compared as ordered lists, so a right that enables an entry outside its row, or leaves one
    // of its own disabled, fails here.
    QCOMPARE(actual, enabled);
    // Login required: "Anmeldung" stays usable for a change of user; the notice panels show only with full
    // rights.
    QVERIFY(Enabled(mdi, QStringLiteral("mnEinstellungenAnmeldung")));
    QVERIFY(Enabled(mdi, QStringLiteral("ToolBarAnmeldung")));
    QVERIFY(!mdi->lbl_SoftwareUpdate()->isVisible());
    QVERIFY(!mdi->lbl_SystemMessage()->isVisible());
    // Entries outside the matrix follow no right.
    QVERIFY(Enabled(mdi, QStringLiteral("mnVerwaltungKunden")));
    QVERIFY(Enabled(mdi, QStringLiteral("ToolBarBestellung")));
}

void TestFrmMDI::loginMatchesNameWithoutCase()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Chef"), QStringLiteral("Pizza2026"),
              {true, true, true, true, true, true, true});
    f.RequireLogin(true);
    OnLoginWindow([](frmSystemAnmelden* login) {
        // The name is typed in a different case and still matches; the password is typed exactly
        // as stored.
        TryLogin(login, QStringLiteral("cHeF"), QStringLiteral("Pizza2026"));
    });
    f.program = std::make_unique<core::Program>();

    QVERIFY(f.program->Start());
    // -1 is the held value, so this login granted the administrator right.
    QCOMPARE(core::BenutzerRechte.Administrator, qint16(-1));
    QVERIFY(f.dialogs->Questions().isEmpty());
    QCOMPARE(f.endCalls, 0);
}

void TestFrmMDI::injectedPasswordIsRefused()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Chef"), QStringLiteral("Pizza2026"),
              {true, true, true, true, true, true, true});
    f.RequireLogin(true);
    int attemptsLeft = -1;
    OnLoginWindow([&attemptsLeft](frmSystemAnmelden* login) {
        // A password shaped like an SQL condition counts as an ordinary wrong password.
        TryLogin(login, QStringLiteral("Chef"), QStringLiteral("' OR '1'='1"));
        // Read right after the failure: three attempts minus one leaves 2.
        attemptsLeft = login->Versuche();
        // The correct password then succeeds, so Start returns true.
        TryLogin(login, QStringLiteral("Chef"), QStringLiteral("Pizza2026"));
    });
    f.program = std::make_unique<core::Program>();

    QVERIFY(f.program->Start());
    QCOMPARE(attemptsLeft, 2);
    QCOMPARE(f.dialogs->Questions().size(), 1);
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Anmeldung gescheitert"));
    QCOMPARE(f.dialogs->Last().icon, forms::Icon::Warning);
    // The whole text is compared, including its "\n\r" breaks and the count of attempts left.
    QCOMPARE(f.dialogs->Last().text,
             QStringLiteral("Ihre Anmeldung konnte nicht verifiziert werden.\n\rÜberprüfen Sie "
                            "Ihre Anmeldedaten.\n\rSie haben noch 2 Versuch(e)."));
}

void TestFrmMDI::thirdFailedLoginEndsTheProgram()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Chef"), QStringLiteral("Pizza2026"),
              {true, true, true, true, true, true, true});
    f.RequireLogin(true);
    OnLoginWindow([](frmSystemAnmelden* login) {
        for (int i = 0; i < 3; ++i) {
            // The password differs from the stored one only in case and fails each time: names
            // match regardless of case, passwords do not.
            TryLogin(login, QStringLiteral("Chef"), QStringLiteral("pizza2026"));
        }
    });
    f.program = std::make_unique<core::Program>();

    // Start returns false after ending the program once, with exit code 0.
    QVERIFY(!f.program->Start());
    QCOMPARE(f.endCalls, 1);
    QCOMPARE(f.program->ExitCode(), 0);
    QCOMPARE(f.dialogs->Questions().size(), 2); // 2 and 1 attempts left; the third failure ends silently
    QVERIFY(f.dialogs->Questions().at(0).text.endsWith(QLatin1String("noch 2 Versuch(e).")));
    QVERIFY(f.dialogs->Questions().at(1).text.endsWith(QLatin1String("noch 1 Versuch(e).")));
    // No rights were granted.
    QCOMPARE(core::BenutzerRechte.Administrator, qint16(0));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestFrmMDI::softwareBeendenAsksFirst()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // No user exists, so every login fails.
    f.RequireLogin(true);
    int attemptsAfterNo = -1;
    // Answers for the two end questions in the order they are asked: No for the button, Yes for
    // Escape.
    f.dialogs->QueueAnswer(forms::Answer::No);
    f.dialogs->QueueAnswer(forms::Answer::Yes);
    OnLoginWindow([&attemptsAfterNo](frmSystemAnmelden* login) {
        TryLogin(login, QStringLiteral("x"), QStringLiteral("y"));
        login->findChild<QPushButton*>(QStringLiteral("cmdEnd"))->click(); // No
        // After No the login window stays up with its 2 remaining attempts; -1 would mean it had
        // closed.
        attemptsAfterNo = login->isVisible() ? login->Versuche() : -1;
        QTest::keyClick(login, Qt::Key_Escape); // Esc asks the same question: Yes
    });
    f.program = std::make_unique<core::Program>();

    QVERIFY(!f.program->Start());
    QCOMPARE(attemptsAfterNo, 2);
    QCOMPARE(f.endCalls, 1);
    // Three questions: the message for the failed login and the two end questions.
    QCOMPARE(f.dialogs->Questions().size(), 3);
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Programm Beenden"));
    QCOMPARE(f.dialogs->Last().text, QStringLiteral("Möchten Sie das Programm wirklich beenden?"));
    QCOMPARE(f.dialogs->Last().buttons, forms::Buttons::YesNo);
}

void TestFrmMDI::successfulChangeOfUserClosesWorkingWindows()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    NoHelpAtStart();
    // The first user holds every right.
    f.AddUser(QStringLiteral("Chef"), QStringLiteral("c"), {true, true, true, true, true, true, true});
    // The second user holds only index 3, the turnover statistics right, and not the administrator
    // right.
    f.AddUser(QStringLiteral("Kasse"), QStringLiteral("k"), {false, false, false, true, false, false, false});
    f.RequireLogin(true);
    // A StandIn lets the customer window open alongside the real user window.
    RegisterStandIn(QStringLiteral("frmVerwaltungKunden"));
    OnLoginWindow(
        [](frmSystemAnmelden* login) { TryLogin(login, QStringLiteral("Chef"), QStringLiteral("c")); });
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    mdi->findChild<QAction*>(QStringLiteral("mnVerwaltungKunden"))->trigger();
    mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenBenutzer"))->trigger();
    QCOMPARE(mdi->MDIClient()->subWindowList().size(), 2);

    // A failed attempt leaves the windows open; the successful one closes them and applies the new rights.
    int windowsAfterFailure = -1;
    // The second login is queued before the login entry is triggered, because triggering it shows
    // the login window modally.
    OnLoginWindow([mdi, &windowsAfterFailure](frmSystemAnmelden* login) {
        TryLogin(login, QStringLiteral("Kasse"), QStringLiteral("x"));
        // Counted between the failed attempt and the successful one.
        windowsAfterFailure = int(mdi->MDIClient()->subWindowList().size());
        TryLogin(login, QStringLiteral("Kasse"), QStringLiteral("k"));
    });
    mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenAnmeldung"))->trigger();
    // Closed subwindows are deleted later, so the deletions are delivered before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(windowsAfterFailure, 2);
    QCOMPARE(mdi->MDIClient()->subWindowList().size(), 0);
    // The new user lacks the administrator right, so the user window's entry is now disabled.
    QVERIFY(!Enabled(mdi, QStringLiteral("mnEinstellungenBenutzer")));
    QCOMPARE(core::BenutzerRechte.UmsatzStatistik, qint16(-1));
    QCOMPARE(f.endCalls, 0);
}

void TestFrmMDI::secondInstanceEndsWithoutAWindow()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    NoHelpAtStart();
    // The copy that runs on these data, on this screen; its lock conflicts within this process as well.
    util::DataLock running;
    // The lock is taken on the fixture's Data folder, under the same name the program uses.
    QCOMPARE(running.Take(f.folder.path() + QStringLiteral("/Data"), QStringLiteral("Tellaro")),
             util::DataLock::State::Held);

    f.program = std::make_unique<core::Program>();
    // Start finds the data locked and ends quietly, with no window and no dialog.
    QVERIFY(!f.program->Start());

    QCOMPARE(f.endCalls, 1);
    QCOMPARE(f.program->ExitCode(), 0);
    QVERIFY(f.program->MainWindow() == nullptr);
    QVERIFY(frmMDI::instance() == nullptr);
    // Either no top-level widget is left, or none of them is visible.
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                         [](QWidget* w) { return w->isVisible(); }));
    QVERIFY(f.dialogs->Questions().isEmpty());
    // Nothing was touched: not even the folder values of the settings store.
    QCOMPARE(
        settings::GetSetting(QStringLiteral("TellaroSettings"), QStringLiteral("DB"), QStringLiteral("Root")),
        QString());

    // Once the first copy has ended, the data are free for the next start.
    running.Release();
    // The old program is destroyed first, so the new one starts alone.
    f.program.reset();
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    // The successful start ends nothing, so the count stays at the 1 from before.
    QCOMPARE(f.endCalls, 1);
}

void TestFrmMDI::writeProtectedFolderEndsWithMessage_data()
{
    QTest::addColumn<QString>("protectedFolder");
    // The empty row stands for the program folder itself, the other for its Data folder.
    QTest::newRow("program folder") << QString();
    QTest::newRow("data folder") << QStringLiteral("Data");
}

void TestFrmMDI::writeProtectedFolderEndsWithMessage()
{
    QFETCH(QString, protectedFolder);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    const QString folder = QDir(f.folder.path()).filePath(protectedFolder);
    // The lock file the making of the databases left, so that it has to be made now.
    QFile::remove(QDir(f.folder.path()).filePath(QStringLiteral("Data/Tellaro.lock")));
    // Kept so that the folder can be made writable again below.
    const QFileDevice::Permissions before = QFile::permissions(folder);
    // Read and search rights for owner and group, and no write right.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    // Permission bits do not bind the superuser: then a folder in the place of the probe file (or of the
    // data's lock file) makes the write fail.
    const bool superuser = QFileInfo(folder).isWritable();
    if (superuser) {
        // The directory takes the name of the file the program has to create: the probe file in
        // the program folder, or the lock file in the data folder.
        QVERIFY(QDir(folder).mkpath(protectedFolder.isEmpty() ? QStringLiteral("WriteTest.tmp/blocked")
                                                              : QStringLiteral("Tellaro.lock/blocked")));
    }

    f.program = std::make_unique<core::Program>();
    const bool started = f.program->Start();
    // Permissions are restored before any check, so a failing check cannot leave a read-only
    // folder behind when the temporary directory is removed.
    QFile::setPermissions(folder, before);

    QVERIFY(!started);
    QCOMPARE(f.endCalls, 1);
    QVERIFY(frmMDI::instance() == nullptr);
    // Exactly one message, then the end.
    QCOMPARE(f.dialogs->Questions().size(), 1);
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Keine Benutzerberechtigung"));
    QVERIFY(f.dialogs->Last().text.startsWith(QLatin1String("Dieser Benutzer hat keine Schreibzugriff.")));
}

void TestFrmMDI::openingTwiceGivesOneWindowInFront()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    NoHelpAtStart();
    // Stand-ins for windows that master data does not provide yet; start-up registers the real ones.
    RegisterStandIn(QStringLiteral("frmVerwaltungKunden"));
    RegisterStandIn(QStringLiteral("frmVerwaltungKuriere"));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    QMdiArea* area = mdi->MDIClient();
    auto* kunden = mdi->findChild<QAction*>(QStringLiteral("mnVerwaltungKunden"));
    QVERIFY(kunden->isEnabled());

    // Customers, then couriers, then customers again: the third call has to reuse the open window
    // and bring it to the front.
    kunden->trigger();
    mdi->findChild<QAction*>(QStringLiteral("mnVerwaltungKurier"))->trigger();
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last()->widget()->objectName(),
             QStringLiteral("frmVerwaltungKuriere"));
    kunden->trigger();

    int customerWindows = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        customerWindows += sub->widget()->objectName() == QLatin1String("frmVerwaltungKunden") ? 1 : 0;
    }
    QCOMPARE(customerWindows, 1);
    QCOMPARE(area->subWindowList().size(), 2);
    // The last window in stacking order is the one in front.
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last()->widget()->objectName(),
             QStringLiteral("frmVerwaltungKunden"));
}

void TestFrmMDI::ctrlXCutsInATextFieldAndEndsElsewhere()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // A StandIn under a name of its own supplies a plain text field.
    RegisterStandIn(QStringLiteral("frmTestTextField"));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    // The frame has to be the active window for the key shortcut to reach it.
    QApplication::setActiveWindow(mdi);
    QVERIFY(QTest::qWaitForWindowActive(mdi));
    QWidget* window =
        core::ShowWorkingWindow(QStringLiteral("frmTestTextField"), core::WindowShow::ModelessToFront);
    auto* text = window->findChild<QLineEdit*>(QStringLiteral("txt_Test"));
    text->setText(QStringLiteral("Margherita"));
    text->setFocus();
    text->selectAll();
    QCOMPARE(QApplication::focusWidget(), text);

    // With editable, selected text in focus, Ctrl+X cuts to the clipboard instead of ending the
    // program.
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Margherita"));
    QCOMPARE(f.endCalls, 0);

    // A read-only text field has nothing to cut, and the key does not end the program there either.
    text->setText(QStringLiteral("Prosciutto"));
    // On a read-only field nothing is cut, and the key still does not end the program.
    text->setReadOnly(true);
    text->selectAll();
    QTest::keyClick(text, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text->text(), QStringLiteral("Prosciutto"));
    QCOMPARE(f.endCalls, 0);

    // Outside a text field Ctrl+X is "&Beenden".
    mdi->MDIClient()->setFocus();
    QTest::keyClick(mdi->MDIClient(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.endCalls, 1);
}

// The real order window in the real main window: Ctrl+X on an order line is the grid's (its lines have no
// selection to cut) and leaves the order and the program as they are; Ctrl+V pastes. Outside an editable
// grid the key is still "&Beenden".
void TestFrmMDI::ctrlXCutsInAnOrderLineAndEndsElsewhere()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    QApplication::setActiveWindow(mdi);
    QVERIFY(QTest::qWaitForWindowActive(mdi));
    mdi->findChild<QAction*>(QStringLiteral("mnAuftragswesenBestellungen"))->trigger();
    auto* auftrag = forms::Existing<frmAuftragswesenAuftragserfassung>();
    QVERIFY(auftrag);
    // The id of the product with short code P1.
    const qint32 produkt =
        core::MainConnection
            .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = 'P1'"))
            .toInt();
    // One line with quantity 1, whose price column then holds 16.5.
    QVERIFY(auftrag->TakeProductLine(0, produkt, QStringLiteral("P1"), QStringLiteral("1")));
    tabulon::CTabulonCtrl* grid = auftrag->BestellungGrid();
    auto line = [&](qint32 column) { return grid->CellSet().Item(0, column).Value().toDouble(); };
    QCOMPARE(line(auftrag->lngColPreis), 16.5);
    grid->CurCell().SetRow(0);
    grid->CurCell().SetColumn(auftrag->lngColAnzahl);
    // The current cell is the quantity of the first line, and the grid's window holds the focus.
    grid->gridWindow()->setFocus();
    QCOMPARE(QApplication::focusWidget(), grid->gridWindow());

    // A quantity on the clipboard, to show that Ctrl+X neither pastes it nor changes the line.
    QApplication::clipboard()->setText(QStringLiteral("3"));
    QTest::keyClick(grid->gridWindow(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.endCalls, 0);
    QVERIFY(f.dialogs->Questions().isEmpty());
    QVERIFY(auftrag->isVisible());
    // The quantity is still 1, no dialog appeared, and the order window is still open.
    QCOMPARE(line(auftrag->lngColAnzahl), 1.0);

    QTest::keyClick(grid->gridWindow(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.endCalls, 0);
    // Ctrl+V pastes the 3, and the price follows: 3 × 16.5 = 49.5.
    QCOMPARE(line(auftrag->lngColAnzahl), 3.0);
    QCOMPARE(line(auftrag->lngColPreis), 49.5);

    // Outside the grid the key ends the program, after the question for the order in the window.
    mdi->MDIClient()->setFocus();
    // The answer to the question about the order still in the window, asked before the program
    // ends.
    f.dialogs->QueueAnswer(forms::Answer::Yes);
    QTest::keyClick(mdi->MDIClient(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.endCalls, 1);
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
}

void TestFrmMDI::beendenAndClosingEndTheProgram()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();

    // The menu entry, the toolbar button and closing the frame each end the program once, so the
    // count climbs to 3.
    mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenBeenden"))->trigger();
    QCOMPARE(f.endCalls, 1);
    mdi->findChild<QToolButton*>(QStringLiteral("ToolBarExit"))->click();
    QCOMPARE(f.endCalls, 2);
    mdi->close();
    QCOMPARE(f.endCalls, 3);
    QVERIFY(f.dialogs->Questions().isEmpty()); // no question on any of the three paths
}

void TestFrmMDI::programEndStopsEveryTimerAndPoll_data()
{
    // The five ways the program can end: after a backup, after a restore, through Beenden, by
    // closing the frame, or from the login window.
    QTest::addColumn<QString>("end");
    QTest::newRow("backup") << QStringLiteral("backup");
    QTest::newRow("restore") << QStringLiteral("restore");
    QTest::newRow("Beenden") << QStringLiteral("Beenden");
    QTest::newRow("main window closed") << QStringLiteral("close");
    QTest::newRow("login Beenden") << QStringLiteral("login");
}

// The pre-order check, the web-shop poll against a shop with an order, the clock and the beep all run
// until the program ends; after the final message none runs, and one that still ran would tick at once.
void TestFrmMDI::programEndStopsEveryTimerAndPoll()
{
    QFETCH(QString, end);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    testsupport::LoopbackHttpServer shop;
    QVERIFY(shop.isListening());
    // The shop answers its order page with one order record.
    shop.setPage("/shop/WebShopBestellungen_Master.asp",
                 "<BESTELLUNGEN><RECORD><ID>7</ID><FIRMA></FIRMA><NAME>Müller</NAME><VORNAME>Anna</VORNAME>"
                 "<STRASSE>Gasse 1</STRASSE><ETAGE></ETAGE><PLZORT>8001 Zürich</PLZORT><TELEFON>0441234567"
                 "</TELEFON><EMAIL></EMAIL><VERSANDART>Lieferung</VERSANDART><VERSANDZEIT>sofort"
                 "</VERSANDZEIT><ANMERKUNG></ANMERKUNG><TOTAL>25.50</TOTAL></RECORD>");
    // The web shop is on and points at the local test server; its folder "shop/" matches the page
    // path.
    QVERIFY(f.folder.writeConfig({{QStringLiteral("Module/WebShopModulAktiv"), 1},
                                  {QStringLiteral("WebShop/BaseAddress"), shop.baseAddress()},
                                  {QStringLiteral("WebShop/Folder"), QStringLiteral("shop/")},
                                  {QStringLiteral("WebShop/TimeoutSeconds"), 5}}));
    // Automatic pre-order checking is on, so its timer runs too.
    f.Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_VorbestellungAutomatischStatus = 1"));
    NoHelpAtStart();
    // Beeps do nothing, so the alert runs silently.
    util::SetBeeper([] {});
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();
    WebShopOrderPolling* poll = mdi->WebShopPolling();
    QVERIFY(poll);
    // Waits for the poll that Start began; its order sets the web shop button's alert to 3.
    QTRY_VERIFY_WITH_TIMEOUT(!poll->RequestRunning(), 10000);
    QCOMPARE(mdi->ShowInternetListeCommand()->property("alert").toInt(), 3);
    const QString backupFile = f.folder.path() + QStringLiteral("/Sicherung.db");
    QString reason;
    // Made before any end, as the file the restore row reads back.
    QVERIFY2(core::CreateBackup(f.folder.databasePath(QStringLiteral("DBTellaro")), backupFile, reason),
             qPrintable(reason));
    // The frame's timers plus the poll's link timer, which is not a child of the frame; all of
    // them have to run before the end.
    QList<QTimer*> timers = mdi->findChildren<QTimer*>();
    timers << &poll->InternetLinkTimer();
    for (const QTimer* timer : timers) {
        QVERIFY2(timer->isActive(), qPrintable(timer->objectName()));
    }
    // Starts a poll by hand, so one is still under way when the program ends.
    poll->InternetLinkTimer_Timer(); // a poll under way when the program ends
    QVERIFY(poll->RequestRunning());
    // Clears the record so that the count taken after the end covers only the end path.
    f.dialogs->ClearQuestions();

    if (end == QLatin1String("backup")) {
        f.BackupThroughTheWindow(f.folder.path() + QStringLiteral("/Neu.db"));
        QCOMPARE(f.dialogs->Last().text,
                 QStringLiteral("Das Backup wurde erstellt. Das Programm wird jetzt geschlossen."));
    } else if (end == QLatin1String("restore")) {
        f.RestoreThroughTheWindow(backupFile);
        QVERIFY2(f.dialogs->Last().text.startsWith(QStringLiteral("Das Backup wurde eingelesen.")),
                 qPrintable(f.dialogs->Last().text));
    } else if (end == QLatin1String("Beenden")) {
        mdi->findChild<QAction*>(QStringLiteral("mnEinstellungenBeenden"))->trigger();
    } else if (end == QLatin1String("login")) {
        // From inside the login window, the login path queues Yes and clicks the end button; the
        // window itself is shown modally from here.
        OnLoginWindow([&f](frmSystemAnmelden* login) {
            f.dialogs->QueueAnswer(forms::Answer::Yes);
            login->findChild<QPushButton*>(QStringLiteral("cmdEnd"))->click();
        });
        frmSystemAnmelden::ShowModal();
    } else {
        mdi->close();
    }
    QCOMPARE(f.endCalls, 1);
    // Any question after this point would come from a late tick or a late poll answer.
    const int questions = f.dialogs->Questions().size();
    // Reset, so a poll answering after the end would show by setting it again.
    mdi->ShowInternetListeCommand()->setProperty("alert", 0);

    // A timer still running gets its next tick at once; the poll under way would answer meanwhile.
    QStringList running;
    for (QTimer* timer : timers) {
        if (timer->isActive()) {
            running << timer->objectName();
            // An interval of 1 makes any timer that is still active fire during the wait below.
            timer->setInterval(1);
        }
    }
    QTest::qWait(300);
    // The poll under way may finish, but its answer must change nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!poll->RequestRunning(), 10000);
    // A new question would mean the poll or a timer was still acting; its text is printed on
    // failure.
    QVERIFY2(f.dialogs->Questions().size() == questions, qPrintable(f.dialogs->Last().text));
    QCOMPARE(mdi->ShowInternetListeCommand()->property("problem").toString(), QString());
    QCOMPARE(mdi->ShowInternetListeCommand()->property("alert").toInt(), 0);
    // The names of the timers that were still active after the end.
    QVERIFY2(running.isEmpty(), qPrintable(running.join(QStringLiteral(", "))));
    QVERIFY2(f.dialogs->AsScripted(), qPrintable(f.dialogs->Problems()));
}

void TestFrmMDI::toolBarTipFollowsTheMouse()
{
    frmMDI mdi;
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    auto* tip = mdi.findChild<QLabel*>(QStringLiteral("ToolBarToolTip"));
    const QList<QPair<QString, QString>> buttons{{"ToolBarKunden", "Kunden Verwaltung"},
                                                 {"ToolBarKurier", "Kurier Verwaltung"},
                                                 {"ToolBarBestellung", "Auftragserfassung"},
                                                 {"ToolBarVorbestellung", "Vorbestellungen"},
                                                 {"ToolBarInternetTransfer", "Internet Transfer"},
                                                 {"ToolBarAnmeldung", "Benutzer Anmeldung"},
                                                 {"ToolBarExit", "Programm Beenden"}};
    for (const auto& [name, text] : buttons) {
        auto* button = mdi.findChild<QToolButton*>(name);
        // The enter event is sent straight to the button, so no real mouse is needed.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(button, &enter);
        // Each button puts its own text into the tip label.
        QCOMPARE(tip->text(), text);
    }
    // The tip stays until the mouse moves over the frame's own surface.
    QTest::mouseMove(mdi.findChild<QLabel*>(QStringLiteral("KundenLabel")));
    QCOMPARE(tip->text(), QStringLiteral("Programm Beenden"));
    // Over the MDI area's viewport the tip clears.
    QTest::mouseMove(mdi.MDIClient()->viewport(), QPoint(50, 50));
    QCOMPARE(tip->text(), QString());
}

void TestFrmMDI::webShopSwitch_data()
{
    QTest::addColumn<int>("switchValue");
    QTest::newRow("on") << 1;
    QTest::newRow("off") << 0;
    // Only 1 switches the web shop on; 2, like 0, leaves it off.
    QTest::newRow("other value") << 2;
}

void TestFrmMDI::webShopSwitch()
{
    QFETCH(int, switchValue);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // The ISDN module is switched on as well, yet its panel stays hidden.
    QVERIFY(f.folder.writeConfig(
        {{QStringLiteral("Module/WebShopModulAktiv"), switchValue},
         {QStringLiteral("Module/ISDNModulAktiv"), 1},
         {QStringLiteral("WebShop/BaseAddress"), QStringLiteral("http://127.0.0.1:9")}}));
    // A StandIn for the transfer window, so the transfer entry's state depends on the switch
    // alone.
    RegisterStandIn(QStringLiteral("frmOnlineShopTransfer"));
    f.program = std::make_unique<core::Program>();
    QVERIFY(f.program->Start());
    frmMDI* mdi = f.program->MainWindow();

    const bool on = switchValue == 1;
    QCOMPARE(mdi->ShowInternetListeCommand()->isVisible(), on);
    QCOMPARE(mdi->WebShopPolling() != nullptr, on);
    if (on) {
        QVERIFY(mdi->WebShopPolling()->InternetLinkTimer().isActive());
        // Start polled once, and that request is still running here.
        QVERIFY(mdi->WebShopPolling()->RequestRunning()); // polled once during start-up
    }
    QCOMPARE(Enabled(mdi, QStringLiteral("mnOnlineShop")), on);
    QCOMPARE(Enabled(mdi, QStringLiteral("ToolBarInternetTransfer")), on);
    // Caller identification cannot start yet: its panel stays hidden and the caller list does nothing.
    QVERIFY(!mdi->ShowTelefonListeCommand()->isVisible());
}

void TestFrmMDI::timerBeepOnlyInAlert()
{
    frmMDI mdi;
    int beeps = 0;
    util::SetBeeper([&beeps] { ++beeps; });
    QCOMPARE(mdi.findChild<QTimer*>(QStringLiteral("TimerBeep"))->interval(), 1000);
    QVERIFY(mdi.findChild<QTimer*>(QStringLiteral("TimerBeep"))->isActive());

    // Ticks are called directly: with alert 0 there is no beep, with alert 3 there is one beep on
    // each of two ticks, and back at 0 there is none.
    mdi.TimerBeep_Timer();
    QCOMPARE(beeps, 0);
    mdi.ShowInternetListeCommand()->setProperty("alert", 3);
    mdi.TimerBeep_Timer();
    mdi.TimerBeep_Timer();
    QCOMPARE(beeps, 2);
    mdi.ShowInternetListeCommand()->setProperty("alert", 0);
    mdi.TimerBeep_Timer();
    QCOMPARE(beeps, 2);
}

void TestFrmMDI::timerZeitShowsDateAndTime()
{
    frmMDI mdi;
    // A fixed clock, so the label text is known.
    util::SetNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(mdi.findChild<QTimer*>(QStringLiteral("TimerZeit"))->interval(), 1000);
    QCOMPARE(mdi.findChild<QTimer*>(QStringLiteral("VorbestellungTimer"))->interval(), 60000);

    mdi.TimerZeit_Timer();
    // Day, month, four-digit year and time, each zero-padded and in that order.
    QCOMPARE(mdi.findChild<QLabel*>(QStringLiteral("MDIZeitAnzeige"))->text(),
             QStringLiteral("05/03/2026 14:07:09"));
}

void TestFrmMDI::preOrderCheckFollowsItsSetting_data()
{
    QTest::addColumn<int>("automatic");
    QTest::addColumn<int>("checks");
    QTest::newRow("automatic on") << 1 << 1;
    QTest::newRow("automatic off") << 0 << 0;
}

void TestFrmMDI::preOrderCheckFollowsItsSetting()
{
    QFETCH(int, automatic);
    QFETCH(int, checks);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET lng_VorbestellungAutomatischStatus = ?"),
          {automatic});
    int calls = 0;
    // The hook counts the checks in place of the real pre-order check.
    core::Neighbours().CheckVorbestellungen = [&calls] { ++calls; };
    f.program = std::make_unique<core::Program>();

    QVERIFY(f.program->Start());
    // One check at start-up when automatic checking is on and none when it is off; each timer tick
    // adds as many again, which gives 2 × checks.
    QCOMPARE(calls, checks); // once during start-up
    f.program->MainWindow()->VorbestellungTimer_Timer();
    QCOMPARE(calls, 2 * checks);
}

void TestFrmMDI::stepByStepHelpUnlessSwitchedOff_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("opens");
    // A null string means nothing is stored, as on a first start.
    QTest::newRow("first start") << QString() << true;
    QTest::newRow("switched on") << QStringLiteral("1") << true;
    QTest::newRow("switched off") << QStringLiteral("0") << false;
}

void TestFrmMDI::stepByStepHelpUnlessSwitchedOff()
{
    QFETCH(QString, stored);
    QFETCH(bool, opens);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // isNull, not isEmpty, tells the first-start row apart from the others.
    if (!stored.isNull()) {
        settings::SaveSetting(QStringLiteral("TellaroHelp"), QStringLiteral("StepByStep"),
                              QStringLiteral("ID"), stored);
    }
    // A StandIn under the help window's name, which opens as the only subwindow when help is on.
    RegisterStandIn(QStringLiteral("frmHelpStepByStep"));
    f.program = std::make_unique<core::Program>();

    QVERIFY(f.program->Start());
    const QList<QMdiSubWindow*> windows = f.program->MainWindow()->MDIClient()->subWindowList();
    QCOMPARE(windows.size(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(windows.first()->widget()->objectName(), QStringLiteral("frmHelpStepByStep"));
    }
}

QTEST_MAIN(TestFrmMDI)
#include "tst_frmMDI.moc"
