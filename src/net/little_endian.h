#pragma once
// Little-endian stores and loads of fixed-width integers, the byte order of every protocol field.

#include <cstdint>
#include <type_traits>

namespace net {

template <class T>
constexpr void StoreLittle(T value, std::uint8_t* out) {
    static_assert(std::is_integral_v<T>);
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

template <class T>
[[nodiscard]] constexpr T LoadLittle(const std::uint8_t* in) {
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(in[i]) << (8 * i);
    return static_cast<T>(u);
}

}  // namespace net
