// The row set of a control (its RowSet): count, insertion with data, removal, moving, copying, row
// selection, the default height, vertical alignment, heading type and the row options. Item gives the
// program a value handle of its own; the late-bound Item and Add re-target the one embedded CRow.
#pragma once

#include "control/CRow.h"

#include <QObject>
#include <QVariant>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

class CRows : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool TrapDeleteKey READ TrapDeleteKey WRITE SetTrapDeleteKey)
    Q_PROPERTY(bool TrapInsertKey READ TrapInsertKey WRITE SetTrapInsertKey)
    Q_PROPERTY(bool AllowAutoRowInsert READ AllowAutoRowInsert WRITE SetAllowAutoRowInsert)
    Q_PROPERTY(qint32 Count READ Count WRITE SetCount)
    Q_PROPERTY(bool AllowResize READ AllowResize WRITE SetAllowResize)
    Q_PROPERTY(qint16 SelectType READ SelectType WRITE SetSelectType)
    Q_PROPERTY(qint16 VertAlign READ VertAlign WRITE SetVertAlign)
    Q_PROPERTY(qint16 HeadingType READ HeadingType WRITE SetHeadingType)
    Q_PROPERTY(float Height READ Height WRITE SetHeight)

public:
    explicit CRows(CTabulonCtrl* control, QObject* parent = nullptr);

    static const DispatchTable& dispatch();

    // The row with the index, counted from 0 (-4 the heading row).
    Row Item(qint32 index) const { return Row(control_, index); }

    bool TrapDeleteKey() const;
    void SetTrapDeleteKey(bool on) const;
    bool TrapInsertKey() const;
    void SetTrapInsertKey(bool on) const;
    bool AllowAutoRowInsert() const;
    void SetAllowAutoRowInsert(bool on) const;
    qint32 Count() const;
    // Appends empty rows at the end or drops rows from the end.
    void SetCount(qint32 count) const;
    bool AllowResize() const;
    void SetAllowResize(bool on) const;
    qint16 SelectType() const;
    void SetSelectType(qint16 type) const;
    qint16 VertAlign() const;
    void SetVertAlign(qint16 align) const;
    qint16 HeadingType() const;
    void SetHeadingType(qint16 type) const;
    // The default row height in container units (the engine's current height when no default is set).
    float Height() const;
    void SetHeight(float height) const;

    void Copy(qint32 source, qint32 dest) const;
    void Move(qint32 source, qint32 dest) const;
    // Removes the row; the owner is asked first (BeforeDeleteRow) and may refuse.
    void Remove(qint32 index) const;
    qint32 GetSelectCount() const;
    void SelectRange(qint32 start, qint32 end, bool selectOn) const;
    qint32 GetVisCount(qint16 pane) const;
    void Reset() const;
    // Inserts a row at the index (-1 appends) and fills its columns from the values when given. The new
    // row's index, or the engine's negative answer.
    qint32 Add(qint32 index, const QVariantList& values = {});
    // Row -1: the first selected row; otherwise the next selected row after the row.
    qint32 GetSelect(qint32 row) const;
    qint32 FirstVisible(qint16 pane) const;
    void SetFirstVisible(qint16 pane, qint32 row) const;

    // Late-bound members.
    Q_INVOKABLE QObject* itemObject(qint32 Row);
    Q_INVOKABLE void putItem(qint32, QObject*) {}
    Q_INVOKABLE void copy(qint32 Source, qint32 Dest) const { Copy(Source, Dest); }
    Q_INVOKABLE void move(qint32 Source, qint32 Dest) const { Move(Source, Dest); }
    Q_INVOKABLE void remove(qint32 Index) const { Remove(Index); }
    Q_INVOKABLE qint32 getSelectCount() const { return GetSelectCount(); }
    Q_INVOKABLE void selectRange(qint32 Start, qint32 End, bool SelectOn) const
    {
        SelectRange(Start, End, SelectOn);
    }
    Q_INVOKABLE qint32 getVisCount(qint16 TBPane) const { return GetVisCount(TBPane); }
    Q_INVOKABLE void reset() const { Reset(); }
    Q_INVOKABLE qint32 add(qint32 Row, const QVariant& Data);
    Q_INVOKABLE qint32 getSelect(qint32 Row) const { return GetSelect(Row); }
    Q_INVOKABLE qint32 firstVisible(qint16 TBPane) const { return FirstVisible(TBPane); }
    Q_INVOKABLE void setFirstVisible(qint16 TBPane, qint32 Row) const { SetFirstVisible(TBPane, Row); }

    CRow& embeddedRow() { return row_; }

private:
    CTabulonCtrl* control_;
    CRow row_;
};

} // namespace tabulon
