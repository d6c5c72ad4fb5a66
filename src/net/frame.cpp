/*
 * Packs and unpacks the header of one frame and moves typed values in and out of its body through
 * two cursors. Writers go through Append, which takes space at MessageSize, so that field is both
 * the size on the wire and the write position. Readers go through Take, which asks Readable before
 * it moves ReadIndex, so a short read changes nothing. The bounds checks on the body live in those
 * helpers; the typed overloads add only a width and a failure value. ReadString filters body bytes
 * through AppendValidUtf8 or an ASCII test before returning them.
 */
#include "net/frame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/io/md5.h"
#include "net/little_endian.h"
#include "net/protocol_keys.h"

namespace net {

namespace {

// Header offsets on the wire.
constexpr int kOffFree = 1, kOffSize = 2, kOffOrder = 4, kOffCmd = 6, kOffSCmd = 8, kOffUid = 10,
              kOffToken = 14, kOffCheck = 18, kOffEnd = 19;

// Appends the UTF-8 text of bytes to out, each invalid sequence replaced by U+FFFD, so that what
// leaves a frame is always valid UTF-8.
void AppendValidUtf8(const std::uint8_t* p, std::size_t n, std::string& out) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        std::size_t len = 0;
        std::uint32_t minCode = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // minCode is the smallest code point that needs this many bytes. It rejects overlong
            // forms: C0 80 decodes to 0, below 0x80, and is replaced.
            len = 2, minCode = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, minCode = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, minCode = 0x10000;
        }
        // A lead byte too close to the end fails here, before the loop could read past n.
        bool ok = len != 0 && i + len <= n;
        // 0x7F >> len keeps the payload bits of the lead byte, 0x0F for len 3. E2 82 AC gives 2,
        // then 0x82, then 0x20AC.
        std::uint32_t code = ok ? (c & (0x7F >> len)) : 0;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        ok = ok && code >= minCode && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (ok) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out.append(kReplacement);
            // Only one byte is passed over, so a valid character right after a broken lead byte is
            // still found; C0 80 yields two replacements.
            ++i;
        }
    }
}

}  // namespace

// Resets both cursors, so a used frame can be started again; MessageOrder is the one header field
// left as it was.
void MessageData::InitMessageHead(std::uint16_t cmd, std::uint16_t scmd, int msgdataSize, std::int32_t Uid,
                                  std::int32_t Token) {
    HeadPad = kMarker;
    MessageFree = 0;
    MessageSize = 0;
    MessageCmd = cmd;
    MessageSCmd = scmd;
    MessageUid = Uid;
    MessageToken = Token;
    MessageCheck = 0;
    MessageEnd = kMarker;
    // The upper clamp matches the 16-bit MessageSize, so a full body can still be counted; a
    // negative size gives an empty body that refuses every typed value.
    MessageValue.assign(static_cast<std::size_t>(std::clamp(msgdataSize, 0, 0xFFFF)), 0);
    ReadIndex = 0;
}

bool MessageData::MessageHead2Byte(std::span<std::uint8_t> data) const {
    if (data.size() < HeadSize) return false;
    std::uint8_t* d = data.data();
    d[0] = HeadPad;
    d[kOffFree] = MessageFree;
    StoreLittle(MessageSize, d + kOffSize);
    StoreLittle(MessageOrder, d + kOffOrder);
    StoreLittle(MessageCmd, d + kOffCmd);
    StoreLittle(MessageSCmd, d + kOffSCmd);
    StoreLittle(MessageUid, d + kOffUid);
    StoreLittle(MessageToken, d + kOffToken);
    d[kOffCheck] = MessageCheck;
    d[kOffEnd] = MessageEnd;
    return true;
}

// MessageValue and ReadIndex are not touched: until the caller fills the body, MessageSize may be
// larger than it, which Readable allows for.
bool MessageData::byte2MessageHead(std::span<const std::uint8_t> data) {
    if (data.size() < HeadSize) return false;
    const std::uint8_t* d = data.data();
    HeadPad = d[0];
    MessageFree = d[kOffFree];
    MessageSize = LoadLittle<std::uint16_t>(d + kOffSize);
    MessageOrder = LoadLittle<std::uint16_t>(d + kOffOrder);
    MessageCmd = LoadLittle<std::uint16_t>(d + kOffCmd);
    MessageSCmd = LoadLittle<std::uint16_t>(d + kOffSCmd);
    MessageUid = LoadLittle<std::int32_t>(d + kOffUid);
    MessageToken = LoadLittle<std::int32_t>(d + kOffToken);
    MessageCheck = d[kOffCheck];
    MessageEnd = d[kOffEnd];
    return CheckMessageHead();
}

bool MessageData::CheckMessageHead() const {
    return HeadPad == kMarker && MessageEnd == kMarker && MessageSize <= kMaxBodySize;
}

void MessageData::EncryptMsg(MessageData& msg) {
    // A bit of the check byte is set only if it is set in the token, in the sub id or uid, and in
    // the size, order or constant; the cast keeps the low eight. Later writes change MessageSize
    // without refreshing the check.
    const std::uint32_t a = std::uint32_t{msg.MessageSize} | std::uint32_t{msg.MessageOrder} |
                            std::uint32_t{ProtocolKeys::CheckConstant()};
    const std::uint32_t b = std::uint32_t{msg.MessageSCmd} | static_cast<std::uint32_t>(msg.MessageUid);
    msg.MessageCheck = static_cast<std::uint8_t>(a & static_cast<std::uint32_t>(msg.MessageToken) & b);
}

int MessageData::SetReadSize(std::uint16_t index) {
    ReadIndex = std::min(index, MessageSize);
    return ReadIndex;
}

// ---- writers ----

std::uint8_t* MessageData::Append(std::size_t n) {
    // With 1022 of 1024 bytes used, a 2-byte value fits exactly and a 4-byte one is refused. The
    // vector is not grown here.
    if (MessageSize + n > MessageValue.size()) return nullptr;
    std::uint8_t* at = MessageValue.data() + MessageSize;
    MessageSize = static_cast<std::uint16_t>(MessageSize + n);
    return at;
}

template <class T>
int MessageData::WriteLittle(T v) {
    std::uint8_t* at = Append(sizeof(T));
    if (!at) return -1;
    StoreLittle(v, at);
    return MessageSize;
}

int MessageData::WriteDate(std::span<const std::uint8_t> date, int bindex, int len) {
    // Negative values are rejected before the casts, which would turn them into huge sizes, and
    // the sum is made in size_t so that it cannot overflow int.
    if (bindex < 0 || len < 0 ||
        static_cast<std::size_t>(bindex) + static_cast<std::size_t>(len) > date.size())
        return -1;
    std::uint8_t* at = Append(static_cast<std::size_t>(len));
    if (!at) return -1;
    // memcpy must not get a null pointer even for zero bytes, and an empty span may hold one.
    if (len > 0) std::memcpy(at, date.data() + bindex, static_cast<std::size_t>(len));
    return MessageSize;
}

int MessageData::WriteDate(std::span<const std::uint8_t> date) {
    return WriteDate(date, 0, static_cast<int>(std::min<std::size_t>(date.size(), 0x7FFFFFFF)));
}

int MessageData::WriteDate(std::uint8_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::int8_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::int16_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::uint16_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::int32_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::uint32_t v) {
    return WriteLittle(v);
}
int MessageData::WriteDate(std::int64_t v) {
    return WriteLittle(v);
}

int MessageData::WriteDate(std::string_view str, int len) {
    if (len < 0) return -1;
    std::uint8_t* at = Append(static_cast<std::size_t>(len));
    if (!at) return -1;
    const std::size_t n = std::min(str.size(), static_cast<std::size_t>(len));
    if (n > 0) std::memcpy(at, str.data(), n);
    // Append hands out bytes as they are, so the padding is written: "abc" in 5 bytes is 61 62 63
    // 00 00. A text that fills the slot has no terminator.
    if (static_cast<std::size_t>(len) > n) std::memset(at + n, 0, static_cast<std::size_t>(len) - n);
    return MessageSize;
}

// ---- readers ----

std::size_t MessageData::Readable() const {
    // The smaller size covers a header whose body is not filled yet; the test below keeps the
    // subtraction from wrapping when the cursor is beyond the end.
    const std::size_t end = std::min<std::size_t>(MessageSize, MessageValue.size());
    return ReadIndex < end ? end - ReadIndex : 0;
}

const std::uint8_t* MessageData::Take(std::size_t n) {
    if (n > Readable()) return nullptr;
    const std::uint8_t* at = MessageValue.data() + ReadIndex;
    ReadIndex = static_cast<std::uint16_t>(ReadIndex + n);
    return at;
}

template <class T>
bool MessageData::ReadLittle(T& v) {
    const std::uint8_t* at = Take(sizeof(T));
    if (!at) return false;
    v = LoadLittle<T>(at);
    return true;
}

// ReadLittle leaves its argument alone on failure, so the fallback survives. A caller cannot tell
// a short read from a stored value equal to the fallback; the ReadDate forms can.
template <class T>
T MessageData::ReadOr(T fallback) {
    ReadLittle(fallback);
    return fallback;
}

template <class T>
int MessageData::ReadSized(T& v) {
    return ReadLittle(v) ? static_cast<int>(sizeof(T)) : -1;
}

std::uint8_t MessageData::ReadByte() {
    return ReadOr<std::uint8_t>(0);
}
std::int8_t MessageData::ReadSByte() {
    return ReadOr<std::int8_t>(-1);
}
std::int16_t MessageData::ReadInt16() {
    return ReadOr<std::int16_t>(0);
}
std::uint16_t MessageData::ReadUInt16() {
    return ReadOr<std::uint16_t>(0);
}
std::int32_t MessageData::ReadInt32() {
    return ReadOr<std::int32_t>(0);
}
std::uint32_t MessageData::ReadUInt32() {
    return ReadOr<std::uint32_t>(0);
}
std::int64_t MessageData::ReadInt64() {
    return ReadOr<std::int64_t>(0);
}
std::uint64_t MessageData::ReadUInt64() {
    return ReadOr<std::uint64_t>(0);
}

int MessageData::ReadDate(std::span<std::uint8_t> date) {
    const std::uint8_t* at = Take(date.size());
    if (!at) return -1;
    if (!date.empty()) std::memcpy(date.data(), at, date.size());
    return static_cast<int>(date.size());
}

int MessageData::ReadDate(std::uint8_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::uint16_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::int16_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::uint32_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::int32_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::uint64_t& v) {
    return ReadSized(v);
}
int MessageData::ReadDate(std::int64_t& v) {
    return ReadSized(v);
}

int MessageData::ReadDate(std::string& date, int len) {
    if (len < 0) return -1;
    const std::uint8_t* at = Take(static_cast<std::size_t>(len));
    if (!at) return -1;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<std::size_t>(len) * 3);
    for (int i = 0; i < len; ++i) {
        if (i > 0) text.push_back('-');
        text.push_back(kHex[at[i] >> 4]);
        text.push_back(kHex[at[i] & 0xF]);
    }
    date = std::move(text);
    return len;
}

std::string MessageData::ReadString(int len, TextEncoding enc) {
    if (len < 0) return {};
    const std::uint8_t* at = Take(static_cast<std::size_t>(len));
    if (!at) return {};
    std::string text;
    if (enc == TextEncoding::Ascii) {
        text.reserve(static_cast<std::size_t>(len));
        // One '?' per byte, so a two-byte character gives two.
        for (int i = 0; i < len; ++i) text.push_back(at[i] < 0x80 ? static_cast<char>(at[i]) : '?');
    } else {
        AppendValidUtf8(at, static_cast<std::size_t>(len), text);
    }
    return text;
}

std::string MessageData::ReadString(TextEncoding enc) {
    return ReadString(static_cast<int>(Readable()), enc);
}

// ---- texts ----

std::string MessageData::PwdMd5(std::string_view pwd) {
    if (!ProtocolKeys::IsSet()) throw std::logic_error("MessageData.PwdMd5: the protocol keys are not set");
    std::string salted;
    salted.reserve(pwd.size() + ProtocolKeys::kSaltLength);
    salted.append(pwd);
    salted.append(ProtocolKeys::salt_, ProtocolKeys::kSaltLength);
    return eng::Md5Hex(salted);
}

bool MessageData::checkString_IsDC_(std::string_view str) {
    // all_of is true for an empty range, hence the first test. Explicit ranges keep the result
    // independent of the locale and reject every byte of a non-ASCII character.
    return !str.empty() && std::all_of(str.begin(), str.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
}

bool MessageData::CheckString_isD(std::string_view str) {
    bool nonZero = false;
    // Runs to the end even after a nonzero digit, so "12a" fails; "007" passes, while "000" and an
    // empty text do not.
    for (char c : str) {
        if (c < '0' || c > '9') return false;
        nonZero = nonZero || c != '0';
    }
    return nonZero;
}

}  // namespace net
