// The persisted record of one column inside the control's "Col" blob, and the blob itself: an int32 with
// the sum of the record sizes, then the records of columns 0, 1, ... back to back. Little-endian.
//
// Record: int32 size (this field included; 64 when no texts follow), int16 DataEdit, DataAlign, DataLen,
// HeadAlign, DataType, 2 unused bytes, float32 Width (container units), int16 Resize, 2 unused bytes, int32
// Hidden, Locked, Overwrite, EditAutoHScroll, EditAutoVScroll, EditLowercase, EditUppercase, EditMultiLine,
// EditWantReturn, Bound; then Heading, List, Name, Format, DefVal, each ending in one NUL byte.
#pragma once

#include "control/ColumnAccess.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tabulon {

inline constexpr std::int32_t kColumnRecordFixedSize = 64;

struct ColumnRecord {
    std::int16_t dataEdit = 0;
    std::int16_t dataAlign = 0;
    std::int16_t dataLen = 2;
    std::int16_t headAlign = 0;
    std::int16_t dataType = 130;
    float width = 0;
    std::int16_t resize = 0;
    std::int32_t hidden = 0;
    std::int32_t locked = 0;
    std::int32_t overwrite = 0;
    std::int32_t editAutoHScroll = 1;
    std::int32_t editAutoVScroll = 0;
    std::int32_t editLowercase = 0;
    std::int32_t editUppercase = 0;
    std::int32_t editMultiLine = 0;
    std::int32_t editWantReturn = 0;
    std::int32_t bound = 0;
    // Present in a record longer than its fixed part; a written record always carries them.
    bool hasTexts = false;
    std::string heading;
    std::string list;
    std::string name;
    std::string format;
    std::string defVal;

    // 64 without texts, else 69 plus the lengths of the five texts.
    std::int32_t size() const;
    bool operator==(const ColumnRecord&) const = default;
};

// The record of a column the control makes when it has no blob: a 2-byte short integer column.
ColumnRecord DefaultColumnRecord(float width);

QByteArray WriteColumnBlob(const std::vector<ColumnRecord>& records);

// Reads count records, starting skip bytes after the leading sum. The blob is refused (nullopt) when a
// record is shorter than its fixed part, longer than what remains of the blob, or holds texts that are not
// all terminated inside it.
std::optional<std::vector<ColumnRecord>> ReadColumnBlob(const QByteArray& blob, int count, int skip = 0);

// Every record of a blob, when the blob is exactly the records that follow its sum as this library writes
// them (so that writing them again gives the same bytes); nullopt otherwise.
std::optional<std::vector<ColumnRecord>> ReadWholeColumnBlob(const QByteArray& blob);

// Readable form of one record, as the text form of the property bag writes it:
// column(DataEdit 0, ..., Bound 0, Heading "...", List "...", Name "...", Format "...", DefVal "...").
QString ColumnRecordText(const ColumnRecord& record);
std::optional<ColumnRecord> ColumnRecordFromText(const QString& text);

// Container units of widths: conversions the control supplies.
struct WidthUnits {
    std::function<float(std::int32_t)> fromPixels;
    std::function<std::int32_t(float)> toPixels;
};

// Applies a record to an engine column, in the order that lets the data type come before its length.
void ApplyColumnRecord(const ColumnAccess& column, const ColumnRecord& record, const WidthUnits& units);
// Reads a column's record back from the engine, texts included.
ColumnRecord ReadColumnRecord(const ColumnAccess& column, const WidthUnits& units);

} // namespace tabulon
