#include "control/QtHosts.h"

#include "control/GridWindow.h"
#include "control/QPainterDeviceContext.h"
#include "control/QtPlatform.h"
#include "engine/WindowTable.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace tabulon {

namespace {

constexpr const char* kScrollBarClassName = "TabulonScrollBar";

QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The grid window widget of an engine window, or null when the window has no widget (a grid made without
// a screen).
GridWindow* GridWidget(HWND grid)
{
    return dynamic_cast<GridWindow*>(&Services(grid));
}

// The Qt key of a virtual-key code, for handing a possibly replaced key to a Qt widget.
int QtKeyFor(std::uint32_t vk)
{
    if (vk >= 'A' && vk <= 'Z') {
        return Qt::Key_A + static_cast<int>(vk - 'A');
    }
    if (vk >= '0' && vk <= '9') {
        return Qt::Key_0 + static_cast<int>(vk - '0');
    }
    if (vk >= VK_F1 && vk <= VK_F1 + 23) {
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    }
    switch (vk) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

// The window services of a child widget of a grid window (an editor, the list, a scroll bar). Coordinates
// of child widgets are the grid's client coordinates; the popup list is placed in screen coordinates.
class ChildWindow final : public WindowServices {
public:
    ChildWindow(QWidget* widget, HWND grid) : widget_(widget), grid_(grid) {}

    HWND hwnd = 0;

    void InvalidateRect(HWND, const RECT*, bool) override { widget_->update(); }
    void ValidateRect(HWND, const RECT*) override {}
    void UpdateWindow(HWND) override {}
    void RedrawWindow(HWND) override { widget_->update(); }
    void ScrollWindow(HWND, int, int, const RECT*) override { widget_->update(); }
    DeviceContext* BeginPaint(HWND, RECT*) override { return nullptr; }
    void EndPaint(HWND) override {}
    DeviceContext* GetDC(HWND) override { return nullptr; }
    void ReleaseDC(HWND, DeviceContext*) override {}
    RECT GetClientRect(HWND) override { return RECT{0, 0, widget_->width(), widget_->height()}; }
    void MoveWindow(HWND, const RECT& rect) override
    {
        QRect r = ToQRect(rect);
        if (!widget_->isWindow() && IsWindow(grid_)) {
            const POINT p = Services(grid_).ClientToScreen(grid_, POINT{rect.left, rect.top});
            r.moveTopLeft(widget_->parentWidget()->mapFromGlobal(QPoint(p.x, p.y)));
        }
        widget_->setGeometry(r);
    }
    void ShowWindow(HWND, bool show) override { widget_->setVisible(show); }
    bool IsWindowVisible(HWND) override { return widget_->isVisible(); }
    POINT ClientToScreen(HWND, POINT pt) override
    {
        const QPoint p = widget_->mapToGlobal(QPoint(pt.x, pt.y));
        return POINT{p.x(), p.y()};
    }
    POINT ScreenToClient(HWND, POINT pt) override
    {
        const QPoint p = widget_->mapFromGlobal(QPoint(pt.x, pt.y));
        return POINT{p.x(), p.y()};
    }
    void SetTimer(HWND, UINT, UINT) override {}
    void KillTimer(HWND, UINT) override {}
    void SetCapture(HWND) override { widget_->grabMouse(); }
    void ReleaseCapture() override
    {
        if (QWidget::mouseGrabber() == widget_) {
            widget_->releaseMouse();
        }
    }
    HWND GetCapture() override { return QWidget::mouseGrabber() == widget_ ? hwnd : 0; }
    void SetCursor(HCURSOR cursor) override { widget_->setCursor(CursorForHandle(cursor)); }
    POINT GetCursorPos() override
    {
        const QPoint p = QCursor::pos();
        return POINT{p.x(), p.y()};
    }
    void CreateCaret(HWND, int, int) override {}
    void SetCaretPos(int, int) override {}
    // A line edit shows its caret while it takes typing: a hidden caret makes the editor read-only.
    void ShowCaret(HWND) override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
            edit->setReadOnly(false);
        }
    }
    void HideCaret(HWND) override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
            edit->setReadOnly(true);
        }
    }
    void DestroyCaret() override {}
    void SetFocus(HWND) override { widget_->setFocus(Qt::OtherFocusReason); }
    HWND GetFocus() override { return widget_->hasFocus() ? hwnd : 0; }
    std::int16_t GetKeyState(int virtualKey) override
    {
        return IsWindow(grid_) ? Services(grid_).GetKeyState(virtualKey) : 0;
    }
    LRESULT DefaultProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    void WindowDestroyed(HWND destroyed) override
    {
        if (destroyed != hwnd) {
            return;
        }
        hwnd = 0;
        widget_->hide();
        widget_->deleteLater();
    }

private:
    QWidget* widget_;
    HWND grid_;
};

// The edit box and the combo field. Every key first goes to the engine's editor procedure as WM_KEYDOWN (or
// WM_SYSKEYDOWN) and WM_CHAR; what the procedure hands back to the base control is done here.
class CellEdit final : public QLineEdit {
public:
    CellEdit(QWidget* parent, HWND grid) : QLineEdit(parent), window(this, grid)
    {
        setFrame(false);
        setAttribute(Qt::WA_InputMethodEnabled);
        hide();
        // Once a character did not fit, typing stops there until the text or the caret changes: a
        // shorter character after it would otherwise land in its place.
        connect(this, &QLineEdit::textChanged, this, [this] { full_ = false; });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { full_ = false; });
    }

    ChildWindow window;
    int limit = 0; // bytes, 0 = none

    void BaseKeyDown(std::uint32_t vk)
    {
        const Qt::KeyboardModifiers modifiers = current_ ? current_->modifiers() : Qt::NoModifier;
        const int key =
            current_ && GridWindow::VirtualKeyFor(current_->key()) == vk ? current_->key() : QtKeyFor(vk);
        if (key == 0) {
            return;
        }
        // Without its text: the characters come as WM_CHAR of their own.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString());
        QLineEdit::keyPressEvent(&event);
    }

    void BaseChar(char32_t ch)
    {
        if (ch < 0x20 || ch == 0x7F || isReadOnly()) {
            return;
        }
        const QString typed = QString::fromUcs4(&ch, 1);
        if (limit > 0) {
            const qsizetype kept = text().toUtf8().size() - selectedText().toUtf8().size();
            if (full_ || kept + typed.toUtf8().size() > limit) {
                full_ = true;
                return;
            }
        }
        insert(typed);
    }

protected:
    bool event(QEvent* e) override
    {
        // Tab is the editor procedure's to decide, not the focus chain's.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const QPointer<CellEdit> self(this);
        const HWND hwnd = window.hwnd;
        current_ = e;
        const std::uint32_t vk = GridWindow::VirtualKeyFor(e->key());
        const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        if (vk != 0 && hwnd != 0) {
            SendMessage(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
        }
        if (!alt && !(e->modifiers() & Qt::ControlModifier)) {
            for (const char32_t c : e->text().toUcs4()) {
                if (!self || window.hwnd == 0 || !IsWindow(hwnd)) {
                    break;
                }
                if (c >= 0x20 && c != 0x7F) {
                    SendMessage(hwnd, WM_CHAR, c, 1);
                }
            }
        }
        if (self) {
            current_ = nullptr;
        }
        e->accept();
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        const std::uint32_t vk = GridWindow::VirtualKeyFor(e->key());
        if (vk != 0 && window.hwnd != 0) {
            const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
            SendMessage(window.hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        }
        e->accept();
    }

    // Input-method commits (dead keys, composed characters) arrive as characters.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QPointer<CellEdit> self(this);
        const HWND hwnd = window.hwnd;
        for (const char32_t c : e->commitString().toUcs4()) {
            if (!self || window.hwnd == 0 || !IsWindow(hwnd)) {
                break;
            }
            SendMessage(hwnd, WM_CHAR, c, 1);
        }
        e->accept();
    }

    // The drop-down list is part of the editor: the focus it takes as a popup is not the editor's loss.
    void focusInEvent(QFocusEvent* e) override
    {
        const QPointer<CellEdit> self(this);
        QLineEdit::focusInEvent(e);
        if (self && window.hwnd != 0 && e->reason() != Qt::PopupFocusReason) {
            SendMessage(window.hwnd, WM_SETFOCUS, 0, 0);
        }
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        const QPointer<CellEdit> self(this);
        QLineEdit::focusOutEvent(e);
        if (self && window.hwnd != 0 && e->reason() != Qt::PopupFocusReason) {
            SendMessage(window.hwnd, WM_KILLFOCUS, 0, 0);
        }
    }

private:
    QKeyEvent* current_ = nullptr;
    bool full_ = false; // a typed character did not fit the byte limit
};

// The drop-down list: a popup under the cell. Its keys and clicks go to the engine's list procedure; typed
// characters go on to the combo field, which keeps the keyboard while the list is open.
class CellList final : public QListWidget {
public:
    CellList(QWidget* parent, HWND grid) : QListWidget(parent), window(this, grid)
    {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::SingleSelection);
        hide();
    }

    ChildWindow window;
    HWND combo = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QPointer<CellList> self(this);
        const std::uint32_t vk = GridWindow::VirtualKeyFor(e->key());
        const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        if (vk != 0 && window.hwnd != 0) {
            SendMessage(window.hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
        }
        if (self && !alt && combo != 0 && IsWindow(combo)) {
            for (const char32_t c : e->text().toUcs4()) {
                if (c >= 0x20 && c != 0x7F) {
                    SendMessage(combo, WM_CHAR, c, 1);
                }
            }
        }
        e->accept();
    }

    void mousePressEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONDOWN, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONDBLCLK, e); }
    void mouseMoveEvent(QMouseEvent* e) override { SendMouse(WM_MOUSEMOVE, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONUP, e); }

    // A popup closes by itself on a click elsewhere: the list procedure hears it as the loss of the focus.
    void hideEvent(QHideEvent* e) override
    {
        QListWidget::hideEvent(e);
        if (window.hwnd != 0) {
            SendMessage(window.hwnd, WM_KILLFOCUS, 0, 0);
        }
    }

private:
    void SendMouse(UINT message, QMouseEvent* e)
    {
        if (window.hwnd == 0) {
            return;
        }
        const QPoint p = e->position().toPoint();
        SendMessage(window.hwnd, message, MK_LBUTTON,
                    static_cast<LPARAM>(
                        MAKELONG(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y()))));
        e->accept();
    }
};

class QtEditors final : public EditorHost {
public:
    HWND CreateEditor(EditorKind kind, HWND grid, const char* className, const RECT& rect,
                      std::uint32_t style) override
    {
        GridWindow* host = GridWidget(grid);
        if (!host) {
            return 0;
        }
        if (kind == EditorKind::ListBox) {
            auto* list = new CellList(host, grid);
            const HWND hwnd = CreateWindowEx(className, "", style, rect, grid, 0, &list->window);
            if (hwnd == 0) {
                delete list;
                return 0;
            }
            list->window.hwnd = hwnd;
            // The list belongs to the combo field made just before it for the same grid.
            const auto combo = lastCombo_.find(grid);
            list->combo = combo != lastCombo_.end() ? combo->second : 0;
            lists_[hwnd] = list;
            list->setGeometry(ToQRect(rect));
            return hwnd;
        }
        auto* edit = new CellEdit(host, grid);
        const HWND hwnd = CreateWindowEx(className, "", style, rect, grid, 0, &edit->window);
        if (hwnd == 0) {
            delete edit;
            return 0;
        }
        edit->window.hwnd = hwnd;
        edits_[hwnd] = edit;
        if (kind == EditorKind::ComboBox) {
            lastCombo_[grid] = hwnd;
        }
        // A multi-line editor may be made taller than its row: its text starts at the top.
        const Qt::Alignment vertical = (style & 0x4) ? Qt::AlignTop : Qt::AlignVCenter;
        edit->setAlignment(vertical | ((style & 0x2)   ? Qt::AlignRight
                                       : (style & 0x1) ? Qt::AlignHCenter
                                                       : Qt::AlignLeft));
        edit->window.MoveWindow(hwnd, rect);
        return hwnd;
    }

    void DestroyEditor(HWND editor) override
    {
        edits_.erase(editor);
        lists_.erase(editor);
        DestroyWindow(editor);
    }

    LRESULT CallBaseProc(HWND editor, UINT message, WPARAM wParam, LPARAM) override
    {
        CellEdit* edit = Edit(editor);
        if (!edit) {
            return 0;
        }
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            edit->BaseKeyDown(static_cast<std::uint32_t>(wParam));
            return 0;
        case WM_CHAR:
            edit->BaseChar(static_cast<char32_t>(wParam));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return 0;
        }
    }

    void SetText(HWND editor, std::string_view text) override
    {
        if (CellEdit* edit = Edit(editor)) {
            edit->setText(Q(text));
        }
    }
    std::string GetText(HWND editor) override
    {
        CellEdit* edit = Edit(editor);
        return edit ? edit->text().toStdString() : std::string();
    }
    void SetSel(HWND editor, int start, int end) override
    {
        CellEdit* edit = Edit(editor);
        if (!edit) {
            return;
        }
        if (start == 0 && end == -1) {
            edit->selectAll();
            return;
        }
        const QByteArray bytes = edit->text().toUtf8();
        const auto index = [&](int byte) {
            return static_cast<int>(
                QString::fromUtf8(bytes.left(std::clamp<qsizetype>(byte, 0, bytes.size()))).size());
        };
        const int from = index(start);
        edit->setSelection(from, index(end < 0 ? static_cast<int>(bytes.size()) : end) - from);
    }
    POINT GetSel(HWND editor) override
    {
        CellEdit* edit = Edit(editor);
        if (!edit) {
            return {};
        }
        const QString text = edit->text();
        const auto bytes = [&](int index) { return static_cast<int>(text.left(index).toUtf8().size()); };
        if (!edit->hasSelectedText()) {
            const int caret = bytes(edit->cursorPosition());
            return POINT{caret, caret};
        }
        const int start = edit->selectionStart();
        return POINT{bytes(start), bytes(start + static_cast<int>(edit->selectedText().size()))};
    }
    void SetLimitText(HWND editor, int bytes) override
    {
        if (CellEdit* edit = Edit(editor)) {
            edit->limit = bytes;
        }
    }
    void SetFont(HWND editor, const LOGFONT* font) override
    {
        if (CellEdit* edit = Edit(editor)) {
            edit->setFont(font ? ToQFont(*font) : edit->parentWidget()->font());
            for (auto& [hwnd, list] : lists_) {
                if (list && list->combo == editor) {
                    list->setFont(edit->font());
                }
            }
        }
    }
    void SetColors(HWND editor, COLORREF text, COLORREF back) override
    {
        if (CellEdit* edit = Edit(editor)) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Text, ToQColor(text));
            p.setColor(QPalette::Base, ToQColor(back));
            edit->setPalette(p);
        }
    }

    void ClearItems(HWND list) override
    {
        if (CellList* l = List(list)) {
            l->clear();
        }
    }
    int AddItem(HWND list, std::string_view text) override
    {
        CellList* l = List(list);
        if (!l) {
            return -1;
        }
        l->addItem(Q(text));
        return l->count() - 1;
    }
    int GetItemCount(HWND list) override
    {
        CellList* l = List(list);
        return l ? l->count() : 0;
    }
    std::string GetItemText(HWND list, int index) override
    {
        CellList* l = List(list);
        const QListWidgetItem* item = l ? l->item(index) : nullptr;
        return item ? item->text().toStdString() : std::string();
    }
    void SetCurSel(HWND list, int index) override
    {
        if (CellList* l = List(list)) {
            l->setCurrentRow(index);
        }
    }
    int GetCurSel(HWND list) override
    {
        CellList* l = List(list);
        return l ? l->currentRow() : -1;
    }
    int FindItem(HWND list, std::string_view prefix) override
    {
        CellList* l = List(list);
        if (!l) {
            return -1;
        }
        const QString p = Q(prefix);
        for (int i = 0; i < l->count(); ++i) {
            if (l->item(i)->text().startsWith(p, Qt::CaseInsensitive)) {
                return i;
            }
        }
        return -1;
    }
    int GetItemHeight(HWND list) override
    {
        CellList* l = List(list);
        if (!l) {
            return 0;
        }
        return l->count() > 0 ? l->sizeHintForRow(0) : l->fontMetrics().height();
    }

private:
    CellEdit* Edit(HWND hwnd)
    {
        const auto it = edits_.find(hwnd);
        return it != edits_.end() ? it->second.data() : nullptr;
    }
    CellList* List(HWND hwnd)
    {
        const auto it = lists_.find(hwnd);
        return it != lists_.end() ? it->second.data() : nullptr;
    }
    std::map<HWND, QPointer<CellEdit>> edits_;
    std::map<HWND, QPointer<CellList>> lists_;
    std::map<HWND, HWND> lastCombo_; // grid -> its latest combo field
};

// A pane scroll bar: its actions reach the grid as WM_VSCROLL or WM_HSCROLL, with the bar as lParam.
class PaneScrollBar final : public QScrollBar {
public:
    PaneScrollBar(Qt::Orientation orientation, QWidget* parent, HWND grid)
        : QScrollBar(orientation, parent), window(this, grid)
    {
        hide();
        connect(this, &QAbstractSlider::actionTriggered, this, [this, grid](int action) {
            std::uint16_t code = 0;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                code = SB_THUMBTRACK;
                break;
            default:
                return;
            }
            const QPointer<PaneScrollBar> self(this);
            const UINT message = this->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
            SendMessage(grid, message, MAKELONG(code, static_cast<std::uint16_t>(sliderPosition())),
                        static_cast<LPARAM>(window.hwnd));
            // The grid sets the position it scrolled to; the bar keeps that instead of its own step.
            if (self) {
                setSliderPosition(value());
            }
        });
    }

    ChildWindow window;
};

class QtScrollBars final : public ScrollBarHost {
public:
    HWND CreateScrollBar(HWND grid, int controlId, bool vertical) override
    {
        GridWindow* host = GridWidget(grid);
        if (!host) {
            return 0;
        }
        if (!IsClassRegistered(kScrollBarClassName)) {
            RegisterClass(WindowClass{kScrollBarClassName, DefWindowProc, 0, 0});
        }
        auto* bar = new PaneScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, host, grid);
        const HWND hwnd = CreateWindowEx(kScrollBarClassName, "", 0, RECT{}, grid, controlId, &bar->window);
        if (hwnd == 0) {
            delete bar;
            return 0;
        }
        bar->window.hwnd = hwnd;
        bars_[hwnd] = bar;
        return hwnd;
    }
    void DestroyScrollBar(HWND bar) override
    {
        bars_.erase(bar);
        DestroyWindow(bar);
    }
    void SetRange(HWND bar, int minimum, int maximum) override
    {
        if (PaneScrollBar* b = Bar(bar)) {
            b->setRange(minimum, maximum);
        }
    }
    void SetPos(HWND bar, int pos) override
    {
        if (PaneScrollBar* b = Bar(bar)) {
            b->setValue(pos);
        }
    }
    int GetPos(HWND bar) override
    {
        PaneScrollBar* b = Bar(bar);
        return b ? b->value() : 0;
    }
    void SetPage(HWND bar, int page) override
    {
        if (PaneScrollBar* b = Bar(bar)) {
            b->setPageStep(page);
        }
    }
    void Enable(HWND bar, bool enable) override
    {
        if (PaneScrollBar* b = Bar(bar)) {
            b->setEnabled(enable);
        }
    }

private:
    PaneScrollBar* Bar(HWND hwnd)
    {
        const auto it = bars_.find(hwnd);
        return it != bars_.end() ? it->second.data() : nullptr;
    }

    std::map<HWND, QPointer<PaneScrollBar>> bars_;
};

} // namespace

EditorHost& QtEditorHost()
{
    static QtEditors host;
    return host;
}

ScrollBarHost& QtScrollBarHost()
{
    static QtScrollBars host;
    return host;
}

} // namespace tabulon
