/*
 * Tests the user store and the user-settings window against a demo program folder: password
 * hashing and login checks, saving with or without a new password, and the name rules for new
 * users. They also cover how the window handles rights, selection, deletes, the login switch and
 * failed writes. Each test builds its own coretest::Fixture and adds users through the fixture's
 * separate connection before core::OpenDatabases opens the program's own. It queues answers for
 * the scripted dialogs before the click that asks, then reads back the dialogs shown and the
 * stored rows. Rights are stored as -1 when granted and 0 when not.
 */
#include "CoreFixture.h"

#include "app/core/frmEinstellungenBenutzer.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"

#include "support/WriteLock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// All seven rights, in the order Administrator, Einstellungen, KundenStatistik, UmsatzStatistik,
// Buchungsjournal, OnlineShop, Datensicherung, which AddUser writes as -1 each.
const std::array<bool, 7> kAdmin{true, true, true, true, true, true, true};
// Value-initialised, so all seven rights are false and are stored as 0.
const std::array<bool, 7> kNone{};

// Every right column of a user, in the order of the rights list, as one text ("0,0,...,-1,-1").
QString RightsOf(coretest::Fixture& f, const QString& name)
{
    // SQLite's || joins the seven columns with commas, so a user with only Buchungsjournal reads
    // "0,0,0,0,-1,0,0"; an unknown name gives a null value and so an empty text.
    return f
        .Scalar(QStringLiteral(
                    "SELECT lng_Administrator || ',' || lng_Einstellungen || ',' || "
                    "lng_KundenStatistik || ',' || lng_UmsatzStatistik || ',' || lng_Buchungsjournal || "
                    "',' || lng_OnlineShop || ',' || lng_Datensicherung FROM tbl_Einstellungen_Benutzer "
                    "WHERE txt_Username = ?"),
                {name})
        .toString();
}

QString StoredPassword(coretest::Fixture& f, const QString& name)
{
    // The stored text as it is, so tests can compare the hash before and after a save.
    return f
        .Scalar(QStringLiteral("SELECT txt_Passwort FROM tbl_Einstellungen_Benutzer WHERE txt_Username = ?"),
                {name})
        .toString();
}

int IdOf(coretest::Fixture& f, const QString& name)
{
    // Gives 0 when no row has the name, as a null result converts to 0; tests use this to see that
    // a delete took effect.
    return f
        .Scalar(QStringLiteral("SELECT lng_ID FROM tbl_Einstellungen_Benutzer WHERE txt_Username = ?"),
                {name})
        .toInt();
}

QList<int> SelectedRows(const QListWidget* list)
{
    // Indexes of the selected items in list order, so the result can be compared with a literal
    // list such as {5, 6}.
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) {
            rows << i;
        }
    }
    return rows;
}

} // namespace

// QtTest runs the private slots in declaration order; each _data slot feeds the rows of the slot
// with the same name.
class TestBenutzer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // The store.
    void passwordsAreStoredAsArgon2idHashes();
    void checkAnmeldung_data();
    void checkAnmeldung();
    void failedLoginKeepsThePreviousRights();
    void saveKeepsOrReplacesThePassword();
    void benutzerExistsIgnoresCase();

    // The user window.
    void newUserName_data();
    void newUserName();
    void loadShowsRightsButNeverThePassword();
    void administratorSelectsAllAndLosesItWithAnyOther();
    void differentPasswordsAreRefused();
    void newUserAfterLoadedUserAddsARow();
    void deleteAndSaveHitTheHighlightedUser();
    void lastAdministratorIsKeptWhileLoginRequired_data();
    void lastAdministratorIsKeptWhileLoginRequired();
    void loginSwitchIsStoredAtOnce();
    void loginSwitchNeedsAnAdministrator_data();
    void loginSwitchNeedsAnAdministrator();
    void writeLockedDatabaseIsReportedAndTheWindowGoesOn();
    void refusedWriteIsReportedAndKeepsTheMask();
};

void TestBenutzer::initTestCase()
{
    core::HashPasswort(QString()); // the first hash initialises libsodium; keep it out of the timed tests
}

void TestBenutzer::passwordsAreStoredAsArgon2idHashes()
{
    // Checks the hash format and its verification directly, without a fixture or a database.
    const QString hash = core::HashPasswort(QStringLiteral("Geheim-1"));
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!hash.contains(QLatin1String("Geheim-1")));
    QVERIFY(core::VerifyPasswort(hash, QStringLiteral("Geheim-1")));
    QVERIFY(!core::VerifyPasswort(hash, QStringLiteral("geheim-1")));
    // A stored text that is no hash (an old plain password) matches nothing, not even itself.
    QVERIFY(!core::VerifyPasswort(QStringLiteral("Geheim-1"), QStringLiteral("Geheim-1")));
    QVERIFY(!core::VerifyPasswort(QString(), QString()));
}

void TestBenutzer::checkAnmeldung_data()
{
    // Names match regardless of case and of blanks around either the stored or the typed name. The
    // password must match exactly, and quoted SQL text is never taken as a condition.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << "Chef"
                           << "Chef"
                           << "Pizza2026" << true;
    QTest::newRow("name in other case") << "Chef"
                                        << "CHEF"
                                        << "Pizza2026" << true;
    QTest::newRow("password in other case") << "Chef"
                                            << "Chef"
                                            << "pizza2026" << false;
    QTest::newRow("wrong password") << "Chef"
                                    << "Chef"
                                    << "Pizza" << false;
    QTest::newRow("injected password") << "Chef"
                                       << "Chef"
                                       << "' OR '1'='1" << false;
    QTest::newRow("injected name") << "Chef"
                                   << "' OR '1'='1"
                                   << "' OR '1'='1" << false;
    QTest::newRow("blanks around the typed name") << "Chef"
                                                  << " Chef "
                                                  << "Pizza2026" << true;
    QTest::newRow("blanks around the stored name") << " Chef  "
                                                   << "Chef"
                                                   << "Pizza2026" << true;
    QTest::newRow("empty") << "Chef"
                           << ""
                           << "" << false;
}

void TestBenutzer::checkAnmeldung()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    coretest::Fixture f;
    // Stops the test with the folder's own error text if the demo folder could not be prepared;
    // every test repeats this check.
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Only UmsatzStatistik and OnlineShop (positions 3 and 5) are granted, so the checks below can
    // tell whether the rights were loaded.
    f.AddUser(stored, QStringLiteral("Pizza2026"), {false, false, false, true, false, true, false});
    // Opened after the insert, which went through the fixture's own connection.
    QVERIFY(core::OpenDatabases());

    QCOMPARE(core::CheckAnmeldung(name, password), accepted);
    // An accepted login loads -1 for the two granted rights; a refused one leaves them at 0.
    QCOMPARE(core::BenutzerRechte.UmsatzStatistik, qint16(accepted ? -1 : 0));
    QCOMPARE(core::BenutzerRechte.OnlineShop, qint16(accepted ? -1 : 0));
    QCOMPARE(core::BenutzerRechte.Administrator, qint16(0));
}

void TestBenutzer::failedLoginKeepsThePreviousRights()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    QVERIFY(core::OpenDatabases());
    QVERIFY(core::CheckAnmeldung(QStringLiteral("Anna"), QStringLiteral("a")));

    // A wrong password after a successful login returns false without clearing the rights that
    // login loaded.
    QVERIFY(!core::CheckAnmeldung(QStringLiteral("Anna"), QStringLiteral("b")));
    QCOMPARE(core::BenutzerRechte.Administrator, qint16(-1));
    QCOMPARE(core::BenutzerRechte.Datensicherung, qint16(-1));
}

void TestBenutzer::saveKeepsOrReplacesThePassword()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    QVERIFY(core::OpenDatabases());

    core::Benutzer neu;
    neu.txt_Username = QStringLiteral("Luigi");
    // Id 0 inserts a new row and returns its id; std::nullopt as the password means no new one is
    // given.
    const qint32 id = core::SaveBenutzer(neu, 0, std::nullopt);
    QVERIFY(id > 0);
    // A new user without a password gets the empty one.
    QVERIFY(core::CheckAnmeldung(QStringLiteral("Luigi"), QString()));

    // A given password replaces the stored one with a fresh hash, after which the empty password
    // no longer works.
    core::SaveBenutzer(neu, id, QStringLiteral("Mario"));
    QVERIFY(!core::CheckAnmeldung(QStringLiteral("Luigi"), QString()));
    QVERIFY(core::CheckAnmeldung(QStringLiteral("Luigi"), QStringLiteral("Mario")));
    const QString stored = StoredPassword(f, QStringLiteral("Luigi"));
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));

    // Saving without a new password keeps the stored hash as it is, while the rights change.
    neu.Rechte[4] = true;
    // The same id with no password updates the row in place: the count below stays 1 and the hash
    // is untouched.
    QCOMPARE(core::SaveBenutzer(neu, id, std::nullopt), id);
    QCOMPARE(StoredPassword(f, QStringLiteral("Luigi")), stored);
    QCOMPARE(RightsOf(f, QStringLiteral("Luigi")), QStringLiteral("0,0,0,0,-1,0,0"));
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_Benutzer")).toInt(), 1);

    // A name is stored without the blanks around it, also when an old row still has them.
    neu.txt_Username = QStringLiteral(" Luigi  ");
    // The padded name overwrites the stored one, and is stored trimmed.
    core::SaveBenutzer(neu, id, std::nullopt);
    QCOMPARE(f.Scalar(QStringLiteral("SELECT txt_Username FROM tbl_Einstellungen_Benutzer")).toString(),
             QStringLiteral("Luigi"));
}

void TestBenutzer::benutzerExistsIgnoresCase()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Chef"), QStringLiteral("x"), kNone);
    QVERIFY(core::OpenDatabases());

    QVERIFY(core::BenutzerExists(QStringLiteral("Chef")));
    QVERIFY(core::BenutzerExists(QStringLiteral("cHEF")));
    QVERIFY(!core::BenutzerExists(QStringLiteral("Chefin")));
    // Quoted SQL text is looked up as a name, so it matches no user.
    QVERIFY(!core::BenutzerExists(QStringLiteral("' OR '1'='1")));
}

void TestBenutzer::newUserName_data()
{
    // The answer typed into the name prompt, whether the prompt was cancelled, and the expected
    // refusal. Names are trimmed, then must have 3 to 20 characters, no special characters such as
    // % or &, and no case-insensitive match with an existing user.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("refusal"); // empty: accepted
    const QString tooLong =
        QStringLiteral("Der Benutzer Name ist zu lang. Es sind maximal 20 Zeichen erlaubt");
    const QString tooShort = QStringLiteral("Der Benutzer Name muss mindestenz 3 Zeichen lang sein.");
    const QString special = QStringLiteral("Der Benutzer Name darf keine Sonderzeichen beinhalten.");
    const QString exists = QStringLiteral("Dieser Benutzername existiert bereits.");
    QTest::newRow("20 characters") << QString(20, QLatin1Char('a')) << false << QString();
    QTest::newRow("21 characters") << QString(21, QLatin1Char('a')) << false << tooLong;
    QTest::newRow("two letters with spaces") << QStringLiteral("  ab  ") << false << tooShort;
    QTest::newRow("three letters") << QStringLiteral("abc") << false << QString();
    // A cancelled prompt is refused as too short, like an empty name.
    QTest::newRow("cancelled") << QString() << true << tooShort;
    QTest::newRow("percent") << QStringLiteral("Chef%1") << false << special;
    QTest::newRow("ampersand") << QStringLiteral("Chef&Co") << false << special;
    QTest::newRow("existing in other case") << QStringLiteral("ANNA") << false << exists;
    // "  Boss " trims to 4 characters and is accepted.
    QTest::newRow("blanks around") << QStringLiteral("  Boss ") << false << QString();
    QTest::newRow("existing with blanks around") << QStringLiteral(" anna ") << false << exists;
}

void TestBenutzer::newUserName()
{
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    QFETCH(QString, refusal);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Anna exists so that the duplicate rows have a name to collide with.
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;

    // Queued before the click, as the prompt that cmdNewUser opens takes its answer from the
    // scripted dialogs.
    f.dialogs->QueueInput(cancelled ? std::nullopt : std::optional<QString>(answer));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();

    const auto* txtUsername = window.findChild<QLineEdit*>(QStringLiteral("txt_Username"));
    const auto* cmdSave = window.findChild<QPushButton*>(QStringLiteral("cmdSave"));
    // The first recorded dialog is the name prompt; a refusal adds a second one.
    const testsupport::Question input = f.dialogs->Questions().first();
    QCOMPARE(input.title, QStringLiteral("Neuer Benutzer"));
    if (refusal.isEmpty()) {
        QCOMPARE(f.dialogs->Questions().size(), 1);
        QCOMPARE(txtUsername->text(), answer.trimmed());
        QVERIFY(cmdSave->isEnabled());
        // BenutzerID 0 marks a user not yet stored.
        QCOMPARE(window.BenutzerID, 0);
    } else {
        QCOMPARE(f.dialogs->Questions().size(), 2);
        QCOMPARE(f.dialogs->Last().title, QStringLiteral("Ungültiger Benutzer Name"));
        QCOMPARE(f.dialogs->Last().text, refusal);
        QCOMPARE(f.dialogs->Last().icon, forms::Icon::Information);
        // After a refusal the mask holds no name and cannot be saved.
        QCOMPARE(txtUsername->text(), QString());
        QVERIFY(!cmdSave->isEnabled());
    }
}

void TestBenutzer::loadShowsRightsButNeverThePassword()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Only OnlineShop and Datensicherung, which are list rows 5 and 6.
    f.AddUser(QStringLiteral("Kurt"), QStringLiteral("Kurt-Passwort"),
              {false, false, false, false, false, true, true});
    QVERIFY(core::OpenDatabases());
    const QString storedBefore = StoredPassword(f, QStringLiteral("Kurt"));
    frmEinstellungenBenutzer window;
    auto* grid = window.findChild<forms::ListGrid*>(QStringLiteral("BenutzerGrid"));
    QCOMPARE(grid->CellText(0, 1), QStringLiteral("Kurt"));

    // Emitting the grid's signal acts as a click on the first row, which loads that user into the
    // mask.
    emit grid->rowClicked(0, grid->IdAt(0));

    QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("Kurt")));
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txt_Username"))->text(), QStringLiteral("Kurt"));
    // Both password fields stay empty after loading: the hash is never put into the mask.
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txt_PWD"))->text(), QString());
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txt_PWDConfirm"))->text(), QString());
    QCOMPARE(SelectedRows(window.findChild<QListWidget*>(QStringLiteral("list_UserPermission"))),
             (QList<int>{5, 6}));
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("cmdDelete"))->isEnabled());

    // Saved again unchanged: the row stays as it was, password included.
    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    // With empty password fields the save keeps the stored hash and writes the rights back as they
    // were loaded.
    QCOMPARE(RightsOf(f, QStringLiteral("Kurt")), QStringLiteral("0,0,0,0,0,-1,-1"));
    QCOMPARE(StoredPassword(f, QStringLiteral("Kurt")), storedBefore);
    QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("Kurt"))); // the saved user stays in the mask
    // An unchanged save shows no dialog.
    QVERIFY(f.dialogs->Questions().isEmpty());
}

void TestBenutzer::administratorSelectsAllAndLosesItWithAnyOther()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;
    f.dialogs->QueueInput(QStringLiteral("Neu"));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();
    auto* list = window.findChild<QListWidget*>(QStringLiteral("list_UserPermission"));
    QVERIFY(list->isEnabled());
    // Shown so the items get geometry for visualItemRect and the mouse clicks land on them.
    list->show();

    auto clickRow = [list](int row) {
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    };
    // Selecting Administrator selects all seven rows.
    clickRow(0);
    QCOMPARE(SelectedRows(list), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    clickRow(2); // "Kunden Statistik" off
    // Deselecting any other right also drops Administrator (row 0), leaving rows 1, 3, 4, 5 and 6.
    QCOMPARE(SelectedRows(list), (QList<int>{1, 3, 4, 5, 6}));
    // The first click selects all again, row 2 included; the second one removes only
    // Administrator, as the expected list shows.
    clickRow(0);
    clickRow(0); // "Administrator" off again: the others stay
    QCOMPARE(SelectedRows(list), (QList<int>{1, 2, 3, 4, 5, 6}));
}

void TestBenutzer::differentPasswordsAreRefused()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;
    f.dialogs->QueueInput(QStringLiteral("Neu"));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("txt_PWD"))->setText(QStringLiteral("Passwort"));
    // The confirmation differs only in case, which already counts as a different password.
    window.findChild<QLineEdit*>(QStringLiteral("txt_PWDConfirm"))->setText(QStringLiteral("passwort"));

    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();

    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Benutzer"));
    QCOMPARE(f.dialogs->Last().text, QStringLiteral("Die Passwörter stimmen nicht überein."));
    // Nothing is stored, and the name stays in the mask for another try.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_Benutzer")).toInt(), 0);
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txt_Username"))->text(), QStringLiteral("Neu"));
}

void TestBenutzer::newUserAfterLoadedUserAddsARow()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;
    auto* grid = window.findChild<forms::ListGrid*>(QStringLiteral("BenutzerGrid"));
    emit grid->rowClicked(0, grid->IdAt(0));
    // cmdClean empties the mask after Anna was loaded. The checks below show that the following
    // save inserts a row and leaves Anna's as it was.
    window.findChild<QPushButton*>(QStringLiteral("cmdClean"))->click();

    f.dialogs->QueueInput(QStringLiteral("Bruno"));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();
    window.findChild<QLineEdit*>(QStringLiteral("txt_PWD"))->setText(QStringLiteral("b-pass"));
    window.findChild<QLineEdit*>(QStringLiteral("txt_PWDConfirm"))->setText(QStringLiteral("b-pass"));
    // Buchungsjournal only, position 4.
    window.findChild<QListWidget*>(QStringLiteral("list_UserPermission"))->item(4)->setSelected(true);
    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();

    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_Benutzer")).toInt(), 2);
    QCOMPARE(RightsOf(f, QStringLiteral("Anna")), QStringLiteral("-1,-1,-1,-1,-1,-1,-1"));
    QCOMPARE(RightsOf(f, QStringLiteral("Bruno")), QStringLiteral("0,0,0,0,-1,0,0"));
    // The lower-case name is accepted because names ignore case, and Anna's password still works,
    // so her hash was not touched.
    QVERIFY(core::CheckAnmeldung(QStringLiteral("bruno"), QStringLiteral("b-pass")));
    QVERIFY(core::CheckAnmeldung(QStringLiteral("Anna"), QStringLiteral("a")));
    // The grid reloaded after the save and lists both users.
    QCOMPARE(grid->dataControl()->RecordCount(), 2);
}

// The mask follows the highlighted row, so "Löschen" deletes the user the operator sees; after a save
// the saved user is the list's current row and stays in the mask.
void TestBenutzer::deleteAndSaveHitTheHighlightedUser()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    f.AddUser(QStringLiteral("kellner"), QStringLiteral("k"), kNone);
    f.AddUser(QStringLiteral("Luigi"), QStringLiteral("l"), kNone);
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;
    // Shown and exposed, so mouse and key events reach the grid and move its current row.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* grid = window.findChild<forms::ListGrid*>(QStringLiteral("BenutzerGrid"));
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("txt_Username"));
    auto* rights = window.findChild<QListWidget*>(QStringLiteral("list_UserPermission"));
    // No row is current before the first click.
    QCOMPARE(grid->CurrentRow(), -1);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 1)).center());
    QCOMPARE(name->text(), QStringLiteral("Anna"));
    grid->setFocus();
    // Key navigation moves the current row to kellner, and the mask follows as it does for a
    // click.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->CellText(grid->CurrentRow(), 1), QStringLiteral("kellner"));
    QCOMPARE(name->text(), QStringLiteral("kellner"));
    QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("kellner")));
    QVERIFY(rights->isEnabled()); // as a click on the row makes it editable
    window.findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    // The highlighted user kellner was deleted, not Anna, who was loaded first.
    QCOMPARE(IdOf(f, QStringLiteral("kellner")), 0);
    QVERIFY(IdOf(f, QStringLiteral("Anna")) != 0);
    // After the delete no row is current and the mask is empty.
    QCOMPARE(grid->CurrentRow(), -1);
    QCOMPARE(name->text(), QString());

    // A changed user and a new one: each is the current row after its save, and in the mask.
    QTest::keyClick(grid, Qt::Key_Down); // from no current row the keys start at the first
    QCOMPARE(name->text(), QStringLiteral("Anna"));
    QTest::keyClick(grid, Qt::Key_Down);
    // kellner is gone, so the second Down lands on Luigi.
    QCOMPARE(name->text(), QStringLiteral("Luigi"));
    // Buchungsjournal for Luigi, which the save below stores as "0,0,0,0,-1,0,0".
    rights->item(4)->setSelected(true);
    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QCOMPARE(RightsOf(f, QStringLiteral("Luigi")), QStringLiteral("0,0,0,0,-1,0,0"));
    QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("Luigi")));
    QCOMPARE(grid->CellText(grid->CurrentRow(), 1), QStringLiteral("Luigi"));
    QCOMPARE(name->text(), QStringLiteral("Luigi"));
    QVERIFY(f.dialogs->Questions().isEmpty()); // the delete asks nothing, as the window is made to

    f.dialogs->QueueInput(QStringLiteral("Bruno"));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();
    QCOMPARE(name->text(), QStringLiteral("Bruno"));
    QCOMPARE(grid->CurrentRow(), -1); // the new user has no row yet
    QVERIFY(grid->selectionModel()->selectedRows().isEmpty());
    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    // The save inserts Bruno, then makes his new row the current row and the only selected one.
    QVERIFY(IdOf(f, QStringLiteral("Bruno")) != 0);
    QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("Bruno")));
    QCOMPARE(grid->CellText(grid->CurrentRow(), 1), QStringLiteral("Bruno"));
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), grid->CurrentRow());
    QCOMPARE(name->text(), QStringLiteral("Bruno"));
}

void TestBenutzer::lastAdministratorIsKeptWhileLoginRequired_data()
{
    // Anna's right and Anna herself are kept only when login is required and Anna is the only
    // administrator.
    QTest::addColumn<bool>("loginRequired");
    QTest::addColumn<bool>("secondAdministrator");
    QTest::addColumn<bool>("refused");
    QTest::newRow("login required, only administrator") << true << false << true;
    QTest::newRow("login required, another administrator") << true << true << false;
    QTest::newRow("no login required") << false << false << false;
}

void TestBenutzer::lastAdministratorIsKeptWhileLoginRequired()
{
    QFETCH(bool, loginRequired);
    QFETCH(bool, secondAdministrator);
    QFETCH(bool, refused);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    f.AddUser(QStringLiteral("Bruno"), QStringLiteral("b"), secondAdministrator ? kAdmin : kNone);
    QVERIFY(core::OpenDatabases());
    // The rule is driven here by the in-memory setting alone; the settings table is not changed.
    core::SystemEinstellungen.lng_AnmeldungBenutzer = loginRequired ? 1 : 0;
    frmEinstellungenBenutzer window;
    auto* grid = window.findChild<forms::ListGrid*>(QStringLiteral("BenutzerGrid"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("list_UserPermission"));

    // Taking the right away.
    emit grid->rowClicked(0, IdOf(f, QStringLiteral("Anna")));
    // Row 0 is Administrator; deselecting it before the save asks for the right to be taken away.
    list->item(0)->setSelected(false);
    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    // Anna's stored rights still start with -1 exactly when the change was refused.
    QCOMPARE(RightsOf(f, QStringLiteral("Anna")).startsWith(QLatin1String("-1,")), refused);
    if (refused) {
        QCOMPARE(f.dialogs->Last().title, QStringLiteral("Ungültige Eingabe"));
        QCOMPARE(f.dialogs->Last().text,
                 QStringLiteral("Dem letzten Administrator kann das Recht nicht entzogen werden."));
        QCOMPARE(window.BenutzerID, IdOf(f, QStringLiteral("Anna"))); // the mask stays
    }

    // Deleting.
    f.dialogs->ClearQuestions();
    // Gives Anna the right back in case the first part took it, so the delete starts from the same
    // state in every row.
    f.Sql(QStringLiteral(
        "UPDATE tbl_Einstellungen_Benutzer SET lng_Administrator = -1 WHERE txt_Username = 'Anna'"));
    // Reloads Anna into the mask before the delete.
    emit grid->rowClicked(0, IdOf(f, QStringLiteral("Anna")));
    window.findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    QCOMPARE(IdOf(f, QStringLiteral("Anna")) != 0, refused);
    if (refused) {
        QCOMPARE(f.dialogs->Last().title, QStringLiteral("Ungültige Eingabe"));
        QCOMPARE(f.dialogs->Last().text,
                 QStringLiteral("Der letzte Administrator kann nicht gelöscht werden."));
    } else {
        // An allowed delete shows no dialog, not even a question.
        QVERIFY(f.dialogs->Questions().isEmpty());
    }
}

void TestBenutzer::loginSwitchIsStoredAtOnce()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    QVERIFY(core::OpenDatabases());
    // Loads the stored settings so that the window's check box starts from what is stored.
    core::LoadSystemEinstellungen();
    frmEinstellungenBenutzer window;
    auto* check = window.findChild<QCheckBox*>(QStringLiteral("check_AnmeldungUser"));
    QVERIFY(!check->isChecked());

    // Each click writes both the table and the in-memory setting at once, without a save button.
    check->click();
    QCOMPARE(f.Scalar(QStringLiteral("SELECT lng_AnmeldungBenutzer FROM tbl_Einstellungen_System")).toInt(),
             1);
    QCOMPARE(core::SystemEinstellungen.lng_AnmeldungBenutzer, 1);
    check->click();
    QCOMPARE(f.Scalar(QStringLiteral("SELECT lng_AnmeldungBenutzer FROM tbl_Einstellungen_System")).toInt(),
             0);
    QCOMPARE(core::SystemEinstellungen.lng_AnmeldungBenutzer, 0);
}

void TestBenutzer::loginSwitchNeedsAnAdministrator_data()
{
    // Both cases lack a user with Administrator: either no users at all, or users with every other
    // right.
    QTest::addColumn<bool>("users");
    QTest::newRow("no users") << false;
    QTest::newRow("users without the right") << true;
}

void TestBenutzer::loginSwitchNeedsAnAdministrator()
{
    QFETCH(bool, users);
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    if (users) {
        // Every right except Administrator.
        f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), {false, true, true, true, true, true, true});
        f.AddUser(QStringLiteral("Bruno"), QStringLiteral("b"), kNone);
    }
    QVERIFY(core::OpenDatabases());
    core::LoadSystemEinstellungen();
    frmEinstellungenBenutzer window;
    auto* check = window.findChild<QCheckBox*>(QStringLiteral("check_AnmeldungUser"));

    check->click();

    // The refused click leaves the box unchecked, shows one dialog and stores nothing.
    QVERIFY(!check->isChecked());
    QCOMPARE(f.dialogs->Questions().size(), 1);
    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Ungültige Eingabe"));
    QCOMPARE(f.dialogs->Last().text, QStringLiteral("Die Anmeldung kann erst eingeschaltet werden, wenn ein "
                                                    "Benutzer das Recht Administrator hat."));
    QCOMPARE(f.Scalar(QStringLiteral("SELECT lng_AnmeldungBenutzer FROM tbl_Einstellungen_System")).toInt(),
             0);
    QCOMPARE(core::SystemEinstellungen.lng_AnmeldungBenutzer, 0);
}

// Another program holds the write lock past the busy time-out: saving, deleting and the login switch
// each say why, the switch shows what is stored, and the window goes on once the lock is gone.
void TestBenutzer::writeLockedDatabaseIsReportedAndTheWindowGoesOn()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    f.AddUser(QStringLiteral("Anna"), QStringLiteral("a"), kAdmin);
    QVERIFY(core::OpenDatabases());
    core::LoadSystemEinstellungen();
    frmEinstellungenBenutzer window;
    auto* check = window.findChild<QCheckBox*>(QStringLiteral("check_AnmeldungUser"));
    {
        // The lock lasts until the closing brace of this block; every write inside the block
        // fails.
        testsupport::WriteLock lock(core::MainConnection.FilePath());
        for (const char* button : {"cmdSave", "cmdDelete"}) {
            f.dialogs->ClearQuestions();
            // Reloads Anna before each button, so that both buttons act on her.
            window.LoadBenutzer(IdOf(f, QStringLiteral("Anna")));
            window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            // Each refused write shows exactly one dialog, with the critical icon.
            QCOMPARE(f.dialogs->Questions().size(), 1);
            QCOMPARE(f.dialogs->Last().icon, forms::Icon::Critical);
        }
        f.dialogs->ClearQuestions();
        check->click();
        QCOMPARE(f.dialogs->Questions().size(), 1);
        QCOMPARE(f.dialogs->Last().icon, forms::Icon::Critical);
        // The box returns to the stored value, and the setting in memory stays 0.
        QVERIFY(!check->isChecked());
        QCOMPARE(core::SystemEinstellungen.lng_AnmeldungBenutzer, 0);
    }
    // The refused delete left Anna in place.
    QVERIFY(IdOf(f, QStringLiteral("Anna")) != 0);

    f.dialogs->ClearQuestions();
    // With the lock released, the same click stores 1 without any dialog.
    check->click();
    QVERIFY(f.dialogs->Questions().isEmpty());
    QCOMPARE(f.Scalar(QStringLiteral("SELECT lng_AnmeldungBenutzer FROM tbl_Einstellungen_System")).toInt(),
             1);
}

void TestBenutzer::refusedWriteIsReportedAndKeepsTheMask()
{
    coretest::Fixture f;
    QVERIFY2(f.folder.isValid(), qPrintable(f.folder.error()));
    // Created through the fixture's connection before the program opens its own, so every insert
    // of a user aborts with the message 'gesperrt'.
    f.Sql(QStringLiteral("CREATE TRIGGER keine_benutzer BEFORE INSERT ON tbl_Einstellungen_Benutzer "
                         "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    QVERIFY(core::OpenDatabases());
    frmEinstellungenBenutzer window;
    f.dialogs->QueueInput(QStringLiteral("Neu"));
    window.findChild<QPushButton*>(QStringLiteral("cmdNewUser"))->click();

    window.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();

    QCOMPARE(f.dialogs->Last().title, QStringLiteral("Speichern Benutzer"));
    QVERIFY(
        f.dialogs->Last().text.startsWith(QLatin1String("Der Benutzer konnte nicht gespeichert werden.")));
    // The database's own message is part of the text shown.
    QVERIFY(f.dialogs->Last().text.contains(QLatin1String("gesperrt")));
    QCOMPARE(f.dialogs->Last().icon, forms::Icon::Critical);
    // The typed name stays in the mask for another try.
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("txt_Username"))->text(), QStringLiteral("Neu"));
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Einstellungen_Benutzer")).toInt(), 0);
    // The recordset used for the save is closed again after the failure.
    QVERIFY(!core::MainRecordset.IsOpen());
}

// Provides main, which creates the application object and runs every private slot of TestBenutzer.
QTEST_MAIN(TestBenutzer)
#include "tst_benutzer.moc"
