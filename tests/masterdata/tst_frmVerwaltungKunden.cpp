#include "app/core/WorkingWindows.h"
#include "app/masterdata/MasterDataWindows.h"
#include "app/masterdata/frmVerwaltungKunden.h"
#include "app/masterdata/frmVerwaltungTelefonbuch.h"
#include "app/masterdata/modVerwaltungKunden.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"
#include "platform/util/Clock.h"

#include "masterdata/MaskWindowTest.h"
#include "support/OrderEntryStandIn.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QtTest>

using masterdata::Kunde;

namespace {

// First name and street are fixed for every seeded customer, so "Vorname" and "Strasse 1" can be
// expected in dialog texts and searches. The id -1 passed to SaveKunde stores a new row, and its
// id is returned.
qint32 AddKunde(const QString& name, const QString& plz, const QString& ort, const QString& telefon,
                const QString& natel = QString(), const QString& email = QString())
{
    Kunde kunde;
    kunde.txt_Name = name;
    kunde.txt_Vorname = QStringLiteral("Vorname");
    kunde.txt_Strasse = QStringLiteral("Strasse 1");
    kunde.txt_PLZ = plz;
    kunde.txt_Ort = ort;
    kunde.txt_Telefon = telefon;
    kunde.txt_Natel = natel;
    kunde.txt_EMail = email;
    return masterdata::SaveKunde(kunde, -1);
}

void AddOrder(bool preOrder, qint32 kunde)
{
    // One master row with a fixed transaction number and courier 1, in either the order or the
    // pre-order table, is enough for the delete to count as a booking.
    core::MainConnection.Execute(
        QStringLiteral("INSERT INTO %1 (lng_TrxNr, lng_KundenID, lng_KurierID) VALUES (?, ?, 1)")
            .arg(preOrder ? QStringLiteral("tbl_Auftragswesen_Vorbestellungen_Master")
                          : QStringLiteral("tbl_Auftragswesen_Bestellungen_Master")),
        {5000, kunde});
}

} // namespace

// The customer window, tried as an operator uses it.
class TestFrmVerwaltungKunden : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        // The capture time of every customer saved in a test is this fixed moment, which the
        // "Erfasst" checks expect as text.
        util::SetNow(QDateTime(QDate(2026, 3, 14), QTime(11, 30, 5)));
    }
    void cleanup()
    {
        // Deleting the window the test created makes the next test's Instance call build a new one
        // with a new list.
        delete forms::Existing<frmVerwaltungKunden>();
        core::ClearWorkingWindows();
        // An invalid QDateTime releases the clock for the next test.
        util::SetNow(QDateTime());
        m_program.reset();
    }

    void opensWithAllCustomersByName()
    {
        AddKunde(QStringLiteral("Zeller"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        AddKunde(QStringLiteral("ämmer"), QStringLiteral("3000"), QStringLiteral("Bern"),
                 QStringLiteral("442"));
        AddKunde(QStringLiteral("Bauer"), QStringLiteral("4000"), QStringLiteral("Basel"),
                 QStringLiteral("443"));
        masterdata::RegisterWorkingWindows();
        // Opened by its registered working-window name, as the menus do, rather than through
        // Instance.
        QWidget* window =
            core::ShowWorkingWindow(QStringLiteral("frmVerwaltungKunden"), core::WindowShow::ModelessToFront);
        auto* kunden = qobject_cast<frmVerwaltungKunden*>(window);
        QVERIFY(kunden);
        QCOMPARE(window->windowTitle(), QStringLiteral("Kunden Verwaltung"));
        QCOMPARE(window->size(), forms::TwipsToPixels(12700, 10590));
        // A freshly opened mask holds no customer (ClientID 0), so delete is disabled while the
        // phone-book search is available.
        QCOMPARE(kunden->ClientID, 0);
        QVERIFY(!Button("cmdDelete")->isEnabled());
        QVERIFY(Button("cmdSearchPhoneBook")->isEnabled());

        QCOMPARE(Names(), (QStringList{"ämmer", "Bauer", "Zeller"})); // umlauts fold into their letters
        QCOMPARE(Label("lbl_KundenTotal")->text(), QStringLiteral("3"));
        const QStringList captions{"ID",  "Firma", "Name",    "Vorname", "Strasse", "",
                                   "PLZ", "Ort",   "Telefon", "Natel",   "",        "Erfasst"};
        // Every column with an empty caption must be hidden, and every visible one must carry its
        // caption. Columns 12 to 14 are checked separately below.
        for (int column = 0; column < captions.size(); ++column) {
            QCOMPARE(Grid()->isColumnHidden(column), captions[column].isEmpty());
            if (!captions[column].isEmpty()) {
                QCOMPARE(Grid()->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
            }
        }
        QVERIFY(Grid()->isColumnHidden(12) && Grid()->isColumnHidden(13) && Grid()->isColumnHidden(14));
        // The capture moment shows as a date, not as the day number it is kept as.
        const QModelIndex erfasst = Grid()->model()->index(0, 11);
        // The delegate turns the stored value into date and time text. QLocale::c() keeps the
        // check independent of the machine's locale.
        QCOMPARE(static_cast<QStyledItemDelegate*>(Grid()->itemDelegateForColumn(11))
                     ->displayText(erfasst.data(), QLocale::c()),
                 QStringLiteral("14/03/2026 11:30:05"));

        auto* etage = Window()->findChild<QComboBox*>(QStringLiteral("combo_Etage"));
        // The floor list holds 17 entries: an empty one, "Erdgeschoss", and floors up to "15.
        // Stock".
        QCOMPARE(etage->count(), 17);
        QCOMPARE(etage->itemText(0), QString());
        QCOMPARE(etage->itemText(1), QStringLiteral("Erdgeschoss"));
        QCOMPARE(etage->itemText(16), QStringLiteral("15. Stock"));
        // The length limits let the number fields take at most five postcode digits and fifteen
        // digits per telephone number.
        QCOMPARE(Field("txt_PLZ")->maxLength(), 5);
        QCOMPARE(Field("txt_Telefon")->maxLength(), 15);
        QCOMPARE(Field("txt_Natel")->maxLength(), 15);
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // The cases show a search compares the whole field value, ignores case, and keeps
        // apostrophes. A telephone number typed with its leading zero finds a number stored
        // without it, and a place finds every customer there in name order. A partial e-mail
        // address finds nothing, and the quoted text in the last row matches no street.
        QTest::newRow("name with an apostrophe") << "txt_Name"
                                                 << "D'Amico" << QStringList{"D'Amico"};
        QTest::newRow("whole name only") << "txt_Name"
                                         << "Amico" << QStringList{};
        QTest::newRow("name without regard to case") << "txt_Name"
                                                     << "d'amico" << QStringList{"D'Amico"};
        QTest::newRow("place") << "txt_Ort"
                               << "Zürich" << QStringList{"D'Amico", "Zürcher"};
        QTest::newRow("telephone with a leading zero") << "txt_Telefon"
                                                       << "0441234567" << QStringList{"Zürcher"};
        QTest::newRow("mobile number") << "txt_Natel"
                                       << "0791112233" << QStringList{"Basler"};
        QTest::newRow("whole e-mail address") << "txt_EMail"
                                              << "Anna@Example.ch" << QStringList{"D'Amico"};
        QTest::newRow("part of an e-mail address") << "txt_EMail"
                                                   << "anna@example" << QStringList{};
        QTest::newRow("text that breaks joined SQL") << "txt_Strasse"
                                                     << "x' OR '1'='1" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        // D'Amico and Zürcher live in Zürich, Basler has only a mobile number, and only D'Amico
        // has an e-mail address. That is what each data row's expected names rely on.
        AddKunde(QStringLiteral("D'Amico"), QStringLiteral("8004"), QStringLiteral("Zürich"),
                 QStringLiteral("0449998877"), QString(), QStringLiteral("anna@example.ch"));
        AddKunde(QStringLiteral("Zürcher"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441234567"));
        AddKunde(QStringLiteral("Basler"), QStringLiteral("4000"), QStringLiteral("Basel"), QString(),
                 QStringLiteral("791112233"));
        testsupport::ScriptedDialogsGuard dialogs;
        Window();
        // Only the one field named by the data row is filled before the search.
        Field(field.toLatin1().constData())->setText(typed);
        Button("cmdSearch")->click();
        QCOMPARE(Names(), found);
        // The total label counts the rows the search found.
        QCOMPARE(Label("lbl_KundenTotal")->text(), QString::number(found.size()));
        QCOMPARE(Field(field.toLatin1().constData())->text(), typed); // the mask keeps the search values
        QVERIFY(dialogs->Questions().isEmpty());
    }

    void searchWithoutCriterionKeepsTheList()
    {
        AddKunde(QStringLiteral("Muster"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        Window();
        // Whitespace alone in the name is no criterion, but the first name is one. Every seeded
        // customer's first name is "Vorname", so "Hans" finds nobody.
        Field("txt_Name")->setText(QStringLiteral("   "));
        Field("txt_Vorname")->setText(QStringLiteral("Hans")); // the first name of a blank mask: searched
        Button("cmdSearch")->click();
        QCOMPARE(Names(), QStringList{});
        Field("txt_Vorname")->clear();
        Button("cmdAllClients")->click();
        QCOMPARE(Names(), QStringList{"Muster"});
        // cmdSearch with an empty mask leaves the previous full list instead of emptying it.
        Button("cmdSearch")->click(); // nothing typed: the list stays
        QCOMPARE(Names(), QStringList{"Muster"});
    }

    // Choosing "PLZ" reorders the rows in hand: a row written meanwhile past the customer store (which the
    // list would follow) stays out until the next reload, which orders by name again.
    void sortByPostcodeWithoutNewQuery()
    {
        // Aebi is written with plain SQL after the window has loaded. Re-sorting by postcode shows
        // only the three loaded rows in 3000, 7000, 8001 order, while cmdAllClients reloads all
        // four in name order.
        AddKunde(QStringLiteral("Arnold"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        AddKunde(QStringLiteral("Bieri"), QStringLiteral("3000"), QStringLiteral("Bern"),
                 QStringLiteral("442"));
        AddKunde(QStringLiteral("Caduff"), QStringLiteral("7000"), QStringLiteral("Chur"),
                 QStringLiteral("443"));
        auto* sorting = Window()->findChild<QComboBox*>(QStringLiteral("combo_Sorting"));
        QCOMPARE(sorting->count(), 8);
        QCOMPARE(sorting->itemText(3), QStringLiteral("PLZ"));
        core::MainConnection.Execute(
            QStringLiteral("INSERT INTO tbl_Verwaltung_Kunden (txt_Name, txt_PLZ, txt_Ort, "
                           "txt_Telefon) VALUES ('Aebi', '1000', 'Lausanne', '444')"));

        sorting->setCurrentIndex(3);
        // activated is emitted by hand because setCurrentIndex alone does not emit it. The sort
        // reacts to activated.
        emit sorting->activated(3);
        QCOMPARE(Names(), (QStringList{"Bieri", "Caduff", "Arnold"}));
        // Column 6 holds the postcode.
        QCOMPARE(Grid()->CellText(0, 6), QStringLiteral("3000"));

        Button("cmdAllClients")->click();
        QCOMPARE(Names(), (QStringList{"Aebi", "Arnold", "Bieri", "Caduff"}));
        QCOMPARE(sorting->currentText(), QStringLiteral("PLZ")); // the choice still shows
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("telefon");
        QTest::addColumn<QString>("natel");
        QTest::addColumn<QString>("text");
        // Each row trips exactly one check: a blank name, no number at all, blanks in the
        // telephone, or a slash in the mobile number.
        QTest::newRow("no name") << "  "
                                 << "441234567"
                                 << ""
                                 << "Bitte geben Sie einen Namen ein.";
        QTest::newRow("no number") << "Muster"
                                   << " "
                                   << ""
                                   << "Bitte geben entweder eine Telefonnummer oder Natelnummer ein.";
        QTest::newRow("telephone no number") << "Muster"
                                             << "044 123 45 67"
                                             << ""
                                             << "Bitte geben eine gültige Telefonnummer ein.";
        QTest::newRow("mobile no number") << "Muster"
                                          << ""
                                          << "079/1112233"
                                          << "Bitte geben eine gültige Natelnummer ein.";
    }
    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, telefon);
        QFETCH(QString, natel);
        QFETCH(QString, text);
        testsupport::ScriptedDialogsGuard dialogs;
        Window();
        // A phone-book entry can bring a number with blanks or slashes into the digits-only fields.
        Field("txt_Name")->setText(name);
        // The texts are set directly, so the field limits on digits do not filter them the way
        // typing would.
        Field("txt_Telefon")->setText(telefon);
        Field("txt_Natel")->setText(natel);
        Button("cmdSave")->click();
        // One information message titled "Fehlende Eingabe" is shown, no customer is stored, and
        // the telephone field keeps what was set.
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlende Eingabe"));
        QCOMPARE(dialogs->Last().text, text);
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        QCOMPARE(masterdata::GetTotalKunden(), 0L);
        QCOMPARE(Field("txt_Telefon")->text(), telefon);
    }

    // A text longer than its field's 255 characters, typed, pasted or set, is refused by the save with a
    // message naming the field, which gets the focus; nothing is cut and nothing is stored. 255 pass.
    void tooLongTextIsRefusedNotCut_data()
    {
        QTest::addColumn<QString>("field"); // a line edit, or the floor list's
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("length");
        // Each of the eight text fields is tried at 256 characters, and one extra row tries
        // txt_Name at 255 as the length that passes.
        const std::pair<const char*, const char*> felder[] = {
            {"txt_Firma", "Firma"},     {"txt_Name", "Name"},
            {"txt_Vorname", "Vorname"}, {"txt_Strasse", "Strasse"},
            {"combo_Etage", "Etage"},   {"txt_Ort", "Ort"},
            {"txt_EMail", "e-Mail"},    {"txt_Zusatzinfo", "Zusatzinfo"}};
        for (const auto& [field, caption] : felder)
            QTest::newRow(field) << QString::fromLatin1(field) << QString::fromLatin1(caption) << 256;
        QTest::newRow("txt_Name, 255") << QStringLiteral("txt_Name") << QStringLiteral("Name") << 255;
    }
    void tooLongTextIsRefusedNotCut()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(int, length);
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Window()->show();
        QVERIFY(QTest::qWaitForWindowActive(Window()));
        Field("txt_Name")->setText(QStringLiteral("Hoch"));
        Field("txt_Telefon")->setText(QStringLiteral("0441234567"));
        auto* combo = Window()->findChild<QComboBox*>(field);
        // The floor field is the combo's own line edit; every other field is a line edit of that
        // name.
        QLineEdit* edit = combo ? combo->lineEdit() : Field(qPrintable(field));
        // The text ends in "ü", so the 255 that pass include a non-ASCII character.
        const QString text = QString(length - 1, QLatin1Char('x')) + QStringLiteral("ü");
        edit->setText(text);
        // The focus is moved away first, so a later hasFocus check shows that the refusal itself
        // moved the focus back.
        Field("txt_Telefon")->setFocus();
        Button("cmdSave")->click();
        // At 255 characters nothing is asked, and the stored name equals the text in full. The row
        // is found by the telephone as a number.
        if (length <= 255) {
            QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
            QCOMPARE(masterdata::LoadKunde(masterdata::GetKundenIDByTelefon(441234567.0))->txt_Name, text);
            return;
        }
        // The message names the field's caption and the 256 characters entered. The text stays
        // unchanged in the field.
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Fehlerhafte Eingabe"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Die Eingabe im Feld \"%1\" ist zu lang (256 Zeichen). "
                                                      "Bitte geben Sie höchstens 255 Zeichen ein.")
                                           .arg(caption));
        QCOMPARE(edit->text(), text);
        QVERIFY(edit->hasFocus());
        QCOMPARE(masterdata::GetTotalKunden(), 0L);
    }

    void saveWithMobileNumberOnly()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        // The mask is reached only through Field, which goes through Instance.
        Field("txt_Name")->setText(QStringLiteral("Nur Natel"));
        Field("txt_Natel")->setText(QStringLiteral("0791234567"));
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QCOMPARE(Names(), QStringList{"Nur Natel"});
        // The lookup by telephone also finds a customer stored with a mobile number only, and it
        // gives the id of the one listed row.
        QCOMPARE(masterdata::GetKundenIDByTelefon(791234567), Grid()->IdAt(0));
    }

    // A new customer typed in through the Enter chain; the list then shows that customer alone. A
    // click loads it again, and saving it changes the same row.
    void saveShowsTheSavedCustomerAlone()
    {
        // Each Return moves the focus to the next field in this order: firm, name, first name,
        // street, floor, postcode, place, telephone, mobile, e-mail, extra info. The comparisons
        // of object names pin the places in that chain.
        AddKunde(QStringLiteral("Anderer"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        QWidget* window = Window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Field("txt_Firma")->setFocus();
        QTest::keyClicks(Field("txt_Firma"), QStringLiteral("Pizzeria Roma"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Rossi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mario"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Seestrasse 5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("combo_Etage"));
        // Index 3 of the floor list is "2. Stock", which the address and the reloaded combo are
        // expected to show.
        Window()->findChild<QComboBox*>(QStringLiteral("combo_Etage"))->setCurrentIndex(3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The letter is refused while typing, so the postcode becomes "8002".
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("80a02")); // digits only
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Luzern"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0441112233"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_Natel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mario@roma.ch"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txt_Zusatzinfo"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hinterhaus"));
        Check("check_Zusatzinfo")->setChecked(true);
        Check("check_Newsletter")->setChecked(true);
        QCOMPARE(Field("txt_PLZ")->text(), QStringLiteral("8002"));

        // A successful save asks for one wait of WaitAfterWriteMs, lists only the saved customer,
        // then clears the mask to ClientID -1 and disables delete.
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        QCOMPARE(Names(), QStringList{"Rossi"});
        QCOMPARE(Label("lbl_KundenTotal")->text(), QStringLiteral("1"));
        QCOMPARE(Window()->ClientID, -1);
        QVERIFY(Field("txt_Name")->text().isEmpty());
        QVERIFY(!Button("cmdDelete")->isEnabled());
        const qint32 id = Grid()->IdAt(0);
        // The address joins lines with CR LF: firm, name with first name, street, floor, postcode
        // with place, telephone. The mobile line is left out because the number is empty, the
        // e-mail is not part of it, and the extra info comes last.
        QCOMPARE(masterdata::GetKundenAdresse(id),
                 QStringLiteral("Pizzeria Roma\r\nRossi Mario\r\nSeestrasse 5\r\n2. Stock\r\n8002 Luzern\r\n"
                                "Tel: 0441112233\r\nHinterhaus"));
        QCOMPARE(masterdata::LoadKunde(id)->txt_EMail, QStringLiteral("mario@roma.ch"));
        QVERIFY(masterdata::LoadKunde(id)->flag_Newsletter);

        // A click on the row loads the customer; saving changes the same row.
        emit Grid()->rowClicked(0, id);
        // Loading the row sets ClientID, enables delete, and shows the id and the fixed capture
        // time.
        QCOMPARE(Window()->ClientID, id);
        QVERIFY(Button("cmdDelete")->isEnabled());
        QCOMPARE(Label("lbl_KundeEinzeln")->text(), QString::number(id));
        QCOMPARE(Label("lbl_Erfassst")->text(), QStringLiteral("14/03/2026 11:30:05"));
        QCOMPARE(Window()->findChild<QComboBox*>(QStringLiteral("combo_Etage"))->currentText(),
                 QStringLiteral("2. Stock"));
        Field("txt_Natel")->setText(QStringLiteral("0799990000"));
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        // Still two customers, Anderer and Rossi, so the second save changed Rossi's row instead
        // of adding one.
        QCOMPARE(masterdata::GetTotalKunden(), 2L);
        QCOMPARE(masterdata::LoadKunde(id)->txt_Natel, QStringLiteral("0799990000"));
        QCOMPARE(Names(), QStringList{"Rossi"});
    }

    // A customer stored elsewhere (the quick capture of order entry) joins the open list; the mask keeps the
    // customer it shows and what has been typed into it.
    void listFollowsACustomerStoredElsewhere()
    {
        // Zeller is stored through SaveKunde while the window shows Bauer with an unsaved place.
        // The list then holds both names and the total reads 2, while the mask, its ClientID and
        // Bauer's current row stay as they were.
        const qint32 bauer = AddKunde(QStringLiteral("Bauer"), QStringLiteral("4000"),
                                      QStringLiteral("Basel"), QStringLiteral("443"));
        testsupport::ScriptedDialogsGuard dialogs;
        QCOMPARE(Names(), QStringList{"Bauer"});
        emit Grid()->rowClicked(0, bauer);
        QCOMPARE(Window()->ClientID, bauer);
        Field("txt_Ort")->setText(QStringLiteral("Riehen"));

        AddKunde(QStringLiteral("Zeller"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        QCOMPARE(Names(), (QStringList{"Bauer", "Zeller"}));
        QCOMPARE(Label("lbl_KundenTotal")->text(), QStringLiteral("2"));
        QCOMPARE(Window()->ClientID, bauer);
        QCOMPARE(Field("txt_Ort")->text(), QStringLiteral("Riehen"));
        QCOMPARE(Grid()->dataControl()->Position(), 0); // the row of the customer in the mask
        QVERIFY(dialogs->Questions().isEmpty());
    }

    void deleteRefusedWhileBooked_data()
    {
        QTest::addColumn<bool>("preOrder");
        QTest::newRow("order") << false;
        QTest::newRow("pre-order") << true;
    }
    void deleteRefusedWhileBooked()
    {
        // A single booking in either the order or the pre-order table blocks the delete. Only an
        // Ok message is shown, no yes-or-no question is asked, and the customer and the mask stay.
        QFETCH(bool, preOrder);
        const qint32 id = AddKunde(QStringLiteral("Gebucht"), QStringLiteral("8001"),
                                   QStringLiteral("Zürich"), QStringLiteral("441"));
        AddOrder(preOrder, id);
        testsupport::ScriptedDialogsGuard dialogs;
        emit Grid()->rowClicked(0, Grid()->IdAt(0));
        QCOMPARE(Window()->ClientID, id);
        Button("cmdDelete")->click();
        QCOMPARE(dialogs->Questions().size(), 1); // refused before any question
        QCOMPARE(dialogs->Last().title, QStringLiteral("Löschen Kunde"));
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Dieser Kunde kann nicht gelöscht werden, da bereits Buchungen bestehen."));
        QCOMPARE(dialogs->Last().buttons, forms::Buttons::Ok);
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        QVERIFY(masterdata::KundeExists(id));
        QCOMPARE(Window()->ClientID, id);
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Gebucht"));
    }

    void deleteAsksFirst()
    {
        AddKunde(QStringLiteral("Bleibt"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("441"));
        const qint32 id = AddKunde(QStringLiteral("Geht"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                                   QStringLiteral("442"));
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Window()->LoadKunde(id);
        // Answering No leaves the customer stored. The question names the id together with the
        // first name and name.
        dialogs->QueueAnswer(forms::Answer::No);
        Button("cmdDelete")->click();
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Möchten Sie den Kunden Nr. %1 (Vorname Geht) wirklich löschen?").arg(id));
        QCOMPARE(dialogs->Last().buttons, forms::Buttons::YesNo);
        QVERIFY(masterdata::KundeExists(id));

        // After the delete the list is loaded in full again, not left as the narrowed search
        // result.
        Field("txt_Name")->setText(QStringLiteral("Geht")); // search first: the delete lists all again
        Button("cmdSearch")->click();
        QCOMPARE(Names(), QStringList{"Geht"});
        dialogs->QueueAnswer(forms::Answer::Yes);
        Button("cmdDelete")->click();
        // AsScripted confirms that both queued answers were used as expected.
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QVERIFY(!masterdata::KundeExists(id));
        // The delete asks for one wait, then clears the mask to ClientID -1.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        QCOMPARE(Names(), QStringList{"Bleibt"});
        QCOMPARE(Window()->ClientID, -1);
        QVERIFY(Field("txt_Name")->text().isEmpty());
    }

    // Huber is shown, the arrow key moves on to Meier: the mask shows Meier, and the delete names and
    // deletes Meier.
    void deleteHitsTheCustomerTheKeyboardReached()
    {
        // A real mouse click on row 0 loads Huber. The Down key alone then loads Meier, so the
        // delete has to use the customer the keyboard reached, not the clicked one.
        const qint32 huber = AddKunde(QStringLiteral("Huber"), QStringLiteral("8001"),
                                      QStringLiteral("Zürich"), QStringLiteral("441"));
        const qint32 meier = AddKunde(QStringLiteral("Meier"), QStringLiteral("8001"),
                                      QStringLiteral("Zürich"), QStringLiteral("442"));
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(0, 2)).center());
        QCOMPARE(Window()->ClientID, huber);
        QTest::keyClick(Grid(), Qt::Key_Down);
        QCOMPARE(Window()->ClientID, meier);
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Meier"));

        dialogs->QueueAnswer(forms::Answer::Yes);
        Button("cmdDelete")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(
            dialogs->Last().text,
            QStringLiteral("Möchten Sie den Kunden Nr. %1 (Vorname Meier) wirklich löschen?").arg(meier));
        QVERIFY(!masterdata::KundeExists(meier));
        QVERIFY(masterdata::KundeExists(huber));
    }

    // The list never shows a row as current while the mask is empty: not on opening, not after a search
    // or a save, not after the mask is cleared. A clicked row is highlighted and shown.
    void highlightedRowAndMaskAgree()
    {
        // Two customers give one row to click and one to move to.
        for (const char* name : {"Amman", "Berger"}) {
            AddKunde(QString::fromLatin1(name), QStringLiteral("8001"), QStringLiteral("Zürich"),
                     QStringLiteral("441"));
        }
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        auto highlighted = [this] { return Grid()->selectionModel()->selectedRows(); };
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QVERIFY(Field("txt_Name")->text().isEmpty());
        QVERIFY(highlighted().isEmpty());
        QCOMPARE(Grid()->CurrentRow(), -1);

        // From no current row, cmdNext goes to row 0 and selects it.
        Button("cmdNext")->click(); // the first "next" shows the first row
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Amman"));
        QCOMPARE(highlighted().size(), 1);
        QCOMPARE(highlighted().first().row(), 0);

        // cmdClean empties the mask and removes the selection as well.
        Button("cmdClean")->click();
        QVERIFY(Field("txt_Name")->text().isEmpty());
        QVERIFY(highlighted().isEmpty());

        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                          Grid()->visualRect(Grid()->model()->index(1, 2)).center());
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Berger"));
        QCOMPARE(highlighted().first().row(), 1);

        // Saving the loaded Berger clears the mask and the highlight again.
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QVERIFY(Field("txt_Name")->text().isEmpty());
        QVERIFY(highlighted().isEmpty());
    }

    // A formatted number pasted into a number field keeps its digits, as if they were typed one by one.
    void pastedNumbersKeepTheirDigits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // txt_PLZ keeps only its first five digits, so a telephone number pasted into it leaves
        // "04420". "+41" keeps the digits 41, and text without digits leaves the field empty.
        QTest::newRow("telephone") << "txt_Telefon"
                                   << "044 201 11 22"
                                   << "0442011122";
        QTest::newRow("mobile, international") << "txt_Natel"
                                               << "+41 (79) 123-45-67"
                                               << "41791234567";
        QTest::newRow("postcode with place") << "txt_PLZ"
                                             << "CH-8001 Zürich"
                                             << "8001";
        QTest::newRow("telephone into postcode") << "txt_PLZ"
                                                 << "044 201 11 22"
                                                 << "04420";
        QTest::newRow("no digit") << "txt_Telefon"
                                  << "Zentrale"
                                  << "";
    }
    void pastedNumbersKeepTheirDigits()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        QLineEdit* edit = Field(field.toLatin1().constData());
        QGuiApplication::clipboard()->setText(pasted);
        edit->setFocus();
        // Ctrl+V, the context menu's paste and typing must all end with digits only.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), kept);
        // The paste of the context menu takes the same digits.
        edit->clear();
        // The menu is opened by sending a mouse context-menu event and is then found as the active
        // popup.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> entries = menu->actions();
        const auto paste = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
            // The entry is found by QLineEdit's own translated "&Paste" text, so this works in any
            // language the translation supplies.
            return entry->text().startsWith(QLineEdit::tr("&Paste"));
        });
        QVERIFY(paste != entries.end());
        (*paste)->trigger();
        // Closing the popup keeps it from catching the keys typed next.
        menu->close();
        QCOMPARE(edit->text(), kept);
        // Typed keys other than digits stay refused.
        edit->clear();
        // Letters, blanks and dashes are dropped as they are typed, leaving "044".
        QTest::keyClicks(edit, QStringLiteral("0a 4-4"));
        QCOMPARE(edit->text(), QStringLiteral("044"));
    }

    // "Etage" takes as many characters as the other text fields, typed or taken from a stored customer:
    // more are refused by the save, not cut.
    void floorTakesNoMoreThanTheOtherFields()
    {
        // The floor's line edit has the same limit as the street field, and 300 typed characters
        // are all kept. The save alone enforces the 255 limit and reports the 300 characters
        // entered.
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        auto* etage = Window()->findChild<QComboBox*>(QStringLiteral("combo_Etage"));
        QCOMPARE(etage->lineEdit()->maxLength(), Field("txt_Strasse")->maxLength());
        Window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window()));
        etage->setFocus();
        QTest::keyClicks(etage->lineEdit(), QString(300, QLatin1Char('x')));
        QCOMPARE(etage->currentText().size(), 300);
        Field("txt_Name")->setText(QStringLiteral("Hoch"));
        Field("txt_Telefon")->setText(QStringLiteral("0441234567"));

        Button("cmdSave")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().text,
                 QStringLiteral("Die Eingabe im Feld \"Etage\" ist zu lang (300 Zeichen). "
                                "Bitte geben Sie höchstens 255 Zeichen ein."));
        QCOMPARE(masterdata::GetTotalKunden(), 0L);

        // Cut to 255 characters the save goes through, and the stored floor is exactly 255 long.
        // ClearQuestions drops the earlier message, so the check below sees only this save.
        etage->lineEdit()->setText(etage->currentText().left(255));
        dialogs->ClearQuestions();
        Button("cmdSave")->click();
        QVERIFY2(dialogs->Questions().isEmpty(), qPrintable(dialogs->Last().text));
        QCOMPARE(
            core::MainConnection
                .Scalar(QStringLiteral("SELECT length(txt_Etage) FROM tbl_Verwaltung_Kunden WHERE txt_Name "
                                       "= 'Hoch'"))
                .toInt(),
            255);
    }

    void nextAndPrevious()
    {
        for (const char* name : {"Amman", "Berger", "Conti"}) {
            AddKunde(QString::fromLatin1(name), QStringLiteral("8001"), QStringLiteral("Zürich"),
                     QStringLiteral("441"));
        }
        testsupport::ScriptedDialogsGuard dialogs;
        // A click makes the row current, then reports it.
        Grid()->setCurrentIndex(Grid()->model()->index(0, 2));
        // The row is made current before rowClicked is emitted, as a real click would do, so
        // cmdNext and cmdPrevious start from row 0.
        emit Grid()->rowClicked(0, Grid()->IdAt(0));
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Amman"));
        // cmdPrevious on the first row and cmdNext on the last row show the same row again instead
        // of wrapping.
        Button("cmdPrevious")->click(); // already the first row: shown again
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Amman"));
        Button("cmdNext")->click();
        Button("cmdNext")->click();
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Conti"));
        Button("cmdNext")->click(); // already the last row
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Conti"));
        QCOMPARE(Grid()->CurrentRow(), 2);
        Button("cmdPrevious")->click();
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Berger"));
        // The mask follows the current row: ClientID is that row's id, and delete is enabled.
        QCOMPARE(Window()->ClientID, Grid()->IdAt(1));
        QVERIFY(Button("cmdDelete")->isEnabled());
    }

    // With no row in the list the buttons leave the mask as it is and print nothing.
    void emptyListNextAndPrintDoNothing()
    {
        // One row is staged in KundenStamm before the test. It is still the only row afterwards,
        // which shows the print button staged nothing with an empty list.
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        core::PrintConnection.Execute(QStringLiteral("INSERT INTO KundenStamm (Namen) VALUES ('vorher')"));
        Field("txt_Name")->setText(QStringLiteral("Niemand"));
        // The search for "Niemand" empties the list, but the typed name and ClientID 0 stay in the
        // mask.
        Button("cmdSearch")->click();
        QCOMPARE(Label("lbl_KundenTotal")->text(), QStringLiteral("0"));
        Button("cmdNext")->click();
        Button("cmdPrevious")->click();
        QCOMPARE(Field("txt_Name")->text(), QStringLiteral("Niemand"));
        QCOMPARE(Window()->ClientID, 0);
        Button("DruckerCommand")->click();
        QVERIFY(dialogs->Questions().isEmpty()); // not even the printer dialog
        QVERIFY(waits.requested().isEmpty());
        QVERIFY(m_program->Prints().isEmpty());
        QCOMPARE(m_program->StagedRows(QStringLiteral("KundenStamm")), 1);
    }

    // The print takes the rows the list shows: the search result, in the chosen order.
    void printHoldsOnlyTheSearchResult()
    {
        // Huber has a telephone and a mobile number, so every column of the last staged row can be
        // checked. The search for Zürich drops Keller, and the sort by postcode puts Ammann before
        // Huber.
        const qint32 huber =
            AddKunde(QStringLiteral("Huber"), QStringLiteral("8004"), QStringLiteral("Zürich"),
                     QStringLiteral("0441112233"), QStringLiteral("0791112233"));
        AddKunde(QStringLiteral("Keller"), QStringLiteral("3000"), QStringLiteral("Bern"),
                 QStringLiteral("0312223344"));
        AddKunde(QStringLiteral("Ammann"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                 QStringLiteral("0443334455"));
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        Field("txt_Ort")->setText(QStringLiteral("Zürich"));
        Button("cmdSearch")->click();
        auto* sorting = Window()->findChild<QComboBox*>(QStringLiteral("combo_Sorting"));
        sorting->setCurrentIndex(3);
        emit sorting->activated(3); // PLZ: Ammann 8001 before Huber 8004
        QCOMPARE(Names(), (QStringList{"Ammann", "Huber"}));

        // The queued choice answers the printer dialog with the test printer and 2 copies. The
        // dialog is offered that printer as the preset.
        dialogs->QueuePrinter(
            forms::PrinterChoice{mwtest::kDrucker.driver, mwtest::kDrucker.name, mwtest::kDrucker.port, 2});
        Button("DruckerCommand")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(dialogs->Last().preset.name, mwtest::kDrucker.name);
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
        // Exactly the two listed rows are staged. Ordered by ID, the last one is Huber, so rows
        // are staged in list order, with the customer id in both number columns.
        QCOMPARE(m_program->StagedRows(QStringLiteral("KundenStamm")), 2);
        QCOMPARE(
            core::PrintConnection
                .Scalar(QStringLiteral("SELECT KundenNummer || '|' || KundenNr || '|' || Namen || '|' || "
                                       "Plz || '|' || Telefon || '|' || Natel FROM KundenStamm ORDER BY ID "
                                       "DESC LIMIT 1"))
                .toString(),
            QStringLiteral("%1|%1|Huber|8004|0441112233|0791112233").arg(huber));
        // The list keeps its place: no row while the mask holds no customer.
        QCOMPARE(Grid()->CurrentRow(), -1);

        // One print request goes out for the customer-list report, reading the print database, in
        // 2 copies, maximized. The PDF's text shows Ammann before Huber and the count line "Anzahl
        // Kunden: 2".
        QCOMPARE(m_program->Prints().size(), 1);
        const report::PrintRequest& request = m_program->Prints().first().request;
        QVERIFY(request.reportFile.endsWith(QStringLiteral("Reports/rep_Kundenliste.rpt")));
        QCOMPARE(request.dataFile, core::PrintDatabasePath);
        QCOMPARE(request.copies, 2);
        QCOMPARE(request.windowState, report::ReportWindowState::Maximized);
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(text.indexOf(QStringLiteral("Ammann")) >= 0 &&
                     text.indexOf(QStringLiteral("Ammann")) < text.indexOf(QStringLiteral("Huber")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Keller")));
        QVERIFY(text.contains(QStringLiteral("Anzahl Kunden: 2")));

        // A cancelled printer dialog prints nothing; the staged rows stay.
        Button("cmdAllClients")->click();
        // With all three customers listed, a cancelled printer choice adds no print. KundenStamm
        // then holds three rows, not five, so staging replaces earlier rows and the cancel does
        // not undo it.
        dialogs->QueuePrinter(std::nullopt);
        Button("DruckerCommand")->click();
        QCOMPARE(m_program->Prints().size(), 1);
        QCOMPARE(m_program->StagedRows(QStringLiteral("KundenStamm")), 3);
    }

    // An entry chosen in the phone book fills the eight address fields; firm, flags and the customer
    // being edited stay.
    void phoneBookEntryIsCopiedIntoTheMask()
    {
        // The mask's name "Meier" and place "Zürich" select Anna and Beat. Carla lives in Bern,
        // and the first name is not a criterion. Anna's e-mail address carries a trailing CR LF.
        m_program->AddPhoneBookEntry({"Meier", "Anna", "Bahnhofstrasse 1", "8001", "Zürich", "ZH",
                                      "0441234567", "0791234567", "anna@meier.ch\r\n"});
        m_program->AddPhoneBookEntry(
            {"Meier", "Beat", "Limmatquai 3", "8001", "Zürich", "ZH", "0447654321", "", "beat@meier.ch"});
        m_program->AddPhoneBookEntry(
            {"Meier", "Carla", "Marktgasse 2", "3000", "Bern", "BE", "0311234567", "", ""});
        const qint32 id = AddKunde(QStringLiteral("Alt"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                                   QStringLiteral("441"));
        testsupport::ScriptedDialogsGuard dialogs;
        Window()->LoadKunde(id);
        Field("txt_Firma")->setText(QStringLiteral("Firma AG"));
        Field("txt_Name")->setText(QStringLiteral("Meier"));
        Field("txt_Vorname")->setText(QStringLiteral("Carla")); // no criterion
        Field("txt_Ort")->setText(QStringLiteral("Zürich"));
        Field("txt_Strasse")->clear();
        Field("txt_Telefon")->clear();
        Check("check_Newsletter")->setChecked(true);

        int listed = -1;
        QString count;
        QString heading;
        // WhenModal runs the lambda once the phone book is shown modally. The lambda records what
        // it lists, picks Anna's row whichever order the two rows have, and takes it over with
        // Return.
        auto seen = mwtest::WhenModal<frmVerwaltungTelefonbuch>([&](frmVerwaltungTelefonbuch* book) {
            auto* grid = book->findChild<forms::ListGrid*>(QStringLiteral("grid_PhoneBook"));
            listed = grid->model()->rowCount();
            count = book->findChild<QLabel*>(QStringLiteral("lbl_KundenTotal"))->text();
            heading = grid->model()->headerData(7, Qt::Horizontal).toString();
            const int beat = grid->CellText(0, 1) == QStringLiteral("Anna") ? 1 : 0;
            grid->setCurrentIndex(grid->model()->index(1 - beat, 0)); // Anna
            QTest::keyClick(grid, Qt::Key_Return);
        });
        Button("cmdSearchPhoneBook")->click();
        QVERIFY(*seen);
        QCOMPARE(listed, 2);
        QCOMPARE(count, QStringLiteral("2"));
        // Column 7 of the phone book is headed "Mobile".
        QCOMPARE(heading, QStringLiteral("Mobile"));
        QVERIFY(dialogs->Questions().isEmpty());
        // The address fields take Anna's values, while firm, newsletter flag and ClientID keep
        // what the mask held.
        QCOMPARE(Field("txt_Vorname")->text(), QStringLiteral("Anna"));
        QCOMPARE(Field("txt_Strasse")->text(), QStringLiteral("Bahnhofstrasse 1"));
        QCOMPARE(Field("txt_PLZ")->text(), QStringLiteral("8001"));
        QCOMPARE(Field("txt_Telefon")->text(), QStringLiteral("0441234567"));
        QCOMPARE(Field("txt_Natel")->text(), QStringLiteral("0791234567"));
        QCOMPARE(Field("txt_EMail")->text(), QStringLiteral("anna@meier.ch")); // without its CR LF
        QCOMPARE(Field("txt_Firma")->text(), QStringLiteral("Firma AG"));
        QVERIFY(Check("check_Newsletter")->isChecked());
        QCOMPARE(Window()->ClientID, id);

        // Closing the window copies nothing; a number that no entry has is named.
        Field("txt_Vorname")->setText(QStringLiteral("x"));
        // Closed with cmdClose, the phone book copies nothing back, so the first name stays "x".
        seen = mwtest::WhenModal<frmVerwaltungTelefonbuch>([](frmVerwaltungTelefonbuch* book) {
            book->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        Button("cmdSearchPhoneBook")->click();
        QVERIFY(*seen);
        QCOMPARE(Field("txt_Vorname")->text(), QStringLiteral("x"));

        // A telephone number that no entry has brings one message and changes nothing in the mask.
        Field("txt_Telefon")->setText(QStringLiteral("0999"));
        Button("cmdSearchPhoneBook")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Unbekannte Telefon Nummer"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Diese Telefon Nummer steht in keinem Verzeichnis."));
        QCOMPARE(Field("txt_Vorname")->text(), QStringLiteral("x"));
    }

    // Order entry starts the order for the customer in the mask, by its id.
    void handOverToOrderEntry()
    {
        // The customer has only blanks as a telephone number. The hand-over therefore has to go by
        // id, as "kunde:<id>".
        const qint32 id = AddKunde(QStringLiteral("Natel"), QStringLiteral("8001"), QStringLiteral("Zürich"),
                                   QStringLiteral("  "), QStringLiteral("0791112233"));
        testsupport::ScriptedDialogsGuard dialogs;
        // While no order-entry window is registered, the click asks nothing.
        Button("cmdAuftragserfassung")->click(); // without order entry nothing opens
        QVERIFY(dialogs->Questions().isEmpty());

        testsupport::OrderEntryStandIn auftrag;
        core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                    [&auftrag] { return &auftrag; });
        Window()->CleanMask();
        // With ClientID cleared, order entry is only brought up and gets no search.
        Button("cmdAuftragserfassung")->click(); // an empty mask only brings order entry up
        QVERIFY(auftrag.searched.isEmpty());
        Window()->LoadKunde(id);
        Button("cmdAuftragserfassung")->click();
        QCOMPARE(auftrag.searched, QStringList{QStringLiteral("kunde:%1").arg(id)});
        auftrag.setParent(nullptr);
    }

private:
    // Every finder looks a child up by its object name in the one window instance. findChild gives
    // nullptr when no child has that name.
    frmVerwaltungKunden* Window() { return forms::Instance<frmVerwaltungKunden>(); }
    forms::ListGrid* Grid() { return Window()->findChild<forms::ListGrid*>(QStringLiteral("ClientGrid")); }
    QLineEdit* Field(const char* name) { return Window()->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* Button(const char* name) { return Window()->findChild<QPushButton*>(QLatin1String(name)); }
    QLabel* Label(const char* name) { return Window()->findChild<QLabel*>(QLatin1String(name)); }
    QCheckBox* Check(const char* name) { return Window()->findChild<QCheckBox*>(QLatin1String(name)); }
    // Column 2 holds the customer's name, read in the order the list shows.
    QStringList Names()
    {
        QStringList names;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
            names << Grid()->CellText(row, 2);
        }
        return names;
    }

    std::unique_ptr<mwtest::Program> m_program;
};

QTEST_MAIN(TestFrmVerwaltungKunden)
#include "tst_frmVerwaltungKunden.moc"
