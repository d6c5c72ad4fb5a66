#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "table/rules/hand_counts.h"
#include "table/rules/ready_search.h"
#include "table/rules/show_hand.h"
#include "table/rules_reference.h"

namespace mj {
namespace {

using reference::Hand;

TEST(ReadySearch, AgreesWithTryingEveryDiscardAndEveryTile) {
    reference::HandMaker maker(77);
    const std::vector<int> tiles = reference::AllTiles();
    int readyHands = 0;
    for (int i = 0; i < 400; ++i) {
        const int melds = maker.Pick(4);
        HandCounts h = maker.Make(melds, 0, 1 + maker.Pick(2));
        for (auto& n : h) n = std::max<std::int8_t>(n, 0);  // a hand as held: nothing owed
        const ReadyMap ready = checkTing(h, melds > 0);

        ReadyMap expected;
        for (int d = 0; d < CNT_STRING_MAX_MAJIANG; ++d) {
            if (h[d] <= 0) continue;
            for (int v : tiles) {
                HandCounts w = h;
                --w[d];
                ++w[v];
                if (reference::Complete(w)) expected[static_cast<std::uint8_t>(d)].push_back(v);
            }
        }
        readyHands += !expected.empty();
        ASSERT_EQ(ready.size(), expected.size()) << "hand #" << i;
        for (const auto& [d, waits] : expected) {
            ASSERT_TRUE(ready.contains(d)) << "hand #" << i << " discard " << int{d};
            const std::set<std::uint8_t> found(ready.at(d).begin(), ready.at(d).end());
            EXPECT_EQ(found, std::set<std::uint8_t>(waits.begin(), waits.end())) << "hand #" << i;
        }
    }
    EXPECT_GT(readyHands, 100);
}

TEST(ReadySearch, Examples) {
    EXPECT_EQ(checkTing(Hand({10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 32, 5, 5, 7}), false),
              (ReadyMap{{7, {5, 32}}}));
    // Each single waits on the other, found both as seven pairs and as groups.
    EXPECT_EQ(checkTing(Hand({1, 1, 3, 3, 10, 10, 14, 14, 22, 22, 29, 29, 5, 7}), false),
              (ReadyMap{{5, {7, 7}}, {7, {5, 5}}}));
    // With melds the seven-pairs pass is skipped, so each wait is found once.
    EXPECT_EQ(checkTing(Hand({1, 1, 3, 3, 10, 10, 14, 14, 22, 22, 29, 29, 5, 7}), true),
              (ReadyMap{{5, {7}}, {7, {5}}}));
    // 33 would need 31 or 34; 31 is no tile.
    EXPECT_EQ(checkTing(Hand({10, 11, 12, 13, 14, 15, 21, 22, 23, 32, 33, 5, 5, 7}), false),
              (ReadyMap{{7, {34}}}));
}

TEST(ReadySearch, ShownTilesWaits) {
    // A shown hand of 1 2 3 4 bamboo and 5 5 5 characters waits on 1 and 4 bamboo.
    EXPECT_EQ(Getcanhu(Hand({10, 11, 12, 13, 25, 25, 25})), (TileList{10, 13}));
    const HandCounts candidates = GetTestArr(Hand({1, 18, 32}));
    EXPECT_EQ(candidates[1], 1);
    EXPECT_EQ(candidates[2], 0);  // winds have no neighbours
    EXPECT_EQ(candidates[17] + candidates[18], 2);
    EXPECT_EQ(candidates[19] + candidates[31], 0);  // no tile between the suits
    EXPECT_EQ(candidates[33], 1);
}

TEST(ShowHand, NoReadyDiscardMeansNoShowHand) {
    const LiangdaoCheck check =
        Checkliangdao(Hand({1, 2, 4, 6, 10, 13, 16, 21, 25, 29, 32, 35, 38, 40}), false);
    EXPECT_FALSE(check.canliangdao);
    EXPECT_TRUE(check.ancandachu.empty());
    EXPECT_TRUE(check.canAnpu.empty());
}

TEST(ShowHand, HiddenTripletsMustLeaveTheHandReady) {
    // Triplets of west and red dragon; the runs 1-2-3 and 4-5-6 bamboo, 7 8 bamboo and a lone north.
    // Discarding north waits on 6 or 9 bamboo; hiding either triplet leaves that wait.
    // Hiding 8 characters breaks it: they are the pair.
    const HandCounts h = Hand({3, 3, 3, 5, 5, 5, 10, 11, 12, 16, 17, 28, 28, 4});
    const LiangdaoCheck check = Checkliangdao(h, false);
    ASSERT_TRUE(check.canliangdao);
    EXPECT_EQ(check.ancandachu, (std::vector<int>{4}));
    EXPECT_EQ(check.canAnpu, (TileList{3, 5}));

    // Picking west first: west stays offered to be unchosen, red dragon can join it.
    const std::vector<std::uint8_t> anpu = {3};
    EXPECT_EQ(CanAnpu(h, anpu, false), (TileList{3, 5}));
    EXPECT_EQ(CheckAnpuafter(h, anpu, false), (std::vector<int>{4}));

    // Bamboo 1 2 3, 2 3 4, 2 3 4: the 2s and the 3s are triplets in count only, each tile in a
    // different run, so hiding either leaves the hand far from ready.
    const HandCounts runs = Hand({10, 11, 12, 11, 12, 13, 11, 12, 13, 5, 5, 33, 34, 1});
    const LiangdaoCheck runsCheck = Checkliangdao(runs, false);
    EXPECT_EQ(runsCheck.ancandachu, (std::vector<int>{1}));
    EXPECT_EQ(runsCheck.canAnpu, (TileList{}));
}

TEST(ShowHand, KongsAllowedAfterShowing) {
    // Shown hand with hidden triplet 5 (red dragon) and four 9 bamboo after a draw.
    const HandCounts h = Hand({5, 5, 5, 18, 18, 18, 18, 21, 22, 23, 32, 33, 34, 40});
    const std::vector<std::uint8_t> anpu = {5};
    const std::vector<std::uint8_t> pungs = {27};
    // Without the four 9s the hand still waits on 9 circles: the kong is allowed.
    EXPECT_EQ(CheckLiangGang(h, anpu, pungs, true, 18), (TileList{5, 18}));
    EXPECT_EQ(CheckLiangGang(h, anpu, pungs, true, 27), (TileList{5, 27}));
    // A discarded tile needs three in hand; a tile from outside that is out of range adds nothing.
    EXPECT_EQ(CheckLiangGang(h, anpu, pungs, false, 18), (TileList{5}));
    EXPECT_EQ(CheckLiangGang(h, anpu, pungs, true, 46), (TileList{5}));
}

TEST(HandCounts, ValuesFromOutsideAreChecked) {
    const std::vector<std::uint8_t> good = {1, 43, 43, 45};
    const std::vector<std::uint8_t> bad = {1, 46};
    ASSERT_TRUE(CountTiles(good).has_value());
    EXPECT_EQ((*CountTiles(good))[43], 2);
    EXPECT_FALSE(CountTiles(bad).has_value());
    const std::vector<std::uint8_t> overflowing(200, 10);
    EXPECT_FALSE(CountTiles(overflowing).has_value());

    HandCounts hand = Hand({12, 12});
    HandCounts desk = Hand({12});
    EXPECT_TRUE(CheckPaicount(hand, 12, 2));
    EXPECT_FALSE(CheckPaicount(hand, 255, 0));
    EXPECT_EQ(GetDeskNoShow(desk, hand, 12), 1);
    EXPECT_EQ(GetDeskNoShow(desk, hand, 46), 0);
    desk[12] = 4;
    EXPECT_EQ(GetDeskNoShow(desk, hand, 12), 0);
}

TEST(HandCounts, SuitClasses) {
    const std::vector<std::pair<int, int>> cases = {{7, 1},  {8, 2},  {18, 2},  {19, 3},  {29, 3}, {30, 4},
                                                    {40, 4}, {43, 0}, {127, 0}, {128, 1}, {255, 1}};
    for (auto [v, suit] : cases) EXPECT_EQ(getPaiHuase(static_cast<std::uint8_t>(v)), suit) << v;
    const auto sums = GetHuaseNum(Hand({1, 7, 10, 18, 20, 21, 32, 40, 40, 43}));
    EXPECT_EQ(sums, (std::array<std::uint8_t, 5>{0, 2, 3, 1, 3}));
}

}  // namespace
}  // namespace mj
