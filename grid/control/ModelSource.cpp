/*
 * Adapts an item model to the engine's record-at-a-time source. Position picks a current row that
 * CurrentKey and FetchField then read. An update opens with BeginUpdate or AddNew, collects values
 * per field through WriteField and SetFieldNull, and only EndUpdate puts them into the model and
 * submits them. A refused step reverts the model, and CancelUpdate drops the staged values.
 * Records count from 1 and model rows from 0. Rows of a lazily loading model are fetched as far as
 * a call needs them.
 */
#include "control/ModelSource.h"

#include "control/CellValue.h"

#include <span>

namespace tabulon {

ModelSource::ModelSource(QAbstractItemModel* model) : model_(model)
{
}

bool ModelSource::hasKeys() const
{
    // Only row 0 is looked at: when its column 0 answers the key role, every row is treated as
    // keyed.
    return model_ && model_->rowCount() > 0 && model_->index(0, 0).data(kSourceKeyRole).isValid();
}

std::int32_t ModelSource::Count()
{
    if (!model_) {
        return 0;
    }
    // All rows are fetched first, so the count is the model's full total rather than what is
    // loaded so far.
    while (model_->canFetchMore(QModelIndex())) {
        model_->fetchMore(QModelIndex());
    }
    return model_->rowCount();
}

LRESULT ModelSource::Position(std::int32_t record)
{
    if (!model_ || record < 1) {
        return kEndOfData;
    }
    // Models that load their rows lazily get the rows up to the record first.
    while (record > model_->rowCount() && model_->canFetchMore(QModelIndex())) {
        model_->fetchMore(QModelIndex());
    }
    if (record > model_->rowCount()) {
        return kEndOfData;
    }
    // Record 1 is row 0.
    current_ = record - 1;
    return 0;
}

std::int32_t ModelSource::CurrentKey()
{
    if (!model_ || current_ < 0 || current_ >= model_->rowCount()) {
        return kNoKey;
    }
    const QVariant key = model_->index(current_, 0).data(kSourceKeyRole);
    // Without a key the row number stands in, which is the value rowOf matches when the model has
    // no keys.
    return key.isValid() ? key.toInt() : current_;
}

LRESULT ModelSource::BindField(std::string_view name)
{
    if (!model_) {
        return -1;
    }
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (int c = 0; c < model_->columnCount(); ++c) {
        // The first column whose header matches wins when several share a name.
        if (model_->headerData(c, Qt::Horizontal).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

LRESULT ModelSource::FetchField(std::int32_t field, std::uint16_t gridType, std::uint8_t* value,
                                std::uint16_t length)
{
    if (!model_ || current_ < 0 || current_ >= model_->rowCount() || field >= model_->columnCount()) {
        return kNoSuchRecord;
    }
    const QVariant v = model_->index(current_, field).data(Qt::EditRole);
    // An empty cell is reported as kNull, apart from a value that fails to convert.
    if (!v.isValid() || v.isNull()) {
        return kNull;
    }
    return VariantToCellValue(gridType, std::span<std::uint8_t>(value, length), v) == CellStatus::Stored
               ? 0
               : kNotConvertible;
}

int ModelSource::rowOf(std::int32_t record, std::int32_t key) const
{
    if (!model_) {
        return -1;
    }
    const int rows = model_->rowCount();
    const int byNumber = record - 1;
    if (key == kNoKey || !hasKeys()) {
        // Without keys only the record number counts: record 3 is row 2 when the model has at
        // least 3 rows, else -1.
        return byNumber >= 0 && byNumber < rows ? byNumber : -1;
    }
    // Usually the row at the record's place still holds the key, which saves the scan below.
    if (byNumber >= 0 && byNumber < rows && model_->index(byNumber, 0).data(kSourceKeyRole).toInt() == key) {
        return byNumber;
    }
    // Rows came or went before it: the key finds it.
    for (int r = 0; r < rows; ++r) {
        if (model_->index(r, 0).data(kSourceKeyRole).toInt() == key) {
            return r;
        }
    }
    return -1;
}

LRESULT ModelSource::BeginUpdate(std::int32_t record, std::int32_t key)
{
    staged_.clear();
    adding_ = false;
    // An unknown record leaves editRow_ at -1, so EndUpdate answers kNoSuchRecord too.
    editRow_ = rowOf(record, key);
    return editRow_ < 0 ? kNoSuchRecord : 0;
}

LRESULT ModelSource::AddNew()
{
    staged_.clear();
    adding_ = true;
    editRow_ = -1;
    return model_ ? 0 : kNoSuchRecord;
}

LRESULT ModelSource::WriteField(std::int32_t field, std::uint16_t gridType, const std::uint8_t* value,
                                std::uint16_t length)
{
    const QVariant v = CellValueToVariant(gridType, std::span<const std::uint8_t>(value, length));
    if (!v.isValid()) {
        return kNotConvertible;
    }
    // A second write to the same field replaces the first; the map hands fields to setData in
    // column order.
    staged_[field] = v;
    return 0;
}

LRESULT ModelSource::SetFieldNull(std::int32_t field)
{
    // An invalid variant is what setData receives for the null field.
    staged_[field] = QVariant();
    return 0;
}

LRESULT ModelSource::EndUpdate()
{
    if (!model_ || (!adding_ && editRow_ < 0)) {
        return kNoSuchRecord;
    }
    int row = editRow_;
    if (adding_) {
        // A new record is always appended after the model's last row.
        row = model_->rowCount();
        if (!model_->insertRows(row, 1)) {
            staged_.clear();
            return kWriteRefused;
        }
    }
    bool ok = true;
    for (const auto& [field, value] : staged_) {
        // After the first refused setData the rest are skipped, and ok stays false.
        ok = ok && model_->setData(model_->index(row, field), value, Qt::EditRole);
    }
    ok = ok && model_->submit();
    staged_.clear();
    if (!ok) {
        // Nothing of the update stays: the model goes back to what its source holds.
        model_->revert();
        // The inserted row is removed only when revert has not already taken it away.
        if (adding_ && row < model_->rowCount()) {
            model_->removeRows(row, 1);
        }
        return kWriteRefused;
    }
    // The written row becomes current, clamped to the last row if the model shrank on submit.
    current_ = std::min(row, model_->rowCount() - 1);
    return 0;
}

void ModelSource::CancelUpdate()
{
    staged_.clear();
    if (model_) {
        model_->revert();
    }
}

LRESULT ModelSource::DeleteRecord(std::int32_t record, std::int32_t key)
{
    const int row = rowOf(record, key);
    if (row < 0) {
        return kNoSuchRecord;
    }
    if (!model_->removeRows(row, 1) || !model_->submit()) {
        model_->revert();
        return kWriteRefused;
    }
    return 0;
}

} // namespace tabulon
