#pragma once

#include <QPointer>
#include <QTableView>
#include <QVector>

namespace forms {

class DataControl;
class ListModel;

// A read-only list bound to a DataControl: one row per shown row, the current row following the
// control's position both ways. Its column layout (caption, width in twips, alignment, format) is kept
// by column index across refreshes. Placed in a .ui file as a QTableView promoted to forms::ListGrid
// (header "platform/forms/ListGrid.h").
class ListGrid : public QTableView {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    void SetDataControl(DataControl* control);
    DataControl* dataControl() const { return m_control; }

    // widthTwips 0 hides the column. A null caption keeps the field name.
    // format: empty = the value as stored; "0", "0.0", "0.00", ... = a number with that many decimals
    // ("." as the decimal sign), "#,##0.00" with "'" between thousands, optionally after a quoted text and
    // before a plain one ("CHF" #,##0.00, 0 Minuten, 0.00 CHF); "DD/MM/YYYY" = a day number shown as its
    // date; two texts such as "Nein";"Ja" or ;Ja = the first for zero, the second for any other number
    // (yes/no columns hold 1 or -1 for yes). A null value shows as an empty cell.
    void SetColumn(int column, const QString& caption, int widthTwips,
                   Qt::Alignment alignment = Qt::AlignLeft, const QString& format = QString());
    void HideColumn(int column) { SetColumn(column, QString(), 0); }

    // The text of a cell as the list shows it.
    QString CellText(int row, int column) const;
    // The whole number in the row's first column (the hidden record id of list-and-mask windows).
    int IdAt(int row) const;
    int CurrentRow() const; // -1 when there is none
    // The row whose first column holds id, or -1 when the list has none.
    int RowOf(int id) const;

signals:
    // Only for a row of the list: a click or double click on an empty list sends nothing.
    void rowClicked(int row, int id);
    void rowDoubleClicked(int row, int id);
    // A double click anywhere in the rows area: on a row, beside the rows, or on an empty list.
    void listDoubleClicked();
    // The user made a row current, by mouse or keyboard (arrows, Page Up/Down, Home, End); not sent when
    // the list follows a move of its data control.
    void rowEntered(int row, int id);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Column {
        QString caption;
        int widthTwips = -1; // -1: not laid out
        Qt::Alignment alignment = Qt::AlignLeft;
        QString format;
    };
    void applyLayout();
    int shownColumn() const; // the column a current row is entered in: the current one, or the first shown

    QPointer<DataControl> m_control;
    ListModel* m_model = nullptr;
    bool m_following = false; // the grid is moving to the control's row, not the other way round
    friend class ListModel;
    QVector<Column> m_columns;
};

} // namespace forms
