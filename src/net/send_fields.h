#pragma once
// Requests made of fixed-width fields only: the head, each field in order at its own width (the
// type it is passed as picks it), sent on the game connection. Main thread only; returns what
// MessageLogic::SendMessage does.

#include <cstdint>

#include "net/frame.h"
#include "net/message_logic.h"

namespace net {

template <class... Fields>
int SendFields(std::uint16_t cmd, std::uint16_t scmd, Fields... fields) {
    MessageData msg;
    MessageLogic::InitMessageHead(msg, cmd, scmd);
    (msg.WriteDate(fields), ...);
    return MessageLogic::SendMessage(msg);
}

}  // namespace net
