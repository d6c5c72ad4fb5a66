/*
 * Feeds pay documents written as text to the parser, with no form or download involved.
 * ReadPayList hands back what it read, ApplyPayList puts it into the globals money::myPaylist and
 * ChongZhiTemp::chongzhitemp, and ReadPayLabel looks for the label alone. These globals and the
 * text tables outlive a test, so the fixture sets them before each one. The coin texts at the end
 * depend on the same unit table.
 */
#include <gtest/gtest.h>

#include "data/text_tables.h"
#include "hall_features/form_parts.h"
#include "hall_features/pay/pay_list.h"

namespace mj {
namespace {

constexpr const char* kList = R"(<?xml version="1.0" encoding="utf-8"?>
<root><list>
  <money rmb="6" ld="60" pic="1" vip="0" giftbag="g6" st=""/>
  <money rmb="30" ld="300" pic="1" vip="1" giftbag="" st="加赠30钻石"/>
  <other/>
  <money rmb="98" ld="980" pic="3" vip="0" giftbag="" st=""/>
  <label val="a" val2="b" bl="500"/>
  <label val="充值即到账" val2="1元=10钻石" bl="1000"/>
  <imp_p><val money="30" num="2"/><val money="6" num="0"/><val money="328" num="4"/><val money="30" num="3"/></imp_p>
</list></root>)";

class PayListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        money::myPaylist.clear();
        ChongZhiTemp::chongzhitemp = {};
        ConstString::CoinName = {"金币", "钻石"};
        // The index is the power of ten: 4 is 万 for 10000 and 8 is 亿 for 100000000.
        ConstString::coinScale = {"", "十", "百", "千", "万", "十万", "百万", "千万", "亿"};
    }
};

TEST_F(PayListTest, ReadsAmountsInOrderWithHistoryAndTheLastLabel) {
    auto doc = ReadPayList(kList);
    ASSERT_TRUE(doc);
    // The unknown element between the amounts is skipped and does not spoil the document.
    ASSERT_EQ(doc->amounts.size(), 3u);
    EXPECT_EQ(doc->amounts[0].rmb, 6);
    EXPECT_EQ(doc->amounts[0].lddes, "60钻石");
    EXPECT_EQ(doc->amounts[0].pic, 0);  // the template number is one less than the document's
    EXPECT_EQ(doc->amounts[0].giftbag, "g6");
    EXPECT_EQ(doc->amounts[0].souccs, 0);
    EXPECT_EQ(doc->amounts[1].souccs, 3);  // the last entry for a price wins
    EXPECT_EQ(doc->amounts[1].desc, "加赠30钻石");
    EXPECT_EQ(doc->amounts[2].souccs, 0);  // never bought; the 328 entry matches nothing
    ASSERT_TRUE(doc->label);
    EXPECT_EQ(doc->label->Toval, 1000);
    EXPECT_EQ(doc->label->Tip, "充值即到账");
}

TEST_F(PayListTest, AFaultyDocumentLeavesAnEmptyListNotTheOldOne) {
    ASSERT_TRUE(ApplyPayList(kList));
    ASSERT_EQ(money::myPaylist.size(), 3u);
    const std::string faults[] = {
        "<root><list><money rmb=\"6\" ld=\"60\" pic=\"1\"",  // not well-formed
        "<root><other/></root>",                             // no list
        "<root><list><money rmb=\"6\" ld=\"60\" vip=\"0\" giftbag=\"\" st=\"\"/></list></root>",  // no pic
        "<root><list><money rmb=\"6\" ld=\"60\" pic=\"1\" vip=\"0\" giftbag=\"\" st=\"\"/>"
        "<money rmb=\"six\" ld=\"60\" pic=\"1\" vip=\"0\" giftbag=\"\" st=\"\"/></list></root>",  // half read
        "<root><list><label val=\"a\" val2=\"b\" bl=\"1e3\"/></list></root>",
    };
    // The good document is applied again before each fault, so there are three amounts to lose
    // every time. In the half-read case the first amount is valid, yet it must not stay in the
    // list.
    for (const auto& f : faults) {
        ASSERT_TRUE(ApplyPayList(kList));
        EXPECT_FALSE(ApplyPayList(f)) << f;
        EXPECT_TRUE(money::myPaylist.empty()) << f;
        EXPECT_EQ(ChongZhiTemp::chongzhitemp.Toval, 1000) << "a broken document keeps the label read before";
    }
}

TEST_F(PayListTest, TheLabelAloneIsReadForTheCreditedForm) {
    auto label = ReadPayLabel(kList);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Toval, 1000);
    EXPECT_FALSE(ReadPayLabel("<root><list><money rmb=\"6\"/></list></root>"));
}

TEST_F(PayListTest, ShortCoinText) {
    // Below 10000 the number stands as it is; above, it gets one decimal, dropped when it is zero.
    // The unit is chosen before rounding: 99999999 is still under 亿, so it is 9999.9999万, which
    // rounds to 10000万 and not to 1亿.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"},
        {9999, "9999"},
        {10000, "1万"},
        {15000, "1.5万"},
        {125000, "12.5万"},
        {1286400, "128.6万"},
        {99999999, "10000万"},
        {100000000, "1亿"},
        {123456789, "1.2亿"},
        {250000000, "2.5亿"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(ShortCoinText(v), text) << v;
}

}  // namespace
}  // namespace mj
