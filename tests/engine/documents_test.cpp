/*
 * Checks that the JSON and XML readers refuse deeply nested text instead of following it down, and
 * that their faults stay short and quote nothing from the document. One table drives both formats:
 * each text goes through ReadsJson or ReadsXml, which add checks of their own, and the loop then
 * compares the result and the fault.
 */
#include "engine/io/documents.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace eng {
namespace {

std::string Repeat(std::string_view part, std::size_t times) {
    std::string s;
    s.reserve(part.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += part;
    return s;
}

// Reads the text as both JSON types, which must agree on the result and on the wording of the
// fault.
bool ReadsJson(const std::string& text, std::string* fault) {
    const bool plain = ReadJsonDocument<nlohmann::json>(text, fault).has_value();
    std::string orderedFault;
    const bool ordered = ReadJsonDocument<nlohmann::ordered_json>(text, &orderedFault).has_value();
    EXPECT_EQ(plain, ordered);
    EXPECT_EQ(*fault, orderedFault);
    return plain;
}

bool ReadsXml(const std::string& text, std::string* fault) {
    pugi::xml_document doc;
    const bool read = LoadXmlDocument(doc, text, fault);
    EXPECT_EQ(read, static_cast<bool>(doc.first_child())) << "a refused text leaves the document empty";
    return read;
}

TEST(Documents, NestingPastTheLimitStopsTheReaderAndFaultsQuoteNothing) {
    const std::string secret = "c2EyvwF3IDZjr5B5f2Sg";
    struct Case {
        bool xml;
        std::string text;
        const char* fault;  // a part of the fault; empty when the text reads
    };
    // The limit is tried from both sides: 200 levels read, 201 do not. In XML, tags within a
    // comment, CDATA or a quoted attribute do not count, and neither does a tag that closes
    // itself: the long text that reads is r plus 150 b, 151 deep, but would pass 200 if each a
    // added a level.
    const Case cases[] = {
        {false, std::string(1 << 20, '['), "nested more than 200 levels deep"},
        {false, R"({"pwd":")" + secret + R"(","a":)" + Repeat(R"({"a":)", (1 << 20) / 5), "levels deep"},
        {false, Repeat("[", 100000) + Repeat("]", 100000), "levels deep"},
        {false, Repeat("[", 200) + Repeat("]", 200), ""},
        {false, Repeat("[", 201) + Repeat("]", 201), "levels deep"},
        {false, R"({"pwd": ")" + secret, "at line 1, column"},
        {false, R"({"pwd": )" + secret + "}", "at line 1, column"},
        {true, "<r pwd='" + secret + "'>" + Repeat("<a>", 100000), "nested more than 200 levels deep"},
        {true, Repeat("<a x='>'>", 100000), "levels deep"},
        {true, Repeat("<a>", 100000) + Repeat("</a>", 100000), "levels deep"},
        {true, "<!-- <a><a> --><r><![CDATA[<b><b>]]>" + Repeat("<a/><b>", 150) + Repeat("</b>", 150) + "</r>",
         ""},
        {true, "<r><pwd>" + secret + "</pw></r>", "at byte"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters, as some texts are a megabyte long.
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string fault;
        const bool read = c.xml ? ReadsXml(c.text, &fault) : ReadsJson(c.text, &fault);
        EXPECT_EQ(read, *c.fault == '\0') << fault;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        EXPECT_LT(fault.size(), 100u) << fault;
        // Six characters are enough to notice a fault that quotes only the start of the value.
        EXPECT_EQ(fault.find(secret.substr(0, 6)), std::string::npos) << fault;
    }
}

}  // namespace
}  // namespace eng
