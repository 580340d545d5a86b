// Reading stored values in the same process without a message per value: a reader holds one grid's instance
// block for its life (a grid destroyed meanwhile stays readable until the reader goes) and hands out each
// cell's stored bytes with its column's type and length, as TBM_GETVALUE would copy them.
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

    // False for a window that is no grid, and for a grid whose rows come from its owner (virtual memory),
    // which only the message API reads.
    bool Valid() const { return instance_ != nullptr; }
    std::int32_t RowCount() const;
    std::uint16_t ColumnCount() const;
    // The cell's stored value; nothing for a row or column that does not exist.
    std::optional<StoredCell> At(std::int32_t row, std::uint16_t column) const;

private:
    std::shared_ptr<GridInstance> instance_;
};

} // namespace tabulon
