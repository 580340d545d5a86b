// The engine frame: message routing, the nesting limit, width units, the [intl] settings, owner
// notification and the attach message.
#include "support/GridTestKit.h"

#include "engine/Intl.h"
#include "engine/MessageTable.h"

#include <QtTest>

#include <set>

using namespace tabulon;
using namespace tabulon::test;

class TestEngineFrame : public QObject {
    Q_OBJECT

private slots:
    void unknownNumbersAnswerMinusTwo_data();
    void unknownNumbersAnswerMinusTwo();
    void messageTableCoversTheApiRanges();
    void hundredthNestedMessageIsDropped();
    void widthUnits_data();
    void widthUnits();
    void intlSettings_data();
    void intlSettings();
    void notificationRouting();
    void notificationArgumentsAndReply();
    void ownerDestroyingGridInNotificationGetsOne();
    void attachMessage();
    void usedUpWindowAndUnknownHandle();
    void nonApiMessagesFallThroughToTheDefault();
};

void TestEngineFrame::unknownNumbersAnswerMinusTwo_data()
{
    // Each offset lies inside the API message range but, by this test's expectation, has no
    // handler, so the engine answers TBERR_UNKNOWNMSG.
    QTest::addColumn<int>("offset");
    for (int n : {31, 56, 76, 80, 86, 107, 108, 112, 184, 185, 226, 230, 249}) {
        QTest::addRow("WM_USER+%d", n) << n;
    }
}

void TestEngineFrame::unknownNumbersAnswerMinusTwo()
{
    QFETCH(int, offset);
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    // Grids are made with an owner so the answer comes from the engine's own procedure rather than
    // from a missing parent.
    QCOMPARE(Send(grid, WM_USER + static_cast<UINT>(offset)), TBERR_UNKNOWNMSG);
    // Still answered -2 with an owner that handles no row requests of its own.
    QCOMPARE(Send(grid, TBM_VMGETROWDATA, 0, 0), TBERR_UNKNOWNMSG);
}

void TestEngineFrame::messageTableCoversTheApiRanges()
{
    std::set<UINT> numbers;
    // Every table entry must be an API number, appear once, and be the entry that FindMessage
    // returns for its number, so lookups by number and iteration agree.
    for (const MessageEntry& e : MessageTable()) {
        QVERIFY2(IsApiMessage(e.number), e.name);
        QVERIFY2(numbers.insert(e.number).second, e.name);
        QCOMPARE(FindMessage(e.number), &e);
    }
    // The set holds one number per entry, so 237 here also proves the table has 237 distinct
    // messages.
    QCOMPARE(numbers.size(), std::size_t{237});
    // The row requests are in the table, but the engine's own procedure does not answer them.
    for (UINT n = TBM_VMGETROWDATA; n <= TBM_VMGETPERCENT; ++n) {
        QVERIFY(FindMessage(n) != nullptr);
        QVERIFY(FindHandler(n) == nullptr);
    }
    // WM_USER+249 is inside the API range and WM_USER+271 is outside it, which bounds the range
    // from both sides together with WM_USER-1.
    QVERIFY(IsApiMessage(WM_USER + 249));
    QVERIFY(!IsApiMessage(WM_USER - 1));
    QVERIFY(!IsApiMessage(WM_USER + 271));
}

void TestEngineFrame::hundredthNestedMessageIsDropped()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    std::vector<LRESULT> results;
    int deepest = 0;
    // Reading the notification's arguments would send further messages, pushing the nesting count
    // past the limit earlier than the 99 levels counted below.
    owner.readArguments = false; // each read would be one more message at the limit
    // Every notification sends the next one from inside itself; each TBM_NOTIFY adds one level.
    owner.onNotify = [&](const Notification& n) {
        // Other codes, such as TBN_CREATE from MakeGrid, must not start the chain.
        if (n.code != 99) {
            return;
        }
        // Each handler runs one TBM_NOTIFY deeper, so after 99 handlers the deepest depth seen is
        // 99 and the next send is the one over the limit.
        deepest = std::max(deepest, NestingDepth());
        const LRESULT r = Send(grid, TBM_NOTIFY, 99);
        // Only the first 0 is kept: it is the answer of the dropped send, and later handlers
        // returning up the stack must not add more.
        if (r == 0 && results.empty()) {
            results.push_back(r);
        }
    };
    QCOMPARE(NestingDepth(), 0);
    Send(grid, TBM_NOTIFY, 99);
    QCOMPARE(deepest, 99);
    // The dropped message shows exactly one error box, not one per unwinding level.
    QCOMPARE(kit.platform.messageBox.shown.size(), std::size_t{1});
    QCOMPARE(kit.platform.messageBox.shown[0].text,
             std::string("Maximum Message Nesting has been exceeded!"));
    QCOMPARE(kit.platform.messageBox.shown[0].caption, std::string("Tabulon"));
    QCOMPARE(kit.platform.messageBox.shown[0].flags, std::uint32_t{MB_ICONERROR});
    QCOMPARE(results, std::vector<LRESULT>{0});
    // 99 notifications reached the owner; the 100th send was refused before notifying.
    QCOMPARE(owner.Count(99), 99);
    // The depth counter must return to zero after unwinding, or every later message would start
    // nearer the limit.
    QCOMPARE(NestingDepth(), 0);
    // The grid works on afterwards.
    QCOMPARE(Send(grid, TBM_SETCOLCOUNT, 2), LRESULT{0});
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{2});
}

void TestEngineFrame::widthUnits_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("expected");
    // With baseX 8 a width unit is two pixels: 40*8/4 = 80 pixels, and 80*4/8 = 40 units.
    QTest::newRow("40 units") << int(TBM_WIDTHTOPIXELS) << 40 << 80;
    QTest::newRow("80 pixels") << int(TBM_PIXELSTOWIDTH) << 80 << 40;
    // 7*4/8 = 3.5, cut to 3; -3*4/8 = -1.5 becomes -1, so the division truncates toward zero
    // rather than rounding down.
    QTest::newRow("7 pixels truncate") << int(TBM_PIXELSTOWIDTH) << 7 << 3;
    QTest::newRow("-3 pixels toward zero") << int(TBM_PIXELSTOWIDTH) << -3 << -1;
    QTest::newRow("-5 units") << int(TBM_WIDTHTOPIXELS) << -5 << -10;
    QTest::newRow("3 units truncate") << int(TBM_WIDTHTOPIXELS) << 3 << 6;
}

void TestEngineFrame::widthUnits()
{
    QFETCH(int, message);
    QFETCH(int, argument);
    QFETCH(int, expected);
    // The platform is set up before the engine starts, so the conversion uses baseX 8 in every
    // row.
    EngineKit kit([](FakePlatform& p) { p.system.baseX = 8; });
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    QCOMPARE(
        Send(grid, static_cast<UINT>(message), static_cast<WPARAM>(static_cast<std::intptr_t>(argument))),
        LRESULT{expected});
}

void TestEngineFrame::intlSettings_data()
{
    QTest::addColumn<QStringList>("profile");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("dateTimeFormat");
    QTest::addColumn<int>("dateOrder");
    QTest::addColumn<QString>("decimal");
    // With no [intl] entries the 12-hour defaults apply and the date order is 0.
    QTest::newRow("defaults") << QStringList{} << "h:mm:ss p\\m"
                              << "M/D/YY h:mm:ss p\\m" << 0 << ".";
    QTest::newRow("day month year, 24 hours with zero")
        << QStringList{"sShortDate=dd/MM/yyyy", "iTime=1", "iTLZero=1", "sTime=."} << "HH.mm.ss"
        << "DD/MM/YYYY HH.mm.ss" << 1 << ".";
    QTest::newRow("year month day, 12 hours with zero")
        << QStringList{"sShortDate=yyyy-MM-dd", "iTLZero=1"} << "hh:mm:ss p\\m"
        << "YYYY-MM-DD hh:mm:ss p\\m" << 2 << ".";
    QTest::newRow("24 hours without zero") << QStringList{"iTime=1"} << "H:mm:ss"
                                           << "M/D/YY H:mm:ss" << 0 << ".";
    // A short date without a year still yields order 0 here, and its letters are kept in upper
    // case with the given separator.
    QTest::newRow("no year letter") << QStringList{"sShortDate=dd.MM"} << "h:mm:ss p\\m"
                                    << "DD.MM h:mm:ss p\\m" << 0 << ".";
    QTest::newRow("month day year") << QStringList{"sShortDate=MM/dd/yyyy"} << "h:mm:ss p\\m"
                                    << "MM/DD/YYYY h:mm:ss p\\m" << 0 << ".";
    // sDecimal keeps only its first character, and that character is kept whole even though it
    // takes two UTF-8 bytes.
    QTest::newRow("one character kept, whole in UTF-8") << QStringList{"sDecimal=\u00b7x"} << "h:mm:ss p\\m"
                                                        << "M/D/YY h:mm:ss p\\m" << 0 << "\u00b7";
}

void TestEngineFrame::intlSettings()
{
    QFETCH(QStringList, profile);
    QFETCH(QString, timeFormat);
    QFETCH(QString, dateTimeFormat);
    QFETCH(int, dateOrder);
    QFETCH(QString, decimal);
    EngineKit kit([&](FakePlatform& p) {
        for (const QString& entry : profile) {
            // Each entry must contain '=': parts[1] is read without a check, and the key is stored
            // under the "intl/" section.
            const auto parts = entry.split('=');
            p.profile.values["intl/" + parts[0].toStdString()] = parts[1].toStdString();
        }
    });
    // The settings are read when the engine starts inside EngineKit, so they are checked straight
    // from the module.
    const IntlSettings& intl = Module().intl;
    QCOMPARE(QString::fromStdString(intl.timeFormat), timeFormat);
    QCOMPARE(QString::fromStdString(intl.dateTimeFormat), dateTimeFormat);
    QCOMPARE(intl.dateOrder, dateOrder);
    QCOMPARE(QString::fromStdString(intl.decimal), decimal);
}

void TestEngineFrame::notificationRouting()
{
    EngineKit kit;
    // A grid of a class named "TabulonVBX" is its own owner: its notifications, TBN_CREATE first, come to
    // itself.
    std::vector<std::uint16_t> selfCodes;
    // The wrapper records WM_COMMAND messages the window sends to itself, taking the notification
    // code from the high word of wParam, then hands everything to GridWndProc.
    RegisterClass(WindowClass{"TabulonVBX",
                              [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                  if (m == WM_COMMAND && static_cast<HWND>(l) == h) {
                                      selfCodes.push_back(HIWORD(w));
                                  }
                                  return GridWndProc(h, m, w, l);
                              },
                              4, 0});
    TestOwner owner;
    const HWND hosted = MakeGrid(owner.hwnd(), 0, "", 3, "TabulonVBX");
    QCOMPARE(Send(hosted, TBM_NOTIFY, TBN_CHANGE), LRESULT{0});
    // TBN_CREATE arrives during creation, before the explicit TBN_CHANGE, and both went to the
    // grid itself.
    QCOMPARE(selfCodes, (std::vector<std::uint16_t>{TBN_CREATE, TBN_CHANGE}));
    // The parent window passed to MakeGrid heard nothing from the self-owned grid.
    QVERIFY(owner.received.empty());

    // Any other grid reports to its parent, with the control id in the low word.
    const HWND child = MakeGrid(owner.hwnd(), 0, "", 42);
    // The owner list was empty before this grid, so its front is this grid's TBN_CREATE.
    QCOMPARE(owner.received.front().code, std::uint16_t{TBN_CREATE});
    Send(child, TBM_NOTIFY, TBN_CHANGE);
    QCOMPARE(owner.received.back().code, std::uint16_t{TBN_CHANGE});
    QCOMPARE(owner.received.back().controlId, std::uint16_t{42});
    QCOMPARE(owner.received.back().grid, child);

    // A grid without a parent sends nothing and gets 0.
    const HWND orphan = MakeGrid(0);
    const auto before = owner.received.size();
    // Without a parent the notification has nowhere to go, and the send still answers 0.
    QCOMPARE(Send(orphan, TBM_NOTIFY, TBN_BEFOREDELETEROW), LRESULT{0});
    QCOMPARE(owner.received.size(), before);
    DestroyWindow(orphan);
    DestroyWindow(hosted);
    UnregisterClass("TabulonVBX");
}

void TestEngineFrame::notificationArgumentsAndReply()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    Send(grid, TBM_SETCOLCOUNT, 3);
    Send(grid, TBM_SETROWCOUNT, 0, 4);
    // A nonzero reply to TBN_BEFOREDELETEROW keeps the row, as checked below with the unchanged
    // row count of 4.
    owner.replies[TBN_BEFOREDELETEROW] = 5;
    LRESULT replyInside = 0;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_BEFOREDELETEROW) {
            replyInside = Send(grid, TBM_NOTIFY, TBN_CHANGE); // a nested notification with its own reply
        }
    };
    // TBM_SETTARGET takes the column in wParam and the row in lParam, so row 2 is the one
    // TBM_REMOVEROW acts on.
    Send(grid, TBM_SETTARGET, 0, 2);
    QCOMPARE(Send(grid, TBM_REMOVEROW, 0), LRESULT{0});
    QCOMPARE(replyInside, LRESULT{0});
    // The nested TBN_CHANGE is the last notification received, so the delete notification sits one
    // before it.
    QCOMPARE(owner.received[owner.received.size() - 2].code, std::uint16_t{TBN_BEFOREDELETEROW});
    QCOMPARE(owner.received[owner.received.size() - 2].row, 2);
    QCOMPARE(Send(grid, TBM_GETROWCOUNT), LRESULT{4}); // the reply 5 kept the row
    // Outside a notification the arguments of the last one are still there.
    QCOMPARE(Send(grid, TBM_GETNOTIFYROW), LRESULT{2});
    // The reply replaces the key of the editor key notification being sent.
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_EDITKEYPRESS) {
            // Setting the edit key inside the handler is the reply that replaces the key being
            // reported.
            Send(grid, TBM_SETEDITKEY, 'X');
        }
    };
    Send(grid, TBM_NOTIFY, TBN_EDITKEYPRESS);
    QCOMPARE(Send(grid, TBM_GETEDITKEY), LRESULT{'X'});
}

void TestEngineFrame::ownerDestroyingGridInNotificationGetsOne()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CHANGE) {
            DestroyWindow(grid);
        }
    };
    // When the owner destroys the grid during a notification the send answers 1 instead of the
    // owner's reply.
    QCOMPARE(Send(grid, TBM_NOTIFY, TBN_CHANGE), LRESULT{1});
    QVERIFY(!IsWindow(grid));
    QCOMPARE(owner.Count(TBN_DESTROY), 1);
    // Destruction freed the instance block even though a message for it was still under way, and
    // the nesting count unwound fully.
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    QCOMPARE(NestingDepth(), 0);
}

void TestEngineFrame::attachMessage()
{
    EngineKit kit;
    TestOwner owner;
    const HWND a = MakeGrid(owner.hwnd());
    const HWND b = MakeGrid(owner.hwnd());
    // The attach message is a registered window message, so its number comes from the
    // registration, not from the API range.
    const UINT attach = RegisterWindowMessage("CUSTCNTL_NOTIFY");
    Send(a, TBM_SETCOLCOUNT, 5);

    // Without a message under way there is no current instance.
    QCOMPARE(Send(a, attach, 1), TBERR_LOCK);

    // Inside a notification of grid a: take its instance away and give it to grid b, whose own block is
    // freed.
    LRESULT detached = 0;
    LRESULT attached = -99;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CHANGE && n.grid == a) {
            // wParam 1 detaches the instance the current message runs on and returns its handle;
            // wParam 2 attaches the handle in lParam to the receiving grid.
            detached = Send(a, attach, 1);
            attached = Send(b, attach, 2, detached);
        }
    };
    Send(a, TBM_NOTIFY, TBN_CHANGE);
    QVERIFY(detached > 0);
    QCOMPARE(attached, LRESULT{0});
    QCOMPARE(Send(b, TBM_GETCOLCOUNT), LRESULT{5});
    // Grid a now has no instance, so its messages are dropped and answer 0.
    QCOMPARE(Send(a, TBM_GETCOLCOUNT), LRESULT{0}); // no instance: dropped with 0
    // One block remains: a's old block, now serving b, since b's own block was freed on attach.
    QCOMPARE(LiveInstanceBlocks(), std::size_t{1});

    // A used-up or unknown handle is not attached.
    const HBLOCK freed = static_cast<HBLOCK>(detached) + 1000;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_CHANGE) {
            attached = Send(b, attach, 2, static_cast<LPARAM>(freed));
        }
    };
    Send(b, TBM_NOTIFY, TBN_CHANGE);
    QCOMPARE(attached, TBERR_LOCK);
    // A failed attach leaves b on the instance it already had.
    QCOMPARE(Send(b, TBM_GETCOLCOUNT), LRESULT{5});

    // Attaching to a grid whose own block is in use by the message under way: the block is freed, the
    // message finishes on it, and the grid goes on with the attached one.
    const HWND c = MakeGrid(owner.hwnd());
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_BEFOREDELETEROW && n.grid == c) {
            const LRESULT handle = Send(b, attach, 1);
            attached = Send(c, attach, 2, handle);
        }
    };
    // Grid c gets one column and two rows, and the removal of row 0 sends TBN_BEFOREDELETEROW,
    // inside which b's instance moves to c.
    Send(c, TBM_SETCOLCOUNT, 1);
    Send(c, TBM_SETROWCOUNT, 0, 2);
    Send(c, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(c, TBM_REMOVEROW, 0), LRESULT{0});
    QCOMPARE(attached, LRESULT{0});
    // After the message, c runs on the block taken from b, whose five columns replace c's one.
    QCOMPARE(Send(c, TBM_GETCOLCOUNT), LRESULT{5});
    QCOMPARE(NestingDepth(), 0);
}

void TestEngineFrame::usedUpWindowAndUnknownHandle()
{
    EngineKit kit;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd());
    DestroyWindow(grid);
    // A destroyed grid and a handle never created both answer 0 instead of failing.
    QCOMPARE(Send(grid, TBM_GETCOLCOUNT), LRESULT{0});
    QCOMPARE(Send(0xFFFFFF, TBM_SETCOLCOUNT, 3), LRESULT{0});
    QVERIFY(!DestroyWindow(grid));
    // FreeInstance rejects an unknown handle with TBERR_LOCK but accepts 0 with TBERR_OK.
    QCOMPARE(FreeInstance(12345), TBERR_LOCK);
    QCOMPARE(FreeInstance(0), TBERR_OK);

    // An owner that destroys the grid again, or sends to it, while it is being destroyed.
    const HWND again = MakeGrid(owner.hwnd());
    bool destroyedAgain = true;
    LRESULT countInside = -1;
    owner.onNotify = [&](const Notification& n) {
        if (n.code == TBN_DESTROY) {
            // A second DestroyWindow while the grid is already being destroyed returns false, and
            // a send at that point answers 0.
            destroyedAgain = DestroyWindow(n.grid);
            countInside = Send(n.grid, TBM_GETCOLCOUNT);
        }
    };
    QVERIFY(DestroyWindow(again));
    QVERIFY(!destroyedAgain);
    QCOMPARE(countInside, LRESULT{0});
    // Two TBN_DESTROY in all: one from the first grid and one from this one, with no second one
    // for the nested destroy.
    QCOMPARE(owner.Count(TBN_DESTROY), 2);
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
}

void TestEngineFrame::nonApiMessagesFallThroughToTheDefault()
{
    EngineKit kit;
    // The services are declared before the grid's owner and kit objects that follow, so they are
    // destroyed after the grid that refers to them.
    FakeWindowServices services; // outlives the grid it serves
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), 0, "", 7, kGridClassName, &services);
    Send(grid, WM_KEYDOWN, VK_F12);
    Send(grid, WM_COMMAND, 555);
    // Messages the grid does not handle are passed on to the default procedure of the given
    // services, in the order sent.
    QCOMPARE(services.defaulted, (std::vector<UINT>{WM_KEYDOWN, WM_COMMAND}));
    QCOMPARE(Send(grid, WM_GETDLGCODE), LRESULT{DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS});
    // Marking Control as held down through the high bit of its key state changes the dialog code
    // the grid answers.
    services.keys[VK_CONTROL] = static_cast<std::int16_t>(0x8000);
    QCOMPARE(Send(grid, WM_GETDLGCODE), LRESULT{0x87});
    QCOMPARE(GetEngineVersion(), std::uint16_t{788});
}

QTEST_GUILESS_MAIN(TestEngineFrame)
#include "tst_engineframe.moc"
