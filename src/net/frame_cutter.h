#pragma once
// Cutting whole frames off the front of a receive ring, on the ring's consumer side.

#include "net/frame.h"
#include "net/receive_ring.h"

namespace net {

enum class CutStatus {
    Frame,       // a whole frame was taken into the result
    Incomplete,  // the frame at the head has not fully arrived; nothing taken
    BadHeader,   // the head is not a valid header, so the stream is out of step; nothing taken
};

// Takes the frame at the head of ring into out: its header fields, a body of exactly
// MessageSize bytes and the cursor at 0. out is only written for Frame.
[[nodiscard]] CutStatus CutFrame(cirularqueue& ring, MessageData& out);

}  // namespace net
