#include "control/ModelBinding.h"

#include "control/CTabulonCtrl.h"
#include "control/CellValue.h"

#include "engine/DataBinding.h"
#include "engine/DataTypes.h"
#include "engine/Platform.h"

#include <algorithm>

namespace tabulon {

namespace {

// The automation error of a data-source failure, and how often a load starts again when the model is reset
// while it is read.
constexpr std::int32_t kErrorDataSource = static_cast<std::int32_t>(0x800A0BB8u);
constexpr int kLoadAttempts = 3;
constexpr int kNameLimit = 1000;
constexpr int kTextLengthLimit = 1000;

} // namespace

int SourceColumnLength(const SourceColumn& column)
{
    const std::uint32_t fixed = TypeValueSize(column.dataType);
    if (fixed != 0) {
        return static_cast<int>(fixed);
    }
    // A text column holds the longest text (its characters as UTF-8 take up to four bytes each) and its end
    // mark, but never more than the grid's text size.
    return std::clamp(4 * std::min(column.maxLength, kTextLengthLimit) + 1, 2, kTextLengthLimit);
}

ModelBinding::ModelBinding(CTabulonCtrl& control) : control_(control)
{
}

ModelBinding::~ModelBinding()
{
    for (const auto& c : connections_) {
        disconnect(c);
    }
}

QAbstractItemModel* ModelBinding::model() const
{
    return source_ ? source_->model() : nullptr;
}

void ModelBinding::report(const QString& text)
{
    control_.reportDataSourceFailure(kErrorDataSource, text);
}

bool ModelBinding::commit()
{
    if (!source_) {
        return true;
    }
    busy_ = true;
    const LRESULT r = WritePendingRow(control_.grid().hwnd());
    busy_ = false;
    if (r < 0 && r != TBERR_NOWINDOW) {
        report(QStringLiteral("Die Änderung der Zeile konnte nicht in die Datenquelle geschrieben werden. "
                              "Sie bleibt im Raster, bis sie gespeichert werden kann."));
        return false;
    }
    return true;
}

bool ModelBinding::bind(QAbstractItemModel* model)
{
    if (source_ && source_->model() == model) {
        return true;
    }
    if (!commit()) {
        return false;
    }
    for (const auto& c : connections_) {
        disconnect(c);
    }
    connections_.clear();
    const HWND hwnd = control_.grid().hwnd();
    source_.reset();
    SetGridDataSource(hwnd, nullptr);
    if (!model) {
        return true;
    }
    source_ = std::make_shared<ModelSource>(model);
    SetGridDataSource(hwnd, source_);
    connections_.push_back(
        connect(model, &QAbstractItemModel::dataChanged, this, &ModelBinding::onDataChanged));
    connections_.push_back(
        connect(model, &QAbstractItemModel::rowsInserted, this, &ModelBinding::onRowsInserted));
    connections_.push_back(
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ModelBinding::onRowsRemoved));
    connections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, &ModelBinding::onReset));
    connections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, &ModelBinding::onReset));
    connections_.push_back(connect(model, &QObject::destroyed, this, [this] {
        // A model that goes takes its binding with it; nothing can be written to it any more.
        for (const auto& c : connections_) {
            disconnect(c);
        }
        connections_.clear();
        source_.reset();
        SetGridDataSource(control_.grid().hwnd(), nullptr);
    }));
    attachColumns();
    load();
    return true;
}

void ModelBinding::attachColumns()
{
    control_.grid().send(TBM_DBATTACH, 0, 0);
}

void ModelBinding::load()
{
    const CTabulon& g = control_.grid();
    if (!source_ || !g.hasWindow()) {
        return;
    }
    // Without a column bound to a field there is nothing to read, and no row size to read it in: the grid
    // stays empty until its columns match (DBAutoConfig builds them).
    std::uint32_t boundLength = 0;
    const auto columns = static_cast<std::uint16_t>(g.send(TBM_GETCOLCOUNT));
    for (std::uint16_t c = 0; c < columns; ++c) {
        char name[kTextBufferSize] = {};
        g.send(TBM_GETCOLNAME, c, name);
        if ((g.send(TBM_GETCOLFLAGS, c) & TBCS_BOUNDCOL) && source_->BindField(name) >= 0) {
            boundLength += static_cast<std::uint32_t>(std::max<LRESULT>(0, g.send(TBM_GETDATALEN, c)));
        }
    }
    if (boundLength == 0) {
        g.send(TBM_RESETROWS);
        return;
    }
    if (g.styleBit(TBS_VIRTUALMEM)) {
        // The row count is asked for once the rows are there (onScrollRange).
        vmRowCount_ = -1;
        g.send(TBM_VMREADY, 0, 0);
        return;
    }
    for (int attempt = 0; attempt < kLoadAttempts; ++attempt) {
        loading_ = true;
        resetWhileLoading_ = false;
        g.send(TBM_DBDETACH, kDetachDropChanges, 0);
        loading_ = false;
        if (!resetWhileLoading_) {
            return;
        }
    }
    report(QStringLiteral("Die Datenquelle hat sich während des Ladens immer wieder geändert; "
                          "das Raster zeigt möglicherweise nicht alle Zeilen."));
}

std::vector<SourceColumn> ModelBinding::sourceColumns() const
{
    std::vector<SourceColumn> list;
    QAbstractItemModel* m = model();
    if (!m) {
        return list;
    }
    const bool rows = m->rowCount() > 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        SourceColumn s;
        s.name = m->headerData(c, Qt::Horizontal).toString().left(kNameLimit);
        const QVariant type = m->headerData(c, Qt::Horizontal, kFieldTypeRole);
        s.dataType = VarTypeToDataType(type.isValid() ? QMetaType(type.toInt())
                                                      : (rows ? m->index(0, c).data(Qt::EditRole).metaType()
                                                              : QMetaType(QMetaType::QString)));
        const QVariant size = m->headerData(c, Qt::Horizontal, kFieldSizeRole);
        s.maxLength = size.isValid() ? size.toInt() : 255;
        s.readOnly = rows && !(m->flags(m->index(0, c)) & Qt::ItemIsEditable);
        list.push_back(s);
    }
    return list;
}

void ModelBinding::autoConfig()
{
    const CTabulon& g = control_.grid();
    const std::vector<SourceColumn> columns = sourceColumns();
    if (!source_ || columns.empty()) {
        return;
    }
    g.send(WM_SETREDRAW, 0);
    g.send(TBM_RESETTABLE);
    for (const SourceColumn& s : columns) {
        g.send(TBM_SETTARGET, kNewColumn, 0);
        g.send(TBM_ADDCOL);
        const WPARAM last = g.send(TBM_GETCOLCOUNT) - 1;
        const QByteArray name = s.name.toUtf8();
        g.send(TBM_SETCOLNAME, last, name.constData());
        g.send(TBM_SETHEADING, last, name.constData());
        g.send(TBM_SETDATATYPE, last, s.dataType);
        g.send(TBM_SETDATALEN, last, SourceColumnLength(s));
        g.send(TBM_SETCOLFLAGS, last, s.readOnly ? (TBCS_BOUNDCOL | TBCS_PROTECT) : TBCS_BOUNDCOL);
        g.send(TBM_SETCOLWIDTH, last, (s.dataType == TBT_ZSTRING || s.dataType == TBT_CDATETIME) ? 80 : 40);
    }
    g.send(WM_SETREDRAW, 1);
    attachColumns();
    load();
}

void ModelBinding::beforeRowChange()
{
    if (source_ && !busy_) {
        commit();
    }
}

void ModelBinding::onRefresh()
{
    if (source_ && !busy_) {
        commit();
    }
}

bool ModelBinding::beforeDeleteRow(std::int32_t row)
{
    if (!source_ || busy_) {
        return true;
    }
    busy_ = true;
    const LRESULT r = DeleteBoundRecord(control_.grid().hwnd(), row);
    busy_ = false;
    if (r < 0) {
        report(QStringLiteral("Die Zeile konnte in der Datenquelle nicht gelöscht werden."));
        return false;
    }
    return true;
}

bool ModelBinding::beforeInsertRow(std::int32_t row)
{
    if (!source_ || busy_ || loading_) {
        return true;
    }
    // New records go at the end of the source: in a row cache that is the place after the last record, once
    // the grid knows how many there are (its cached rows' keys are their places in the source).
    const CTabulon& g = control_.grid();
    if (g.styleBit(TBS_VIRTUALMEM)) {
        return vmRowCount_ >= 0 && std::int64_t{g.send(TBM_GETFIRSTVISROW)} + row == vmRowCount_;
    }
    return row == g.send(TBM_GETROWCOUNT);
}

void ModelBinding::onScrollRange()
{
    const CTabulon& g = control_.grid();
    if (!source_ || !g.styleBit(TBS_VIRTUALMEM)) {
        return;
    }
    vmRowCount_ = source_->Count();
    g.send(TBM_SETREPLY, 0, vmRowCount_);
    g.send(TBM_SETOWNERDATA, 1);
}

void ModelBinding::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (busy_ || loading_ || !source_ || control_.grid().styleBit(TBS_VIRTUALMEM)) {
        return;
    }
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        control_.grid().send(TBM_DBFETCHROW, 0, r + 1);
    }
}

void ModelBinding::followRows(UINT message, const QModelIndex& parent, int first, int last)
{
    // A row cache reads what it shows from the model anyway; only the row count it was told follows.
    const CTabulon& g = control_.grid();
    if (source_ && !parent.isValid() && g.styleBit(TBS_VIRTUALMEM) && vmRowCount_ >= 0) {
        vmRowCount_ = source_->Count();
    }
    if (busy_ || loading_ || !source_ || parent.isValid() || g.styleBit(TBS_VIRTUALMEM)) {
        return;
    }
    for (int r = first; r <= last; ++r) {
        // New rows come one after another; removed rows go one by one from the first.
        g.send(message, 0, (message == TBM_DBFETCHROW3 ? first : r) + 1);
    }
}

void ModelBinding::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    followRows(TBM_DBFETCHROW2, parent, first, last);
}

void ModelBinding::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    followRows(TBM_DBFETCHROW3, parent, first, last);
}

void ModelBinding::onReset()
{
    if (loading_) {
        resetWhileLoading_ = true;
        return;
    }
    if (busy_ || !source_) {
        return;
    }
    // What is pending goes to the model first; what cannot be written is reported before the rows reload.
    // The model's columns may be others now.
    commit();
    attachColumns();
    load();
}

} // namespace tabulon
