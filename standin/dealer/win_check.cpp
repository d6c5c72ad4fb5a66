/*
 * Tests winning hands by trying splits and undoing them. Waits adds each possible tile in turn and
 * asks IsComplete, which checks seven pairs first and then each pair with the rest split by
 * Groups. The trials share one working copy, so each must restore the counts before the next
 * begins.
 */
#include "dealer/win_check.h"

namespace standin::dealer {

namespace {

// Whether the cells split wholly into groups; runs only when allowed.
bool Groups(Counts& c, bool runs) {
    int v = 0;
    while (v < kCells && c[static_cast<std::size_t>(v)] == 0) ++v;
    if (v == kCells) return true;
    // Everything below v is used up, so this tile can only belong to a triplet or start a run;
    // trying those two covers all splits.
    auto& at = c[static_cast<std::size_t>(v)];
    if (at >= 3) {
        at -= 3;
        const bool ok = Groups(c, runs);
        at += 3;
        if (ok) return true;
    }
    // Testing v + 2 keeps a run inside its suit: from bamboo eight it would be 19, which is no
    // suit tile.
    if (runs && IsSuit(v) && v + 2 < kCells && IsSuit(v + 2) && c[static_cast<std::size_t>(v + 1)] > 0 &&
        c[static_cast<std::size_t>(v + 2)] > 0) {
        --at, --c[static_cast<std::size_t>(v + 1)], --c[static_cast<std::size_t>(v + 2)];
        const bool ok = Groups(c, runs);
        ++at, ++c[static_cast<std::size_t>(v + 1)], ++c[static_cast<std::size_t>(v + 2)];
        if (ok) return true;
    }
    return false;
}

bool PairAndGroups(const Counts& hand, bool runs) {
    // A pair and whole groups always leave remainder 2, so other sizes need no search.
    if (Total(hand) % 3 != 2) return false;
    Counts c = hand;
    for (std::size_t v = 0; v < c.size(); ++v) {
        if (c[v] < 2) continue;
        c[v] -= 2;
        const bool ok = Groups(c, runs);
        c[v] += 2;
        if (ok) return true;
    }
    return false;
}

}  // namespace

bool IsSevenPairs(const Counts& hand) {
    if (Total(hand) != 14) return false;
    for (int n : hand)
        if (n % 2 != 0) return false;
    return true;
}

bool IsComplete(const Counts& hand) {
    return IsSevenPairs(hand) || PairAndGroups(hand, true);
}

bool IsAllTriplets(const Counts& hand) {
    return PairAndGroups(hand, false);
}

std::vector<Tile> Waits(const Counts& hand) {
    std::vector<Tile> out;
    if (Total(hand) % 3 != 1) return out;
    Counts c = hand;
    for (int v = 0; v < kCells; ++v) {
        // A value already held four times cannot be waited on, as no fifth copy exists.
        if (!InSet(v) || c[static_cast<std::size_t>(v)] >= kCopies) continue;
        ++c[static_cast<std::size_t>(v)];
        if (IsComplete(c)) out.push_back(static_cast<Tile>(v));
        --c[static_cast<std::size_t>(v)];
    }
    return out;
}

}  // namespace standin::dealer
