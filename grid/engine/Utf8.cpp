#include "engine/Utf8.h"

#include <cstring>

namespace tabulon {

std::size_t Utf8NextBoundary(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) {
        return text.size();
    }
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) {
        ++pos;
    }
    return pos;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

void CopyTextOut(std::string_view text, std::span<char> buffer)
{
    if (buffer.empty()) {
        return;
    }
    const std::string_view fit = Utf8Prefix(text, buffer.size() - 1);
    // An empty view may have no data at all, and memcpy takes no null source.
    if (!fit.empty()) {
        std::memcpy(buffer.data(), fit.data(), fit.size());
    }
    buffer[fit.size()] = '\0';
}

std::string_view TextIn(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace tabulon
