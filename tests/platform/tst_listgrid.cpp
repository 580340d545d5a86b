/*
 * Tests forms::DataControl and forms::ListGrid against a SQLite file in a temporary directory.
 * initTestCase creates table t_Liste once, and init refills it with the same four rows before each
 * test, so every test starts from ids 1 to 4. A DataControl is pointed at the file and a record
 * source, and Refresh reads the rows. A grid attached to the control shows them with its column
 * layouts, formats and hidden columns. Sort and filter rearrange the rows already read, while the
 * database is read again only on Refresh.
 */
#include "platform/db/Connection.h"
#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/forms/ListGrid.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestProgramFolder.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Lets a QList of FilterCondition be a data-driven column through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<forms::FilterCondition>)

namespace {

// Tests reach the fields by position: id at 0, name at 1, price at 2, yes/no flag at 3 and group
// at 4.
const QString ListSql =
    QStringLiteral("SELECT lng_ID, txt_Name, dbl_Preis, flag_Internet, lng_Gruppe FROM t_Liste "
                   "ORDER BY lng_ID");

// Runs statements on the file through a connection of its own, as another program would.
void execute(const QString& path, const QStringList& statements)
{
    // The block ends the QSqlDatabase and QSqlQuery before removeDatabase, which would otherwise
    // warn that the connection is still in use.
    const QString name = QStringLiteral("raw");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QSqlQuery query(database);
        for (const QString& statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    QSqlDatabase::removeDatabase(name);
}

// Reads column 0, the id, of each row in the order the control currently shows them, so sort and
// filter results compare as lists of ids.
QList<int> shownIds(const forms::DataControl& control)
{
    QList<int> ids;
    for (int row = 0; row < control.RecordCount(); ++row)
        ids << control.Value(row, 0).toInt();
    return ids;
}

} // namespace

class TestListGrid : public QObject {
    Q_OBJECT
private:
    // Holds the database file for the whole test case and is removed with the test object.
    QTemporaryDir m_dir;
    QString m_path;

    void fillTable()
    {
        // apfel in lower case and Äpfel with an umlaut test folded sorting, row 3 has a NULL
        // price, and flag_Internet holds -1, 1 and 0 for yes and no.
        execute(m_path, {QStringLiteral("DELETE FROM t_Liste"),
                         QStringLiteral(
                             "INSERT INTO t_Liste VALUES (1, 'Pizza', 12.5, -1, 1), (2, 'apfel', 9, 1, 2), "
                             "(3, 'Birne', NULL, 0, 2), (4, 'Äpfel', 9, 0, 1)")});
    }

    // Widths are given in twips and checked later in pixels; column 3's format has two quoted
    // sections, the text for no and then the text for yes.
    void layOut(forms::ListGrid& grid)
    {
        grid.HideColumn(0);
        grid.SetColumn(1, QStringLiteral("Name"), 2500);
        grid.SetColumn(2, QStringLiteral("Preis"), 1000, Qt::AlignRight, QStringLiteral("0.00"));
        grid.SetColumn(3, QStringLiteral("Internet"), 800, Qt::AlignHCenter,
                       QStringLiteral("\"Nein\";\"Ja\""));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("liste.db"));
        execute(m_path, {QStringLiteral("CREATE TABLE t_Liste (lng_ID INTEGER PRIMARY KEY, txt_Name TEXT, "
                                        "dbl_Preis REAL, flag_Internet INTEGER, lng_Gruppe INTEGER)")});
    }

    void init() { fillTable(); }

    void formatsWithTextsAroundTheNumber_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("shown"); // rows 0 to 2
        // Quoted text before the number is kept as written: 12.5 becomes CHF 12.50, and the NULL
        // price of row 2 shows nothing.
        QTest::newRow("currency before")
            << 2 << "\"CHF\" #,##0.00" << QStringList{"CHF 12.50", "CHF 9.00", ""};
        // Column 4 is lng_Gruppe, holding 1, 2 and 2 in rows 0 to 2, each followed by the unit.
        QTest::newRow("unit after") << 4 << "0 Minuten" << QStringList{"1 Minuten", "2 Minuten", "2 Minuten"};
        // The empty first section leaves 0, the no of row 2, blank, while -1 and 1 show Ja.
        QTest::newRow("empty first section") << 3 << ";Ja" << QStringList{"Ja", "Ja", ""};
        // Sections without quotes behave like quoted ones, so the 0 of row 2 shows Nein.
        QTest::newRow("unquoted sections") << 3 << "Nein;Ja" << QStringList{"Ja", "Ja", "Nein"};
    }
    void formatsWithTextsAroundTheNumber()
    {
        QFETCH(int, column);
        QFETCH(QString, format);
        QFETCH(QStringList, shown);
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        forms::ListGrid grid;
        grid.SetDataControl(&control);
        grid.SetColumn(column, QStringLiteral("Spalte"), 1000, Qt::AlignRight, format);
        for (int row = 0; row < shown.size(); ++row)
            QCOMPARE(grid.CellText(row, column), shown[row]);
    }

    void gridShowsColumnsAsLaidOut()
    {
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        forms::ListGrid grid;
        grid.SetDataControl(&control);
        layOut(grid);

        QCOMPARE(grid.model()->rowCount(), 4);
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(!grid.isColumnHidden(1));
        // 2500 × 96 / 1440 = 166.7, which rounds to 167 pixels.
        QCOMPARE(grid.columnWidth(1), 167); // 2500 twips
        QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Preis"));
        // Column 4 got no SetColumn, so its header stays the field name.
        QCOMPARE(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("lng_Gruppe"));
        QCOMPARE(grid.CellText(0, 2), QStringLiteral("12.50"));
        QCOMPARE(grid.CellText(1, 2), QStringLiteral("9.00"));
        QCOMPARE(grid.CellText(2, 2), QString()); // null
        // Yes/no columns hold -1 or 1 for yes: both show the second text.
        QCOMPARE(grid.CellText(0, 3), QStringLiteral("Ja"));
        QCOMPARE(grid.CellText(1, 3), QStringLiteral("Ja"));
        QCOMPARE(grid.CellText(2, 3), QStringLiteral("Nein"));
        // Column 1 has no format, so the text shows as stored, with its lower case kept.
        QCOMPARE(grid.CellText(1, 1), QStringLiteral("apfel"));
        const auto alignment = grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QCOMPARE(alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);

        // Day numbers as dates.
        grid.SetColumn(4, QStringLiteral("Tag"), 1200, Qt::AlignHCenter, QStringLiteral("DD/MM/YYYY"));
        // Group 1 shows as 31/12/1899 and group 2 as 01/01/1900, so day 0 is 30/12/1899.
        QCOMPARE(grid.CellText(0, 4), QStringLiteral("31/12/1899"));
        QCOMPARE(grid.CellText(1, 4), QStringLiteral("01/01/1900"));
        // Puts the Preis column back, so the check after the reload sees the layout of layOut.
        layOut(grid);

        // The layout stays through a reload, as a window's FormatGrid runs it again after each refresh.
        control.Refresh();
        QVERIFY(grid.isColumnHidden(0));
        QCOMPARE(grid.CellText(0, 2), QStringLiteral("12.50"));

        // A number format may carry a text after a blank, such as the currency of an amount.
        grid.SetColumn(2, QStringLiteral("Total"), 1200, Qt::AlignRight, QStringLiteral("0.00 CHF"));
        QCOMPARE(grid.CellText(0, 2), QStringLiteral("12.50 CHF"));
        QCOMPARE(grid.CellText(2, 2), QString()); // null: no currency either
    }

    void sortAndFilterRearrangeWithoutReading_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<forms::FilterCondition>>("filter");
        QTest::addColumn<QList<int>>("expected");
        using F = forms::FilterCondition;
        // Folding puts apfel (2) and Äpfel (4) before Birne (3) and Pizza (1); a plain byte order
        // would give 3, 1, 2, 4.
        QTest::newRow("text ascending, case and umlauts folded")
            << "txt_Name ASC" << QList<F>{} << QList<int>{2, 4, 3, 1};
        QTest::newRow("descending") << "txt_Name DESC" << QList<F>{} << QList<int>{1, 3, 4, 2};
        // The NULL price sorts first, the two rows priced 9 follow by id descending (4 before 2),
        // and 12.5 comes last.
        QTest::newRow("two keys, null first")
            << "dbl_Preis, lng_ID DESC" << QList<F>{} << QList<int>{3, 4, 2, 1};
        QTest::newRow("equals a number") << "" << QList<F>{F::Equals("lng_Gruppe", 2)} << QList<int>{2, 3};
        QTest::newRow("equals a text without regard to case")
            << "" << QList<F>{F::Equals("txt_Name", QStringLiteral("PIZZA"))} << QList<int>{1};
        // Both -1 and 1 count as yes.
        QTest::newRow("yes takes -1 and 1")
            << "" << QList<F>{F::IsYes("flag_Internet", true)} << QList<int>{1, 2};
        QTest::newRow("no") << "" << QList<F>{F::IsYes("flag_Internet", false)} << QList<int>{3, 4};
        // Group 1 holds ids 1 and 4, and only 4 has flag 0.
        QTest::newRow("filter and sort")
            << "txt_Name DESC" << QList<F>{F::Equals("lng_Gruppe", 1), F::IsYes("flag_Internet", false)}
            << QList<int>{4};
    }
    void sortAndFilterRearrangeWithoutReading()
    {
        QFETCH(QString, sort);
        QFETCH(QList<forms::FilterCondition>, filter);
        QFETCH(QList<int>, expected);

        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        forms::ListGrid grid;
        grid.SetDataControl(&control);

        // What the database holds now is not what the list shows until the next Refresh.
        execute(m_path, {QStringLiteral("DELETE FROM t_Liste"),
                         QStringLiteral("INSERT INTO t_Liste VALUES (9, 'Neu', 1, -1, 1)")});
        // Filter and sort work on the rows already read, so row 9 is absent and the deleted rows
        // still show.
        control.SetFilter(filter);
        control.SetSort(sort);
        QCOMPARE(shownIds(control), expected);
        QCOMPARE(grid.model()->rowCount(), expected.size());
        QCOMPARE(grid.IdAt(0), expected.first());
        // Rearranging puts the position back on the first row shown.
        QCOMPARE(control.Position(), 0);

        // Refresh reads the changed table and drops the sort, so Sort() comes back empty.
        control.Refresh();
        QCOMPARE(shownIds(control), QList<int>{9});
        QCOMPARE(control.Sort(), QString());
        QCOMPARE(grid.model()->rowCount(), 1);
    }

    void unknownFieldsAreRefusedAndTheListStays()
    {
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        control.SetSort(QStringLiteral("txt_Name DESC"));
        // A refused sort or filter throws db::Error, and the rows shown stay as they were.
        QVERIFY_THROWS_EXCEPTION(db::Error, control.SetSort(QStringLiteral("txt_Nichts ASC")));
        // A sort followed by another statement is refused as a whole.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 control.SetSort(QStringLiteral("txt_Name ASC; DROP TABLE t_Liste")));
        QVERIFY_THROWS_EXCEPTION(db::Error, control.SetFilter({forms::FilterCondition::Equals("x", 1)}));
        // The order is still the txt_Name DESC set before the refusals: Pizza, Birne, Äpfel,
        // apfel.
        QCOMPARE(shownIds(control), (QList<int>{1, 3, 4, 2}));
    }

    void recordSourceValuesAreBound()
    {
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        // The value is bound to the ? placeholder, and %pfel% matches both apfel and Äpfel through
        // LIKE.
        control.SetRecordSource(
            QStringLiteral("SELECT lng_ID, txt_Name FROM t_Liste WHERE txt_Name LIKE ? ORDER BY lng_ID"),
            {QStringLiteral("%pfel%")});
        control.Refresh();
        QCOMPARE(shownIds(control), (QList<int>{2, 4}));

        // The quoted condition is bound as a value, so it is compared as plain text, matches no
        // name, and no row comes back.
        control.SetRecordSource(QStringLiteral("SELECT lng_ID FROM t_Liste WHERE txt_Name = ?"),
                                {QStringLiteral("x' OR '1'='1")});
        control.Refresh();
        QCOMPARE(control.RecordCount(), 0);
        // With no rows the control is at both ends at once, its position is -1, and reading a
        // field throws.
        QVERIFY(control.Eof() && control.Bof());
        QCOMPARE(control.Position(), -1);
        QVERIFY_THROWS_EXCEPTION(db::Error, control.Field(QStringLiteral("lng_ID")));
    }

    void movesWalkTheShownRows()
    {
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        control.SetSort(QStringLiteral("txt_Name ASC"));
        QList<int> walked;
        // Field names match without regard to case, so LNG_ID finds lng_ID.
        for (control.MoveFirst(); !control.Eof(); control.MoveNext())
            walked << control.Field(QStringLiteral("LNG_ID")).toInt();
        QCOMPARE(walked, (QList<int>{2, 4, 3, 1}));
        // Moving past the last row sets Eof and leaves the position at -1.
        QCOMPARE(control.Position(), -1);
        control.MoveLast();
        // Reads the field by number: column 1 of the last row in name order is Pizza.
        QCOMPARE(control.Field(1).toString(), QStringLiteral("Pizza"));
        control.MovePrevious();
        control.MovePrevious();
        control.MovePrevious();
        QVERIFY(!control.Bof());
        // Three steps back from Pizza reach apfel, the first row, and the fourth step moves before
        // it and sets Bof.
        control.MovePrevious();
        QVERIFY(control.Bof());
    }

    void clickGivesTheRowsIdAndFollowsTheControl()
    {
        forms::DataControl control;
        control.SetDatabaseFile(m_path);
        control.SetRecordSource(ListSql);
        control.Refresh();
        forms::ListGrid grid;
        grid.SetDataControl(&control);
        layOut(grid);
        // The grid must be shown and exposed, so that visualRect gives real positions for the
        // clicks.
        grid.resize(600, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy clicks(&grid, &forms::ListGrid::rowClicked);
        QSignalSpy doubleClicks(&grid, &forms::ListGrid::rowDoubleClicked);

        const QPoint third = grid.visualRect(grid.model()->index(2, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(clicks.size(), 1);
        // The signal carries the row first and the id second; the third row in table order has id
        // 3.
        QCOMPARE(clicks[0][0].toInt(), 2);
        QCOMPARE(clicks[0][1].toInt(), 3); // the id in the hidden first column
        // Clicking a row also moves the control to it.
        QCOMPARE(control.Position(), 2);

        const QPoint second = grid.visualRect(grid.model()->index(1, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second);
        // The double click adds no single click, so the two counted are the clicks on the third
        // and second rows.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(doubleClicks.size(), 1);
        QCOMPARE(doubleClicks[0][1].toInt(), 2);
        QCOMPARE(clicks.size(), 2);

        // Moving the control moves the grid's current row.
        control.MoveFirst();
        QCOMPARE(grid.currentIndex().row(), 0);
        QCOMPARE(grid.CurrentRow(), 0);

        // An empty list sends nothing, wherever it is clicked.
        control.SetFilter({forms::FilterCondition::Equals("lng_Gruppe", 7)});
        clicks.clear();
        doubleClicks.clear();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, third);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, third);
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(doubleClicks.size(), 0);
        QCOMPARE(grid.CurrentRow(), -1);
    }

    void ownConnectionReadsTheBusinessDatabase()
    {
        // The control gets no SetDatabaseFile here and reads the DBTellaro file of the test
        // program folder.
        testsupport::TestProgramFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        execute(folder.databasePath(QStringLiteral("DBTellaro")),
                {QStringLiteral(
                    "INSERT INTO tbl_Verwaltung_ProdukteKategorien (txt_ProduktGruppe, lng_Reihenfolge, "
                    "flag_Internet) VALUES ('Pizza', 1, -1)")});
        forms::DataControl control;
        control.SetRecordSource(
            QStringLiteral("SELECT lng_ID, txt_ProduktGruppe, lng_Reihenfolge, flag_Internet FROM "
                           "tbl_Verwaltung_ProdukteKategorien ORDER BY lng_Reihenfolge"));
        control.Refresh();
        QCOMPARE(control.RecordCount(), 1);
        QCOMPARE(control.Field(QStringLiteral("txt_ProduktGruppe")).toString(), QStringLiteral("Pizza"));
    }

    // A list on a damaged file tells what happened and what stays safe; the statement stays in the log.
    void failedReadIsToldWithoutTheStatement()
    {
        const QString path = m_dir.filePath(QStringLiteral("beschaedigt.db"));
        // With 4096-byte pages the table's page starts at byte 4096, the second page of the file,
        // where the bytes are overwritten.
        execute(path, {QStringLiteral("PRAGMA page_size = 4096"),
                       QStringLiteral("CREATE TABLE t_Liste (lng_ID INTEGER PRIMARY KEY, txt_Name TEXT, "
                                      "dbl_Preis REAL, flag_Internet INTEGER, lng_Gruppe INTEGER)"),
                       QStringLiteral("INSERT INTO t_Liste VALUES (1, 'Pizza', 12.5, -1, 1)")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(4096)); // the table's page gets a kind that SQLite does not know
        QCOMPARE(file.write(QByteArray(8, '\x55')), 8);
        file.close();

        // The scripted dialogs answer the error message with Ok and record what it showed.
        testsupport::ScriptedDialogsGuard dialogs;
        dialogs->QueueAnswer(forms::Answer::Ok);
        forms::DataControl control;
        control.SetDatabaseFile(path);
        control.SetRecordSource(ListSql);
        // The statement must appear in a logged warning, while the dialog text checked below
        // leaves it out.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(ListSql)));
        QVERIFY(!control.Refresh());
        QCOMPARE(dialogs->Last().title, QStringLiteral("Liste"));
        QCOMPARE(dialogs->Last().icon, forms::Icon::Critical);
        QCOMPARE(
            dialogs->Last().text,
            QStringLiteral("Die Daten konnten nicht gelesen werden.\n\nDie Datenbankdatei ist beschädigt. "
                           "Ihre Datensicherungen sind davon nicht betroffen.\nTechnische Angabe: "
                           "database disk image is malformed"));
    }
};

// Uses QTEST_MAIN rather than the GUI-less variant, since the grid is a widget that is shown and
// clicked.
QTEST_MAIN(TestListGrid)
#include "tst_listgrid.moc"
