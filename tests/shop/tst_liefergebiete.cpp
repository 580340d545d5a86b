/*
 * Drives the delivery-area settings window through its widgets, found by object name, and checks
 * the results both in the tbl_PLZ_Verzeichnis table and in the window's list grid. Each test
 * builds a shoptest::Program first, which provides the database and a dialog recorder; it then
 * creates the window, fills the mask with Fill, and saves with Save. Any message box must either
 * be answered beforehand with QueueAnswer or show up as the expected last dialog. Grid columns are
 * read by index: 2 postcode, 3 place, 4 minimum amount, 5 delivery time, 7 delivery-area flag.
 */
#include "ShopSettingsTest.h"

#include "app/shop/frmOnlineShopSettingsLiefergebiete.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// Country is picked by its current text; amount and minutes are typed as edit text into their
// combos, so values that are not in the lists can be entered too.
void Fill(QWidget* w, const QString& land, const QString& plz, const QString& ort, const QString& amount,
          const QString& minutes, bool area)
{
    shoptest::Child<QComboBox>(w, "combo_Land")->setCurrentText(land);
    shoptest::Child<QLineEdit>(w, "txt_PLZ")->setText(plz);
    shoptest::Child<QLineEdit>(w, "txt_Ort")->setText(ort);
    shoptest::Child<QComboBox>(w, "combo_Mindestbestellmenge")->setEditText(amount);
    shoptest::Child<QComboBox>(w, "combo_Lieferzeit")->setEditText(minutes);
    shoptest::Child<QCheckBox>(w, "check_Liefergebiet")->setChecked(area);
}

// Saving goes through the button's click, so whatever checks and dialogs the button runs happen
// exactly as they would for a user.
void Save(QWidget* w)
{
    shoptest::Child<QPushButton>(w, "cmdSave")->click();
}

// Counts every stored place, so a refused or overwritten save shows up as an unchanged count.
int Rows()
{
    return shoptest::Scalar("SELECT Count(*) FROM tbl_PLZ_Verzeichnis").toInt();
}

} // namespace

// The delivery-area window: the list by postcode and the mask of one place.
class TestLiefergebiete : public QObject {
    Q_OBJECT
private slots:
    void savesAPlaceAndListsItFormatted()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // The courier row is inserted before the window is created; the saved row and the reloaded
        // mask are both expected to carry MK.
        shoptest::Execute(
            "INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen, txt_Bezeichnung, lng_Reihenfolge) "
            "VALUES ('MK', 'Max Kurier', 1)");
        const auto wOwner = std::make_unique<frmOnlineShopSettingsLiefergebiete>();
        auto* w = wOwner.get();
        // The place name holds an apostrophe and double quotes, and the expected stored value
        // below has both removed: "Münchens Altstadt".
        Fill(w, "DE", "80331", "München's \"Altstadt\"", "25", "45", true);
        shoptest::Child<QComboBox>(w, "combo_Kurier")->setCurrentText(QStringLiteral("MK"));
        Save(w);
        // An amount of "00" for the second place; its grid cells are not checked, only its
        // position in the postcode order.
        Fill(w, "CH", "8001", "Zürich", "00", "30", false);
        Save(w);
        // Fails when a dialog came up that was not scripted, with the recorder's list of problems
        // as the message.
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));

        // All the stored columns are joined into one string: the amount comes back as 25.0, and a
        // checked delivery-area box is stored as -1.
        QCOMPARE(shoptest::Scalar(
                     "SELECT txt_Land || '|' || lng_PLZ || '|' || txt_Ort || '|' || "
                     "dbl_Mindestbestellmenge || '|' || lng_Lieferzeiten || '|' || txt_Kurier || '|' || "
                     "bool_Liefergebiet FROM tbl_PLZ_Verzeichnis WHERE lng_PLZ = 80331")
                     .toString(),
                 QStringLiteral("DE|80331|Münchens Altstadt|25.0|45|MK|-1"));
        auto* grid = shoptest::Child<forms::ListGrid>(w, "LiefergebieteGrid");
        QCOMPARE(grid->model()->rowCount(), 2);
        // Postcode order: 8001 before 80331.
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("8001"));
        QCOMPARE(grid->CellText(1, 3), QStringLiteral("Münchens Altstadt"));
        // Row 1 is the Munich place from the first save: its amount 25 is shown as "CHF 25.00",
        // its time 45 as "45 Minuten", and its checked flag as "Ja".
        QCOMPARE(grid->CellText(1, 4), QStringLiteral("CHF 25.00"));
        QCOMPARE(grid->CellText(1, 5), QStringLiteral("45 Minuten"));
        QCOMPARE(grid->CellText(1, 7), QStringLiteral("Ja"));
        // The unchecked Zürich place in row 0 shows an empty flag cell, not a "no".
        QCOMPARE(grid->CellText(0, 7), QString());

        // A double click loads the place back into the mask.
        emit grid->rowDoubleClicked(1, grid->IdAt(1));
        QCOMPARE(shoptest::Child<QLineEdit>(w, "txt_Ort")->text(), QStringLiteral("Münchens Altstadt"));
        QCOMPARE(shoptest::Child<QComboBox>(w, "combo_Lieferzeit")->currentText(), QStringLiteral("45"));
        QCOMPARE(shoptest::Child<QComboBox>(w, "combo_Kurier")->currentText(), QStringLiteral("MK"));
        QVERIFY(shoptest::Child<QCheckBox>(w, "check_Liefergebiet")->isChecked());
        // Loading an existing place enables deletion.
        QVERIFY(shoptest::Child<QPushButton>(w, "cmd_Delete")->isEnabled());
    }

    // A new place saved without choosing a delivery time stores the whole number the window shows.
    void deliveryTimeNotChosenIsStoredAsShown()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto wOwner = std::make_unique<frmOnlineShopSettingsLiefergebiete>();
        auto* w = wOwner.get();
        // The value the combo shows before anything is changed; it is the value expected in the
        // table.
        const QString shown = shoptest::Child<QComboBox>(w, "combo_Lieferzeit")->currentText();
        shoptest::Child<QLineEdit>(w, "txt_PLZ")->setText(QStringLiteral("8003"));
        shoptest::Child<QLineEdit>(w, "txt_Ort")->setText(QStringLiteral("Zürich"));
        Save(w);
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
        // typeof is included so that a value stored as text fails the check even when its digits
        // match.
        QCOMPARE(shoptest::Scalar(
                     "SELECT typeof(lng_Lieferzeiten) || '|' || lng_Lieferzeiten FROM tbl_PLZ_Verzeichnis")
                     .toString(),
                 QStringLiteral("integer|") + QString::number(shown.toInt()));
        QCOMPARE(shoptest::Child<forms::ListGrid>(w, "LiefergebieteGrid")->CellText(0, 5),
                 QString::number(shown.toInt()) + QStringLiteral(" Minuten"));
    }

    // Postcodes of four or five digits are accepted; three or six digits, a blank or a letter
    // inside are refused. Places made of blanks or apostrophes only, and delivery times with
    // decimals or a minus sign, are refused as well.
    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("plz");
        QTest::addColumn<QString>("ort");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("message"); // empty: saved
        const QString badPlz = QStringLiteral("Bitte geben Sie eine gültige PLZ ein.");
        QTest::newRow("4 digits") << "8000"
                                  << "Zürich"
                                  << "45"
                                  << "";
        QTest::newRow("5 digits") << "10115"
                                  << "Berlin"
                                  << "45"
                                  << "";
        QTest::newRow("3 digits") << "800"
                                  << "Zürich"
                                  << "45" << badPlz;
        QTest::newRow("6 digits") << "123456"
                                  << "Zürich"
                                  << "45" << badPlz;
        QTest::newRow("blank inside") << "80 00"
                                      << "Zürich"
                                      << "45" << badPlz;
        QTest::newRow("letter") << "80a0"
                                << "Zürich"
                                << "45" << badPlz;
        QTest::newRow("place of blanks") << "8000"
                                         << "   "
                                         << "45"
                                         << "Bitte geben Sie eine gültige Ortschaft ein.";
        QTest::newRow("place of apostrophes") << "8000"
                                              << "''"
                                              << "45"
                                              << "Bitte geben Sie eine gültige Ortschaft ein.";
        QTest::newRow("12.6 minutes") << "8000"
                                      << "Zürich"
                                      << "12.6"
                                      << "Bitte geben Sie eine gültige Lieferzeit ein.";
        QTest::newRow("negative minutes") << "8000"
                                          << "Zürich"
                                          << "-5"
                                          << "Bitte geben Sie eine gültige Lieferzeit ein.";
    }
    void refusesBadInput()
    {
        QFETCH(QString, plz);
        QFETCH(QString, ort);
        QFETCH(QString, minutes);
        QFETCH(QString, message);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto wOwner = std::make_unique<frmOnlineShopSettingsLiefergebiete>();
        auto* w = wOwner.get();
        // Every row uses the same country, amount and area flag, so only the three tested fields
        // differ.
        Fill(w, "CH", plz, ort, "10", minutes, true);
        Save(w);
        if (message.isEmpty()) {
            QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
            QCOMPARE(Rows(), 1);
        } else {
            // On refusal, the last dialog must carry the row's message and no row may be stored.
            QCOMPARE(p.dialogs().Last().text, message);
            QCOMPARE(Rows(), 0);
        }
    }

    void aDuplicatePlaceAsksAndYesOverwrites_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void aDuplicatePlaceAsksAndYesOverwrites()
    {
        QFETCH(bool, yes);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto wOwner = std::make_unique<frmOnlineShopSettingsLiefergebiete>();
        auto* w = wOwner.get();
        Fill(w, "CH", "8001", "Zürich", "10", "30", true);
        Save(w);
        // The same place typed in other letter case is the same place.
        Fill(w, "CH", "8001", "ZÜRICH", "20", "60", false);
        // The answer is queued before Save, because the question comes up during the click.
        p.dialogs().QueueAnswer(yes ? forms::Answer::Yes : forms::Answer::No);
        Save(w);
        QVERIFY2(p.dialogs().AsScripted(), qPrintable(p.dialogs().Problems()));
        QCOMPARE(p.dialogs().Last().text,
                 QStringLiteral("Diese Ortschaft existiert bereits. Möchten Sie die Ortschaft ersetzen?"));
        QCOMPARE(Rows(), 1);
        // Yes overwrites the stored place with 60 minutes; No keeps the first save's 30 minutes.
        // Either way only one row exists.
        QCOMPARE(shoptest::Scalar("SELECT lng_Lieferzeiten FROM tbl_PLZ_Verzeichnis").toInt(), yes ? 60 : 30);
    }

    void aSortLastsUntilTheNextSave()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto wOwner = std::make_unique<frmOnlineShopSettingsLiefergebiete>();
        auto* w = wOwner.get();
        Fill(w, "CH", "3000", "Bern", "10", "30", true);
        Save(w);
        Fill(w, "CH", "8000", "Zürich", "10", "90", true);
        Save(w);
        auto* grid = shoptest::Child<forms::ListGrid>(w, "LiefergebieteGrid");
        // After sorting by delivery time, 8000 with 90 minutes comes before 3000 with 30 minutes.
        shoptest::Child<QPushButton>(w, "cmdSortLieferzeiten")->click();
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("8000"));
        Fill(w, "CH", "4000", "Basel", "10", "60", true);
        // The save reloads the list in postcode order, so the sort chosen before does not carry
        // over: 3000, 4000, then 8000.
        Save(w);
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("3000"));
        QCOMPARE(grid->CellText(1, 2), QStringLiteral("4000"));

        // Delete asks first.
        emit grid->rowDoubleClicked(0, grid->IdAt(0));
        p.dialogs().QueueAnswer(forms::Answer::Yes);
        shoptest::Child<QPushButton>(w, "cmd_Delete")->click();
        QCOMPARE(p.dialogs().Last().text, QStringLiteral("Wollen Sie diese Ortschaft wirklich löschen?"));
        // Three places minus the deleted one, and 4000 moves up to row 0.
        QCOMPARE(Rows(), 2);
        QCOMPARE(grid->CellText(0, 2), QStringLiteral("4000"));
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestLiefergebiete)
#include "tst_liefergebiete.moc"
