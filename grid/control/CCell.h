// One cell of the grid. Cell is the value handle the program uses: it keeps its own row and column, so two
// handles never disturb each other. CCell is the automation object of the cell set: one per set, re-targeted
// by every Item call, so that all references a late-bound caller holds follow the latest Item.
#pragma once

#include "control/CellValue.h"
#include "control/PropertyBag.h"

#include <QObject>
#include <QRectF>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

class Cell {
public:
    Cell(CTabulonCtrl* control, qint32 row, qint32 column) : control_(control), row_(row), column_(column) {}

    qint32 row() const { return row_; }
    qint32 column() const { return column_; }

    // The stored value converted by the column's data type (Empty for a cell the grid does not have).
    QVariant Value() const;
    // Converts the value to the column's type and stores it; nothing is stored unless Stored is answered.
    // Raises no grid event.
    CellStatus SetValue(const QVariant& value) const;

    qint32 BackColor() const { return colour(0); }
    void SetBackColor(qint32 colour) const { setColour(0, colour); }
    qint32 ForeColor() const { return colour(1); }
    void SetForeColor(qint32 colour) const { setColour(1, colour); }
    qint32 SelBackColor() const { return colour(2); }
    void SetSelBackColor(qint32 colour) const { setColour(2, colour); }
    qint32 SelForeColor() const { return colour(3); }
    void SetSelForeColor(qint32 colour) const { setColour(3, colour); }

    std::optional<FontDescription> Font() const;
    void SetFont(const std::optional<FontDescription>& font) const;

    bool NullFlag() const;
    void SetNullFlag(bool on) const;
    bool Selected() const;
    // Selects or unselects the cell as a one-cell block.
    void SetSelected(bool on) const;

    void Invalidate() const;
    void MakeVisible() const;
    // The rectangle of the kind (the engine's rectangle kinds) in container units; none when the engine has
    // none.
    std::optional<QRectF> GetRect(qint16 kind) const;

protected:
    void target() const;
    qint32 colour(int entry) const;
    void setColour(int entry, qint32 colour) const;

    CTabulonCtrl* control_;
    qint32 row_;
    qint32 column_;
};

class CCell : public QObject, public Cell {
    Q_OBJECT
    Q_PROPERTY(tabulon::FontDescription Font READ font WRITE setFont)
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 SelBackColor READ SelBackColor WRITE SetSelBackColor)
    Q_PROPERTY(qint32 SelForeColor READ SelForeColor WRITE SetSelForeColor)
    Q_PROPERTY(bool NullFlag READ NullFlag WRITE SetNullFlag)
    Q_PROPERTY(QVariant Value READ Value WRITE putValue)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)

public:
    explicit CCell(CTabulonCtrl* control, QObject* parent = nullptr) : QObject(parent), Cell(control, 0, 0) {}

    void retarget(qint32 row, qint32 column)
    {
        row_ = row;
        column_ = column;
    }

    static const DispatchTable& dispatch();

    FontDescription font() const { return Font().value_or(FontDescription{}); }
    void setFont(const FontDescription& font) { SetFont(font); }
    // A value that cannot take the column's type raises a type mismatch; a cell the grid does not have
    // stores nothing and raises nothing.
    void putValue(const QVariant& value);

    Q_INVOKABLE void invalidateCell() { Invalidate(); }
    Q_INVOKABLE void makeVisible() { MakeVisible(); }
    // Late-bound form of GetRect: the four sides go to the pointers.
    Q_INVOKABLE bool getRect(qint16 Kind, float* Left, float* Top, float* Right, float* Bottom);
};

} // namespace tabulon
