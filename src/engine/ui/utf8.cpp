/*
 * Converts between UTF-8 bytes and code points, measures and cuts text in UTF-16 units, and lowers
 * its case. Decode and Append do the bit work; Encode, the UTF-8 form of Utf16Length and ToLower
 * are built on them. Malformed input never stops a call: Decode puts U+FFFD in its place, while
 * ToLower keeps the bytes as they came. The only shared state is the case-table locale, made on
 * the first ToLower call.
 */
#include "engine/ui/utf8.h"

#include <locale.h>
#include <wctype.h>

namespace eng::utf8 {

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        // The length is tested before the loop, so a sequence cut off by the end of the text is
        // not read past it. A len of 0 means a stray continuation byte or a lead byte of 0xF8 and
        // up.
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
            // 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last plane are malformed too.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C1 81 would give 0x41, which is below kMin[2], 0x80, so it is refused.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so the bytes after a bad lead are tried again: E2 41 gives
            // U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) Append(out, c);
    return out;
}

std::size_t Utf16Length(std::u32string_view text) {
    std::size_t n = 0;
    for (char32_t c : text) n += Utf16Units(c);
    return n;
}

std::size_t Utf16Length(std::string_view text) {
    return Utf16Length(Decode(text));
}

std::u32string TruncateUtf16(std::u32string_view text, std::size_t maxUnits) {
    std::size_t n = 0, i = 0;
    for (; i < text.size(); ++i) {
        // A character that does not fit whole ends the prefix: with a limit of 2, 'a' and an emoji
        // need 1 + 2 units, so only 'a' is returned.
        if (n + Utf16Units(text[i]) > maxUnits) break;
        n += Utf16Units(text[i]);
    }
    return std::u32string(text.substr(0, i));
}

namespace {

// The C library's Unicode case tables, which only a UTF-8 locale opens; made once and kept.
locale_t CaseTables() {
    static const locale_t tables = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    }();
    return tables;
}

// The length of the well-formed UTF-8 sequence at s[i]; 0 for a malformed one.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80             ? 1
                            : (c & 0xE0) == 0xC0 ? 2
                            : (c & 0xF0) == 0xE0 ? 3
                            : (c & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return len;
}

}  // namespace

std::string ToLower(std::string_view text) {
    const locale_t tables = CaseTables();
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = SequenceAt(text, i);
        if (len == 0) {  // a stray byte is kept, not replaced: the name is the player's own
            out.push_back(text[i++]);
            continue;
        }
        const std::u32string cp = Decode(text.substr(i, len));
        // SequenceAt checks only the shape of the bytes, so C1 81 passes it; Decode then returns
        // two U+FFFD, and a size other than one counts as invalid. A genuine U+FFFD takes the same
        // branch and is copied unchanged.
        char32_t c = cp.size() == 1 ? cp[0] : 0xFFFD;
        if (c == 0xFFFD) {  // an overlong or otherwise invalid form: kept as it came
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // ASCII needs no locale, so it is lowered even when CaseTables gave null; other letters
        // then stay as they are.
        if (c < 0x80) {
            if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        } else if (tables) {
            c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), tables));
        }
        Append(out, c);
        i += len;
    }
    return out;
}

}  // namespace eng::utf8
