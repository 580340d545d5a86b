// The grid window adapter: Qt events reach GridWndProc as the standard window messages.
#include "support/GridTestKit.h"

#include "control/GridModule.h"
#include "control/GridWindow.h"

#include <QInputMethodEvent>
#include <QPointer>
#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Checks that a GridWindow widget turns Qt key, input-method, resize and paint events into the
// window messages its engine procedure receives, and that the widget and the engine window end
// each other's life. MessageLog puts its own procedure in front of the engine's with
// SetWindowProc, records key, character and size messages, runs an optional `before` hook and then
// forwards to the saved engine procedure. PaintLog records paint rectangles through an event
// filter. init starts the engine on a new FakePlatform's services and creates the TestOwner;
// cleanup releases the owner before the engine stops and the platform services are cleared. Each
// test builds its own GridWindow on the owner's handle.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Message&) const = default;
};

// Records the messages a grid window receives before the engine handles them.
class MessageLog {
public:
    // The hook lambda captures `this`, so the log must stay at one address while the hook is
    // installed.
    explicit MessageLog(HWND grid)
    {
        engine_ = SetWindowProc(grid, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Only these five message kinds are logged, so the comparisons ignore paint, focus and
            // other traffic.
            if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_KEYUP || m == WM_SIZE) {
                messages.push_back({m, w, l});
            }
            // The hook runs before the engine sees the message, so a test can paint into the
            // window or destroy it first.
            if (before) {
                before(h, m);
            }
            // If the hook destroyed the window, the engine procedure is not called and 0 is
            // returned.
            return IsWindow(h) ? CallWindowProc(engine_, h, m, w, l) : 0;
        });
    }
    std::vector<Message> messages;
    std::function<void(HWND, UINT)> before;

private:
    // The procedure installed before the hook, as returned by SetWindowProc; every message goes on
    // to it.
    WindowProc engine_;
};

// Records the areas of the paint events a widget receives.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        // Returning false lets the paint event still reach the widget.
        return false;
    }
};

} // namespace

class TestGridWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyPressBecomesKeyDownThenChar();
    void altKeyBecomesSysKeyDown();
    void textBeyondAsciiArrivesAsCodePoints();
    void resizeBecomesSize();
    void paintGoesThroughTheQPainterDeviceContext();
    void updateWindowPaintsOnlyWhatIsPending_data();
    void updateWindowPaintsOnlyWhatIsPending();
    void gridDestroyedInsideAKeyIsDeletedLater();
    void widgetDestructionDestroysTheEngineWindow();

private:
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<TestOwner> owner_;
};

void TestGridWindow::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    owner_ = std::make_unique<TestOwner>();
}

void TestGridWindow::cleanup()
{
    owner_.reset();
    StopGridEngine();
    SetPlatformServices({});
    platform_.reset();
}

void TestGridWindow::keyPressBecomesKeyDownThenChar()
{
    GridWindow w(nullptr, owner_->hwnd(), TBS_EDIT);
    MessageLog log(w.hwnd());
    QTest::keyClick(&w, Qt::Key_A);
    // keyClick presses and releases: WM_KEYDOWN carries the virtual key 'A' with repeat count 1,
    // WM_CHAR the lowercase text 'a' of the event, then WM_KEYUP.
    QCOMPARE(log.messages, (std::vector<Message>{{WM_KEYDOWN, 'A', 1},
                                                 {WM_CHAR, 'a', 1},
                                                 {WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u)}}));
    log.messages.clear();
    QTest::keyClick(&w, Qt::Key_Return);
    // Return maps to VK_RETURN in the first message.
    QCOMPARE(log.messages.front(), (Message{WM_KEYDOWN, VK_RETURN, 1}));
}

void TestGridWindow::altKeyBecomesSysKeyDown()
{
    GridWindow w(nullptr, owner_->hwnd(), 0);
    MessageLog log(w.hwnd());
    // keyPress sends no release, so no WM_KEYUP is expected.
    QTest::keyPress(&w, Qt::Key_X, Qt::AltModifier);
    // The Alt key itself comes first; no character follows a key pressed with Alt.
    QCOMPARE(log.messages, (std::vector<Message>{{WM_SYSKEYDOWN, VK_MENU, 1}, {WM_SYSKEYDOWN, 'X', 1}}));
}

void TestGridWindow::textBeyondAsciiArrivesAsCodePoints()
{
    GridWindow w(nullptr, owner_->hwnd(), 0);
    MessageLog log(w.hwnd());
    // For this press with text beyond ASCII the expected list holds only its character, no
    // WM_KEYDOWN.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("\u00e4"));
    QApplication::sendEvent(&w, &press);
    QInputMethodEvent commit;
    // The second code point lies outside the Basic Multilingual Plane, so QString stores it as two
    // UTF-16 units; it must still arrive as one WM_CHAR carrying 0x1F355.
    commit.setCommitString(QStringLiteral("\u0107\U0001F355"));
    QApplication::sendEvent(&w, &commit);
    QCOMPARE(log.messages,
             (std::vector<Message>{{WM_CHAR, 0xE4, 1}, {WM_CHAR, 0x107, 1}, {WM_CHAR, 0x1F355, 1}}));
}

void TestGridWindow::resizeBecomesSize()
{
    GridWindow w(nullptr, owner_->hwnd(), 0);
    MessageLog log(w.hwnd());
    w.resize(240, 130);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!log.messages.empty());
    // WM_SIZE packs width in the low word and height in the high word; back() is checked because
    // showing the window can send earlier size messages.
    QCOMPARE(log.messages.back(), (Message{WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(240, 130))}));
}

void TestGridWindow::paintGoesThroughTheQPainterDeviceContext()
{
    GridWindow w(nullptr, owner_->hwnd(), 0);
    w.resize(60, 40);
    MessageLog log(w.hwnd());
    int paints = 0;
    // The hook paints through the platform's BeginPaint and EndPaint ahead of the engine.
    log.before = [&](HWND h, UINT m) {
        if (m != WM_PAINT) {
            return;
        }
        ++paints;
        RECT invalid;
        DeviceContext* dc = Services(h).BeginPaint(h, &invalid);
        QVERIFY(dc != nullptr);
        // The invalid area covers the whole 60-pixel width of the widget.
        QCOMPARE(invalid.right, 60);
        dc->FillRect(RECT{0, 0, 60, 40}, RGB(255, 255, 255));
        dc->FillRect(RECT{10, 5, 20, 15}, RGB(255, 0, 0));
        dc->SetPen(PS_SOLID, 1, RGB(0, 0, 255));
        dc->MoveTo(0, 30);
        dc->LineTo(60, 30);
        Services(h).EndPaint(h);
    };
    // The engine itself paints nothing while redraw is off, so what the hook drew stays.
    w.send(WM_SETREDRAW, 0);
    // grab() renders the widget, which must lead to exactly one WM_PAINT.
    const QImage image = w.grab().toImage();
    QCOMPARE(paints, 1);
    // (12, 8) lies in the red rectangle 10..20 by 5..15, (40, 30) on the blue line at y 30, and
    // (40, 8) only under the white fill.
    QCOMPARE(image.pixelColor(12, 8), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(40, 30), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(40, 8), QColor(255, 255, 255));
    QVERIFY(Services(w.hwnd()).BeginPaint(w.hwnd(), nullptr) == nullptr); // only inside a paint pass
}

void TestGridWindow::updateWindowPaintsOnlyWhatIsPending_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QRect>("painted"); // empty: nothing is painted
    QTest::newRow("one cell invalidated") << "cell" << QRect(20, 10, 30, 16);
    QTest::newRow("nothing pending") << "none" << QRect();
    QTest::newRow("scrolled up by a row") << "scroll" << QRect(0, 60, 120, 20);
}

void TestGridWindow::updateWindowPaintsOnlyWhatIsPending()
{
    QFETCH(QString, change);
    QFETCH(QRect, painted);
    GridWindow w(nullptr, owner_->hwnd(), 0);
    w.resize(120, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Paints left over from showing are drained before PaintLog starts, so only the change's paint
    // is recorded.
    QCoreApplication::processEvents();
    PaintLog log(&w);
    if (change == "cell") {
        // RECT uses right and bottom, QRect width and height: {20, 10, 50, 26} becomes QRect(20,
        // 10, 30, 16).
        const RECT cell{20, 10, 50, 26};
        w.InvalidateRect(w.hwnd(), &cell, false);
    } else if (change == "scroll") {
        // Scrolling a 120 x 80 window up by 20 leaves the bottom strip y 60..80 to paint.
        w.ScrollWindow(w.hwnd(), 0, -20, nullptr);
    }
    // UpdateWindow paints what is pending at once, so the log is complete when it returns.
    w.UpdateWindow(w.hwnd());
    if (painted.isEmpty()) {
        QVERIFY(log.areas.empty());
    } else {
        QCOMPARE(log.areas, std::vector<QRect>{painted});
    }
}

void TestGridWindow::gridDestroyedInsideAKeyIsDeletedLater()
{
    // QPointer becomes null when the widget is deleted, which the test uses to see when that
    // happens.
    QPointer<GridWindow> w = new GridWindow(nullptr, owner_->hwnd(), 0);
    const HWND hwnd = w->hwnd();
    MessageLog log(hwnd);
    log.before = [](HWND h, UINT m) {
        if (m == WM_KEYDOWN) {
            // The window is destroyed while the key message is being handled, before the engine
            // sees it.
            DestroyWindow(h);
        }
    };
    QTest::keyClick(w.data(), Qt::Key_B);
    QCOMPARE(log.messages,
             (std::vector<Message>{{WM_KEYDOWN, 'B', 1}})); // no character after the window went
    QVERIFY(!IsWindow(hwnd));
    QCOMPARE(owner_->Count(TBN_DESTROY), 1);
    // The widget outlives its engine window; its handle reads 0 until the deferred delete runs.
    QVERIFY(!w.isNull());
    QCOMPARE(w->hwnd(), HWND{0});
    // Running the deferred deletes removes the widget, and no instance blocks remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
}

void TestGridWindow::widgetDestructionDestroysTheEngineWindow()
{
    HWND hwnd = 0;
    {
        // The title becomes the window text, and the control id 3 is carried by the owner's
        // notifications.
        GridWindow w(nullptr, owner_->hwnd(), 0, QStringLiteral("Bestellung"), 3);
        hwnd = w.hwnd();
        QVERIFY(IsWindow(hwnd));
        QCOMPARE(GetWindowText(hwnd), std::string("Bestellung"));
        QCOMPARE(owner_->Count(TBN_CREATE), 1);
    }
    // Leaving the scope destroyed the engine window, and TBN_DESTROY came with control id 3.
    QVERIFY(!IsWindow(hwnd));
    QCOMPARE(owner_->Count(TBN_DESTROY), 1);
    QCOMPARE(owner_->received.back().controlId, std::uint16_t{3});
}

QTEST_MAIN(TestGridWindow)
#include "tst_gridwindow.moc"
