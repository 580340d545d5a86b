/*
 * Edits the control's column set in an embedded grid where each row is a control column and each
 * grid column is one attribute from kColumns. The grid is a child of a hidden owner window whose
 * procedure passes the grid's WM_COMMAND notifications to ownerProc, which handles cell changes,
 * edit starts, heading clicks, focus and row inserts and deletes. afterLoad fills the rows from
 * the control and keeps a snapshot in loaded_; applyOwn writes the column count if it changed and
 * then only the cells that differ from that snapshot. origin_ ties each row to the control column
 * it was loaded from, so a list too long for its cell, held whole in keptLists_, stays with its
 * row as rows come and go. Field names from the control's data source feed the Name list, binding
 * and Auto Config.
 */
#include "control/pages/ColumnsPage.h"

#include "control/CTabulonCtrl.h"
#include "control/GridWindow.h"
#include "control/PageDataTypes.h"
#include "control/Registration.h"
#include "engine/Messages.h"
#include "engine/Platform.h"
#include "engine/WindowTable.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

namespace tabulon {

namespace {

// This is the window class of the hidden owner window; it is registered once per process and
// shared by every page.
constexpr const char* kOwnerClass = "TabulonColumnsPageOwner";

// Each entry describes one grid column: its heading, engine data type, cell length, column flags,
// width, tab-separated choice list, default text and the column property it maps to.
struct Attribute {
    const char* heading;
    std::uint16_t type; // 135 text, 130 short, 153 check box
    // For text columns this is the cell's full buffer size in bytes, end mark included; 0 sends no
    // length.
    std::uint16_t length;
    std::uint16_t flags;
    std::int32_t width;
    const char* list;
    const char* defVal;
    const char* property;
};

// These are the tab-separated choices of the Format column; "(none)" is written back as an empty
// format.
const char* const kFormats =
    "(none)\t0\t0.00\t#,##0\t#,##0.00\t$#,##0\t$#,##0.00\tMM/DD/YY\tD MMM YYYY\tD MMM\tMMMM D, YYYY\t"
    "h:mm p\\m\th:mm:ss p\\m\th:mm\th:mm:ss\tMM/DD/YY hh:mm:ss\t";

const std::array<Attribute, CColInfoPropPage::kAttributes> kColumns{{
    {"Type", 135, 20, 0x108, 50, nullptr, "short integer", "DataType"},
    {"Len", 130, 0, 0x100, 15, nullptr, "2", "DataLen"},
    {"Width", 130, 0, 0x100, 25, nullptr, nullptr, "Width"},
    {"Heading", 135, 1000, 0x100, 50, nullptr, nullptr, "Heading"},
    {"Format", 135, 1000, 0x100, 50, kFormats, nullptr, "Format"},
    {"List", 135, 1000, 0x100, 50, nullptr, nullptr, "List"},
    {"Def Value", 135, 1000, 0x100, 50, nullptr, nullptr, "DefVal"},
    {"Bound", 153, 0, 0x100, 35, nullptr, nullptr, "Bound"},
    {"Symbolic Name", 135, 1000, 0x100, 50, nullptr, nullptr, "Name"},
    {"Editable", 135, 10, 0x108, 40, "Default\tEditable\tProtected", "Default", "DataEdit"},
    {"Width Adj", 135, 10, 0x108, 40, "Default\tFixed\tAdjustable", "Default", "Resize"},
    {"Locked", 153, 0, 0x100, 35, nullptr, nullptr, "Locked"},
    {"Hidden", 153, 0, 0x100, 35, nullptr, nullptr, "Hidden"},
    {"Overwrite", 153, 0, 0x100, 35, nullptr, nullptr, "Overwrite"},
    {"Head Align", 135, 7, 0x108, 40, "Left\tCenter\tRight", "Left", "HeadAlign"},
    {"Data Align", 135, 7, 0x108, 40, "Left\tCenter\tRight", "Left", "DataAlign"},
    {"AutoHScrl", 153, 0, 0x100, 35, nullptr, "1", "EditAutoHScroll"},
    {"AutoVScrl", 153, 0, 0x100, 35, nullptr, nullptr, "EditAutoVScroll"},
    {"Lowercase", 153, 0, 0x100, 35, nullptr, nullptr, "EditLowercase"},
    {"Uppercase", 153, 0, 0x100, 35, nullptr, nullptr, "EditUppercase"},
    {"MultiLine", 153, 0, 0x100, 35, nullptr, nullptr, "EditMultiLine"},
    {"WantRet", 153, 0, 0x100, 35, nullptr, nullptr, "EditWantReturn"},
}};

// The enum names only the attributes the code treats specially; positions 11 to 13 and 16 to 21
// are check boxes handled by the default branches.
enum Column {
    kType = 0,
    kLen = 1,
    kWidth = 2,
    kHeading = 3,
    kFormat = 4,
    kList = 5,
    kDefVal = 6,
    kBound = 7,
    kName = 8,
    kEditable = 9,
    kWidthAdj = 10,
    kHeadAlign = 14,
    kDataAlign = 15
};

// A text cell holds this many bytes besides its end mark.
constexpr int kCellBytes = 999;
constexpr std::int16_t kTextType = 135;
constexpr std::int16_t kDateTimeType = 138;

// Position in each list is the property value, and the texts are those the grid's choice lists
// offer.
const QStringList kAlign{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")};
const QStringList kEdit{QStringLiteral("Default"), QStringLiteral("Editable"), QStringLiteral("Protected")};
const QStringList kResize{QStringLiteral("Default"), QStringLiteral("Adjustable"), QStringLiteral("Fixed")};

// A choice cell's text of a property value, and the value of a text (any other text is 0).
QString ChoiceText(const QStringList& choices, int value)
{
    // Out-of-range values and 0 give the first choice: ChoiceText(kAlign, 2) is "Right", and
    // ChoiceText(kAlign, 5) is "Left".
    return value > 0 && value < choices.size() ? choices[value] : choices[0];
}

int ChoiceValue(const QStringList& choices, const QString& text)
{
    const qsizetype i = choices.indexOf(text);
    // Unknown text and the first choice both map to 0.
    return i > 0 ? static_cast<int>(i) : 0;
}

} // namespace

CColInfoPropPage::CColInfoPropPage(QWidget* parent) : CTBPropPage(tr("Columns"), parent)
{
    auto* layout = new QVBoxLayout(body());
    auto* options = new QFormLayout;
    auto* hideArrow = new QCheckBox(tr("&Hide List Arrow"));
    auto* resizing = new QCheckBox(tr("&Column Resizing"));
    auto* listItems = new QLineEdit;
    autoConfig_ = new QPushButton(tr("Auto Config to DB"));
    // The button stays off until LoadDataSourceFields finds source fields.
    autoConfig_->setEnabled(false);
    connect(autoConfig_, &QPushButton::clicked, this, [this] { OnAutoConfig(); });
    options->addRow(hideArrow);
    options->addRow(resizing);
    options->addRow(tr("&Num List Items"), listItems);
    options->addRow(autoConfig_);
    layout->addLayout(options);
    const QString columns = QStringLiteral("ColumnSet");
    bindCheck(hideArrow, columns, QStringLiteral("HideListArrow"));
    bindCheck(resizing, columns, QStringLiteral("AllowResize"));
    bindNumber(listItems, false, columns, QStringLiteral("NumListItems"));
    // setUp creates grid_, so it must run before the grid is added to the layout.
    setUp();
    layout->addWidget(grid_, 1);
}

CColInfoPropPage::~CColInfoPropPage()
{
    // The grid goes first, while its owner window still exists.
    delete grid_;
    if (owner_ != 0) {
        DestroyWindow(owner_);
    }
}

void CColInfoPropPage::setUp()
{
    if (!IsClassRegistered(kOwnerClass)) {
        // DefWindowProc is only the class default; this instance's procedure is replaced next.
        RegisterClass(WindowClass{kOwnerClass, DefWindowProc, 0, 0});
    }
    owner_ = CreateWindowEx(kOwnerClass, "", 0, RECT{}, 0, 0, nullptr);
    // Every message to the owner, grid notifications included, now reaches this page's ownerProc.
    SetWindowProc(owner_, [this](HWND h, UINT m, WPARAM w, LPARAM l) { return ownerProc(h, m, w, l); });
    grid_ = new GridWindow(this, owner_, WS_CHILD | WS_VISIBLE, QString(), 211);
    grid_->setMinimumSize(480, 160);
    grid_->send(TBM_SETSTYLE, 0, static_cast<LPARAM>(0x50B140FCu));
    grid_->send(TBM_SETOPTIONS, 0, 0x80F32);
    grid_->send(TBM_SETBORDERSTYLE, 4);
    grid_->send(TBM_SETGRIDLINECOLOR, 0, 0x808080);
    grid_->send(TBM_SETCOLCOUNT, kAttributes);
    // The Type column's choices are the data type names, tab-joined; types lives to the end of
    // setUp, so the pointer is valid during each send.
    const QByteArray types = DataTypeNames().join(QLatin1Char('\t')).toLatin1();
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const Attribute& a = kColumns[c];
        const auto col = static_cast<WPARAM>(c);
        grid_->send(TBM_SETHEADING, col, reinterpret_cast<LPARAM>(a.heading));
        grid_->send(TBM_SETDATATYPE, col, a.type);
        if (a.length != 0) {
            grid_->send(TBM_SETDATALEN, col, a.length);
        }
        grid_->send(TBM_SETCOLFLAGS, col, a.flags);
        grid_->send(TBM_SETCOLWIDTH, col, a.width);
        // Column 0 takes the type list in place of kColumns' own null list.
        const char* list = c == kType ? types.constData() : a.list;
        if (list) {
            grid_->send(TBM_SETLIST, col, reinterpret_cast<LPARAM>(list));
        }
        if (a.defVal) {
            grid_->send(TBM_SETDEFVAL, col, reinterpret_cast<LPARAM>(a.defVal));
        }
    }
    grid_->send(TBM_SETCOLEDITFLAGS, kHeading, 0x2000C4);
    grid_->send(TBM_SETCOLEDITFLAGS, kList, 0xA000C4);
    grid_->send(TBM_SETNUMLISTITEMS, 3);
}

int CColInfoPropPage::rowCount() const
{
    return static_cast<int>(grid_->send(TBM_GETROWCOUNT));
}

QString CColInfoPropPage::cellText(int row, int column) const
{
    const Attribute& a = kColumns[static_cast<std::size_t>(column)];
    // The grid reads and writes one target cell at a time, chosen by column in wParam and row in
    // lParam; every get and set goes through this step.
    grid_->send(TBM_SETTARGET, static_cast<WPARAM>(column), row);
    if (a.type == 135) {
        // Text cells are at most 1000 bytes, so 1001 zeroed bytes always end in a null.
        char text[1001] = {};
        grid_->send(TBM_GETVALUE, 0, reinterpret_cast<LPARAM>(text));
        return QString::fromUtf8(text);
    }
    if (a.type == 130) {
        std::int16_t v = 0;
        grid_->send(TBM_GETVALUE, 0, reinterpret_cast<LPARAM>(&v));
        return QString::number(v);
    }
    std::int32_t v = 0;
    grid_->send(TBM_GETVALUE, 0, reinterpret_cast<LPARAM>(&v));
    // Check boxes are held as 32-bit values and shown as "1" or "0".
    return v != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

void CColInfoPropPage::setCellText(int row, int column, const QString& text)
{
    const Attribute& a = kColumns[static_cast<std::size_t>(column)];
    grid_->send(TBM_SETTARGET, static_cast<WPARAM>(column), row);
    if (a.type == 135) {
        // The engine takes the cell's whole length: the text goes into a buffer of that size, cut to fit at
        // a character boundary.
        QByteArray bytes = text.toUtf8();
        std::vector<char> value(a.length, '\0');
        // The copy leaves room for the end mark, then backs off past UTF-8 continuation bytes.
        // With length 7, "abcdeé" is seven bytes: n starts at 6, byte 6 continues é, so n becomes
        // 5 and "abcde" is stored.
        qsizetype n = std::min<qsizetype>(bytes.size(), a.length - 1);
        while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) {
            --n;
        }
        std::memcpy(value.data(), bytes.constData(), static_cast<std::size_t>(n));
        grid_->send(TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(value.data()));
    } else if (a.type == 130) {
        // Non-numeric text becomes 0, and values beyond 16 bits wrap in the cast.
        const auto v = static_cast<std::int16_t>(text.toInt());
        grid_->send(TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(&v));
    } else {
        // Any non-zero number checks the box; other text clears it.
        const std::int32_t v = text.toInt() != 0 ? 1 : 0;
        grid_->send(TBM_SETVALUE, 0, reinterpret_cast<LPARAM>(&v));
    }
}

void CColInfoPropPage::editCell(int row, int column, const QString& text)
{
    // This runs the same follow-up as a user's edit: length, field binding and the modified mark.
    setCellText(row, column, text);
    cellChanged(row, column);
}

void CColInfoPropPage::cellChanged(int row, int column)
{
    if (column == kType) {
        // A new type resets the length to that type's size, since only text lengths can be edited.
        setCellText(row, kLen, QString::number(DataTypeSize(DataTypeFromName(cellText(row, kType)))));
    }
    // With no source fields, naming or binding a row changes nothing else.
    if ((column == kName || column == kBound) && !fields_.empty()) {
        ApplyFieldToRow(row);
    }
    markModified();
}

void CColInfoPropPage::setFieldCells(int row, const SourceColumn& field)
{
    setCellText(row, kType, DataTypeName(field.dataType));
    // The control's length of a text leaves out the end mark.
    const int length = SourceColumnLength(field) - (field.dataType == kTextType ? 1 : 0);
    setCellText(row, kLen, QString::number(length));
    // A writable field leaves the Editable cell as it was.
    if (field.readOnly) {
        setCellText(row, kEditable, QStringLiteral("Protected"));
    }
}

void CColInfoPropPage::LoadDataSourceFields()
{
    // Only the first selected control supplies fields.
    CTabulonCtrl* control = objects().isEmpty() ? nullptr : objects().first().data();
    fields_ = control ? control->sourceColumns() : std::vector<SourceColumn>();
    QStringList names;
    for (const SourceColumn& f : fields_) {
        names << f.name;
    }
    const QByteArray list = names.join(QLatin1Char('\t')).toUtf8();
    // With no fields, 0 removes the Name column's list.
    grid_->send(TBM_SETLIST, kName, fields_.empty() ? 0 : reinterpret_cast<LPARAM>(list.constData()));
    autoConfig_->setEnabled(!fields_.empty());
}

void CColInfoPropPage::ApplyFieldToRow(int row)
{
    // Only bound rows take a field's settings.
    if (cellText(row, kBound) != QLatin1String("1")) {
        return;
    }
    const QString name = cellText(row, kName);
    for (const SourceColumn& f : fields_) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The heading takes the name as typed in the row, not the field's spelling; each
            // case-insensitive match is applied, and the last one wins.
            setCellText(row, kHeading, name);
            setFieldCells(row, f);
        }
    }
}

void CColInfoPropPage::OnAutoConfig()
{
    MessageBox* box = Platform().messageBox;
    // Without fields or a message box, or without a Yes answer, nothing changes.
    if (fields_.empty() || !box ||
        box->Show(0,
                  "Automatically configuring the Tabulon will delete any existing columns.  Are you sure you "
                  "want to continue?",
                  kUserTypeName, MB_YESNO | MB_ICONWARNING) != IDYES) {
        return;
    }
    // Redraw stays off while the rows are rebuilt, and one repaint follows.
    grid_->send(WM_SETREDRAW, 0);
    grid_->send(TBM_RESETROWS);
    // The rebuilt rows come from no loaded column, so none of them keeps a list.
    origin_.clear();
    for (const SourceColumn& f : fields_) {
        // Row -2 as the target makes the insert append at the end, as appendRow does.
        grid_->send(TBM_SETTARGET, 0, -2);
        const auto row = static_cast<int>(grid_->send(TBM_INSERTROW));
        // A failed insert stops the loop and keeps the rows made so far.
        if (row < 0) {
            break;
        }
        setCellText(row, kName, f.name);
        setCellText(row, kHeading, f.name);
        setFieldCells(row, f);
        setCellText(row, kBound, QStringLiteral("1"));
        if (f.dataType == kTextType || f.dataType == kDateTimeType) {
            // Text and date/time columns get twice the width the new row holds, so 40 becomes 80.
            setCellText(row, kWidth, QString::number(2 * cellText(row, kWidth).toInt()));
        }
    }
    grid_->send(WM_SETREDRAW, 1);
    markModified();
}

void CColInfoPropPage::appendRow()
{
    grid_->send(TBM_SETTARGET, 0, -2);
    grid_->send(TBM_INSERTROW);
    relabel();
    markModified();
}

void CColInfoPropPage::removeRow(int row)
{
    grid_->send(TBM_SETTARGET, 0, row);
    grid_->send(TBM_REMOVEROW);
    relabel();
    markModified();
}

void CColInfoPropPage::relabel()
{
    // Labels follow grid position ("col 0", "col 1" and so on), so they are redone after every
    // insert or delete.
    for (int r = 0; r < rowCount(); ++r) {
        const QByteArray label = QStringLiteral("col %1").arg(r).toLatin1();
        grid_->send(TBM_SETTARGET, 0, r);
        grid_->send(TBM_SETROWLABEL, 0, reinterpret_cast<LPARAM>(label.constData()));
    }
}

LRESULT CColInfoPropPage::ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The grid tells of its creation before the page holds it.
    if (message != WM_COMMAND || !grid_ || static_cast<HWND>(lParam) != grid_->hwnd()) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Row and column come from the grid's notify state, not from the message; the column is read
    // as a signed 16-bit value, so negative columns stay negative.
    const auto row = static_cast<int>(grid_->send(TBM_GETNOTIFYROW));
    const auto column = static_cast<int>(static_cast<std::int16_t>(grid_->send(TBM_GETNOTIFYCOL)));
    switch (HIWORD(wParam)) {
    case TBN_CHANGE:
        cellChanged(row, column);
        break;
    case TBN_BEFOREBEGINEDIT: {
        // The length is the type's own except for text; a list kept whole is not edited in its cut form.
        if ((column == kLen && DataTypeFromName(cellText(row, kType)) != kTextType) ||
            (column == kList && keptListOf(row))) {
            // A reply of 1 stops the edit before it begins.
            grid_->send(TBM_SETREPLY, 0, 1);
        }
        break;
    }
    case TBN_BEGINEDIT:
        beginEdit(row, column);
        break;
    case TBN_LCLICK:
        // Notify data 1 marks a click on a heading; other clicks are ignored.
        if (static_cast<std::int16_t>(grid_->send(TBM_GETNOTIFYDATA)) == 1) {
            headingClicked(column);
        }
        break;
    case TBN_EDITSETFOCUS:
        followHeadingType();
        break;
    case TBN_EDITKILLFOCUS:
        // Focus going elsewhere (to Apply, say) stores what was typed first.
        if (grid_->send(TBM_EDITCOMMAND, 0) != 0) {
            grid_->send(TBM_EDITCOMMAND, 2);
        }
        break;
    case TBN_INSERTEDROW:
    case TBN_DELETEDROW:
        // This keeps origin_ in step with the rows: a new row gets -1, tied to no loaded column,
        // and a deleted row's entry goes. With {0, 1, 2}, deleting row 1 leaves {0, 2}, and row 1
        // now stands for control column 2.
        if (row >= 0 && row <= static_cast<int>(origin_.size())) {
            const auto at = origin_.begin() + row;
            if (HIWORD(wParam) == TBN_INSERTEDROW) {
                origin_.insert(at, -1);
            } else if (at != origin_.end()) {
                origin_.erase(at);
            }
        }
        relabel();
        markModified();
        break;
    default:
        break;
    }
    // Handled notifications all answer 0.
    return 0;
}

const QString* CColInfoPropPage::keptListOf(int row) const
{
    // Rows with no entry in origin_, as after Auto Config, have no kept list.
    if (row < 0 || row >= static_cast<int>(origin_.size())) {
        return nullptr;
    }
    const int from = origin_[static_cast<std::size_t>(row)];
    // keptLists_ is indexed by the control column a row was loaded from; a null string there means
    // the list fitted and was shown.
    const QString* kept = from >= 0 ? &keptLists_[static_cast<std::size_t>(from)] : nullptr;
    return kept && !kept->isNull() ? kept : nullptr;
}

void CColInfoPropPage::beginEdit(int row, int column)
{
    const auto editor = static_cast<HWND>(grid_->send(TBM_GETEDITHWND));
    // Only the List column's editor is reshaped.
    if (column != kList || editor == 0 || !IsWindow(editor)) {
        return;
    }
    // A list shows three of its lines while it is edited.
    RECT cell{};
    grid_->send(TBM_SETTARGET, static_cast<WPARAM>(column), row);
    if (grid_->send(TBM_GETCELLRECT, 0, reinterpret_cast<LPARAM>(&cell)) < 0) {
        return;
    }
    WindowServices& window = Services(editor);
    const RECT now = window.GetClientRect(editor);
    // The editor is three cell heights plus 2 high, so a cell 18 high gives an editor 56 high; its
    // width stays as it is.
    const int height = (cell.bottom - cell.top) * 3 + 2;
    window.MoveWindow(editor,
                      RECT{cell.left, cell.top, cell.left + (now.right - now.left), cell.top + height});
    if (EditorHost* host = Platform().editors) {
        // The caret goes to the start, so the first lines of the list show.
        host->SetSel(editor, 0, 0);
    }
}

void CColInfoPropPage::headingClicked(int column)
{
    if (column < 0 || column >= kAttributes) {
        return; // the row labels
    }
    // A clicked heading locks its column in place while the others scroll, or frees it again.
    const auto flags = static_cast<std::uint32_t>(grid_->send(TBM_GETCOLFLAGS, static_cast<WPARAM>(column)));
    // XOR toggles the lock, so a second click frees the column.
    grid_->send(TBM_SETCOLFLAGS, static_cast<WPARAM>(column), static_cast<LPARAM>(flags ^ TBCS_LOCKED));
}

void CColInfoPropPage::followHeadingType()
{
    CTabulonCtrl* control = objects().isEmpty() ? nullptr : objects().first().data();
    // A reload already queued needs no second one.
    if (!control || reloadQueued_) {
        return;
    }
    const int type =
        getPropertyOf(resolve(control, QStringLiteral("RowSet")), QStringLiteral("HeadingType")).toInt();
    // Reloading would drop what the user changed and did not apply yet.
    if (type == headingType_ || isModified()) {
        return;
    }
    // Not inside the grid's focus change: the reload resets the grid's rows.
    reloadQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            reloadQueued_ = false;
            if (!isModified()) {
                // The check repeats because the user may have edited something between queueing
                // and running.
                load();
            }
        },
        Qt::QueuedConnection);
}

void CColInfoPropPage::afterLoad()
{
    CTabulonCtrl* control = objects().isEmpty() ? nullptr : objects().first().data();
    // Everything tied to rows is reset before refilling, so a reload never mixes old and new rows.
    grid_->send(WM_SETREDRAW, 0);
    grid_->send(TBM_RESETROWS);
    loaded_.clear();
    origin_.clear();
    keptLists_.clear();
    LoadDataSourceFields();
    if (!control) {
        grid_->send(WM_SETREDRAW, 1);
        return;
    }
    headingType_ =
        getPropertyOf(resolve(control, QStringLiteral("RowSet")), QStringLiteral("HeadingType")).toInt();
    // Heading shows only for heading type 1, and Head Align for any non-zero type; otherwise these
    // columns are hidden.
    const std::uint16_t hidden = 0x20;
    grid_->send(TBM_SETCOLFLAGS, kHeading, kColumns[kHeading].flags | (headingType_ == 1 ? 0 : hidden));
    grid_->send(TBM_SETCOLFLAGS, kHeadAlign, kColumns[kHeadAlign].flags | (headingType_ != 0 ? 0 : hidden));
    const QVariant labelWidth =
        getPropertyOf(resolve(control, QStringLiteral("ColumnSet.Item(-5)")), QStringLiteral("Width"));
    const QByteArray width = QString::number(static_cast<std::int16_t>(labelWidth.toFloat())).toLatin1();
    grid_->send(TBM_SETDEFVAL, kWidth, reinterpret_cast<LPARAM>(width.constData()));
    const int count =
        getPropertyOf(resolve(control, QStringLiteral("ColumnSet")), QStringLiteral("Count")).toInt();
    grid_->send(TBM_SETROWCOUNT, 0, count);
    for (int i = 0; i < count; ++i) {
        QObject* column = resolve(control, QStringLiteral("ColumnSet.Item(%1)").arg(i));
        std::vector<QString> cells(kAttributes);
        for (int c = 0; c < kAttributes; ++c) {
            const QVariant v =
                getPropertyOf(column, QLatin1String(kColumns[static_cast<std::size_t>(c)].property));
            QString text;
            switch (c) {
            case kType:
                text = DataTypeName(v.toInt());
                break;
            case kLen:
            case kWidth:
                text = QString::number(static_cast<std::int16_t>(v.toFloat()));
                break;
            case kList:
                // Each item goes on its own line, so "a\tb" shows as "a\r\nb".
                text = v.toString().replace(QLatin1Char('\t'), QStringLiteral("\r\n"));
                if (text.toUtf8().size() > kCellBytes) {
                    // One item a line, the list no longer fits its cell: it stays whole in the control.
                    keptLists_.resize(static_cast<std::size_t>(i) + 1);
                    keptLists_[static_cast<std::size_t>(i)] = v.toString();
                    report(tr("col %1: the list takes %2 bytes with one item a line, more than the %3 a cell "
                              "holds; it is kept as it is and cannot be edited here.")
                               .arg(i)
                               .arg(text.toUtf8().size())
                               .arg(kCellBytes));
                    text.clear();
                }
                break;
            case kEditable:
                text = ChoiceText(kEdit, v.toInt());
                break;
            case kWidthAdj:
                text = ChoiceText(kResize, v.toInt());
                break;
            case kHeadAlign:
            case kDataAlign:
                text = ChoiceText(kAlign, v.toInt());
                break;
            default:
                text = kColumns[static_cast<std::size_t>(c)].type == 153
                           ? (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"))
                           : v.toString();
                break;
            }
            // Without heading type 1, the Heading cell stays empty and applyOwn skips it.
            if (c == kHeading && headingType_ != 1) {
                text.clear();
            }
            setCellText(i, c, text);
            // The snapshot holds what the grid stored after cutting and conversion, so applyOwn
            // compares like with like.
            cells[static_cast<std::size_t>(c)] = cellText(i, c);
        }
        loaded_.push_back(std::move(cells));
    }
    // Row i shows control column i (the row count set above may have told of its rows one by one).
    origin_.resize(loaded_.size());
    std::iota(origin_.begin(), origin_.end(), 0);
    keptLists_.resize(loaded_.size());
    relabel();
    grid_->send(WM_SETREDRAW, 1);
}

bool CColInfoPropPage::applyOwn()
{
    const int n = rowCount();
    bool ok = true;
    // Count is written only when rows were added or removed, and before any item is addressed.
    if (n != static_cast<int>(loaded_.size())) {
        ok = setProperty(QStringLiteral("ColumnSet"), QStringLiteral("Count"), n);
    }
    for (int i = 0; i < n; ++i) {
        const QString path = QStringLiteral("ColumnSet.Item(%1)").arg(i);
        for (int c = 0; c < kAttributes; ++c) {
            if (c == kHeading && headingType_ != 1) {
                continue;
            }
            const QString text = cellText(i, c);
            const auto row = static_cast<std::size_t>(i);
            // A cell counts as unchanged when it equals the snapshot at the same row index.
            bool unchanged = row < loaded_.size() && loaded_[row][static_cast<std::size_t>(c)] == text;
            if (c == kList) {
                if (const QString* kept = keptListOf(i)) {
                    // The row keeps its whole list, wherever it moved.
                    if (origin_[row] != i) {
                        ok = setProperty(path, QStringLiteral("List"), *kept) && ok;
                    }
                    continue;
                }
                // The column held a list the page did not show: another row's list replaces it.
                unchanged = unchanged && !(row < keptLists_.size() && !keptLists_[row].isNull());
            }
            if (unchanged) {
                continue;
            }
            QVariant value;
            switch (c) {
            case kType:
                value = DataTypeFromName(text);
                break;
            case kLen:
                value = static_cast<std::int16_t>(text.toInt());
                break;
            case kWidth:
                value = text.toFloat();
                break;
            case kFormat:
                // "(none)" clears the format.
                value = text == QLatin1String("(none)") ? QString() : text;
                break;
            case kList:
                // Lines go back to tabs, so "a\r\nb" becomes "a\tb"; lone line feeds are dropped.
                value = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\t')).remove(QLatin1Char('\n'));
                break;
            case kEditable:
                // Choice text maps back to its index, and unknown text writes 0.
                value = ChoiceValue(kEdit, text);
                break;
            case kWidthAdj:
                value = ChoiceValue(kResize, text);
                break;
            case kHeadAlign:
            case kDataAlign:
                value = ChoiceValue(kAlign, text);
                break;
            default:
                value = kColumns[static_cast<std::size_t>(c)].type == 153
                            ? QVariant(text == QLatin1String("1"))
                            : QVariant(text);
                break;
            }
            ok =
                setProperty(path, QLatin1String(kColumns[static_cast<std::size_t>(c)].property), value) && ok;
        }
    }
    // The result is false if any write failed.
    return ok;
}

} // namespace tabulon
