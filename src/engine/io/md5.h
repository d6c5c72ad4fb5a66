#pragma once
// MD5 digests, as lower-case hexadecimal text.

#include <string>
#include <string_view>

namespace eng {

// The digest of the bytes of text.
[[nodiscard]] std::string Md5Hex(std::string_view text);

}  // namespace eng
