#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/gpu.h"

namespace eng {

namespace {

int BytesPerPixel(Texture::Format f) {
    return f == Texture::Format::RGBA8 ? 4 : 1;
}

// Blending works on premultiplied colour, so that filtering never bleeds the colour of clear
// pixels into the edges of what is drawn. Most pixels of art are either clear or opaque, and those
// need no arithmetic.
void Premultiply(std::uint8_t* rgba, std::size_t count) {
    for (std::uint8_t* p = rgba; p != rgba + count * 4; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
    }
}

// The next level of a mipmap chain: each pixel the mean of the two by two it stands for, the last
// row or column repeated where a side is odd. Made here because the software renderer's own
// generation costs many times more.
std::vector<std::uint8_t> HalfSize(const std::vector<std::uint8_t>& src, int w, int h, int bpp, int& outW,
                                   int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(outW) * static_cast<std::size_t>(outH) *
                                  static_cast<std::size_t>(bpp));
    auto at = [&](int x, int y) {
        return src.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                   static_cast<std::size_t>(bpp);
    };
    std::uint8_t* d = out.data();
    for (int y = 0; y < outH; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < outW; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *e = at(x1, y1);
            for (int k = 0; k < bpp; ++k)
                *d++ = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + e[k] + 2) / 4);
        }
    }
    return out;
}

// A rectangle into the bound texture, which has been uploaded whole before.
void UploadRect(Texture::Format f, int x, int y, int w, int h, const std::uint8_t* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (f == Texture::Format::RGBA8) {
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        std::vector<std::uint8_t> pm(pixels, pixels + count * 4);
        Premultiply(pm.data(), count);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
}

// Every texture alive, so that a release can find the display copies that nothing shows.
std::vector<std::weak_ptr<Texture>>& Live() {
    static std::vector<std::weak_ptr<Texture>> live;
    return live;
}
void Track(const std::shared_ptr<Texture>& t) {
    auto& live = Live();
    // Forget the dead ones now and then, so that the list does not grow with every picture made.
    if (live.size() >= 64 && (live.size() & (live.size() - 1)) == 0)
        std::erase_if(live, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    live.push_back(t);
}
std::uint64_t& FramesStarted() {
    static std::uint64_t n = 0;
    return n;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, Format format, const std::uint8_t* pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->format_ = format;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                          static_cast<std::size_t>(BytesPerPixel(format));
    if (pixels) {
        t->pixels_.assign(pixels, pixels + n);
    } else {
        t->pixels_.assign(n, 0);
    }
    Track(t);
    return t;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Format format,
                                         std::vector<std::uint8_t> pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                          static_cast<std::size_t>(BytesPerPixel(format));
    if (pixels.size() != n) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->width_ = width;
    t->height_ = height;
    t->format_ = format;
    t->pixels_ = std::move(pixels);
    Track(t);
    return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Log::Error("Texture.Load: {}: cannot open the file", path);
        return nullptr;
    }
    auto t = FromEncoded(bytes->data(), bytes->size(), path);
    if (t) {
        const int w = t->width_, h = t->height_;
        // The same file again; a file that changed size or went meanwhile gives nothing, and the
        // texture then draws blank rather than stretched.
        t->remake_ = [path, w, h]() -> std::vector<std::uint8_t> {
            const auto again = ReadFile(path);
            if (!again) return {};
            auto image =
                Image::Decode(std::string_view(reinterpret_cast<const char*>(again->data()), again->size()));
            if (!image || image->width != w || image->height != h) return {};
            return std::move(image->pixels);
        };
    }
    return t;
}

std::shared_ptr<Texture> Texture::FromEncoded(const std::uint8_t* data, std::size_t size,
                                              const std::string& what) {
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Error("Texture.FromEncoded: {}: no data", what);
        return nullptr;
    }
    auto image = Image::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image) {
        Log::Error("Texture.FromEncoded: {}: not a picture this client reads", what);
        return nullptr;
    }
    const int w = image->width;
    const int h = image->height;
    return Create(w, h, Format::RGBA8, std::move(image->pixels));
}

Texture::~Texture() {
    if (id_ && context_ == gpu::Context()) glDeleteTextures(1, &id_);
}

void Texture::Update(int x, int y, int w, int h, const std::uint8_t* pixels) {
    Write(x, y, w, h, pixels, true);
}

void Texture::UpdateUnused(int x, int y, int w, int h, const std::uint8_t* pixels) {
    Write(x, y, w, h, pixels, mipmaps);
}

void Texture::Write(int x, int y, int w, int h, const std::uint8_t* pixels, bool seen) {
    if (!pixels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return;
    const int bpp = BytesPerPixel(format_);
    if (seen) version_ = NewVersion();
    remake_ = nullptr;  // the pixels are no longer what it would make
    dropped_ = false;
    if (!pixels_.empty()) {
        for (int row = 0; row < h; ++row) {
            const auto at = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)) *
                            static_cast<std::size_t>(bpp);
            std::memcpy(&pixels_[at], pixels + static_cast<std::ptrdiff_t>(row) * w * bpp,
                        static_cast<std::size_t>(w) * static_cast<std::size_t>(bpp));
        }
        dirty_ = true;
        return;
    }
    if (id_ && context_ == gpu::Context()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id_);
        UploadRect(format_, x, y, w, h, pixels);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    }
}

std::uint64_t Texture::NewVersion() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

void Texture::Shown() {
    drawnInFrame_ = FramesStarted();
    drawnAt_ = Clock::Now();
}

void Texture::Bind(int unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (context_ != gpu::Context()) {
        id_ = 0;  // made in a context that is gone
        context_ = gpu::Context();
        dirty_ = true;
    }
    drawnInFrame_ = FramesStarted();
    drawnAt_ = Clock::Now();
    if (dropped_) {
        dropped_ = false;
        if (remake_ && pixels_.empty()) {
            pixels_ = remake_();
            const std::size_t n = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                                  static_cast<std::size_t>(BytesPerPixel(format_));
            if (pixels_.size() != n) {
                Log::Error("Texture.Bind: a {} x {} picture could not be made again", width_, height_);
                pixels_.assign(n, 0);
            }
            dirty_ = true;
        }
    }
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    if (dirty_ && !pixels_.empty()) UploadKept();
}

namespace {
// What the screen does not show goes back at a release, and is made again when it is shown.
[[maybe_unused]] const int kReleaser = Resources::AddReleaser("pictures off the screen", [] {
    const Texture::Dropped d = Texture::DropUndrawn();
    if (d.count > 0) Log::Info("Texture.DropUndrawn: {} display copies, {} KB", d.count, d.bytes / 1024);
    return d.count;
});
}  // namespace

void Texture::FrameStarted() {
    ++FramesStarted();
}

Texture::Dropped Texture::DropUndrawn() {
    Dropped d;
    const std::uint64_t last = FramesStarted();
    auto& live = Live();
    std::erase_if(live, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    for (const auto& w : live) {
        const auto t = w.lock();
        if (!t || !t->remake_ || t->dropped_ || t->drawnInFrame_ == 0 || t->drawnInFrame_ == last) continue;
        // A picture shown a moment ago is likely to be shown again soon (a form's skin between two
        // forms); making it again then would slow the opening down.
        if (Clock::Now() - t->drawnAt_ < kUndrawnSeconds) continue;
        if (!t->pixels_.empty() || !t->id_ || t->context_ != gpu::Context()) continue;
        glDeleteTextures(1, &t->id_);
        t->id_ = 0;
        t->dropped_ = true;
        ++d.count;
        const std::size_t base = static_cast<std::size_t>(t->width_) * static_cast<std::size_t>(t->height_) *
                                 static_cast<std::size_t>(BytesPerPixel(t->format_));
        d.bytes += t->mipmaps ? base + base / 3 : base;
    }
    return d;
}

void Texture::UploadKept() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The kept pixels go once uploaded, so they are premultiplied where they lie.
    if (format_ == Format::RGBA8) {
        Premultiply(pixels_.data(), pixels_.size() / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels_.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    }
    if (mipmaps) {
        // Premultiplied pixels average correctly, so the chain is made from what was uploaded.
        const bool rgba = format_ == Format::RGBA8;
        const int bpp = BytesPerPixel(format_);
        std::vector<std::uint8_t> level = std::move(pixels_);
        int w = width_, h = height_;
        for (GLint n = 1; w > 1 || h > 1; ++n) {
            int nw = 0, nh = 0;
            level = HalfSize(level, w, h, bpp, nw, nh);
            w = nw;
            h = nh;
            glTexImage2D(GL_TEXTURE_2D, n, rgba ? GL_RGBA8 : GL_R8, w, h, 0, rgba ? GL_RGBA : GL_RED,
                         GL_UNSIGNED_BYTE, level.data());
        }
    }
    const GLint mag = linear ? GL_LINEAR : GL_NEAREST;
    const GLint min = mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pixels_.clear();
    pixels_.shrink_to_fit();
    dirty_ = false;
}

bool Texture::Drawable() const {
    return !pixels_.empty() || (id_ && context_ == gpu::Context()) || (dropped_ && remake_);
}

void Texture::Prepare() {
    if (gpu::Context() == 0) return;
    if (context_ == gpu::Context() && id_ && !dirty_) return;
    GLint unit = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const std::uint64_t drawn = drawnInFrame_;  // uploading ahead is not being shown
    const double at = drawnAt_;
    Bind(0);
    drawnInFrame_ = drawn;
    drawnAt_ = at;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glActiveTexture(static_cast<GLenum>(unit));
}

}  // namespace eng
