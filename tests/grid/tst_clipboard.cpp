// Clipboard: copy and cut of the selected rows, columns or block as tab-separated text, paste from the
// current cell on, each pasted or cut cell an edit, and the owner's right to refuse each.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"

#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// An editable grid of three rows of a 4-byte integer, a text of 20 bytes and a 2-byte integer with a number
// picture: row r holds 10 + r, "Käse r" and -r.
struct Table {
    EngineKit kit;
    TestOwner owner;
    HWND grid = 0;

    explicit Table(std::uint32_t style = 0, std::uint32_t options = 0)
    {
        grid = MakeGrid(owner.hwnd(), style | TBS_EDIT);
        Send(grid, TBM_SETCOLCOUNT, 3);
        Send(grid, TBM_SETDATATYPE, 0, TBT_INT4);
        Send(grid, TBM_SETDATATYPE, 1, TBT_ZSTRING);
        Send(grid, TBM_SETDATALEN, 1, 20);
        Send(grid, TBM_SETFORMAT, 2, Ptr("#,##0.00"));
        Send(grid, TBM_SETROWCOUNT, 0, 3);
        for (std::int32_t row = 0; row < 3; ++row) {
            SetInt(row, 0, 10 + row);
            SetText(row, 1, "Käse " + std::to_string(row));
            SetInt(row, 2, -row);
        }
        if (options) {
            Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        }
        owner.received.clear();
    }
    void Target(std::int32_t row, std::uint16_t column) { Send(grid, TBM_SETTARGET, column, row); }
    void SetInt(std::int32_t row, std::uint16_t column, std::int32_t value)
    {
        Target(row, column);
        if (column == 2) {
            const auto v = static_cast<std::int16_t>(value);
            Send(grid, TBM_SETVALUE, 0, Ptr(&v));
        } else {
            Send(grid, TBM_SETVALUE, 0, Ptr(&value));
        }
    }
    void SetText(std::int32_t row, std::uint16_t column, const std::string& text)
    {
        char value[20] = {};
        std::memcpy(value, text.data(), std::min<std::size_t>(text.size(), 19));
        Target(row, column);
        Send(grid, TBM_SETVALUE, 0, Ptr(value));
    }
    std::int32_t Int(std::int32_t row, std::uint16_t column)
    {
        std::uint8_t value[4] = {};
        Target(row, column);
        Send(grid, TBM_GETVALUE, 0, Ptr(value));
        if (column == 2) {
            std::int16_t v;
            std::memcpy(&v, value, 2);
            return v;
        }
        std::int32_t v;
        std::memcpy(&v, value, 4);
        return v;
    }
    QByteArray Text(std::int32_t row)
    {
        char value[20] = {};
        Target(row, 1);
        Send(grid, TBM_GETVALUE, 0, Ptr(value));
        return QByteArray(value, 20);
    }
    std::string Clip() { return kit.platform.clipboard.text.value_or("<none>"); }
    // The cells the owner was told of as changed, as row/column.
    std::vector<std::pair<std::int32_t, int>> Changed() const
    {
        std::vector<std::pair<std::int32_t, int>> cells;
        for (const Notification& n : owner.received) {
            if (n.code == TBN_CHANGE) {
                cells.emplace_back(n.row, n.column);
            }
        }
        return cells;
    }
};

using Cells = std::vector<std::pair<std::int32_t, int>>;

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT

private slots:
    void blockCopiesPlainTexts();
    void rowsAndColumnsCopyWholeLines_data();
    void rowsAndColumnsCopyWholeLines();
    void rowsAndColumnsTogetherCopyNothing();
    void cutEmptiesTheCells();
    void pasteSkipsEmptyFields();
    void pasteStaysInsideTheTable();
    void pasteKeepsCarriageReturns();
    void pastedAndCutCellsAreEdits_data();
    void pastedAndCutCellsAreEdits();
    void ownerSeesAndChangesThePastedValue();
    void ownerRefuses_data();
    void ownerRefuses();
};

void TestClipboard::blockCopiesPlainTexts()
{
    Table t(0, TBO_BLOCKSELECT);
    struct {
        std::int32_t top;
        std::uint16_t left, unused1;
        std::int32_t bottom;
        std::uint16_t right, unused2;
    } block{1, 0, 0, 2, 2, 0};
    QCOMPARE(Send(t.grid, TBM_SELECTBLOCK, 1, Ptr(&block)), LRESULT{0});
    t.owner.received.clear();
    Send(t.grid, WM_COPY);
    // The 2-byte integer shows -1 whatever its picture; one TAB between cells, one LF between rows.
    QCOMPARE(t.Clip(), std::string("11\tKäse 1\t-1\n12\tKäse 2\t-2"));
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{TBN_BEFORECOPY}));
}

void TestClipboard::rowsAndColumnsCopyWholeLines_data()
{
    QTest::addColumn<uint>("style");
    QTest::addColumn<int>("message");
    QTest::addColumn<QList<int>>("select");
    QTest::addColumn<QString>("text");
    QTest::newRow("single row: the current row")
        << uint(TBS_ROWSELECT) << int(TBM_SELECTROW) << QList<int>{2} << QString("12\tKäse 2\t-2");
    QTest::newRow("rows in order") << uint(TBS_MULTIROW) << int(TBM_SELECTROW) << QList<int>{2, 0}
                                   << QString("10\tKäse 0\t0\n12\tKäse 2\t-2");
    QTest::newRow("single column: every row")
        << uint(TBS_COLSELECT) << int(TBM_SELECTCOL) << QList<int>{0} << QString("10\n11\n12");
    QTest::newRow("columns in order")
        << uint(TBS_MULTICOL) << int(TBM_SELECTCOL) << QList<int>{2, 0} << QString("10\t0\n11\t-1\n12\t-2");
}

void TestClipboard::rowsAndColumnsCopyWholeLines()
{
    QFETCH(uint, style);
    QFETCH(int, message);
    QFETCH(QList<int>, select);
    QFETCH(QString, text);
    Table t(style);
    for (int index : select) {
        if (message == TBM_SELECTROW) {
            Send(t.grid, TBM_SELECTROW, 1, index);
        } else {
            Send(t.grid, TBM_SELECTCOL, static_cast<WPARAM>(index), 1);
        }
    }
    Send(t.grid, WM_COPY);
    QCOMPARE(QString::fromStdString(t.Clip()), text);
}

void TestClipboard::rowsAndColumnsTogetherCopyNothing()
{
    Table t(TBS_MULTIROW | TBS_MULTICOL, TBO_BLOCKSELECT);
    t.kit.platform.clipboard.text = "before";
    Send(t.grid, TBM_SELECTROW, 1, 1);
    Send(t.grid, TBM_SELECTCOL, 1, 1);
    Send(t.grid, WM_COPY);
    Send(t.grid, WM_CUT);
    QCOMPARE(t.Clip(), std::string("before"));
    QCOMPARE(t.Int(1, 0), 11);
}

void TestClipboard::cutEmptiesTheCells()
{
    Table t(TBS_ROWSELECT);
    Send(t.grid, TBM_SELECTROW, 1, 1);
    t.Target(1, 2);
    Send(t.grid, TBM_SETNULLFLAG, 0, 1);
    Send(t.grid, WM_CUT);
    QCOMPARE(t.Clip(), std::string("11\tKäse 1\t-1"));
    QCOMPARE(t.Int(1, 0), 0);
    QCOMPARE(t.Text(1), QByteArray(20, '\0'));
    QCOMPARE(t.Int(1, 2), 0);
    t.Target(1, 2);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG), LRESULT{1}); // the flag word stays
    QCOMPARE(t.Int(0, 0), 10);
    QCOMPARE(t.Int(2, 0), 12);
}

void TestClipboard::pasteSkipsEmptyFields()
{
    Table t;
    Send(t.grid, TBM_SETCURCELL, 0, 1);
    t.kit.platform.clipboard.text = "1\t\t3";
    t.owner.received.clear();
    Send(t.grid, WM_PASTE);
    QCOMPARE(t.Int(1, 0), 1);
    QCOMPARE(t.Text(1).left(7), QByteArray("Käse 1"));
    QCOMPARE(t.Int(1, 2), 3);
    QCOMPARE(t.Changed(), (Cells{{1, 0}, {1, 2}}));
}

void TestClipboard::pasteStaysInsideTheTable()
{
    Table t;
    Send(t.grid, TBM_SETCURCELL, 1, 1);
    t.kit.platform.clipboard.text = "a\t7\t9\nb\t8\nc\t9\nd";
    Send(t.grid, WM_PASTE);
    QCOMPARE(Send(t.grid, TBM_GETROWCOUNT), LRESULT{3}); // no rows are added
    QCOMPARE(t.Text(1).left(2), QByteArray("a\0", 2));
    QCOMPARE(t.Int(1, 2), 7); // the third field fell past the last column
    QCOMPARE(t.Text(2).left(2), QByteArray("b\0", 2));
    QCOMPARE(t.Int(2, 2), 8);
    QCOMPARE(t.Int(1, 0), 11);
    QCOMPARE(t.Text(0).left(7), QByteArray("Käse 0"));
}

void TestClipboard::pasteKeepsCarriageReturns()
{
    Table t;
    Send(t.grid, TBM_SETCURCELL, 1, 0);
    t.kit.platform.clipboard.text = "x\r\ny\r\n";
    Send(t.grid, WM_PASTE);
    QCOMPARE(t.Text(0).left(3), QByteArray("x\r\0", 3));
    QCOMPARE(t.Text(1).left(3), QByteArray("y\r\0", 3));
    QCOMPARE(t.Text(2).left(7), QByteArray("Käse 2")); // the empty last line changes nothing
}

void TestClipboard::pastedAndCutCellsAreEdits_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<uint>("middleFlags"); // of the text column
    QTest::addColumn<int>("refused");      // the notification the owner answers with 1, 0 for none
    QTest::addColumn<QByteArray>("row1");  // the text column of row 1 afterwards
    QTest::addColumn<Cells>("changed");
    const QByteArray kept("Käse 1");
    const QByteArray empty;
    QTest::newRow("paste") << int(WM_PASTE) << 0u << 0 << QByteArray("y")
                           << Cells{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    QTest::newRow("paste over a protected column")
        << int(WM_PASTE) << uint(TBCS_PROTECT) << 0 << kept << Cells{{1, 0}, {1, 2}, {2, 0}, {2, 2}};
    QTest::newRow("paste over a hidden column")
        << int(WM_PASTE) << uint(TBCS_HIDDEN) << 0 << kept << Cells{{1, 0}, {1, 2}, {2, 0}, {2, 2}};
    QTest::newRow("paste, the owner refuses the update")
        << int(WM_PASTE) << 0u << int(TBN_UPDATECELL) << kept << Cells{};
    QTest::newRow("paste, the owner refuses the end")
        << int(WM_PASTE) << 0u << int(TBN_BEFOREENDEDIT) << kept << Cells{};
    QTest::newRow("paste, the owner refuses the begin")
        << int(WM_PASTE) << 0u << int(TBN_BEFOREBEGINEDIT) << kept << Cells{};
    QTest::newRow("cut") << int(WM_CUT) << 0u << 0 << empty
                         << Cells{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    QTest::newRow("cut over a protected column")
        << int(WM_CUT) << uint(TBCS_PROTECT) << 0 << kept << Cells{{1, 0}, {1, 2}, {2, 0}, {2, 2}};
    QTest::newRow("cut over a hidden column")
        << int(WM_CUT) << uint(TBCS_HIDDEN) << 0 << kept << Cells{{1, 0}, {1, 2}, {2, 0}, {2, 2}};
}

// Two rows, three fields each, pasted from row 1 on (or the same rows cut): each cell goes through the
// owner's questions as a typed edit does and ends with a Change, except where typing could not change it.
void TestClipboard::pastedAndCutCellsAreEdits()
{
    QFETCH(int, message);
    QFETCH(uint, middleFlags);
    QFETCH(int, refused);
    QFETCH(QByteArray, row1);
    QFETCH(Cells, changed);
    Table t(TBS_MULTIROW);
    Send(t.grid, TBM_SETCOLFLAGS, 1, static_cast<LPARAM>(middleFlags));
    Send(t.grid, TBM_SETCURCELL, 0, 1);
    Send(t.grid, TBM_SELECTROW, 1, 1);
    Send(t.grid, TBM_SELECTROW, 1, 2);
    t.kit.platform.clipboard.text = "7\ty\t8\n9\tz\t6";
    if (refused) {
        t.owner.replies[static_cast<std::uint16_t>(refused)] = 1;
    }
    t.owner.received.clear();
    Send(t.grid, static_cast<UINT>(message));
    QCOMPARE(t.Changed(), changed);
    const QByteArray text = t.Text(1);
    QCOMPARE(text.left(text.indexOf('\0')), row1);
    const bool written = !changed.empty();
    QCOMPARE(t.Int(1, 0), written ? (message == WM_PASTE ? 7 : 0) : 11);
    QCOMPARE(t.Int(2, 2), written ? (message == WM_PASTE ? 6 : 0) : -2);
    QCOMPARE(t.Int(0, 0), 10);
    if (written && !refused) {
        // The questions of a typed edit come first, each with the cell.
        const auto first = std::find_if(t.owner.received.begin(), t.owner.received.end(),
                                        [](const Notification& n) { return n.code == TBN_BEFOREBEGINEDIT; });
        QVERIFY(first != t.owner.received.end());
        std::vector<std::uint16_t> codes;
        for (auto n = first; n != t.owner.received.end() && codes.size() < 5; ++n) {
            QCOMPARE(n->row, 1);
            QCOMPARE(n->column, std::uint16_t{0});
            codes.push_back(n->code);
        }
        QCOMPARE(codes, (std::vector<std::uint16_t>{TBN_BEFOREBEGINEDIT, TBN_BEGINEDIT, TBN_BEFOREENDEDIT,
                                                    TBN_UPDATECELL, TBN_CHANGE}));
    }
}

// While the owner is asked about a pasted cell of the current column, the pasted value is the edit value:
// the owner reads it and may change what is stored, as it does with a typed value.
void TestClipboard::ownerSeesAndChangesThePastedValue()
{
    Table t;
    Send(t.grid, TBM_SETCURCELL, 0, 0);
    t.kit.platform.clipboard.text = "4\tx\n6";
    std::vector<LRESULT> answers;
    std::vector<std::int32_t> seen;
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code != TBN_BEFOREENDEDIT) {
            return;
        }
        std::int32_t value = -1;
        answers.push_back(Send(t.grid, TBM_GETEDITVALUE, 0, Ptr(&value)));
        seen.push_back(value);
        const std::int32_t doubled = value * 2;
        Send(t.grid, TBM_SETEDITVALUE, 0, Ptr(&doubled));
    };
    Send(t.grid, WM_PASTE);
    // The field of the second column has no edit value: the messages carry the current column's values.
    QCOMPARE(answers, (std::vector<LRESULT>{0, TBERR_FAIL, 0}));
    QCOMPARE(seen, (std::vector<std::int32_t>{4, -1, 6}));
    QCOMPARE(t.Int(0, 0), 8);
    QCOMPARE(t.Int(1, 0), 12);
    QCOMPARE(t.Text(0).left(2), QByteArray("x\0", 2));
    // Outside a paste there is no edit value without the editor.
    std::int32_t value = 0;
    QCOMPARE(Send(t.grid, TBM_GETEDITVALUE, 0, Ptr(&value)), LRESULT{TBERR_FAIL});
}

void TestClipboard::ownerRefuses_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("code");
    QTest::newRow("copy") << int(WM_COPY) << int(TBN_BEFORECOPY);
    QTest::newRow("cut") << int(WM_CUT) << int(TBN_BEFORECUT);
    QTest::newRow("paste") << int(WM_PASTE) << int(TBN_BEFOREPASTE);
}

void TestClipboard::ownerRefuses()
{
    QFETCH(int, message);
    QFETCH(int, code);
    Table t(TBS_ROWSELECT);
    Send(t.grid, TBM_SETCURCELL, 0, 2);
    t.kit.platform.clipboard.text = "5";
    t.owner.received.clear();
    t.owner.replies[static_cast<std::uint16_t>(code)] = 1;
    Send(t.grid, static_cast<UINT>(message));
    QCOMPARE(t.Clip(), std::string("5"));
    QCOMPARE(t.Int(2, 0), 12);
    QCOMPARE(t.owner.Codes(), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(code)}));
    QCOMPARE(t.owner.received.back().row, 2); // asked with the current cell
}

QTEST_GUILESS_MAIN(TestClipboard)
#include "tst_clipboard.moc"
