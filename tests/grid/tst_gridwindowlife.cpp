// Creation and destruction of grid windows, the table style, scroll-bar children, resizing and the popup
// menu.
#include "support/GridTestKit.h"

#include "engine/WindowLife.h"

#include <QtTest>

using namespace tabulon;
using namespace tabulon::test;

// Tests how grid engine windows are created and destroyed: normalisation of the table style at
// creation and on TBM_SETSTYLE, scroll-bar requests that become child scroll bars while staying
// out of the window style, the TBN_CREATE notification followed by the configuration lookups, the
// freeing of instance and shared module data, WM_SIZE invalidation and the popup menu. Each test
// builds its own EngineKit, reached as kit.platform, and a TestOwner, and creates grids with
// MakeGrid. Tests that need to see invalidations or default handling pass a FakeWindowServices,
// which must be declared before the owner so it outlives the grid.
class TestGridWindowLife : public QObject {
    Q_OBJECT

private slots:
    void styleNormalisation_data();
    void styleNormalisation();
    void scrollBarRequestsStayOutOfTheWindowStyle();
    void modifyStyleReplacesSelectionBits();
    void dropDownBitsOfTheStyle_data();
    void dropDownBitsOfTheStyle();
    void creationNotifiesThenLooksForConfiguration_data();
    void creationNotifiesThenLooksForConfiguration();
    void destructionNotifiesAndFreesEverything();
    void ownerDestroyingGridDuringCreation();
    void resizeStoresSizeAndInvalidatesNewStrips();
    void popupMenu();
};

void TestGridWindowLife::styleNormalisation_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<uint>("expected");
    // Virtual memory removes large data and multi-row; row select stays, since multi-row is
    // already gone.
    QTest::newRow("virtual memory drops large data and multi-row")
        << uint(TBS_VIRTUALMEM | TBS_LARGEDATA | TBS_MULTIROW | TBS_ROWSELECT)
        << uint(TBS_VIRTUALMEM | TBS_ROWSELECT);
    QTest::newRow("multi-row drops row select") << uint(TBS_MULTIROW | TBS_ROWSELECT) << uint(TBS_MULTIROW);
    QTest::newRow("multi-column drops column select")
        << uint(TBS_MULTICOL | TBS_COLSELECT) << uint(TBS_MULTICOL);
    // Bits outside the table-style bits pass through unchanged.
    QTest::newRow("high word passes") << uint(0x50000000 | TBS_HGRID) << uint(0x50000000 | TBS_HGRID);
}

void TestGridWindowLife::styleNormalisation()
{
    QFETCH(uint, style);
    QFETCH(uint, expected);
    // The same normalisation is checked three ways: the plain function, the window style after
    // creation, and TBM_GETSTYLE after setting the raw style again.
    QCOMPARE(NormalizeTableStyle(style), expected);
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), style);
    QCOMPARE(static_cast<uint>(GetWindowLong(grid, GWL_STYLE)), expected);
    Send(grid, TBM_SETSTYLE, 0, static_cast<LPARAM>(style));
    QCOMPARE(static_cast<uint>(Send(grid, TBM_GETSTYLE)), expected);
}

void TestGridWindowLife::scrollBarRequestsStayOutOfTheWindowStyle()
{
    EngineKit kit;
    TestOwner owner;
    // WS_VSCROLL at creation becomes TBS_VSCROLLBARS in the table style, while GWL_STYLE keeps
    // none of it.
    const HWND grid = MakeGrid(owner.hwnd(), WS_VSCROLL | TBS_HGRID);
    QCOMPARE(static_cast<std::uint32_t>(Send(grid, TBM_GETSTYLE)),
             std::uint32_t{TBS_VSCROLLBARS | TBS_HGRID});
    QCOMPARE(static_cast<std::uint32_t>(GetWindowLong(grid, GWL_STYLE)) & TBS_VSCROLLBARS, 0u);
    // Bar 2 always, the vertical bars 0 and 1 with the vertical switch.
    QCOMPARE(kit.platform.scrollBars.Ids(), (std::vector<int>{0, 1, 2}));
    // Switching to horizontal bars removes children 0 and 1 and adds 3; bar 2 stays.
    Send(grid, TBM_SETSTYLE, 0, TBS_HSCROLLBARS);
    QCOMPARE(kit.platform.scrollBars.Ids(), (std::vector<int>{2, 3}));
    // With no scroll-bar bits only bar 2 is left.
    Send(grid, TBM_SETSTYLE, 0, 0);
    QCOMPARE(kit.platform.scrollBars.Ids(), (std::vector<int>{2}));
    // A request set on the window from outside is taken out again on the next message.
    SetWindowLong(grid, GWL_STYLE, static_cast<std::int32_t>(TBS_HSCROLLBARS | TBS_EDIT));
    // Any message, here TBM_GETCOLCOUNT, makes the engine strip the request from the window style.
    Send(grid, TBM_GETCOLCOUNT);
    QCOMPARE(static_cast<std::uint32_t>(GetWindowLong(grid, GWL_STYLE)), std::uint32_t{TBS_EDIT});
}

void TestGridWindowLife::modifyStyleReplacesSelectionBits()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), TBS_ROWSELECT | TBS_COLSELECT | TBS_LETTERS | TBS_EDIT);
    // Setting TBS_MULTIROW clears both TBS_ROWSELECT and TBS_COLSELECT and keeps TBS_LETTERS and
    // TBS_EDIT; the call returns 0.
    QCOMPARE(Send(grid, TBM_MODIFYSTYLE, 0, TBS_MULTIROW), LRESULT{0});
    QCOMPARE(static_cast<std::uint32_t>(Send(grid, TBM_GETSTYLE)),
             std::uint32_t{TBS_MULTIROW | TBS_LETTERS | TBS_EDIT});
    // TBM_GETSTYLE2 gives TBS_MULTIROW here, without TBS_LETTERS or TBS_EDIT.
    QCOMPARE(Send(grid, TBM_GETSTYLE2), LRESULT{TBS_MULTIROW});
}

void TestGridWindowLife::dropDownBitsOfTheStyle_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<uint>("expected");
    QTest::newRow("drop-down") << uint(TBS_DROPDOWN) << uint(TBS_DROPDOWN);
    QTest::newRow("automatic drop-down") << uint(TBS_AUTODROPDN) << uint(TBS_AUTODROPDN);
    // A lone 0x2 is removed while TBS_EDIT stays.
    QTest::newRow("bit 0x2 alone is dropped") << uint(0x2 | TBS_EDIT) << uint(TBS_EDIT);
}

void TestGridWindowLife::dropDownBitsOfTheStyle()
{
    QFETCH(uint, style);
    QFETCH(uint, expected);
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), style);
    QCOMPARE(static_cast<uint>(Send(grid, TBM_GETSTYLE)), expected);
}

void TestGridWindowLife::creationNotifiesThenLooksForConfiguration_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lookups");
    // With a name the name is looked up first, then the name followed by "Tabulon7"; empty text
    // gives only "Tabulon7"; when the first lookup finds a resource there is no second.
    QTest::newRow("named grid") << "Bestellung" << QStringList{"Bestellung", "BestellungTabulon7"};
    QTest::newRow("empty text") << "" << QStringList{"Tabulon7"};
    QTest::newRow("resource found first") << "Umsatz" << QStringList{"Umsatz"};
}

void TestGridWindowLife::creationNotifiesThenLooksForConfiguration()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lookups);
    // Only "Umsatz" has a resource, so that row's lookups stop after one.
    EngineKit kit([](FakePlatform& p) { p.resources.configs["Umsatz"] = {6, 0, 11, 0, 0, 0}; });
    TestOwner owner;
    // Starts at 99 so that a TBN_CREATE that never arrived fails the comparison with 0.
    std::size_t lookupsAtCreate = 99;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CREATE) {
            lookupsAtCreate = kit.platform.resources.configLookups.size();
        }
    };
    const HWND grid = MakeGrid(owner.hwnd(), 0, text.toUtf8().constData(), 7);
    QVERIFY(IsWindow(grid));
    QCOMPARE(owner.Codes(), std::vector<std::uint16_t>{TBN_CREATE});
    // TBN_CREATE is sent before any configuration lookup.
    QCOMPARE(lookupsAtCreate, std::size_t{0});
    QStringList seen;
    for (const auto& name : kit.platform.resources.configLookups) {
        seen << QString::fromStdString(name);
    }
    QCOMPARE(seen, lookups);
    // The table reset of creation has run: notifications on, the NULL text set.
    char buffer[kTextBufferSize];
    // The NULL text after creation is "[NULL]"; a null buffer pointer is answered with
    // TBERR_NULLARG.
    QCOMPARE(Send(grid, TBM_GETNULLSTRING, 0, Ptr(buffer)), LRESULT{0});
    QCOMPARE(QString(buffer), QString("[NULL]"));
    QCOMPARE(Send(grid, TBM_GETNULLSTRING, 0, 0), TBERR_NULLARG);
}

void TestGridWindowLife::destructionNotifiesAndFreesEverything()
{
    EngineKit kit;
    TestOwner owner;
    const HWND a = MakeGrid(owner.hwnd());
    const HWND b = MakeGrid(owner.hwnd(), WS_VSCROLL);
    // Both windows share the module data, which stays loaded until the last window is gone.
    QCOMPARE(Module().liveWindows, 2);
    QVERIFY(Module().shared.loaded);
    // b gets columns and rows so its destruction has table data to free.
    Send(b, TBM_SETCOLCOUNT, 3);
    Send(b, TBM_SETROWCOUNT, 0, 5);
    DestroyWindow(a);
    QCOMPARE(owner.Count(TBN_DESTROY), 1);
    QVERIFY(Module().shared.loaded);
    DestroyWindow(b);
    QCOMPARE(owner.Count(TBN_DESTROY), 2);
    QCOMPARE(Module().liveWindows, 0);
    QVERIFY(!Module().shared.loaded);
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    // Every scroll-bar child, including b's vertical ones, was removed.
    QCOMPARE(kit.platform.scrollBars.Ids(), std::vector<int>{});
}

void TestGridWindowLife::ownerDestroyingGridDuringCreation()
{
    EngineKit kit;
    TestOwner owner;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CREATE) {
            // The owner destroys the grid from inside TBN_CREATE; MakeGrid then returns 0, nothing
            // leaks, and the nesting depth is back to 0.
            DestroyWindow(n.grid);
        }
    };
    QCOMPARE(MakeGrid(owner.hwnd()), HWND{0});
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    QCOMPARE(Module().liveWindows, 0);
    QCOMPARE(NestingDepth(), 0);
}

void TestGridWindowLife::resizeStoresSizeAndInvalidatesNewStrips()
{
    EngineKit kit;
    FakeWindowServices services;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), 0, "", 7, kGridClassName, &services);
    // The first size, 100 x 50, sets the baseline whose invalidations are discarded.
    Send(grid, WM_SIZE, 0, MAKELONG(100, 50));
    services.invalidated.clear();
    // Growing to 120 x 80 invalidates two strips: the new columns x 100..120 and the new rows y
    // 50..80.
    Send(grid, WM_SIZE, 0, MAKELONG(120, 80));
    QCOMPARE(services.invalidated.size(), std::size_t{2});
    QCOMPARE(services.invalidated[0].left, 100);
    QCOMPARE(services.invalidated[0].right, 120);
    QCOMPARE(services.invalidated[1].top, 50);
    QCOMPARE(services.invalidated[1].bottom, 80);
    services.invalidated.clear();
    // The same size again invalidates nothing.
    Send(grid, WM_SIZE, 0, MAKELONG(120, 80));
    QVERIFY(services.invalidated.empty());
    // With redraw off the size is kept and the paint remembered as missed; turning it on repaints all.
    Send(grid, WM_SETREDRAW, 0);
    Send(grid, WM_SIZE, 0, MAKELONG(200, 90));
    QVERIFY(services.invalidated.empty());
    // Only the whole-window invalidation caused by turning redraw on is counted.
    services.wholeInvalidations = 0;
    Send(grid, WM_SETREDRAW, 1);
    QCOMPARE(services.wholeInvalidations, 1);
}

void TestGridWindowLife::popupMenu()
{
    EngineKit kit;
    FakeWindowServices services;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), 0, "", 7, kGridClassName, &services);
    // 79 bytes fit in an entry whole.
    const std::string exact(79, 'x');
    const std::string longer = std::string(78, 'y') + "\xC3\xA4z"; // a two-byte character across the limit
    QCOMPARE(Send(grid, TBM_ADDMENUITEM, 10, Ptr(exact.c_str())), LRESULT{0});
    QCOMPARE(Send(grid, TBM_ADDMENUITEM, 11, Ptr(longer.c_str())), LRESULT{0});
    // The platform's popup menu answers with id 11, the second entry.
    kit.platform.popupMenu.answer = 11;
    LRESULT shown = -1;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CHANGE) {
            // The menu is shown from inside a notification; ShowGridPopupMenu returns 0.
            shown = ShowGridPopupMenu();
        }
    };
    Send(grid, TBM_NOTIFY, TBN_CHANGE);
    QCOMPARE(shown, LRESULT{0});
    QCOMPARE(kit.platform.popupMenu.tracked.size(), std::size_t{1});
    QCOMPARE(kit.platform.popupMenu.tracked[0][0].text, exact);
    // Byte 79 would be the first half of the two-byte character, so the text stops at 78.
    QCOMPARE(kit.platform.popupMenu.tracked[0][1].text, std::string(78, 'y')); // cut before the character
    // The chosen id produces one TBN_MENUCOMMAND and is read back with TBM_GETMENUCOMMAND.
    QCOMPARE(owner.Count(TBN_MENUCOMMAND), 1);
    QCOMPARE(Send(grid, TBM_GETMENUCOMMAND), LRESULT{11});
    // An id no entry has goes to the default handling.
    Send(grid, WM_COMMAND, 12);
    QCOMPARE(services.defaulted, std::vector<UINT>{WM_COMMAND});
    // No further TBN_MENUCOMMAND was sent for the unknown id.
    QCOMPARE(owner.Count(TBN_MENUCOMMAND), 1);
}

QTEST_GUILESS_MAIN(TestGridWindowLife)
#include "tst_gridwindowlife.moc"
