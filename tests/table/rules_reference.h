#pragma once
// A slow, plain statement of the win test for the tests to hold the real one against: the walk
// that takes the lowest tile held as the start of a triplet or a run, trying both, with every
// missing tile paid by a wild tile, copying the counts at each step.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <vector>

#include "table/rules/hand_counts.h"

namespace mj::reference {

using Cells = std::array<int, CNT_STRING_MAX_MAJIANG>;
constexpr int kWild = ANYTHING_MAJIANG;
constexpr int kLast = ANYTHING_MAJIANG;  // the walk ends on the wild cell

// The counts of a hand written as the values of its tiles, one entry a tile.
inline HandCounts Hand(std::initializer_list<int> tiles) {
    HandCounts h{};
    for (int v : tiles) ++h[v];
    return h;
}

inline Cells ToCells(const HandCounts& h) {
    Cells c{};
    for (int v = 0; v < CNT_STRING_MAX_MAJIANG; ++v) c[v] = h[v];
    return c;
}

bool Runs(Cells s, int b);

inline int Lowest(const Cells& s, int b) {
    while (b <= kLast && s[b] < 1) ++b;
    return b;
}

inline bool Triplets(Cells s, int b) {
    b = Lowest(s, b);
    if (b > kLast) return true;
    s[b] -= 3;
    if (b == kWild && s[b] < 0) return false;  // wild tiles alone come in threes
    if (s[kWild] + s[b] < 0) return false;
    if (b != kWild && s[b] < 0) s[kWild] += s[b];
    return Triplets(s, b) || Runs(s, b);
}

inline bool Runs(Cells s, int b) {
    b = Lowest(s, b);
    if (b > kLast) return true;
    if (b <= 9) return false;  // winds and dragons never run
    for (int k = b; k < b + 3; ++k) --s[k];
    for (int k = b; k < b + 3; ++k) {
        if (s[k] < 0) --s[kWild];
    }
    if (s[kWild] < 0) return false;
    return Triplets(s, b) || Runs(s, b);
}

// One pair and groups of three.
inline bool PairAndGroups(const Cells& a) {
    int first = 0;
    for (int v = 1; v <= kLast; ++v) {
        if (a[v] > 0) {
            first = v;
            break;
        }
    }
    for (int p = first; p <= kLast; ++p) {
        if (a[p] <= 0) continue;
        Cells w = a;
        w[p] -= 2;
        if (w[kWild] + w[p] < 0) continue;
        if (p != kWild && w[p] < 0) w[kWild] += w[p];
        if (Triplets(w, first) || Runs(w, first)) return true;
    }
    return false;
}

// Seven pairs as the rule counts them: a pair (or a triplet's pair) is one, four of a kind two,
// and one wild tile makes six enough.
inline bool SevenPairs(const Cells& a) {
    int pairs = 0;
    for (int v = 1; v <= kLast; ++v) pairs += (a[v] == 2 || a[v] == 3) ? 1 : a[v] == 4 ? 2 : 0;
    return pairs == 7 || (pairs == 6 && a[kWild] > 0);
}

inline bool Complete(const HandCounts& h) {
    const Cells a = ToCells(h);
    return SevenPairs(a) || PairAndGroups(a);
}

// The real tile values, in order.
inline std::vector<int> AllTiles() {
    std::vector<int> tiles;
    for (int v = 0; v < CNT_STRING_MAX_MAJIANG; ++v) {
        if (NamesTile(v) && v != ANYTHING_MAJIANG) tiles.push_back(v);
    }
    return tiles;
}

// Random hands near a win: groups and a pair drawn at random (melds stand aside), then a few
// tiles swapped for random ones or for wild tiles, and now and then a cell owed (-1) or a fifth
// copy, as the analysis produces them on its way.
struct HandMaker {
    std::mt19937 rng;
    explicit HandMaker(unsigned seed) : rng(seed) {}
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    HandCounts Make(int melds, int wilds, int swaps) {
        static const std::vector<int> tiles = AllTiles();
        HandCounts h{};
        auto add = [&h](int v, int n) { h[v] = static_cast<std::int8_t>(h[v] + n); };
        for (int g = 0; g < 4 - melds; ++g) {
            int v = tiles[Pick(static_cast<int>(tiles.size()))];
            const int suitFirst = v < 21 ? 10 : v < 32 ? 21 : 32;
            if (v >= 10 && v - suitFirst <= 6 && Pick(2) == 0) {
                add(v, 1), add(v + 1, 1), add(v + 2, 1);
            } else {
                add(v, 3);
            }
        }
        add(tiles[Pick(static_cast<int>(tiles.size()))], 2);
        for (int i = 0; i < swaps; ++i) RemoveOne(h), add(tiles[Pick(static_cast<int>(tiles.size()))], 1);
        for (int i = 0; i < wilds; ++i) RemoveOne(h), add(ANYTHING_MAJIANG, 1);
        if (const int v = tiles[Pick(static_cast<int>(tiles.size()))]; Pick(10) == 0 && h[v] == 0) h[v] = -1;
        return h;
    }

    void RemoveOne(HandCounts& h) {
        static const std::vector<int> tiles = AllTiles();
        if (std::none_of(tiles.begin(), tiles.end(), [&h](int v) { return h[v] > 0; })) return;
        for (;;) {
            int v = tiles[Pick(static_cast<int>(tiles.size()))];
            if (h[v] > 0) {
                --h[v];
                return;
            }
        }
    }
};

}  // namespace mj::reference
