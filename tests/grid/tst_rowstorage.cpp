// Row and cell storage: the target, row and cell references, inserting and removing rows with the owner's
// consent, moving and copying rows, values, typed values and NULL flags.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/DirectRead.h"

#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A grid with a 4-byte integer column and a 2-byte integer column; rows hold 100 + row in column 0.
struct Rows {
    // Declared first so that it is destroyed last, after the owner and the grid the owner takes
    // down with it.
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    // Builds the grid with two columns, column 0 typed as a 4-byte integer, then fills each row
    // with 100 + row. It clears the owner's notification list at the end, so a test sees only what
    // its own messages cause.
    explicit Rows(int count, std::uint32_t style = 0)
    {
        grid = MakeGrid(owner.hwnd(), style);
        Send(grid, TBM_SETCOLCOUNT, 2);
        Send(grid, TBM_SETDATATYPE, 0, TBT_INT4);
        // The row count goes in lParam; rows made this way send no insert notifications (see
        // setRowCount).
        Send(grid, TBM_SETROWCOUNT, 0, count);
        for (int row = 0; row < count; ++row) {
            Set(row, 100 + row);
        }
        owner.received.clear();
    }
    // TBM_SETTARGET takes the column in wParam and the row in lParam, so this always writes column
    // 0; TBM_SETVALUE reads the value through the pointer in lParam.
    void Set(std::int32_t row, std::int32_t value)
    {
        Send(grid, TBM_SETTARGET, 0, row);
        Send(grid, TBM_SETVALUE, 0, Ptr(&value));
    }
    // Reads column 0 of every row in order, asking for the row count again on each pass, so the
    // list always matches the current table.
    QList<int> Column0()
    {
        QList<int> values;
        for (std::int32_t row = 0; row < Send(grid, TBM_GETROWCOUNT); ++row) {
            std::int32_t v = 0;
            Send(grid, TBM_SETTARGET, 0, row);
            Send(grid, TBM_GETVALUE, 0, Ptr(&v));
            values << v;
        }
        return values;
    }
    // Reaches the grid's instance block through the handle stored at window long 0 and returns its
    // attribute store, where the row, cell and label entries live.
    AttributeStore& Store()
    {
        return LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)))->attrs.store;
    }
};

} // namespace

class TestRowStorage : public QObject {
    Q_OBJECT

private slots:
    void targetLastRowAndColumn();
    void insertRowPositions();
    void ownerRefusesInsertsAndRemoves_data();
    void ownerRefusesInsertsAndRemoves();
    void setRowCount();
    void shrinkingStopsAtTheFirstRefusal();
    void ownerDeletesGridInsideRowDeletion_data();
    void ownerDeletesGridInsideRowDeletion();
    void moveAndCopyRows();
    void cellTargetWalks_data();
    void cellTargetWalks();
    void rowTargetWalks_data();
    void rowTargetWalks();
    void resetRowsAndTable();
    void rowDataIsRecordSizeMinusHeader();
    void typedValues_data();
    void typedValues();
    void directReadGivesWhatTheMessagesGive();
    void nullFlagsLiveInTheAttributeStore();
};

void TestRowStorage::targetLastRowAndColumn()
{
    Rows t(10);
    // Column 0xFFFF and row -1 resolve to the last column and row: with 10 rows and 2 columns the
    // target becomes row 9, column 1.
    QCOMPARE(Send(t.grid, TBM_SETTARGET, 0xFFFF, -1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETTARGETROW), LRESULT{9});
    QCOMPARE(Send(t.grid, TBM_GETTARGETCOL), LRESULT{1});
    Rows empty(0);
    // In a table without rows, row -1 resolves to row 0 rather than to an error.
    Send(empty.grid, TBM_SETTARGET, 0, -1);
    QCOMPARE(Send(empty.grid, TBM_GETTARGETROW), LRESULT{0});
}

void TestRowStorage::insertRowPositions()
{
    Rows t(3);
    // Row -2 stands for the place after the last row, so with 3 rows the insert returns the new
    // row's index, 3.
    Send(t.grid, TBM_SETTARGET, 0, -2);
    // The row's values in column order: 7 for column 0 and 0 for column 1.
    const std::int32_t values[2] = {7, 0};
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, Ptr(values)), LRESULT{3});
    QCOMPARE(t.Column0(), (QList<int>{100, 101, 102, 7}));
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFOREINSERTROW, TBN_INSERTEDROW}));
    QCOMPARE(t.owner.received.back().row, 3);
    Send(t.grid, TBM_SETTARGET, 0, 5);
    // With 4 rows, row 5 is neither an existing row nor the end, so the insert is refused.
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), TBERR_BADROW);
    Send(t.grid, TBM_SETTARGET, 0, 1);
    // Inserting at an existing row puts the new row before it; a null lParam gives a row of zeros.
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), LRESULT{1});
    QCOMPARE(t.Column0(), (QList<int>{100, 0, 101, 102, 7}));
    // A table without columns has no rows to make.
    Send(t.grid, TBM_SETCOLCOUNT, 0);
    Send(t.grid, TBM_SETTARGET, 0, -2);
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), TBERR_FAIL);
}

void TestRowStorage::ownerRefusesInsertsAndRemoves_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("after");
    // The reply is the owner's answer to the before-notification, and any nonzero answer refuses.
    // The result column shows that the return value does not reveal a refusal: an insert returns
    // row 1 and a remove returns 0 either way. Only the table contents and the missing
    // after-notification tell the cases apart.
    QTest::newRow("insert refused") << true << 1 << 1 << QList<int>{100, 101, 102};
    QTest::newRow("insert allowed") << true << 0 << 1 << QList<int>{100, 0, 101, 102};
    QTest::newRow("remove refused") << false << -1 << 0 << QList<int>{100, 101, 102};
    QTest::newRow("remove allowed") << false << 0 << 0 << QList<int>{100, 102};
}

void TestRowStorage::ownerRefusesInsertsAndRemoves()
{
    QFETCH(bool, insert);
    QFETCH(int, reply);
    QFETCH(int, result);
    QFETCH(QList<int>, after);
    Rows t(3);
    t.owner.replies[insert ? TBN_BEFOREINSERTROW : TBN_BEFOREDELETEROW] = reply;
    Send(t.grid, TBM_SETTARGET, 0, 1);
    QCOMPARE(Send(t.grid, insert ? TBM_INSERTROW : TBM_REMOVEROW, 0, 0), LRESULT{result});
    QCOMPARE(t.Column0(), after);
    const std::uint16_t done = insert ? TBN_INSERTEDROW : TBN_DELETEDROW;
    QCOMPARE(t.owner.Count(done), reply == 0 ? 1 : 0);
    // The first notification, the question before the change, names row 1 whether or not the owner
    // allows it.
    QCOMPARE(t.owner.received.front().row, 1);
}

void TestRowStorage::setRowCount()
{
    Rows t(2);
    QCOMPARE(Send(t.grid, TBM_SETROWCOUNT, 0, 5), LRESULT{0});
    // Growing the count appends zero-filled rows after the existing values.
    QCOMPARE(t.Column0(), (QList<int>{100, 101, 0, 0, 0}));
    QVERIFY(t.owner.received.empty()); // rows appended without notifications
    QCOMPARE(Send(t.grid, TBM_SETROWCOUNT, 0, 1), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{100}));
    QCOMPARE(t.owner.Count(TBN_BEFOREDELETEROW), 4);
    QCOMPARE(t.owner.Count(TBN_DELETEDROW), 4);
    // Shrinking from 5 to 1 asks about and removes rows 4, 3, 2 and 1 in that order: 4 before and
    // 4 after notifications.
    QCOMPARE(t.owner.received.front().row, 4); // the last row goes first
}

void TestRowStorage::shrinkingStopsAtTheFirstRefusal()
{
    Rows t(5);
    int asked = 0;
    // The handler runs before the grid reads the owner's reply. The first question (row 4) is
    // allowed; the second (row 3) is refused because the reply is set to 1 just then.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_BEFOREDELETEROW && ++asked == 2) {
            t.owner.replies[TBN_BEFOREDELETEROW] = 1;
        }
    };
    // The refusal ends the shrink, yet the message still returns 0, and no third question follows.
    QCOMPARE(Send(t.grid, TBM_SETROWCOUNT, 0, 0), LRESULT{0});
    QCOMPARE(asked, 2);
    // Only row 4 went; rows 0 to 3 keep their values.
    QCOMPARE(t.Column0(), (QList<int>{100, 101, 102, 103}));
}

void TestRowStorage::ownerDeletesGridInsideRowDeletion_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("code");
    QTest::newRow("remove, before") << int(TBM_REMOVEROW) << int(TBN_BEFOREDELETEROW);
    QTest::newRow("remove, after") << int(TBM_REMOVEROW) << int(TBN_DELETEDROW);
    QTest::newRow("row count, before") << int(TBM_SETROWCOUNT) << int(TBN_BEFOREDELETEROW);
    QTest::newRow("row count, after") << int(TBM_SETROWCOUNT) << int(TBN_DELETEDROW);
    QTest::newRow("insert, before") << int(TBM_INSERTROW) << int(TBN_BEFOREINSERTROW);
}

void TestRowStorage::ownerDeletesGridInsideRowDeletion()
{
    QFETCH(int, message);
    QFETCH(int, code);
    Rows t(4);
    // After the constructor the target is row 3, column 0; the flag gives the attribute store a
    // live entry to free.
    Send(t.grid, TBM_SETNULLFLAG, 0, 1); // an attribute entry that must be freed with the grid
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == code) {
            DestroyWindow(t.grid);
        }
    };
    Send(t.grid, TBM_SETTARGET, 0, 1);
    Send(t.grid, static_cast<UINT>(message), 0, 0);
    // After each case the window must be gone, the notification and TBN_DESTROY must each arrive
    // once, no instance block may be left alive, the nesting depth must be back to 0, and a
    // message to the dead handle must answer 0.
    QVERIFY(!IsWindow(t.grid));
    QCOMPARE(t.owner.Count(static_cast<std::uint16_t>(code)), 1);
    QCOMPARE(t.owner.Count(TBN_DESTROY), 1);
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    QCOMPARE(NestingDepth(), 0);
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{0});
}

void TestRowStorage::moveAndCopyRows()
{
    Rows t(5);
    Send(t.grid, TBM_SETTARGET, 0, 3);
    // A destination names the row the moved row goes before, so moving row 3 to 4 leaves it where
    // it was.
    QCOMPARE(Send(t.grid, TBM_MOVEROW, 0, 4), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{100, 101, 102, 103, 104}));
    Send(t.grid, TBM_SETTARGET, 0, 0);
    // Destination -2 means past the last row: 100 moves from the front to the end.
    QCOMPARE(Send(t.grid, TBM_MOVEROW, 0, -2), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{101, 102, 103, 104, 100}));
    Send(t.grid, TBM_SETTARGET, 0, 4);
    // Row 4 (value 100) goes before row 1: {101, 100, 102, 103, 104}.
    QCOMPARE(Send(t.grid, TBM_MOVEROW, 0, 1), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{101, 100, 102, 103, 104}));
    Send(t.grid, TBM_SETTARGET, 0, 2);
    // Copying row 2 (value 102) to row 0 adds a sixth row at the front and keeps the original,
    // which shifts to row 3.
    QCOMPARE(Send(t.grid, TBM_COPYROW, 0, 0), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{102, 101, 100, 102, 103, 104}));
    // With 6 rows, 6 is not a valid destination for a move.
    QCOMPARE(Send(t.grid, TBM_MOVEROW, 0, 6), TBERR_BADROW);
    QVERIFY(t.owner.received.empty()); // moves and copies send no row notifications
}

void TestRowStorage::cellTargetWalks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("cells"); // row * 10 + column, in the order read
    // The wParam of TBM_GETVALUE picks the walk: 0x4 reads along each row before going to the
    // next, while 0x14 reads down each column first. Each read takes the target cell and then
    // advances the target.
    QTest::newRow("along the rows") << 0x4 << QList<int>{0, 1, 10, 11, 20, 21};
    QTest::newRow("down the columns") << 0x14 << QList<int>{0, 10, 20, 1, 11, 21};
}

void TestRowStorage::cellTargetWalks()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, cells);
    Rows t(3);
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::uint16_t col = 0; col < 2; ++col) {
            // Each cell holds row * 10 + column, so the read order can be checked by value.
            Send(t.grid, TBM_SETTARGET, col, row);
            const std::int32_t v = row * 10 + col;
            Send(t.grid, TBM_SETVALUE, 0, Ptr(&v));
        }
    }
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QList<int> read;
    for (;;) {
        std::int32_t v = 0;
        // A nonzero result means the walk has passed its last cell and nothing was read.
        if (Send(t.grid, TBM_GETVALUE, static_cast<WPARAM>(mode), Ptr(&v)) != 0) {
            break;
        }
        // Only the low two bytes are kept, the width of the 2-byte column 1; every value here fits
        // in them.
        read << (v & 0xFFFF);
    }
    QCOMPARE(read, cells);
    // A finished walk leaves the target at row -3 and column 0xFFFD, which is -3 in 16 bits.
    QCOMPARE(Send(t.grid, TBM_GETTARGETROW), LRESULT{-3});
    QCOMPARE(Send(t.grid, TBM_GETTARGETCOL), LRESULT{0xFFFD});
}

void TestRowStorage::rowTargetWalks_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("rows");
    // Mode 0x4 walks the rows forward from row 0 and mode 0x8 walks them backward from row 2, one
    // whole row per read.
    QTest::newRow("forward") << 0 << 0x4 << QList<int>{100, 101, 102};
    QTest::newRow("backward") << 2 << 0x8 << QList<int>{102, 101, 100};
}

void TestRowStorage::rowTargetWalks()
{
    QFETCH(int, start);
    QFETCH(int, mode);
    QFETCH(QList<int>, rows);
    Rows t(3);
    Send(t.grid, TBM_SETTARGET, 0, start);
    QList<int> read;
    std::int32_t values[2];
    while (Send(t.grid, TBM_GETROWDATA, static_cast<WPARAM>(mode), Ptr(values)) == 0) {
        // values[0] holds column 0's 4-byte integer, which is 100 + row.
        read << values[0];
    }
    QCOMPARE(read, rows);
    QCOMPARE(Send(t.grid, TBM_GETTARGETROW), LRESULT{-3});
    // With the target left at row -3, a plain read of row data is refused.
    QCOMPARE(Send(t.grid, TBM_GETROWDATA, 0, Ptr(values)), TBERR_BADROW);
}

void TestRowStorage::resetRowsAndTable()
{
    Rows t(3);
    Send(t.grid, TBM_SETTARGET, 1, 2);
    Send(t.grid, TBM_SETNULLFLAG, 0, 1);
    Send(t.grid, TBM_SETNULLSTRING, 0, Ptr("leer"));
    Send(t.grid, TBM_SETCOLFLAGS, 0, TBCS_SORTKEY1);
    // Resetting the rows drops every row and every row attribute entry. The columns stay, and the
    // target goes back to row 0.
    QCOMPARE(Send(t.grid, TBM_RESETROWS), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(Send(t.grid, TBM_GETTARGETROW), LRESULT{0});
    QCOMPARE(t.Store().rows.LiveCount(), 0u);
    // Resetting the table also drops the columns and restores the default null string.
    QCOMPARE(Send(t.grid, TBM_RESETTABLE), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{0});
    char buffer[kTextBufferSize];
    Send(t.grid, TBM_GETNULLSTRING, 0, Ptr(buffer));
    QCOMPARE(QString(buffer), QString("[NULL]"));
    // The new columns start without a sort key; the row record is the header alone until they have lengths.
    Send(t.grid, TBM_SETCOLCOUNT, 1);
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, 0), LRESULT{0});
    // Notifications are on after the reset.
    Send(t.grid, TBM_SETTARGET, 0, -2);
    Send(t.grid, TBM_INSERTROW, 0, 0);
    QCOMPARE(t.owner.Count(TBN_INSERTEDROW), 1);
}

void TestRowStorage::rowDataIsRecordSizeMinusHeader()
{
    Rows t(2);
    Send(t.grid, TBM_SETCOLCOUNT, 3);
    Send(t.grid, TBM_SETDATATYPE, 2, TBT_ZSTRING);
    // Record offsets: column 0 at 8 (4 bytes), column 1 at 12 (2 bytes), the 5-byte string at 14,
    // ending at 19, with the record padded to 20. Leaving out the 8-byte header gives 12 bytes of
    // row data.
    Send(t.grid, TBM_SETDATALEN, 2, 5); // values at 8, 12, 14; record size 20
    std::uint8_t buffer[32];
    std::memset(buffer, 0xCD, sizeof buffer);
    Send(t.grid, TBM_SETTARGET, 0, 1);
    QCOMPARE(Send(t.grid, TBM_GETROWDATA, 0, Ptr(buffer)), LRESULT{0});
    // Byte 12 lies past the 12 copied bytes, so it keeps the 0xCD fill.
    QCOMPARE(buffer[12], std::uint8_t{0xCD});
    // Byte 11 is the last copied byte, which is record byte 19 after the string.
    QCOMPARE(buffer[11], std::uint8_t{0});
    std::int32_t first = 0;
    std::memcpy(&first, buffer, 4);
    QCOMPARE(first, 101);
    // Writing a row back and a null buffer zeroing it.
    first = 77;
    std::memcpy(buffer, &first, 4);
    QCOMPARE(Send(t.grid, TBM_SETROWDATA, 0, Ptr(buffer)), LRESULT{0});
    QCOMPARE(t.Column0(), (QList<int>{100, 77}));
    // A null buffer writes a row of zeros instead of copying.
    Send(t.grid, TBM_SETROWDATA, 0, 0);
    QCOMPARE(t.Column0(), (QList<int>{100, 0}));
    QCOMPARE(Send(t.grid, TBM_GETROWDATA, 0, 0), TBERR_NULLARG);
    Rows empty(0);
    // A grid without rows has no target row to read.
    QCOMPARE(Send(empty.grid, TBM_GETROWDATA, 0, Ptr(buffer)), TBERR_FAIL);
}

void TestRowStorage::typedValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("value");
    const std::int16_t minus5 = -5;
    const std::uint16_t big = 65535;
    const float half = 1.5f;
    const std::int8_t minus1 = -1;
    QTest::newRow("2-byte signed") << int(TBT_INT2) << QByteArray(reinterpret_cast<const char*>(&minus5), 2)
                                   << 0 << -5.0;
    QTest::newRow("2-byte unsigned") << int(TBT_UINT2) << QByteArray(reinterpret_cast<const char*>(&big), 2)
                                     << 0 << 65535.0;
    QTest::newRow("1-byte signed") << int(TBT_INT1) << QByteArray(reinterpret_cast<const char*>(&minus1), 1)
                                   << 0 << -1.0;
    QTest::newRow("SQL 1-byte is unsigned")
        << int(TBT_SQLINT1) << QByteArray(reinterpret_cast<const char*>(&minus1), 1) << 0 << 255.0;
    QTest::newRow("single") << int(TBT_REAL4) << QByteArray(reinterpret_cast<const char*>(&half), 4) << 0
                            << 1.5;
    QTest::newRow("money is not a number here")
        << int(TBT_SQLMONEY) << QByteArray(8, '\1') << int(TBERR_NOTSUMMABLE) << 0.0;
}

void TestRowStorage::typedValues()
{
    QFETCH(int, type);
    QFETCH(QByteArray, stored);
    QFETCH(int, result);
    QFETCH(double, value);
    Rows t(1);
    Send(t.grid, TBM_SETDATATYPE, 1, type);
    Send(t.grid, TBM_SETTARGET, 1, 0);
    // The value is read from the pointer using the column's own length.
    Send(t.grid, TBM_SETVALUE, 0, Ptr(stored.constData()));
    double out = 99;
    QCOMPARE(Send(t.grid, TBM_GETTYPEDVALUE, 0, Ptr(&out)), LRESULT{result});
    QCOMPARE(out, value);
}

void TestRowStorage::directReadGivesWhatTheMessagesGive()
{
    EngineKit kit;
    TestOwner owner;
    HWND grid = MakeGrid(owner.hwnd());
    const std::uint16_t types[] = {TBT_ZSTRING, TBT_INT2, TBT_REAL8, TBT_SQLMONEY, TBT_SQLVARCHAR};
    Send(grid, TBM_SETCOLCOUNT, 5);
    for (WPARAM c = 0; c < 5; ++c) {
        Send(grid, TBM_SETDATATYPE, c, types[c]);
    }
    // Column 0's string is 7 bytes and column 4's varchar is 5 bytes; the other types keep their
    // fixed lengths.
    Send(grid, TBM_SETDATALEN, 0, 7);
    Send(grid, TBM_SETDATALEN, 4, 5);
    Send(grid, TBM_SETROWCOUNT, 0, 3);
    std::uint8_t bytes[8];
    for (std::int32_t r = 0; r < 3; ++r) {
        for (WPARAM c = 0; c < 5; ++c) {
            for (std::uint8_t& b : bytes) {
                // Each cell gets bytes that depend on its row, its column and the byte's position,
                // so a read from the wrong cell or offset shows up.
                b = static_cast<std::uint8_t>(r * 31 + c * 7 + (&b - bytes));
            }
            Send(grid, TBM_SETTARGET, c, r);
            Send(grid, TBM_SETVALUE, 0, Ptr(bytes));
        }
    }
    // The reader reads the grid's storage directly. Each cell it gives must match the type, the
    // TBM_GETDATALEN length and the TBM_GETVALUE bytes.
    GridReader reader(grid);
    QVERIFY(reader.Valid());
    QCOMPARE(reader.RowCount(), 3);
    QCOMPARE(reader.ColumnCount(), std::uint16_t{5});
    for (std::int32_t r = 0; r < 3; ++r) {
        for (std::uint16_t c = 0; c < 5; ++c) {
            std::uint8_t expected[8] = {};
            Send(grid, TBM_SETTARGET, c, r);
            QCOMPARE(Send(grid, TBM_GETVALUE, 0, Ptr(expected)), LRESULT{0});
            const std::optional<StoredCell> cell = reader.At(r, c);
            QVERIFY(cell.has_value());
            QCOMPARE(cell->type, types[c]);
            QCOMPARE(cell->length, static_cast<std::uint16_t>(Send(grid, TBM_GETDATALEN, c)));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(cell->value), cell->length),
                     QByteArray(reinterpret_cast<const char*>(expected), cell->length));
        }
    }
    // Row 3, row -1 and column 5 are each out of range and give no cell.
    QVERIFY(!reader.At(3, 0) && !reader.At(-1, 0) && !reader.At(0, 5));
    // A grid destroyed while read stays readable until the reader goes; other windows have no reader.
    DestroyWindow(grid);
    // The reader still reads after DestroyWindow. A reader made afterwards from the dead handle,
    // or from a window that is not a grid, is invalid.
    QVERIFY(reader.At(2, 4).has_value());
    QVERIFY(!GridReader(owner.hwnd()).Valid());
    QVERIFY(!GridReader(grid).Valid());
    // A virtual-memory grid is read as its cache, which holds no row yet.
    HWND virtualRows = MakeGrid(owner.hwnd(), TBS_VIRTUALMEM);
    Send(virtualRows, TBM_SETCOLCOUNT, 1);
    const GridReader cache(virtualRows);
    QVERIFY(cache.Valid());
    // Locating row 0 in the empty cache gives a negative code, and At gives no cell.
    QCOMPARE(cache.Locate(0, 0), LRESULT{-27});
    QVERIFY(!cache.At(0, 0));
}

void TestRowStorage::nullFlagsLiveInTheAttributeStore()
{
    Rows t(3);
    // Target column 1, row 1. TBM_GETNULLFLAG and TBM_SETNULLFLAG take the cell reference in
    // wParam, and 0 means the target cell.
    Send(t.grid, TBM_SETTARGET, 1, 1);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETNULLFLAG, 0, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), LRESULT{1});
    // One flag makes one live row entry.
    QCOMPARE(t.Store().rows.LiveCount(), 1u);
    // A copied row gets entries of its own: clearing the copy's flag leaves the original's.
    Send(t.grid, TBM_SETTARGET, 0, 1);
    // Copying row 1 to the end makes row 3, with an entry of its own.
    Send(t.grid, TBM_COPYROW, 0, -2);
    QCOMPARE(t.Store().rows.LiveCount(), 2u);
    Send(t.grid, TBM_SETTARGET, 1, 3);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), LRESULT{1});
    Send(t.grid, TBM_SETNULLFLAG, 0, 0);
    // Clearing the copy's only flag removes its entry, leaving the original's.
    QCOMPARE(t.Store().rows.LiveCount(), 1u);
    Send(t.grid, TBM_SETTARGET, 1, 1);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), LRESULT{1});
    // The flag moves with its column and goes with its row.
    Send(t.grid, TBM_SETTARGET, 0, 0);
    // Adding a column at the target column 0 shifts the flag from column 1 to column 2.
    Send(t.grid, TBM_ADDCOL, 0, 0);
    Send(t.grid, TBM_SETTARGET, 2, 1);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), LRESULT{1});
    Send(t.grid, TBM_SETTARGET, 0, 1);
    Send(t.grid, TBM_REMOVEROW, 0);
    // Removing row 1 frees both its row entry and its cell entry.
    QCOMPARE(t.Store().rows.LiveCount(), 0u);
    QCOMPARE(t.Store().cells.LiveCount(), 0u);
    // Cell references of the current cell and of selections.
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 2), TBERR_FAIL);
    Send(t.grid, TBM_SETTARGET, 9, 0);
    // Column 9 is past the three columns the table now has.
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG, 0), TBERR_BADCOL);
}

QTEST_GUILESS_MAIN(TestRowStorage)
#include "tst_rowstorage.moc"
