#pragma once
// The envelope every reward and exchange reply of the signed web API comes in: a status (0
// success), the server's message and the payload, absent when the server sent none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/record.h"

namespace mj {

template <class Data>
struct ApiReply {
    std::int32_t status = 0;
    std::string msg;
    std::optional<Data> data;
};

// The record mapping of every envelope, written out once instead of one MJ_RECORD each.
template <class Data>
std::string_view MjRecordName(const ApiReply<Data>*) {
    return "ApiReply";
}
template <class Data, class Visitor>
void MjRecordFields(ApiReply<Data>& reply, Visitor& visit) {
    visit("status", reply.status);
    visit("msg", reply.msg);
    visit("data", reply.data);
}
template <class Data, class Visitor>
void MjRecordFields(const ApiReply<Data>& reply, Visitor& visit) {
    visit("status", reply.status);
    visit("msg", reply.msg);
    visit("data", reply.data);
}

}  // namespace mj
