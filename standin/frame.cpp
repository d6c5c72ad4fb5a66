/*
 * Converts headers, message bodies and dotted IPv4 text to little-endian bytes and back. On the
 * way out, BodyWriter collects the fields and Encode puts the 20-byte header in front of them. On
 * the way in, FrameCutter buffers stream bytes until ParseHeader accepts a header and the whole
 * body has arrived; BodyReader then walks that body with a cursor. Append comes first, then Next
 * is called until it yields nothing, because one chunk of bytes can complete several frames.
 */
#include "frame.h"

#include <charconv>

namespace standin {

// With size 4, order 1 and constant 0x10 the first term is 0x15; sub 1 and uid 6 give 7; token
// 0x0D then leaves 0x15 & 0x0D & 7 = 5.
std::uint8_t CheckByte(const Header& h, std::uint8_t checkConstant) {
    const std::uint32_t a = std::uint32_t{h.size} | std::uint32_t{h.order} | std::uint32_t{checkConstant};
    const std::uint32_t b = std::uint32_t{h.sub} | static_cast<std::uint32_t>(h.uid);
    return static_cast<std::uint8_t>(a & static_cast<std::uint32_t>(h.token) & b);
}

namespace {

// Does no bounds check, so callers must have made sure that at + 1 is inside the span. Bytes 0x34,
// 0x12 give 0x1234.
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<Header> ParseHeader(std::span<const std::uint8_t> bytes) {
    // Must come before the indexed reads below, which reach up to offset 19.
    if (bytes.size() < kHeadSize) return std::nullopt;
    if (bytes[0] != kMarker || bytes[19] != kMarker) return std::nullopt;
    Header h;
    h.size = Get16(bytes, 2);
    // Refusing an oversized body here means FrameCutter never waits for more than 20 + 1024 bytes
    // for one frame.
    if (h.size > kMaxBody) return std::nullopt;
    h.order = Get16(bytes, 4);
    h.main = Get16(bytes, 6);
    h.sub = Get16(bytes, 8);
    h.uid = static_cast<std::int32_t>(Get32(bytes, 10));
    h.token = static_cast<std::int32_t>(Get32(bytes, 14));
    // The check byte is carried along without being compared, so an accepted header vouches only
    // for its markers and size.
    h.check = bytes[18];
    return h;
}

std::vector<std::uint8_t> Encode(Header head, std::span<const std::uint8_t> body) {
    // head is a copy, so the caller's header keeps its old size. The check byte is sent as given,
    // so it has to be computed beforehand with this same size. ParseHeader refuses a body above
    // kMaxBody.
    head.size = static_cast<std::uint16_t>(body.size());
    std::vector<std::uint8_t> out;
    out.reserve(kHeadSize + body.size());
    out.push_back(kMarker);
    // Fills offset 1, which ParseHeader does not look at, and so keeps the size at offset 2.
    out.push_back(0);
    Put16(out, head.size);
    Put16(out, head.order);
    Put16(out, head.main);
    Put16(out, head.sub);
    Put32(out, static_cast<std::uint32_t>(head.uid));
    Put32(out, static_cast<std::uint32_t>(head.token));
    out.push_back(head.check);
    out.push_back(kMarker);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

BodyWriter& BodyWriter::U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

BodyWriter& BodyWriter::U16(std::uint16_t v) {
    Put16(bytes_, v);
    return *this;
}

BodyWriter& BodyWriter::U32(std::uint32_t v) {
    Put32(bytes_, v);
    return *this;
}

BodyWriter& BodyWriter::I64(std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
}

BodyWriter& BodyWriter::Slot(std::string_view text, std::size_t width) {
    // Exactly width bytes are added either way: "abc" in a slot of 5 gets two zeros, in a slot of
    // 2 it becomes "ab" with none.
    const std::size_t n = std::min(text.size(), width);
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    bytes_.insert(bytes_.end(), width - n, 0);
    return *this;
}

BodyWriter& BodyWriter::Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

BodyWriter& BodyWriter::Zeros(std::size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
}

// Only tests for room; the caller moves pos_ after reading. A failed read leaves the cursor where
// it was, so with 3 bytes left U32 gives 0 and a following U16 still succeeds, but short_ stays
// set.
bool BodyReader::Take(std::size_t n) {
    if (pos_ + n > body_.size()) {
        short_ = true;
        return false;
    }
    return true;
}

std::uint8_t BodyReader::U8() {
    if (!Take(1)) return 0;
    return body_[pos_++];
}

std::uint16_t BodyReader::U16() {
    if (!Take(2)) return 0;
    const auto v = Get16(body_, pos_);
    pos_ += 2;
    return v;
}

std::uint32_t BodyReader::U32() {
    if (!Take(4)) return 0;
    const auto v = Get32(body_, pos_);
    pos_ += 4;
    return v;
}

std::int64_t BodyReader::I64() {
    if (!Take(8)) return 0;
    // Both halves are held in 64 bits, as shifting a 32-bit value by 32 would be undefined.
    const std::uint64_t lo = Get32(body_, pos_);
    const std::uint64_t hi = Get32(body_, pos_ + 4);
    pos_ += 8;
    return static_cast<std::int64_t>(lo | (hi << 32));
}

std::string BodyReader::Slot(std::size_t width) {
    if (!Take(width)) return {};
    std::string s(reinterpret_cast<const char*>(body_.data() + pos_), width);
    pos_ += width;
    // The cursor has already passed the full width, so cutting the text does not shift the next
    // field. A slot without a zero byte keeps all its bytes.
    if (const auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
    return s;
}

std::string BodyReader::Rest() {
    // An exhausted body gives "" here without setting short_, since an empty remainder is a valid
    // text.
    if (pos_ >= body_.size()) return {};
    std::string s(reinterpret_cast<const char*>(body_.data() + pos_), body_.size() - pos_);
    pos_ = body_.size();
    return s;
}

void BodyReader::Skip(std::size_t n) {
    if (Take(n)) pos_ += n;
}

void FrameCutter::Append(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameCutter::Next() {
    if (bad_ || buffer_.size() < kHeadSize) return std::nullopt;
    const auto head = ParseHeader(buffer_);
    if (!head) {
        // There is no search for the next marker: once a header is wrong, the frame boundaries are
        // lost for good.
        bad_ = true;
        return std::nullopt;
    }
    const std::size_t total = kHeadSize + head->size;
    // The partial frame stays buffered, and its header is parsed again on the next call.
    if (buffer_.size() < total) return std::nullopt;
    // The body is copied out before the erase below. For size 4, total is 24 and the body is bytes
    // 20 to 23; whatever follows moves to the front as the next header.
    Frame f{*head, {buffer_.begin() + kHeadSize, buffer_.begin() + static_cast<std::ptrdiff_t>(total)}};
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(total));
    return f;
}

std::optional<std::int32_t> AddressToWire(std::string_view dotted) {
    std::uint32_t out = 0;
    const char* p = dotted.data();
    const char* end = dotted.data() + dotted.size();
    for (int i = 0; i < 4; ++i) {
        unsigned part = 0;
        auto [next, ec] = std::from_chars(p, end, part);
        // An empty part, a sign or a space fails in from_chars, and 256 fails the range test.
        if (ec != std::errc{} || part > 255) return std::nullopt;
        out |= part << (8 * i);
        p = next;
        if (i < 3) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    return static_cast<std::int32_t>(out);
}

}  // namespace standin
