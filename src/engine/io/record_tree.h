#pragma once
// The small document tree between the record mapping (record.h) and the XML and JSON libraries,
// which it reads through the depth-limited readers of documents.h. Not for direct use outside the
// mapping: a reader that needs the libraries' own documents takes them from documents.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::record {

enum class Format { Json, Xml };

struct Tree {
    enum class Kind { Null, Bool, Number, Text, List, Object };
    Kind kind = Kind::Null;
    std::string name;            // member or element name; list items in XML are named too
    std::string text;            // the value of Bool ("true"/"false"), Number (decimal) and Text
    std::vector<Tree> children;  // members of an Object, items of a List, in document order

    // The first child of that name, or null.
    [[nodiscard]] const Tree* Child(std::string_view childName) const {
        for (const auto& c : children) {
            if (c.name == childName) return &c;
        }
        return nullptr;
    }
};

// The document of a text; none and a one-line fault when it is malformed. JSON gives its top
// value; XML gives the first top-level element (so a trailing version element after the record
// is left alone). In XML a leaf element is Text, an element with child elements an Object, and an
// element marked xsi:nil="true" is Null.
[[nodiscard]] std::optional<Tree> ParseJson(std::string_view text, std::string& fault);
[[nodiscard]] std::optional<Tree> ParseXml(std::string_view text, std::string& fault);
[[nodiscard]] std::string WriteJson(const Tree& tree);
// An XML declaration and the tree as its root element, indented.
[[nodiscard]] std::string WriteXml(const Tree& tree);

}  // namespace eng::record
