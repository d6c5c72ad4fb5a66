/*
 * Turns JSON and XML text into one common Tree and writes a Tree back as either. Each parser loads
 * the text with a document reader, then a recursive walk copies the library's nodes into the Tree;
 * each writer walks the Tree the other way and lets the library print the result. The walks into a
 * Tree count their depth and throw when it is too great, which the parsers turn into a fault text.
 * JSON keeps the kinds of its values, while an XML element becomes an object, a text or a nil.
 */
#include "engine/io/record.h"

#include "engine/io/documents.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <sstream>

namespace eng::record {

namespace {
// The trees are walked recursively; the readers stop at the same depth, so this is only a guard.
constexpr int kMaxDepth = kMaxDocumentDepth;

// Thrown from any depth of the two reading walks to leave the recursion at once; ParseJson and
// ParseXml catch it, so it does not reach their callers.
struct TooDeep {};

// The name is the member's key, and empty for the root and for list items. The root has depth 0,
// so a value at depth kMaxDepth is still accepted.
Tree FromJsonValue(const nlohmann::ordered_json& v, std::string name, int depth) {
    if (depth > kMaxDepth) throw TooDeep{};
    Tree t;
    t.name = std::move(name);
    switch (v.type()) {
        case nlohmann::ordered_json::value_t::null:
        case nlohmann::ordered_json::value_t::discarded:
            t.kind = Tree::Kind::Null;
            break;
        case nlohmann::ordered_json::value_t::boolean:
            t.kind = Tree::Kind::Bool;
            t.text = v.get<bool>() ? "true" : "false";
            break;
        case nlohmann::ordered_json::value_t::number_integer:
            t.kind = Tree::Kind::Number;
            t.text = std::to_string(v.get<std::int64_t>());
            break;
        // Kept apart from the signed case so that numbers above the signed 64-bit range, such as
        // 18446744073709551615, keep their digits.
        case nlohmann::ordered_json::value_t::number_unsigned:
            t.kind = Tree::Kind::Number;
            t.text = std::to_string(v.get<std::uint64_t>());
            break;
        case nlohmann::ordered_json::value_t::number_float:
            t.kind = Tree::Kind::Number;
            t.text = FloatText(v.get<double>());
            break;
        case nlohmann::ordered_json::value_t::string:
            t.kind = Tree::Kind::Text;
            t.text = v.get<std::string>();
            break;
        case nlohmann::ordered_json::value_t::array:
            t.kind = Tree::Kind::List;
            t.children.reserve(v.size());
            for (const auto& item : v) t.children.push_back(FromJsonValue(item, {}, depth + 1));
            break;
        case nlohmann::ordered_json::value_t::object:
            t.kind = Tree::Kind::Object;
            t.children.reserve(v.size());
            for (const auto& [key, item] : v.items())
                t.children.push_back(FromJsonValue(item, key, depth + 1));
            break;
        // JSON text has no binary values, so parsing does not produce this kind.
        case nlohmann::ordered_json::value_t::binary:
            t.kind = Tree::Kind::Null;
            break;
    }
    return t;
}

nlohmann::ordered_json ToJsonValue(const Tree& t) {
    switch (t.kind) {
        case Tree::Kind::Null:
            return nullptr;
        case Tree::Kind::Bool:
            return t.text == "true";
        case Tree::Kind::Number: {
            // Our own writer made the text, so it is a plain decimal integer or a shortest float.
            if (t.text.find_first_of(".eE") == std::string::npos) {
                // Signed is tried first, then unsigned, then double: "-5" fits the first,
                // "9223372036854775808" is out of its range but fits the second, and a longer
                // integer ends as a double. Text that from_chars cannot read gives 0.
                std::int64_t i = 0;
                auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), i);
                if (r.ec == std::errc()) return i;
                std::uint64_t u = 0;
                r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), u);
                if (r.ec == std::errc()) return u;
            }
            double d = 0;
            std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
            return d;
        }
        case Tree::Kind::Text:
            return t.text;
        case Tree::Kind::List: {
            nlohmann::ordered_json a = nlohmann::ordered_json::array();
            for (const auto& c : t.children) a.push_back(ToJsonValue(c));
            return a;
        }
        case Tree::Kind::Object: {
            nlohmann::ordered_json o = nlohmann::ordered_json::object();
            // Children with the same name share one member: a=1, b=2, a=3 gives a=3, b=2, the last
            // value in the first one's place.
            for (const auto& c : t.children) o[c.name] = ToJsonValue(c);
            return o;
        }
    }
    return nullptr;
}

// The namespace prefix is not resolved, so nil under any prefix counts, but only with the exact
// value "true".
bool IsNil(const pugi::xml_node& e) {
    for (const auto& a : e.attributes()) {
        const std::string_view name = a.name();
        if ((name == "xsi:nil" || name.ends_with(":nil")) && std::string_view(a.value()) == "true")
            return true;
    }
    return false;
}

Tree FromXmlElement(const pugi::xml_node& e, int depth) {
    if (depth > kMaxDepth) throw TooDeep{};
    Tree t;
    t.name = e.name();
    // A nil element keeps its name and the Tree's default kind; its content is not read.
    if (IsNil(e)) return t;
    bool hasElements = false;
    for (const auto& c : e.children()) {
        if (c.type() == pugi::node_element) {
            hasElements = true;
            break;
        }
    }
    // One child element is enough to make this an object, and text lying between the children is
    // then dropped. An element with no child elements is a text, empty when it has no content.
    if (hasElements) {
        t.kind = Tree::Kind::Object;
        for (const auto& c : e.children()) {
            if (c.type() == pugi::node_element) t.children.push_back(FromXmlElement(c, depth + 1));
        }
    } else {
        t.kind = Tree::Kind::Text;
        // Text may come in several pieces: plain text x followed by a CDATA section y is joined to
        // "xy".
        for (const auto& c : e.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) t.text += c.value();
        }
    }
    return t;
}

void ToXmlElement(const Tree& t, pugi::xml_node parent) {
    // A null child leaves no element behind, so it is absent when the XML is read back.
    if (t.kind == Tree::Kind::Null) return;
    pugi::xml_node e = parent.append_child(t.name.c_str());
    if (t.kind == Tree::Kind::List || t.kind == Tree::Kind::Object) {
        // Lists and objects are written alike, each child as an element under its own name.
        for (const auto& c : t.children) ToXmlElement(c, e);
    } else if (!t.text.empty()) {
        e.append_child(pugi::node_pcdata).set_value(t.text.c_str());
    }
}
}  // namespace

std::optional<Tree> ParseJson(std::string_view text, std::string& fault) {
    const auto doc = ReadJsonDocument<nlohmann::ordered_json>(text, &fault);
    if (!doc) return std::nullopt;
    try {
        return FromJsonValue(*doc, {}, 0);
    } catch (const TooDeep&) {
        fault = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
    }
    return std::nullopt;
}

std::optional<Tree> ParseXml(std::string_view text, std::string& fault) {
    pugi::xml_document doc;
    // Text is kept exactly (pugixml's default drops only whitespace-only runs, as the format does).
    if (!LoadXmlDocument(doc, text, &fault, pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    // Comments or other nodes may stand before the root, so the first child that is an element is
    // taken.
    const pugi::xml_node root =
        doc.first_child().type() == pugi::node_element
            ? doc.first_child()
            : doc.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root) {
        fault = "no root element";
        return std::nullopt;
    }
    try {
        return FromXmlElement(root, 0);
    } catch (const TooDeep&) {
        fault = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
    }
    return std::nullopt;
}

// Writes one line without indentation and leaves non-ASCII characters unescaped. Invalid UTF-8 is
// replaced by U+FFFD; with the library's default handler, dump would throw.
std::string WriteJson(const Tree& tree) {
    return ToJsonValue(tree).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string WriteXml(const Tree& tree) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    // Works on a copy because the root's kind may change: a null root would write no element at
    // all, and as a text it gives an empty one, so the document has a root.
    Tree root = tree;
    if (root.kind != Tree::Kind::Object && root.kind != Tree::Kind::List) root.kind = Tree::Kind::Text;
    ToXmlElement(root, doc);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

}  // namespace eng::record
