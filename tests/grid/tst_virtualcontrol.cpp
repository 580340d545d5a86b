// The control in virtual-memory mode without a data source: every row request of the engine raises the
// matching VMGet event, whose handler fills the row and names its key; a million rows scroll to the
// middle and to the end showing the right rows, with the scroll bar standing where they are; the control
// reads the cached cells straight from the grid.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/GridModule.h"
#include "control/ObjectAccess.h"

#include "engine/DataTypes.h"

#include <QtTest>

#include <memory>

using namespace tabulon;
using namespace tabulon::test;

namespace {

constexpr qint32 kRows = 1000000;

// The handlers of a data set of kRows rows whose key is the row number and whose one cell holds key x 7.
// Each handler fills the grid's target row, which is the row being fetched.
struct EventOwner {
    CTabulonCtrl& ctrl;
    QStringList raised;
    QList<qint32> keysSeen; // VMDataKey as each handler found it

    explicit EventOwner(CTabulonCtrl& c) : ctrl(c)
    {
        auto deliver = [this](const char* name, qint32* answer, auto pick) {
            raised << QString::fromLatin1(name);
            const qint32 asked = ctrl.vmDataKey();
            keysSeen << asked;
            const qint64 key = pick(static_cast<qint64>(asked));
            if (key < 0 || key >= kRows) {
                *answer = 1;
                return;
            }
            const auto row = static_cast<std::int32_t>(ctrl.grid().send(TBM_GETTARGETROW));
            SetCellValueAt(ctrl.grid(), 0, row, static_cast<qint32>(key * 7));
            ctrl.setVmDataKey(static_cast<qint32>(key));
            *answer = 0;
        };
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetFirst,
                         [=](qint32* a) { deliver("VMGetFirst", a, [](qint64) { return qint64{0}; }); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetLast, [=](qint32* a) {
            deliver("VMGetLast", a, [](qint64) { return qint64{kRows - 1}; });
        });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetNext,
                         [=](qint32* a) { deliver("VMGetNext", a, [](qint64 k) { return k + 1; }); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetPrev,
                         [=](qint32* a) { deliver("VMGetPrev", a, [](qint64 k) { return k - 1; }); });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetPercent, [=](qint32* a) {
            deliver("VMGetPercent", a, [](qint64 p) { return p * kRows / 100; });
        });
        QObject::connect(&ctrl, &CTabulonCtrl::VMGetRowData,
                         [=](qint32* a) { deliver("VMGetRowData", a, [](qint64 k) { return k; }); });
    }
};

} // namespace

class TestVirtualControl : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachRequestRaisesItsEvent_data();
    void eachRequestRaisesItsEvent();
    void millionRowsScrollToTheMiddleAndTheEnd();
    void cellsAreReadFromTheCache();

private:
    FakeScrollBars::Bar bar() const { return platform_->scrollBars.ById(0); }
    // The grid's row values from the first shown row on.
    QList<qint32> shownValues() const;

    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
};

void TestVirtualControl::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    ctrl_->resize(300, 200);
    ctrl_->grid().send(TBM_SETCOLCOUNT, 1);
    ctrl_->grid().send(TBM_SETDATATYPE, 0, TBT_INT4);
    ctrl_->setVirtualMemType(1);
}

void TestVirtualControl::cleanup()
{
    ctrl_.reset();
    StopGridEngine();
    platform_.reset();
}

QList<qint32> TestVirtualControl::shownValues() const
{
    QList<qint32> values;
    const auto rows = static_cast<std::int32_t>(ctrl_->grid().send(TBM_GETROWCOUNT));
    for (std::int32_t r = 0; r < rows; ++r) {
        values << CellValueAt(ctrl_->grid(), 0, r).toInt();
    }
    return values;
}

void TestVirtualControl::eachRequestRaisesItsEvent_data()
{
    QTest::addColumn<int>("scroll"); // the scroll request, or -1 for a first visible row by key
    QTest::addColumn<QString>("event");
    QTest::addColumn<qint32>("keyAsked");
    QTest::newRow("line down: next") << int(SB_LINEDOWN) << "VMGetNext" << qint32(-1);
    QTest::newRow("line up: previous") << int(SB_LINEUP) << "VMGetPrev" << qint32(500000);
    QTest::newRow("bottom: last") << int(SB_BOTTOM) << "VMGetLast" << qint32(0);
    QTest::newRow("top: first") << int(SB_TOP) << "VMGetFirst" << qint32(0);
    QTest::newRow("thumb: percent") << int(SB_THUMBTRACK) << "VMGetPercent" << qint32(30);
    QTest::newRow("row by key") << -1 << "VMGetRowData" << qint32(123456);
}

void TestVirtualControl::eachRequestRaisesItsEvent()
{
    QFETCH(int, scroll);
    QFETCH(QString, event);
    QFETCH(qint32, keyAsked);
    EventOwner owner(*ctrl_);
    ctrl_->VMReady(kRows);
    QCOMPARE(owner.raised.value(0), QStringLiteral("VMGetFirst"));
    // From the middle, so that both directions have rows.
    ctrl_->grid().send(TBM_SETFIRSTVISROW, 0, 500000);
    owner.raised.clear();
    owner.keysSeen.clear();
    const qint32 lastShown = shownValues().last() / 7;
    if (scroll < 0) {
        QCOMPARE(ctrl_->grid().send(TBM_SETFIRSTVISROW, 0, keyAsked), LRESULT{0});
    } else {
        // The thumb at 30 % of the bar's range.
        const int thumb = scroll == SB_THUMBTRACK ? bar().maximum * 30 / 100 : 30;
        ctrl_->grid().send(WM_VSCROLL, MAKELONG(scroll, thumb), 0);
    }
    QCOMPARE(owner.raised.value(0), event);
    // The handler found VMDataKey holding the key the request is relative to.
    QCOMPARE(owner.keysSeen.value(0), keyAsked == -1 ? lastShown : keyAsked);
    const QList<qint32> values = shownValues();
    for (qsizetype i = 1; i < values.size(); ++i) {
        QCOMPARE(values[i], values[i - 1] + 7);
    }
}

void TestVirtualControl::millionRowsScrollToTheMiddleAndTheEnd()
{
    EventOwner owner(*ctrl_);
    ctrl_->VMReady(kRows);
    const QList<qint32> top = shownValues();
    QVERIFY(top.size() > 5);
    QCOMPARE(top.first(), 0);
    // The count is known: the bar's range covers the data, at most 32767 positions, and starts at the top.
    const int max = bar().maximum;
    QVERIFY(max > 30000 && max <= 32767);
    QCOMPARE(bar().pos, 0);
    ctrl_->grid().send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max / 2), 0);
    QList<qint32> middle = shownValues();
    QCOMPARE(middle.first(), 500000 * 7);
    QCOMPARE(middle.size(), top.size());
    QVERIFY(qAbs(bar().pos - max / 2) <= 1);
    // A page on moves the bar by the rows it moved (a position stands for about 31 rows).
    ctrl_->grid().send(WM_VSCROLL, SB_PAGEDOWN, 0);
    const qint32 paged = shownValues().first() / 7;
    QVERIFY(paged > 500000);
    QVERIFY(qAbs(bar().pos - static_cast<int>(qint64{paged} * max / (kRows - (top.size() - 1)))) <= 1);
    ctrl_->grid().send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max / 4), 0);
    QCOMPARE(shownValues().first(), 250000 * 7);
    QVERIFY(qAbs(bar().pos - max / 4) <= 1);
    ctrl_->grid().send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, max), 0);
    QCOMPARE(bar().pos, max);
    QCOMPARE(shownValues().last(), (kRows - 1) * 7);
    ctrl_->grid().send(WM_VSCROLL, SB_TOP, 0);
    QCOMPARE(bar().pos, 0);
    ctrl_->grid().send(WM_VSCROLL, SB_BOTTOM, 0);
    QCOMPARE(bar().pos, max);
    const QList<qint32> end = shownValues();
    QCOMPARE(end.last(), (kRows - 1) * 7);
    for (qsizetype i = 1; i < end.size(); ++i) {
        QCOMPARE(end[i], end[i - 1] + 7);
    }
    // The row labels name the keys.
    QCOMPARE(ctrl_->grid().send(TBM_GETFIRSTVISROW), LRESULT{end.first() / 7});
}

void TestVirtualControl::cellsAreReadFromTheCache()
{
    EventOwner owner(*ctrl_);
    ctrl_->VMReady(kRows);
    ctrl_->grid().send(WM_VSCROLL, MAKELONG(SB_THUMBTRACK, bar().maximum / 2), 0);
    const auto rows = static_cast<std::int32_t>(ctrl_->grid().send(TBM_GETROWCOUNT));
    QVERIFY(rows > 5);
    // The reads go straight to the cached rows, not through the grid's target cell.
    ctrl_->grid().send(TBM_SETTARGET, 0, 2);
    for (std::int32_t r = 0; r < rows; ++r) {
        QCOMPARE(CellValueAt(ctrl_->grid(), 0, r).toInt(), (500000 + r) * 7);
    }
    QCOMPARE(ctrl_->grid().send(TBM_GETTARGETROW), LRESULT{2});
    // A row the cache does not hold reads as nothing.
    QVERIFY(!CellValueAt(ctrl_->grid(), 0, rows).isValid());
    QVERIFY(!CellValueAt(ctrl_->grid(), 0, rows + 1000).isValid());
}

QTEST_MAIN(TestVirtualControl)
#include "tst_virtualcontrol.moc"
