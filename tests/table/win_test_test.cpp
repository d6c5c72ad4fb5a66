/*
 * Holds the win test hu23333 against the slow reference walk, first on every hand of one suit,
 * then on random hands near a win, and last on named examples with fixed answers. The first two
 * tests also check their own input by counting hands and wins, so that agreement on too few or
 * one-sided hands does not pass. HideAnpu, which takes hidden triplets out of the counts, is
 * tested separately at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/rules/win_test.h"
#include "table/rules_reference.h"

namespace mj {
namespace {

using reference::Hand;

// Calls fn with every hand of 14 tiles from the nine kinds of one suit, at most four of a kind.
template <class Fn>
void ForEachOneSuitHand(int first, Fn&& fn) {
    std::array<int, 9> c{};
    // The lambda receives itself as self because it cannot name itself. Each level overwrites its
    // own cell, so c needs no clearing between hands: by kind 9 all nine cells belong to the
    // current path.
    auto rec = [&](auto& self, int kind, int left) -> void {
        if (kind == 9) {
            // Tiles can be left over, since the last kind takes at most four; such a path is no
            // full hand.
            if (left != 0) return;
            HandCounts h{};
            for (int i = 0; i < 9; ++i) h[first + i] = static_cast<std::int8_t>(c[i]);
            fn(h);
            return;
        }
        for (int n = 0; n <= std::min(4, left); ++n) {
            c[kind] = n;
            self(self, kind + 1, left - n);
        }
    };
    rec(rec, 0, MAX_HAND_CARD_MAJIANG);
}

TEST(WinTest, AgreesWithTheWalkOnEveryOneSuitHand) {
    int hands = 0;
    int groupHands = 0;
    int mismatches = 0;
    ForEachOneSuitHand(YITONG_MAJIANG, [&](const HandCounts& h) {
        ++hands;
        const auto cells = reference::ToCells(h);
        // Counts wins by groups only, so a hand that wins just as seven pairs is left out of this
        // total but still belongs in the comparison below.
        if (reference::PairAndGroups(cells)) ++groupHands;
        if (hu23333(h) != (reference::PairAndGroups(cells) || reference::SevenPairs(cells))) ++mismatches;
    });
    EXPECT_EQ(hands, 118800);
    EXPECT_EQ(groupHands, 13259);  // the known count of four groups and a pair in one suit
    EXPECT_EQ(mismatches, 0);
}

TEST(WinTest, AgreesWithTheWalkOnRandomHands) {
    reference::HandMaker maker(20240611);
    int complete = 0;
    for (int i = 0; i < 40000; ++i) {
        // Four melds leave only the pair to draw. The two picks in the next call may be evaluated
        // in either order, so a hand number is sure to give the same hand again only with the same
        // compiler and standard library.
        const int melds = maker.Pick(5);
        const HandCounts h = maker.Make(melds, maker.Pick(4), maker.Pick(3));
        const bool expected = reference::Complete(h);
        complete += expected;
        ASSERT_EQ(hu23333(h), expected) << "hand #" << i;
    }
    EXPECT_GT(complete, 4000);  // the hands are near a win, so both answers are well exercised
    EXPECT_LT(complete, 36000);
}

TEST(WinTest, Examples) {
    struct Case {
        std::string what;
        HandCounts hand;
        bool complete;
    };
    // Several cases differ in one point. In the second, the triplet of 29 counts as one pair,
    // which makes six, and the single 40 adds none; with 43 in its place, six pairs and a wild
    // tile are enough. The pair of 8s completes the groups in number, so only its value rules that
    // hand out.
    const std::vector<Case> cases = {
        {"seven different pairs", Hand({1, 1, 5, 5, 10, 10, 14, 14, 22, 22, 29, 29, 40, 40}), true},
        {"five pairs, a triplet and a single", Hand({1, 1, 5, 5, 10, 10, 14, 14, 22, 22, 29, 29, 29, 40}),
         false},
        {"the single as a wild tile", Hand({1, 1, 5, 5, 10, 10, 14, 14, 22, 22, 29, 29, 29, 43}), true},
        {"bamboo 1112345678999 and a 5", Hand({10, 10, 10, 11, 12, 13, 14, 15, 16, 17, 18, 18, 18, 14}),
         true},
        {"east, south, west never run", Hand({1, 2, 3, 10, 11, 12, 13, 14, 15, 21, 22, 23, 5, 5}), false},
        {"a pair of wild tiles", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 4, 4, 4, 43, 43}), true},
        {"a nine run on with two wild tiles", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 5, 5, 18, 43, 43}),
         true},
        {"three wild tiles alone make a group", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 5, 5, 43, 43, 43}),
         true},
        {"each lone tile needs two wild tiles", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 5, 5, 16, 29, 43}),
         false},
        {"a run cannot cross into the next suit",
         Hand({17, 18, 21, 10, 11, 12, 21, 22, 23, 32, 33, 34, 5, 5}), false},
        {"thirteen tiles", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 4, 4, 4, 5}), false},
        {"a value that names no tile", Hand({10, 11, 12, 21, 21, 21, 33, 34, 35, 4, 4, 4, 8, 8}), false},
        {"more than a hand of tiles", Hand({10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17}),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(hu23333(c.hand), c.complete) << c.what;
}

TEST(WinTest, HideAnpuTakesOutOnlyTriplets) {
    HandCounts h = Hand({5, 5, 5, 12, 12, 12, 12, 22, 22});
    // Hand() can only count up, so the owed cell is written directly. Naming 30 below must bring
    // it to 0, while 200 lies beyond the tile values and must be passed over.
    h[30] = -1;
    const std::vector<std::uint8_t> anpu = {5, 12, 22, 30, 200};
    HideAnpu(h, anpu);
    EXPECT_EQ(h[5], 0);
    EXPECT_EQ(h[12], 4);  // a kong in the making stays
    EXPECT_EQ(h[22], 2);
    EXPECT_EQ(h[30], 0);
}

}  // namespace
}  // namespace mj
