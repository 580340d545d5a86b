// The booking journal window on seeded orders: its filters, total, order opening, pop-up sorts and print.
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/masterdata/modVerwaltungKuriere.h"
#include "app/orders/frmPopUpMenu.h"
#include "app/reports/frmAuswertungenBuchungsjournal.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"

#include "ReportTestSupport.h"
#include "ReportWindowTest.h"
#include "support/RecordedWaits.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

using rwtest::Order;

// Each test gets a fresh program from init with four seeded orders and an open journal window, and
// cleanup tears all of it down again.
class TestBuchungsjournal : public QObject {
    Q_OBJECT
private:
    // Built anew in init with its clock set to 15 March 2028 at noon, which is why the window
    // opens with 15/03/2028 as its date; reset last in cleanup, after the windows are deleted.
    std::unique_ptr<rwtest::ProgramAt> m_program;
    // Owned by the test: created in init and deleted in cleanup.
    frmAuswertungenBuchungsjournal* m_window = nullptr;

    // Looks a child up by object name; findChild gives nullptr on a missing name or a wrong type,
    // and callers dereference the result unchecked.
    template <class T> T* Child(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    forms::ListGrid* Grid() { return Child<forms::ListGrid>("JournalGrid"); }

    // Column 2 of the grid holds the order number, so this gives the shown orders top to bottom.
    QStringList Numbers()
    {
        QStringList numbers;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row)
            numbers << Grid()->CellText(row, 2);
        return numbers;
    }

    // click() toggles, so passing true switches a box on only from the opening state, where only
    // check_AlleBuchungen is checked; dates and courier are set whatever the boxes say.
    void SetFilter(bool datum, bool kurier, const QString& von, const QString& bis, const QString& code)
    {
        if (datum)
            Child<QCheckBox>("check_Datum")->click();
        if (kurier)
            Child<QCheckBox>("check_Kurier")->click();
        Child<QLineEdit>("txt_DatumVon")->setText(von);
        Child<QLineEdit>("txt_DatumBis")->setText(bis);
        auto* combo = Child<QComboBox>("combo_Kurier");
        // findText returns -1 for a code not in the box, which leaves no courier chosen.
        combo->setCurrentIndex(combo->findText(code));
    }

    // Ordering by ID gives the rows in the order the print staged them.
    QStringList StagedNumbers()
    {
        QStringList numbers;
        QSqlQuery query = core::PrintConnection.Query(
            QStringLiteral("SELECT AuftragsNr FROM PrintBuchungsJournal ORDER BY ID"));
        while (query.next())
            numbers << query.value(0).toString();
        return numbers;
    }

    QString Heading()
    {
        return core::PrintConnection.Scalar(QStringLiteral("SELECT BuchungsJournalVonBis FROM PrintSettings"))
            .toString();
    }

private slots:
    // Seeds 2001 (Huber, AB, 10 Mar, 50), 2002 (Meier, O'N, 12 Mar, 30.50), a cancelled 2003 on 12
    // Mar and 2004 (Huber, O'N, 1 Feb, 1234.50); the expected lists and totals below are traced
    // from these.
    void init()
    {
        m_program = std::make_unique<rwtest::ProgramAt>(QDateTime(QDate(2028, 3, 15), QTime(12, 0)));
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        const qint32 ab = rwtest::AddKurier(QStringLiteral("AB"));
        const qint32 on = rwtest::AddKurier(QStringLiteral("O'N"));
        const qint32 huber = rwtest::AddKunde(QStringLiteral("Huber"), QStringLiteral("Zürich"));
        const qint32 meier = rwtest::AddKunde(QStringLiteral("Meier"), QStringLiteral("Bern"));
        rwtest::AddOrder(Order{2001, huber, ab, QDate(2028, 3, 10), QTime(12, 0), 50});
        rwtest::AddOrder(Order{2002, meier, on, QDate(2028, 3, 12), QTime(12, 0), 30.5});
        rwtest::CancelOrder(2003, QDate(2028, 3, 12));
        rwtest::AddOrder(Order{2004, huber, on, QDate(2028, 2, 1), QTime(12, 0), 1234.5});
        // Registers the order entry window under its name so a double click in the journal opens
        // the fake, whose loaded list shows what was asked for.
        core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                    [] { return forms::Instance<rwtest::FakeAuftragserfassung>(); });
        m_window = forms::ShowMdiChild<frmAuswertungenBuchungsjournal>();
    }

    void cleanup()
    {
        // The journal goes first, then the windows it may have opened, so each is gone before
        // m_program resets.
        delete m_window;
        delete forms::Existing<rwtest::FakeAuftragserfassung>();
        core::ClearWorkingWindows();
        delete forms::Existing<orders::frmPopUpMenu>();
        m_program.reset();
    }

    void opensWithTodayAndNothingShown()
    {
        QCOMPARE(Child<QLineEdit>("txt_DatumVon")->text(), QStringLiteral("15/03/2028"));
        QCOMPARE(Child<QLabel>("lbl_Ccy")->text(), QStringLiteral("Total Umsatz: CHF"));
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("0.00"));
        QVERIFY(Numbers().isEmpty()); // the bookings of 10 October 1999
        // Index -1 means no courier is chosen yet.
        QCOMPARE(Child<QComboBox>("combo_Kurier")->currentIndex(), -1);
        QVERIFY(Child<QCheckBox>("check_AlleBuchungen")->isChecked());
    }

    // A customer or a courier stored while the journal is shown appears in its list as stored now.
    void listFollowsTheCustomerAndCourierStores_data()
    {
        // Column 3 shows the customer as name, first name and town, column 4 the courier code.
        QTest::addColumn<bool>("kunde");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("customer renamed")
            << true << 3 << QStringLiteral("Meier Anna, Bern") << QStringLiteral("Meier-Keller Anna, Bern");
        QTest::newRow("courier renamed") << false << 4 << QStringLiteral("O'N") << QStringLiteral("ON");
    }
    void listFollowsTheCustomerAndCourierStores()
    {
        QFETCH(bool, kunde);
        QFETCH(int, column);
        QFETCH(QString, before);
        QFETCH(QString, after);
        Child<QPushButton>("cmdShow")->click();
        // indexOf gives -1 when 2002 is not listed, which the next check catches before any cell
        // is read.
        const int row = int(Numbers().indexOf(QStringLiteral("2002")));
        QVERIFY(row >= 0);
        QCOMPARE(Grid()->CellText(row, column), before);
        // The seeded ids are locals of init, so the customer and courier of order 2002 are read
        // back from the order master table.
        const auto idOf = [](const char* column) {
            return core::MainConnection
                .Scalar(QStringLiteral(
                            "SELECT %1 FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_TrxNr = 2002")
                            .arg(QLatin1String(column)))
                .toInt();
        };
        if (kunde) {
            const qint32 id = idOf("lng_KundenID");
            std::optional<masterdata::Kunde> meier = masterdata::LoadKunde(id);
            QVERIFY(meier);
            meier->txt_Name = QStringLiteral("Meier-Keller");
            // No second click on cmdShow follows: the row must change from the store alone.
            masterdata::SaveKunde(*meier, id);
        } else {
            const qint32 id = idOf("lng_KurierID");
            // Keeps the courier's id and changes only its code, from O'N to ON.
            masterdata::SaveKurier({id, QStringLiteral("ON"), QStringLiteral("O'Neill"), 1}, id);
        }
        QCOMPARE(Grid()->CellText(row, column), after);
    }

    // The courier window's stores reach the open journal's courier box; the courier chosen stays chosen
    // while it exists.
    void courierBoxFollowsTheCourierStore()
    {
        auto* combo = Child<QComboBox>("combo_Kurier");
        auto items = [combo] {
            QStringList texts;
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
            return texts;
        };
        QStringList erwartet = items();
        QVERIFY(erwartet.contains(QStringLiteral("O'N")));
        combo->setCurrentIndex(combo->findText(QStringLiteral("O'N")));
        // An id of -1 stores a new courier and returns its id, which the rename below reuses.
        const qint32 neu = masterdata::SaveKurier({-1, QStringLiteral("MK"), QStringLiteral("Max"), 3}, -1);
        erwartet << QStringLiteral("MK");
        QCOMPARE(items(), erwartet);
        QCOMPARE(combo->currentText(), QStringLiteral("O'N"));
        // Deleting the chosen courier removes it from the box and clears the choice to index -1.
        masterdata::DeleteKurier(combo->currentData().toInt());
        erwartet.removeAll(QStringLiteral("O'N"));
        QCOMPARE(items(), erwartet);
        QCOMPARE(combo->currentIndex(), -1);
        combo->setCurrentIndex(combo->findText(QStringLiteral("MK")));
        // Renaming the chosen courier keeps it chosen under its new code.
        masterdata::SaveKurier({neu, QStringLiteral("MX"), QStringLiteral("Max"), 3}, neu);
        erwartet.replace(erwartet.indexOf(QStringLiteral("MK")), QStringLiteral("MX"));
        QCOMPARE(items(), erwartet);
        QCOMPARE(combo->currentText(), QStringLiteral("MX"));
    }

    void checkBoxesKeepOneRule_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("states"); // Alle, Datum, Kurier
        // Switching on a filter clears Alle; switching the last filter off again brings Alle back.
        QTest::newRow("Datum") << QStringList{"check_Datum"} << "010";
        QTest::newRow("Datum und Kurier") << QStringList{"check_Datum", "check_Kurier"} << "011";
        QTest::newRow("Datum wieder aus") << QStringList{"check_Datum", "check_Datum"} << "100";
        // Clicking Alle clears both filters, and clicking it while it is the only box checked
        // leaves it checked.
        QTest::newRow("Alle löscht die Filter")
            << QStringList{"check_Datum", "check_Kurier", "check_AlleBuchungen"} << "100";
        QTest::newRow("Alle allein bleibt") << QStringList{"check_AlleBuchungen"} << "100";
    }

    void checkBoxesKeepOneRule()
    {
        QFETCH(QStringList, clicks);
        for (const QString& name : clicks)
            m_window->findChild<QCheckBox*>(name)->click();
        QString states;
        for (const char* name : {"check_AlleBuchungen", "check_Datum", "check_Kurier"})
            states += Child<QCheckBox>(name)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        QTEST(states, "states");
    }

    void filtersListTotalAndPrint_data()
    {
        QTest::addColumn<bool>("datum");
        QTest::addColumn<bool>("kurier");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("heading");
        // With no filter the typed dates are ignored: 50 + 30.50 + 1234.50 = 1315.00, the
        // cancelled 2003 adding nothing, listed by date with 2004 from February first.
        QTest::newRow("alle") << false << false << "01/03/2028"
                              << "12/03/2028" << QStringList{"2004", "2001", "2002", "2003"} << "1'315.00"
                              << "Alle Buchungen";
        // From 1 to 12 March: 2001, 2002 and the cancelled 2003, 50 + 30.50 = 80.50.
        QTest::newRow("Datum") << true << false << "01/03/2028"
                               << "12/03/2028" << QStringList{"2001", "2002", "2003"} << "80.50"
                               << "01/03/2028 - 12/03/2028";
        // Only courier O'N: 2004 and 2002, 1234.50 + 30.50 = 1265.00, with the courier appended to
        // the heading.
        QTest::newRow("Kurier") << false << true << "01/03/2028"
                                << "12/03/2028" << QStringList{"2004", "2002"} << "1'265.00"
                                << "Alle Buchungen / Kurier: O'N";
        // The unpadded date 1/3/2028 is accepted and printed padded as 01/03/2028; 2004 drops out
        // because it is in February.
        QTest::newRow("Datum und Kurier") << true << true << "1/3/2028"
                                          << "15/03/2028" << QStringList{"2002"} << "30.50"
                                          << "01/03/2028 - 15/03/2028 / Kurier: O'N";
        QTest::newRow("leer") << true << false << "01/01/2027"
                              << "31/01/2027" << QStringList{} << "0.00"
                              << "01/01/2027 - 31/01/2027";
        // A start after the end lists nothing and keeps both dates in the heading as typed.
        QTest::newRow("Start nach Ende") << true << false << "12/03/2028"
                                         << "01/03/2028" << QStringList{} << "0.00"
                                         << "12/03/2028 - 01/03/2028";
    }

    void filtersListTotalAndPrint()
    {
        QFETCH(bool, datum);
        QFETCH(bool, kurier);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QStringList, numbers);
        SetFilter(datum, kurier, von, bis, QStringLiteral("O'N"));
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Numbers(), numbers);
        QTEST(Child<QLabel>("lbl_TotalPreis")->text(), "total");

        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        // Queues the answer for the printer dialog that cmdPrint raises; AsScripted then reports
        // any dialog that went otherwise.
        rwtest::QueueDrucker(*dialogs);
        Child<QPushButton>("cmdPrint")->click();
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(StagedNumbers(), numbers);
        QTEST(Heading(), "heading");
        QCOMPARE(m_program->Prints().size(), 1);
        // Exactly one print, of the journal report.
        QVERIFY(m_program->Prints().first().request.reportFile.endsWith(
            QStringLiteral("Reports/rep_Buchungsjournal.rpt")));
        const QString text = mwtest::PdfText(m_program->Prints().first().pdfFile);
        QFETCH(QString, heading);
        // The heading and then each order number must appear in this order in the PDF text.
        QVERIFY2(reporttest::InOrder(text, QStringList{heading} + numbers), qPrintable(text));
        QFETCH(QString, total);
        QVERIFY2(text.contains(QStringLiteral("Total Umsatz:")) && text.contains(total), qPrintable(text));
    }

    void courierFilterWithoutCourierShowsMessage()
    {
        // Both flags false leave the boxes as opened, so all four orders are shown.
        SetFilter(false, false, QString(), QString(), QString());
        Child<QPushButton>("cmdShow")->click();
        const QStringList before = Numbers();
        QCOMPARE(before.size(), 4);
        Child<QCheckBox>("check_Kurier")->click();
        // The Kurier filter is on but no courier is chosen.
        Child<QComboBox>("combo_Kurier")->setCurrentIndex(-1);
        testsupport::ScriptedDialogsGuard dialogs;
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Kurier"));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Sie müssen zuerst einen Kurier auswählen."));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Information);
        // The message stops the show: list and total keep the previous values.
        QCOMPARE(Numbers(), before);
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("1'315.00"));
        // Printing with the same filters asks the same and prints nothing.
        Child<QPushButton>("cmdPrint")->click();
        QCOMPARE(dialogs->Questions().size(), 2);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Kurier"));
        QVERIFY(m_program->Prints().isEmpty());
    }

    // A print never puts old rows under new headings: a list not shown yet, or whose dates changed
    // since, is shown first.
    void printComputesWhatTheFiltersSay()
    {
        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        // The filter is set but cmdShow is never clicked before printing.
        SetFilter(true, false, QStringLiteral("01/02/2028"), QStringLiteral("29/02/2028"), QString());
        rwtest::QueueDrucker(*dialogs);
        Child<QPushButton>("cmdPrint")->click();
        // The print first computes the list, so only February's 2004 is staged and shown too.
        QCOMPARE(StagedNumbers(), QStringList{"2004"});
        QCOMPARE(Heading(), QStringLiteral("01/02/2028 - 29/02/2028"));
        QCOMPARE(Numbers(), QStringList{"2004"});

        // Changing only the end date, again without showing, must still make the print recompute.
        Child<QLineEdit>("txt_DatumBis")->setText(QStringLiteral("10/03/2028"));
        rwtest::QueueDrucker(*dialogs);
        Child<QPushButton>("cmdPrint")->click();
        QCOMPARE(StagedNumbers(), (QStringList{"2004", "2001"}));
        QCOMPARE(Heading(), QStringLiteral("01/02/2028 - 10/03/2028"));
        // 1234.50 for 2004 plus 50 for 2001 gives 1284.50.
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("1'284.50"));
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    }

    // At the window's opening size the list shows its last column whole: its heading and the largest
    // amount fit the column, and the column ends inside the list, also with the scroll bar of a long
    // list; in the program's own font and in the test's.
    void lastColumnFitsAtOpeningSize_data()
    {
        QTest::addColumn<bool>("programmschrift");
        QTest::newRow("Schrift des Programms") << true;
        QTest::newRow("Schrift des Tests") << false;
    }
    void lastColumnFitsAtOpeningSize()
    {
        QFETCH(bool, programmschrift);
        const QFont testschrift = QApplication::font();
        if (programmschrift)
            forms::UseDesignFont();
        // Restores the test font even when a check returns early, so later rows and tests are
        // unaffected.
        const auto zurueck = qScopeGuard([&] { QApplication::setFont(testschrift); });
        // Forty more orders, 3000 to 3039, at the widest amount fill the list far enough to need
        // the vertical scroll bar.
        for (int i = 0; i < 40; ++i)
            rwtest::AddOrder(Order{3000 + i, 1, -1, QDate(2028, 3, 14), QTime(12, 0), 99999.95});
        Child<QPushButton>("cmdShow")->click();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Lets pending layout finish before widths are measured.
        QCoreApplication::processEvents();
        auto* grid = Grid();
        QVERIFY(grid->verticalScrollBar()->isVisible());
        const int last = grid->model()->columnCount() - 1;
        QCOMPARE(grid->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("Auftragstotal"));
        // The header margin applies on both sides of the heading text.
        const int margin =
            grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        QVERIFY(grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Auftragstotal")) +
                    2 * margin <=
                grid->columnWidth(last));
        int row = 0;
        while (row < grid->model()->rowCount() && Grid()->CellText(row, 2) != QStringLiteral("3000"))
            ++row;
        QCOMPARE(grid->CellText(row, last), QStringLiteral("99999.95 CHF"));
        // A cell's text margin on each side, taken as the focus frame margin plus one.
        const int cellMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        QVERIFY(grid->fontMetrics().horizontalAdvance(grid->CellText(row, last)) + 2 * cellMargin + 1 <=
                grid->columnWidth(last));
        // The last column's right edge must lie inside the viewport, so it is fully visible
        // without horizontal scrolling.
        QVERIFY2(grid->columnViewportPosition(last) + grid->columnWidth(last) <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(grid->columnViewportPosition(last))
                                .arg(grid->columnWidth(last))
                                .arg(grid->viewport()->width())));
    }

    // The pop-up menu's sorts are ascending and keep the query for the print; a double click opens the
    // order of its row, a cancelled one not.
    void sortsAndOpensOrders()
    {
        Child<QPushButton>("cmdShow")->click();
        // The right click aims the pop-up form's journal menu at this window; its entries sort.
        emit Grid()->customContextMenuRequested(QPoint(5, 5));
        auto* popUp = forms::Existing<orders::frmPopUpMenu>();
        QVERIFY(popUp);
        QCOMPARE(popUp->BuchungJournalZiel(), m_window);
        const auto choose = [popUp](const char* entry) {
            popUp->mnBuchungJournal()->findChild<QAction*>(QLatin1String(entry))->trigger();
        };
        // Ascending by amount: the cancelled 2003 first, then 30.50, 50 and 1234.50.
        choose("mnBuchungJournalBetrag");
        QCOMPARE(Numbers(), (QStringList{"2003", "2002", "2001", "2004"}));
        // By courier: 2003 without a courier first, then AB's 2001, then O'N's 2004 and 2002.
        choose("mnBuchungJournalKurier");
        QCOMPARE(Numbers(), (QStringList{"2003", "2001", "2004", "2002"}));
        // Choosing the same sort again keeps it ascending and does not reverse it.
        choose("mnBuchungJournalKurier");
        QCOMPARE(Numbers(), (QStringList{"2003", "2001", "2004", "2002"}));
        choose("mnBuchungJournalAuftragsNr");
        QCOMPARE(Numbers(), (QStringList{"2001", "2002", "2003", "2004"}));
        QCOMPARE(Grid()->CellText(0, 0), QStringLiteral("10/03/2028"));
        QCOMPARE(Grid()->CellText(0, 5), QStringLiteral("50.00 CHF"));
        // Row 2 is the cancelled 2003, which shows STORNIERT in the customer column.
        QCOMPARE(Grid()->CellText(2, 3), QStringLiteral("STORNIERT"));

        // A double click on the cancelled row opens no order window.
        emit Grid()->rowDoubleClicked(2, 0);
        QVERIFY(!forms::Existing<rwtest::FakeAuftragserfassung>());
        emit Grid()->rowDoubleClicked(1, 0);
        auto* auftrag = forms::Existing<rwtest::FakeAuftragserfassung>();
        QVERIFY(auftrag);
        // Row 1 is 2002 after the number sort, and the fake records the order it was asked to
        // load.
        QCOMPARE(auftrag->loaded, QStringList{"2002:2002"});

        testsupport::ScriptedDialogsGuard dialogs;
        testsupport::RecordedWaits waits;
        rwtest::QueueDrucker(*dialogs);
        Child<QPushButton>("cmdPrint")->click();
        // The staged rows follow the date order of the shown query, not the number sort in the
        // grid.
        QCOMPARE(StagedNumbers(), (QStringList{"2004", "2001", "2002", "2003"}));
        // Printing asked for exactly one wait, of the length used after writing.
        QCOMPARE(waits.requested(), QList<int>{forms::WaitAfterWriteMs});
    }
};

QTEST_MAIN(TestBuchungsjournal)
#include "moc_ReportWindowTest.cpp"
#include "tst_buchungsjournal.moc"
