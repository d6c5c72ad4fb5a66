// The dealer's own rules: the win test, the scripted opponent's choices and the scoring.

#include <gtest/gtest.h>

#include <numeric>

#include "dealer/scoring.h"
#include "dealer/scripted_player.h"
#include "dealer/win_check.h"

namespace standin::dealer {
namespace {

Counts Of(std::vector<Tile> tiles) {
    return CountOf(tiles);
}

TEST(DealerWinCheck, CompleteHands) {
    struct Case {
        const char* name;
        std::vector<Tile> tiles;
        bool complete;
    };
    const Case cases[] = {
        {"runs and a pair", {10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35, 35}, true},
        {"nine gates on a five", {10, 10, 10, 11, 12, 13, 14, 14, 15, 16, 17, 18, 18, 18}, true},
        {"seven pairs, four alike counting twice",
         {5, 5, 5, 5, 10, 10, 12, 12, 32, 32, 33, 33, 40, 40},
         true},
        {"dragons never run", {5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 32}, false},
        {"no run across suits", {17, 18, 32, 10, 11, 12, 13, 14, 15, 33, 34, 35, 36, 36}, false},
        {"after a meld: pair and one group", {5, 5, 36, 37, 38}, true},
        {"one tile short", {10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsComplete(Of(c.tiles)), c.complete) << c.name;
    EXPECT_TRUE(IsAllTriplets(Of({5, 5, 5, 10, 10, 10, 33, 33, 33, 40, 40, 40, 6, 6})));
    EXPECT_FALSE(IsAllTriplets(Of({10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35, 35})));
}

TEST(DealerWinCheck, WaitsOfAReadyHand) {
    EXPECT_EQ(Waits(Of({10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35})), (std::vector<Tile>{32, 35}));
    EXPECT_EQ(Waits(Of({11, 11, 11, 12, 12, 12, 13, 13, 13, 5, 5, 6, 6})), (std::vector<Tile>{5, 6}));
    EXPECT_TRUE(Waits(Of({5, 6, 7, 10, 12, 14, 16, 18, 32, 34, 36, 38, 40})).empty());
}

TEST(DealerScriptedPlayer, ClaimsAndThrows) {
    Sight s;
    s.hand = Of({10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35});
    s.wallLeft = 20;
    EXPECT_EQ(ChooseClaim(s, 35), Claim::Win);
    EXPECT_EQ(ChooseClaim(s, 5), Claim::Pass);
    s.hand = Of({5, 5, 6, 6, 6, 10, 12, 14, 32, 34, 36, 38, 40});
    EXPECT_EQ(ChooseClaim(s, 5), Claim::Pung);
    EXPECT_EQ(ChooseClaim(s, 6), Claim::Kong);
    s.shown = true;
    EXPECT_EQ(ChooseClaim(s, 5), Claim::Pass) << "a shown hand claims only a win";

    // A lone dragon goes before tiles that build runs; a ready hand stays ready.
    Sight t;
    t.hand = Of({7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35});
    EXPECT_EQ(ChooseDiscard(t, 0), 7);
    t.dangerous = {7};
    EXPECT_NE(ChooseDiscard(t, 0), 7) << "a tile a shown hand waits on is kept";
    EXPECT_EQ(HiddenTriplets(Of({11, 11, 11, 12, 13, 14, 32, 33, 34, 36, 37, 38, 5})),
              (std::vector<Tile>{11}));
}

TEST(DealerScoring, TotalsSumToZeroAndPursesHold) {
    ScoreInput in;
    in.tableStake = 50;
    in.piao = {1, 0, 2};
    in.purse = {1'000'000, 1'000'000, 1'000'000};
    in.kongs = {{1, 10, -1}, {2, 8, 0}};
    in.win.winner = 0;
    in.win.selfDrawn = true;
    in.win.allTriplets = true;
    const Scores s = Score(in);
    EXPECT_EQ(s.kong[1], 200);    // concealed: 2d from each other seat
    EXPECT_EQ(s.kong[2], 0);      // exposed: 2d from seat 0, less 2d to seat 1
    EXPECT_EQ(s.hu[0], 2 * 100);  // fan 2 from each of two seats
    EXPECT_EQ(s.piao[0], 50 * 1 + 50 * 3);
    EXPECT_EQ(s.Total(0) + s.Total(1) + s.Total(2), 0);

    in.purse[2] = 30;  // seat 2 holds only 30: it pays that much, whatever it wins
    const Scores poor = Score(in);
    EXPECT_EQ(poor.Total(2), 100 - 30);
    EXPECT_EQ(poor.Total(0) + poor.Total(1) + poor.Total(2), 0);
}

}  // namespace
}  // namespace standin::dealer
