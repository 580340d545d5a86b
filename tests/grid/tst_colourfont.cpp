// Colour and font attributes: the get, set and reset messages at every level (table, column, row, cell, the
// headings, the labels, the corner and the current cell), the order in which painting resolves them, the
// attribute entries they leave behind, and the option word.
#include "support/GridTestKit.h"

#include "engine/ColourFont.h"
#include "engine/DataTypes.h"

#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Exercises the grid's colour and font messages at table, column, row, cell, heading, label,
// corner and current-cell level on a fixture of three integer columns and four rows, checking what
// each get returns, how many attribute entries stay live in the store, and which colours and fonts
// the resolution functions pick. Grid reaches into the locked instance block to inspect the
// attribute store and each row header's entry index. InsideGrid sets the shared context window and
// style and locks the instance, so the resolution functions can be called directly as from inside
// a message. Level bundles the six messages of one level, letting a single data-driven test cover
// rows, columns and cells.
constexpr LRESULT kNoFont = -13;

// Builds a record from four consecutive values in the order back, fore, selBack, selFore: 0x102030
// gives 0x102030, 0x102031, 0x102032 and 0x102033.
ColourRecord Colours(COLORREF base)
{
    return {base, base + 1, base + 2, base + 3};
}

// The whole LOGFONT is zeroed first, so a font read back can be compared byte for byte with
// memcmp; strncpy copies at most one byte less than the face buffer, so the zeroed last byte still
// ends the name.
LOGFONT Font(const char* face, std::int32_t height)
{
    LOGFONT f{};
    f.lfHeight = height;
    std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
    return f;
}

// Compares the four colour fields one by one rather than comparing the records' raw bytes.
bool SameColours(const ColourRecord& a, const ColourRecord& b)
{
    return a.back == b.back && a.fore == b.fore && a.selBack == b.selBack && a.selFore == b.selFore;
}

// A grid of three integer columns and four rows with headings and row labels.
struct Grid {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    explicit Grid(std::uint32_t style = TBS_NUMBERS | TBS_ROWNUMBERS)
    {
        grid = MakeGrid(owner.hwnd(), style);
        Send(grid, TBM_SETCOLCOUNT, 3);
        Send(grid, TBM_SETROWCOUNT, 0, 4);
    }
    // Every per-level message in these tests goes through here: the target cell is set first, and
    // the message then carries only lParam, with wParam always 0.
    LRESULT At(std::int32_t row, std::uint16_t column, UINT message, LPARAM lParam = 0)
    {
        Send(grid, TBM_SETTARGET, column, row);
        return Send(grid, message, 0, lParam);
    }
    // Window long 0 holds the handle of the instance block; it is locked here and the instance is
    // returned by reference, so the tests can read the attribute store and the row block directly.
    GridInstance& Instance() { return *LockInstanceBlock(static_cast<HBLOCK>(GetWindowLong(grid, 0))); }
    AttributeStore& Store() { return Instance().attrs.store; }
    // The attribute entry index in a row's header.
    std::uint32_t RowEntryIndex(std::int32_t row)
    {
        GridInstance& i = Instance();
        std::uint32_t index = 0;
        // Row records lie at row times cols.recordSize in rows.block, and bytes 4 to 7 of each
        // record hold its entry index; with a record size of 20, row 2 is read from bytes 44 to
        // 47. The tests expect 0 there for a row that has no entry.
        std::memcpy(&index, i.rows.block.data() + static_cast<std::size_t>(row) * i.cols.recordSize + 4, 4);
        return index;
    }
};

// Runs the resolution functions as a message of the grid would: with the grid's context set and its
// instance locked.
class InsideGrid {
public:
    // The previous context window is saved before it is overwritten so the destructor can put it
    // back; the style is read from the grid's own GWL_STYLE.
    explicit InsideGrid(HWND grid) : saved_(Ctx().window)
    {
        Ctx().window = grid;
        Ctx().style = static_cast<std::uint32_t>(GetWindowLong(grid, GWL_STYLE));
        locked_ = LockInstance();
    }
    ~InsideGrid()
    {
        // The unlock happens only when the lock in the constructor succeeded, so a failed lock is
        // never paired with an unlock.
        if (locked_) {
            UnlockInstance();
        }
        Ctx().window = saved_;
    }
    // Copying is deleted so that each lock taken in the constructor is released by exactly one
    // destructor.
    InsideGrid(const InsideGrid&) = delete;
    InsideGrid& operator=(const InsideGrid&) = delete;

private:
    HWND saved_;
    bool locked_ = false;
};

// The set, reset and get messages for colours and for fonts at one level, so one test body can run
// against rows, columns and cells alike.
struct Level {
    UINT setColours, resetColours, getColours, setFont, resetFont, getFont;
};
constexpr Level kRowLevel{TBM_SETROWCOLORS, TBM_RESETROWCOLORS, TBM_GETROWCOLORS,
                          TBM_SETROWFONT,   TBM_RESETROWFONT,   TBM_GETROWFONT};
constexpr Level kColumnLevel{TBM_SETCOLCOLORS, TBM_RESETCOLCOLORS, TBM_GETCOLCOLORS,
                             TBM_SETCOLFONT,   TBM_RESETCOLFONT,   TBM_GETCOLFONT};
constexpr Level kCellLevel{TBM_SETCELLCOLORS, TBM_RESETCELLCOLORS, TBM_GETCELLCOLORS,
                           TBM_SETCELLFONT,   TBM_RESETCELLFONT,   TBM_GETCELLFONT};

} // namespace

Q_DECLARE_METATYPE(Level)

class TestColourFont : public QObject {
    Q_OBJECT

private slots:
    void everyLevelKeepsItsOwnAttributes_data();
    void everyLevelKeepsItsOwnAttributes();
    void tableAndCurrentCellColours();
    void cellColoursResolveFromCurrentCellToTable();
    void headingsLabelsAndCornerResolve();
    void fontsResolve();
    void resetAllColoursAndAllFonts();
    void cellEntryLeftOnlyWithAFont();
    void tableFont();
    void refusedArguments_data();
    void refusedArguments();
    void optionWord();
};

void TestColourFont::everyLevelKeepsItsOwnAttributes_data()
{
    QTest::addColumn<Level>("level");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Row -4 stands for all headings and column -5 for all labels; at cell level the two combine
    // into a single heading, a single row label, or the corner.
    QTest::newRow("row") << kRowLevel << 2 << 0;
    QTest::newRow("all headings") << kRowLevel << -4 << 0;
    QTest::newRow("column") << kColumnLevel << 0 << 1;
    QTest::newRow("all labels") << kColumnLevel << 0 << -5;
    QTest::newRow("cell") << kCellLevel << 2 << 1;
    QTest::newRow("heading of a column") << kCellLevel << -4 << 1;
    QTest::newRow("corner") << kCellLevel << -4 << -5;
    QTest::newRow("label of a row") << kCellLevel << 2 << -5;
}

void TestColourFont::everyLevelKeepsItsOwnAttributes()
{
    QFETCH(Level, level);
    QFETCH(int, row);
    QFETCH(int, column);
    Grid g;
    const auto col = static_cast<std::uint16_t>(column);
    const ColourRecord set = Colours(0x102030);
    const LOGFONT font = Font("DejaVu Sans", -15);

    QCOMPARE(g.At(row, col, level.setColours, Ptr(&set)), 0);
    QCOMPARE(g.At(row, col, level.setFont, Ptr(&font)), 0);
    ColourRecord read;
    QCOMPARE(g.At(row, col, level.getColours, Ptr(&read)), 0);
    QVERIFY(SameColours(read, set));
    LOGFONT readFont{};
    QCOMPARE(g.At(row, col, level.getFont, Ptr(&readFont)), 0);
    QCOMPARE(std::memcmp(&readFont, &font, sizeof font), 0);

    // The neighbours at every other level stay unset.
    ColourRecord other;
    // These cells sit at other levels than the one just set, including the heading of column 2
    // through row -4, and each must read back equal to a value-initialised record.
    for (const auto& [r, c, message] :
         {std::tuple{1, 2, TBM_GETCELLCOLORS}, std::tuple{1, 0, TBM_GETROWCOLORS},
          std::tuple{0, 2, TBM_GETCOLCOLORS}, std::tuple{-4, 2, TBM_GETCELLCOLORS}}) {
        QCOMPARE(g.At(r, static_cast<std::uint16_t>(c), message, Ptr(&other)), 0);
        QVERIFY(SameColours(other, ColourRecord{}));
    }

    // Reset gives "not set" back, and the entries are gone again.
    QCOMPARE(g.At(row, col, level.resetColours), 0);
    QCOMPARE(g.At(row, col, level.resetFont), 0);
    QCOMPARE(g.At(row, col, level.getColours, Ptr(&read)), 0);
    QVERIFY(SameColours(read, ColourRecord{}));
    // Once a font is reset, its get reports kNoFont (-13) instead of filling the buffer.
    QCOMPARE(g.At(row, col, level.getFont, Ptr(&readFont)), kNoFont);
    AttributeStore& s = g.Store();
    // After both resets, all six entry stores must be empty again, and the loop below checks that
    // no row header still holds an entry index.
    QCOMPARE(s.rows.LiveCount() + s.cells.LiveCount() + s.rowColours.LiveCount() + s.rowFonts.LiveCount() +
                 s.columnColours.LiveCount() + s.columnFonts.LiveCount(),
             0u);
    for (std::int32_t r = 0; r < 4; ++r) {
        QCOMPARE(g.RowEntryIndex(r), 0u);
    }
}

void TestColourFont::tableAndCurrentCellColours()
{
    Grid g;
    ColourRecord read;
    // Before any set, table colours read back as a value-initialised record and the call still
    // returns 0.
    QCOMPARE(Send(g.grid, TBM_GETTABLECOLORS, 0, Ptr(&read)), 0);
    QVERIFY(SameColours(read, ColourRecord{}));
    const ColourRecord table = Colours(0x00FF00);
    QCOMPARE(Send(g.grid, TBM_SETTABLECOLORS, 0, Ptr(&table)), 0);
    QCOMPARE(Send(g.grid, TBM_GETTABLECOLORS, 0, Ptr(&read)), 0);
    QVERIFY(SameColours(read, table));
    QCOMPARE(Send(g.grid, TBM_RESETTABLECOLORS), 0);
    QCOMPARE(Send(g.grid, TBM_GETTABLECOLORS, 0, Ptr(&read)), 0);
    QVERIFY(SameColours(read, ColourRecord{}));
    // Reset clears the tableColoursSet flag itself, not only the stored values.
    QVERIFY(!g.Instance().attrs.tableColoursSet);

    const ColourRecord current = Colours(0x0000FF);
    QCOMPARE(Send(g.grid, TBM_SETCURCELLCOLORS, 0, Ptr(&current)), 0);
    QCOMPARE(Send(g.grid, TBM_GETCURCELLCOLORS, 0, Ptr(&read)), 0);
    QVERIFY(SameColours(read, current));
    // A null record passed to the current-cell set clears its colours, so this form works as a
    // reset.
    QCOMPARE(Send(g.grid, TBM_SETCURCELLCOLORS, 0, 0), 0);
    QCOMPARE(Send(g.grid, TBM_GETCURCELLCOLORS, 0, Ptr(&read)), 0);
    QVERIFY(SameColours(read, ColourRecord{}));
    QCOMPARE(g.Store().columnColours.LiveCount(), 0u);
}

void TestColourFont::cellColoursResolveFromCurrentCellToTable()
{
    Grid g;
    // Row 1, column 1 gets colours at every level; each record sets a different foreground.
    const ColourRecord table{0x000001, 0x000002, 0x000003, 0x000004};
    const ColourRecord column{kColourNotSet, 0x000012, kColourNotSet, 0x000014};
    const ColourRecord row{0x000021, 0x000022, kColourNotSet, kColourNotSet};
    const ColourRecord cell{kColourNotSet, 0x000032, kColourNotSet, kColourNotSet};
    const ColourRecord current{kColourNotSet, 0x000042, 0x000043, kColourNotSet};
    Send(g.grid, TBM_SETTABLECOLORS, 0, Ptr(&table));
    g.At(0, 1, TBM_SETCOLCOLORS, Ptr(&column));
    g.At(1, 0, TBM_SETROWCOLORS, Ptr(&row));
    g.At(1, 1, TBM_SETCELLCOLORS, Ptr(&cell));
    Send(g.grid, TBM_SETCURCELLCOLORS, 0, Ptr(&current));

    // Each call builds its own InsideGrid, so the context is set and the instance locked only
    // while one resolution runs.
    auto resolve = [&](std::int32_t r, std::uint16_t c, bool selected) {
        InsideGrid inside(g.grid);
        const ResolvedColours rc = ResolveCellColours(r, c, selected);
        return QList<COLORREF>{rc.text, rc.back};
    };
    // Row 1, column 1 is not the current cell (that is row 0, column 0).
    QCOMPARE(resolve(1, 1, false), (QList<COLORREF>{0x000032, 0x000021}));
    // Selected, only the column sets selFore (0x14), and nothing below the table sets selBack, so
    // the table's 0x03 is used.
    QCOMPARE(resolve(1, 1, true), (QList<COLORREF>{0x000014, 0x000003}));
    QCOMPARE(resolve(2, 1, false), (QList<COLORREF>{0x000012, 0x000001}));
    QCOMPARE(resolve(2, 2, false), (QList<COLORREF>{0x000002, 0x000001}));
    // The current cell's own colours come first.
    QCOMPARE(resolve(0, 0, false), (QList<COLORREF>{0x000042, 0x000001}));
    // Selected, the current cell's selBack 0x43 applies, while the unset selFore falls through to
    // the table's 0x04.
    QCOMPARE(resolve(0, 0, true), (QList<COLORREF>{0x000004, 0x000043}));

    // Without table colours an unselected cell is left to the grid's own colours and a selected one takes
    // the system highlight.
    Send(g.grid, TBM_RESETTABLECOLORS);
    QCOMPARE(resolve(2, 2, false), (QList<COLORREF>{kColourNotSet, kColourNotSet}));
    // With no table colours, selection falls back to the kit's system colours for
    // COLOR_HIGHLIGHTTEXT and COLOR_HIGHLIGHT, scaled as written here.
    QCOMPARE(resolve(2, 2, true),
             (QList<COLORREF>{0x101010u * COLOR_HIGHLIGHTTEXT, 0x101010u * COLOR_HIGHLIGHT}));

    // This InsideGrid stays alive to the end of the function, so the two checks below run inside
    // the grid's context.
    InsideGrid inside(g.grid);
    QVERIFY(GridHasColourAttributes());
    QVERIFY(CellOrColumnHasColours(3, 1));  // the column's
    QVERIFY(!CellOrColumnHasColours(3, 2)); // only the table and row levels could colour it
}

// Trace of the fallbacks: a label's text falls back to the table foreground (label 1 gets 0x02),
// while backgrounds come only from the heading and label records.
void TestColourFont::headingsLabelsAndCornerResolve()
{
    Grid g;
    const ColourRecord table{0x000001, 0x000002, kColourNotSet, kColourNotSet};
    const ColourRecord allHeadings{0x000011, 0x000012, kColourNotSet, kColourNotSet};
    const ColourRecord heading1{kColourNotSet, 0x000022, kColourNotSet, kColourNotSet};
    const ColourRecord corner{0x000031, kColourNotSet, kColourNotSet, kColourNotSet};
    const ColourRecord allLabels{0x000041, kColourNotSet, kColourNotSet, kColourNotSet};
    const ColourRecord label2{kColourNotSet, 0x000052, kColourNotSet, kColourNotSet};
    Send(g.grid, TBM_SETTABLECOLORS, 0, Ptr(&table));
    g.At(-4, 0, TBM_SETROWCOLORS, Ptr(&allHeadings));
    g.At(-4, 1, TBM_SETCELLCOLORS, Ptr(&heading1));
    g.At(-4, kLabelColumn, TBM_SETCELLCOLORS, Ptr(&corner));
    g.At(0, kLabelColumn, TBM_SETCOLCOLORS, Ptr(&allLabels));
    g.At(2, kLabelColumn, TBM_SETCELLCOLORS, Ptr(&label2));

    InsideGrid inside(g.grid);
    auto pair = [](ResolvedColours rc) { return QList<COLORREF>{rc.text, rc.back}; };
    // A column's own heading colour wins over the all-headings colour set through row -4.
    QCOMPARE(pair(ResolveHeadingColours(1)), (QList<COLORREF>{0x000022, 0x000011}));
    QCOMPARE(pair(ResolveHeadingColours(0)), (QList<COLORREF>{0x000012, 0x000011}));
    // The corner has its own colours, then the headings'.
    QCOMPARE(pair(ResolveHeadingColours(kLabelColumn)), (QList<COLORREF>{0x000012, 0x000031}));
    // Label 2 takes its own foreground 0x52 and, having no background of its own, the all-labels
    // background 0x41.
    QCOMPARE(pair(ResolveLabelColours(2)), (QList<COLORREF>{0x000052, 0x000041}));
    QCOMPARE(pair(ResolveLabelColours(1)), (QList<COLORREF>{0x000002, 0x000041}));
    // The table background is never a heading's or label's: an unset background is the button face.
    QCOMPARE(pair(ResolveHeadingColours(2)), (QList<COLORREF>{0x000012, 0x000011}));
}

void TestColourFont::fontsResolve()
{
    Grid g;
    const LOGFONT column = Font("Column", -10);
    const LOGFONT row = Font("Row", -11);
    const LOGFONT cell = Font("Cell", -12);
    const LOGFONT current = Font("Current", -13);
    const LOGFONT allHeadings = Font("Headings", -14);
    const LOGFONT heading2 = Font("Heading2", -15);
    const LOGFONT allLabels = Font("Labels", -16);
    const LOGFONT label3 = Font("Label3", -17);
    g.At(0, 1, TBM_SETCOLFONT, Ptr(&column));
    g.At(2, 0, TBM_SETROWFONT, Ptr(&row));
    g.At(2, 1, TBM_SETCELLFONT, Ptr(&cell));
    Send(g.grid, TBM_SETCURCELLFONT, 0, Ptr(&current));
    g.At(-4, 0, TBM_SETROWFONT, Ptr(&allHeadings));
    g.At(-4, 2, TBM_SETCELLFONT, Ptr(&heading2));
    g.At(0, kLabelColumn, TBM_SETCOLFONT, Ptr(&allLabels));
    g.At(3, kLabelColumn, TBM_SETCELLFONT, Ptr(&label3));

    InsideGrid inside(g.grid);
    auto face = [](const LOGFONT* f) { return f ? QString(f->lfFaceName) : QString(); };
    // The cell font beats the row font at row 2, column 1; row 2, column 2 falls back to the row,
    // and row 1, column 1 to the column.
    QCOMPARE(face(ResolveCellFont(2, 1)), QString("Cell"));
    QCOMPARE(face(ResolveCellFont(2, 2)), QString("Row"));
    QCOMPARE(face(ResolveCellFont(1, 1)), QString("Column"));
    // Row 1, column 2 has no font at any level and no table font is set, so the result is a null
    // pointer, shown as an empty name.
    QCOMPARE(face(ResolveCellFont(1, 2)), QString());
    QCOMPARE(face(ResolveCellFont(0, 0)), QString("Current"));
    QCOMPARE(face(ResolveHeadingFont(2)), QString("Heading2"));
    QCOMPARE(face(ResolveHeadingFont(1)), QString("Headings"));
    // The corner has no font of its own, so it takes the all-headings font set through row -4.
    QCOMPARE(face(ResolveHeadingFont(kLabelColumn)), QString("Headings"));
    QCOMPARE(face(ResolveLabelFont(3)), QString("Label3"));
    QCOMPARE(face(ResolveLabelFont(0)), QString("Labels"));
}

void TestColourFont::resetAllColoursAndAllFonts()
{
    Grid g;
    const ColourRecord c = Colours(0x203040);
    const LOGFONT f = Font("DejaVu Sans", -12);
    Send(g.grid, TBM_SETTABLECOLORS, 0, Ptr(&c));
    Send(g.grid, TBM_SETCURCELLCOLORS, 0, Ptr(&c));
    Send(g.grid, TBM_SETTABLEFONT, 0, Ptr(&f));
    Send(g.grid, TBM_SETCURCELLFONT, 0, Ptr(&f));
    for (UINT colours : {TBM_SETROWCOLORS, TBM_SETCOLCOLORS, TBM_SETCELLCOLORS}) {
        g.At(1, 1, colours, Ptr(&c));
        g.At(-4, 1, colours, Ptr(&c));
    }
    g.At(2, kLabelColumn, TBM_SETCELLCOLORS, Ptr(&c));
    g.At(-4, kLabelColumn, TBM_SETCELLCOLORS, Ptr(&c));
    g.At(0, kLabelColumn, TBM_SETCOLCOLORS, Ptr(&c));
    g.At(3, 2, TBM_SETCELLFONT, Ptr(&f));
    g.At(1, 1, TBM_SETROWFONT, Ptr(&f));
    g.At(0, 0, TBM_SETCOLFONT, Ptr(&f));
    Send(g.grid, TBM_SETROWHEIGHT, 0, 30); // row 0 keeps its entry for its height

    // Resetting all colours leaves every font in place, including the table font and the current
    // cell's font.
    QCOMPARE(Send(g.grid, TBM_RESETALLCOLORS), 0);
    AttributeStore& s = g.Store();
    QCOMPARE(s.columnColours.LiveCount(), 0u);
    QCOMPARE(s.rowColours.LiveCount(), 0u);
    QVERIFY(!g.Instance().attrs.tableColoursSet);
    // The current cell's font is counted among the column fonts here.
    QCOMPARE(s.columnFonts.LiveCount(), 2u); // the current cell's and column 0's
    QCOMPARE(s.rowFonts.LiveCount(), 2u);
    QCOMPARE(Send(g.grid, WM_GETFONT) != 0, true);

    // Resetting all fonts also drops the table font, so WM_GETFONT then returns 0.
    QCOMPARE(Send(g.grid, TBM_RESETALLFONTS), 0);
    QCOMPARE(s.columnFonts.LiveCount(), 0u);
    QCOMPARE(s.rowFonts.LiveCount(), 0u);
    QCOMPARE(Send(g.grid, WM_GETFONT), 0);
    // Only the row with a height keeps an entry.
    QCOMPARE(s.rows.LiveCount(), 1u);
    QCOMPARE(s.cells.LiveCount(), 0u);
    QCOMPARE(Send(g.grid, TBM_GETROWHEIGHT), 30);
}

void TestColourFont::cellEntryLeftOnlyWithAFont()
{
    Grid g;
    const LOGFONT f = Font("DejaVu Sans", -12);
    const ColourRecord c = Colours(0x405060);
    QCOMPARE(g.At(1, 2, TBM_SETCELLFONT, Ptr(&f)), 0);
    QCOMPARE(g.At(1, 2, TBM_SETCELLCOLORS, Ptr(&c)), 0);
    QCOMPARE(g.At(1, 2, TBM_RESETCELLCOLORS), 0);
    ColourRecord read = c;
    QCOMPARE(g.At(1, 2, TBM_GETCELLCOLORS, Ptr(&read)), 0);
    QVERIFY(SameColours(read, ColourRecord{}));
    // The cell keeps its entry after its colours are reset, because the font still needs it.
    QCOMPARE(g.Store().cells.LiveCount(), 1u);
    // Taking the font off too leaves the row without any entry.
    QCOMPARE(g.At(1, 2, TBM_RESETCELLFONT), 0);
    QCOMPARE(g.Store().cells.LiveCount(), 0u);
    QCOMPARE(g.Store().rows.LiveCount(), 0u);
    // Entries are reused: the next row entry takes the freed index.
    QCOMPARE(g.At(3, 0, TBM_SETCELLFONT, Ptr(&f)), 0);
    // The store does not grow to a second slot, which shows that the entry freed above was reused.
    QCOMPARE(g.Store().rows.Size(), 1u);
}

void TestColourFont::tableFont()
{
    Grid g;
    const LOGFONT f = Font("DejaVu Serif", -20);
    QCOMPARE(Send(g.grid, TBM_SETTABLEFONT, 0, Ptr(&f)), 0);
    // The value WM_GETFONT returns is read here as a pointer to the stored LOGFONT.
    const auto* current = reinterpret_cast<const LOGFONT*>(Send(g.grid, WM_GETFONT));
    QVERIFY(current);
    QCOMPARE(QString(current->lfFaceName), QString("DejaVu Serif"));
    // A table font set through this message marks the window's font as owned by the grid.
    QVERIFY(g.Instance().window.fontOwned);
    QCOMPARE(Send(g.grid, TBM_RESETTABLEFONT), 0);
    QCOMPARE(Send(g.grid, WM_GETFONT), 0);
}

void TestColourFont::refusedArguments_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<UINT>("message");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<int>("expected");

    // Codes: -12 for a missing record pointer, -13 for a cell with no stored font, -5 for a row
    // past the last (rows run 0 to 3), and -4 for a column past the last (columns run 0 to 2).
    QTest::newRow("table colours into nothing") << 0 << 0 << UINT(TBM_GETTABLECOLORS) << false << -12;
    QTest::newRow("current-cell colours into nothing")
        << 0 << 0 << UINT(TBM_GETCURCELLCOLORS) << false << -12;
    QTest::newRow("row colours into nothing") << 1 << 0 << UINT(TBM_GETROWCOLORS) << false << -12;
    QTest::newRow("row font into nothing") << 1 << 0 << UINT(TBM_GETROWFONT) << false << -12;
    QTest::newRow("no font stored") << 1 << 1 << UINT(TBM_GETCELLFONT) << true << -13;
    QTest::newRow("row past the last") << 9 << 0 << UINT(TBM_SETROWCOLORS) << true << -5;
    QTest::newRow("cell past the last row") << 4 << 0 << UINT(TBM_SETCELLFONT) << true << -5;
    QTest::newRow("column past the last") << 0 << 7 << UINT(TBM_SETCOLCOLORS) << true << -4;
    QTest::newRow("cell past the last column") << 0 << 3 << UINT(TBM_GETCELLCOLORS) << true << -4;
    QTest::newRow("set without a record") << 1 << 1 << UINT(TBM_SETCELLCOLORS) << false << -12;
}

void TestColourFont::refusedArguments()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(UINT, message);
    QFETCH(bool, withRecord);
    QFETCH(int, expected);
    Grid g;
    LOGFONT buffer{}; // large enough for a colour record too
    QCOMPARE(g.At(row, static_cast<std::uint16_t>(column), message, withRecord ? Ptr(&buffer) : 0),
             LRESULT{expected});
    // No refused call may leave a row entry behind, even a set that failed its range check.
    QCOMPARE(g.Store().rows.LiveCount(), 0u);
}

void TestColourFont::optionWord()
{
    Grid g;
    // The unnamed bit 0x200 is kept in the option word exactly as given, next to the named
    // options.
    QCOMPARE(Send(g.grid, TBM_SETOPTIONS, 0, TBO_HSPLIT | TBO_PAINTCELL | 0x200), 0);
    QCOMPARE(Send(g.grid, TBM_GETOPTIONS), LRESULT{TBO_HSPLIT | TBO_PAINTCELL | 0x200});
    // A virtual-memory grid has no horizontal split.
    const HWND vm = MakeGrid(g.owner.hwnd(), TBS_VIRTUALMEM | TBS_NUMBERS, "", 8);
    QCOMPARE(Send(vm, TBM_SETOPTIONS, 0, TBO_HSPLIT | TBO_VSPLIT), 0);
    // On the virtual-memory grid TBO_HSPLIT is dropped from the stored word while TBO_VSPLIT is
    // kept, and the set still returns 0.
    QCOMPARE(Send(vm, TBM_GETOPTIONS), LRESULT{TBO_VSPLIT});
}

QTEST_GUILESS_MAIN(TestColourFont)
#include "tst_colourfont.moc"
