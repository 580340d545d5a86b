/*
 * Connects the grid engine's in-cell editors, drop-down list and pane scroll bars to Qt widgets.
 * Each widget carries a ChildWindow that is handed to CreateWindowEx, so an engine handle reaches
 * its widget through WindowServices, while QtEditors and QtScrollBars keep handle-to-QPointer maps
 * for their own calls and find nothing once a widget is deleted. A key typed into an editor goes
 * first to the engine's editor procedure, and only what that procedure passes back through
 * CallBaseProc reaches the Qt widget. The engine speaks UTF-8 byte offsets with line breaks as CR
 * LF, and the editors convert to and from Qt character positions.
 */
#include "control/QtHosts.h"

#include "control/GridWindow.h"
#include "control/QPainterDeviceContext.h"
#include "control/QtPlatform.h"
#include "engine/Messages.h"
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
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <utility>

namespace tabulon {

namespace {

// Window class of the pane scroll bars, registered with DefWindowProc the first time a bar is
// created.
constexpr const char* kScrollBarClassName = "TabulonScrollBar";

// Editor window styles the Qt editors follow.
constexpr std::uint32_t kCenter = 0x1;
constexpr std::uint32_t kRight = 0x2;
constexpr std::uint32_t kMultiLine = 0x4;
constexpr std::uint32_t kAutoHScroll = 0x80;

// The explicit length means the view need not end in a null character.
QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The grid window widget of an engine window, or null when the window has no widget (a grid made without
// a screen).
GridWindow* GridWidget(HWND grid)
{
    // Yields null when the grid's services object is not a GridWindow.
    return dynamic_cast<GridWindow*>(&Services(grid));
}

// The Qt key of a virtual-key code, for handing a possibly replaced key to a Qt widget.
int QtKeyFor(std::uint32_t vk)
{
    // Qt numbers A to Z, 0 to 9 and F1 to F24 in the same order as the virtual keys, so an offset
    // maps them: 'C' gives Key_A + 2, which is Key_C.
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
        // 0 means no Qt key; BaseKeyDown then drops the key.
        return 0;
    }
}

// An in-cell editor as the host sees it: its text in the engine's form (line breaks as CR LF) and positions
// counted in that form.
class EditorField {
public:
    virtual ~EditorField() = default;

    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual std::pair<int, int> Selection() const = 0; // start and end; both the caret without a selection
    virtual void Select(int from, int to) = 0;         // the caret ends at to
    virtual void Insert(const QString& typed) = 0;
    virtual bool TakesLineBreaks() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool ReadOnly() const = 0;
    // The base control's handling of a key and of a typed character.
    virtual void BaseKeyDown(std::uint32_t vk) = 0;
    virtual void BaseChar(char32_t ch) = 0;

    // A cross cast: each concrete field derives from a QWidget as well as from EditorField.
    QWidget& Widget() { return dynamic_cast<QWidget&>(*this); }

    // Enforced only by typing through CellEditor::Type; SetText ignores it.
    int limit = 0; // bytes, 0 = none
};

// The window services of a child widget of a grid window (an editor, the list, a scroll bar). Coordinates
// of child widgets are the grid's client coordinates; the popup list is placed in screen coordinates.
class ChildWindow final : public WindowServices {
public:
    // The widget is not deleted here; WindowDestroyed schedules its deletion.
    ChildWindow(QWidget* widget, HWND grid) : widget_(widget), grid_(grid) {}

    // Set once CreateWindowEx succeeds and reset to 0 when the window is destroyed; handlers check
    // it before sending messages.
    HWND hwnd = 0;

    HWND Grid() const { return grid_; }

    // The rectangle is ignored: the whole widget repaints.
    void InvalidateRect(HWND, const RECT*, bool) override { widget_->update(); }
    void ValidateRect(HWND, const RECT*) override {}
    void UpdateWindow(HWND) override {}
    void RedrawWindow(HWND) override { widget_->update(); }
    void ScrollWindow(HWND, int, int, const RECT*) override { widget_->update(); }
    // No device context: the Qt widget paints itself.
    DeviceContext* BeginPaint(HWND, RECT*) override { return nullptr; }
    void EndPaint(HWND) override {}
    DeviceContext* GetDC(HWND) override { return nullptr; }
    void ReleaseDC(HWND, DeviceContext*) override {}
    RECT GetClientRect(HWND) override { return RECT{0, 0, widget_->width(), widget_->height()}; }
    // The rectangle is in the grid's client coordinates. A child widget is moved through screen
    // coordinates into its parent's coordinates; a top-level widget (the popup list) takes the
    // rectangle as given.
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
    // Reports this window only while its widget holds the mouse grab.
    HWND GetCapture() override { return QWidget::mouseGrabber() == widget_ ? hwnd : 0; }
    void SetCursor(HCURSOR cursor) override { widget_->setCursor(CursorForHandle(cursor)); }
    POINT GetCursorPos() override
    {
        const QPoint p = QCursor::pos();
        return POINT{p.x(), p.y()};
    }
    void CreateCaret(HWND, int, int) override {}
    void SetCaretPos(int, int) override {}
    // An editor shows its caret while it takes typing: a hidden caret makes the editor read-only.
    void ShowCaret(HWND) override
    {
        if (auto* field = dynamic_cast<EditorField*>(widget_)) {
            field->SetReadOnly(false);
        }
    }
    void HideCaret(HWND) override
    {
        if (auto* field = dynamic_cast<EditorField*>(widget_)) {
            field->SetReadOnly(true);
        }
    }
    void DestroyCaret() override {}
    void SetFocus(HWND) override { widget_->setFocus(Qt::OtherFocusReason); }
    HWND GetFocus() override { return widget_->hasFocus() ? hwnd : 0; }
    std::int16_t GetKeyState(int virtualKey) override
    {
        // The child tracks no keys itself, so it asks the grid; 0 once the grid is gone.
        return IsWindow(grid_) ? Services(grid_).GetKeyState(virtualKey) : 0;
    }
    LRESULT DefaultProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    // Reacts only to its own handle. Deletion is deferred with deleteLater, because the widget may
    // still be inside its own event handler, for instance in keyPressEvent waiting for SendMessage
    // to return.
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

// Every key first goes to the engine's editor procedure as WM_KEYDOWN (or WM_SYSKEYDOWN) and WM_CHAR; what
// the procedure hands back to the base control is done here, on the Qt widget Base.
template <class Base> class CellEditor : public Base, public EditorField {
public:
    // The widget stays hidden until the engine shows it through ShowWindow.
    CellEditor(QWidget* parent, HWND grid) : Base(parent), window(this, grid)
    {
        this->setAttribute(Qt::WA_InputMethodEnabled);
        this->hide();
        // Once a character did not fit, typing stops there until the text or the caret changes: a
        // shorter character after it would otherwise land in its place.
        QObject::connect(this, &Base::textChanged, this, [this] { full_ = false; });
        QObject::connect(this, &Base::cursorPositionChanged, this, [this] { full_ = false; });
    }

    ChildWindow window;

    // A Return in a multi-line field becomes CR LF through Type, so the byte limit applies. Any
    // other key reuses the Qt key and modifiers of the key press in progress when the engine hands
    // back that same key; a replaced key gets QtKeyFor and the current modifiers. For example, if
    // the procedure turns Return into VK_DOWN, Key_Return maps to VK_RETURN, not VK_DOWN, so
    // Key_Down is sent.
    void BaseKeyDown(std::uint32_t vk) override
    {
        if (vk == VK_RETURN && TakesLineBreaks()) {
            Type(QStringLiteral("\r\n"));
            return;
        }
        // current_ is set only during keyPressEvent; a call outside it gets no modifiers.
        const Qt::KeyboardModifiers modifiers = current_ ? current_->modifiers() : Qt::NoModifier;
        const int key =
            current_ && GridWindow::VirtualKeyFor(current_->key()) == vk ? current_->key() : QtKeyFor(vk);
        if (key == 0) {
            return;
        }
        // Without its text: the characters come as WM_CHAR of their own.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString());
        Base::keyPressEvent(&event);
    }

    void BaseChar(char32_t ch) override
    {
        // Control characters and DEL are dropped; printable ones pass through Type and so through
        // the byte limit.
        if (ch < 0x20 || ch == 0x7F) {
            return;
        }
        Type(QString::fromUcs4(&ch, 1));
    }

protected:
    bool event(QEvent* e) override
    {
        // The keys that end or abort the edit are the editor's, before any shortcut of the window around
        // the grid: Escape aborts the edit and must not also close that window.
        if (e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (EndsOrAbortsEdit(k)) {
                e->accept();
                return true;
            }
        }
        // Tab is the editor procedure's to decide, not the focus chain's.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return Base::event(e);
    }

    // Only keys without Ctrl, Alt or Meta count (Shift is allowed), and only while the editor has
    // a live grid; the key is compared with the edit keys the grid reports for indexes 2 and 3.
    bool EndsOrAbortsEdit(const QKeyEvent* k) const
    {
        const HWND grid = window.Grid();
        if (window.hwnd == 0 || !IsWindow(grid) ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            return false;
        }
        const std::uint32_t vk = GridWindow::VirtualKeyFor(k->key());
        return vk != 0 && (vk == static_cast<std::uint32_t>(SendMessage(grid, TBM_GETEDITKEYS, 2, 0)) ||
                           vk == static_cast<std::uint32_t>(SendMessage(grid, TBM_GETEDITKEYS, 3, 0)));
    }

    // Any SendMessage may destroy the editor, so the handle is copied first (window.hwnd becomes 0
    // on destruction) and the QPointer tells whether this object still exists.
    void keyPressEvent(QKeyEvent* e) override
    {
        const QPointer<QWidget> self(this);
        const HWND hwnd = window.hwnd;
        current_ = e;
        const std::uint32_t vk = GridWindow::VirtualKeyFor(e->key());
        const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
        if (vk != 0 && hwnd != 0) {
            // lParam 1 is a repeat count of one; Alt turns the message into WM_SYSKEYDOWN.
            SendMessage(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
        }
        // Characters are sent only without Alt and Ctrl, one WM_CHAR each, stopping as soon as the
        // editor or its window is gone.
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
        // current_ is cleared only while the object is still alive.
        if (self) {
            current_ = nullptr;
        }
        // Accepted in every case so the key never goes on to the parent widget.
        e->accept();
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        const std::uint32_t vk = GridWindow::VirtualKeyFor(e->key());
        if (vk != 0 && window.hwnd != 0) {
            const bool alt = (e->modifiers() & Qt::AltModifier) != 0;
            // lParam is a repeat count of one with the previous-state and transition bits set, as
            // Win32 key-up messages carry.
            SendMessage(window.hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        }
        e->accept();
    }

    // Input-method commits (dead keys, composed characters) arrive as characters.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        const QPointer<QWidget> self(this);
        const HWND hwnd = window.hwnd;
        // Each committed character goes as its own WM_CHAR, with the same stop conditions as in
        // keyPressEvent.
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
        const QPointer<QWidget> self(this);
        Base::focusInEvent(e);
        // The base handler runs first; the QPointer covers a base handler that leads to this
        // editor's destruction.
        if (self && window.hwnd != 0 && e->reason() != Qt::PopupFocusReason) {
            SendMessage(window.hwnd, WM_SETFOCUS, 0, 0);
        }
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        const QPointer<QWidget> self(this);
        Base::focusOutEvent(e);
        if (self && window.hwnd != 0 && e->reason() != Qt::PopupFocusReason) {
            SendMessage(window.hwnd, WM_KILLFOCUS, 0, 0);
        }
    }

private:
    // Typed text goes in only whole and within the byte limit (a line break counts as its two bytes).
    void Type(const QString& typed)
    {
        if (ReadOnly()) {
            return;
        }
        if (limit > 0) {
            const QString text = Text();
            const auto [start, end] = Selection();
            const qsizetype kept = text.toUtf8().size() - text.mid(start, end - start).toUtf8().size();
            // Once full_ is set, every further character is refused until textChanged or
            // cursorPositionChanged clears it.
            if (full_ || kept + typed.toUtf8().size() > limit) {
                full_ = true;
                return;
            }
        }
        Insert(typed);
    }

    QKeyEvent* current_ = nullptr;
    bool full_ = false; // a typed character did not fit the byte limit
};

// The edit box and the combo field: one line.
class CellEdit final : public CellEditor<QLineEdit> {
public:
    // No frame, so the editor fills the cell rectangle.
    CellEdit(QWidget* parent, HWND grid) : CellEditor(parent, grid) { setFrame(false); }

    QString Text() const override { return text(); }
    void SetText(const QString& text) override { setText(text); }
    std::pair<int, int> Selection() const override
    {
        if (!hasSelectedText()) {
            return {cursorPosition(), cursorPosition()};
        }
        return {selectionStart(), selectionEnd()};
    }
    // setSelection takes a start and a length, leaving the caret at from plus the length, which is
    // to.
    void Select(int from, int to) override { setSelection(from, to - from); }
    void Insert(const QString& typed) override { insert(typed); }
    bool TakesLineBreaks() const override { return false; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool ReadOnly() const override { return isReadOnly(); }
};

// The edit box of a multi-line column. The document keeps a line break as one character; the engine
// counts and stores it as CR LF.
class CellTextEdit final : public CellEditor<QPlainTextEdit> {
public:
    // Wrapping follows the widget width unless the auto-hscroll style is set; the scroll bars are
    // off, Tab stays in the field and the document margin is 1.
    CellTextEdit(QWidget* parent, HWND grid, bool wrap, Qt::Alignment alignment) : CellEditor(parent, grid)
    {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        setTabChangesFocus(false);
        document()->setDocumentMargin(1);
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }

    // Breaks become CR LF so byte counts and positions match the engine's text.
    QString Text() const override
    {
        QString text = toPlainText();
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return text;
    }
    void SetText(const QString& text) override
    {
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        setPlainText(lines);
    }
    // Document positions are converted with ToEngine, so the host always sees CR LF positions.
    std::pair<int, int> Selection() const override
    {
        const QTextCursor c = textCursor();
        const QString lines = toPlainText();
        return {ToEngine(lines, c.selectionStart()), ToEngine(lines, c.selectionEnd())};
    }
    void Select(int from, int to) override
    {
        const QString lines = toPlainText();
        QTextCursor c = textCursor();
        c.setPosition(ToDocument(lines, from));
        c.setPosition(ToDocument(lines, to), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void Insert(const QString& typed) override
    {
        QString lines = typed;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        insertPlainText(lines);
    }
    bool TakesLineBreaks() const override { return true; }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    bool ReadOnly() const override { return isReadOnly(); }

private:
    // Adds one for each line break before the position. In "ab\ncd", document position 4 (before
    // 'd') has one break before it and becomes 5, which is 'd' in "ab\r\ncd".
    static int ToEngine(const QString& lines, int position)
    {
        return position + static_cast<int>(lines.left(position).count(QLatin1Char('\n')));
    }
    // A position between the CR and the LF of a break falls before the break.
    static int ToDocument(const QString& lines, int position)
    {
        int engine = 0;
        int index = 0;
        while (index < lines.size()) {
            const int width = lines[index] == QLatin1Char('\n') ? 2 : 1;
            if (engine + width > position) {
                break;
            }
            engine += width;
            ++index;
        }
        return index;
    }
};

// The drop-down list: a popup under the cell. Its keys and clicks go to the engine's list procedure; typed
// characters go on to the combo field, which keeps the keyboard while the list is open.
class CellList final : public QListWidget {
public:
    // A frameless popup that never takes focus, so the combo field keeps the keyboard while the
    // list is open.
    CellList(QWidget* parent, HWND grid) : QListWidget(parent), window(this, grid)
    {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::SingleSelection);
        hide();
    }

    ChildWindow window;
    // Handle of the combo field that typed characters go to; 0 when there is none.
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
        // Characters are forwarded only without Alt and only while the list and its combo field
        // still exist.
        if (self && !alt && combo != 0 && IsWindow(combo)) {
            for (const char32_t c : e->text().toUcs4()) {
                if (c >= 0x20 && c != 0x7F) {
                    SendMessage(combo, WM_CHAR, c, 1);
                }
            }
        }
        e->accept();
    }

    // Every button is reported as the left button.
    void mousePressEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONDOWN, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONDBLCLK, e); }
    void mouseMoveEvent(QMouseEvent* e) override { SendMouse(WM_MOUSEMOVE, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { SendMouse(WM_LBUTTONUP, e); }

    // A popup closes by itself on a click elsewhere: the list procedure hears it as the loss of the focus.
    void hideEvent(QHideEvent* e) override
    {
        QListWidget::hideEvent(e);
        // Runs on any hide, including the engine's own ShowWindow(false), so the list procedure
        // hears WM_KILLFOCUS then too.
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
        // The position is in the list's own coordinates; each coordinate is cut to 16 bits as
        // MAKELONG packs it, so a negative one keeps its low word.
        const QPoint p = e->position().toPoint();
        SendMessage(window.hwnd, message, MK_LBUTTON,
                    static_cast<LPARAM>(
                        MAKELONG(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y()))));
        e->accept();
    }
};

// Creates the editors and lists the engine asks for and answers its calls by handle; each call
// looks the handle up and does nothing, or returns 0, -1 or an empty value, when the handle is
// unknown or its widget is gone.
class QtEditors final : public EditorHost {
public:
    // Returns 0 when the grid has no widget or CreateWindowEx fails, deleting the new widget in
    // that case. The widget comes before the handle because CreateWindowEx takes its ChildWindow;
    // the handle is stored back afterwards.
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
            // The rectangle is used as it is, unlike an editor's, which MoveWindow maps from grid
            // client coordinates.
            list->setGeometry(ToQRect(rect));
            return hwnd;
        }
        // Right wins over center: kRight | kCenter gives AlignRight.
        const Qt::Alignment horizontal = (style & kRight)    ? Qt::AlignRight
                                         : (style & kCenter) ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
        EditorField* field = nullptr;
        ChildWindow* window = nullptr;
        // Only an edit box with the multi-line style gets the multi-line field; a combo field is
        // always one line.
        if (kind == EditorKind::EditBox && (style & kMultiLine)) {
            auto* edit = new CellTextEdit(host, grid, !(style & kAutoHScroll), horizontal);
            field = edit;
            window = &edit->window;
        } else {
            auto* edit = new CellEdit(host, grid);
            edit->setAlignment(Qt::AlignVCenter | horizontal);
            field = edit;
            window = &edit->window;
        }
        const HWND hwnd = CreateWindowEx(className, "", style, rect, grid, 0, window);
        if (hwnd == 0) {
            // Deleted through its QWidget, as the field is known here only by its EditorField
            // base.
            delete &field->Widget();
            return 0;
        }
        window->hwnd = hwnd;
        edits_[hwnd] = &field->Widget();
        if (kind == EditorKind::ComboBox) {
            lastCombo_[grid] = hwnd;
        }
        // Places the widget by mapping the grid client rectangle into its parent's coordinates.
        window->MoveWindow(hwnd, rect);
        return hwnd;
    }

    // The maps forget the handle first, so later calls find nothing; DestroyWindow then reaches
    // WindowDestroyed, which deletes the widget later.
    void DestroyEditor(HWND editor) override
    {
        edits_.erase(editor);
        lists_.erase(editor);
        DestroyWindow(editor);
    }

    // Lists are not in edits_, so a list's base procedure does nothing. Only key-down and
    // character messages act on the widget; lParam is not used.
    LRESULT CallBaseProc(HWND editor, UINT message, WPARAM wParam, LPARAM) override
    {
        EditorField* edit = Edit(editor);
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
            // Tells the grid the editor wants arrow keys and characters.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return 0;
        }
    }

    void SetText(HWND editor, std::string_view text) override
    {
        if (EditorField* edit = Edit(editor)) {
            edit->SetText(Q(text));
        }
    }
    std::string GetText(HWND editor) override
    {
        EditorField* edit = Edit(editor);
        // toStdString gives UTF-8, the engine's form.
        return edit ? edit->Text().toStdString() : std::string();
    }
    // start and end are UTF-8 byte offsets. The pair (0, -1) selects everything; otherwise each
    // offset is clamped to the text and turned into a character index by decoding the bytes before
    // it, and a negative end means the end of the text. In "éa" (bytes C3 A9 61), byte 2 becomes
    // index 1.
    void SetSel(HWND editor, int start, int end) override
    {
        EditorField* edit = Edit(editor);
        if (!edit) {
            return;
        }
        const QString text = edit->Text();
        const QByteArray bytes = text.toUtf8();
        if (start == 0 && end == -1) {
            edit->Select(0, static_cast<int>(text.size()));
            return;
        }
        const auto index = [&](int byte) {
            return static_cast<int>(
                QString::fromUtf8(bytes.left(std::clamp<qsizetype>(byte, 0, bytes.size()))).size());
        };
        edit->Select(index(start), index(end < 0 ? static_cast<int>(bytes.size()) : end));
    }
    // The reverse of SetSel: each character index becomes the byte length of the text before it,
    // so a caret after "é" in "éa" reports 2.
    POINT GetSel(HWND editor) override
    {
        EditorField* edit = Edit(editor);
        if (!edit) {
            return {};
        }
        const QString text = edit->Text();
        const auto bytes = [&](int index) { return static_cast<int>(text.left(index).toUtf8().size()); };
        const auto [start, end] = edit->Selection();
        return POINT{bytes(start), bytes(end)};
    }
    // 0 removes the limit.
    void SetLimitText(HWND editor, int bytes) override
    {
        if (EditorField* edit = Edit(editor)) {
            edit->limit = bytes;
        }
    }
    // A null font restores the parent's font. The same font is given to every list whose combo
    // field is this editor.
    void SetFont(HWND editor, const LOGFONT* font) override
    {
        if (EditorField* field = Edit(editor)) {
            QWidget& edit = field->Widget();
            edit.setFont(font ? ToQFont(*font) : edit.parentWidget()->font());
            for (auto& [hwnd, list] : lists_) {
                if (list && list->combo == editor) {
                    list->setFont(edit.font());
                }
            }
        }
    }
    // Text colours the typed text and Base the field's background.
    void SetColors(HWND editor, COLORREF text, COLORREF back) override
    {
        if (EditorField* field = Edit(editor)) {
            QWidget& edit = field->Widget();
            QPalette p = edit.palette();
            p.setColor(QPalette::Text, ToQColor(text));
            p.setColor(QPalette::Base, ToQColor(back));
            edit.setPalette(p);
        }
    }

    void ClearItems(HWND list) override
    {
        if (CellList* l = List(list)) {
            l->clear();
        }
    }
    // Items are appended, so the new item's index is the count minus one.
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
        // item returns null for an index out of range, which gives an empty string.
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
    // The first item, in list order, whose text starts with the prefix, ignoring case; -1 when
    // none does.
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
        // The first row's height when there are items, else the height of a line in the list's
        // font.
        return l->count() > 0 ? l->sizeHintForRow(0) : l->fontMetrics().height();
    }

private:
    // A widget Qt has already deleted leaves a null QPointer, and casting null yields null.
    EditorField* Edit(HWND hwnd)
    {
        const auto it = edits_.find(hwnd);
        return it != edits_.end() ? dynamic_cast<EditorField*>(it->second.data()) : nullptr;
    }
    CellList* List(HWND hwnd)
    {
        const auto it = lists_.find(hwnd);
        return it != lists_.end() ? it->second.data() : nullptr;
    }
    std::map<HWND, QPointer<QWidget>> edits_;
    std::map<HWND, QPointer<CellList>> lists_;
    // Used only to attach each new list to its grid's latest combo field.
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
            // Actions without a scroll code (such as SliderNoAction) send nothing.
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
            // wParam carries the code in the low word and the slider position, cut to 16 bits, in
            // the high word; lParam is the bar's handle, so the grid can tell its bars apart.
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
    // Returns 0 when the grid has no widget or CreateWindowEx fails, deleting the bar then. The
    // bar starts with an empty rectangle and is hidden; the engine places and shows it through its
    // ChildWindow.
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
    // The map forgets the handle before DestroyWindow, which deletes the bar later through
    // WindowDestroyed.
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
            // Qt keeps the value within the range last set.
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
            // The page step is both the step of a page action and the size of the thumb.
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

// Constructed on the first call and shared by every grid afterwards.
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
