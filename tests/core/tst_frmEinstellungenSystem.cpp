/*
 * Tests for the system settings window, run against real program databases in a temporary folder.
 * Each test builds a Settings fixture, which installs fake printers, opens the databases and loads
 * the settings into core::SystemEinstellungen. The test then opens the window, drives controls it
 * finds by object name, closes it through its close button and reads the stored row back with
 * Column. The window reads the in-memory settings when it opens, and a successful close writes
 * both the table and the in-memory copy, so tests that change the table by SQL reload before Open.
 * Dialogs go through the fixture's scripted dialogs, whose recorded questions and queued answers
 * the tests check.
 */
#include "CoreFixture.h"

#include "app/core/frmEinstellungenSystem.h"
#include "platform/forms/FormRegistry.h"
#include "platform/report/Printers.h"
#include "platform/report/RecordingOutput.h"
#include "tests/support/FakePrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// The default printer list: two printers named "Kasse" and "Küche", which the printer combo boxes
// offer by name.
const QList<report::PrinterInfo> kPrinters{{QStringLiteral("Kasse"), QStringLiteral("Bon"), QString()},
                                           {QStringLiteral("Küche"), QStringLiteral("Bon"), QString()}};

// The program's databases open and the settings loaded, with the window's helpers.
struct Settings : coretest::Fixture {
    // The fake printers are installed before anything else so that the window sees this list; an
    // empty list acts as a machine without printers. ok stays false when the temporary folder is
    // unusable or the databases fail to open, and then no settings are loaded, so every test
    // checks ok first.
    explicit Settings(const QList<report::PrinterInfo>& printers = kPrinters)
    {
        report::Printers::install(std::make_unique<testsupport::FakePrinters>(printers));
        ok = folder.isValid() && core::OpenDatabases();
        if (ok) {
            core::LoadSystemEinstellungen();
        }
    }
    // Uninstalls the fake so that no later test sees this fixture's printers.
    ~Settings() { report::Printers::install(nullptr); }

    // Makes a new window with no parent on each call and keeps it only through the guarded
    // pointer; Close must come before the next Open, or the earlier window can no longer be
    // reached from here.
    frmEinstellungenSystem* Open()
    {
        window = new frmEinstellungenSystem();
        window->show();
        return window;
    }
    // Looks up a child of the open window by object name and type; findChild yields null when
    // either one does not match, and callers dereference the result at once.
    template <class T> T* Control(const char* name) { return window->findChild<T*>(QLatin1String(name)); }
    // The column name is pasted into the query text, so it must be a real column of
    // tbl_Einstellungen_System; the value comes from the fixture's Scalar.
    QVariant Column(const char* column)
    {
        return Scalar(QStringLiteral("SELECT %1 FROM tbl_Einstellungen_System").arg(QLatin1String(column)));
    }
    // Selects by visible text; findText gives -1 for text that is not in the list, and
    // setCurrentIndex(-1) then leaves the box with no selection instead of failing.
    void Choose(const char* combo, const QString& text)
    {
        auto* box = Control<QComboBox>(combo);
        box->setCurrentIndex(box->findText(text));
    }
    // Clicks the close button, then delivers pending deferred deletions so that a window which
    // scheduled its own deletion is really gone. Returns true only when the guarded pointer has
    // turned null, which does not happen when the save failed and the window stayed open.
    bool Close()
    {
        window->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    bool ok = false;
    // QPointer turns null when the window is destroyed, which is what Close checks.
    QPointer<frmEinstellungenSystem> window;
};

} // namespace

class TestFrmEinstellungenSystem : public QObject {
    Q_OBJECT
private slots:
    // The runtime directory is a member so that it outlasts every test function.
    void initTestCase() { coretest::UseTemporaryRuntimeDir(m_runtime); }
    void everyControlRoundTrips();
    void valuesNotInAListAreKept();
    void printerLists_data();
    void printerLists();
    void rateField_data();
    void rateField();
    void trxNrTakesDigitsOnly();
    void loginNeedsAnAdministrator();
    void editingRestrictionOnlyAdministratorLifts();
    void loginOnlyAdministratorSwitchesOff_data();
    void loginOnlyAdministratorSwitchesOff();
    void saveFailureKeepsWindowAndSettings();
    void escapeSavesLikeSchliessen();
    void previewShowsChosenLayout();
    void fixedDialogWithoutMinimiseOrMaximise();

private:
    QTemporaryDir m_runtime;
};

void TestFrmEinstellungenSystem::everyControlRoundTrips()
{
    Settings t;
    QVERIFY2(t.ok, qPrintable(t.folder.error()));
    t.Open();
    t.Control<QCheckBox>("check_EditierungBestellungen")->setChecked(true);
    t.Choose("combo_Printer1_Name", QStringLiteral("Küche"));
    t.Choose("combo_Printer2_Name", QStringLiteral("Kasse"));
    // Copy counts are offered as two-digit text; "03" is stored as the number 3.
    t.Choose("combo_Printer1_Copies", QStringLiteral("03"));
    t.Choose("combo_Printer2_Copies", QStringLiteral("10"));
    t.Control<QCheckBox>("check_Printer1_Status")->setChecked(false);
    t.Control<QCheckBox>("check_Printer2_Status")->setChecked(true);
    // The third template sits at index 2 and is stored as that index, as the check of
    // lng_VorlageBestellung shows.
    t.Choose("combo_DruckVorlage", QStringLiteral("Vorlage Nr. 3"));
    t.Control<QLineEdit>("txt_Werbetext")->setText(QStringLiteral("Pizza & Pasta – täglich frisch"));
    // Rates are kept to one decimal, so 7.68 is stored as 7.7; the third rate is typed with a
    // decimal comma, and 2,54 is stored as 2.5.
    t.Control<QLineEdit>("txt_MWST1")->setText(QStringLiteral("7.68"));
    t.Control<QLineEdit>("txt_MWST3")->setText(QStringLiteral("2,54"));
    t.Control<QLineEdit>("txt_VATNummer")->setText(QStringLiteral("CHE-123.456.789 MWST"));
    t.Control<QCheckBox>("check_NoVAT")->setChecked(true);
    // The fictive day is stored as a fraction of a day: the 07:00 entry becomes 7/24, about
    // 0.2917.
    t.Choose("combo_FiktiverTag", QStringLiteral("07:00 - 07:00"));
    t.Choose("combo_StandardLieferzeit", QStringLiteral("270"));
    t.Control<QCheckBox>("check_VorbestellungAutomatisch")->setChecked(false);
    t.Choose("combo_VorbestellungAutomatisch", QStringLiteral("180"));
    t.Control<QCheckBox>("check_VorbestellungBuchung")->setChecked(true);
    t.Choose("combo_VorbestellungBuchung", QStringLiteral("06"));
    t.Control<QLineEdit>("txt_TrxNr")->setText(QStringLiteral("5000"));
    t.Choose("combo_Currency", QStringLiteral("EUR"));
    QVERIFY(t.Close());

    QCOMPARE(t.Column("lng_EditierungBestellungen").toInt(), 1);
    QCOMPARE(t.Column("txt_Printer1_Name").toString(), QStringLiteral("Küche"));
    QCOMPARE(t.Column("txt_Printer2_Name").toString(), QStringLiteral("Kasse"));
    QCOMPARE(t.Column("lng_Printer1_Copies").toInt(), 3);
    QCOMPARE(t.Column("lng_Printer2_Copies").toInt(), 10);
    QCOMPARE(t.Column("lng_Printer1_Status").toInt(), 0);
    QCOMPARE(t.Column("lng_Printer2_Status").toInt(), 1);
    QCOMPARE(t.Column("lng_VorlageBestellung").toInt(), 2);
    QCOMPARE(t.Column("txt_Werbetext").toString(), QStringLiteral("Pizza & Pasta – täglich frisch"));
    QCOMPARE(t.Column("dbl_MWStSatz1").toDouble(), 7.7);
    QCOMPARE(t.Column("dbl_MWStSatz3").toDouble(), 2.5);
    QCOMPARE(t.Column("txt_VATNummer").toString(), QStringLiteral("CHE-123.456.789 MWST"));
    QCOMPARE(t.Column("lng_NoVATStatus").toInt(), 1);
    QCOMPARE(t.Column("lng_FiktiverTag").toDouble(), 7.0 / 24);
    QCOMPARE(t.Column("lng_StandardLieferzeit").toInt(), 270);
    QCOMPARE(t.Column("lng_VorbestellungAutomatischStatus").toInt(), 0);
    QCOMPARE(t.Column("lng_VorbestellungAutomatischZeit").toInt(), 180);
    QCOMPARE(t.Column("lng_VorbestellungBuchungStatus").toInt(), 1);
    QCOMPARE(t.Column("lng_VorbestellungBuchungZeit").toInt(), 6);
    QCOMPARE(t.Column("lng_InitTrxNr").toInt(), 5000);
    QCOMPARE(t.Column("txt_Currency").toString(), QStringLiteral("EUR"));
    // The language is not touched above, so it keeps the value it was loaded with.
    QCOMPARE(t.Column("txt_Sprache").toString(), QStringLiteral("Deutsch"));
    // Closing updates the in-memory settings as well as the table.
    QCOMPARE(core::SystemEinstellungen.dbl_MWStSatz1, 7.7);

    // Loaded afresh, the window shows what was stored.
    core::SystemEinstellungen = {};
    // The in-memory settings were cleared and are reloaded from the table, so the reopened window
    // can only show stored values, not values left in memory.
    core::LoadSystemEinstellungen();
    t.Open();
    // The stored 7/24 maps back to index 7 of the fictive-day list.
    QCOMPARE(t.Control<QComboBox>("combo_FiktiverTag")->currentIndex(), 7);
    QCOMPARE(t.Control<QComboBox>("combo_Printer1_Name")->currentText(), QStringLiteral("Küche"));
    QCOMPARE(t.Control<QComboBox>("combo_Printer1_Copies")->currentText(), QStringLiteral("03"));
    QCOMPARE(t.Control<QComboBox>("combo_DruckVorlage")->currentIndex(), 2);
    // The field shows the rounded stored rate, not the 7.68 that was typed.
    QCOMPARE(t.Control<QLineEdit>("txt_MWST1")->text(), QStringLiteral("7.7"));
    QCOMPARE(t.Control<QComboBox>("combo_VorbestellungAutomatisch")->currentText(), QStringLiteral("180"));
    QCOMPARE(t.Control<QComboBox>("combo_Currency")->currentText(), QStringLiteral("EUR"));
    QVERIFY(t.Close());
    QVERIFY2(t.dialogs->AsScripted(), qPrintable(t.dialogs->Problems()));
}

// Values that no list in the window offers (25, 47, zero copies, 9, a fictive day of 0.3, that is
// 7.2 hours, and GBP) are written by SQL; the window is then opened and closed without an edit,
// and each value must come back unchanged instead of being replaced by a list entry.
void TestFrmEinstellungenSystem::valuesNotInAListAreKept()
{
    Settings t;
    QVERIFY(t.ok);
    t.Sql(QStringLiteral(
        "UPDATE tbl_Einstellungen_System SET lng_VorbestellungAutomatischZeit = 25, "
        "lng_StandardLieferzeit = 47, lng_Printer1_Copies = 0, lng_VorbestellungBuchungZeit = 9, "
        "lng_FiktiverTag = 0.3, txt_Currency = 'GBP'"));
    // The table was changed behind the in-memory copy, so it is reloaded before opening.
    core::LoadSystemEinstellungen();
    t.Open();
    QVERIFY(t.Close());
    QCOMPARE(t.Column("lng_VorbestellungAutomatischZeit").toInt(), 25);
    QCOMPARE(t.Column("lng_StandardLieferzeit").toInt(), 47);
    QCOMPARE(t.Column("lng_Printer1_Copies").toInt(), 0);
    QCOMPARE(t.Column("lng_VorbestellungBuchungZeit").toInt(), 9);
    QCOMPARE(t.Column("lng_FiktiverTag").toDouble(), 0.3);
    QCOMPARE(t.Column("txt_Currency").toString(), QStringLiteral("GBP"));
}

void TestFrmEinstellungenSystem::printerLists_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("answering"); // the print system answers within its time-out
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("shown");
    // In each row: whether the fake printers are installed, whether the print system answers, the
    // stored printer name, and the expected entry count, shown text and stored name. The counts
    // follow from the rows. With no name stored, the list holds the default entry plus both
    // printers (3). A stored printer that is installed gives only the two printers (2). A stored
    // printer that is missing is added, marked "(nicht verfügbar)", to the two (3). With no
    // printers, or no answer, only that marked entry is left (1).
    QTest::addColumn<QString>("expected");
    // A stored printer that is not installed is kept as it is, never switched to another printer.
    QTest::newRow("no printers") << false << true << QStringLiteral("Kasse") << 1
                                 << QStringLiteral("Kasse (nicht verfügbar)") << QStringLiteral("Kasse");
    QTest::newRow("unset: the default printer")
        << true << true << QString() << 3 << QStringLiteral("(Standarddrucker)") << QString();
    QTest::newRow("stored printer gone") << true << true << QStringLiteral("Bar") << 3
                                         << QStringLiteral("Bar (nicht verfügbar)") << QStringLiteral("Bar");
    QTest::newRow("stored printer found")
        << true << true << QStringLiteral("Küche") << 2 << QStringLiteral("Küche") << QStringLiteral("Küche");
    QTest::newRow("print system not answering")
        << true << false << QStringLiteral("Küche") << 1 << QStringLiteral("Küche (nicht verfügbar)")
        << QStringLiteral("Küche");
}

void TestFrmEinstellungenSystem::printerLists()
{
    QFETCH(bool, installed);
    QFETCH(bool, answering);
    QFETCH(QString, stored);
    QFETCH(int, entries);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    // The rows without installed printers install an empty list.
    Settings t(installed ? kPrinters : QList<report::PrinterInfo>{});
    QVERIFY(t.ok);
    // Shortens the wait for the print system so that the row with no answer finishes quickly; the
    // scope guard puts the old value back even when a check fails and returns early.
    const int timeout = report::SetPrintSystemTimeout(200);
    const auto restore = qScopeGuard([timeout] { report::SetPrintSystemTimeout(timeout); });
    // The cast holds because the constructor installed a FakePrinters; Silent::Always makes it
    // never answer.
    if (!answering)
        static_cast<testsupport::FakePrinters&>(report::Printers::instance()).silent =
            testsupport::FakePrinters::Silent::Always;
    // The name is bound as a parameter; the unset row binds a null string.
    t.Sql(QStringLiteral("UPDATE tbl_Einstellungen_System SET txt_Printer1_Name = ?"), {stored});
    // Reloads so that the window opens on the name just stored.
    core::LoadSystemEinstellungen();
    t.Open();
    QCOMPARE(t.Control<QComboBox>("combo_Printer1_Name")->count(), entries);
    QCOMPARE(t.Control<QComboBox>("combo_Printer1_Name")->currentText(), shown);
    // Said once when the window opens, not once per list, after one wait for the print system.
    QCOMPARE(t.dialogs->Questions().size(), answering ? 0 : 1);
    // The fake counts the questions it left unanswered; a single one for the opening shows that
    // both printer lists shared one wait.
    QCOMPARE(static_cast<testsupport::FakePrinters&>(report::Printers::instance()).SilentQuestions(),
             answering ? 0 : 1);
    if (!answering)
        QCOMPARE(t.dialogs->Last().text, QStringLiteral("Das Drucksystem antwortet nicht. Die eingerichteten "
                                                        "Drucker können nicht angezeigt werden."));
    QVERIFY(t.Close());
    // Closing writes the name back as it was stored, so a missing printer is kept and the unset
    // row stays empty.
    QCOMPARE(t.Column("txt_Printer1_Name").toString(), expected);
}

void TestFrmEinstellungenSystem::rateField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The typed text replaces the rate of 8.1 the window opened with, and shown is the field after
    // leaving it. "7,68" rounds to 7.7, "2.56" to 2.6, and whole numbers gain one decimal ("10"
    // becomes "10.0"); 0 and 100 are accepted as the limits. Letters and an empty field silently
    // fall back to 8.1, while -5 and 100.5 fall back with a message.
    QTest::addColumn<bool>("told"); // the refusal is said
    QTest::newRow("letters") << QStringLiteral("abc") << QStringLiteral("8.1") << false;
    QTest::newRow("empty") << QString() << QStringLiteral("8.1") << false;
    QTest::newRow("comma") << QStringLiteral("7,68") << QStringLiteral("7.7") << false;
    QTest::newRow("point") << QStringLiteral("2.56") << QStringLiteral("2.6") << false;
    QTest::newRow("whole") << QStringLiteral("10") << QStringLiteral("10.0") << false;
    QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0.0") << false;
    QTest::newRow("hundred") << QStringLiteral("100") << QStringLiteral("100.0") << false;
    QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("8.1") << true;
    QTest::newRow("over 100") << QStringLiteral("100.5") << QStringLiteral("8.1") << true;
}

void TestFrmEinstellungenSystem::rateField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, told);
    Settings t;
    QVERIFY(t.ok);
    t.Open();
    // The window has to be active for the focus to move, and so for the focus-out that checks the
    // field to happen.
    QApplication::setActiveWindow(t.window);
    auto* rate = t.Control<QLineEdit>("txt_MWST1");
    rate->setFocus();
    // Select all, then Delete, empties the field through key input, the same path a user takes.
    rate->selectAll();
    QTest::keyClick(rate, Qt::Key_Delete);
    QTest::keyClicks(rate, typed);
    t.Control<QLineEdit>("txt_VATNummer")->setFocus(); // leaving the field
    QCOMPARE(rate->text(), shown);
    const QList<testsupport::Question> questions = t.dialogs->Questions();
    QCOMPARE(questions.size(), told ? 1 : 0);
    if (told) {
        QCOMPARE(questions.first().text,
                 QStringLiteral("Bitte geben Sie einen Mehrwertsteuersatz von 0 bis 100 % ein."));
    }
    QVERIFY(t.Close());
    // The stored rate, printed with one decimal, equals what the field shows, so display and table
    // agree for every row.
    QCOMPARE(QString::number(t.Column("dbl_MWStSatz1").toDouble(), 'f', 1), shown);
}

void TestFrmEinstellungenSystem::trxNrTakesDigitsOnly()
{
    Settings t;
    QVERIFY(t.ok);
    t.Open();
    QApplication::setActiveWindow(t.window);
    auto* trx = t.Control<QLineEdit>("txt_TrxNr");
    trx->setFocus();
    QTRY_VERIFY(trx->hasSelectedText()); // entering selects the whole text
    // Typed over the selection: the letters and the minus sign are dropped, which leaves the
    // digits 1, 2 and 3.
    QTest::keyClicks(trx, QStringLiteral("12ab-3"));
    QCOMPARE(trx->text(), QStringLiteral("123"));
    // Pasting is checked like typing.
    QGuiApplication::clipboard()->setText(QStringLiteral("4x5"));
    // Text that holds a non-digit is refused as a whole, not filtered; "45" is then inserted at
    // the cursor, after 123.
    trx->paste();
    QCOMPARE(trx->text(), QStringLiteral("123"));
    QGuiApplication::clipboard()->setText(QStringLiteral("45"));
    trx->paste();
    QCOMPARE(trx->text(), QStringLiteral("12345"));
    // An emptied field gets the number in force back.
    trx->clear();
    t.Control<QLineEdit>("txt_VATNummer")->setFocus();
    // 1000 is the number the window opened with; the 12345 that was typed was never stored.
    QCOMPARE(trx->text(), QStringLiteral("1000"));
    QVERIFY(t.Close());
    QCOMPARE(t.Column("lng_InitTrxNr").toInt(), 1000);
}

void TestFrmEinstellungenSystem::loginNeedsAnAdministrator()
{
    Settings t;
    QVERIFY(t.ok);
    // This user's first right flag is false, so no user holds the administrator right yet.
    t.AddUser(QStringLiteral("Kasse"), QStringLiteral("k"), {false, true, false, false, false, false, false});
    t.Open();
    auto* login = t.Control<QCheckBox>("check_AnmeldungUser");
    // The answer for the warning that refuses to switch login on.
    t.dialogs->QueueAnswer(forms::Answer::Ok);
    login->click();
    QVERIFY(!login->isChecked());
    QCOMPARE(t.dialogs->Last().title, QStringLiteral("Ungültige Eingabe"));
    QCOMPARE(t.dialogs->Last().text, QStringLiteral("Die Anmeldung kann erst eingeschaltet werden, wenn ein "
                                                    "Benutzer das Recht Administrator hat."));
    QVERIFY(t.Close());
    QCOMPARE(t.Column("lng_AnmeldungBenutzer").toInt(), 0);

    // With an administrator present, the same click goes through without a message.
    t.AddUser(QStringLiteral("Chef"), QStringLiteral("c"), {true, true, true, true, true, true, true});
    // Clears the record so that the count below covers only the second opening.
    t.dialogs->ClearQuestions();
    t.Open();
    t.Control<QCheckBox>("check_AnmeldungUser")->click();
    QVERIFY(t.Control<QCheckBox>("check_AnmeldungUser")->isChecked());
    QVERIFY(t.Close());
    QCOMPARE(t.Column("lng_AnmeldungBenutzer").toInt(), 1);
    QCOMPARE(t.dialogs->Questions().size(), 0);
    QVERIFY2(t.dialogs->AsScripted(), qPrintable(t.dialogs->Problems()));
}

void TestFrmEinstellungenSystem::editingRestrictionOnlyAdministratorLifts()
{
    Settings t;
    QVERIFY(t.ok);
    // Set in memory without saving, since the window reads these values when it opens.
    core::SystemEinstellungen.lng_AnmeldungBenutzer = 1;
    // Rights flags are -1 when held and 0 when not; here only the settings right is held.
    core::BenutzerRechte = {};
    core::BenutzerRechte.Einstellungen = -1;
    for (int restricted : {1, 0}) {
        core::SystemEinstellungen.lng_EditierungBestellungen = restricted;
        t.Open();
        auto* box = t.Control<QCheckBox>("check_EditierungBestellungen");
        // With login on and no administrator right, a checked box is also locked, so it is shown
        // but cannot be cleared; unchecked, it stays usable.
        QCOMPARE(box->isChecked(), restricted == 1);
        QCOMPARE(box->isEnabled(), restricted == 0);
        QVERIFY(t.Close());
    }
    // An administrator may lift the restriction, so the checked box is enabled.
    core::BenutzerRechte.Administrator = -1;
    core::SystemEinstellungen.lng_EditierungBestellungen = 1;
    t.Open();
    QVERIFY(t.Control<QCheckBox>("check_EditierungBestellungen")->isEnabled());
    QVERIFY(t.Close());
}

void TestFrmEinstellungenSystem::loginOnlyAdministratorSwitchesOff_data()
{
    QTest::addColumn<int>("login");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("login required, settings right only") << 1 << false << false;
    QTest::newRow("login required, administrator") << 1 << true << true;
    QTest::newRow("no login") << 0 << false << true;
}

void TestFrmEinstellungenSystem::loginOnlyAdministratorSwitchesOff()
{
    QFETCH(int, login);
    QFETCH(bool, administrator);
    QFETCH(bool, enabled);
    Settings t;
    QVERIFY(t.ok);
    // An administrator user has to exist, otherwise switching login on is refused, as in
    // loginNeedsAnAdministrator.
    t.AddUser(QStringLiteral("Chef"), QStringLiteral("c"), {true, true, true, true, true, true, true});
    t.RequireLogin(login != 0);
    // RequireLogin writes the table, so the settings are reloaded for the window to see it.
    core::LoadSystemEinstellungen();
    core::BenutzerRechte = {};
    core::BenutzerRechte.Einstellungen = -1;
    core::BenutzerRechte.Administrator = administrator ? -1 : 0;
    t.Open();
    auto* box = t.Control<QCheckBox>("check_AnmeldungUser");
    QCOMPARE(box->isChecked(), login != 0);
    QCOMPARE(box->isEnabled(), enabled);
    // A click on the box as far as it lets one through: the stored setting changes only where it may.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QVERIFY(t.Close());
    // For login 1 with the administrator right, 1 - 1 gives 0; for login 0, 1 - 0 gives 1; for
    // login 1 with only the settings right, the disabled box ignores the click and 1 stays.
    QCOMPARE(t.Column("lng_AnmeldungBenutzer").toInt(), enabled ? 1 - login : login);
    QVERIFY2(t.dialogs->AsScripted(), qPrintable(t.dialogs->Problems()));
    // Resets the rights so that later tests do not start with them.
    core::BenutzerRechte = {};
}

void TestFrmEinstellungenSystem::saveFailureKeepsWindowAndSettings()
{
    Settings t;
    QVERIFY(t.ok);
    // The trigger aborts every UPDATE of the settings table, so the save on closing fails.
    t.Sql(QStringLiteral("CREATE TRIGGER block BEFORE UPDATE ON tbl_Einstellungen_System "
                         "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    t.Open();
    t.Choose("combo_Currency", QStringLiteral("EUR"));
    // The answer for the error message about the failed save.
    t.dialogs->QueueAnswer(forms::Answer::Ok);
    QVERIFY(!t.Close());
    QVERIFY(t.window->isVisible());
    QCOMPARE(t.dialogs->Last().title, QStringLiteral("System Einstellungen"));
    QVERIFY(t.dialogs->Last().text.startsWith(
        QStringLiteral("Die System Einstellungen konnten nicht gespeichert")));
    // When the save fails, neither the in-memory copy nor the table takes the change: both keep
    // CHF.
    QCOMPARE(core::SystemEinstellungen.txt_Currency, QStringLiteral("CHF"));
    QCOMPARE(t.Column("txt_Currency").toString(), QStringLiteral("CHF"));

    // The same window still holds EUR; without the trigger the second close saves it and updates
    // memory too.
    t.Sql(QStringLiteral("DROP TRIGGER block"));
    QVERIFY(t.Close());
    QCOMPARE(t.Column("txt_Currency").toString(), QStringLiteral("EUR"));
    QCOMPARE(core::SystemEinstellungen.txt_Currency, QStringLiteral("EUR"));
    QVERIFY2(t.dialogs->AsScripted(), qPrintable(t.dialogs->Problems()));
}

void TestFrmEinstellungenSystem::escapeSavesLikeSchliessen()
{
    Settings t;
    QVERIFY(t.ok);
    t.Open();
    QApplication::setActiveWindow(t.window);
    t.Control<QLineEdit>("txt_Werbetext")->setText(QStringLiteral("Neu"));
    t.Control<QLineEdit>("txt_Werbetext")->setFocus();
    // Escape in the text field closes the window and saves on the way, as the close button does.
    QTest::keyClick(t.Control<QLineEdit>("txt_Werbetext"), Qt::Key_Escape);
    // The window is deleted later, so pending deletions are delivered before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(t.window.isNull());
    QCOMPARE(t.Column("txt_Werbetext").toString(), QStringLiteral("Neu"));
}

void TestFrmEinstellungenSystem::previewShowsChosenLayout()
{
    Settings t;
    QVERIFY(t.ok);
    QTemporaryDir pdfs;
    // The raw pointer is kept for reading the deliveries; install takes ownership, and the pointer
    // stays valid until install(nullptr) below.
    auto* output = new report::RecordingOutput(pdfs.path());
    report::Output::install(std::unique_ptr<report::Output>(output));
    t.Open();
    QApplication::setActiveWindow(t.window);
    t.Choose("combo_DruckVorlage", QStringLiteral("Vorlage Nr. 3"));
    // Preview by button, with the third template chosen.
    t.window->findChild<QPushButton*>(QStringLiteral("cmdPreview"))->click();
    t.Choose("combo_DruckVorlage", QStringLiteral("Vorlage Nr. 2"));
    t.Control<QComboBox>("combo_DruckVorlage")->setFocus();
    // Return in the template box previews as well, now with the second template.
    QTest::keyClick(t.Control<QComboBox>("combo_DruckVorlage"), Qt::Key_Return);

    QCOMPARE(output->Deliveries().size(), 2);
    // Index 2 maps to rep_report3.rpt and index 1 to rep_report2.rpt.
    QCOMPARE(QFileInfo(output->Deliveries()[0].request.reportFile).fileName(),
             QStringLiteral("rep_report3.rpt"));
    QCOMPARE(output->Deliveries()[0].request.destination, report::ReportDestination::Window);
    QCOMPARE(output->Deliveries()[0].request.windowState, report::ReportWindowState::Maximized);
    // At least one page was rendered, not just requested.
    QVERIFY(output->Deliveries()[0].pageCount >= 1);
    QCOMPARE(QFileInfo(output->Deliveries()[1].request.reportFile).fileName(),
             QStringLiteral("rep_report2.rpt"));
    QVERIFY(t.Close());
    report::Output::install(nullptr);
    QVERIFY2(t.dialogs->AsScripted(), qPrintable(t.dialogs->Problems()));
}

// A fixed dialog, as a child of the main window and as a window of its own: neither minimised nor
// maximised, nor resized.
void TestFrmEinstellungenSystem::fixedDialogWithoutMinimiseOrMaximise()
{
    Settings t;
    QVERIFY(t.ok);
    // The checks that the window has to pass in both forms: title and close button only, and equal
    // minimum and maximum size so that it cannot be resized.
    const auto fixed = [](QWidget* window) {
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(window->minimumSize(), window->maximumSize());
    };
    // The registry's instance goes into the fixture's pointer so that Close acts on it.
    t.window = forms::Instance<frmEinstellungenSystem>();
    // No MDI area is set, so no subwindow is made and the window shows on its own.
    QVERIFY(!forms::ShowMdiChild(t.window.data())); // no main window: a window of its own
    fixed(t.window);
    QVERIFY(t.Close());

    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    // The area is registered only for the rest of this test; the guard unregisters it on every
    // exit.
    forms::SetMdiArea(&area);
    const auto unregister = qScopeGuard([] { forms::SetMdiArea(nullptr); });
    QMdiSubWindow* child = forms::ShowMdiChild(forms::Instance<frmEinstellungenSystem>());
    QVERIFY(child);
    fixed(child);
    // System menu entries for minimising and maximising are found by their text and must be
    // hidden.
    for (QAction* action : child->systemMenu()->actions()) {
        if (action->text().contains(QStringLiteral("Minimi"), Qt::CaseInsensitive) ||
            action->text().contains(QStringLiteral("Maximi"), Qt::CaseInsensitive))
            QVERIFY2(!action->isVisible(), qPrintable(action->text()));
    }
    const QSize size = child->size();
    // A request to maximise has to leave the size as it was.
    child->showMaximized();
    QCOMPARE(child->size(), size);
    child->close();
}

QTEST_MAIN(TestFrmEinstellungenSystem)
#include "tst_frmEinstellungenSystem.moc"
