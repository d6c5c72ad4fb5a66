// The match decoders 2/20 to 2/26 against bodies written from their layouts.

#include "net/controller_fixture.h"

namespace net::test {
namespace {

using IdList = std::vector<std::pair<int, int>>;

class NetMatches : public ControllerTest {
  protected:
    // One match of the list reply, after its type and index.
    static Body& ListedMatch(Body& b, std::int32_t matchId, std::int32_t applyNum, std::string_view name) {
        b.i32(matchId).i32(100).i32(200).i32(300).i32(3).i32(30).i32(applyNum).i32(1).i32(6);
        return b.slot(name, 32);
    }
    static Body Seven(std::initializer_list<std::int32_t> values) {
        Body b;
        for (std::int32_t v : values) b.i32(v);
        return b;
    }
    static void Append(Body& to, const Body& from) { to.b.insert(to.b.end(), from.b.begin(), from.b.end()); }
};

TEST_F(NetMatches, ListRepliesAddOnceUpdateInPlaceAndKeepTheirSecondPartInStep) {
    // A record of an unknown type carries only its type and index; the one after it still reads.
    Body reply;
    reply.u8(0).u8(2).u8(9).i32(1).u8(3).i32(7);
    ListedMatch(reply, 42, 10, "春季赛");
    reply.u8(2).u8(1).u8(1).u8(1).u8(1).u8(1).i32(1).u8(4).u8(5).u8(6).u8(7).u8(8).i32(900);
    Hall(2, 20, reply);
    ASSERT_EQ(mj::GameMatchs::matchList3.size(), 1u);
    const mj::GameMatchInfo& m = *mj::GameMatchs::matchList3[0];
    EXPECT_EQ(m.matchId, 42);
    EXPECT_EQ(m.roomIndex, 6);
    EXPECT_EQ(m.matchName, "春季赛") << "the name is cut at its padding";
    EXPECT_EQ(m.bskCount, 4) << "second-part record 0 belongs to the unknown record and is dropped";
    EXPECT_EQ(m.bsk_PrizeValue, 900);
    const auto sent = Drain();
    ASSERT_EQ(Ids(sent), (IdList{{2, 21}}));
    EXPECT_EQ(sent[0].body, (Body().u8(3).i32(7).i32(42).b));

    Body again;
    again.u8(0).u8(1).u8(3).i32(7);
    ListedMatch(again, 42, 11, "春季赛").u8(0);
    Hall(2, 20, again);
    ASSERT_EQ(mj::GameMatchs::matchList3.size(), 1u);
    EXPECT_EQ(m.applyNum, 11);
    EXPECT_TRUE(Drain().empty()) << "a listed match asks for no details again";
}

TEST_F(NetMatches, DetailsRankingApplicationsAndStates) {
    Body list;
    list.u8(0).u8(1).u8(3).i32(7);
    ListedMatch(list, 42, 10, "m").u8(0);
    Hall(2, 20, list);
    (void)Drain();
    mj::GameMatchInfo& m = *mj::GameMatchs::matchList3.at(0);

    Body detail;
    detail.u8(3).i32(7).i32(0).i32(12).i32(2).slot("规则", 100);
    Append(detail, Seven({0, 500, 0, 0, 0, 0, 2}));
    Append(detail, Seven({100, 0, 0, 0, 0, 0, 0}));
    Append(detail, Seven({0, 0, 0, 0, 0, 0, 0}));
    detail.u8(5).u8(3).u8(2).u8(0).i32(5).slot("冠军", 32);
    Hall(2, 21, detail);
    ASSERT_EQ(m.Award.size(), 2u);
    EXPECT_EQ(m.Award[0].coinType, 1);
    EXPECT_EQ(m.Award[0].coinNum, 500);
    EXPECT_EQ(m.Award[1].coinType, 6);
    EXPECT_EQ(m.applyMoney.size(), 1u);
    EXPECT_TRUE(m.extraFirstAward.empty());
    EXPECT_EQ(m.awardGiving, (std::vector<std::int32_t>{5, 3, 2, 0}));
    EXPECT_EQ(m.peopleWinNum, 5);

    // Two rows, then three per-row values: each row takes the value in its place.
    Body ranking;
    ranking.u8(3).i32(7).i32(2).i32(1).i32(99).i32(2);
    ranking.slot("甲", 32).i32(501).i32(99).slot("乙", 32).i32(502).i32(80);
    ranking.i16(4).u8(1).i16(3).i16(11).i16(22).i16(33);
    Hall(2, 22, ranking);
    ASSERT_EQ(m.matchRanking.size(), 2u);
    EXPECT_EQ(m.matchRanking[1].uid, 502);
    EXPECT_EQ(m.matchRanking[1].index, 1);
    EXPECT_EQ(m.matchRanking[0].BskValue, 11);
    EXPECT_EQ(m.matchRanking[1].BskValue, 22);
    EXPECT_EQ(m.myJiFenJiaChen, 4);

    Hall(2, 23, Body().u8(1).u8(1).u8(3).i32(7).i32(0).i32(0));
    EXPECT_EQ(m.PlayerState, 1);
    Hall(2, 23, Body().u8(1).u8(2).u8(3).i32(7).i32(0).i32(0));
    EXPECT_EQ(m.PlayerState, 0) << "another option withdraws";
    Hall(2, 24, Body().u8(0).u8(1).u8(3).i32(7).i32(0).u8(0));
    EXPECT_EQ(m.PlayerState, 1);

    // Running while applied: fresh details and a coin refresh.
    Hall(2, 26, Body().i32(0).i32(3).i32(7).i32(3));
    EXPECT_EQ(Ids(Drain()), (IdList{{2, 21}, {3, 5}}));
    EXPECT_EQ(m.m_matchState, 3);
    Hall(2, 26, Body().i32(0).i32(3).i32(7).i32(6));
    EXPECT_EQ(m.PlayerState, 100);
    EXPECT_EQ(m.m_matchState, 3) << "state 6 is not stored as the match's state";
    Hall(2, 26, Body().i32(0).i32(2).i32(99).i32(4));
    EXPECT_EQ(Ids(Drain()), (IdList{{3, 5}})) << "an unknown match still refreshes the coins";
    Hall(2, 26, Body().i32(0).i32(3).i32(7).i32(5));
    EXPECT_TRUE(mj::GameMatchs::matchList3.empty());
}

}  // namespace
}  // namespace net::test
