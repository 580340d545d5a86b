#include "engine/Clipboard.h"

#include "engine/ColumnModel.h"
#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/Editor.h"
#include "engine/GridEngine.h"
#include "engine/Layout.h"
#include "engine/RowStorage.h"
#include "engine/Selection.h"
#include "engine/ValueFormat.h"
#include "engine/ValueParse.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tabulon {

namespace {

// The cells a copy or cut takes: every listed column of every listed row.
struct CopySource {
    std::vector<std::int32_t> rows;
    std::vector<std::uint16_t> columns;
};

std::vector<std::uint16_t> AllColumns()
{
    std::vector<std::uint16_t> columns(ColumnCount());
    for (std::uint16_t c = 0; c < columns.size(); ++c) {
        columns[c] = c;
    }
    return columns;
}

std::vector<std::int32_t> AllRows()
{
    std::vector<std::int32_t> rows(static_cast<std::size_t>(Inst().rows.rowCount));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r] = static_cast<std::int32_t>(r);
    }
    return rows;
}

// Exactly one source, in this order: selected rows, selected columns, the block. -1 when rows and columns
// are selected at once.
LRESULT TakeSource(CopySource& source)
{
    const std::uint32_t style = Ctx().style;
    const GridInstance& g = Inst();
    if (AnyRowSelected()) {
        if (AnyColumnSelected()) {
            return TBERR_FAIL;
        }
        if (style & TBS_MULTIROW) {
            for (std::int32_t row = NextSelectedRow(-1); row >= 0; row = NextSelectedRow(row)) {
                source.rows.push_back(row);
            }
        } else {
            source.rows.push_back(g.view.currentRow);
        }
        source.columns = AllColumns();
        return TBERR_OK;
    }
    if (AnyColumnSelected()) {
        source.rows = AllRows();
        if (style & TBS_MULTICOL) {
            for (std::int32_t c = NextSelectedColumn(0xFFF0); c >= 0;
                 c = NextSelectedColumn(static_cast<std::uint16_t>(c))) {
                source.columns.push_back(static_cast<std::uint16_t>(c));
            }
        } else {
            source.columns.push_back(g.view.currentColumn);
        }
        return TBERR_OK;
    }
    BlockRecord block;
    if (SelectedBlock(block)) {
        // A block may reach past rows or columns that were removed since it was selected.
        const std::int32_t lastRow = std::min(block.bottom, g.rows.rowCount - 1);
        const std::int32_t lastColumn = std::min<std::int32_t>(block.right, ColumnCount() - 1);
        for (std::int32_t row = block.top; row <= lastRow; ++row) {
            source.rows.push_back(row);
        }
        for (std::int32_t c = block.left; c <= lastColumn; ++c) {
            source.columns.push_back(static_cast<std::uint16_t>(c));
        }
    }
    return TBERR_OK;
}

// The plain text of a cell as the clipboard carries it: never through the column's Format picture, and
// nothing for a picture column.
std::string CellText(const ColumnDescriptor& column, const std::uint8_t* record)
{
    if (column.dataType == TBT_BITMAP) {
        return {};
    }
    return DefaultValueText(record + column.valueOffset, column.dataType, column.dataLen);
}

// What became of a cell that a paste or cut offered as an edit.
enum class Edit { Left, Stored, GridGone };

// Stores a value into a cell as an edit: only where typing could change the cell, with the owner asked as
// for a typed edit.
Edit EditCell(std::int32_t row, std::uint16_t column, std::vector<std::uint8_t> value, bool clearNull)
{
    if (!IsColumnEditable(column)) {
        return Edit::Left;
    }
    if (!OfferCellEdit(row, column, value)) {
        return CurrentWindowAlive() ? Edit::Left : Edit::GridGone;
    }
    // The owner may have changed the table while it was asked.
    std::uint8_t* record = RowRecord(row);
    if (!record || column >= ColumnCount() || Inst().cols.columns[column].dataLen != value.size()) {
        return Edit::Left;
    }
    std::copy(value.begin(), value.end(), record + Inst().cols.columns[column].valueOffset);
    if (clearNull) {
        std::uint32_t& rowRef = RowAttributeRef(record);
        const auto c = static_cast<std::int16_t>(column);
        const std::uint16_t flags = Inst().attrs.store.CellFlagWord(rowRef, c);
        if (flags & 1) {
            Inst().attrs.store.SetCellFlagWord(rowRef, c, static_cast<std::uint16_t>(flags & ~1));
        }
    }
    CellEdited(row, column);
    return CurrentWindowAlive() ? Edit::Stored : Edit::GridGone;
}

// Writes one pasted field into a cell; fields that fall outside the table or on a picture column are
// dropped.
Edit WriteField(std::int32_t row, std::int32_t column, std::string_view field)
{
    const std::uint8_t* record = RowRecord(row);
    if (!record || column < 0 || column >= ColumnCount()) {
        return Edit::Left;
    }
    const ColumnDescriptor& c = Inst().cols.columns[static_cast<std::size_t>(column)];
    if (c.dataType == TBT_BITMAP) {
        return Edit::Left;
    }
    std::vector<std::uint8_t> value(record + c.valueOffset, record + c.valueOffset + c.dataLen);
    ParseCellText(value.data(), field, c.dataType, c.dataLen);
    return EditCell(row, static_cast<std::uint16_t>(column), std::move(value), true);
}

LRESULT AskOwner(std::uint16_t code)
{
    GridInstance& g = Inst();
    g.frame.notify.row = g.view.currentRow;
    g.frame.notify.column = g.view.currentColumn;
    return NotifyOwner(code) != 0 || !CurrentWindowAlive() ? 1 : 0;
}

} // namespace

LRESULT CopySelectionToClipboard(bool cut)
{
    if (AskOwner(cut ? TBN_BEFORECUT : TBN_BEFORECOPY) != 0) {
        return 1;
    }
    CopySource source;
    const LRESULT r = TakeSource(source);
    if (r < 0) {
        return r;
    }
    if (source.rows.empty() || source.columns.empty()) {
        return TBERR_OK;
    }
    std::string text;
    for (std::size_t i = 0; i < source.rows.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        const std::uint8_t* record = RowRecord(source.rows[i]);
        for (std::size_t j = 0; j < source.columns.size(); ++j) {
            if (j > 0) {
                text += '\t';
            }
            if (record) {
                text += CellText(Inst().cols.columns[source.columns[j]], record);
            }
        }
    }
    Platform().clipboard->SetText(text);
    if (!cut) {
        return TBERR_OK;
    }
    // Each cut cell is an edit that empties it (its NULL flag stays); a bound row is written after its cells.
    for (const std::int32_t row : source.rows) {
        bool edited = false;
        for (const std::uint16_t column : source.columns) {
            if (!RowRecord(row) || column >= ColumnCount()) {
                continue;
            }
            const Edit e = EditCell(row, column,
                                    std::vector<std::uint8_t>(Inst().cols.columns[column].dataLen, 0), false);
            if (e == Edit::GridGone) {
                return TBERR_OK;
            }
            edited = edited || e == Edit::Stored;
        }
        if (edited) {
            WritePendingChange();
        }
    }
    return TBERR_OK;
}

LRESULT PasteFromClipboard()
{
    Clipboard& clipboard = *Platform().clipboard;
    if (!clipboard.HasText()) {
        return TBERR_OK;
    }
    if (AskOwner(TBN_BEFOREPASTE) != 0) {
        return 1;
    }
    const std::string text = clipboard.GetText().value_or(std::string{});
    const GridInstance& g = Inst();
    const std::int32_t firstColumn = g.view.currentColumn;
    std::int32_t row = g.view.currentRow;
    std::int32_t column = firstColumn;
    std::size_t start = 0;
    bool lineWritten = false;
    // A field ends at a TAB, an LF or the end of the text; a CR belongs to its field. A bound row is written
    // back when its line ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\t\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            const Edit e = WriteField(row, column, std::string_view(text).substr(start, end - start));
            if (e == Edit::GridGone) {
                break;
            }
            lineWritten = lineWritten || e == Edit::Stored;
        }
        if (end == text.size() || text[end] == '\n') {
            if (lineWritten) {
                WritePendingChange();
                lineWritten = false;
            }
        }
        if (end == text.size()) {
            break;
        }
        if (text[end] == '\t') {
            ++column;
        } else {
            column = firstColumn;
            ++row;
        }
        start = end + 1;
    }
    return TBERR_OK;
}

void ClipboardMessage(UINT message)
{
    switch (message) {
    case WM_CUT:
        CopySelectionToClipboard(true);
        break;
    case WM_COPY:
        CopySelectionToClipboard(false);
        break;
    case WM_PASTE:
        PasteFromClipboard();
        break;
    default:
        break;
    }
}

} // namespace tabulon
