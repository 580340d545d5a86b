// The cell set of a control (its CellSet): block selection, the NULL text, hit tests, and the cells. Item
// gives the program a value handle of its own; the late-bound Item re-targets the one embedded CCell.
#pragma once

#include "control/CCell.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

// A block of cells: first and last row and column.
struct CellBlock {
    qint32 firstRow = 0;
    qint32 firstColumn = 0;
    qint32 lastRow = 0;
    qint32 lastColumn = 0;
};

// Where a point of the grid lies: the engine's region code (0 to 7), the pane, row and column.
struct CellHit {
    qint16 region = 0;
    qint16 pane = 0;
    qint32 row = 0;
    qint32 column = 0;
};

class CCells : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 SelectType READ SelectType WRITE SetSelectType)
    Q_PROPERTY(QString NullString READ NullString WRITE SetNullString)

public:
    explicit CCells(CTabulonCtrl* control, QObject* parent = nullptr);

    static const DispatchTable& dispatch();

    // The cell (row, column), both counted from 0.
    Cell Item(qint32 row, qint32 column) const { return Cell(control_, row, column); }

    // 1 while block selection is on.
    qint16 SelectType() const;
    void SetSelectType(qint16 type) const;
    QString NullString() const;
    void SetNullString(const QString& text) const;
    void SelectBlock(const CellBlock& block, bool select) const;
    // The selected block; none when there is none.
    std::optional<CellBlock> GetSelect() const;
    // The cell at a point given in container units.
    CellHit GetCellAtPoint(float x, float y) const;

    // Late-bound members.
    Q_INVOKABLE QObject* itemObject(qint32 Row, qint32 Column);
    Q_INVOKABLE void putItem(qint32, qint32, QObject*) {}
    Q_INVOKABLE void selectBlock(qint32 a, qint32 b, qint32 c, qint32 d, bool bSelect)
    {
        SelectBlock({a, b, c, d}, bSelect);
    }
    Q_INVOKABLE bool getSelect(qint32* a, qint32* b, qint32* c, qint32* d) const;
    Q_INVOKABLE qint16 getCellAtPoint(float X, float Y, qint16* Pane, qint32* Row, qint32* Column) const;

    // The embedded cell that the late-bound Item re-targets.
    CCell& embeddedCell() { return cell_; }

private:
    CTabulonCtrl* control_;
    CCell cell_;
};

} // namespace tabulon
