#pragma once
// Folds plain values into one 64-bit number (FNV-1a over their bytes), to tell cheaply whether
// what something was made from has changed since last time. Not for security or for storing.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

class Fold {
  public:
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof(T); ++i) h_ = (h_ ^ p[i]) * kPrime;
    }
    [[nodiscard]] std::uint64_t value() const { return h_; }

  private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace eng
