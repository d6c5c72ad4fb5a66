#include "engine/io/documents.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

struct TooDeep {};

std::string TooDeepFault() {
    return "nested more than " + std::to_string(kMaxDocumentDepth) + " levels deep";
}

// Whether an XML text nests elements deeper than limit, counted without parsing it, so that a
// document of nothing but opening tags is refused before any node is made. Comments, processing
// instructions, declarations and CDATA sections are skipped; quotes inside a tag are honoured.
bool XmlDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    std::size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        const std::size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            skipPast(">");
        } else if (rest.starts_with("</")) {
            --depth;
            skipPast(">");
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            const bool selfClosing = j < text.size() && j > i + 1 && text[j - 1] == '/';
            if (!selfClosing && ++depth > limit) return true;
            i = j + 1;
        }
    }
    return false;
}

}  // namespace

template <class Json>
std::optional<Json> ReadJsonDocument(std::string_view text, std::string* fault) {
    // The depth is checked while the parser reads, so that a reply of nothing but "[" stops at the
    // limit instead of building its whole tree first.
    const typename Json::parser_callback_t limit = [](int depth, typename Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxDocumentDepth)
            throw TooDeep{};
        return true;
    };
    std::string why;
    try {
        return Json::parse(text.begin(), text.end(), limit);
    } catch (const typename Json::parse_error& e) {
        // The parser's own message quotes the text it read last: the kind and the position say
        // enough.
        const std::string what = e.what();
        const auto at = what.find("at line ");
        const auto end = at == std::string::npos ? at : what.find_first_of(":;", at);
        why = "JSON syntax error " + std::to_string(e.id) +
              (at == std::string::npos ? std::string() : " " + what.substr(at, end - at)) + "; byte " +
              std::to_string(e.byte);
    } catch (const typename Json::exception& e) {
        why = "JSON error " + std::to_string(e.id);
    } catch (const TooDeep&) {
        why = TooDeepFault();
    }
    if (fault) *fault = std::move(why);
    return std::nullopt;
}

template std::optional<nlohmann::json> ReadJsonDocument<nlohmann::json>(std::string_view, std::string*);
template std::optional<nlohmann::ordered_json> ReadJsonDocument<nlohmann::ordered_json>(std::string_view,
                                                                                        std::string*);

bool LoadXmlDocument(pugi::xml_document& doc, std::string_view text, std::string* fault, unsigned options,
                     pugi::xml_encoding encoding) {
    doc.reset();
    if (XmlDeeperThan(text, kMaxDocumentDepth + 1)) {
        if (fault) *fault = TooDeepFault();
        return false;
    }
    const auto result = doc.load_buffer(text.data(), text.size(), options, encoding);
    if (!result) {
        // pugixml's description names the kind of fault and never quotes the text.
        if (fault) *fault = std::string(result.description()) + " at byte " + std::to_string(result.offset);
        doc.reset();
        return false;
    }
    return true;
}

}  // namespace eng
