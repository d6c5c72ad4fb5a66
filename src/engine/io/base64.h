#pragma once
// Base64 text, as pictures travel inside JSON documents.

#include <optional>
#include <string>
#include <string_view>

namespace eng {

[[nodiscard]] std::string Base64Encode(std::string_view bytes);
// The bytes of standard base64 text (padding required); none when it is not base64.
[[nodiscard]] std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace eng
