/*
 * Puts formatted lines on standard error and hands the same text to an optional sink. Write makes
 * no level test of its own, since the header's templates do that before they format; it escapes a
 * line that holds control characters, then logs it. Excerpt shortens outside text before a caller
 * formats it into a line.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace eng {

namespace {
spdlog::logger& Logger() {
    static auto logger = [] {
        auto l = spdlog::stderr_color_mt("mahjong");
        l->set_pattern("%H:%M:%S.%e %^%L%$ %v");
        return l;
    }();
    return *logger;
}

// Takes the unsigned value: as a signed char, a UTF-8 byte such as 0xE4 would be negative and
// count as below 0x20.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}
}  // namespace

std::string Log::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!IsControl(c)) {
            out.push_back(ch);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // The byte 0x1b gives the digits 1 and 11, so it is written as \x1b.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string Log::Excerpt(std::string_view text) {
    if (text.size() <= kExcerptBytes) return Escaped(text);
    // With a three-byte character at bytes 299 to 301, the cut moves from 300 to 299 and leaves
    // that character out whole.
    std::size_t cut = kExcerptBytes;
    // Back to the start of a UTF-8 character, never more than the longest one.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
    return Escaped(text.substr(0, cut)) + fmt::format("... ({} bytes)", text.size());
}

void Log::Write(Level level, std::string_view raw) {
    const bool clean =
        std::none_of(raw.begin(), raw.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
    // The view `line` may point into this string, so it has to live until the sink returns.
    const std::string escaped = clean ? std::string() : Escaped(raw);
    const std::string_view line = clean ? raw : std::string_view(escaped);
    switch (level) {
        case Level::Info:
            Logger().info(line);
            break;
        case Level::Warning:
            Logger().warn(line);
            break;
        case Level::Error:
            Logger().error(line);
            break;
        case Level::Off:
            break;
    }
    if (sink_) sink_(level, line);
}

}  // namespace eng
