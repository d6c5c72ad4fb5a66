// The game-server purchase reply (2/76) and the player details reply (3/7), from bodies written
// out byte by byte in the order the protocol gives them, over a catalogue of the test's own.

#include "data/config_store.h"
#include "net/controller_fixture.h"

namespace net::test {
namespace {

Body Bytes(std::initializer_list<std::uint8_t> bytes) {
    return Body{std::vector<std::uint8_t>(bytes)};
}

class NetFrames : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Entry 12 of the coin-kind-0 page costs 100; item 7 is a bag item.
        ASSERT_TRUE(mj::ConfigManage::SaveFile(
            "game/shop",
            "<ShopConfig><List><ShopType><ShopID>1</ShopID><Cointype>0</Cointype><ItemList><ShopItem>"
            "<Itemid>12</Itemid><Srcid>10001</Srcid><SrcNum>1</SrcNum><CoinType>0</CoinType>"
            "<CoinVal>100</CoinVal></ShopItem></ItemList></ShopType></List></ShopConfig>"));
        ASSERT_TRUE(mj::ConfigManage::SaveFile(
            "game/srcitem",
            "<SrcItemConfig><ItemList><ItemSrc><Srcid>7</Srcid><SrcName>喇叭</SrcName></ItemSrc>"
            "</ItemList></SrcItemConfig>"));
        mj::ConfigManage::ClearConfigInfo();
        mj::Desk::Me().SetCoin(0, 1000);
        mj::Desk::Me().SetCoin(1, 7);
    }
};

struct Bought {
    int ret, itemid, num, coinKind, given;
    std::int64_t amount;
    std::string text;
    bool operator==(const Bought&) const = default;
};

TEST_F(NetFrames, APurchaseReplyPaysTheShopPriceAndCreditsWhatWasGiven) {
    std::vector<Bought> events;
    eng::Subscription sub(MessageLogic::event_DecodeMsg_2_76,
                          [&](int r, int i, int n, int k, int g, std::int64_t a, const std::string& t) {
                              events.push_back({r, i, n, k, g, a, t});
                          });
    mj::Player& me = mj::Desk::Me();

    // ret 1, item 12, two of it, coin kind 0; given coin kind 1 (10001), amount 5.
    Hall(2, 76, Bytes({0x01, 0x0C, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,  //
                       0x11, 0x27, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(me.GetCoin(0), 800) << "two at the shop price of 100";
    EXPECT_EQ(me.GetCoin(1), 12);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (Bought{1, 12, 2, 0, 10001, 5, ""}));

    // ret 1, item 12, one of it; given item 7, which the bag lacks, three of it.
    Hall(2, 76, Bytes({0x01, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  //
                       0x07, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(me.GetCoin(0), 700);
    const mj::ItemSrc* item = me.Bag.FindItem(7);
    ASSERT_NE(item, nullptr) << "a new bag entry";
    EXPECT_EQ(item->Count, 3);

    // ret 2, refused: the rest of the body is the server's text ("余额不足"); nothing is paid.
    Hall(2, 76, Bytes({0x02, 0x0C, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,  //
                       0xE4, 0xBD, 0x99, 0xE9, 0xA2, 0x9D, 0xE4, 0xB8, 0x8D, 0xE8, 0xB6, 0xB3}));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], (Bought{2, 12, 2, 0, 0, 0, "余额不足"}));
    EXPECT_EQ(me.GetCoin(0), 700);

    // An entry the coin kind's page lacks (item 12 sold for coin kind 1): reported, nothing paid.
    Hall(2, 76, Bytes({0x01, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,  //
                       0x11, 0x27, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(me.GetCoin(0), 700);
    EXPECT_EQ(me.GetCoin(1), 12);
}

// A 3/7 body in the protocol's order for the player with that uid.
Body Details(std::int32_t uid, std::string_view signature, std::int16_t headVersion) {
    Body b;
    b.u8(1).u8(0xEE).u8(2).i32(-1).i32(-1).i32(uid);   // ret, ignored, seat, 2 ignored, uid
    b.i32(3).i32(8).i64(4000).u8(0xEE).i32(-1);        // chat level, type, relief, 2 ignored
    b.i32(21).i32(13).i64(900).i64(800);               // games won, lost, win and loss totals
    for (int k = 0; k < 7; ++k) b.i64(100 * (k + 1));  // coin kinds 0..6
    b.i32(5).i64(-1).u8(0xEE);                         // title, 2 ignored
    b.i32(6).u8(1).i16(headVersion);                   // head, sex, head version
    b.i32(0).i32(66);                                  // VIP value, king-hu value
    b.slot(signature, 120);                            // signature, zero-padded
    b.i16(2).i32(7).i32(4).i32(7).i32(0);              // owned: item 7 x4, item 7 x0
    b.i16(1).i32(99).i32(1);                           // received: an unknown item
    return b;
}

TEST_F(NetFrames, PlayerDetailsFillTheRecordAndOnlyAnotherPlayersSignature) {
    SeatEveryone(1);  // index 1 has uid 1001
    std::vector<int> detailed;
    eng::Subscription sub(MessageLogic::event_DecodeMsg_3_7,
                          [&](int ret, mj::Player& p) { detailed.push_back(ret * 10 + p.PlayerIndex); });

    const Body other = Details(1001, "好运来了", 3);
    // Seat and uid 15, details 21 + 24, coins 56, title 13, head 7, VIP and king-hu 8, signature
    // 120, the two bag lists 18 and 10.
    EXPECT_EQ(other.b.size(), 15u + 21u + 24u + 56u + 13u + 7u + 8u + 120u + 18u + 10u);
    Hall(3, 7, other);
    const mj::Player& p = *mj::Desk::At(1);
    EXPECT_EQ(detailed, std::vector<int>{11});
    EXPECT_EQ(p.chatLevel, 3);
    EXPECT_EQ(p.playerType, 8);
    EXPECT_EQ(p.DiBao, 4000);
    EXPECT_EQ(p.GameWinNum(), 21);
    EXPECT_EQ(p.GameLoseNum(), 13);
    EXPECT_EQ(p.WinNun, 900);
    EXPECT_EQ(p.LoseNum, 800);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(p.GetCoin(k), 100 * (k + 1)) << "coin kind " << k;
    EXPECT_EQ(p.Title(), 5);
    EXPECT_EQ(p.TouX(), 6);
    EXPECT_EQ(p.Usex(), 1);
    EXPECT_EQ(p.Newhead, "1001_3");
    EXPECT_EQ(p.KingHuKG, 66);
    EXPECT_EQ(p.Autograph(), "好运来了") << "four characters, the padding cut";
    ASSERT_EQ(p.Bag.MyItem.size(), 1u) << "a count of 0 and an unknown id are skipped";
    EXPECT_EQ(p.Bag.MyItem[0].Count, 4);
    EXPECT_TRUE(p.Bag.RecItem.empty());

    // The local player's details leave his own signature as it was.
    mj::Desk::Me().SetAutograph("我的签名");
    Hall(3, 7, Details(1000, "别人写的", 0));
    EXPECT_EQ(detailed, (std::vector<int>{11, 10}));
    EXPECT_EQ(mj::Desk::Me().Autograph(), "我的签名");
    EXPECT_EQ(mj::Desk::Me().Newhead, "") << "no head version";
    EXPECT_EQ(mj::Desk::Me().GetCoin(6), 700);

    // A uid that no record has is dropped.
    Hall(3, 7, Details(4242, "x", 0));
    EXPECT_EQ(detailed.size(), 2u);
}

}  // namespace
}  // namespace net::test
