#pragma once
// Scoring of a finished hand, kept simple: a win is worth a fan product (one for a plain win,
// doubled or more for the patterns below), paid by the discarder or, on a self-draw, by both other
// seats; kongs pay as they are made; piao points add to what a loser pays the winner. Every amount
// moves from one seat to another, so the three results always sum to zero. A seat that plays for
// real coins never pays more than it holds.
//
// Two bit schemes describe the win: the one of the winner's own hu result (4/48) and the one of
// the settlement sheet (4/50); the same bit means different things in the two.

#include <array>
#include <cstdint>
#include <vector>

#include "dealer/tiles.h"

namespace standin::dealer {

inline constexpr int kFanCap = 64;

struct HuMasks {
    std::int64_t first = 0, second = 0, third = 0;
};

// How the winning hand came about.
struct WinFacts {
    int winner = -1;  // -1: a drawn game
    int from = -1;    // the discarder (or the robbed seat); -1 for a self-draw
    bool selfDrawn = false;
    bool afterKong = false;   // won on a kong's replacement draw
    bool robbedKong = false;  // won on a tile added to a kong
    bool lastTile = false;    // won on the wall's last tile
    bool shown = false;       // the winner had shown his hand
    bool sevenPairs = false, allTriplets = false, oneSuit = false;
};

[[nodiscard]] int FanOf(const WinFacts& w);
[[nodiscard]] HuMasks ResultMasks(const WinFacts& w);      // 4/48
[[nodiscard]] HuMasks SettlementMasks(const WinFacts& w);  // 4/50, the winner's entry

struct KongPaid {
    int seat = 0;
    int oper = 0;   // 8 exposed, 9 added, 10 concealed
    int from = -1;  // the discarder of an exposed kong
};

struct Scores {
    std::array<std::int64_t, kSeats> piao{}, kong{}, hu{};
    [[nodiscard]] std::int64_t Total(int seat) const {
        const auto i = static_cast<std::size_t>(seat);
        return piao[i] + kong[i] + hu[i];
    }
};

struct ScoreInput {
    WinFacts win;
    std::int64_t tableStake = 0;               // the desk stake times the wealth multiplier
    std::array<int, kSeats> piao{};            // piao points each seat bet
    std::array<int, kSeats> doubled{1, 1, 1};  // double-stake multiplier of each seat
    std::array<std::int64_t, kSeats> purse{};  // most a seat can pay (bots: very large)
    std::vector<KongPaid> kongs;
};

[[nodiscard]] Scores Score(const ScoreInput& in);

}  // namespace standin::dealer
