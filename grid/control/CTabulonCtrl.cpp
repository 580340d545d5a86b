/*
 * Implements the control widget. It owns a hidden owner window and the engine's grid window, and
 * it subclasses the grid window so that key, mouse and virtual-memory row messages become Qt
 * signals. Engine WM_COMMAND notifications reach the owner and become events; their status goes
 * back through TBM_SETREPLY. Property setters store into props_ and push the value to the engine.
 * applyStoredProperties pushes all of props_ to a new window, SnapshotProperties reads the live
 * values back before a save, and exchange moves props_ through a PropertyBag by schema.
 */
#include "control/CTabulonCtrl.h"

#include "control/CCells.h"
#include "control/CColumns.h"
#include "control/CCurCell.h"
#include "control/CRows.h"
#include "control/ColumnAccess.h"
#include "control/Dispatch.h"
#include "control/GridModule.h"
#include "control/GridWindow.h"
#include "control/ModelBinding.h"
#include "control/Registration.h"
#include "control/pages/PropertyPagesDialog.h"
#include "engine/GridEngine.h"
#include "engine/Platform.h"

#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tabulon {

namespace {

constexpr const char* kOwnerClassName = "TabulonControl";
// The value is fixed rather than read from the screen, so the same stored twips always give the
// same pixel count on every display.
constexpr int kLogPixels = 96; // the screen the container units are converted for

// Option and style bits the control's properties address.
constexpr std::uint32_t kStyleBorder = 0x800000;
constexpr std::uint32_t kOptEndEditTab = 0x2;
constexpr std::uint32_t kOptEndEditLfRt = 0x4;
constexpr std::uint32_t kOptEndEditUpDn = 0x8;
constexpr std::uint32_t kOptEndEditCtrlTab = 0x10;
constexpr std::uint32_t kOptMoveColMajor = 0x40;
constexpr std::uint32_t kOptAutoRowInsert = 0x100;
constexpr std::uint32_t kOptRowResize = 0x200;
constexpr std::uint32_t kOptTrapInsert = 0x400;
constexpr std::uint32_t kOptTrapDelete = 0x800;
constexpr std::uint32_t kOptHScroll = 0x10000;
constexpr std::uint32_t kOptVScroll = 0x20000;
constexpr std::uint32_t kOptHideListArrow = 0x80000;
// The engine uses this pixel value for a pane that is not split. paneSize and setPaneSize map it
// to and from -1 in container units.
constexpr std::int32_t kNoSplit = 32000;

// Computes a*b/c rounded half away from zero, with the product taken in 64 bits so that it cannot
// overflow before the division. For example, MulDiv(2540, 3, 96) gives (7620 + 48) / 96 = 79, and
// with -3 it gives -79. c must be nonzero, and the result is cut to 32 bits.
std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const std::int64_t n = a * b;
    return static_cast<std::int32_t>(n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c));
}

} // namespace

LOGFONT LogFontOf(const FontDescription& f)
{
    LOGFONT lf;
    // For example, a size of 120000 gives 120000 * 96 / 720000 = 16, so lfHeight is -16. A
    // negative LOGFONT height asks for the character height rather than the cell height.
    lf.lfHeight = -MulDiv(f.size, kLogPixels, 720000);
    lf.lfWeight = f.weight;
    lf.lfCharSet = static_cast<std::uint8_t>(f.charset);
    lf.lfItalic = f.italic ? 1 : 0;
    lf.lfUnderline = f.underline ? 1 : 0;
    lf.lfStrikeOut = f.strikethrough ? 1 : 0;
    // The UTF-8 face name is cut to one byte less than the face array, so the copy stays inside
    // lfFaceName.
    const QByteArray face = f.name.toUtf8().left(sizeof(lf.lfFaceName) - 1);
    std::memcpy(lf.lfFaceName, face.constData(), static_cast<std::size_t>(face.size()));
    return lf;
}

namespace {

// The system cursors of MousePointer 1 to 15; 0, 14 and anything else mean the engine's own cursors.
const char* SystemCursorName(std::int16_t pointer)
{
    static constexpr const char* kNames[] = {
        nullptr,        "IDC_ARROW",       "IDC_CROSS",    "IDC_IBEAM",  "IDC_ICON",    "IDC_SIZE",
        "IDC_SIZENESW", "IDC_SIZENS",      "IDC_SIZENWSE", "IDC_SIZEWE", "IDC_UPARROW", "IDC_WAIT",
        "IDC_NO",       "IDC_APPSTARTING", nullptr,        "IDC_SIZEALL"};
    // The MousePointer value is the array index itself. Negative values and values above 15 give
    // null, which setMousePointer turns into a zero cursor.
    return (pointer >= 0 && pointer <= 15) ? kNames[pointer] : nullptr;
}

// The second bit wins when both are set. A style word with both TBS_ROWSELECT and TBS_MULTIROW
// reads as 2, and a word with neither reads as 0.
std::int16_t TwoBitChoice(std::uint32_t word, std::uint32_t first, std::uint32_t second)
{
    if (word & second) {
        return 2;
    }
    return (word & first) ? 1 : 0;
}

} // namespace

// --- Persistence helper ---------------------------------------------------------------------------------

namespace {

// One object serves both directions, so exchange() names each property only once. On save the
// member is written; on load it is read back, and the default is used when the entry is missing or
// of an unusable kind.
class PropExchange {
public:
    PropExchange(PropertyBag& bag, bool saving) : bag_(bag), saving_(saving) {}
    bool saving() const { return saving_; }

    void exchange(const char* name, bool& v, bool def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), v);
        } else {
            // Any numeric entry is accepted, including a stored integer or float, and any nonzero
            // value reads as true.
            v = number(name).value_or(def ? 1.0 : 0.0) != 0.0;
        }
    }
    void exchange(const char* name, std::int16_t& v, std::int16_t def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), std::int32_t{v});
        } else {
            // The number goes through double and int32 before it is narrowed to 16 bits. A stored
            // float is truncated toward zero, so 3.7 loads as 3.
            v = static_cast<std::int16_t>(static_cast<std::int32_t>(number(name).value_or(def)));
        }
    }
    void exchange(const char* name, std::int32_t& v, std::int32_t def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), v);
        } else {
            v = static_cast<std::int32_t>(number(name).value_or(def));
        }
    }
    void exchange(const char* name, float& v, float def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), v);
        } else {
            v = static_cast<float>(number(name).value_or(def));
        }
    }
    // A 16-bit number of an older schema held in a float member.
    void exchangeShortAsFloat(const char* name, float& v, std::int16_t def)
    {
        // On save the float is truncated to 16 bits before it is written, so 12.5 is stored as 12.
        // On load the 16-bit value becomes the float.
        std::int16_t s = static_cast<std::int16_t>(v);
        exchange(name, s, def);
        v = s;
    }
    void exchange(const char* name, QString& v, const QString& def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), v);
            return;
        }
        const auto* found = bag_.find(QLatin1String(name));
        // An entry of another kind under this name, such as a number, counts as missing and gives
        // the default.
        const auto* text = found ? std::get_if<QString>(found) : nullptr;
        v = text ? *text : def;
    }
    void exchange(const char* name, FontDescription& v, const FontDescription& def)
    {
        if (saving_) {
            bag_.write(QLatin1String(name), v);
            return;
        }
        const auto* found = bag_.find(QLatin1String(name));
        const auto* font = found ? std::get_if<FontDescription>(found) : nullptr;
        v = font ? *font : def;
    }
    void exchange(const char* name, std::optional<QByteArray>& v)
    {
        if (saving_) {
            // An absent blob writes no entry at all. On load, a missing entry or one that is not
            // bytes clears the member, so a stale blob never survives a load.
            if (v) {
                bag_.write(QLatin1String(name), *v);
            }
            return;
        }
        const auto* found = bag_.find(QLatin1String(name));
        const auto* bytes = found ? std::get_if<QByteArray>(found) : nullptr;
        v = bytes ? std::optional<QByteArray>(*bytes) : std::nullopt;
    }

private:
    // A numeric entry of any of the number kinds; none for a missing entry or a text.
    std::optional<double> number(const char* name) const
    {
        const auto* found = bag_.find(QLatin1String(name));
        if (!found) {
            return std::nullopt;
        }
        if (const auto* b = std::get_if<bool>(found)) {
            return *b ? 1.0 : 0.0;
        }
        if (const auto* i = std::get_if<std::int32_t>(found)) {
            return *i;
        }
        if (const auto* f = std::get_if<float>(found)) {
            // A NaN or infinite float counts as missing, so the caller's default is used in its
            // place.
            return std::isfinite(*f) ? std::optional<double>(*f) : std::nullopt;
        }
        return std::nullopt;
    }

    PropertyBag& bag_;
    bool saving_;
};

} // namespace

// --- Construction and the engine window -----------------------------------------------------------------

CTabulonCtrl::CTabulonCtrl(QWidget* parent, const PropertyBag* state) : QWidget(parent)
{
    AddModuleObject();
    binding_ = std::make_unique<ModelBinding>(*this);
    // exchange needs a mutable bag while the given state is const, so a copy is read. Without
    // state the defaults are put in place. Either way props_ is filled before createWindow, which
    // pushes it to the engine.
    if (state) {
        PropertyBag copy = *state;
        exchange(copy, false);
    } else {
        OnResetState();
    }
    // The state just read is the control's starting state, so it counts as unmodified.
    modified_ = false;
    createWindow();
}

CTabulonCtrl::~CTabulonCtrl()
{
    // What is pending for a bound model is written (or reported) before the grid goes.
    if (binding_) {
        binding_->bind(nullptr);
    }
    // The grid goes first: its destruction still reports to this control.
    delete grid_.window();
    // The owner window is destroyed only after the grid window that was created under it.
    if (owner_ != 0) {
        DestroyWindow(owner_);
        owner_ = 0;
    }
    ReleaseModuleObject();
}

GridWindow* CTabulonCtrl::gridWindow() const
{
    return grid_.window();
}

void CTabulonCtrl::createWindow()
{
    // Without the engine, neither window is made. Every grid_ send then returns the no-window
    // answer, and props_ keeps the values that were read.
    if (!StartGridEngine()) {
        return;
    }
    // The owner class is registered only once; every later control reuses it.
    if (!IsClassRegistered(kOwnerClassName)) {
        RegisterClass(WindowClass{kOwnerClassName, DefWindowProc, 0, 0});
    }
    // The owner window has no style and an empty rect. Its only job here is to receive the grid's
    // WM_COMMAND notifications, which ownerProc routes to OnOcmCommand.
    owner_ = CreateWindowEx(kOwnerClassName, "", 0, RECT{}, 0, 0, nullptr);
    SetWindowProc(owner_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return ownerProc(h, m, w, l); });

    auto* window = new GridWindow(this, owner_, WS_CHILD | WS_VISIBLE);
    window->setGeometry(rect());
    grid_.attach(window);
    setFocusProxy(window);
    // The GridWindow may have no live engine window. In that case the subclassing and the push of
    // props_ are skipped, and the stored values wait.
    if (!grid_.hasWindow()) {
        return;
    }
    // engineProc_ keeps the engine's own window procedure. gridProc hands every message on to it
    // unless a handler swallowed the message.
    engineProc_ = SetWindowProc(grid_.hwnd(),
                                [this](HWND h, UINT m, WPARAM w, LPARAM l) { return gridProc(h, m, w, l); });
    applyStoredProperties();
}

void CTabulonCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (GridWindow* w = grid_.window()) {
        w->setGeometry(rect());
    }
}

LRESULT CTabulonCtrl::ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only commands from this control's own grid window are notifications. Any other message takes
    // the default path.
    if (message == WM_COMMAND && static_cast<HWND>(lParam) == grid_.hwnd()) {
        OnOcmCommand(HIWORD(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

qint16 CTabulonCtrl::shiftState() const
{
    WindowServices& services = Services(grid_.hwnd());
    qint16 shift = 0;
    // The result has bit 1 for Shift, 2 for Ctrl and 4 for Alt, so Shift+Ctrl gives 3.
    if (services.GetKeyState(VK_SHIFT) & 0x8000) {
        shift |= 1;
    }
    if (services.GetKeyState(VK_CONTROL) & 0x8000) {
        shift |= 2;
    }
    if (services.GetKeyState(VK_MENU) & 0x8000) {
        shift |= 4;
    }
    return shift;
}

// The stock key and mouse events come from the grid window's own messages before the engine sees them; a
// key event handler that sets the key to 0 keeps the key from the engine.
LRESULT CTabulonCtrl::gridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The engine procedure is copied before any handler runs, so the final call uses the procedure
    // that was in place when the message arrived.
    const WindowProc engine = engineProc_;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        auto key = static_cast<qint16>(wParam);
        if (message == WM_KEYDOWN) {
            emit KeyDown(&key, shiftState());
        } else {
            emit KeyUp(&key, shiftState());
        }
        // A handler that clears the key swallows the message, and so does a handler that destroyed
        // the grid window meanwhile. Otherwise any key the handler substituted is what the engine
        // receives.
        if (key == 0 || !IsWindow(hwnd)) {
            return 0;
        }
        wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(key));
        break;
    }
    case WM_CHAR: {
        auto key = static_cast<qint16>(wParam);
        emit KeyPress(&key);
        if (key == 0 || !IsWindow(hwnd)) {
            return 0;
        }
        wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(key));
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
        // The coordinates are read as signed 16-bit values, so a position left of or above the
        // window, as during a capture, arrives negative.
        const auto x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        const auto y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        // The mouse flags hold Shift and Ctrl but not Alt, so Alt is taken from the key state.
        const qint16 shift = static_cast<qint16>(
            ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0) | ((shiftState() & 4) ? 4 : 0));
        if (message == WM_MOUSEMOVE) {
            const qint16 buttons =
                static_cast<qint16>(((wParam & MK_LBUTTON) ? 1 : 0) | ((wParam & MK_RBUTTON) ? 2 : 0) |
                                    ((wParam & MK_MBUTTON) ? 4 : 0));
            emit MouseMove(buttons, shift, x, y);
        } else {
            const qint16 button = (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) ? 1 : 2;
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
                emit MouseDown(button, shift, x, y);
            } else {
                emit MouseUp(button, shift, x, y);
            }
        }
        // A mouse handler may destroy the window. The engine is then not called with the dead
        // handle.
        if (!IsWindow(hwnd)) {
            return 0;
        }
        break;
    }
    case TBM_VMGETROWDATA:
    case TBM_VMGETFIRST:
    case TBM_VMGETLAST:
    case TBM_VMGETPREV:
    case TBM_VMGETNEXT:
    case TBM_VMGETPERCENT:
        // A request without a record pointer is left for the engine to handle.
        if (lParam != 0) {
            answerRowRequest(message, *reinterpret_cast<RowRequest*>(lParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProc(engine, hwnd, message, wParam, lParam);
}

// A row request of virtual-memory mode, answered by the matching VMGet event: the handler fills the row the
// request is for (the grid's target row) and sets VMDataKey to the row's key; its answer 0 means that it
// delivered a row. VMDataKey holds the key the request is relative to while the handler runs.
void CTabulonCtrl::answerRowRequest(UINT message, RowRequest& request)
{
    qint32 answer = 0;
    switch (message) {
    case TBM_VMGETROWDATA:
        // Only the row-data request publishes the key it refers to before the handler runs. The
        // other requests leave VMDataKey as it is.
        grid_.send(TBM_SETVMDATAKEY, 0, request.key);
        emit VMGetRowData(&answer);
        break;
    case TBM_VMGETFIRST:
        emit VMGetFirst(&answer);
        break;
    case TBM_VMGETLAST:
        emit VMGetLast(&answer);
        break;
    case TBM_VMGETPREV:
        emit VMGetPrev(&answer);
        break;
    case TBM_VMGETNEXT:
        emit VMGetNext(&answer);
        break;
    default:
        emit VMGetPercent(&answer);
        break;
    }
    // The engine reads this result from the record once the message returns.
    request.result = answer;
}

// --- Notifications --------------------------------------------------------------------------------------

void CTabulonCtrl::OnOcmCommand(std::uint16_t code)
{
    // Codes outside 1 to 59 are ignored.
    if (code < 1 || code > 59) {
        return;
    }
    const CTabulon& g = grid_;
    // Each lambda asks the engine afresh when it is called. The notification values are valid only
    // while this call runs, so every event reads them before or while it fires.
    auto row = [&g] { return static_cast<qint32>(g.send(TBM_GETNOTIFYROW)); };
    // The column comes as 16 bits without sign, the click data as 16 bits with it.
    auto col = [&g] { return static_cast<qint32>(static_cast<std::uint16_t>(g.send(TBM_GETNOTIFYCOL))); };
    auto area = [&g] { return static_cast<qint16>(g.send(TBM_GETNOTIFYAREA)); };
    auto data = [&g] { return static_cast<qint32>(static_cast<std::int16_t>(g.send(TBM_GETNOTIFYDATA))); };
    struct Block {
        std::int32_t top = 0;
        std::int32_t left = 0;
        std::int32_t bottom = 0;
        std::int32_t right = 0;
    };
    auto block = [&g] {
        Block b;
        g.send(TBM_GETNOTIFYBLOCK, 0, &b);
        // left and right are columns, so like col() they are read as unsigned 16 bits. top and
        // bottom are rows and keep their sign.
        b.left = static_cast<std::uint16_t>(b.left);
        b.right = static_cast<std::uint16_t>(b.right);
        return b;
    };
    // A single status word serves each event that can answer. The handler sets it, and reply()
    // sends it back as the engine's reply.
    qint32 status = 0;
    auto reply = [&g, &status] { g.send(TBM_SETREPLY, 0, static_cast<LPARAM>(status)); };
    // The edit key is read from the engine, offered to the handler, and written back whether or
    // not it changed. A handler that clears it to 0 also makes the reply 1.
    auto keyProtocol = [this, &g](auto fire) {
        auto key = static_cast<qint16>(g.send(TBM_GETEDITKEY));
        fire(&key);
        g.send(TBM_SETEDITKEY, static_cast<WPARAM>(static_cast<std::uint16_t>(key)));
        if (key == 0) {
            g.send(TBM_SETREPLY, 0, 1);
        }
    };
    auto clickEvent = [&](void (CTabulonCtrl::*signal)(qint16, qint32, qint32, qint32, qint32*)) {
        // The notification values are read before the signal fires, because the handler may change
        // the engine's state. reply() then returns the status the handler left.
        const qint16 a = area();
        const qint32 r = row();
        const qint32 c = col();
        const qint32 d = data();
        emit(this->*signal)(a, r, c, d, &status);
        reply();
    };
    auto rowColumnStatus = [&](void (CTabulonCtrl::*signal)(qint32, qint32, qint32*)) {
        const qint32 r = row();
        const qint32 c = col();
        emit(this->*signal)(r, c, &status);
        reply();
    };
    auto rowColumn = [&](void (CTabulonCtrl::*signal)(qint32, qint32)) {
        const qint32 r = row();
        const qint32 c = col();
        emit(this->*signal)(r, c);
    };

    switch (code) {
    case TBN_CREATE:
        emit Create();
        break;
    case TBN_DESTROY:
        emit Destroy();
        break;
    case TBN_HSCROLL:
        emit HScroll();
        break;
    case TBN_VSCROLL:
        emit VScroll();
        break;
    case TBN_CELLFULL:
        rowColumn(&CTabulonCtrl::CellFull);
        break;
    case TBN_LDBLCLICK:
        clickEvent(&CTabulonCtrl::LfDblClick);
        break;
    case TBN_CHANGE:
        rowColumn(&CTabulonCtrl::Change);
        break;
    case TBN_REFRESH:
        binding_->onRefresh();
        break;
    case TBN_UPDATECELL:
        rowColumnStatus(&CTabulonCtrl::UpdateCell);
        break;
    case TBN_DROPDOWN:
        // When the control is not in-place active and the list is not already dropped, the dropped
        // state is set to 1 before DropDn fires.
        if (!isInPlaceActive() && g.send(TBM_GETDROPPEDSTATE) == 0) {
            g.send(TBM_SETDROPPEDSTATE, 0, 1);
        }
        emit DropDn();
        break;
    case TBN_POSCHANGE:
        rowColumn(&CTabulonCtrl::PosChange);
        break;
    case TBN_BEGINEDIT:
        rowColumn(&CTabulonCtrl::BeginEdit);
        break;
    case TBN_ABORTEDIT:
        rowColumn(&CTabulonCtrl::AbortEdit);
        break;
    case TBN_LCLICK:
        clickEvent(&CTabulonCtrl::LfClick);
        break;
    case TBN_COLSIZE:
        emit ColSize(col());
        break;
    case TBN_COLADDED:
        emit ColAdded(col());
        break;
    case TBN_COLDELETED:
        emit ColDeleted(col());
        break;
    case TBN_COLMOVED:
        emit ColMoved(col());
        break;
    case TBN_COLNAMECHANGED:
        emit ColNameChanged(col());
        break;
    case TBN_EDITKEYPRESS:
        keyProtocol([this](qint16* key) { emit EditKeyPress(key); });
        break;
    case TBN_RCLICK:
        // In design mode a right click opens the property pages and does not fire RtClick.
        if (!userMode_) {
            // Opened once the engine has finished with the click, not inside its notification.
            QTimer::singleShot(0, this, [this] { ShowPropertyPages(); });
            break;
        }
        clickEvent(&CTabulonCtrl::RtClick);
        break;
    case TBN_RDBLCLICK:
        clickEvent(&CTabulonCtrl::RtDblClick);
        break;
    case TBN_ROWCHANGE:
        // The row left behind is written to a bound model first.
        binding_->beforeRowChange();
        emit RowChange(row());
        break;
    case TBN_COLCHANGE:
        emit ColChange(col());
        break;
    case TBN_PAINTCELL: {
        const qint16 a = area();
        const qint32 r = row();
        const qint32 c = col();
        emit PaintCell(a, r, c, &status);
        reply();
        break;
    }
    case TBN_DELETEDROW:
        emit DeletedRow(row());
        break;
    case TBN_INSERTEDROW:
        emit InsertedRow(row());
        break;
    case TBN_BEFOREDELETEROW: {
        const qint32 r = row();
        // A status of 0 from the container lets the deletion go on.
        emit BeforeDeleteRow(r, &status);
        // A row the container lets go is deleted in a bound model first; a refusal there keeps it.
        if (status == 0 && IsWindow(g.hwnd()) && !binding_->beforeDeleteRow(r)) {
            status = 1;
        }
        reply();
        break;
    }
    case TBN_BEFOREINSERTROW: {
        const qint32 r = row();
        // The container hears only of an insert that a bound model can take.
        if (binding_->beforeInsertRow(r)) {
            emit BeforeInsertRow(r, &status);
        } else {
            status = 1;
        }
        reply();
        break;
    }
    case TBN_EDITKEYDOWN:
        keyProtocol([this](qint16* key) { emit EditKeyDown(key, shiftState()); });
        break;
    case TBN_COMBODROPDOWN:
        rowColumn(&CTabulonCtrl::ComboDropDn);
        break;
    case TBN_COMBOCLOSEUP:
        rowColumn(&CTabulonCtrl::ComboCloseUp);
        break;
    case TBN_ROWSIZE:
        emit RowSize(row());
        break;
    case TBN_BEFOREBEGINEDIT:
        rowColumnStatus(&CTabulonCtrl::BeforeBeginEdit);
        break;
    case TBN_BEFOREENDEDIT:
        rowColumnStatus(&CTabulonCtrl::BeforeEndEdit);
        break;
    case TBN_BEFOREABORTEDIT:
        rowColumnStatus(&CTabulonCtrl::BeforeAbortEdit);
        break;
    case TBN_BEFORECUT:
        emit BeforeCut(&status);
        reply();
        break;
    case TBN_BEFORECOPY:
        emit BeforeCopy(&status);
        reply();
        break;
    case TBN_BEFOREPASTE:
        emit BeforePaste(&status);
        reply();
        break;
    case TBN_ROWSEL:
        emit RowSel(row());
        break;
    case TBN_COLSEL:
        emit ColSel(col());
        break;
    case TBN_BLOCKSEL: {
        const Block b = block();
        emit BlockSel(b.top, b.left, b.bottom, b.right);
        break;
    }
    case TBN_ROWUNSEL:
        emit RowUnSel(row());
        break;
    case TBN_COLUNSEL:
        emit ColUnSel(col());
        break;
    case TBN_BLOCKUNSEL: {
        const Block b = block();
        emit BlockUnSel(b.top, b.left, b.bottom, b.right);
        break;
    }
    case TBN_BEFOREROWSEL:
        emit BeforeRowSel(row(), &status);
        reply();
        break;
    case TBN_BEFORECOLSEL:
        emit BeforeColSel(col(), &status);
        reply();
        break;
    case TBN_BEFOREBLOCKSEL: {
        const Block b = block();
        emit BeforeBlockSel(b.top, b.left, b.bottom, b.right, &status);
        reply();
        break;
    }
    case TBN_EDITKEYUP:
        keyProtocol([this](qint16* key) { emit EditKeyUp(key, shiftState()); });
        break;
    case TBN_VSCROLLRANGE:
        binding_->onScrollRange();
        break;
    default:
        break;
    }
}

// --- Container units ------------------------------------------------------------------------------------

float CTabulonCtrl::PixelsToContainer(std::int32_t pixels, bool) const
{
    // An empty or "pixels" scale leaves values as pixels. Every other scale is treated as twips.
    if (scaleUnits_.isEmpty() || scaleUnits_ == QLatin1String("pixels")) {
        return static_cast<float>(pixels);
    }
    // Pixels to HIMETRIC at the screen's resolution, then HIMETRIC to twips.
    const std::int32_t himetric = MulDiv(2540, pixels, kLogPixels);
    return static_cast<float>(static_cast<double>(himetric) * 1440.0 / 2540.0);
}

std::int32_t CTabulonCtrl::ContainerToPixels(float value, bool) const
{
    if (scaleUnits_.isEmpty() || scaleUnits_ == QLatin1String("pixels")) {
        return static_cast<std::int32_t>(value);
    }
    // This is the reverse of PixelsToContainer: 150.24 twips gives round(264.99) = 265 HIMETRIC,
    // and MulDiv(96, 265, 2540) = 10 px, so the earlier example survives the round trip.
    const auto himetric =
        static_cast<std::int32_t>(std::lround(static_cast<double>(value) * 2540.0 / 1440.0));
    return MulDiv(kLogPixels, himetric, 2540);
}

float CTabulonCtrl::columnWidth(std::uint16_t column) const
{
    // A width the program set is returned as given when it still maps to the engine's current
    // width units. This lets a width in twips read back exactly rather than as a rounded
    // conversion of pixels. Otherwise the engine's pixel width is converted.
    const ColumnAccess access(grid_, column);
    const LRESULT units = access.widthUnits();
    // A negative answer, such as no column or no window, reads as a width of 0.
    if (units < 0) {
        return 0;
    }
    const auto given = givenWidths_.find(column);
    if (given != givenWidths_.end() &&
        access.unitsOfPixels(ContainerToPixels(given->second, true)) == units) {
        return given->second;
    }
    return PixelsToContainer(access.widthPixels(), true);
}

void CTabulonCtrl::setColumnWidth(std::uint16_t column, float width)
{
    ColumnAccess(grid_, column).setWidthPixels(ContainerToPixels(width, true));
    // A negative width is still passed to the engine, but it is not remembered. columnWidth then
    // converts the engine's pixels for that column.
    if (width >= 0) {
        givenWidths_[column] = width;
    }
}

WidthUnits CTabulonCtrl::widthUnits() const
{
    // Both conversions capture this, so a WidthUnits value must not outlive the control.
    return WidthUnits{[this](std::int32_t px) { return PixelsToContainer(px, true); },
                      [this](float v) { return ContainerToPixels(v, true); }};
}

// --- Change handlers ------------------------------------------------------------------------------------

bool CTabulonCtrl::isInPlaceActive() const
{
    return isVisible();
}

void CTabulonCtrl::invalidateControl()
{
    if (!isInPlaceActive()) {
        update();
        if (GridWindow* w = grid_.window()) {
            w->update();
        }
    }
}

void CTabulonCtrl::changed(qint32 dispId, bool repaint)
{
    // A dispId of 0 means the change is not reported as a property change. The control is marked
    // modified in every case.
    if (dispId != 0) {
        emit propertyChanged(dispId);
    }
    if (repaint) {
        invalidateControl();
    }
    setModified();
}

void CTabulonCtrl::raiseError(std::int32_t scode)
{
    RaiseDispatchError(scode);
}

void CTabulonCtrl::onStyleBitChanged(std::uint32_t bit, bool value, qint32 dispId, bool repaint)
{
    // When the engine already has the value, nothing is sent and the control is not marked
    // modified. The caller has still stored the new value in props_.
    if (grid_.styleBit(bit) == value) {
        return;
    }
    grid_.changeStyleBits(bit, value);
    changed(dispId, repaint);
}

void CTabulonCtrl::onOptionBitChanged(std::uint32_t bit, bool value, qint32 dispId, bool repaint)
{
    if (grid_.optionBit(bit) == value) {
        return;
    }
    grid_.changeOptionBits(bit, value);
    changed(dispId, repaint);
}

void CTabulonCtrl::onScrollBarChanged(std::uint32_t styleBit, std::uint32_t optionBit, qint16 value,
                                      qint32 dispId)
{
    std::uint32_t style = grid_.style();
    std::uint32_t options = grid_.options();
    const bool s = style & styleBit;
    const bool o = options & optionBit;
    // Each scroll bar value maps to a pair of bits: 0 clears both, 1 sets the style bit and clears
    // the option bit, and 2 sets both. Any other value is ignored, and so is a value whose bits
    // are already in place.
    if (value == 0) {
        if (!s && !o) {
            return;
        }
        style &= ~styleBit;
        options &= ~optionBit;
    } else if (value == 1) {
        if (s && !o) {
            return;
        }
        style |= styleBit;
        options &= ~optionBit;
    } else if (value == 2) {
        if (s && o) {
            return;
        }
        style |= styleBit;
        options |= optionBit;
    } else {
        return;
    }
    grid_.setStyle(style);
    grid_.setOptions(options);
    changed(dispId, true);
}

void CTabulonCtrl::onTableColourChanged(int entry, std::int32_t oleColour, qint32 dispId)
{
    // All four table colours are read, one is replaced and the whole record is written back. entry
    // indexes the array below: 0 back, 1 fore, 2 selected back, 3 selected fore.
    ColourRecord record;
    grid_.send(TBM_GETTABLECOLORS, 0, &record);
    COLORREF* entries[] = {&record.back, &record.fore, &record.selBack, &record.selFore};
    const COLORREF colour = EngineColourFromOle(oleColour);
    if (*entries[entry] == colour) {
        return;
    }
    *entries[entry] = colour;
    grid_.send(TBM_SETTABLECOLORS, 0, &record);
    invalidateControl();
    setModified();
    // The property change is reported after the control is marked modified, and only for a nonzero
    // dispId.
    if (dispId != 0) {
        emit propertyChanged(dispId);
    }
}

void CTabulonCtrl::setGridLineColor(qint32 value)
{
    props_.gridLineColor = value;
    const COLORREF colour = EngineColourFromOle(value);
    // The value is compared with the engine's current colour, so setting the same colour again
    // neither marks the control modified nor reports a change.
    if (static_cast<COLORREF>(grid_.send(TBM_GETGRIDLINECOLOR)) == colour) {
        return;
    }
    grid_.send(TBM_SETGRIDLINECOLOR, 0, static_cast<LPARAM>(colour));
    changed(1, true);
}

void CTabulonCtrl::setAllowPaintCellEvent(bool value)
{
    props_.allowPaintCellEvent = value;
    onOptionBitChanged(TBO_PAINTCELL, value, 2, false);
}

void CTabulonCtrl::setVertGridLines(bool value)
{
    props_.vertGridLines = value;
    onStyleBitChanged(TBS_VGRID, value, 3, true);
}

void CTabulonCtrl::setVertScrollBar(qint16 value)
{
    props_.vertScrollBar = value;
    onScrollBarChanged(TBS_VSCROLLBARS, kOptVScroll, value, 4);
}

void CTabulonCtrl::setVertSplitPane(bool value)
{
    props_.vertSplitPane = value;
    onOptionBitChanged(TBO_VSPLIT, value, 5, true);
}

void CTabulonCtrl::setHorzSplitPane(bool value)
{
    props_.horzSplitPane = value;
    onOptionBitChanged(TBO_HSPLIT, value, 6, true);
}

void CTabulonCtrl::setSelBackColor(qint32 value)
{
    props_.selBackColor = value;
    onTableColourChanged(2, value, 7);
}

void CTabulonCtrl::setHorzScrollBar(qint16 value)
{
    props_.horzScrollBar = value;
    onScrollBarChanged(TBS_HSCROLLBARS, kOptHScroll, value, 8);
}

void CTabulonCtrl::setHorzGridLines(bool value)
{
    props_.horzGridLines = value;
    onStyleBitChanged(TBS_HGRID, value, 9, true);
}

void CTabulonCtrl::setSelForeColor(qint32 value)
{
    props_.selForeColor = value;
    onTableColourChanged(3, value, 10);
}

void CTabulonCtrl::setDropDownType(qint16 value)
{
    props_.dropDownType = value;
    std::uint32_t style = grid_.style() & ~TBS_AUTODROPDN;
    if (value == 1) {
        style |= TBS_DROPDOWN;
    } else if (value == 2) {
        style |= TBS_AUTODROPDN;
    }
    grid_.setStyle(style);
    changed(11, false);
}

void CTabulonCtrl::setVirtualMemType(qint16 value)
{
    props_.virtualMemType = value;
    // Any nonzero VirtualMemType sets the same style bit. The difference between 1 and 2 matters
    // only to VMReady.
    grid_.changeStyleBits(TBS_VIRTUALMEM, value != 0);
    changed(12, false);
}

void CTabulonCtrl::setRedraw(bool value)
{
    props_.redraw = value;
    // Redraw has no entry in exchange, so it is sent to the engine but never saved.
    grid_.send(WM_SETREDRAW, value ? 1 : 0);
    setModified();
}

void CTabulonCtrl::setBorderStyle(qint16 value)
{
    props_.borderStyle = value;
    grid_.changeStyleBits(kStyleBorder, value != 0);
    refreshBorder();
    changed(14, true);
}

void CTabulonCtrl::setAppearance(qint16 value)
{
    props_.appearance = value;
    // The engine's border style holds Appearance. An unchanged value returns before anything is
    // reported or repainted.
    if (grid_.send(TBM_GETBORDERSTYLE) == value) {
        return;
    }
    grid_.send(TBM_SETBORDERSTYLE, static_cast<WPARAM>(value));
    changed(15, true);
    refreshBorder();
}

// The frame that the border style draws is the grid window's own; it is redrawn with the window.
void CTabulonCtrl::refreshBorder()
{
    if (GridWindow* w = grid_.window()) {
        w->update();
    }
}

void CTabulonCtrl::setMousePointer(qint16 value)
{
    props_.mousePointer = value;
    const char* name = SystemCursorName(value);
    Resources* resources = Platform().resources;
    // A null cursor name, or a missing resource service, sends cursor 0, which leaves the engine's
    // own cursors.
    const HCURSOR cursor = (name && resources) ? resources->LoadCursor(name) : 0;
    grid_.send(TBM_SETCURSOR, static_cast<WPARAM>(cursor));
    setModified();
}

void CTabulonCtrl::setLargeData(bool value)
{
    props_.largeData = value;
    onStyleBitChanged(TBS_LARGEDATA, value, 17, true);
}

bool CTabulonCtrl::droppedState()
{
    // DroppedState and VMDataKey exist only in user mode. In design mode reading or writing them
    // raises an error.
    if (!userMode_) {
        raiseError(kErrorGetNotSupported);
        return false;
    }
    return grid_.send(TBM_GETDROPPEDSTATE) > 0;
}

void CTabulonCtrl::setDroppedState(bool value)
{
    if (!userMode_) {
        raiseError(kErrorSetNotSupported);
        return;
    }
    grid_.send(TBM_SETDROPPEDSTATE, 0, value ? 1 : 0);
    setModified();
}

qint32 CTabulonCtrl::vmDataKey()
{
    if (!userMode_) {
        raiseError(kErrorGetNotSupported);
        return 0;
    }
    return static_cast<qint32>(grid_.send(TBM_GETVMDATAKEY));
}

void CTabulonCtrl::setVmDataKey(qint32 value)
{
    if (!userMode_) {
        raiseError(kErrorSetNotSupported);
        return;
    }
    grid_.send(TBM_SETVMDATAKEY, 0, value);
    setModified();
}

// The sub-objects (cells, rows, columns, current cell): made on first use, children of the control.
CCells& CTabulonCtrl::CellSet()
{
    // Each sub-object is made on its first request, with the control as parent, so Qt deletes it
    // with the control. Later calls return the same object.
    if (!cellSet_) {
        cellSet_ = new CCells(this, this);
    }
    return *cellSet_;
}

CRows& CTabulonCtrl::RowSet()
{
    if (!rowSet_) {
        rowSet_ = new CRows(this, this);
    }
    return *rowSet_;
}

CColumns& CTabulonCtrl::ColumnSet()
{
    if (!columnSet_) {
        columnSet_ = new CColumns(this, this);
    }
    return *columnSet_;
}

CCurCell& CTabulonCtrl::CurCell()
{
    if (!curCell_) {
        curCell_ = new CCurCell(this, this);
    }
    return *curCell_;
}

QObject* CTabulonCtrl::curCell()
{
    invalidateControl();
    return &CurCell();
}

QObject* CTabulonCtrl::rowSet()
{
    invalidateControl();
    return &RowSet();
}

QObject* CTabulonCtrl::columnSet()
{
    invalidateControl();
    return &ColumnSet();
}

QObject* CTabulonCtrl::cellSet()
{
    return &CellSet();
}

float CTabulonCtrl::paneSize(UINT getMessage, float stored, bool horizontal) const
{
    // Without an engine window the stored size is returned, so the property still reads before the
    // window exists.
    if (!grid_.hasWindow()) {
        return stored;
    }
    const auto pixels = static_cast<std::int32_t>(grid_.send(getMessage));
    // An unsplit pane reads as -1.
    return pixels == kNoSplit ? -1.0f : PixelsToContainer(pixels, horizontal);
}

void CTabulonCtrl::setPaneSize(UINT getMessage, UINT setMessage, float value, bool horizontal, qint32 dispId)
{
    // -1 asks for no split; any other value is converted, so 1440 twips becomes 96 px. The pixel
    // count travels in wParam as 16 bits.
    const std::int32_t pixels = value == -1.0f ? kNoSplit : ContainerToPixels(value, horizontal);
    if (grid_.send(getMessage) == pixels) {
        return;
    }
    grid_.send(setMessage, static_cast<WPARAM>(static_cast<std::uint16_t>(pixels)));
    changed(dispId, true);
}

float CTabulonCtrl::leftPaneWidth() const
{
    return paneSize(TBM_GETLEFTPANEWIDTH, props_.leftPaneWidth, true);
}

void CTabulonCtrl::setLeftPaneWidth(float value)
{
    props_.leftPaneWidth = value;
    setPaneSize(TBM_GETLEFTPANEWIDTH, TBM_SETLEFTPANEWIDTH, value, true, 24);
}

float CTabulonCtrl::topPaneHeight() const
{
    return paneSize(TBM_GETTOPPANEHEIGHT, props_.topPaneHeight, false);
}

void CTabulonCtrl::setTopPaneHeight(float value)
{
    props_.topPaneHeight = value;
    setPaneSize(TBM_GETTOPPANEHEIGHT, TBM_SETTOPPANEHEIGHT, value, false, 25);
}

void CTabulonCtrl::setBackColor(qint32 value)
{
    props_.backColor = value;
    onTableColourChanged(0, value, 0);
}

void CTabulonCtrl::setForeColor(qint32 value)
{
    props_.foreColor = value;
    onTableColourChanged(1, value, 0);
}

void CTabulonCtrl::setControlEnabled(bool value)
{
    props_.enabled = value;
    setEnabled(value);
    setModified();
}

void CTabulonCtrl::setStockFont(const FontDescription& value)
{
    props_.font = value;
    // An empty face name means no font. The description is stored, but the engine keeps its
    // current font.
    if (!value.name.isEmpty()) {
        LOGFONT lf = LogFontOf(value);
        grid_.send(WM_SETFONT, reinterpret_cast<WPARAM>(&lf), 1);
    }
    invalidateControl();
    setModified();
}

void CTabulonCtrl::Reset()
{
    grid_.send(TBM_RESETTABLE);
}

void CTabulonCtrl::VMReady(qint32 NumRows)
{
    // Only VirtualMemType 1 and 2 answer VMReady: 1 sends wParam 0, 2 sends wParam 1, and the row
    // count goes in lParam.
    if (props_.virtualMemType == 1 || props_.virtualMemType == 2) {
        grid_.send(TBM_VMREADY, props_.virtualMemType == 1 ? 0 : 1, NumRows);
    }
}

// Builds the columns from the bound model's columns; without a bound model there are none to build.
void CTabulonCtrl::DBAutoConfig()
{
    if (isBound()) {
        binding_->autoConfig();
    }
}

bool CTabulonCtrl::isBound() const
{
    return binding_ && binding_->isBound();
}

std::vector<SourceColumn> CTabulonCtrl::sourceColumns() const
{
    return isBound() ? binding_->sourceColumns() : std::vector<SourceColumn>();
}

void CTabulonCtrl::setDataSource(QObject* source)
{
    // A source that is not a QAbstractItemModel binds null, the same call the destructor uses to
    // let go of a model.
    binding_->bind(qobject_cast<QAbstractItemModel*>(source));
    setModified();
}

void CTabulonCtrl::reportDataSourceFailure(std::int32_t scode, const QString& text)
{
    QString description = text;
    bool cancelDisplay = false;
    // The Error event gets the low 16 bits of scode as its number. The handler may rewrite the
    // description or set cancelDisplay, which keeps the message box from showing.
    emit Error(static_cast<qint16>(scode & 0xFFFF), &description, scode, QStringLiteral("Tabulon"), QString(),
               0, &cancelDisplay);
    if (!cancelDisplay) {
        if (MessageBox* box = Platform().messageBox) {
            box->Show(owner_, description.toUtf8().toStdString(), "Tabulon", MB_OK | MB_ICONERROR);
        }
    }
}

void CTabulonCtrl::ShowPropertyPages()
{
    PropertyPagesDialog dialog({this}, this);
    dialog.exec();
}

void CTabulonCtrl::AboutBox()
{
    if (MessageBox* box = Platform().messageBox) {
        box->Show(owner_, "Quillon Tabulon Control", "Tabulon", MB_OK | MB_ICONINFORMATION);
    }
}

// --- Heading row, label column and default row height ---------------------------------------------------

float CTabulonCtrl::headingRowHeight() const
{
    // The engine's target row is shared state that other calls also move. Each heading-row access
    // therefore sets the target to the heading row first.
    grid_.send(TBM_SETTARGET, 0, kHeadingRow);
    return PixelsToContainer(static_cast<std::int32_t>(grid_.send(TBM_GETROWHEIGHT)), false);
}

void CTabulonCtrl::setHeadingRowHeight(float value) const
{
    grid_.send(TBM_SETTARGET, 0, kHeadingRow);
    grid_.send(TBM_SETROWHEIGHT, 0, ContainerToPixels(value, false));
}

std::int16_t CTabulonCtrl::headingRowResize() const
{
    grid_.send(TBM_SETTARGET, 0, kHeadingRow);
    // Bit 0x1 reads as 1 and bit 0x2 as 2, with 0x2 winning when both are set.
    return TwoBitChoice(static_cast<std::uint32_t>(grid_.send(TBM_GETROWRESIZE)), 0x1, 0x2);
}

void CTabulonCtrl::setHeadingRowResize(std::int16_t value) const
{
    grid_.send(TBM_SETTARGET, 0, kHeadingRow);
    // The two low bits of the resize word are replaced, and all other bits are kept as the engine
    // had them.
    auto word = static_cast<std::uint32_t>(grid_.send(TBM_GETROWRESIZE)) & ~0x3u;
    if (value == 1) {
        word |= 0x1;
    } else if (value == 2) {
        word |= 0x2;
    }
    grid_.send(TBM_SETTARGET, 0, kHeadingRow);
    grid_.send(TBM_SETROWRESIZE, 0, static_cast<LPARAM>(word));
}

float CTabulonCtrl::defaultRowHeight() const
{
    LRESULT pixels = grid_.send(TBM_GETDEFROWHEIGHT);
    // A default of 0 means none is set, so the engine's current row height from TBM_GETMETRIC is
    // used in its place.
    if (pixels == 0) {
        pixels = grid_.send(TBM_GETMETRIC, 1);
    }
    if (pixels < 0) {
        // An engine that cannot tell its row height must not turn the stored height into garbage.
        return props_.height;
    }
    return PixelsToContainer(static_cast<std::int32_t>(pixels), false);
}

void CTabulonCtrl::setDefaultRowHeight(float value) const
{
    grid_.send(TBM_SETDEFROWHEIGHT, static_cast<WPARAM>(ContainerToPixels(value, false)));
}

// --- Applying the stored values to a new engine window --------------------------------------------------

void CTabulonCtrl::applyStoredProperties()
{
    const ControlProperties& p = props_;
    // The style starts from the engine's current word and only gains bits, so a style bit that
    // props_ leaves off stays as the engine had it.
    std::uint32_t style = grid_.style();
    if (p.borderStyle != 0) {
        style |= kStyleBorder;
    }
    if (p.horzGridLines) {
        style |= TBS_HGRID;
    }
    if (p.vertGridLines) {
        style |= TBS_VGRID;
    }
    if (p.allowCellEdit) {
        style |= TBS_EDIT;
    }
    if (p.horzScrollBar == 1 || p.horzScrollBar == 2) {
        style |= TBS_HSCROLLBARS;
    }
    if (p.vertScrollBar == 1 || p.vertScrollBar == 2) {
        style |= TBS_VSCROLLBARS;
    }
    if (p.columnResize) {
        style |= TBS_RESIZE;
    }
    if (p.virtualMemType != 0) {
        style |= TBS_VIRTUALMEM;
    }
    if (p.dropDownType == 1) {
        style |= TBS_DROPDOWN;
    } else if (p.dropDownType == 2) {
        style |= TBS_AUTODROPDN;
    }
    if (p.largeData) {
        style |= TBS_LARGEDATA;
    }
    if (p.labelType == 1) {
        style |= TBS_ROWBUTTONS;
    } else if (p.labelType == 2) {
        style |= TBS_ROWNUMBERS;
    }
    if (p.headingType == 1) {
        style |= TBS_OWNERDEF;
    } else if (p.headingType == 2) {
        style |= TBS_NUMBERS;
    } else if (p.headingType == 3) {
        style |= TBS_LETTERS;
    }
    if (p.rowSelectType == 1) {
        style |= TBS_ROWSELECT;
    } else if (p.rowSelectType == 2) {
        style |= TBS_MULTIROW;
    }
    if (p.columnSelectType == 1) {
        style |= TBS_COLSELECT;
    } else if (p.columnSelectType == 2) {
        style |= TBS_MULTICOL;
    }

    // The options start from 0, so every option bit not listed below is cleared. kOptHideListArrow
    // is set or cleared later.
    std::uint32_t options = 0;
    const std::pair<bool, std::uint32_t> optionBits[] = {
        {p.rowResize, kOptRowResize},
        {p.horzScrollBar == 2, kOptHScroll},
        {p.vertScrollBar == 2, kOptVScroll},
        {p.tabToNextCell, TBO_WANTTAB},
        {p.endEditTab, kOptEndEditTab},
        {p.endEditCtrlTab, kOptEndEditCtrlTab},
        {p.endEditClick, TBO_ENDEDITCLICK},
        {p.endEditLfRtArrows, kOptEndEditLfRt},
        {p.endEditUpDnArrows, kOptEndEditUpDn},
        {p.allowPaintCellEvent, TBO_PAINTCELL},
        {p.moveColMajor, kOptMoveColMajor},
        {p.allowAutoRowInsert, kOptAutoRowInsert},
        {p.trapInsertKey, kOptTrapInsert},
        {p.trapDeleteKey, kOptTrapDelete},
        {p.blockSelectType == 1, TBO_BLOCKSELECT},
        {p.vertSplitPane, TBO_VSPLIT},
        {p.horzSplitPane, TBO_HSPLIT},
    };
    for (const auto& [on, bit] : optionBits) {
        if (on) {
            options |= bit;
        }
    }

    grid_.setStyle(style);
    grid_.setOptions(options);
    grid_.send(TBM_SETBORDERSTYLE, static_cast<WPARAM>(p.appearance));
    // The column count is set before applyColumns, which caps its work at the engine's column
    // count.
    grid_.send(TBM_SETCOLCOUNT, static_cast<WPARAM>(p.columnCount));
    applyColumns();

    // wParam selects the edit key (1 begin, 2 end, 3 abort), and lParam carries the key.
    grid_.send(TBM_SETEDITKEYS, 1, p.keyForBeginEdit);
    grid_.send(TBM_SETEDITKEYS, 2, p.keyForEndEdit);
    grid_.send(TBM_SETEDITKEYS, 3, p.keyForAbortEdit);

    ColourRecord table{EngineColourFromOle(p.backColor), EngineColourFromOle(p.foreColor),
                       EngineColourFromOle(p.selBackColor), EngineColourFromOle(p.selForeColor)};
    grid_.send(TBM_SETTABLECOLORS, 0, &table);
    ColourRecord current{EngineColourFromOle(p.curCellBackColor), EngineColourFromOle(p.curCellForeColor),
                         EngineColourFromOle(p.curCellSelBackColor),
                         EngineColourFromOle(p.curCellSelForeColor)};
    grid_.send(TBM_SETCURCELLCOLORS, 0, &current);
    grid_.send(TBM_SETGRIDLINECOLOR, 0, static_cast<LPARAM>(EngineColourFromOle(p.gridLineColor)));

    // A current-cell font is a font with a face; the empty description stands for none.
    if (!p.curCellFont.name.isEmpty()) {
        LOGFONT lf = LogFontOf(p.curCellFont);
        grid_.send(TBM_SETCURCELLFONT, 0, &lf);
    }
    if (!p.font.name.isEmpty()) {
        LOGFONT lf = LogFontOf(p.font);
        grid_.send(WM_SETFONT, reinterpret_cast<WPARAM>(&lf), 0);
    }

    grid_.send(TBM_SETROWCOUNT, 0, p.rowCount);
    const QByteArray nullText = p.nullString.toUtf8();
    grid_.send(TBM_SETNULLSTRING, 0, nullText.constData());

    // setHeadingRowResize, setHeadingRowHeight and setDefaultRowHeight take container units and
    // send directly, with no change report.
    setHeadingRowResize(p.headingResize);
    setHeadingRowHeight(p.headingHeight);
    setDefaultRowHeight(p.height);
    const ColumnAccess label(grid_, kLabelColumn);
    label.setResize(p.labelResize);
    setColumnWidth(kLabelColumn, p.labelWidth);
    label.setDataAlign(p.labelAlign);

    for (int level = 0; level < 3; ++level) {
        // The three sort levels are numbered 1 to 3 in lParam. A stored key of -1 is sent as it
        // is.
        grid_.send(TBM_SETSORTKEY, static_cast<WPARAM>(p.sortKey[level]), level + 1);
        grid_.send(TBM_SETSORTASC, p.sortAsc[level] ? 1 : 0, level + 1);
        grid_.send(TBM_SETSORTCASEI, p.sortCaseI[level] ? 1 : 0, level + 1);
    }

    // A dispId of 0 keeps these pane sizes from being reported. The modified flag they may set is
    // cleared at the end.
    setPaneSize(TBM_GETTOPPANEHEIGHT, TBM_SETTOPPANEHEIGHT, p.topPaneHeight, false, 0);
    setPaneSize(TBM_GETLEFTPANEWIDTH, TBM_SETLEFTPANEWIDTH, p.leftPaneWidth, true, 0);
    grid_.send(TBM_SETNUMLISTITEMS, static_cast<WPARAM>(p.numListItems));
    grid_.changeOptionBits(kOptHideListArrow, p.hideListArrow);
    if (grid_.send(TBM_GETVERTALIGN) != p.vertAlign) {
        grid_.send(TBM_SETVERTALIGN, static_cast<WPARAM>(p.vertAlign));
    }
    setMousePointer(p.mousePointer);

    // The border bit is first cleared and the frame repainted. It is then set and repainted again
    // when BorderStyle is nonzero, so the frame is drawn anew even if the bit was already set.
    grid_.changeStyleBits(kStyleBorder, false);
    refreshBorder();
    if (p.borderStyle != 0) {
        grid_.changeStyleBits(kStyleBorder, true);
        refreshBorder();
    }
    // The setters used above may have marked the control modified. Pushing the stored values is
    // not a change, so the flag is cleared.
    modified_ = false;
}

// Records from the "Col" blob, or the default record for every column when there is no blob. A blob whose
// records do not fit inside it is refused as a whole and the columns get the default record. Records go
// only to columns the engine has; any further one would be refused by the engine anyway.
void CTabulonCtrl::applyColumns()
{
    // The count is the smaller of the stored count and the engine's count, with a negative engine
    // answer read as 0. For example, 5 stored and 3 in the engine gives 3.
    const auto columns = static_cast<std::int32_t>(
        std::min<LRESULT>(props_.columnCount, std::max<LRESULT>(grid_.send(TBM_GETCOLCOUNT), 0)));
    std::optional<std::vector<ColumnRecord>> records;
    if (props_.columnBlob) {
        // The old-format skip is used only after a load of an old-format definition.
        records = ReadColumnBlob(*props_.columnBlob, props_.columnCount, oldFormat_ ? oldFormatSkip_ : 0);
        if (!records) {
            // A refused blob is dropped, so the columns get the default record now and a later
            // save writes a new blob.
            props_.columnBlob.reset();
        }
    }
    const WidthUnits units = widthUnits();
    // The default record is 40 pixels wide, converted to container units.
    const ColumnRecord defaults = DefaultColumnRecord(PixelsToContainer(40, true));
    for (std::int32_t i = 0; i < columns; ++i) {
        const ColumnRecord& record = records ? (*records)[static_cast<std::size_t>(i)] : defaults;
        ApplyColumnRecord(ColumnAccess(grid_, static_cast<std::uint16_t>(i)), record, units);
        // The width is also set through setColumnWidth, so it is remembered and columnWidth can
        // give it back exactly.
        setColumnWidth(static_cast<std::uint16_t>(i), record.width);
    }
}

// --- Reading the live values back -----------------------------------------------------------------------

void CTabulonCtrl::SnapshotProperties()
{
    // Without an engine window props_ keeps the last stored values, and a save writes those.
    if (!grid_.hasWindow()) {
        return;
    }
    ControlProperties& p = props_;
    p.topPaneHeight = topPaneHeight();
    p.leftPaneWidth = leftPaneWidth();

    const std::uint32_t style = grid_.style();
    const std::uint32_t options = grid_.options();
    p.allowCellEdit = style & TBS_EDIT;
    p.endEditUpDnArrows = options & kOptEndEditUpDn;
    p.endEditTab = options & kOptEndEditTab;
    p.endEditLfRtArrows = options & kOptEndEditLfRt;
    p.endEditCtrlTab = options & kOptEndEditCtrlTab;
    p.endEditClick = options & TBO_ENDEDITCLICK;
    p.tabToNextCell = options & TBO_WANTTAB;
    p.moveColMajor = options & kOptMoveColMajor;
    ColourRecord current;
    // The current-cell colours are read back only when the engine answers the request.
    if (grid_.send(TBM_GETCURCELLCOLORS, 0, &current) >= 0) {
        p.curCellBackColor = OleColourFromEngine(current.back);
        p.curCellForeColor = OleColourFromEngine(current.fore);
        p.curCellSelBackColor = OleColourFromEngine(current.selBack);
        p.curCellSelForeColor = OleColourFromEngine(current.selFore);
    }

    p.rowResize = options & kOptRowResize;
    p.trapInsertKey = options & kOptTrapInsert;
    p.trapDeleteKey = options & kOptTrapDelete;
    p.allowAutoRowInsert = options & kOptAutoRowInsert;
    p.vertAlign = static_cast<std::int16_t>(grid_.send(TBM_GETVERTALIGN));
    p.rowCount = static_cast<std::int32_t>(grid_.send(TBM_GETROWCOUNT));
    p.rowSelectType = TwoBitChoice(style, TBS_ROWSELECT, TBS_MULTIROW);
    p.height = defaultRowHeight();
    switch (style & TBS_HEADINGMASK) {
    case TBS_OWNERDEF:
        p.headingType = 1;
        break;
    case TBS_NUMBERS:
        p.headingType = 2;
        break;
    case TBS_LETTERS:
        p.headingType = 3;
        break;
    default:
        p.headingType = 0;
        break;
    }

    p.headingHeight = headingRowHeight();
    p.headingResize = headingRowResize();
    p.labelType = TwoBitChoice(style, TBS_ROWBUTTONS, TBS_ROWNUMBERS);
    const ColumnAccess label(grid_, kLabelColumn);
    p.labelWidth = columnWidth(kLabelColumn);
    p.labelAlign = label.dataAlign();
    p.labelResize = label.resize();

    p.blockSelectType = (options & TBO_BLOCKSELECT) ? 1 : 0;
    p.nullString = QString::fromStdString(grid_.text(TBM_GETNULLSTRING));
    p.columnCount = static_cast<std::int32_t>(grid_.send(TBM_GETCOLCOUNT));
    p.columnResize = style & TBS_RESIZE;
    p.columnSelectType = TwoBitChoice(style, TBS_COLSELECT, TBS_MULTICOL);
    for (int level = 0; level < 3; ++level) {
        const LRESULT key = grid_.send(TBM_GETSORTKEY, static_cast<WPARAM>(level + 1));
        if (key == TBERR_UNKNOWNMSG) {
            continue; // an engine without sort keys keeps the stored ones as they are
        }
        // A negative answer other than the no-window answer is stored as -1.
        p.sortKey[level] = key < 0 ? -1 : static_cast<std::int32_t>(key); // -1: no key at this level
        p.sortAsc[level] = grid_.send(TBM_GETSORTASC, 0, level + 1) > 0;
        p.sortCaseI[level] = grid_.send(TBM_GETSORTCASEI, 0, level + 1) > 0;
    }
    p.numListItems = static_cast<std::int16_t>(grid_.send(TBM_GETNUMLISTITEMS));
    p.hideListArrow = options & kOptHideListArrow;

    std::vector<ColumnRecord> records;
    const WidthUnits units = widthUnits();
    for (std::int32_t i = 0; i < p.columnCount; ++i) {
        records.push_back(ReadColumnRecord(ColumnAccess(grid_, static_cast<std::uint16_t>(i)), units));
        // The width is replaced by columnWidth, so a width the program set is saved as given and
        // not as a converted pixel count.
        records.back().width = columnWidth(static_cast<std::uint16_t>(i));
    }
    p.columnBlob = WriteColumnBlob(records);
}

// --- Persistence ----------------------------------------------------------------------------------------

void CTabulonCtrl::DoPropExchange(PropertyBag& bag, bool saving)
{
    exchange(bag, saving);
    // A load is pushed to the engine at once when a window exists. Otherwise createWindow pushes
    // it later.
    if (!saving && grid_.hasWindow()) {
        applyStoredProperties();
    }
}

void CTabulonCtrl::exchange(PropertyBag& bag, bool saving)
{
    PropExchange px(bag, saving);
    ControlProperties& p = props_;

    std::int32_t schema = kSchemaCurrent;
    // A save always writes the current schema. A load reads the stored schema, and a bag without
    // one counts as current.
    px.exchange("_Version", schema, kSchemaCurrent);
    if (saving) {
        // The snapshot runs before any property is written, so a save holds the engine's live
        // values rather than the last stored ones.
        SnapshotProperties();
    }
    // The framework's stock properties.
    px.exchange("BackColor", p.backColor, static_cast<std::int32_t>(0x80000005u));
    px.exchange("ForeColor", p.foreColor, static_cast<std::int32_t>(0x80000008u));
    px.exchange("Enabled", p.enabled, true);
    px.exchange("Font", p.font, FontDescription{});

    if (schema <= kSchema30001 && !saving) {
        std::int16_t temp = 0;
        // An old-schema load reads Temp1 and discards it, and marks the definition as old format
        // for the column blob.
        px.exchange("Temp1", temp, 0);
        oldFormat_ = true;
    } else if (oldFormat_) {
        oldFormatSkip_ = 20;
    }

    px.exchange("HorzGridLines", p.horzGridLines, true);
    px.exchange("VertGridLines", p.vertGridLines, true);
    px.exchange("AllowCellEdit", p.allowCellEdit, true);
    px.exchange("ColumnResize", p.columnResize, true);
    px.exchange("RowSelectType", p.rowSelectType, 0);
    px.exchange("ColumnSelectType", p.columnSelectType, 0);
    px.exchange("BlockSelectType", p.blockSelectType, 0);
    px.exchange("HeadingType", p.headingType, 1);
    px.exchange("LabelType", p.labelType, 2);
    px.exchange("DropDownType", p.dropDownType, 0);
    px.exchange("EndEditUpDnArrows", p.endEditUpDnArrows, false);
    px.exchange("EndEditTab", p.endEditTab, false);
    px.exchange("EndEditLfRtArrows", p.endEditLfRtArrows, false);
    px.exchange("EndEditCtrlTab", p.endEditCtrlTab, false);
    px.exchange("EndEditClick", p.endEditClick, false);
    px.exchange("RowResize", p.rowResize, true);
    px.exchange("TabToNextCell", p.tabToNextCell, false);
    px.exchange("MoveColMajor", p.moveColMajor, false);
    px.exchange("AllowPaintCellEvent", p.allowPaintCellEvent, false);
    px.exchange("AllowAutoRowInsert", p.allowAutoRowInsert, true);
    px.exchange("TrapInsertKey", p.trapInsertKey, true);
    px.exchange("TrapDeleteKey", p.trapDeleteKey, true);
    px.exchange("HorzSplitPane", p.horzSplitPane, false);
    px.exchange("VertSplitPane", p.vertSplitPane, false);
    px.exchange("HorzScrollBar", p.horzScrollBar, 2);
    px.exchange("VertScrollBar", p.vertScrollBar, 2);
    px.exchange("Appearance", p.appearance, 0);
    px.exchange("BorderStyle", p.borderStyle, 1);
    px.exchange("VirtualMemType", p.virtualMemType, 0);
    px.exchange("KeyForBeginEdit", p.keyForBeginEdit, 113);
    px.exchange("KeyForEndEdit", p.keyForEndEdit, 13);
    px.exchange("KeyForAbortEdit", p.keyForAbortEdit, 27);
    px.exchange("SelBackColor", p.selBackColor, -1);
    px.exchange("SelForeColor", p.selForeColor, -1);
    px.exchange("CurCellBackColor", p.curCellBackColor, -1);
    px.exchange("CurCellForeColor", p.curCellForeColor, -1);
    px.exchange("CurCellSelBackColor", p.curCellSelBackColor, -1);
    px.exchange("CurCellSelForeColor", p.curCellSelForeColor, -1);
    px.exchange("GridLineColor", p.gridLineColor, 0x808080);
    px.exchange("CurCellFont", p.curCellFont, FontDescription{});
    px.exchange("NumListItems", p.numListItems, 4);
    px.exchange("RowCount", p.rowCount, 10);
    px.exchange("VertAlign", p.vertAlign, 0);
    px.exchange("NullString", p.nullString, QStringLiteral("[NULL]"));
    px.exchange("LabelResize", p.labelResize, 0);
    px.exchange("HeadingResize", p.headingResize, 0);

    // Schemas older than kSchema30001 store the lengths as 16-bit numbers. HideListArrow also
    // defaults differently: false there, true in newer schemas.
    if (schema < kSchema30001) {
        px.exchangeShortAsFloat("TopPaneHeight", p.topPaneHeight, -1);
        px.exchangeShortAsFloat("LeftPaneWidth", p.leftPaneWidth, -1);
        px.exchangeShortAsFloat("LabelWidth", p.labelWidth, 0);
        px.exchange("LabelAlign", p.labelAlign, 0);
        px.exchange("ColumnCount", p.columnCount, 1);
        px.exchange("Col", p.columnBlob);
        px.exchangeShortAsFloat("HeadingHeight", p.headingHeight, 0);
        px.exchange("HideListArrow", p.hideListArrow, false);
        px.exchangeShortAsFloat("Height", p.height, 0);
    } else {
        px.exchange("TopPaneHeight", p.topPaneHeight, -1.0f);
        px.exchange("LeftPaneWidth", p.leftPaneWidth, -1.0f);
        px.exchange("LabelWidth", p.labelWidth, 0.0f);
        px.exchange("LabelAlign", p.labelAlign, 0);
        px.exchange("ColumnCount", p.columnCount, 1);
        px.exchange("Col", p.columnBlob);
        px.exchange("HeadingHeight", p.headingHeight, 0.0f);
        px.exchange("HideListArrow", p.hideListArrow, true);
        px.exchange("Height", p.height, 0.0f);
    }

    static constexpr const char* kCaseI[] = {"SortCaseI0", "SortCaseI1", "SortCaseI2"};
    static constexpr const char* kAsc[] = {"SortAsc0", "SortAsc1", "SortAsc2"};
    static constexpr const char* kKey[] = {"SortKey0", "SortKey1", "SortKey2"};
    // Each of the three levels has its own names, such as SortKey0 to SortKey2. A missing key
    // loads as -1.
    for (int level = 0; level < 3; ++level) {
        px.exchange(kCaseI[level], p.sortCaseI[level], false);
        px.exchange(kAsc[level], p.sortAsc[level], false);
        px.exchange(kKey[level], p.sortKey[level], -1);
    }

    // MousePointer and LargeData exist only in schemas newer than kSchema30002. An older load
    // leaves their current values in props_.
    if (schema > kSchema30002) {
        px.exchange("MousePointer", p.mousePointer, 0);
        px.exchange("LargeData", p.largeData, false);
    }

    if (saving) {
        // A save clears the modified flag, while a load applies the Enabled value to the widget.
        setModified(false);
    } else {
        setEnabled(p.enabled);
    }
}

PropertyBag CTabulonCtrl::saveState()
{
    PropertyBag bag;
    DoPropExchange(bag, true);
    return bag;
}

QString CTabulonCtrl::definition()
{
    // saveState clears the modified flag, so definition() restores it; reading the definition text
    // changes nothing.
    const bool wasModified = modified_;
    const QString text = saveState().toText();
    modified_ = wasModified;
    return text;
}

bool CTabulonCtrl::loadDefinition(const QString& text, QString* error)
{
    QString reason;
    std::optional<PropertyBag> bag = PropertyBag::fromText(text, &reason);
    // A text that does not parse is reported as a warning and through error, and props_ stays
    // untouched.
    if (!bag) {
        qWarning("Tabulon: grid definition not loaded: %s", qPrintable(reason));
        if (error) {
            *error = reason;
        }
        return false;
    }
    DoPropExchange(*bag, false);
    // A loaded definition counts as a change.
    setModified();
    return true;
}

void CTabulonCtrl::OnResetState()
{
    PropertyBag empty;
    // An empty bag makes every entry take its default. The assignments below set those values
    // again and add some that exchange does not give: BackColor becomes 0xFFFFFF instead of the
    // system colour default, and Redraw is set.
    exchange(empty, false);
    ControlProperties& p = props_;
    p.backColor = 0xFFFFFF;
    p.redraw = true;
    p.horzGridLines = p.vertGridLines = p.allowCellEdit = p.columnResize = p.rowResize = true;
    p.rowSelectType = p.columnSelectType = p.blockSelectType = 0;
    p.headingType = 1;
    p.labelType = 2;
    p.largeData = false;
    p.dropDownType = 0;
    p.endEditUpDnArrows = p.endEditTab = p.endEditLfRtArrows = p.endEditCtrlTab = p.endEditClick = false;
    p.tabToNextCell = p.moveColMajor = false;
    p.allowPaintCellEvent = false;
    p.allowAutoRowInsert = p.trapInsertKey = p.trapDeleteKey = true;
    p.horzScrollBar = p.vertScrollBar = 2;
    p.horzSplitPane = p.vertSplitPane = false;
    p.appearance = 0;
    p.borderStyle = 1;
    p.virtualMemType = 0;
    p.keyForBeginEdit = 113;
    p.keyForEndEdit = 13;
    p.keyForAbortEdit = 27;
    p.selBackColor = p.selForeColor = -1;
    p.curCellBackColor = p.curCellForeColor = p.curCellSelBackColor = p.curCellSelForeColor = -1;
    p.gridLineColor = 0x808080;
    p.numListItems = 4;
    p.nullString = QStringLiteral("[NULL]");
    p.labelResize = p.headingResize = 0;
    p.topPaneHeight = p.leftPaneWidth = -1.0f;
    p.labelWidth = 0;
    p.labelAlign = 0;
    p.columnBlob.reset();
    p.headingHeight = 0;
    p.hideListArrow = true;
    p.height = 0;
    p.sortAsc = {};
    p.sortCaseI = {};
    // The defaults reach the engine only when a window exists. The constructor's later
    // createWindow pushes them otherwise.
    if (grid_.hasWindow()) {
        applyStoredProperties();
    }
}

} // namespace tabulon
