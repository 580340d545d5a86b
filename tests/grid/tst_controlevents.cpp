// The control as the owner of its engine window: each notification code raises its event, by-reference
// arguments go back to the engine after the handlers ran, and handlers may call back into the control.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/GridModule.h"
#include "control/GridWindow.h"

#include <QMetaMethod>
#include <QtTest>

#include <array>
#include <memory>
#include <set>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Counts every event the control raises, by name, whatever its arguments.
class EventCounter : public QObject {
    Q_OBJECT
public:
    // Connects every signal declared by the control itself whose name appears in ControlEvents()
    // to hit(). The search starts at methodOffset(), so inherited QObject and QWidget signals are
    // never counted. A name matched by two signals would be connected twice;
    // eventTableMatchesTheSignals requires exactly one match per name.
    explicit EventCounter(CTabulonCtrl* ctrl) : ctrl_(ctrl)
    {
        const QMetaObject* meta = ctrl->metaObject();
        // Connecting through QMetaMethod lets this one parameterless slot take signals with any
        // argument list.
        const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        for (const EventEntry& e : ControlEvents()) {
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() == QMetaMethod::Signal && meta->method(i).name() == e.name) {
                    connect(ctrl, meta->method(i), this, hit);
                }
            }
        }
    }
    // The names are kept in emission order, and the tests compare the whole list. A notification
    // that raises two events, or one event twice, therefore fails the comparison.
    QStringList raised;

public slots:
    // senderSignalIndex() is an index into the sender's meta-object, so the name is looked up on
    // the control's metaObject. It gives a result only while the slot runs inside a direct
    // emission.
    void hit() { raised << QString::fromLatin1(ctrl_->metaObject()->method(senderSignalIndex()).name()); }

private:
    // The pointer is not owned; the counter must not outlive the control.
    CTabulonCtrl* ctrl_;
};

} // namespace

// For every test, init builds a new platform, a running engine and a control, and cleanup takes
// them down in reverse order.
class TestControlEvents : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eventTableMatchesTheSignals();
    void codeRaisesItsEvent_data();
    void codeRaisesItsEvent();
    void beforeEndEditStatusKeepsTheEditor();
    void editKeyPressDropsOrReplacesTheKey();
    void editKeyDownCarriesTheShiftState();
    void beforeDeleteRowHandlerCallsBackAndRefuses();
    void clickArgumentsAndReply();
    void stockKeyAndMouseEvents();

private:
    // Has the engine window deliver notification code to the control, as the engine itself would.
    // The return value is the reply the control gives the engine, built from what the handlers
    // left in their by-reference arguments.
    LRESULT notify(std::uint16_t code) { return ctrl_->grid().send(TBM_NOTIFY, code); }

    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
};

// The engine must be started with the platform's services before the control exists, because the
// control creates its engine window while it is constructed.
void TestControlEvents::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    QVERIFY(ctrl_->grid().hasWindow());
}

// The control goes first, while the engine still runs and can destroy its window; the platform
// goes last because the engine was using its services.
void TestControlEvents::cleanup()
{
    ctrl_.reset();
    StopGridEngine();
    platform_.reset();
}

void TestControlEvents::eventTableMatchesTheSignals()
{
    // 54 events of the control and seven stock events.
    QCOMPARE(ControlEvents().size(), std::size_t{61});
    const QMetaObject* meta = ctrl_->metaObject();
    std::set<std::int32_t> ids;
    // The first 54 entries must carry ids 1 to 54 in table order; the seven stock entries only
    // need ids that no other entry uses.
    for (std::size_t i = 0; i < ControlEvents().size(); ++i) {
        const EventEntry& e = ControlEvents()[i];
        QVERIFY(ids.insert(e.dispId).second);
        if (i < 54) {
            QCOMPARE(e.dispId, static_cast<std::int32_t>(i + 1));
        }
        // Adding a bool counts matches, so two overloads of one name give 2 and fail the check.
        int found = 0;
        for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
            found += meta->method(m).methodType() == QMetaMethod::Signal && meta->method(m).name() == e.name;
        }
        QVERIFY2(found == 1, e.name);
    }
}

void TestControlEvents::codeRaisesItsEvent_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("event"); // empty: no event
    // Pairs each notification code with the single event it must raise. The rows with an empty
    // name include 0, 60 and 0xFFFF, which correspond to no listed code.
    const std::pair<int, const char*> table[] = {
        {TBN_CREATE, "Create"},
        {TBN_DESTROY, "Destroy"},
        {TBN_HSCROLL, "HScroll"},
        {TBN_VSCROLL, "VScroll"},
        {TBN_CELLFULL, "CellFull"},
        {TBN_LDBLCLICK, "LfDblClick"},
        {TBN_CHANGE, "Change"},
        {TBN_UPDATECELL, "UpdateCell"},
        {TBN_DROPDOWN, "DropDn"},
        {TBN_POSCHANGE, "PosChange"},
        {TBN_BEGINEDIT, "BeginEdit"},
        {TBN_ABORTEDIT, "AbortEdit"},
        {TBN_LCLICK, "LfClick"},
        {TBN_COLSIZE, "ColSize"},
        {TBN_COLADDED, "ColAdded"},
        {TBN_COLDELETED, "ColDeleted"},
        {TBN_COLMOVED, "ColMoved"},
        {TBN_COLNAMECHANGED, "ColNameChanged"},
        {TBN_EDITKEYPRESS, "EditKeyPress"},
        {TBN_RCLICK, "RtClick"},
        {TBN_RDBLCLICK, "RtDblClick"},
        {TBN_ROWCHANGE, "RowChange"},
        {TBN_COLCHANGE, "ColChange"},
        {TBN_PAINTCELL, "PaintCell"},
        {TBN_DELETEDROW, "DeletedRow"},
        {TBN_INSERTEDROW, "InsertedRow"},
        {TBN_BEFOREDELETEROW, "BeforeDeleteRow"},
        {TBN_BEFOREINSERTROW, "BeforeInsertRow"},
        {TBN_EDITKEYDOWN, "EditKeyDown"},
        {TBN_COMBODROPDOWN, "ComboDropDn"},
        {TBN_COMBOCLOSEUP, "ComboCloseUp"},
        {TBN_ROWSIZE, "RowSize"},
        {TBN_BEFOREBEGINEDIT, "BeforeBeginEdit"},
        {TBN_BEFOREENDEDIT, "BeforeEndEdit"},
        {TBN_BEFOREABORTEDIT, "BeforeAbortEdit"},
        {TBN_BEFORECUT, "BeforeCut"},
        {TBN_BEFORECOPY, "BeforeCopy"},
        {TBN_BEFOREPASTE, "BeforePaste"},
        {TBN_ROWSEL, "RowSel"},
        {TBN_COLSEL, "ColSel"},
        {TBN_BLOCKSEL, "BlockSel"},
        {TBN_ROWUNSEL, "RowUnSel"},
        {TBN_COLUNSEL, "ColUnSel"},
        {TBN_BLOCKUNSEL, "BlockUnSel"},
        {TBN_BEFOREROWSEL, "BeforeRowSel"},
        {TBN_BEFORECOLSEL, "BeforeColSel"},
        {TBN_BEFOREBLOCKSEL, "BeforeBlockSel"},
        {TBN_EDITKEYUP, "EditKeyUp"},
        // Codes that raise nothing.
        {0, ""},
        {TBN_EDITERRSPACE, ""},
        {TBN_EDITSETFOCUS, ""},
        {TBN_EDITKILLFOCUS, ""},
        {TBN_SELCHANGE, ""},
        {TBN_KEYDOWN, ""},
        {TBN_REFRESH, ""},
        {TBN_MENUCOMMAND, ""},
        {TBN_ROWFETCHED, ""},
        {TBN_VSCROLLRANGE, ""},
        {60, ""},
        {0xFFFF, ""},
    };
    for (const auto& [code, event] : table) {
        // Each row is named after its code and event, for example "0 " for code 0, which has no
        // event.
        QTest::addRow("%d %s", code, event) << code << QString::fromLatin1(event);
    }
}

void TestControlEvents::codeRaisesItsEvent()
{
    QFETCH(int, code);
    QFETCH(QString, event);
    // The counter is created after init, so the Create event raised during construction is not in
    // the list.
    EventCounter counter(ctrl_.get());
    // A non-zero key matters: in the tests below, the key notifications reply 1 once a handler
    // leaves the key at 0, and this test expects 0.
    ctrl_->grid().send(TBM_SETEDITKEY, 'x'); // a key for the editor key notifications
    const LRESULT reply = notify(static_cast<std::uint16_t>(code));
    QCOMPARE(counter.raised, event.isEmpty() ? QStringList() : QStringList{event});
    QCOMPARE(reply, LRESULT{0}); // handlers that leave their answers alone let the engine go ahead
}

void TestControlEvents::beforeEndEditStatusKeepsTheEditor()
{
    // The handler captures refuse by reference, so changing the variable between notifications
    // changes the answer without reconnecting.
    qint32 refuse = 1;
    qint32 seenRow = -1;
    connect(ctrl_.get(), &CTabulonCtrl::BeforeEndEdit, this, [&](qint32 row, qint32, qint32* status) {
        seenRow = row;
        *status = refuse;
    });
    // A non-zero answer keeps the editor open; 0 lets the edit end.
    QCOMPARE(notify(TBN_BEFOREENDEDIT), LRESULT{1});
    // The row the handler receives is the engine's notification row, read when the notification
    // arrives.
    QCOMPARE(seenRow, static_cast<qint32>(ctrl_->grid().send(TBM_GETNOTIFYROW)));
    refuse = 0;
    QCOMPARE(notify(TBN_BEFOREENDEDIT), LRESULT{0});
}

void TestControlEvents::editKeyPressDropsOrReplacesTheKey()
{
    const CTabulon& g = ctrl_->grid();
    qint16 replacement = 0;
    qint16 seen = 0;
    connect(ctrl_.get(), &CTabulonCtrl::EditKeyPress, this, [&](qint16* key) {
        seen = *key;
        *key = replacement;
    });
    g.send(TBM_SETEDITKEY, 'a');
    // In the first round the replacement is 0, so the handler clears the key and the reply is 1.
    QCOMPARE(notify(TBN_EDITKEYPRESS), LRESULT{1}); // 0 drops the keystroke
    QCOMPARE(seen, qint16{'a'});
    // The engine's edit key reads back 0, which shows the by-reference argument was written back
    // after the handler ran.
    QCOMPARE(g.send(TBM_GETEDITKEY), LRESULT{0});

    replacement = 'B';
    // The key is set to 'a' again because the first round left it at 0.
    g.send(TBM_SETEDITKEY, 'a');
    QCOMPARE(notify(TBN_EDITKEYPRESS), LRESULT{0});
    QCOMPARE(g.send(TBM_GETEDITKEY), LRESULT{'B'}); // the engine uses the new character
}

void TestControlEvents::editKeyDownCarriesTheShiftState()
{
    qint16 seenKey = 0;
    qint16 seenShift = -1;
    connect(ctrl_.get(), &CTabulonCtrl::EditKeyDown, this, [&](qint16* key, qint16 shift) {
        seenKey = *key;
        seenShift = shift;
    });
    // Only EditKeyUp clears the key. EditKeyDown leaves VK_DOWN in place and replies 0, while
    // EditKeyUp then replies 1.
    connect(ctrl_.get(), &CTabulonCtrl::EditKeyUp, this, [&](qint16* key, qint16) { *key = 0; });
    ctrl_->grid().send(TBM_SETEDITKEY, VK_DOWN);
    QCOMPARE(notify(TBN_EDITKEYDOWN), LRESULT{0});
    QCOMPARE(seenKey, qint16{VK_DOWN});
    // seenShift starts at -1, so reading 0 shows the shift argument was really delivered.
    QCOMPARE(seenShift, qint16{0});
    QCOMPARE(notify(TBN_EDITKEYUP), LRESULT{1});
}

void TestControlEvents::beforeDeleteRowHandlerCallsBackAndRefuses()
{
    const CTabulon& g = ctrl_->grid();
    // Two columns and four rows, so that row 2 exists to be removed.
    g.send(TBM_SETCOLCOUNT, 2);
    g.send(TBM_SETROWCOUNT, 0, 4);
    qint32 seenRow = -1;
    LRESULT countInside = -1;
    connect(ctrl_.get(), &CTabulonCtrl::BeforeDeleteRow, this, [&](qint32 row, qint32* status) {
        seenRow = row;
        // Back into the control and its engine from inside the notification.
        countInside = g.send(TBM_GETROWCOUNT);
        ControlDispatch().put(ctrl_.get(), QStringLiteral("HorzGridLines"), false);
        *status = 1;
    });
    QStringList after;
    connect(ctrl_.get(), &CTabulonCtrl::DeletedRow, this, [&](qint32 row) { after << QString::number(row); });
    // Row 2 becomes the target of TBM_REMOVEROW, which is the row the handler is expected to see.
    g.send(TBM_SETTARGET, 0, 2);
    g.send(TBM_REMOVEROW);
    QCOMPARE(seenRow, 2);
    // The handler saw a count of 4, so the engine asks before it removes the row.
    QCOMPARE(countInside, LRESULT{4});
    QVERIFY(!ctrl_->grid().styleBit(TBS_HGRID));
    QCOMPARE(g.send(TBM_GETROWCOUNT), LRESULT{4}); // refused: the row stays
    // No DeletedRow was raised, because the deletion was refused.
    QVERIFY(after.isEmpty());
}

void TestControlEvents::clickArgumentsAndReply()
{
    qint16 area = -1;
    qint32 row = -2;
    qint32 column = -2;
    qint32 data = 0;
    connect(ctrl_.get(), &CTabulonCtrl::RtClick, this,
            [&](qint16 a, qint32 r, qint32 c, qint32 d, qint32* status) {
                area = a;
                row = r;
                column = c;
                data = d;
                *status = 5;
            });
    // The status comes back unchanged as the reply, so values other than 0 and 1 pass through.
    QCOMPARE(notify(TBN_RCLICK), LRESULT{5});
    const CTabulon& g = ctrl_->grid();
    QCOMPARE(area, static_cast<qint16>(g.send(TBM_GETNOTIFYAREA)));
    QCOMPARE(row, static_cast<qint32>(g.send(TBM_GETNOTIFYROW)));
    // The column is read as unsigned 16 bits and the data as signed 16 bits. An engine answer of
    // 0xFFFF gives column 65535 but data -1.
    QCOMPARE(column, static_cast<qint32>(static_cast<std::uint16_t>(g.send(TBM_GETNOTIFYCOL))));
    QCOMPARE(data, static_cast<qint32>(static_cast<std::int16_t>(g.send(TBM_GETNOTIFYDATA))));
}

void TestControlEvents::stockKeyAndMouseEvents()
{
    // Resizing gives the grid window an area in which the point (30, 40) lies.
    ctrl_->resize(300, 200);
    // Key and mouse input go to the engine's widget rather than the control, and the control turns
    // them into its stock events.
    QWidget* grid = ctrl_->gridWindow();
    QVERIFY(grid);
    qint16 keyDown = 0;
    qint16 pressed = 0;
    connect(ctrl_.get(), &CTabulonCtrl::KeyDown, this, [&](qint16* key, qint16) { keyDown = *key; });
    connect(ctrl_.get(), &CTabulonCtrl::KeyPress, this, [&](qint16* key) { pressed = *key; });
    // One click yields both events: KeyDown carries the virtual key 'A' and KeyPress the unshifted
    // character 'a'.
    QTest::keyClick(grid, Qt::Key_A);
    QCOMPARE(keyDown, qint16{'A'}); // the virtual key
    QCOMPARE(pressed, qint16{'a'}); // the character

    std::vector<std::array<qint32, 4>> downs;
    connect(ctrl_.get(), &CTabulonCtrl::MouseDown, this, [&](qint16 button, qint16 s, qint32 x, qint32 y) {
        downs.push_back({button, s, x, y});
    });
    QTest::mousePress(grid, Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
    QCOMPARE(downs.size(), std::size_t{1});
    // Right button with Control is expected as button 2 and shift 2. The point arrives unchanged,
    // in the grid window's pixels.
    QCOMPARE(downs[0], (std::array<qint32, 4>{2, 2, 30, 40}));
    QTest::mouseRelease(grid, Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
}

QTEST_MAIN(TestControlEvents)
#include "tst_controlevents.moc"
