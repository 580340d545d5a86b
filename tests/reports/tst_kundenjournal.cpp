// The customer journal and top customers window on seeded customers and orders.
#include "app/masterdata/modVerwaltungKunden.h"
#include "app/reports/frmAuswertungenBuchungsjournalPerKunde.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"

#include "ReportTestSupport.h"
#include "ReportWindowTest.h"
#include "support/ScriptedDialogs.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using rwtest::Order;

// Drives the per-customer journal window through its own widgets on a program whose clock stands
// at a fixed moment, with two customers and their orders seeded before each test. Each test looks
// a customer up through Find, then presses the window's buttons and reads the grid, the total
// label and the address box. Prints go through scripted dialogs and are checked in the staged rows
// and the text of the produced PDF. init builds a fresh program, seeds the data, registers a fake
// order entry window and opens the window; cleanup takes these down in reverse, so no test sees
// another's state.
class TestKundenjournal : public QObject {
    Q_OBJECT
private:
    // Owns the program of one test; it is reset last in cleanup, after the window and the fake
    // entry window that run inside it are gone.
    std::unique_ptr<rwtest::ProgramAt> m_program;
    // Opened in init and deleted in cleanup; every helper below searches its children.
    frmAuswertungenBuchungsjournalPerKunde* m_window = nullptr;
    // Ids returned when init seeds the customers; the lookup rows expect the first seeded customer
    // at number 1 and the second at number 2.
    qint32 m_huber = 0;
    qint32 m_meier = 0;

    // Finds a widget of type T by its object name anywhere below the window; the callers use the
    // result directly, so each name passed here must match a widget of the window.
    template <class T> T* Child(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    // The one grid that holds both the journal rows and the top-customers list, looked up again on
    // each call.
    forms::ListGrid* Grid() { return Child<forms::ListGrid>("KundenStatsGrid"); }

    // Collects the text of one column from top to bottom, so tests compare a whole column as a
    // list; an empty grid gives an empty list.
    QStringList Column(int column)
    {
        QStringList cells;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row)
            cells << Grid()->CellText(row, column);
        return cells;
    }

    // Looks a customer up as a user would: the search kind is checked before the text is entered
    // and load is clicked, so the load runs with that kind; by default the text is taken as a
    // customer number.
    void Find(const QString& text, bool kundenNummer = true)
    {
        Child<QRadioButton>(kundenNummer ? "opt_KundenNummer" : "opt_TelefonNummer")->setChecked(true);
        Child<QLineEdit>("txt_KundenID")->setText(text);
        Child<QPushButton>("cmdLoad")->click();
    }

private slots:
    void init()
    {
        // The fixed clock puts every seeded order a few days before the program's now.
        m_program = std::make_unique<rwtest::ProgramAt>(QDateTime(QDate(2028, 3, 15), QTime(12, 0)));
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        // The first customer gets two phone numbers so the lookup rows can find him by either; the
        // second customer gets one.
        m_huber = rwtest::AddKunde(QStringLiteral("Huber"), QStringLiteral("Zürich"),
                                   QStringLiteral("0441112233"), QStringLiteral("0791112233"));
        m_meier =
            rwtest::AddKunde(QStringLiteral("Meier"), QStringLiteral("Bern"), QStringLiteral("0312223344"));
        // The first customer's orders, 3001 on the 10th for 40 and 3002 on the 1st for 60, are
        // seeded out of date order, so the journal's sort by delivery day shows in
        // journalShowsOpensAndPrints.
        rwtest::AddOrder(Order{3001, m_huber, -1, QDate(2028, 3, 10), QTime(12, 0), 40});
        rwtest::AddOrder(Order{3002, m_huber, -1, QDate(2028, 3, 1), QTime(12, 0), 60});
        rwtest::AddOrder(Order{3003, m_meier, -1, QDate(2028, 3, 5), QTime(12, 0), 25});
        // A cancelled order on a day between the others; the journals of both customers are
        // expected without it.
        rwtest::CancelOrder(3004, QDate(2028, 3, 6));
        // Opening an order from the grid goes through this registry, so a double-click creates the
        // fake entry window, whose loaded list records each request, instead of the real one.
        core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                    [] { return forms::Instance<rwtest::FakeAuftragserfassung>(); });
        m_window = forms::ShowMdiChild<frmAuswertungenBuchungsjournalPerKunde>();
    }

    void cleanup()
    {
        delete m_window;
        // Existing gives the fake only if a double-click created one; deleting a null pointer does
        // nothing, so tests that open no order need no special case.
        delete forms::Existing<rwtest::FakeAuftragserfassung>();
        core::ClearWorkingWindows();
        m_program.reset();
    }

    void lookup_data()
    {
        QTest::addColumn<bool>("kundenNummer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name"); // empty: no customer
        // Number 2 is the second seeded customer; seven digits with leading zeros still find the
        // first, while eight digits, an unknown number and letters find nobody.
        QTest::newRow("Kunden-Nr") << true << "2"
                                   << "Meier";
        QTest::newRow("7 Stellen") << true << "0000001"
                                   << "Huber";
        QTest::newRow("8 Stellen") << true << "00000001"
                                   << "";
        QTest::newRow("unbekannt") << true << "77"
                                   << "";
        QTest::newRow("keine Zahl") << true << "abc"
                                    << "";
        // A phone lookup matches the stored number also without its leading zero, and also matches
        // the first customer's second number.
        QTest::newRow("Telefon") << false << "0441112233"
                                 << "Huber";
        QTest::newRow("ohne Null") << false << "441112233"
                                   << "Huber";
        QTest::newRow("Natel") << false << "0791112233"
                               << "Huber";
        QTest::newRow("Telefon unbekannt") << false << "0440000000"
                                           << "";
    }

    void lookup()
    {
        QFETCH(bool, kundenNummer);
        QFETCH(QString, text);
        QFETCH(QString, name);
        Find(text, kundenNummer);
        const QString adresse = Child<QPlainTextEdit>("txt_KundenAdresse")->toPlainText();
        // contains with an empty name is always true, so this line only checks rows that expect a
        // customer; the next line covers the others by requiring an empty box.
        QCOMPARE(adresse.contains(name), true);
        QCOMPARE(adresse.isEmpty(), name.isEmpty());
        // Show is on only once a customer is found; Print stays off in every row, as no journal
        // has been shown yet.
        QCOMPARE(Child<QPushButton>("cmdShow")->isEnabled(), !name.isEmpty());
        QVERIFY(!Child<QPushButton>("cmdPrint")->isEnabled());
    }

    // The address box shows the customer found as he is stored now, also after a store made elsewhere; a
    // store of another customer leaves it alone.
    void addressFollowsTheCustomerStore()
    {
        Find(QString::number(m_huber));
        auto* adresse = Child<QPlainTextEdit>("txt_KundenAdresse");
        // The check relies on the seeded address holding Gasse 1.
        QVERIFY(adresse->toPlainText().contains(QStringLiteral("Gasse 1")));
        std::optional<masterdata::Kunde> huber = masterdata::LoadKunde(m_huber);
        QVERIFY(huber);
        huber->txt_Strasse = QStringLiteral("Bergstrasse 1");
        // The store goes through masterdata and not through this window, yet the box must show the
        // new street without another load.
        masterdata::SaveKunde(*huber, m_huber);
        QVERIFY(adresse->toPlainText().contains(QStringLiteral("Bergstrasse 1")));
        QVERIFY(!adresse->toPlainText().contains(QStringLiteral("Gasse 1")));

        std::optional<masterdata::Kunde> meier = masterdata::LoadKunde(m_meier);
        QVERIFY(meier);
        meier->txt_Strasse = QStringLiteral("Weg 2");
        masterdata::SaveKunde(*meier, m_meier);
        // After storing the other customer the box still starts with the first customer's name and
        // shows none of the other's address.
        QVERIFY(adresse->toPlainText().startsWith(QStringLiteral("Huber")));
        QVERIFY(!adresse->toPlainText().contains(QStringLiteral("Weg 2")));
    }

    // The journal by delivery day, its total and print; a customer found afterwards prints as his own.
    void journalShowsOpensAndPrints()
    {
        // The guard answers the print dialogs of both prints below from its script for the rest of
        // the test.
        testsupport::ScriptedDialogsGuard dialogs;
        Find(QString::number(m_huber));
        // Show lists the found customer's orders by delivery day, 3002 of the 1st before 3001 of
        // the 10th, and totals 60 + 40 = 100.00.
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(Column(2), (QStringList{"3002", "3001"}));
        QCOMPARE(Column(0), (QStringList{"01/03/2028", "10/03/2028"}));
        QCOMPARE(Column(4), (QStringList{"60.00 CHF", "40.00 CHF"}));
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("100.00"));
        QVERIFY(Child<QPushButton>("cmdPrint")->isEnabled());

        // Double-clicking row 1, order 3001, opens it in the registered fake, which records the
        // request as 3001:3001.
        emit Grid()->rowDoubleClicked(1, 0);
        QCOMPARE(forms::Existing<rwtest::FakeAuftragserfassung>()->loaded, QStringList{"3001:3001"});

        rwtest::Print(m_window, *dialogs);
        // Printing stages one row per journal line, two here, and the PDF lists name, days, order
        // numbers in grid order and the total.
        QCOMPARE(m_program->StagedRows(QStringLiteral("PrintKundenUmsatz")), 2);
        QString text = mwtest::PdfText(m_program->Prints().last().pdfFile);
        QVERIFY2(
            reporttest::InOrder(text, {"Huber Anna", "01/03/2028", "3002", "10/03/2028", "3001", "100.00"}),
            qPrintable(text));

        // The second customer is found by phone and Show is not pressed; Print must still print
        // his own journal, and the grid and total follow it with 3003 and 25.00.
        Find(QStringLiteral("0312223344"), false);
        rwtest::Print(m_window, *dialogs);
        QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
        QCOMPARE(m_program->Prints().size(), 2);
        text = mwtest::PdfText(m_program->Prints().last().pdfFile);
        QVERIFY2(reporttest::InOrder(text, {"Meier Anna", "3003", "25.00"}) &&
                     !text.contains(QStringLiteral("3001")),
                 qPrintable(text));
        QCOMPARE(Column(2), QStringList{"3003"});
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("25.00"));
    }

    void notANumberIsRefused()
    {
        // A valid lookup comes first, so the refusal below comes from the emptied field and not
        // from a customer never found.
        Find(QString::number(m_huber));
        Child<QLineEdit>("txt_KundenID")->setText(QString());
        testsupport::ScriptedDialogsGuard dialogs;
        // Show with an empty field gives exactly one message box and leaves the grid empty.
        Child<QPushButton>("cmdShow")->click();
        QCOMPARE(dialogs->Questions().size(), 1);
        QCOMPARE(dialogs->Last().title, QStringLiteral("Ungültige Kunden-Nr."));
        QCOMPARE(dialogs->Last().text, QStringLiteral("Keine gültige Kunden-Nr."));
        QVERIFY(Column(2).isEmpty());
    }

    // Twenty places by turnover, every customer tied at the twentieth listed; the list is not printed
    // and opens no order.
    void topCustomersKeepTies()
    {
        // 18 customers with 1000 down to 830, Huber 19th with 100, three tied at 30 on the 20th place,
        // then Meier with 25 and one more with 1.
        QList<qint32> kunden;
        // The 22 extra customers follow the two seeded in init; the i-th of the first 18 gets 1000
        // - 10 i, that is 1000 down to 830.
        for (int i = 0; i < 22; ++i)
            kunden << rwtest::AddKunde(QStringLiteral("Kunde%1").arg(i), QStringLiteral("Ort"));
        int trx = 5000;
        for (int i = 0; i < 18; ++i)
            rwtest::AddOrder(Order{trx++, kunden[i], -1, QDate(2028, 1, 1), QTime(12, 0), 1000.0 - 10 * i});
        for (int i = 18; i < 21; ++i)
            rwtest::AddOrder(Order{trx++, kunden[i], -1, QDate(2028, 1, 1), QTime(12, 0), 30});
        rwtest::AddOrder(Order{trx++, kunden[21], -1, QDate(2028, 1, 1), QTime(12, 0), 1});
        // A journal is shown first, so the top list has to replace it, clear the address and turn
        // Print off.
        Find(QString::number(m_huber));
        Child<QPushButton>("cmdShow")->click();

        Child<QPushButton>("cmdTop20Clients")->click();
        const QStringList ids = Column(1);
        // 22 rows: the 18 big customers, m_huber 19th with 100 at index 18, and all three tied at
        // 30; m_meier with 25 and the last customer with 1 fall below.
        QCOMPARE(ids.size(), 22);
        QCOMPARE(ids.first(), QString::number(kunden[0]));
        QCOMPARE(ids[18], QString::number(m_huber));
        QCOMPARE(ids.mid(19), (QStringList{QString::number(kunden[18]), QString::number(kunden[19]),
                                           QString::number(kunden[20])}));
        QVERIFY(!ids.contains(QString::number(m_meier)));
        // The top list carries no order numbers, so that column is empty in every row.
        QCOMPARE(Column(2), QStringList(22, QString()));
        // 18 × (1000 + 830) / 2 = 16470, plus 100 and 3 × 30 gives 16660, shown with an apostrophe
        // as thousands separator.
        QCOMPARE(Child<QLabel>("lbl_TotalPreis")->text(), QStringLiteral("16'660.00"));
        QVERIFY(!Child<QPushButton>("cmdPrint")->isEnabled());
        QVERIFY(Child<QPlainTextEdit>("txt_KundenAdresse")->toPlainText().isEmpty());
        // A double-click on the top list opens no order, so no fake entry window exists
        // afterwards.
        emit Grid()->rowDoubleClicked(0, 0);
        QVERIFY(!forms::Existing<rwtest::FakeAuftragserfassung>());
    }
};

// Generates the main function that runs this test class.
QTEST_MAIN(TestKundenjournal)
#include "moc_ReportWindowTest.cpp"
#include "tst_kundenjournal.moc"
