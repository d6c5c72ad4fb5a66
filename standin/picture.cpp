#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace standin {

namespace {

constexpr int kMinSide = 32;
constexpr std::size_t kStoredBlockMax = 65535;  // the largest stored deflate block
constexpr std::uint32_t kAdlerModulus = 65521;

std::uint32_t Crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PutBig32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    PutBig32(png, Crc32(body));
}

// The zlib stream of raw bytes in stored (uncompressed) deflate blocks.
std::string Zlib(const std::string& raw) {
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % kAdlerModulus;
        b = (b + a) % kAdlerModulus;
    }
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kStoredBlockMax, raw.size() - at);
        const bool last = at + n == raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    PutBig32(z, (b << 16) | a);
    return z;
}

// Deflate's fixed codes, written in a stream of bits filled from each byte's lowest bit; a code
// goes in from its highest bit.
class Bits {
  public:
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    std::string Done() {
        if (filled_ != 0) out_ += static_cast<char>(byte_);
        return std::move(out_);
    }

  private:
    void Bit(std::uint32_t b) {
        byte_ |= b << filled_;
        if (++filled_ == 8) {
            out_ += static_cast<char>(byte_);
            byte_ = 0;
            filled_ = 0;
        }
    }
    std::string out_;
    std::uint32_t byte_ = 0;
    int filled_ = 0;
};

// The zlib stream of n zero bytes: one literal, then back-references of the longest length one
// byte back, so that megabytes of zeros take a few kilobytes.
std::string ZlibZeros(std::size_t n) {
    constexpr std::uint32_t kLiteralZero = 0x30, kLength258 = 0xC5;  // 8-bit fixed codes
    constexpr std::size_t kLongest = 258;
    Bits bits;
    bits.Put(1, 1);  // the last block
    bits.Put(1, 2);  // fixed codes
    std::size_t left = n;
    if (left > 0) {
        bits.Code(kLiteralZero, 8);
        --left;
    }
    for (; left >= kLongest; left -= kLongest) {
        bits.Code(kLength258, 8);
        bits.Code(0, 5);  // distance 1
    }
    for (; left > 0; --left) bits.Code(kLiteralZero, 8);
    bits.Code(0, 7);  // end of block
    std::string z = "\x78\x01" + bits.Done();
    PutBig32(z, static_cast<std::uint32_t>(((n % kAdlerModulus) << 16) | 1u));
    return z;
}

struct Rgb {
    int r, g, b;
};

Rgb Mix(Rgb x, Rgb y, double t) {
    return {static_cast<int>(x.r + (y.r - x.r) * t), static_cast<int>(x.g + (y.g - x.g) * t),
            static_cast<int>(x.b + (y.b - x.b) * t)};
}

}  // namespace

std::string CoinsPng(int width, int height) {
    width = std::max(width, kMinSide);
    height = std::max(height, kMinSide);
    const Rgb top{178, 24, 32}, bottom{96, 8, 16}, gold{244, 196, 72}, coinEdge{196, 136, 32};
    const int frame = std::max(4, height / 24);
    // A banner carries a row of coins, a square picture one large coin.
    const bool banner = width * 2 >= height * 3;
    const int coins = banner ? 5 : 1;
    const int coinRadius = banner ? height / 7 : height / 3;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter on this row
        for (int x = 0; x < width; ++x) {
            Rgb c = Mix(top, bottom, static_cast<double>(y) / height);
            const bool inFrame = x < frame || y < frame || x >= width - frame || y >= height - frame;
            if (inFrame) c = gold;
            // A row of coins across the middle, each with its square hole.
            for (int i = 0; i < coins; ++i) {
                const double dx = x - width * (i + 1.0) / (coins + 1), dy = y - height / 2.0;
                const double d = std::hypot(dx, dy);
                const double hole = coinRadius * 0.28;
                if (std::abs(dx) < hole && std::abs(dy) < hole)
                    c = Mix(top, bottom, 0.5);
                else if (std::abs(dx) < hole * 1.5 && std::abs(dy) < hole * 1.5 && d < coinRadius)
                    c = coinEdge;
                else if (d < coinRadius)
                    c = d > coinRadius * 0.82 ? coinEdge : gold;
            }
            raw += static_cast<char>(c.r);
            raw += static_cast<char>(c.g);
            raw += static_cast<char>(c.b);
            raw += static_cast<char>(0xFF);
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header += "\x08\x06";         // 8 bits, RGBA
    header += std::string(3, 0);  // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Zlib(raw));
    Chunk(png, "IEND", "");
    return png;
}

std::string PlainPng(int side) {
    side = std::max(side, 1);
    const auto edge = static_cast<std::uint32_t>(side);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, edge);
    PutBig32(header, edge);
    header += "\x01\x03";         // 1 bit, a palette
    header += std::string(3, 0);  // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "PLTE", "\xC0\x20\x20");
    // Every row is its filter byte and palette index 0 for every pixel: all zeros.
    const std::size_t row = 1 + (edge + 7) / 8;
    Chunk(png, "IDAT", ZlibZeros(row * edge));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace standin
