/*
 * A read-only table view over ListModel, which copies nothing and asks the DataControl for row and
 * field counts, values and names on each call. Column layouts live in m_columns by index;
 * applyLayout turns them into widths and hidden columns after each reset and each SetColumn. The
 * current row is synchronised both ways. currentRowChanged moves the control unless m_following is
 * set. The control's positionChanged sets the view's current index with m_following set. Row
 * signals carry the row and the id read from column 0.
 */
#include "platform/forms/ListGrid.h"

#include "platform/forms/DataControl.h"
#include "platform/forms/FormRegistry.h"
#include "platform/report/ValueFormat.h"
#include "platform/util/GermanDate.h"
#include "platform/util/OleDate.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QRegularExpression>

namespace forms {
namespace {

// The cells keep a margin of two pixels either side of their text, as the designed column widths
// assume, where the platform style would keep three.
class CellStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only this metric is changed; every other metric comes from the base style.
        if (metric == PM_FocusFrameHMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Parses the value's trimmed text as a C-locale double. "12.5 " gives 12.5, while "12,5" or ""
// gives nullopt.
std::optional<double> numberOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QString formatted(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    if (format.isEmpty())
        return value.toString();

    // Two sections (zero;other), each a text in double quotes or plain: "Nein";"Ja", ;Ja
    static const QRegularExpression twoTexts(QStringLiteral("^(\"[^\"]*\"|[^\";]*);(\"[^\"]*\"|[^\";]*)$"));
    // A number pattern with a quoted text before it and plain text after it: "CHF" #,##0.00, 0 Minuten
    static const QRegularExpression number(
        QStringLiteral("^(?:\"([^\"]*)\"(\\s*))?([#,]*0(?:\\.0+)?)([^\"]*)$"));
    const std::optional<double> n = numberOf(value);
    // A value that is not a number is shown as stored whatever the format, so text in a formatted
    // column stays readable.
    if (!n)
        return value.toString();
    if (format == QLatin1String("DD/MM/YYYY"))
        return util::FormatGermanDate(util::DateFromOleDate(*n), u"dd/MM/yyyy");
    // Example: with "Nein";"Ja" and −1, the value is not zero, so section 2 is taken and its
    // quotes are stripped, giving Ja. With ;Ja and 0, section 1 is empty and so is the cell.
    if (const auto match = twoTexts.match(format); match.hasMatch()) {
        QString text = match.captured(*n != 0 ? 2 : 1);
        if (text.startsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        return text;
    }
    // Example: for "CHF" #,##0.00 the captures are CHF, a blank, #,##0.00 and nothing. For 0
    // Minuten they are nothing, nothing, 0 and " Minuten". Only the number pattern goes to
    // report::FormatValue.
    if (const auto match = number.match(format); match.hasMatch())
        return match.captured(1) + match.captured(2) + report::FormatValue(*n, match.captured(3)) +
               match.captured(4);
    // A format that matches none of the above leaves a warning in the log.
    qWarning("ListGrid: the format %s is not known; the value is shown as stored", qPrintable(format));
    return value.toString();
}

} // namespace

// The table model behind ListGrid. It holds no data of its own and reads the grid's control and
// layouts through friendship. Without a control it has no rows and no columns.
class ListModel final : public QAbstractTableModel {
public:
    explicit ListModel(ListGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    DataControl* control() const { return m_grid->m_control; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: a valid parent has no children.
        return parent.isValid() || !control() ? 0 : control()->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !control() ? 0 : control()->FieldCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !control())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(layout(index.column()).alignment | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || !control() || section < 0 || section >= control()->FieldCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole) {
            const QString caption = layout(section).caption;
            // A null caption, whether never set or passed as null, falls back to the field name.
            // An empty, non-null caption shows an empty header.
            return caption.isNull() ? control()->FieldName(section) : caption;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(layout(section).alignment | Qt::AlignVCenter);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QString text(int row, int column) const
    {
        return formatted(control()->Value(row, column), layout(column).format);
    }

    // An empty begin/end pair makes the views ask for everything again after the control's rows
    // change.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    void columnChanged(int column)
    {
        // A layout for a column the control does not have is kept, with nothing to signal.
        if (column >= columnCount())
            return;
        emit headerDataChanged(Qt::Horizontal, column, column);
        if (rowCount() > 0)
            emit dataChanged(index(0, column), index(rowCount() - 1, column));
    }

private:
    ListGrid::Column layout(int column) const
    {
        // A column without a layout entry gets a default Column: width −1, aligned left, no
        // format, null caption.
        return column < m_grid->m_columns.size() ? m_grid->m_columns[column] : ListGrid::Column{};
    }

    ListGrid* m_grid;
};

ListGrid::ListGrid(QWidget* parent) : QTableView(parent), m_model(new ListModel(this))
{
    setModel(m_model);
    // The style is parented to the grid because setStyle does not take ownership of it.
    auto* cellStyle = new CellStyle;
    cellStyle->setParent(this);
    setStyle(cellStyle);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting stays off so that view rows keep the control's order and row numbers match control
    // positions and IdAt.
    setSortingEnabled(false);
    verticalHeader()->hide();

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click beside the rows gives an invalid index and emits nothing.
        if (index.isValid())
            emit rowClicked(index.row(), IdAt(index.row()));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row(), IdAt(index.row()));
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // While m_following is set, the grid is following the control; without the check,
                // the move would be sent back and rowEntered would fire for the program's moves.
                if (m_following || !m_control)
                    return;
                m_control->Move(current.isValid() ? current.row() : -1);
                if (current.isValid())
                    emit rowEntered(current.row(), IdAt(current.row()));
            });
}

ListGrid::~ListGrid() = default;

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A receiver of the row's double click may close the window that holds this list.
    const QPointer<ListGrid> alive(this);
    // The base handler emits doubleClicked, whose receivers may delete this grid. The QPointer
    // shows whether it still exists.
    QTableView::mouseDoubleClickEvent(event);
    if (alive && event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

void ListGrid::SetDataControl(DataControl* control)
{
    // Removes every connection from the old control to this grid, including the lambdas below that
    // have this grid as their context.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (control) {
        connect(control, &DataControl::rowsReset, this, [this] {
            m_model->reset();
            // Applied again after every reset, because applyLayout only reaches the columns the
            // control has at that moment.
            applyLayout();
        });
        connect(control, &DataControl::positionChanged, this, [this](int row) {
            if (row >= 0 && currentIndex().row() == row)
                return; // the list moved the control there
            m_following = true;
            if (row < 0)
                selectionModel()->clear(); // no current row: nothing stays highlighted either
            else
                setCurrentIndex(m_model->index(row, shownColumn()));
            m_following = false;
        });
        // A control destroyed before the grid leaves an empty list behind, not a dangling one.
        connect(control, &QObject::destroyed, this, [this] { m_model->reset(); });
    }
    // Empties the view, or rebuilds it for the new control, then applies the stored layouts.
    m_model->reset();
    applyLayout();
    // Starts on the control's current row when it has one; otherwise no row is current after the
    // reset.
    if (control && control->Position() >= 0)
        setCurrentIndex(m_model->index(control->Position(), shownColumn()));
}

int ListGrid::shownColumn() const
{
    // The keys move from the current cell, and they cannot move on from a hidden one (the hidden id).
    const QModelIndex current = currentIndex();
    // Example: if column 0 holds the hidden id and there is no current cell, column 1 is chosen
    // when it is shown. With every column hidden the result is 0.
    if (current.isValid() && !isColumnHidden(current.column()))
        return current.column();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            return column;
    }
    return 0;
}

void ListGrid::SetColumn(int column, const QString& caption, int widthTwips, Qt::Alignment alignment,
                         const QString& format)
{
    // Negative indices are ignored.
    if (column < 0)
        return;
    // Entries added to fill a gap keep width −1, which applyLayout skips.
    if (column >= m_columns.size())
        m_columns.resize(column + 1);
    Column& c = m_columns[column];
    // A null caption keeps an earlier one, so HideColumn does not wipe the caption.
    if (!caption.isNull())
        c.caption = caption;
    // A negative width is clamped to 0, which hides the column.
    c.widthTwips = std::max(widthTwips, 0);
    // Vertical bits are dropped because the model always adds AlignVCenter.
    c.alignment = alignment & Qt::AlignHorizontal_Mask;
    c.format = format;
    m_model->columnChanged(column);
    applyLayout();
}

void ListGrid::applyLayout()
{
    for (int column = 0; column < m_columns.size() && column < m_model->columnCount(); ++column) {
        const Column& c = m_columns[column];
        // A column with width −1 has not been laid out and keeps the view's own width and
        // visibility.
        if (c.widthTwips < 0)
            continue;
        // Width 0 hides the column. A positive width shows it at its size in pixels, so 1500 twips
        // give 100 pixels.
        setColumnHidden(column, c.widthTwips == 0);
        if (c.widthTwips > 0)
            setColumnWidth(column, TwipsToPixels(c.widthTwips));
    }
}

QString ListGrid::CellText(int row, int column) const
{
    if (!m_control)
        return QString();
    return m_model->text(row, column);
}

int ListGrid::IdAt(int row) const
{
    if (!m_control)
        return 0;
    // The id comes from column 0 as an integer; a value that cannot be read as one gives 0.
    return m_control->Value(row, 0).toInt();
}

int ListGrid::CurrentRow() const
{
    // The current row is taken from the control, not from the view.
    return m_control ? m_control->Position() : -1;
}

int ListGrid::RowOf(int id) const
{
    if (!m_control)
        return -1;
    // A linear scan that returns the first row holding the id.
    for (int row = 0; row < m_control->RecordCount(); ++row) {
        if (IdAt(row) == id)
            return row;
    }
    return -1;
}

} // namespace forms
