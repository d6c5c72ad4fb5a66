#include "engine/ui/sprites.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

constexpr int kPadding = 2;  // pixels between packed pictures; the edge is repeated into it
constexpr int kMinPageSize = 64;
constexpr std::size_t kDecodeThreads = 4;

struct Group {
    std::vector<std::shared_ptr<Texture>> pages;
    std::map<std::string, SpriteInfo, std::less<>> sprites;
    bool fromFiles = false;  // read again when asked for after a release
    bool preloaded = false;  // loaded ahead on purpose, to be warm when first shown: kept
};

std::map<std::string, Group, std::less<>>& Groups() {
    static std::map<std::string, Group, std::less<>> groups;
    return groups;
}

// Counts the replacements of groups' contents, so that a sprite looked up before one looks again.
std::uint64_t& Generation() {
    static std::uint64_t generation = 1;
    return generation;
}

// Whether anything but the group itself holds one of its pages.
bool PagesHeldOutside(const Group& g) {
    long held = 0;
    for (const auto& p : g.pages) held += p.use_count();
    long own = static_cast<long>(g.pages.size());
    for (const auto& [name, info] : g.sprites) own += info.page ? 1 : 0;
    return held > own;
}

[[maybe_unused]] const int kReleaser =
    Resources::AddReleaser("sprite groups", [] { return Sprites::ReleaseUnused(); });

// Borders of every sprite, read once from "art/sprites".
const nlohmann::json& Borders() {
    static const nlohmann::json borders = [] {
        auto text = Resources::Read("art/sprites", {".json"});
        if (!text) return nlohmann::json::object();
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object()) {
            Log::Error("Sprites.Borders: art/sprites is not a JSON object");
            return nlohmann::json::object();
        }
        return j;
    }();
    return borders;
}

glm::vec4 BorderOf(const std::string& fullName) {
    const auto& b = Borders();
    auto it = b.find(fullName);
    if (it == b.end() || !it->is_object()) return glm::vec4(0.0f);
    auto bo = it->find("border");
    if (bo == it->end() || !bo->is_array() || bo->size() != 4) return glm::vec4(0.0f);
    glm::vec4 r;
    for (int i = 0; i < 4; ++i) r[i] = (*bo)[i].is_number() ? (*bo)[i].get<float>() : 0.0f;
    return r;
}

// The width of a group's pages: the narrowest power of two that holds its widest picture and whose
// square could hold all of them, so that a group of a few small pictures does not fill, copy and
// upload a whole page of nothing.
int PageWidth(const std::vector<SpriteImage>& images) {
    std::size_t area = 0;
    int widest = 0;
    for (const SpriteImage& im : images) {
        area +=
            static_cast<std::size_t>(im.width + kPadding) * static_cast<std::size_t>(im.height + kPadding);
        widest = std::max(widest, im.width + 2 * kPadding);
    }
    int side = kMinPageSize;
    while (side < Sprites::kPageSize &&
           (side < widest || static_cast<std::size_t>(side) * static_cast<std::size_t>(side) < area)) {
        side *= 2;
    }
    return side;
}

bool FitsOnAPage(int width, int height) {
    return width + 2 * kPadding <= Sprites::kPageSize && height + 2 * kPadding <= Sprites::kPageSize;
}

struct Placed {
    std::size_t image;
    int page, x, y;
};
struct Layout {
    int width = 0;
    std::vector<int> heights;  // of each page, padding below the last shelf included
    std::vector<Placed> placed;
    std::vector<std::vector<std::uint8_t>> pages;
};

// Shelf packing: tallest first, left to right, a new shelf when a row is full, a new page when the
// page is. Each page is as tall as its shelves. The same pictures give the same pages, so a page
// can be made again from the files. Leaves in images what was packed, in the order placed.
Layout PackPages(const std::string& groupName, std::vector<SpriteImage>& images) {
    std::erase_if(images, [&](const SpriteImage& im) {
        if (im.width <= 0 || im.height <= 0 ||
            im.rgba.size() < static_cast<std::size_t>(im.width) * im.height * 4) {
            Log::Error("Sprites.Pack: {}/{} has a bad size {}x{}", groupName, im.name, im.width, im.height);
            return true;
        }
        // Pictures larger than a page (full-screen backgrounds) are drawn as textures, not sprites.
        return !FitsOnAPage(im.width, im.height);
    });
    std::sort(images.begin(), images.end(), [](const SpriteImage& a, const SpriteImage& b) {
        return a.height != b.height ? a.height > b.height : a.name < b.name;
    });
    Layout out;
    const int width = out.width = PageWidth(images);
    const int maxHeight = Sprites::kPageSize;
    std::vector<Placed>& placed = out.placed;
    std::vector<int>& heights = out.heights;
    int x = kPadding, y = kPadding, shelf = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const SpriteImage& im = images[i];
        if (heights.empty()) heights.push_back(0);
        if (x + im.width + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        if (y + im.height + kPadding > maxHeight) {
            heights.push_back(0);
            x = y = kPadding;
            shelf = 0;
        }
        placed.push_back({i, static_cast<int>(heights.size()) - 1, x, y});
        heights.back() = std::max(heights.back(), y + im.height + kPadding);
        x += im.width + kPadding;
        shelf = std::max(shelf, im.height);
    }
    std::vector<std::vector<std::uint8_t>>& pages = out.pages;
    pages.reserve(heights.size());
    for (int h : heights)
        pages.emplace_back(static_cast<std::size_t>(width) * static_cast<std::size_t>(h) * 4, 0);
    for (const Placed& p : placed) {
        const SpriteImage& im = images[p.image];
        auto& px = pages[static_cast<std::size_t>(p.page)];
        // Copy with the edge pixels repeated one pixel outwards, so that filtering never mixes in a
        // neighbour.
        for (int yy = -1; yy <= im.height; ++yy) {
            const int sy = std::clamp(yy, 0, im.height - 1);
            std::uint8_t* row = px.data() + (static_cast<std::size_t>(p.y + yy) * width + p.x) * 4;
            const std::uint8_t* src = im.rgba.data() + static_cast<std::size_t>(sy) * im.width * 4;
            std::copy_n(src, 4, row - 4);
            std::copy_n(src, static_cast<std::size_t>(im.width) * 4, row);
            std::copy_n(src + static_cast<std::size_t>(im.width - 1) * 4, 4,
                        row + static_cast<std::size_t>(im.width) * 4);
        }
    }
    return out;
}

void Pack(const std::string& groupName, std::vector<SpriteImage> images, Group& g) {
    Layout lay = PackPages(groupName, images);
    const int width = lay.width;
    const auto& heights = lay.heights;
    const auto& placed = lay.placed;
    auto& pages = lay.pages;
    g.pages.clear();
    g.sprites.clear();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto t = Texture::Create(width, heights[i], Texture::Format::RGBA8, std::move(pages[i]));
        if (t) t->Prepare();
        g.pages.push_back(std::move(t));
    }
    for (const Placed& p : placed) {
        const SpriteImage& im = images[p.image];
        SpriteInfo s;
        s.name = groupName + "/" + im.name;
        s.page = g.pages[static_cast<std::size_t>(p.page)];
        const float fw = static_cast<float>(width);
        const float fh = static_cast<float>(heights[static_cast<std::size_t>(p.page)]);
        s.uv = {p.x / fw, p.y / fh, (p.x + im.width) / fw, (p.y + im.height) / fh};
        s.size = {im.width / im.pixelsPerUnit, im.height / im.pixelsPerUnit};
        s.border = im.border;
        g.sprites.emplace(im.name, std::move(s));
    }
}

// The decoded picture of a file, or none when it is too large for a page (drawn as a texture of its
// own, so left undecoded) or cannot be read.
struct Decoded {
    std::optional<Image> image;
    bool tooLarge = false;
};

Decoded DecodeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (const auto size = Image::SizeOf(bytes); size && !FitsOnAPage(size->width, size->height)) {
        return {std::nullopt, true};
    }
    return {Image::Decode(bytes), false};
}

// Decodes the files on a few threads: a group's pictures are independent, and decoding is most of
// what loading a group costs.
std::vector<Decoded> DecodeFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<Decoded> out(files.size());
    const std::size_t threads = std::min<std::size_t>(
        {kDecodeThreads, std::max(1u, std::thread::hardware_concurrency()), files.size()});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) out[i] = DecodeFile(files[i]);
    };
    {
        std::vector<std::jthread> workers;
        for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    return out;
}

std::vector<SpriteImage> ReadGroup(const std::string& group) {
    std::vector<std::string> names;
    std::vector<std::filesystem::path> files;
    std::set<std::string> seen;
    for (const auto& root : Resources::Roots()) {
        std::error_code ec;
        const auto dir = root / "art" / group;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            if (e.path().extension() != ".png") continue;
            std::string name = e.path().stem().string();
            if (!seen.insert(name).second) continue;  // the first root wins
            names.push_back(std::move(name));
            files.push_back(e.path());
        }
    }
    auto decoded = DecodeFiles(files);
    std::vector<SpriteImage> images;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (decoded[i].tooLarge) continue;
        if (!decoded[i].image) {
            Log::Error("Sprites.LoadGroup: art/{}/{}.png cannot be decoded", group, names[i]);
            continue;
        }
        SpriteImage im;
        im.name = names[i];
        im.width = decoded[i].image->width;
        im.height = decoded[i].image->height;
        im.rgba = std::move(decoded[i].image->pixels);
        im.border = BorderOf(group + "/" + names[i]);
        images.push_back(std::move(im));
    }
    return images;
}

void LoadGroup(const std::string& group) {
    Group& g = Groups()[group];
    Pack(group, ReadGroup(group), g);
    g.fromFiles = true;
    // A page the screen no longer shows may give back its display copy; it is packed again from
    // the same files when shown next.
    for (std::size_t i = 0; i < g.pages.size(); ++i) {
        if (!g.pages[i]) continue;
        g.pages[i]->SetRemake([group, i, w = g.pages[i]->width(), h = g.pages[i]->height()] {
            auto images = ReadGroup(group);
            Layout lay = PackPages(group, images);
            if (i >= lay.pages.size() || lay.width != w || lay.heights[i] != h)
                return std::vector<std::uint8_t>{};
            return std::move(lay.pages[i]);
        });
    }
}

}  // namespace

const SpriteInfo* Sprites::Find(std::string_view fullName) {
    const auto slash = fullName.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    const std::string group(fullName.substr(0, slash));
    auto it = Groups().find(group);
    if (it == Groups().end()) {
        LoadGroup(group);
        it = Groups().find(group);
    }
    auto s = it->second.sprites.find(fullName.substr(slash + 1));
    return s == it->second.sprites.end() ? nullptr : &s->second;
}

void Sprites::Preload(std::string_view group) {
    if (Groups().find(group) == Groups().end()) LoadGroup(std::string(group));
    if (auto it = Groups().find(group); it != Groups().end()) it->second.preloaded = true;
}

void Sprites::AddGroup(const std::string& group, std::vector<SpriteImage> images) {
    Group& g = Groups()[group];
    Pack(group, std::move(images), g);
    g.fromFiles = false;
    ++Generation();
}

std::size_t Sprites::PageCount(std::string_view group) {
    auto it = Groups().find(group);
    return it == Groups().end() ? 0 : it->second.pages.size();
}

void Sprites::Clear() {
    Groups().clear();
    ++Generation();
}

std::size_t Sprites::ReleaseUnused() {
    return static_cast<std::size_t>(std::erase_if(Groups(), [](const auto& entry) {
        return entry.second.fromFiles && !entry.second.preloaded && !PagesHeldOutside(entry.second);
    }));
}

// ---- UISprite

void UISprite::SetSprite(std::string name) {
    if (name == spriteName_) return;
    spriteName_ = std::move(name);
    looked_ = false;
    cached_ = nullptr;
    page_.reset();
    MarkChanged();
}

const SpriteInfo* UISprite::sprite() const {
    if (!looked_ || generation_ != Generation()) {
        looked_ = true;
        generation_ = Generation();
        cached_ = spriteName_.empty() ? nullptr : Sprites::Find(spriteName_);
        page_ = cached_ ? cached_->page : nullptr;
        if (!cached_ && !spriteName_.empty()) Log::Warning("UISprite.sprite: no sprite {}", spriteName_);
    }
    return cached_;
}

void UISprite::Prepare(float /*pixelsPerUnit*/) {
    if (looked_ && generation_ != Generation()) MarkChanged();
}

void UISprite::SetType(Type t) {
    if (t != type_) {
        type_ = t;
        MarkChanged();
    }
}
void UISprite::SetFillDirection(FillDirection d) {
    if (d != fillDirection_) {
        fillDirection_ = d;
        MarkChanged();
    }
}
void UISprite::SetFillAmount(float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    if (f != fillAmount_) {
        fillAmount_ = f;
        MarkChanged();
    }
}
void UISprite::SetInvert(bool i) {
    if (i != invert_) {
        invert_ = i;
        MarkChanged();
    }
}
void UISprite::SetFlip(Flip f) {
    if (f != flip_) {
        flip_ = f;
        MarkChanged();
    }
}

void UISprite::MakePixelPerfect() {
    if (const SpriteInfo* s = sprite()) SetSize(s->size.x, s->size.y);
}

Texture* UISprite::mainTexture() const {
    const SpriteInfo* s = sprite();
    return s ? s->page.get() : nullptr;
}

namespace {

// uv corners of a picture: (u0, v at the bottom), (u1, v at the top), after flips.
void FlippedUV(glm::vec4 uv, UISprite::Flip f, glm::vec2& bl, glm::vec2& tr) {
    bl = {uv.x, uv.w};
    tr = {uv.z, uv.y};
    if (f == UISprite::Flip::Horizontally || f == UISprite::Flip::Both) std::swap(bl.x, tr.x);
    if (f == UISprite::Flip::Vertically || f == UISprite::Flip::Both) std::swap(bl.y, tr.y);
}

// A fan from the centre over the part of the rectangle that a clockwise sweep from the top covers.
void RadialFill(UIGeometry& out, const UIRectF& r, glm::vec2 uvBL, glm::vec2 uvTR, float amount, bool ccw,
                std::uint32_t color) {
    if (amount <= 0.0f) return;
    const glm::vec2 c{(r.xMin + r.xMax) * 0.5f, (r.yMin + r.yMax) * 0.5f};
    const glm::vec2 half{r.width() * 0.5f, r.height() * 0.5f};
    auto uvAt = [&](glm::vec2 p) {
        const float tx = r.width() > 0 ? (p.x - r.xMin) / r.width() : 0;
        const float ty = r.height() > 0 ? (p.y - r.yMin) / r.height() : 0;
        return glm::vec2(uvBL.x + (uvTR.x - uvBL.x) * tx, uvBL.y + (uvTR.y - uvBL.y) * ty);
    };
    // The point where a ray at angle a (0 at the top, growing clockwise) leaves the rectangle.
    auto edge = [&](float a) {
        const glm::vec2 d{std::sin(a) * (ccw ? -1.0f : 1.0f), std::cos(a)};
        const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return c + d * std::min(sx, sy);
    };
    const float total = amount * 2.0f * std::numbers::pi_v<float>;
    // Corners sit at the angles of the diagonals; step through them so that edges stay straight.
    std::vector<float> angles{0.0f};
    const float diag = std::atan2(half.x, half.y);
    for (float k : {diag, std::numbers::pi_v<float> - diag, std::numbers::pi_v<float> + diag,
                    2.0f * std::numbers::pi_v<float> - diag}) {
        if (k < total) angles.push_back(k);
    }
    angles.push_back(total);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 p0 = edge(angles[i]), p1 = edge(angles[i + 1]);
        for (glm::vec2 p : {c, p0, p1}) out.vertices.push_back({glm::vec3(p, 0.0f), uvAt(p), color});
    }
}

}  // namespace

void UISprite::Fill(UIGeometry& out, const UIFillContext& ctx) {
    const SpriteInfo* s = sprite();
    if (!s) return;
    const UIRectF r = localRect();
    const std::uint32_t col = FinalColor(ctx);
    glm::vec2 bl, tr;
    FlippedUV(s->uv, flip_, bl, tr);
    if (type_ == Type::Simple || (type_ == Type::Sliced && s->border == glm::vec4(0.0f))) {
        out.Quad({r.xMin, r.yMin}, {r.xMax, r.yMax}, bl, tr, col);
        return;
    }
    if (type_ == Type::Sliced) {
        // Border order: left, top, right, bottom. Shrink the borders when the widget is smaller.
        float bL = s->border.x, bT = s->border.y, bR = s->border.z, bB = s->border.w;
        if (bL + bR > r.width() && bL + bR > 0) {
            const float k = r.width() / (bL + bR);
            bL *= k;
            bR *= k;
        }
        if (bT + bB > r.height() && bT + bB > 0) {
            const float k = r.height() / (bT + bB);
            bT *= k;
            bB *= k;
        }
        const float xs[4] = {r.xMin, r.xMin + bL, r.xMax - bR, r.xMax};
        const float ys[4] = {r.yMin, r.yMin + bB, r.yMax - bT, r.yMax};
        const float du = (tr.x - bl.x) / s->size.x, dv = (tr.y - bl.y) / s->size.y;
        const float us[4] = {bl.x, bl.x + s->border.x * du, tr.x - s->border.z * du, tr.x};
        const float vs[4] = {bl.y, bl.y + s->border.w * dv, tr.y - s->border.y * dv, tr.y};
        for (int iy = 0; iy < 3; ++iy) {
            for (int ix = 0; ix < 3; ++ix) {
                if (xs[ix + 1] <= xs[ix] || ys[iy + 1] <= ys[iy]) continue;
                out.Quad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]},
                         {us[ix + 1], vs[iy + 1]}, col);
            }
        }
        return;
    }
    // Filled.
    const float f = fillAmount_;
    if (fillDirection_ == FillDirection::Radial360) {
        RadialFill(out, r, bl, tr, f, invert_, col);
        return;
    }
    UIRectF q = r;
    glm::vec2 a = bl, b = tr;
    if (fillDirection_ == FillDirection::Horizontal) {
        if (!invert_) {
            q.xMax = r.xMin + r.width() * f;
            b.x = bl.x + (tr.x - bl.x) * f;
        } else {
            q.xMin = r.xMax - r.width() * f;
            a.x = tr.x - (tr.x - bl.x) * f;
        }
    } else {
        if (!invert_) {
            q.yMax = r.yMin + r.height() * f;
            b.y = bl.y + (tr.y - bl.y) * f;
        } else {
            q.yMin = r.yMax - r.height() * f;
            a.y = tr.y - (tr.y - bl.y) * f;
        }
    }
    if (!q.Empty()) out.Quad({q.xMin, q.yMin}, {q.xMax, q.yMax}, a, b, col);
}

// ---- UITexture

void UITexture::SetTexture(std::shared_ptr<Texture> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    MarkChanged();
}

void UITexture::SetUVRect(const glm::vec4& r) {
    if (r == uvRect_) return;
    uvRect_ = r;
    MarkChanged();
}

void UITexture::SetFlip(UISprite::Flip f) {
    if (f == flip_) return;
    flip_ = f;
    MarkChanged();
}

void UITexture::Fill(UIGeometry& out, const UIFillContext& ctx) {
    if (!texture_) return;
    const UIRectF r = localRect();
    glm::vec2 bl, tr;
    FlippedUV({uvRect_.x, uvRect_.y, uvRect_.x + uvRect_.z, uvRect_.y + uvRect_.w}, flip_, bl, tr);
    out.Quad({r.xMin, r.yMin}, {r.xMax, r.yMax}, bl, tr, FinalColor(ctx));
}

}  // namespace eng
