// A grid bound to an SQLite table through the keyset-paging model: an edit is in the file once the row is
// left, pasted and cut rows reach it as edits do, a new row and a deleted row reach the file, a refused
// delete keeps the row, unbinding writes or reports what is pending, awkward stored values show as they
// should, and a million rows in virtual-memory mode scroll to the middle and the end showing the right rows
// without reading by OFFSET, the scroll bar standing where they are.
#include "support/FakePlatform.h"

#include "KeysetTableModel.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/ModelSource.h"
#include "control/ObjectAccess.h"

#include "engine/DataBinding.h"
#include "engine/DataTypes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

class TestSqliteBinding : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editInsertDeleteReachTheFile();
    void refusedDeleteKeepsTheRow();
    void pasteAndCutReachTheFile_data();
    void pasteAndCutReachTheFile();
    void unbindWithAPendingChange_data();
    void unbindWithAPendingChange();
    void storedValuesShowAsTheyShould_data();
    void storedValuesShowAsTheyShould();
    void millionRowsScrollByKey();
    void millionRowsQueuedChangesSurviveScrolling();

private:
    // The table "artikel" (id, nr with a rule against negatives, name of 20) with n rows nr = 1..n.
    void makeTable(int rows);
    // Columns nr and name, Bound, of the control; then the model bound.
    void bindGrid(bool virtualRows = false);
    QVariant fileValue(const QString& sql) const;
    QVariant cell(std::uint16_t column, std::int32_t row) const
    {
        return CellValueAt(ctrl_->grid(), column, row);
    }
    std::int32_t rows() const { return static_cast<std::int32_t>(ctrl_->grid().send(TBM_GETROWCOUNT)); }
    void editNr(std::int32_t row, const char* text);
    void moveTo(std::int32_t row) { ctrl_->grid().send(TBM_SETCURCELL, 1, row); }

    QTemporaryDir dir_;
    QSqlDatabase db_;
    std::unique_ptr<KeysetTableModel> model_;
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
    QStringList errors_;
};

void TestSqliteBinding::init()
{
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
    db_.setDatabaseName(dir_.filePath(QStringLiteral("artikel.db")));
    QVERIFY(db_.open());
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    ctrl_->resize(400, 300);
    errors_.clear();
    connect(ctrl_.get(), &CTabulonCtrl::Error, this,
            [this](qint16, QString* text, qint32, const QString&, const QString&, qint32, bool*) {
                errors_ << *text;
            });
}

void TestSqliteBinding::cleanup()
{
    ctrl_.reset();
    model_.reset();
    StopGridEngine();
    platform_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("grid"));
    QFile::remove(dir_.filePath(QStringLiteral("artikel.db")));
}

void TestSqliteBinding::makeTable(int rows)
{
    QSqlQuery q(db_);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE artikel (id INTEGER PRIMARY KEY, nr INTEGER CHECK (nr >= 0), "
                                  "name VARCHAR(20))")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO artikel (nr, name) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                  "SELECT x + 1 FROM c WHERE x < %1) SELECT x, 'Artikel ' || x FROM c")
                       .arg(rows)));
    model_ = std::make_unique<KeysetTableModel>(db_, QStringLiteral("artikel"), QStringLiteral("id"),
                                                QStringList{QStringLiteral("nr"), QStringLiteral("name")});
    QVERIFY(model_->isValid());
}

void TestSqliteBinding::bindGrid(bool virtualRows)
{
    const CTabulon& g = ctrl_->grid();
    g.send(TBM_SETSTYLE, 0, static_cast<LPARAM>(g.style() | TBS_EDIT));
    g.send(TBM_SETCOLCOUNT, 2);
    g.send(TBM_SETDATATYPE, 0, TBT_INT4);
    g.send(TBM_SETDATATYPE, 1, TBT_ZSTRING);
    g.send(TBM_SETDATALEN, 1, 8);
    g.send(TBM_SETCOLNAME, 0, "nr");
    g.send(TBM_SETCOLNAME, 1, "name");
    g.send(TBM_SETCOLFLAGS, 0, TBCS_BOUNDCOL | TBCS_EDIT);
    g.send(TBM_SETCOLFLAGS, 1, TBCS_BOUNDCOL | TBCS_EDIT);
    if (virtualRows) {
        ctrl_->setVirtualMemType(1);
    }
    ctrl_->setDataSource(model_.get());
    QVERIFY(ctrl_->isBound());
}

QVariant TestSqliteBinding::fileValue(const QString& sql) const
{
    // A connection of its own reads what is in the file.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    other.setDatabaseName(db_.databaseName());
    QVariant value;
    if (other.open()) {
        QSqlQuery q(other);
        if (q.exec(sql) && q.next()) {
            value = q.value(0);
        }
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

void TestSqliteBinding::editNr(std::int32_t row, const char* text)
{
    const CTabulon& g = ctrl_->grid();
    g.send(TBM_SETCURCELL, 0, row);
    g.send(TBM_EDITCOMMAND, 1);
    platform_->editors.texts[static_cast<HWND>(g.send(TBM_GETEDITHWND))] = text;
    g.send(TBM_EDITCOMMAND, 2);
}

void TestSqliteBinding::editInsertDeleteReachTheFile()
{
    makeTable(6);
    bindGrid();
    QCOMPARE(rows(), 6);
    QCOMPARE(cell(1, 5).toString(), QStringLiteral("Artikel")); // cut to the column
    editNr(2, "333");
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 3")).toInt(), 3);
    moveTo(4);
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 3")).toInt(), 333);
    // A new row at the end becomes a record once it is left.
    ctrl_->grid().send(TBM_SETTARGET, 0, -2);
    ctrl_->grid().send(TBM_INSERTROW, 0, 0);
    editNr(6, "70");
    moveTo(0);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel")).toInt(), 7);
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 7")).toInt(), 70);
    // Deleting row 1 deletes record 2, not the current row's.
    ctrl_->grid().send(TBM_SETTARGET, 0, 1);
    ctrl_->grid().send(TBM_REMOVEROW, 0);
    QCOMPARE(rows(), 6);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel WHERE id = 2")).toInt(), 0);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel")).toInt(), 6);
    QCOMPARE(cell(0, 1).toInt(), 333);
    QVERIFY(errors_.isEmpty());
}

void TestSqliteBinding::refusedDeleteKeepsTheRow()
{
    makeTable(4);
    QSqlQuery q(db_);
    QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON artikel WHEN old.id = 2 "
                                  "BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    bindGrid();
    ctrl_->grid().send(TBM_SETTARGET, 0, 1);
    ctrl_->grid().send(TBM_REMOVEROW, 0);
    QCOMPARE(rows(), 4);
    QCOMPARE(cell(0, 1).toInt(), 2);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel")).toInt(), 4);
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(platform_->messageBox.shown.size(), std::size_t{1});
}

void TestSqliteBinding::pasteAndCutReachTheFile_data()
{
    QTest::addColumn<bool>("queued");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("nr2"); // afterwards, in the file
    QTest::addColumn<QString>("name2");
    QTest::addColumn<int>("nr3");
    for (const bool queued : {false, true}) {
        const char* mode = queued ? "queue mode" : "written at once";
        QTest::addRow("paste, %s", mode) << queued << int(WM_PASTE) << 21 << "A" << 22;
        QTest::addRow("cut, %s", mode) << queued << int(WM_CUT) << 0 << "" << 3;
    }
}

// Rows 1 and 2 pasted over (two fields each) or row 1 cut: each row reaches the source as an edited row
// does, at once or through the queue.
void TestSqliteBinding::pasteAndCutReachTheFile()
{
    QFETCH(bool, queued);
    QFETCH(int, message);
    QFETCH(int, nr2);
    QFETCH(QString, name2);
    QFETCH(int, nr3);
    makeTable(4);
    bindGrid(queued);
    const CTabulon& g = ctrl_->grid();
    if (queued) {
        QCOMPARE(g.send(TBM_DBATTACH, 0, static_cast<LPARAM>(kQueueMode | kQueueMarkerShown)), LRESULT{0});
    }
    g.send(TBM_SETSTYLE, 0, static_cast<LPARAM>(g.style() | TBS_ROWSELECT));
    g.send(TBM_SETCURCELL, 0, 1);
    g.send(TBM_SELECTROW, 1, 1);
    platform_->clipboard.text = "21\tA\n22\tB";
    g.send(static_cast<UINT>(message));
    auto nr = [this](int id) {
        return fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = %1").arg(id)).toInt();
    };
    if (queued) {
        QCOMPARE(nr(2), 2); // waiting in the queue
        QCOMPARE(g.send(TBM_VMQUEUEOP), LRESULT{0});
    }
    QCOMPARE(nr(2), nr2);
    QCOMPARE(fileValue(QStringLiteral("SELECT COALESCE(name, '') FROM artikel WHERE id = 2")).toString(),
             name2);
    QCOMPARE(nr(3), nr3);
    QCOMPARE(nr(1), 1);
    QCOMPARE(nr(4), 4);
    QVERIFY(errors_.isEmpty());
}

void TestSqliteBinding::unbindWithAPendingChange_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("inFile");
    QTest::addColumn<bool>("reported");
    QTest::newRow("committed") << "44" << 44 << false;
    QTest::newRow("refused by a rule: reported, still bound") << "-44" << 2 << true;
}

void TestSqliteBinding::unbindWithAPendingChange()
{
    QFETCH(QString, value);
    QFETCH(int, inFile);
    QFETCH(bool, reported);
    makeTable(3);
    bindGrid();
    editNr(1, value.toUtf8().constData());
    ctrl_->setDataSource(nullptr);
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 2")).toInt(), inFile);
    QCOMPARE(errors_.size(), reported ? 1 : 0);
    QCOMPARE(ctrl_->isBound(), reported);
    QCOMPARE(cell(0, 1).toString(), value); // the grid keeps what was typed
}

void TestSqliteBinding::storedValuesShowAsTheyShould_data()
{
    QTest::addColumn<QString>("stored"); // an SQL expression for name
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("null");
    QTest::newRow("NULL") << "NULL"
                          << "" << true;
    QTest::newRow("longer than the column") << "'Zürcher Geschnetzeltes'"
                                            << "Zürche" << false;
    QTest::newRow("invalid UTF-8") << "CAST(x'41ff42' AS TEXT)"
                                   << "A\uFFFDB" << false;
    QTest::newRow("a number") << "12.5"
                              << "12.5" << false;
}

void TestSqliteBinding::storedValuesShowAsTheyShould()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, null);
    makeTable(2);
    QSqlQuery q(db_);
    QVERIFY(q.exec(QStringLiteral("UPDATE artikel SET name = %1 WHERE id = 2").arg(stored)));
    model_->reload();
    bindGrid();
    ctrl_->grid().send(TBM_SETTARGET, 1, 1);
    QCOMPARE((ctrl_->grid().send(TBM_GETNULLFLAG) & 1) != 0, null);
    if (!null) {
        QCOMPARE(cell(1, 1).toString(), shown);
    }
    QCOMPARE(cell(1, 0).toString(), QStringLiteral("Artikel"));
}

void TestSqliteBinding::millionRowsScrollByKey()
{
    makeTable(1000000);
    bindGrid(true);
    const CTabulon& g = ctrl_->grid();
    const std::int32_t shown = rows();
    QVERIFY(shown > 5);
    QCOMPARE(cell(0, 0).toInt(), 1);
    // The grid was told the table's row count: the bar covers the rows, at most 32767 positions.
    auto bar = [this] { return platform_->scrollBars.ById(0); };
    const int max = bar().maximum;
    QVERIFY(max > 30000 && max <= 32767);
    QCOMPARE(bar().pos, 0);
    g.send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max / 2), 0);
    QCOMPARE(cell(0, 0).toInt(), 500001);
    QCOMPARE(cell(0, shown - 1).toInt(), 500000 + shown);
    QVERIFY(qAbs(bar().pos - max / 2) <= 1);
    g.send(WM_VSCROLL, SB_PAGEDOWN, 0);
    QVERIFY(cell(0, 0).toInt() > 500001);
    QVERIFY(bar().pos > max / 2);
    g.send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max), 0);
    QCOMPARE(bar().pos, max);
    QCOMPARE(cell(0, rows() - 1).toInt(), 1000000);
    g.send(WM_VSCROLL, SB_TOP, 0);
    g.send(WM_VSCROLL, SB_BOTTOM, 0);
    QCOMPARE(bar().pos, max);
    QCOMPARE(cell(0, rows() - 1).toInt(), 1000000);
    QCOMPARE(cell(1, rows() - 1).toString(), QStringLiteral("Artikel"));
    // No statement read more rows than a page beyond the nearest noted key, or a long forward page (the pass
    // that notes the keys excepted, which reads keys only): nothing was read by OFFSET.
    QVERIFY(model_->largestRead() <= std::max(KeysetTableModel::kAnchorStep + KeysetTableModel::kPageRows,
                                              KeysetTableModel::kLongestPage));
    // An edit at the end is in the file once the cache moves on.
    editNr(rows() - 1, "7");
    g.send(WM_VSCROLL, SB_TOP, 0);
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 1000000")).toInt(), 7);
    QVERIFY(errors_.isEmpty());
}

void TestSqliteBinding::millionRowsQueuedChangesSurviveScrolling()
{
    makeTable(1000000);
    bindGrid(true);
    const CTabulon& g = ctrl_->grid();
    QCOMPARE(g.send(TBM_DBATTACH, 0, static_cast<LPARAM>(kQueueMode | kQueueMarkerShown)), LRESULT{0});
    QCOMPARE(g.send(TBM_GETCOLCOUNT), LRESULT{3}); // the marker column came
    const auto marker = [&g](std::int32_t row) {
        char text[4] = {};
        g.send(TBM_SETTARGET, 2, row);
        g.send(TBM_GETVALUE, 0, text);
        return text[0];
    };
    editNr(1, "111");
    editNr(3, "333");
    moveTo(0); // the row change queues the edit
    g.send(TBM_SETTARGET, 0, 2);
    g.send(TBM_REMOVEROW, 0);
    QCOMPARE(marker(2), 'D');
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 2")).toInt(), 2);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel")).toInt(), 1000000);
    // Far away (the thumb in the middle of the bar) and back: the queued rows show their changes and markers
    // again.
    g.send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, platform_->scrollBars.ById(0).maximum / 2), 0);
    QCOMPARE(cell(0, 0).toInt(), 500001);
    QCOMPARE(marker(1), '\0');
    g.send(WM_VSCROLL, SB_TOP, 0);
    QCOMPARE(cell(0, 1).toInt(), 111);
    QCOMPARE(marker(1), 'U');
    QCOMPARE(cell(0, 2).toInt(), 3);
    QCOMPARE(marker(2), 'D');
    QCOMPARE(cell(0, 3).toInt(), 333);
    QCOMPARE(marker(3), 'U');
    // Written from the middle of the data, the rows out of view.
    g.send(WM_VSCROLL, SB_BOTTOM, 0);
    QCOMPARE(g.send(TBM_VMQUEUEOP), LRESULT{0});
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 2")).toInt(), 111);
    QCOMPARE(fileValue(QStringLiteral("SELECT nr FROM artikel WHERE id = 4")).toInt(), 333);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel WHERE id = 3")).toInt(), 0);
    QCOMPARE(fileValue(QStringLiteral("SELECT COUNT(*) FROM artikel")).toInt(), 999999);
    QCOMPARE(cell(0, rows() - 1).toInt(), 1000000);
    g.send(WM_VSCROLL, SB_TOP, 0);
    QCOMPARE(cell(0, 1).toInt(), 111);
    QCOMPARE(cell(0, 2).toInt(), 333);
    QCOMPARE(marker(1), '\0');
    QCOMPARE(marker(2), '\0');
    QVERIFY(errors_.isEmpty());
}

QTEST_MAIN(TestSqliteBinding)
#include "tst_sqlitebinding.moc"
