/*
 * Holds the grid's data types, each with a display name, a value size, a code, the code's spelled
 * name and how the value is stored, and answers lookups on that table by code or by name. Both
 * lookups scan the table in order and return the first match, or null when nothing matches. The
 * value size and alignment of a type code come from their own case lists, not from the table.
 */
#include "engine/DataTypes.h"

#include <array>
#include <cstring>

namespace tabulon {

namespace {

// The count must match the entries: a larger count leaves value-initialized entries that both
// scans would also visit. A size of 0 marks types with no fixed size.
constexpr std::array<DataTypeInfo, 28> kTypes{{
    {"1 Byte Integer", 1, TBT_INT1, "TBT_INT1", StoredForm::Signed8},
    {"2 Byte Integer", 2, TBT_INT2, "TBT_INT2", StoredForm::Signed16},
    {"4 Byte Integer", 4, TBT_INT4, "TBT_INT4", StoredForm::Signed32},
    {"1 Byte Unsigned", 1, TBT_UINT1, "TBT_UINT1", StoredForm::Unsigned8},
    {"2 Byte Unsigned", 2, TBT_UINT2, "TBT_UINT2", StoredForm::Unsigned16},
    {"4 Byte Unsigned", 4, TBT_UINT4, "TBT_UINT4", StoredForm::Unsigned32},
    {"4 Byte Real", 4, TBT_REAL4, "TBT_REAL4", StoredForm::Real4},
    {"8 Byte Real", 8, TBT_REAL8, "TBT_REAL8", StoredForm::Real8},
    {"ZString", 0, TBT_ZSTRING, "TBT_ZSTRING", StoredForm::ZString},
    {"Character", 1, TBT_CHAR, "TBT_CHAR", StoredForm::Character},
    {"DOS File Date", 2, TBT_FILEDATE, "TBT_FILEDATE", StoredForm::FileDate},
    {"DOS File Time", 2, TBT_FILETIME, "TBT_FILETIME", StoredForm::FileTime},
    {"C DateTime", 36, TBT_CDATETIME, "TBT_CDATETIME", StoredForm::CDateTime},
    {"CheckBox", 4, TBT_CHECKBOX, "TBT_CHECKBOX", StoredForm::CheckBox},
    {"Std CheckBox", 4, TBT_STDCHECKBOX, "TBT_STDCHECKBOX", StoredForm::CheckBox},
    {"Bitmap", 4, TBT_BITMAP, "TBT_BITMAP", StoredForm::BitmapHandle},
    {"Unknown", 0, TBT_UNKNOWN, "TBT_UNKNOWN", StoredForm::FixedText},
    {"Database Bitmap", 0, TBT_DBBITMAP, "TBT_DBBITMAP", StoredForm::FixedText},
    {"Database Memo", 0, TBT_DBMEMO, "TBT_DBMEMO", StoredForm::FixedText},
    {"SQL Int1", 1, TBT_SQLINT1, "TBT_SQLINT1", StoredForm::Unsigned8},
    {"SQL Int2", 2, TBT_SQLINT2, "TBT_SQLINT2", StoredForm::Signed16},
    {"SQL Int4", 4, TBT_SQLINT4, "TBT_SQLINT4", StoredForm::Signed32},
    {"SQL Bit", 1, TBT_SQLBIT, "TBT_SQLBIT", StoredForm::SqlBit},
    {"SQL Float", 8, TBT_SQLFLT8, "TBT_SQLFLT8", StoredForm::Real8},
    {"SQL DateTime", 8, TBT_SQLDATETIME, "TBT_SQLDATETIME", StoredForm::SqlDateTime},
    {"SQL Char", 0, TBT_SQLCHAR, "TBT_SQLCHAR", StoredForm::ZString},
    {"SQL VarChar", 0, TBT_SQLVARCHAR, "TBT_SQLVARCHAR", StoredForm::SqlVarChar},
    {"SQL Money", 8, TBT_SQLMONEY, "TBT_SQLMONEY", StoredForm::Money},
}};

} // namespace

std::span<const DataTypeInfo> DataTypeTable()
{
    return kTypes;
}

const DataTypeInfo* FindDataType(std::uint32_t code)
{
    for (const auto& t : kTypes) {
        if (t.code == code) {
            return &t;
        }
    }
    return nullptr;
}

const DataTypeInfo* FindDataTypeByName(std::string_view name)
{
    for (const auto& t : kTypes) {
        // The name field is read with strnlen bounded by its own size, so a name that fills the
        // field is still compared without running past it. The match is exact and case-sensitive.
        if (name == std::string_view(t.name, strnlen(t.name, sizeof t.name))) {
            return &t;
        }
    }
    return nullptr;
}

std::uint16_t TypeValueSize(std::uint32_t code)
{
    // Any code not listed answers 0, the same as a type without a fixed size.
    switch (code) {
    case 48:
    case 50:
    case 129:
    case 134:
    case 145:
        return 1;
    case 52:
    case 130:
    case 136:
    case 137:
    case 146:
        return 2;
    case 56:
    case 131:
    case 132:
    case 147:
    case 148:
    case 149:
    case 150:
    case 151:
    case 152:
    case 153:
        return 4;
    case 60:
    case 61:
    case 62:
    case 133:
        return 8;
    case 138:
        return 36;
    default:
        return 0;
    }
}

std::uint32_t AlignValueOffset(std::uint32_t offset, std::uint32_t code)
{
    // Rounds the offset up to a multiple of 2 or 4 for the listed codes and leaves it alone for
    // others. For example, offset 5 becomes (5+1)&~1 = 6 or (5+3)&~3 = 8, and codes of 8-byte
    // values are still only aligned to 4.
    switch (code) {
    case 52:
    case 130:
    case 136:
    case 137:
    case 146:
        return (offset + 1) & ~1u;
    case 56:
    case 60:
    case 61:
    case 62:
    case 131:
    case 132:
    case 133:
    case 138:
    case 147:
    case 148:
    case 150:
    case 153:
        return (offset + 3) & ~3u;
    default:
        return offset;
    }
}

} // namespace tabulon
