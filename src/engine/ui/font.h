#pragma once
// Fonts and the shared glyph atlas.
//
// Glyphs are rasterised by FreeType at the pixel size they appear on screen and kept in one
// coverage-only atlas shared by every font and size, so that labels of different fonts still
// batch. A glyph the font lacks is taken from the body font. Fonts and glyphs live for the rest of
// the run; a font file that cannot be opened logs one line and draws nothing.

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Texture;

struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  // top left, bottom right in the atlas
    int width = 0, height = 0;       // bitmap pixels
    int bearingX = 0, bearingY = 0;  // pixels from the pen to the bitmap's left and top
    float advance = 0;               // pixels
    Texture* page = nullptr;
};

class Font {
  public:
    // The fonts by role: "body" (text), "title" (titles and tiles); other names once registered.
    // Null when the name is unknown or its file cannot be opened.
    [[nodiscard]] static Font* Get(std::string_view name);
    static void Register(std::string name, std::string path, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph at a pixel size, rasterised on first use; null when no font has it.
    [[nodiscard]] const Glyph* GetGlyph(char32_t cp, int pixelSize);
    // The same glyph on the newest atlas page, rasterised again there when it first went onto an
    // older one. A label draws from a single page, so a text whose glyphs landed on several pages
    // moves them all onto the newest. Placing the copy can itself open a page; call again then.
    [[nodiscard]] const Glyph* GetGlyphOnNewestPage(char32_t cp, int pixelSize);
    // Pixels from the baseline up to the top of a line, and the whole line's height.
    [[nodiscard]] float Ascender(int pixelSize);
    [[nodiscard]] float LineHeight(int pixelSize);
    [[nodiscard]] const std::string& name() const { return name_; }

    // Every atlas page; a label draws from the page its glyphs are on.
    [[nodiscard]] static std::size_t AtlasPageCount();
    static constexpr int kAtlasSize = 2048;

  private:
    struct Impl;
    explicit Font(std::string name);
    bool HasGlyph(char32_t cp) const;
    // Renders the glyph and places it on the newest page; false when FreeType cannot load it.
    bool Rasterise(char32_t cp, int pixelSize, Glyph& out);
    // The glyph kept under key, else made and kept: taken from the body font by fromBody when
    // this font lacks the character, else rasterised here; failed when neither gives one.
    const Glyph* Keep(std::uint64_t key, char32_t cp, int pixelSize,
                      const Glyph* (Font::*fromBody)(char32_t, int), const Glyph* failed);
    std::string name_;
    std::unique_ptr<Impl> impl_;
    std::map<std::uint64_t, Glyph> glyphs_;
};

}  // namespace eng
