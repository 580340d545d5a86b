// The cell, row, column and current-cell objects on a live control: late-bound Item re-targets the one
// embedded object while the program's value handles keep their cells, values are converted by the column's
// type (and refused when they have none), the colour rule, adding rows and columns, totals and search.
#include "support/FakePlatform.h"

#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/GridModule.h"
#include "engine/DataTypes.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QtTest>

#include <memory>
#include <set>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Records the messages that reach the control's engine window.
class MessageLog {
public:
    // Installs a recording window procedure in front of whatever procedure the grid window already
    // has. The lambda captures this, so the log has to stay where it was built until it is
    // destroyed. The tests create each log as a local, so it counts only what happens in its own
    // scope.
    explicit MessageLog(HWND grid) : grid_(grid)
    {
        // SetWindowProc hands back the procedure it replaced. That procedure is kept in next_ so
        // every message can be passed on to it and so the destructor can reinstall it.
        next_ = SetWindowProc(grid, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            messages.push_back(m);
            params.push_back({w, l});
            // Every message is forwarded after it is recorded, so the engine handles it as usual
            // and the caller gets the engine's result. The log only observes.
            return CallWindowProc(next_, h, m, w, l);
        });
    }
    // Puts back the procedure that was in place before, which ends the recording.
    ~MessageLog() { SetWindowProc(grid_, next_); }
    // Counts how often one message number reached the window.
    // fourDefaultColoursRemoveTheAttribute, for example, expects three set messages plus one reset
    // for a column.
    int count(UINT message) const
    {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
    // Parallel to params: entry i of params holds the wParam and lParam of messages[i], and
    // editorThroughTheCurrentCell pairs them up by index.
    std::vector<UINT> messages;
    std::vector<std::pair<WPARAM, LPARAM>> params;

private:
    // The window whose procedure was replaced, needed again by the destructor.
    HWND grid_;
    // The previous procedure: every recorded message is passed on to it, and it is reinstalled on
    // destruction.
    WindowProc next_;
};

// Column indexes matching the setup in init: 0 is a string column of length 10, 1 is an 8-byte
// real, and 2 is a 4-byte integer.
enum Columns { kName, kPrice, kCount };
constexpr qint16 kMainPane = 2; // the left pane of the top row pane

} // namespace

// Every slot runs on a fresh fake platform, a fresh engine and a new control built by init with
// three typed columns and six rows. cleanup takes them down again before the next slot.
class TestCellObjects : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void itemRetargetsTheEmbeddedObject_data();
    void itemRetargetsTheEmbeddedObject();
    void handlesKeepTheirCells();
    void valueWithoutAFormIsRefused();
    void stringIsCutToTheColumnLength();
    void columnsAddAppendsOrInserts();
    void fourDefaultColoursRemoveTheAttribute_data();
    void fourDefaultColoursRemoveTheAttribute();
    void propertiesReadBackWhatWasPut_data();
    void propertiesReadBackWhatWasPut();
    void choicesOfTheStyleWord_data();
    void choicesOfTheStyleWord();
    void fontsAreSetAndRemoved_data();
    void fontsAreSetAndRemoved();
    void selectRangeOfEverythingIsOneMessage_data();
    void selectRangeOfEverythingIsOneMessage();
    void pointInACellFindsIt();
    void rowsAddFillsTheColumns();
    void wholeRowsAndColumnsAsLists();
    void totalAndSearch();
    void selectedCellIsAOneCellBlock();
    void focusPenWaitsForAStyle();
    void currentCellSettingsPersistWithTheControl();
    void editorThroughTheCurrentCell();
    void byReferenceOutputsThroughDispatch();
    void dispatchTablesReachTheirMembers();
    void typedApiOfOrderTaking();

private:
    // The engine window behind the control: where MessageLog hooks in and where the tests send
    // messages directly.
    HWND hwnd() const { return ctrl_->grid().hwnd(); }
    // Reads one of the control's object-valued properties by name through its dispatch table, as a
    // late-bound caller would.
    QObject* lateBound(const char* set) const;

    // Declared before ctrl_, so even default destruction would destroy the control before the
    // platform it runs on.
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
};

// The engine must be started on the fake services before the control exists, and the window is
// checked only after resize. Every later slot relies on the three columns and six rows set up
// here.
void TestCellObjects::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    ctrl_->resize(600, 300);
    QVERIFY(ctrl_->grid().hasWindow());
    CColumns& columns = ctrl_->ColumnSet();
    // The count has to be set before Item can hand out columns 0 to 2.
    columns.SetCount(3);
    const Column name = columns.Item(kName);
    // A string column with DataLen 10; stringIsCutToTheColumnLength depends on this length.
    name.SetDataType(TBT_ZSTRING);
    name.SetDataLen(10);
    name.SetName(QStringLiteral("Bezeichnung"));
    const Column price = columns.Item(kPrice);
    // Values of this column come back as double, so a price of 9.5 reads back as QVariant(9.5).
    price.SetDataType(TBT_REAL8);
    price.SetName(QStringLiteral("Preis"));
    const Column count = columns.Item(kCount);
    // Values of this column come back as qint32, which is why the tests compare against
    // QVariant::fromValue<qint32>.
    count.SetDataType(TBT_INT4);
    count.SetName(QStringLiteral("Anzahl"));
    // Six rows: the totals, searches and whole-column lists all assume exactly this many.
    ctrl_->RowSet().SetCount(6);
    QCOMPARE(ctrl_->RowSet().Count(), 6);
}

// The reverse of init: the control goes first, then the engine it used, then the fake platform
// underneath both.
void TestCellObjects::cleanup()
{
    ctrl_.reset();
    StopGridEngine();
    platform_.reset();
}

// Returns null when the dispatch call fails, so a missing or misnamed property shows up as a
// failed QVERIFY(object) rather than a crash.
QObject* TestCellObjects::lateBound(const char* set) const
{
    const DispatchResult r = ControlDispatch().get(ctrl_.get(), QString::fromLatin1(set));
    return r.ok() ? r.value.value<QObject*>() : nullptr;
}

// first and second are Item's argument lists: a row and a column for cells, one index for rows and
// columns.
void TestCellObjects::itemRetargetsTheEmbeddedObject_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QVariantList>("first");
    QTest::addColumn<QVariantList>("second");
    QTest::newRow("cells") << QByteArray("CellSet") << QVariantList{3, 1} << QVariantList{4, 2};
    QTest::newRow("columns") << QByteArray("ColumnSet") << QVariantList{2} << QVariantList{5};
    QTest::newRow("rows") << QByteArray("RowSet") << QVariantList{2} << QVariantList{5};
}

// The set has a single embedded object that Item returns every time. Reaching the default member
// as a method or property get and passing new indexes retargets that same object, so the earlier
// reference now reports the coordinates of the second call.
void TestCellObjects::itemRetargetsTheEmbeddedObject()
{
    QFETCH(QByteArray, set);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QObject* object = lateBound(set.constData());
    QVERIFY(object);
    // qobject_cast yields null for a non-matching type. Rows are the fallback because the data
    // only names these three sets.
    const DispatchTable& table = qobject_cast<CCells*>(object)     ? CCells::dispatch()
                                 : qobject_cast<CColumns*>(object) ? CColumns::dispatch()
                                                                   : CRows::dispatch();
    const DispatchResult a = table.get(object, QStringLiteral("Item"), first);
    const DispatchResult b =
        table.invoke(object, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, second);
    QVERIFY(a.ok() && b.ok());
    QObject* ra = a.value.value<QObject*>();
    // Both calls return the same pointer; no new object is made per item.
    QCOMPARE(ra, b.value.value<QObject*>());
    // The earlier reference now addresses the later cell, row or column.
    if (auto* cell = qobject_cast<CCell*>(ra)) {
        QCOMPARE(cell->row(), 4);
        QCOMPARE(cell->column(), 2);
    } else if (auto* column = qobject_cast<CColumn*>(ra)) {
        QCOMPARE(column->index(), 5);
    } else {
        // For rows the embedded row now reports index 5, the index of the second call.
        QCOMPARE(qobject_cast<CRow*>(ra)->index(), 5);
    }
    // Putting Item changes nothing.
    QVariantList put = first;
    // For a property put, the value follows the index arguments. A null object is passed, and it
    // is expected to be accepted and ignored.
    put.append(QVariant::fromValue<QObject*>(nullptr));
    QVERIFY(table.invoke(object, DISPID_VALUE, DISPATCH_PROPERTYPUT, put).ok());
    // After the put, Item still returns the same embedded object, so the put neither replaced nor
    // detached it.
    QCOMPARE(table.get(object, QStringLiteral("Item"), second).value.value<QObject*>(), ra);
}

void TestCellObjects::handlesKeepTheirCells()
{
    // Item is called twice below on the one embedded cell, which leaves it aimed at (4, 2).
    QObject* cells = lateBound("CellSet");
    const DispatchTable& table = CCells::dispatch();
    QObject* ref31 = table.get(cells, QStringLiteral("Item"), {3, 1}).value.value<QObject*>();
    QObject* ref42 = table.get(cells, QStringLiteral("Item"), {4, 2}).value.value<QObject*>();
    // Both late-bound references write to (4, 2).
    QVERIFY(CCell::dispatch().put(ref31, QStringLiteral("Value"), 5).ok());
    // (4, 2) lies in the integer column, so the 5 written through ref31 comes back as qint32.
    QCOMPARE(ctrl_->CellSet().Item(4, 2).Value(), QVariant::fromValue<qint32>(5));
    // The lower-case name is still found, so property names match regardless of case. The 6 also
    // goes to (4, 2), which leaves (3, 1) at the price column's 0.0.
    QVERIFY(CCell::dispatch().put(ref42, QStringLiteral("value"), 6).ok());
    QCOMPARE(ctrl_->CellSet().Item(3, 1).Value(), QVariant(0.0));

    // Typed handles keep their own cells, whatever Item was called in between.
    const Cell h31 = ctrl_->CellSet().Item(3, 1);
    const Cell h42 = ctrl_->CellSet().Item(4, 2);
    // Typed Cell values carry their own coordinates: h31 writes the price column and h42 the
    // integer column, whatever Item did in between.
    QCOMPARE(h31.SetValue(1.25), CellStatus::Stored);
    QCOMPARE(h42.SetValue(7), CellStatus::Stored);
    QCOMPARE(h31.Value(), QVariant(1.25));
    QCOMPARE(h42.Value(), QVariant::fromValue<qint32>(7));
    // ref31 still reads (4, 2), where h42 has just stored 7.
    QCOMPARE(CCell::dispatch().get(ref31, QStringLiteral("Value")).value, QVariant::fromValue<qint32>(7));
}

void TestCellObjects::valueWithoutAFormIsRefused()
{
    // Row 2 of the price column; a real number is stored as is.
    const Cell price = ctrl_->CellSet().Item(2, kPrice);
    QCOMPARE(price.SetValue(9.5), CellStatus::Stored);
    // "neun" has no form as a real number, so it is refused and the earlier 9.5 is kept.
    QCOMPARE(price.SetValue(QStringLiteral("neun")), CellStatus::NotConvertible);
    QCOMPARE(price.Value(), QVariant(9.5));

    QObject* ref = CCells::dispatch()
                       .get(lateBound("CellSet"), QStringLiteral("Item"), {2, kPrice})
                       .value.value<QObject*>();
    // The same refusal through late binding arrives as DISP_E_TYPEMISMATCH rather than a status
    // value.
    const DispatchResult r = CCell::dispatch().put(ref, QStringLiteral("Value"), QStringLiteral("neun"));
    QCOMPARE(r.scode, DISP_E_TYPEMISMATCH);
    QCOMPARE(price.Value(), QVariant(9.5));

    // A cell the grid does not have stores nothing and raises nothing.
    QCOMPARE(ctrl_->CellSet().Item(99, kPrice).SetValue(1.0), CellStatus::NoCell);
    // Column 99 is as far outside the three columns as row 99 is outside the six rows, and both
    // report NoCell.
    QCOMPARE(ctrl_->CellSet().Item(1, 99).SetValue(1.0), CellStatus::NoCell);
    ref = CCells::dispatch()
              .get(lateBound("CellSet"), QStringLiteral("Item"), {99, kPrice})
              .value.value<QObject*>();
    // Late-bound puts to a missing cell succeed without storing. The row count check after it
    // shows that no row was added either.
    QVERIFY(CCell::dispatch().put(ref, QStringLiteral("Value"), 1.0).ok());
    QCOMPARE(ctrl_->RowSet().Count(), 6);

    // A column whose type takes no value from automation refuses it too.
    ctrl_->ColumnSet().Item(kCount).SetDataType(static_cast<qint16>(TBT_INT1));
    // After the column's type is switched, the typed call reports NotStorable, while the
    // late-bound put below gets DISP_E_TYPEMISMATCH.
    QCOMPARE(ctrl_->CellSet().Item(1, kCount).SetValue(3), CellStatus::NotStorable);
    ref = CCells::dispatch()
              .get(lateBound("CellSet"), QStringLiteral("Item"), {1, kCount})
              .value.value<QObject*>();
    QCOMPARE(CCell::dispatch().put(ref, QStringLiteral("Value"), 3).scode, DISP_E_TYPEMISMATCH);
}

void TestCellObjects::stringIsCutToTheColumnLength()
{
    const Column name = ctrl_->ColumnSet().Item(kName);
    QCOMPARE(name.DataLen(), qint16{10});
    // The engine reports one more than the column's DataLen of 10.
    QCOMPARE(ctrl_->grid().send(TBM_GETDATALEN, kName), LRESULT{11});
    const Cell cell = ctrl_->CellSet().Item(0, kName);
    // The value is cut in bytes rather than characters: F r ü h l i n g s is 9 characters but 10
    // bytes with ü taking two, so "rolle" is dropped.
    QCOMPARE(cell.SetValue(QStringLiteral("Frühlingsrolle")), CellStatus::Stored);
    QCOMPARE(cell.Value(), QVariant(QStringLiteral("Frühlings"))); // 10 bytes: ü takes two
}

void TestCellObjects::columnsAddAppendsOrInserts()
{
    CColumns& columns = ctrl_->ColumnSet();
    QObject* set = lateBound("ColumnSet");
    // Member 14 of the columns set is Add. Passing -1 appends a fourth column at index 3 and aims
    // the embedded column at it.
    const DispatchResult added = CColumns::dispatch().invoke(set, 14, DISPATCH_METHOD, {-1});
    QVERIFY(added.ok());
    QVERIFY(!added.value.isValid()); // Add returns nothing
    QCOMPARE(columns.Count(), 4);
    QCOMPARE(columns.embeddedColumn().index(), 3);
    QCOMPARE(columns.Item(2).Name(), QStringLiteral("Anzahl"));
    QCOMPARE(columns.Item(3).Name(), QString());

    // Add(0) inserts at the front and returns the new index. Every older column shifts up by one,
    // so Bezeichnung moves to 1 and Preis to 2.
    QCOMPARE(columns.Add(0), 0);
    QCOMPARE(columns.Count(), 5);
    QCOMPARE(columns.embeddedColumn().index(), 0);
    QCOMPARE(columns.Item(0).Name(), QString());
    QCOMPARE(columns.Item(1).Name(), QStringLiteral("Bezeichnung"));
    QCOMPARE(columns.GetColWithName(QStringLiteral("Preis")), 2);
    // Adding columns marks the control as modified.
    QVERIFY(ctrl_->isModified());
}

void TestCellObjects::fourDefaultColoursRemoveTheAttribute_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<UINT>("set");
    QTest::addColumn<UINT>("reset"); // 0: the set message with no record
    // Each row pairs the message that sets a colour record with the one that removes it.
    QTest::newRow("column") << "column" << UINT{TBM_SETCOLCOLORS} << UINT{TBM_RESETCOLCOLORS};
    QTest::newRow("row") << "row" << UINT{TBM_SETROWCOLORS} << UINT{TBM_RESETROWCOLORS};
    QTest::newRow("cell") << "cell" << UINT{TBM_SETCELLCOLORS} << UINT{TBM_RESETCELLCOLORS};
    QTest::newRow("current cell") << "current" << UINT{TBM_SETCURCELLCOLORS} << UINT{0};
}

// Each kind is reached through its late-bound object. Putting -1 into all four colours one after
// another should remove the whole record rather than store four default markers.
void TestCellObjects::fourDefaultColoursRemoveTheAttribute()
{
    QFETCH(QString, kind);
    QFETCH(UINT, set);
    QFETCH(UINT, reset);
    // The object of the kind, through its late-bound properties.
    QObject* object = nullptr;
    const DispatchTable* table = nullptr;
    if (kind == "column") {
        // The plain string literals are turned into QString names for the dispatch lookup.
        object = CColumns::dispatch().get(lateBound("ColumnSet"), "Item", {1}).value.value<QObject*>();
        table = &CColumn::dispatch();
    } else if (kind == "row") {
        object = CRows::dispatch().get(lateBound("RowSet"), "Item", {2}).value.value<QObject*>();
        table = &CRow::dispatch();
    } else if (kind == "cell") {
        object = CCells::dispatch().get(lateBound("CellSet"), "Item", {2, 1}).value.value<QObject*>();
        table = &CCell::dispatch();
    } else {
        object = lateBound("CurCell");
        table = &CCurCell::dispatch();
    }
    QVERIFY(object);
    // Only BackColor and SelForeColor are given here, so the other two read back as -1.
    QVERIFY(table->put(object, "BackColor", 0x0000FF).ok());
    QVERIFY(table->put(object, "SelForeColor", 0x00FF00).ok());
    QCOMPARE(table->get(object, "BackColor").value.toInt(), 0x0000FF);
    QCOMPARE(table->get(object, "ForeColor").value.toInt(), -1);
    QCOMPARE(table->get(object, "SelForeColor").value.toInt(), 0x00FF00);

    // The log starts only now, so the colour puts above are not counted.
    MessageLog log(hwnd());
    // Trace for a column: after BackColor, ForeColor and SelBackColor become -1, SelForeColor
    // still holds 0x00FF00, so three set messages are sent. The fourth put leaves nothing, so one
    // reset follows instead. The current cell has no reset and sends four sets.
    for (const char* name : {"BackColor", "ForeColor", "SelBackColor", "SelForeColor"}) {
        QVERIFY(table->put(object, name, -1).ok());
    }
    // Three puts still leave a colour; the last removes the attribute instead of storing four markers.
    QCOMPARE(log.count(set), reset ? 3 : 4);
    // A reset of 0 marks the current cell, which has no reset message to count.
    if (reset) {
        QCOMPARE(log.count(reset), 1);
    }
    for (const char* name : {"BackColor", "ForeColor", "SelBackColor", "SelForeColor"}) {
        // Whether removed or stored as markers, all four colours must read back as -1.
        QCOMPARE(table->get(object, name).value.toInt(), -1);
    }
}

void TestCellObjects::propertiesReadBackWhatWasPut_data()
{
    QTest::addColumn<QByteArray>("set");
    // An empty list puts the property on the set itself instead of on an item.
    QTest::addColumn<QVariantList>("item"); // Item's arguments; none: the set itself
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("cell NullFlag") << QByteArray("CellSet") << QVariantList{2, 1} << "NullFlag"
                                   << QVariant(true);
    QTest::newRow("cells NullString")
        << QByteArray("CellSet") << QVariantList{} << "NullString" << QVariant(QStringLiteral("(leer)"));
    QTest::newRow("row Label") << QByteArray("RowSet") << QVariantList{3} << "Label"
                               << QVariant(QStringLiteral("Tisch 4"));
    QTest::newRow("row Resize") << QByteArray("RowSet") << QVariantList{3} << "Resize" << QVariant(2);
    QTest::newRow("row Height") << QByteArray("RowSet") << QVariantList{3} << "Height" << QVariant(450.0f);
    QTest::newRow("rows VertAlign") << QByteArray("RowSet") << QVariantList{} << "VertAlign" << QVariant(4);
    QTest::newRow("column Extra1") << QByteArray("ColumnSet") << QVariantList{1} << "Extra1"
                                   << QVariant(4711);
    QTest::newRow("column Width") << QByteArray("ColumnSet") << QVariantList{1} << "Width"
                                  << QVariant(1500.0f);
    QTest::newRow("column Hidden") << QByteArray("ColumnSet") << QVariantList{1} << "Hidden"
                                   << QVariant(true);
    QTest::newRow("column Format") << QByteArray("ColumnSet") << QVariantList{1} << "Format"
                                   << QVariant(QStringLiteral("#,##0.00"));
    QTest::newRow("columns NumListItems")
        << QByteArray("ColumnSet") << QVariantList{} << "NumListItems" << QVariant(6);
}

// Each row puts one property and reads it back through the same dispatch table.
void TestCellObjects::propertiesReadBackWhatWasPut()
{
    QFETCH(QByteArray, set);
    QFETCH(QVariantList, item);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QObject* object = lateBound(set.constData());
    const DispatchTable* table = set == "CellSet"  ? &CCells::dispatch()
                                 : set == "RowSet" ? &CRows::dispatch()
                                                   : &CColumns::dispatch();
    if (!item.isEmpty()) {
        // Retargets the set's embedded item and switches to that item's own table.
        object = table->get(object, QStringLiteral("Item"), item).value.value<QObject*>();
        table = set == "CellSet"  ? &CCell::dispatch()
                : set == "RowSet" ? &CRow::dispatch()
                                  : &CColumn::dispatch();
    }
    QVERIFY(object);
    QVERIFY(table->put(object, property, value).ok());
    const DispatchResult back = table->get(object, property);
    QVERIFY(back.ok());
    // Float values are sizes, which are only compared to within 1.
    if (value.metaType().id() == QMetaType::Float) {
        // Sizes go to whole pixels and back through HIMETRIC: within a twip.
        QVERIFY2(qAbs(back.value.toDouble() - value.toDouble()) < 1.0, qPrintable(back.value.toString()));
    } else {
        // Compared as text, so a bool, an int or a string put matches whatever variant type comes
        // back, such as true against "true".
        QCOMPARE(back.value.toString(), value.toString());
    }
}

void TestCellObjects::choicesOfTheStyleWord_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("bits");
    // Each row names a choice, the bits of the grid's style word it occupies, and the pattern
    // those bits must hold afterwards.
    QTest::newRow("heading type 1") << QByteArray("RowSet") << "HeadingType" << 1 << 0x30u << 0x30u;
    QTest::newRow("heading type 2") << QByteArray("RowSet") << "HeadingType" << 2 << 0x30u << 0x10u;
    QTest::newRow("heading type 3") << QByteArray("RowSet") << "HeadingType" << 3 << 0x30u << 0x20u;
    QTest::newRow("heading type 0") << QByteArray("RowSet") << "HeadingType" << 0 << 0x30u << 0x0u;
    QTest::newRow("row selection multiple") << QByteArray("RowSet") << "SelectType" << 2 << 0x300u << 0x200u;
    QTest::newRow("column selection single")
        << QByteArray("ColumnSet") << "SelectType" << 1 << 0xC00u << 0x400u;
    QTest::newRow("label texts") << QByteArray("ColumnSet") << "LabelType" << 2 << 0x6000u << 0x4000u;
    QTest::newRow("cell editing off") << QByteArray("CurCell") << "AllowCellEdit" << 0 << 0x4u << 0x0u;
}

// Each put may touch only its own masked bits. The other bits are captured before the put and
// compared after it, and the property must read back the value that was put.
void TestCellObjects::choicesOfTheStyleWord()
{
    QFETCH(QByteArray, set);
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(quint32, mask);
    QFETCH(quint32, bits);
    QObject* object = lateBound(set.constData());
    const DispatchTable& table = set == "RowSet"      ? CRows::dispatch()
                                 : set == "ColumnSet" ? CColumns::dispatch()
                                                      : CCurCell::dispatch();
    // Taken before the put, this is the state of every bit outside the mask.
    const std::uint32_t others = ctrl_->grid().style() & ~mask;
    QVERIFY(table.put(object, property, value).ok());
    QCOMPARE(ctrl_->grid().style() & mask, bits);
    QCOMPARE(ctrl_->grid().style() & ~mask, others);
    QCOMPARE(table.get(object, property).value.toInt(), value);
}

void TestCellObjects::fontsAreSetAndRemoved_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("column") << "column";
    QTest::newRow("row") << "row";
    QTest::newRow("cell") << "cell";
}

void TestCellObjects::fontsAreSetAndRemoved()
{
    QFETCH(QString, kind);
    const Column column = ctrl_->ColumnSet().Item(1);
    const Row row = ctrl_->RowSet().Item(2);
    const Cell cell = ctrl_->CellSet().Item(2, 1);
    // Chooses which handle's font is read, by kind; setFont below picks the setter the same way.
    auto font = [&]() { return kind == "column" ? column.Font() : kind == "row" ? row.Font() : cell.Font(); };
    auto setFont = [&](const std::optional<FontDescription>& f) {
        // All three branches are void calls, so the conditional expression is valid and serves
        // only to choose the setter.
        kind == "column" ? column.SetFont(f) : kind == "row" ? row.SetFont(f) : cell.SetFont(f);
    };
    // A fresh column, row or cell has no font of its own.
    QVERIFY(!font());
    FontDescription bold;
    bold.name = QStringLiteral("DejaVu Sans");
    // The size is given in ten-thousandths of a point.
    bold.size = 120000; // 12 points
    bold.weight = 700;
    bold.italic = true;
    setFont(bold);
    QCOMPARE(font(), std::optional<FontDescription>(bold));
    // std::nullopt removes the font instead of storing an empty one.
    setFont(std::nullopt);
    QVERIFY(!font());
}

void TestCellObjects::selectRangeOfEverythingIsOneMessage_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("selectOn");
    QTest::addColumn<UINT>("all");
    QTest::newRow("columns on") << false << true << UINT{TBM_SELECTALLCOLS};
    QTest::newRow("rows off") << true << false << UINT{TBM_SELECTALLROWS};
}

// Selecting from 0 to -1 covers every row or column and must send exactly the one select-all
// message. Comparing the whole log means no other message may reach the window during the call.
void TestCellObjects::selectRangeOfEverythingIsOneMessage()
{
    QFETCH(bool, rows);
    QFETCH(bool, selectOn);
    QFETCH(UINT, all);
    MessageLog log(hwnd());
    if (rows) {
        // Deselecting still expects the same select-all message as selecting does.
        ctrl_->RowSet().SelectRange(0, -1, selectOn);
    } else {
        ctrl_->ColumnSet().SelectRange(0, -1, selectOn);
    }
    QCOMPARE(log.messages, std::vector<UINT>{all});
}

void TestCellObjects::pointInACellFindsIt()
{
    // The cell's rectangle in the main pane; an empty optional fails the check below.
    const std::optional<QRectF> rect = ctrl_->CellSet().Item(2, 1).GetRect(kMainPane);
    QVERIFY(rect);
    // The centre of the rectangle has to map back to the same row and column.
    const CellHit hit = ctrl_->CellSet().GetCellAtPoint(static_cast<float>(rect->center().x()),
                                                        static_cast<float>(rect->center().y()));
    QCOMPARE(hit.row, 2);
    QCOMPARE(hit.column, 1);
}

// Member 17 of the rows set is Add, which returns the index of the new row.
void TestCellObjects::rowsAddFillsTheColumns()
{
    CRows& rows = ctrl_->RowSet();
    // The table is emptied first so the first Add below is checked against zero rows.
    rows.SetCount(0);
    QObject* set = lateBound("RowSet");
    // Row -1 with no data on an empty table inserts the first row.
    DispatchResult r = CRows::dispatch().invoke(set, 17, DISPATCH_METHOD, {-1, QVariant()});
    // A row of -1 with no data on an empty table yields row 0.
    QVERIFY(r.ok());
    QCOMPARE(r.value.toInt(), 0);
    QCOMPARE(rows.Count(), 1);
    // Back to two rows, so Add at 1 lands between them.
    rows.SetCount(2);

    // A row number and a list: the new row's columns from the first element onward.
    const QVariantList data{QStringLiteral("Pizza"), 14.5, 2};
    // The list fills the new row's columns in order: name, price, count.
    r = CRows::dispatch().invoke(set, 17, DISPATCH_METHOD, {1, data});
    QVERIFY(r.ok());
    QCOMPARE(r.value.toInt(), 1);
    // Add also aims the embedded row at the new row.
    QCOMPARE(rows.embeddedRow().index(), 1);
    QCOMPARE(rows.Count(), 3);
    QCOMPARE(rows.Item(1).Value(),
             (QVariantList{QStringLiteral("Pizza"), 14.5, QVariant::fromValue<qint32>(2)}));
    // The untouched row 0 keeps the string column's empty value.
    QCOMPARE(rows.Item(0).Value().value(0), QVariant(QString()));

    // A value of the list with no form of its column is refused; the others are stored.
    r = CRows::dispatch().invoke(set, 17, DISPATCH_METHOD,
                                 {0, QVariantList{QStringLiteral("Salat"), "x", 1}});
    // "x" has no form as a price, so the call reports DISP_E_TYPEMISMATCH. Salat and 1 are still
    // stored, and the price stays at the column's 0.0.
    QCOMPARE(r.scode, DISP_E_TYPEMISMATCH);
    QCOMPARE(rows.Item(0).Value(),
             (QVariantList{QStringLiteral("Salat"), 0.0, QVariant::fromValue<qint32>(1)}));
}

void TestCellObjects::wholeRowsAndColumnsAsLists()
{
    QObject* column =
        CColumns::dispatch().get(lateBound("ColumnSet"), "Item", {kCount}).value.value<QObject*>();
    // The list fills rows 0 to 2 from the top; rows 3 to 5 keep the column's zero.
    QVERIFY(CColumn::dispatch().put(column, "Value", QVariantList{1, 2, 3}).ok());
    // A read returns one value for each of the six rows.
    const QVariantList values = CColumn::dispatch().get(column, "Value").value.toList();
    QCOMPARE(values.size(), 6);
    QCOMPARE(values.mid(0, 4),
             (QVariantList{QVariant::fromValue<qint32>(1), QVariant::fromValue<qint32>(2),
                           QVariant::fromValue<qint32>(3), QVariant::fromValue<qint32>(0)}));
    // A put that is not a list is ignored.
    QVERIFY(CColumn::dispatch().put(column, "Value", 9).ok());
    // Row 0 still holds 1 from the list, so the put of 9 changed nothing.
    QCOMPARE(ctrl_->CellSet().Item(0, kCount).Value(), QVariant::fromValue<qint32>(1));

    QObject* row = CRows::dispatch().get(lateBound("RowSet"), "Item", {4}).value.value<QObject*>();
    // A list shorter than the row fills only name and price, and the count column keeps its 0.
    QVERIFY(CRow::dispatch().put(row, "Value", QVariantList{QStringLiteral("Tee"), 3.2}).ok());
    QCOMPARE(ctrl_->RowSet().Item(4).Value(),
             (QVariantList{QStringLiteral("Tee"), 3.2, QVariant::fromValue<qint32>(0)}));
}

void TestCellObjects::totalAndSearch()
{
    // Prices sum to 4.5 + 12.25 + 3.0 + 7.75 + 0.5 + 2.0 = 30.0. Counts sum to 1 + 3 + 2 + 3 + 5 +
    // 0 = 14.
    const double prices[] = {4.5, 12.25, 3.0, 7.75, 0.5, 2.0};
    const qint32 counts[] = {1, 3, 2, 3, 5, 0};
    for (int row = 0; row < 6; ++row) {
        QCOMPARE(ctrl_->CellSet().Item(row, kPrice).SetValue(prices[row]), CellStatus::Stored);
        QCOMPARE(ctrl_->CellSet().Item(row, kCount).SetValue(counts[row]), CellStatus::Stored);
    }
    const CColumns& columns = ctrl_->ColumnSet();
    // The total keeps the column's type: a double for prices and a qint32 for counts.
    QCOMPARE(columns.Item(kPrice).Total(), QVariant(30.0));
    QCOMPARE(columns.Item(kCount).Total(), QVariant::fromValue<qint32>(14));
    // The string column has no total, and its Total returns an invalid variant.
    QVERIFY(!columns.Item(kName).Total().isValid());
    QObject* column =
        CColumns::dispatch().get(lateBound("ColumnSet"), "Item", {kPrice}).value.value<QObject*>();
    // Member 33 of a column is Total, reached late-bound with no arguments.
    QCOMPARE(CColumn::dispatch().invoke(column, 33, DISPATCH_METHOD, {}).value, QVariant(30.0));

    // Search starts after the given row.
    QCOMPARE(columns.Item(kCount).Search(3, -1), 1);
    // Counts hold 3 in rows 1 and 3, so starting after row 1 finds row 3, and starting after row 3
    // finds none.
    QCOMPARE(columns.Item(kCount).Search(3, 1), 3);
    QVERIFY(columns.Item(kCount).Search(3, 3) < 0);
    // The search text is converted by the column's type, so "7.75" finds the real in row 3.
    QCOMPARE(columns.Item(kPrice).Search(QStringLiteral("7.75"), -1), 3);
    // Member 34 is Search: 0.5 searched after row 0 is found in row 4.
    QCOMPARE(CColumn::dispatch().invoke(column, 34, DISPATCH_METHOD, {0.5, 0}).value.toInt(), 4);
}

void TestCellObjects::selectedCellIsAOneCellBlock()
{
    CCells& cells = ctrl_->CellSet();
    // Selection type 1 is put on the cells before a single cell is selected.
    cells.SetSelectType(1);
    QCOMPARE(cells.SelectType(), qint16{1});
    CellBlock probe;
    // Only checks that the engine knows the message; the probe's contents are not used.
    QVERIFY(ctrl_->grid().send(TBM_GETSELBLOCK, 0, &probe) != TBERR_UNKNOWNMSG);
    // Only (2, 1) becomes selected, and its neighbours on the right and below stay unselected.
    cells.Item(2, 1).SetSelected(true);
    QVERIFY(cells.Item(2, 1).Selected());
    QVERIFY(!cells.Item(2, 2).Selected());
    QVERIFY(!cells.Item(3, 1).Selected());
    // One selected cell is reported as a block whose first and last row and column are the same.
    const std::optional<CellBlock> block = cells.GetSelect();
    QVERIFY(block);
    QCOMPARE(block->firstRow, 2);
    QCOMPARE(block->firstColumn, 1);
    QCOMPARE(block->lastRow, 2);
    QCOMPARE(block->lastColumn, 1);
}

void TestCellObjects::focusPenWaitsForAStyle()
{
    CCurCell& cur = ctrl_->CurCell();
    MessageLog log(hwnd());
    // While the style is -1, colour and width are only kept and no pen message is sent.
    cur.SetFocusPenStyle(-1);
    cur.SetFocusPenColor(0x0000FF);
    cur.SetFocusPenWidth(3);
    QCOMPARE(log.count(TBM_SETFOCUSPEN), 0);
    // A usable style sends the pen once, carrying the colour and width kept so far.
    cur.SetFocusPenStyle(0);
    QCOMPARE(log.count(TBM_SETFOCUSPEN), 1);
    // From now on every change of the pen sends it again.
    cur.SetFocusPenWidth(2);
    QCOMPARE(log.count(TBM_SETFOCUSPEN), 2);
}

void TestCellObjects::currentCellSettingsPersistWithTheControl()
{
    CCurCell& cur = ctrl_->CurCell();
    cur.SetKeyForBeginEdit(114); // F3
    FontDescription font;
    font.name = QStringLiteral("DejaVu Sans");
    font.size = 100000;
    font.weight = 700;
    cur.SetFont(font);
    // The setting is held in the control's stored properties and not only in the engine.
    QCOMPARE(ctrl_->storedProperties().keyForBeginEdit, qint16{114});
    // saveState writes the key as an int32 and the font as a FontDescription under the names
    // looked up below.
    const PropertyBag bag = ctrl_->saveState();
    const auto* key = bag.find(QStringLiteral("KeyForBeginEdit"));
    QVERIFY(key && std::get<std::int32_t>(*key) == 114);
    const auto* saved = bag.find(QStringLiteral("CurCellFont"));
    QVERIFY(saved && std::get<FontDescription>(*saved) == font);

    // A control built from the bag must bring back both current-cell settings.
    CTabulonCtrl loaded(nullptr, &bag);
    QCOMPARE(loaded.CurCell().KeyForBeginEdit(), qint16{114});
    QCOMPARE(loaded.CurCell().Font(), font);
}

void TestCellObjects::editorThroughTheCurrentCell()
{
    CCurCell& cur = ctrl_->CurCell();
    const Cell price = ctrl_->CellSet().Item(1, kPrice);
    QCOMPARE(price.SetValue(3.5), CellStatus::Stored);
    // Aims the current cell at row 1 of the price column, which holds 3.5.
    cur.SetRow(1);
    cur.SetColumn(kPrice);
    QVERIFY(!cur.EditValue().isValid()); // no editor open
    // Opens the editor; the engine then reports an edit window.
    cur.BeginEdit();
    QVERIFY(ctrl_->grid().send(TBM_GETEDITHWND) != 0);
    QCOMPARE(cur.EditValue(), QVariant(3.5));
    // Values put into the editor are converted by the column's type, so "zwölf" is refused.
    QCOMPARE(cur.SetEditValue(QStringLiteral("zwölf")), CellStatus::NotConvertible);
    QCOMPARE(cur.SetEditValue(12.75), CellStatus::Stored);
    QCOMPARE(cur.EditValue(), QVariant(12.75));
    // SetEditValue changes only the editor; the cell is written on EndEdit.
    QCOMPARE(price.Value(), QVariant(3.5)); // the cell keeps its value while the editor is open

    // The editor's selection: SelStart puts the caret there, SelLength 0 collapses the selection at SelStart.
    {
        // Scoped so that only the three selection calls are logged.
        MessageLog log(hwnd());
        // SetSelStart(1) sends start 1 and end 1, which places the caret with nothing selected.
        cur.SetSelStart(1);
        cur.SetSelLength(2);
        cur.SetSelLength(0);
        std::vector<std::pair<WPARAM, LPARAM>> sets;
        for (std::size_t i = 0; i < log.messages.size(); ++i) {
            if (log.messages[i] == TBM_SETEDITSEL) {
                sets.push_back(log.params[i]);
            }
        }
        QCOMPARE(sets.size(), std::size_t{3});
        QCOMPARE(sets[0], (std::pair<WPARAM, LPARAM>{1, 1}));
        // The start is read back rather than assumed to be 1, and the length calls keep it.
        const auto start = static_cast<WPARAM>(cur.SelStart());
        // A length of 2 sends an end of start + 2; the length of 0 below sends start as the end.
        QCOMPARE(sets[1], (std::pair<WPARAM, LPARAM>{start, static_cast<LPARAM>(start + 2)}));
        QCOMPARE(sets[2], (std::pair<WPARAM, LPARAM>{start, static_cast<LPARAM>(start)}));
        QCOMPARE(cur.SelLength(), 0);
    }

    // EndEdit stores as the operator's edit would, with its events.
    QList<QPair<qint32, qint32>> changes;
    // Records each Change as its row and column.
    connect(ctrl_.get(), &CTabulonCtrl::Change, this, [&changes](qint32 row, qint32 column) {
        changes.append({row, column});
    });
    // Stores the editor's 12.75 into the cell and raises Change once for (1, kPrice).
    cur.EndEdit();
    QCOMPARE(price.Value(), QVariant(12.75));
    QCOMPARE(changes, (QList<QPair<qint32, qint32>>{{1, kPrice}}));

    // AbortEdit closes without storing.
    cur.BeginEdit();
    // The editor holds 99.0, but AbortEdit drops it.
    QCOMPARE(cur.SetEditValue(99.0), CellStatus::Stored);
    cur.AbortEdit();
    QCOMPARE(price.Value(), QVariant(12.75));
    // With the editor closed, EditValue is invalid again.
    QVERIFY(!cur.EditValue().isValid());
}

void TestCellObjects::byReferenceOutputsThroughDispatch()
{
    // The embedded cell, aimed at (1, 1).
    QObject* cell = CCells::dispatch().get(lateBound("CellSet"), "Item", {1, 1}).value.value<QObject*>();
    float left = -1, top = -1, right = -1, bottom = -1;
    // Member 11 of a cell is GetRect. The four floats are passed as pointers inside the variants,
    // and the dispatch writes the rectangle through them.
    const DispatchResult r =
        CCell::dispatch().invoke(cell, 11, DISPATCH_METHOD,
                                 {kMainPane, QVariant::fromValue(&left), QVariant::fromValue(&top),
                                  QVariant::fromValue(&right), QVariant::fromValue(&bottom)});
    QVERIFY(r.ok());
    const std::optional<QRectF> typed = ctrl_->CellSet().Item(1, 1).GetRect(kMainPane);
    QVERIFY(typed);
    // The call's result is true when a rectangle was written, and its sides must match the typed
    // GetRect.
    QVERIFY(r.value.toBool());
    QCOMPARE(left, static_cast<float>(typed->left()));
    QCOMPARE(bottom, static_cast<float>(typed->bottom()));
    QVERIFY(right > left && bottom > top);
}

void TestCellObjects::dispatchTablesReachTheirMembers()
{
    // lastId is the highest of the numbered members each table is expected to cover.
    struct Object {
        const DispatchTable* table;
        QObject* object;
        std::int32_t lastId;
    };
    // The item objects are the sets' embedded ones, checked through the item tables.
    const Object objects[] = {
        {&CCells::dispatch(), &ctrl_->CellSet(), 6},
        {&CCell::dispatch(), &ctrl_->CellSet().embeddedCell(), 11},
        {&CCurCell::dispatch(), &ctrl_->CurCell(), 33},
        {&CColumns::dispatch(), &ctrl_->ColumnSet(), 21},
        {&CColumn::dispatch(), &ctrl_->ColumnSet().embeddedColumn(), 34},
        {&CRows::dispatch(), &ctrl_->RowSet(), 20},
        {&CRow::dispatch(), &ctrl_->RowSet().embeddedRow(), 11},
    };
    for (const Object& o : objects) {
        const QMetaObject* meta = o.object->metaObject();
        std::set<std::int32_t> ids;
        // methodCount and method also cover inherited methods, so members declared in a base class
        // are found too.
        auto hasMethod = [meta](const char* name) {
            for (int i = 0; i < meta->methodCount(); ++i) {
                if (meta->method(i).name() == name) {
                    return true;
                }
            }
            return false;
        };
        for (const DispatchEntry& e : o.table->entries()) {
            ids.insert(e.dispId);
            if (e.kind == DispatchEntry::Kind::Property) {
                // Property entries must name a Qt property; other entries must name a method, plus
                // a setter method when one is given.
                QVERIFY2(meta->indexOfProperty(e.member) >= 0, e.name);
            } else {
                QVERIFY2(hasMethod(e.member), e.name);
                QVERIFY2(!e.setter || hasMethod(e.setter), e.name);
            }
        }
        // Every id from 1 to lastId must occur in the table.
        for (std::int32_t id = 1; id <= o.lastId; ++id) {
            QVERIFY2(ids.count(id) == 1, meta->className());
        }
        // Apart from an optional DISPID_VALUE entry, the table holds no ids beyond 1 to lastId.
        QCOMPARE(ids.size(), std::size_t(o.lastId) + (ids.count(DISPID_VALUE) ? 1 : 0));
    }
}

void TestCellObjects::typedApiOfOrderTaking()
{
    CColumns& columns = ctrl_->ColumnSet();
    // Finds the price column by name rather than by index, then reads it back through a new
    // handle.
    const Column price = columns.Item(columns.GetColWithName(QStringLiteral("Preis")));
    price.SetHeading(QStringLiteral("Preis CHF"));
    price.SetBackColor(0xE0E0E0);
    price.SetForeColor(0x000080);
    QCOMPARE(columns.Item(kPrice).Heading(), QStringLiteral("Preis CHF"));
    QCOMPARE(columns.Item(kPrice).BackColor(), 0xE0E0E0);
    QCOMPARE(columns.Item(kPrice).ForeColor(), 0x000080);

    CRows& rows = ctrl_->RowSet();
    rows.Item(1).SetBackColor(0x00FFFF);
    QCOMPARE(rows.Item(1).BackColor(), 0x00FFFF);
    // A row's colour is not reported as the colour of the row's cells, which read -1.
    QCOMPARE(ctrl_->CellSet().Item(1, 0).BackColor(), -1); // the row's colour, not the cell's

    // Writing a cell from code raises no Change.
    int changes = 0;
    // Counts Change signals for the write below.
    connect(ctrl_.get(), &CTabulonCtrl::Change, this, [&changes](qint32, qint32) { ++changes; });
    QCOMPARE(ctrl_->CellSet().Item(1, kPrice).SetValue(8.5), CellStatus::Stored);
    QCOMPARE(changes, 0);

    // Count appends or drops rows at the end; Remove asks the owner first.
    rows.SetCount(8);
    // Rows are added at the end, so row 1 still holds 8.5.
    QCOMPARE(rows.Count(), 8);
    QCOMPARE(ctrl_->CellSet().Item(1, kPrice).Value(), QVariant(8.5));
    // The owner is asked before each delete; setting status to 1 for row 1 keeps that row.
    connect(ctrl_.get(), &CTabulonCtrl::BeforeDeleteRow, this, [](qint32 row, qint32* status) {
        if (row == 1) {
            *status = 1;
        }
    });
    // Refused by the handler, so the count stays at 8.
    rows.Remove(1);
    QCOMPARE(rows.Count(), 8);
    rows.Remove(0);
    QCOMPARE(rows.Count(), 7);
    // Removing row 0 moves the old row 1 and its 8.5 up to row 0.
    QCOMPARE(ctrl_->CellSet().Item(0, kPrice).Value(), QVariant(8.5));

    CCurCell& cur = ctrl_->CurCell();
    cur.SetRow(3);
    cur.SetColumn(kCount);
    QCOMPARE(cur.Row(), 3);
    QCOMPARE(cur.Column(), qint32{kCount});
    // SetValue on the current cell writes straight into the grid cell at (3, kCount) without
    // opening an editor.
    QCOMPARE(cur.SetValue(4), CellStatus::Stored);
    QCOMPARE(ctrl_->CellSet().Item(3, kCount).Value(), QVariant::fromValue<qint32>(4));
}

QTEST_MAIN(TestCellObjects)
#include "tst_cellobjects.moc"
