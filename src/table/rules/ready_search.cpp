/*
 * Finds waiting hands by trial: a tile is taken out of or put into a copy of the counts and a win
 * test judges the result. checkTing first asks with one wild tile whether a discard leaves
 * anything to wait for, then names the waits. For groups, the candidates only narrow the search
 * and hu23333 decides, so a candidate too many costs time but adds no false win.
 */
#include "table/rules/ready_search.h"

#include "table/rules/win_test.h"

namespace mj {
namespace {

constexpr std::array<int, 8> kBetweenSuits = {8, 9, 19, 20, 30, 31, 41, 42};

// One tile of d less and the question "would any tile complete it?" in the wild cell.
HandCounts WithoutAsking(const HandCounts& hand, int d) {
    HandCounts w = hand;
    --w[d];
    w[ANYTHING_MAJIANG] = 1;
    return w;
}

void Append(TileList& to, const TileList& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

ReadyMap checkTing(const HandCounts& hand, bool hasMelds) {
    const HandCounts candidates = getNearPai(hand);
    ReadyMap ready;
    for (int d = 0; d < CNT_STRING_MAX_MAJIANG; ++d) {
        if (hand[d] <= 0) continue;
        HandCounts rest = hand;
        --rest[d];
        const HandCounts asking = WithoutAsking(hand, d);
        const auto key = static_cast<std::uint8_t>(d);
        // Indexing ready creates the entry, so a discard that passes is listed even if no wait can
        // be named.
        if (!hasMelds && hu7Dui(asking) == 1) Append(ready[key], getTing7Dui(rest));
        if (hu23333(asking)) Append(ready[key], getTingHu23333(rest, candidates));
    }
    return ready;
}

int hu7Dui(HandCounts counts) {
    int pairs = 0;
    // A reference, so partners paid for below lower the count the loop meets when it reaches the
    // wild cell. A single tile costs one wild tile and makes a pair; three of a kind cost one and
    // make two. A wild tile left over alone fails the hand.
    std::int8_t& wild = counts[ANYTHING_MAJIANG];
    for (int v = 0; v < CNT_STRING_MAX_MAJIANG; ++v) {
        int n = static_cast<int>(counts[v]);  // NOLINT(bugprone-signed-char-misuse): a count, not a byte
        if (n > 2) {
            n -= 4;
            pairs += 2;
        } else if (n >= 1) {
            n -= 2;
            pairs += 1;
        } else {
            continue;
        }
        counts[v] = static_cast<std::int8_t>(n);
        if (n < 0) wild = static_cast<std::int8_t>(wild + n);  // the missing partners are wild tiles
        if (wild < 0) return -1;
    }
    return pairs == 7 ? 1 : -1;
}

TileList getTing7Dui(const HandCounts& counts) {
    for (int v = 0; v < CNT_STRING_MAX_MAJIANG; ++v) {
        if (counts[v] == 1 || counts[v] == 3) return {static_cast<std::uint8_t>(v)};
    }
    return {};
}

HandCounts getNearPai(const HandCounts& hand) {
    HandCounts flags{};
    for (int v = DONGFENG_MAJIANG; v <= BAIBAN_MAJIANG; ++v) {
        if (hand[v] > 0) flags[v] = 1;
    }
    // A neighbour may fall outside the suit, as 9 does for 10, so the cells between suits are
    // cleared after the loop.
    for (int v = YITIAO_MAJIANG; v < CNT_STRING_MAX_MAJIANG; ++v) {
        if (hand[v] <= 0) continue;
        flags[v - 1] = 1;
        flags[v] = 1;
        if (v + 1 < CNT_STRING_MAX_MAJIANG) flags[v + 1] = 1;
    }
    for (int v : kBetweenSuits) flags[v] = 0;
    return flags;
}

TileList getTingHu23333(const HandCounts& waiting, const HandCounts& candidates) {
    TileList wins;
    for (int v = 0; v < CNT_STRING_MAX_MAJIANG; ++v) {
        if (candidates[v] <= 0) continue;
        HandCounts w = waiting;
        ++w[v];
        if (hu23333(w)) wins.push_back(static_cast<std::uint8_t>(v));
    }
    return wins;
}

TileList Getcanhu(const HandCounts& shown) {
    return GetTestHu(shown, GetTestArr(shown));
}

HandCounts GetTestArr(const HandCounts& shown) {
    HandCounts candidates{};
    for (int v = 1; v < CNT_STRING_MAX_MAJIANG; ++v) {
        if (shown[v] <= 0) continue;
        // Values 11 and 12 held give 1, 2, 2, 1 in cells 10 to 13; the search only asks whether a
        // cell is above 0.
        ++candidates[v];
        if (v > BAIBAN_MAJIANG) {
            ++candidates[v - 1];
            if (v + 1 < CNT_STRING_MAX_MAJIANG) ++candidates[v + 1];
        }
    }
    candidates[0] = 0;
    for (int v : kBetweenSuits) candidates[v] = 0;
    return candidates;
}

TileList GetTestHu(const HandCounts& shown, const HandCounts& candidates) {
    return getTingHu23333(shown, candidates);
}

}  // namespace mj
