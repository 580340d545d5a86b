// Virtual-memory rows: the cache of shown rows filled through the six row requests, its scrolling by line,
// page, thumb and keyboard, its size following the window, the owner's key, and owners that refuse, end
// early, answer the end as a row, or reset, leave the mode or destroy the grid inside a request.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/DirectRead.h"
#include "engine/GridInstance.h"
#include "engine/VirtualRows.h"

#include <QtTest>

#include <cstring>
#include <functional>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// A data set whose row i has the value i and the key base + step i: by default keys that are not the rows'
// places (1000 + 3 i); with base 0 and step 1 the keys are the places.
struct Source {
    std::int32_t rows = 1000;
    std::int32_t base = 1000;
    std::int32_t step = 3;
    std::int32_t Key(std::int32_t i) const { return base + step * i; }
    std::int32_t IndexOf(std::int32_t key) const
    {
        return (key - base) % step == 0 && key >= base && (key - base) / step < rows ? (key - base) / step
                                                                                     : -1;
    }
};

// A grid of one 4-byte integer column, 300 x 200 pixels, whose window procedure answers the row requests
// from the source before the engine sees them (as the control layer does).
struct VmGrid {
    EngineKit kit;
    FakeWindowServices window;
    TestOwner owner;
    HWND grid = 0;
    Source source;
    std::vector<std::pair<UINT, std::int32_t>> requests; // message and key asked with
    std::int32_t largestCache = 0;
    // Runs inside a request before it is answered; returns false to let the request go unanswered.
    std::function<bool(UINT, RowRequest&)> inside;
    WindowProc engine;

    explicit VmGrid(std::int32_t rows = 1000, std::uint32_t style = TBS_VIRTUALMEM | TBS_ROWNUMBERS)
    {
        source.rows = rows;
        grid = MakeGrid(owner.hwnd(), style, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 1);
        Send(grid, TBM_SETDATATYPE, 0, TBT_INT4);
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        engine = SetWindowProc(grid, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m < TBM_VMGETROWDATA || m > TBM_VMGETPERCENT) {
                return CallWindowProc(engine, h, m, w, l);
            }
            auto& rq = *reinterpret_cast<RowRequest*>(l);
            requests.emplace_back(m, rq.key);
            largestCache = std::max(largestCache, static_cast<std::int32_t>(Send(h, TBM_GETROWCOUNT)));
            if (inside && !inside(m, rq)) {
                return 0;
            }
            Answer(m, rq);
            return 0;
        });
    }

    void Answer(UINT m, RowRequest& rq) const
    {
        std::int32_t i = -1;
        switch (m) {
        case TBM_VMGETFIRST:
            i = 0;
            break;
        case TBM_VMGETLAST:
            i = source.rows - 1;
            break;
        case TBM_VMGETNEXT:
            i = source.IndexOf(rq.key) < 0 ? -1 : source.IndexOf(rq.key) + 1;
            break;
        case TBM_VMGETPREV:
            i = source.IndexOf(rq.key) - 1;
            break;
        case TBM_VMGETPERCENT:
            i = static_cast<std::int32_t>(static_cast<std::int64_t>(source.rows) * rq.key / 100);
            break;
        case TBM_VMGETROWDATA:
            i = source.IndexOf(rq.key);
            break;
        default:
            break;
        }
        if (i < 0 || i >= source.rows) {
            return; // the result stays 0xFFFF: no row
        }
        rq.result = 0;
        rq.key = source.Key(i);
        std::memcpy(rq.buffer, &i, sizeof i);
    }

    std::int32_t Rows() const { return static_cast<std::int32_t>(Send(grid, TBM_GETROWCOUNT)); }
    std::int32_t Value(std::int32_t row) const
    {
        std::int32_t v = -1;
        Send(grid, TBM_SETTARGET, 0, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&v));
        return v;
    }
    // The rows the top pane shows, in full and partly.
    std::int32_t Whole() const { return Pane().wholeRows; }
    std::int32_t Capacity() const { return std::max(1, Pane().partRows); }
    RowPaneGeometry Pane() const
    {
        return LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0)))->layout.rowPanes[0];
    }
    // The values of the cached rows follow one another from the first one.
    bool Consecutive() const
    {
        const std::int32_t first = Value(0);
        for (std::int32_t r = 0; r < Rows(); ++r) {
            if (Value(r) != first + r) {
                return false;
            }
        }
        return true;
    }
    int Count(UINT m) const
    {
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(), [m](const auto& r) { return r.first == m; }));
    }
};

} // namespace

class TestVirtualRows : public QObject {
    Q_OBJECT

private slots:
    void readyFillsTheShownRows();
    void cacheOperations_data();
    void cacheOperations();
    void ownerThatEndsEarly_data();
    void ownerThatEndsEarly();
    void ownerKeyReplacesTheRequestKey();
    void cacheFollowsTheWindowHeight();
    void ownerThrowsTheCacheAwayInsideARequest_data();
    void ownerThrowsTheCacheAwayInsideARequest();
    void requestsReachingTheEngineAreNotAnswered();
    void directReadServesTheCache();
    void scrollBarShowsThePlaceInTheData_data();
    void scrollBarShowsThePlaceInTheData();
    void tableResetWhileTheEditedCellComesIntoView();
};

void TestVirtualRows::readyFillsTheShownRows()
{
    VmGrid t;
    QCOMPARE(t.Rows(), 0); // nothing is asked before the owner is ready
    QVERIFY(t.requests.empty());
    QCOMPARE(Send(t.grid, TBM_VMREADY, 0, 1000), LRESULT{0});
    const std::int32_t capacity = t.Capacity();
    QVERIFY(capacity > 5);
    QCOMPARE(t.Rows(), capacity);
    QCOMPARE(t.Count(TBM_VMGETFIRST), 1);
    QCOMPARE(t.Count(TBM_VMGETNEXT), capacity - 1);
    QVERIFY(t.Consecutive());
    QCOMPARE(t.Value(0), 0);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{1000});
    // The key asked with is always the key of the row the request is relative to.
    for (std::size_t i = 1; i < t.requests.size(); ++i) {
        QCOMPARE(t.requests[i].second, t.source.Key(static_cast<std::int32_t>(i) - 1));
    }
    // The current row's cell flags live in its slot's entry.
    Send(t.grid, TBM_SETCURCELL, 0, 2);
    QCOMPARE(Send(t.grid, TBM_SETCURROWCELLATTR, 0, 1), LRESULT{0});
    Send(t.grid, TBM_SETTARGET, 0, 2);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG), LRESULT{1});
    QCOMPARE(Send(t.grid, TBM_SETCURROWCELLATTR, 5, 1), LRESULT{-4});
    // A grid that is not in the mode, or has no owner, refuses.
    HWND plain = MakeGrid(t.owner.hwnd());
    QCOMPARE(Send(plain, TBM_VMREADY, 0, 10), LRESULT{-1});
    HWND orphan = MakeGrid(0, TBS_VIRTUALMEM);
    QCOMPARE(Send(orphan, TBM_VMREADY, 0, 10), LRESULT{-1});
    DestroyWindow(orphan);
}

void TestVirtualRows::cacheOperations_data()
{
    // The expected values of the first row and of the current row, from the rows shown in full (whole) and
    // the cache's size (capacity); the data has 1000 rows.
    using Expect = std::function<int(int whole, int capacity)>;
    QTest::addColumn<std::function<void(VmGrid&)>>("action");
    QTest::addColumn<Expect>("firstValue");
    QTest::addColumn<Expect>("currentValue");
    QTest::addColumn<int>("percentRequests");

    using A = std::function<void(VmGrid&)>;
    auto lines = [](int n, UINT code) {
        return A([n, code](VmGrid& t) {
            for (int i = 0; i < n; ++i) {
                Send(t.grid, WM_VSCROLL, code, 0);
            }
        });
    };
    auto keys = [](int n, std::uint32_t vk, bool ctrl = false) {
        return A([n, vk, ctrl](VmGrid& t) {
            t.window.keys[VK_CONTROL] = ctrl ? std::int16_t(-32768) : std::int16_t(0);
            for (int i = 0; i < n; ++i) {
                Send(t.grid, WM_KEYDOWN, vk, 0);
            }
            t.window.keys[VK_CONTROL] = 0;
        });
    };
    auto fixed = [](int v) { return Expect([v](int, int) { return v; }); };
    const Expect lastPage = [](int whole, int) { return 1000 - whole; };

    QTest::newRow("line down 25 times") << lines(25, SB_LINEDOWN) << fixed(25) << fixed(25) << 0;
    QTest::newRow("line up at the first row") << lines(3, SB_LINEUP) << fixed(0) << fixed(0) << 0;
    const Expect threePages = [](int whole, int) { return 3 * (whole - 1); };
    QTest::newRow("page down 3 times") << lines(3, SB_PAGEDOWN) << threePages << threePages << 0;
    QTest::newRow("thumb to the middle")
        << A([](VmGrid& t) { Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 50), 0); }) << fixed(500)
        << fixed(500) << 1;
    QTest::newRow("thumb to 100 and 0 asks no percentage") << A([](VmGrid& t) {
        Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 100), 0);
        Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 0), 0);
    }) << fixed(0) << fixed(0) << 0;
    QTest::newRow("bottom") << lines(1, SB_BOTTOM) << lastPage << lastPage << 0;
    QTest::newRow("bottom, then line down at the end") << A([](VmGrid& t) {
        Send(t.grid, WM_VSCROLL, SB_BOTTOM, 0);
        Send(t.grid, WM_VSCROLL, SB_LINEDOWN, 0);
    }) << lastPage << lastPage << 0;
    QTest::newRow("key down past the shown rows")
        << keys(40, VK_DOWN) << Expect([](int whole, int) { return 40 - (whole - 1); }) << fixed(40) << 0;
    QTest::newRow("key down then up past the top") << A([](VmGrid& t) {
        for (int i = 0; i < 40; ++i) {
            Send(t.grid, WM_KEYDOWN, VK_DOWN, 0);
        }
        for (int i = 0; i < 45; ++i) {
            Send(t.grid, WM_KEYDOWN, VK_UP, 0);
        }
    }) << fixed(0) << fixed(0) << 0;
    QTest::newRow("ctrl end") << keys(1, VK_END, true) << lastPage << fixed(999) << 0;
    QTest::newRow("ctrl end, ctrl home") << A([](VmGrid& t) {
        t.window.keys[VK_CONTROL] = std::int16_t(-32768);
        Send(t.grid, WM_KEYDOWN, VK_END, 0);
        Send(t.grid, WM_KEYDOWN, VK_HOME, 0);
        t.window.keys[VK_CONTROL] = 0;
    }) << fixed(0) << fixed(0) << 0;
    QTest::newRow("page down key keeps the screen place") << A([](VmGrid& t) {
        Send(t.grid, WM_KEYDOWN, VK_DOWN, 0);
        Send(t.grid, WM_KEYDOWN, VK_DOWN, 0);
        Send(t.grid, WM_KEYDOWN, VK_NEXT, 0);
    }) << Expect([](int whole, int) { return whole - 1; }) << Expect([](int whole, int) { return whole + 1; })
                                                          << 0;
    QTest::newRow("first visible row by key") << A([](VmGrid& t) {
        QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, t.source.Key(700)), LRESULT{0});
        QCOMPARE(Send(t.grid, TBM_SETFIRSTVISROW, 0, 1001), LRESULT{-28}); // no row has that key
    }) << fixed(700) << fixed(700) << 0;
}

void TestVirtualRows::cacheOperations()
{
    using Expect = std::function<int(int, int)>;
    QFETCH(std::function<void(VmGrid&)>, action);
    QFETCH(Expect, firstValue);
    QFETCH(Expect, currentValue);
    QFETCH(int, percentRequests);
    VmGrid t;
    Send(t.grid, TBM_VMREADY, 0, 1000);
    const std::int32_t capacity = t.Capacity();
    t.requests.clear();
    action(t);
    const std::int32_t first = firstValue(t.Whole(), capacity);
    // A full cache, except at the end of the data, where it holds the rows shown in full.
    QCOMPARE(t.Rows(), first + capacity > 1000 ? t.Whole() : capacity);
    QVERIFY(t.largestCache <= capacity + 1);
    QVERIFY(t.Consecutive());
    QCOMPARE(t.Value(0), first);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{t.source.Key(first)});
    const auto current = static_cast<std::int32_t>(Send(t.grid, TBM_GETCURROW));
    QCOMPARE(t.Value(current), currentValue(t.Whole(), capacity));
    QCOMPARE(t.Count(TBM_VMGETPERCENT), percentRequests);
}

void TestVirtualRows::ownerThatEndsEarly_data()
{
    QTest::addColumn<int>("refused");  // the request answered with no row
    QTest::addColumn<bool>("sameKey"); // instead: the row asked from is answered again
    QTest::addColumn<int>("rows");
    QTest::newRow("every next refused") << int(TBM_VMGETNEXT) << false << 1;
    QTest::newRow("the end answered as a row") << int(TBM_VMGETNEXT) << true << 1;
    QTest::newRow("first refused") << int(TBM_VMGETFIRST) << false << 0;
}

void TestVirtualRows::ownerThatEndsEarly()
{
    QFETCH(int, refused);
    QFETCH(bool, sameKey);
    QFETCH(int, rows);
    VmGrid t;
    t.inside = [&](UINT m, RowRequest& rq) -> bool {
        if (m != static_cast<UINT>(refused)) {
            return true;
        }
        if (sameKey) {
            rq.result = 0; // the key stays the one asked from
        }
        return false;
    };
    QCOMPARE(Send(t.grid, TBM_VMREADY, 0, 0), LRESULT{0});
    QCOMPARE(t.Rows(), rows);
    // Scrolling asks once more and changes nothing.
    t.requests.clear();
    Send(t.grid, WM_VSCROLL, SB_LINEDOWN, 0);
    QCOMPARE(t.Rows(), rows);
    QVERIFY(t.requests.size() <= 1);
}

void TestVirtualRows::ownerKeyReplacesTheRequestKey()
{
    VmGrid t(50);
    // Keys at the ends of the range pass through as the owner gives them.
    const std::int32_t keys[] = {0x7FFFFFFF, -5, 0};
    int n = 0;
    std::int32_t keySeen = 0;
    t.inside = [&](UINT m, RowRequest& rq) -> bool {
        if (m == TBM_VMGETROWDATA) {
            keySeen = static_cast<std::int32_t>(Send(t.grid, TBM_GETVMDATAKEY));
        }
        if (m == TBM_VMGETFIRST || (m == TBM_VMGETNEXT && n < 3)) {
            rq.result = 0;
            Send(t.grid, TBM_SETVMDATAKEY, 0, keys[n++ % 3]);
            return false;
        }
        return false;
    };
    Send(t.grid, TBM_VMREADY, 1, 0);
    QCOMPARE(t.Rows(), 3);
    QCOMPARE(Send(t.grid, TBM_GETFIRSTVISROW), LRESULT{0x7FFFFFFF});
    QCOMPARE(t.requests[1].second, 0x7FFFFFFF);
    QCOMPARE(t.requests[2].second, -5);
    t.requests.clear();
    Send(t.grid, TBM_SETFIRSTVISROW, 0, 77);
    QCOMPARE(t.Count(TBM_VMGETROWDATA), 1);
    QCOMPARE(t.requests[0].second, 77);
    // The row asked for by key finds VMDataKey already holding it.
    QCOMPARE(keySeen, 77);
}

void TestVirtualRows::cacheFollowsTheWindowHeight()
{
    VmGrid t;
    Send(t.grid, TBM_VMREADY, 0, 1000);
    for (int i = 0; i < 5; ++i) {
        Send(t.grid, WM_KEYDOWN, VK_DOWN, 0);
    }
    const std::int32_t small = t.Capacity();
    Send(t.grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 400)));
    QVERIFY(t.Capacity() > small);
    QCOMPARE(t.Rows(), t.Capacity());
    QVERIFY(t.Consecutive());
    QCOMPARE(t.Value(0), 0);
    // Shorter again: the rows that no longer show go, the current row stays.
    Send(t.grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 100)));
    QCOMPARE(t.Rows(), t.Capacity());
    QCOMPARE(t.Value(static_cast<std::int32_t>(Send(t.grid, TBM_GETCURROW))), 5);
    // At the end of the data a taller window takes rows from above.
    Send(t.grid, WM_VSCROLL, SB_BOTTOM, 0);
    Send(t.grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 400)));
    QCOMPARE(t.Rows(), t.Whole());
    QCOMPARE(t.Value(t.Rows() - 1), 999);
    QVERIFY(t.Consecutive());
}

void TestVirtualRows::ownerThrowsTheCacheAwayInsideARequest_data()
{
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("atRequest");
    QTest::newRow("table reset") << 0 << 3;
    QTest::newRow("rows reset") << 1 << 1;
    QTest::newRow("mode left") << 2 << 4;
    QTest::newRow("grid destroyed") << 3 << 2;
    QTest::newRow("row removed") << 4 << 3;
    QTest::newRow("ready again") << 5 << 2;
}

void TestVirtualRows::ownerThrowsTheCacheAwayInsideARequest()
{
    QFETCH(int, what);
    QFETCH(int, atRequest);
    VmGrid t;
    Send(t.grid, TBM_VMREADY, 0, 1000);
    int n = 0;
    LRESULT readyInside = 0;
    t.inside = [&](UINT, RowRequest&) -> bool {
        if (++n != atRequest) {
            return true;
        }
        switch (what) {
        case 0:
            Send(t.grid, TBM_RESETTABLE);
            break;
        case 1:
            Send(t.grid, TBM_RESETROWS);
            break;
        case 2:
            Send(t.grid, TBM_SETSTYLE, 0, 0);
            break;
        case 3:
            DestroyWindow(t.grid);
            break;
        case 4:
            Send(t.grid, TBM_SETTARGET, 0, 0);
            Send(t.grid, TBM_REMOVEROW, 0);
            break;
        default:
            readyInside = Send(t.grid, TBM_VMREADY, 0, 10);
            break;
        }
        // A cache that is gone takes no answer; a refused ready leaves the fill going on.
        return what == 5;
    };
    Send(t.grid, WM_VSCROLL, SB_PAGEDOWN, 0);
    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 40), 0);
    if (what == 5) {
        QCOMPARE(readyInside, LRESULT{-1}); // not while a fill runs
    }
    if (what == 3) {
        QVERIFY(!IsWindow(t.grid));
        QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
        return;
    }
    // The grid goes on: painting, moving and the next fill work on what is left.
    Send(t.grid, WM_PAINT);
    Send(t.grid, WM_KEYDOWN, VK_DOWN, 0);
    const auto rows = static_cast<std::int32_t>(Send(t.grid, TBM_GETROWCOUNT));
    QVERIFY(Send(t.grid, TBM_GETCURROW) < std::max(rows, 1));
    if (what != 2 && what != 0) {
        t.inside = {};
        QCOMPARE(Send(t.grid, TBM_VMREADY, 0, 1000), LRESULT{0});
        QCOMPARE(t.Rows(), t.Capacity());
        QVERIFY(t.Consecutive());
    }
}

void TestVirtualRows::requestsReachingTheEngineAreNotAnswered()
{
    EngineKit kit;
    TestOwner owner;
    HWND grid = MakeGrid(owner.hwnd(), TBS_VIRTUALMEM);
    Send(grid, TBM_SETCOLCOUNT, 1);
    RowRequest rq;
    rq.result = 0xFFFF;
    for (UINT m = TBM_VMGETROWDATA; m <= TBM_VMGETPERCENT; ++m) {
        QCOMPARE(Send(grid, m, 7, Ptr(&rq)), LRESULT{-2});
    }
    // Without an answer the cache stays empty.
    QCOMPARE(Send(grid, TBM_VMREADY, 0, 100), LRESULT{0});
    QCOMPARE(Send(grid, TBM_GETROWCOUNT), LRESULT{0});
}

void TestVirtualRows::directReadServesTheCache()
{
    VmGrid t;
    Send(t.grid, TBM_VMREADY, 0, 1000);
    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 50), 0);
    const GridReader reader(t.grid);
    QVERIFY(reader.Valid());
    QCOMPARE(reader.RowCount(), t.Rows());
    for (std::int32_t r = 0; r < t.Rows(); ++r) {
        const std::optional<StoredCell> cell = reader.At(r, 0);
        QVERIFY(cell && cell->length == 4);
        std::int32_t v = 0;
        std::memcpy(&v, cell->value, sizeof v);
        QCOMPARE(v, t.Value(r));
        QCOMPARE(v, 500 + r);
    }
    // Cells the reader cannot give are answered as the messages answer them: a row beyond the cache is
    // not loaded, a negative row or a column beyond the columns does not exist.
    const std::pair<std::int32_t, std::uint16_t> cells[] = {
        {t.Rows(), 0}, {-7, 0}, {0, 1}, {t.Rows() + 500, 0}};
    for (const auto& [row, column] : cells) {
        Send(t.grid, TBM_SETTARGET, column, row);
        std::int32_t v = 0;
        const LRESULT message = Send(t.grid, TBM_GETVALUE, 0, Ptr(&v));
        QVERIFY(message < 0);
        QCOMPARE(reader.Locate(row, column), message);
        QVERIFY(!reader.At(row, column));
    }
    QCOMPARE(reader.Locate(t.Rows(), 0), LRESULT{-27});
}

void TestVirtualRows::scrollBarShowsThePlaceInTheData_data()
{
    // The bar's expected maximum and positions, from the rows shown in full; 50 of 100 where the bar shows
    // no place in the data.
    using Expect = std::function<int(int whole)>;
    QTest::addColumn<qint64>("readyCount"); // lParam of TBM_VMREADY
    QTest::addColumn<bool>("keyMode");
    QTest::addColumn<qint64>("answer"); // the owner's reply to TBN_VSCROLLRANGE
    QTest::addColumn<bool>("known");    // the owner value set while it answers
    QTest::addColumn<int>("asked");     // 0 never, 1 until the count is known, 2 at every update
    QTest::addColumn<Expect>("maximum");
    QTest::addColumn<Expect>("middlePos");  // after the thumb went to the middle of the range
    QTest::addColumn<Expect>("quarterPos"); // then back to a quarter of it
    QTest::addColumn<Expect>("endPos");     // after the thumb went to the end of the range

    constexpr std::int64_t kRows = 1000000;
    constexpr std::int64_t kBig = 0x7FFFFFFF;
    const auto fixed = [](int v) { return Expect([v](int) { return v; }); };
    // A count of rows gives a range of at most 32767 positions over the largest useful first row.
    const auto countRange = [](std::int64_t count) {
        return Expect([count](int whole) {
            const std::int64_t largest = count - whole;
            return static_cast<int>(largest / (largest / 32767 + 1));
        });
    };
    // The position of the first row that shows: its key over the rows one position stands for.
    const auto place = [countRange](std::int64_t count, std::function<std::int64_t(int)> key) {
        return Expect([=](int whole) {
            return static_cast<int>(key(whole) * countRange(count)(whole) / (count - whole));
        });
    };
    const auto middle = [](int) { return std::int64_t{kRows / 2}; };
    const auto quarter = [](int) { return std::int64_t{kRows / 4}; };
    const auto last = [](int whole) { return kRows - whole; };

    QTest::newRow("count open, owner answers 0")
        << qint64(0) << false << qint64(0) << false << 2 << fixed(100) << fixed(50) << fixed(50) << fixed(50);
    QTest::newRow("count open, owner answers the count as known")
        << qint64(0) << false << qint64(kRows) << true << 1 << countRange(kRows) << place(kRows, middle)
        << place(kRows, quarter) << countRange(kRows);
    QTest::newRow("count named when ready")
        << qint64(kRows) << false << qint64(0) << false << 0 << countRange(kRows) << place(kRows, middle)
        << place(kRows, quarter) << countRange(kRows);
    // A range without a known count: the count grows with the keys delivered, so the furthest row seen
    // stands at the end, and a quarter of the data, once its middle was seen, at the middle.
    const auto half = [](int range) { return Expect([range](int) { return range / 2; }); };
    QTest::newRow("count open, owner names a range")
        << qint64(0) << false << qint64(1000) << false << 2 << fixed(1000) << fixed(1000) << half(1000)
        << fixed(1000);
    QTest::newRow("count open, owner names a range below 50")
        << qint64(0) << false << qint64(30) << false << 2 << fixed(80) << fixed(80) << half(80) << fixed(80);
    QTest::newRow("count open, owner answers a negative range")
        << qint64(0) << false << qint64(-5) << false << 2 << fixed(100) << fixed(50) << fixed(50)
        << fixed(50);
    QTest::newRow("count open, owner names a range of 0x7FFFFFFF")
        << qint64(0) << false << qint64(kBig) << false << 2 << fixed(32767) << fixed(32767) << half(32767)
        << fixed(32767);
    QTest::newRow("count open, owner answers 0x7FFFFFFF rows as known")
        << qint64(0) << false << qint64(kBig) << true << 1 << countRange(kBig) << place(kBig, middle)
        << place(kBig, quarter) << place(kBig, last);
    QTest::newRow("count 0x7FFFFFFF when ready")
        << qint64(kBig) << false << qint64(0) << false << 0 << countRange(kBig) << place(kBig, middle)
        << place(kBig, quarter) << place(kBig, last);
    QTest::newRow("negative count when ready is open") << qint64(-5) << false << qint64(0) << false << 2
                                                       << fixed(100) << fixed(50) << fixed(50) << fixed(50);
    QTest::newRow("data-key mode: keys are no places") << qint64(kRows) << true << qint64(kRows) << true << 0
                                                       << fixed(100) << fixed(50) << fixed(50) << fixed(50);
}

void TestVirtualRows::scrollBarShowsThePlaceInTheData()
{
    using Expect = std::function<int(int)>;
    QFETCH(qint64, readyCount);
    QFETCH(bool, keyMode);
    QFETCH(qint64, answer);
    QFETCH(bool, known);
    QFETCH(int, asked);
    QFETCH(Expect, maximum);
    QFETCH(Expect, middlePos);
    QFETCH(Expect, quarterPos);
    QFETCH(Expect, endPos);
    VmGrid t(1000000, TBS_VIRTUALMEM | TBS_ROWNUMBERS | TBS_VSCROLLBARS);
    t.source.base = 0;
    t.source.step = 1;
    t.owner.replies[TBN_VSCROLLRANGE] = static_cast<LRESULT>(answer);
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_VSCROLLRANGE && known) {
            Send(t.grid, TBM_SETOWNERDATA, 1);
        }
    };
    auto bar = [&t] { return t.kit.platform.scrollBars.ById(0); };
    QCOMPARE(Send(t.grid, TBM_VMREADY, keyMode ? 1 : 0, static_cast<LPARAM>(readyCount)), LRESULT{0});
    const int whole = t.Whole();
    const int max = maximum(whole);
    QCOMPARE(bar().maximum, max);
    QCOMPARE(bar().pos, max == 100 && middlePos(whole) == 50 ? 50 : 0);
    const int asksAtStart = t.owner.Count(TBN_VSCROLLRANGE);
    QCOMPARE(asksAtStart > 0, asked != 0);

    // The thumb in the middle of the range shows the middle of the data, and the bar stands where the rows
    // are.
    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max / 2), 0);
    QCOMPARE(t.Value(0), 500000);
    QVERIFY(t.Consecutive());
    QVERIFY2(std::abs(bar().pos - middlePos(whole)) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(bar().pos).arg(middlePos(whole))));
    QCOMPARE(bar().maximum, max);
    QCOMPARE(t.owner.Count(TBN_VSCROLLRANGE) > asksAtStart, asked == 2);

    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max / 4), 0);
    QCOMPARE(t.Value(0), 250000);
    QVERIFY2(std::abs(bar().pos - quarterPos(whole)) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(bar().pos).arg(quarterPos(whole))));

    // The thumb at the end of the range shows the last rows.
    Send(t.grid, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max), 0);
    QCOMPARE(t.Value(t.Rows() - 1), 999999);
    QVERIFY(t.Consecutive());
    QVERIFY2(std::abs(bar().pos - endPos(whole)) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(bar().pos).arg(endPos(whole))));
    QVERIFY(bar().pos >= 0 && bar().pos <= bar().maximum);
}

// The cell to edit is the partly shown last row: bringing it into view asks the owner for a row, and the
// owner resets the table there. No editor opens on a column the table no longer has.
void TestVirtualRows::tableResetWhileTheEditedCellComesIntoView()
{
    VmGrid t(1000, TBS_VIRTUALMEM | TBS_EDIT);
    Send(t.grid, TBM_VMREADY, 1, 0);
    QVERIFY(t.Whole() < t.Capacity());
    Send(t.grid, TBM_SETCURCELL, 0, t.Capacity() - 1);
    t.requests.clear();
    t.inside = [&t](UINT, RowRequest&) {
        Send(t.grid, TBM_RESETTABLE);
        return false;
    };
    QVERIFY(Send(t.grid, TBM_EDITCOMMAND, 1) < 0);
    QVERIFY(!t.requests.empty());
    QCOMPARE(Send(t.grid, TBM_GETCOLCOUNT), LRESULT{0});
    QCOMPARE(Send(t.grid, TBM_GETEDITHWND), LRESULT{0});
}

QTEST_GUILESS_MAIN(TestVirtualRows)
#include "tst_virtualrows.moc"
