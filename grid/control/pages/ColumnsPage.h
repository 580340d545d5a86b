// The Columns page: the control's columns as the rows of an attribute grid of the page's own (type, length,
// width, heading, format, list, default value, binding, name, editing, sizing, locking, hiding, alignment and
// the editor switches), with the list-arrow, resizing and list-length options. Rows can be added and
// removed; applying sets the column count and writes the cells the user changed. When the control is bound
// to a model, the model's fields are offered as symbolic names and can fill the grid ("Auto Config to DB").
// Enter and Esc in a cell editor end or abort the edit (the editor keeps them from the dialog).
#pragma once

#include "control/ModelBinding.h"
#include "control/pages/PropertyPage.h"

#include "engine/Win.h"

#include <vector>

class QPushButton;

namespace tabulon {

class GridWindow;

class CColInfoPropPage : public CTBPropPage {
    Q_OBJECT

public:
    static constexpr int kAttributes = 22;

    explicit CColInfoPropPage(QWidget* parent = nullptr);
    ~CColInfoPropPage() override;

    GridWindow* attributeGrid() const { return grid_; }
    int rowCount() const;
    QString cellText(int row, int column) const;
    // Writes a cell as an edit of the user would end: the page follows the change (a type sets its length).
    void editCell(int row, int column, const QString& text);
    // Adds a row at the end or removes one, as the user does in the attribute grid.
    void appendRow();
    void removeRow(int row);

    QPushButton* autoConfigButton() const { return autoConfig_; }
    // The fields of the first edited control's bound model; none when it is not bound.
    const std::vector<SourceColumn>& fields() const { return fields_; }
    // Reads the fields again and offers their names in the Symbolic Name column.
    void LoadDataSourceFields();
    // A Bound row whose symbolic name is a field's name (in any letter case) takes the field's heading,
    // type, length and protection.
    void ApplyFieldToRow(int row);
    // After the user agreed, the rows become the model's fields; the control changes when applied.
    void OnAutoConfig();

protected:
    void afterLoad() override;
    bool applyOwn() override;

private:
    LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void setUp();
    void setCellText(int row, int column, const QString& text);
    void relabel();
    void cellChanged(int row, int column);
    // A field's type, length and protection in its row.
    void setFieldCells(int row, const SourceColumn& field);
    // The whole list a row keeps because its lines did not fit the cell; null for any other row.
    const QString* keptListOf(int row) const;
    void beginEdit(int row, int column);
    void headingClicked(int column);
    void followHeadingType();

    HWND owner_ = 0;
    GridWindow* grid_ = nullptr;
    QPushButton* autoConfig_ = nullptr;
    int headingType_ = 0;
    std::vector<std::vector<QString>> loaded_; // the cells as loaded, row by row
    std::vector<SourceColumn> fields_;
    // The loaded column each row came from (-1 for a new row), and per loaded column the list that did not
    // fit its cell (null when it fit): such a row keeps its list.
    std::vector<int> origin_;
    std::vector<QString> keptLists_;
    bool reloadQueued_ = false;
};

} // namespace tabulon
