// The two product turnover windows on seeded order lines: time windows with and without the
// fictitious day, products against categories, couriers, customers, totals and prints.
#include "app/core/modSystemEinstellungen.h"
#include "app/reports/frmAuswertungenUmsatzProdukte.h"
#include "app/reports/frmAuswertungenUmsatzProduktePerKunde.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"

#include "ReportTestSupport.h"
#include "ReportWindowTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

#include <cmath>

using rwtest::Order;

namespace {

const QDate kTag(2028, 3, 10);

} // namespace

class TestArtikelUmsatz : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<rwtest::ProgramAt> m_program;
    QWidget* m_window = nullptr;
    qint32 m_huber = 0;

    template <class T> T* Child(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }

    // Rows "Gruppe=Menge/Umsatz" as the list shows them, sorted so the database's order does not matter.
    QStringList Rows()
    {
        auto* grid = Child<forms::ListGrid>("ArtikelGruppenDetailsGrid");
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << grid->CellText(row, 0) + QLatin1Char('=') + grid->CellText(row, 1) + QLatin1Char('/') +
                        grid->CellText(row, 3);
        rows.sort();
        return rows;
    }

    void SetDates(const QString& von, const QString& bis)
    {
        Child<QLineEdit>("txt_DatumVon")->setText(von);
        Child<QLineEdit>("txt_DatumBis")->setText(bis);
    }

    // A time window as a table row: the fictitious day's hour (-1: not ticked), the dates and times typed,
    // and the total turnover expected.
    static void TimeWindowColumns()
    {
        QTest::addColumn<int>("fiktiveStunde");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("zeitVon");
        QTest::addColumn<QString>("zeitBis");
        QTest::addColumn<QString>("umsatz");
    }

    // Opens the window and shows the row's time window: ticking the fictitious day shows it at once,
    // otherwise "Anzeigen" does.
    void ShowTimeWindow()
    {
        QFETCH(int, fiktiveStunde);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, zeitVon);
        QFETCH(QString, zeitBis);
        if (fiktiveStunde >= 0)
            core::SystemEinstellungen.lng_FiktiverTag = fiktiveStunde / 24.0;
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        SetDates(von, bis);
        Child<QLineEdit>("txt_TimeFrom")->setText(zeitVon);
        Child<QLineEdit>("txt_TimeTo")->setText(zeitBis);
        if (fiktiveStunde >= 0)
            Child<QCheckBox>("check_FiktivesDatum")->click();
        else
            Child<QPushButton>("cmdShow")->click();
    }

private slots:
    // Orders of 10 March 2028 at 05:59, 06:00 and 23:59 and of 11 March at 05:59 and 06:00; courier B
    // takes the one at 23:59, which also has a line of a product that no longer exists. A product whose
    // category is gone sells on 10 March at 12:00, beside another line of the missing product.
    void init()
    {
        m_program = std::make_unique<rwtest::ProgramAt>(QDateTime(QDate(2028, 3, 15), QTime(12, 0)));
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        rwtest::AddKurier(QStringLiteral("A"));
        const qint32 b = rwtest::AddKurier(QStringLiteral("B"));
        m_huber = rwtest::AddKunde(QStringLiteral("Huber"), QStringLiteral("Zürich"));
        const qint32 meier = rwtest::AddKunde(QStringLiteral("Meier"), QStringLiteral("Bern"));
        const qint32 pizza = rwtest::AddKategorie(QStringLiteral("Pizza"));
        const qint32 getraenke = rwtest::AddKategorie(QStringLiteral("Getränke"));
        const qint32 p01 = rwtest::AddProdukt(QStringLiteral("P01"), pizza);
        const qint32 p02 = rwtest::AddProdukt(QStringLiteral("P02"), pizza);
        const qint32 g01 = rwtest::AddProdukt(QStringLiteral("G01"), getraenke);
        const qint32 x01 = rwtest::AddProdukt(QStringLiteral("X01"), 999);
        rwtest::AddOrder(Order{4001, m_huber, -1, kTag, QTime(5, 59), 10});
        rwtest::AddLine(4001, 1, p01, 1, 10, 0, 9.25);
        rwtest::AddOrder(Order{4002, m_huber, -1, kTag, QTime(6, 0), 18});
        rwtest::AddLine(4002, 1, p01, 2, 20, 2, 16.65);
        rwtest::AddOrder(Order{4003, m_huber, -1, kTag.addDays(1), QTime(5, 59), 5});
        rwtest::AddLine(4003, 1, g01, 1, 5, 0, 4.87);
        rwtest::AddOrder(Order{4004, meier, -1, kTag.addDays(1), QTime(6, 0), 15});
        rwtest::AddLine(4004, 1, p02, 1, 15, 0, 13.88);
        rwtest::AddOrder(Order{4005, meier, b, kTag, QTime(23, 59), 15});
        rwtest::AddLine(4005, 1, p01, 1, 12, 0, 11.10);
        rwtest::AddLine(4005, 2, 9999, 1, 3, 0, 2.78);
        rwtest::AddOrder(Order{4006, m_huber, -1, kTag, QTime(12, 0), 7});
        rwtest::AddLine(4006, 1, x01, 1, 7, 0, 6.48);
        rwtest::AddLine(4006, 2, 9999, 1, 2, 0, 1.85);
        core::SystemEinstellungen.lng_FiktiverTag = 6.0 / 24;
    }

    void cleanup()
    {
        // Closed first, as the program closes a window: its fields lose the focus while it still lives.
        if (m_window)
            m_window->close();
        delete m_window;
        m_program.reset();
    }

    void timeWindows_data()
    {
        TimeWindowColumns();
        QTest::newRow("Tag, 00:00 bis 23:59") << -1 << "10/03/2028"
                                              << "10/03/2028"
                                              << "00:00"
                                              << "23:59"
                                              << "52.00";
        QTest::newRow("06:00 bis 05:59 am Folgetag") << -1 << "10/03/2028"
                                                     << "11/03/2028"
                                                     << "06:00"
                                                     << "05:59"
                                                     << "47.00";
        QTest::newRow("Startzeit nach Endzeit") << -1 << "10/03/2028"
                                                << "10/03/2028"
                                                << "10:00"
                                                << "09:00"
                                                << "0.00";
        QTest::newRow("Start nach Ende") << -1 << "11/03/2028"
                                         << "10/03/2028"
                                         << "00:00"
                                         << "23:59"
                                         << "0.00";
        QTest::newRow("fiktiv 6 Stunden") << 6 << "10/03/2028"
                                          << "10/03/2028"
                                          << ""
                                          << ""
                                          << "47.00";
        QTest::newRow("fiktiv 0 Stunden") << 0 << "10/03/2028"
                                          << "10/03/2028"
                                          << ""
                                          << ""
                                          << "52.00";
        QTest::newRow("fiktiv 23 Stunden") << 23 << "10/03/2028"
                                           << "10/03/2028"
                                           << ""
                                           << ""
                                           << "35.00";
        QTest::newRow("ungültige Daten") << -1 << "31/02/2005"
                                         << "abc"
                                         << "xx"
                                         << ""
                                         << "0.00";
    }

    // With 6 hours, 05:59 of the day is outside, 06:00 of it and 05:59 of the next day are in, and 06:00 of
    // the next day starts the next business day.
    void timeWindows()
    {
        ShowTimeWindow();
        QTEST(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), "umsatz");
    }

    // Orders at the first and the last moment of a month and just outside, each with its own amount, so
    // the total names exactly the orders counted; with a fictitious day the period ends just before the
    // set hour of the calendar day after it.
    void periodBounds_data()
    {
        TimeWindowColumns();
        QTest::addColumn<int>("anzahl"); // orders counted
        // 1: 31/12 23:59, 2: 01/01 00:00, 4: 01/01 05:59, 8: 01/01 06:00, 16: 31/01 23:59,
        // 32: 01/02 00:00, 64: 01/02 06:00, 128: 01/02 06:01.
        QTest::newRow("Monat, 00:00 bis 23:59") << -1 << "01/01/2028"
                                                << "31/01/2028"
                                                << "00:00"
                                                << "23:59"
                                                << "30.00" << 4;
        QTest::newRow("Monat, 06:00 bis 06:00 am Folgetag") << -1 << "01/01/2028"
                                                            << "01/02/2028"
                                                            << "06:00"
                                                            << "06:00"
                                                            << "120.00" << 4;
        QTest::newRow("fiktiv 6 Stunden") << 6 << "01/01/2028"
                                          << "31/01/2028"
                                          << ""
                                          << ""
                                          << "56.00" << 3;
        QTest::newRow("fiktiv 0 Stunden") << 0 << "01/01/2028"
                                          << "31/01/2028"
                                          << ""
                                          << ""
                                          << "30.00" << 4;
        QTest::newRow("letzter Tag, 23:59 bis 23:59") << -1 << "31/01/2028"
                                                      << "31/01/2028"
                                                      << "23:59"
                                                      << "23:59"
                                                      << "16.00" << 1;
    }

    void periodBounds()
    {
        const qint32 pasta = rwtest::AddKategorie(QStringLiteral("Pasta"));
        const qint32 produkt = rwtest::AddProdukt(QStringLiteral("N01"), pasta);
        const struct {
            QDate datum;
            QTime zeit;
        } moments[] = {{QDate(2027, 12, 31), QTime(23, 59)}, {QDate(2028, 1, 1), QTime(0, 0)},
                       {QDate(2028, 1, 1), QTime(5, 59)},    {QDate(2028, 1, 1), QTime(6, 0)},
                       {QDate(2028, 1, 31), QTime(23, 59)},  {QDate(2028, 2, 1), QTime(0, 0)},
                       {QDate(2028, 2, 1), QTime(6, 0)},     {QDate(2028, 2, 1), QTime(6, 1)}};
        int trx = 5001;
        double amount = 1;
        for (const auto& moment : moments) {
            rwtest::AddOrder(Order{trx, m_huber, -1, moment.datum, moment.zeit, amount});
            rwtest::AddLine(trx, 1, produkt, 1, amount, 0, amount);
            ++trx;
            amount *= 2;
        }
        QFETCH(QString, umsatz);
        QFETCH(int, anzahl);
        ShowTimeWindow();
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), umsatz);
        QCOMPARE(Rows(), QStringList{QStringLiteral("N01=%1/%2 CHF").arg(anzahl).arg(umsatz)});
        Child<QRadioButton>("opt_Kategorien")->click();
        QCOMPARE(Rows(), QStringList{QStringLiteral("Pasta=%1/%2 CHF").arg(anzahl).arg(umsatz)});
    }

    // Each order belongs to exactly one business day: an order of 1 January just before, at and just
    // after the day's start, also stored a last binary digit off the second it names, counts in 31
    // December or in 1 January and never in both, so the two days add up to the period of both.
    void businessDayHoldsEachOrderOnce_data()
    {
        QTest::addColumn<int>("stunde");       // the business day's start
        QTest::addColumn<QDateTime>("moment"); // of the order at the edge
        QTest::addColumn<int>("abweichung");   // its stored time, in steps of the double's last digit
        QTest::addColumn<bool>("silvester");   // it belongs to the business day of 31 December
        const QDate neujahr(2028, 1, 1);
        const auto am = [](const QDate& tag, int h, int m, int s) { return QDateTime(tag, QTime(h, m, s)); };
        QTest::newRow("05:59:59") << 6 << am(neujahr, 5, 59, 59) << 0 << true;
        QTest::newRow("06:00:00") << 6 << am(neujahr, 6, 0, 0) << 0 << false;
        QTest::newRow("06:00:01") << 6 << am(neujahr, 6, 0, 1) << 0 << false;
        QTest::newRow("06:00:00, knapp darunter gespeichert") << 6 << am(neujahr, 6, 0, 0) << -1 << false;
        QTest::newRow("06:00:00, knapp darüber gespeichert") << 6 << am(neujahr, 6, 0, 0) << 1 << false;
        QTest::newRow("7 Uhr, 06:59:59") << 7 << am(neujahr, 6, 59, 59) << 0 << true;
        QTest::newRow("7 Uhr, 07:00:00 knapp darunter") << 7 << am(neujahr, 7, 0, 0) << -1 << false;
        QTest::newRow("7 Uhr, 07:00:00 knapp darüber") << 7 << am(neujahr, 7, 0, 0) << 1 << false;
        QTest::newRow("0 Uhr, 00:00:00") << 0 << am(neujahr, 0, 0, 0) << 0 << false;
        QTest::newRow("0 Uhr, 23:59:59 am 31.12.") << 0 << am(neujahr.addDays(-1), 23, 59, 59) << 0 << true;
    }
    void businessDayHoldsEachOrderOnce()
    {
        QFETCH(int, stunde);
        QFETCH(QDateTime, moment);
        QFETCH(int, abweichung);
        QFETCH(bool, silvester);
        const qint32 produkt =
            rwtest::AddProdukt(QStringLiteral("N01"), rwtest::AddKategorie(QStringLiteral("Pasta")));
        // One order in the middle of each day, and the order at the edge.
        rwtest::AddOrder(Order{6001, m_huber, -1, QDate(2027, 12, 31), QTime(12, 0), 1});
        rwtest::AddLine(6001, 1, produkt, 1, 1, 0, 1);
        rwtest::AddOrder(Order{6002, m_huber, -1, QDate(2028, 1, 1), QTime(12, 0), 2});
        rwtest::AddLine(6002, 1, produkt, 1, 2, 0, 2);
        rwtest::AddOrder(Order{6003, m_huber, -1, moment.date(), moment.time(), 100});
        rwtest::AddLine(6003, 1, produkt, 1, 100, 0, 100);
        double gespeichert = util::OleDay(moment.date()) + moment.time().msecsSinceStartOfDay() / 86400000.0;
        for (int i = 0; i < std::abs(abweichung); ++i)
            gespeichert = std::nextafter(gespeichert, abweichung < 0 ? 0.0 : 1e9);
        core::MainConnection.Execute(
            QStringLiteral("UPDATE tbl_Auftragswesen_Bestellungen_Master SET dbl_BestellDatumNow = ? "
                           "WHERE lng_TrxNr = 6003"),
            {gespeichert});

        core::SystemEinstellungen.lng_FiktiverTag = stunde / 24.0;
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        Child<QCheckBox>("check_FiktivesDatum")->click();
        const auto total = [this](const char* von, const char* bis) {
            SetDates(QString::fromLatin1(von), QString::fromLatin1(bis));
            Child<QPushButton>("cmdShow")->click();
            return Child<QLabel>("lbl_UmsatzTotalPreis")->text();
        };
        QCOMPARE(total("31/12/2027", "31/12/2027"), QString::fromLatin1(silvester ? "101.00" : "1.00"));
        QCOMPARE(total("01/01/2028", "01/01/2028"), QString::fromLatin1(silvester ? "2.00" : "102.00"));
        QCOMPARE(total("31/12/2027", "01/01/2028"), QStringLiteral("103.00"));
    }

    // While the business day is on, the time boxes and their buttons, which it overrides, take no input.
    void businessDayDisablesTheTimeBoxes()
    {
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        const char* const zeit[] = {"txt_TimeFrom",  "txt_TimeTo",     "cmdTimeVonBack",
                                    "cmdTimeVonFwd", "cmdTimeBisBack", "cmdTimeBisFwd"};
        auto* arbeitstag = Child<QCheckBox>("check_FiktivesDatum");
        for (const bool an : {true, false}) {
            arbeitstag->click();
            QCOMPARE(arbeitstag->isChecked(), an);
            for (const char* name : zeit)
                QVERIFY2(Child<QWidget>(name)->isEnabled() == !an, name);
        }
    }

    // The printout names what its list is of: the courier, the breakdown and the day definition (the
    // business day's hours, or the times of the window).
    void printNamesCourierBreakdownAndDay_data()
    {
        QTest::addColumn<QString>("kurier");
        QTest::addColumn<bool>("kategorien");
        QTest::addColumn<bool>("arbeitstag");
        QTest::addColumn<QStringList>("gedruckt");
        QTest::newRow("alle, Produkte, Zeit")
            << "Alle" << false << false
            << QStringList{"Kurier: Alle", "Gliederung: Produkte", "Zeit: 06:00 - 05:59", "P01"};
        QTest::newRow("Kurier B, Kategorien, Arbeitstag")
            << "B" << true << true
            << QStringList{"Kurier: B", "Gliederung: Kategorien", "Arbeitstag: 06:00 - 06:00", "Pizza",
                           "12.00"};
    }
    void printNamesCourierBreakdownAndDay()
    {
        QFETCH(QString, kurier);
        QFETCH(bool, kategorien);
        QFETCH(bool, arbeitstag);
        QFETCH(QStringList, gedruckt);
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("11/03/2028"));
        Child<QLineEdit>("txt_TimeFrom")->setText(QStringLiteral("6:00"));
        Child<QLineEdit>("txt_TimeTo")->setText(QStringLiteral("05:59"));
        auto* combo = Child<QComboBox>("combo_Kurier");
        combo->setCurrentIndex(combo->findText(kurier));
        emit combo->activated(combo->currentIndex());
        if (kategorien)
            Child<QRadioButton>("opt_Kategorien")->click();
        if (arbeitstag)
            Child<QCheckBox>("check_FiktivesDatum")->click();
        testsupport::ScriptedDialogsGuard dialogs;
        rwtest::Print(m_window, *dialogs);
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(m_program->Prints().size(), 1);
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(reporttest::InOrder(text, QStringList{"Periode: 10/03/2028 - 11/03/2028"} + gedruckt),
                 qPrintable(text));
    }

    void productsCategoriesAndCouriers()
    {
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("11/03/2028"));
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Rows(), (QStringList{"=2/5.00 CHF", "G01=1/5.00 CHF", "P01=4/40.00 CHF", "P02=1/15.00 CHF",
                                      "X01=1/7.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), QStringLiteral("72.00"));
        QCOMPARE(Child<QLabel>("lbl_MwstTotalPreis")->text(), QStringLiteral("5.14"));
        // At the window's opening size the list shows its last column whole, its heading too, also when a
        // longer list brings its scroll bar.
        auto* grid = Child<forms::ListGrid>("ArtikelGruppenDetailsGrid");
        const int last = grid->model()->columnCount() - 1;
        const QString heading = grid->model()->headerData(last, Qt::Horizontal).toString();
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        QVERIFY(grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + 2 * margin <=
                grid->columnWidth(last));
        const int room =
            grid->viewport()->width() -
            (grid->verticalScrollBar()->isVisible() ? 0 : grid->verticalScrollBar()->sizeHint().width());
        QVERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <= room);
        Child<QRadioButton>("opt_Kategorien")->click();
        QCOMPARE(Rows(), (QStringList{"Getränke=1/5.00 CHF", "Pizza=5/55.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), QStringLiteral("60.00"));
        auto* kurier = Child<QComboBox>("combo_Kurier");
        QCOMPARE(kurier->itemText(0), QStringLiteral("Alle"));
        kurier->setCurrentIndex(kurier->findText(QStringLiteral("B")));
        emit kurier->activated(kurier->currentIndex());
        QCOMPARE(Rows(), QStringList{"Pizza=1/12.00 CHF"});
        kurier->setCurrentIndex(0);
        emit kurier->activated(0);
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), QStringLiteral("60.00"));
    }

    void timeBoxes()
    {
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        auto* von = Child<QLineEdit>("txt_TimeFrom");
        auto* bis = Child<QLineEdit>("txt_TimeTo");
        von->setText(QStringLiteral("00:30"));
        Child<QPushButton>("cmdTimeVonBack")->click();
        QCOMPARE(von->text(), QStringLiteral("23:30"));
        Child<QPushButton>("cmdTimeBisFwd")->click();
        QCOMPARE(bis->text(), QStringLiteral("00:59"));
        von->setText(QStringLiteral("abc"));
        Child<QPushButton>("cmdTimeVonFwd")->click();
        QCOMPARE(von->text(), QStringLiteral("abc"));
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(von, &leave);
        QCOMPARE(von->text(), QStringLiteral("00:00"));
        bis->setText(QStringLiteral("25:00"));
        QApplication::sendEvent(bis, &leave);
        QCOMPARE(bis->text(), QStringLiteral("23:59"));
    }

    // The print stages the list of the dates as they stand, headed by the period and the currency; a
    // currency with an apostrophe is just a text.
    void printsWhatTheDatesSay()
    {
        core::SystemEinstellungen.txt_Currency = QStringLiteral("C'F");
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProdukte>();
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("10/03/2028"));
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), QStringLiteral("52.00"));
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("11/03/2028"));
        testsupport::ScriptedDialogsGuard dialogs;
        rwtest::Print(m_window, *dialogs);
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(Child<QLabel>("lbl_UmsatzTotalPreis")->text(), QStringLiteral("72.00"));
        QCOMPARE(m_program->StagedRows(QStringLiteral("PrintArtikelUmsatz")), 5);
        QCOMPARE(core::PrintConnection
                     .Scalar(QStringLiteral("SELECT ArtikelUmsatzVonBis || '|' || Ccy FROM PrintSettings"))
                     .toString(),
                 QStringLiteral("10/03/2028 - 11/03/2028|C'F"));
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(reporttest::InOrder(text, {"10/03/2028 - 11/03/2028", "C'F", "P01", "40.00"}) &&
                     text.contains(QStringLiteral("72.00")),
                 qPrintable(text));
    }

    // A double click in the list computes it for the period as it stands, also on the empty list before
    // the first "Anzeigen"; a click on a row does not; without a chosen customer nothing is computed.
    void customerListDoubleClick()
    {
        m_window = forms::ShowMdiChild<frmAuswertungenUmsatzProduktePerKunde>();
        auto* grid = Child<forms::ListGrid>("ArtikelGruppenDetailsGrid");
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("11/03/2028"));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton);
        QVERIFY(Rows().isEmpty());
        QVERIFY(!Child<QPushButton>("cmdPrint")->isEnabled());

        Child<QLineEdit>("txt_KundenID")->setText(QString::number(m_huber));
        Child<QPushButton>("cmdLoad")->click();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton);
        QCOMPARE(Rows(), (QStringList{"=1/2.00 CHF", "G01=1/5.00 CHF", "P01=3/28.00 CHF", "X01=1/7.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("42.00"));
        QVERIFY(Child<QPushButton>("cmdPrint")->isEnabled());

        SetDates(QStringLiteral("11/03/2028"), QStringLiteral("11/03/2028"));
        const QPoint row = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(Rows().size(), 4);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
        QCOMPARE(Rows(), QStringList{"G01=1/5.00 CHF"});
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("5.00"));
    }

    // The customer's product total counts every line, the category total only lines of existing
    // products (also of a product whose category is gone), and the category rows only lines of existing
    // categories: three different figures for one period.
    void customerProductTurnover()
    {
        auto* window = forms::ShowMdiChild<frmAuswertungenUmsatzProduktePerKunde>();
        m_window = window;
        QVERIFY(!Child<QPushButton>("cmdShow")->isEnabled());
        Child<QLineEdit>("txt_KundenID")->setText(QString::number(m_huber));
        Child<QPushButton>("cmdLoad")->click();
        QVERIFY(Child<QPushButton>("cmdShow")->isEnabled());
        SetDates(QStringLiteral("10/03/2028"), QStringLiteral("11/03/2028"));
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Rows(), (QStringList{"=1/2.00 CHF", "G01=1/5.00 CHF", "P01=3/28.00 CHF", "X01=1/7.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("42.00"));
        Child<QRadioButton>("opt_Kategorien")->click();
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Rows(), (QStringList{"Getränke=1/5.00 CHF", "Pizza=3/28.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("40.00"));

        // Another period without showing it: the print shows it first.
        SetDates(QStringLiteral("11/03/2028"), QStringLiteral("11/03/2028"));
        testsupport::ScriptedDialogsGuard dialogs;
        rwtest::Print(m_window, *dialogs);
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(Rows(), QStringList{"Getränke=1/5.00 CHF"});
        QCOMPARE(core::PrintConnection
                     .Scalar(QStringLiteral(
                         "SELECT KundenUmsatzVonBis || '|' || KundenUmsatzKunde FROM PrintSettings"))
                     .toString()
                     .section(QLatin1Char('|'), 0, 0),
                 QStringLiteral("11/03/2028 - 11/03/2028"));
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(reporttest::InOrder(text, {"11/03/2028 - 11/03/2028", "Huber", "Getränke", "5.00"}),
                 qPrintable(text));

        // A number that finds nobody disables both buttons.
        Child<QLineEdit>("txt_KundenID")->setText(QStringLiteral("12345678"));
        Child<QPushButton>("cmdLoad")->click();
        QVERIFY(!Child<QPushButton>("cmdShow")->isEnabled());
        QVERIFY(!Child<QPushButton>("cmdPrint")->isEnabled());
    }
};

QTEST_MAIN(TestArtikelUmsatz)
#include "moc_ReportWindowTest.cpp"
#include "tst_artikelumsatz.moc"
