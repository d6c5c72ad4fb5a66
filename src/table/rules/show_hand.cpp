/*
 * Decides what a hand may do once laid open by emptying cells in a copy and asking the ready
 * search or the win test again. Checkliangdao's ready map feeds LiangCanAnpu; once triplets are
 * chosen, CanAnpu and CheckAnpuafter work on the hand without them. CheckLiangGang skips the ready
 * search and puts its question straight to the win test.
 */
#include "table/rules/show_hand.h"

#include "table/rules/win_test.h"

namespace mj {
namespace {

// Does some discard of ready leave the hand ready? The hand is changed as the question leaves it:
// the wild cell is 1 once any discard was tried.
bool StaysReady(HandCounts& hand, const ReadyMap& ready) {
    // If d is the triplet the caller emptied, its cell drops to -1 and still counts as empty, so
    // no tile leaves: 14 tiles less 3, plus the wild one, make 12, which cannot be groups and a
    // pair.
    for (const auto& [d, waits] : ready) {
        --hand[d];
        hand[ANYTHING_MAJIANG] = 1;
        if (hu23333(hand)) return true;
        ++hand[d];
    }
    return false;
}

// The hand with every valid value of anpu taken out.
HandCounts WithoutAnpu(const HandCounts& hand, std::span<const std::uint8_t> anpu) {
    HandCounts rest = hand;
    for (std::uint8_t v : anpu) {
        if (InCountRange(v)) rest[v] = 0;
    }
    return rest;
}

std::vector<int> Discards(const ReadyMap& ready) {
    std::vector<int> discards;
    for (const auto& entry : ready) discards.push_back(entry.first);
    return discards;
}

}  // namespace

LiangdaoCheck Checkliangdao(const HandCounts& hand, bool hasMelds) {
    LiangdaoCheck check;
    check.ready = checkTing(hand, hasMelds);
    if (check.ready.empty()) return check;
    check.ancandachu = Discards(check.ready);
    check.canliangdao = true;
    check.canAnpu = LiangCanAnpu(hand, check.ready);
    return check;
}

TileList LiangCanAnpu(const HandCounts& hand, const ReadyMap& ready) {
    TileList can;
    for (int t = 0; t < CNT_STRING_MAX_MAJIANG; ++t) {
        if (hand[t] != 3) continue;
        HandCounts rest = hand;
        rest[t] = 0;
        if (StaysReady(rest, ready)) can.push_back(static_cast<std::uint8_t>(t));
    }
    return can;
}

TileList CanAnpu(const HandCounts& hand, std::span<const std::uint8_t> anpu, bool hasMelds) {
    TileList can;
    for (std::uint8_t v : anpu) {
        if (InCountRange(v)) can.push_back(v);
    }
    const HandCounts open = WithoutAnpu(hand, anpu);
    for (int t = 0; t < CNT_STRING_MAX_MAJIANG; ++t) {
        if (open[t] != 3) continue;
        HandCounts rest = open;
        rest[t] = 0;
        // Searched afresh on the reduced hand, since discards found with the triplets still in it
        // may no longer apply.
        const ReadyMap ready = checkTing(rest, hasMelds);
        if (StaysReady(rest, ready)) can.push_back(static_cast<std::uint8_t>(t));
    }
    return can;
}

std::vector<int> CheckAnpuafter(const HandCounts& hand, std::span<const std::uint8_t> anpu, bool hasMelds) {
    return Discards(checkTing(WithoutAnpu(hand, anpu), hasMelds));
}

TileList CheckLiangGang(const HandCounts& hand, std::span<const std::uint8_t> anpu,
                        std::span<const std::uint8_t> pungTiles, bool drawn, int tile) {
    TileList can;
    for (std::uint8_t v : anpu) {
        if (InCountRange(v)) can.push_back(v);  // a hidden triplet may always be konged
    }
    if (!InCountRange(tile)) return can;
    const auto v = static_cast<std::uint8_t>(tile);
    if (drawn) {
        for (std::uint8_t p : pungTiles) {
            if (p == v) can.push_back(v);
        }
    }
    HandCounts rest = WithoutAnpu(hand, anpu);
    // From a full hand 10 tiles stay either way, 13 less 3 or 14 less 4, and the wild tile makes
    // 11: three groups and a pair. A tile in anpu was emptied above, so it does not reach this
    // branch.
    if (rest[v] == (drawn ? 4 : 3)) {
        rest[v] = 0;
        rest[ANYTHING_MAJIANG] = 1;
        if (hu23333(rest)) can.push_back(v);  // the hand stays ready without those tiles
    }
    return can;
}

}  // namespace mj
