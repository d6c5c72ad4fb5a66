/*
 * Checks the whole salt before storing anything, so the keys change together or not at all.
 */
#include "net/protocol_keys.h"

#include <algorithm>
#include <cstring>

namespace net {

bool ProtocolKeys::Set(std::string_view salt, std::uint8_t checkConstant, std::uint32_t tokenMask) {
    // Explicit ASCII ranges keep the result independent of the locale, unlike std::isalnum.
    auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (salt.size() != kSaltLength || !std::all_of(salt.begin(), salt.end(), alnum)) return false;
    std::memcpy(salt_, salt.data(), kSaltLength);
    checkConstant_ = checkConstant;
    tokenMask_ = tokenMask;
    set_ = true;
    return true;
}

void ProtocolKeys::Reset() {
    std::memset(salt_, 0, kSaltLength);
    checkConstant_ = 0;
    tokenMask_ = 0;
    set_ = false;
}

}  // namespace net
