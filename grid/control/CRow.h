// One row of the grid. Row is the value handle the program uses (it keeps its own index); CRow is the
// automation object of the row set, re-targeted by every Item and Add. Row -4 is the heading row.
#pragma once

#include "control/CellValue.h"
#include "control/PropertyBag.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

class Row {
public:
    Row(CTabulonCtrl* control, qint32 index) : control_(control), index_(index) {}

    qint32 index() const { return index_; }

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

    QString Label() const;
    void SetLabel(const QString& text) const;
    bool Selected() const;
    void SetSelected(bool on) const;
    qint16 Resize() const;
    void SetResize(qint16 value) const;
    // Height in container units.
    float Height() const;
    void SetHeight(float height) const;
    void Invalidate() const;

    // The row's values, one per column.
    QVariantList Value() const;
    // Stores the values into columns 0, 1, ...; a value that cannot take its column's type leaves that cell
    // as it was, and the first such value's status is answered. Each store's answer (the row, which a sorted
    // table may move) becomes the row of the values that follow.
    CellStatus SetValue(const QVariantList& values);

protected:
    void target() const;
    qint32 colour(int entry) const;
    void setColour(int entry, qint32 colour) const;

    CTabulonCtrl* control_;
    qint32 index_;
};

class CRow : public QObject, public Row {
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 SelBackColor READ SelBackColor WRITE SetSelBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 SelForeColor READ SelForeColor WRITE SetSelForeColor)
    Q_PROPERTY(tabulon::FontDescription Font READ font WRITE setFont)
    Q_PROPERTY(QString Label READ Label WRITE SetLabel)
    Q_PROPERTY(QVariant Value READ value WRITE putValue)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(qint16 Resize READ Resize WRITE SetResize)
    Q_PROPERTY(float Height READ Height WRITE SetHeight)

public:
    explicit CRow(CTabulonCtrl* control, QObject* parent = nullptr) : QObject(parent), Row(control, 0) {}

    void retarget(qint32 index) { index_ = index; }

    static const DispatchTable& dispatch();

    FontDescription font() const { return Font().value_or(FontDescription{}); }
    void setFont(const FontDescription& font) { SetFont(font); }
    QVariant value() const { return Value(); }
    // Takes a list of values (anything else is ignored); one that cannot take its column's type raises a
    // type mismatch.
    void putValue(const QVariant& values);

    Q_INVOKABLE void invalidateRow() { Invalidate(); }
};

} // namespace tabulon
