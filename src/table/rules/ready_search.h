#pragma once
// The ready search: which discards leave a hand one tile from a win, and which tiles would then
// win. Built on the win test; pure functions, safe from any thread.
//
// The wild cell doubles as a question: setting it to 1 on a hand one tile short asks whether any
// tile at all would complete it, which is cheaper than trying them all.

#include <cstdint>
#include <map>
#include <vector>

#include "table/rules/hand_counts.h"

namespace mj {

using TileList = std::vector<std::uint8_t>;

// Discard value → the tiles that win after it, in ascending order of discard. A list may name a
// tile twice, once found as seven pairs and once as groups, and may be empty.
using ReadyMap = std::map<std::uint8_t, TileList>;

// The discards of a hand one tile more than a waiting hand. Seven pairs are looked for only when
// the player has no melds.
[[nodiscard]] ReadyMap checkTing(const HandCounts& hand, bool hasMelds);

// Seven pairs on a copy, each missing partner paid by a wild tile: 1 when complete, else -1.
[[nodiscard]] int hu7Dui(HandCounts counts);

// The tile a seven-pairs hand waits on: the first value held once or three times; empty if none.
[[nodiscard]] TileList getTing7Dui(const HandCounts& counts);

// Candidate winning tiles of a hand: every wind or dragon held, and each suit value held with its
// two neighbours, values that name no tile between the suits left out.
[[nodiscard]] HandCounts getNearPai(const HandCounts& hand);

// The candidates that complete a waiting hand, ascending.
[[nodiscard]] TileList getTingHu23333(const HandCounts& waiting, const HandCounts& candidates);

// The winning tiles of a seat's shown tiles: candidates from GetTestArr, tested by GetTestHu.
[[nodiscard]] TileList Getcanhu(const HandCounts& shown);

// Candidate counts of shown tiles: one for each value held, and for suit values one more on each
// neighbour; cells that name no tile between the suits (and cell 0) are cleared.
[[nodiscard]] HandCounts GetTestArr(const HandCounts& shown);

// The candidates, ascending, with which the shown tiles pass the win test.
[[nodiscard]] TileList GetTestHu(const HandCounts& shown, const HandCounts& candidates);

}  // namespace mj
