/*
 * Exercises reading and writing plain structs as JSON and XML through the field lists given to
 * MJ_RECORD. One sample record goes out and back through both formats, then hand-written texts
 * check what the readers tolerate, what they refuse and how the fault is worded. Faults are held
 * to a contract: a single line that names the record and field, without quoting the input. The
 * last tests cover nesting depth and input that must not leak into a fault.
 */
#include <gtest/gtest.h>

#include "engine/io/record.h"

namespace shop {

struct Price {
    int Coin = 0;
    std::int64_t Amount = 0;
};
// The names listed here are the ones the tests expect as JSON keys, as XML elements and in fault
// paths such as ShopItem.Offers[1].Coin.
MJ_RECORD(Price, Coin, Amount)

struct ShopItem {
    int Itemid = 0;
    // A default that is not empty lets the tests tell a missing field, which keeps it, from an
    // empty one, which replaces it.
    std::string Name = "unnamed";
    std::vector<int> Prices;
    std::vector<Price> Offers;
    std::vector<std::string> Tags;
    bool OnSale = false;
    float Discount = 1.0f;
    double Weight = 0;
    // Faults use the XML schema names: this signed type is "byte" and the unsigned one below is
    // "unsignedByte". So 200 does not fit here, and -1 does not fit there.
    std::int8_t Small = 0;
    std::uint8_t Byte = 0;
    std::int16_t Short = 0;
    std::uint32_t Unsigned = 0;
    std::uint64_t Big = 0;
    std::optional<int> Limit;
    std::optional<Price> Special;
    std::vector<std::vector<int>> Grid;
};
MJ_RECORD(ShopItem, Itemid, Name, Prices, Offers, Tags, OnSale, Discount, Weight, Small, Byte, Short,
          Unsigned, Big, Limit, Special, Grid)

}  // namespace shop

namespace eng {
namespace {

using shop::Price;
using shop::ShopItem;

// Fills the fields with values that are easily lost on the way: the limits of the integer types,
// empty items inside lists, and text that needs escaping.
ShopItem Sample() {
    ShopItem s;
    s.Itemid = 1001;
    // Markup characters need escaping in XML and quotes in JSON, while the Chinese text checks
    // bytes beyond ASCII.
    s.Name = "金币 <礼包> & \"more\"";
    s.Prices = {6, -12};
    // Ten thousand million does not fit in 32 bits, so Amount must stay 64-bit all the way.
    s.Offers = {{1, 10000000000LL}, {2, -3}};
    s.Tags = {"new", ""};
    s.OnSale = true;
    // 0.3 has no exact binary form, so the exact comparison in ExpectSame fails if too few digits
    // are written.
    s.Discount = 0.3f;
    s.Weight = 1e-9;
    s.Small = -128;
    s.Byte = 255;
    s.Short = -32768;
    s.Unsigned = 4294967295u;
    // This is 2^64 - 1. A double has 53 bits of precision and would round it to 2^64, so it must
    // not pass through one.
    s.Big = 18446744073709551615ull;
    s.Limit = 3;
    s.Special = Price{7, 8};
    // The empty inner list must come back as an item, not vanish.
    s.Grid = {{1, 2}, {}};
    return s;
}

void ExpectSame(const ShopItem& a, const ShopItem& b) {
    EXPECT_EQ(a.Itemid, b.Itemid);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Prices, b.Prices);
    // Price has no equality operator, so offers are compared by member. The sizes must match
    // first, or the loop could read past the end of b; a mismatch leaves this function only, not
    // the calling test.
    ASSERT_EQ(a.Offers.size(), b.Offers.size());
    for (std::size_t i = 0; i < a.Offers.size(); ++i) {
        EXPECT_EQ(a.Offers[i].Coin, b.Offers[i].Coin);
        EXPECT_EQ(a.Offers[i].Amount, b.Offers[i].Amount);
    }
    EXPECT_EQ(a.Tags, b.Tags);
    EXPECT_EQ(a.OnSale, b.OnSale);
    EXPECT_EQ(a.Discount, b.Discount);
    EXPECT_EQ(a.Weight, b.Weight);
    EXPECT_EQ(a.Small, b.Small);
    EXPECT_EQ(a.Byte, b.Byte);
    EXPECT_EQ(a.Short, b.Short);
    EXPECT_EQ(a.Unsigned, b.Unsigned);
    EXPECT_EQ(a.Big, b.Big);
    EXPECT_EQ(a.Limit, b.Limit);
    // Stops here when only one side has a value, so that b.Special is not read while empty.
    ASSERT_EQ(a.Special.has_value(), b.Special.has_value());
    if (a.Special) {
        EXPECT_EQ(a.Special->Coin, b.Special->Coin);
    }
    EXPECT_EQ(a.Grid, b.Grid);
}

TEST(Record, RoundTripsThroughBothFormats) {
    const ShopItem s = Sample();
    std::string fault;
    auto fromJson = FromJson<ShopItem>(ToJson(s), &fault);
    ASSERT_TRUE(fromJson) << fault;
    ExpectSame(*fromJson, s);
    auto fromXml = FromXml<ShopItem>(ToXml(s), &fault);
    ASSERT_TRUE(fromXml) << fault << "\n" << ToXml(s);
    ExpectSame(*fromXml, s);
}

TEST(Record, XmlHasTheSerializerShape) {
    ShopItem s;
    s.Itemid = 5;
    s.Prices = {1, 2};
    s.Offers = {{3, 4}};
    s.Tags = {"a"};
    s.Grid = {{9}};
    s.OnSale = true;
    // Items are named after their type: int, string, the record's own name, and ArrayOfInt for a
    // list inside a list. The parts below also pin the line breaks and the two-space indent.
    const std::string xml = ToXml(s);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ShopItem>\n")) << xml;
    for (const char* part :
         {"<Itemid>5</Itemid>", "<Name>unnamed</Name>",
          "<Prices>\n    <int>1</int>\n    <int>2</int>\n  </Prices>",
          "<Offers>\n    <Price>\n      <Coin>3</Coin>\n      <Amount>4</Amount>\n    </Price>\n  </Offers>",
          "<Tags>\n    <string>a</string>\n  </Tags>", "<OnSale>true</OnSale>", "<Discount>1</Discount>",
          "<Grid>\n    <ArrayOfInt>\n      <int>9</int>", "<Small>0</Small>"}) {
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    }
    EXPECT_EQ(xml.find("Limit"), std::string::npos);  // an absent optional is left out
    // The root element takes the name of whichever record is written.
    EXPECT_NE(ToXml(Price{}).find("<Price>"), std::string::npos);
}

// How a configuration file is read: declaration, namespaces, any order, unknown and missing
// elements, foreign list items, and the version element after the record.
TEST(Record, XmlReadsConfigurationFiles) {
    const char* text = R"(<?xml version="1.0" encoding="utf-8"?>
<ShopItem xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <Tags><string>x</string><other>skip</other><string/></Tags>
  <Unknown><Deep>1</Deep></Unknown>
  <Offers><Price><Amount> 9 </Amount></Price></Offers>
  <Itemid>42</Itemid>
  <Name></Name>
  <Limit xsi:nil="true" />
  <Special />
</ShopItem><root ver="12" />)";
    std::string fault;
    auto s = FromXml<ShopItem>(text, &fault);
    ASSERT_TRUE(s) << fault;
    EXPECT_EQ(s->Itemid, 42);
    EXPECT_EQ(s->Name, "");  // an empty element is an empty text, not the default
    // The foreign item is skipped without leaving a gap, and the self-closed one still counts as
    // an empty text.
    EXPECT_EQ(s->Tags, (std::vector<std::string>{"x", ""}));
    ASSERT_EQ(s->Offers.size(), 1u);
    EXPECT_EQ(s->Offers[0].Coin, 0);
    // Blanks around a number are ignored, and Coin, absent from this item, keeps its default.
    EXPECT_EQ(s->Offers[0].Amount, 9);
    EXPECT_TRUE(s->Prices.empty());
    // Marked xsi:nil, Limit stays absent, whereas the plain empty element of Special below makes a
    // value.
    EXPECT_FALSE(s->Limit);
    ASSERT_TRUE(s->Special);  // an empty element is a default record
    EXPECT_EQ(s->Special->Coin, 0);
    EXPECT_FLOAT_EQ(s->Discount, 1.0f);
}

TEST(Record, JsonReadsWebReplies) {
    std::string fault;
    // Covers loose typing: numbers and bools in quotes, 3.0 for an int, and a number where a text
    // belongs. A null leaves the optional empty, and the unknown member is skipped with all it
    // holds.
    auto s = FromJson<ShopItem>(
        R"({"Itemid":"17","Prices":["1",2,3.0],"OnSale":"true","Discount":"0.5","Big":"18446744073709551615",
            "Name":12,"Limit":null,"Special":{"Coin":"4"},"Offers":[],"extra":{"a":[1]}})",
        &fault);
    ASSERT_TRUE(s) << fault;
    EXPECT_EQ(s->Itemid, 17);
    EXPECT_EQ(s->Prices, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(s->OnSale);
    EXPECT_FLOAT_EQ(s->Discount, 0.5f);
    EXPECT_EQ(s->Big, 18446744073709551615ull);
    EXPECT_EQ(s->Name, "12");
    EXPECT_FALSE(s->Limit);
    EXPECT_EQ(s->Special->Coin, 4);
    auto empty = FromJson<ShopItem>("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Name, "unnamed");  // missing members keep the defaults
    // A list may be the outermost value too, not just a record.
    auto list = FromJson<std::vector<Price>>(R"([{"Coin":1},{"Coin":2}])");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at(1).Coin, 2);
}

TEST(Record, FaultsAreOneLineNamingTheField) {
    struct Case {
        bool xml;
        const char* text;
        const char* fault;
    };
    // A field fault reads as path, expected kind, found kind, with list positions counted from 0:
    // the second offer is Offers[1]. Syntax faults and a wrong XML root have no field path. A
    // whole number such as 3.0 is accepted elsewhere, but 1.5 is refused rather than rounded.
    const Case cases[] = {
        {false, R"({"Itemid": "12a"})", "ShopItem.Itemid: expected int, found a text"},
        {false, R"({"Small": 200})", "ShopItem.Small: expected byte, found a number that does not fit"},
        {false, R"({"Byte": -1})", "ShopItem.Byte: expected unsignedByte, found a number that does not fit"},
        {false, R"({"Offers": [{"Coin": 1}, {"Coin": 1.5}]})",
         "ShopItem.Offers[1].Coin: expected int, found a number with a fraction"},
        {false, R"({"Prices": {"a": 1}})", "ShopItem.Prices: expected a list, found an object"},
        {false, R"({"OnSale": "yes"})", "ShopItem.OnSale: expected a bool, found a text"},
        {false, R"({"Special": [1]})", "ShopItem.Special: expected a record, found a list"},
        {false, R"({"Name": {"x": 1}})", "ShopItem.Name: expected a text, found an object"},
        {false, R"({"Itemid": 1,)", "malformed JSON: "},
        {false, "", "malformed JSON: "},
        {false, "[1]", "ShopItem: expected a record, found a list"},
        {true, "<ShopItem><Itemid></Itemid></ShopItem>",
         "ShopItem.Itemid: expected int, found an empty text"},
        {true, "<ShopItem><Prices><int>x</int></Prices></ShopItem>",
         "ShopItem.Prices[0]: expected int, found a text"},
        {true, "<ShopItem><Itemid>99999999999</Itemid></ShopItem>",
         "ShopItem.Itemid: expected int, found a number that does not fit"},
        {true, "<ShopItem><Itemid>1</Itemid>", "malformed XML: "},
        {true, "<Price><Coin>1</Coin></Price>", "the root element is not <ShopItem>"},
        {true, "", "malformed XML: "},
    };
    for (const auto& c : cases) {
        std::string fault;
        const bool read = c.xml ? FromXml<ShopItem>(c.text, &fault).has_value()
                                : FromJson<ShopItem>(c.text, &fault).has_value();
        EXPECT_FALSE(read) << c.text;
        // Only the start is compared, since a syntax fault goes on with details after its prefix.
        EXPECT_TRUE(fault.starts_with(c.fault)) << c.text << "\n  got: " << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
    }
}

TEST(Record, DeepNestingIsRefusedNotFollowed) {
    // The brackets balance, so the depth is to blame and not the syntax. A reader that called
    // itself once per level could run out of stack here.
    const std::string deepJson = std::string(100000, '[') + std::string(100000, ']');
    std::string fault;
    EXPECT_FALSE(FromJson<std::vector<int>>(deepJson, &fault));
    EXPECT_NE(fault.find("levels deep"), std::string::npos) << fault;
    std::string deepXml = "<ShopItem>";
    for (int i = 0; i < 100000; ++i) deepXml += "<a>";
    for (int i = 0; i < 100000; ++i) deepXml += "</a>";
    EXPECT_FALSE(FromXml<ShopItem>(deepXml + "</ShopItem>", &fault));
    EXPECT_NE(fault.find("levels deep"), std::string::npos) << fault;

    // Never closed: only a reader that stops at the limit, before the end, can say it was too deep
    // (one that builds the tree first runs out of text, or of memory, before it looks).
    EXPECT_FALSE(FromJson<std::vector<int>>(std::string(1 << 20, '['), &fault));
    EXPECT_NE(fault.find("levels deep"), std::string::npos) << fault;
    std::string openXml;
    // The quoted > belongs to the attribute; a depth count that took it for the end of the tag
    // would misread the text.
    for (int i = 0; i < 100000; ++i) openXml += "<a x='>'>";
    EXPECT_FALSE(FromXml<ShopItem>(openXml, &fault));
    EXPECT_NE(fault.find("levels deep"), std::string::npos) << fault;

    // Nesting short of the limit, with comments, self-closing tags and CDATA, still reads.
    std::string fine = "<?xml version='1.0'?><!-- <a><a> --><ShopItem><![CDATA[<b><b>]]>";
    // Each round leaves one element open, so with the root the depth reaches 151. Counting the
    // self-closed tags as open would make it 301, and the tags inside the comment and the CDATA
    // must not count either.
    for (int i = 0; i < 150; ++i) fine += "<a/><b>";
    for (int i = 0; i < 150; ++i) fine += "</b>";
    EXPECT_TRUE(FromXml<ShopItem>(fine + "</ShopItem>", &fault)) << fault;
}

TEST(Record, FieldFaultsNameTheKindsButNeverTheValue) {
    const std::string secret = "c2EyvwF3IDZjr5B5f2Sg";
    // Puts the marked text where a value of the wrong kind is reported: in a field, in a list
    // item, and last as the name of the root element, where the fault must give the expected name
    // instead of the one found.
    const std::pair<bool, std::string> cases[] = {
        {false, R"({"Itemid": ")" + secret + R"("})"},
        {false, R"({"OnSale": ")" + secret + R"("})"},
        {false, R"({"Discount": ")" + secret + R"("})"},
        {false, R"({"Prices": [1, ")" + secret + R"("]})"},
        {true, "<ShopItem><Itemid>" + secret + "</Itemid></ShopItem>"},
        {true, "<" + secret + "><Itemid>1</Itemid></" + secret + ">"},
    };
    for (const auto& [xml, text] : cases) {
        std::string fault;
        const bool read =
            xml ? FromXml<ShopItem>(text, &fault).has_value() : FromJson<ShopItem>(text, &fault).has_value();
        EXPECT_FALSE(read) << text;
        EXPECT_NE(fault.find("ShopItem"), std::string::npos) << fault;
        // Looking for the first six characters also catches a fault that quotes the value cut
        // short.
        EXPECT_EQ(fault.find(secret.substr(0, 6)), std::string::npos) << fault;
    }
}

TEST(Record, FaultsNameKindAndPlaceButNeverQuoteTheText) {
    const std::string secret = "c2EyvwF3IDZjr5B5f2Sg";
    // Three ways to break the syntax right at the marked text: a string never closed, a bare word
    // without quotes, and an unknown escape after it.
    for (const std::string& text :
         {R"({"pwd": ")" + secret, R"({"pwd": )" + secret + "}", R"([")" + secret + R"(\q"])"}) {
        std::string fault;
        EXPECT_FALSE(FromJson<ShopItem>(text, &fault));
        EXPECT_EQ(fault.find(secret.substr(0, 6)), std::string::npos) << fault;
        // The position takes the place of a quotation, so the reader of the fault can still find
        // the spot.
        EXPECT_NE(fault.find("at line 1, column"), std::string::npos) << fault;
    }
    std::string fault;
    // The closing tag does not match the opening one, so the parser fails just after reading the
    // marked text.
    EXPECT_FALSE(FromXml<ShopItem>("<ShopItem><pwd>" + secret + "</pw></ShopItem>", &fault));
    EXPECT_EQ(fault.find(secret.substr(0, 6)), std::string::npos) << fault;
}

}  // namespace
}  // namespace eng
