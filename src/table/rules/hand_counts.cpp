/*
 * Builds per-value count arrays from raw tile lists and answers sums and lookups on them, checking
 * a caller's tile value before it is used as an index.
 */
#include "table/rules/hand_counts.h"

#include <algorithm>
#include <limits>

namespace mj {

std::optional<HandCounts> CountTiles(std::span<const std::uint8_t> tiles) {
    HandCounts counts{};
    for (std::uint8_t v : tiles) {
        if (!InCountRange(v) || counts[v] == std::numeric_limits<std::int8_t>::max()) return std::nullopt;
        ++counts[v];
    }
    return counts;
}

std::array<std::uint8_t, 5> GetHuaseNum(const HandCounts& hand) {
    constexpr std::array<int, 5> kFirst = {0, 1, 10, 21, 32};
    constexpr std::array<int, 5> kLast = {-1, 9, 20, 31, 40};
    std::array<std::uint8_t, 5> sums{};
    for (int suit = 1; suit < 5; ++suit) {
        int sum = 0;
        // Cells below zero add nothing; eleven cells of 127 make 1397, so the sum needs an int
        // until it is clamped.
        for (int v = kFirst[suit]; v <= kLast[suit]; ++v) sum += std::max<int>(hand[v], 0);
        sums[suit] = static_cast<std::uint8_t>(std::min(sum, 255));
    }
    return sums;
}

bool CheckPaicount(const HandCounts& hand, int tile, int count) {
    return InCountRange(tile) && hand[tile] == count;
}

int GetDeskNoShow(const HandCounts& deskShow, const HandCounts& hand, int tile) {
    if (!InCountRange(tile)) return 0;
    // Counts of 3 and 2 would give -1, which reads 0.
    return std::max(0, 4 - deskShow[tile] - hand[tile]);
}

}  // namespace mj
