// The turnover statistics and the turnover window on seeded orders with a fixed clock in a leap year.
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/reports/frmAuswertungenUmsatz.h"
#include "app/reports/modAuswertungenUmsatz.h"
#include "control/CCells.h"
#include "control/CColumn.h"
#include "control/CColumns.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/util/GermanDate.h"

#include "ReportTestSupport.h"
#include "ReportWindowTest.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using rwtest::Order;

namespace {

// The fixed "today" lies in a leap year, so February has 29 days. The seeded order days run up to
// the day before this date, and only a cancelled order falls on it.
const QDate kHeute(2028, 3, 15);

} // namespace

// Each data-driven row and each test starts from a fresh program with the clock at noon on kHeute
// and two couriers, and ends with the report window deleted.
class TestUmsatz : public QObject {
    Q_OBJECT
private:
    // Created anew in init for every test and data row, and dropped in cleanup after the window,
    // so no orders or couriers carry over between tests.
    std::unique_ptr<rwtest::ProgramAt> m_program;
    // Courier ids returned by AddKurier in init; seed and the filters refer to the couriers
    // through these.
    qint32 m_kurierA = 0;
    qint32 m_kurierB = 0;

    // 25 order days from 14 March 2028 back to 19 February 2028 (29 February among them), each with
    // the total 10 + k and 1 of VAT, courier A on even k; a cancelled order today; one order each in
    // 2027, at the first day of the twelve years (2017), just before it (2016) and after this year (2029).
    void seed()
    {
        for (int k = 0; k < 25; ++k) {
            rwtest::AddOrder(Order{1000 + k, 1, k % 2 == 0 ? m_kurierA : m_kurierB,
                                   QDate(2028, 3, 14).addDays(-k), QTime(12, 0), 10.0 + k, 1.0});
        }
        rwtest::CancelOrder(1100, kHeute);
        rwtest::AddOrder(Order{1101, 1, m_kurierA, QDate(2027, 6, 1), QTime(12, 0), 100, 8});
        rwtest::AddOrder(Order{1102, 1, m_kurierB, QDate(2017, 1, 1), QTime(12, 0), 500, 40});
        rwtest::AddOrder(Order{1103, 1, m_kurierB, QDate(2016, 12, 31), QTime(12, 0), 1000, 80});
        rwtest::AddOrder(Order{1104, 1, m_kurierB, QDate(2029, 1, 1), QTime(12, 0), 7, 0.5});
    }

    // The report functions take days as OLE day numbers, so every date the tests pass in or
    // compare goes through this.
    static int Day(const QDate& date) { return util::OleDay(date); }

    // Reads a grid cell as text, which is how the window's formatted dates, currencies and amounts
    // are compared.
    QString Cell(tabulon::CTabulonCtrl* grid, int row, int column)
    {
        return grid->CellSet().Item(row, column).Value().toString();
    }

private slots:
    // The clock is fixed before any courier is added, so every date the program stamps and every
    // "today" it computes is 15 March 2028.
    void init()
    {
        m_program = std::make_unique<rwtest::ProgramAt>(QDateTime(kHeute, QTime(12, 0)));
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        m_kurierA = rwtest::AddKurier(QStringLiteral("AB"));
        m_kurierB = rwtest::AddKurier(QStringLiteral("O'N"));
    }

    // The window goes first, while the program it was opened in still exists.
    void cleanup()
    {
        delete forms::Existing<frmAuswertungenUmsatz>();
        m_program.reset();
    }

    // With no orders, the day list is empty and all twelve months and years and any period sum are
    // exactly zero rather than missing.
    void emptyOrderTableGivesZeros()
    {
        // An empty filter means all couriers and the turnover measure.
        const reports::UmsatzTagMonatJahr result = reports::CalculateUmsatzTagMonatJahr({}, 2028);
        QVERIFY(result.tage.isEmpty());
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(result.monate[std::size_t(i)], 0.0);
            QCOMPARE(result.jahre[std::size_t(i)], 0.0);
        }
        QCOMPARE(reports::UmsatzZeitraum({}, Day(QDate(2000, 1, 1)), Day(kHeute)), 0.0);
    }

    // Expected values traced from seed: March holds k = 0..13, so 14·10 + 91 = 231, and February
    // holds k = 14..24, so 11·10 + 209 = 319. Courier A's even k give 70 + 42 = 112 and 60 + 114 =
    // 174. The year 2028 is 231 + 319 = 550.
    void daysMonthsAndYears_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<int>("kurier"); // 0 all, 1 A, 2 B
        QTest::addColumn<QString>("ersterTag");
        QTest::addColumn<double>("februar");
        QTest::addColumn<double>("maerz");
        QTest::addColumn<QList<double>>("jahre"); // 2017, 2027, 2028
        QTest::newRow("Umsatz, alle")
            << 0 << 0 << "01/Jan/2029" << 319.0 << 231.0 << QList<double>{500, 100, 550};
        QTest::newRow("MWSt, alle") << 1 << 0 << "01/Jan/2029" << 11.0 << 14.0 << QList<double>{40, 8, 25};
        QTest::newRow("Umsatz, Kurier A")
            << 0 << 1 << "14/Mär/2028" << 174.0 << 112.0 << QList<double>{0, 100, 286};
    }

    // The 23 newest order days (all of them counted in the months and years), February ending on the
    // 29th in 2028, the previous year in its year row only, 2016 and 2029 in no month and no year.
    void daysMonthsAndYears()
    {
        QFETCH(int, measure);
        QFETCH(int, kurier);
        seed();
        reports::UmsatzFilter filter;
        filter.measure = measure == 0 ? reports::Measure::Umsatz : reports::Measure::MWSt;
        if (kurier > 0)
            filter.kurier = kurier == 1 ? m_kurierA : m_kurierB;
        // The year argument fixes the twelve year rows as 2017..2028, index 0 to 11, and the
        // months as those of 2028.
        const reports::UmsatzTagMonatJahr result = reports::CalculateUmsatzTagMonatJahr(filter, 2028);

        // The day list is newest first, so the 2029 order heads it for all couriers, while courier
        // A's newest day is 14 March.
        QTEST(util::FormatGermanDate(util::DateFromOleDate(result.tage.first().day), u"dd/MMM/yyyy"),
              "ersterTag");
        // The unfiltered list is cut at the row limit; courier A has fewer order days and comes
        // out at 14 rows.
        QCOMPARE(result.tage.size(), kurier == 1 ? 14 : reports::kTagesUmsatzRows);
        QTEST(result.monate[1], "februar");
        QTEST(result.monate[2], "maerz");
        QFETCH(QList<double>, jahre);
        QCOMPARE(result.jahre[0], jahre[0]);
        QCOMPARE(result.jahre[10], jahre[1]);
        QCOMPARE(result.jahre[11], jahre[2]);
        // Every month other than February and March, and the year rows 2018..2026, must stay zero.
        // That shows the 2016 and 2029 orders land in no row, and the 2027 order lands only in its
        // year.
        double andere = 0;
        for (int i = 0; i < 12; ++i)
            andere += (i == 1 || i == 2) ? 0 : result.monate[std::size_t(i)];
        for (int i = 1; i < 10; ++i)
            andere += result.jahre[std::size_t(i)];
        QCOMPARE(andere, 0.0);
    }

    void cancelledOrderDayIsListedWithZero()
    {
        seed();
        const reports::UmsatzTagMonatJahr result = reports::CalculateUmsatzTagMonatJahr({}, 2028);
        // Row 0 is 1 January 2029 and row 1 is today, whose only order is cancelled; the day is
        // still listed, with an amount of 0.
        QCOMPARE(result.tage[1].day, Day(kHeute));
        QCOMPARE(result.tage[1].umsatz, 0.0);
        // Rows 2 onward are k = 0, 1, …, so the last row, k = 20, is 23 February. 2 + 21 = 23
        // rows, and 22 to 19 February are cut off.
        QCOMPARE(result.tage.last().day, Day(QDate(2028, 3, 14).addDays(-20)));
    }

    void periodSum_data()
    {
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<double>("summe");
        QTest::newRow("März") << QDate(2028, 3, 1) << QDate(2028, 3, 14) << 231.0;
        // 29 February is order k = 14, whose total is 10 + 14 = 24.
        QTest::newRow("ein Tag") << QDate(2028, 2, 29) << QDate(2028, 2, 29) << 24.0;
        // A reversed range yields 0 rather than a negative sum or a swapped range.
        QTest::newRow("Start nach Ende") << QDate(2028, 3, 14) << QDate(2028, 3, 1) << 0.0;
        QTest::newRow("nur storniert") << kHeute << kHeute << 0.0;
    }

    void periodSum()
    {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        seed();
        QTEST(reports::UmsatzZeitraum({}, Day(von), Day(bis)), "summe");
    }

    // The window: grids on opening, VAT at once on the option while the period sum waits for
    // "Anzeigen", a courier choice at once, and a print of the twelve newest days with the months and
    // years.
    // The courier window's stores reach the open window's courier box: "Alle" stays first, a new courier
    // is offered, a renamed one shows its new code and stays chosen, a deleted one goes.
    void courierBoxFollowsTheCourierStore()
    {
        // Nothing is seeded here, so the box starts with "Alle" and the two couriers from init.
        auto* window = forms::ShowMdiChild<frmAuswertungenUmsatz>();
        auto* kurier = window->findChild<QComboBox*>(QStringLiteral("combo_Kurier"));
        const auto items = [kurier] {
            QStringList texts;
            for (int i = 0; i < kurier->count(); ++i)
                texts << kurier->itemText(i);
            return texts;
        };
        QStringList erwartet = items();
        QCOMPARE(erwartet.value(0), QStringLiteral("Alle"));
        QVERIFY(erwartet.contains(QStringLiteral("O'N")));
        // Choosing the courier that is renamed later shows whether the choice survives the refresh
        // of the box.
        kurier->setCurrentIndex(kurier->findText(QStringLiteral("O'N")));
        // Saving with id -1 creates a courier and returns its new id, which is deleted again
        // below. The box appends the new code at its end.
        const qint32 neu = masterdata::SaveKurier({-1, QStringLiteral("MK"), QStringLiteral("Max"), 3}, -1);
        erwartet << QStringLiteral("MK");
        QCOMPARE(items(), erwartet);
        // Saving under the existing id renames courier B in place; its entry keeps its position
        // and the selection follows it.
        masterdata::SaveKurier({m_kurierB, QStringLiteral("ON"), QStringLiteral("O'Neill"), 1}, m_kurierB);
        erwartet.replace(erwartet.indexOf(QStringLiteral("O'N")), QStringLiteral("ON"));
        QCOMPARE(items(), erwartet);
        QCOMPARE(kurier->currentText(), QStringLiteral("ON"));
        masterdata::DeleteKurier(neu);
        erwartet.removeAll(QStringLiteral("MK"));
        QCOMPARE(items(), erwartet);
    }

    void windowShowsAndPrintsTheLists()
    {
        seed();
        // Answers the print dialogs the window raises; its records are checked after printing.
        testsupport::ScriptedDialogsGuard dialogs;
        auto* window = forms::ShowMdiChild<frmAuswertungenUmsatz>();
        auto* tage = window->findChild<tabulon::CTabulonCtrl*>(QStringLiteral("TagesUmsatzGrid"));
        auto* monate = window->findChild<tabulon::CTabulonCtrl*>(QStringLiteral("MonatsUmsatzGrid"));
        auto* jahre = window->findChild<tabulon::CTabulonCtrl*>(QStringLiteral("JahresUmsatzGrid"));
        auto* total = window->findChild<QLabel*>(QStringLiteral("lbl_TotalPreis"));
        // Day rows run 2029, today, 14 March; the first order row shows the currency and k = 0's
        // total of 10.
        QCOMPARE(Cell(tage, 0, 0), QStringLiteral("01/Jan/2029"));
        QCOMPARE(Cell(tage, 2, 0), QStringLiteral("14/Mär/2028"));
        QCOMPARE(Cell(tage, 2, 1), QStringLiteral("CHF"));
        QCOMPARE(tage->CellSet().Item(2, 2).Value().toDouble(), 10.0);
        QCOMPARE(Cell(monate, 1, 0), QStringLiteral("Feb-2028"));
        QCOMPARE(monate->CellSet().Item(1, 2).Value().toDouble(), 319.0);
        QCOMPARE(jahre->CellSet().Item(0, 0).Value().toInt(), 2017);
        QCOMPARE(jahre->CellSet().Item(11, 2).Value().toDouble(), 550.0);
        // The last of the 23 day rows, index 22, carries a back color that the row before it does
        // not.
        QCOMPARE(tage->RowSet().Item(22).BackColor(), 0xC0FFFF);
        QVERIFY(tage->RowSet().Item(21).BackColor() != 0xC0FFFF);
        // Today's only order is cancelled, so the total of the default period starts at 0.00.
        QCOMPARE(total->text(), QStringLiteral("0.00"));

        // From 1 March to today, March's 231 is summed, but only once Show is pressed.
        window->findChild<QLineEdit*>(QStringLiteral("txt_DatumVon"))->setText(QStringLiteral("01/03/2028"));
        window->findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
        QCOMPARE(total->text(), QStringLiteral("231.00"));
        // The option redraws the grids at once, February's VAT being 11, while the total keeps the
        // turnover until Show gives March's VAT of 14.
        window->findChild<QRadioButton*>(QStringLiteral("opt_MWSt"))->click();
        QCOMPARE(monate->CellSet().Item(1, 2).Value().toDouble(), 11.0);
        QCOMPARE(total->text(), QStringLiteral("231.00"));
        window->findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
        QCOMPARE(total->text(), QStringLiteral("14.00"));

        auto* kurier = window->findChild<QComboBox*>(QStringLiteral("combo_Kurier"));
        QCOMPARE(kurier->itemText(0), QStringLiteral("Alle"));
        kurier->setCurrentIndex(kurier->findText(QStringLiteral("O'N")));
        // setCurrentIndex does not emit activated, so the test raises the signal the window reacts
        // to by hand.
        emit kurier->activated(kurier->currentIndex());
        // For courier B, VAT in 2027 is 0 because that order belongs to courier A, and 2017 shows
        // B's 40.
        QCOMPARE(jahre->CellSet().Item(10, 2).Value().toDouble(), 0.0);
        QCOMPARE(jahre->CellSet().Item(0, 2).Value().toDouble(), 40.0);
        kurier->setCurrentIndex(0);
        emit kurier->activated(0);
        window->findChild<QRadioButton*>(QStringLiteral("opt_Umsatz"))->click();
        QCOMPARE(jahre->CellSet().Item(10, 2).Value().toDouble(), 100.0);

        rwtest::Print(window, *dialogs);
        // A second print request is cancelled by the scripted dialogs, so the staged rows of the
        // first print remain to be read.
        window->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click(); // cancelled: rows stay
        QVERIFY2(dialogs->Questions().size() == 2, qPrintable(dialogs->Problems()));
        // Each staged row pairs day i, month i and year i. Offset 1 is therefore today (0.0),
        // February (319.0) and 2018 (no orders), and 12 rows match the twelve printed days.
        QCOMPARE(m_program->StagedRows(QStringLiteral("PrintUmsatz")), 12);
        QCOMPARE(
            core::PrintConnection
                .Scalar(QStringLiteral("SELECT TagPeriode || '|' || TagCcy || '|' || TagUmsatz || '|' || "
                                       "MonatPeriode || '|' || MonatUmsatz || '|' || JahrPeriode || '|' || "
                                       "JahrUmsatz FROM PrintUmsatz ORDER BY ID LIMIT 1 OFFSET 1"))
                .toString(),
            QStringLiteral("15/Mär/2028|CHF|0.0|Feb-2028|319.0|2018|0.0"));
        QCOMPARE(m_program->Prints().size(), 1);
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QVERIFY2(text.contains(QStringLiteral("01/Jan/2029")) && text.contains(QStringLiteral("Feb-2028")) &&
                     text.contains(QStringLiteral("319.00")) && text.contains(QStringLiteral("2017")),
                 qPrintable(text));
        // Only the twelve newest days reach the paper.
        QVERIFY2(!text.contains(QStringLiteral("04/Mär/2028")), qPrintable(text));
        // The twelve newest days are 1 January 2029, today and 14 back to 5 March, so 4 March is
        // the first day left off.
        QVERIFY(text.contains(QStringLiteral("05/Mär/2028")));
    }

    // The window shows one measure at a time, and says which: the total from the opening on, the
    // amounts written with the program's "'" between thousands, the heading of the amount column, the
    // total's label, and the printout's title, headings and courier.
    void showsAndPrintsTheMeasureItShows_data()
    {
        QTest::addColumn<bool>("mwst");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        // The VAT row's title and headings avoid the word "Umsatz", which the last check relies
        // on.
        QTest::newRow("turnover") << false << QStringLiteral("16'789.28") << QStringLiteral("Umsatz")
                                  << QStringLiteral("Total Umsatz: CHF")
                                  << QStringLiteral("Umsatz Tag / Monat / Jahr");
        QTest::newRow("VAT") << true << QStringLiteral("1'256.17") << QStringLiteral("MWSt")
                             << QStringLiteral("Total MWSt: CHF")
                             << QStringLiteral("Mehrwertsteuer Tag / Monat / Jahr");
    }
    void showsAndPrintsTheMeasureItShows()
    {
        QFETCH(bool, mwst);
        QFETCH(QString, amount);
        QFETCH(QString, heading);
        QFETCH(QString, label);
        QFETCH(QString, title);
        // Both orders fall today, so the total on opening is 16'789.28 + 50 = 16'839.28, and
        // filtering to courier A leaves 16'789.28 in every measure's row.
        rwtest::AddOrder(Order{1000, 1, m_kurierA, kHeute, QTime(11, 0), 16789.28, 1256.17});
        rwtest::AddOrder(Order{1001, 1, m_kurierB, kHeute, QTime(11, 30), 50.0, 4.0});
        testsupport::ScriptedDialogsGuard dialogs;
        auto* window = forms::ShowMdiChild<frmAuswertungenUmsatz>();
        auto* total = window->findChild<QLabel*>(QStringLiteral("lbl_TotalPreis"));
        QCOMPARE(total->text(), QStringLiteral("16'839.28")); // today, as the day grid shows it

        auto* kurier = window->findChild<QComboBox*>(QStringLiteral("combo_Kurier"));
        kurier->setCurrentIndex(kurier->findText(QStringLiteral("AB")));
        emit kurier->activated(kurier->currentIndex());
        if (mwst)
            window->findChild<QRadioButton*>(QStringLiteral("opt_MWSt"))->click();
        // Show is pressed after the option, so the total reflects both the courier and the
        // measure.
        window->findChild<QPushButton*>(QStringLiteral("cmdShow"))->click();
        QCOMPARE(total->text(), amount);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("lbl_Ccy"))->text(), label);
        for (const char* name : {"TagesUmsatzGrid", "MonatsUmsatzGrid", "JahresUmsatzGrid"}) {
            auto* grid = window->findChild<tabulon::CTabulonCtrl*>(QLatin1String(name));
            QCOMPARE(grid->ColumnSet().Item(2).Heading(), heading);
        }
        auto* tage = window->findChild<tabulon::CTabulonCtrl*>(QStringLiteral("TagesUmsatzGrid"));
        // Row 0 of the days is today and row 11 of the years is 2028; both hold only courier A's
        // order.
        QCOMPARE(Cell(tage, 0, 2), amount);
        QCOMPARE(Cell(window->findChild<tabulon::CTabulonCtrl*>(QStringLiteral("JahresUmsatzGrid")), 11, 2),
                 amount);

        rwtest::Print(window, *dialogs);
        QCOMPARE(m_program->Prints().size(), 1);
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        // The printout must show the title, then the courier, then one heading for each of the
        // three grids, then the amount, in that order.
        QVERIFY2(reporttest::InOrder(
                     text, {title, QStringLiteral("Kurier: AB"), heading, heading, heading, amount}),
                 qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Umsatz")), !mwst);
    }
};

// Creates the application object that the widgets and the window need, then runs every private
// slot of TestUmsatz.
QTEST_MAIN(TestUmsatz)
#include "moc_ReportWindowTest.cpp"
#include "tst_umsatz.moc"
