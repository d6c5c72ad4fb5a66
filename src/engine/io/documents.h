#pragma once
// Documents read with the JSON and XML libraries themselves, for readers whose shape the record
// mapping (record.h) does not fit: attributes, lookups by path, members whose kind decides what
// they mean. Every text from outside goes through these two or through the records, never to the
// libraries directly, for two reasons. Nesting stops at kMaxDocumentDepth while the text is read,
// so that a reply of nothing but "[" or opening tags is refused before a tree is built. And a fault
// names its kind and position only: the libraries' own messages quote the text they read last,
// which may be a secret or a whole reply.

#include <nlohmann/json_fwd.hpp>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Deeper documents are refused: no reply or file of ours comes close, and the limit keeps both
// memory and the stack of any reader that walks the tree bounded.
inline constexpr int kMaxDocumentDepth = 200;

// The JSON value of a text, or none with a one-line fault in *fault. Json is nlohmann::json or
// nlohmann::ordered_json.
template <class Json>
[[nodiscard]] std::optional<Json> ReadJsonDocument(std::string_view text, std::string* fault = nullptr);

extern template std::optional<nlohmann::json> ReadJsonDocument<nlohmann::json>(std::string_view,
                                                                               std::string*);
extern template std::optional<nlohmann::ordered_json> ReadJsonDocument<nlohmann::ordered_json>(
    std::string_view, std::string*);

// Loads an XML text into doc as xml_document::load_buffer does with these options; false with a
// one-line fault in *fault when it is nested too deep or malformed (doc is then left empty).
[[nodiscard]] bool LoadXmlDocument(pugi::xml_document& doc, std::string_view text,
                                   std::string* fault = nullptr, unsigned options = pugi::parse_default,
                                   pugi::xml_encoding encoding = pugi::encoding_auto);

}  // namespace eng
