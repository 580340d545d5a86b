// The table definition: the whole-table record read and written back, malformed records refused before
// anything changes, the single-column records with their buffer sizes, the arrays form, layout snapshots on
// checked handles, and the stored table configuration applied when a grid is created.
#include "support/GridTestKit.h"

#include "engine/ColumnDefinition.h"
#include "engine/DataTypes.h"
#include "engine/GridInstance.h"
#include "engine/TableDefinition.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Default style of every grid the Grid fixture creates when no other style is passed. Tests that
// compare styles pass a different one, so a style copied from a record shows up.
constexpr std::uint32_t kStyle = TBS_EDIT | TBS_HGRID | TBS_ROWNUMBERS;

// Members are built in declaration order, so the engine kit and the owner window exist before the
// constructor body creates the first grid under the owner. Further grids made by Another share the
// same owner and kit.
struct Grid {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    explicit Grid(std::uint32_t style = kStyle) { grid = MakeGrid(owner.hwnd(), style); }

    HWND Another(std::uint32_t style = kStyle) { return MakeGrid(owner.hwnd(), style); }

    // Reads a text-returning message into a zero-filled buffer of kTextBufferSize bytes, with the
    // column in wParam and the buffer in lParam. The string ends at the first NUL, so a message
    // that writes nothing yields an empty string.
    std::string Text(HWND g, UINT message, std::uint16_t column)
    {
        char buffer[kTextBufferSize] = {};
        Send(g, message, column, Ptr(buffer));
        return buffer;
    }
    // Three columns of different kinds, with texts, widths, flags and user values.
    void Define(HWND g)
    {
        // Column 0 is a 20-byte string column. Only its data length is set explicitly; the later
        // columns keep the length the engine gives their types.
        Send(g, TBM_SETCOLCOUNT, 3);
        Send(g, TBM_SETDATATYPE, 0, TBT_ZSTRING);
        Send(g, TBM_SETDATALEN, 0, 20);
        Send(g, TBM_SETCOLWIDTH, 0, 60);
        Send(g, TBM_SETCOLFLAGS, 0, TBCS_EDIT | TBCS_RESIZE);
        Send(g, TBM_SETHEADING, 0, Ptr("Bezeichnung"));
        Send(g, TBM_SETCOLNAME, 0, Ptr("Bezeichnung"));
        Send(g, TBM_SETEXTRA1, 0, 5);
        Send(g, TBM_SETDATATYPE, 1, TBT_REAL8);
        Send(g, TBM_SETCOLWIDTH, 1, 40);
        Send(g, TBM_SETFORMAT, 1, Ptr("0.00"));
        Send(g, TBM_SETHEADING, 1, Ptr("Preis\r\nCHF"));
        Send(g, TBM_SETCOLNAME, 1, Ptr("Preis"));
        // A negative Extra2 value. The single-column test reads it back as the 32-bit integer -6
        // at offset 16 of the column record.
        Send(g, TBM_SETEXTRA2, 1, -6);
        // A tab-separated list. The whole-table record does not carry lists, but the long column
        // form and the arrays form do.
        Send(g, TBM_SETLIST, 1, Ptr("1.00\t2.00"));
        // The sort-key flags make column 1 the primary sort key, which the whole-table test reads
        // back as 1 on a copy.
        Send(g, TBM_SETCOLFLAGS, 1, TBCS_EDIT | TBCS_SORTKEY1 | TBCS_SORTDES);
        Send(g, TBM_SETDATATYPE, 2, TBT_INT4);
        Send(g, TBM_SETCOLNAME, 2, Ptr("ID"));
        // Column 2 gets only a type, a name and the hidden flag. Its format and heading are
        // therefore empty and add just their NULs to record sizes.
        Send(g, TBM_SETCOLFLAGS, 2, TBCS_HIDDEN);
    }
    // Everything a definition carries, column by column.
    QStringList Describe(HWND g)
    {
        QStringList d;
        d << QString("style %1").arg(Send(g, TBM_GETSTYLE) & 0xFFFF, 0, 16);
        // The column count is queried on each pass. c is 16-bit to match the column parameter the
        // messages take.
        for (std::uint16_t c = 0; c < Send(g, TBM_GETCOLCOUNT); ++c) {
            // Builds one line per column with every fixed field and the three texts, so two grids
            // describe equal exactly when the style and all these fields match. Lists, default
            // values and colours are not part of it.
            d << QString("%1 flags %2 type %3 len %4 width %5 extra %6/%7 [%8] [%9] [%10]")
                     .arg(c)
                     .arg(Send(g, TBM_GETCOLFLAGS, c), 0, 16)
                     .arg(Send(g, TBM_GETDATATYPE, c))
                     .arg(Send(g, TBM_GETDATALEN, c))
                     .arg(Send(g, TBM_GETCOLWIDTH, c))
                     .arg(Send(g, TBM_GETEXTRA1, c))
                     .arg(Send(g, TBM_GETEXTRA2, c))
                     .arg(QString::fromStdString(Text(g, TBM_GETFORMAT, c)))
                     .arg(QString::fromStdString(Text(g, TBM_GETHEADING, c)))
                     .arg(QString::fromStdString(Text(g, TBM_GETCOLNAME, c)));
        }
        return d;
    }
    // Sizes the buffer from TBM_GETTABLEDEFSIZE and then fills it. Any nonzero result gives an
    // empty vector, which the whole-table test checks before reading fields.
    std::vector<std::uint8_t> Record(HWND g)
    {
        std::vector<std::uint8_t> record(static_cast<std::size_t>(Send(g, TBM_GETTABLEDEFSIZE)));
        const LRESULT r = Send(g, TBM_GETTABLEDEF, record.size(), Ptr(record.data()));
        return r == 0 ? record : std::vector<std::uint8_t>{};
    }
};

// Writes v at byte offset at through memcpy, so odd offsets such as 53 need no alignment. There is
// no bounds check: at plus sizeof v must lie within the vector.
template <class T> void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T v)
{
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// Reads a T from byte offset at with memcpy. It has the same freedom from alignment and the same
// bounds precondition as Put.
template <class T> T Get(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// Appends a stored value of the configuration format.
template <class T> void Add(std::vector<std::uint8_t>& bytes, T v)
{
    // Copies the object representation of v onto the end in host byte order. Only fixed-width
    // integers are passed here.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
}

void AddText(std::vector<std::uint8_t>& bytes, const char* text)
{
    // Copies the text and its terminating NUL, so an empty text adds exactly one zero byte.
    bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
}

// A page the process may only read: an engine that writes into an input record faults.
class ReadOnlyCopy {
public:
    // Maps one anonymous page, copies the data in and then removes write permission, so any write
    // through address() faults and ends the run. size must not exceed one page, since only one
    // page is mapped.
    explicit ReadOnlyCopy(const void* data, std::size_t size)
    {
        length_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        page_ = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memcpy(page_, data, size);
        mprotect(page_, length_, PROT_READ);
    }
    ~ReadOnlyCopy() { munmap(page_, length_); }
    LPARAM address() const { return reinterpret_cast<LPARAM>(page_); }

private:
    void* page_ = nullptr;
    std::size_t length_ = 0;
};

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name, which then runs once per row.
class TestTableDefinition : public QObject {
    Q_OBJECT

private slots:
    void wholeDefinitionReadAndWrittenBack();
    void malformedDefinitionChangesNothing_data();
    void malformedDefinitionChangesNothing();
    void olderVersionsAndHeaderSizes_data();
    void olderVersionsAndHeaderSizes();
    void columnRecordsWithTheirBufferSizes();
    void inputRecordsAreOnlyRead();
    void arraysReadAndWrittenBack();
    void snapshotRestoresTheLayoutOnce();
    void storedConfigurationApplied_data();
    void storedConfigurationApplied();
    void malformedStoredConfigurationChangesNothing_data();
    void malformedStoredConfigurationChangesNothing();
};

void TestTableDefinition::wholeDefinitionReadAndWrittenBack()
{
    Grid t;
    t.Define(t.grid);
    // 8 + 3 x 20 + the texts with their NULs.
    const std::size_t texts = (0 + 11 + 11) + (4 + 10 + 5) + (0 + 0 + 2) + 9;
    // Each column's texts are its format, heading and name. Their lengths are 0, 11 and 11 for
    // column 0, 4, 10 and 5 for column 1, and 0, 0 and 2 for column 2. Adding one NUL for each of
    // the nine texts gives 52 bytes. With the 8-byte header and three 20-byte fixed parts, the
    // record is 120 bytes.
    QCOMPARE(Send(t.grid, TBM_GETTABLEDEFSIZE), LRESULT(8 + 60 + texts));
    const std::vector<std::uint8_t> record = t.Record(t.grid);
    QVERIFY(!record.empty());
    // The header fields are 16-bit values: header size 8 at offset 0, version 31 at offset 2 and
    // column count 3 at offset 4.
    QCOMPARE(Get<std::int16_t>(record, 0), std::int16_t{8});
    QCOMPARE(Get<std::int16_t>(record, 2), std::int16_t{31});
    QCOMPARE(Get<std::int16_t>(record, 4), std::int16_t{3});

    // The copy starts with another style and five columns. Matching descriptions therefore show
    // that the record replaces the style and the column count, not just the columns.
    const HWND copy = t.Another(TBS_RESIZE);
    Send(copy, TBM_SETCOLCOUNT, 5);
    QCOMPARE(Send(copy, TBM_SETTABLEDEF, record.size(), Ptr(record.data())), LRESULT{0});
    QCOMPARE(t.Describe(copy), t.Describe(t.grid));
    QCOMPARE(Send(copy, TBM_GETPRIMARYSORTKEY), LRESULT{1});
    // Lists and default values are not part of the record; the row labels start over.
    QCOMPARE(t.Text(copy, TBM_GETLIST, 1), std::string());
    // The copy's label column reads back TBCS_CENTER rather than anything taken from the source
    // grid.
    QCOMPARE(Send(copy, TBM_GETCOLFLAGS, kLabelColumn), LRESULT{TBCS_CENTER});
    // The record is taken without its size too.
    const HWND third = t.Another();
    // With a size of 0, the length has to come from the record's own contents, and the result
    // still matches the source.
    QCOMPARE(Send(third, TBM_SETTABLEDEF, 0, Ptr(record.data())), LRESULT{0});
    QCOMPARE(t.Describe(third), t.Describe(t.grid));
    // A buffer one byte short is refused and left untouched.
    std::vector<std::uint8_t> small(record.size() - 1, 0xAA);
    // A buffer one byte short of the 120 needed returns TBERR_SMALLBUF. The comparison with the
    // 0xAA fill shows that not a single byte was written.
    QCOMPARE(Send(t.grid, TBM_GETTABLEDEF, small.size(), Ptr(small.data())), TBERR_SMALLBUF);
    QCOMPARE(small, std::vector<std::uint8_t>(record.size() - 1, 0xAA));
}

void TestTableDefinition::malformedDefinitionChangesNothing_data()
{
    // Each row pairs a fault, written as a keyword and an optional number, with the error that
    // SETTABLEDEF must return.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<LRESULT>("error");
    // The model record: header 8 bytes; column 0 at 8 (20 + 1 + 12 + 12 bytes), column 1 at 53.
    QTest::newRow("cut inside the header") << "cut 4" << TBERR_LIMIT;
    // Column 1 starts at 53 and its fixed part ends at 73, so 60 bytes cut it midway. A cut at 40
    // falls inside column 0's texts, which run from 28 to 53, and a cut at 4 falls inside the
    // 8-byte header.
    QTest::newRow("cut inside a fixed part") << "cut 60" << TBERR_LIMIT;
    QTest::newRow("cut inside the texts") << "cut 40" << TBERR_LIMIT;
    QTest::newRow("cut before the last NUL") << "cut -1" << TBERR_LIMIT;
    // Sizes 0 and 19 are below the 20-byte fixed part, and 32000 runs past the end of the record.
    QTest::newRow("record size 0") << "size 0" << TBERR_LIMIT;
    QTest::newRow("record size 19") << "size 19" << TBERR_LIMIT;
    QTest::newRow("record size past the end") << "size 32000" << TBERR_LIMIT;
    QTest::newRow("text without its NUL in its record") << "nul" << TBERR_LIMIT;
    // Column counts of -1 and 32767 are out of range. A count of 0 returns the separate
    // TBERR_NODEF.
    QTest::newRow("column count -1") << "count -1" << TBERR_LIMIT;
    QTest::newRow("column count 32767") << "count 32767" << TBERR_LIMIT;
    QTest::newRow("column count 0") << "count 0" << TBERR_NODEF;
    // Versions 10 and 32 are outside the versions read. Versions 11 and 12 fail when paired with
    // each other's header size; the older-versions test accepts 11 with 6 bytes and 12 with 8.
    QTest::newRow("version 10") << "version 10" << TBERR_FAIL;
    QTest::newRow("version 32") << "version 32" << TBERR_FAIL;
    QTest::newRow("version 11 with header 8") << "version 11" << TBERR_FAIL;
    QTest::newRow("version 12 with header 6") << "version 12 header 6" << TBERR_FAIL;
    QTest::newRow("header size 4") << "header 4" << TBERR_FAIL;
    // A negative width returns TBERR_BADWIDTH rather than a limit error.
    QTest::newRow("negative width") << "width -1" << TBERR_BADWIDTH;
    QTest::newRow("text length 1001") << "length 1001" << TBERR_LIMIT;
    // Seventy string columns of 1000 bytes need 70000 bytes per row, more than a 64K row record
    // holds.
    QTest::newRow("row record beyond 64K") << "wide" << TBERR_LIMIT;
}

void TestTableDefinition::malformedDefinitionChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(LRESULT, error);
    Grid t;
    const HWND model = t.Another();
    Send(model, TBM_SETCOLCOUNT, 3);
    Send(model, TBM_SETDATATYPE, 0, TBT_ZSTRING);
    Send(model, TBM_SETDATALEN, 0, 10);
    Send(model, TBM_SETHEADING, 0, Ptr("Bezeichnung"));
    Send(model, TBM_SETCOLNAME, 0, Ptr("Bezeichnung"));
    std::vector<std::uint8_t> record = t.Record(model);
    // These checks pin the offsets the faults below rely on. Column 0's size field at 8 reads 45:
    // 20 fixed bytes, an empty format and two 11-character texts with their NULs. Column 1's size
    // field at 53 reads 23: a fixed part and three empty texts.
    QCOMPARE(Get<std::int16_t>(record, 8), std::int16_t{45});
    QCOMPARE(Get<std::int16_t>(record, 53), std::int16_t{23});

    const QStringList words = fault.split(' ');
    // n is 0 for a one-word fault such as "nul" or "wide".
    const int n = words.size() > 1 ? words[1].toInt() : 0;
    if (words[0] == "cut") {
        // A positive n keeps the first n bytes, and a negative n drops that many bytes from the
        // end, so "cut -1" removes the final NUL.
        record.resize(n > 0 ? static_cast<std::size_t>(n) : record.size() + n);
    } else if (words[0] == "size") {
        // Overwrites column 0's record size, which is what locates column 1.
        Put<std::int16_t>(record, 8, static_cast<std::int16_t>(n));
    } else if (words[0] == "nul") {
        // Column 0's last text ends one byte past its record: its NUL lies in the next record.
        Put<std::int16_t>(record, 8, 44);
    } else if (words[0] == "count") {
        Put<std::int16_t>(record, 4, static_cast<std::int16_t>(n));
    } else if (words[0] == "version") {
        // The fourth word, where present, is the header size written at offset 0, so "version 12
        // header 6" gives version 12 with a 6-byte header.
        Put<std::int16_t>(record, 2, static_cast<std::int16_t>(n));
        if (words.size() > 3) {
            Put<std::int16_t>(record, 0, static_cast<std::int16_t>(words[3].toInt()));
        }
    } else if (words[0] == "header") {
        Put<std::int16_t>(record, 0, static_cast<std::int16_t>(n));
    } else if (words[0] == "width") {
        // Offset 8 within column 0's record, absolute 16, holds the width as a signed 16-bit
        // value.
        Put<std::int16_t>(record, 8 + 8, static_cast<std::int16_t>(n));
    } else if (words[0] == "length") {
        // Offset 6 within column 0's record receives the unsigned value 1001 for the "length"
        // fault.
        Put<std::uint16_t>(record, 8 + 6, static_cast<std::uint16_t>(n));
    } else if (words[0] == "wide") {
        // 70 text columns of 1000 bytes each: no row record holds them.
        record.assign(8, 0);
        // A fresh header of size 8, version 31 and 70 columns is followed by 70 fixed parts. Every
        // field other than type and length keeps its ColumnDefinition default.
        Put<std::int16_t>(record, 0, 8);
        Put<std::int16_t>(record, 2, 31);
        Put<std::int16_t>(record, 4, 70);
        for (int c = 0; c < 70; ++c) {
            ColumnDefinition def;
            def.dataType = TBT_ZSTRING;
            def.dataLen = 1000;
            const auto* p = reinterpret_cast<const std::uint8_t*>(&def);
            record.insert(record.end(), p, p + sizeof def);
        }
    }

    // The grid holds a table with a row and a value, which a refused definition must leave alone.
    Send(t.grid, TBM_SETCOLCOUNT, 2);
    // The grid gets two default columns with column 1 named; the row count of 1 is passed as
    // lParam.
    Send(t.grid, TBM_SETCOLNAME, 1, Ptr("Menge"));
    Send(t.grid, TBM_SETROWCOUNT, 0, 1);
    // A 16-bit value matches the default column type TBT_INT2, which the arrays test reads back
    // for default columns.
    const std::int16_t value = 42;
    // Targets column 1, row 0. The later read repeats the targeting before it fetches the value.
    Send(t.grid, TBM_SETTARGET, 1, 0);
    Send(t.grid, TBM_SETVALUE, 0, Ptr(&value));
    const QStringList before = t.Describe(t.grid);

    // The record lies in a buffer of exactly its size, so a read past it shows under the address sanitizer.
    std::vector<std::uint8_t> exact(record);
    // Compares the exact error code, then the style, the columns, the row count and the stored
    // cell value. A refusal that partly applied the record would fail one of these checks.
    QCOMPARE(Send(t.grid, TBM_SETTABLEDEF, exact.size(), Ptr(exact.data())), error);
    QCOMPARE(t.Describe(t.grid), before);
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{1});
    std::int16_t read = 0;
    Send(t.grid, TBM_SETTARGET, 1, 0);
    Send(t.grid, TBM_GETVALUE, 0, Ptr(&read));
    QCOMPARE(read, value);
}

void TestTableDefinition::olderVersionsAndHeaderSizes_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("headerSize");
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<int>("width");      // width units read back
    QTest::addColumn<bool>("styleRead"); // the style field of the header is applied
    // Versions 11 and 12 store pixel widths, which come back halved from 80 to 40, while version
    // 13 keeps width units. Version 14 has a 12-byte header whose extra bytes must be skipped
    // using its size field. Version 11's 6-byte header has no style field.
    QTest::newRow("version 11, pixel widths") << 11 << 6 << 80 << 40 << false;
    QTest::newRow("version 12, pixel widths, style") << 12 << 8 << 80 << 40 << true;
    QTest::newRow("version 13, width units") << 13 << 8 << 80 << 80 << true;
    QTest::newRow("version 14 read from its header size") << 14 << 12 << 30 << 30 << true;
}

void TestTableDefinition::olderVersionsAndHeaderSizes()
{
    QFETCH(int, version);
    QFETCH(int, headerSize);
    QFETCH(int, storedWidth);
    QFETCH(int, width);
    QFETCH(bool, styleRead);
    // TBS_RESIZE differs from the style written into the header, so the final comparison shows
    // whether the header style was taken.
    Grid t(TBS_RESIZE);
    // The header is filled with 0xEE. In the 12-byte header, bytes 8 to 11 therefore hold junk
    // that only the header size lets the reader step over.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(headerSize), 0xEE);
    Put<std::int16_t>(record, 0, static_cast<std::int16_t>(headerSize));
    Put<std::int16_t>(record, 2, static_cast<std::int16_t>(version));
    Put<std::int16_t>(record, 4, 1);
    if (headerSize >= 8) {
        Put<std::uint16_t>(record, 6, TBS_EDIT | TBS_VGRID);
    }
    ColumnDefinition def;
    // The record size is the 20 fixed bytes plus 5 text bytes: "#" and its NUL, an empty text's
    // NUL, and "n" with its NUL.
    def.size = 20 + 5;
    def.dataType = TBT_INT4;
    def.width = static_cast<std::int16_t>(storedWidth);
    const auto* p = reinterpret_cast<const std::uint8_t*>(&def);
    record.insert(record.end(), p, p + sizeof def);
    AddText(record, "#");
    AddText(record, "");
    AddText(record, "n");
    QCOMPARE(Send(t.grid, TBM_SETTABLEDEF, record.size(), Ptr(record.data())), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0), LRESULT(width));
    QCOMPARE(t.Text(t.grid, TBM_GETCOLNAME, 0), std::string("n"));
    QCOMPARE((Send(t.grid, TBM_GETSTYLE) & 0xFFFF) == (TBS_EDIT | TBS_VGRID), styleRead);
}

void TestTableDefinition::columnRecordsWithTheirBufferSizes()
{
    Grid t;
    t.Define(t.grid);
    // Column 1 needs 42 bytes: 20 fixed, 5 for "0.00" with its NUL, 11 for the heading with its
    // NUL and 6 for "Preis" with its NUL.
    QCOMPARE(Send(t.grid, TBM_GETCOLDEFSIZE, 1), LRESULT{20 + 5 + 11 + 6});
    QCOMPARE(Send(t.grid, TBM_GETCOLDEFSIZE, 3), TBERR_BADCOL);

    // A size field below 20 writes nothing; room for the fixed part alone fills it and says so.
    std::vector<std::uint8_t> buffer(64, 0xAA);
    // The caller states its buffer size in the 16-bit field at offset 0. 19 is below the fixed
    // part, so nothing is written and the 0xAA at offset 2 stays.
    Put<std::int16_t>(buffer, 0, 19);
    QCOMPARE(Send(t.grid, TBM_GETCOLDEFSHORT, 1, Ptr(buffer.data())), TBERR_LIMIT);
    QCOMPARE(Get<std::uint16_t>(buffer, 2), std::uint16_t{0xAAAA});
    // 41 is one byte short of 42. The 20 fixed bytes are filled, the size field keeps 41, byte 20
    // keeps its fill and the call returns TBERR_SMALLBUF.
    Put<std::int16_t>(buffer, 0, 41);
    QCOMPARE(Send(t.grid, TBM_GETCOLDEFSHORT, 1, Ptr(buffer.data())), TBERR_SMALLBUF);
    QCOMPARE(Get<std::int16_t>(buffer, 0), std::int16_t{41});
    QCOMPARE(Get<std::int16_t>(buffer, 4), std::int16_t{TBT_REAL8});
    QCOMPARE(Get<std::int32_t>(buffer, 16), std::int32_t{-6});
    QCOMPARE(buffer[20], std::uint8_t{0xAA});
    // With 64 bytes the whole record fits, and the size field is rewritten to the 42 bytes
    // actually used. The heading follows the 5-byte format text at offset 25.
    Put<std::int16_t>(buffer, 0, 64);
    QCOMPARE(Send(t.grid, TBM_GETCOLDEFSHORT, 1, Ptr(buffer.data())), LRESULT{0});
    QCOMPARE(Get<std::int16_t>(buffer, 0), std::int16_t{42});
    QCOMPARE(std::string(reinterpret_cast<const char*>(buffer.data()) + 20 + 5), std::string("Preis\r\nCHF"));

    // The record defines column 0 of another table; with rows there it is refused.
    const HWND other = t.Another();
    Send(other, TBM_SETCOLCOUNT, 2);
    QCOMPARE(Send(other, TBM_SETCOLDEFSHORT, 2, Ptr(buffer.data())), TBERR_BADCOL);
    QCOMPARE(Send(other, TBM_SETCOLDEFSHORT, 0, Ptr(buffer.data())), LRESULT{0});
    // Entry 0 of a description is the style line, so entry 1 is the other grid's column 0 and
    // entry 2 is the source's column 1. Dropping the first word drops the column number, which
    // differs.
    QCOMPARE(t.Describe(other)[1].section(' ', 1), t.Describe(t.grid)[2].section(' ', 1));
    Send(other, TBM_SETROWCOUNT, 0, 1);
    // Once the other grid has a row, replacing a column definition is refused with TBERR_FAIL.
    QCOMPARE(Send(other, TBM_SETCOLDEFSHORT, 1, Ptr(buffer.data())), TBERR_FAIL);

    // The long form carries the list, the default value and the editor flags; its getter checks the version.
    ColumnDefinitionLong def;
    // Both buffers start as "x", so a refused call can be seen to leave them unwritten.
    char format[kTextBufferSize] = "x";
    char list[kTextBufferSize] = "x";
    def.format = format;
    def.list = list;
    // Version 24 is refused and leaves the format buffer reading "x"; version 25 is accepted.
    def.version = 24;
    QCOMPARE(Send(t.grid, TBM_GETCOLDEF, 1, Ptr(&def)), TBERR_FAIL);
    QCOMPARE(std::string(format), std::string("x"));
    def.version = 25;
    QCOMPARE(Send(t.grid, TBM_GETCOLDEF, 1, Ptr(&def)), LRESULT{0});
    QCOMPARE(std::string(format), std::string("0.00"));
    QCOMPARE(std::string(list), std::string("1.00\t2.00"));
    QCOMPARE(def.dataType, std::int16_t{TBT_REAL8});
    char defVal[] = "2.00";
    def.defVal = defVal;
    def.editFlags = 0x2000C4;
    // Removes the row added earlier, since the short setter was refused while rows existed. The
    // long form then sets the default value and the editor flags, which the short form does not
    // carry.
    Send(other, TBM_RESETROWS);
    QCOMPARE(Send(other, TBM_SETCOLDEF, 1, Ptr(&def)), LRESULT{0});
    QCOMPARE(t.Text(other, TBM_GETLIST, 1), std::string("1.00\t2.00"));
    QCOMPARE(t.Text(other, TBM_GETDEFVAL, 1), std::string("2.00"));
    QCOMPARE(Send(other, TBM_GETCOLEDITFLAGS, 1), LRESULT{0x2000C4});
    QCOMPARE(t.Text(other, TBM_GETHEADING, 1), std::string()); // a null text pointer gives an empty text
    // A name beyond its limit is refused before the column changes.
    char longName[150];
    // 149 'n' characters plus a NUL, longer than the name limit.
    std::memset(longName, 'n', sizeof longName - 1);
    longName[sizeof longName - 1] = '\0';
    def.name = longName;
    // The type is changed as well, and reading back TBT_REAL8 afterwards shows the refused call
    // left the column untouched.
    def.dataType = TBT_INT4;
    QCOMPARE(Send(other, TBM_SETCOLDEF, 1, Ptr(&def)), TBERR_LIMIT);
    QCOMPARE(Send(other, TBM_GETDATATYPE, 1), LRESULT{TBT_REAL8});
}

// The input records are never written to, also where the old design changed the caller's record (pixel
// widths of old versions, sort bits in virtual-memory mode).
void TestTableDefinition::inputRecordsAreOnlyRead()
{
    Grid t(kStyle | TBS_VIRTUALMEM);
    std::vector<std::uint8_t> record(8, 0);
    Put<std::int16_t>(record, 0, 8);
    // Version 12 stores pixel widths, so the width of 80 reads back as 40.
    Put<std::int16_t>(record, 2, 12);
    Put<std::int16_t>(record, 4, 1);
    ColumnDefinition def;
    def.flags = TBCS_SORTKEY1 | TBCS_SORTDES | TBCS_EDIT;
    def.dataType = TBT_INT4;
    def.width = 80;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&def);
    record.insert(record.end(), p, p + sizeof def);
    // The record is passed from a read-only page. Writing the halved width or the cleared sort
    // bits back into it would fault before the checks.
    const ReadOnlyCopy table(record.data(), record.size());
    QCOMPARE(Send(t.grid, TBM_SETTABLEDEF, record.size(), table.address()), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLWIDTH, 0), LRESULT{40});
    // In virtual-memory mode the sort flags are dropped, so only TBCS_EDIT reads back.
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0), LRESULT{TBCS_EDIT});

    // The single-column setter gets the same read-only treatment with the raw ColumnDefinition.
    const ReadOnlyCopy column(&def, sizeof def);
    QCOMPARE(Send(t.grid, TBM_SETCOLDEFSHORT, 0, column.address()), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETCOLFLAGS, 0), LRESULT{TBCS_EDIT});
}

void TestTableDefinition::arraysReadAndWrittenBack()
{
    Grid t;
    t.Define(t.grid);
    Send(t.grid, TBM_SETOPTIONS, 0, TBO_WANTTAB);
    std::vector<ColumnDefinitionLong> columns(3);
    // Five text buffers per column, for format, heading, name, list and default value.
    std::vector<std::array<char, kTextBufferSize>> texts(15);
    for (std::size_t c = 0; c < 3; ++c) {
        char** fields[5] = {&columns[c].format, &columns[c].heading, &columns[c].name, &columns[c].list,
                            &columns[c].defVal};
        for (std::size_t i = 0; i < 5; ++i) {
            *fields[i] = texts[c * 5 + i].data();
        }
    }
    TableDefinitionArrays arrays;
    // Version 30 goes in and 31 comes back, and the count and the options are filled.
    // rowLabelWidth stays 77, which shows the getter leaves that field alone.
    arrays.version = 30;
    arrays.rowLabelWidth = 77; // left as it is by the getter
    QCOMPARE(Send(t.grid, TBM_GETTABLEDEFARRAYS, 0, Ptr(&arrays)), LRESULT{0});
    QCOMPARE(arrays.version, std::int16_t{31});
    QCOMPARE(arrays.columnCount, std::int16_t{3});
    QCOMPARE(arrays.options, std::uint32_t{TBO_WANTTAB});
    QCOMPARE(arrays.rowLabelWidth, 77);
    // With the column array attached, a second call fills each ColumnDefinitionLong and copies its
    // texts into the buffers set up above.
    arrays.columns = columns.data();
    QCOMPARE(Send(t.grid, TBM_GETTABLEDEFARRAYS, 0, Ptr(&arrays)), LRESULT{0});
    QCOMPARE(std::string(columns[1].list), std::string("1.00\t2.00"));

    const HWND copy = t.Another(TBS_RESIZE);
    // Row-label settings for the copy: width 30, right alignment and row resizing. They are read
    // back through the label column, metric 4 and the heading row's row-resize flag.
    arrays.rowLabelWidth = 30;
    arrays.rowLabelFlags = TBCS_RIGHT;
    arrays.rowResize = 1;
    QCOMPARE(Send(copy, TBM_SETTABLEDEFARRAYS, 0, Ptr(&arrays)), LRESULT{0});
    QCOMPARE(t.Describe(copy), t.Describe(t.grid));
    QCOMPARE(t.Text(copy, TBM_GETLIST, 1), std::string("1.00\t2.00"));
    QCOMPARE(Send(copy, TBM_GETOPTIONS), LRESULT{TBO_WANTTAB});
    QCOMPARE(Send(copy, TBM_GETCOLFLAGS, kLabelColumn), LRESULT{TBCS_RIGHT});
    QCOMPARE(Send(copy, TBM_GETMETRIC, 4), LRESULT{30});
    Send(copy, TBM_SETTARGET, 0, kHeadingRow);
    QCOMPARE(Send(copy, TBM_GETROWRESIZE), LRESULT{1});

    // Without definitions the columns are the default ones; bad versions and counts change nothing.
    arrays.columns = nullptr;
    // A null column array with a count of 2 gives two default columns of type TBT_INT2 and width
    // 40.
    arrays.columnCount = 2;
    QCOMPARE(Send(copy, TBM_SETTABLEDEFARRAYS, 0, Ptr(&arrays)), LRESULT{0});
    QCOMPARE(Send(copy, TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(Send(copy, TBM_GETDATATYPE, 1), LRESULT{TBT_INT2});
    QCOMPARE(Send(copy, TBM_GETCOLWIDTH, 1), LRESULT{40});
    // Versions 24 and 32 fail, a count of 0 returns TBERR_NODEF and a count of -1 returns
    // TBERR_LIMIT. Each case leaves the copy at two columns.
    for (auto [version, count, error] : {std::tuple{24, 2, TBERR_FAIL}, std::tuple{32, 2, TBERR_FAIL},
                                         std::tuple{31, 0, TBERR_NODEF}, std::tuple{31, -1, TBERR_LIMIT}}) {
        arrays.version = static_cast<std::int16_t>(version);
        arrays.columnCount = static_cast<std::int16_t>(count);
        QCOMPARE(Send(copy, TBM_SETTABLEDEFARRAYS, 0, Ptr(&arrays)), error);
        QCOMPARE(Send(copy, TBM_GETCOLCOUNT), LRESULT{2});
    }
}

void TestTableDefinition::snapshotRestoresTheLayoutOnce()
{
    Grid t;
    t.Define(t.grid);
    // Colours for column 1, so that the restore is checked for colours as well as for the fields
    // Describe lists.
    const ColourRecord colours{0x0000FF, 0x00FF00, kColourNotSet, kColourNotSet};
    Send(t.grid, TBM_SETTARGET, 1, 0);
    Send(t.grid, TBM_SETCOLCOLORS, 0, Ptr(&colours));
    Send(t.grid, TBM_SETROWCOUNT, 0, 4);
    const QStringList layout = t.Describe(t.grid);
    // Counts the live instance blocks first, as the base for counting the snapshot's own block and
    // its release.
    const std::size_t blocks = LiveInstanceBlocks();

    const LRESULT snapshot = Send(t.grid, TBM_SNAPSHOTLAYOUT);
    QVERIFY(snapshot > 0);
    QCOMPARE(LiveInstanceBlocks(), blocks + 1);
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{0}); // the snapshot takes no rows along

    // The layout and the rows change after the snapshot, so the restore has something to undo.
    Send(t.grid, TBM_SETCOLCOUNT, 1);
    Send(t.grid, TBM_SETCOLNAME, 0, Ptr("anders"));
    Send(t.grid, TBM_SETROWCOUNT, 0, 2);
    // The restore brings back the description and the colour and leaves zero rows. It also
    // consumes the snapshot block, which returns the count to the base.
    QCOMPARE(Send(t.grid, TBM_RESTORELAYOUT, 0, snapshot), LRESULT{0});
    QCOMPARE(t.Describe(t.grid), layout);
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{0});
    ColourRecord read{};
    Send(t.grid, TBM_SETTARGET, 1, 0);
    Send(t.grid, TBM_GETCOLCOLORS, 0, Ptr(&read));
    QCOMPARE(read.back, colours.back);
    QCOMPARE(LiveInstanceBlocks(), blocks);
    // The grid goes on working on the restored layout.
    Send(t.grid, TBM_SETROWCOUNT, 0, 3);
    // Writes a REAL8 value into column 1, row 2 of the three new rows, showing the restored layout
    // is usable.
    const double price = 2.5;
    Send(t.grid, TBM_SETTARGET, 1, 2);
    QCOMPARE(Send(t.grid, TBM_SETVALUE, 0, Ptr(&price)), LRESULT{0});

    // A used-up handle, another grid's own block and no handle are refused; the other grid lives on.
    QCOMPARE(Send(t.grid, TBM_RESTORELAYOUT, 0, snapshot), TBERR_LOCK);
    QCOMPARE(Send(t.grid, TBM_FREELAYOUT, 0, snapshot), TBERR_LOCK);
    const HWND other = t.Another();
    Send(other, TBM_SETCOLCOUNT, 2);
    // The other grid's own instance block, read from its window data, is not a snapshot and is
    // refused.
    const auto foreign = static_cast<LPARAM>(GetWindowLong(other, 0));
    QCOMPARE(Send(t.grid, TBM_RESTORELAYOUT, 0, foreign), TBERR_LOCK);
    QCOMPARE(Send(t.grid, TBM_FREELAYOUT, 0, foreign), TBERR_LOCK);
    QCOMPARE(Send(other, TBM_GETCOLCOUNT), LRESULT{2});
    // A zero handle gives TBERR_FAIL, unlike the TBERR_LOCK returned for a nonzero value that was
    // never a snapshot.
    QCOMPARE(Send(t.grid, TBM_RESTORELAYOUT, 0, 0), TBERR_FAIL);
    QCOMPARE(Send(t.grid, TBM_RESTORELAYOUT, 0, LPARAM{1} << 40), TBERR_LOCK);

    // A snapshot that is never restored is freed with everything it holds.
    const LRESULT unused = Send(other, TBM_SNAPSHOTLAYOUT);
    // The other grid's snapshot is freed through the first grid. The count returns to the base
    // plus one, that one being the other grid's own instance.
    QCOMPARE(Send(t.grid, TBM_FREELAYOUT, 0, unused), LRESULT{0});
    QCOMPARE(LiveInstanceBlocks(), blocks + 1);
}

void TestTableDefinition::storedConfigurationApplied_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("rowLabelWidth"); // width units after loading
    QTest::addColumn<int>("borderStyle");
    QTest::addColumn<QString>("list");
    QTest::newRow("version 31") << 31 << 10 << 2 << "Stk\tkg";
    QTest::newRow("version 25") << 25 << 10 << 0 << "Stk\tkg";
    // Before version 25 the label width is 0, which the layout shows at its default width.
    QTest::newRow("version 13") << 13 << 20 << 0 << "";
    QTest::newRow("version 12, pixel widths") << 12 << 20 << 0 << "";
}

void TestTableDefinition::storedConfigurationApplied()
{
    QFETCH(int, version);
    QFETCH(int, rowLabelWidth);
    QFETCH(int, borderStyle);
    QFETCH(QString, list);
    std::vector<std::uint8_t> config;
    // The header size is 8 up to version 13 and 20 otherwise; it is followed by the version, two
    // columns and the style.
    Add<std::int16_t>(config, version <= 13 ? 8 : 20);
    Add<std::int16_t>(config, static_cast<std::int16_t>(version));
    Add<std::int16_t>(config, 2);
    Add<std::uint16_t>(config, TBS_EDIT | TBS_ROWNUMBERS);
    if (version >= 25) {
        // From version 25 the header adds the row-label width, the options, a zero field, the
        // label flags and a 1.
        Add<std::int16_t>(config, 10); // row-label width units
        Add<std::uint16_t>(config, TBO_WANTTAB);
        Add<std::uint16_t>(config, 0);
        Add<std::uint16_t>(config, TBCS_RIGHT);
        Add<std::uint16_t>(config, 1);
    }
    if (version == 31) {
        // Border style 2, present only in version 31.
        Add<std::uint16_t>(config, 2);
    }
    for (const char* name : {"Kurzzeichen", "Anzahl"}) {
        if (version < 25) {
            // Before version 25 each column starts with a 16-bit record size, which the loader
            // skips.
            Add<std::int16_t>(config, 0); // record size, skipped
        }
        // The fixed column fields are flags, type, data length 12, width 48, Extra1 3 and Extra2
        // 4, plus editor flags 0x84 from version 25.
        Add<std::uint16_t>(config, TBCS_EDIT);
        Add<std::uint16_t>(config, TBT_ZSTRING);
        Add<std::uint16_t>(config, 12);
        Add<std::int16_t>(config, 48); // pixels before version 13
        Add<std::int32_t>(config, 3);
        Add<std::int32_t>(config, 4);
        if (version >= 25) {
            Add<std::uint32_t>(config, 0x84);
        }
        // The texts are an empty format and the column name as both heading and name. The list
        // follows from version 25, and the default value "1" only in version 31.
        AddText(config, "");
        AddText(config, name);
        AddText(config, name);
        if (version >= 25) {
            AddText(config, "Stk\tkg");
        }
        if (version == 31) {
            AddText(config, "1");
        }
    }
    Grid t;
    // Stores the configuration under the name MakeGrid receives. The last recorded lookup shows
    // the name the creation asked for.
    t.kit.platform.resources.configs["Bestellung"] = config;
    const HWND grid = MakeGrid(t.owner.hwnd(), 0, "Bestellung");
    QCOMPARE(t.kit.platform.resources.configLookups.back(), std::string("Bestellung"));
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(Send(grid, TBM_GETSTYLE) & 0xFFFF, LRESULT(TBS_EDIT | TBS_ROWNUMBERS));
    QCOMPARE(t.Text(grid, TBM_GETCOLNAME, 1), std::string("Anzahl"));
    QCOMPARE(Send(grid, TBM_GETDATALEN, 1), LRESULT{12});
    // Before version 13 the 48 stored pixels read back as 24 units.
    QCOMPARE(Send(grid, TBM_GETCOLWIDTH, 1), LRESULT(version < 13 ? 24 : 48));
    QCOMPARE(Send(grid, TBM_GETEXTRA2, 1), LRESULT{4});
    QCOMPARE(QString::fromStdString(t.Text(grid, TBM_GETLIST, 1)), list);
    // Version 25 and later store 10 units. Older versions store none, and the label column reads
    // back 20.
    QCOMPARE(Send(grid, TBM_GETCOLWIDTH, kLabelColumn), LRESULT(rowLabelWidth));
    QCOMPARE(Send(grid, TBM_GETBORDERSTYLE), LRESULT(borderStyle));
    QCOMPARE(Send(grid, TBM_GETOPTIONS) & TBO_WANTTAB, LRESULT(version >= 25 ? TBO_WANTTAB : 0));
    // Version 25 and later store 0x84, while earlier versions come back with 0x80.
    QCOMPARE(Send(grid, TBM_GETCOLEDITFLAGS, 0), LRESULT(version >= 25 ? 0x84 : 0x80));
    // The same configuration applied again gives the same table; without columns it only resets.
    QCOMPARE(LoadTableConfigResource(1, "Bestellung", grid), LRESULT{0});
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{2});
    // With the stored column count at offset 4 set to zero, the load returns 4 and leaves the grid
    // without columns.
    Put<std::int16_t>(t.kit.platform.resources.configs["Bestellung"], 4, 0);
    QCOMPARE(LoadTableConfigResource(1, "Bestellung", grid), LRESULT{4});
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{0});
}

void TestTableDefinition::malformedStoredConfigurationChangesNothing_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<LRESULT>("result");
    // Builds a byte array from small ints, each truncated to one char, so the stored fields can be
    // written byte by byte in little-endian order.
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray b;
        for (int v : values) {
            b.append(static_cast<char>(v));
        }
        return b;
    };
    // Header 8, version 13, one column: record size (not read), flags, type ZString, length 8, width,
    // Extra1, Extra2, then the texts.
    const QByteArray good = bytes({8,  0, 13, 0, 1, 0, 0, 0, 0, 0, 0,   0, 135, 0, 8,   0,
                                   20, 0, 0,  0, 0, 0, 0, 0, 0, 0, 'F', 0, 'H', 0, 'N', 0});
    // Each malformed variant below is derived from this well-formed configuration and paired with
    // the result LoadTableConfigResource must return.
    QTest::newRow("well-formed") << good << LRESULT{0};
    QTest::newRow("cut inside the header") << good.left(5) << TBERR_LIMIT;
    // 16 bytes end inside column 0's fixed fields, right after its data length. Dropping the last
    // byte removes the name's NUL.
    QTest::newRow("cut inside a column") << good.left(16) << TBERR_LIMIT;
    QTest::newRow("last text without NUL") << good.left(good.size() - 1) << TBERR_LIMIT;
    QByteArray count = good;
    // Bytes 4 and 5 hold the little-endian column count: FF 7F is 32767 and FF FF is -1.
    count[4] = char(0xFF);
    count[5] = char(0x7F);
    QTest::newRow("column count 32767") << count << TBERR_LIMIT;
    count[4] = count[5] = char(0xFF);
    QTest::newRow("column count -1") << count << TBERR_LIMIT;
    QByteArray version = good;
    // The version byte at offset 2. Versions 32 and 11 return the positive result 5 rather than a
    // negative error.
    version[2] = 32;
    QTest::newRow("version 32") << version << LRESULT{5};
    version[2] = 11;
    QTest::newRow("version 11 with header 8") << version << LRESULT{5};
    QByteArray length = good;
    // The high byte of the data length at offset 15, which makes 0x1008, or 4104 bytes.
    length[15] = 0x10; // 4104 bytes
    QTest::newRow("length beyond the limit") << length << TBERR_LIMIT;
}

void TestTableDefinition::malformedStoredConfigurationChangesNothing()
{
    QFETCH(QByteArray, config);
    QFETCH(LRESULT, result);
    Grid t;
    // The configuration is stored before Define, so the grid holds the three defined columns when
    // the load is tried.
    t.kit.platform.resources.configs["Umsatz"] = std::vector<std::uint8_t>(config.begin(), config.end());
    t.Define(t.grid);
    const QStringList before = t.Describe(t.grid);
    QCOMPARE(LoadTableConfigResource(1, "Umsatz", t.grid), result);
    // A well-formed configuration replaces the table with its one column named N. Any other result
    // must leave the description unchanged.
    if (result == 0) {
        QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{1});
        QCOMPARE(t.Text(t.grid, TBM_GETCOLNAME, 0), std::string("N"));
    } else {
        QCOMPARE(t.Describe(t.grid), before);
    }
    // A grid created with it: a malformed first configuration sends the lookup on to the second name.
    const HWND created = MakeGrid(t.owner.hwnd(), 0, "Umsatz");
    // After a negative result the lookup moves on to the second name, so the last lookup is
    // "UmsatzTabulon7". A result of 5 keeps "Umsatz" as the last lookup. In both cases the created
    // grid has no columns.
    QCOMPARE(t.kit.platform.resources.configLookups.back(),
             std::string(result < 0 ? "UmsatzTabulon7" : "Umsatz"));
    QCOMPARE(Send(created, TBM_GETCOLCOUNT), LRESULT(result == 0 ? 1 : 0));
}

// Runs every test slot without creating a GUI application. The moc include supplies the Q_OBJECT
// code for the class defined in this file.
QTEST_GUILESS_MAIN(TestTableDefinition)
#include "tst_tabledefinition.moc"
