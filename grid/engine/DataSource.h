// The data source a grid can be bound to: records numbered from 1 with named fields, read and written one
// record at a time. The engine knows it only through this interface; the control layer adapts its item
// models to it. A grid holds its own source (SetGridDataSource).
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tabulon {

class DataSource {
public:
    // Answers of the source beside 0 and its own negative errors.
    static constexpr LRESULT kEndOfData = -14; // positioned past the last record
    static constexpr LRESULT kNull = -100;     // the field holds NULL

    virtual ~DataSource() = default;

    virtual std::int32_t Count() = 0;
    // Makes the record current: 0, kEndOfData past the last record, or an error.
    virtual LRESULT Position(std::int32_t record) = 0;
    // The key that identifies the current record in the source (its primary key), kept with the grid row.
    virtual std::int32_t CurrentKey() = 0;
    // A handle for the field of that name (0 or more), or a negative answer when there is none.
    virtual LRESULT BindField(std::string_view name) = 0;
    // Reads a field of the current record into a value of the grid's type and length: 0, kNull or an error.
    virtual LRESULT FetchField(std::int32_t field, std::uint16_t gridType, std::uint8_t* value,
                               std::uint16_t length) = 0;

    // An update of the record found by its number and the key it was read with (the source looks the key
    // up when the numbers moved; kNoKey: by the number alone), or a new record; fields are written, and
    // EndUpdate stores them all or none and leaves the written record current. CancelUpdate drops an update
    // that was begun.
    static constexpr std::int32_t kNoKey = INT32_MIN;
    virtual LRESULT BeginUpdate(std::int32_t record, std::int32_t key) = 0;
    virtual LRESULT AddNew() = 0;
    virtual LRESULT WriteField(std::int32_t field, std::uint16_t gridType, const std::uint8_t* value,
                               std::uint16_t length) = 0;
    virtual LRESULT SetFieldNull(std::int32_t field) = 0;
    virtual LRESULT EndUpdate() = 0;
    virtual void CancelUpdate() = 0;
    // Deletes the record found by its number and key.
    virtual LRESULT DeleteRecord(std::int32_t record, std::int32_t key) = 0;
};

// Gives the grid its data source (null takes it away); the columns are bound to its fields by
// TBM_DBATTACH. 0, or -13 for a window that is no grid.
LRESULT SetGridDataSource(HWND grid, std::shared_ptr<DataSource> source);

// Writes the grid's pending change (a row changed by an edit, or added) to its source: 0 when there was
// none or it was written, else the source's error (the change stays pending).
LRESULT WritePendingRow(HWND grid);

// Deletes the record of a bound row from the source (the row itself stays for the caller to remove); a row
// added but not yet written has no record and answers 0. 0 or the source's error.
LRESULT DeleteBoundRecord(HWND grid, std::int32_t row);

} // namespace tabulon
