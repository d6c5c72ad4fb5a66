#pragma once
// The show-hand analysis: whether the local player may lay his ready hand open, which concealed
// triplets may then stay hidden, which discards go with that choice, and which kongs a shown hand
// may still make. Pure functions of the hand and the choices made so far; the table controller
// keeps the answers in its lists. Safe from any thread.

#include <cstdint>
#include <span>
#include <vector>

#include "table/rules/hand_counts.h"
#include "table/rules/ready_search.h"

namespace mj {

// What the show-hand check found after a draw (or a turn without one, or a pung).
struct LiangdaoCheck {
    ReadyMap ready;               // the ready search of the hand
    std::vector<int> ancandachu;  // the discards that complete a show-hand, ascending
    TileList canAnpu;             // concealed triplets that may stay hidden
    bool canliangdao = false;     // a show-hand is possible: some discard leaves the hand ready
};

// The show-hand check of a hand after a draw.
[[nodiscard]] LiangdaoCheck Checkliangdao(const HandCounts& hand, bool hasMelds);

// The concealed triplets (values held exactly 3 times) without which some discard of ready still
// leaves the hand ready, ascending.
[[nodiscard]] TileList LiangCanAnpu(const HandCounts& hand, const ReadyMap& ready);

// The same while the player picks: the values already chosen in anpu come first (so that they can
// be unchosen), then every further triplet that can stay hidden beside them. Values of anpu above
// kMaxTileValue are ignored.
[[nodiscard]] TileList CanAnpu(const HandCounts& hand, std::span<const std::uint8_t> anpu, bool hasMelds);

// The show-hand discards once the hidden triplets are chosen, ascending.
[[nodiscard]] std::vector<int> CheckAnpuafter(const HandCounts& hand, std::span<const std::uint8_t> anpu,
                                              bool hasMelds);

// With the hand shown, the tiles that may still be konged: every hidden triplet; with drawn set,
// the tile of an exposed pung (pungTiles: the tiles of the player's pungs) that matches the drawn
// tile; and the tile itself when the hand holds it 3 times (a discard) or 4 times (drawn) and
// stays ready without them. A tile above kMaxTileValue adds nothing of its own.
[[nodiscard]] TileList CheckLiangGang(const HandCounts& hand, std::span<const std::uint8_t> anpu,
                                      std::span<const std::uint8_t> pungTiles, bool drawn, int tile);

}  // namespace mj
