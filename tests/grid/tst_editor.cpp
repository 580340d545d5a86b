// The in-cell editor: the edit keys, beginning an edit by typing or by key, storing the typed text, refusals
// of the owner, the NULL text, keys that end the edit and move on, and the combo editor with its list.
#include "support/GridTestKit.h"

#include "engine/DataTypes.h"
#include "engine/Editor.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Option bits for TBM_SETOPTIONS, passed through Editing's constructor; the test data combine them
// per row.
constexpr std::uint32_t kTabToNextCell = 0x1;
constexpr std::uint32_t kEndEditTab = 0x2;
constexpr std::uint32_t kEndEditUpDnArrows = 0x8;
constexpr std::uint32_t kEndEditClick = 0x20;

// An editable grid of three rows: column 0 a text of 20 bytes, column 1 a 4-byte integer, column 2 a text
// with the List "Brot", "Käse", "Wein".
struct Editing {
    // Engine, platform and the fake editors that the tests read and write directly.
    EngineKit kit;
    FakeWindowServices window; // outlives the owner, which destroys the grid
    TestOwner owner;
    // The grid handle; 0 until the constructor makes the grid.
    HWND grid = 0;

    // Builds the three-column, three-row grid with the given options and clears the owner's
    // record, so that each test sees only the notifications its own steps cause.
    explicit Editing(std::uint32_t options = 0)
    {
        grid = MakeGrid(owner.hwnd(), TBS_EDIT, "", 7, kGridClassName, &window);
        Send(grid, TBM_SETCOLCOUNT, 3);
        // Columns 0 and 2 hold text of 20 bytes; typingOverACellStoresTheText expects an edit
        // limit of 19 for this length.
        for (WPARAM c : {0u, 2u}) {
            Send(grid, TBM_SETDATATYPE, c, TBT_ZSTRING);
            Send(grid, TBM_SETDATALEN, c, 20);
        }
        Send(grid, TBM_SETDATATYPE, 1, TBT_INT4);
        // The list items are separated by tabs, and TBM_SETNUMLISTITEMS sets how many items the
        // list shows.
        Send(grid, TBM_SETLIST, 2, Ptr("Brot\tKäse\tWein"));
        Send(grid, TBM_SETNUMLISTITEMS, 3);
        Send(grid, TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
        Send(grid, TBM_SETROWCOUNT, 0, 3);
        // The grid gets a 300 by 200 size; listClickWithoutAnItemCount sets the shown-item count
        // to 0 to test clicks without it.
        Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
        owner.received.clear();
    }
    FakeEditors& Editors() { return kit.platform.editors; }
    // Returns 0 whenever no edit is open, which the tests use to tell whether an edit has ended.
    HWND Editor() { return static_cast<HWND>(Send(grid, TBM_GETEDITHWND)); }
    void Type(HWND target, const QString& text)
    {
        // One WM_CHAR is sent per code point, so "Käse" arrives as four characters, not as its
        // five UTF-8 bytes.
        for (const char32_t c : text.toUcs4()) {
            Send(target, WM_CHAR, c, 1);
        }
    }
    LRESULT Key(HWND target, std::uint32_t key, UINT message = WM_KEYDOWN)
    {
        return Send(target, message, key, 1);
    }
    // Points the grid's target at the cell, then reads it into a 20-byte buffer, the size of the
    // text columns.
    std::string Text(std::int32_t row, std::uint16_t column)
    {
        char value[20] = {};
        Send(grid, TBM_SETTARGET, column, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(value));
        return std::string(value);
    }
    // Reads the integer column 1 of the given row.
    std::int32_t Int(std::int32_t row)
    {
        std::int32_t value = 0;
        Send(grid, TBM_SETTARGET, 1, row);
        Send(grid, TBM_GETVALUE, 0, Ptr(&value));
        return value;
    }
    // x is the current column and y the current row, the same order TBM_SETCURCELL takes its
    // arguments in.
    QPoint Cell() { return QPoint(int(Send(grid, TBM_GETCURCOL)), int(Send(grid, TBM_GETCURROW))); }
};

} // namespace

class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void editKeys_data();
    void editKeys();
    void typingOverACellStoresTheText();
    void editRoundTripKeepsTheValue_data();
    void editRoundTripKeepsTheValue();
    void ownerRefusals_data();
    void ownerRefusals();
    void nullTextMarksTheCell();
    void cellsThatOpenNoEditor_data();
    void cellsThatOpenNoEditor();
    void keysThatEndTheEditMoveOn_data();
    void keysThatEndTheEditMoveOn();
    void movingTheCurrentCellEndsTheEdit();
    void comboListByKeysAndTyping();
    void listClickWithoutAnItemCount();
    void editorValueAndSelection();
    void ownerDestroysGridWhileEditing_data();
    void ownerDestroysGridWhileEditing();
};

// which selects a key: 1 the begin key, 2 the end key, 3 the abort key, with the defaults F2,
// Return and Escape; any other number is refused.
void TestEditor::editKeys_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // A key already used for another role is refused, and so is a which outside 1 to 3; 0 switches
    // the end key off.
    QTest::newRow("end key as the abort key") << 2 << int(VK_ESCAPE) << int(TBERR_FAIL);
    QTest::newRow("abort key as the end key") << 3 << int(VK_RETURN) << int(TBERR_FAIL);
    QTest::newRow("end key switched off") << 2 << 0 << 0;
    QTest::newRow("another begin key") << 1 << int(VK_F4) << 0;
    QTest::newRow("no such key") << 4 << int(VK_F4) << int(TBERR_FAIL);
}

void TestEditor::editKeys()
{
    QFETCH(int, which);
    QFETCH(int, key);
    QFETCH(int, result);
    Editing t;
    // The end key comes in the low word and the abort key in the high word.
    QCOMPARE(Send(t.grid, TBM_GETEDITKEYS, 66), LRESULT{(VK_ESCAPE << 16) | VK_RETURN});
    QCOMPARE(Send(t.grid, TBM_SETEDITKEYS, static_cast<WPARAM>(which), key), LRESULT{result});
    const std::array<int, 3> defaults{VK_F2, VK_RETURN, VK_ESCAPE};
    for (int w = 1; w <= 3; ++w) {
        // Only the chosen key changes, and only when setting it succeeded; the others keep their
        // defaults.
        const int expected = w == which && result == 0 ? key : defaults[static_cast<std::size_t>(w - 1)];
        QCOMPARE(Send(t.grid, TBM_GETEDITKEYS, static_cast<WPARAM>(w)), LRESULT{expected});
    }
}

void TestEditor::typingOverACellStoresTheText()
{
    Editing t;
    // The typed character both opens the editor and is handed to it.
    Send(t.grid, WM_CHAR, 'X', 1); // typed on the grid: the editor opens with the character
    const HWND editor = t.Editor();
    QVERIFY(editor != 0);
    QCOMPARE(t.Editors().editors[editor].kind, EditorKind::EditBox);
    QCOMPARE(t.Editors().editors[editor].limit, 19);
    // Everything is selected first, so the typed text replaces whatever the editor opened with.
    t.Editors().SetSel(editor, 0, -1);
    t.Type(editor, QStringLiteral("Käse"));
    QCOMPARE(t.Editors().texts[editor], std::string("Käse"));
    t.Key(editor, VK_RETURN);
    QCOMPARE(t.Editor(), HWND{0});
    QVERIFY(!IsWindow(editor));
    QCOMPARE(t.Text(0, 0), std::string("Käse"));
    const std::vector<std::uint16_t> codes = t.owner.Codes();
    QCOMPARE(codes.front(), std::uint16_t(TBN_BEFOREBEGINEDIT));
    QCOMPARE(t.owner.Count(TBN_BEGINEDIT), 1);
    // Four of the five key presses are the characters of "Käse".
    QCOMPARE(t.owner.Count(TBN_EDITKEYPRESS), 5);
    // Return ends the edit, and the last four notifications come in this order: key down, before
    // end, update, change.
    const std::vector<std::uint16_t> tail(codes.end() - 4, codes.end());
    QCOMPARE(tail,
             (std::vector<std::uint16_t>{TBN_EDITKEYDOWN, TBN_BEFOREENDEDIT, TBN_UPDATECELL, TBN_CHANGE}));
    // No message reached the default window procedure during the edit.
    QCOMPARE(t.window.defaulted, std::vector<UINT>{});
}

void TestEditor::editRoundTripKeepsTheValue_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousand");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    // Four pairs of decimal and thousands separators times six kinds of value give 24 rows, each
    // read back through the editor's text.
    const QList<QPair<QString, QString>> separators{{".", ","}, {",", "."}, {".", "'"}, {",", " "}};
    for (const auto& [decimal, thousand] : separators) {
        const QString intl = decimal + thousand;
        QTest::addRow("double [%s]", qPrintable(intl))
            << decimal << thousand << int(TBT_REAL8) << "" << 1234.5;
        QTest::addRow("double with picture [%s]", qPrintable(intl))
            << decimal << thousand << int(TBT_REAL8) << "#,##0.00" << -1234567.25;
        // 0.1 has no exact float; the round trip must still give the same four bytes.
        QTest::addRow("single [%s]", qPrintable(intl)) << decimal << thousand << int(TBT_REAL4) << "" << 0.1;
        QTest::addRow("money [%s]", qPrintable(intl))
            << decimal << thousand << int(TBT_SQLMONEY) << "" << 1234.5;
        QTest::addRow("money with picture [%s]", qPrintable(intl))
            << decimal << thousand << int(TBT_SQLMONEY) << "#,##0.00" << -98765.43;
        QTest::addRow("integer with picture [%s]", qPrintable(intl))
            << decimal << thousand << int(TBT_INT4) << "#,##0" << 1234567.0;
    }
}

void TestEditor::editRoundTripKeepsTheValue()
{
    QFETCH(QString, decimal);
    QFETCH(QString, thousand);
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(double, value);
    // The platform profile supplies the separators the editor formats and parses with.
    EngineKit kit([&](FakePlatform& p) {
        p.profile.values = {{"intl/sDecimal", decimal.toStdString()},
                            {"intl/sThousand", thousand.toStdString()}};
    });
    FakeWindowServices window;
    TestOwner owner;
    const HWND grid = MakeGrid(owner.hwnd(), TBS_EDIT, "", 7, kGridClassName, &window);
    Send(grid, TBM_SETCOLCOUNT, 1);
    Send(grid, TBM_SETDATATYPE, 0, type);
    Send(grid, TBM_SETFORMAT, 0, Ptr(format.toUtf8().constData()));
    Send(grid, TBM_SETROWCOUNT, 0, 1);
    Send(grid, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(300, 200)));
    // Eight bytes hold the widest type; smaller types leave the rest zero, as in the zeroed
    // read-back buffer, so comparing whole arrays works.
    std::array<std::uint8_t, 8> stored{};
    if (type == TBT_REAL8) {
        std::memcpy(stored.data(), &value, sizeof value);
    } else if (type == TBT_REAL4) {
        const auto single = static_cast<float>(value);
        std::memcpy(stored.data(), &single, sizeof single);
    } else if (type == TBT_SQLMONEY) {
        // Money is stored as a count of ten-thousandths: 1234.5 becomes 12345000 and -98765.43
        // becomes -987654300.
        const auto count = static_cast<std::int64_t>(std::llround(value * 10000));
        std::memcpy(stored.data(), &count, sizeof count);
    } else {
        const auto integer = static_cast<std::int32_t>(value);
        std::memcpy(stored.data(), &integer, sizeof integer);
    }
    Send(grid, TBM_SETTARGET, 0, 0);
    Send(grid, TBM_SETVALUE, 0, Ptr(stored.data()));
    Send(grid, WM_KEYDOWN, VK_F2, 1);
    const auto editor = static_cast<HWND>(Send(grid, TBM_GETEDITHWND));
    QVERIFY(editor != 0);
    // The text the editor showed is kept only to name the failing row.
    const std::string shown = kit.platform.editors.texts[editor];
    // Return parses the shown text back and stores it; the stored bytes must equal the original
    // ones.
    Send(editor, WM_KEYDOWN, VK_RETURN, 1);
    std::array<std::uint8_t, 8> back{};
    Send(grid, TBM_GETVALUE, 0, Ptr(back.data()));
    QVERIFY2(back == stored, shown.c_str());
}

// code is the notification the owner answers with 1; 0 means the owner refuses nothing.
void TestEditor::ownerRefusals_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("endResult");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("value");
    // A refused update ends the edit as an abort and keeps 5; a refused end makes the end command
    // fail and leaves the editor open.
    QTest::newRow("update refused: an abort") << int(TBN_UPDATECELL) << 0 << false << int(TBN_ABORTEDIT) << 5;
    QTest::newRow("end refused") << int(TBN_BEFOREENDEDIT) << int(TBERR_FAIL) << true
                                 << int(TBN_BEFOREENDEDIT) << 5;
    QTest::newRow("stored") << 0 << 0 << false << int(TBN_CHANGE) << 42;
}

void TestEditor::ownerRefusals()
{
    QFETCH(int, code);
    QFETCH(int, endResult);
    QFETCH(bool, stillOpen);
    QFETCH(int, last);
    QFETCH(int, value);
    Editing t;
    const std::int32_t five = 5;
    Send(t.grid, TBM_SETTARGET, 1, 1);
    Send(t.grid, TBM_SETVALUE, 0, Ptr(&five));
    Send(t.grid, TBM_SETCURCELL, 1, 1);
    // Command 1 opens the editor; command 2 ends it, and command 0 returns 1 while an editor is
    // open.
    QCOMPARE(Send(t.grid, TBM_EDITCOMMAND, 1), LRESULT{0});
    QCOMPARE(t.Editors().texts[t.Editor()], std::string("5")); // the value through the edit picture
    // The editor's text is replaced directly in the fake, standing for what the user typed.
    t.Editors().texts[t.Editor()] = "42";
    if (code != 0) {
        t.owner.replies[static_cast<std::uint16_t>(code)] = 1;
    }
    // Cleared, so that the last recorded notification comes from the end command.
    t.owner.received.clear();
    QCOMPARE(Send(t.grid, TBM_EDITCOMMAND, 2), LRESULT{endResult});
    QCOMPARE(Send(t.grid, TBM_EDITCOMMAND, 0), LRESULT{stillOpen ? 1 : 0});
    QCOMPARE(int(t.owner.received.back().code), last);
    QCOMPARE(t.Int(1), value);
    // Only an edit that was stored sends a change notification.
    QCOMPARE(t.owner.Count(TBN_CHANGE), code == 0 ? 1 : 0);
}

void TestEditor::nullTextMarksTheCell()
{
    Editing t;
    char brot[20] = "Brot";
    Send(t.grid, TBM_SETTARGET, 0, 0);
    Send(t.grid, TBM_SETVALUE, 0, Ptr(brot));
    Send(t.grid, TBM_EDITCOMMAND, 1);
    // The text "[null]" sets the cell's NULL flag instead of storing a value.
    t.Editors().texts[t.Editor()] = "[null]";
    Send(t.grid, TBM_EDITCOMMAND, 2);
    Send(t.grid, TBM_SETTARGET, 0, 0);
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG), LRESULT{1});
    QCOMPARE(t.Text(0, 0), std::string("Brot")); // the stored value stays
    Send(t.grid, TBM_EDITCOMMAND, 1);
    t.Editors().texts[t.Editor()] = "Wein";
    Send(t.grid, TBM_EDITCOMMAND, 2);
    Send(t.grid, TBM_SETTARGET, 0, 0);
    // Ending an edit with ordinary text clears the flag again and stores the text.
    QCOMPARE(Send(t.grid, TBM_GETNULLFLAG), LRESULT{0});
    QCOMPARE(t.Text(0, 0), std::string("Wein"));
}

void TestEditor::cellsThatOpenNoEditor_data()
{
    QTest::addColumn<bool>("checkBox"); // else a protected column
    QTest::addColumn<int>("command");
    // A check box column refuses command 1, while a protected column opens an editor for it,
    // read-only.
    QTest::newRow("check box") << true << int(TBERR_FAIL);
    QTest::newRow("protected column") << false << 0;
}

void TestEditor::cellsThatOpenNoEditor()
{
    QFETCH(bool, checkBox);
    QFETCH(int, command);
    Editing t;
    if (checkBox) {
        Send(t.grid, TBM_SETDATATYPE, 1, TBT_CHECKBOX);
    } else {
        Send(t.grid, TBM_SETCOLFLAGS, 1, TBCS_PROTECT);
    }
    // The cell in column 1, row 0 becomes current, the column changed above.
    Send(t.grid, TBM_SETCURCELL, 1, 0);
    t.owner.received.clear();
    // Neither typing nor the begin key opens an editor here.
    Send(t.grid, WM_CHAR, 'a', 1);
    Send(t.grid, WM_KEYDOWN, VK_F2, 1);
    QCOMPARE(t.Editor(), HWND{0});
    QCOMPARE(t.owner.Count(TBN_BEFOREBEGINEDIT), 0);
    // Asked directly, a protected cell opens read-only; a check box column refuses.
    QCOMPARE(Send(t.grid, TBM_EDITCOMMAND, 1), LRESULT{command});
    QCOMPARE(t.Editor() != 0, !checkBox);
    // At most the one read-only editor was ever created.
    QVERIFY(t.Editors().created.size() <= 1);
}

void TestEditor::keysThatEndTheEditMoveOn_data()
{
    QTest::addColumn<uint>("options");
    QTest::addColumn<uint>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QPoint>("to");
    // With both tab options, Tab ends the edit and moves to the next column of the same row.
    QTest::newRow("tab to the next cell")
        << uint(kEndEditTab | kTabToNextCell) << uint(VK_TAB) << true << QPoint(1, 1);
    // Without options, Tab and Down stay in the editor, and the current cell does not move.
    QTest::newRow("tab stays in the editor") << 0u << uint(VK_TAB) << false << QPoint(0, 1);
    QTest::newRow("down to the next row")
        << uint(kEndEditUpDnArrows) << uint(VK_DOWN) << true << QPoint(0, 2);
    QTest::newRow("down in the editor") << 0u << uint(VK_DOWN) << false << QPoint(0, 1);
    // Escape ends the edit without storing anything and keeps the cell.
    QTest::newRow("escape aborts") << 0u << uint(VK_ESCAPE) << true << QPoint(0, 1);
}

void TestEditor::keysThatEndTheEditMoveOn()
{
    QFETCH(uint, options);
    QFETCH(uint, key);
    QFETCH(bool, ends);
    QFETCH(QPoint, to);
    Editing t(options);
    Send(t.grid, TBM_SETCURCELL, 0, 1);
    Send(t.grid, TBM_EDITCOMMAND, 1);
    const HWND editor = t.Editor();
    t.Editors().texts[editor] = "Wein";
    t.Key(editor, key);
    QCOMPARE(t.Editor() == 0, ends);
    QCOMPARE(t.Cell(), to);
    // Row 1 of column 0 holds "Wein" only when the key ended the edit by storing it.
    QCOMPARE(t.Text(1, 0), std::string(ends && key != VK_ESCAPE ? "Wein" : ""));
    if (!ends) {
        // A key that does not end the edit is passed on to the editor's own handling as a single
        // key-down message.
        QCOMPARE(t.Editors().editors[editor].baseMessages, std::vector<UINT>{WM_KEYDOWN});
    }
}

void TestEditor::movingTheCurrentCellEndsTheEdit()
{
    // The current cell moves while the edit is open; the owner's refusal of the end must stop the
    // move.
    Editing t(kEndEditClick);
    Send(t.grid, TBM_EDITCOMMAND, 1);
    t.Editors().texts[t.Editor()] = "Brot";
    t.owner.replies[TBN_BEFOREENDEDIT] = 1;
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 0, 2), TBERR_FAIL); // the refused end keeps the cell
    QCOMPARE(t.Cell(), QPoint(0, 0));
    t.owner.replies.clear();
    // With no refusal, the move ends the edit, stores "Brot" in row 0 and lands on row 2.
    QCOMPARE(Send(t.grid, TBM_SETCURCELL, 0, 2), LRESULT{0});
    QCOMPARE(t.Cell(), QPoint(0, 2));
    QCOMPARE(t.Text(0, 0), std::string("Brot"));
    QCOMPARE(t.Editor(), HWND{0});
}

void TestEditor::comboListByKeysAndTyping()
{
    Editing t;
    // Column 2, the one with the list, in row 1.
    Send(t.grid, TBM_SETCURCELL, 2, 1);
    // F4 on the grid opens the combo editor and its list.
    t.Key(t.grid, VK_F4);
    const HWND combo = t.Editor();
    const auto list = static_cast<HWND>(Send(t.grid, TBM_GETLISTHWND));
    QVERIFY(combo != 0 && list != 0);
    QCOMPARE(t.Editors().editors[combo].kind, EditorKind::ComboBox);
    QCOMPARE(t.Editors().editors[list].items, (std::vector<std::string>{"Brot", "Käse", "Wein"}));
    QCOMPARE(t.owner.Count(TBN_COMBODROPDOWN), 1);
    // The combo editor gives the same list handle as the grid.
    QCOMPARE(Send(combo, kComboGetList), LRESULT(list));
    // Typing in an editable cell: the list follows the text.
    t.Editors().SetSel(combo, 0, -1);
    // "kä" matches "Käse", the item at index 1.
    t.Type(combo, QStringLiteral("kä"));
    QCOMPARE(t.Editors().GetCurSel(list), 1);
    // Down moves from index 1 to index 2, and the combo shows that item's text.
    t.Key(combo, VK_DOWN); // the arrows move through the list
    QCOMPARE(t.Editors().texts[combo], std::string("Wein"));
    // F4 in the open combo closes the list; Return then stores "Wein" in row 1, column 2.
    t.Key(combo, VK_F4);
    QCOMPARE(t.owner.Count(TBN_COMBOCLOSEUP), 1);
    t.Key(combo, VK_RETURN);
    QCOMPARE(t.Text(1, 2), std::string("Wein"));
    // A protected List cell: Alt+Down opens it, a letter picks the item and shows its text.
    Send(t.grid, TBM_SETCOLFLAGS, 2, TBCS_PROTECT);
    // Alt+Down arrives as WM_SYSKEYDOWN and opens the list even though the cell is protected.
    t.Key(t.grid, VK_DOWN, WM_SYSKEYDOWN);
    const HWND readOnly = t.Editor();
    QVERIFY(readOnly != 0);
    QCOMPARE(t.owner.Count(TBN_COMBODROPDOWN), 2);
    // In the read-only combo a letter picks the first item that starts with it.
    t.Type(readOnly, QStringLiteral("b"));
    QCOMPARE(t.Editors().texts[readOnly], std::string("Brot"));
    t.Key(readOnly, VK_RETURN);
    QCOMPARE(t.Text(1, 2), std::string("Brot"));
}

void TestEditor::listClickWithoutAnItemCount()
{
    Editing t;
    // A shown-item count of 0 makes the list fall back on its own item height.
    Send(t.grid, TBM_SETNUMLISTITEMS, 0);
    Send(t.grid, TBM_SETCURCELL, 2, 0);
    Send(t.grid, TBM_EDITCOMMAND, 1);
    const auto list = static_cast<HWND>(Send(t.grid, TBM_GETLISTHWND));
    // Without a count of shown items, the list's own item height (16) finds the item under the pointer.
    Send(list, WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(5, 20)));
    Send(list, WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(5, 20)));
    // The click both closes the editor and stores the chosen item.
    QCOMPARE(t.Editor(), HWND{0});
    QCOMPARE(t.Text(0, 2), std::string("Käse"));
}

void TestEditor::editorValueAndSelection()
{
    Editing t;
    // With no editor open, reading the editor's value fails.
    QCOMPARE(Send(t.grid, TBM_GETEDITVALUE, 0, 0), TBERR_FAIL);
    Send(t.grid, TBM_SETCURCELL, 1, 2);
    Send(t.grid, TBM_EDITCOMMAND, 1);
    QCOMPARE(Send(t.grid, TBM_GETEDITSEL), LRESULT(MAKELONG(0, 1))); // all of "0" selected
    const std::int32_t value = 1234;
    // Setting the editor's value changes only the editor; the cell is written when the edit ends.
    QCOMPARE(Send(t.grid, TBM_SETEDITVALUE, 0, Ptr(&value)), LRESULT{0});
    std::int32_t back = 0;
    QCOMPARE(Send(t.grid, TBM_GETEDITVALUE, 0, Ptr(&back)), LRESULT{0});
    QCOMPARE(back, 1234);
    QCOMPARE(t.Int(2), 0); // nothing stored before the edit ends
    // With an editor open, a null buffer gets TBERR_NOWINDOW.
    QCOMPARE(Send(t.grid, TBM_GETEDITVALUE, 0, 0), TBERR_NOWINDOW);
    // Commands the grid does not know fail.
    QCOMPARE(Send(t.grid, TBM_EDITCOMMAND, 9), TBERR_FAIL);
}

// code is the notification during which the owner destroys the grid: while an edit begins, while a
// cell updates, or on a key in the editor.
void TestEditor::ownerDestroysGridWhileEditing_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("begin") << int(TBN_BEGINEDIT);
    QTest::newRow("update") << int(TBN_UPDATECELL);
    QTest::newRow("key in the editor") << int(TBN_EDITKEYDOWN);
}

void TestEditor::ownerDestroysGridWhileEditing()
{
    QFETCH(int, code);
    Editing t;
    // The owner destroys the grid from inside its own notification, so the grid is torn down while
    // it is still handling a message.
    t.owner.onNotify = [&](const Notification& n) {
        if (n.code == code) {
            DestroyWindow(t.grid);
        }
    };
    Send(t.grid, TBM_EDITCOMMAND, 1);
    // The later steps run only while the grid still exists, so each row stops at its own
    // destroying notification.
    if (IsWindow(t.grid)) {
        t.Key(t.Editor(), 'A');
    }
    if (IsWindow(t.grid)) {
        Send(t.grid, TBM_EDITCOMMAND, 2);
    }
    QVERIFY(!IsWindow(t.grid));
    // No instance block is left, and the nesting depth is back to 0, after the nested messages
    // have unwound.
    QCOMPARE(LiveInstanceBlocks(), std::size_t{0});
    QCOMPARE(NestingDepth(), 0);
    // Every editor the grid created went away with it.
    for (const HWND editor : t.Editors().created) {
        QVERIFY(!IsWindow(editor));
    }
}

// No GUI application object is created; the grid and its editors are fake windows.
QTEST_GUILESS_MAIN(TestEditor)
#include "tst_editor.moc"
