/*
 * Holds the fixed table of thirteen name and code pairs that the property pages offer, in the
 * pages' order, and answers lookups over it in both directions, plus the engine's value size for a
 * code.
 */
#include "control/PageDataTypes.h"

#include "engine/DataTypes.h"

namespace tabulon {

const PageDataType (&PageDataTypeTable())[13]
{
    static const PageDataType table[13] = {
        {"short integer", 130}, {"long integer", 131}, {"single float", 132}, {"double float", 133},
        {"string", 135},        {"date", 136},         {"time", 137},         {"date & time", 138},
        {"unsign char", 145},   {"checkbox", 148},     {"std checkbox", 153}, {"bitmap", 149},
        {"currency", 60}};
    return table;
}

int DataTypeSize(int code)
{
    // A negative code answers 0 instead of being cast to a large unsigned type code.
    return code < 0 ? 0 : TypeValueSize(static_cast<std::uint32_t>(code));
}

std::int16_t DataTypeFromName(const QString& name)
{
    for (const PageDataType& t : PageDataTypeTable()) {
        // The match is exact and case-sensitive, and the first matching entry wins.
        if (name == QLatin1String(t.name)) {
            return t.code;
        }
    }
    return 0;
}

QString DataTypeName(int code)
{
    for (const PageDataType& t : PageDataTypeTable()) {
        if (t.code == code) {
            return QLatin1String(t.name);
        }
    }
    return {};
}

QStringList DataTypeNames()
{
    QStringList names;
    for (const PageDataType& t : PageDataTypeTable()) {
        names << QLatin1String(t.name);
    }
    return names;
}

} // namespace tabulon
