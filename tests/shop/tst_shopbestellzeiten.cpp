/*
 * Tests the opening-hours settings window against a prepared database. Each test builds a
 * shoptest::Program, which holds the database and a log of scripted dialogs, and adjusts rows with
 * Execute. It then creates the window, drives child widgets found by object name, clicks cmdSave
 * and reads the tables back with Scalar. Controls for a weekday carry the suffix _1 to _7,
 * matching lngWochentag in tbl_OnlineShop_Bestellzeiten. The pick-up and last-order minutes, the
 * shop status and the e-mail live in the single-row tbl_OnlineShop_Lieferzeiten.
 */
#include "ShopSettingsTest.h"

#include "app/shop/frmOnlineShopSettingsBestellzeiten.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

QComboBox* Combo(QWidget* window, const char* name, int day)
{
    // Builds the object name from a base and the weekday: for example "comboMiddayMinutenFrom"
    // with 3 gives "comboMiddayMinutenFrom_3".
    return shoptest::Child<QComboBox>(window, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(day));
}

int Column(const char* column, int day)
{
    // The column name is pasted into the SQL text, while the weekday is bound as a parameter. Only
    // pass fixed column names.
    return shoptest::Scalar(
               QStringLiteral("SELECT %1 FROM tbl_OnlineShop_Bestellzeiten WHERE lngWochentag = ?")
                   .arg(QLatin1String(column)),
               {day})
        .toInt();
}

// Leaves a field the way a user does: focus in, then out to another field.
void TypeAndLeave(QWidget* window, QLineEdit* field, const QString& text)
{
    // Focus moves only inside an active window. The window is therefore shown and awaited first,
    // otherwise the typed field would never lose focus and its leave handling would not run.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus();
    field->setText(text);
    // Moving to the e-mail field is the "leave". Because of this, the helper cannot test the
    // e-mail field itself.
    shoptest::Child<QLineEdit>(window, "txt_EMailAdress")->setFocus();
    // Delivers the focus-change events, so the field's correction has happened before the caller
    // reads its text.
    QApplication::processEvents();
}

} // namespace

// The opening-hours window: seven weekday rows, pick-up and last-order minutes, shop status, e-mail.
class TestShopBestellzeiten : public QObject {
    Q_OBJECT
private slots:
    void loadsWithTwoDigitsAndSavesEveryFieldByWeekday()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // Minute 5 and hour 0 on weekday 3 show that the combos load with two digits, as "05" and
        // "00".
        shoptest::Execute(
            "UPDATE tbl_OnlineShop_Bestellzeiten SET lngMittagVonMinuten = 5, lngAbendVonStunden = 0 "
            "WHERE lngWochentag = 3");
        shoptest::Execute("UPDATE tbl_OnlineShop_Lieferzeiten SET txt_EMailAdresse = 'shop@pizza.ch'");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsBestellzeiten>();
        auto* window = windowOwner.get();
        QCOMPARE(Combo(window, "comboMiddayMinutenFrom", 3)->currentText(), QStringLiteral("05"));
        QCOMPARE(Combo(window, "comboEveningStundenFrom", 3)->currentText(), QStringLiteral("00"));
        // These three checks rely on the prepared database's defaults: weekday 7 closed at midday,
        // status 0 and a 30-minute pick-up time.
        QVERIFY(shoptest::Child<QCheckBox>(window, "checkMiddayClose_7")->isChecked());
        QVERIFY(shoptest::Child<QRadioButton>(window, "opt_ShopStatus_0")->isChecked());
        QCOMPARE(shoptest::Child<QLineEdit>(window, "txt_Abholzeit")->text(), QStringLiteral("30"));

        Combo(window, "comboEveningStundenTo", 7)->setEditText(QStringLiteral("21"));
        Combo(window, "comboEveningMinutenTo", 7)->setCurrentIndex(6); // "30"
        shoptest::Child<QCheckBox>(window, "checkEveningClose_1")->setChecked(true);
        shoptest::Child<QLineEdit>(window, "txt_Abholzeit")->setText(QStringLiteral("25"));
        shoptest::Child<QLineEdit>(window, "txt_LastOrder")->setText(QStringLiteral("10"));
        shoptest::Child<QLineEdit>(window, "txt_EMailAdress")
            ->setText(QStringLiteral("bestellung@pizza-müller.ch"));
        shoptest::Child<QRadioButton>(window, "opt_ShopStatus_1")->setChecked(true);
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        // The save confirms with a message, captured by the dialog log instead of being shown.
        QCOMPARE(p.dialogs().Last().text, QStringLiteral("Die Bestellzeiten wurden abgespeichert."));
        QCOMPARE(p.dialogs().Last().title, QStringLiteral("Bestellzeiten"));

        QCOMPARE(Column("lngAbendBisStunden", 7), 21);
        QCOMPARE(Column("lngAbendBisMinuten", 7), 30);
        // Weekday 6 was not touched and keeps its 23, so saving writes each row from its own
        // controls.
        QCOMPARE(Column("lngAbendBisStunden", 6), 23);
        QCOMPARE(Column("lngAbendGeschlossen", 1), 1);
        // The "05" loaded for weekday 3 goes back as 5.
        QCOMPARE(Column("lngMittagVonMinuten", 3), 5);
        // The four fields are joined into one string so a single compare covers them all. The
        // second status button is stored as -1.
        QCOMPARE(shoptest::Scalar(
                     "SELECT lng_Abholzeit || '/' || lng_LastOrder || '/' || lng_ShopStatus || '/' || "
                     "txt_EMailAdresse FROM tbl_OnlineShop_Lieferzeiten"),
                 QVariant(QStringLiteral("25/10/-1/bestellung@pizza-müller.ch")));

        // The status comes back as stored.
        const auto againOwner = std::make_unique<frmOnlineShopSettingsBestellzeiten>();
        auto* again = againOwner.get();
        QVERIFY(shoptest::Child<QRadioButton>(again, "opt_ShopStatus_1")->isChecked());
    }

    void minuteFieldsRoundOrFallBackToZero_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message"); // empty: none
        // Minute fields fix input when the user leaves them. 7.6 rounds to 8 and blanks are
        // trimmed, both silently. Letters or a negative number become 0 with a message.
        QTest::newRow("7.6") << "txt_Abholzeit" << "7.6" << "8" << "";
        QTest::newRow("blanks around") << "txt_LastOrder"
                                       << " 7 "
                                       << "7"
                                       << "";
        QTest::newRow("letters") << "txt_Abholzeit"
                                 << "ab"
                                 << "0"
                                 << "Bitte geben Sie eine gültige Abholzeit ein.";
        QTest::newRow("letters last order") << "txt_LastOrder"
                                            << "x1"
                                            << "0"
                                            << "Bitte geben Sie eine gültige letzte Bestellzeit ein.";
        QTest::newRow("negative") << "txt_Abholzeit"
                                  << "-5"
                                  << "0"
                                  << "Bitte geben Sie eine gültige Abholzeit ein.";
    }
    void minuteFieldsRoundOrFallBackToZero()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsBestellzeiten>();
        auto* window = windowOwner.get();
        auto* box = shoptest::Child<QLineEdit>(window, field);
        TypeAndLeave(window, box, typed);
        QCOMPARE(box->text(), shown);
        if (message.isEmpty()) {
            // An input that can be corrected raises no dialog at all.
            QVERIFY(p.dialogs().Questions().isEmpty());
        } else {
            QCOMPARE(p.dialogs().Questions().size(), 1);
            QCOMPARE(p.dialogs().Last().title, QStringLiteral("Ungültige Eingabe"));
            QCOMPARE(p.dialogs().Last().text, message);
        }
    }

    void saveRefusesEmptyFieldsAndTimesOutOfRange_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty pick-up") << "txt_Abholzeit"
                                       << " "
                                       << "Bitte geben Sie eine gültige Abholzeit ein.";
        QTest::newRow("empty last order") << "txt_LastOrder"
                                          << ""
                                          << "Bitte geben Sie eine gültige letzte Bestellzeit ein.";
        QTest::newRow("blank e-mail") << "txt_EMailAdress"
                                      << "   "
                                      << "Bitte geben Sie eine gültige e-mail Adresse ein.";
        QTest::newRow("hour 24") << "comboMiddayStundenFrom_2"
                                 << "24"
                                 << "Bitte geben Sie eine gültige Stunde (0 bis 23) ein.";
        QTest::newRow("letters in an hour") << "comboEveningStundenTo_5"
                                            << "zw"
                                            << "Bitte geben Sie eine gültige Stunde (0 bis 23) ein.";
        QTest::newRow("minute 60") << "comboEveningMinutenFrom_1"
                                   << "60"
                                   << "Bitte geben Sie eine gültige Minute (0 bis 59) ein.";
        // A minute combo refuses 12.6 on save, whereas the minute line edits above round 7.6 when
        // left.
        QTest::newRow("minute 12.6") << "comboMiddayMinutenTo_4"
                                     << "12.6"
                                     << "Bitte geben Sie eine gültige Minute (0 bis 59) ein.";
    }
    void saveRefusesEmptyFieldsAndTimesOutOfRange()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsBestellzeiten>();
        auto* window = windowOwner.get();
        // A valid e-mail first makes the row's control the only bad input. The blank-e-mail row
        // then overwrites it.
        shoptest::Child<QLineEdit>(window, "txt_EMailAdress")->setText(QStringLiteral("a@b.ch"));
        // The control name decides the widget: combos get edit text, anything else is a line edit.
        if (auto* combo = window->findChild<QComboBox*>(control))
            combo->setEditText(typed);
        else
            shoptest::Child<QLineEdit>(window, control)->setText(typed);
        // A snapshot of four columns across all weekday rows. Comparing it after the refused save
        // shows that no row was written.
        const QVariant before = shoptest::Scalar(
            "SELECT group_concat(lngMittagVonStunden || lngMittagBisMinuten || lngAbendVonMinuten || "
            "lngAbendBisStunden) FROM tbl_OnlineShop_Bestellzeiten");
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QCOMPARE(p.dialogs().Questions().size(), 1);
        QCOMPARE(p.dialogs().Last().title, QStringLiteral("Fehlerhafte Eingabe"));
        QCOMPARE(p.dialogs().Last().text, message);
        QCOMPARE(
            shoptest::Scalar("SELECT group_concat(lngMittagVonStunden || lngMittagBisMinuten || "
                             "lngAbendVonMinuten || lngAbendBisStunden) FROM tbl_OnlineShop_Bestellzeiten"),
            before);
        QCOMPARE(shoptest::Scalar("SELECT txt_EMailAdresse FROM tbl_OnlineShop_Lieferzeiten").toString(),
                 QString());
    }

    void anOldDatabaseWithMissingRowsIsCompletedOnSave()
    {
        shoptest::Program p;
        QVERIFY2(p.isValid(), qPrintable(p.error()));
        // Simulates an old database: three weekday rows and the whole Lieferzeiten row are
        // removed.
        shoptest::Execute("DELETE FROM tbl_OnlineShop_Bestellzeiten WHERE lngWochentag IN (2, 6, 7)");
        shoptest::Execute("DELETE FROM tbl_OnlineShop_Lieferzeiten");
        const auto windowOwner = std::make_unique<frmOnlineShopSettingsBestellzeiten>();
        auto* window = windowOwner.get();
        // Loading with rows missing raises no dialog.
        QVERIFY(p.dialogs().Questions().isEmpty());
        // A missing weekday shows closed; the rows that exist keep their places.
        QVERIFY(shoptest::Child<QCheckBox>(window, "checkMiddayClose_2")->isChecked());
        QVERIFY(shoptest::Child<QCheckBox>(window, "checkEveningClose_6")->isChecked());
        // Weekday 3 still shows its stored hour. Pick-up shows 30 even though no Lieferzeiten row
        // exists.
        QCOMPARE(Combo(window, "comboMiddayStundenFrom", 3)->currentText(), QStringLiteral("11"));
        QCOMPARE(shoptest::Child<QLineEdit>(window, "txt_Abholzeit")->text(), QStringLiteral("30"));
        shoptest::Child<QLineEdit>(window, "txt_EMailAdress")->setText(QStringLiteral("a@b.ch"));
        Combo(window, "comboEveningStundenFrom", 6)->setEditText(QStringLiteral("18"));
        shoptest::Child<QPushButton>(window, "cmdSave")->click();
        QCOMPARE(p.dialogs().Last().text, QStringLiteral("Die Bestellzeiten wurden abgespeichert."));
        // The subquery orders the rows so group_concat lists the weekdays in order. All seven must
        // exist after saving.
        QCOMPARE(shoptest::Scalar("SELECT group_concat(lngWochentag) FROM (SELECT lngWochentag FROM "
                                  "tbl_OnlineShop_Bestellzeiten ORDER BY lngWochentag)")
                     .toString(),
                 QStringLiteral("1,2,3,4,5,6,7"));
        QCOMPARE(Column("lngAbendVonStunden", 6), 18);
        // Weekday 2 was shown closed at midday while missing and is saved that way.
        QCOMPARE(Column("lngMittagGeschlossen", 2), 1);
        // The save created exactly one Lieferzeiten row.
        QCOMPARE(shoptest::Scalar("SELECT Count(*) FROM tbl_OnlineShop_Lieferzeiten").toInt(), 1);
    }
};

QTEST_MAIN(TestShopBestellzeiten)
#include "tst_shopbestellzeiten.moc"
