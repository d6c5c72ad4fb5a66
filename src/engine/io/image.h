#pragma once
// Pictures in memory: 8-bit RGBA, rows from the top, and their PNG and JPEG files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Image {
    static constexpr int kChannels = 4;
    // Files larger than this on either side are refused: a downloaded header must not ask for
    // gigabytes.
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // The picture of a PNG or JPEG file's bytes; none when they are neither, damaged or too large.
    [[nodiscard]] static std::optional<Image> Decode(std::string_view bytes);
    // The width and height a PNG or JPEG file declares, read from its header without decoding it;
    // none when the bytes are neither.
    struct Size {
        int width = 0;
        int height = 0;
    };
    [[nodiscard]] static std::optional<Size> SizeOf(std::string_view bytes);
    // The PNG file of the picture; none for an empty or inconsistent picture.
    [[nodiscard]] std::optional<std::string> EncodePng() const;
};

}  // namespace eng
