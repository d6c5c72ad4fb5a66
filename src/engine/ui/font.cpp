/*
 * Turns a character and a pixel size into a bitmap placed in a shared atlas. A lookup by name
 * opens a face once and remembers the outcome, even a failure. Each glyph request then looks in
 * the font's own map; on a miss it borrows from the body font or renders with FreeType, copies the
 * coverage into the last atlas page and keeps the metrics and uvs. All state sits in
 * function-local statics with no locking, so calls must not overlap between threads.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

struct FontFile {
    std::string path;
    int index = 0;
};

// Built on first call, so registering a font works even during static initialisation. The
// transparent comparator lets a string_view be looked up without making a string.
std::map<std::string, FontFile, std::less<>>& Files() {
    static std::map<std::string, FontFile, std::less<>> files{
        {"body", {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0}},
        {"title", {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Bold.ttf", 0}},
        {"title-regular", {"/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf", 0}},
    };
    return files;
}

std::map<std::string, std::unique_ptr<Font>, std::less<>>& Loaded() {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    return fonts;
}

FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        // Tried once: after a failure the null handle stays for the run and no font can be opened.
        if (FT_Init_FreeType(&l) != 0) Log::Error("Font.Library: FreeType cannot start");
        return l;
    }();
    return lib;
}

// Shelf-packed coverage pages; pixels stay on the CPU side so that new glyphs can be added.
struct Atlas {
    struct Page {
        std::shared_ptr<Texture> texture;
        // x and y are where the next bitmap goes, shelf is the tallest bitmap in the current row.
        // Starting at 1 leaves an empty border texel.
        int x = 1, y = 1, shelf = 0;
    };
    std::vector<Page> pages;

    // Places a bitmap; returns the page and top-left position.
    Page* Place(int w, int h, int& px, int& py) {
        constexpr int kGap = 2;
        const int size = Font::kAtlasSize;
        if (pages.empty()) AddPage();
        Page* p = &pages.back();
        // A bitmap that would pass the right edge starts a new row: at x 2030 with width 20, 2030
        // + 20 + 2 exceeds 2048. The row below starts under the tallest bitmap of this one.
        if (p->x + w + kGap > size) {
            p->x = 1;
            p->y += p->shelf + kGap;
            p->shelf = 0;
        }
        // Only the last page is ever filled; room left on earlier pages is not used again.
        if (p->y + h + kGap > size) {
            AddPage();
            // Adding a page can move the vector's storage, so the old pointer must not be used.
            p = &pages.back();
        }
        px = p->x;
        py = p->y;
        p->x += w + kGap;
        p->shelf = std::max(p->shelf, h);
        return p;
    }
    void AddPage() {
        // Zero coverage everywhere, so the gaps between glyphs draw nothing.
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(Font::kAtlasSize) * Font::kAtlasSize,
                                              0);
        Page p;
        p.texture =
            Texture::Create(Font::kAtlasSize, Font::kAtlasSize, Texture::Format::Alpha8, zeros.data());
        pages.push_back(std::move(p));
    }
};

Atlas& SharedAtlas() {
    static Atlas atlas;
    return atlas;
}

}  // namespace

struct Font::Impl {
    FT_Face face = nullptr;
    int size = 0;
    void SetSize(int px) {
        // A face has one current size, shared by rendering and line metrics, so both set it before
        // reading anything.
        if (px != size) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
            size = px;
        }
    }
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

// Replaces an earlier entry of that name, but a font already loaded, or one that failed to open,
// is not looked up here again.
void Font::Register(std::string name, std::string path, int faceIndex) {
    Files()[std::move(name)] = {std::move(path), faceIndex};
}

Font* Font::Get(std::string_view name) {
    auto it = Loaded().find(name);
    // May be a null entry, which is a remembered failure: the file is not tried and logged again.
    if (it != Loaded().end()) return it->second.get();
    auto f = Files().find(name);
    // An unknown name is not remembered, so it can still be registered later.
    if (f == Files().end() || !Library()) return nullptr;
    std::unique_ptr<Font> font(new Font(std::string(name)));
    font->impl_ = std::make_unique<Impl>();
    if (FT_New_Face(Library(), f->second.path.c_str(), f->second.index, &font->impl_->face) != 0) {
        Log::Error("Font.Get: cannot open {} for font {}", f->second.path, name);
        font->impl_->face = nullptr;
        Loaded().emplace(std::string(name), nullptr);
        return nullptr;
    }
    Font* raw = font.get();
    Loaded().emplace(std::string(name), std::move(font));
    return raw;
}

Font::Font(std::string name) : name_(std::move(name)) {}
Font::~Font() = default;

bool Font::HasGlyph(char32_t cp) const {
    // FreeType returns index 0 for a character the face does not map.
    return impl_ && impl_->face && FT_Get_Char_Index(impl_->face, cp) != 0;
}

const Glyph* Font::Keep(std::uint64_t key, char32_t cp, int pixelSize,
                        const Glyph* (Font::*fromBody)(char32_t, int), const Glyph* failed) {
    // Map nodes do not move when others are added, so returned glyph pointers stay valid.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (!impl_ || !impl_->face) return failed;
    // Space and control characters are not borrowed. If the body font lacks the character too,
    // rendering goes on here with the face's glyph 0.
    if (!HasGlyph(cp) && cp > 0x20) {
        Font* body = name_ != "body" ? Get("body") : nullptr;
        if (body && body->HasGlyph(cp)) {
            const Glyph* g = (body->*fromBody)(cp, pixelSize);
            if (!g) return failed;
            // The copy shares the body glyph's atlas area, so borrowing takes no extra room.
            return &glyphs_.emplace(key, *g).first->second;
        }
    }
    Glyph g;
    if (!Rasterise(cp, pixelSize, g)) return failed;
    return &glyphs_.emplace(key, g).first->second;
}

const Glyph* Font::GetGlyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // The size fills the low 16 bits: U+0041 at size 24 gives 0x410018. The clamp to 512 keeps it
    // clear of the code point.
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(pixelSize);
    return Keep(key, cp, pixelSize, &Font::GetGlyph, nullptr);
}

const Glyph* Font::GetGlyphOnNewestPage(char32_t cp, int pixelSize) {
    const Glyph* first = GetGlyph(cp, pixelSize);
    Atlas& atlas = SharedAtlas();
    if (!first || !first->page || atlas.pages.empty() || first->page == atlas.pages.back().texture.get())
        return first;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Copies are keyed by the page count they were made at, above the code point and size.
    constexpr int kPageShift = 40;
    // A code point needs 21 bits, so cp << 16 ends below bit 40. The page count is at least 1
    // here, so the key never equals a plain one.
    const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(pixelSize) |
                              (static_cast<std::uint64_t>(atlas.pages.size()) << kPageShift);
    return Keep(key, cp, pixelSize, &Font::GetGlyphOnNewestPage, first);
}

bool Font::Rasterise(char32_t cp, int pixelSize, Glyph& g) {
    if (!impl_ || !impl_->face) return false;
    impl_->SetSize(pixelSize);
    if (FT_Load_Char(impl_->face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g = Glyph{};
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    // FreeType advances are in 1/64 pixel: 640 means 10 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A space has no bitmap: it keeps its advance and a null page and takes no atlas room.
    if (g.width > 0 && g.height > 0) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(g.width) * g.height);
        // Bitmap rows lie pitch bytes apart, which can differ from the width, so they are packed
        // row by row.
        for (int y = 0; y < g.height; ++y) {
            std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch, g.width,
                        px.data() + static_cast<std::size_t>(y) * g.width);
        }
        int x0 = 0, y0 = 0;
        auto* page = SharedAtlas().Place(g.width, g.height, x0, y0);
        // Free room on the page, two texels from any other glyph: no glyph drawn so far samples it.
        page->texture->UpdateUnused(x0, y0, g.width, g.height, px.data());
        const float s = static_cast<float>(kAtlasSize);
        g.uv0 = {x0 / s, y0 / s};
        g.uv1 = {(x0 + g.width) / s, (y0 + g.height) / s};
        g.page = page->texture.get();
    }
    return true;
}

float Font::Ascender(int pixelSize) {
    if (!impl_ || !impl_->face) return static_cast<float>(pixelSize);
    // The metrics belong to the face's current size, so it is set first; they too are in 1/64
    // pixel.
    impl_->SetSize(std::clamp(pixelSize, 1, 512));
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::LineHeight(int pixelSize) {
    if (!impl_ || !impl_->face) return static_cast<float>(pixelSize);
    impl_->SetSize(std::clamp(pixelSize, 1, 512));
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

std::size_t Font::AtlasPageCount() {
    return SharedAtlas().pages.size();
}

}  // namespace eng
