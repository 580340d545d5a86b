/*
 * Handles the colour and font messages at the table, row, column, cell, heading, label, corner and
 * current-cell levels, and resolves the colour and font that a cell, heading or row label is
 * painted with. Each row, column or cell message runs through one template chain: PlaceOf turns
 * wParam into a Place, then Write, Read or Remove works on the AttributeStore, and Repaint
 * invalidates what changed. Traits maps colours and fonts to their own tables and fields, so the
 * same steps serve both kinds. Row and cell attributes live in the store's row tables and are
 * reached through row and cell entries. Column, heading, all-headings, all-labels, corner and
 * current-cell attributes live in the column tables and are reached through single indices.
 * Resolution walks from the most specific level to the least: current cell, cell, row, column,
 * then table.
 */
#include "engine/ColourFont.h"

#include "engine/ColumnModel.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/Messages.h"
#include "engine/RowStorage.h"
#include "engine/Selection.h"
#include "engine/WindowTable.h"

namespace tabulon {

namespace {

// Every access goes through Inst(), so the helpers below always work on the grid instance that is
// current when they are called.
AttributeStore& Store()
{
    return Inst().attrs.store;
}

// Colours and fonts go through the same steps; Traits names the tables and fields of each.
template <class T> struct Traits;

// Colours use attribute slot 0 of a column descriptor for the column and slot 1 for its heading,
// and never resize the edit area.
template <> struct Traits<ColourRecord> {
    static EntryTable<ColourRecord>& RowTable() { return Store().rowColours; }
    static EntryTable<ColourRecord>& ColumnTable() { return Store().columnColours; }
    static constexpr std::uint32_t RowEntry::*kRowField = &RowEntry::colours;
    static constexpr std::uint32_t CellEntry::*kCellField = &CellEntry::colours;
    static constexpr std::size_t kColumnIndex = 0;
    static constexpr std::size_t kHeadingIndex = 1;
    static std::uint32_t& AllHeadings() { return Inst().attrs.allHeadingColours; }
    static std::uint32_t& AllLabels() { return Inst().attrs.allLabelColours; }
    static std::uint32_t& Corner() { return Inst().attrs.cornerColours; }
    static std::uint32_t& CurrentCell() { return Inst().attrs.currentCellColours; }
    static constexpr bool kSizesEditArea = false;
};

// Fonts use slots 2 and 3; a font change on the current cell also sizes its edit area again,
// through kSizesEditArea.
template <> struct Traits<LOGFONT> {
    static EntryTable<LOGFONT>& RowTable() { return Store().rowFonts; }
    static EntryTable<LOGFONT>& ColumnTable() { return Store().columnFonts; }
    static constexpr std::uint32_t RowEntry::*kRowField = &RowEntry::font;
    static constexpr std::uint32_t CellEntry::*kCellField = &CellEntry::font;
    static constexpr std::size_t kColumnIndex = 2;
    static constexpr std::size_t kHeadingIndex = 3;
    static std::uint32_t& AllHeadings() { return Inst().attrs.allHeadingFont; }
    static std::uint32_t& AllLabels() { return Inst().attrs.allLabelFont; }
    static std::uint32_t& Corner() { return Inst().attrs.cornerFont; }
    static std::uint32_t& CurrentCell() { return Inst().attrs.currentCellFont; }
    static constexpr bool kSizesEditArea = true;
};

// Where the attribute of one addressed object lives: a single reference into a column table, a row entry,
// or a cell entry of a row (column -5: the row's label).
struct Place {
    // When set, the attribute is the column-table index stored at this address, and record, column
    // and cell are ignored.
    std::uint32_t* single = nullptr;
    // The row's record; RowAttributeRef reaches the index of the row's entry through it.
    std::uint8_t* record = nullptr;
    std::int16_t column = 0;
    // True addresses the entry for column in the row's cell chain; false addresses the row entry
    // itself.
    bool cell = false;
};

// Any missing link in the chain (row entry, cell entry or attribute entry) yields null, which
// callers read as "not set".
template <class T> const T* Read(const Place& p)
{
    using Tr = Traits<T>;
    if (p.single) {
        return Tr::ColumnTable().Get(*p.single);
    }
    // This may be 0 when the row has no entry; Get(0) answers null, so no separate test is needed.
    const std::uint32_t rowEntry = RowAttributeRef(p.record);
    if (!p.cell) {
        const RowEntry* e = Store().rows.Get(rowEntry);
        return e ? Tr::RowTable().Get(e->*Tr::kRowField) : nullptr;
    }
    // FindCell answers 0 when the column has no cell entry, and Get(0) is null.
    const CellEntry* c = Store().cells.Get(Store().FindCell(rowEntry, p.column));
    return c ? Tr::RowTable().Get(c->*Tr::kCellField) : nullptr;
}

// Creates whatever is missing along the way (column-table entry, row entry, cell entry), then
// overwrites the attribute entry in place, so a second write reuses the same index.
template <class T> LRESULT Write(const Place& p, const T& value)
{
    using Tr = Traits<T>;
    if (p.single) {
        // A 0 or freed index has no live entry; a fresh one is allocated and its index is stored
        // back through the reference.
        if (!Tr::ColumnTable().Get(*p.single)) {
            *p.single = Tr::ColumnTable().Allocate();
        }
        *Tr::ColumnTable().Get(*p.single) = value;
        return TBERR_OK;
    }
    // A reference, so a newly allocated row entry index lands in the row's record itself.
    std::uint32_t& rowRef = RowAttributeRef(p.record);
    std::uint32_t* field = nullptr;
    if (p.cell) {
        std::uint32_t cell = 0;
        // CellFor may create the row entry as well as the cell entry; its failure is returned
        // before any attribute entry is allocated.
        const LRESULT r = Store().CellFor(rowRef, p.column, cell);
        if (r != TBERR_OK) {
            return r;
        }
        // field points into the cell or row table. The Allocate below grows a different table
        // (rowColours or rowFonts), so this pointer stays valid.
        field = &(Store().cells.Get(cell)->*Tr::kCellField);
    } else {
        // Get answers null both for rowRef 0 and for an index whose entry was freed.
        if (!Store().rows.Get(rowRef)) {
            rowRef = Store().rows.Allocate();
        }
        field = &(Store().rows.Get(rowRef)->*Tr::kRowField);
    }
    // The same create-if-missing step, one level down in the attribute table.
    if (!Tr::RowTable().Get(*field)) {
        *field = Tr::RowTable().Allocate();
    }
    *Tr::RowTable().Get(*field) = value;
    return TBERR_OK;
}

// Frees the attribute entry and zeroes its reference. For rows and cells, DropIfEmpty then frees
// the cell entry and the row entry if nothing else is left in them.
template <class T> void Remove(const Place& p)
{
    using Tr = Traits<T>;
    if (p.single) {
        // Free does nothing for an index without a live entry, so resetting an attribute that was
        // never set changes nothing.
        Tr::ColumnTable().Free(*p.single);
        *p.single = 0;
        return;
    }
    std::uint32_t& rowRef = RowAttributeRef(p.record);
    if (p.cell) {
        const std::uint32_t cell = Store().FindCell(rowRef, p.column);
        if (CellEntry* c = Store().cells.Get(cell)) {
            Tr::RowTable().Free(c->*Tr::kCellField);
            c->*Tr::kCellField = 0;
            // Given the cell, DropIfEmpty may unlink and free that cell entry, and then the row
            // entry (rowRef becomes 0).
            Store().DropIfEmpty(rowRef, cell);
        }
    } else if (RowEntry* e = Store().rows.Get(rowRef)) {
        Tr::RowTable().Free(e->*Tr::kRowField);
        e->*Tr::kRowField = 0;
        // With 0 as the cell, only the row entry is checked for emptiness.
        Store().DropIfEmpty(rowRef, 0);
    }
}

// Takes the attribute of one kind off every row and cell.
template <class T> void RemoveFromAllRows()
{
    using Tr = Traits<T>;
    AttributeStore& store = Store();
    // The loop ends early once no row entry is live. For example, if only rows 3 and 7 of 10000
    // carry entries holding nothing but this kind, both entries are dropped and the walk stops
    // after row 7.
    for (std::int32_t row = 0; row < Inst().rows.rowCount && store.rows.LiveCount() > 0; ++row) {
        std::uint32_t& rowRef = RowAttributeRef(RowRecord(row));
        RowEntry* e = store.rows.Get(rowRef);
        if (!e) {
            continue;
        }
        Tr::RowTable().Free(e->*Tr::kRowField);
        e->*Tr::kRowField = 0;
        // DropIfEmpty on the chain's last cell can free the row entry and zero rowRef; the rowRef
        // test stops the walk before e is used again.
        for (std::uint32_t c = e->firstCell; c != 0 && rowRef != 0;) {
            CellEntry* cell = store.cells.Get(c);
            if (!cell) {
                break;
            }
            // next is read first because DropIfEmpty may free the cell entry, which resets its
            // fields to zero.
            const std::uint32_t next = cell->next;
            Tr::RowTable().Free(cell->*Tr::kCellField);
            cell->*Tr::kCellField = 0;
            store.DropIfEmpty(rowRef, c);
            c = next;
        }
        // Checked after the chain, because a row entry only counts as empty once its firstCell is
        // 0.
        store.DropIfEmpty(rowRef, 0);
    }
}

// The heading, all-headings, all-labels, corner and column attributes of one kind.
template <class T> void RemoveTableAndColumnLevels()
{
    using Tr = Traits<T>;
    // The four table-level references also index the column tables, so they are freed there.
    for (std::uint32_t* ref : {&Tr::AllHeadings(), &Tr::AllLabels(), &Tr::Corner(), &Tr::CurrentCell()}) {
        Tr::ColumnTable().Free(*ref);
        *ref = 0;
    }
    // Each column's own slot and its heading slot for this kind.
    for (ColumnDescriptor& c : Inst().cols.columns) {
        for (std::size_t i : {Tr::kColumnIndex, Tr::kHeadingIndex}) {
            Tr::ColumnTable().Free(c.attributes[i]);
            c.attributes[i] = 0;
        }
    }
}

// The object a row, column or cell message addresses: where its attribute lives, and its row and column for
// repainting.
struct Target {
    // Where the attribute lives; row and column below serve only for repainting.
    Place place;
    std::int32_t row = 0;
    std::uint16_t column = 0;
};

enum class Level { Row, Column, Cell };

// Row messages: row -4 is every heading.
template <class T> LRESULT PlaceOfRow(WPARAM wParam, Target& t)
{
    // allowTable lets the heading row through; a negative answer is an addressing error and is
    // passed back unchanged.
    const LRESULT r = ResolveRowRef(wParam, {.allowTable = true}, t.row);
    if (r < 0) {
        return r;
    }
    // Every heading shares the one all-headings reference.
    if (t.row == kHeadingRow) {
        t.place.single = &Traits<T>::AllHeadings();
        return TBERR_OK;
    }
    t.place.record = RowRecord(t.row);
    // TBERR_LOCK when the row's record cannot be reached.
    return t.place.record ? TBERR_OK : TBERR_LOCK;
}

// Column messages: column -5 is every row label.
template <class T> LRESULT PlaceOfColumn(WPARAM wParam, Target& t)
{
    // allowAll admits kLabelColumn, which stands for every row label.
    const LRESULT r = ResolveColumnRef(wParam, {.allowAll = true}, t.column);
    if (r < 0) {
        return r;
    }
    // Any other column uses the slot kColumnIndex of its descriptor.
    t.place.single = t.column == kLabelColumn
                         ? &Traits<T>::AllLabels()
                         : &Inst().cols.columns[t.column].attributes[Traits<T>::kColumnIndex];
    return TBERR_OK;
}

// Cell messages: row -4 with a column is that column's heading, with column -5 the corner; a row with
// column -5 is the row's label.
template <class T> LRESULT PlaceOfCell(WPARAM wParam, Target& t)
{
    // true lets the heading row and the label column through.
    const LRESULT r = ResolveCellRef(wParam, true, t.row, t.column);
    if (r < 0) {
        return r;
    }
    // Heading cells live in the column tables: the corner for the label column, otherwise the
    // column's heading slot.
    if (t.row == kHeadingRow) {
        t.place.single = t.column == kLabelColumn
                             ? &Traits<T>::Corner()
                             : &Inst().cols.columns[t.column].attributes[Traits<T>::kHeadingIndex];
        return TBERR_OK;
    }
    t.place.record = RowRecord(t.row);
    // The column becomes the chain's signed key, so the label column reaches the label's cell
    // entry (-5 in CellEntry).
    t.place.column = static_cast<std::int16_t>(t.column);
    t.place.cell = true;
    return t.place.record ? TBERR_OK : TBERR_LOCK;
}

// Chooses the addressing step at compile time from the message level.
template <class T, Level L> LRESULT PlaceOf(WPARAM wParam, Target& t)
{
    if constexpr (L == Level::Row) {
        return PlaceOfRow<T>(wParam, t);
    } else if constexpr (L == Level::Column) {
        return PlaceOfColumn<T>(wParam, t);
    } else {
        return PlaceOfCell<T>(wParam, t);
    }
}

// No record gives four kColourNotSet fields.
ColourRecord ColoursOrNotSet(const ColourRecord* c)
{
    return c ? *c : ColourRecord{};
}

// A colour get never fails for lack of a record: it writes all-not-set fields, unlike the font get
// below.
LRESULT CopyOut(const ColourRecord* c, LPARAM lParam)
{
    *reinterpret_cast<ColourRecord*>(lParam) = ColoursOrNotSet(c);
    return TBERR_OK;
}

// A font get answers -13 when no font is stored.
constexpr LRESULT kNoFont = -13;

// No font is stored: the answer is kNoFont and the caller's buffer is left untouched.
LRESULT CopyOut(const LOGFONT* f, LPARAM lParam)
{
    if (!f) {
        return kNoFont;
    }
    *reinterpret_cast<LOGFONT*>(lParam) = *f;
    return TBERR_OK;
}

// The range test keeps the heading row, and a currentRow at or beyond rowCount, from ever counting
// as the current cell.
bool IsCurrentCell(std::int32_t row, std::uint16_t column)
{
    const ViewState& v = Inst().view;
    return row == v.currentRow && column == v.currentColumn && row >= 0 && row < Inst().rows.rowCount;
}

// The same range guard, so nothing is invalidated when there is no valid current row.
void InvalidateCurrentCell()
{
    const ViewState& v = Inst().view;
    if (v.currentRow >= 0 && v.currentRow < Inst().rows.rowCount) {
        InvalidateCell(v.currentRow, v.currentColumn);
    }
}

// Repaints the addressed row, column or cell; a font of the current cell also sizes its edit area again.
template <class T, Level L> void Repaint(const Target& t)
{
    if constexpr (L == Level::Row) {
        InvalidateRow(t.row, false);
    } else if constexpr (L == Level::Column) {
        InvalidateColumn(t.column, false);
    } else {
        // kSizesEditArea is true only for fonts, so only a font change re-sizes the edit area, and
        // it does so before the cell is invalidated.
        if (Traits<T>::kSizesEditArea && IsCurrentCell(t.row, t.column)) {
            SetCellAreaRect(true);
        }
        InvalidateCell(t.row, t.column);
    }
}

// The address is resolved before lParam is checked, so a bad wParam with a null lParam returns the
// addressing error, not TBERR_NULLARG.
template <class T, Level L> LRESULT SetAt(WPARAM wParam, LPARAM lParam)
{
    Target t;
    const LRESULT r = PlaceOf<T, L>(wParam, t);
    if (r < 0) {
        return r;
    }
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // lParam is read as a pointer to one ColourRecord or one LOGFONT, copied into the store.
    const LRESULT w = Write(t.place, *reinterpret_cast<const T*>(lParam));
    // A column is repainted whatever the write answers (a column's write does not fail).
    if (w == TBERR_OK || L == Level::Column) {
        Repaint<T, L>(t);
    }
    return w;
}

// Repaints even when nothing was set, since Remove does nothing for a missing entry.
template <class T, Level L> LRESULT ResetAt(WPARAM wParam)
{
    Target t;
    const LRESULT r = PlaceOf<T, L>(wParam, t);
    if (r < 0) {
        return r;
    }
    Remove<T>(t.place);
    Repaint<T, L>(t);
    return TBERR_OK;
}

// The current cell's own attribute; none given takes it off.
template <class T> LRESULT SetCurrentCell(LPARAM lParam)
{
    // Only single is set: the current cell's attribute is one column-table reference.
    const Place p{.single = &Traits<T>::CurrentCell()};
    // A null lParam takes the attribute off here, where SetAt answers TBERR_NULLARG.
    if (lParam == 0) {
        Remove<T>(p);
    } else {
        const LRESULT w = Write(p, *reinterpret_cast<const T*>(lParam));
        if (w != TBERR_OK) {
            return w;
        }
    }
    // Fonts only: the edit area is sized again for the new current-cell font.
    if constexpr (Traits<T>::kSizesEditArea) {
        SetCellAreaRect(true);
    }
    InvalidateCurrentCell();
    return TBERR_OK;
}

template <class T, Level L> LRESULT GetAt(WPARAM wParam, LPARAM lParam)
{
    Target t;
    const LRESULT r = PlaceOf<T, L>(wParam, t);
    if (r < 0) {
        return r;
    }
    // Order of answers: addressing error, then TBERR_NULLARG, then CopyOut's result.
    return lParam == 0 ? TBERR_NULLARG : CopyOut(Read<T>(t.place), lParam);
}

// The first level that sets the colour wins.
COLORREF FirstSet(std::initializer_list<COLORREF> levels)
{
    // For example, {kColourNotSet, red, blue} gives red; an all-not-set list gives kColourNotSet.
    for (COLORREF c : levels) {
        if (c != kColourNotSet) {
            return c;
        }
    }
    return kColourNotSet;
}

// Null when the row has no record or no row entry.
const RowEntry* RowEntryOf(std::int32_t row)
{
    std::uint8_t* record = RowRecord(row);
    return record ? Store().rows.Get(RowAttributeRef(record)) : nullptr;
}

// Null when the row has no record or no entry for that column in its chain.
const CellEntry* CellEntryOf(std::int32_t row, std::int16_t column)
{
    std::uint8_t* record = RowRecord(row);
    return record ? Store().cells.Get(Store().FindCell(RowAttributeRef(record), column)) : nullptr;
}

} // namespace

// Each colour is taken from the first level that sets it: current cell, cell, row, column, then
// table. Text and background resolve separately, so a cell foreground with a row background gives
// cell text on the row's back. Only selected colours fall back to the system highlight colours;
// unselected ones may stay kColourNotSet.
ResolvedColours ResolveCellColours(std::int32_t row, std::uint16_t column, bool selected)
{
    AttributeStore& store = Store();
    const TableAttributes& a = Inst().attrs;
    const ColourRecord none;
    // Current-cell colours are kept in the column colour table, not the row table.
    const ColourRecord* current =
        IsCurrentCell(row, column) ? store.columnColours.Get(a.currentCellColours) : nullptr;
    const CellEntry* cell = CellEntryOf(row, static_cast<std::int16_t>(column));
    const RowEntry* rowEntry = RowEntryOf(row);
    const ColourRecord* cellColours = cell ? store.rowColours.Get(cell->colours) : nullptr;
    const ColourRecord* rowColours = rowEntry ? store.rowColours.Get(rowEntry->colours) : nullptr;
    // An out-of-range column, such as the label column, has no column level.
    const ColourRecord* columnColours =
        column < Inst().cols.columns.size()
            ? store.columnColours.Get(Inst().cols.columns[column].attributes[0])
            : nullptr;
    const ColourRecord& cur = current ? *current : none;
    const ColourRecord& own = cellColours ? *cellColours : none;
    const ColourRecord& rw = rowColours ? *rowColours : none;
    const ColourRecord& col = columnColours ? *columnColours : none;
    // Table colours count only once tableColoursSet is true.
    const ColourRecord& table = a.tableColoursSet ? a.tableColours : none;
    ResolvedColours r;
    if (selected) {
        r.text = FirstSet({cur.selFore, own.selFore, rw.selFore, col.selFore, table.selFore});
        r.back = FirstSet({cur.selBack, own.selBack, rw.selBack, col.selBack, table.selBack});
        SystemInfo& system = *Platform().system;
        if (r.text == kColourNotSet) {
            r.text = system.GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        if (r.back == kColourNotSet) {
            r.back = system.GetSysColor(COLOR_HIGHLIGHT);
        }
    } else {
        r.text = FirstSet({cur.fore, own.fore, rw.fore, col.fore, table.fore});
        r.back = FirstSet({cur.back, own.back, rw.back, col.back, table.back});
    }
    return r;
}

// Same order as the colours but with no table level; null means no font is set at any of these
// levels.
const LOGFONT* ResolveCellFont(std::int32_t row, std::uint16_t column)
{
    AttributeStore& store = Store();
    if (IsCurrentCell(row, column)) {
        if (const LOGFONT* f = store.columnFonts.Get(Inst().attrs.currentCellFont)) {
            return f;
        }
    }
    if (const CellEntry* cell = CellEntryOf(row, static_cast<std::int16_t>(column))) {
        if (const LOGFONT* f = store.rowFonts.Get(cell->font)) {
            return f;
        }
    }
    if (const RowEntry* e = RowEntryOf(row)) {
        if (const LOGFONT* f = store.rowFonts.Get(e->font)) {
            return f;
        }
    }
    // Slot 2 is the fonts' kColumnIndex.
    if (column < Inst().cols.columns.size()) {
        return store.columnFonts.Get(Inst().cols.columns[column].attributes[2]);
    }
    return nullptr;
}

// The own level is the column's heading slot, or the corner for the label column. Text then falls
// back to all-headings and the table foreground; the background falls back to all-headings only.
ResolvedColours ResolveHeadingColours(std::uint16_t column)
{
    AttributeStore& store = Store();
    const TableAttributes& a = Inst().attrs;
    std::uint32_t ownRef = 0;
    if (column == kLabelColumn) {
        ownRef = a.cornerColours;
    } else if (column < Inst().cols.columns.size()) {
        ownRef = Inst().cols.columns[column].attributes[1];
    }
    const ColourRecord own = ColoursOrNotSet(store.columnColours.Get(ownRef));
    const ColourRecord all = ColoursOrNotSet(store.columnColours.Get(a.allHeadingColours));
    const COLORREF tableFore = a.tableColoursSet ? a.tableColours.fore : kColourNotSet;
    return {FirstSet({own.fore, all.fore, tableFore}), FirstSet({own.back, all.back})};
}

// The own heading or corner font, then all-headings; null when neither is set.
const LOGFONT* ResolveHeadingFont(std::uint16_t column)
{
    AttributeStore& store = Store();
    const TableAttributes& a = Inst().attrs;
    std::uint32_t ownRef = 0;
    if (column == kLabelColumn) {
        ownRef = a.cornerFont;
    } else if (column < Inst().cols.columns.size()) {
        ownRef = Inst().cols.columns[column].attributes[3];
    }
    if (const LOGFONT* f = store.columnFonts.Get(ownRef)) {
        return f;
    }
    return store.columnFonts.Get(a.allHeadingFont);
}

// A row label's own colours sit on the label cell entry in the row tables; they fall back to the
// all-labels colours, and the text also to the table foreground.
ResolvedColours ResolveLabelColours(std::int32_t row)
{
    AttributeStore& store = Store();
    const TableAttributes& a = Inst().attrs;
    const CellEntry* label = CellEntryOf(row, static_cast<std::int16_t>(kLabelColumn));
    const ColourRecord own = ColoursOrNotSet(label ? store.rowColours.Get(label->colours) : nullptr);
    const ColourRecord all = ColoursOrNotSet(store.columnColours.Get(a.allLabelColours));
    const COLORREF tableFore = a.tableColoursSet ? a.tableColours.fore : kColourNotSet;
    return {FirstSet({own.fore, all.fore, tableFore}), FirstSet({own.back, all.back})};
}

// The label cell's own font, then the all-labels font.
const LOGFONT* ResolveLabelFont(std::int32_t row)
{
    AttributeStore& store = Store();
    if (const CellEntry* label = CellEntryOf(row, static_cast<std::int16_t>(kLabelColumn))) {
        if (const LOGFONT* f = store.rowFonts.Get(label->font)) {
            return f;
        }
    }
    return store.columnFonts.Get(Inst().attrs.allLabelFont);
}

// True as soon as the table colours are set or any colour entry is live in either table. That
// includes heading, label, corner and current-cell colours, which live in the column table.
bool GridHasColourAttributes()
{
    const TableAttributes& a = Inst().attrs;
    return a.tableColoursSet || a.store.columnColours.LiveCount() > 0 || a.store.rowColours.LiveCount() > 0;
}

// Looks only at the cell's own colours and the column's colours; row colours are not consulted.
bool CellOrColumnHasColours(std::int32_t row, std::uint16_t column)
{
    const CellEntry* cell = CellEntryOf(row, static_cast<std::int16_t>(column));
    if (cell && cell->colours != 0) {
        return true;
    }
    return column < Inst().cols.columns.size() && Inst().cols.columns[column].attributes[0] != 0;
}

// Null when no table font has been set.
const LOGFONT* TableFont()
{
    const WindowState& w = Inst().window;
    return w.hasTableFont ? &w.tableFont : nullptr;
}

namespace msg {

// A null lParam acts as a reset here, whereas SetTableFont answers TBERR_NULLARG.
LRESULT SetTableColors(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        return ResetTableColors(wParam, lParam);
    }
    TableAttributes& a = Inst().attrs;
    // All four fields are copied, including any that are kColourNotSet.
    a.tableColours = *reinterpret_cast<const ColourRecord*>(lParam);
    a.tableColoursSet = true;
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT ResetTableColors(WPARAM, LPARAM)
{
    TableAttributes& a = Inst().attrs;
    a.tableColours = ColourRecord{};
    a.tableColoursSet = false;
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT GetTableColors(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    const TableAttributes& a = Inst().attrs;
    // When table colours are unset, CopyOut writes four kColourNotSet fields.
    return CopyOut(a.tableColoursSet ? &a.tableColours : nullptr, lParam);
}

LRESULT SetRowColors(WPARAM wParam, LPARAM lParam)
{
    return SetAt<ColourRecord, Level::Row>(wParam, lParam);
}

LRESULT ResetRowColors(WPARAM wParam, LPARAM)
{
    return ResetAt<ColourRecord, Level::Row>(wParam);
}

LRESULT GetRowColors(WPARAM wParam, LPARAM lParam)
{
    return GetAt<ColourRecord, Level::Row>(wParam, lParam);
}

LRESULT SetColColors(WPARAM wParam, LPARAM lParam)
{
    return SetAt<ColourRecord, Level::Column>(wParam, lParam);
}

LRESULT ResetColColors(WPARAM wParam, LPARAM)
{
    return ResetAt<ColourRecord, Level::Column>(wParam);
}

LRESULT GetColColors(WPARAM wParam, LPARAM lParam)
{
    return GetAt<ColourRecord, Level::Column>(wParam, lParam);
}

LRESULT SetCellColors(WPARAM wParam, LPARAM lParam)
{
    return SetAt<ColourRecord, Level::Cell>(wParam, lParam);
}

LRESULT ResetCellColors(WPARAM wParam, LPARAM)
{
    return ResetAt<ColourRecord, Level::Cell>(wParam);
}

LRESULT GetCellColors(WPARAM wParam, LPARAM lParam)
{
    return GetAt<ColourRecord, Level::Cell>(wParam, lParam);
}

LRESULT SetCurCellColors(WPARAM, LPARAM lParam)
{
    return SetCurrentCell<ColourRecord>(lParam);
}

LRESULT GetCurCellColors(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    // The current cell's colours are kept in the column colour table.
    return CopyOut(Store().columnColours.Get(Inst().attrs.currentCellColours), lParam);
}

// Clears the table level, then the heading, label, corner, current-cell and column levels, then
// every row and cell, and repaints the whole grid.
LRESULT ResetAllColors(WPARAM, LPARAM)
{
    TableAttributes& a = Inst().attrs;
    a.tableColours = ColourRecord{};
    a.tableColoursSet = false;
    RemoveTableAndColumnLevels<ColourRecord>();
    RemoveFromAllRows<ColourRecord>();
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT SetTableFont(WPARAM, LPARAM lParam)
{
    if (lParam == 0) {
        return TBERR_NULLARG;
    }
    WindowState& w = Inst().window;
    w.tableFont = *reinterpret_cast<const LOGFONT*>(lParam);
    w.hasTableFont = true;
    w.fontOwned = true;
    // The layout is computed again before invalidating, so the repaint uses the new font;
    // UpdateWindow then paints at once.
    ComputeLayout();
    InvalidateGridArea();
    Services(Ctx().window).UpdateWindow(Ctx().window);
    return TBERR_OK;
}

LRESULT ResetTableFont(WPARAM, LPARAM)
{
    WindowState& w = Inst().window;
    w.tableFont = LOGFONT{};
    w.hasTableFont = false;
    w.fontOwned = false;
    ComputeLayout();
    InvalidateGridArea();
    Services(Ctx().window).UpdateWindow(Ctx().window);
    return TBERR_OK;
}

LRESULT SetRowFont(WPARAM wParam, LPARAM lParam)
{
    return SetAt<LOGFONT, Level::Row>(wParam, lParam);
}

LRESULT ResetRowFont(WPARAM wParam, LPARAM)
{
    return ResetAt<LOGFONT, Level::Row>(wParam);
}

LRESULT GetRowFont(WPARAM wParam, LPARAM lParam)
{
    return GetAt<LOGFONT, Level::Row>(wParam, lParam);
}

LRESULT SetColFont(WPARAM wParam, LPARAM lParam)
{
    return SetAt<LOGFONT, Level::Column>(wParam, lParam);
}

LRESULT ResetColFont(WPARAM wParam, LPARAM)
{
    return ResetAt<LOGFONT, Level::Column>(wParam);
}

LRESULT GetColFont(WPARAM wParam, LPARAM lParam)
{
    return GetAt<LOGFONT, Level::Column>(wParam, lParam);
}

LRESULT SetCellFont(WPARAM wParam, LPARAM lParam)
{
    return SetAt<LOGFONT, Level::Cell>(wParam, lParam);
}

LRESULT ResetCellFont(WPARAM wParam, LPARAM)
{
    return ResetAt<LOGFONT, Level::Cell>(wParam);
}

LRESULT GetCellFont(WPARAM wParam, LPARAM lParam)
{
    return GetAt<LOGFONT, Level::Cell>(wParam, lParam);
}

LRESULT SetCurCellFont(WPARAM, LPARAM lParam)
{
    return SetCurrentCell<LOGFONT>(lParam);
}

// The same clearing as ResetAllColors for fonts; the table font is dropped along with the
// layout-affecting levels before layout is computed again.
LRESULT ResetAllFonts(WPARAM, LPARAM)
{
    WindowState& w = Inst().window;
    w.tableFont = LOGFONT{};
    w.hasTableFont = false;
    w.fontOwned = false;
    RemoveTableAndColumnLevels<LOGFONT>();
    RemoveFromAllRows<LOGFONT>();
    ComputeLayout();
    InvalidateGridArea();
    return TBERR_OK;
}

LRESULT SetOptions(WPARAM, LPARAM lParam)
{
    // Bits whose change shows: the scroll-bar switches and the two splits.
    constexpr std::uint32_t kShownBits = 0x10000 | 0x20000 | TBO_HSPLIT | TBO_VSPLIT;
    // The whole lParam becomes the new option word; bits are replaced, not merged.
    auto options = static_cast<std::uint32_t>(lParam);
    // With TBS_VIRTUALMEM the horizontal split bit is always dropped.
    if (Ctx().style & TBS_VIRTUALMEM) {
        options &= ~TBO_HSPLIT;
    }
    FrameState& f = Inst().frame;
    const std::uint32_t old = f.options;
    f.options = options;
    // Runs after the new options are stored, so it sees them.
    FollowBlockSelectOption();
    ComputeLayout();
    // Repaints only when a shown bit changed. For example, if old had TBO_VSPLIT and the new word
    // lacks it, the XOR keeps that bit and the grid is invalidated.
    if ((old ^ options) & kShownBits) {
        InvalidateGridArea();
    }
    return TBERR_OK;
}

} // namespace msg

} // namespace tabulon
