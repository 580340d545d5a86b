/*
 * Adapts a QWidget to the engine's window model: Qt key, mouse, focus, timer, resize and paint
 * events become window messages sent to the engine window made in the constructor, and the engine
 * calls back through the WindowServices methods to invalidate, scroll, paint, capture the mouse
 * and run timers. sendTranslated and DefaultProc together tell whether the engine fell through on
 * a message, which decides whether the Qt event is ignored. pending_ bounds what was invalidated
 * and not yet painted, so UpdateWindow repaints only that. A device context exists only inside
 * paintEvent, and margin_ shifts the engine's client coordinates into widget coordinates. When the
 * engine window is destroyed, WindowDestroyed clears hwnd_ and schedules the widget's deletion
 * unless the destructor is running.
 */
#include "control/GridWindow.h"

#include "control/QPainterDeviceContext.h"
#include "control/QtPlatform.h"
#include "engine/GridEngine.h"
#include "engine/Messages.h"
#include "engine/WindowTable.h"

#include <QCursor>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>

namespace tabulon {

namespace {

// Each coordinate is cut to 16 bits, low word x and high word y; a negative one wraps, so x = -3
// is stored as 0xFFFD.
LPARAM PointParam(const QPoint& p)
{
    return static_cast<LPARAM>(
        MAKELONG(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y())));
}

// Alt and Meta have no flag and are dropped; only the left, right and middle buttons are reported.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        keys |= MK_MBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

} // namespace

GridWindow::GridWindow(QWidget* parent, HWND owner, std::uint32_t style, const QString& text, int controlId,
                       const char* className)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Made before CreateWindowEx, so any measuring the engine does while its window is being
    // created finds a context.
    measure_ = std::make_unique<QFontMeasureContext>(this);
    const RECT rect{0, 0, width(), height()};
    hwnd_ = CreateWindowEx(className ? className : kGridClassName, text.toStdString(), style, rect, owner,
                           controlId, this);
}

// destroying_ tells WindowDestroyed, reached during DestroyWindow, not to schedule a second
// deletion of a widget already being destroyed.
GridWindow::~GridWindow()
{
    if (hwnd_ != 0) {
        destroying_ = true;
        DestroyWindow(hwnd_);
        hwnd_ = 0;
    }
}

// defaulted_ is cleared before each send and set only by DefaultProc, so the result reflects this
// message alone; with no engine window every event counts as unhandled.
bool GridWindow::sendTranslated(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd_ == 0) {
        return true;
    }
    defaulted_ = false;
    SendMessage(hwnd_, message, wParam, lParam);
    return defaulted_;
}

// Letters map to their upper-case character codes, so Qt::Key_C gives 'C'; digits to '0'..'9'; F
// keys count up from VK_F1, so Key_F5 gives VK_F1 + 4. Any other key gives 0 and is sent only as
// characters.
std::uint32_t GridWindow::VirtualKeyFor(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<std::uint32_t>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<std::uint32_t>('0' + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VK_F1 + static_cast<std::uint32_t>(key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

// Tab and Shift+Tab are keys of the grid like any other: the engine moves to the next cell or hands the
// focus on itself. A Tab the engine leaves alone moves the focus as in any widget.
bool GridWindow::event(QEvent* event)
{
    // The clipboard keys are the grid's before any shortcut of the windows around it: copy in every grid,
    // cut and paste where the grid allows editing (elsewhere they change nothing, and a shortcut on them
    // stays the window's).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off so it does not change the match.
        const Qt::KeyboardModifiers modifiers = k->modifiers() & ~Qt::KeypadModifier;
        // Accepting the override makes Qt deliver the combination to this widget as a key press
        // instead of firing a shortcut; whether editing is allowed is read from the engine's
        // current style each time.
        if (hwnd_ != 0 && (modifiers & Qt::ControlModifier) &&
            !(modifiers & (Qt::AltModifier | Qt::MetaModifier)) &&
            (k->key() == Qt::Key_C ||
             ((k->key() == Qt::Key_X || k->key() == Qt::Key_V) && (send(TBM_GETSTYLE) & TBS_EDIT) != 0))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // self turns null if the widget is deleted while the engine handles the key, so the
            // focus is not moved on a deleted widget.
            const QPointer<GridWindow> self(this);
            keyPressEvent(k);
            if (self && !k->isAccepted() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            }
            // QWidget::event would move the focus on Tab before keyPressEvent; returning here lets
            // the engine see the Tab first.
            return true;
        }
    }
    return QWidget::event(event);
}

void GridWindow::keyPressEvent(QKeyEvent* event)
{
    const std::uint32_t vk = VirtualKeyFor(event->key());
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    bool unhandled = vk == 0;
    if (vk != 0) {
        // Repeat count 1 in the low word, and bit 30 set for an auto-repeated key.
        const LPARAM lParam = 1 | (event->isAutoRepeat() ? (1 << 30) : 0);
        // A key with Alt is sent as the system form of the key-down message.
        unhandled = sendTranslated(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam);
    }
    // The characters follow their key; a window destroyed meanwhile gets none.
    if (!alt && hwnd_ != 0) {
        for (const char32_t c : event->text().toUcs4()) {
            // The send comes first so it runs even once unhandled is false; the event stays
            // unhandled only if the key and every character fell through.
            unhandled = sendTranslated(WM_CHAR, c, 1) && unhandled;
            // A character may destroy the engine window; the rest of the text is then dropped.
            if (hwnd_ == 0) {
                break;
            }
        }
    }
    if (unhandled) {
        event->ignore();
    } else {
        event->accept();
    }
}

void GridWindow::keyReleaseEvent(QKeyEvent* event)
{
    const std::uint32_t vk = VirtualKeyFor(event->key());
    // The release is ignored when the key has no virtual key or the engine fell through; otherwise
    // it stays accepted.
    if (vk == 0 || sendTranslated(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u))) {
        event->ignore();
    }
}

void GridWindow::inputMethodEvent(QInputMethodEvent* event)
{
    // Only the committed text reaches the engine, one WM_CHAR per code point; the event is
    // accepted whatever the engine does with it.
    for (const char32_t c : event->commitString().toUcs4()) {
        if (hwnd_ == 0) {
            break;
        }
        sendTranslated(WM_CHAR, c, 1);
    }
    event->accept();
}

void GridWindow::resizeEvent(QResizeEvent*)
{
    updateFrame();
}

QRect GridWindow::clientArea() const
{
    return rect().adjusted(margin_, margin_, -margin_, -margin_);
}

void GridWindow::updateFrame()
{
    if (hwnd_ == 0) {
        return;
    }
    RECT area{0, 0, width(), height()};
    // The engine shrinks area to its client rectangle; only the left inset is kept, and clientArea
    // uses it as the margin on all four sides.
    SendMessage(hwnd_, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&area));
    margin_ = std::max(0, static_cast<int>(area.left));
    // For a 100x50 widget with a left inset of 2 the engine gets a 96x46 client size; a widget
    // narrower than twice the margin reports 0 rather than a negative width.
    const QSize s = clientArea().size().expandedTo(QSize(0, 0));
    sendTranslated(WM_SIZE, 0,
                   static_cast<LPARAM>(MAKELONG(static_cast<std::uint16_t>(s.width()),
                                                static_cast<std::uint16_t>(s.height()))));
}

void GridWindow::paintEvent(QPaintEvent* event)
{
    if (hwnd_ == 0) {
        return;
    }
    // What this pass paints leaves pending_; whatever lies outside its region stays pending, as a
    // bounding rectangle.
    pending_ = QRegion(pending_.intersected(rect())).subtracted(event->region()).boundingRect();
    QPainter painter(this);
    // The frame around the client area first: the widget's background, then the border style over it.
    const QRect client = clientArea();
    // The painter is shifted so the engine draws in client coordinates, with the client area's
    // corner at 0,0.
    painter.translate(margin_, margin_);
    // The frame is painted only when there is a margin and the paint rectangle reaches outside the
    // client area.
    if (margin_ > 0 && !client.contains(event->rect())) {
        const QRegion frame = QRegion(rect()).subtracted(QRegion(client)).translated(-margin_, -margin_);
        for (const QRect& r : frame) {
            painter.fillRect(r, palette().color(backgroundRole()));
        }
        QPainterDeviceContext frameContext(painter);
        SendMessage(hwnd_, WM_NCPAINT, reinterpret_cast<WPARAM>(&frameContext), 0);
        // The engine may destroy its window while painting the frame; nothing more is painted
        // then.
        if (hwnd_ == 0) {
            return;
        }
    }
    const QRect area = event->rect().intersected(client).translated(-margin_, -margin_);
    if (area.isEmpty()) {
        return;
    }
    painter.setClipRect(area);
    QPainterDeviceContext dc(painter);
    // paintContext_ and paintRect_ point at this stack context only while WM_PAINT runs;
    // BeginPaint and GetDC hand them out and return null outside this pass.
    paintContext_ = &dc;
    paintRect_ = area;
    SendMessage(hwnd_, WM_PAINT, 0, 0);
    paintContext_ = nullptr;
}

void GridWindow::sendMouse(UINT message, QMouseEvent* event)
{
    // Positions are sent relative to the client area.
    const QPoint p = event->position().toPoint() - QPoint(margin_, margin_);
    if (message == WM_MOUSEMOVE) {
        // Before every move the engine is asked for the cursor.
        sendTranslated(WM_SETCURSOR, hwnd_,
                       static_cast<LPARAM>(MAKELONG(1, static_cast<std::uint16_t>(message))));
    }
    // If that message destroyed the engine window, the move is not sent and the event stays
    // accepted.
    if (hwnd_ != 0 &&
        sendTranslated(message, MouseKeys(event->buttons(), event->modifiers()), PointParam(p))) {
        event->ignore();
    }
}

void GridWindow::mousePressEvent(QMouseEvent* event)
{
    // Only the left and right buttons reach the engine; other buttons change nothing.
    if (event->button() == Qt::LeftButton) {
        sendMouse(WM_LBUTTONDOWN, event);
    } else if (event->button() == Qt::RightButton) {
        sendMouse(WM_RBUTTONDOWN, event);
    }
}

void GridWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        sendMouse(WM_LBUTTONUP, event);
    } else if (event->button() == Qt::RightButton) {
        sendMouse(WM_RBUTTONUP, event);
    }
}

void GridWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        sendMouse(WM_LBUTTONDBLCLK, event);
    } else if (event->button() == Qt::RightButton) {
        sendMouse(WM_RBUTTONDBLCLK, event);
    }
}

void GridWindow::mouseMoveEvent(QMouseEvent* event)
{
    sendMouse(WM_MOUSEMOVE, event);
}

void GridWindow::focusInEvent(QFocusEvent*)
{
    sendTranslated(WM_SETFOCUS, 0, 0);
}

void GridWindow::focusOutEvent(QFocusEvent*)
{
    sendTranslated(WM_KILLFOCUS, 0, 0);
}

void GridWindow::timerEvent(QTimerEvent* event)
{
    // Qt timer ids are translated back to the engine's; an unknown id is not sent.
    auto it = timers_.find(event->timerId());
    if (it != timers_.end()) {
        sendTranslated(WM_TIMER, it->second, 0);
    }
}

void GridWindow::InvalidateRect(HWND, const RECT* rect, bool)
{
    // An engine rectangle is in client coordinates and shifted by the margin; null invalidates the
    // whole widget. The erase flag is not used.
    const QRect area = rect ? ToQRect(*rect).translated(margin_, margin_) : this->rect();
    // pending_ grows to the bounding rectangle of both areas, so two small far-apart areas pend
    // everything between them.
    pending_ = pending_.united(area.intersected(this->rect()));
    update(area);
}

void GridWindow::ValidateRect(HWND, const RECT*)
{
    // Qt repaints only what was invalidated; there is nothing pending to drop.
}

void GridWindow::UpdateWindow(HWND)
{
    // Only what is still to be painted, and nothing when nothing is: the engine asks for this after most
    // changes, and a whole grid painted each time would cost more than the change itself.
    pending_ = pending_.intersected(rect());
    if (!pending_.isEmpty()) {
        repaint(pending_);
    }
}

void GridWindow::RedrawWindow(HWND)
{
    // repaint runs at once over the whole widget; paintEvent then drops the painted region from
    // pending_.
    repaint();
}

void GridWindow::ScrollWindow(HWND, int dx, int dy, const RECT* rect)
{
    const QRect area =
        rect ? ToQRect(*rect).translated(margin_, margin_).intersected(clientArea()) : clientArea();
    // What was still to be painted moves with the contents; the strip the scroll uncovers is to be painted.
    const QRect moved = pending_.intersected(area).translated(dx, dy).intersected(area);
    const QRect outside = QRegion(pending_).subtracted(area).boundingRect();
    // Scrolling a 100-row area by dy = -20 leaves its bottom 20 rows uncovered.
    const QRect uncovered = QRegion(area).subtracted(area.translated(dx, dy)).boundingRect();
    pending_ = moved.united(outside).united(uncovered);
    scroll(dx, dy, area);
}

DeviceContext* GridWindow::BeginPaint(HWND, RECT* invalid)
{
    // QRect's right and bottom are inclusive and RECT's exclusive, so a 10x10 rectangle at 0,0 has
    // right 9 and becomes a RECT with right 10.
    if (invalid) {
        *invalid = RECT{paintRect_.left(), paintRect_.top(), paintRect_.right() + 1, paintRect_.bottom() + 1};
    }
    return paintContext_;
}

void GridWindow::EndPaint(HWND)
{
}

DeviceContext* GridWindow::GetDC(HWND)
{
    return paintContext_;
}

void GridWindow::ReleaseDC(HWND, DeviceContext*)
{
}

DeviceContext* GridWindow::GetMeasureDC(HWND)
{
    return measure_.get();
}

void GridWindow::FrameChanged(HWND)
{
    // The margin may have changed, so everything is marked pending and the whole widget is
    // scheduled for painting.
    updateFrame();
    pending_ = rect();
    update();
}

RECT GridWindow::GetClientRect(HWND)
{
    const QRect client = clientArea();
    // Client coordinates start at 0,0; a widget smaller than its frame reports a 0 size.
    return RECT{0, 0, std::max(0, client.width()), std::max(0, client.height())};
}

void GridWindow::MoveWindow(HWND, const RECT& rect)
{
    // The rectangle is taken as the widget's geometry in its parent.
    setGeometry(ToQRect(rect));
}

void GridWindow::SetWindowHeight(HWND, int height)
{
    // Only the height changes; the width is kept.
    resize(width(), height);
}

void GridWindow::FocusNextItem(HWND, bool previous)
{
    focusNextPrevChild(!previous);
}

void GridWindow::ShowWindow(HWND, bool show)
{
    setVisible(show);
}

bool GridWindow::IsWindowVisible(HWND)
{
    return isVisible();
}

POINT GridWindow::ClientToScreen(HWND, POINT pt)
{
    const QPoint p = mapToGlobal(QPoint(pt.x + margin_, pt.y + margin_));
    return POINT{p.x(), p.y()};
}

POINT GridWindow::ScreenToClient(HWND, POINT pt)
{
    const QPoint p = mapFromGlobal(QPoint(pt.x, pt.y));
    return POINT{p.x() - margin_, p.y() - margin_};
}

void GridWindow::SetTimer(HWND, UINT id, UINT intervalMs)
{
    // Starting an id already running first stops its Qt timer, so each engine id has at most one.
    KillTimer(hwnd_, id);
    timers_[startTimer(static_cast<int>(intervalMs))] = id;
}

void GridWindow::KillTimer(HWND, UINT id)
{
    // Stops the first Qt timer mapped to the engine id; an unknown id changes nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second == id) {
            killTimer(it->first);
            timers_.erase(it);
            return;
        }
    }
}

void GridWindow::SetCapture(HWND)
{
    grabMouse();
}

void GridWindow::ReleaseCapture()
{
    // The grab is released only when this widget holds it.
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
}

HWND GridWindow::GetCapture()
{
    // Capture is reported only while this widget grabs the mouse.
    return QWidget::mouseGrabber() == this ? hwnd_ : 0;
}

void GridWindow::SetCursor(HCURSOR cursor)
{
    setCursor(CursorForHandle(cursor));
}

POINT GridWindow::GetCursorPos()
{
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

// The grid itself shows no caret; the in-cell editor is a Qt editor with its own.
void GridWindow::CreateCaret(HWND, int, int)
{
}
void GridWindow::SetCaretPos(int, int)
{
}
void GridWindow::ShowCaret(HWND)
{
}
void GridWindow::HideCaret(HWND)
{
}
void GridWindow::DestroyCaret()
{
}

void GridWindow::SetFocus(HWND hwnd)
{
    // A request for any other window is ignored.
    if (hwnd == hwnd_) {
        setFocus();
    }
}

HWND GridWindow::GetFocus()
{
    return hasFocus() ? hwnd_ : 0;
}

std::int16_t GridWindow::GetKeyState(int virtualKey)
{
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons b = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
    case VK_SHIFT:
        down = (m & Qt::ShiftModifier) != 0;
        break;
    case VK_CONTROL:
        down = (m & Qt::ControlModifier) != 0;
        break;
    case VK_MENU:
        down = (m & Qt::AltModifier) != 0;
        break;
    case VK_LBUTTON:
        down = (b & Qt::LeftButton) != 0;
        break;
    case VK_RBUTTON:
        down = (b & Qt::RightButton) != 0;
        break;
    default:
        break;
    }
    // Only the pressed state is reported, as the top bit; keys and buttons not listed always read
    // as up.
    return down ? static_cast<std::int16_t>(0x8000) : 0;
}

LRESULT GridWindow::DefaultProc(HWND, UINT, WPARAM, LPARAM)
{
    // Marks for sendTranslated that the engine fell through to the default handling.
    defaulted_ = true;
    return 0;
}

void GridWindow::WindowDestroyed(HWND hwnd)
{
    if (hwnd != hwnd_) {
        return;
    }
    hwnd_ = 0;
    // All timers are stopped, since none may send to a window that no longer exists.
    for (const auto& [qtId, id] : timers_) {
        killTimer(qtId);
    }
    timers_.clear();
    // The widget deletes itself later when the engine destroyed its window on its own; during the
    // destructor it is already being destroyed.
    if (!destroying_) {
        deleteLater();
    }
}

} // namespace tabulon
