// The control's properties through the dispatch table: ids and names agree, names match in any letter case,
// the method form reads and writes, run-time-only properties refuse at design time, and the change handlers
// speak to the engine only when the value differs.
#include "support/FakePlatform.h"

#include "control/CTabulonCtrl.h"
#include "control/Dispatch.h"
#include "control/GridModule.h"
#include "control/QtPlatform.h"

#include <QMetaProperty>
#include <QtTest>

#include <array>
#include <memory>
#include <set>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Records the messages that reach the control's engine window.
class MessageLog {
public:
    // Replaces the engine window's procedure with a recording one. SetWindowProc returns the
    // previous procedure, and each message is forwarded to it, so the engine behaves as before
    // while every message is logged.
    explicit MessageLog(HWND grid) : grid_(grid)
    {
        next_ = SetWindowProc(grid, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            messages.push_back(m);
            return CallWindowProc(next_, h, m, w, l);
        });
    }
    // Restores the procedure that was replaced. Logs are scoped locals, so each one is destroyed
    // before cleanup destroys the control.
    ~MessageLog() { SetWindowProc(grid_, next_); }
    // True when at least one logged message belongs to the given set.
    bool any(const std::set<UINT>& of) const
    {
        return std::any_of(messages.begin(), messages.end(), [&](UINT m) { return of.count(m) != 0; });
    }
    // Every message in arrival order, reads as well as writes.
    std::vector<UINT> messages;

private:
    HWND grid_;
    WindowProc next_;
};

// Messages that change the engine.
const std::set<UINT> kWrites = {TBM_SETSTYLE,         TBM_SETOPTIONS,     TBM_SETTABLECOLORS,
                                TBM_SETGRIDLINECOLOR, TBM_SETBORDERSTYLE, TBM_SETLEFTPANEWIDTH,
                                TBM_SETTOPPANEHEIGHT, TBM_SETCURSOR,      WM_SETREDRAW,
                                TBM_SETDROPPEDSTATE,  TBM_SETVMDATAKEY};

// Whether the engine answers a message yet (its area may still be to come); a setter is probed with the
// value it already has.
bool EngineAnswers(const CTabulon& g, UINT message)
{
    // 0 is the "no probe needed" value used in the data tables.
    if (message == 0) {
        return true;
    }
    // The option setter is probed with the options the engine already has, so the probe changes
    // nothing.
    if (message == TBM_SETOPTIONS) {
        return g.send(TBM_SETOPTIONS, 0, static_cast<LPARAM>(g.options())) != TBERR_UNKNOWNMSG;
    }
    // Other messages get a zeroed 1000-byte buffer as their argument, so a getter that writes
    // through the pointer has room. The probe fails only on TBERR_UNKNOWNMSG.
    std::array<char, 1000> scratch{};
    return g.send(message, 0, scratch.data()) != TBERR_UNKNOWNMSG;
}

} // namespace

class TestControlProperties : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyEntryReachesItsMember();
    void readByNameAndByIdAgree_data();
    void readByNameAndByIdAgree();
    void methodFormReadsAndWrites();
    void runTimeOnlyPropertiesRefuseAtDesignTime();
    void presentValueSendsNothing_data();
    void presentValueSendsNothing();
    void styleAndOptionBitsReachTheEngine();
    void scrollBarSettings_data();
    void scrollBarSettings();
    void paneSizes();
    void mousePointerAndRedraw();
    void containerUnits_data();
    void containerUnits();

private:
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<CTabulonCtrl> ctrl_;
};

// The engine is started before the control, which creates its engine window while it is
// constructed.
void TestControlProperties::init()
{
    platform_ = std::make_unique<FakePlatform>();
    QVERIFY(StartGridEngine(platform_->Services()));
    ctrl_ = std::make_unique<CTabulonCtrl>();
    QVERIFY(ctrl_->grid().hasWindow());
}

// Teardown runs in the reverse order of init.
void TestControlProperties::cleanup()
{
    ctrl_.reset();
    StopGridEngine();
    platform_.reset();
}

// Each entry must have a unique id and must map back from its own name. Method entries need a slot
// taking nothing or one qint32; property entries need a Qt property named by their member.
void TestControlProperties::everyEntryReachesItsMember()
{
    const DispatchTable& table = ControlDispatch();
    // 29 own entries and the six stock ones.
    QCOMPARE(table.entries().size(), std::size_t{35});
    std::set<std::int32_t> ids;
    const QMetaObject* meta = ctrl_->metaObject();
    for (const DispatchEntry& e : table.entries()) {
        QVERIFY2(ids.insert(e.dispId).second, e.name);
        QCOMPARE(table.idOfName(QString::fromLatin1(e.name)), std::optional<std::int32_t>(e.dispId));
        if (e.kind == DispatchEntry::Kind::Method) {
            QVERIFY2(meta->indexOfMethod(QByteArray(e.member) + "()") >= 0 ||
                         meta->indexOfMethod(QByteArray(e.member) + "(qint32)") >= 0,
                     e.name);
        } else {
            QVERIFY2(meta->indexOfProperty(e.member) >= 0, e.name);
        }
    }
    // The control's own entries must fill ids 1 to 29 without gaps; the stock entries are only
    // checked for unique ids.
    for (std::int32_t id = 1; id <= 29; ++id) {
        QVERIFY(table.entry(id) != nullptr);
    }
}

void TestControlProperties::readByNameAndByIdAgree_data()
{
    QTest::addColumn<QString>("name");
    // Each row writes under the other letter case and reads under the exact name, so a mismatch in
    // case-insensitive lookup shows up as a failure.
    QTest::addColumn<QString>("otherCase");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<UINT>("probe"); // an engine message the read-back needs, 0 for none
    QTest::newRow("GridLineColor") << "GridLineColor"
                                   << "gridlinecolor" << QVariant(0x123456) << UINT{0};
    QTest::newRow("AllowPaintCellEvent") << "AllowPaintCellEvent"
                                         << "ALLOWPAINTCELLEVENT" << QVariant(true) << UINT{0};
    QTest::newRow("VertGridLines") << "VertGridLines"
                                   << "vertgridLINES" << QVariant(false) << UINT{0};
    QTest::newRow("VertScrollBar") << "VertScrollBar"
                                   << "vertscrollbar" << QVariant(1) << UINT{0};
    QTest::newRow("VertSplitPane") << "VertSplitPane"
                                   << "VERTSPLITPANE" << QVariant(true) << UINT{0};
    QTest::newRow("HorzSplitPane") << "HorzSplitPane"
                                   << "horzsplitpane" << QVariant(true) << UINT{0};
    QTest::newRow("SelBackColor") << "SelBackColor"
                                  << "selbackcolor" << QVariant(0xFF) << UINT{0};
    QTest::newRow("HorzScrollBar") << "HorzScrollBar"
                                   << "HORZSCROLLBAR" << QVariant(0) << UINT{0};
    QTest::newRow("HorzGridLines") << "HorzGridLines"
                                   << "horzgridlines" << QVariant(false) << UINT{0};
    QTest::newRow("SelForeColor") << "SelForeColor"
                                  << "selforecolor" << QVariant(0xFF00) << UINT{0};
    QTest::newRow("DropDownType") << "DropDownType"
                                  << "dropdowntype" << QVariant(2) << UINT{0};
    QTest::newRow("VirtualMemType") << "VirtualMemType"
                                    << "virtualmemtype" << QVariant(1) << UINT{0};
    QTest::newRow("Redraw") << "Redraw"
                            << "REDRAW" << QVariant(false) << UINT{0};
    QTest::newRow("BorderStyle") << "BorderStyle"
                                 << "borderstyle" << QVariant(0) << UINT{0};
    QTest::newRow("Appearance") << "Appearance"
                                << "APPEARANCE" << QVariant(1) << UINT{0};
    QTest::newRow("MousePointer") << "MousePointer"
                                  << "mousepointer" << QVariant(11) << UINT{0};
    QTest::newRow("LargeData") << "LargeData"
                               << "largedata" << QVariant(true) << UINT{0};
    // -1 means no split for the pane sizes, and reading it back needs an answer from the engine.
    QTest::newRow("LeftPaneWidth") << "LeftPaneWidth"
                                   << "leftpanewidth" << QVariant(-1.0f) << UINT{TBM_GETLEFTPANEWIDTH};
    QTest::newRow("TopPaneHeight") << "TopPaneHeight"
                                   << "TOPPANEHEIGHT" << QVariant(-1.0f) << UINT{TBM_GETTOPPANEHEIGHT};
    QTest::newRow("BackColor") << "BackColor"
                               << "backcolor" << QVariant(0xABCDEF) << UINT{0};
    QTest::newRow("ForeColor") << "ForeColor"
                               << "FORECOLOR" << QVariant(0x010203) << UINT{0};
    QTest::newRow("Enabled") << "Enabled"
                             << "enabled" << QVariant(false) << UINT{0};
}

void TestControlProperties::readByNameAndByIdAgree()
{
    QFETCH(QString, name);
    QFETCH(QString, otherCase);
    QFETCH(QVariant, value);
    QFETCH(UINT, probe);
    // A row fails early with a clear message when the engine does not answer the read-back
    // message.
    QVERIFY2(EngineAnswers(ctrl_->grid(), probe), "the engine does not answer this property's getter");
    const DispatchTable& table = ControlDispatch();
    const auto id = table.idOfName(name);
    QVERIFY(id);
    QCOMPARE(table.idOfName(otherCase), id);

    QVERIFY(table.put(ctrl_.get(), otherCase, value).ok());
    const DispatchResult byName = table.get(ctrl_.get(), name);
    // Reading by id uses DISPATCH_PROPERTYGET with no arguments, which is the path a caller
    // holding only the id takes.
    const DispatchResult byId = table.invoke(ctrl_.get(), *id, DISPATCH_PROPERTYGET, {});
    QVERIFY(byName.ok());
    QVERIFY(byId.ok());
    QCOMPARE(byName.value, byId.value);
    // The written value is converted to the type that was read back before comparing. For example,
    // QVariant(0x123456) must convert to whatever type GridLineColor returns.
    QVariant expected = value;
    QVERIFY(expected.convert(byName.value.metaType()));
    QCOMPARE(byName.value, expected);
    // The typed accessor sees the same value.
    QCOMPARE(ctrl_->property(table.entry(*id)->member), byId.value);
}

void TestControlProperties::methodFormReadsAndWrites()
{
    const DispatchTable& table = ControlDispatch();
    const std::int32_t id = *table.idOfName(QStringLiteral("GridLineColor"));
    // With one argument more than the index arguments, the method form writes.
    QVERIFY(table.invoke(ctrl_.get(), id, DISPATCH_METHOD, {QVariant(0x00FF00)}).ok());
    // The typed getter shows that the write through the method form landed.
    QCOMPARE(ctrl_->gridLineColor(), 0x00FF00);
    // With no arguments the same method form reads the value instead.
    const DispatchResult read = table.invoke(ctrl_.get(), id, DISPATCH_METHOD, {});
    QVERIFY(read.ok());
    QCOMPARE(read.value.toInt(), 0x00FF00);
    // Two arguments are more than this unindexed property allows, so the call fails with
    // DISP_E_BADPARAMCOUNT.
    QCOMPARE(table.invoke(ctrl_.get(), id, DISPATCH_METHOD, {1, 2}).scode, DISP_E_BADPARAMCOUNT);
    // Methods are called, a read-only property refuses a write, and an unknown name is unknown.
    const std::int32_t vmReady = *table.idOfName(QStringLiteral("vmready"));
    QVERIFY(table.invoke(ctrl_.get(), vmReady, DISPATCH_METHOD, {QVariant(5)}).ok());
    // hWnd can be read but not written.
    QCOMPARE(table.put(ctrl_.get(), QStringLiteral("hWnd"), 7).scode, kErrorSetNotSupported);
    QCOMPARE(table.get(ctrl_.get(), QStringLiteral("NoSuchThing")).scode, DISP_E_UNKNOWNNAME);
    // Reading uses yet another letter case and returns the engine window's handle as an int.
    QCOMPARE(table.get(ctrl_.get(), QStringLiteral("HWND")).value.toInt(),
             static_cast<int>(ctrl_->grid().hwnd()));
}

void TestControlProperties::runTimeOnlyPropertiesRefuseAtDesignTime()
{
    const DispatchTable& table = ControlDispatch();
    // Turning ambient user mode off puts the control at design time.
    ctrl_->setAmbientUserMode(false);
    for (const char* name : {"DroppedState", "VMDataKey"}) {
        // A new log for each name; an empty log shows that the refusal happened before anything
        // reached the engine.
        MessageLog log(ctrl_->grid().hwnd());
        QCOMPARE(table.get(ctrl_.get(), QLatin1String(name)).scode, kErrorGetNotSupported);
        QCOMPARE(table.put(ctrl_.get(), QLatin1String(name), 1).scode, kErrorSetNotSupported);
        QVERIFY2(log.messages.empty(), name);
    }
    // With user mode back on, the same properties can be written and read.
    ctrl_->setAmbientUserMode(true);
    QVERIFY(table.put(ctrl_.get(), QStringLiteral("VMDataKey"), 1).ok());
    QVERIFY(table.get(ctrl_.get(), QStringLiteral("DroppedState")).ok());
}

// Each value is expected to equal what the property already holds on a new control, so the setter
// should find no change.
void TestControlProperties::presentValueSendsNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<UINT>("probe"); // the engine answer the comparison needs
    QTest::newRow("HorzScrollBar") << "HorzScrollBar" << QVariant(2) << UINT{TBM_SETOPTIONS};
    QTest::newRow("VertScrollBar") << "VertScrollBar" << QVariant(2) << UINT{TBM_SETOPTIONS};
    QTest::newRow("HorzGridLines") << "HorzGridLines" << QVariant(true) << UINT{TBM_GETSTYLE};
    QTest::newRow("VertGridLines") << "VertGridLines" << QVariant(true) << UINT{TBM_GETSTYLE};
    QTest::newRow("LargeData") << "LargeData" << QVariant(false) << UINT{TBM_GETSTYLE};
    QTest::newRow("AllowPaintCellEvent") << "AllowPaintCellEvent" << QVariant(false) << UINT{TBM_GETOPTIONS};
    QTest::newRow("VertSplitPane") << "VertSplitPane" << QVariant(false) << UINT{TBM_GETOPTIONS};
    QTest::newRow("HorzSplitPane") << "HorzSplitPane" << QVariant(false) << UINT{TBM_GETOPTIONS};
    QTest::newRow("SelBackColor") << "SelBackColor" << QVariant(-1) << UINT{TBM_GETTABLECOLORS};
    QTest::newRow("BackColor") << "BackColor" << QVariant(0xFFFFFF) << UINT{TBM_GETTABLECOLORS};
    QTest::newRow("GridLineColor") << "GridLineColor" << QVariant(0x808080) << UINT{TBM_GETGRIDLINECOLOR};
    QTest::newRow("Appearance") << "Appearance" << QVariant(0) << UINT{TBM_GETBORDERSTYLE};
    QTest::newRow("LeftPaneWidth") << "LeftPaneWidth" << QVariant(-1.0f) << UINT{TBM_GETLEFTPANEWIDTH};
    QTest::newRow("TopPaneHeight") << "TopPaneHeight" << QVariant(-1.0f) << UINT{TBM_GETTOPPANEHEIGHT};
}

void TestControlProperties::presentValueSendsNothing()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(UINT, probe);
    QVERIFY2(EngineAnswers(ctrl_->grid(), probe), "the engine does not answer this property's getter");
    MessageLog log(ctrl_->grid().hwnd());
    QSignalSpy changed(ctrl_.get(), &CTabulonCtrl::propertyChanged);
    // Modified is cleared first, so any change the setter made would show up here.
    ctrl_->setModified(false);
    QVERIFY(ControlDispatch().put(ctrl_.get(), name, value).ok());
    // A non-empty log shows the setter did ask the engine for the present value, so a setter that
    // does nothing at all would not pass.
    QVERIFY(!log.messages.empty()); // the handler asked the engine
    QVERIFY(!log.any(kWrites));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!ctrl_->isModified());
}

void TestControlProperties::styleAndOptionBitsReachTheEngine()
{
    const CTabulon& g = ctrl_->grid();
    QSignalSpy changed(ctrl_.get(), &CTabulonCtrl::propertyChanged);
    ctrl_->setModified(false);
    // A new control starts with the horizontal grid style bit set.
    QVERIFY(g.styleBit(TBS_HGRID));
    ctrl_->setHorzGridLines(false);
    QVERIFY(!g.styleBit(TBS_HGRID));
    QCOMPARE(changed.count(), 1);
    // One propertyChanged signal, with 9 as its first argument for this property.
    QCOMPARE(changed.at(0).at(0).toInt(), 9);
    QVERIFY(ctrl_->isModified());

    ctrl_->setLargeData(true);
    QVERIFY(g.styleBit(TBS_LARGEDATA));
    // The masked style is TBS_AUTODROPDN for 2 and TBS_DROPDOWN for 1. The bits of TBS_DROPDOWN
    // therefore lie within TBS_AUTODROPDN.
    ctrl_->setDropDownType(2);
    QCOMPARE(g.style() & TBS_AUTODROPDN, TBS_AUTODROPDN);
    ctrl_->setDropDownType(1);
    QCOMPARE(g.style() & TBS_AUTODROPDN, TBS_DROPDOWN);
    // Only the values 2 and 0 are checked here: 2 sets the bit and 0 clears it.
    ctrl_->setVirtualMemType(2);
    QVERIFY(g.styleBit(TBS_VIRTUALMEM));
    ctrl_->setVirtualMemType(0);
    QVERIFY(!g.styleBit(TBS_VIRTUALMEM));

    // The option word must be settable before the option setters are tried.
    QVERIFY2(EngineAnswers(g, TBM_SETOPTIONS), "the engine does not take the option word");
    ctrl_->setAllowPaintCellEvent(true);
    QVERIFY(g.optionBit(TBO_PAINTCELL));
    ctrl_->setVertSplitPane(true);
    QVERIFY(g.optionBit(TBO_VSPLIT));
}

void TestControlProperties::scrollBarSettings_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("styleBit");
    QTest::addColumn<bool>("optionBit");
    // 0 sets neither bit, 1 sets only the style bits, and 2 sets the style bits and the option
    // bits.
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("automatic") << 1 << true << false;
    QTest::newRow("always") << 2 << true << true;
}

void TestControlProperties::scrollBarSettings()
{
    QFETCH(int, value);
    QFETCH(bool, styleBit);
    QFETCH(bool, optionBit);
    const CTabulon& g = ctrl_->grid();
    QVERIFY2(EngineAnswers(g, TBM_SETOPTIONS), "the engine does not take the option word");
    // Both bars get the same value, so each row checks two style bits and two option bits.
    ctrl_->setHorzScrollBar(static_cast<qint16>(value));
    ctrl_->setVertScrollBar(static_cast<qint16>(value));
    QCOMPARE(g.styleBit(TBS_HSCROLLBARS), styleBit);
    QCOMPARE(g.styleBit(TBS_VSCROLLBARS), styleBit);
    QCOMPARE(g.optionBit(0x10000), optionBit);
    QCOMPARE(g.optionBit(0x20000), optionBit);
}

void TestControlProperties::paneSizes()
{
    const CTabulon& g = ctrl_->grid();
    QVERIFY2(EngineAnswers(g, TBM_GETLEFTPANEWIDTH) && EngineAnswers(g, TBM_SETOPTIONS),
             "the engine does not answer the pane sizes");
    ctrl_->resize(400, 300);
    ctrl_->setVertSplitPane(true);
    ctrl_->setHorzSplitPane(true);
    // At 96 dpi, 1440 twips make an inch, which is 15 twips per pixel, so 1500 twips give 100
    // pixels.
    ctrl_->setLeftPaneWidth(1500.0f); // 100 pixels
    QCOMPARE(g.send(TBM_GETLEFTPANEWIDTH), LRESULT{100});
    // The read-back goes through PixelsToContainer, so it is not exactly 1500. 100 pixels round to
    // 2646 HIMETRIC, and 2646 times 1440/2540 is about 1500.09.
    QCOMPARE(ctrl_->leftPaneWidth(), ctrl_->PixelsToContainer(100));
    // -1 is no split, which the engine keeps as 32000.
    ctrl_->setLeftPaneWidth(-1.0f);
    QCOMPARE(g.send(TBM_GETLEFTPANEWIDTH), LRESULT{32000});
    // The getter turns the engine's 32000 back into -1.
    QCOMPARE(ctrl_->leftPaneWidth(), -1.0f);
    ctrl_->setTopPaneHeight(-1.0f);
    QCOMPARE(g.send(TBM_GETTOPPANEHEIGHT), LRESULT{32000});
}

void TestControlProperties::mousePointerAndRedraw()
{
    const CTabulon& g = ctrl_->grid();
    // The load counter shows that value 11 loads exactly one cursor.
    const int loadedBefore = platform_->resources.loaded;
    ctrl_->setMousePointer(11); // the wait cursor, loaded from the system
    QCOMPARE(platform_->resources.loaded, loadedBefore + 1);
    // The expected handle is 100 plus the load count, which is how these platform services number
    // the cursors they load.
    QCOMPARE(g.send(TBM_GETCURSOR), LRESULT{100 + platform_->resources.loaded});
    // 0, 14 and values outside the table give the engine its own cursors back.
    for (qint16 own : {0, 14, 16, -1}) {
        // Setting 11 first makes each following value a real change, so the setter cannot skip it
        // as the present value.
        ctrl_->setMousePointer(11);
        ctrl_->setMousePointer(own);
        QCOMPARE(g.send(TBM_GETCURSOR), LRESULT{platform_->resources.StandardArrow()});
    }
    // On screen the system cursors are Qt's shapes.
    Resources* qt = QtPlatformServices(QString()).resources;
    // The handles loaded by system cursor name map back to the matching Qt cursor shapes.
    QCOMPARE(CursorForHandle(qt->LoadCursor("IDC_WAIT")).shape(), Qt::WaitCursor);
    QCOMPARE(CursorForHandle(qt->LoadCursor("IDC_SIZEWE")).shape(), Qt::SizeHorCursor);
    QCOMPARE(CursorForHandle(qt->StandardArrow()).shape(), Qt::ArrowCursor);

    // The log is created after the cursor changes, so it holds only what setRedraw sends.
    MessageLog log(g.hwnd());
    ctrl_->setRedraw(false);
    // The log holds WM_SETREDRAW alone, with no read of the present value before it.
    QCOMPARE(log.messages, std::vector<UINT>{WM_SETREDRAW});
    QVERIFY(ctrl_->isModified());
}

void TestControlProperties::containerUnits_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<float>("twips");
    // Pixels go to HIMETRIC at 96 dpi rounded (MulDiv), then to twips unrounded.
    QTest::newRow("0") << 0 << 0.0f;
    QTest::newRow("1") << 1 << static_cast<float>(26 * 1440.0 / 2540.0);
    QTest::newRow("40") << 40 << static_cast<float>(1058 * 1440.0 / 2540.0);
    QTest::newRow("96") << 96 << 1440.0f;
    QTest::newRow("-3") << -3 << static_cast<float>(-79 * 1440.0 / 2540.0);
}

void TestControlProperties::containerUnits()
{
    QFETCH(int, pixels);
    QFETCH(float, twips);
    QCOMPARE(ctrl_->PixelsToContainer(pixels), twips);
    // Converting back to pixels gives the original count for every row.
    QCOMPARE(ctrl_->ContainerToPixels(twips), pixels);
    // With "pixels" as the ambient scale units, conversion to container units is the identity.
    ctrl_->setAmbientScaleUnits(QStringLiteral("pixels"));
    QCOMPARE(ctrl_->PixelsToContainer(pixels), static_cast<float>(pixels));
    // The fraction is dropped toward zero, so 40.9 gives 40 and -2.1 gives -2, which is pixels +
    // 1.
    QCOMPARE(ctrl_->ContainerToPixels(pixels + 0.9f), pixels >= 0 ? pixels : pixels + 1);
}

QTEST_MAIN(TestControlProperties)
#include "tst_controlproperties.moc"
