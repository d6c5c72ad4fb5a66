// The player model's change events, ids, bag and tasks, and the table model's seats.

#include <tuple>

#include "data_fixture.h"

namespace mj::test {
namespace {

// Records each change event as player index, type and nick, so a test can compare the exact
// sequence, including events that Clear or the bag set off indirectly.
class PlayerTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // Subscribing after the base set-up keeps events raised while the desk's players are
        // prepared out of the record.
        sub_ = eng::Subscription(Player::event_PlayerChange, [this](Player& p, int type, std::int64_t a,
                                                                    std::int64_t b, const std::string& nick) {
            EXPECT_EQ(a, b);
            events_.emplace_back(p.PlayerIndex, type, nick);
        });
    }
    std::vector<int> Types() const {
        std::vector<int> out;
        for (const auto& e : events_) out.push_back(std::get<1>(e));
        return out;
    }
    std::vector<std::tuple<int, int, std::string>> events_;
    // Declared after events_ so that it is destroyed first: the handler writes to events_, which
    // has to outlive the subscription.
    eng::Subscription sub_;
};

TEST_F(PlayerTest, SettersRaiseOnlyOnChangeButCoinZeroAndSexAlways) {
    Player& me = Desk::Me();
    me.SetCoin(0, 0);  // already 0: still reported
    me.SetCoin(1, 0);  // already 0: nothing
    me.SetCoin(1, 5);
    me.SetCoin(1, 5);
    me.SetUsex(0);
    me.SetUsex(0);
    me.SetState(0);
    me.SetState(10);
    me.SetCoin(8, 99);  // no such coin kind
    // Update type 1 adds, so 5 becomes 8 and one more event of type 1 is raised.
    me.UpdatePlayerCoin(1, 3, 1);
    me.UpdatePlayerCoin(1, 3, 3);  // unknown update type
    EXPECT_EQ(Types(), (std::vector<int>{0, 1, 13, 13, PlayerChange::kState, 1}));
    EXPECT_EQ(me.GetCoin(1), 8);
    // Reading an unknown coin kind gives 0, so the 99 above was stored nowhere.
    EXPECT_EQ(me.GetCoin(8), 0);
}

TEST_F(PlayerTest, NickIsCutAtNulAndComparedAsGiven) {
    Player& me = Desk::Me();
    me.SetNick("abc");
    // 32 bytes in all. The comparison comes before the cut, so this differs from the stored "abc"
    // although the same text is stored again.
    const std::string padded = std::string("abc") + std::string(29, '\0');
    me.SetNick(padded);  // differs as given: stored cut, raised again
    me.SetNick("abc");   // equal to what is stored now: nothing
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(std::get<2>(events_[1]), "abc");
    EXPECT_EQ(me.RawNick(), "abc");

    // Length counts characters, not bytes: these 7 take 21 bytes in UTF-8.
    me.SetNick("八个字的昵称呀");  // 7 characters: whole
    EXPECT_EQ(me.shortNick, "八个字的昵称呀");
    me.SetNick("一二三四五六七八");  // 8: cut to 5 and ".."
    EXPECT_EQ(me.shortNick, "一二三四五..");

    GameConfig::ThirdSpLogin = 103;
    me.SetNick("qq-小王");
    EXPECT_EQ(me.Nick(), "小王");
}

TEST_F(PlayerTest, UidOfGuestsAddsTheDesk) {
    Player& me = Desk::Me();
    // The highest uid that is returned unchanged; from the next one on the desk id is added.
    me.m_Uid = 2000000000;
    EXPECT_EQ(me.Uid(), 2000000000);
    me.m_Uid = 2000000001;
    Desk::Deskid = 5;
    // 2000000001 + 5 - 1988890000 = 11110006.
    EXPECT_EQ(me.Uid(), 11110006);
    me.m_Uid = 2147483647;  // wraps in 32 bits like the server's form
    Desk::Deskid = 2147483647;
    // Worked out unsigned because the signed sum would overflow, which is undefined; the result is
    // -1988890002.
    EXPECT_EQ(me.Uid(), static_cast<std::int32_t>(2147483647u + 2147483647u - 1988890000u));
    // The lookup compares the derived uid, not m_Uid, and a negative one is found too.
    EXPECT_EQ(Desk::GetPlayerByID(me.Uid()), &me);
}

TEST_F(PlayerTest, ClearRaisesCoinZeroAndSexAndOnlyRealChanges) {
    Player& p = *Desk::At(1);
    // An empty nick and a title of 3 leave the title as the one real change for Clear to report;
    // the events of this preparation are then thrown away.
    p.SetNick("");
    p.SetTitle(3);
    events_.clear();
    p.Clear();
    EXPECT_EQ(Types(), (std::vector<int>{0, 13, PlayerChange::kTitle}));
    EXPECT_EQ(p.RoomIndex, -1);
}

TEST_F(PlayerTest, VipLevelFindsItsRecord) {
    Player& me = Desk::Me();
    // The argument is not the level itself but a value looked up in the table: 3000 lands on the
    // record of level 2.
    me.SetVipLevel(3000);
    ASSERT_TRUE(me.VipInfo);
    EXPECT_EQ(me.VipInfo->VipLevel, 2);
    EXPECT_EQ(Types().back(), PlayerChange::kVipLevel);
    me.SetVipLevel(100);  // below the first level
    EXPECT_EQ(me.VipInfo, nullptr);
}

TEST_F(PlayerTest, BagAddsFromTheCatalogueAndNeverGoesNegative) {
    Player& me = Desk::Me();
    me.Bag.AddItem(1, 3);
    ASSERT_TRUE(me.Bag.FindItem(1));
    EXPECT_EQ(me.Bag.FindItem(1)->Count, 3);
    EXPECT_EQ(me.Bag.FindItem(1)->SrcName, "喇叭");
    // 3 - 5 would be -2: the count stops at 0, and the emptied entry stays in the bag.
    me.Bag.AddItem(1, -5);
    EXPECT_EQ(me.Bag.FindItem(1)->Count, 0);
    me.Bag.AddItem(999, 2);  // no such item
    me.Bag.AddItem(3, 0);
    EXPECT_EQ(me.Bag.MyItem.size(), 1u);

    // Id 10000 is paid out as coins of kind 0, while id 3 becomes a bag item.
    me.GivePrize({{10000, 500}, {3, 2}});
    EXPECT_EQ(me.GetCoin(0), 500);
    EXPECT_EQ(me.Bag.FindItem(3)->Count, 2);

    me.Bag.DecodeItem({1, {{5, 1, 1}}});  // a failed reply changes nothing
    EXPECT_EQ(me.Bag.MyItem.size(), 2u);
    // A good reply replaces the bag, so the old items 1 and 3 go. The last number picks the list:
    // 5 goes to MyItem and 6 to RecItem. 999 is not in the catalogue, 9 names no list and item 1
    // has count 0, so these three are skipped.
    me.Bag.DecodeItem({0, {{5, 2, 1}, {6, 1, 2}, {999, 1, 1}, {4, 1, 9}, {1, 0, 1}}});
    ASSERT_EQ(me.Bag.MyItem.size(), 1u);
    EXPECT_EQ(me.Bag.MyItem[0].Srcid, 5);
    ASSERT_TRUE(me.Bag.GetRevItemCountByID(6));
    EXPECT_EQ(me.Bag.RecItem.size(), 1u);
}

TEST_F(PlayerTest, BagWithoutACatalogueAddsNothing) {
    eng::Resources::ClearRoots();
    Desk::Me().Bag.AddItem(1, 3);
    EXPECT_TRUE(Desk::Me().Bag.MyItem.empty());
}

TEST_F(PlayerTest, TaskListIsRefilledNotAppended) {
    auto& tasks = Desk::Me().Task;
    tasks.ResetFromTable(GameConfig::TaskConfig());
    // A state other than 0 is needed here, or the check after the refill would prove nothing.
    tasks.SetTaskState(105, 2);
    tasks.ResetFromTable(GameConfig::TaskConfig());  // a second sign-in
    const auto* table = GameConfig::TaskConfig();
    ASSERT_TRUE(table);
    EXPECT_EQ(tasks.TaskList.size(), table->TaskList1.size() + table->TaskList2.size());
    EXPECT_EQ(tasks.GetTaskState(105), 0);
    EXPECT_EQ(tasks.TaskList.front().TaskID, 101);
    // An unknown task also reads as 0, so this value alone does not show that a task exists.
    EXPECT_EQ(tasks.GetTaskState(12345), 0);
}

TEST_F(PlayerTest, SoundAndCharm) {
    GameConfig::ConfigInit();
    Player& me = Desk::Me();
    me.m_Uid = 7;  // column 1
    EXPECT_EQ(me.SoundID(), 2);
    me.SetUsex(2);
    EXPECT_EQ(me.SoundID(), 6);
    // 500 is the last value of level 1 and 501 the first of level 2.
    me.SetCoin(CoinKind::kCharm, 500);
    EXPECT_EQ(me.MeiliLevel(), 1);
    me.SetCoin(CoinKind::kCharm, 501);
    EXPECT_EQ(me.MeiliLevel(), 2);
}

TEST_F(PlayerTest, SeatsMapFromTheLocalSeat) {
    EXPECT_FALSE(Desk::IsInDesk());  // seat id 0 with desk id 0
    Desk::Me().SetSiteid(2);
    // Indexes count on from the local seat among three: with the local seat at 2, seat 0 is (0 - 2
    // + 3) % 3 = 1 and seat 1 gives 2.
    EXPECT_EQ(Desk::GetSiteIndexBySiteId(0), 1);
    EXPECT_EQ(Desk::GetSiteIndexBySiteId(1), 2);
    EXPECT_EQ(Desk::GetSiteIndexBySiteId(3), kNoSeat);
    EXPECT_EQ(Desk::GetPlayerIndexBySiteId(0), kNoSeat);  // not occupied
    EXPECT_TRUE(Desk::IsInDesk());                        // seat id 2, no desk id yet

    std::vector<std::pair<int, int>> desk;
    eng::Subscription d(Desk::event_Desk, [&](int type, const std::string&) { desk.emplace_back(type, 0); });
    std::vector<int> seats;
    eng::Subscription s(Desk::event_DeskPlayerChangeInfo, [&](Player&, int type) { seats.push_back(type); });
    // Two seats fill, giving 20 twice and no desk event. The next call reports just the third
    // seat, then the full desk; the last one reports 21 for the emptied seat and the desk event
    // for leaving.
    Desk::Update_deskPlayer({true, true, false});
    Desk::Update_deskPlayer({true, true, true});
    EXPECT_EQ(desk, (std::vector<std::pair<int, int>>{{DeskEvent::kFull, 0}}));
    Desk::Update_deskPlayer({true, false, true});
    EXPECT_EQ(seats, (std::vector<int>{20, 20, 20, 21}));
    EXPECT_EQ(desk.back().first, DeskEvent::kLeft);
    EXPECT_EQ(desk.size(), 2u);
}

}  // namespace
}  // namespace mj::test
