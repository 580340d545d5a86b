// The data-type table: every column has one of these codes; storage, comparison, formatting and editing
// all read the same table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tabulon {

enum : std::uint16_t {
    TBT_INT1 = 0x81,
    TBT_INT2 = 0x82,
    TBT_INT4 = 0x83,
    TBT_UINT1 = 0x91,
    TBT_UINT2 = 0x92,
    TBT_UINT4 = 0x93,
    TBT_REAL4 = 0x84,
    TBT_REAL8 = 0x85,
    TBT_ZSTRING = 0x87,
    TBT_CHAR = 0x86,
    TBT_FILEDATE = 0x88,
    TBT_FILETIME = 0x89,
    TBT_CDATETIME = 0x8a,
    TBT_CHECKBOX = 0x94,
    TBT_STDCHECKBOX = 0x99,
    TBT_BITMAP = 0x95,
    TBT_UNKNOWN = 0x96,
    TBT_DBBITMAP = 0x97,
    TBT_DBMEMO = 0x98,
    TBT_SQLINT1 = 0x30,
    TBT_SQLINT2 = 0x34,
    TBT_SQLINT4 = 0x38,
    TBT_SQLBIT = 0x32,
    TBT_SQLFLT8 = 0x3e,
    TBT_SQLDATETIME = 0x3d,
    TBT_SQLCHAR = 0x2f,
    TBT_SQLVARCHAR = 0x27,
    TBT_SQLMONEY = 0x3c,
};

// How a type's value is held in a row record.
enum class StoredForm : std::uint8_t {
    Signed8,
    Unsigned8,
    Signed16,
    Unsigned16,
    Signed32,
    Unsigned32,
    Real4,
    Real8,
    ZString,      // NUL-terminated text within the data length (the length counts the NUL)
    Character,    // one character
    FileDate,     // 16-bit: year-1980 in bits 9-15, month in 5-8, day in 0-4
    FileTime,     // 16-bit: hour in bits 11-15, minute in 5-10, second/2 in 0-4
    CDateTime,    // nine signed 32-bit fields (second ... daylight flag)
    CheckBox,     // signed 32-bit, 0 = unchecked
    BitmapHandle, // 32-bit bitmap handle, no text
    FixedText,    // shown by a fixed text
    SqlBit,       // 8-bit, bit 0 is the truth value
    SqlDateTime,  // signed 32-bit days since 1 January 1900, unsigned 32-bit 1/300 seconds
    SqlVarChar,   // one length byte, then up to length-1 characters, no NUL
    Money,        // signed 64-bit count of ten-thousandths
};

struct DataTypeInfo {
    char name[16];        // NUL-padded
    std::uint32_t length; // 0 = variable, the column's data length decides
    std::uint32_t code;
    std::string_view symbol; // TBT_ name used when a definition is written as text
    StoredForm form;
};

// The 28 entries in table order.
std::span<const DataTypeInfo> DataTypeTable();
const DataTypeInfo* FindDataType(std::uint32_t code);
const DataTypeInfo* FindDataTypeByName(std::string_view name);

// Bytes of a value of a fixed-size type; 0 when the column's own length decides (also for unknown codes).
std::uint16_t TypeValueSize(std::uint32_t code);

// The value offset aligned for the type: 2-byte values on even offsets, 4- and 8-byte values on multiples
// of 4.
std::uint32_t AlignValueOffset(std::uint32_t offset, std::uint32_t code);

} // namespace tabulon
