/*
 * Compresses and decompresses whole byte strings through the engine's LZMA code. The stream
 * versions read their input completely into memory, call the string versions and then write the
 * result.
 */
#include "platform/voice/zip.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "engine/io/lzma.h"

namespace mj {

namespace {
// Returns false so that a caller can record the reason and fail in one expression; fault may be
// null.
bool Fail(std::string* fault, std::string why) {
    if (fault) *fault = std::move(why);
    return false;
}
}  // namespace

std::optional<std::string> Zip::ZipDate(std::string_view bytes) {
    return eng::Lzma::Compress(bytes);
}

bool Zip::ZipDate(std::istream& in, std::ostream& out) {
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    auto packed = ZipDate(bytes);
    if (!packed) return false;
    const std::string_view view = *packed;
    out.write(view.data(), static_cast<std::streamsize>(view.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> Zip::UnZipDate(std::string_view packed, std::size_t maxBytes, std::string* fault) {
    // Lengths 0 to 4 give the first message and 5 to 12 the second; from 13 bytes on the decoder
    // judges the input.
    if (packed.size() < kPropertyBytes) {
        Fail(fault, "input .lzma is too short");
        return std::nullopt;
    }
    if (packed.size() < kPropertyBytes + kSizeBytes) {
        Fail(fault, "Can't Read 1");
        return std::nullopt;
    }
    return eng::Lzma::Decompress(packed, maxBytes, fault);
}

bool Zip::UnZipDate(std::istream& in, std::ostream& out, std::size_t maxBytes, std::string* fault) {
    const std::string packed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Fail(fault, "the input could not be read");
    auto bytes = UnZipDate(packed, maxBytes, fault);
    // Nothing has been written yet, so input that cannot be unpacked leaves the output untouched.
    if (!bytes) return false;
    const std::string_view view = *bytes;
    out.write(view.data(), static_cast<std::streamsize>(view.size()));
    return static_cast<bool>(out) || Fail(fault, "the output could not be written");
}

}  // namespace mj
