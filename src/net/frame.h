#pragma once
// One frame of the server protocol: a 20-byte header and a body of at most 1024 bytes.
//
// A frame to send is started with InitMessageHead, filled with the cursor writers and handed to
// the transport, which numbers it, sets its check byte and writes it. A received frame is cut
// from the receive ring with a body of exactly MessageSize bytes and read front to back with the
// cursor readers. A frame is used by one thread at a time.
//
// Failure never throws: a read past the end of the body gives 0 (-1 for ReadSByte), an empty
// text or -1 from the ReadDate forms, and leaves the cursor where it was; a write that would not
// fit in the body array is refused with -1 and writes nothing.
//
// Wire layout of the header, multi-byte fields little-endian:
//   0 HeadPad (255)   1 MessageFree   2 MessageSize   4 MessageOrder   6 MessageCmd   8 MessageSCmd
//   10 MessageUid   14 MessageToken   18 MessageCheck   19 MessageEnd (255)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// How ReadString turns body bytes into text. Texts are UTF-8 everywhere in the client; Ascii
// keeps bytes below 128 and turns the others into '?'.
enum class TextEncoding { Utf8, Ascii };

class MessageData {
  public:
    static constexpr int HeadSize = 20;
    static constexpr int kMaxBodySize = 1024;
    static constexpr std::uint8_t kMarker = 255;
    [[nodiscard]] static constexpr int MessageHeadSize() { return HeadSize; }

    // Header fields, in wire order.
    std::uint8_t HeadPad = kMarker;
    std::uint8_t MessageFree = 0;
    std::uint16_t MessageSize = 0;  // body bytes written so far, or carried by a received frame
    std::uint16_t MessageOrder = 0;
    std::uint16_t MessageCmd = 0;
    std::uint16_t MessageSCmd = 0;
    std::int32_t MessageUid = 0;
    std::int32_t MessageToken = 0;
    std::uint8_t MessageCheck = 0;
    std::uint8_t MessageEnd = kMarker;
    // The body.
    std::vector<std::uint8_t> MessageValue;
    // Read cursor into the body.
    std::uint16_t ReadIndex = 0;

    // Starts a frame to send: markers 255, reserved byte, size and check 0, the given ids, uid and
    // token, and a new zero-filled body of msgdataSize bytes (clamped to 0..65535).
    void InitMessageHead(std::uint16_t cmd, std::uint16_t scmd, int msgdataSize, std::int32_t Uid,
                         std::int32_t Token);
    // The same with a body of kMaxBodySize bytes.
    void InitMessageHead(std::uint16_t cmd, std::uint16_t scmd, std::int32_t Uid, std::int32_t Token) {
        InitMessageHead(cmd, scmd, kMaxBodySize, Uid, Token);
    }

    // Writes the 20 header bytes into the start of data; false, writing nothing, when data is shorter.
    [[nodiscard]] bool MessageHead2Byte(std::span<std::uint8_t> data) const;
    // Reads the header fields from the start of data and says whether they form a valid header
    // (both markers 255, size at most kMaxBodySize). False for fewer than 20 bytes, which leaves
    // the fields untouched; after a false the fields are not to be trusted.
    [[nodiscard]] bool byte2MessageHead(std::span<const std::uint8_t> data);
    // The same validity test on this frame's own fields.
    [[nodiscard]] bool CheckMessageHead() const;
    // Sets msg's check byte from its size, order, sub id, uid, token and the protocol's check
    // constant. The transport calls it after numbering the frame.
    static void EncryptMsg(MessageData& msg);

    [[nodiscard]] int GetWriteSize() const { return MessageSize; }
    [[nodiscard]] int GetReadSize() const { return ReadIndex; }
    // Moves the cursor to the smaller of index and MessageSize; returns the new cursor.
    int SetReadSize(std::uint16_t index);

    // Cursor writers: append at MessageSize, grow it by the width and return the new MessageSize,
    // or -1 (nothing written) when the bytes would not fit in the body array.
    int WriteDate(std::span<const std::uint8_t> date, int bindex, int len);  // -1 also for a short source
    int WriteDate(std::span<const std::uint8_t> date);
    int WriteDate(std::uint8_t v);
    int WriteDate(std::int8_t v);
    int WriteDate(std::int16_t v);
    int WriteDate(std::uint16_t v);
    int WriteDate(std::int32_t v);
    int WriteDate(std::uint32_t v);
    int WriteDate(std::int64_t v);
    // A fixed slot of len bytes: the UTF-8 bytes of str cut at len (a character may be split),
    // then zero bytes up to len.
    int WriteDate(std::string_view str, int len);

    // Cursor readers: read at ReadIndex and advance it by the width; a short read gives the
    // neutral value and leaves the cursor.
    [[nodiscard]] std::uint8_t ReadByte();
    [[nodiscard]] std::int8_t ReadSByte();  // -1 on a short read
    [[nodiscard]] std::int16_t ReadInt16();
    [[nodiscard]] std::uint16_t ReadUInt16();
    [[nodiscard]] std::int32_t ReadInt32();
    [[nodiscard]] std::uint32_t ReadUInt32();
    [[nodiscard]] std::int64_t ReadInt64();
    [[nodiscard]] std::uint64_t ReadUInt64();
    // Fills all of date; returns its length, or -1 leaving it untouched.
    int ReadDate(std::span<std::uint8_t> date);
    // Store the value and return its width, or -1 leaving it untouched.
    int ReadDate(std::uint8_t& v);
    int ReadDate(std::uint16_t& v);
    int ReadDate(std::int16_t& v);
    int ReadDate(std::uint32_t& v);
    int ReadDate(std::int32_t& v);
    int ReadDate(std::uint64_t& v);
    int ReadDate(std::int64_t& v);
    // len bytes as upper-case hex pairs joined by '-' ("0A-FF"); returns len, or -1.
    int ReadDate(std::string& date, int len);
    // len bytes as text; empty on a short read. Zero bytes stay in the text; invalid UTF-8
    // sequences become U+FFFD.
    [[nodiscard]] std::string ReadString(int len, TextEncoding enc = TextEncoding::Utf8);
    // Every byte from the cursor to MessageSize as text; the cursor moves to MessageSize.
    [[nodiscard]] std::string ReadString(TextEncoding enc = TextEncoding::Utf8);
    [[nodiscard]] std::string ReadUTf8String(int len) { return ReadString(len, TextEncoding::Utf8); }

    // The salted digest: lower-case hex MD5 of pwd followed by the protocol's salt. Throws
    // std::logic_error when the protocol keys have not been set.
    [[nodiscard]] static std::string PwdMd5(std::string_view pwd);
    // One or more ASCII letters, digits or underscores, nothing else.
    [[nodiscard]] static bool checkString_IsDC_(std::string_view str);
    // Decimal digits only, at least one of them not zero.
    [[nodiscard]] static bool CheckString_isD(std::string_view str);

  private:
    // Bytes the cursor may still read: up to MessageSize, never past the body array.
    [[nodiscard]] std::size_t Readable() const;
    // A pointer to n readable bytes at the cursor, advancing it; null on a short read.
    const std::uint8_t* Take(std::size_t n);
    // Room for n more bytes at MessageSize; null when they would not fit.
    std::uint8_t* Append(std::size_t n);
    template <class T>
    int WriteLittle(T v);
    template <class T>
    bool ReadLittle(T& v);
    // The value at the cursor, or fallback on a short read.
    template <class T>
    T ReadOr(T fallback);
    // The value at the cursor into v: its width, or -1 (v untouched) on a short read.
    template <class T>
    int ReadSized(T& v);
};

}  // namespace net
