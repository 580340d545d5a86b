// The column definition records that cross the API: the short form (a fixed part of 20 bytes followed by
// the Format, Heading and Name texts) and the long in-memory form with pointers to all five texts.
#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// Fixed part of the short column definition; when size is above 20 the three NUL-terminated texts follow
// directly behind it, inside the size.
struct ColumnDefinition {
    std::int16_t size = 20;
    std::uint16_t flags = 0;
    std::int16_t dataType = 0;
    std::uint16_t dataLen = 0;
    std::int16_t width = 0; // width units
    std::int16_t unused = 0;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
};
static_assert(sizeof(ColumnDefinition) == 20);
constexpr std::int16_t kColumnDefinitionFixedSize = 20;

struct ColumnDefinitionLong {
    std::int16_t version = 31; // 25 to 31
    std::uint16_t flags = 0;
    std::int16_t dataType = 0;
    std::uint16_t dataLen = 0;
    std::int16_t width = 0; // width units
    std::int16_t unused = 0;
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
    std::uint32_t editFlags = 0;
    // Defining a column reads them (null = empty text); reading a definition writes to those that are set.
    char* format = nullptr;
    char* heading = nullptr;
    char* name = nullptr;
    char* list = nullptr;
    char* defVal = nullptr;
};

// The in-memory record of TBM_GETTABLEDEFARRAYS and TBM_SETTABLEDEFARRAYS.
struct TableDefinitionArrays {
    std::int16_t unused = 0;
    std::int16_t version = 31; // 25 to 31
    std::int16_t columnCount = 0;
    std::uint16_t style = 0;        // low 16 bits of the table style; 0 keeps the present style
    std::int32_t rowLabelWidth = 0; // pixels
    std::uint32_t options = 0;
    std::uint16_t rowLabelFlags = 0;
    std::uint16_t rowResize = 0;
    ColumnDefinitionLong* columns = nullptr; // columnCount long definitions, or null
};

// A column definition taken out of any of the records, its texts copied. A new column's editor flags
// stay at their default unless a long definition names them.
struct ColumnSetup {
    std::uint16_t flags = 0;
    std::uint16_t dataType = 0;
    std::uint16_t dataLen = 0;
    std::int16_t width = 0; // width units
    std::int32_t extra1 = 0;
    std::int32_t extra2 = 0;
    std::uint32_t editFlags = 0x80;
    std::string format;
    std::string heading;
    std::string name;
    std::string list;
    std::string defVal;
};

} // namespace tabulon
