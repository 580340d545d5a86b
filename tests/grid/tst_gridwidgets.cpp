// The grid on screen, driven by Qt's own events: typing into a cell with the in-cell editor (input-method
// commits included), Tab and Down through the key map, a column resized by the mouse, the drop-down list
// by F4 and Alt+Down, the right click and the pane scroll bar.
#include "support/GridTestKit.h"

#include "control/GridModule.h"
#include "control/GridWindow.h"
#include "control/QtHosts.h"
#include "engine/DataTypes.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include <cstring>

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Option bits passed to TBM_SETOPTIONS by the tests below.
constexpr std::uint32_t kTabToNextCell = 0x1;
constexpr std::uint32_t kEndEditTab = 0x2;
constexpr std::uint32_t kAllowAutoRowInsert = 0x100;

// Sends a key press and release with its text to the widget that has the keyboard: an open popup, else the
// focus widget.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    // An open popup, such as the drop-down list, takes the keys before the focus widget.
    QWidget* target = QApplication::activePopupWidget();
    if (!target) {
        target = QApplication::focusWidget();
    }
    QVERIFY(target != nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The target is looked up again because the press may open an editor or close a popup; with
    // nothing left to receive it the release is skipped.
    if (QWidget* still = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(still, &release);
    }
}

} // namespace

// Each test builds its own grid; init and cleanup start and stop the engine around it.
class TestGridWidgets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typingAWordStoresIt();
    void typingStopsAtTheFirstCharacterThatDoesNotFit();
    void tabMovesOnFromTheEditorAndTheGrid();
    void multiLineEditor_data();
    void multiLineEditor();
    void multiLineSelectionInEngineBytes_data();
    void multiLineSelectionInEngineBytes();
    void downOnTheLastRow_data();
    void downOnTheLastRow();
    void dragResizesAColumn();
    void clickWhileEditing_data();
    void clickWhileEditing();
    void dropDownListByKeys_data();
    void dropDownListByKeys();
    void rightClick_data();
    void rightClick();
    void scrollBarScrollsThePane();

private:
    // A shown grid of three rows: column 0 a text of 20 bytes, column 1 a 4-byte integer, column 2 a text
    // with the List "Brot", "Käse", "Wein".
    GridWindow* MakeGrid(std::uint32_t style, std::uint32_t options = 0);
    // Reads a cell's value as text through TBM_GETVALUE, with a buffer matching the 20-byte text
    // columns.
    std::string Text(std::int32_t row, std::uint16_t column);

    // Destroyed last in cleanup, after the engine is stopped and the services are cleared, since
    // the engine was started with services taken from it.
    std::unique_ptr<FakePlatform> platform_;
    std::unique_ptr<TestOwner> owner_;
    std::unique_ptr<GridWindow> grid_;
};

void TestGridWidgets::init()
{
    platform_ = std::make_unique<FakePlatform>();
    PlatformServices services = platform_->Services();
    // The fake platform's editor and scroll-bar hosts are replaced by the Qt ones so real widgets
    // appear.
    services.editors = &QtEditorHost();
    services.scrollBars = &QtScrollBarHost();
    QVERIFY(StartGridEngine(services));
    owner_ = std::make_unique<TestOwner>();
}

void TestGridWidgets::cleanup()
{
    // The grid window goes before its owner and before the engine stops.
    grid_.reset();
    owner_.reset();
    StopGridEngine();
    SetPlatformServices({});
    platform_.reset();
}

GridWindow* TestGridWidgets::MakeGrid(std::uint32_t style, std::uint32_t options)
{
    // TBS_LETTERS is added to every style the tests ask for.
    grid_ = std::make_unique<GridWindow>(nullptr, owner_->hwnd(), style | TBS_LETTERS);
    GridWindow& w = *grid_;
    w.send(TBM_SETCOLCOUNT, 3);
    for (WPARAM c : {0u, 2u}) {
        w.send(TBM_SETDATATYPE, c, TBT_ZSTRING);
        w.send(TBM_SETDATALEN, c, 20);
    }
    w.send(TBM_SETDATATYPE, 1, TBT_INT4);
    // The list items are separated by tabs; TBM_SETNUMLISTITEMS then gives their count, 3.
    w.send(TBM_SETLIST, 2, Ptr("Brot\tKäse\tWein"));
    w.send(TBM_SETNUMLISTITEMS, 3);
    w.send(TBM_SETOPTIONS, 0, static_cast<LPARAM>(options));
    w.send(TBM_SETROWCOUNT, 0, 3);
    w.resize(300, 200);
    w.show();
    // The grid must be active and focused so Press sends keys to it.
    QApplication::setActiveWindow(&w);
    w.setFocus();
    // Notifications sent while building the grid are cleared, so counts in the tests start at
    // zero.
    owner_->received.clear();
    return &w;
}

std::string TestGridWidgets::Text(std::int32_t row, std::uint16_t column)
{
    // Zero-filled so an empty cell reads as "".
    char value[20] = {};
    // TBM_SETTARGET takes the column first and the row second, the opposite order of this method's
    // parameters.
    grid_->send(TBM_SETTARGET, column, row);
    grid_->send(TBM_GETVALUE, 0, Ptr(value));
    return std::string(value);
}

void TestGridWidgets::typingAWordStoresIt()
{
    GridWindow* w = MakeGrid(TBS_EDIT);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w));
    // The first printable key opens the in-cell line editor, which starts with that character and
    // takes the focus.
    Press(Qt::Key_K, Qt::ShiftModifier, QStringLiteral("K"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("K"));
    // The umlaut comes composed from a dead key, as the input method commits it.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ä"));
    QApplication::sendEvent(editor, &commit);
    Press(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    Press(Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    QCOMPARE(editor->text(), QStringLiteral("Käse"));
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCOMPARE(Text(0, 0), std::string("Käse"));
    // TBM_EDITCOMMAND 0 answers whether an edit is open; 0 here means Return ended it.
    QCOMPARE(w->send(TBM_EDITCOMMAND, 0), LRESULT{0});
    QCOMPARE(owner_->Count(TBN_CHANGE), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w)); // the keyboard is the grid's again
}

void TestGridWidgets::typingStopsAtTheFirstCharacterThatDoesNotFit()
{
    GridWindow* w = MakeGrid(TBS_EDIT);
    // The column now holds 6 bytes including the terminator, leaving 5 for text.
    w->send(TBM_SETDATALEN, 0, 6); // five bytes of text and the NUL
    Press(Qt::Key_G, Qt::ShiftModifier, QStringLiteral("G"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    // Key_unknown with text sends each character as typed text, including the non-ASCII ones.
    for (const QChar c : QStringLiteral("rößenordnung")) {
        Press(Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
    // "ß" takes two bytes where one is left: typing ends there, and "e" does not take its place.
    QCOMPARE(editor->text(), QStringLiteral("Grö"));
    Press(Qt::Key_Backspace);
    Press(Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    // Backspace removes ö, leaving 2 bytes, so e fits and typing resumes.
    QCOMPARE(editor->text(), QStringLiteral("Gre")); // room again after a change
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCOMPARE(Text(0, 0), std::string("Gre"));
}

void TestGridWidgets::tabMovesOnFromTheEditorAndTheGrid()
{
    // With both options Tab moves between cells in the grid and also ends an edit and moves on.
    GridWindow* w = MakeGrid(TBS_EDIT, kTabToNextCell | kEndEditTab);
    Press(Qt::Key_Tab);
    QCOMPARE(w->send(TBM_GETCURCOL), LRESULT{1});
    Press(Qt::Key_Tab);
    Press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    // Column 2 is the last, so Tab wraps to column 0 of the next row.
    Press(Qt::Key_Tab); // ends the edit and moves on to the next row
    QCOMPARE(Text(0, 2), std::string("b"));
    QCOMPARE(w->send(TBM_GETCURROW), LRESULT{1});
    QCOMPARE(w->send(TBM_GETCURCOL), LRESULT{0});
    // Shift+Tab wraps back from column 0 of row 1 to column 2 of row 0.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w->send(TBM_GETCURROW), LRESULT{0});
    QCOMPARE(w->send(TBM_GETCURCOL), LRESULT{2});
}

void TestGridWidgets::multiLineEditor_data()
{
    QTest::addColumn<uint>("editFlags");
    QTest::addColumn<int>("dataLen");
    // Typed into the open editor: '\n' Enter, '^' Ctrl+Enter, '\x1b' Esc, '!' the program ends the edit.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("stored");
    // 0x4 makes the column multi-line, giving a plain-text editor; 0x1000 lets a plain Enter
    // insert a line.
    constexpr uint multiLine = 0x4;
    constexpr uint wantReturn = 0x1000;
    QTest::newRow("Enter types a line with want-return")
        << (multiLine | wantReturn) << 20 << "a\nb!" << QByteArray("a\r\nb");
    QTest::newRow("Ctrl+Enter types it without") << multiLine << 20 << "a^b\n" << QByteArray("a\r\nb");
    QTest::newRow("Enter without want-return ends the edit") << multiLine << 20 << "a\n" << QByteArray("a");
    QTest::newRow("Esc drops the lines") << (multiLine | wantReturn) << 20 << "a\nb\x1b" << QByteArray();
    // Five bytes of text: the line break takes two of them.
    QTest::newRow("a line break counts two bytes")
        << (multiLine | wantReturn) << 6 << "ab\ncdef!" << QByteArray("ab\r\nc");
    QTest::newRow("no room for the line break")
        << (multiLine | wantReturn) << 6 << "abcd\ne!" << QByteArray("abcd");
    // In a one-line column Ctrl+Enter adds nothing and Enter ends the edit, so only "ab" is
    // stored.
    QTest::newRow("a one-line column takes no line break") << 0u << 20 << "a^b\n" << QByteArray("ab");
}

// Typing into a multi-line column's editor: the lines reach the cell with CR LF breaks.
void TestGridWidgets::multiLineEditor()
{
    QFETCH(uint, editFlags);
    QFETCH(int, dataLen);
    QFETCH(QString, keys);
    QFETCH(QByteArray, stored);
    GridWindow* w = MakeGrid(TBS_EDIT);
    w->send(TBM_SETDATALEN, 0, static_cast<LPARAM>(dataLen));
    w->send(TBM_SETCOLEDITFLAGS, 0, static_cast<LPARAM>(editFlags));
    w->resize(300, 200);
    // TBM_EDITCOMMAND 1 opens the editor on the current cell without typing.
    QCOMPARE(w->send(TBM_EDITCOMMAND, 1), LRESULT{0});
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != nullptr);
    // The editor type follows the multi-line flag: a QPlainTextEdit with it, a QLineEdit without.
    QCOMPARE(qobject_cast<QPlainTextEdit*>(editor) != nullptr, (editFlags & 0x4) != 0);
    for (const QChar c : keys) {
        QWidget* target = QApplication::focusWidget();
        // Every key must reach the same editor; an Enter that ends the edit too early would fail
        // this on the next key.
        QVERIFY(target == editor);
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(target, Qt::Key_Return);
        } else if (c == QLatin1Char('^')) {
            QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
        } else if (c == QLatin1Char('\x1b')) {
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (c == QLatin1Char('!')) {
            QCOMPARE(w->send(TBM_EDITCOMMAND, 2), LRESULT{0});
        } else {
            // Only ASCII letters are used in the key strings, so toLatin1 gives the key.
            QTest::keyClick(target, c.toLatin1());
        }
    }
    // Answers 0 in every row: each key string ends by closing the edit, through Enter, Esc or
    // TBM_EDITCOMMAND 2.
    QCOMPARE(w->send(TBM_EDITCOMMAND, 0), LRESULT{0});
    QCOMPARE(QByteArray::fromStdString(Text(0, 0)), stored);
    // Only an edit dropped with Esc sends no TBN_CHANGE.
    QCOMPARE(owner_->Count(TBN_CHANGE), keys.endsWith(QLatin1Char('\x1b')) ? 0 : 1);
}

void TestGridWidgets::multiLineSelectionInEngineBytes_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("readStart");
    QTest::addColumn<int>("readEnd");
    // "Käse\r\nkg": the umlaut takes bytes 1 and 2, the break 5 and 6.
    QTest::newRow("second line") << 7 << 9 << "kg" << 7 << 9;
    QTest::newRow("across the break") << 4 << 8 << "e\nk" << 4 << 8;
    // Offset 6 falls between CR and LF, which is one character in the editor, so it reads back as
    // 5.
    QTest::newRow("between CR and LF") << 6 << 6 << "" << 5 << 5;
    // An end of -1 selects all; it reads back as 9, the whole length in bytes.
    QTest::newRow("all") << 0 << -1 << "Käse\nkg" << 0 << 9;
}

// The engine counts the editor's text in UTF-8 bytes with CR LF breaks; the document holds one character
// per break.
void TestGridWidgets::multiLineSelectionInEngineBytes()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, selected);
    QFETCH(int, readStart);
    QFETCH(int, readEnd);
    GridWindow* w = MakeGrid(TBS_EDIT);
    w->send(TBM_SETCOLEDITFLAGS, 0, 0x4);
    QCOMPARE(w->send(TBM_EDITCOMMAND, 1), LRESULT{0});
    const auto editor = static_cast<HWND>(w->send(TBM_GETEDITHWND));
    auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    QVERIFY(field != nullptr);
    EditorHost& host = QtEditorHost();
    // The engine's CR LF is stored as one paragraph break, giving two blocks, and reading the text
    // back restores CR LF.
    host.SetText(editor, "Käse\r\nkg");
    QCOMPARE(field->blockCount(), 2);
    QCOMPARE(host.GetText(editor), std::string("Käse\r\nkg"));
    host.SetSel(editor, start, end);
    // Qt reports a paragraph break in the selection as U+2029, so it is turned into '\n' for the
    // comparison.
    QCOMPARE(field->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
             selected);
    QCOMPARE(host.GetSel(editor).x, readStart);
    QCOMPARE(host.GetSel(editor).y, readEnd);
}

void TestGridWidgets::downOnTheLastRow_data()
{
    QTest::addColumn<uint>("options");
    QTest::addColumn<int>("rows");
    QTest::newRow("with AllowAutoRowInsert") << uint(kAllowAutoRowInsert) << 4;
    QTest::newRow("without") << 0u << 3;
}

void TestGridWidgets::downOnTheLastRow()
{
    QFETCH(uint, options);
    QFETCH(int, rows);
    GridWindow* w = MakeGrid(TBS_EDIT, options);
    char value[20] = "Brot";
    // Row 2, the last row, is given a value before the cursor is placed on it.
    w->send(TBM_SETTARGET, 0, 2);
    w->send(TBM_SETVALUE, 0, Ptr(value));
    w->send(TBM_SETCURCELL, 0, 2);
    // Down on the last row adds a row only when AllowAutoRowInsert is set, and the cursor moves
    // onto it; otherwise it stays on row 2.
    Press(Qt::Key_Down);
    QCOMPARE(w->send(TBM_GETROWCOUNT), LRESULT{rows});
    QCOMPARE(w->send(TBM_GETCURROW), LRESULT{rows - 1});
}

void TestGridWidgets::dragResizesAColumn()
{
    GridWindow* w = MakeGrid(TBS_RESIZE);
    const auto before = w->send(TBM_GETCOLWIDTH, 0);
    // Width units are turned into pixels at 8/4, two pixels a unit; y 5 lies in the heading row.
    const int border = static_cast<int>(before * 8 / 4) - 1; // the column's last pixel, in the heading
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(border, 5));
    QTest::mouseMove(w, QPoint(border + 40, 5));
    // The drag goes past the 300-pixel window and is released outside it, yet it still ends the
    // resize.
    QTest::mouseMove(w, QPoint(600, 5));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(600, 5)); // outside the window
    QVERIFY(w->send(TBM_GETCOLWIDTH, 0) > before + 20);
    QCOMPARE(owner_->Count(TBN_COLSIZE), 1);
    // After the release the mouse is no longer captured, so moving back sends no further
    // TBN_COLSIZE.
    QTest::mouseMove(w, QPoint(20, 5)); // over: nothing follows the mouse any more
    QCOMPARE(owner_->Count(TBN_COLSIZE), 1);
}

void TestGridWidgets::clickWhileEditing_data()
{
    QTest::addColumn<uint>("options");
    QTest::addColumn<bool>("ends");
    QTest::newRow("editor keeps the focus") << 0u << false;
    // Option 0x20 makes a click on another cell end the edit and move the cursor there.
    QTest::newRow("end edit click") << uint(0x20) << true;
}

void TestGridWidgets::clickWhileEditing()
{
    QFETCH(uint, options);
    QFETCH(bool, ends);
    GridWindow* w = MakeGrid(TBS_EDIT, options);
    Press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QWidget* editor = QApplication::focusWidget();
    // Typing b opened the editor, so the focus is no longer on the grid.
    QVERIFY(editor != w);
    RECT cell{};
    w->send(TBM_SETTARGET, 0, 2);
    // TBM_GETCELLRECT fills the rectangle of the targeted cell, column 0 of row 2, in grid pixels.
    w->send(TBM_GETCELLRECT, 0, Ptr(&cell));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
    // Without the option the edit stays open (answer 1), the cursor stays on row 0 and nothing is
    // stored.
    QCOMPARE(w->send(TBM_EDITCOMMAND, 0), LRESULT{ends ? 0 : 1});
    QCOMPARE(w->send(TBM_GETCURROW), LRESULT{ends ? 2 : 0});
    QCOMPARE(Text(0, 0), std::string(ends ? "b" : ""));
    if (!ends) {
        QCOMPARE(QApplication::focusWidget(), editor);
    }
}

void TestGridWidgets::dropDownListByKeys_data()
{
    QTest::addColumn<bool>("altDown");
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("F4, then w") << false << int(Qt::Key_W) << QStringLiteral("w") << QStringLiteral("Wein");
    QTest::newRow("Alt+Down, then k")
        << true << int(Qt::Key_K) << QStringLiteral("k") << QStringLiteral("Käse");
}

void TestGridWidgets::dropDownListByKeys()
{
    QFETCH(bool, altDown);
    QFETCH(int, letter);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    GridWindow* w = MakeGrid(TBS_EDIT);
    // A protected column cannot be typed into, so only the list can set its value.
    w->send(TBM_SETCOLFLAGS, 2, TBCS_PROTECT); // the list decides the value
    // TBM_SETCURCELL takes the column first: the cursor goes to column 2, row 1.
    w->send(TBM_SETCURCELL, 2, 1);
    if (altDown) {
        Press(Qt::Key_Down, Qt::AltModifier);
    } else {
        Press(Qt::Key_F4);
    }
    auto* list = qobject_cast<QListWidget*>(QApplication::activePopupWidget());
    QVERIFY(list != nullptr);
    QCOMPARE(list->count(), 3);
    QCOMPARE(owner_->Count(TBN_COMBODROPDOWN), 1);
    // The popup has the keys, and a letter selects the first item starting with it, matching
    // case-insensitively, so k finds "Käse".
    Press(letter, Qt::NoModifier, text);
    QCOMPARE(list->currentItem()->text(), stored);
    Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCOMPARE(QString::fromStdString(Text(1, 2)), stored);
    // Choosing from the list leaves no edit open, and the popup is closed.
    QCOMPARE(w->send(TBM_EDITCOMMAND, 0), LRESULT{0});
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestGridWidgets::rightClick_data()
{
    QTest::addColumn<int>("reply");
    QTest::addColumn<int>("menus");
    QTest::newRow("menu") << 0 << 1;
    QTest::newRow("owner keeps the menu shut") << 1 << 0;
}

void TestGridWidgets::rightClick()
{
    QFETCH(int, reply);
    QFETCH(int, menus);
    GridWindow* w = MakeGrid(0);
    // A menu item with id 11 is added so there is a menu to show.
    w->send(TBM_ADDMENUITEM, 11, Ptr("Zeile löschen"));
    // A nonzero reply to TBN_RCLICK keeps the menu from being shown.
    owner_->replies[TBN_RCLICK] = reply;
    QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(100, 30));
    QCOMPARE(owner_->Count(TBN_RCLICK), 1);
    // The platform's popup menu records each menu tracked.
    QCOMPARE(int(platform_->popupMenu.tracked.size()), menus);
}

void TestGridWidgets::scrollBarScrollsThePane()
{
    GridWindow* w = MakeGrid(TBS_VSCROLLBARS);
    // Enough rows that the pane can scroll and the bar has a range.
    w->send(TBM_SETROWCOUNT, 0, 100);
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : w->findChildren<QScrollBar*>()) {
        // The last visible vertical bar found is used.
        if (b->orientation() == Qt::Vertical && b->isVisible()) {
            bar = b;
        }
    }
    QVERIFY(bar != nullptr);
    QVERIFY(bar->maximum() > 0);
    // The bar must lie in the right half of the grid and end inside its width.
    QVERIFY(bar->geometry().right() < w->width() + 1 && bar->geometry().left() > w->width() / 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One step down makes row 1 the first visible row, and the bar shows the same value.
    QCOMPARE(w->send(TBM_GETFIRSTVISROW), LRESULT{1});
    QCOMPARE(bar->value(), 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(w->send(TBM_GETFIRSTVISROW) > 80);
    // Each bar action sent one TBN_VSCROLL to the owner.
    QCOMPARE(owner_->Count(TBN_VSCROLL), 2);
}

QTEST_MAIN(TestGridWidgets)
#include "tst_gridwidgets.moc"
