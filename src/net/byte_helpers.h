#pragma once
// Stateless helpers beside the frame codec: little-endian writers into a byte array at an index,
// the MD5 text digest, IPv4 number to text and a left fill for texts.
//
// Each index writer stores value little-endian at data[dataIndex ..] and returns true; it returns
// false and writes nothing when the bytes would not lie inside data (a negative index included).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

class GameMath {
  public:
    // Lower-case hex MD5 of the UTF-8 bytes of input.
    [[nodiscard]] static std::string getMd5Hash(std::string_view input);

    static bool Ushort16ToBytes(std::uint16_t value, std::span<std::uint8_t> data, int dataIndex = 0);
    static bool Short16ToBytes(std::int16_t value, std::span<std::uint8_t> data, int dataIndex = 0);
    static bool Int32ToBytes(std::int32_t value, std::span<std::uint8_t> data, int dataIndex = 0);
    static bool UInt32ToBytes(std::uint32_t value, std::span<std::uint8_t> data, int dataIndex = 0);
    static bool LongToBytes(std::int64_t value, std::span<std::uint8_t> data, int dataIndex = 0);
};

class GameQVMath {
  public:
    static bool Ushort16ToBytes(std::uint16_t value, std::span<std::uint8_t> data, int dataIndex = 0) {
        return GameMath::Ushort16ToBytes(value, data, dataIndex);
    }
    static bool Short16ToBytes(std::int16_t value, std::span<std::uint8_t> data, int dataIndex = 0) {
        return GameMath::Short16ToBytes(value, data, dataIndex);
    }
    static bool Int32ToBytes(std::int32_t value, std::span<std::uint8_t> data, int dataIndex = 0) {
        return GameMath::Int32ToBytes(value, data, dataIndex);
    }
    static bool LongToBytes(std::int64_t value, std::span<std::uint8_t> data, int dataIndex = 0) {
        return GameMath::LongToBytes(value, data, dataIndex);
    }

    // The four bytes of ip as dotted decimal text, lowest byte first: bytes 127, 0, 0, 1 from
    // lowest to highest give "127.0.0.1".
    [[nodiscard]] static std::string IP2String(std::int32_t ip);
    // fill repeated (Maxlen - length of str) times, then str; str alone when that is not positive.
    // Lengths count UTF-16 code units.
    [[nodiscard]] static std::string FillString(std::string_view str, int Maxlen, std::string_view fill);
};

}  // namespace net
