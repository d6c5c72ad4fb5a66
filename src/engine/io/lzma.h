#pragma once
// LZMA compression of byte strings in the classic ".lzma" form: a 13-byte header (the properties
// byte, the dictionary size and the uncompressed size, little-endian) and the LZMA stream without
// an end marker. `xz --format=lzma` reads and writes the same form.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Lzma {
  public:
    // 8 MiB, the dictionary the format's other writers use; a larger one from outside is refused.
    static constexpr std::size_t kDictionaryBytes = std::size_t{8} << 20;
    static constexpr std::size_t kHeaderBytes = 13;

    // The .lzma form of bytes (lc 3, lp 0, pb 2, 8 MiB dictionary); none only when the encoder
    // cannot run (out of memory).
    [[nodiscard]] static std::optional<std::string> Compress(std::string_view bytes);
    // The bytes of a .lzma text, with or without a known size and end marker. None, with a
    // one-line fault when asked, for a short or damaged input or one that would give more than
    // maxBytes.
    [[nodiscard]] static std::optional<std::string> Decompress(std::string_view packed, std::size_t maxBytes,
                                                               std::string* fault = nullptr);
};

}  // namespace eng
