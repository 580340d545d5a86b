// The Columns page: the control's columns as the rows of an attribute grid of the page's own (type, length,
// width, heading, format, list, default value, binding, name, editing, sizing, locking, hiding, alignment and
// the editor switches), with the list-arrow, resizing and list-length options. Rows can be added and
// removed; applying sets the column count and writes the cells the user changed.
#pragma once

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

protected:
    void afterLoad() override;
    bool applyOwn() override;

private:
    LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void setUp();
    void setCellText(int row, int column, const QString& text);
    void relabel();
    void cellChanged(int row, int column);

    HWND owner_ = 0;
    GridWindow* grid_ = nullptr;
    QPushButton* autoConfig_ = nullptr;
    int headingType_ = 0;
    std::vector<std::vector<QString>> loaded_; // the cells as loaded, row by row
};

} // namespace tabulon
