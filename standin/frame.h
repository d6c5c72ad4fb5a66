#pragma once
// The stand-in's own codec of the framed byte protocol: a 20-byte header, then at most 1024 body
// bytes. Written from the wire layout alone; it shares no code with the client, so that a fault in
// either side's codec shows up as a failed exchange instead of cancelling out.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

inline constexpr std::size_t kHeadSize = 20;
inline constexpr std::size_t kMaxBody = 1024;
inline constexpr std::uint8_t kMarker = 0xFF;
// Frame numbers run 0 .. kOrderWrap-1 and start again.
inline constexpr std::uint16_t kOrderWrap = 30000;

struct Header {
    std::uint16_t size = 0;
    std::uint16_t order = 0;
    std::uint16_t main = 0;
    std::uint16_t sub = 0;
    std::int32_t uid = 0;
    std::int32_t token = 0;
    std::uint8_t check = 0;
};

struct Frame {
    Header head;
    std::vector<std::uint8_t> body;
};

// The check byte the sender puts in a header: low 8 bits of
// (size | order | constant) & token & (sub | uid). Zero whenever the token is zero.
[[nodiscard]] std::uint8_t CheckByte(const Header& h, std::uint8_t checkConstant);

// Reads a header from the first 20 bytes; nothing when fewer bytes are given or the markers or the
// size are wrong.
[[nodiscard]] std::optional<Header> ParseHeader(std::span<const std::uint8_t> bytes);

// Header and body as they go on the wire. The header's size field is taken from the body.
[[nodiscard]] std::vector<std::uint8_t> Encode(Header head, std::span<const std::uint8_t> body);

// Appends fields to a body, little-endian. Writing past 1024 bytes is a programming error of the
// caller; the writer keeps going and Encode's caller is told by Size().
class BodyWriter {
  public:
    BodyWriter& U8(std::uint8_t v);
    BodyWriter& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
    BodyWriter& U16(std::uint16_t v);
    BodyWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    BodyWriter& U32(std::uint32_t v);
    BodyWriter& I64(std::int64_t v);
    // A fixed slot: the UTF-8 bytes cut to width, zero-padded to width.
    BodyWriter& Slot(std::string_view text, std::size_t width);
    // Bytes without a length, running to wherever the next field starts (or the body ends).
    BodyWriter& Text(std::string_view text);
    BodyWriter& Zeros(std::size_t n);

    [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Reads fields from a body in order. A read past the end gives 0 or "" and sets Short(), so a
// handler can refuse a truncated request instead of acting on zeros.
class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}
    std::uint8_t U8();
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint16_t U16();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint32_t U32();
    std::int64_t I64();
    // A fixed slot, cut at its first zero byte.
    std::string Slot(std::size_t width);
    // The rest of the body as text.
    std::string Rest();
    void Skip(std::size_t n);

    [[nodiscard]] bool Short() const { return short_; }
    [[nodiscard]] std::size_t Position() const { return pos_; }

  private:
    [[nodiscard]] bool Take(std::size_t n);
    std::span<const std::uint8_t> body_;
    std::size_t pos_ = 0;
    bool short_ = false;
};

// Cuts frames out of a byte stream.
class FrameCutter {
  public:
    void Append(std::span<const std::uint8_t> bytes);
    // The next whole frame, if one is in; Bad() turns true (and stays) when the stream holds a
    // header that is not valid, after which nothing more is cut.
    [[nodiscard]] std::optional<Frame> Next();
    [[nodiscard]] bool Bad() const { return bad_; }

  private:
    std::vector<std::uint8_t> buffer_;
    bool bad_ = false;
};

// IPv4 dotted text to the wire's 32-bit form, lowest byte first ("127.0.0.1" has bytes 127,0,0,1).
[[nodiscard]] std::optional<std::int32_t> AddressToWire(std::string_view dotted);

}  // namespace standin
