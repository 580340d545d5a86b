#include "control/PageDataTypes.h"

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
        return 4;
    case 60:
    case 61:
    case 62:
    case 133:
        return 8;
    case 138:
        return 36;
    default:
        return code >= 147 && code <= 153 ? 4 : 0;
    }
}

std::int16_t DataTypeFromName(const QString& name)
{
    for (const PageDataType& t : PageDataTypeTable()) {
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
