#pragma once
// Count arrays: one signed cell per tile value, holding how many of that tile a hand (or a row of
// the table) holds; the wild cell counts the wild tiles. Everything here is a pure function of its
// arguments and safe to call from any thread.
//
// Tile values that come from outside (the server) are checked here before they index anything:
// a value above kMaxTileValue is refused.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "data/tile.h"

namespace mj {

using HandCounts = std::array<std::int8_t, CNT_STRING_MAX_MAJIANG>;

// The highest value a count array has a cell for.
inline constexpr int kMaxTileValue = CNT_STRING_MAX_MAJIANG - 1;

// A value the count arrays can index (0 to 45), tile or not.
[[nodiscard]] constexpr bool InCountRange(int v) {
    return v >= 0 && v <= kMaxTileValue;
}

// A value that names a real tile: a wind, a dragon, a suit tile or the wild tile.
[[nodiscard]] constexpr bool NamesTile(int v) {
    return (v >= 1 && v <= 7) || (v >= 10 && v <= 18) || (v >= 21 && v <= 29) || (v >= 32 && v <= 40) ||
           v == ANYTHING_MAJIANG;
}

// Counts a list of tiles from outside. Absent when a value is above kMaxTileValue or a count would
// leave the cell's range, so that a malformed list never indexes or overflows anything.
[[nodiscard]] std::optional<HandCounts> CountTiles(std::span<const std::uint8_t> tiles);

// Tiles held per suit class: cell 1 sums the positive counts of values 1 to 9, cell 2 of 10 to 20,
// cell 3 of 21 to 31, cell 4 of 32 to 40; cell 0 stays 0. A sum above 255 reads 255.
[[nodiscard]] std::array<std::uint8_t, 5> GetHuaseNum(const HandCounts& hand);

// The hand holds exactly count of the tile; false for a value above kMaxTileValue.
[[nodiscard]] bool CheckPaicount(const HandCounts& hand, int tile, int count);

// The copies of a tile not yet seen: 4 less those on the table and those in the hand, never below
// 0; 0 for a value above kMaxTileValue.
[[nodiscard]] int GetDeskNoShow(const HandCounts& deskShow, const HandCounts& hand, int tile);

}  // namespace mj
