// The grid window on screen: a QWidget that owns one engine window, turns Qt events into the standard window
// messages for GridWndProc, paints through a QPainter device context and provides the window services.
#pragma once

#include "engine/Platform.h"
#include "engine/Win.h"
#include "engine/WindowTable.h"

#include <QRect>
#include <QWidget>

#include <map>
#include <memory>

namespace tabulon {

class QFontMeasureContext;
class QPainterDeviceContext;

class GridWindow : public QWidget, public WindowServices {
    Q_OBJECT
public:
    // Creates the engine window of the class (the grid class by default) as a child of the owner window,
    // which receives its notifications. The engine must be started.
    GridWindow(QWidget* parent, HWND owner, std::uint32_t style, const QString& text = {}, int controlId = 0,
               const char* className = nullptr);
    ~GridWindow() override;

    // The engine window; 0 once it is destroyed (the widget then deletes itself later).
    HWND hwnd() const { return hwnd_; }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return hwnd_ ? SendMessage(hwnd_, message, wParam, lParam) : 0;
    }

    // Virtual-key code of a Qt key (0 when it has none).
    static std::uint32_t VirtualKeyFor(int qtKey);

    // WindowServices
    void InvalidateRect(HWND hwnd, const RECT* rect, bool erase) override;
    void ValidateRect(HWND hwnd, const RECT* rect) override;
    void UpdateWindow(HWND hwnd) override;
    void RedrawWindow(HWND hwnd) override;
    void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect) override;
    DeviceContext* BeginPaint(HWND hwnd, RECT* invalid) override;
    void EndPaint(HWND hwnd) override;
    // Qt draws only inside a paint pass: outside one there is no device context, and areas invalidate
    // instead.
    DeviceContext* GetDC(HWND hwnd) override;
    void ReleaseDC(HWND hwnd, DeviceContext* dc) override;
    DeviceContext* GetMeasureDC(HWND hwnd) override;
    void FrameChanged(HWND hwnd) override;
    RECT GetClientRect(HWND hwnd) override;
    void MoveWindow(HWND hwnd, const RECT& rect) override;
    void SetWindowHeight(HWND hwnd, int height) override;
    void FocusNextItem(HWND hwnd, bool previous) override;
    void ShowWindow(HWND hwnd, bool show) override;
    bool IsWindowVisible(HWND hwnd) override;
    POINT ClientToScreen(HWND hwnd, POINT pt) override;
    POINT ScreenToClient(HWND hwnd, POINT pt) override;
    void SetTimer(HWND hwnd, UINT id, UINT intervalMs) override;
    void KillTimer(HWND hwnd, UINT id) override;
    void SetCapture(HWND hwnd) override;
    void ReleaseCapture() override;
    HWND GetCapture() override;
    void SetCursor(HCURSOR cursor) override;
    POINT GetCursorPos() override;
    void CreateCaret(HWND hwnd, int width, int height) override;
    void SetCaretPos(int x, int y) override;
    void ShowCaret(HWND hwnd) override;
    void HideCaret(HWND hwnd) override;
    void DestroyCaret() override;
    void SetFocus(HWND hwnd) override;
    HWND GetFocus() override;
    std::int16_t GetKeyState(int virtualKey) override;
    LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void WindowDestroyed(HWND hwnd) override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Sends a message translated from an event; true when the engine fell through to the default handling.
    bool sendTranslated(UINT message, WPARAM wParam, LPARAM lParam);
    void sendMouse(UINT message, QMouseEvent* event);
    // Asks the engine for the client area inside the widget (WM_NCCALCSIZE) and reports its size (WM_SIZE).
    void updateFrame();
    // The client area in widget coordinates: the widget less the frame margin of the border style.
    QRect clientArea() const;

    HWND hwnd_ = 0;
    bool destroying_ = false;
    bool defaulted_ = false;
    QPainterDeviceContext* paintContext_ = nullptr;
    QRect paintRect_;
    QRect pending_; // around what was invalidated and is not painted yet
    int margin_ = 0;
    std::unique_ptr<QFontMeasureContext> measure_;
    std::map<int, UINT> timers_; // Qt timer id -> engine timer id
};

} // namespace tabulon
