// Catalogue lookups and their misses, on the built-in tables and on small fixtures.

#include "data/game_sdk.h"
#include "data_fixture.h"
#include "engine/io/image.h"

namespace mj::test {
namespace {

// The built-in catalogue is asked first through the one-argument lookup, then a shop built by hand
// is passed in, so the page rules are checked without leaning on the shipped data. A miss is a
// null pointer, as for id 404.
TEST_F(DataTest, ShopFindsEntriesOnlyOnTheSearchedPages) {
    ASSERT_TRUE(GameConfig::ShopList());
    ASSERT_TRUE(ShopConfig::GetShopItemByID(1));
    EXPECT_EQ(ShopConfig::GetShopItemByID(1)->ItemName, "喇叭");
    ASSERT_TRUE(ShopConfig::GetShopItemByID(3));
    EXPECT_EQ(ShopConfig::GetShopItemByID(3)->Srcid, 3);
    EXPECT_TRUE(ShopConfig::GetShopItemByID(31));  // the hidden page
    EXPECT_FALSE(ShopConfig::GetShopItemByID(404));

    // Two pages share ShopID 1 and two share Cointype 0, so each lookup key has a duplicate. Item
    // 10 sits on the first page and item 20 on the third.
    ShopConfig shop;
    shop.List.resize(3);
    shop.List[0].ShopID = 1, shop.List[0].Cointype = 2;
    shop.List[1].ShopID = 1, shop.List[1].Cointype = 0;
    shop.List[2].ShopID = 5, shop.List[2].Cointype = 0;
    shop.List[0].ItemList.push_back(ShopItem{.Itemid = 10});
    shop.List[2].ItemList.push_back(ShopItem{.Itemid = 20});
    // Comparing addresses shows that the lookup points into the shop's own ItemList, so the result
    // is good only as long as that vector is not reallocated.
    EXPECT_EQ(ShopConfig::GetShopItemByShopid(&shop, 1, 10), &shop.List[0].ItemList[0]);
    // Kind 0 stops at List[1], which is empty; the search does not go on to List[2], where item 20
    // is.
    EXPECT_FALSE(ShopConfig::GetShopItemByCointype(&shop, 0, 20));  // only the first page of kind 0
    EXPECT_FALSE(ShopConfig::GetShopItemByCointype(nullptr, 0, 20));

    // The price is count times CoinVal, 3 * 10 = 30; SrcNum, 500 here, plays no part in it.
    ShopItem coins{.Srcid = 10000, .SrcNum = 500, .CoinVal = 10};
    EXPECT_EQ(coins.MinBuyNum(), 1);
    EXPECT_EQ(coins.Price(3, 0), 30);  // no rebates in the file: list price at every level
    EXPECT_EQ(coins.Price(3, 99), 30);
}

TEST_F(DataTest, ItemsCloneAsFreshBagEntries) {
    const auto* items = GameConfig::SrcItemList();
    ASSERT_TRUE(items);
    // The second argument ends up in Count unchanged, however large.
    auto car = items->CloneItem(20, 1700000000);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->Count, 1700000000);
    EXPECT_EQ(car->SrcType, 3);
    EXPECT_EQ(car->Grade, 0);  // not carried into bag copies
    EXPECT_FALSE(items->CloneItem(2, 1));
    // With two records of one Srcid the earlier one wins.
    SrcItemConfig twice{{ItemSrc{.Srcid = 9, .SrcName = "a"}, ItemSrc{.Srcid = 9, .SrcName = "b"}}};
    EXPECT_EQ(twice.GetSrcItemById(9)->SrcName, "a");
}

TEST_F(DataTest, IconsComeOnceAndAnnounceTheirArrival) {
    struct Ask {
        std::string local, url;
        CatalogueIcons::Arrived arrived;
    };
    std::vector<Ask> asked;
    const auto picture = std::make_shared<const eng::Image>();
    bool stored = false;  // whether the fake cache has the picture
    // Stands in for the icon loader. It logs each ask, and while nothing is stored it returns an
    // empty picture and leaves the callback for the test to fire by hand. Once stored is set, it
    // calls back with code 0 before it returns the picture, as a cache hit would.
    CatalogueIcons::fetch = [&](const std::string& local, const std::string& url, CatalogueIcons::Arrived a) {
        asked.push_back({local, url, a});
        if (!stored) return IconPicture();
        a(0, picture);
        return IconPicture(picture);
    };
    int itemEvents = 0, shopEvents = 0;
    IconPicture seenInEvent;
    // The handler asks for the icon again from inside the event. If the event came before the
    // picture was stored, this would get nothing and start another fetch, which the count of asks
    // below would show.
    eng::Subscription s1(ItemSrc::eventDownSrcItemIco, [&](ItemSrc& i) {
        ++itemEvents;
        seenInEvent = i.GetItemIco();  // stored before the event
    });
    eng::Subscription s2(ShopConfig::DownIco, [&](ShopItem&) { ++shopEvents; });

    // A download: nothing now; a failure announces nothing and the next ask fetches again.
    SrcItemConfig items{{ItemSrc{.Srcid = 7, .SrcPic = "item_7.png"}}};
    // This reference is usable only until the reserve below moves the records; after that the test
    // goes through items.ItemList[0] instead.
    const ItemSrc& item = items.ItemList[0];
    EXPECT_FALSE(item.GetItemIco());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].local, "img/item_7.png");
    // A code other than 0 must also clear the pending state, or the next GetItemIco would not
    // raise the count of asks from 1 to 2.
    asked[0].arrived(1, nullptr);
    EXPECT_EQ(itemEvents, 0);
    EXPECT_FALSE(item.GetItemIco());
    ASSERT_EQ(asked.size(), 2u);
    // The record moves before its picture arrives; the picture still lands in it.
    items.ItemList.reserve(16);
    // This callback was handed out before the move, so it must not hold the record's old address.
    asked[1].arrived(0, picture);
    EXPECT_EQ(itemEvents, 1);
    EXPECT_EQ(seenInEvent, picture);
    EXPECT_EQ(items.ItemList[0].GetItemIco(), picture);
    EXPECT_EQ(asked.size(), 2u) << "a held icon is not fetched again";
    EXPECT_FALSE(*items.CloneItem(7, 1)->Texture) << "a bag copy starts without";

    // A local picture comes at once, its event before the call returns.
    stored = true;
    ShopItem entry{.Itemid = 3, .ItemImg = "shop_3.png"};
    // The picture comes both through the callback and as the return value, yet the event may fire
    // only once.
    EXPECT_EQ(entry.GetShopIco(), picture);
    EXPECT_EQ(shopEvents, 1);
    EXPECT_EQ(asked.back().local, "img/shop_3.png");
    // The hook is static and captures this test's locals by reference, so it must be dropped
    // before they go out of scope.
    CatalogueIcons::fetch = nullptr;
}

TEST_F(DataTest, VipLevelsByValue) {
    VipConfig vips;
    // The ranges leave a gap from 201 to 299 and overlap from 350 to 400, to pin down both cases.
    vips.VipInfo = {Vip{.MinVal = 100, .MaxVal = 200, .VipLevel = 1},
                    Vip{.MinVal = 300, .MaxVal = 400, .VipLevel = 2},
                    Vip{.MinVal = 350, .MaxVal = 500, .VipLevel = 3}};
    EXPECT_FALSE(vips.GetVip(99));
    EXPECT_EQ(vips.GetVip(100)->VipLevel, 1);
    EXPECT_FALSE(vips.GetVip(250));             // a gap
    EXPECT_EQ(vips.GetVip(360)->VipLevel, 2);   // overlapping: the first
    EXPECT_EQ(vips.GetVip(9999)->VipLevel, 3);  // past the last
    // Null stands for a player without a level, whose next level is the first; the last level has
    // no next.
    EXPECT_EQ(vips.VipGetNextVip(nullptr)->VipLevel, 1);
    EXPECT_FALSE(vips.VipGetNextVip(&vips.VipInfo[2]));
    Vip stranger{.VipLevel = 9};
    // An entry that is not in the list gives index 0, so 0 alone does not prove membership.
    EXPECT_EQ(vips.GetVipIndex(&stranger), 0);
    EXPECT_EQ(vips.GetVipIndex(&vips.VipInfo[1]), 1);
    EXPECT_EQ(vips.GetHingHuCoin(19), 0);
    EXPECT_EQ(vips.GetHingHuCoin(25), 25000);
    // The rule that a value past the end gets the last level needs at least one level; an empty
    // list gives null.
    EXPECT_FALSE(VipConfig{}.GetVip(5));
}

TEST_F(DataTest, TasksAndAchievements) {
    const auto* tasks = GameConfig::TaskConfig();
    ASSERT_TRUE(tasks);
    EXPECT_EQ(tasks->GetTaskByID(104)->TaskName, "广而告之");
    EXPECT_FALSE(tasks->GetTaskByID(1));

    // The pair is the achievement type and the progress made. For type 3, progress 0, 10 and 500
    // gives index 0, 1 and 2; an unknown type gives null.
    const auto* level = AchieveConfig::GetAchieveType({3, 10});  // reached the first target
    ASSERT_TRUE(level);
    EXPECT_EQ(level->index, 1);
    EXPECT_EQ(AchieveConfig::GetAchieveType({3, 0})->index, 0);
    EXPECT_EQ(AchieveConfig::GetAchieveType({3, 500})->index, 2);
    EXPECT_FALSE(AchieveConfig::GetAchieveType({99, 0}));
    EXPECT_EQ(AchieveConfig::achList.size(), 8u);
}

TEST_F(DataTest, MissingCataloguesAreMisses) {
    // Without a root there is no built-in copy to read, and each lookup must then give null.
    eng::Resources::ClearRoots();
    EXPECT_FALSE(GameConfig::ShopList());
    EXPECT_FALSE(ShopConfig::GetShopItemByID(1));
    EXPECT_FALSE(GameConfig::VipConfig());
    EXPECT_FALSE(AchieveConfig::GetAchieveType({3, 0}));
    // A later use tries again.
    eng::Resources::AddRoot(SourceAssets());
    ConfigManage::ClearConfigInfo();
    EXPECT_TRUE(GameConfig::ShopList());
}

TEST_F(DataTest, LoginPrizeDays) {
    LoginPrize fresh;
    EXPECT_FALSE(fresh.GetPrize(0));
    // Days count from 1, and a day beyond the table gets its last used slot: day 20 gives
    // Prize[7].
    EXPECT_EQ(fresh.GetPrize(20), &fresh.Prize[7]);
    const auto* prizes = GameConfig::LoginPrizeConfig();
    ASSERT_TRUE(prizes);
    ASSERT_TRUE(prizes->GetPrize(1));
    EXPECT_EQ(prizes->GetPrize(1)->front().PrizeVal, 1000);
}

TEST_F(DataTest, GrowthLevelScale) {
    const std::pair<std::int64_t, int> cases[] = {{0, 0},    {400, 0},  {748, 0},   {749, 1},
                                                  {1399, 2}, {2616, 3}, {100000, 8}};
    // The pair 748 and 749 fixes the exact start of level 1.
    for (auto [points, level] : cases) EXPECT_EQ(GameSDK::GetVIPLevel(points), level) << points;
    // A separate scale: 100000 is level 1 here but level 8 by growth points.
    EXPECT_EQ(GameSDK::GetVipLevelByCoin6(100000), 1);
    GameConfig::ConfigInit();
    EXPECT_EQ(GameSDK::GetLevelNameByLevel(4), ConstString::LevelName[0]);
    EXPECT_EQ(GameSDK::GetLevelNameByLevel(29), ConstString::LevelName[5]);
    // Level 30 keeps the name of level 29, so the index is held at the last name.
    EXPECT_EQ(GameSDK::GetLevelNameByLevel(30), ConstString::LevelName[5]);
}

TEST_F(DataTest, RoomLimitsAndCoinTexts) {
    GameConfig::ConfigInit();
    // The number splits as 1 * 100000000 + 2345 * 10000 + 6 * 1000 + 789. The match version below
    // keeps only the largest unit.
    EXPECT_EQ(Room::GetCoinNumStr(123456789), "1亿2345万6千789");
    EXPECT_EQ(Room::GetCoinNumStr(0), "0");
    EXPECT_EQ(Room::GetCoinNumStr(-5), "");
    EXPECT_EQ(GameMatchInfo::GetCoinNumStr(12345), "1万");

    RoomType room;
    room.LimitCoin = {Limit_RoomCoin{0, 1000, 5000}};
    Player& me = Desk::Me();
    me.SetCoin(0, 999);
    me.SetCoin(CoinKind::kSafeBox, 1);
    // With the flag set the safe box counts too: 999 + 1 reaches the minimum of 1000. Without it,
    // 999 falls short.
    EXPECT_TRUE(Room::checkCanEnterRoom(me, room, true));
    EXPECT_FALSE(Room::checkCanEnterRoom(me, room));
    EXPECT_EQ(Room::checkCanEnterRoom2(me, room), EnterRoomCheck::kBelowMinimum);
    me.SetCoin(0, 6000);
    EXPECT_EQ(Room::checkCanEnterRoom2(me, room), EnterRoomCheck::kAboveMaximum);
    // The maximum bars entry only; 6000 coins are still enough to play.
    EXPECT_TRUE(Room::checkCanPlayGame(me, room));
    room.Limit_Level = 2;
    // The player still holds 6000, over the maximum, so this result shows that the level is
    // checked before the upper limit.
    EXPECT_EQ(Room::checkCanEnterRoom2(me, room), EnterRoomCheck::kLevelTooLow);
    EXPECT_EQ(Room::GetLimitDesc(room), "2级会员以上1千-5千金币");
}

// Records each request as a short string and lets the test set the server time by hand.
class FakeLink : public MatchLink {
  public:
    std::int32_t now = 0;
    std::vector<std::string> sent;
    std::int32_t ServerTime() const override { return now; }
    bool IsInSuanFen() const override { return false; }
    void SendMatchList(std::uint8_t type) override { sent.push_back("list" + std::to_string(type)); }
    void SendApply(std::uint8_t type, std::int32_t bs, std::int32_t) override {
        sent.push_back("apply" + std::to_string(type) + ":" + std::to_string(bs));
    }
    void SendEnterMatchRoom(std::int32_t room, std::uint8_t, std::int32_t) override {
        sent.push_back("enter" + std::to_string(room));
    }
    void SendLeaveRoom(std::int32_t room) override { sent.push_back("leave" + std::to_string(room)); }
};

TEST_F(DataTest, MatchesAskAgainOnlyWhenEnded) {
    FakeLink link;
    GameMatchs::link = &link;
    GameMatchs::CheckUpdate();
    EXPECT_EQ(link.sent, (std::vector<std::string>{"list2", "list3", "list4"}));

    auto add = [](std::uint8_t type, std::int32_t bs, std::int32_t etime) {
        auto m = std::make_unique<GameMatchInfo>();
        m->match_type = type, m->bsIndex = bs, m->etime = etime;
        GameMatchs::ListOf(type)->push_back(std::move(m));
    };
    add(3, 1, 100);
    add(3, 2, 900);
    add(2, 1, 900);
    add(4, 1, 900);
    link.sent.clear();
    link.now = 200;
    // At time 200 only type 3 has an ended match (etime 100), and one is enough although its other
    // match runs on. The second call must not repeat a request already sent.
    GameMatchs::CheckUpdate();
    GameMatchs::CheckUpdate();
    EXPECT_EQ(link.sent, (std::vector<std::string>{"list3"}));

    auto* m = GameMatchs::GetGameMatchByTypeAndID(4, 1);
    ASSERT_TRUE(m);
    link.sent.clear();
    EXPECT_EQ(GameMatchInfo::ApplyMatch(*m, Desk::Me()), ApplyResult::kSent);
    EXPECT_EQ(link.sent, (std::vector<std::string>{"apply4:200000000"}));
    m->applyMoney = {MatchCoin{0, 500}};
    EXPECT_EQ(GameMatchInfo::ApplyMatch(*m, Desk::Me()), ApplyResult::kFee);
    EXPECT_FALSE(GameMatchs::GetGameMatchByTypeAndID(7, 1));
    // The link is a local object, so the static pointer must not outlive it.
    GameMatchs::link = nullptr;
}

TEST_F(DataTest, MatchPrizeShares) {
    GameConfig::ConfigInit();
    GameMatchInfo m;
    m.Award = {MatchCoin{0, 1000}};
    m.awardGiving = {5, 3, 2, 0};
    m.peopleWinNum = 5;
    // Shares are tenths of the award: 1000 * 5 / 10 = 500. A share of 0 adds no line.
    EXPECT_EQ(m.GetMatchPrizeDesc(), "冠军:500金币\n亚军:300金币\n季军:200金币\n");
    EXPECT_EQ(m.GetMatchPrizeByIndex(5), "");
    m.awardGiving = {5, 3, 2, 4};
    // Indexes start at 0, so 4 is the fifth place: 1000 * 4 / 10 = 400, split over two places,
    // gives 200 each.
    EXPECT_EQ(m.GetMatchPrizeByIndex(4), "200金币");  // the fourth share split over places 4 and 5
    m.peopleWinNum = 3;
    EXPECT_EQ(m.GetMatchPrizeByIndex(2), "200金币");
    EXPECT_EQ(m.GetMatchPrizeByIndex(3), "");  // no fourth place
}

}  // namespace
}  // namespace mj::test
