/*
 * Builds frames and reads them back to pin down their byte layout, bounds and error values. A
 * frame is a 20-byte header between two 0xFF markers plus a body with separate read and write
 * positions. Tests fill a body through the writers and serialise the header, or wrap ready bytes
 * and run the readers over them. The fixture installs the protocol keys before a test body runs
 * and resets them afterwards, because the check byte and the password digest depend on that shared
 * state. The byte helper tests at the end need no keys and run without the fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/md5.h"
#include "net/byte_helpers.h"
#include "net/frame.h"
#include "net/protocol_keys.h"

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Thirty-two letters and digits. SaltedDigestAndKeys shows a shorter text refused, and also one of
// this length that ends in a hyphen.
constexpr char kSalt[] = "Ab3dEf7hIj1lMn0pQr5tUv9xYz2B4D6F";

class NetFrame : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without keys. 0x5A is
    // the value CheckConstant() returns and the constant in the check byte sums below.
    void SetUp() override { ASSERT_TRUE(ProtocolKeys::Set(kSalt, 0x5A, 0)); }
    void TearDown() override { ProtocolKeys::Reset(); }

    static Bytes Head(const MessageData& m) {
        Bytes b(MessageData::HeadSize);
        // EXPECT rather than ASSERT, because ASSERT macros do not compile in a function that
        // returns a value.
        EXPECT_TRUE(m.MessageHead2Byte(b));
        return b;
    }
    // A received frame whose body is exactly these bytes.
    static MessageData Received(Bytes body) {
        MessageData m;
        // The size has to be taken before the move below leaves the vector without its contents.
        // The cast keeps it exact up to 65535 bytes.
        m.MessageSize = static_cast<std::uint16_t>(body.size());
        m.MessageValue = std::move(body);
        return m;
    }
};

TEST_F(NetFrame, HeaderBytesFollowTheWireLayout) {
    MessageData m;
    m.InitMessageHead(4, 21, 0x00012345, 0);
    EXPECT_EQ(m.MessageValue.size(), 1024u);
    EXPECT_EQ(m.WriteDate(std::int32_t{7}), 4);
    m.MessageOrder = 0x0102;
    // Offsets in the result: size at 2, order at 4, command at 6, sub command at 8, uid at 10,
    // token at 14, check at 18. The size is the 4 bytes written, not the 1024 allocated.
    MessageData::EncryptMsg(m);
    // With token 0 the check byte is always 0.
    EXPECT_EQ(Head(m), (Bytes{0xFF, 0x00, 0x04, 0x00, 0x02, 0x01, 0x04, 0x00, 0x15, 0x00,
                              0x45, 0x23, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}));

    // Check byte = low 8 bits of (size | order | constant) & token & (sub id | uid):
    // (0x0004 | 0x0102 | 0x5A) & 0xFF3C & (0x15 | 0x12345) = 0x15E & 0xFF3C & 0x12355 = 0x114.
    m.MessageToken = 0x0000FF3C;
    // The check byte depends on the token, so it has to be computed again after the token changes.
    // The result 0x114 keeps its low byte, 0x14.
    MessageData::EncryptMsg(m);
    EXPECT_EQ(m.MessageCheck, 0x14);
    const Bytes head = Head(m);
    EXPECT_EQ(Bytes(head.begin() + 14, head.end()), (Bytes{0x3C, 0xFF, 0x00, 0x00, 0x14, 0xFF}));

    // One byte less than a header needs, so serialising must report failure.
    std::array<std::uint8_t, 19> shortBuffer{};
    EXPECT_FALSE(m.MessageHead2Byte(shortBuffer));
}

TEST_F(NetFrame, HeaderValidationLooksOnlyAtMarkersAndSize) {
    // Size bytes 00 04 read as 1024, the largest size accepted here. Setting the low byte to 1
    // gives 1025, which is refused.
    const Bytes good{0xFF, 0x00, 0x00, 0x04, 0x07, 0x00, 0x02, 0x00, 0x03, 0x00,
                     0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xFF};  // size 1024
    struct Case {
        int offset;
        std::uint8_t value;
        bool valid;
    };
    const Case cases[] = {
        {-1, 0, true},   {0, 0xFE, false}, {19, 0x00, false}, {2, 0x01, false},  // size 1025
        {1, 0xAB, true}, {4, 0xFF, true},  {5, 0xFF, true},   {18, 0xFF, true}, {10, 0x80, true},
    };
    for (const Case& c : cases) {
        // Starting again from the good header means a case differs from it in one byte at most.
        // Offset -1 leaves it unchanged as the control.
        Bytes b = good;
        if (c.offset >= 0) b[c.offset] = c.value;
        MessageData m;
        EXPECT_EQ(m.byte2MessageHead(b), c.valid) << "byte " << c.offset;
    }
    MessageData m;
    ASSERT_TRUE(m.byte2MessageHead(good));
    EXPECT_EQ(m.MessageSize, 1024);
    EXPECT_EQ(m.MessageOrder, 7);
    EXPECT_EQ(m.MessageCmd, 2);
    EXPECT_EQ(m.MessageSCmd, 3);
    EXPECT_EQ(m.MessageUid, 0x04030201);
    EXPECT_EQ(m.MessageToken, 0x08070605);
    EXPECT_EQ(m.MessageCheck, 0x09);
    EXPECT_FALSE(m.byte2MessageHead(std::span(good).first(19)));
}

TEST_F(NetFrame, ReadersTakeLittleEndianFieldsAndStopAtTheEnd) {
    // Eighteen bytes: the u8, i16, u32 and i64 take 1 + 2 + 4 + 8 = 15, which leaves AA BB CC for
    // the short reads.
    MessageData m = Received({0x01, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                              0x22, 0x11, 0xAA, 0xBB, 0xCC});
    EXPECT_EQ(m.ReadByte(), 1);
    EXPECT_EQ(m.ReadInt16(), -2);
    EXPECT_EQ(m.ReadUInt32(), 0x12345678u);
    EXPECT_EQ(m.ReadInt64(), 0x1122334455667788);
    // Three bytes left: a u32 is a short read that keeps the cursor.
    EXPECT_EQ(m.ReadUInt32(), 0u);
    std::int32_t untouched = 99;
    // This overload reports a short read as -1 and leaves its target alone. The value-returning
    // readers give 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(m.ReadDate(untouched), -1);
    EXPECT_EQ(untouched, 99);
    EXPECT_EQ(m.GetReadSize(), 15);
    EXPECT_EQ(m.ReadByte(), 0xAA);
    std::string hex;
    EXPECT_EQ(m.ReadDate(hex, 2), 2);
    EXPECT_EQ(hex, "BB-CC");
    // At the end every reader gives its neutral value.
    EXPECT_EQ(m.ReadByte(), 0);
    // The signed byte reader differs from its neighbours: its value at the end is -1, not 0.
    EXPECT_EQ(m.ReadSByte(), -1);
    EXPECT_EQ(m.ReadInt64(), 0);
    EXPECT_EQ(m.ReadUTf8String(1), "");
    EXPECT_EQ(m.ReadString(), "");
    std::array<std::uint8_t, 1> out{7};
    EXPECT_EQ(m.ReadDate(out), -1);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(m.GetReadSize(), 18);

    // The position is held at the body's length, so 2000 becomes 18. Moving back to 3 then leaves
    // 15 bytes for the refused reads below, which must not move it.
    EXPECT_EQ(m.SetReadSize(2000), 18);
    EXPECT_EQ(m.SetReadSize(3), 3);
    EXPECT_EQ(m.ReadString(-1), "");  // a negative count from a decoder reads nothing
    EXPECT_EQ(m.ReadUTf8String(60000), "");
    EXPECT_EQ(m.GetReadSize(), 3);
}

TEST_F(NetFrame, FixedTextSlots) {
    MessageData m;
    m.InitMessageHead(2, 1, 0, 0);
    // A text slot takes exactly the given number of bytes: longer text is cut and shorter text is
    // filled with zeros. The returned positions run 4, 5, 13, 17.
    EXPECT_EQ(m.WriteDate("abcdef", 4), 4);
    EXPECT_EQ(m.WriteDate(std::uint8_t{7}), 5);
    EXPECT_EQ(m.WriteDate("\xE9\xBA\xBB\xE5\xB0\x86", 8), 13);  // two characters, six bytes
    EXPECT_EQ(m.WriteDate("\xE9\xBA\xBB\xE5\xB0\x86", 4), 17);  // cut inside the second character
    EXPECT_EQ(Bytes(m.MessageValue.begin(), m.MessageValue.begin() + 17),
              (Bytes{0x61, 0x62, 0x63, 0x64, 0x07, 0xE9, 0xBA, 0xBB, 0xE5, 0xB0, 0x86, 0x00, 0x00, 0xE9, 0xBA,
                     0xBB, 0xE5}));

    MessageData r = Received(Bytes(m.MessageValue.begin(), m.MessageValue.begin() + 17));
    EXPECT_EQ(r.ReadUTf8String(4), "abcd");
    EXPECT_EQ(r.ReadByte(), 7);
    EXPECT_EQ(r.ReadUTf8String(8), std::string("\xE9\xBA\xBB\xE5\xB0\x86\0\0", 8));  // padding stays
    // The slot holds E9 BA BB E5. The lone E5 becomes the three bytes of U+FFFD, so four body
    // bytes read as a six-byte string.
    EXPECT_EQ(r.ReadUTf8String(4), "\xE9\xBA\xBB\xEF\xBF\xBD");  // the split character reads as U+FFFD

    Bytes slot(32, 0);
    slot[0] = 'a', slot[1] = 'b', slot[2] = 'c';
    MessageData s = Received(slot);
    const std::string text = s.ReadUTf8String(32);
    EXPECT_EQ(text.size(), 32u);
    // The expected text is built with an explicit length, because a plain literal would end at the
    // zero byte.
    EXPECT_EQ(text.substr(0, 4), std::string("abc\0", 4));
}

TEST_F(NetFrame, WritesPastTheBodyAreRefused) {
    MessageData m;
    // With five arguments the third is the body size, so this body holds 6 bytes instead of 1024.
    m.InitMessageHead(3, 2, 6, 11, 22);
    EXPECT_EQ(m.WriteDate(std::int32_t{-1}), 4);
    // Four bytes are taken and two remain, so another i32 does not fit. The refusal leaves the
    // position at 4, which is why the two-byte copy further down can end exactly at 6.
    EXPECT_EQ(m.WriteDate(std::int32_t{1}), -1);
    EXPECT_EQ(m.WriteDate("xyz", 3), -1);
    EXPECT_EQ(m.WriteDate("xyz", -1), -1);
    const Bytes src{1, 2, 3};
    EXPECT_EQ(m.WriteDate(src, 2, 2), -1);  // source too short
    EXPECT_EQ(m.WriteDate(src, -1, 1), -1);
    EXPECT_EQ(m.WriteDate(src, 1, 2), 6);
    EXPECT_EQ(m.WriteDate(std::uint8_t{9}), -1);
    EXPECT_EQ(m.GetWriteSize(), 6);
    EXPECT_EQ(m.MessageValue, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 3}));
    EXPECT_EQ(m.ReadInt32(), -1);  // a frame being built reads up to what was written
}

TEST_F(NetFrame, SaltedDigestAndKeys) {
    // The salt is appended to the password, so an empty password gives the digest of the salt
    // alone.
    EXPECT_EQ(MessageData::PwdMd5(""), eng::Md5Hex(kSalt));
    EXPECT_EQ(MessageData::PwdMd5("secret"), eng::Md5Hex(std::string("secret") + kSalt));
    EXPECT_FALSE(ProtocolKeys::Set("short", 1, 2));
    EXPECT_FALSE(ProtocolKeys::Set("Ab3dEf7hIj1lMn0pQr5tUv9xYz2B4D6-", 1, 2));
    EXPECT_EQ(ProtocolKeys::CheckConstant(), 0x5A);  // a refused set keeps the keys
    ProtocolKeys::Reset();
    // Without keys the digest throws instead of hashing an unsalted password.
    EXPECT_THROW((void)MessageData::PwdMd5("x"), std::logic_error);
}

TEST_F(NetFrame, TextChecks) {
    EXPECT_FALSE(MessageData::checkString_IsDC_(""));
    EXPECT_TRUE(MessageData::checkString_IsDC_("ab_9Z"));
    EXPECT_FALSE(MessageData::checkString_IsDC_("ab c"));
    // Digits alone are not enough: a text of zeros is refused, while 0120 passes.
    EXPECT_FALSE(MessageData::CheckString_isD("000"));
    EXPECT_FALSE(MessageData::CheckString_isD(""));
    EXPECT_FALSE(MessageData::CheckString_isD("12a"));
    EXPECT_TRUE(MessageData::CheckString_isD("0120"));
}

TEST(NetByteHelpers, IndexWritersStayInsideTheArray) {
    std::array<std::uint8_t, 6> a{};
    // Offset 2 plus four bytes ends exactly at the array's size of 6. Offset 3 would end at 7, and
    // an eight-byte value does not fit at all.
    EXPECT_TRUE(GameMath::Int32ToBytes(0x11223344, a, 2));
    EXPECT_EQ(a, (std::array<std::uint8_t, 6>{0, 0, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_TRUE(GameQVMath::Short16ToBytes(-2, a));
    EXPECT_EQ(a[0], 0xFE);
    EXPECT_EQ(a[1], 0xFF);
    EXPECT_FALSE(GameMath::Int32ToBytes(1, a, 3));  // would end past the array
    EXPECT_FALSE(GameMath::Ushort16ToBytes(1, a, -1));
    EXPECT_FALSE(GameMath::LongToBytes(1, a));
    // The refused writes left no partial bytes behind.
    EXPECT_EQ(a, (std::array<std::uint8_t, 6>{0xFE, 0xFF, 0x44, 0x33, 0x22, 0x11}));
}

TEST(NetByteHelpers, AddressAndFill) {
    // The lowest byte is the first part of the address: 0x0100007F holds 7F, 00, 00, 01 from low
    // to high.
    EXPECT_EQ(GameQVMath::IP2String(0x0100007F), "127.0.0.1");
    EXPECT_EQ(GameQVMath::IP2String(-1), "255.255.255.255");
    EXPECT_EQ(GameQVMath::IP2String(0), "0.0.0.0");
    EXPECT_EQ(GameQVMath::FillString("7", 3, "0"), "007");
    EXPECT_EQ(GameQVMath::FillString("1234", 3, "0"), "1234");
    // The width counts characters, not bytes. This text is already three bytes long but still gets
    // two spaces in front.
    EXPECT_EQ(GameQVMath::FillString("\xE9\xBA\xBB", 3, " "), "  \xE9\xBA\xBB");  // one character
    EXPECT_EQ(GameMath::getMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace net
