// The control's data binding: the item model set as DataSource becomes the engine's data source, the
// grid's Bound columns are matched to its columns by name, and its rows are loaded (or, in virtual-memory
// mode, read as the grid scrolls). An edited row is written to the model when the current row changes, when
// the cache moves and when the model is unbound; a deleted row is deleted in the model first; the model's
// own changes, insertions, removals and resets come back into the grid. Failures are reported through the
// control's Error event and, unless its handler cancels the display, a message box.
#pragma once

#include "control/ModelSource.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace tabulon {

class CTabulonCtrl;

// A column of the bound model as DBAutoConfig builds a grid column from it.
struct SourceColumn {
    QString name;
    std::uint16_t dataType = 0;
    int maxLength = 0;
    bool readOnly = false;
};

// The data length in bytes a grid column gives a source column: the type's fixed size, or for text the
// longest text with its end mark, within the grid's text size.
int SourceColumnLength(const SourceColumn& column);

class ModelBinding : public QObject {
    Q_OBJECT
public:
    explicit ModelBinding(CTabulonCtrl& control);
    ~ModelBinding() override;

    // Binds the model (null unbinds). A change still pending for the old model is written first; when that
    // fails the failure is reported, the old binding stays and the answer is false.
    bool bind(QAbstractItemModel* model);
    QAbstractItemModel* model() const;
    bool isBound() const { return source_ != nullptr; }

    // The model's columns, and the grid rebuilt from them (DBAutoConfig).
    std::vector<SourceColumn> sourceColumns() const;
    void autoConfig();

    // Reactions to the grid's notifications. The before-steps answer false to refuse.
    void beforeRowChange();
    void onRefresh();
    bool beforeDeleteRow(std::int32_t row);
    bool beforeInsertRow(std::int32_t row);
    // A virtual-memory grid asks for its row count (TBN_VSCROLLRANGE): the model's count is the answer.
    void onScrollRange();

    // Writes the pending change; false (reported) when the model refused it.
    bool commit();

private:
    void attachColumns();
    void load();
    void report(const QString& text);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void followRows(UINT message, const QModelIndex& parent, int first, int last);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onReset();

    CTabulonCtrl& control_;
    std::shared_ptr<ModelSource> source_;
    std::vector<QMetaObject::Connection> connections_;
    bool busy_ = false; // the control itself changes the model: its signals are not taken back
    bool loading_ = false;
    bool resetWhileLoading_ = false;
    // The row count a virtual-memory grid was told; -1 while none was told.
    std::int32_t vmRowCount_ = -1;
};

} // namespace tabulon
