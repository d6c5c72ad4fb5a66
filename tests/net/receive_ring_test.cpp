/*
 * Checks the byte ring that collects received data and the cutter that takes whole frames out of
 * it. The ring tests drive its positions directly, while the cutting tests feed hand-built frames
 * into a ring held by a fixture and read each result from one frame object. CutFrame takes nothing
 * from the ring until the header and its whole body are there, so a caller can feed more and cut
 * again.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "net/frame.h"
#include "net/frame_cutter.h"
#include "net/receive_ring.h"

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The wire bytes of a frame with main id cmd, sub id scmd and this body, written out by hand.
Bytes Wire(std::uint16_t cmd, std::uint16_t scmd, const Bytes& body) {
    const auto size = static_cast<std::uint16_t>(body.size());
    // The header is 20 bytes long, with the body size at offsets 2 and 3, low byte first. Of each
    // id only the low byte is written, at 6 and 8, so ids passed here must stay below 256.
    Bytes b{0xFF,
            0x00,
            static_cast<std::uint8_t>(size),
            static_cast<std::uint8_t>(size >> 8),
            0x00,
            0x00,
            static_cast<std::uint8_t>(cmd),
            0x00,
            static_cast<std::uint8_t>(scmd),
            0x00,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0x00,
            0xFF};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(NetRing, HoldsOneByteLessThanItsStorage) {
    // With one slot kept free, a full ring cannot be confused with an empty one, so a storage of 8
    // takes 7 bytes.
    cirularqueue q(8);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(q.Enque(static_cast<std::uint8_t>(i)));
    EXPECT_FALSE(q.Enque(7));
    EXPECT_TRUE(q.IsFull());
    EXPECT_EQ(q.GetUseDateNum(), 7);
    EXPECT_EQ(q.GetFreeDateNum(), 0);
    EXPECT_EQ(q.Getque(), 0);
    EXPECT_TRUE(q.Enque(7));
    EXPECT_EQ(q.rear(), 0);  // wrapped

    cirularqueue r(8);
    ASSERT_EQ(r.Add2Queue(Bytes{9, 9, 9}, 0, 3), 3);
    const Bytes ten(10, 1);
    EXPECT_EQ(r.Add2Queue(ten, 0, 10), 4);  // room for 4 only
    EXPECT_EQ(r.Add2Queue(ten, 8, 10), 0);  // full; the range is also cut to the source
    EXPECT_EQ(r.Add2Queue(ten, -1, 2), 0);
}

TEST(NetRing, PeekThenTakeAcrossTheWrap) {
    cirularqueue q(8);
    std::array<std::uint8_t, 8> out{};
    // Five bytes in and five out leave both positions at 5. The six bytes added next land in slots
    // 5, 6, 7, 0, 1 and 2, and taking them moves front to 3.
    ASSERT_EQ(q.Add2Queue(Bytes{0, 0, 0, 0, 0}, 0, 5), 5);
    ASSERT_TRUE(q.GetQueueDate(out, 5));
    ASSERT_EQ(q.Add2Queue(Bytes{1, 2, 3, 4, 5, 6}, 0, 6), 6);  // runs over the end of the storage

    std::array<std::uint8_t, 6> peeked{}, taken{};
    EXPECT_TRUE(q.PreGetQueueDate(peeked, 6));
    EXPECT_EQ(q.front(), 5);
    EXPECT_FALSE(q.GetQueueDate(taken, 7));                      // fewer stored: nothing taken
    EXPECT_FALSE(q.GetQueueDate(std::span(taken).first(2), 3));  // target too small
    EXPECT_TRUE(q.GetQueueDate(taken, 6));
    EXPECT_EQ(peeked, taken);
    EXPECT_EQ(taken, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(q.front(), 3);
    EXPECT_TRUE(q.IsEmpty());
    // An index of 9 in a storage of 8 comes round to 1.
    EXPECT_EQ(q.PreGetque(9), q.PreGetque(1));
}

class NetFrameCut : public ::testing::Test {
  protected:
    cirularqueue ring{4096};
    void Feed(const Bytes& b) { ASSERT_EQ(ring.Add2Queue(b, 0, static_cast<int>(b.size())), b.size()); }
    CutStatus Cut() { return CutFrame(ring, frame); }
    MessageData frame;
};

TEST_F(NetFrameCut, FrameSplitOverThreeReads) {
    Bytes body(30);
    std::iota(body.begin(), body.end(), std::uint8_t{1});
    const Bytes wire = Wire(4, 21, body);
    // The frame is 20 + 30 bytes: the first 7 are short of a header, and the first 20 are the
    // header without its body.
    Feed(Bytes(wire.begin(), wire.begin() + 7));
    EXPECT_EQ(Cut(), CutStatus::Incomplete);
    Feed(Bytes(wire.begin() + 7, wire.begin() + 20));
    EXPECT_EQ(Cut(), CutStatus::Incomplete);
    EXPECT_EQ(ring.GetUseDateNum(), 20);  // nothing taken while incomplete
    Feed(Bytes(wire.begin() + 20, wire.end()));
    ASSERT_EQ(Cut(), CutStatus::Frame);
    EXPECT_EQ(frame.MessageCmd, 4);
    EXPECT_EQ(frame.MessageSCmd, 21);
    EXPECT_EQ(frame.MessageValue, body);
    EXPECT_EQ(frame.GetReadSize(), 0);
    EXPECT_TRUE(ring.IsEmpty());
}

TEST_F(NetFrameCut, SeveralFramesInOneReadAcrossTheWrap) {
    // Move the positions near the end of the storage so the frames wrap.
    Feed(Bytes(4080, 0));
    // Both positions now stand 16 bytes before the end of the storage, so even the first 20-byte
    // header is split by the wrap.
    ASSERT_TRUE(ring.Skip(4080));
    Bytes all = Wire(2, 1, {0xAA, 0xBB});
    const Bytes empty = Wire(100, 1, {});
    const Bytes third = Wire(3, 7, Bytes(40, 0x5C));
    all.insert(all.end(), empty.begin(), empty.end());
    all.insert(all.end(), third.begin(), third.end());
    Feed(all);

    ASSERT_EQ(Cut(), CutStatus::Frame);
    EXPECT_EQ(frame.MessageValue, (Bytes{0xAA, 0xBB}));
    ASSERT_EQ(Cut(), CutStatus::Frame);
    EXPECT_EQ(frame.MessageCmd, 100);
    EXPECT_TRUE(frame.MessageValue.empty());
    EXPECT_EQ(frame.ReadInt32(), 0);
    ASSERT_EQ(Cut(), CutStatus::Frame);
    EXPECT_EQ(frame.MessageSCmd, 7);
    EXPECT_EQ(frame.MessageValue, Bytes(40, 0x5C));
    EXPECT_EQ(Cut(), CutStatus::Incomplete);
}

TEST_F(NetFrameCut, BadHeaderTakesNothing) {
    Bytes wire = Wire(2, 1, {1, 2, 3});
    // Offset 19 is the closing 0xFF of the header. All 23 bytes stay in the ring, so cutting again
    // would meet the same header.
    wire[19] = 0;
    Feed(wire);
    EXPECT_EQ(Cut(), CutStatus::BadHeader);
    EXPECT_EQ(ring.GetUseDateNum(), static_cast<int>(wire.size()));
    EXPECT_EQ(frame.MessageValue.size(), 0u);
}

}  // namespace
}  // namespace net
