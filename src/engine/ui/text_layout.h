#pragma once
// Text markup and line layout, without drawing: what a label prints and how big it is.
//
// Markup: "[rrggbb]" starts a colour and "[-]" ends it; "[url=NAME]...[/url]" marks a link. Any
// other bracket text is printed as it stands. Lines break at '\n', between CJK characters (never
// before closing punctuation nor after opening punctuation) and at spaces between Latin words; a
// word longer than the line breaks between letters.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Font;
struct Glyph;

struct TextChar {
    char32_t cp = 0;
    glm::vec4 color{1.0f};
    bool colored = false;  // inside a colour tag
    int link = -1;         // index into the link names, -1 for plain text
};

struct MarkedText {
    std::vector<TextChar> chars;
    std::vector<std::string> links;
};

[[nodiscard]] MarkedText ParseMarkup(std::string_view utf8, bool markup = true);
// The text without its tags.
[[nodiscard]] std::string StripMarkup(std::string_view utf8);

struct TextSettings {
    Font* font = nullptr;
    float fontSize = 20;         // layout units
    float pixelsPerUnit = 1.0f;  // screen pixels per layout unit, for rasterising
    float spacingX = 0, spacingY = 0;
    float maxWidth = 0;  // 0: no wrapping
    int maxLines = 0;    // 0: no limit
};

struct PlacedGlyph {
    char32_t cp = 0;
    const Glyph* glyph = nullptr;  // null for spaces and missing glyphs
    float x = 0;                   // pen position from the line start, layout units
    float advance = 0;             // layout units, spacing included
    int line = 0;
    glm::vec4 color{1.0f};
    bool colored = false;
    int link = -1;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float lineHeight = 0;  // layout units, without spacing
    float ascender = 0;    // layout units
    float spacingY = 0;
    int pixelSize = 0;
    bool truncated = false;  // lines beyond maxLines were dropped
    // Width of the widest line and height of all lines, in layout units.
    [[nodiscard]] glm::vec2 Size() const;
    // The printed characters of each line, without the spaces where a line broke.
    [[nodiscard]] std::vector<std::string> LineTexts() const;
};

[[nodiscard]] TextLayout LayoutText(const std::vector<TextChar>& text, const TextSettings& settings);

}  // namespace eng
