#include "net/byte_helpers.h"

#include <fmt/format.h>

#include "engine/io/md5.h"
#include "net/little_endian.h"

namespace net {

namespace {

template <class T>
bool StoreAt(T value, std::span<std::uint8_t> data, int dataIndex) {
    if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) + sizeof(T) > data.size()) return false;
    StoreLittle(value, data.data() + dataIndex);
    return true;
}

// Length of a UTF-8 text in UTF-16 code units: one per character, two for those beyond U+FFFF.
int Utf16Length(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;  // each lead byte starts a character
        if ((c & 0xF8) == 0xF0) ++n;  // four-byte sequences need a surrogate pair
    }
    return n;
}

}  // namespace

std::string GameMath::getMd5Hash(std::string_view input) {
    return eng::Md5Hex(input);
}

bool GameMath::Ushort16ToBytes(std::uint16_t value, std::span<std::uint8_t> data, int dataIndex) {
    return StoreAt(value, data, dataIndex);
}
bool GameMath::Short16ToBytes(std::int16_t value, std::span<std::uint8_t> data, int dataIndex) {
    return StoreAt(value, data, dataIndex);
}
bool GameMath::Int32ToBytes(std::int32_t value, std::span<std::uint8_t> data, int dataIndex) {
    return StoreAt(value, data, dataIndex);
}
bool GameMath::UInt32ToBytes(std::uint32_t value, std::span<std::uint8_t> data, int dataIndex) {
    return StoreAt(value, data, dataIndex);
}
bool GameMath::LongToBytes(std::int64_t value, std::span<std::uint8_t> data, int dataIndex) {
    return StoreAt(value, data, dataIndex);
}

std::string GameQVMath::IP2String(std::int32_t ip) {
    const auto u = static_cast<std::uint32_t>(ip);
    return fmt::format("{}.{}.{}.{}", u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF, u >> 24);
}

std::string GameQVMath::FillString(std::string_view str, int Maxlen, std::string_view fill) {
    std::string out;
    for (int i = Utf16Length(str); i < Maxlen; ++i) out.append(fill);
    out.append(str);
    return out;
}

}  // namespace net
