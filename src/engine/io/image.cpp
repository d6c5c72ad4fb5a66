#include "engine/io/image.h"

#include <algorithm>
#include <limits>

// The decoders stay private to this file, so that another user of these headers cannot clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace eng {

static_assert(Image::kMaxSide == STBI_MAX_DIMENSIONS);

namespace {

// The JPEG decoder writes a Huffman table's code lengths into a fixed array of 256 entries and
// trusts the counts a picture gives for them, so a damaged or hostile picture whose counts add
// up to more would write past that array. Such a picture is refused before it reaches the decoder.
// A table segment can only start at a marker: inside the coded data a 0xFF byte is always followed
// by 0x00 or a restart marker, so every 0xFF 0xC4 in the bytes begins a table segment.
bool HuffmanTablesFit(std::string_view bytes) {
    constexpr std::size_t kCodes = 256;
    constexpr std::size_t kCounts = 16;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() < 2 || at(0) != 0xFF || at(1) != 0xD8) return true;  // not a JPEG picture
    for (std::size_t i = 2; i + 3 < bytes.size(); ++i) {
        if (at(i) != 0xFF || at(i + 1) != 0xC4) continue;
        // The decoder goes by the segment's stated length and reads what lies past the picture's
        // end as zeros, so a table cut short counts what it has.
        const std::size_t end = i + 2 + ((std::size_t{at(i + 2)} << 8) | at(i + 3));
        std::size_t t = i + 4;
        while (t < end && t < bytes.size()) {
            std::size_t codes = 0;
            for (std::size_t c = 0; c < kCounts && t + 1 + c < bytes.size(); ++c) codes += at(t + 1 + c);
            if (codes > kCodes) return false;
            t += 1 + kCounts + codes;
        }
    }
    return true;
}

}  // namespace

std::optional<Image> Image::Decode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    if (!HuffmanTablesFit(bytes)) return std::nullopt;
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, kChannels);
    if (!data) return std::nullopt;
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kChannels);
    stbi_image_free(data);
    return image;
}

std::optional<Image::Size> Image::SizeOf(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    if (!HuffmanTablesFit(bytes)) return std::nullopt;
    Size s;
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &s.width, &s.height, &channels)) {
        return std::nullopt;
    }
    return s;
}

std::optional<std::string> Image::EncodePng() const {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels) {
        return std::nullopt;
    }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &out, width, height, kChannels, pixels.data(), width * kChannels)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace eng
