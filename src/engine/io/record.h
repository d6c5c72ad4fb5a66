#pragma once
// The one mapping between records and their XML and JSON texts.
//
// A record lists its public fields once, after its definition and in its namespace:
//
//     struct ShopItem { int Itemid = 0; std::string Name; std::vector<int> Prices; };
//     MJ_RECORD(ShopItem, Itemid, Name, Prices)
//
// Fields may be texts, bools, integers of any width, floats, doubles, records, std::optional of
// these, std::vector of any of them (nested too) and eng::KeyedList of any of them.
//
// XML (the form of the configuration files): the root element is named after the record class,
// each field is one element named as the field, a vector is one element named as the field with
// one element per item named after the item's type ("string", "int", "boolean", "float",
// "double", "long", "short", "byte", "unsignedByte", "unsignedShort", "unsignedInt",
// "unsignedLong", the record class's name, "ArrayOf..." for a vector). Integers are decimal,
// bools "true" or "false". Reading starts from a default record: elements are matched by name in
// any order, a missing element keeps the field's default, an unknown one is ignored, and so is
// anything after the root element (the version element that ends a configuration file). An empty
// element is an empty text, list or record; an empty element for a number is a fault. A root
// element of another name is a fault.
//
// JSON (the web replies): one member per field. Missing members and nulls keep the defaults;
// numbers sent as JSON strings are converted ("12" reads into an int), and numbers read into a
// text field keep their decimal form.
//
// Faults never throw: FromJson and FromXml give none and, when asked, one line that names the
// field, the kind expected and the kind found, e.g. `ShopItem.Prices[1]: expected int, found a
// text`. It never quotes a value, so that it may be logged, with the name of the file or request,
// which is the caller's part.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "engine/io/record_tree.h"

// MJ_RECORD(Type, field...): lists the fields of Type for the mapping. Up to 255 fields.
#define MJ_RECORD(Type, ...)                                             \
    [[maybe_unused]] inline std::string_view MjRecordName(const Type*) { \
        return #Type;                                                    \
    }                                                                    \
    template <class MjVisitor>                                           \
    void MjRecordFields(Type& mjRecord, MjVisitor& mjVisit) {            \
        MJ_RECORD_FOR_EACH(MJ_RECORD_FIELD_, __VA_ARGS__)                \
    }                                                                    \
    template <class MjVisitor>                                           \
    void MjRecordFields(const Type& mjRecord, MjVisitor& mjVisit) {      \
        MJ_RECORD_FOR_EACH(MJ_RECORD_FIELD_, __VA_ARGS__)                \
    }

#define MJ_RECORD_FIELD_(field) mjVisit(#field, mjRecord.field);

// A macro applied to each argument, by repeated rescanning (C++20 __VA_OPT__).
#define MJ_RECORD_PARENS ()
#define MJ_RECORD_EXPAND(...) \
    MJ_RECORD_EXPAND4(MJ_RECORD_EXPAND4(MJ_RECORD_EXPAND4(MJ_RECORD_EXPAND4(__VA_ARGS__))))
#define MJ_RECORD_EXPAND4(...) \
    MJ_RECORD_EXPAND3(MJ_RECORD_EXPAND3(MJ_RECORD_EXPAND3(MJ_RECORD_EXPAND3(__VA_ARGS__))))
#define MJ_RECORD_EXPAND3(...) \
    MJ_RECORD_EXPAND2(MJ_RECORD_EXPAND2(MJ_RECORD_EXPAND2(MJ_RECORD_EXPAND2(__VA_ARGS__))))
#define MJ_RECORD_EXPAND2(...) \
    MJ_RECORD_EXPAND1(MJ_RECORD_EXPAND1(MJ_RECORD_EXPAND1(MJ_RECORD_EXPAND1(__VA_ARGS__))))
#define MJ_RECORD_EXPAND1(...) __VA_ARGS__
#define MJ_RECORD_FOR_EACH(macro, ...) \
    __VA_OPT__(MJ_RECORD_EXPAND(MJ_RECORD_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define MJ_RECORD_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(MJ_RECORD_FOR_EACH_AGAIN MJ_RECORD_PARENS(macro, __VA_ARGS__))
#define MJ_RECORD_FOR_EACH_AGAIN() MJ_RECORD_FOR_EACH_STEP

namespace eng {

// An object whose member names are data rather than field names (an item id to its amount), kept
// in the order of the document. In XML each member is an element named by its key.
template <class T>
struct KeyedList {
    std::vector<std::pair<std::string, T>> entries;

    // The value of the first member of that name, or null.
    [[nodiscard]] const T* Find(std::string_view key) const {
        for (const auto& [k, v] : entries)
            if (k == key) return &v;
        return nullptr;
    }
    [[nodiscard]] bool empty() const { return entries.empty(); }
    [[nodiscard]] std::size_t size() const { return entries.size(); }
    [[nodiscard]] auto begin() const { return entries.begin(); }
    [[nodiscard]] auto end() const { return entries.end(); }
};

namespace record {

template <class T>
concept Record = requires(const T* p) {
    { MjRecordName(p) } -> std::convertible_to<std::string_view>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsKeyed : std::false_type {};
template <class T>
struct IsKeyed<KeyedList<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept Integer =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

template <Record T>
std::string_view RecordName() {
    return MjRecordName(static_cast<const T*>(nullptr));
}

// The XML element name of a list item of type T.
template <class T>
std::string ItemName() {
    if constexpr (std::same_as<T, bool>) {
        return "boolean";
    } else if constexpr (std::same_as<T, std::string>) {
        return "string";
    } else if constexpr (std::same_as<T, float>) {
        return "float";
    } else if constexpr (std::same_as<T, double>) {
        return "double";
    } else if constexpr (Integer<T>) {
        constexpr std::string_view kSigned[] = {"byte", "short", "int", "long"};
        constexpr std::string_view kUnsigned[] = {"unsignedByte", "unsignedShort", "unsignedInt",
                                                  "unsignedLong"};
        constexpr std::size_t index = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
        return std::string(std::is_signed_v<T> ? kSigned[index] : kUnsigned[index]);
    } else if constexpr (Record<T>) {
        return std::string(RecordName<T>());
    } else if constexpr (IsOptional<T>::value) {
        return ItemName<typename T::value_type>();
    } else if constexpr (IsVector<T>::value) {
        std::string item = ItemName<typename T::value_type>();
        if (!item.empty() && item[0] >= 'a' && item[0] <= 'z')
            item[0] = static_cast<char>(item[0] - 'a' + 'A');
        return "ArrayOf" + item;
    } else {
        static_assert(sizeof(T) == 0, "this field type has no record mapping");
    }
}

// What a read needs besides the tree: the format's rules, where it is, and the first fault.
struct Reading {
    Format format;
    std::string path;
    std::string fault;

    bool Fail(std::string_view why) {
        fault = path + ": " + std::string(why);
        return false;
    }
};

inline std::string_view TrimmedText(const Tree& t) {
    std::string_view s = t.text;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

inline bool IsScalar(const Tree& t) {
    return t.kind == Tree::Kind::Text || t.kind == Tree::Kind::Number || t.kind == Tree::Kind::Bool;
}

// An empty XML element, or an empty JSON text where a list or record belongs.
inline bool IsEmptyValue(const Tree& t) {
    return t.kind == Tree::Kind::Text && TrimmedText(t).empty();
}

// What a fault says was found instead: the kind of the value, never the value, which may be a
// secret or a whole reply.
inline std::string_view FoundKind(const Tree& t) {
    switch (t.kind) {
        case Tree::Kind::Null:
            return "null";
        case Tree::Kind::Bool:
            return "a bool";
        case Tree::Kind::Number:
            return "a number";
        case Tree::Kind::Text:
            return TrimmedText(t).empty() ? "an empty text" : "a text";
        case Tree::Kind::List:
            return "a list";
        case Tree::Kind::Object:
            return "an object";
    }
    return "a value";
}

inline std::string Mismatch(std::string_view expected, std::string_view found) {
    return "expected " + std::string(expected) + ", found " + std::string(found);
}

template <std::floating_point T>
bool ParseFloat(std::string_view s, T& out) {
    if (s == "INF" || s == "Infinity") {
        out = std::numeric_limits<T>::infinity();
        return true;
    }
    if (s == "-INF" || s == "-Infinity") {
        out = -std::numeric_limits<T>::infinity();
        return true;
    }
    if (s == "NaN") {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
    out = value;
    return true;
}

template <Integer T>
bool ParseInteger(std::string_view s, T& out, bool& outOfRange) {
    outOfRange = false;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) {
        out = value;
        return true;
    }
    if (ec == std::errc::result_out_of_range) {
        outOfRange = true;
        return false;
    }
    // "3.0" or "1e3" from a JSON writer that kept a whole number as a floating one.
    double d = 0;
    if (!ParseFloat(s, d) || !std::isfinite(d) || d != std::trunc(d)) return false;
    if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
        d > static_cast<double>(std::numeric_limits<T>::max())) {
        outOfRange = true;
        return false;
    }
    out = static_cast<T>(d);
    return true;
}

template <class T>
bool Read(const Tree& t, T& out, Reading& r);

template <class R>
struct FieldReader {
    const Tree& tree;
    Reading& reading;
    bool ok = true;
    template <class F>
    void operator()(const char* name, F& field) {
        if (!ok) return;
        const Tree* child = tree.Child(name);
        if (!child) return;  // a missing member keeps the default
        const std::size_t mark = reading.path.size();
        reading.path.push_back('.');
        reading.path += name;
        ok = Read(*child, field, reading);
        reading.path.resize(mark);
    }
};

template <class T>
bool Read(const Tree& t, T& out, Reading& r) {
    if constexpr (IsOptional<T>::value) {
        if (t.kind == Tree::Kind::Null) {
            out.reset();
            return true;
        }
        // Assigned rather than emplaced: a nested record's default constructor may not yet be
        // known to be usable where the optional is declared.
        out = typename T::value_type{};
        return Read(t, *out, r);
    } else {
        if (t.kind == Tree::Kind::Null) return true;  // null keeps the default
        if constexpr (std::same_as<T, std::string>) {
            if (!IsScalar(t)) return r.Fail(Mismatch("a text", FoundKind(t)));
            out = t.text;
            return true;
        } else if constexpr (std::same_as<T, bool>) {
            const auto s = TrimmedText(t);
            if (IsScalar(t) && (s == "true" || s == "1")) {
                out = true;
            } else if (IsScalar(t) && (s == "false" || s == "0")) {
                out = false;
            } else {
                return r.Fail(Mismatch("a bool", FoundKind(t)));
            }
            return true;
        } else if constexpr (Integer<T>) {
            bool outOfRange = false;
            if (IsScalar(t) && t.kind != Tree::Kind::Bool && ParseInteger(TrimmedText(t), out, outOfRange))
                return true;
            double number = 0;
            const bool fraction = IsScalar(t) && t.kind != Tree::Kind::Bool && !outOfRange &&
                                  ParseFloat(TrimmedText(t), number);
            return r.Fail(Mismatch(ItemName<T>(), outOfRange ? "a number that does not fit"
                                                  : fraction ? "a number with a fraction"
                                                             : FoundKind(t)));
        } else if constexpr (std::floating_point<T>) {
            if (IsScalar(t) && t.kind != Tree::Kind::Bool && ParseFloat(TrimmedText(t), out)) return true;
            return r.Fail(Mismatch(ItemName<T>(), FoundKind(t)));
        } else if constexpr (IsVector<T>::value) {
            using Item = typename T::value_type;
            out.clear();
            if (IsEmptyValue(t)) return true;
            const bool jsonList = r.format == Format::Json && t.kind == Tree::Kind::List;
            const bool xmlList = r.format == Format::Xml && t.kind == Tree::Kind::Object;
            if (!jsonList && !xmlList) return r.Fail(Mismatch("a list", FoundKind(t)));
            const std::string itemName = xmlList ? ItemName<Item>() : std::string();
            const std::size_t mark = r.path.size();
            std::size_t index = 0;
            for (const auto& child : t.children) {
                if (xmlList && child.name != itemName) continue;  // not an item of this list
                r.path += "[" + std::to_string(index++) + "]";
                Item item{};
                if (!Read(child, item, r)) return false;
                r.path.resize(mark);
                out.push_back(std::move(item));
            }
            return true;
        } else if constexpr (IsKeyed<T>::value) {
            out.entries.clear();
            if (IsEmptyValue(t)) return true;
            if (t.kind != Tree::Kind::Object) return r.Fail(Mismatch("an object", FoundKind(t)));
            const std::size_t mark = r.path.size();
            for (const auto& child : t.children) {
                r.path += "." + child.name;
                typename decltype(out.entries)::value_type entry{child.name, {}};
                if (!Read(child, entry.second, r)) return false;
                r.path.resize(mark);
                out.entries.push_back(std::move(entry));
            }
            return true;
        } else if constexpr (Record<T>) {
            if (IsEmptyValue(t)) return true;
            if (t.kind != Tree::Kind::Object) return r.Fail(Mismatch("a record", FoundKind(t)));
            FieldReader<T> reader{t, r};
            MjRecordFields(out, reader);
            return reader.ok;
        } else {
            static_assert(sizeof(T) == 0, "this field type has no record mapping");
        }
    }
}

template <class T>
Tree Write(const T& value, Format format, std::string name);

struct FieldWriter {
    Tree& tree;
    Format format;
    template <class F>
    void operator()(const char* name, const F& field) {
        Tree child = Write(field, format, name);
        if (child.kind != Tree::Kind::Null) tree.children.push_back(std::move(child));
    }
};

template <std::floating_point T>
std::string FloatText(T value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <class T>
Tree Write(const T& value, Format format, std::string name) {
    Tree t;
    t.name = std::move(name);
    if constexpr (IsOptional<T>::value) {
        if (!value) return t;
        return Write(*value, format, std::move(t.name));
    } else if constexpr (std::same_as<T, std::string>) {
        t.kind = Tree::Kind::Text;
        t.text = value;
    } else if constexpr (std::same_as<T, bool>) {
        t.kind = Tree::Kind::Bool;
        t.text = value ? "true" : "false";
    } else if constexpr (Integer<T>) {
        t.kind = Tree::Kind::Number;
        t.text = std::to_string(value);
    } else if constexpr (std::floating_point<T>) {
        if (std::isfinite(value)) {
            t.kind = Tree::Kind::Number;
            t.text = FloatText(value);
        } else if (format == Format::Xml) {
            t.kind = Tree::Kind::Text;
            t.text = std::isnan(value) ? "NaN" : (value > 0 ? "INF" : "-INF");
        }  // JSON has no such numbers: written as null
    } else if constexpr (IsVector<T>::value) {
        t.kind = Tree::Kind::List;
        const std::string itemName = ItemName<typename T::value_type>();
        for (const auto& item : value) {
            Tree child = Write(item, format, itemName);
            if (child.kind == Tree::Kind::Null && format == Format::Xml) {
                child.kind = Tree::Kind::Text;  // keeps the item's place in the list
            }
            t.children.push_back(std::move(child));
        }
    } else if constexpr (IsKeyed<T>::value) {
        t.kind = Tree::Kind::Object;
        for (const auto& [key, item] : value) {
            Tree child = Write(item, format, key);
            if (child.kind != Tree::Kind::Null) t.children.push_back(std::move(child));
        }
    } else if constexpr (Record<T>) {
        t.kind = Tree::Kind::Object;
        FieldWriter writer{t, format};
        MjRecordFields(value, writer);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no record mapping");
    }
    return t;
}

template <class T>
std::string TopName() {
    if constexpr (Record<T>) {
        return std::string(RecordName<T>());
    } else {
        return "document";
    }
}

// The value of a JSON text as T; objectOnly refuses a top level that is not an object.
template <class T>
[[nodiscard]] std::optional<T> ReadJson(std::string_view text, std::string* fault, bool objectOnly) {
    std::string why;
    auto tree = ParseJson(text, why);
    if (!tree || (objectOnly && tree->kind != Tree::Kind::Object)) {
        if (fault) *fault = tree ? "not a JSON object" : "malformed JSON: " + why;
        return std::nullopt;
    }
    Reading reading{Format::Json, TopName<T>(), {}};
    T value{};
    if (!Read(*tree, value, reading)) {
        if (fault) *fault = std::move(reading.fault);
        return std::nullopt;
    }
    return value;
}

}  // namespace record

// The value of a JSON text, or none (and the fault in *fault) when the text is malformed or does
// not fit T.
template <class T>
[[nodiscard]] std::optional<T> FromJson(std::string_view text, std::string* fault = nullptr) {
    return record::ReadJson<T>(text, fault, false);
}

// As FromJson, for replies that must be an object: a bare null, list, number or text is no record
// of T (FromJson reads a top-level null as the default record).
template <class T>
[[nodiscard]] std::optional<T> FromJsonObject(std::string_view text, std::string* fault = nullptr) {
    return record::ReadJson<T>(text, fault, true);
}

template <class T>
[[nodiscard]] std::string ToJson(const T& value) {
    return record::WriteJson(record::Write(value, record::Format::Json, {}));
}

// The record of an XML text whose root element is named after T.
template <record::Record T>
[[nodiscard]] std::optional<T> FromXml(std::string_view text, std::string* fault = nullptr) {
    std::string why;
    auto tree = record::ParseXml(text, why);
    if (!tree) {
        if (fault) *fault = "malformed XML: " + why;
        return std::nullopt;
    }
    const std::string_view expected = record::RecordName<T>();
    if (tree->name != expected) {
        if (fault) *fault = "the root element is not <" + std::string(expected) + ">";
        return std::nullopt;
    }
    record::Reading reading{record::Format::Xml, std::string(expected), {}};
    T value{};
    if (!record::Read(*tree, value, reading)) {
        if (fault) *fault = std::move(reading.fault);
        return std::nullopt;
    }
    return value;
}

template <record::Record T>
[[nodiscard]] std::string ToXml(const T& value) {
    return record::WriteXml(record::Write(value, record::Format::Xml, std::string(record::RecordName<T>())));
}

}  // namespace eng
