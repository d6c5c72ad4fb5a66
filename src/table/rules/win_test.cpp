#include "table/rules/win_test.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace mj {
namespace {

// The hand is split the way a player sorts it: the lowest tile held starts a triplet or a run,
// every missing tile is paid with a wild tile, and so on up; the pair is taken out first, and wild
// tiles left over must come in threes. The two empty values after each suit keep runs from
// reaching into the next suit, so each suit can be priced alone, in the wild tiles it needs, and
// the prices added. Every group has three places, so a suit's price always has the same remainder
// modulo 3 and only the cheapest price matters. For every suit of at most four of each kind the
// prices are looked up in a table built once.

constexpr int kKinds = 9;  // kinds in a suit; the winds and dragons are seven
constexpr int kHonourKinds = 7;
constexpr int kTableMax = 4;  // the tables cover 0 to 4 of each kind, as many as the game has
constexpr std::array<int, kKinds + 1> kPow5 = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
constexpr int kNever = 31;  // no pair can be taken: nothing is held

using Kinds = std::array<int, kKinds>;  // unused kinds of the winds and dragons stay 0

// What one suit (or the winds and dragons) asks of the wild tiles.
struct SuitCost {
    std::uint16_t groups : 5;    // fewest wild tiles that split it into groups of three
    std::uint16_t withPair : 5;  // the same with a pair taken out first; kNever when empty
    std::uint16_t pairs : 5;     // pairs it brings to seven pairs: 1 for 2 or 3 of a kind, 2 for 4
};
static_assert(sizeof(SuitCost) == 2);

constexpr int PairUnits(int count) {
    return count == 4 ? 2 : (count == 2 || count == 3) ? 1 : 0;
}

int TableKey(const Kinds& c) {
    int key = 0;
    for (int i = kKinds - 1; i >= 0; --i) key = key * kPow5[1] + c[i];
    return key;
}

// Fills a table in key order. Taking tiles out of a suit lowers its key, so whatever a suit splits
// into is already priced when the suit comes. Winds and dragons (runs false) never run.
std::vector<SuitCost> BuildTable(int kinds, bool runs) {
    std::vector<SuitCost> table(kPow5[kinds]);
    auto groups = [&table](int key) { return int{table[key].groups}; };
    Kinds c{};
    table[0] = SuitCost{0, kNever, 0};
    for (int key = 1; key < kPow5[kinds]; ++key) {
        for (int i = 0; i < kinds && ++c[i] > kTableMax; ++i) c[i] = 0;  // c counts up with key
        int low = 0;
        while (c[low] == 0) ++low;

        // The lowest kind held starts a triplet ...
        const int have = std::min(c[low], 3);
        int best = 3 - have + groups(key - have * kPow5[low]);
        // ... or a run; past the nine the places are empty values, paid like any missing tile.
        if (runs) {
            int rest = key - kPow5[low];
            int missing = 0;
            for (int k = low + 1; k <= low + 2; ++k) {
                if (k < kinds && c[k] > 0) {
                    rest -= kPow5[k];
                } else {
                    ++missing;
                }
            }
            best = std::min(best, missing + groups(rest));
        }

        int withPair = kNever;
        int pairs = 0;
        for (int i = 0; i < kinds; ++i) {
            if (c[i] == 0) continue;
            const int inPair = std::min(c[i], 2);
            withPair = std::min(withPair, 2 - inPair + groups(key - inPair * kPow5[i]));
            pairs += PairUnits(c[i]);
        }
        table[key] = SuitCost{static_cast<std::uint16_t>(best), static_cast<std::uint16_t>(withPair),
                              static_cast<std::uint16_t>(pairs)};
    }
    return table;
}

struct Tables {
    std::vector<SuitCost> suit = BuildTable(kKinds, true);
    std::vector<SuitCost> honours = BuildTable(kHonourKinds, false);
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

const SuitCost* Table(bool runs) {
    return runs ? GetTables().suit.data() : GetTables().honours.data();
}

// A suit holding more than four of a kind, which only a test of a fifth copy produces. The price
// does not depend on the order groups are taken in, so the kind over four is settled first: one
// of its tiles is in a triplet of it or in one of the three runs through it. The caller has capped
// the tiles, so this ends after a few steps.
int WalkGroups(const Kinds& c, bool runs) {
    int big = 0;
    while (big < kKinds && c[big] <= kTableMax) ++big;
    if (big == kKinds) return Table(runs)[TableKey(c)].groups;

    Kinds triplet = c;
    triplet[big] -= 3;
    int best = WalkGroups(triplet, runs);
    for (int start = std::max(0, big - 2); runs && start <= big; ++start) {
        Kinds run = c;
        int missing = 0;
        for (int k = start; k < start + 3; ++k) {
            if (k < kKinds && run[k] > 0) {
                --run[k];
            } else {
                ++missing;
            }
        }
        best = std::min(best, missing + WalkGroups(run, runs));
    }
    return best;
}

SuitCost WalkSuit(const Kinds& c, bool runs) {
    int withPair = kNever;
    int pairs = 0;
    for (int i = 0; i < kKinds; ++i) {
        if (c[i] == 0) continue;
        Kinds rest = c;
        const int inPair = std::min(rest[i], 2);
        rest[i] -= inPair;
        withPair = std::min(withPair, 2 - inPair + WalkGroups(rest, runs));
        pairs += PairUnits(c[i]);
    }
    return SuitCost{static_cast<std::uint16_t>(WalkGroups(c, runs)), static_cast<std::uint16_t>(withPair),
                    static_cast<std::uint16_t>(pairs)};
}

// Eight counts at once, one byte lane each (the count arrays are laid out in value order).
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kLanes = 0x0101010101010101ULL;

// A segment of the hand with its prices.
struct Priced {
    SuitCost cost;
    int tiles;
};

// Prices a segment the tables do not cover, a count below zero taken as empty.
Priced CostOutsideTable(const HandCounts& hand, int first, int kinds, bool runs) {
    Kinds c{};
    int tiles = 0;
    for (int i = 0; i < kinds; ++i) {
        c[i] = std::max<int>(hand[first + i], 0);
        tiles += c[i];
    }
    if (tiles > MAX_HAND_CARD_MAJIANG) return {SuitCost{}, tiles};  // refused by the caller anyway
    return {WalkSuit(c, runs), tiles};
}

// The prices of the kinds from first on: a suit, or the winds and dragons. Inlined, being the
// inner step of the win test.
template <int kinds, bool runs>
[[gnu::always_inline]] inline Priced CostOf(const SuitCost* table, const HandCounts& hand, int first) {
    std::uint64_t low8;
    std::memcpy(&low8, &hand[first], sizeof low8);
    std::uint64_t nine = 0;
    if constexpr (kinds == kKinds) {
        nine = static_cast<std::uint8_t>(hand[first + 8]);
    } else {
        low8 &= ~0ULL >> (8 * (8 - kinds));
    }
    // Every count 0 to 4: no lane above 7 (a negative count fails here too), none above 4.
    const bool inTable =
        ((low8 & (0xF8 * kLanes)) | ((low8 + 3 * kLanes) & (0x08 * kLanes))) == 0 && nine <= kTableMax;
    if (!inTable) return CostOutsideTable(hand, first, kinds, runs);

    const auto tiles = static_cast<int>(((low8 * kLanes) >> 56) + nine);  // the lanes summed in the top one
    // The base-5 key: neighbouring digits joined in ever wider lanes.
    const std::uint64_t two = (low8 & 0x00FF00FF00FF00FFULL) + ((low8 >> 8) & 0x00FF00FF00FF00FFULL) * 5;
    const std::uint64_t four = (two & 0x0000FFFF0000FFFFULL) + ((two >> 16) & 0x0000FFFF0000FFFFULL) * 25;
    return {table[(four & 0xFFFFFFFFULL) + (four >> 32) * kPow5[4] + nine * kPow5[8]], tiles};
}

std::uint16_t Load2(const HandCounts& hand, int v) {
    std::uint16_t two;
    std::memcpy(&two, &hand[v], sizeof two);
    return two;
}

// Any tile in a cell that names none; the common case, all of them empty, costs a few loads.
bool HoldsNoTileValue(const HandCounts& hand) {
    const int any = static_cast<std::uint8_t>(hand[0]) | Load2(hand, 8) | Load2(hand, 19) | Load2(hand, 30) |
                    Load2(hand, 41) | Load2(hand, 44);
    if (any == 0) return false;
    static constexpr std::array<int, 11> kNoTile = {0, 8, 9, 19, 20, 30, 31, 41, 42, 44, 45};
    return std::any_of(kNoTile.begin(), kNoTile.end(), [&hand](int v) { return hand[v] > 0; });
}

}  // namespace

bool hu23333(const HandCounts& hand) {
    if (HoldsNoTileValue(hand)) return false;
    const int wild = std::max<int>(hand[ANYTHING_MAJIANG], 0);

    int tiles = 0;
    int groups = 0;
    int pairs = PairUnits(wild);
    // The extra wild tiles the cheapest pair costs, beyond splitting everything into groups;
    // two wild tiles make a pair of their own.
    int pairExtra = wild >= 2 ? 2 : kNever;
    const Tables& t = GetTables();
    const std::array<Priced, 4> parts = {
        CostOf<kHonourKinds, false>(t.honours.data(), hand, DONGFENG_MAJIANG),
        CostOf<kKinds, true>(t.suit.data(), hand, YITIAO_MAJIANG),
        CostOf<kKinds, true>(t.suit.data(), hand, YIWAN_MAJIANG),
        CostOf<kKinds, true>(t.suit.data(), hand, YITONG_MAJIANG),
    };
    for (const auto& [s, n] : parts) {
        tiles += n;
        groups += s.groups;
        pairs += s.pairs;
        if (s.withPair != kNever) pairExtra = std::min(pairExtra, s.withPair - s.groups);
    }
    if (tiles > MAX_HAND_CARD_MAJIANG) return false;

    if (pairs == 7 || (pairs == 6 && wild >= 1)) return true;  // seven pairs, a wild tile pairing one
    if ((tiles + wild) % 3 != 2) return false;                 // groups of three and a pair
    return groups + pairExtra <= wild;
}

void HideAnpu(HandCounts& hand, std::span<const std::uint8_t> anpu) {
    for (std::uint8_t v : anpu) {
        if (!InCountRange(v)) continue;
        if (hand[v] == 3 || hand[v] < 0 || hand[v] > 4) hand[v] = 0;
    }
}

}  // namespace mj
