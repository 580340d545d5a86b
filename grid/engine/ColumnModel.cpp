/*
 * Keeps the grid's column descriptors and answers the column messages: count, flags, type, length,
 * width, texts, user values, insertion, removal, moving, copying, column data, totals and
 * searches. Every column's value sits at its valueOffset inside each row record. Any change that
 * alters lengths builds a new descriptor vector, lets ComputeValueOffsets check that the record
 * still fits, has RelayoutRows move the existing rows, and only then replaces the live vector. A
 * column named in wParam goes through PlainColumn or ResolveColumnRef, and RememberColumnRef
 * records it for the next selected-column reference. Attributes, sort levels (column + 1, 0 for
 * unset) and the current column are adjusted before the layout is recomputed and the window
 * invalidated.
 */
#include "engine/ColumnModel.h"

#include "engine/ColumnDefinition.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Painting.h"
#include "engine/PendingAreas.h"
#include "engine/RowStorage.h"
#include "engine/Scrolling.h"
#include "engine/Selection.h"
#include "engine/Sorting.h"
#include "engine/TableDefinition.h"
#include "engine/Utf8.h"
#include "engine/WindowTable.h"

#include <cstring>
#include <span>
#include <string>

namespace tabulon {

namespace {

// Upper bound on the column count, used by insertion, appending and both definition checks.
constexpr std::uint16_t kMaxColumns = 32767;
// Longest value, in bytes, that a column without a fixed-size type may take.
constexpr std::uint32_t kMaxDataLen = 1000;
// Byte limits for the format, heading and name texts; list and default-value texts get no limit,
// because LimitOf returns the largest size_t for them.
constexpr std::size_t kFormatLimit = 119;
constexpr std::size_t kHeadingLimit = 199;
constexpr std::size_t kNameLimit = 99;
// Written into targetColumn when a stepping reference walks past the last column or before column
// 0.
constexpr std::uint16_t kWalkedOff = 0xFFFD; // -3

// Names one of a descriptor's five texts; TextOf maps it to the field and LimitOf to its length
// limit.
enum class Text { Format, Heading, Name, List, DefVal };

// The live descriptor vector. References into it go stale when TakeColumns or a removal replaces
// or erases it, so callers hold them only across code that leaves the vector alone.
std::vector<ColumnDescriptor>& Cols()
{
    return Inst().cols.columns;
}

// DefVal falls out of the switch to the final return, so every enumerator yields a reference.
std::string& TextOf(ColumnDescriptor& c, Text which)
{
    switch (which) {
    case Text::Format:
        return c.format;
    case Text::Heading:
        return c.heading;
    case Text::Name:
        return c.name;
    case Text::List:
        return c.list;
    case Text::DefVal:
        break;
    }
    return c.defVal;
}

std::size_t LimitOf(Text which)
{
    switch (which) {
    case Text::Format:
        return kFormatLimit;
    case Text::Heading:
        return kHeadingLimit;
    case Text::Name:
        return kNameLimit;
    default:
        return static_cast<std::size_t>(-1);
    }
}

// With the large-data style and at least one row, column insertion, removal, moving, copying and
// length changes are refused.
bool LargeDataWithRows()
{
    return (Ctx().style & TBS_LARGEDATA) && Inst().rows.rowCount > 0;
}

// Counts carriage returns plus one: "" gives 1, and "Unit\r\nPrice" gives 2 because only the CR is
// counted.
int LineCount(const std::string& text)
{
    int lines = 1;
    for (char c : text) {
        lines += c == '\r';
    }
    return lines;
}

// The tallest heading in lines, never below 1, kept in the column state where layout reads it.
void RecomputeHeadingLines()
{
    int lines = 1;
    for (const auto& c : Cols()) {
        lines = std::max(lines, LineCount(c.heading));
    }
    Inst().cols.headingLines = lines;
}

// The limit is checked before anything changes, so a text that is too long leaves the column as it
// was and returns TBERR_LIMIT.
LRESULT SetText(std::uint16_t column, Text which, std::string_view text)
{
    if (text.size() > LimitOf(which)) {
        return TBERR_LIMIT;
    }
    ColumnDescriptor& c = Cols()[column];
    if (which == Text::Heading) {
        // The whole layout is recomputed only when the heading's line count changes, for example
        // "Qty" (1 line) replaced by "Unit\rPrice" (2 lines); the same count only repaints this
        // column.
        const bool linesChanged = LineCount(c.heading) != LineCount(std::string(text));
        c.heading = std::string(text);
        if (linesChanged) {
            RecomputeHeadingLines();
            ComputeLayout();
            InvalidateGridArea();
        } else {
            tabulon::InvalidateColumn(column);
        }
        return TBERR_OK;
    }
    TextOf(c, which) = std::string(text);
    // A name is not painted, so instead of a repaint the owner is told which column was renamed
    // through the notify record.
    if (which == Text::Name) {
        Inst().frame.notify.column = column;
        NotifyOwner(TBN_COLNAMECHANGED);
    } else {
        tabulon::InvalidateColumn(column);
    }
    return TBERR_OK;
}

// CopyTextOut gets a span of kTextBufferSize bytes, so the caller's buffer is taken to be that
// large.
LRESULT GetTextMessage(WPARAM wParam, LPARAM lParam, Text which)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    CopyTextOut(TextOf(Cols()[column], which),
                std::span<char>(reinterpret_cast<char*>(lParam), kTextBufferSize));
    return TBERR_OK;
}

// Only the list and default-value texts accept a null pointer; for them the null goes on to TextIn
// as well.
LRESULT SetTextMessage(WPARAM wParam, LPARAM lParam, Text which)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    if (lParam == 0 && which != Text::List && which != Text::DefVal) {
        return TBERR_NULLARG;
    }
    return SetText(column, which, TextIn(reinterpret_cast<const char*>(lParam)));
}

// Extra 1 and 2: values the program keeps with a column. A column the message cannot name reads 0.
LRESULT GetExtraMessage(WPARAM wParam, std::int32_t ColumnDescriptor::*extra)
{
    std::uint16_t column = 0;
    // The member pointer picks extra1 or extra2, so both message pairs share these two helpers.
    return PlainColumn(wParam, column) ? Cols()[column].*extra : 0;
}

LRESULT SetExtraMessage(WPARAM wParam, LPARAM lParam, std::int32_t ColumnDescriptor::*extra)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    // The LPARAM is cut to 32 bits, the width of the stored value.
    Cols()[column].*extra = static_cast<std::int32_t>(lParam);
    return TBERR_OK;
}

// Builds base-26 letters from the right: 0 gives "A", 25 gives "Z", 26 gives 'A' (26 % 26) and
// then 'B' (26 / 26 = 1) in front, so "BA".
std::string LetterHeading(std::uint32_t index)
{
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('A' + index % 26));
        index /= 26;
    } while (index != 0);
    return s;
}

// The heading text as the heading style shows it: the owner's text, a 1-based number, or letters
// from LetterHeading; any other style gives an empty string.
std::string HeadingAsShown(std::uint16_t column)
{
    switch (Ctx().style & TBS_HEADINGMASK) {
    case TBS_OWNERDEF:
        return Cols()[column].heading;
    case TBS_NUMBERS:
        return std::to_string(column + 1);
    case TBS_LETTERS:
        return LetterHeading(column);
    default:
        return {};
    }
}

// Sort levels store column + 1, so a match is cleared to 0, the unset value, and the other levels
// stay as they are.
void RemoveFromSortLevels(std::uint16_t column)
{
    for (auto& level : Inst().cols.sortLevels) {
        if (level == column + 1) {
            level = 0;
        }
    }
}

// A hidden column takes up no width, whatever width it keeps stored.
std::int32_t EffectiveWidth(const ColumnDescriptor& c)
{
    return (c.flags & TBCS_HIDDEN) ? 0 : c.width;
}

// Copies flags, type, length, width, the user values, the editor flags and all texts.
void CopyDefinition(std::uint16_t from, std::uint16_t to)
{
    // Taken as a copy because SetColumnDataLen replaces the whole vector through TakeColumns,
    // which would leave a reference dangling. For the same reason dst is only looked up after the
    // three setters have run.
    const ColumnDescriptor src = Cols()[from];
    SetColumnFlags(to, src.flags);
    SetColumnDataType(to, src.dataType);
    // fromMessage is false, so the fixed-length refusal is skipped and the source's length is
    // taken as it is.
    SetColumnDataLen(to, src.dataLen, false);
    ColumnDescriptor& dst = Cols()[to];
    dst.width = src.width;
    dst.extra1 = src.extra1;
    dst.extra2 = src.extra2;
    dst.editFlags = src.editFlags;
    dst.format = src.format;
    dst.heading = src.heading;
    dst.name = src.name;
    dst.list = src.list;
    dst.defVal = src.defVal;
}

// Moves each row's bytes from the source offset to the destination offset. It needs equal lengths
// and refuses the large-data style; with no rows it does nothing and returns TBERR_OK.
LRESULT CopyValues(std::uint16_t from, std::uint16_t to)
{
    if (Ctx().style & TBS_LARGEDATA) {
        return TBERR_FAIL;
    }
    const ColumnDescriptor& src = Cols()[from];
    const ColumnDescriptor& dst = Cols()[to];
    if (src.dataLen != dst.dataLen) {
        return TBERR_FAIL;
    }
    for (std::int32_t row = 0; row < Inst().rows.rowCount; ++row) {
        std::uint8_t* record = RowRecord(row);
        std::memmove(record + dst.valueOffset, record + src.valueOffset, src.dataLen);
    }
    return TBERR_OK;
}

// The columns as they are to be from now on (the same columns in the same order, some of them redefined):
// the value offsets are laid out and the rows moved into the new record layout; -24 when the row record
// would outgrow its 16-bit size (nothing changes then).
LRESULT TakeColumns(std::vector<ColumnDescriptor> columns)
{
    GridInstance& g = Inst();
    std::uint16_t newSize = 0;
    // The offsets are written into the candidate vector only; when the record would not fit, the
    // live columns and rows are untouched.
    if (!ComputeValueOffsets(columns, newSize)) {
        return TBERR_LIMIT;
    }
    if (g.rows.rowCount > 0) {
        // RelayoutRows needs the old descriptors and record size next to the new ones, so it must
        // run before the move below replaces them.
        RelayoutRows(g.cols.columns, g.cols.recordSize, columns, newSize);
    }
    g.cols.columns = std::move(columns);
    g.cols.recordSize = newSize;
    return TBERR_OK;
}

// Copies a definition's type, length, width, user values, editor flags and texts into a descriptor. What
// lies outside the limits (a length or text too long, a negative width) is not taken; callers that must
// refuse such a definition check it first (CheckColumnSetup).
void AssignSetup(ColumnDescriptor& c, const ColumnSetup& setup)
{
    c.dataType = setup.dataType;
    // A fixed-size type keeps its own size: a value shorter than its type would be read past its end.
    const std::uint16_t fixed = TypeValueSize(setup.dataType);
    // Example: a fixed type of size 8 given length 10 keeps 8; a variable type given 1500 (over
    // kMaxDataLen) gets 0, and given 30 gets 30.
    c.dataLen = fixed != 0 ? fixed : setup.dataLen <= kMaxDataLen ? setup.dataLen : 0;
    // A negative width keeps the descriptor's previous width instead of failing.
    if (setup.width >= 0) {
        c.width = std::min(WidthToPixels(setup.width), kMaxExtent);
    }
    c.extra1 = setup.extra1;
    c.extra2 = setup.extra2;
    c.editFlags = setup.editFlags;
    const std::pair<Text, const std::string*> texts[] = {{Text::Format, &setup.format},
                                                         {Text::Heading, &setup.heading},
                                                         {Text::Name, &setup.name},
                                                         {Text::List, &setup.list},
                                                         {Text::DefVal, &setup.defVal}};
    for (const auto& [which, text] : texts) {
        // A text over its limit becomes empty rather than being cut.
        TextOf(c, which) = text->size() <= LimitOf(which) ? *text : std::string();
    }
}

// An edit of a column that is about to go is aborted first: false when the owner keeps the editor open or
// the grid went meanwhile.
bool EditorLeavesColumns(std::uint16_t first, std::uint16_t end)
{
    const std::uint16_t column = Inst().view.currentColumn;
    // The range is [first, end), and nothing is done when no edit is open or the edited column
    // lies outside it.
    if (!IsEditing() || column < first || column >= end) {
        return true;
    }
    SendMessage(Ctx().window, TBM_EDITCOMMAND, 3, 0);
    // SendMessage returns only after the owner's handling has run, so the window may be gone or
    // the editor still open; both cases report false.
    return CurrentWindowAlive() && !IsEditing();
}

// Inserts through InsertColumnAt, then makes the column a TBT_INT2 column 40 width units wide.
// Returns the position, or InsertColumnAt's negative code.
LRESULT NewDefaultColumn(std::int32_t position)
{
    const LRESULT pos = InsertColumnAt(position);
    if (pos < 0) {
        return pos;
    }
    const auto column = static_cast<std::uint16_t>(pos);
    SetColumnDataType(column, TBT_INT2);
    SetColumnWidth(column, 40, false);
    return pos;
}

// New default columns at the end up to the wanted count, laid out once for all of them: -1 with large data
// and rows, -24 at the column limit or when the row record would outgrow its size (nothing is added then).
LRESULT AppendDefaultColumns(std::uint16_t wanted)
{
    GridInstance& g = Inst();
    auto& cols = g.cols.columns;
    if (LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    // Clamped to kMaxColumns; the only caller shown calls this only when wanted exceeds the
    // present count, so resize only grows.
    const std::size_t count = std::min<std::size_t>(wanted, kMaxColumns);
    ColumnDescriptor fresh;
    fresh.dataType = TBT_INT2;
    fresh.dataLen = TypeValueSize(TBT_INT2);
    fresh.width = std::min(WidthToPixels(40), kMaxExtent);
    std::vector<ColumnDescriptor> grown;
    grown.reserve(count);
    grown = cols;
    // New slots are copies of fresh; the existing descriptors keep their definitions and get new
    // offsets below.
    grown.resize(count, fresh);
    std::uint16_t newSize = 0;
    if (!ComputeValueOffsets(grown, newSize)) {
        return TBERR_LIMIT;
    }
    if (g.rows.rowCount > 0) {
        RelayoutRows(cols, g.cols.recordSize, grown, newSize);
    }
    // The focus frame is hidden before the columns change and shown after the layout is
    // recomputed, so it is drawn at its new place.
    const bool focusShown = g.frame.focusShown;
    if (focusShown) {
        HideFocusFrame();
    }
    cols = std::move(grown);
    g.cols.recordSize = newSize;
    ComputeLayout();
    UpdateAllScrollBars();
    if (focusShown) {
        ShowFocusFrame();
    }
    if (IsEditing()) {
        MoveEditorToCell();
    }
    return count < wanted ? TBERR_LIMIT : TBERR_OK;
}

// Removes the columns from first on, with their attributes and values, laid out once for all of them: 0, or
// -1 when an edit of one of them could not be ended.
LRESULT RemoveColumnsFrom(std::uint16_t first)
{
    // kLastColumn is passed as the end, so an edit in any column from first on is ended first.
    if (!EditorLeavesColumns(first, kLastColumn)) {
        return TBERR_FAIL;
    }
    GridInstance& g = Inst();
    auto& cols = g.cols.columns;
    if (first >= cols.size()) {
        return TBERR_OK;
    }
    // Only a current column among the removed ones needs its focus frame hidden and redrawn.
    const bool current = g.view.currentColumn >= first;
    if (current) {
        HideFocusFrame();
    }
    // Each descriptor holds two colour and two font references, and the matching table entries are
    // freed for every removed column.
    for (std::size_t column = first; column < cols.size(); ++column) {
        const ColumnDescriptor& c = cols[column];
        g.attrs.store.columnColours.Free(c.attributes[0]);
        g.attrs.store.columnColours.Free(c.attributes[1]);
        g.attrs.store.columnFonts.Free(c.attributes[2]);
        g.attrs.store.columnFonts.Free(c.attributes[3]);
    }
    // Cell attributes of the removed columns are dropped from every row's attribute entry.
    for (std::int32_t row = 0; row < g.rows.rowCount; ++row) {
        g.attrs.store.RemoveColumnCellsFrom(RowAttributeRef(RowRecord(row)),
                                            static_cast<std::int16_t>(first));
    }
    std::vector<ColumnDescriptor> kept(cols.begin(), cols.begin() + first);
    std::uint16_t newSize = 0;
    // Dropping trailing columns cannot move any kept offset or enlarge the record, so the fit
    // result is not needed.
    ComputeValueOffsets(kept, newSize);
    if (g.rows.rowCount > 0) {
        RelayoutRows(cols, g.cols.recordSize, kept, newSize);
    }
    cols = std::move(kept);
    g.cols.recordSize = newSize;
    // A level greater than first names column level - 1 >= first, that is, a removed column, and
    // is cleared.
    for (auto& level : g.cols.sortLevels) {
        if (level > first) {
            level = 0;
        }
    }
    ComputeLayout();
    InvalidateGridArea();
    if (current) {
        ShowFocusFrame();
    }
    return TBERR_OK;
}

} // namespace

// kLastColumn stands for the last column. On an empty grid it maps to 0, which then fails the
// bound check. On failure column is left as it was.
bool PlainColumn(WPARAM wParam, std::uint16_t& column)
{
    std::uint16_t c = LOWORD(wParam);
    const std::uint16_t count = ColumnCount();
    if (c == kLastColumn) {
        c = count ? static_cast<std::uint16_t>(count - 1) : 0;
    }
    if (c >= count) {
        return false;
    }
    column = c;
    return true;
}

// The low two bits of wParam choose the source: 0 the target column (kAllColumns or kNewColumn
// only where use allows them, kNewColumn resolving to the count), 1 the current column, 2 the
// first selected column, 3 the next selected column after the remembered one. The selection
// helpers' negative codes are passed through.
LRESULT ResolveColumnRef(WPARAM wParam, ColumnRefUse use, std::uint16_t& column, bool peek)
{
    ColumnState& cs = Inst().cols;
    const std::uint16_t count = ColumnCount();
    switch (wParam & 3) {
    case 0: {
        const std::uint16_t t = cs.targetColumn;
        if (t == kAllColumns) {
            if (!use.allowAll) {
                return TBERR_BADCOL;
            }
            column = t;
            return TBERR_OK;
        }
        if (t == kNewColumn) {
            if (!use.allowAppend) {
                return TBERR_BADCOL;
            }
            column = count;
            return TBERR_OK;
        }
        if (t >= count) {
            return TBERR_BADCOL;
        }
        column = t;
        // After use, bit 4 steps the target forward and bit 8 back, unless peeking. With 5
        // columns, target 4 with bit 4 becomes kWalkedOff, and target 2 with bit 8 becomes 1.
        if (!peek && (wParam & 4)) {
            cs.targetColumn = t + 1 < count ? static_cast<std::uint16_t>(t + 1) : kWalkedOff;
        } else if (!peek && (wParam & 8)) {
            cs.targetColumn = t > 0 ? static_cast<std::uint16_t>(t - 1) : kWalkedOff;
        }
        return TBERR_OK;
    }
    case 1:
        if (Inst().view.currentColumn >= count) {
            return TBERR_BADCOL;
        }
        column = Inst().view.currentColumn;
        return TBERR_OK;
    case 2: {
        const std::int32_t c = FirstSelectedColumn();
        if (c < 0) {
            return c;
        }
        column = static_cast<std::uint16_t>(c);
        return TBERR_OK;
    }
    default: {
        if (!cs.columnRemembered) {
            return TBERR_FAIL;
        }
        const std::int32_t c = NextSelectedColumn(cs.rememberedColumn);
        if (c < 0) {
            return c;
        }
        column = static_cast<std::uint16_t>(c);
        return TBERR_OK;
    }
    }
}

// Marks a column as remembered, so a later reference with low bits 3 has a column to continue
// from.
void RememberColumnRef(std::uint16_t column, WPARAM wParam, bool removal)
{
    ColumnState& cs = Inst().cols;
    cs.columnRemembered = true;
    cs.rememberedColumn = column;
    // After a removal through a selected-column reference, the columns behind the removed one have
    // moved down by one, so the remembered column is stepped back one; column 0 is given a fixed
    // value instead.
    if (removal && (wParam & 3) >= 2) {
        cs.rememberedColumn = column == 0 ? 0xFFF0 : static_cast<std::uint16_t>(column - 1);
    }
}

// Places each value after the row header at the position AlignValueOffset gives for its type, then
// rounds the total up to a multiple of 4. On false the offsets and truncated size are still
// written, so callers hand in a vector they may discard.
bool ComputeValueOffsets(std::vector<ColumnDescriptor>& columns, std::uint16_t& recordSize)
{
    std::uint32_t offset = kRowHeaderSize;
    for (auto& c : columns) {
        offset = AlignValueOffset(offset, c.dataType);
        c.valueOffset = static_cast<std::uint16_t>(offset);
        offset += c.dataLen;
    }
    // Example: values ending at offset 4097 give a record of 4100 bytes; ending at 65534 gives
    // 65536, which exceeds 0xFFFF and fails.
    const std::uint32_t size = (offset + 3) & ~3u;
    recordSize = static_cast<std::uint16_t>(size);
    return size <= 0xFFFF;
}

// Position -1 means before the present last column (3 columns give p = 2), and any other
// out-of-range position appends. Returns the index the new column got.
LRESULT InsertColumnAt(std::int32_t position)
{
    GridInstance& g = Inst();
    auto& cols = g.cols.columns;
    const auto count = static_cast<std::int32_t>(cols.size());
    if (LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    if (count >= kMaxColumns) {
        return TBERR_LIMIT;
    }
    std::int32_t p = position;
    if (p == -1) {
        p = count > 0 ? count - 1 : 0;
    } else if (p < 0 || p > count) {
        p = count;
    }
    // Column-indexed attributes from p on are shifted by one before the descriptor goes in, so
    // they stay with their columns.
    g.attrs.store.ShiftColumns(static_cast<std::int16_t>(p), 1);
    cols.insert(cols.begin() + p, ColumnDescriptor{});
    // A new column has no length yet, so no row record changes.
    ComputeValueOffsets(cols, g.cols.recordSize);
    // With no columns before, the current column stays; otherwise a current column at or after p
    // moves right with its column.
    if (count > 0 && g.view.currentColumn >= p) {
        ++g.view.currentColumn;
    }
    for (auto& level : g.cols.sortLevels) {
        // A level whose column index (level - 1) is at or after p follows its column one place
        // right.
        if (level != 0 && level - 1 >= p) {
            ++level;
        }
    }
    ComputeLayout();
    UpdateAllScrollBars();
    return p;
}

// Ends an edit in the column, clears its type, frees its attributes and cell attributes, shifts
// later columns' attributes left, erases it, and keeps sort levels and the current column pointing
// at the same columns.
LRESULT RemoveColumnAt(std::uint16_t column)
{
    GridInstance& g = Inst();
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    if (!EditorLeavesColumns(column, static_cast<std::uint16_t>(column + 1))) {
        return TBERR_FAIL;
    }
    // EditorLeavesColumns sends a message the owner handles, so the count is checked again
    // afterwards.
    if (column >= ColumnCount()) {
        return TBERR_BADCOL; // the owner removed columns while it was asked
    }
    // The type is reset before the erase, which only recomputes offsets and moves no row bytes, so
    // any length change relays the rows while the column is still there.
    SetColumnDataType(column, 0);
    const bool current = g.view.currentColumn == column;
    if (current) {
        HideFocusFrame();
    }
    ColumnDescriptor& c = g.cols.columns[column];
    g.attrs.store.columnColours.Free(c.attributes[0]);
    g.attrs.store.columnColours.Free(c.attributes[1]);
    g.attrs.store.columnFonts.Free(c.attributes[2]);
    g.attrs.store.columnFonts.Free(c.attributes[3]);
    for (std::int32_t row = 0; row < g.rows.rowCount; ++row) {
        g.attrs.store.RemoveColumnCells(RowAttributeRef(RowRecord(row)), static_cast<std::int16_t>(column));
    }
    // Shifted only after this column's cell attributes are gone, so the later columns' attributes
    // close the gap.
    g.attrs.store.ShiftColumns(static_cast<std::int16_t>(column + 1), -1);
    g.cols.columns.erase(g.cols.columns.begin() + column);
    ComputeValueOffsets(g.cols.columns, g.cols.recordSize);
    // Sort levels follow their columns; a level on the removed column is left unset.
    for (auto& level : g.cols.sortLevels) {
        if (level == column + 1) {
            level = 0;
        } else if (level > column + 1) {
            --level;
        }
    }
    if (g.view.currentColumn > column) {
        --g.view.currentColumn;
    }
    ComputeLayout();
    InvalidateGridArea();
    if (current) {
        ShowFocusFrame();
    }
    return TBERR_OK;
}

// Returns at once when the type is unchanged. Otherwise the length follows the type: a fixed-size
// type takes its size, and any other type gets length 0, so changing type never keeps an old
// variable length.
LRESULT SetColumnDataType(std::uint16_t column, std::uint16_t type)
{
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    ColumnDescriptor& c = Cols()[column];
    if (c.dataType == type) {
        return TBERR_OK;
    }
    const std::uint16_t fixed = TypeValueSize(type);
    // A fixed size changes the record layout, which the large-data style refuses once rows exist.
    if (fixed != 0 && LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    const std::uint16_t oldType = c.dataType;
    c.dataType = type;
    // fromMessage is false, so a fixed-size type is not refused its own length.
    const LRESULT r = SetColumnDataLen(column, fixed, false);
    if (r < 0) {
        Cols()[column].dataType = oldType; // a type whose value has no room is not taken
        return r;
    }
    return TBERR_OK;
}

// From a message, an unchanged length returns at once, and a fixed-size type refuses any nonzero
// length with TBERR_FIXEDLEN. The change is made on a copy of the columns, so a record that would
// not fit leaves everything unchanged.
LRESULT SetColumnDataLen(std::uint16_t column, std::uint32_t length, bool fromMessage)
{
    GridInstance& g = Inst();
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    if (LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    ColumnDescriptor& c = g.cols.columns[column];
    if (fromMessage) {
        if (length == c.dataLen) {
            return TBERR_OK;
        }
        if (TypeValueSize(c.dataType) != 0 && length != 0) {
            return TBERR_FIXEDLEN;
        }
    }
    if (length > kMaxDataLen) {
        return TBERR_LIMIT;
    }
    std::vector<ColumnDescriptor> relaid = g.cols.columns;
    relaid[column].dataLen = static_cast<std::uint16_t>(length);
    if (const LRESULT r = TakeColumns(std::move(relaid)); r < 0) {
        return r;
    }
    tabulon::InvalidateColumn(column);
    return TBERR_OK;
}

// Units are converted to pixels and capped at kMaxExtent. The row-label column exists only with
// row buttons or row numbers. Only a change from a message tells the owner, and after that the
// code stops if the window has been destroyed.
LRESULT SetColumnWidth(std::uint16_t column, std::int32_t units, bool fromMessage)
{
    GridInstance& g = Inst();
    if (units < 0) {
        return TBERR_BADWIDTH;
    }
    const std::int32_t pixels = std::min(WidthToPixels(units), kMaxExtent);
    if (column == kLabelColumn) {
        if (!(Ctx().style & (TBS_ROWBUTTONS | TBS_ROWNUMBERS))) {
            return TBERR_BADCOL;
        }
        if (g.cols.rowLabelWidth == pixels) {
            return TBERR_OK;
        }
        g.cols.rowLabelWidth = pixels;
        ComputeLayout();
        InvalidateGridArea();
        return TBERR_OK;
    }
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    ColumnDescriptor& c = g.cols.columns[column];
    if (c.width == pixels) {
        return TBERR_OK;
    }
    // The focus frame is hidden while the width changes and shown once the layout and repaint are
    // set up.
    HideFocusFrame();
    c.width = pixels;
    ComputeLayout();
    // The columns to its right move with its edge; past a locked column, every pane moves.
    if (c.flags & TBCS_LOCKED) {
        InvalidateGridArea();
    } else {
        InvalidateColumnAndRight(column);
    }
    ShowFocusFrame();
    if (fromMessage) {
        g.frame.notify.column = column;
        NotifyOwner(TBN_COLSIZE);
        if (!CurrentWindowAlive()) {
            return TBERR_OK;
        }
    }
    if (IsEditing()) {
        MoveEditorToCell();
    }
    return TBERR_OK;
}

// The row-label column just stores its flags. For data columns the sort-key bits are mirrored in
// sortLevels: a key takes its level from any other column, which loses its key bits, and the
// column leaves every other level. A change of the locked flag or of the effective width reflows
// the layout, and a change of order bits on a key column of a sorted table sorts again.
LRESULT SetColumnFlags(std::uint16_t column, std::uint16_t flags)
{
    GridInstance& g = Inst();
    if (column == kLabelColumn) {
        g.cols.rowLabelFlags = flags;
        return TBERR_OK;
    }
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    if (Ctx().style & TBS_VIRTUALMEM) {
        // The virtual-memory style cannot keep case-insensitive, third-key or descending sorting,
        // so those bits are dropped before anything else looks at them.
        flags &= static_cast<std::uint16_t>(~(TBCS_SORTCASEI | TBCS_SORTKEY3 | TBCS_SORTDES));
    }
    // Descending without a key level implies the first key.
    if ((flags & TBCS_SORTDES) && !(flags & TBCS_SORTKEYMASK)) {
        flags |= TBCS_SORTKEY1;
    }
    const std::uint16_t key = flags & TBCS_SORTKEYMASK;
    if (key != 0) {
        // Example: TBCS_SORTKEY2 gives level 1; any key other than key 1 or key 2 gives level 2.
        const std::size_t level = key == TBCS_SORTKEY1 ? 0 : key == TBCS_SORTKEY2 ? 1 : 2;
        const std::uint16_t other = g.cols.sortLevels[level];
        // A level naming a column past the count is skipped rather than indexed.
        if (other != 0 && other != column + 1 && other - 1 < ColumnCount()) {
            g.cols.columns[other - 1U].flags &= static_cast<std::uint16_t>(~TBCS_SORTKEYMASK);
        }
        RemoveFromSortLevels(column);
        g.cols.sortLevels[level] = static_cast<std::uint16_t>(column + 1);
    } else {
        RemoveFromSortLevels(column);
    }
    ColumnDescriptor& c = g.cols.columns[column];
    const std::int32_t oldWidth = EffectiveWidth(c);
    const bool lockedChanged = ((c.flags ^ flags) & TBCS_LOCKED) != 0;
    // Both changes compare against the old flags, so they are taken before c.flags is overwritten.
    const bool orderChanged = ((c.flags ^ flags) & (TBCS_SORTKEYMASK | TBCS_SORTDES | TBCS_SORTCASEI)) != 0;
    c.flags = flags;
    const bool widthChanged = EffectiveWidth(c) != oldWidth;
    if (widthChanged) {
        InvalidateGridArea();
        // Hiding or showing the column changes its effective width; the current cell is then moved
        // so it stays in a visible column.
        if (g.view.currentColumn == column) {
            MoveCurrentCellToVisibleColumn();
        }
    }
    if (lockedChanged || widthChanged) {
        ComputeLayout();
        InvalidateGridArea();
    }
    if (orderChanged && IsSortKeyColumn(column) && IsTableSorted()) {
        return SortRows();
    }
    return TBERR_OK;
}

// Reports as errors the same limits that AssignSetup would silently drop: a negative width, a
// variable length over kMaxDataLen, or a format, heading or name text too long. The list and
// default value are not checked.
LRESULT CheckColumnSetup(const ColumnSetup& setup)
{
    if (setup.width < 0) {
        return TBERR_BADWIDTH;
    }
    if (TypeValueSize(setup.dataType) == 0 && setup.dataLen > kMaxDataLen) {
        return TBERR_LIMIT;
    }
    const bool textsFit = setup.format.size() <= kFormatLimit && setup.heading.size() <= kHeadingLimit &&
                          setup.name.size() <= kNameLimit;
    return textsFit ? TBERR_OK : TBERR_LIMIT;
}

// Only types and lengths matter for the record size, so bare descriptors are built to test whether
// these columns would fit in 16 bits. Lengths are taken uncapped here.
LRESULT CheckRecordFits(std::span<const ColumnSetup> setups)
{
    if (setups.size() > kMaxColumns) {
        return TBERR_LIMIT;
    }
    std::vector<ColumnDescriptor> columns(setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        columns[i].dataType = setups[i].dataType;
        const std::uint16_t fixed = TypeValueSize(setups[i].dataType);
        columns[i].dataLen = fixed != 0 ? fixed : setups[i].dataLen;
    }
    std::uint16_t size = 0;
    return ComputeValueOffsets(columns, size) ? TBERR_OK : TBERR_LIMIT;
}

// Defines an existing column on a copy of the vector, so a record that would not fit leaves it
// unchanged. Flags are set last through SetColumnFlags, so the sort bookkeeping sees the final
// definition; its result, which may be a sort's, is returned.
LRESULT ApplyColumnSetup(std::uint16_t column, const ColumnSetup& setup)
{
    GridInstance& g = Inst();
    if (column >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    std::vector<ColumnDescriptor> defined = g.cols.columns;
    AssignSetup(defined[column], setup);
    if (const LRESULT r = TakeColumns(std::move(defined)); r < 0) {
        return r;
    }
    RecomputeHeadingLines();
    ComputeLayout();
    const LRESULT r = SetColumnFlags(column, setup.flags);
    tabulon::InvalidateColumnAndRight(column);
    return r;
}

// Builds every descriptor from its setup and replaces the whole column vector in one step.
LRESULT DefineColumns(std::span<const ColumnSetup> setups)
{
    if (setups.size() > kMaxColumns) {
        return TBERR_LIMIT;
    }
    std::vector<ColumnDescriptor> defined(setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        AssignSetup(defined[i], setups[i]);
    }
    // The table has neither rows nor columns here, so no row record and no column attribute moves.
    if (const LRESULT r = TakeColumns(std::move(defined)); r < 0) {
        return r;
    }
    for (std::size_t i = 0; i < setups.size(); ++i) {
        // Flags go in one column at a time after the columns exist, so the sort levels refer to
        // valid indices; their results are not checked.
        SetColumnFlags(static_cast<std::uint16_t>(i), setups[i].flags);
    }
    RecomputeHeadingLines();
    ComputeLayout();
    return TBERR_OK;
}

// The reverse of AssignSetup: the pixel width goes back to width units, capped at INT16_MAX to fit
// the 16-bit field.
ColumnSetup SetupOf(std::uint16_t column)
{
    const ColumnDescriptor& c = Cols()[column];
    ColumnSetup setup;
    setup.flags = c.flags;
    setup.dataType = c.dataType;
    setup.dataLen = c.dataLen;
    setup.width = static_cast<std::int16_t>(std::min(StoredWidthUnits(c.width), std::int32_t{INT16_MAX}));
    setup.extra1 = c.extra1;
    setup.extra2 = c.extra2;
    setup.editFlags = c.editFlags;
    setup.format = c.format;
    setup.heading = c.heading;
    setup.name = c.name;
    setup.list = c.list;
    setup.defVal = c.defVal;
    return setup;
}

namespace msg {

LRESULT GetColCount(WPARAM, LPARAM)
{
    return ColumnCount();
}

// Grows with default columns, then always removes from wanted on, which returns at once when there
// are no more. With 3 columns, 5 adds two; with 3 columns, 1 removes columns 1 and 2.
LRESULT SetColCount(WPARAM wParam, LPARAM)
{
    const std::uint16_t wanted = LOWORD(wParam);
    if (ColumnCount() < wanted) {
        const LRESULT r = AppendDefaultColumns(wanted);
        if (r < 0) {
            return r;
        }
    }
    if (const LRESULT r = RemoveColumnsFrom(wanted); r < 0) {
        return r;
    }
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT GetColFlags(WPARAM wParam, LPARAM)
{
    // The row-label column is checked before PlainColumn, because PlainColumn would reject it.
    if (LOWORD(wParam) == kLabelColumn) {
        return Inst().cols.rowLabelFlags;
    }
    std::uint16_t column = 0;
    // Flags and TBERR_BADCOL share the return value.
    return PlainColumn(wParam, column) ? Cols()[column].flags : TBERR_BADCOL;
}

LRESULT SetColFlags(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = LOWORD(wParam);
    // The row-label column skips PlainColumn and goes to SetColumnFlags as it is.
    if (column != kLabelColumn && !PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    return SetColumnFlags(column, static_cast<std::uint16_t>(lParam));
}

// A column the message cannot name clears only the first sort level; no column's flags change
// then. lParam 0 makes the new first key descending.
LRESULT SetPrimarySort(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        Inst().cols.sortLevels[0] = 0;
        return TBERR_OK;
    }
    // The first-key and descending bits are cleared before being set again, so a nonzero lParam
    // leaves the key ascending.
    std::uint16_t flags = Cols()[column].flags & static_cast<std::uint16_t>(~(TBCS_SORTKEY1 | TBCS_SORTDES));
    flags |= TBCS_SORTKEY1;
    if (lParam == 0) {
        flags |= TBCS_SORTDES;
    }
    return SetColumnFlags(column, flags);
}

LRESULT GetDataType(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    return PlainColumn(wParam, column) ? Cols()[column].dataType : TBERR_BADCOL;
}

LRESULT SetDataType(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    return SetColumnDataType(column, static_cast<std::uint16_t>(lParam));
}

LRESULT GetDataLen(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    return PlainColumn(wParam, column) ? Cols()[column].dataLen : TBERR_BADCOL;
}

LRESULT SetDataLen(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    // A negative length is refused here. A very large one is clamped to 32 bits and then refused
    // by SetColumnDataLen's kMaxDataLen check.
    if (lParam < 0) {
        return TBERR_LIMIT;
    }
    return SetColumnDataLen(column, static_cast<std::uint32_t>(std::min<LPARAM>(lParam, 0x7FFFFFFF)), true);
}

LRESULT GetColWidth(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == kLabelColumn) {
        if (!(Ctx().style & (TBS_ROWBUTTONS | TBS_ROWNUMBERS))) {
            return TBERR_BADCOL;
        }
        // Widths are stored in pixels and reported in width units.
        return StoredWidthUnits(Inst().cols.rowLabelWidth);
    }
    std::uint16_t column = 0;
    return PlainColumn(wParam, column) ? StoredWidthUnits(Cols()[column].width) : TBERR_BADCOL;
}

LRESULT SetColWidth(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = LOWORD(wParam);
    if (column != kLabelColumn && !PlainColumn(wParam, column)) {
        // For a column the message cannot name, a negative width is still reported as
        // TBERR_BADWIDTH first.
        return lParam < 0 ? TBERR_BADWIDTH : TBERR_BADCOL;
    }
    return SetColumnWidth(column, static_cast<std::int32_t>(lParam), true);
}

// The text get and set messages differ only in the Text they pass to the shared helpers.
LRESULT GetFormat(WPARAM wParam, LPARAM lParam)
{
    return GetTextMessage(wParam, lParam, Text::Format);
}
LRESULT SetFormat(WPARAM wParam, LPARAM lParam)
{
    return SetTextMessage(wParam, lParam, Text::Format);
}
LRESULT GetColName(WPARAM wParam, LPARAM lParam)
{
    return GetTextMessage(wParam, lParam, Text::Name);
}
LRESULT SetColName(WPARAM wParam, LPARAM lParam)
{
    return SetTextMessage(wParam, lParam, Text::Name);
}
LRESULT GetList(WPARAM wParam, LPARAM lParam)
{
    return GetTextMessage(wParam, lParam, Text::List);
}
LRESULT SetList(WPARAM wParam, LPARAM lParam)
{
    return SetTextMessage(wParam, lParam, Text::List);
}
LRESULT GetDefVal(WPARAM wParam, LPARAM lParam)
{
    return GetTextMessage(wParam, lParam, Text::DefVal);
}
LRESULT SetDefVal(WPARAM wParam, LPARAM lParam)
{
    return SetTextMessage(wParam, lParam, Text::DefVal);
}
LRESULT SetHeading(WPARAM wParam, LPARAM lParam)
{
    return SetTextMessage(wParam, lParam, Text::Heading);
}

// Reports the heading as shown, so the numbers and letters styles return generated text rather
// than the stored heading.
LRESULT GetHeading(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    CopyTextOut(HeadingAsShown(column), std::span<char>(reinterpret_cast<char*>(lParam), kTextBufferSize));
    return TBERR_OK;
}

LRESULT GetExtra1(WPARAM wParam, LPARAM)
{
    return GetExtraMessage(wParam, &ColumnDescriptor::extra1);
}

LRESULT SetExtra1(WPARAM wParam, LPARAM lParam)
{
    return SetExtraMessage(wParam, lParam, &ColumnDescriptor::extra1);
}

LRESULT GetExtra2(WPARAM wParam, LPARAM)
{
    return GetExtraMessage(wParam, &ColumnDescriptor::extra2);
}

LRESULT SetExtra2(WPARAM wParam, LPARAM lParam)
{
    return SetExtraMessage(wParam, lParam, &ColumnDescriptor::extra2);
}

LRESULT GetColEditFlags(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    return PlainColumn(wParam, column) ? static_cast<LRESULT>(Cols()[column].editFlags) : TBERR_BADCOL;
}

LRESULT SetColEditFlags(WPARAM wParam, LPARAM lParam)
{
    std::uint16_t column = 0;
    if (!PlainColumn(wParam, column)) {
        return TBERR_BADCOL;
    }
    // The flags are stored as given, without checks.
    Cols()[column].editFlags = static_cast<std::uint32_t>(lParam);
    return TBERR_OK;
}

// wParam is unused. The match is exact and case-sensitive, and the first column with the name
// wins.
LRESULT GetColWithName(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const std::string_view name(reinterpret_cast<const char*>(lParam));
    for (std::size_t i = 0; i < Cols().size(); ++i) {
        if (Cols()[i].name == name) {
            return static_cast<LRESULT>(i);
        }
    }
    return TBERR_BADCOL;
}

LRESULT GetListSize(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    // Includes one byte for the terminating NUL, so the result is the buffer size needed to read
    // the list.
    return PlainColumn(wParam, column) ? static_cast<LRESULT>(Cols()[column].list.size() + 1) : TBERR_BADCOL;
}

LRESULT GetColOffset(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    // Reports the value's offset counted from the end of the row header rather than from the
    // record start.
    return PlainColumn(wParam, column) ? Cols()[column].valueOffset - static_cast<LRESULT>(kRowHeaderSize)
                                       : TBERR_BADCOL;
}

LRESULT ResolveColRef(WPARAM wParam, LPARAM)
{
    std::uint16_t column = 0;
    // Peeks with the default use, so the target column does not step and kAllColumns or kNewColumn
    // are refused.
    const LRESULT r = ResolveColumnRef(wParam, {}, column, true);
    return r < 0 ? r : column;
}

// With lParam 0 a default TBT_INT2 column of 40 units is added, with no remembered column and no
// notification. Otherwise a short definition is read and applied; its result is not checked.
LRESULT AddCol(WPARAM wParam, LPARAM lParam)
{
    if (LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    std::uint16_t target = 0;
    LRESULT r = ResolveColumnRef(wParam, {.allowAppend = true}, target);
    if (r < 0) {
        return r;
    }
    r = InsertColumnAt(target);
    if (r < 0) {
        return r;
    }
    const auto column = static_cast<std::uint16_t>(r);
    if (lParam == 0) {
        SetColumnDataType(column, TBT_INT2);
        SetColumnWidth(column, 40, false);
        InvalidateGridArea();
        return TBERR_OK;
    }
    // Texts without their NUL inside the record's size are cut at its end.
    ColumnSetup setup;
    ReadShortDefinition(reinterpret_cast<const std::uint8_t*>(lParam), false, setup);
    ApplyColumnSetup(column, setup);
    RememberColumnRef(column, wParam, false);
    Inst().frame.notify.column = column;
    NotifyOwner(TBN_COLADDED);
    return TBERR_OK;
}

// A null definition falls back to AddCol's default column; otherwise a long definition is
// converted with SetupFromLong.
LRESULT InsertCol(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        return AddCol(wParam, 0);
    }
    if (LargeDataWithRows()) {
        return TBERR_FAIL;
    }
    std::uint16_t target = 0;
    LRESULT r = ResolveColumnRef(wParam, {.allowAppend = true}, target);
    if (r < 0) {
        return r;
    }
    r = InsertColumnAt(target);
    if (r < 0) {
        return r;
    }
    const auto column = static_cast<std::uint16_t>(r);
    // The new column sorts the rows when it is a key of a sorted grid.
    ApplyColumnSetup(column, SetupFromLong(*reinterpret_cast<const ColumnDefinitionLong*>(lParam)));
    RememberColumnRef(column, wParam, false);
    Inst().frame.notify.column = column;
    NotifyOwner(TBN_COLADDED);
    return TBERR_OK;
}

LRESULT InsertColAt(WPARAM wParam, LPARAM)
{
    // LOWORD is read as signed, so 0xFFFF becomes -1, which InsertColumnAt takes as before the
    // last column.
    const LRESULT r = NewDefaultColumn(static_cast<std::int16_t>(LOWORD(wParam)));
    return r < 0 ? r : TBERR_OK;
}

LRESULT RemoveCol(WPARAM wParam, LPARAM)
{
    if (LargeDataWithRows() || ColumnCount() == 0) {
        return TBERR_FAIL;
    }
    std::uint16_t column = 0;
    const LRESULT r = ResolveColumnRef(wParam, {}, column);
    if (r < 0) {
        return r;
    }
    // The width is set to 0 before removal, so the columns to its right are laid out and repainted
    // first. The results of both calls are not checked, and the owner is always notified.
    SetColumnWidth(column, 0, false);
    RemoveColumnAt(column);
    RememberColumnRef(column, wParam, true);
    Inst().frame.notify.column = column;
    NotifyOwner(TBN_COLDELETED);
    return TBERR_OK;
}

// Moves a column by inserting a fresh column, copying the definition and values into it, then
// removing the source. Example, 5 columns: source 1, destination 3 inserts at 4, copies 1 to 4,
// removes 1, and the copy ends at 3. Source 3, destination 1 inserts at 1, the source slides to 4,
// copies 4 to 1 and removes 4.
LRESULT MoveCol(WPARAM wParam, LPARAM lParam)
{
    if (LargeDataWithRows() || ColumnCount() == 0) {
        return TBERR_FAIL;
    }
    std::uint16_t source = static_cast<std::uint16_t>(lParam);
    if (source == kLastColumn) {
        source = static_cast<std::uint16_t>(ColumnCount() - 1);
    } else if (source == kNewColumn) {
        // kNewColumn maps to the count, which the bound check below then refuses.
        source = ColumnCount();
    }
    if (source >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    std::uint16_t destination = 0;
    const LRESULT r = ResolveColumnRef(wParam, {.allowAppend = true}, destination);
    if (r < 0) {
        return r;
    }
    if (destination == source) {
        RememberColumnRef(destination, wParam, false);
        return TBERR_OK;
    }
    const bool sourceLeft = source < destination;
    // Moving right inserts after the destination, so after the source is removed the column lands
    // on the destination index.
    const LRESULT inserted = InsertColumnAt(sourceLeft ? destination + 1 : destination);
    if (inserted < 0) {
        return inserted;
    }
    auto fresh = static_cast<std::uint16_t>(inserted);
    const std::uint16_t from = sourceLeft ? source : static_cast<std::uint16_t>(source + 1);
    CopyDefinition(from, fresh);
    CopyValues(from, fresh);
    SetColumnWidth(from, 0, false);
    RemoveColumnAt(from);
    if (sourceLeft) {
        --fresh;
    }
    RememberColumnRef(fresh, wParam, false);
    Inst().frame.notify.column = sourceLeft ? source : static_cast<std::uint16_t>(source - 1);
    NotifyOwner(TBN_COLMOVED);
    return TBERR_OK;
}

LRESULT CopyCol(WPARAM wParam, LPARAM lParam)
{
    if (LargeDataWithRows() || ColumnCount() == 0) {
        return TBERR_FAIL;
    }
    std::uint16_t source = static_cast<std::uint16_t>(lParam);
    if (source == kLastColumn) {
        source = static_cast<std::uint16_t>(ColumnCount() - 1);
    }
    if (source >= ColumnCount()) {
        return TBERR_BADCOL;
    }
    std::uint16_t destination = 0;
    const LRESULT r = ResolveColumnRef(wParam, {.allowAppend = true}, destination);
    if (r < 0) {
        return r;
    }
    // Inserts after the destination when the destination is at or past the source. Example: source
    // 0, destination 2 inserts at 3 and copies from 0; source 2, destination 0 inserts at 0, and
    // the source slides to 3.
    const LRESULT inserted = InsertColumnAt(destination >= source ? destination + 1 : destination);
    if (inserted < 0) {
        return inserted;
    }
    const auto fresh = static_cast<std::uint16_t>(inserted);
    const std::uint16_t from = fresh <= source ? static_cast<std::uint16_t>(source + 1) : source;
    CopyDefinition(from, fresh);
    RememberColumnRef(fresh, wParam, false);
    InvalidateGridArea();
    return CopyValues(from, fresh);
}

// Writes rowCount values packed back to back, each dataLen bytes, so the caller's buffer must hold
// rowCount × dataLen bytes. With no rows, nothing is written and nothing is remembered.
LRESULT GetColData(WPARAM wParam, LPARAM lParam)
{
    if (ColumnCount() == 0 || (Ctx().style & (TBS_VIRTUALMEM | TBS_LARGEDATA))) {
        return TBERR_FAIL;
    }
    if (Inst().rows.rowCount == 0) {
        return TBERR_OK;
    }
    std::uint16_t column = 0;
    const LRESULT r = ResolveColumnRef(wParam, {}, column);
    if (r < 0) {
        return r;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const ColumnDescriptor& c = Cols()[column];
    auto* out = reinterpret_cast<std::uint8_t*>(lParam);
    for (std::int32_t row = 0; row < Inst().rows.rowCount; ++row) {
        std::memcpy(out + static_cast<std::size_t>(row) * c.dataLen, RowRecord(row) + c.valueOffset,
                    c.dataLen);
    }
    RememberColumnRef(column, wParam, false);
    return TBERR_OK;
}

// Reads the values packed the same way as GetColData; a null buffer zeroes the column in every
// row. When the column is the first sort key of a sorted table, the rows are sorted again instead
// of the column being repainted.
LRESULT SetColData(WPARAM wParam, LPARAM lParam)
{
    if (ColumnCount() == 0 || (Ctx().style & (TBS_VIRTUALMEM | TBS_LARGEDATA))) {
        return TBERR_FAIL;
    }
    if (Inst().rows.rowCount == 0) {
        return TBERR_OK;
    }
    std::uint16_t column = 0;
    const LRESULT r = ResolveColumnRef(wParam, {}, column);
    if (r < 0) {
        return r;
    }
    const ColumnDescriptor& c = Cols()[column];
    const auto* in = reinterpret_cast<const std::uint8_t*>(lParam);
    for (std::int32_t row = 0; row < Inst().rows.rowCount; ++row) {
        std::uint8_t* value = RowRecord(row) + c.valueOffset;
        if (in) {
            std::memcpy(value, in + static_cast<std::size_t>(row) * c.dataLen, c.dataLen);
        } else {
            std::memset(value, 0, c.dataLen);
        }
    }
    RememberColumnRef(column, wParam, false);
    if (Inst().cols.sortLevels[0] == column + 1 && IsTableSorted()) {
        return SortRows();
    }
    tabulon::InvalidateColumn(column);
    return TBERR_OK;
}

// Writes an 8-byte total: a double for real forms, a 64-bit sum for money, and otherwise a 32-bit
// sum in the first four bytes with the rest zero. The listed types are refused as not summable. A
// type without an entry in the data-type table gives a zero total.
LRESULT GetTotal(WPARAM wParam, LPARAM lParam)
{
    if (ColumnCount() == 0 || (Ctx().style & TBS_VIRTUALMEM)) {
        return TBERR_FAIL;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    if (Inst().rows.rowCount == 0) {
        return TBERR_OK;
    }
    std::uint16_t column = 0;
    const LRESULT r = ResolveColumnRef(wParam, {}, column);
    if (r < 0) {
        return r;
    }
    const ColumnDescriptor& c = Cols()[column];
    const StoredForm* form = nullptr;
    if (const DataTypeInfo* info = FindDataType(c.dataType)) {
        form = &info->form;
    }
    switch (c.dataType) {
    case 39:
    case 47:
    case 50:
    case 61:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 148:
    case 149:
    case 150:
    case 151:
    case 152:
    case 153:
        return TBERR_NOTSUMMABLE;
    default:
        break;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(lParam);
    std::memset(out, 0, 8);
    std::uint32_t intSum = 0;
    double realSum = 0;
    std::uint64_t moneySum = 0;
    // The loop also stops when form is null, so no row is read for a type without an entry.
    for (std::int32_t row = 0; row < Inst().rows.rowCount && form; ++row) {
        const std::uint8_t* v = RowRecord(row) + c.valueOffset;
        switch (*form) {
        case StoredForm::Signed8: {
            std::int8_t x;
            std::memcpy(&x, v, 1);
            // Signed values are added in two's complement and read back as int32: -3 then 5 gives
            // 0xFFFFFFFD + 5, which wraps to 2.
            intSum += static_cast<std::uint32_t>(x);
            break;
        }
        case StoredForm::Unsigned8:
            intSum += *v;
            break;
        case StoredForm::Signed16: {
            std::int16_t x;
            std::memcpy(&x, v, 2);
            intSum += static_cast<std::uint32_t>(x);
            break;
        }
        case StoredForm::Unsigned16: {
            std::uint16_t x;
            std::memcpy(&x, v, 2);
            intSum += x;
            break;
        }
        case StoredForm::Signed32:
        case StoredForm::Unsigned32: {
            std::uint32_t x;
            std::memcpy(&x, v, 4);
            intSum += x;
            break;
        }
        case StoredForm::Real4: {
            float x;
            std::memcpy(&x, v, 4);
            realSum += x;
            break;
        }
        case StoredForm::Real8: {
            double x;
            std::memcpy(&x, v, 8);
            realSum += x;
            break;
        }
        case StoredForm::Money: {
            std::uint64_t x;
            std::memcpy(&x, v, 8);
            moneySum += x;
            break;
        }
        default:
            break;
        }
    }
    if (form) {
        switch (*form) {
        case StoredForm::Real4:
        case StoredForm::Real8:
            std::memcpy(out, &realSum, 8);
            break;
        case StoredForm::Money:
            std::memcpy(out, &moneySum, 8);
            break;
        default: {
            const auto total = static_cast<std::int32_t>(intSum);
            std::memcpy(out, &total, 4);
            break;
        }
        }
    }
    RememberColumnRef(column, wParam, false);
    return TBERR_OK;
}

namespace {

// A TBT_ZSTRING value compares up to dataLen bytes or the first NUL; other types compare all
// dataLen bytes exactly.
bool ValueEquals(const ColumnDescriptor& c, const std::uint8_t* cell, const std::uint8_t* value)
{
    if (c.dataType == TBT_ZSTRING) {
        return std::strncmp(reinterpret_cast<const char*>(cell), reinterpret_cast<const char*>(value),
                            c.dataLen) == 0;
    }
    return std::memcmp(cell, value, c.dataLen) == 0;
}

// A negative start row begins at row 0. Returns the first matching row at or after the start, or
// TBERR_BADROW when none matches.
LRESULT FindFrom(std::uint16_t column, std::int32_t first, const std::uint8_t* value)
{
    const ColumnDescriptor& c = Cols()[column];
    for (std::int32_t row = std::max(first, 0); row < Inst().rows.rowCount; ++row) {
        if (ValueEquals(c, RowRecord(row) + c.valueOffset, value)) {
            return row;
        }
    }
    return TBERR_BADROW;
}

} // namespace

LRESULT FindText(WPARAM wParam, LPARAM lParam)
{
    if (ColumnCount() == 0 || (Ctx().style & TBS_VIRTUALMEM)) {
        return TBERR_FAIL;
    }
    if (Inst().rows.rowCount == 0) {
        return TBERR_BADROW;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    std::uint16_t column = 0;
    const LRESULT r = ResolveColumnRef(wParam, {}, column);
    if (r < 0) {
        return r;
    }
    const auto* value = reinterpret_cast<const std::uint8_t*>(lParam);
    // Only the first sort level of a sorted table allows the halving search; any other column is
    // scanned linearly from row 0.
    if (IsTableSorted() && Inst().cols.sortLevels[0] == column + 1) {
        return FindKeyValue(value); // the sorted key column is searched by halving
    }
    return FindFrom(column, 0, value);
}

LRESULT Search(WPARAM wParam, LPARAM lParam)
{
    if (ColumnCount() == 0 || (Ctx().style & TBS_VIRTUALMEM)) {
        return TBERR_FAIL;
    }
    if (Inst().rows.rowCount == 0) {
        return TBERR_BADROW;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    std::int32_t row = 0;
    std::uint16_t column = 0;
    // The search starts at the row of the resolved cell, and that row is itself included.
    const LRESULT r = ResolveCellRef(wParam, false, row, column);
    if (r < 0) {
        return r;
    }
    return FindFrom(column, row, reinterpret_cast<const std::uint8_t*>(lParam));
}

} // namespace msg

} // namespace tabulon
