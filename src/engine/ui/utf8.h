#pragma once
// UTF-8 text helpers. Text is UTF-8 everywhere; a length in characters counts UTF-16 code units,
// so a character outside the basic plane (most emoji) counts two.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

// Code points of the text; a malformed byte becomes U+FFFD.
[[nodiscard]] std::u32string Decode(std::string_view text);
[[nodiscard]] std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t cp);
// UTF-16 code units needed for the code point or text.
[[nodiscard]] constexpr std::size_t Utf16Units(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}
[[nodiscard]] std::size_t Utf16Length(std::string_view text);
[[nodiscard]] std::size_t Utf16Length(std::u32string_view text);
// The text with every letter of every script in its lower-case form (one code point for one, as
// the Unicode tables of the C library's UTF-8 locale give them); other bytes stay as they are.
[[nodiscard]] std::string ToLower(std::string_view text);
// The longest prefix of whole code points that fits in maxUnits UTF-16 code units.
[[nodiscard]] std::u32string TruncateUtf16(std::u32string_view text, std::size_t maxUnits);

}  // namespace eng::utf8
