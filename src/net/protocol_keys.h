#pragma once
// The deployment's protocol keys: the message layer's salt, the frame check constant and the mask
// that the login applies to the token. They are shared with the servers, come from the settings
// file at start-up and are never built in, logged or shown.
//
// Set them once, on the main thread, before the first frame is built or a check value computed;
// afterwards they are only read, from any thread.

#include <cstdint>
#include <string_view>

namespace net {

class ProtocolKeys {
  public:
    // The salt's fixed length in characters.
    static constexpr std::size_t kSaltLength = 32;

    // Installs the keys. False, keeping the previous keys, when the salt is not exactly
    // kSaltLength ASCII letters and digits.
    [[nodiscard]] static bool Set(std::string_view salt, std::uint8_t checkConstant, std::uint32_t tokenMask);
    // Forgets the keys again (tests).
    static void Reset();

    [[nodiscard]] static bool IsSet() { return set_; }
    [[nodiscard]] static std::uint8_t CheckConstant() { return checkConstant_; }
    [[nodiscard]] static std::uint32_t TokenMask() { return tokenMask_; }

  private:
    friend class MessageData;  // the only reader of the salt
    static inline char salt_[kSaltLength] = {};
    static inline std::uint8_t checkConstant_ = 0;
    static inline std::uint32_t tokenMask_ = 0;
    static inline bool set_ = false;
};

}  // namespace net
