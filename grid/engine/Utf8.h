// UTF-8 helpers: engine texts are UTF-8, lengths are bytes, and text is cut only at character boundaries.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tabulon {

// The byte position after the character that starts at pos.
std::size_t Utf8NextBoundary(std::string_view text, std::size_t pos);

// The longest prefix of text of at most maxBytes bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// Copies text NUL-terminated into the buffer, cut at a character boundary to fit. Nothing for an empty
// buffer.
void CopyTextOut(std::string_view text, std::span<char> buffer);

// Copies UTF-16 text as UTF-8 NUL-terminated into the buffer, cut at a character boundary to fit, without
// converting more of it than fits; a surrogate without its partner becomes '?'. Nothing for an empty buffer.
void CopyUtf16Out(std::u16string_view text, std::span<char> buffer);

// A NUL-terminated caller text (null = empty).
std::string_view TextIn(const char* text);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

} // namespace tabulon
