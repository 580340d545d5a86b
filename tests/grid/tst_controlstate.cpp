// The control's persisted state: the "Col" blob's exact bytes, save and load into a new control, bags of
// the older schemas, corrupt blobs, the default columns, and the bag's text and binary forms.
#include "support/FakePlatform.h"

#include "control/CColumns.h"
#include "control/CRows.h"
#include "control/CTabulonCtrl.h"
#include "control/ColumnAccess.h"
#include "control/ColumnRecord.h"
#include "control/GridModule.h"

#include <QtTest>

#include <cstring>
#include <memory>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Reads a T at a byte offset by copying, so an offset that is not a multiple of sizeof(T) is still
// read without an unaligned access; the caller keeps offset + sizeof(T) inside the array.
template <class T> T At(const QByteArray& b, int offset)
{
    T v{};
    std::memcpy(&v, b.constData() + offset, sizeof(T));
    return v;
}

// Appends the raw bytes of v in the machine's byte order, the same order At reads them back in, so
// tests can build blobs by hand.
template <class T> void Put(QByteArray& b, T v)
{
    b.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Sets every field the layout test checks, mostly to nonzero values. Its texts carry multi-byte
// UTF-8 characters, so byte counts differ from character counts, and format stays empty to cover a
// zero-length text.
ColumnRecord TextRecord()
{
    ColumnRecord r;
    r.dataEdit = 2;
    r.dataAlign = 1;
    r.dataLen = 20;
    r.headAlign = 2;
    r.dataType = 135;
    r.width = 1200.0f;
    r.resize = 1;
    r.hidden = 1;
    r.bound = 1;
    r.editUppercase = 1;
    r.hasTexts = true;
    r.heading = "Crème brûlée";
    r.list = "a|b";
    r.name = "Bezeichnung";
    r.format = "";
    r.defVal = "Ćevapčići";
    return r;
}

} // namespace

// Each test gets a fresh fake platform and a started engine from init. cleanup undoes both in the
// reverse order.
class TestControlState : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void columnRecordBytes();
    void newControlDefaults();
    void savingKeepsWhatTheEngineCannotTell();
    void defaultColumnsWithoutABlob();
    void saveAndLoadKeepTheState();
    void sortAndHeightAgreeWithTheEngine();
    void olderSchemasLoadWithTheirDefaults();
    void corruptBlobsAreRefused_data();
    void corruptBlobsAreRefused();
    void textAndBinaryForms();

private:
    std::unique_ptr<FakePlatform> platform_;
};

void TestControlState::init()
{
    platform_ = std::make_unique<FakePlatform>();
    // QVERIFY here makes a failed engine start fail the test function about to run.
    QVERIFY(StartGridEngine(platform_->Services()));
}

void TestControlState::cleanup()
{
    // The engine was started on the platform's services, so it is stopped before the platform is
    // released.
    StopGridEngine();
    platform_.reset();
}

// A text record followed by a plain one checks two things: the fixed fields at their offsets, and
// that the second record starts right after the first one's texts.
void TestControlState::columnRecordBytes()
{
    const ColumnRecord text = TextRecord();
    ColumnRecord plain;
    plain.width = 600.0f;
    const QByteArray blob = WriteColumnBlob({text, plain});
    // 69 is the 64-byte fixed part plus one NUL for each of the five texts. The 15, 3, 11, 0 and
    // 12 are the UTF-8 bytes of heading, list, name, format and default value, so the record has
    // 110 bytes.
    const int textSize = 69 + 15 + 3 + 11 + 0 + 12; // UTF-8 bytes of the five texts
    QCOMPARE(text.size(), textSize);
    // The blob is a 4-byte sum followed by the records, so 4 + 110 + 64 = 178 bytes.
    QCOMPARE(blob.size(), 4 + textSize + 64);
    // The leading int32 holds the size of all records together, not counting itself.
    QCOMPARE(At<std::int32_t>(blob, 0), textSize + 64);
    // r is where the first record starts; each record opens with its own int32 size, and that size
    // counts the whole record.
    const int r = 4;
    QCOMPARE(At<std::int32_t>(blob, r + 0), textSize);
    QCOMPARE(At<std::int16_t>(blob, r + 4), std::int16_t{2});         // DataEdit
    QCOMPARE(At<std::int16_t>(blob, r + 6), std::int16_t{1});         // DataAlign
    QCOMPARE(At<std::int16_t>(blob, r + 8), std::int16_t{20});        // DataLen
    QCOMPARE(At<std::int16_t>(blob, r + 10), std::int16_t{2});        // HeadAlign
    QCOMPARE(At<std::int16_t>(blob, r + 12), std::int16_t{135});      // DataType
    QCOMPARE(At<float>(blob, r + 16), 1200.0f);                       // Width
    QCOMPARE(At<std::int16_t>(blob, r + 20), std::int16_t{1});        // Resize
    QCOMPARE(At<std::int32_t>(blob, r + 24), 1);                      // Hidden
    QCOMPARE(At<std::int32_t>(blob, r + 48), 1);                      // EditUppercase
    QCOMPARE(At<std::int32_t>(blob, r + 60), 1);                      // Bound
    // The first text comes right after the fixed 64 bytes; "Crème brûlée" is 15 UTF-8 bytes, so 16
    // with its NUL.
    QCOMPARE(blob.mid(r + 64, 16), QByteArray("Crème brûlée\0", 16)); // the heading and its NUL
    // At r + 110 the second record begins, and its size is 64. The plain record has hasTexts
    // unset, so it carries no text section at all, not even NULs.
    QCOMPARE(At<std::int32_t>(blob, r + textSize), 64);
    // Read back with a column count of 2, the blob gives records equal to both written, texts
    // included.
    QCOMPARE(ReadColumnBlob(blob, 2), std::optional<std::vector<ColumnRecord>>({text, plain}));
}

// A control built without a bag holds the defaults in its stored properties and reports no change.
// The engine grid it created already has those defaults: one column, ten rows, the listed style
// bits and the null text.
void TestControlState::newControlDefaults()
{
    CTabulonCtrl ctrl;
    const ControlProperties& p = ctrl.storedProperties();
    QCOMPARE(p.backColor, 0xFFFFFF);
    QCOMPARE(p.rowCount, 10);
    QCOMPARE(p.columnCount, 1);
    QVERIFY(p.hideListArrow);
    QCOMPARE(p.sortKey[0], -1);
    QVERIFY(!p.columnBlob);
    QCOMPARE(p.keyForBeginEdit, std::int16_t{113});
    QVERIFY(!ctrl.isModified());
    const CTabulon& g = ctrl.grid();
    QCOMPARE(g.send(TBM_GETCOLCOUNT), LRESULT{1});
    QCOMPARE(g.send(TBM_GETROWCOUNT), LRESULT{10});
    QCOMPARE(g.style() & (TBS_HGRID | TBS_VGRID | TBS_EDIT | TBS_RESIZE | TBS_ROWNUMBERS | TBS_OWNERDEF),
             TBS_HGRID | TBS_VGRID | TBS_EDIT | TBS_RESIZE | TBS_ROWNUMBERS | TBS_OWNERDEF);
    QCOMPARE(g.text(TBM_GETNULLSTRING), std::string("[NULL]"));
}

// Where the engine answers a read-back with "unknown message", saving keeps the stored value instead of
// writing the error code into the bag.
void TestControlState::savingKeepsWhatTheEngineCannotTell()
{
    CTabulonCtrl ctrl;
    const float storedHeight = ctrl.storedProperties().height;
    const PropertyBag saved = ctrl.saveState();
    const auto* height = saved.find(QStringLiteral("Height"));
    QVERIFY(height);
    QVERIFY(std::holds_alternative<float>(*height));
    // The exact value is checked only when the engine answers both read-backs with nothing usable:
    // a negative metric and a default row height of 0. Otherwise only the sign of the saved height
    // is checked below.
    if (ctrl.grid().send(TBM_GETMETRIC, 1) < 0 && ctrl.grid().send(TBM_GETDEFROWHEIGHT) == 0)
        QCOMPARE(std::get<float>(*height), storedHeight);
    QVERIFY(std::get<float>(*height) >= 0.0f);
    const auto* sortKey = saved.find(QStringLiteral("SortKey0"));
    QVERIFY(sortKey);
    // An unset sort level is saved as -1, matching the stored default seen in newControlDefaults.
    QCOMPARE(std::get<std::int32_t>(*sortKey), std::int32_t{-1});
}

// A ColumnCount with no "Col" entry builds every column from the default record: data type 130,
// length 2, 40 pixels wide, auto horizontal scroll on, not hidden.
void TestControlState::defaultColumnsWithoutABlob()
{
    PropertyBag bag;
    bag.write(QStringLiteral("ColumnCount"), std::int32_t{3});
    CTabulonCtrl ctrl(nullptr, &bag);
    const CTabulon& g = ctrl.grid();
    QCOMPARE(g.send(TBM_GETCOLCOUNT), LRESULT{3});
    for (std::uint16_t c = 0; c < 3; ++c) {
        const ColumnAccess column(g, c);
        QCOMPARE(column.dataType(), std::int16_t{130});
        QCOMPARE(column.dataLen(), std::int16_t{2});
        QCOMPARE(column.widthPixels(), 40);
        QVERIFY(column.editFlag(kEditAutoHScroll));
        QVERIFY(!column.flag(TBCS_HIDDEN));
    }
}

void TestControlState::saveAndLoadKeepTheState()
{
    // Filled inside the inner scope, so the first control is gone before the second one is built
    // and only the bag carries state between them.
    PropertyBag saved;
    {
        CTabulonCtrl first;
        const CTabulon& g = first.grid();
        g.send(TBM_SETCOLCOUNT, 2);
        // The two lambdas convert between pixels and container units with the first control's own
        // scale; the record's width passes through them.
        ApplyColumnRecord(ColumnAccess(g, 0), TextRecord(),
                          {[&](std::int32_t px) { return first.PixelsToContainer(px); },
                           [&](float v) { return first.ContainerToPixels(v); }});
        g.send(TBM_SETROWCOUNT, 0, 7);
        g.send(TBM_SETNULLSTRING, 0, reinterpret_cast<LPARAM>("(leer)"));
        first.setHorzGridLines(false);
        first.setLargeData(true);
        first.setMousePointer(11);
        first.setGridLineColor(0x00FF00);
        saved = first.saveState();
        QVERIFY(!first.isModified());
    }
    // Through the readable text form, as a grid definition is kept: the columns one line each.
    const QString text = saved.toText();
    QVERIFY(text.contains(QLatin1String("\nCol = columns(2)\n")));
    // The width reads 1200.18896 rather than 1200 because the save converts the engine's pixel
    // width back to container units. The reload below therefore compares pixels.
    QVERIFY(text.contains(QLatin1String("\nCol.0 = column(DataEdit 2, DataAlign 1, DataLen 20, HeadAlign 2, "
                                        "DataType 135, Width 1200.18896, Resize 1, Hidden 1")));
    QVERIFY(text.contains(QStringLiteral("Heading \"Crème brûlée\", List \"a|b\", Name \"Bezeichnung\"")));
    // fromText must rebuild exactly the bag the control saved, so nothing is lost through the text
    // form.
    const auto reread = PropertyBag::fromText(text);
    QVERIFY(reread);
    QCOMPARE(*reread, saved);

    CTabulonCtrl second(nullptr, &*reread);
    const CTabulon& g = second.grid();
    QCOMPARE(g.send(TBM_GETCOLCOUNT), LRESULT{2});
    QCOMPARE(g.send(TBM_GETROWCOUNT), LRESULT{7});
    QCOMPARE(g.text(TBM_GETNULLSTRING), std::string("(leer)"));
    QVERIFY(!g.styleBit(TBS_HGRID));
    QVERIFY(g.styleBit(TBS_LARGEDATA));
    QCOMPARE(second.mousePointer(), qint16{11});
    QCOMPARE(second.gridLineColor(), 0x00FF00);
    const ColumnAccess column(g, 0);
    QCOMPARE(column.heading(), std::string("Crème brûlée"));
    QCOMPARE(column.name(), std::string("Bezeichnung"));
    QCOMPARE(column.list(), std::string("a|b"));
    QCOMPARE(column.defVal(), std::string("Ćevapčići"));
    QCOMPARE(column.dataType(), std::int16_t{135});
    QCOMPARE(column.dataLen(), std::int16_t{20});
    QCOMPARE(column.dataEdit(), std::int16_t{2});
    QCOMPARE(column.headAlign(), std::int16_t{2});
    QVERIFY(column.flag(TBCS_HIDDEN));
    QVERIFY(column.flag(TBCS_BOUNDCOL));
    QVERIFY(column.editFlag(kEditUppercase));
    // Compared in pixels, where 1200 and the saved 1200.18896 land on the same value.
    QCOMPARE(column.widthPixels(), second.ContainerToPixels(1200.0f));
    // Saved again, the new control gives the same bag.
    QCOMPARE(second.saveState(), saved);
}

// The sort levels and the row height the control reports are the engine's, and they come back from a save.
void TestControlState::sortAndHeightAgreeWithTheEngine()
{
    PropertyBag saved;
    {
        CTabulonCtrl first;
        const CTabulon& g = first.grid();
        g.send(TBM_SETCOLCOUNT, 3);
        // ColumnSet counts sort levels from 0, while the engine's messages count them from 1.
        // Level 0 set here reads back through TBM_GETSORTKEY 1, and level 1's case flag through
        // TBM_GETSORTCASEI 0, 2.
        CColumns& columns = first.ColumnSet();
        columns.SetSortKey(0, 2);
        columns.SetSortAsc(0, false);
        columns.SetSortKey(1, 0);
        columns.SetSortCaseI(1, true);
        QCOMPARE(g.send(TBM_GETSORTKEY, 1), LRESULT{2});
        QCOMPARE(g.send(TBM_GETSORTASC, 0, 1), LRESULT{0});
        QCOMPARE(g.send(TBM_GETSORTCASEI, 0, 2), LRESULT{1});
        QCOMPARE(columns.SortKey(0), 2);
        QVERIFY(!columns.SortAsc(0));
        // Level 1 was never set descending, so it reads ascending.
        QVERIFY(columns.SortAsc(1));
        QVERIFY(columns.SortCaseI(1));
        // Level 2 was never given a column, so its key is negative.
        QVERIFY(columns.SortKey(2) < 0);
        // The height goes to the engine in pixels. Height() returns those pixels converted back,
        // so it equals 300 only when the conversion is exact.
        first.RowSet().SetHeight(300.0f); // twips
        QCOMPARE(g.send(TBM_GETDEFROWHEIGHT), LRESULT{first.ContainerToPixels(300.0f, false)});
        QCOMPARE(first.RowSet().Height(),
                 first.PixelsToContainer(first.ContainerToPixels(300.0f, false), false));
        saved = first.saveState();
    }
    QCOMPARE(std::get<std::int32_t>(*saved.find(QStringLiteral("SortKey0"))), 2);
    QCOMPARE(std::get<bool>(*saved.find(QStringLiteral("SortAsc0"))), false);
    QCOMPARE(std::get<bool>(*saved.find(QStringLiteral("SortCaseI1"))), true);
    // The unset third level is saved as -1.
    QCOMPARE(std::get<std::int32_t>(*saved.find(QStringLiteral("SortKey2"))), -1);

    CTabulonCtrl second(nullptr, &saved);
    const CTabulon& g = second.grid();
    QCOMPARE(g.send(TBM_GETSORTKEY, 1), LRESULT{2});
    QCOMPARE(g.send(TBM_GETSORTKEY, 2), LRESULT{0});
    // A level without a column answers TBERR_NONE from the engine.
    QCOMPARE(g.send(TBM_GETSORTKEY, 3), TBERR_NONE);
    QCOMPARE(g.send(TBM_GETSORTASC, 0, 1), LRESULT{0});
    QCOMPARE(g.send(TBM_GETSORTCASEI, 0, 2), LRESULT{1});
    QCOMPARE(g.send(TBM_GETDEFROWHEIGHT), LRESULT{second.ContainerToPixels(300.0f, false)});
    // A second save matches the bag, so the reload neither lost nor added a sort level and kept
    // the height.
    QCOMPARE(second.saveState(), saved);
}

void TestControlState::olderSchemasLoadWithTheirDefaults()
{
    {
        PropertyBag bag;
        // Schema 0x30000 stores the sizes as int32. The control reads them into its float fields,
        // -1 included, and this schema's defaults apply to what it did not store.
        bag.write(QStringLiteral("_Version"), std::int32_t{0x30000});
        bag.write(QStringLiteral("Temp1"), std::int32_t{9});
        bag.write(QStringLiteral("TopPaneHeight"), std::int32_t{5});
        bag.write(QStringLiteral("LeftPaneWidth"), std::int32_t{-1});
        bag.write(QStringLiteral("LabelWidth"), std::int32_t{300});
        bag.write(QStringLiteral("HeadingHeight"), std::int32_t{250});
        bag.write(QStringLiteral("Height"), std::int32_t{240});
        // This schema's MousePointer is not taken: the stored value stays 0 although the bag says
        // 11.
        bag.write(QStringLiteral("MousePointer"), std::int32_t{11});
        CTabulonCtrl ctrl(nullptr, &bag);
        const ControlProperties& p = ctrl.storedProperties();
        QCOMPARE(p.topPaneHeight, 5.0f);
        QCOMPARE(p.leftPaneWidth, -1.0f);
        QCOMPARE(p.labelWidth, 300.0f);
        QCOMPARE(p.headingHeight, 250.0f);
        QCOMPARE(p.height, 240.0f);
        QVERIFY(!p.hideListArrow); // the old schema's default
        QCOMPARE(p.mousePointer, std::int16_t{0});
    }
    {
        // Schema 3.1 marks the blob as old-format, but its records still start right after the sum.
        PropertyBag bag;
        bag.write(QStringLiteral("_Version"), std::int32_t{0x30001});
        bag.write(QStringLiteral("ColumnCount"), std::int32_t{1});
        bag.write(QStringLiteral("Col"), WriteColumnBlob({TextRecord()}));
        CTabulonCtrl ctrl(nullptr, &bag);
        // Under 3.1 hideListArrow is true, unlike under 3.0.
        QVERIFY(ctrl.storedProperties().hideListArrow);
        QCOMPARE(ColumnAccess(ctrl.grid(), 0).heading(), std::string("Crème brûlée"));
    }
    {
        PropertyBag bag;
        // Schema 0x30002 still ignores MousePointer and LargeData, so neither the stored flag nor
        // the engine's style bit is set. A float TopPaneHeight is taken as it is.
        bag.write(QStringLiteral("_Version"), std::int32_t{0x30002});
        bag.write(QStringLiteral("MousePointer"), std::int32_t{11});
        bag.write(QStringLiteral("LargeData"), true);
        bag.write(QStringLiteral("TopPaneHeight"), 150.5f);
        CTabulonCtrl ctrl(nullptr, &bag);
        const ControlProperties& p = ctrl.storedProperties();
        QCOMPARE(p.mousePointer, std::int16_t{0});
        QVERIFY(!p.largeData);
        QCOMPARE(p.topPaneHeight, 150.5f);
        QVERIFY(!ctrl.grid().styleBit(TBS_LARGEDATA));
    }
}

void TestControlState::corruptBlobsAreRefused_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<int>("columns");
    const QByteArray good = WriteColumnBlob({TextRecord()});
    // The sum and the single record's size both say 40, and the bytes are there, but 40 is shorter
    // than the 64-byte fixed part.
    QByteArray shortFixed;
    Put<std::int32_t>(shortFixed, 40);
    Put<std::int32_t>(shortFixed, 40);
    shortFixed.append(36, '\0');
    QByteArray beyond = good;
    // The first record's size is set far past the end of the blob; the sum is left as written.
    const std::int32_t huge = 0x7FFFFFF0;
    std::memcpy(beyond.data() + 4, &huge, 4);
    QByteArray negative = good;
    // A negative record size, with the sum left as written.
    const std::int32_t minus = -64;
    std::memcpy(negative.data() + 4, &minus, 4);
    QByteArray unterminated = good;
    unterminated.replace('\0', 'x'); // the texts lose their NULs (the fixed part keeps its numbers)
    // Copying back the first 68 bytes (the sum and the fixed part) restores any zero bytes among
    // the numbers, so the damage stays in the texts.
    std::memcpy(unterminated.data(), good.constData(), 68);
    QTest::newRow("empty") << QByteArray() << 1;
    // Two bytes, where the sum needs four.
    QTest::newRow("only part of the sum") << QByteArray("\x10\x00", 2) << 1;
    QTest::newRow("shorter than the fixed part") << shortFixed << 1;
    QTest::newRow("longer than what remains") << beyond << 1;
    QTest::newRow("negative size") << negative << 1;
    QTest::newRow("texts not terminated") << unterminated << 1;
    // A valid one-record blob asked to fill two columns.
    QTest::newRow("more columns than records") << good << 2;
    // Three bytes are cut off the end, inside the record's last text.
    QTest::newRow("cut inside the record") << good.left(good.size() - 3) << 1;
}

// Each blob is refused by ReadColumnBlob directly, and again when a control loads it from a bag.
void TestControlState::corruptBlobsAreRefused()
{
    QFETCH(QByteArray, blob);
    QFETCH(int, columns);
    QVERIFY(!ReadColumnBlob(blob, columns));
    PropertyBag bag;
    bag.write(QStringLiteral("ColumnCount"), std::int32_t{columns});
    bag.write(QStringLiteral("Col"), blob);
    CTabulonCtrl ctrl(nullptr, &bag);
    // The columns get the default record instead; the refused blob is dropped.
    QVERIFY(!ctrl.storedProperties().columnBlob);
    // Column 0 has the default type 130 and an empty heading, so nothing of the refused record
    // reached the engine.
    const ColumnAccess first(ctrl.grid(), 0);
    QCOMPARE(first.dataType(), std::int16_t{130});
    QCOMPARE(first.heading(), std::string());
}

void TestControlState::textAndBinaryForms()
{
    PropertyBag bag;
    bag.write(QStringLiteral("HorzGridLines"), false);
    bag.write(QStringLiteral("RowCount"), std::int32_t{-3});
    bag.write(QStringLiteral("LeftPaneWidth"), -1.0f);
    // The null text holds quotes, a line break and a backslash, which the text form has to escape
    // and fromText to restore.
    bag.write(QStringLiteral("NullString"), QStringLiteral("say \"[leer]\"\n\\"));
    bag.write(QStringLiteral("Col"), QByteArray("\x00\x01\xFF", 3));
    FontDescription font{QStringLiteral("DejaVu Sans"), 90000, 700, 0, true, false, true};
    bag.write(QStringLiteral("CurCellFont"), font);
    const QString text = bag.toText();
    QVERIFY(text.contains(QLatin1String("HorzGridLines = false\n")));
    // A whole float still gets a decimal point, as in -1.0, and bytes appear as lowercase hex
    // after "bytes:".
    QVERIFY(text.contains(QLatin1String("LeftPaneWidth = -1.0\n")));
    QVERIFY(text.contains(QLatin1String("Col = bytes:0001ff\n")));
    // Both forms rebuild the bag exactly, the font and the raw bytes included.
    QCOMPARE(PropertyBag::fromText(text), std::optional<PropertyBag>(bag));
    QCOMPARE(PropertyBag::fromBinary(bag.toBinary()), std::optional<PropertyBag>(bag));
    // Names match in any letter case.
    QVERIFY(bag.contains(QStringLiteral("horzgridlines")));

    QString error;
    QVERIFY(!PropertyBag::fromText(QStringLiteral("RowCount = 3\nNullString = \"open\n"), &error));
    QVERIFY(error.startsWith(QLatin1String("line 2")));
    // g is not a hex digit, so the bytes value is refused.
    QVERIFY(!PropertyBag::fromText(QStringLiteral("Col = bytes:0g")));
    // A column list needs each of its records, and a record needs its list.
    QVERIFY(!PropertyBag::fromText(QStringLiteral("Col = columns(1)\n")));
    // A full default record under Col.0, but no Col list line.
    QVERIFY(!PropertyBag::fromText(ColumnRecordText(ColumnRecord{}).prepend(QLatin1String("Col.0 = "))));
    // The list is there, but its record gives only DataEdit, and a partial record is refused as
    // well.
    QVERIFY(!PropertyBag::fromText(QStringLiteral("Col = columns(1)\nCol.0 = column(DataEdit 0)\n")));
    const QByteArray binary = bag.toBinary();
    // Cuts from empty to one byte short of the end: every truncated binary form is refused rather
    // than read in part.
    for (qsizetype cut : {qsizetype{0}, qsizetype{5}, qsizetype{12}, binary.size() / 2, binary.size() - 1}) {
        QVERIFY(!PropertyBag::fromBinary(binary.left(cut)));
    }
}

QTEST_MAIN(TestControlState)
#include "tst_controlstate.moc"
