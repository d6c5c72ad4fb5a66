/*
 * Packs and unpacks byte strings with liblzma, holding the whole input and the whole result in
 * memory. Packing writes the 13-byte header by hand and lets a raw encoder append the stream.
 * Unpacking reads the size and dictionary from the header, refuses what is too large, then gives
 * header and stream together to liblzma's own .lzma decoder. Both run the coder in a loop that
 * grows the output string a chunk at a time.
 */
#include "engine/io/lzma.h"

#include <lzma.h>

#include <algorithm>
#include <cstdint>

namespace eng {

namespace {
// These three go both into the encoder's options and into the header's first byte; the two must
// agree, or a decoder would read the stream with the wrong model.
constexpr std::uint32_t kLiteralContextBits = 3;
constexpr std::uint32_t kLiteralPositionBits = 0;
constexpr std::uint32_t kPositionBits = 2;
constexpr std::uint32_t kNiceLength = 128;
constexpr std::uint64_t kUnknownSize = UINT64_MAX;
// The decoder's memory: the dictionary and its tables, with room to spare.
constexpr std::uint64_t kDecoderMemory = std::uint64_t{64} << 20;
constexpr std::size_t kChunk = 1 << 16;

void PutLittle(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended: 00 00 80 00
// gives 0x800000, 8 MiB. The caller checks that the input is long enough.
std::uint64_t GetLittle(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return v;
}

bool Fail(std::string* fault, std::string why) {
    if (fault) *fault = std::move(why);
    return false;
}
}  // namespace

std::optional<std::string> Lzma::Compress(std::string_view bytes) {
    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) return std::nullopt;
    options.dict_size = static_cast<std::uint32_t>(kDictionaryBytes);
    options.lc = kLiteralContextBits;
    options.lp = kLiteralPositionBits;
    options.pb = kPositionBits;
    options.mode = LZMA_MODE_NORMAL;
    options.nice_len = kNiceLength;
    options.mf = LZMA_MF_BT4;
    options.ext_flags = 0;  // the size goes in the header, so no end marker
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) return std::nullopt;
    std::string out;
    // The properties byte: (2 * 5 + 0) * 9 + 3 = 93.
    out.push_back(static_cast<char>((kPositionBits * 5 + kLiteralPositionBits) * 9 + kLiteralContextBits));
    PutLittle(out, kDictionaryBytes, 4);
    PutLittle(out, bytes.size(), 8);
    stream.next_in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    stream.avail_in = bytes.size();
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        // The resize may move the string's buffer, so next_out is set anew each round; the second
        // resize cuts off the unused part of the chunk.
        const std::size_t start = out.size();
        out.resize(start + kChunk);
        stream.next_out = reinterpret_cast<std::uint8_t*>(out.data() + start);
        stream.avail_out = kChunk;
        ret = lzma_code(&stream, LZMA_FINISH);
        out.resize(start + kChunk - stream.avail_out);
    }
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::string> Lzma::Decompress(std::string_view packed, std::size_t maxBytes,
                                            std::string* fault) {
    if (packed.size() < kHeaderBytes) {
        Fail(fault, "shorter than the .lzma header");
        return std::nullopt;
    }
    const std::uint64_t size = GetLittle(packed, 5, 8);
    // Checked before the reserve below, so a header cannot claim more memory than maxBytes.
    if (size != kUnknownSize && size > maxBytes) {
        Fail(fault,
             "would unpack to " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));
        return std::nullopt;
    }
    if (GetLittle(packed, 1, 4) > kDictionaryBytes * 8) {
        Fail(fault, "dictionary larger than this reader allows");
        return std::nullopt;
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, kDecoderMemory) != LZMA_OK) {
        Fail(fault, "no decoder");
        return std::nullopt;
    }
    std::string out;
    if (size != kUnknownSize) out.reserve(static_cast<std::size_t>(size));
    stream.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
    stream.avail_in = packed.size();
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        const std::size_t start = out.size();
        // With maxBytes 10 the first room is 11 bytes: ten bytes of output still leave the decoder
        // space to report its end, while an eleventh proves the input too long.
        if (start >= maxBytes + 1) break;
        const std::size_t room =
            std::min(kChunk, maxBytes + 1 - start);  // one byte over tells a too long input
        out.resize(start + room);
        stream.next_out = reinterpret_cast<std::uint8_t*>(out.data() + start);
        stream.avail_out = room;
        ret = lzma_code(&stream, LZMA_FINISH);
        out.resize(start + room - stream.avail_out);
        // Input used up with output room to spare means the stream stops before its end, which is
        // reported as cut short.
        if (ret == LZMA_OK && stream.avail_in == 0 && stream.avail_out != 0) ret = LZMA_BUF_ERROR;
    }
    lzma_end(&stream);
    // Comes before the test of ret, which may still be LZMA_OK when the loop stopped at the limit.
    if (out.size() > maxBytes) {
        Fail(fault, "unpacks to more than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    if (ret != LZMA_STREAM_END) {
        Fail(fault,
             ret == LZMA_BUF_ERROR ? "cut short" : "damaged (" + std::to_string(static_cast<int>(ret)) + ")");
        return std::nullopt;
    }
    return out;
}

}  // namespace eng
