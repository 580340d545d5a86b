// Reading stored values in the same process without a message per value: a reader holds one grid's instance
// block for its life (a grid destroyed meanwhile stays readable until the reader goes) and hands out each
// cell's stored bytes with its column's type and length, as TBM_GETVALUE would copy them. A virtual-memory
// grid's rows are the rows of its cache, as the messages address them.
#pragma once

#include "engine/Win.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tabulon {

struct GridInstance;

struct StoredCell {
    const std::uint8_t* value = nullptr; // length bytes, valid while the reader lives and nothing is sent
    std::uint16_t type = 0;
    std::uint16_t length = 0;
};

class GridReader {
public:
    explicit GridReader(HWND grid);
    ~GridReader();
    GridReader(const GridReader&) = delete;
    GridReader& operator=(const GridReader&) = delete;

    // False for a window that is no grid.
    bool Valid() const { return instance_ != nullptr; }
    std::int32_t RowCount() const;
    std::uint16_t ColumnCount() const;
    // Whether the cell can be read, answered as the messages answer: 0; -5 for a row that does not exist;
    // -27 for a row of a virtual-memory grid that is not cached; -4 for a column that does not exist.
    LRESULT Locate(std::int32_t row, std::uint16_t column) const;
    // The cell's stored value; nothing where Locate answers an error.
    std::optional<StoredCell> At(std::int32_t row, std::uint16_t column) const;

private:
    std::shared_ptr<GridInstance> instance_;
    bool virtualRows_ = false;
};

} // namespace tabulon
