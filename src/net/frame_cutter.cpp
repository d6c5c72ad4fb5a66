/*
 * Peeks at the header and takes bytes from the ring only once the whole frame is there.
 */
#include "net/frame_cutter.h"

#include <array>

namespace net {

CutStatus CutFrame(cirularqueue& ring, MessageData& out) {
    std::array<std::uint8_t, MessageData::HeadSize> head{};
    if (!ring.PreGetQueueDate(head, MessageData::HeadSize)) return CutStatus::Incomplete;
    MessageData msg;
    if (!msg.byte2MessageHead(head)) return CutStatus::BadHeader;
    // With a 12-byte body, 31 bytes in the ring still means wait; 32 is enough.
    if (ring.GetUseDateNum() < MessageData::HeadSize + msg.MessageSize) return CutStatus::Incomplete;
    (void)ring.Skip(MessageData::HeadSize);
    msg.MessageValue.resize(msg.MessageSize);
    (void)ring.GetQueueDate(msg.MessageValue, msg.MessageSize);
    msg.ReadIndex = 0;
    out = std::move(msg);
    return CutStatus::Frame;
}

}  // namespace net
