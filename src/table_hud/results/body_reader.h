#pragma once
// Reads little-endian fields from a message body in order. A read past the end marks the reader
// failed and yields 0, so a decoder reads everything and checks ok() once at the end.

#include <cstddef>
#include <cstdint>
#include <span>

namespace mj {

class BodyReader {
  public:
    explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}

    [[nodiscard]] std::uint8_t U8() { return static_cast<std::uint8_t>(Read(1)); }
    [[nodiscard]] std::int32_t I32() {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Read(4)));
    }
    [[nodiscard]] std::int64_t I64() { return static_cast<std::int64_t>(Read(8)); }
    void Skip(std::size_t n) {
        if (n > body_.size() - at_) {
            ok_ = false;
            at_ = body_.size();
        } else {
            at_ += n;
        }
    }
    [[nodiscard]] bool ok() const { return ok_; }

  private:
    std::uint64_t Read(std::size_t n) {
        if (n > body_.size() - at_) {
            ok_ = false;
            at_ = body_.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(body_[at_ + i]) << (8 * i);
        at_ += n;
        return v;
    }
    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace mj
