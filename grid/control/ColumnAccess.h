// One engine column as the automation side sees it: flag-word properties, editor flags, data type and
// length, width in pixels and the five texts. Each access is one or two engine messages; nothing is kept.
// Column -5 (0xFFFB) is the row-label column.
#pragma once

#include "control/CTabulon.h"

#include <cstdint>
#include <string>

namespace tabulon {

// Editor flag bits of a column (the edit-control styles the in-cell editor takes).
inline constexpr std::uint32_t kEditAutoHScroll = 0x80;
inline constexpr std::uint32_t kEditAutoVScroll = 0x40;
inline constexpr std::uint32_t kEditLowercase = 0x10;
inline constexpr std::uint32_t kEditUppercase = 0x8;
inline constexpr std::uint32_t kEditMultiLine = 0x4;
inline constexpr std::uint32_t kEditWantReturn = 0x1000;

inline constexpr std::uint16_t kStringType = 135;

class ColumnAccess {
public:
    ColumnAccess(const CTabulon& grid, std::uint16_t column) : grid_(grid), column_(column) {}

    std::uint16_t column() const { return column_; }

    // Flag word; without a window the flag getters read 1, as the automation side always answered.
    bool flag(std::uint16_t bit) const;
    void setFlag(std::uint16_t bit, bool on) const;
    // Two-bit choices of the flag word: 0, 1 (first bit) or 2 (second bit).
    std::int16_t choice(std::uint16_t first, std::uint16_t second) const;
    void setChoice(std::uint16_t first, std::uint16_t second, std::int16_t value) const;

    std::int16_t dataEdit() const { return choice(TBCS_EDIT, TBCS_PROTECT); }
    void setDataEdit(std::int16_t v) const { setChoice(TBCS_EDIT, TBCS_PROTECT, v); }
    std::int16_t dataAlign() const { return choice(TBCS_CENTER, TBCS_RIGHT); }
    void setDataAlign(std::int16_t v) const { setChoice(TBCS_CENTER, TBCS_RIGHT, v); }
    std::int16_t headAlign() const { return choice(TBCS_HEADCENTER, TBCS_HEADRIGHT); }
    void setHeadAlign(std::int16_t v) const { setChoice(TBCS_HEADCENTER, TBCS_HEADRIGHT, v); }
    std::int16_t resize() const { return choice(TBCS_RESIZE, TBCS_FIXED); }
    void setResize(std::int16_t v) const { setChoice(TBCS_RESIZE, TBCS_FIXED, v); }

    bool editFlag(std::uint32_t bit) const;
    void setEditFlag(std::uint32_t bit, bool on) const;

    std::int16_t dataType() const;
    void setDataType(std::int16_t type) const;
    // The length as automation reports it: without the terminating NUL for strings.
    std::int16_t dataLen() const;
    void setDataLen(std::int16_t length) const;

    // Width in pixels: the narrowest pixel width that gives the column's width units, so that a width read
    // and written back keeps its units; 0 when the engine has no such column (the row-label column with the
    // labels off).
    std::int32_t widthPixels() const;
    void setWidthPixels(std::int32_t pixels) const;
    // The column's width units, or the engine's error when it has no such column.
    LRESULT widthUnits() const;
    // The width units a pixel width gives.
    LRESULT unitsOfPixels(std::int32_t pixels) const;

    std::string heading() const { return grid_.text(TBM_GETHEADING, column_); }
    std::string list() const { return grid_.text(TBM_GETLIST, column_); }
    std::string name() const { return grid_.text(TBM_GETCOLNAME, column_); }
    std::string format() const { return grid_.text(TBM_GETFORMAT, column_); }
    std::string defVal() const { return grid_.text(TBM_GETDEFVAL, column_); }
    // The engine's answer: TBERR_LIMIT for a text longer than it keeps.
    LRESULT setHeading(const std::string& t) const { return grid_.send(TBM_SETHEADING, column_, t.c_str()); }
    void setList(const std::string& t) const { grid_.send(TBM_SETLIST, column_, t.c_str()); }
    LRESULT setName(const std::string& t) const { return grid_.send(TBM_SETCOLNAME, column_, t.c_str()); }
    LRESULT setFormat(const std::string& t) const { return grid_.send(TBM_SETFORMAT, column_, t.c_str()); }
    void setDefVal(const std::string& t) const { grid_.send(TBM_SETDEFVAL, column_, t.c_str()); }

private:
    const CTabulon& grid_;
    std::uint16_t column_;
};

} // namespace tabulon
