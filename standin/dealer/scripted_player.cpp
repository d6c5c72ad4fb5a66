/*
 * Chooses a seat's moves from the Sight passed in and keeps no state between calls. ChooseClaim
 * answers another seat's tile, ChooseKong and ChooseDiscard serve the seat's own turn, and
 * HiddenTriplets picks what may stay concealed in a shown hand. Waits decides whether a hand is
 * ready; Usefulness only ranks throws that leave it unready.
 */
#include "dealer/scripted_player.h"

#include <algorithm>

#include "dealer/win_check.h"

namespace standin::dealer {

namespace {

int At(const Counts& c, int v) {
    return v >= 0 && v < kCells ? c[static_cast<std::size_t>(v)] : 0;
}

// How much a tile does for the hand: copies of it and its neighbours in the suit.
int Usefulness(const Counts& hand, int v) {
    // A pair in the middle of a suit with one direct neighbour scores 4 + 3 + 1 = 8; a lone dragon
    // scores 0.
    int score = 4 * (At(hand, v) - 1);
    if (IsSuit(v)) {
        for (int d : {-1, 1})
            if (IsSuit(v + d)) score += 3 * At(hand, v + d);
        for (int d : {-2, 2})
            if (IsSuit(v + d)) score += At(hand, v + d);
        // Middle tiles join more runs than the ends.
        const int rank = (v - (v < 19 ? kBambooOne : kCircleOne));
        if (rank > 0 && rank < 8) score += 1;
    }
    return score;
}

bool Contains(const std::vector<Tile>& list, Tile t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

}  // namespace

Claim ChooseClaim(const Sight& s, Tile discard) {
    Counts with = s.hand;
    ++with[discard];
    if (IsComplete(with)) return Claim::Win;
    if (s.shown) return Claim::Pass;
    // The kong needs a tile left in the wall for its replacement draw.
    if (At(s.hand, discard) == 3 && s.wallLeft > 0) return Claim::Kong;
    if (At(s.hand, discard) == 2) return Claim::Pung;
    return Claim::Pass;
}

Tile ChooseKong(const Sight& s, bool& added) {
    if (s.shown || s.wallLeft == 0) return 0;
    for (int v = 0; v < kCells; ++v) {
        if (At(s.hand, v) == kCopies) {
            added = false;
            return static_cast<Tile>(v);
        }
    }
    for (Tile p : s.pungs) {
        if (At(s.hand, p) > 0) {
            added = true;
            return p;
        }
    }
    return 0;
}

Tile ChooseDiscard(const Sight& s, Tile drawn) {
    Tile best = 0;
    long bestScore = 0;
    for (int v = 0; v < kCells; ++v) {
        if (At(s.hand, v) == 0) continue;
        const auto t = static_cast<Tile>(v);
        // A triplet hidden at the show-hand must stay whole, so its value may be thrown only when
        // a fourth copy is in hand.
        if (s.shown && Contains(s.hidden, t) && At(s.hand, v) <= 3) continue;
        Counts rest = s.hand;
        --rest[t];
        const auto waits = Waits(rest);
        // Higher is a better throw.
        long score = waits.empty() ? -Usefulness(s.hand, v) : 1000 + static_cast<long>(waits.size());
        // Large enough to sink even a ready throw below any tile outside the dangerous set.
        if (s.dangerous.count(t)) score -= 5000;
        if (s.shown && !waits.empty() && t == drawn) score += 100;  // a shown hand throws its draw
        // 0 is not a tile, so it marks that nothing is chosen yet; on a tie the lower value stays.
        if (best == 0 || score > bestScore) best = t, bestScore = score;
    }
    return best;
}

std::vector<Tile> HiddenTriplets(const Counts& hand) {
    std::vector<Tile> out;
    Counts rest = hand;
    for (int v = 0; v < kCells; ++v) {
        // Works on the reduced hand, so triplets accepted earlier are already gone when the next
        // is tested.
        if (At(rest, v) != 3) continue;
        Counts without = rest;
        without[static_cast<std::size_t>(v)] = 0;
        if (Waits(without).empty()) continue;
        rest = without;
        out.push_back(static_cast<Tile>(v));
    }
    return out;
}

}  // namespace standin::dealer
