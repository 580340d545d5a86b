// The column model: texts and their limits, data types and lengths, the row layout they imply, headings,
// adding, removing, moving and copying columns, totals and searches.
#include "support/GridTestKit.h"

#include "engine/ColumnDefinition.h"
#include "engine/DataTypes.h"

#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A grid of the owner with the given column types (lengths for the text types).
struct Table {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    // Sets the column count first so every index in the loop exists, then gives each column its
    // type; a length is sent only when nonzero, so a pair like {TBT_INT4, 0} keeps the size its
    // type implies.
    explicit Table(std::vector<std::pair<std::uint16_t, std::uint16_t>> columns = {}, std::uint32_t style = 0)
    {
        grid = MakeGrid(owner.hwnd(), style);
        Send(grid, TBM_SETCOLCOUNT, columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Send(grid, TBM_SETDATATYPE, i, columns[i].first);
            if (columns[i].second) {
                Send(grid, TBM_SETDATALEN, i, columns[i].second);
            }
        }
    }
    // Reads a column text through a getter message such as TBM_GETHEADING; any nonzero result
    // comes back as "error N", so a QCOMPARE failure shows the error code instead of whatever the
    // buffer held.
    std::string Text(UINT message, WPARAM column)
    {
        char buffer[kTextBufferSize];
        // Pre-fills with '?' so text the grid wrote can be told apart from bytes it never touched.
        std::memset(buffer, '?', sizeof buffer);
        const LRESULT r = Send(grid, message, column, Ptr(buffer));
        return r == 0 ? std::string(buffer) : "error " + std::to_string(r);
    }
    // Values are addressed by first naming a target with TBM_SETTARGET (column in wParam, row in
    // lParam); TBM_SETVALUE then writes through that target, so the two sends must stay in this
    // order.
    void SetInt(std::int32_t row, std::uint16_t column, std::int32_t value)
    {
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_SETVALUE, 0, Ptr(&value));
    }
    // Like SetInt, this moves the grid's target to (column, row), and later target-relative
    // messages see that new target.
    std::int32_t GetInt(std::int32_t row, std::uint16_t column)
    {
        std::int32_t value = 0;
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&value));
        return value;
    }
};

} // namespace

// Each slot with a _data partner runs once per newRow of that partner, with QFETCH reading that
// row's named columns.
class TestColumnModel : public QObject {
    Q_OBJECT

private slots:
    void dataTypeTable_data();
    void dataTypeTable();
    void textLimits_data();
    void textLimits();
    void textsAreUtf8AndCutAtCharacters();
    void dataLengths_data();
    void dataLengths();
    void valueOffsetsAndRecordSize_data();
    void valueOffsetsAndRecordSize();
    void lengthChangeKeepsValues();
    void columnCountChangeKeepsValuesAndAttributes();
    void rowRecordBeyondItsSizeIsRefused_data();
    void rowRecordBeyondItsSizeIsRefused();
    void headings_data();
    void headings();
    void columnIndicesAndExtras();
    void addColumnWithDefinition();
    void insertColumnFromLongDefinition();
    void removeMoveCopyKeepValuesWithTheirColumns();
    void sortKeyLevels();
    void totals_data();
    void totals();
    void findAndSearch();
    void widthsInWidthUnits();
};

void TestColumnModel::dataTypeTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("columnLength"); // the data length a column of the type gets
    QTest::newRow("new column's type") << "2 Byte Integer" << 0x82 << 2 << 2;
    QTest::newRow("C date-time") << "C DateTime" << 0x8a << 36 << 36;
    QTest::newRow("text") << "ZString" << 0x87 << 0 << 0;
    QTest::newRow("SQL VarChar") << "SQL VarChar" << 0x27 << 0 << 0;
    QTest::newRow("SQL Money") << "SQL Money" << 0x3c << 8 << 8;
    QTest::newRow("SQL Bit") << "SQL Bit" << 0x32 << 1 << 1;
    QTest::newRow("Std CheckBox") << "Std CheckBox" << 0x99 << 4 << 4;
}

void TestColumnModel::dataTypeTable()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(int, columnLength);
    // The table has 28 entries; a code lookup and a name lookup must both reach the same entry
    // pointer.
    QCOMPARE(DataTypeTable().size(), std::size_t{28});
    const DataTypeInfo* info = FindDataType(static_cast<std::uint32_t>(code));
    QVERIFY(info);
    QCOMPARE(FindDataTypeByName(name.toStdString()), info);
    QCOMPARE(int(info->length), length);
    // The column starts as a 2-byte integer and is then retyped, so columnLength checks the length
    // a retyped column takes from the type: 0 for the text types, which get no length of their
    // own.
    Table t({{TBT_INT2, 0}});
    QCOMPARE(Send(t.grid, TBM_SETDATATYPE, 0, code), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 0), LRESULT{columnLength});
}

void TestColumnModel::textLimits_data()
{
    QTest::addColumn<int>("setter");
    QTest::addColumn<int>("getter");
    QTest::addColumn<int>("limit");
    QTest::newRow("Format") << int(TBM_SETFORMAT) << int(TBM_GETFORMAT) << 119;
    QTest::newRow("Heading") << int(TBM_SETHEADING) << int(TBM_GETHEADING) << 199;
    QTest::newRow("Name") << int(TBM_SETCOLNAME) << int(TBM_GETCOLNAME) << 99;
}

void TestColumnModel::textLimits()
{
    QFETCH(int, setter);
    QFETCH(int, getter);
    QFETCH(int, limit);
    // TBS_OWNERDEF is needed here because only in that style does TBM_GETHEADING return the
    // owner's text; with no heading style it answers "" (see headings).
    Table t({{TBT_INT2, 0}}, TBS_OWNERDEF);
    const std::string fits(static_cast<std::size_t>(limit), 'a');
    const std::string tooLong(static_cast<std::size_t>(limit) + 1, 'b');
    // limit is the longest length accepted: for Format, 119 characters pass and 120 give
    // TBERR_LIMIT.
    QCOMPARE(Send(t.grid, static_cast<UINT>(setter), 0, Ptr(fits.c_str())), LRESULT{0});
    QCOMPARE(Send(t.grid, static_cast<UINT>(setter), 0, Ptr(tooLong.c_str())), TBERR_LIMIT);
    // The refused text leaves the earlier one in place.
    QCOMPARE(t.Text(static_cast<UINT>(getter), 0), fits);
    // Column 5 does not exist in a one-column table.
    QCOMPARE(Send(t.grid, static_cast<UINT>(setter), 5, Ptr(fits.c_str())), TBERR_BADCOL);
}

void TestColumnModel::textsAreUtf8AndCutAtCharacters()
{
    Table t({{TBT_INT2, 0}});
    const std::string name = "\xC4\x86"
                             "evap\xC4\x8D"
                             "i\xC4\x87i"; // Ćevapčići
    QCOMPARE(Send(t.grid, TBM_SETCOLNAME, 0, Ptr(name.c_str())), LRESULT{0});
    // A successful name change notifies the owner with TBN_COLNAMECHANGED.
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLNAMECHANGED});
    // Names match byte for byte, so the ASCII lookalike at the next line finds no column.
    QCOMPARE(Send(t.grid, TBM_GETCOLWITHNAME, 0, Ptr(name.c_str())), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLWITHNAME, 0, Ptr("Cevapcici")), TBERR_BADCOL);
    // A list longer than the caller's text buffer comes back cut before a character, NUL-terminated.
    std::string list(998, 'x');
    // The list is 998 ASCII bytes plus two 2-byte characters: 1002 bytes.
    list += "\xC3\xA9\xC3\xA9";
    QCOMPARE(Send(t.grid, TBM_SETLIST, 0, Ptr(list.c_str())), LRESULT{0});
    // The reported size counts the terminating NUL: 1002 + 1 = 1003.
    QCOMPARE(Send(t.grid, TBM_GETLISTSIZE, 0xFFFF), LRESULT{1003});
    // The text ends right after the 998 x's; neither 2-byte character is split.
    QCOMPARE(t.Text(TBM_GETLIST, 0), std::string(998, 'x'));
    // A null pointer clears the list, leaving a size of 1, the NUL alone.
    QCOMPARE(Send(t.grid, TBM_SETLIST, 0, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETLISTSIZE, 0), LRESULT{1});
}

void TestColumnModel::dataLengths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("after");
    // Fixed-size types refuse any other length with TBERR_FIXEDLEN and keep their size, yet accept
    // their own size; text accepts up to 1000 and refuses 1001 or a negative length with
    // TBERR_LIMIT, staying at 0.
    QTest::newRow("4-byte integer to 8") << int(TBT_INT4) << 8 << int(TBERR_FIXEDLEN) << 4;
    QTest::newRow("4-byte integer to its size") << int(TBT_INT4) << 4 << 0 << 4;
    QTest::newRow("money to 4") << int(TBT_SQLMONEY) << 4 << int(TBERR_FIXEDLEN) << 8;
    QTest::newRow("text to 1000") << int(TBT_ZSTRING) << 1000 << 0 << 1000;
    QTest::newRow("text to 1001") << int(TBT_ZSTRING) << 1001 << int(TBERR_LIMIT) << 0;
    QTest::newRow("negative") << int(TBT_ZSTRING) << -1 << int(TBERR_LIMIT) << 0;
}

void TestColumnModel::dataLengths()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(int, result);
    QFETCH(int, after);
    Table t({{static_cast<std::uint16_t>(type), 0}});
    QCOMPARE(Send(t.grid, TBM_SETDATALEN, 0, length), LRESULT{result});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 0), LRESULT{after});
    // Neither a refused nor an accepted length change alters the column's type.
    QCOMPARE(Send(t.grid, TBM_GETDATATYPE, 0xFFFF), LRESULT{type});
}

void TestColumnModel::valueOffsetsAndRecordSize_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("recordSize");
    // Record size is an 8-byte header plus the values, rounded up to a multiple of 4: character at
    // 0, 4-byte integer aligned to 4, values end at 8, record 8 + 8 = 16.
    QTest::newRow("character, 4-byte integer")
        << QList<int>{TBT_CHAR, TBT_INT4} << QList<int>{0, 0} << QList<int>{0, 4} << 16;
    // Text of 3 at 0, 2-byte integer at 4, double at 8 ending at 16, record 16 + 8 = 24.
    QTest::newRow("text 3, 2-byte, double")
        << QList<int>{TBT_ZSTRING, TBT_INT2, TBT_REAL8} << QList<int>{3, 0, 0} << QList<int>{0, 4, 8} << 24;
    // One-byte types need no alignment: offsets 0, 1, 2, values end at 3, and 8 + 3 = 11 rounds up
    // to 12.
    QTest::newRow("unaligned bytes") << QList<int>{TBT_CHAR, TBT_SQLBIT, TBT_UINT1} << QList<int>{0, 0, 0}
                                     << QList<int>{0, 1, 2} << 12;
    // The date-time starts at 4 after the 1-byte column and its 36 bytes end at 40, so the record
    // is 40 + 8 = 48.
    QTest::newRow("C date-time after a byte")
        << QList<int>{TBT_INT1, TBT_CDATETIME} << QList<int>{0, 0} << QList<int>{0, 4} << 48;
}

void TestColumnModel::valueOffsetsAndRecordSize()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, offsets);
    QFETCH(int, recordSize);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> columns;
    for (qsizetype i = 0; i < types.size(); ++i) {
        columns.emplace_back(static_cast<std::uint16_t>(types[i]), static_cast<std::uint16_t>(lengths[i]));
    }
    Table t(columns);
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, static_cast<WPARAM>(i)), LRESULT{offsets[i]});
    }
    // An index past the last column gives TBERR_BADCOL.
    QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, 99), TBERR_BADCOL);
    // A row's values are everything after the 8-byte header: exactly record size minus 8 bytes.
    Send(t.grid, TBM_SETTARGET, 0, -2);
    QCOMPARE(Send(t.grid, TBM_INSERTROW, 0, 0), LRESULT{0});
    // 0xAB marks bytes the grid did not write; counting up to the first 0xAB is exact only if the
    // new row itself holds no 0xAB byte.
    std::vector<std::uint8_t> buffer(200, 0xAB);
    QCOMPARE(Send(t.grid, TBM_SETTARGET, 0, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETROWDATA, 0, Ptr(buffer.data())), LRESULT{0});
    const auto copied = static_cast<int>(
        std::find_if(buffer.begin(), buffer.end(), [](auto b) { return b == 0xAB; }) - buffer.begin());
    QCOMPARE(copied, recordSize - 8);
}

void TestColumnModel::lengthChangeKeepsValues()
{
    Table t({{TBT_ZSTRING, 4}, {TBT_INT4, 0}});
    Send(t.grid, TBM_SETROWCOUNT, 0, 2);
    Send(t.grid, TBM_SETTARGET, 0, 1);
    Send(t.grid, TBM_SETVALUE, 0, Ptr("abc"));
    t.SetInt(1, 1, 123456);
    // Text 4 at offset 0, integer at 4; widening the text to 10 pushes the integer to the next
    // multiple of 4, offset 12, carrying its value along.
    QCOMPARE(Send(t.grid, TBM_SETDATALEN, 0, 10), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, 1), LRESULT{12});
    QCOMPARE(t.GetInt(1, 1), 123456);
    char text[10] = {};
    // GetInt moved the target to column 1, so it is set back to the text cell before reading it.
    Send(t.grid, TBM_SETTARGET, 0, 1);
    Send(t.grid, TBM_GETVALUE, 0, Ptr(text));
    // The widened part of the text value is zero-filled.
    QCOMPARE(QByteArray(text, 10), QByteArray("abc\0\0\0\0\0\0\0", 10));
    // Cut to 2: the value loses its tail, the next column keeps its value.
    QCOMPARE(Send(t.grid, TBM_SETDATALEN, 0, 2), LRESULT{0});
    char cut[3] = {};
    // The target is still column 0, row 1 from above.
    Send(t.grid, TBM_GETVALUE, 0, Ptr(cut));
    QCOMPARE(QByteArray(cut, 2), QByteArray("ab"));
    QCOMPARE(t.GetInt(1, 1), 123456);
    // Large-data tables do not change their layout while they hold rows.
    Send(t.grid, TBM_SETSTYLE, 0, TBS_LARGEDATA);
    QCOMPARE(Send(t.grid, TBM_SETDATALEN, 0, 6), TBERR_FAIL);
    QCOMPARE(Send(t.grid, TBM_SETDATATYPE, 0, TBT_INT4), TBERR_FAIL);
}

void TestColumnModel::columnCountChangeKeepsValuesAndAttributes()
{
    Table t({{TBT_INT4, 0}, {TBT_INT4, 0}});
    Send(t.grid, TBM_SETROWCOUNT, 0, 3);
    t.SetInt(2, 0, 11);
    t.SetInt(2, 1, 22);
    QCOMPARE(Send(t.grid, TBM_SETCOLCOUNT, 500), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{500});
    // New columns are 2-byte integers 40 wide.
    QCOMPARE(Send(t.grid, TBM_GETDATATYPE, 499), LRESULT{TBT_INT2});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 499), LRESULT{40});
    // Columns 0 and 1 take 4 bytes each, and columns 2 to 498 are 497 columns of 2 bytes, so
    // column 499 starts at 8 + 994 = 1002.
    QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, 499), LRESULT{4 + 4 + 2 * 497});
    std::int16_t small = 7;
    Send(t.grid, TBM_SETTARGET, 499, 2);
    Send(t.grid, TBM_SETVALUE, 0, Ptr(&small));
    // Colours go on a surviving cell (column 1) and on a cell (column 300) that the shrink to 2
    // columns will drop.
    ColourRecord colours{RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
    Send(t.grid, TBM_SETTARGET, 1, 2);
    QCOMPARE(Send(t.grid, TBM_SETCELLCOLORS, 0, Ptr(&colours)), LRESULT{0});
    Send(t.grid, TBM_SETTARGET, 300, 2);
    QCOMPARE(Send(t.grid, TBM_SETCELLCOLORS, 0, Ptr(&colours)), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_SETCOLCOUNT, 2), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(t.GetInt(2, 0), 11);
    QCOMPARE(t.GetInt(2, 1), 22);
    ColourRecord back{};
    Send(t.grid, TBM_SETTARGET, 1, 2);
    QCOMPARE(Send(t.grid, TBM_GETCELLCOLORS, 0, Ptr(&back)), LRESULT{0});
    QCOMPARE(back.back, colours.back);
    // One column removed on its own keeps the attributes of the row's other cells as well.
    Send(t.grid, TBM_SETTARGET, 0, 2);
    QCOMPARE(Send(t.grid, TBM_SETCELLCOLORS, 0, Ptr(&colours)), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_REMOVECOL, 0), LRESULT{0}); // the target column 0
    Send(t.grid, TBM_SETTARGET, 0, 2);
    QCOMPARE(Send(t.grid, TBM_GETCELLCOLORS, 0, Ptr(&back)), LRESULT{0});
    QCOMPARE(back.back, colours.back);
    // The former column 1 has moved to index 0 with its value.
    QCOMPARE(t.GetInt(2, 0), 22);
    // Grown again, the new columns start empty: no value or colour of the removed ones comes back.
    QCOMPARE(Send(t.grid, TBM_SETCOLCOUNT, 500), LRESULT{0});
    std::int16_t again = -1;
    Send(t.grid, TBM_SETTARGET, 499, 2);
    Send(t.grid, TBM_GETVALUE, 0, Ptr(&again));
    QCOMPARE(again, std::int16_t{0});
    Send(t.grid, TBM_SETTARGET, 300, 2);
    Send(t.grid, TBM_GETCELLCOLORS, 0, Ptr(&back));
    QCOMPARE(back.back, kColourNotSet);
}

void TestColumnModel::rowRecordBeyondItsSizeIsRefused_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<qlonglong>("wParam");
    QTest::addColumn<qlonglong>("lParam");
    // 65 text columns of 1000 bytes, one of 515 and four 2-byte integers make a record of 65,532 bytes,
    // four short of what its 16-bit size holds.
    QTest::newRow("column count") << int(TBM_SETCOLCOUNT) << 32767LL << 0LL;
    // Column 65 grows from 515 to 1000, adding 485 bytes.
    QTest::newRow("data length") << int(TBM_SETDATALEN) << 65LL << 1000LL;
    // Column 66 stops being a 2-byte integer.
    QTest::newRow("data type") << int(TBM_SETDATATYPE) << 66LL << qlonglong(TBT_SQLDATETIME);
}

void TestColumnModel::rowRecordBeyondItsSizeIsRefused()
{
    QFETCH(int, message);
    QFETCH(qlonglong, wParam);
    QFETCH(qlonglong, lParam);
    Table t;
    // 70 columns, all 2-byte integers until the loop below retypes 65 of them.
    Send(t.grid, TBM_SETCOLCOUNT, 70);
    for (WPARAM c = 0; c < 65; ++c) {
        Send(t.grid, TBM_SETDATATYPE, c, TBT_ZSTRING);
        QCOMPARE(Send(t.grid, TBM_SETDATALEN, c, 1000), LRESULT{0});
    }
    Send(t.grid, TBM_SETDATATYPE, 65, TBT_ZSTRING);
    Send(t.grid, TBM_SETDATALEN, 65, 515);
    // Rows exist, so a refused layout change must also leave the stored rows readable.
    Send(t.grid, TBM_SETROWCOUNT, 0, 2);
    std::vector<std::uint8_t> row(70000, 0);
    // The end of the last 2-byte column is where the values end: 65524 for this layout.
    const LRESULT size = Send(t.grid, TBM_GETCOLOFFSET, 69) + 2;
    QCOMPARE(
        Send(t.grid, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)),
        TBERR_LIMIT);
    // The table is as it was: the same columns, types, lengths and layout.
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{70});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 65), LRESULT{515});
    QCOMPARE(Send(t.grid, TBM_GETDATATYPE, 66), LRESULT{TBT_INT2});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 66), LRESULT{2});
    // The layout is unchanged: the values still end at the offset taken before the refused call.
    QCOMPARE(Send(t.grid, TBM_GETCOLOFFSET, 69) + 2, size);
    Send(t.grid, TBM_SETTARGET, 0, 1);
    // A 70000-byte buffer holds a full row of this size.
    QCOMPARE(Send(t.grid, TBM_GETROWDATA, 0, Ptr(row.data())), LRESULT{0});
}

void TestColumnModel::headings_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("heading");
    // Letters count in base 26 with A as the zero digit: 26 = 1·26 + 0 gives "BA", 675 = 25·26 +
    // 25 gives "ZZ", 676 = 1·676 + 0 + 0 gives "BAA".
    QTest::newRow("letters 0") << uint(TBS_LETTERS) << 0 << "A";
    QTest::newRow("letters 25") << uint(TBS_LETTERS) << 25 << "Z";
    QTest::newRow("letters 26") << uint(TBS_LETTERS) << 26 << "BA";
    QTest::newRow("letters 675") << uint(TBS_LETTERS) << 675 << "ZZ";
    QTest::newRow("letters 676") << uint(TBS_LETTERS) << 676 << "BAA";
    // Numbers start at 1, so column 26 is "27".
    QTest::newRow("numbers") << uint(TBS_NUMBERS) << 26 << "27";
    QTest::newRow("owner-defined") << uint(TBS_OWNERDEF) << 3 << "Preis";
    QTest::newRow("none") << uint(0) << 3 << "";
}

void TestColumnModel::headings()
{
    QFETCH(uint, style);
    QFETCH(int, column);
    QFETCH(QString, heading);
    Table t({}, style);
    // column + 1 columns make the asked column exist.
    Send(t.grid, TBM_SETCOLCOUNT, column + 1);
    // The result is not checked: with fewer than 4 columns, column 3 does not exist.
    Send(t.grid, TBM_SETHEADING, 3, Ptr("Preis"));
    QCOMPARE(QString::fromStdString(t.Text(TBM_GETHEADING, static_cast<WPARAM>(column))), heading);
}

void TestColumnModel::columnIndicesAndExtras()
{
    Table t({{TBT_INT2, 0}, {TBT_INT2, 0}});
    // Setting with 0xFFFF as the column reaches column 1 too, as the next check reads -7 there.
    QCOMPARE(Send(t.grid, TBM_SETEXTRA1, 0xFFFF, -7), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETEXTRA1, 1), LRESULT{-7});
    QCOMPARE(Send(t.grid, TBM_GETEXTRA2, 9), LRESULT{0}); // getters of the user values answer 0, not -4
    // A setter with a bad column does report TBERR_BADCOL, unlike the getter above.
    QCOMPARE(Send(t.grid, TBM_SETEXTRA2, 9, 1), TBERR_BADCOL);
    QCOMPARE(Send(t.grid, TBM_GETCOLEDITFLAGS, 0), LRESULT{0x80});
    // Column 2 lies past the two columns.
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 2), TBERR_BADCOL);
    // The row-label column's flag word.
    QCOMPARE(Send(t.grid, TBM_SETCOLFLAGS, 0xFFFB, TBCS_CENTER), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0xFFFB), LRESULT{TBCS_CENTER});
    // Column references: the target, walking on with bit 0x4.
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_RESOLVECOLREF, 0), LRESULT{0});
    // Removing the target column 0 with bit 0x4 moves the target on to column 1, which no longer
    // exists in the one-column table, so resolving it then fails.
    Send(t.grid, TBM_REMOVECOL, 4);
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_GETTARGETCOL), LRESULT{1}); // moved on past the removed column
    QCOMPARE(Send(t.grid, TBM_RESOLVECOLREF, 0), TBERR_BADCOL);
    // 0xFFFE as target column resolves to no column, although TBM_ADDCOL uses it to append at the
    // end.
    Send(t.grid, TBM_SETTARGET, 0xFFFE, 0);
    QCOMPARE(Send(t.grid, TBM_RESOLVECOLREF, 0), TBERR_BADCOL);
}

void TestColumnModel::addColumnWithDefinition()
{
    Table t({{TBT_INT2, 0}});
    const int base = static_cast<int>(t.owner.received.size());
    // The record holds a 20-byte head for the ColumnDefinition, followed by the texts in order:
    // format, heading, name.
    std::vector<char> record(20);
    ColumnDefinition def;
    def.flags = TBCS_EDIT | TBCS_RIGHT;
    def.dataType = TBT_ZSTRING;
    def.dataLen = 12;
    def.width = 60;
    def.extra1 = 5;
    def.extra2 = -6;
    const char texts[] = "0.00\0Menge\0Anzahl";
    // sizeof texts keeps the final NUL, so 5 + 6 + 7 = 18 text bytes follow the head.
    record.insert(record.end(), texts, texts + sizeof texts);
    // size counts the whole record, head and texts, and marks how far the texts are read.
    def.size = static_cast<std::int16_t>(record.size());
    std::memcpy(record.data(), &def, sizeof def);

    // Target column 0xFFFE appends, so the new column is index 1.
    Send(t.grid, TBM_SETTARGET, 0xFFFE, 0);
    QCOMPARE(Send(t.grid, TBM_ADDCOL, 0, Ptr(record.data())), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 1), LRESULT{TBCS_EDIT | TBCS_RIGHT});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 1), LRESULT{12});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 1), LRESULT{60});
    QCOMPARE(Send(t.grid, TBM_GETEXTRA2, 1), LRESULT{-6});
    QCOMPARE(t.Text(TBM_GETFORMAT, 1), std::string("0.00"));
    QCOMPARE(t.Text(TBM_GETCOLNAME, 1), std::string("Anzahl"));
    // Exactly one notification, TBN_COLADDED for column 1.
    QCOMPARE(t.owner.received.size(), std::size_t(base + 1));
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLADDED});
    QCOMPARE(t.owner.received.back().column, std::uint16_t{1});

    // Texts are read only inside the record's size.
    ColumnDefinition cut = def;
    // 20 head bytes + "0.00\0" (5) + "Menge\0" (6) + 3 bytes of the name, so the name comes out as
    // "Anz".
    cut.size = static_cast<std::int16_t>(20 + 5 + 6 + 3);
    std::memcpy(record.data(), &cut, sizeof cut);
    Send(t.grid, TBM_SETTARGET, 0xFFFE, 0);
    QCOMPARE(Send(t.grid, TBM_ADDCOL, 0, Ptr(record.data())), LRESULT{0});
    QCOMPARE(t.Text(TBM_GETCOLNAME, 2), std::string("Anz"));
    QCOMPARE(t.Text(TBM_GETHEADING, 2), std::string()); // the table shows no headings of its own

    // A fixed-size type keeps its own size whatever length the record names.
    def.size = 20;
    def.dataType = TBT_INT4;
    def.dataLen = 0;
    // Target column 0 inserts in front, shifting "Anzahl" to 2 and "Anz" to 3.
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_ADDCOL, 0, Ptr(&def)), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 0), LRESULT{4});
    QCOMPARE(t.Text(TBM_GETCOLNAME, 0), std::string());

    // Without a record: a 2-byte integer of width 40, no notification.
    Send(t.grid, TBM_SETTARGET, 1, 0);
    const auto before = t.owner.received.size();
    QCOMPARE(Send(t.grid, TBM_ADDCOL, 0, 0), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDATATYPE, 1), LRESULT{TBT_INT2});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 1), LRESULT{40});
    QCOMPARE(t.owner.received.size(), before);
    QCOMPARE(t.Text(TBM_GETCOLNAME, 3), std::string("Anzahl"));
    QCOMPARE(t.Text(TBM_GETCOLNAME, 4), std::string("Anz"));
}

void TestColumnModel::insertColumnFromLongDefinition()
{
    Table t({{TBT_INT2, 0}});
    char format[] = "#,##0";
    char list[] = "Stk\tkg\tl";
    ColumnDefinitionLong def;
    def.dataType = TBT_REAL8;
    def.width = 20;
    // Edit flags pass through as given.
    def.editFlags = 0x2000C4;
    // The long definition points at its texts instead of carrying them inline.
    def.format = format;
    def.list = list;
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_INSERTCOL, 0, Ptr(&def)), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETDATATYPE, 0), LRESULT{TBT_REAL8});
    // REAL8 gets its own 8 bytes although no length was given.
    QCOMPARE(Send(t.grid, TBM_GETDATALEN, 0), LRESULT{8});
    QCOMPARE(Send(t.grid, TBM_GETCOLEDITFLAGS, 0), LRESULT{0x2000C4});
    QCOMPARE(t.Text(TBM_GETFORMAT, 0), std::string("#,##0"));
    QCOMPARE(t.Text(TBM_GETLIST, 0), std::string("Stk\tkg\tl"));
    QCOMPARE(t.Text(TBM_GETHEADING, 0), std::string()); // null text pointers give empty texts
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLADDED});
}

void TestColumnModel::removeMoveCopyKeepValuesWithTheirColumns()
{
    Table t({{TBT_INT4, 0}, {TBT_INT4, 0}, {TBT_INT4, 0}, {TBT_INT4, 0}});
    Send(t.grid, TBM_SETROWCOUNT, 0, 2);
    for (std::uint16_t c = 0; c < 4; ++c) {
        // Value 100 + c and extra c give each column a mark; order() packs them as value·10 +
        // extra, so column 1 reads 101·10 + 1 = 1011, and a moved column is seen moving with both.
        t.SetInt(1, c, 100 + c);
        Send(t.grid, TBM_SETEXTRA1, c, c);
    }
    auto order = [&] {
        QList<int> values;
        // The count is asked anew each pass, so the lambda follows every change of the column
        // count.
        for (std::uint16_t c = 0; c < Send(t.grid, TBM_GETCOLCOUNT); ++c) {
            values << t.GetInt(1, c) * 10 + static_cast<int>(Send(t.grid, TBM_GETEXTRA1, c));
        }
        return values;
    };
    // Move column 0 to position 2 and column 3 to position 0.
    Send(t.grid, TBM_SETTARGET, 2, 0);
    QCOMPARE(Send(t.grid, TBM_MOVECOL, 0, 0), LRESULT{0});
    QCOMPARE(order(), (QList<int>{1011, 1022, 1000, 1033}));
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLMOVED});
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_MOVECOL, 0, 3), LRESULT{0});
    QCOMPARE(order(), (QList<int>{1033, 1011, 1022, 1000}));
    // Copy column 1 to position 0 and remove column 2.
    Send(t.grid, TBM_SETTARGET, 0, 0);
    // Copy inserts a duplicate of column 1 (1011) at target position 0, making 5 columns.
    QCOMPARE(Send(t.grid, TBM_COPYCOL, 0, 1), LRESULT{0});
    QCOMPARE(order(), (QList<int>{1011, 1033, 1011, 1022, 1000}));
    Send(t.grid, TBM_SETTARGET, 2, 0);
    // Removes the copied-from column, now at index 2, leaving one 1011 at the front.
    QCOMPARE(Send(t.grid, TBM_REMOVECOL, 0), LRESULT{0});
    QCOMPARE(order(), (QList<int>{1011, 1033, 1022, 1000}));
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLDELETED});
    QCOMPARE(t.owner.received.back().column, std::uint16_t{2});
    // Source column 9 does not exist.
    QCOMPARE(Send(t.grid, TBM_MOVECOL, 0, 9), TBERR_BADCOL);
    // Shrinking by column count drops the last columns.
    Send(t.grid, TBM_SETCOLCOUNT, 2);
    QCOMPARE(order(), (QList<int>{1011, 1033}));
}

void TestColumnModel::sortKeyLevels()
{
    Table t({{TBT_INT2, 0}, {TBT_INT2, 0}, {TBT_INT2, 0}});
    QCOMPARE(Send(t.grid, TBM_SETCOLFLAGS, 0, TBCS_SORTKEY1), LRESULT{0});
    // Another column taking level 1 takes it away from column 0.
    QCOMPARE(Send(t.grid, TBM_SETCOLFLAGS, 2, TBCS_SORTDES | TBCS_EDIT), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 2), LRESULT{TBCS_SORTDES | TBCS_SORTKEY1 | TBCS_EDIT});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0), LRESULT{0});
    // Making column 1 the primary key takes level 1 from column 2 but keeps its direction and edit
    // bits.
    QCOMPARE(Send(t.grid, TBM_SETPRIMARYSORT, 1, 1), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 1), LRESULT{TBCS_SORTKEY1});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 2), LRESULT{TBCS_SORTDES | TBCS_EDIT});
    // In virtual-memory mode a column cannot be a sort key.
    Send(t.grid, TBM_SETSTYLE, 0, TBS_VIRTUALMEM);
    // The call still succeeds; only the sort bits are dropped, TBCS_HIDDEN stays.
    QCOMPARE(Send(t.grid, TBM_SETCOLFLAGS, 0, TBCS_SORTKEY2 | TBCS_SORTCASEI | TBCS_HIDDEN), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0), LRESULT{TBCS_HIDDEN});
}

void TestColumnModel::totals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("total");
    // Rows hold -1, -2, -3 (sum -6); 1, 2, 3 (sum 6); 1.5, 2, 3 (sum 6.5); and money values of
    // 10000, 20000, 30000 scaled by 10000 (sum 6).
    QTest::newRow("2-byte integers") << int(TBT_INT2) << 0 << -6.0;
    QTest::newRow("4-byte unsigned") << int(TBT_UINT4) << 0 << 6.0;
    QTest::newRow("doubles") << int(TBT_REAL8) << 0 << 6.5;
    QTest::newRow("money") << int(TBT_SQLMONEY) << 0 << 6.0;
    QTest::newRow("text") << int(TBT_ZSTRING) << int(TBERR_NOTSUMMABLE) << 0.0;
    QTest::newRow("check box") << int(TBT_CHECKBOX) << int(TBERR_NOTSUMMABLE) << 0.0;
}

void TestColumnModel::totals()
{
    QFETCH(int, type);
    QFETCH(int, result);
    QFETCH(double, total);
    // The text column gets length 8 so the 8-byte value buffer fits it.
    Table t({{static_cast<std::uint16_t>(type), type == TBT_ZSTRING ? std::uint16_t{8} : std::uint16_t{0}}});
    Send(t.grid, TBM_SETROWCOUNT, 0, 3);
    for (int row = 0; row < 3; ++row) {
        // Zeroed 8 bytes, large enough for every type here; text and check-box rows stay all zero.
        std::uint8_t value[8] = {};
        if (type == TBT_INT2) {
            const std::int16_t v = static_cast<std::int16_t>(-(row + 1));
            std::memcpy(value, &v, 2);
        } else if (type == TBT_UINT4) {
            const std::uint32_t v = static_cast<std::uint32_t>(row + 1);
            std::memcpy(value, &v, 4);
        } else if (type == TBT_REAL8) {
            const double v = row + 1 + (row == 0 ? 0.5 : 0.0);
            std::memcpy(value, &v, 8);
        } else if (type == TBT_SQLMONEY) {
            const std::int64_t v = (row + 1) * 10000;
            std::memcpy(value, &v, 8);
        }
        Send(t.grid, TBM_SETTARGET, 0, row);
        Send(t.grid, TBM_SETVALUE, 0, Ptr(value));
    }
    // 0xEE marks bytes the total did not write.
    std::uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    // The total is taken over the target column.
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_GETTOTAL, 0, Ptr(out)), LRESULT{result});
    if (result != 0) {
        return;
    }
    double got = 0;
    if (type == TBT_REAL8) {
        std::memcpy(&got, out, 8);
    } else if (type == TBT_SQLMONEY) {
        std::int64_t money;
        std::memcpy(&money, out, 8);
        got = static_cast<double>(money) / 10000;
    } else {
        std::int32_t n;
        std::memcpy(&n, out, 4);
        got = n;
    }
    QCOMPARE(got, total);
}

void TestColumnModel::findAndSearch()
{
    Table t({{TBT_ZSTRING, 6}, {TBT_INT4, 0}});
    Send(t.grid, TBM_SETROWCOUNT, 0, 4);
    // Each name is 5 characters plus NUL, filling the 6-byte column.
    const char* names[] = {"Pizza", "Pasta", "Pizza", "Salat"};
    for (int row = 0; row < 4; ++row) {
        char value[6] = {};
        std::strncpy(value, names[row], sizeof value - 1);
        Send(t.grid, TBM_SETTARGET, 0, row);
        Send(t.grid, TBM_SETVALUE, 0, Ptr(value));
    }
    char pizza[6] = "Pizza";
    char absent[6] = "Suppe";
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_FINDTEXT, 0, Ptr(pizza)), LRESULT{0});
    // A text found in no row gives TBERR_BADROW.
    QCOMPARE(Send(t.grid, TBM_FINDTEXT, 0, Ptr(absent)), TBERR_BADROW);
    QCOMPARE(Send(t.grid, TBM_FINDTEXT, 0, 0), TBERR_NULLARG);
    Send(t.grid, TBM_SETTARGET, 0, 1);
    // With target row 1, the search answers 2, the next "Pizza", not row 0.
    QCOMPARE(Send(t.grid, TBM_SEARCH, 0, Ptr(pizza)), LRESULT{2});
}

void TestColumnModel::widthsInWidthUnits()
{
    Table t({{TBT_INT2, 0}});
    // The width stays 41 as given and the owner is told with TBN_COLSIZE.
    QCOMPARE(Send(t.grid, TBM_SETCOLWIDTH, 0, 41), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0), LRESULT{41});
    QCOMPARE(t.owner.received.back().code, std::uint16_t{TBN_COLSIZE});
    QCOMPARE(Send(t.grid, TBM_SETCOLWIDTH, 0, -1), TBERR_BADWIDTH);
    // The row-label column 0xFFFB refuses a width until TBS_ROWNUMBERS is set.
    QCOMPARE(Send(t.grid, TBM_SETCOLWIDTH, 0xFFFB, 10), TBERR_BADCOL);
    Send(t.grid, TBM_SETSTYLE, 0, TBS_ROWNUMBERS);
    QCOMPARE(Send(t.grid, TBM_SETCOLWIDTH, 0xFFFB, 10), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0xFFFB), LRESULT{10});
}

QTEST_GUILESS_MAIN(TestColumnModel)
#include "tst_columnmodel.moc"
