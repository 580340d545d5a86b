#include "MaskWindowTest.h"
#include "MasterDataTest.h"

#include "app/core/WorkingWindows.h"
#include "app/masterdata/frmVerwaltungAnruferListe.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/ListGrid.h"
#include "platform/forms/Wait.h"
#include "support/OrderEntryStandIn.h"
#include "support/ScriptedDialogs.h"

#include <QHeaderView>
#include <QPushButton>
#include <QtTest>

namespace {

// A logged call; returns its lng_ID.
qint32 AddCall(const QString& number, double tag, int flag = 0)
{
    // Time and date text are the same for every call. Only the number, lng_Datum and flag_Kunde
    // vary. The list is ordered by lng_Datum with the largest value first. A flag of 0 shows as
    // "verpasst" and 1 as "empfangen".
    return mdtest::Insert(QStringLiteral("tbl_Verwaltung_AnruferListe"),
                          {"txt_Telefon", "txt_Zeit", "txt_Datum", "lng_Datum", "flag_Kunde"},
                          {number, QStringLiteral("12:00:00"), QStringLiteral("12/12/2026"), tag, flag});
}

// Reads back one call's flag_Kunde so a test can see exactly which row was marked as received.
int Flag(qint32 id)
{
    return mdtest::Scalar(
               QStringLiteral("SELECT flag_Kunde FROM tbl_Verwaltung_AnruferListe WHERE lng_ID = ?"), {id})
        .toInt();
}

} // namespace

// The caller list, tried as an operator uses it.
class TestFrmVerwaltungAnruferListe : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new program for each test means the call table starts empty, and the QVERIFY2 stops
        // the test with the program's own error text if it could not be set up.
        m_program = std::make_unique<mwtest::Program>();
        QVERIFY2(m_program->isValid(), qPrintable(m_program->error()));
        m_auftrag = std::make_unique<testsupport::OrderEntryStandIn>();
        core::RegisterWorkingWindow(QStringLiteral("frmAuftragswesenAuftragserfassung"),
                                    [this] { return m_auftrag.get(); });
    }
    void cleanup()
    {
        // The window goes first because it may still refer to the registered order-entry window
        // and the program's database.
        m_window.reset();
        core::ClearWorkingWindows();
        m_auftrag.reset();
        m_program.reset();
    }

    void listsTheNewestCallFirstWithItsStatus();
    void takingACallerOverMarksThatCallOnly_data();
    void takingACallerOverMarksThatCallOnly();
    void aDoubleClickOnAnEmptyListOnlyCloses();
    void emptyingTheListAsksFirst_data();
    void emptyingTheListAsksFirst();
    void aRefusedMarkIsReportedAndTheCallerStillTakenOver();

private:
    frmVerwaltungAnruferListe* Open()
    {
        // Replacing m_window destroys any earlier window, so a second Open reloads the list from
        // the table and shows flags written by the first window.
        m_window = std::make_unique<frmVerwaltungAnruferListe>();
        m_window->show();
        return m_window.get();
    }
    forms::ListGrid* Grid()
    {
        return m_window->findChild<forms::ListGrid*>(QStringLiteral("TelefonListeGrid"));
    }
    QStringList Column(int column)
    {
        // Collects one column's display text in row order. The list is empty when the grid has no
        // rows.
        QStringList texts;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row) {
            texts << Grid()->CellText(row, column);
        }
        return texts;
    }

    std::unique_ptr<mwtest::Program> m_program;
    std::unique_ptr<testsupport::OrderEntryStandIn> m_auftrag;
    std::unique_ptr<frmVerwaltungAnruferListe> m_window;
};

void TestFrmVerwaltungAnruferListe::listsTheNewestCallFirstWithItsStatus()
{
    // Tags 0.25, 0.75 and 0.5 are inserted out of order. Listed largest first, the order is
    // 0443333333, then the withheld number, then 0441111111. Only the 0.75 call has flag 1, so
    // only the first row reads "empfangen".
    AddCall(QStringLiteral("0441111111"), 46368.25);
    AddCall(QStringLiteral("0443333333"), 46368.75, 1);
    AddCall(QString(), 46368.5);
    Open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Anrufer Liste"));
    QCOMPARE(Column(1), (QStringList{"0443333333", "", "0441111111"}));
    QCOMPARE(Column(5), (QStringList{"empfangen", "verpasst", "verpasst"}));
    // Columns 0 and 4 stay hidden, and the visible captions and widths are checked against twip
    // values converted to pixels.
    QVERIFY(Grid()->isColumnHidden(0));
    QVERIFY(Grid()->isColumnHidden(4));
    QHeaderView* header = Grid()->horizontalHeader();
    const QStringList captions{header->model()->headerData(1, Qt::Horizontal).toString(),
                               header->model()->headerData(2, Qt::Horizontal).toString(),
                               header->model()->headerData(3, Qt::Horizontal).toString(),
                               header->model()->headerData(5, Qt::Horizontal).toString()};
    QCOMPARE(captions, (QStringList{"Kunde", "Zeit", "Datum", "Status"}));
    QCOMPARE(Grid()->columnWidth(1), forms::TwipsToPixels(1600));
    QCOMPARE(Grid()->columnWidth(5), forms::TwipsToPixels(1100));
}

void TestFrmVerwaltungAnruferListe::takingACallerOverMarksThatCallOnly_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QStringList>("searched");
    // For a plain digit number the search sent to order entry is that number followed by "/13",
    // whether the caller is taken over by double click or by a typed key. An empty number, text,
    // or digits with a blank send no search, yet the call is still marked and the window still
    // closes.
    QTest::newRow("number, double click") << "0442011122" << false << QStringList{"0442011122/13"};
    QTest::newRow("number, typed character") << "0442011122" << true << QStringList{"0442011122/13"};
    QTest::newRow("withheld") << "" << false << QStringList{};
    QTest::newRow("text") << "anonymous" << true << QStringList{};
    QTest::newRow("number with a blank") << "044 201" << false << QStringList{};
}

void TestFrmVerwaltungAnruferListe::takingACallerOverMarksThatCallOnly()
{
    QFETCH(QString, number);
    QFETCH(bool, byKey);
    QFETCH(QStringList, searched);
    // Two calls from the number at exactly the same moment, and an older one.
    const qint32 older = AddCall(number, 46368.25);
    // Both rows share tag 0.5. Newest first, row 0 is `second`, row 1 is `first` and row 2 is
    // `older`.
    const qint32 first = AddCall(number, 46368.5);
    const qint32 second = AddCall(number, 46368.5);
    testsupport::ScriptedDialogsGuard dialogs;
    Open();
    Grid()->setFocus();
    Grid()->selectRow(1); // the calls of the same moment show newest first: this is `first`
    QCOMPARE(Grid()->CurrentRow(), 1);
    // Any typed letter on the focused grid takes the current row over, just as a double click on
    // its cell does.
    if (byKey) {
        QTest::keyClick(Grid(), Qt::Key_A);
    } else {
        QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {},
                           Grid()->visualRect(Grid()->model()->index(1, 1)).center());
    }
    // Only `first` is marked, although `second` has the same number and the same moment, so the
    // mark goes by the row's id.
    QCOMPARE(QList<int>({Flag(older), Flag(first), Flag(second)}), QList<int>({0, 1, 0}));
    QCOMPARE(m_auftrag->searched, searched);
    // Order entry is shown only when a search was sent to it.
    QCOMPARE(m_auftrag->isVisible(), !searched.isEmpty());
    QVERIFY(!m_window->isVisible());
    // The window closes as accepted in every data row, and no question is asked.
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(dialogs->Questions().isEmpty());

    // The next opening shows the call as received.
    Open();
    // On reopening the same order holds (second, first, older), now with the middle row received.
    QCOMPARE(Column(5), (QStringList{"verpasst", "empfangen", "verpasst"}));
}

void TestFrmVerwaltungAnruferListe::aDoubleClickOnAnEmptyListOnlyCloses()
{
    testsupport::ScriptedDialogsGuard dialogs;
    // With no rows the double click has nothing to take over: the window still closes, but nothing
    // is searched and order entry stays hidden.
    Open();
    QCOMPARE(Grid()->model()->rowCount(), 0);
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_auftrag->searched.isEmpty());
    QVERIFY(!m_auftrag->isVisible());
    QVERIFY(dialogs->Questions().isEmpty());
}

void TestFrmVerwaltungAnruferListe::emptyingTheListAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestFrmVerwaltungAnruferListe::emptyingTheListAsksFirst()
{
    QFETCH(bool, yes);
    AddCall(QStringLiteral("0441111111"), 46368.25);
    AddCall(QStringLiteral("0442222222"), 46368.5);
    QList<int> waits;
    // The handler records requested waits instead of waiting. The previous handler is restored
    // right after the click, so a failing check below cannot leave it installed.
    const forms::WaitHandler previous = forms::SetWaitHandler([&](int ms) { waits << ms; });
    testsupport::ScriptedDialogsGuard dialogs;
    dialogs->QueueAnswer(yes ? forms::Answer::Yes : forms::Answer::No);
    Open();
    m_window->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    forms::SetWaitHandler(previous);

    QVERIFY2(dialogs->AsScripted(), qPrintable(dialogs->Problems()));
    QCOMPARE(dialogs->Last().title, QStringLiteral("Liste Löschen"));
    QCOMPARE(dialogs->Last().text, QStringLiteral("Möchten Sie die Anruferliste wirklich löschen?"));
    QCOMPARE(dialogs->Last().icon, forms::Icon::None);
    QCOMPARE(dialogs->Last().buttons, forms::Buttons::YesNo);
    // Yes deletes both rows and asks for one 1000 ms wait. No keeps both rows and asks for no
    // wait. In both cases the window stays open.
    const int rows = yes ? 0 : 2;
    QCOMPARE(mdtest::Count(QStringLiteral("tbl_Verwaltung_AnruferListe")), rows);
    QCOMPARE(Grid()->model()->rowCount(), rows);
    QCOMPARE(waits, yes ? QList<int>{1000} : QList<int>{});
    QVERIFY(m_window->isVisible());
}

void TestFrmVerwaltungAnruferListe::aRefusedMarkIsReportedAndTheCallerStillTakenOver()
{
    const qint32 id = AddCall(QStringLiteral("0442011122"), 46368.5);
    // The trigger aborts every update of the call table, so marking the call fails.
    core::MainConnection.Execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tbl_Verwaltung_AnruferListe "
                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    testsupport::ScriptedDialogsGuard dialogs;
    Open();
    Grid()->selectRow(0);
    // Called directly, with row 0 selected. The failure is reported once as a critical message
    // starting with the fixed sentence, the flag stays 0, and the number is still searched in
    // order entry.
    m_window->SelectKundeVonAnruferListe();
    QCOMPARE(dialogs->Questions().size(), 1);
    QCOMPARE(dialogs->Last().title, QStringLiteral("Anrufer Liste"));
    QVERIFY(dialogs->Last().text.startsWith(
        QStringLiteral("Der Anruf konnte nicht als empfangen markiert werden.")));
    QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
    QCOMPARE(Flag(id), 0);
    QCOMPARE(m_auftrag->searched, QStringList{"0442011122/13"});
}

QTEST_MAIN(TestFrmVerwaltungAnruferListe)
#include "tst_frmVerwaltungAnruferListe.moc"
