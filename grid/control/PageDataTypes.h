// The data types the property pages and data binding offer by name: thirteen entries of name and type code
// in the pages' order, the size of a type's value, and the lookups between names and codes.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tabulon {

struct PageDataType {
    const char* name;
    std::int16_t code;
};

const PageDataType (&PageDataTypeTable())[13];
// The size of a value of the type (the engine's): 0 for text and the other variable-length types.
int DataTypeSize(int code);
// The code of the entry with exactly this name; 0 when there is none.
std::int16_t DataTypeFromName(const QString& name);
// The entry's name of a code; empty when there is none.
QString DataTypeName(int code);
QStringList DataTypeNames();

} // namespace tabulon
