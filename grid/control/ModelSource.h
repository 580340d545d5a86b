// An item model as the engine's data source: the model's rows are the records (row r is record r + 1),
// its columns the fields, found by their horizontal header text without regard to case. A record is
// identified by the key the model gives in kSourceKeyRole (its row number when it gives none), so that a
// write reaches the row it was read from even when rows before it came or went.
#pragma once

#include "engine/DataSource.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QVariant>

#include <map>

namespace tabulon {

// Roles a bound model may answer beyond the display and edit roles: the row's key in the source (data of
// column 0), and per column (horizontal header data) the QMetaType id of its values and the largest
// length of a text.
inline constexpr int kSourceKeyRole = Qt::UserRole + 0x5401;
inline constexpr int kFieldTypeRole = Qt::UserRole + 0x5402;
inline constexpr int kFieldSizeRole = Qt::UserRole + 0x5403;

class ModelSource final : public DataSource {
public:
    // Errors of the source.
    static constexpr LRESULT kNoSuchRecord = -61;
    static constexpr LRESULT kNotConvertible = -62;
    static constexpr LRESULT kWriteRefused = -63;

    explicit ModelSource(QAbstractItemModel* model);

    QAbstractItemModel* model() const { return model_; }

    std::int32_t Count() override;
    LRESULT Position(std::int32_t record) override;
    std::int32_t CurrentKey() override;
    LRESULT BindField(std::string_view name) override;
    LRESULT FetchField(std::int32_t field, std::uint16_t gridType, std::uint8_t* value,
                       std::uint16_t length) override;
    LRESULT BeginUpdate(std::int32_t record, std::int32_t key) override;
    LRESULT AddNew() override;
    LRESULT WriteField(std::int32_t field, std::uint16_t gridType, const std::uint8_t* value,
                       std::uint16_t length) override;
    LRESULT SetFieldNull(std::int32_t field) override;
    LRESULT EndUpdate() override;
    void CancelUpdate() override;
    LRESULT DeleteRecord(std::int32_t record, std::int32_t key) override;

private:
    // The model row of a record read with the key; -1 when there is none.
    int rowOf(std::int32_t record, std::int32_t key) const;
    bool hasKeys() const;

    QPointer<QAbstractItemModel> model_;
    int current_ = -1;
    int editRow_ = -1;
    bool adding_ = false;
    std::map<int, QVariant> staged_;
};

} // namespace tabulon
