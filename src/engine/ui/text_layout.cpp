#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/geometry.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {

bool IsCJK(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that may not start a line, and that may not end one.
bool NoLineStart(char32_t c) {
    static constexpr std::u32string_view kSet = U"，。、！？；：”’）》」』】〕…—,.!?;:)]}%";
    return kSet.find(c) != std::u32string_view::npos;
}
bool NoLineEnd(char32_t c) {
    static constexpr std::u32string_view kSet = U"“‘（《「『【〔([{";
    return kSet.find(c) != std::u32string_view::npos;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

}  // namespace

MarkedText ParseMarkup(std::string_view utf8text, bool markup) {
    MarkedText out;
    const std::u32string s = utf8::Decode(utf8text);
    std::vector<glm::vec4> colors;
    int link = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (markup && s[i] == U'[') {
            const std::size_t close = s.find(U']', i + 1);
            if (close != std::u32string::npos) {
                const std::string tag = utf8::Encode(std::u32string_view(s).substr(i + 1, close - i - 1));
                glm::vec4 c;
                if (tag == "-") {
                    if (!colors.empty()) colors.pop_back();
                    i = close;
                    continue;
                }
                if (ParseHexColor(tag, c)) {
                    colors.push_back(c);
                    i = close;
                    continue;
                }
                if (tag.rfind("url=", 0) == 0) {
                    out.links.push_back(tag.substr(4));
                    link = static_cast<int>(out.links.size()) - 1;
                    i = close;
                    continue;
                }
                if (tag == "/url") {
                    link = -1;
                    i = close;
                    continue;
                }
            }
        }
        // Control characters draw nothing and take no room: a text from a zero-padded field keeps
        // its padding, which must not widen or shrink what is shown.
        if (s[i] < U' ' && s[i] != U'\n' && s[i] != U'\t') continue;
        TextChar tc;
        tc.cp = s[i];
        tc.colored = !colors.empty();
        if (tc.colored) tc.color = colors.back();
        tc.link = link;
        out.chars.push_back(tc);
    }
    return out;
}

std::string StripMarkup(std::string_view text) {
    std::u32string s;
    for (const TextChar& c : ParseMarkup(text).chars) s.push_back(c.cp);
    return utf8::Encode(s);
}

glm::vec2 TextLayout::Size() const {
    float w = 0;
    for (float lw : lineWidths) w = std::max(w, lw);
    const auto n = static_cast<float>(lineWidths.size());
    return {w, n > 0 ? n * lineHeight + (n - 1) * spacingY : 0.0f};
}

std::vector<std::string> TextLayout::LineTexts() const {
    std::vector<std::string> lines(lineWidths.size());
    for (const PlacedGlyph& g : glyphs) {
        if (g.line >= 0 && static_cast<std::size_t>(g.line) < lines.size()) utf8::Append(lines[g.line], g.cp);
    }
    return lines;
}

TextLayout LayoutText(const std::vector<TextChar>& text, const TextSettings& st) {
    TextLayout out;
    const float ppu = std::max(st.pixelsPerUnit, 0.01f);
    out.pixelSize = std::max(1, static_cast<int>(std::lround(st.fontSize * ppu)));
    // Metrics come at the rounded pixel size and are scaled back to the asked size, so that a
    // label measures the same at every window size.
    const float toUnits = st.fontSize / static_cast<float>(out.pixelSize);
    out.lineHeight = st.font ? st.font->LineHeight(out.pixelSize) * toUnits : st.fontSize;
    out.ascender = st.font ? st.font->Ascender(out.pixelSize) * toUnits : st.fontSize * 0.8f;
    out.spacingY = st.spacingY;

    // Tokens that never split across lines unless they alone are too wide: a CJK character with
    // the punctuation that clings to it, a Latin word, a run of spaces, or a newline.
    struct Token {
        std::size_t first, last;  // [first, last)
        bool space = false, newline = false;
    };
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = text[i].cp;
        Token t{i, i + 1};
        if (c == U'\n') {
            t.newline = true;
        } else if (IsSpace(c)) {
            t.space = true;
            while (t.last < text.size() && IsSpace(text[t.last].cp)) ++t.last;
        } else {
            // Opening punctuation joins what follows it.
            std::size_t j = i;
            while (j + 1 < text.size() && NoLineEnd(text[j].cp)) ++j;
            if (IsCJK(text[j].cp) || NoLineStart(text[j].cp)) {
                t.last = j + 1;
            } else {
                t.last = j + 1;
                while (t.last < text.size() && !IsSpace(text[t.last].cp) && text[t.last].cp != U'\n' &&
                       !IsCJK(text[t.last].cp) && !NoLineEnd(text[t.last].cp)) {
                    ++t.last;
                }
            }
            // Closing punctuation joins what precedes it.
            while (t.last < text.size() && NoLineStart(text[t.last].cp)) ++t.last;
        }
        tokens.push_back(t);
        i = t.last;
    }

    auto advanceOf = [&](const TextChar& tc, const Glyph*& g) {
        g = st.font ? st.font->GetGlyph(tc.cp, out.pixelSize) : nullptr;
        float a = g ? g->advance * toUnits : st.fontSize * 0.5f;
        if (tc.cp == U'\t') a *= 4;
        return a + st.spacingX;
    };

    int line = 0;
    float x = 0;
    std::size_t lineStartGlyph = 0;
    auto newLine = [&] {
        // A line ends without its trailing spaces.
        while (out.glyphs.size() > lineStartGlyph && IsSpace(out.glyphs.back().cp)) {
            x -= out.glyphs.back().advance;
            out.glyphs.pop_back();
        }
        out.lineWidths.push_back(std::max(0.0f, x - (x > 0 ? st.spacingX : 0.0f)));
        ++line;
        x = 0;
        lineStartGlyph = out.glyphs.size();
    };
    auto place = [&](std::size_t i) {
        const Glyph* g = nullptr;
        const float a = advanceOf(text[i], g);
        PlacedGlyph pg;
        pg.cp = text[i].cp;
        pg.glyph = g;
        pg.x = x;
        pg.advance = a;
        pg.line = line;
        pg.color = text[i].color;
        pg.colored = text[i].colored;
        pg.link = text[i].link;
        out.glyphs.push_back(pg);
        x += a;
    };
    const bool wrap = st.maxWidth > 0;
    const float limit = st.maxWidth + 0.01f;
    for (const Token& t : tokens) {
        if (t.newline) {
            newLine();
            continue;
        }
        if (t.space) {
            if (x == 0 && line > 0 && out.glyphs.size() == lineStartGlyph && wrap)
                continue;  // no leading space
            for (std::size_t i = t.first; i < t.last; ++i) place(i);
            continue;
        }
        float w = 0;
        for (std::size_t i = t.first; i < t.last; ++i) {
            const Glyph* g = nullptr;
            w += advanceOf(text[i], g);
        }
        if (wrap && x > 0 && x + w - st.spacingX > limit) newLine();
        if (wrap && w - st.spacingX > limit) {
            // Too wide alone: break between its letters.
            for (std::size_t i = t.first; i < t.last; ++i) {
                const Glyph* g = nullptr;
                const float a = advanceOf(text[i], g);
                if (x > 0 && x + a - st.spacingX > limit) newLine();
                place(i);
            }
            continue;
        }
        for (std::size_t i = t.first; i < t.last; ++i) place(i);
    }
    newLine();
    if (st.maxLines > 0 && static_cast<int>(out.lineWidths.size()) > st.maxLines) {
        out.truncated = true;
        out.lineWidths.resize(static_cast<std::size_t>(st.maxLines));
        std::erase_if(out.glyphs, [&](const PlacedGlyph& g) { return g.line >= st.maxLines; });
    }
    // A label draws from one atlas page: when its glyphs came to lie on several (the atlas grew
    // between two texts), they all move onto the newest. A second pass covers a copy that itself
    // opened a page.
    auto onSeveralPages = [&out] {
        const Texture* page = nullptr;
        for (const PlacedGlyph& g : out.glyphs) {
            if (!g.glyph || !g.glyph->page) continue;
            if (!page) page = g.glyph->page;
            if (g.glyph->page != page) return true;
        }
        return false;
    };
    for (int pass = 0; pass < 2 && st.font && onSeveralPages(); ++pass) {
        for (PlacedGlyph& g : out.glyphs) {
            if (g.glyph && g.glyph->page) g.glyph = st.font->GetGlyphOnNewestPage(g.cp, out.pixelSize);
        }
    }
    return out;
}

}  // namespace eng
