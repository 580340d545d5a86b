/*
 * Wraps one engine column behind a grid reference and turns each property read or write into TBM_
 * messages sent through grid_.send. Nothing is cached, so every call reflects the engine's current
 * state. The flag-word and editor-flag setters read the word, change it and write it back, while
 * choice pairs encode 0, 1 or 2 in two bits of the flag word. Data length is shifted by one for
 * the string type, and widths are converted between pixels and engine units with a correction so
 * that a width read and written back keeps its units.
 */
#include "control/ColumnAccess.h"

namespace tabulon {

bool ColumnAccess::flag(std::uint16_t bit) const
{
    if (!grid_.hasWindow()) {
        return true;
    }
    // Any set bit of the mask counts: with bit 0x0006, a word holding only 0x0002 already reads
    // true.
    return (static_cast<std::uint32_t>(grid_.send(TBM_GETCOLFLAGS, column_)) & bit) != 0;
}

void ColumnAccess::setFlag(std::uint16_t bit, bool on) const
{
    if (!grid_.hasWindow()) {
        return;
    }
    const auto old = static_cast<std::uint16_t>(grid_.send(TBM_GETCOLFLAGS, column_));
    // Example: old 0x0005, bit 0x0004, on false gives 0x0001. The set message is skipped when the
    // word would not change, so a repeated set costs only the read.
    const auto now = static_cast<std::uint16_t>(on ? (old | bit) : (old & ~bit));
    if (now != old) {
        grid_.send(TBM_SETCOLFLAGS, column_, static_cast<LPARAM>(now));
    }
}

std::int16_t ColumnAccess::choice(std::uint16_t first, std::uint16_t second) const
{
    if (!grid_.hasWindow()) {
        return static_cast<std::int16_t>(TBERR_UNKNOWNMSG);
    }
    const auto flags = static_cast<std::uint16_t>(grid_.send(TBM_GETCOLFLAGS, column_));
    // The second bit is tested first, so a word with both bits set reads 2, not 1.
    if (flags & second) {
        return 2;
    }
    return (flags & first) ? 1 : 0;
}

void ColumnAccess::setChoice(std::uint16_t first, std::uint16_t second, std::int16_t value) const
{
    if (!grid_.hasWindow()) {
        return;
    }
    const auto old = static_cast<std::uint16_t>(grid_.send(TBM_GETCOLFLAGS, column_));
    // Both bits are cleared first, so 0 or any value other than 1 or 2 leaves neither set. Unlike
    // setFlag, the word is written even when unchanged.
    auto now = static_cast<std::uint16_t>(old & ~(first | second));
    if (value == 1) {
        now |= first;
    } else if (value == 2) {
        now |= second;
    }
    grid_.send(TBM_SETCOLFLAGS, column_, static_cast<LPARAM>(now));
}

bool ColumnAccess::editFlag(std::uint32_t bit) const
{
    if (!grid_.hasWindow()) {
        return true;
    }
    return (static_cast<std::uint32_t>(grid_.send(TBM_GETCOLEDITFLAGS, column_)) & bit) != 0;
}

void ColumnAccess::setEditFlag(std::uint32_t bit, bool on) const
{
    if (!grid_.hasWindow()) {
        return;
    }
    const auto old = static_cast<std::uint32_t>(grid_.send(TBM_GETCOLEDITFLAGS, column_));
    // The same read-modify-write as setFlag, on the 32-bit editor word.
    const std::uint32_t now = on ? (old | bit) : (old & ~bit);
    if (now != old) {
        grid_.send(TBM_SETCOLEDITFLAGS, column_, static_cast<LPARAM>(now));
    }
}

std::int16_t ColumnAccess::dataType() const
{
    if (!grid_.hasWindow()) {
        return static_cast<std::int16_t>(0xFFFE);
    }
    return static_cast<std::int16_t>(grid_.send(TBM_GETDATATYPE, column_));
}

void ColumnAccess::setDataType(std::int16_t type) const
{
    grid_.send(TBM_SETDATATYPE, column_, static_cast<LPARAM>(type));
}

std::int16_t ColumnAccess::dataLen() const
{
    const LRESULT length = grid_.send(TBM_GETDATALEN, column_);
    // For the string type the engine's length counts the terminating NUL, so an engine length of
    // 11 reads as 10. A length of 0 or below passes through unchanged. The type check costs a
    // second message.
    if (length > 0 && dataType() == static_cast<std::int16_t>(kStringType)) {
        return static_cast<std::int16_t>(length - 1);
    }
    return static_cast<std::int16_t>(length);
}

void ColumnAccess::setDataLen(std::int16_t length) const
{
    // The current data type decides the adjustment, so the type must already be set: a length of
    // 10 on a string column sends 11.
    const bool isString = dataType() == static_cast<std::int16_t>(kStringType);
    grid_.send(TBM_SETDATALEN, column_, static_cast<LPARAM>(isString ? length + 1 : length));
}

std::int32_t ColumnAccess::widthPixels() const
{
    const LRESULT units = widthUnits();
    // A negative answer from widthUnits, such as the row-label column with labels off, reads as 0
    // pixels.
    if (units < 0) {
        return 0;
    }
    // A width unit is wider than a pixel: the engine's conversion truncates to the narrowest pixel width of
    // the unit below, which would give one unit less when written back.
    auto pixels = static_cast<std::int32_t>(grid_.send(TBM_WIDTHTOPIXELS, static_cast<WPARAM>(units)));
    // Raises the pixel count until it converts back to at least the column's units, trying at most
    // 16 extra pixels. For example, if 5 units gave 37 pixels and 37 pixels gave back 4 units, 38
    // is tried next.
    for (int step = 0; step < 16 && unitsOfPixels(pixels) < units; ++step) {
        ++pixels;
    }
    return pixels;
}

LRESULT ColumnAccess::widthUnits() const
{
    return grid_.hasWindow() ? grid_.send(TBM_GETCOLWIDTH, column_) : TBERR_FAIL;
}

LRESULT ColumnAccess::unitsOfPixels(std::int32_t pixels) const
{
    return grid_.send(TBM_PIXELSTOWIDTH, static_cast<WPARAM>(pixels));
}

void ColumnAccess::setWidthPixels(std::int32_t pixels) const
{
    if (!grid_.hasWindow()) {
        return;
    }
    // No correction is applied here. A pixel width chosen by widthPixels converts back to the same
    // units.
    const LRESULT units = grid_.send(TBM_PIXELSTOWIDTH, static_cast<WPARAM>(pixels));
    grid_.send(TBM_SETCOLWIDTH, column_, units);
}

} // namespace tabulon
