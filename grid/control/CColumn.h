// One column of the grid. Column is the value handle the program uses (it keeps its own index); CColumn is
// the automation object of the column set, re-targeted by every Item and Add. Neither keeps column data:
// every access is one or two engine messages. Column -5 is the row-label column.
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
class ColumnAccess;
class DispatchTable;

class Column {
public:
    Column(CTabulonCtrl* control, qint32 index) : control_(control), index_(index) {}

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

    qint16 DataType() const;
    void SetDataType(qint16 type) const;
    // Without the NUL for strings: a string column with room for 10 characters reads 10.
    qint16 DataLen() const;
    void SetDataLen(qint16 length) const;
    qint32 Extra1() const;
    void SetExtra1(qint32 value) const;
    qint32 Extra2() const;
    void SetExtra2(qint32 value) const;
    QString Format() const;
    void SetFormat(const QString& text) const;
    QString Heading() const;
    void SetHeading(const QString& text) const;
    QString List() const;
    void SetList(const QString& text) const;
    QString DefVal() const;
    void SetDefVal(const QString& text) const;
    QString Name() const;
    void SetName(const QString& text) const;
    qint16 DataEdit() const;
    void SetDataEdit(qint16 value) const;
    qint16 HeadAlign() const;
    void SetHeadAlign(qint16 value) const;
    qint16 DataAlign() const;
    void SetDataAlign(qint16 value) const;
    qint16 Resize() const;
    void SetResize(qint16 value) const;
    bool Hidden() const;
    void SetHidden(bool on) const;
    bool Locked() const;
    void SetLocked(bool on) const;
    bool Overwrite() const;
    void SetOverwrite(bool on) const;
    bool Bound() const;
    void SetBound(bool on) const;
    // Width in container units.
    float Width() const;
    void SetWidth(float width) const;
    bool EditAutoHScroll() const;
    void SetEditAutoHScroll(bool on) const;
    bool EditAutoVScroll() const;
    void SetEditAutoVScroll(bool on) const;
    bool EditLowercase() const;
    void SetEditLowercase(bool on) const;
    bool EditUppercase() const;
    void SetEditUppercase(bool on) const;
    bool EditMultiLine() const;
    void SetEditMultiLine(bool on) const;
    bool EditWantReturn() const;
    void SetEditWantReturn(bool on) const;
    bool Selected() const;
    void SetSelected(bool on) const;

    // The whole column: one value per row.
    QVariantList Value() const;
    // Stores the values into rows 0, 1, ...; a value that cannot take the column's type leaves its row as it
    // was, and the first such value's status is answered.
    CellStatus SetValue(const QVariantList& values) const;

    void Invalidate() const;
    // The sum of the column's values: a double for reals and currency, qint32 for signed integers, Empty for
    // unsigned integers and for columns that have no sum.
    QVariant Total() const;
    // The first row after the given one whose value equals the value; a negative engine code when none.
    qint32 Search(const QVariant& value, qint32 after) const;

protected:
    ColumnAccess access() const;
    void target() const;
    qint32 colour(int entry) const;
    void setColour(int entry, qint32 colour) const;

    CTabulonCtrl* control_;
    qint32 index_;
};

class CColumn : public QObject, public Column {
    Q_OBJECT
    Q_PROPERTY(qint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(qint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(qint32 SelBackColor READ SelBackColor WRITE SetSelBackColor)
    Q_PROPERTY(qint32 SelForeColor READ SelForeColor WRITE SetSelForeColor)
    Q_PROPERTY(tabulon::FontDescription Font READ font WRITE setFont)
    Q_PROPERTY(qint16 DataType READ DataType WRITE SetDataType)
    Q_PROPERTY(qint16 DataLen READ DataLen WRITE SetDataLen)
    Q_PROPERTY(qint32 Extra1 READ Extra1 WRITE SetExtra1)
    Q_PROPERTY(qint32 Extra2 READ Extra2 WRITE SetExtra2)
    Q_PROPERTY(QString Format READ Format WRITE SetFormat)
    Q_PROPERTY(QString Heading READ Heading WRITE SetHeading)
    Q_PROPERTY(QString List READ List WRITE SetList)
    Q_PROPERTY(qint16 DataEdit READ DataEdit WRITE SetDataEdit)
    Q_PROPERTY(QString DefVal READ DefVal WRITE SetDefVal)
    Q_PROPERTY(bool Hidden READ Hidden WRITE SetHidden)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(bool Overwrite READ Overwrite WRITE SetOverwrite)
    Q_PROPERTY(QVariant Value READ value WRITE putValue)
    Q_PROPERTY(qint16 HeadAlign READ HeadAlign WRITE SetHeadAlign)
    Q_PROPERTY(qint16 DataAlign READ DataAlign WRITE SetDataAlign)
    Q_PROPERTY(qint16 Resize READ Resize WRITE SetResize)
    Q_PROPERTY(float Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool EditAutoHScroll READ EditAutoHScroll WRITE SetEditAutoHScroll)
    Q_PROPERTY(bool EditAutoVScroll READ EditAutoVScroll WRITE SetEditAutoVScroll)
    Q_PROPERTY(bool EditLowercase READ EditLowercase WRITE SetEditLowercase)
    Q_PROPERTY(bool EditUppercase READ EditUppercase WRITE SetEditUppercase)
    Q_PROPERTY(bool EditMultiLine READ EditMultiLine WRITE SetEditMultiLine)
    Q_PROPERTY(bool EditWantReturn READ EditWantReturn WRITE SetEditWantReturn)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool Bound READ Bound WRITE SetBound)

public:
    explicit CColumn(CTabulonCtrl* control, QObject* parent = nullptr) : QObject(parent), Column(control, 0)
    {
    }

    void retarget(qint32 index) { index_ = index; }

    static const DispatchTable& dispatch();

    FontDescription font() const { return Font().value_or(FontDescription{}); }
    void setFont(const FontDescription& font) { SetFont(font); }
    QVariant value() const { return Value(); }
    // Takes a list of values; one that cannot take the column's type raises a type mismatch.
    void putValue(const QVariant& values);

    Q_INVOKABLE void invalidateColumn() { Invalidate(); }
    Q_INVOKABLE QVariant total() const { return Total(); }
    Q_INVOKABLE qint32 search(const QVariant& Value, qint32 After) const { return Search(Value, After); }
};

} // namespace tabulon
