// The column set of a control (its ColumnSet): count, adding, removing, moving and copying columns, column
// selection, sorting and the drop-down list settings. Item gives the program a value handle of its own; the
// late-bound Item and Add re-target the one embedded CColumn.
#pragma once

#include "control/CColumn.h"

#include <QObject>
#include <QString>

namespace tabulon {

class CTabulonCtrl;
class DispatchTable;

class CColumns : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool SortEnabled READ SortEnabled WRITE SetSortEnabled)
    Q_PROPERTY(qint32 Count READ Count WRITE SetCount)
    Q_PROPERTY(bool AllowResize READ AllowResize WRITE SetAllowResize)
    Q_PROPERTY(qint16 SelectType READ SelectType WRITE SetSelectType)
    Q_PROPERTY(qint16 NumListItems READ NumListItems WRITE SetNumListItems)
    Q_PROPERTY(bool HideListArrow READ HideListArrow WRITE SetHideListArrow)
    Q_PROPERTY(qint16 LabelType READ LabelType WRITE SetLabelType)

public:
    explicit CColumns(CTabulonCtrl* control, QObject* parent = nullptr);

    static const DispatchTable& dispatch();

    // The column with the index, counted from 0 (-5 the row-label column).
    Column Item(qint32 index) const { return Column(control_, index); }

    bool SortEnabled() const { return sortEnabled_; }
    void SetSortEnabled(bool on);
    qint32 Count() const;
    void SetCount(qint32 count);
    bool AllowResize() const;
    void SetAllowResize(bool on) const;
    qint16 SelectType() const;
    void SetSelectType(qint16 type) const;
    qint16 NumListItems() const;
    void SetNumListItems(qint16 count) const;
    bool HideListArrow() const;
    void SetHideListArrow(bool on) const;
    qint16 LabelType() const;
    void SetLabelType(qint16 type) const;

    void Remove(qint32 index);
    void Move(qint32 source, qint32 dest);
    void Copy(qint32 source, qint32 dest);
    qint32 GetSelectCount() const;
    void SelectRange(qint32 start, qint32 end, bool selectOn) const;
    qint32 GetVisCount(qint16 pane) const;
    // Index -1 (or an empty table) appends, any other index inserts there. The new column's index.
    qint32 Add(qint32 index);
    qint32 GetColWithName(const QString& name) const;
    // Index -1: the first selected column; otherwise the next selected column after the index.
    qint32 GetSelect(qint32 index) const;
    // Sort levels 0, 1, 2.
    qint32 SortKey(qint16 level) const;
    void SetSortKey(qint16 level, qint32 column) const;
    bool SortAsc(qint16 level) const;
    void SetSortAsc(qint16 level, bool ascending) const;
    bool SortCaseI(qint16 level) const;
    void SetSortCaseI(qint16 level, bool caseInsensitive) const;
    qint32 FirstVisible(qint16 pane) const;
    void SetFirstVisible(qint16 pane, qint32 column) const;

    // Late-bound members.
    Q_INVOKABLE QObject* itemObject(qint32 Index);
    Q_INVOKABLE void putItem(qint32, QObject*) {}
    Q_INVOKABLE void remove(qint32 Index) { Remove(Index); }
    Q_INVOKABLE void move(qint32 Source, qint32 Dest) { Move(Source, Dest); }
    Q_INVOKABLE void copy(qint32 Source, qint32 Dest) { Copy(Source, Dest); }
    Q_INVOKABLE qint32 getSelectCount() const { return GetSelectCount(); }
    Q_INVOKABLE void selectRange(qint32 Start, qint32 End, bool SelectOn) const
    {
        SelectRange(Start, End, SelectOn);
    }
    Q_INVOKABLE qint32 getVisCount(qint16 LRPane) const { return GetVisCount(LRPane); }
    Q_INVOKABLE void add(qint32 Index) { Add(Index); }
    Q_INVOKABLE qint32 getColWithName(const QString& Name) const { return GetColWithName(Name); }
    Q_INVOKABLE qint32 getSelect(qint32 Index) const { return GetSelect(Index); }
    Q_INVOKABLE qint32 sortKey(qint16 Level) const { return SortKey(Level); }
    Q_INVOKABLE void setSortKey(qint16 Level, qint32 Column) const { SetSortKey(Level, Column); }
    Q_INVOKABLE bool sortAsc(qint16 Level) const { return SortAsc(Level); }
    Q_INVOKABLE void setSortAsc(qint16 Level, bool Value) const { SetSortAsc(Level, Value); }
    Q_INVOKABLE bool sortCaseI(qint16 Level) const { return SortCaseI(Level); }
    Q_INVOKABLE void setSortCaseI(qint16 Level, bool Value) const { SetSortCaseI(Level, Value); }
    Q_INVOKABLE qint32 firstVisible(qint16 LRPane) const { return FirstVisible(LRPane); }
    Q_INVOKABLE void setFirstVisible(qint16 LRPane, qint32 Column) const { SetFirstVisible(LRPane, Column); }

    CColumn& embeddedColumn() { return column_; }

private:
    void target(qint32 index) const;

    CTabulonCtrl* control_;
    CColumn column_;
    bool sortEnabled_ = false;
};

} // namespace tabulon
