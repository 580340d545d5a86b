// The control bound to an item model: Bound columns matched by name, rows loaded with NULLs and cut texts,
// an edit written when the row changes, a refused write or delete reported and kept, insertion at the end,
// unbinding with a pending change, the model's own changes and resets, and the grid built from the model.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/ModelSource.h"
#include "control/ObjectAccess.h"

#include "engine/DataTypes.h"

#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Rows of "Nr", "Name", "Preis" with keys 10, 20, ...; a negative Nr breaks a rule of the source, and the
// row with the key refuseDelete cannot be deleted.
class Articles : public QStandardItemModel {
public:
    int refuseDelete = -1;
    int resetsOnFirstRead = 0; // the model resets itself while it is read this often

    explicit Articles(int rows = 4) : QStandardItemModel(rows, 3)
    {
        setHorizontalHeaderLabels({"Nr", "Name", "Preis"});
        for (int r = 0; r < rows; ++r) {
            setItem(r, 0, new QStandardItem);
            item(r, 0)->setData(r + 1, Qt::EditRole);
            item(r, 0)->setData((r + 1) * 10, kSourceKeyRole);
            setItem(r, 1, new QStandardItem(QStringLiteral("Artikel %1").arg(r + 1)));
            setItem(r, 2, new QStandardItem);
            item(r, 2)->setData(2.5 * (r + 1), Qt::EditRole);
        }
        setHeaderData(0, Qt::Horizontal, int(QMetaType::Int), kFieldTypeRole);
        setHeaderData(1, Qt::Horizontal, int(QMetaType::QString), kFieldTypeRole);
        setHeaderData(1, Qt::Horizontal, 11, kFieldSizeRole);
        setHeaderData(2, Qt::Horizontal, int(QMetaType::Double), kFieldTypeRole);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        if (index.column() == 0 && role == Qt::EditRole && value.isValid() && value.toInt() < 0) {
            return false;
        }
        return QStandardItemModel::setData(index, value, role);
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (resetsOnFirstRead > 0 && role == Qt::EditRole && index.row() == 2) {
            --const_cast<Articles*>(this)->resetsOnFirstRead;
            const_cast<Articles*>(this)->beginResetModel();
            const_cast<Articles*>(this)->endResetModel();
        }
        return QStandardItemModel::data(index, role);
    }
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override
    {
        if (row >= 0 && row < rowCount() && index(row, 0).data(kSourceKeyRole).toInt() == refuseDelete) {
            return false;
        }
        return QStandardItemModel::removeRows(row, count, parent);
    }
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override
    {
        const bool ok = QStandardItemModel::insertRows(row, count, parent);
        for (int r = row; ok && r < row + count; ++r) {
            setItem(r, 0, new QStandardItem);
            item(r, 0)->setData(nextKey++, kSourceKeyRole);
        }
        return ok;
    }
    int nextKey = 900;
    QVariant Nr(int row) const { return index(row, 0).data(Qt::EditRole); }
};

} // namespace

class TestModelBinding : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadMatchesColumnsByName();
    void editIsWrittenWhenTheRowChanges();
    void refusedWriteIsReportedAndKept();
    void deleteGoesToTheModelFirst_data();
    void deleteGoesToTheModelFirst();
    void newRowsOnlyAtTheEnd();
    void virtualRowsTakeTheModelCount_data();
    void virtualRowsTakeTheModelCount();
    void unbindWritesWhatIsPending_data();
    void unbindWritesWhatIsPending();
    void modelChangesComeBack();
    void resetWhileLoading_data();
    void resetWhileLoading();
    void autoConfigBuildsTheColumns();
    void nothingBoundLoadsNothing();

private:
    // Columns Nr (4-byte integer), Name (text of 6 bytes), Frei (the grid's own), the first two Bound.
    void makeColumns();
    std::int32_t rows() const { return static_cast<std::int32_t>(ctrl_->grid().send(TBM_GETROWCOUNT)); }
    QVariant cell(std::uint16_t column, std::int32_t row) const
    {
        return CellValueAt(ctrl_->grid(), column, row);
    }
    bool isNull(std::uint16_t column, std::int32_t row) const
    {
        ctrl_->grid().send(TBM_SETTARGET, column, row);
        return (ctrl_->grid().send(TBM_GETNULLFLAG) & 1) != 0;
    }
    // The operator edits the Nr cell of the row.
    void editNr(std::int32_t row, const char* text)
    {
        const CTabulon& g = ctrl_->grid();
        g.send(TBM_SETCURCELL, 0, row);
        g.send(TBM_EDITCOMMAND, 1);
        platform_->editors.texts[static_cast<HWND>(g.send(TBM_GETEDITHWND))] = text;
        g.send(TBM_EDITCOMMAND, 2);
    }
    void moveTo(std::int32_t row) { ctrl_->grid().send(TBM_SETCURCELL, 1, row); }

    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
    QStringList errors;
};

void TestModelBinding::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    ctrl_->resize(400, 300);
    errors.clear();
    connect(ctrl_.get(), &CTabulonCtrl::Error, this,
            [this](qint16, QString* text, qint32, const QString&, const QString&, qint32, bool*) {
                errors << *text;
            });
}

void TestModelBinding::cleanup()
{
    ctrl_.reset();
    StopGridEngine();
    platform_.reset();
}

void TestModelBinding::makeColumns()
{
    const CTabulon& g = ctrl_->grid();
    g.send(WM_SETREDRAW, 0);
    g.send(TBM_SETSTYLE, 0, static_cast<LPARAM>(g.style() | TBS_EDIT));
    g.send(TBM_SETCOLCOUNT, 3);
    g.send(TBM_SETDATATYPE, 0, TBT_INT4);
    g.send(TBM_SETDATATYPE, 1, TBT_ZSTRING);
    g.send(TBM_SETDATALEN, 1, 6);
    const char* names[] = {"nr", "NAME", "Frei"};
    for (WPARAM c = 0; c < 3; ++c) {
        g.send(TBM_SETCOLNAME, c, names[c]);
        g.send(TBM_SETCOLFLAGS, c, c < 2 ? (TBCS_BOUNDCOL | TBCS_EDIT) : TBCS_EDIT);
    }
    g.send(WM_SETREDRAW, 1);
}

void TestModelBinding::loadMatchesColumnsByName()
{
    makeColumns();
    Articles model;
    model.setData(model.index(1, 1), QVariant()); // NULL
    model.setData(model.index(2, 1), QStringLiteral("Größenordnung"));
    model.setData(model.index(3, 1), QString::fromUtf8(QByteArray("ab\xff\xfe"
                                                                  "cd")));
    SetCellValueAt(ctrl_->grid(), 2, 0, QStringLiteral("eigen"));
    ctrl_->setDataSource(&model);
    QVERIFY(ctrl_->isBound());
    QCOMPARE(rows(), 4);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(cell(0, r).toInt(), r + 1);
    }
    QCOMPARE(cell(1, 0).toString(), QStringLiteral("Artik")); // cut to the column
    QVERIFY(isNull(1, 1));
    QCOMPARE(cell(1, 2).toString(), QStringLiteral("Grö")); // cut at a character, not inside one
    QCOMPARE(cell(1, 3).toString(), QString::fromUtf8("ab\xEF\xBF\xBD")); // invalid bytes as replacement
    QVERIFY(errors.isEmpty());
    // Reading the property gives no object.
    QCOMPARE(ctrl_->property("DataSource").value<QObject*>(), nullptr);
}

void TestModelBinding::editIsWrittenWhenTheRowChanges()
{
    makeColumns();
    Articles model;
    ctrl_->setDataSource(&model);
    editNr(2, "33");
    QCOMPARE(cell(0, 2).toInt(), 33);
    QCOMPARE(model.Nr(2).toInt(), 3); // not yet
    // The model's rows move meanwhile: the write still reaches the record read into row 2 (key 30).
    model.insertRow(0);
    model.item(0, 0)->setData(5, kSourceKeyRole);
    moveTo(0);
    QCOMPARE(model.Nr(3).toInt(), 33);
    QVERIFY(errors.isEmpty());
}

void TestModelBinding::refusedWriteIsReportedAndKept()
{
    makeColumns();
    Articles model;
    ctrl_->setDataSource(&model);
    editNr(1, "-4");
    moveTo(3);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(platform_->messageBox.shown.size(), std::size_t{1});
    QCOMPARE(model.Nr(1).toInt(), 2);
    QCOMPARE(cell(0, 1).toInt(), -4); // the operator's value stays
    // Going back to the row tries again (and reports again); put right, it goes with the next row change.
    editNr(1, "4");
    QCOMPARE(errors.size(), 2);
    moveTo(0);
    QCOMPARE(model.Nr(1).toInt(), 4);
    QCOMPARE(errors.size(), 2);
}

void TestModelBinding::deleteGoesToTheModelFirst_data()
{
    QTest::addColumn<int>("refuseKey");
    QTest::addColumn<bool>("containerCancels");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("errorsAfter");
    QTest::newRow("deleted") << -1 << false << 3 << 0;
    QTest::newRow("refused by the model") << 30 << false << 4 << 1;
    QTest::newRow("cancelled by the container") << -1 << true << 4 << 0;
}

void TestModelBinding::deleteGoesToTheModelFirst()
{
    QFETCH(int, refuseKey);
    QFETCH(bool, containerCancels);
    QFETCH(int, rowsAfter);
    QFETCH(int, errorsAfter);
    makeColumns();
    Articles model;
    model.refuseDelete = refuseKey;
    ctrl_->setDataSource(&model);
    connect(ctrl_.get(), &CTabulonCtrl::BeforeDeleteRow, this,
            [containerCancels](qint32, qint32* status) { *status = containerCancels ? 1 : 0; });
    // The current row is another one: the row named is the one deleted.
    moveTo(0);
    ctrl_->grid().send(TBM_SETTARGET, 0, 2);
    ctrl_->grid().send(TBM_REMOVEROW, 0);
    QCOMPARE(rows(), rowsAfter);
    QCOMPARE(model.rowCount(), rowsAfter);
    QCOMPARE(errors.size(), errorsAfter);
    QCOMPARE(cell(0, 2).toInt(), rowsAfter == 3 ? 4 : 3);
    QCOMPARE(model.Nr(0).toInt(), 1);
}

void TestModelBinding::newRowsOnlyAtTheEnd()
{
    makeColumns();
    Articles model;
    ctrl_->setDataSource(&model);
    const CTabulon& g = ctrl_->grid();
    std::vector<qint32> asked; // the container hears only of an insert that can be done
    connect(ctrl_.get(), &CTabulonCtrl::BeforeInsertRow, this,
            [&asked](qint32 row, qint32*) { asked.push_back(row); });
    g.send(TBM_SETTARGET, 0, 1);
    g.send(TBM_INSERTROW, 0, 0);
    QCOMPARE(rows(), 4); // refused in the middle
    QCOMPARE(asked, std::vector<qint32>{});
    g.send(TBM_SETTARGET, 0, -2);
    g.send(TBM_INSERTROW, 0, 0);
    QCOMPARE(rows(), 5);
    QCOMPARE(asked, std::vector<qint32>{4});
    editNr(4, "50");
    moveTo(0);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.Nr(4).toInt(), 50);
    QCOMPARE(model.index(4, 0).data(kSourceKeyRole).toInt(), 900);
    // The new row keeps its key: a later edit updates the same record.
    editNr(4, "51");
    moveTo(1);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.Nr(4).toInt(), 51);
}

void TestModelBinding::virtualRowsTakeTheModelCount_data()
{
    QTest::addColumn<int>("modelRows");
    QTest::addColumn<bool>("toTheEnd"); // the cache is moved to the end of the rows first
    QTest::addColumn<int>("target");    // where the row is inserted (-2: after the cached rows)
    QTest::addColumn<bool>("inserted");
    QTest::newRow("all rows cached, after the last") << 4 << false << -2 << true;
    QTest::newRow("all rows cached, in the middle") << 4 << false << 2 << false;
    QTest::newRow("cache at the top, after it") << 50 << false << -2 << false;
    QTest::newRow("cache at the end, after it") << 50 << true << -2 << true;
    QTest::newRow("cache at the end, before its last row") << 50 << true << 3 << false;
}

void TestModelBinding::virtualRowsTakeTheModelCount()
{
    QFETCH(int, modelRows);
    QFETCH(bool, toTheEnd);
    QFETCH(int, target);
    QFETCH(bool, inserted);
    makeColumns();
    Articles model(modelRows);
    ctrl_->setVirtualMemType(1);
    ctrl_->setDataSource(&model);
    const CTabulon& g = ctrl_->grid();
    // The grid asked for its row count and was told the model's: the bar covers the rows that do not fit,
    // and none when all fit.
    const FakeScrollBars::Bar bar = platform_->scrollBars.ById(0);
    QCOMPARE(!bar.enabled || bar.maximum == 0, modelRows == 4);
    if (modelRows != 4) {
        QVERIFY(bar.maximum > 0 && bar.maximum < modelRows);
    }
    QCOMPARE(bar.pos, 0);
    if (toTheEnd) {
        g.send(WM_VSCROLL, SB_BOTTOM, 0);
        QCOMPARE(platform_->scrollBars.ById(0).pos, bar.maximum);
        QCOMPARE(cell(0, rows() - 1).toInt(), modelRows);
    }
    const std::int32_t before = rows();
    g.send(TBM_SETTARGET, 0, target);
    g.send(TBM_INSERTROW, 0, 0);
    QCOMPARE(rows(), inserted ? before + 1 : before);
    if (!inserted) {
        QCOMPARE(model.rowCount(), modelRows);
        return;
    }
    // The new row becomes the model's last record once it is left.
    editNr(before, "777");
    moveTo(0);
    QCOMPARE(model.rowCount(), modelRows + 1);
    QCOMPARE(model.Nr(modelRows).toInt(), 777);
    // The count the grid was told follows the model: the next new row goes after the new last one.
    const std::int32_t now = rows();
    g.send(TBM_SETTARGET, 0, -2);
    g.send(TBM_INSERTROW, 0, 0);
    QCOMPARE(rows(), now + 1);
    QVERIFY(errors.isEmpty());
}

void TestModelBinding::unbindWritesWhatIsPending_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("boundAfter");
    QTest::addColumn<int>("nrAfter");
    QTest::newRow("written") << "22" << false << 22;
    QTest::newRow("refused: reported, still bound") << "-22" << true << 2;
}

void TestModelBinding::unbindWritesWhatIsPending()
{
    QFETCH(QString, value);
    QFETCH(bool, boundAfter);
    QFETCH(int, nrAfter);
    makeColumns();
    Articles model;
    ctrl_->setDataSource(&model);
    editNr(1, value.toUtf8().constData());
    ctrl_->setDataSource(nullptr);
    QCOMPARE(ctrl_->isBound(), boundAfter);
    QCOMPARE(model.Nr(1).toInt(), nrAfter);
    QCOMPARE(errors.size(), boundAfter ? 1 : 0);
}

void TestModelBinding::modelChangesComeBack()
{
    makeColumns();
    Articles model;
    ctrl_->setDataSource(&model);
    model.setData(model.index(1, 0), 77);
    QCOMPARE(cell(0, 1).toInt(), 77);
    model.insertRow(2);
    model.setData(model.index(2, 0), 55); // the change of the new row comes too
    QCOMPARE(rows(), 5);
    QCOMPARE(cell(0, 2).toInt(), 55);
    model.removeRows(0, 2);
    QCOMPARE(rows(), 3);
    QCOMPARE(cell(0, 0).toInt(), 55);
    model.clear();
    QCOMPARE(rows(), 0);
    QCOMPARE(errors.size(), 0);
}

void TestModelBinding::resetWhileLoading_data()
{
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("errorsAfter");
    QTest::newRow("once: loaded again") << 1 << 0;
    QTest::newRow("always: reported") << 50 << 1;
}

void TestModelBinding::resetWhileLoading()
{
    QFETCH(int, resets);
    QFETCH(int, errorsAfter);
    makeColumns();
    Articles model;
    model.resetsOnFirstRead = resets;
    ctrl_->setDataSource(&model);
    QCOMPARE(errors.size(), errorsAfter);
    QCOMPARE(rows(), 4);
    if (errorsAfter == 0) {
        QCOMPARE(cell(0, 3).toInt(), 4);
    }
}

void TestModelBinding::autoConfigBuildsTheColumns()
{
    Articles model;
    model.item(0, 2)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled); // Preis read-only
    ctrl_->setDataSource(&model);
    ctrl_->DBAutoConfig();
    const CTabulon& g = ctrl_->grid();
    QCOMPARE(g.send(TBM_GETCOLCOUNT), LRESULT{3});
    QCOMPARE(g.send(TBM_GETDATATYPE, 0), LRESULT{TBT_INT4});
    QCOMPARE(g.send(TBM_GETDATATYPE, 1), LRESULT{TBT_ZSTRING});
    QCOMPARE(g.send(TBM_GETDATALEN, 1), LRESULT{45}); // 11 characters of up to 4 bytes, and the end
    QCOMPARE(g.send(TBM_GETDATATYPE, 2), LRESULT{TBT_REAL8});
    QCOMPARE(g.send(TBM_GETCOLFLAGS, 0), LRESULT{TBCS_BOUNDCOL});
    QCOMPARE(g.send(TBM_GETCOLFLAGS, 2), LRESULT{TBCS_BOUNDCOL | TBCS_PROTECT});
    QCOMPARE(QString::fromStdString(g.text(TBM_GETCOLNAME, 1)), QStringLiteral("Name"));
    QCOMPARE(rows(), 4);
    QCOMPARE(cell(1, 3).toString(), QStringLiteral("Artikel 4"));
    QCOMPARE(cell(2, 1).toDouble(), 5.0);
}

void TestModelBinding::nothingBoundLoadsNothing()
{
    Articles model;
    ctrl_->grid().send(TBM_SETCOLCOUNT, 2); // columns named after no field, not Bound
    ctrl_->grid().send(TBM_SETROWCOUNT, 0, 3);
    ctrl_->setDataSource(&model);
    QCOMPARE(rows(), 0);
    QVERIFY(errors.isEmpty());
    // Columns made from the model then load its rows.
    ctrl_->DBAutoConfig();
    QCOMPARE(rows(), 4);
}

QTEST_MAIN(TestModelBinding)
#include "tst_modelbinding.moc"
