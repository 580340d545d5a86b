/*
 * Encodes code points as UTF-8, and walks, cuts and copies UTF-8 text on character boundaries by
 * spotting continuation bytes (bit pattern 10xxxxxx). Utf8Length and PutUtf8 serve both the UTF-16
 * conversion and AppendUtf8. Both copy functions reserve one byte of the buffer for the
 * terminator, so the output ends with a NUL inside the buffer whenever the buffer is not empty.
 */
#include "engine/Utf8.h"

#include <cstring>

namespace tabulon {

namespace {

// Byte count of the UTF-8 form: one below 0x80, two below 0x800, three below 0x10000, else four;
// for example, U+00E9 takes 2.
std::size_t Utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 form of a code point; answers its length.
std::size_t PutUtf8(char32_t c, char* to)
{
    const std::size_t length = Utf8Length(c);
    switch (length) {
    case 1:
        to[0] = static_cast<char>(c);
        break;
    case 2:
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
        break;
    case 3:
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
        break;
    default:
        to[0] = static_cast<char>(0xF0 | (c >> 18));
        to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[3] = static_cast<char>(0x80 | (c & 0x3F));
        break;
    }
    return length;
}

} // namespace

std::size_t Utf8NextBoundary(std::string_view text, std::size_t pos)
{
    if (pos >= text.size()) {
        return text.size();
    }
    // Steps over the byte at pos and then over any continuation bytes. A stray continuation byte
    // at pos is skipped together with the ones that follow it.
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
    // Steps back from the first excluded byte while it is a continuation byte, so the cut falls
    // before the character it belongs to. For example, "aé" (61 C3 A9) with maxBytes 2 looks at
    // A9, backs up to C3 at position 1, and answers "a".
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

void CopyUtf16Out(std::u16string_view text, std::span<char> buffer)
{
    if (buffer.empty()) {
        return;
    }
    // One byte stays free for the NUL, so out never passes buffer.size() - 1.
    const std::size_t room = buffer.size() - 1;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xE000) {
            const bool paired =
                c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
            if (paired) {
                // A high surrogate (D800-DBFF) followed by a low one (DC00-DFFF) combines into one
                // code point; for example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            } else {
                c = U'?';
            }
        }
        // Stops at the first character that would not fit whole, so no partial sequence is ever
        // written.
        if (out + Utf8Length(c) > room) {
            break;
        }
        out += PutUtf8(c, buffer.data() + out);
    }
    buffer[out] = '\0';
}

std::string_view TextIn(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

void AppendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    // PutUtf8 answers how many of the four scratch bytes it filled, and only those are appended.
    out.append(bytes, PutUtf8(c, bytes));
}

} // namespace tabulon
