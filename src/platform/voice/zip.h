#pragma once
// The voice clips' packing: LZMA in the classic ".lzma" form (5 property bytes, the unpacked size
// as 8 bytes little-endian, the stream without an end marker), which `xz --format=lzma` reads.

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace mj {

class Zip {
  public:
    static constexpr std::size_t kPropertyBytes = 5;
    static constexpr std::size_t kSizeBytes = 8;

    // The packed form of bytes; none only when the encoder cannot run.
    [[nodiscard]] static std::optional<std::string> ZipDate(std::string_view bytes);
    // The same from stream to stream; false when reading, packing or writing fails.
    static bool ZipDate(std::istream& in, std::ostream& out);

    // The unpacked bytes. None, with the fault, for an input shorter than the property bytes
    // ("input .lzma is too short"), one without the whole size ("Can't Read 1"), a damaged stream,
    // or one that declares (or gives) more than maxBytes: that is refused before any room is made.
    [[nodiscard]] static std::optional<std::string> UnZipDate(std::string_view packed, std::size_t maxBytes,
                                                              std::string* fault = nullptr);
    static bool UnZipDate(std::istream& in, std::ostream& out, std::size_t maxBytes,
                          std::string* fault = nullptr);
};

}  // namespace mj
