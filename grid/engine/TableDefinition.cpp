/*
 * Reads and writes table and column definitions in several binary forms: the packed short record
 * (a header, then one short definition per column with NUL-ended texts), long definitions that
 * carry text pointers, the arrays record, and stored configurations found as resources. Parsing
 * goes through Bytes, which reads only inside a byte range and latches the first failure, into
 * ColumnSetup values gathered in a TableLayout. These are checked together before DefineTable
 * resets the table, applies style, row-label settings, options and columns, then recomputes
 * layout, scroll bars and paint. Writing takes SetupOf each column the other way, and the snapshot
 * messages save, restore and free a whole grid instance as a block.
 */
#include "engine/TableDefinition.h"

#include "engine/ColourFont.h"
#include "engine/ColumnModel.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/Mouse.h"
#include "engine/Painting.h"
#include "engine/Platform.h"
#include "engine/Scrolling.h"
#include "engine/TableReset.h"
#include "engine/Utf8.h"
#include "engine/WindowLife.h"
#include "engine/WindowTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

namespace tabulon {

namespace {

// The version stamped on every record written here (definition header, long definitions, arrays
// record); it is also the highest version Header::Known accepts.
constexpr std::int16_t kVersionWritten = 31;
// The header GetTableDef writes is four int16 values: this size, the version, the column count and
// the low 16 style bits.
constexpr std::int16_t kHeaderWritten = 8;
// A record handed in without its size is read as far as its own sizes and counts lead.
constexpr std::size_t kSizeUnknown = std::numeric_limits<std::size_t>::max() / 2;

// Reads little-endian fields and NUL-ended texts strictly inside a byte range; a read past its end fails and
// every later read fails with it.
class Bytes {
public:
    // A null data pointer gives an empty range, so the first read fails instead of touching
    // memory.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    template <class T> T Get()
    {
        T v{};
        // pos_ never passes size_, so size_ - pos_ cannot wrap. Example: size 5 at pos 4, an int16
        // read finds 1 < 2 bytes, fails and returns a zero value.
        if (!ok_ || size_ - pos_ < sizeof v) {
            ok_ = false;
            return v;
        }
        std::memcpy(&v, data_ + pos_, sizeof v);
        pos_ += sizeof v;
        return v;
    }
    std::string Text()
    {
        if (!ok_) {
            return {};
        }
        // The NUL is searched only among the remaining bytes; with kSizeUnknown as the size, the
        // search runs until a NUL is met.
        const void* nul = std::memchr(data_ + pos_, 0, size_ - pos_);
        if (!nul) {
            ok_ = false;
            return {};
        }
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (data_ + pos_));
        std::string text(reinterpret_cast<const char*>(data_ + pos_), length);
        // Steps past the NUL as well, so the next Text starts at the following string.
        pos_ += length + 1;
        return text;
    }
    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }
    // After a failure this is 0, so any later Skip of a positive count fails too.
    std::size_t left() const { return ok_ ? size_ - pos_ : 0; }
    const std::uint8_t* here() const { return data_ + pos_; }
    void Skip(std::size_t n)
    {
        // A skip past the end latches the failure and leaves pos_ where it was.
        if (left() < n) {
            ok_ = false;
            return;
        }
        pos_ += n;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A whole table as the definition messages set it.
struct TableLayout {
    std::uint16_t style = 0; // low 16 bits; 0 keeps the present style
    std::int32_t rowLabelWidth = 0;
    std::uint32_t options = 0;
    // Only SetTableDefArrays sets this; a TBM_SETTABLEDEF record never changes the options.
    bool setOptions = false;
    // The row-label flags a definition record gets, since that record carries none of its own.
    std::uint16_t rowLabelFlags = TBCS_CENTER;
    std::uint16_t rowResize = 0;
    std::vector<ColumnSetup> columns;
};

std::int16_t PixelsToUnits(std::int32_t pixels)
{
    // The converted value is clamped into int16, so a very wide pixel width saturates at INT16_MAX
    // instead of wrapping.
    return static_cast<std::int16_t>(
        std::clamp<std::int32_t>(StoredWidthUnits(pixels), INT16_MIN, INT16_MAX));
}

// The fields every definition record carries, copied from one form into another.
template <class To, class From> void CopyFields(To& to, const From& from)
{
    to.flags = from.flags;
    // The forms keep the data type in fields of different types, hence the cast to the
    // destination's own type.
    to.dataType = static_cast<decltype(to.dataType)>(from.dataType);
    to.dataLen = from.dataLen;
    to.width = from.width;
    to.extra1 = from.extra1;
    to.extra2 = from.extra2;
}

// A short definition within available bytes (see ReadShortDefinition).
LRESULT ReadShortWithin(const std::uint8_t* record, std::size_t available, bool strict, ColumnSetup& setup)
{
    // Even lenient reading needs the whole fixed part to be available.
    if (!record || available < sizeof(ColumnDefinition)) {
        return TBERR_LIMIT;
    }
    ColumnDefinition def;
    std::memcpy(&def, record, sizeof def);
    // Strict reading requires the size field to cover the fixed part and to stay within the
    // available bytes; lenient reading takes any size.
    if (strict && (def.size < kColumnDefinitionFixedSize || static_cast<std::size_t>(def.size) > available)) {
        return TBERR_LIMIT;
    }
    setup = ColumnSetup{};
    CopyFields(setup, def);
    // A size at or below the fixed part means the record has no texts, and they stay empty.
    if (def.size <= kColumnDefinitionFixedSize) {
        return TBERR_OK;
    }
    // Texts are read only up to the lesser of the declared size and the available bytes.
    const std::size_t textBytes = std::min<std::size_t>(def.size, available) - kColumnDefinitionFixedSize;
    Bytes texts(record + kColumnDefinitionFixedSize, textBytes);
    for (std::string* text : {&setup.format, &setup.heading, &setup.name}) {
        // In strict mode, each of the three texts must end with a NUL inside the record, or the
        // read fails with TBERR_LIMIT.
        if (strict) {
            *text = texts.Text();
            if (!texts.ok()) {
                return TBERR_LIMIT;
            }
            continue;
        }
        // In lenient mode, a text without a NUL takes the bytes that are left instead of failing.
        const auto* start = reinterpret_cast<const char*>(texts.here());
        const std::size_t left = texts.left();
        const std::size_t length = std::string_view(start, left).find('\0');
        *text = std::string(start, std::min(length, left));
        texts.Skip(std::min(left, length + 1));
    }
    return TBERR_OK;
}

// Checks the definitions one by one and all of them together.
LRESULT CheckColumns(std::span<const ColumnSetup> columns)
{
    // The first column that fails its own checks decides the result; only then is the whole set
    // checked against the record size.
    for (const ColumnSetup& setup : columns) {
        if (const LRESULT r = CheckColumnSetup(setup); r < 0) {
            return r;
        }
    }
    return CheckRecordFits(columns);
}

// Before version 13 a stored width is in pixels.
void WidthFromPixels(ColumnSetup& setup, std::int16_t version)
{
    if (version < 13) {
        setup.width = PixelsToUnits(setup.width);
    }
}

// The first three fields of a table definition and of a stored configuration.
struct Header {
    std::int16_t size = 0;
    std::int16_t version = 0;
    std::int16_t count = 0;

    explicit Header(Bytes& b)
        : size(b.Get<std::int16_t>()), version(b.Get<std::int16_t>()), count(b.Get<std::int16_t>())
    {
    }
    // Versions 11 to 31; version 11 has a header of 6 bytes, versions 12 and 13 one of 8.
    bool Known() const
    {
        // Example: version 11 with a header size of 8 is rejected, while version 20 is accepted
        // with any header size.
        return version >= 11 && version <= 31 && (version != 11 || size == 6) &&
               ((version != 12 && version != 13) || size == 8);
    }
};

// The table definition record (TBM_SETTABLEDEF) within size bytes.
LRESULT ParseTableDefinition(const std::uint8_t* data, std::size_t size, TableLayout& table)
{
    Bytes b(data, size);
    const Header header(b);
    const std::int16_t headerSize = header.size;
    const std::int16_t version = header.version;
    const std::int16_t count = header.count;
    // The results come in this order: a header cut short gives -LIMIT, a zero count gives NODEF,
    // an unknown version gives FAIL, and a negative count gives LIMIT.
    if (!b.ok()) {
        return TBERR_LIMIT;
    }
    if (count == 0) {
        return TBERR_NODEF;
    }
    if (!header.Known() || headerSize < 6) {
        return TBERR_FAIL;
    }
    if (count < 0) {
        return TBERR_LIMIT;
    }
    // The style word follows the count only in headers of 8 bytes or more.
    if (version >= 12 && headerSize >= 8) {
        table.style = b.Get<std::uint16_t>();
    }
    // Column records start headerSize bytes from the record's start, so any extra header fields
    // past those read here are skipped.
    Bytes rest(data, size);
    rest.Skip(static_cast<std::size_t>(headerSize));
    if (!b.ok() || !rest.ok()) {
        return TBERR_LIMIT;
    }
    // The count is a positive int16 here, so at most 32767 setups are made before their records
    // are read.
    table.columns.resize(static_cast<std::size_t>(count));
    for (ColumnSetup& setup : table.columns) {
        if (const LRESULT r = ReadShortWithin(rest.here(), rest.left(), true, setup); r < 0) {
            return r;
        }
        // Advances by the record's own size field, which strict reading has already checked to be
        // at least the fixed part and within the bytes left.
        std::int16_t recordSize = 0;
        std::memcpy(&recordSize, rest.here(), sizeof recordSize);
        rest.Skip(static_cast<std::size_t>(recordSize));
        WidthFromPixels(setup, version);
    }
    return CheckColumns(table.columns);
}

// A stored table configuration within size bytes: the arrays record it amounts to, with its columns.
struct StoredTable {
    std::int16_t version = 0;
    TableDefinitionArrays arrays;
    // True from version 25, when the configuration carries row-label width, options, row-label
    // flags and row resize; otherwise ApplyTableConfig takes them from the grid.
    bool rowSettings = false;
    std::uint16_t borderStyle = 0;
    std::vector<ColumnSetup> columns;
};

// Positive results of ApplyTableConfig, apart from the TBERR codes: a configuration without
// columns (the grid is reset) and an unknown version.
constexpr LRESULT kConfigNoColumns = 4;
constexpr LRESULT kConfigBadVersion = 5;

// Unlike the definition record, every field is read one after another and the header size is never
// used to skip. Version 12 adds the style, 25 adds row settings and each column's edit flags and
// list, and 31 adds the border style and default values.
LRESULT ParseTableConfig(const std::uint8_t* data, std::size_t size, StoredTable& table)
{
    Bytes b(data, size);
    const Header header(b);
    const std::int16_t version = header.version;
    const std::int16_t count = header.count;
    if (!b.ok()) {
        return TBERR_LIMIT;
    }
    if (!header.Known()) {
        return kConfigBadVersion;
    }
    table.version = version;
    TableDefinitionArrays& a = table.arrays;
    a.columnCount = count;
    if (version >= 12) {
        a.style = b.Get<std::uint16_t>();
    }
    table.rowSettings = version >= 25;
    if (table.rowSettings) {
        // The row-label width is stored in width units and held here in pixels.
        a.rowLabelWidth = WidthToPixels(b.Get<std::int16_t>());
        const auto low = b.Get<std::uint16_t>();
        const auto high = b.Get<std::uint16_t>();
        // The options are stored as two 16-bit halves, low half first.
        a.options = low | (std::uint32_t{high} << 16);
        a.rowLabelFlags = b.Get<std::uint16_t>();
        a.rowResize = b.Get<std::uint16_t>();
    }
    if (version == 31) {
        table.borderStyle = b.Get<std::uint16_t>();
    }
    if (count < 0) {
        return TBERR_LIMIT;
    }
    table.columns.resize(static_cast<std::size_t>(count));
    for (ColumnSetup& setup : table.columns) {
        if (version < 25) {
            // Before version 25, each column starts with its record size, which is read and
            // dropped.
            b.Get<std::int16_t>(); // the record size, not needed to read on
        }
        setup.flags = b.Get<std::uint16_t>();
        setup.dataType = b.Get<std::uint16_t>();
        setup.dataLen = b.Get<std::uint16_t>();
        setup.width = b.Get<std::int16_t>();
        setup.extra1 = b.Get<std::int32_t>();
        setup.extra2 = b.Get<std::int32_t>();
        if (version >= 25) {
            setup.editFlags = b.Get<std::uint32_t>();
        }
        setup.format = b.Text();
        setup.heading = b.Text();
        setup.name = b.Text();
        if (version >= 25) {
            setup.list = b.Text();
        }
        if (version == 31) {
            setup.defVal = b.Text();
        }
        if (!b.ok()) {
            return TBERR_LIMIT;
        }
        WidthFromPixels(setup, version);
    }
    if (!b.ok()) {
        return TBERR_LIMIT;
    }
    // A zero count is a valid, empty configuration; ApplyTableConfig turns it into a reset.
    return count == 0 ? TBERR_OK : CheckColumns(table.columns);
}

// Resets the table and defines it anew. The layout has been checked completely, so only a window that went
// while its editor was closed stops it.
LRESULT DefineTable(const TableLayout& t)
{
    // The reset comes first, and the window may be gone once it returns, so that is checked before
    // the instance is used.
    if (const LRESULT r = ResetTable(); r < 0) {
        return r;
    }
    if (!CurrentWindowAlive()) {
        return TBERR_NOWINDOW;
    }
    GridInstance& g = Inst();
    if (t.style != 0) {
        const auto present = static_cast<std::uint32_t>(msg::GetStyle(0, 0));
        // Keeps the present high 16 style bits and replaces the low 16 with the definition's.
        ApplyDefinitionStyle((present & 0xFFFF0000u) | t.style);
    }
    // The row-label width is capped at kMaxExtent.
    g.cols.rowLabelWidth = std::min(t.rowLabelWidth, kMaxExtent);
    g.cols.rowLabelFlags = t.rowLabelFlags;
    g.view.headingResize = t.rowResize;
    if (t.setOptions) {
        msg::SetOptions(0, static_cast<LPARAM>(t.options));
    }
    // The column result is returned, but the layout, scroll bars and repaint follow whether it
    // failed or not.
    const LRESULT r = DefineColumns(t.columns);
    ComputeLayout();
    UpdateAllScrollBars();
    InvalidateGridArea();
    return r;
}

std::size_t ShortSize(const ColumnSetup& setup)
{
    // Three NULs end the texts. Example: format "0.00", heading "Name" and an empty name give the
    // fixed part plus 4 + 4 + 0 + 3 = 11 bytes.
    return kColumnDefinitionFixedSize + setup.format.size() + setup.heading.size() + setup.name.size() + 3;
}

// The fixed part of a short definition; the size and the unused field are left as they are.
void WriteShortFixed(std::uint8_t* out, const ColumnSetup& setup)
{
    ColumnDefinition def;
    // The present bytes are read first, so the caller's size field and the unused field survive
    // the write.
    std::memcpy(&def, out, sizeof def);
    CopyFields(def, setup);
    std::memcpy(out, &def, sizeof def);
}

// A whole short definition with its size and texts; the bytes written.
std::size_t WriteShort(std::uint8_t* out, const ColumnSetup& setup)
{
    const std::size_t size = ShortSize(setup);
    const auto size16 = static_cast<std::int16_t>(size);
    std::memcpy(out, &size16, sizeof size16);
    // The size is written before the fixed fields so that WriteShortFixed keeps it.
    WriteShortFixed(out, setup);
    std::uint8_t* text = out + kColumnDefinitionFixedSize;
    for (const std::string* t : {&setup.format, &setup.heading, &setup.name}) {
        // Each text is copied with its NUL.
        std::memcpy(text, t->c_str(), t->size() + 1);
        text += t->size() + 1;
    }
    return size;
}

// A long definition's fields, and each text to its pointer where one is set (at most a text buffer's size).
void WriteLong(ColumnDefinitionLong& def, const ColumnSetup& setup)
{
    CopyFields(def, setup);
    def.editFlags = setup.editFlags;
    // Texts whose pointer is null are skipped, so the caller chooses which ones to receive.
    const std::pair<char*, const std::string*> texts[] = {{def.format, &setup.format},
                                                          {def.heading, &setup.heading},
                                                          {def.name, &setup.name},
                                                          {def.list, &setup.list},
                                                          {def.defVal, &setup.defVal}};
    for (const auto& [to, text] : texts) {
        if (to) {
            CopyTextOut(*text, std::span<char>(to, kTextBufferSize));
        }
    }
}

bool LongVersionKnown(std::int16_t version)
{
    // Long definitions and arrays records are accepted only in versions 25 to 31.
    return version >= 25 && version <= 31;
}

// A column message with a record: -4 for a column that is not there, -12 without a record.
LRESULT ColumnWithRecord(WPARAM wParam, LPARAM lParam, std::uint16_t& column)
{
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    // The column is checked before the record pointer, so a bad column with a null record gives
    // -4.
    return lParam == 0 ? TBERR_NULLARG : TBERR_OK;
}

// Defining one column: as ColumnWithRecord, and -1 while the table has rows.
LRESULT ColumnToDefine(WPARAM wParam, LPARAM lParam, std::uint16_t& column)
{
    if (const LRESULT r = ColumnWithRecord(wParam, lParam, column); r < 0) {
        return r;
    }
    // Columns can be defined one at a time only while the table has no rows.
    return Inst().rows.rowCount > 0 ? TBERR_FAIL : TBERR_OK;
}

LRESULT DefineOneColumn(std::uint16_t column, const ColumnSetup& setup)
{
    // Only this column's own checks run before it is applied.
    if (const LRESULT r = CheckColumnSetup(setup); r < 0) {
        return r;
    }
    return ApplyColumnSetup(column, setup);
}

} // namespace

LRESULT ReadShortDefinition(const std::uint8_t* record, bool strict, ColumnSetup& setup)
{
    // With no bound, the record's size field and its NULs alone decide how far it is read.
    return ReadShortWithin(record, kSizeUnknown, strict, setup);
}

ColumnSetup SetupFromLong(const ColumnDefinitionLong& def)
{
    ColumnSetup setup;
    CopyFields(setup, def);
    setup.editFlags = def.editFlags;
    setup.format = std::string(TextIn(def.format));
    setup.heading = std::string(TextIn(def.heading));
    setup.name = std::string(TextIn(def.name));
    setup.list = std::string(TextIn(def.list));
    setup.defVal = std::string(TextIn(def.defVal));
    return setup;
}

// The configuration is turned into an arrays record and sent as TBM_SETTABLEDEFARRAYS, so it
// passes the same checks as an arrays record from a caller.
LRESULT ApplyTableConfig(const std::uint8_t* config, std::size_t size, HWND grid)
{
    StoredTable table;
    if (const LRESULT r = ParseTableConfig(config, size, table); r != TBERR_OK) {
        return r;
    }
    // A configuration without columns resets the grid and gives 4, not an error.
    if (table.columns.empty()) {
        SendMessage(grid, TBM_RESETTABLE, 0, 0);
        return kConfigNoColumns;
    }
    TableDefinitionArrays& a = table.arrays;
    if (!table.rowSettings) {
        // Older configurations leave the options, the row-label flags and the row resizing as they are.
        a.options = static_cast<std::uint32_t>(SendMessage(grid, TBM_GETOPTIONS, 0, 0));
        a.rowLabelFlags = static_cast<std::uint16_t>(SendMessage(grid, TBM_GETCOLFLAGS, kLabelColumn, 0));
        // TBM_GETROWRESIZE is asked after TBM_SETTARGET names kHeadingRow.
        SendMessage(grid, TBM_SETTARGET, 0, kHeadingRow);
        a.rowResize = static_cast<std::uint16_t>(SendMessage(grid, TBM_GETROWRESIZE, 0, 0));
    }
    std::vector<ColumnDefinitionLong> columns(table.columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ColumnSetup& setup = table.columns[i];
        ColumnDefinitionLong& def = columns[i];
        CopyFields(def, setup);
        def.editFlags = setup.editFlags;
        // These pointers point into table's strings, which stay unchanged until this function
        // returns, after the message is handled.
        def.format = setup.format.data();
        def.heading = setup.heading.data();
        def.name = setup.name.data();
        def.list = setup.list.data();
        def.defVal = setup.defVal.data();
    }
    // Stamped 31 whatever the stored version, so the arrays check accepts configurations older
    // than 25.
    a.version = kVersionWritten;
    a.columns = columns.data();
    const LRESULT r = SendMessage(grid, TBM_SETTABLEDEFARRAYS, 0, reinterpret_cast<LPARAM>(&a));
    // The border style is applied only after success, only for version 31 configurations, and only
    // if the window still exists.
    if (r == TBERR_OK && table.version == 31 && IsWindow(grid)) {
        SendMessage(grid, TBM_SETBORDERSTYLE, table.borderStyle, 0);
    }
    return r;
}

LRESULT LoadTableConfigResource(HMODULE module, std::string_view name, HWND grid)
{
    // A missing window or module is reported before an empty name, and the name before a missing
    // resource.
    if (grid == 0 || module == 0) {
        return TBERR_NOWINDOW;
    }
    if (name.empty()) {
        return TBERR_NULLARG;
    }
    const auto config = Platform().resources->FindTableConfig(module, name);
    if (!config) {
        return TBERR_NORESOURCE;
    }
    const LRESULT r = ApplyTableConfig(config->data(), config->size(), grid);
    // The grid is repainted even when applying failed, as long as the window exists.
    if (IsWindow(grid)) {
        Services(grid).InvalidateRect(grid, nullptr, true);
        Services(grid).UpdateWindow(grid);
    }
    return r;
}

namespace msg {

LRESULT GetTableDefSize(WPARAM, LPARAM)
{
    // Example: two columns without texts need 8 + 2 × (fixed part + 3) bytes.
    std::size_t size = kHeaderWritten;
    for (std::uint16_t c = 0; c < ColumnCount(); ++c) {
        size += ShortSize(SetupOf(c));
    }
    return static_cast<LRESULT>(size);
}

// wParam, when not 0, is the buffer's size: -11 when the record does not fit (nothing is written).
LRESULT GetTableDef(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // A wParam of 0 skips the size check, so the buffer must already hold GetTableDefSize bytes.
    if (wParam != 0 && wParam < static_cast<WPARAM>(GetTableDefSize(0, 0))) {
        return TBERR_SMALLBUF;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(lParam);
    const std::int16_t header[4] = {kHeaderWritten, kVersionWritten, static_cast<std::int16_t>(ColumnCount()),
                                    static_cast<std::int16_t>(GetStyle(0, 0) & 0xFFFF)};
    std::memcpy(out, header, sizeof header);
    std::size_t at = kHeaderWritten;
    for (std::uint16_t c = 0; c < ColumnCount(); ++c) {
        at += WriteShort(out + at, SetupOf(c));
    }
    return TBERR_OK;
}

// wParam, when not 0, is the record's size; the record is read within it.
LRESULT SetTableDef(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    TableLayout table;
    // Without a size, the record is read as far as its own counts and sizes lead.
    const std::size_t size = wParam != 0 ? static_cast<std::size_t>(wParam) : kSizeUnknown;
    if (const LRESULT r = ParseTableDefinition(reinterpret_cast<const std::uint8_t*>(lParam), size, table);
        r < 0) {
        return r;
    }
    return DefineTable(table);
}

LRESULT GetColDefSize(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    return PlainColumn(wParam, column) ? static_cast<LRESULT>(ShortSize(SetupOf(column))) : TBERR_BADCOL;
}

LRESULT GetColDefShort(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (const LRESULT r = ColumnWithRecord(wParam, lParam, column); r < 0) {
        return r;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(lParam);
    std::int16_t capacity = 0;
    // The buffer's capacity is read from its first two bytes, where the record's size field goes.
    std::memcpy(&capacity, out, sizeof capacity);
    // Too small for the fixed part: nothing is written.
    if (capacity < kColumnDefinitionFixedSize) {
        return TBERR_LIMIT;
    }
    const ColumnSetup setup = SetupOf(column);
    if (static_cast<std::size_t>(capacity) < ShortSize(setup)) {
        // When the texts do not fit, the fixed fields are still written, the size field keeps the
        // capacity, and the result is -11.
        WriteShortFixed(out, setup);
        return TBERR_SMALLBUF;
    }
    WriteShort(out, setup);
    return TBERR_OK;
}

LRESULT SetColDefShort(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (const LRESULT r = ColumnToDefine(wParam, lParam, column); r < 0) {
        return r;
    }
    ColumnSetup setup;
    // Strict reading: the size field and every NUL must stay within the record.
    if (const LRESULT r = ReadShortDefinition(reinterpret_cast<const std::uint8_t*>(lParam), true, setup);
        r < 0) {
        return r;
    }
    return DefineOneColumn(column, setup);
}

LRESULT GetColDef(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (const LRESULT r = ColumnWithRecord(wParam, lParam, column); r < 0) {
        return r;
    }
    auto& def = *reinterpret_cast<ColumnDefinitionLong*>(lParam);
    // The caller sets the version of the long definition before asking.
    if (!LongVersionKnown(def.version)) {
        return TBERR_FAIL;
    }
    WriteLong(def, SetupOf(column));
    return TBERR_OK;
}

LRESULT SetColDef(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (const LRESULT r = ColumnToDefine(wParam, lParam, column); r < 0) {
        return r;
    }
    return DefineOneColumn(column, SetupFromLong(*reinterpret_cast<const ColumnDefinitionLong*>(lParam)));
}

LRESULT GetTableDefArrays(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    auto& a = *reinterpret_cast<TableDefinitionArrays*>(lParam);
    if (!LongVersionKnown(a.version)) {
        return TBERR_FAIL;
    }
    // Whatever version was asked for, the record comes back stamped 31; the row-label width, flags
    // and resize keep the caller's values.
    a.version = kVersionWritten;
    a.columnCount = static_cast<std::int16_t>(ColumnCount());
    a.style = static_cast<std::uint16_t>(GetStyle(0, 0) & 0xFFFF);
    a.options = Inst().frame.options;
    // The column array is optional; when given, it is filled for every column, ColumnCount
    // entries.
    if (a.columns) {
        for (std::uint16_t c = 0; c < ColumnCount(); ++c) {
            a.columns[c].version = kVersionWritten;
            WriteLong(a.columns[c], SetupOf(c));
        }
    }
    return TBERR_OK;
}

LRESULT SetTableDefArrays(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const auto& a = *reinterpret_cast<const TableDefinitionArrays*>(lParam);
    // The same check order as the definition record: a zero count gives NODEF before the version
    // is looked at.
    if (a.columnCount == 0) {
        return TBERR_NODEF;
    }
    if (!LongVersionKnown(a.version)) {
        return TBERR_FAIL;
    }
    if (a.columnCount < 0) {
        return TBERR_LIMIT;
    }
    if (a.rowLabelWidth < 0) {
        return TBERR_BADWIDTH;
    }
    TableLayout table;
    table.style = a.style;
    table.rowLabelWidth = a.rowLabelWidth;
    table.options = a.options;
    table.setOptions = true;
    table.rowLabelFlags = a.rowLabelFlags;
    table.rowResize = a.rowResize;
    // Without definitions the columns are the default ones: 2-byte integers 40 width units wide.
    ColumnSetup standard;
    standard.dataType = TBT_INT2;
    standard.width = 40;
    table.columns.assign(static_cast<std::size_t>(a.columnCount), standard);
    if (a.columns) {
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            // When definitions are given, each one replaces the default column whole.
            table.columns[i] = SetupFromLong(a.columns[i]);
        }
    }
    if (const LRESULT r = CheckColumns(table.columns); r < 0) {
        return r;
    }
    return DefineTable(table);
}

LRESULT SnapshotLayout(WPARAM, LPARAM)
{
    // The rows are reset before the instance is copied into a block; 0 means the window went or
    // memory ran out.
    tabulon::ResetRows();
    if (!CurrentWindowAlive()) {
        return 0;
    }
    try {
        return static_cast<LRESULT>(AllocateSnapshotBlock(Inst()));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

LRESULT RestoreLayout(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_FAIL;
    }
    const auto handle = static_cast<HBLOCK>(lParam);
    // The handle must survive the round trip through LPARAM unchanged and name a snapshot block.
    if (static_cast<LPARAM>(handle) != lParam || !IsSnapshotBlock(handle)) {
        return TBERR_LOCK; // a used-up handle, or one that is no snapshot (a live grid's block among them)
    }
    // TBM_EDITCOMMAND is sent first; if the window went or editing still goes on after it, the
    // restore stops here.
    SendMessage(Ctx().window, TBM_EDITCOMMAND, 3, 0);
    if (!CurrentWindowAlive() || IsEditing()) {
        return TBERR_FAIL; // the snapshot stays unused
    }
    CancelMouseModes();
    GridInstance& g = Inst();
    // The focus frame is hidden before the swap and shown again after, because it was drawn for
    // the layout being replaced.
    const bool focusShown = g.frame.focusShown;
    if (focusShown) {
        HideFocusFrame();
    }
    // Taking the block uses the handle up; later restores or frees of it give TBERR_LOCK.
    std::shared_ptr<GridInstance> snapshot = TakeSnapshotBlock(handle);
    GridInstance layout = std::move(*snapshot);
    // What belongs to the window rather than to its table stays: its owner and size, the redraw state, the
    // scroll bars and drop-down switches that go with its style, the editor and mouse state.
    layout.frame.owner = g.frame.owner;
    layout.frame.hostedInSelf = g.frame.hostedInSelf;
    layout.frame.clientWidth = g.frame.clientWidth;
    layout.frame.clientHeight = g.frame.clientHeight;
    layout.frame.redraw = g.frame.redraw;
    layout.frame.paintMissed = g.frame.paintMissed;
    // Left false so that ShowFocusFrame, called below when it was shown, draws it afresh.
    layout.frame.focusShown = false;
    layout.window.scrollBars = g.window.scrollBars;
    layout.window.hScrollSwitch = g.window.hScrollSwitch;
    layout.window.vScrollSwitch = g.window.vScrollSwitch;
    layout.window.dropDownSwitch = g.window.dropDownSwitch;
    layout.window.autoDropDownSwitch = g.window.autoDropDownSwitch;
    layout.window.droppedState = g.window.droppedState;
    layout.window.timerRunning = g.window.timerRunning;
    layout.window.creationHeight = g.window.creationHeight;
    layout.editor = g.editor;
    layout.mouse = g.mouse;
    // Everything else in the instance, the table's definitions and data among them, is replaced by
    // the snapshot.
    g = std::move(layout);
    ComputeLayout();
    UpdateAllScrollBars();
    InvalidateGridArea();
    if (focusShown) {
        ShowFocusFrame();
    }
    return TBERR_OK;
}

LRESULT FreeLayout(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        // A null handle has nothing to free and counts as success.
        return TBERR_OK;
    }
    const auto handle = static_cast<HBLOCK>(lParam);
    if (static_cast<LPARAM>(handle) != lParam || !IsSnapshotBlock(handle)) {
        return TBERR_LOCK;
    }
    return FreeInstance(handle);
}

} // namespace msg

} // namespace tabulon
