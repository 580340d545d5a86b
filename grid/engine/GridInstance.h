// The instance block of one grid window. Each engine area keeps its own part; a window holds the block's
// handle in its extra bytes at offset 0, and the block table hands the block out only while it lives.
#pragma once

#include "engine/AttributeStore.h"
#include "engine/LayoutState.h"
#include "engine/Platform.h"
#include "engine/SavedRows.h"
#include "engine/Win.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tabulon {

// Arguments of the notification being sent; the owner reads them back while it handles it.
struct NotifyArgs {
    std::int32_t row = 0;
    std::uint16_t column = 0;
    std::int32_t data = 0;
    std::uint16_t area = 0;
    std::int32_t blockFirstRow = 0;
    std::uint16_t blockFirstCol = 0;
    std::int32_t blockLastRow = 0;
    std::uint16_t blockLastCol = 0;
};

// Engine frame.
struct FrameState {
    std::uint32_t ownerData = 0;
    HCURSOR cursor = 0;
    HWND owner = 0;
    bool hostedInSelf = false;
    LRESULT reply = 0;
    std::uint32_t options = 0;
    bool noUpdate = false;
    bool notificationsEnabled = false;
    NotifyArgs notify;
    std::string nullText;
    std::uint32_t editorKey = 0;
    bool redraw = false;
    bool paintMissed = false;
    bool focusShown = false;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
};

// Window life: style switches, scroll bars, popup menu, fields that layout and painting read.
struct WindowState {
    std::uint16_t borderStyle = 0;
    std::array<HWND, 4> scrollBars{}; // ids 0 and 1 vertical, 2 and 3 horizontal
    COLORREF gridLineColour = 0;
    LOGFONT tableFont{};
    bool hasTableFont = false;
    bool fontOwned = false;
    bool hScrollSwitch = false;
    bool vScrollSwitch = false;
    bool dropDownSwitch = false;
    bool autoDropDownSwitch = false;
    std::int32_t droppedState = 0;
    std::vector<MenuEntry> menu;
    std::uint32_t lastMenuCommand = 0;
    std::int32_t initialField = 0;   // set to 1 at creation
    std::uint16_t layoutField16 = 0; // set to 4 at creation; layout and painting
    std::int32_t layoutField32 = 0;  // set to 32 at creation; layout and painting
    std::int32_t thirdField = 0;
    std::int32_t creationHeight = 0;
    bool timerRunning = false;
};

struct ColumnDescriptor {
    std::uint16_t flags = 0;
    std::uint16_t dataType = 0;
    std::uint16_t dataLen = 0;
    std::uint16_t valueOffset = 0;
    std::int32_t width = 0;  // pixels
    std::int32_t field6 = 0; // non-zero: the column is selected (multiple-column selection)
    std::string format;
    std::string heading;
    std::string name;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
    std::uint32_t editFlags = 0x80;
    std::string list;
    // Column colours, heading colours, column font and heading font (attribute store indices).
    std::array<std::uint32_t, 4> attributes{};
    std::string defVal;
    std::uint16_t field13 = 0;
    std::int32_t boundField = -1; // the data-source field of a BOUNDCOL column, -1 when not bound
};

struct ColumnState {
    std::vector<ColumnDescriptor> columns;
    std::uint16_t targetColumn = 0;
    std::uint16_t rememberedColumn = 0;
    bool columnRemembered = false;
    std::int32_t rowLabelWidth = 0;
    std::uint16_t rowLabelFlags = 0;
    std::uint16_t recordSize = 8;
    std::array<std::uint16_t, 3> sortLevels{}; // 1-based column numbers, 0 = level not set
    bool sortingEnabled = false;
    std::int32_t headingLines = 1;
    std::int32_t editableColumns = 0;
};

struct RowState {
    std::int32_t rowCount = 0;
    std::vector<std::uint8_t> block; // records of rows 0 .. count-1, one after another
    std::int32_t targetRow = 0;
    std::int32_t rememberedRow = 0;
    bool rowRemembered = false;
    std::uint16_t rectKind = 0;
};

// Current cell, panes and the settings that the later areas (layout, scrolling, editing) act on.
struct ViewState {
    std::int32_t currentRow = 0;
    std::uint16_t currentColumn = 0;
    std::uint16_t currentPane = 2;
    std::int32_t leftPaneWidth = 32000;
    std::int32_t topPaneHeight = 32000;
    bool hasLeftPane = false;
    std::int32_t defRowHeight = 0;         // the row height setting, 0 = from the font
    std::int32_t defaultRowHeight = 0;     // the default row height in pixels (layout)
    std::int32_t headingHeight = 0;        // the heading height in pixels (layout)
    std::int32_t headingHeightSetting = 0; // 0 = from the font
    std::uint16_t headingResize = 0;       // 0 as the table says, 1 resizable, 2 not
    std::uint32_t vertAlign = 0;
    std::int32_t numListItems = 0;
    bool editing = false;
    std::int32_t editState = 0;
    std::uint32_t vmDataKey = 0;
    bool vmDataKeySet = false;
    std::array<std::uint32_t, 3> editKeys{}; // begin, end, abort
};

struct TableAttributes {
    ColourRecord tableColours;
    bool tableColoursSet = false;
    std::uint32_t currentCellColours = 0; // column colour table index
    // Further single references into the column colour and font tables (0 = not set).
    std::uint32_t allHeadingColours = 0;
    std::uint32_t allLabelColours = 0;
    std::uint32_t cornerColours = 0;
    std::uint32_t currentCellFont = 0;
    std::uint32_t allHeadingFont = 0;
    std::uint32_t allLabelFont = 0;
    std::uint32_t cornerFont = 0;
    AttributeStore store;
};

// Selection: the flags of single-row and single-column selection (the selected row or column is the current
// one), the anchors of multiple selection and the block. The marks of multiple selection live in the row
// headers (byte 0) and the column descriptors.
struct SelectionState {
    bool rowSelected = false;
    bool columnSelected = false;
    std::int32_t rowAnchor = -1;    // -1 = none
    std::int32_t columnAnchor = -1; // -1 = none
    bool blockActive = false;
    std::int32_t blockTop = 0;
    std::uint16_t blockLeft = 0;
    std::int32_t blockBottom = 0;
    std::uint16_t blockRight = 0;
};

// Mouse: the drag or resize under way with its tracking line, the selection drag and its anchor, and the
// automatic scrolling timer.
struct MouseState {
    bool verticalSplitDrag = false;
    bool horizontalSplitDrag = false;
    bool columnResize = false;
    bool rowResize = false;
    bool rowDrag = false;
    bool columnDrag = false;
    bool blockDrag = false;
    std::int32_t lineX = 0; // the tracking line of a split drag or column resize
    std::int32_t lineY = 0; // the tracking line of a split drag or row resize
    std::uint16_t resizeColumn = 0;
    std::int32_t resizeLeft = 0; // left edge of the column being resized
    std::int32_t resizeRow = 0;
    std::int32_t resizeTop = 0; // top edge of the row being resized
    std::int32_t limit = 0;     // the line goes no further left (up) than this
    std::uint16_t dragPane = 0;
    std::int32_t anchorRow = 0;
    std::uint16_t anchorColumn = 0;
    bool anchorSelected = false; // the state a multiple-selection drag gives the rows or columns it passes
    std::uint32_t timerInterval = 0; // 0 while the automatic scrolling timer does not run
};

// The in-cell editor: its window, the drop-down list of a combo editor, and the colours it was given.
struct EditorState {
    HWND editor = 0;
    HWND list = 0;
    bool listShown = false;
    bool cellEditable = false; // false: the editor shows the value read-only
    bool listTracking = false; // the mouse button went down in the list
    COLORREF text = 0;
    COLORREF back = 0;
    // A paste or cut writing a cell while the owner is asked about it: the value about to be stored stands in
    // for the editor's text (TBM_GETEDITVALUE, TBM_SETEDITVALUE).
    std::vector<std::uint8_t>* offeredValue = nullptr;
    std::uint16_t offeredColumn = 0;
};

// Virtual-memory mode: the rows of the grid are a cache of the owner's rows, one slot per row shown, each
// slot's key in its row entry. A fill in progress keeps the slot being filled and the key sent; the
// generation changes whenever the cache is thrown away (rows reset, the mode left, the owner's data ready
// again), so a fill that finds it changed after a request stops without touching the slots.
struct VirtualState {
    bool ready = false;   // the owner said its data is ready (TBM_VMREADY)
    bool keyMode = false; // the current row is followed by its key
    bool filling = false;
    std::int32_t requestSlot = -1;
    std::int32_t requestKey = 0;
    std::uint64_t generation = 0;
    // The rows of the data: a count the owner named, or, while it is unknown, one more than the largest
    // key delivered so far.
    bool countKnown = false;
    std::int32_t dataRows = 0;
    // The vertical bar: whether it shows the first row's place in the data (else it stands in the middle of
    // 100), its range maximum, and the rows one position stands for.
    bool barInData = false;
    int barMaximum = 0;
    float barScale = 0.0F;
    bool askingRange = false; // the owner is being asked for the range (TBN_VSCROLLRANGE)
};

class DataSource;

// Data binding: the grid's data source, the binding flags of TBM_DBATTACH, the change that is pending for
// the source, and the queue of changed rows that queue mode writes back on request.
struct BindingState {
    enum class Pending { None, Changed, Added };
    // A grid with a row cache keeps its entries by the row's key (its record number less one; an added
    // row has a key below 0), which stays right while the cache moves; other grids by the row.
    struct QueueEntry {
        char state = 0; // 'A' added, 'U' changed, 'D' deleted
        std::int32_t row = 0;
        std::int32_t copy = -1;             // the saved copy of the row (row cache only)
        std::int32_t sourceKey = INT32_MIN; // the source's key of the record (row cache only)
    };
    std::shared_ptr<DataSource> source;
    std::uint32_t flags = 0;
    bool attached = false;
    Pending pending = Pending::None;
    std::int32_t pendingRow = -1;
    std::vector<QueueEntry> queue; // sorted by row
    SavedRows savedRows;
    std::int32_t lastAddedKey = 0;
    std::uint64_t queueGeneration = 0; // counts the times the queue was thrown away
    bool queueRunning = false;
};

struct GridInstance {
    FrameState frame;
    WindowState window;
    ColumnState cols;
    RowState rows;
    ViewState view;
    TableAttributes attrs;
    SelectionState sel;
    MouseState mouse;
    EditorState editor;
    LayoutState layout;
    VirtualState vm;
    BindingState binding;
};

// The registry of instance blocks. Ids are never reused, so a freed handle stays invalid; a block that is
// freed while a message is working on it stays in memory until that message lets go of it.
HBLOCK AllocateInstanceBlock();
std::shared_ptr<GridInstance> LockInstanceBlock(HBLOCK handle);
bool FreeInstanceBlock(HBLOCK handle);

// Messages nest up to this depth, each holding the block it works on.
constexpr int kMaxNesting = 99;

namespace detail {
// The blocks messages hold, innermost last; every message to a grid pins and unpins one, so the common case
// (the block looked up last) is decided inline.
struct PinnedBlocks {
    std::array<GridInstance*, kMaxNesting> blocks{};
    int count = 0;
    bool freedWhilePinned = false; // blocks wait to be let go
};
extern PinnedBlocks pinned;
extern HBLOCK lastHandle;
extern GridInstance* lastInstance;
GridInstance* LookUpBlock(HBLOCK handle);
void ReleaseUnheld();
} // namespace detail

// The blocks messages work on, innermost last: pinning one is what keeps it in memory when it is freed
// meanwhile. Null for an unknown handle, or when kMaxNesting blocks are pinned (nothing pinned).
inline GridInstance* PinInstanceBlock(HBLOCK handle)
{
    detail::PinnedBlocks& p = detail::pinned;
    if (p.count == kMaxNesting) {
        return nullptr;
    }
    GridInstance* block =
        handle != 0 && handle == detail::lastHandle ? detail::lastInstance : detail::LookUpBlock(handle);
    if (block) {
        p.blocks[static_cast<std::size_t>(p.count++)] = block;
    }
    return block;
}

// Lets go of the innermost pin (a freed block goes once no message holds it); the block pinned before it,
// or null.
inline GridInstance* UnpinInstanceBlock()
{
    detail::PinnedBlocks& p = detail::pinned;
    if (p.count == 0) {
        return nullptr;
    }
    --p.count;
    if (p.freedWhilePinned) [[unlikely]] {
        detail::ReleaseUnheld();
    }
    return p.count == 0 ? nullptr : p.blocks[static_cast<std::size_t>(p.count - 1)];
}

std::size_t LiveInstanceBlocks();

// Layout snapshots: instance blocks that belong to no window until a window takes one over. Taking one
// removes its handle (a handle is used up once); null when the handle names no snapshot.
HBLOCK AllocateSnapshotBlock(const GridInstance& layout);
bool IsSnapshotBlock(HBLOCK handle);
std::shared_ptr<GridInstance> TakeSnapshotBlock(HBLOCK handle);

// Frees a block and everything it owns: 0, or -22 when the handle names no block.
LRESULT FreeInstance(HBLOCK handle);

} // namespace tabulon
