#pragma once
// The tiles the dealer plays with: bamboo one to nine, circles one to nine and the three dragons,
// four of each, 84 in all; no winds, characters or wild tile. Values are the wire's tile bytes.

#include <array>
#include <cstdint>
#include <vector>

namespace standin::dealer {

using Tile = std::uint8_t;

inline constexpr int kSeats = 3;
inline constexpr int kCells = 46;  // count arrays are indexed by tile value
using Counts = std::array<int, kCells>;

inline constexpr Tile kRedDragon = 5, kWhiteDragon = 7;
inline constexpr Tile kBambooOne = 10, kBambooNine = 18;
inline constexpr Tile kCircleOne = 32, kCircleNine = 40;
inline constexpr int kCopies = 4;
inline constexpr int kTileCount = 84;
inline constexpr int kHandSize = 13;  // the dealer starts with one more

// Whether the value is one of the dealer's tiles.
[[nodiscard]] constexpr bool InSet(int v) {
    return (v >= kRedDragon && v <= kWhiteDragon) || (v >= kBambooOne && v <= kBambooNine) ||
           (v >= kCircleOne && v <= kCircleNine);
}
[[nodiscard]] constexpr bool IsSuit(int v) {
    return (v >= kBambooOne && v <= kBambooNine) || (v >= kCircleOne && v <= kCircleNine);
}
// 1 dragons, 2 bamboo, 4 circles: the suit class the hu types look at.
[[nodiscard]] constexpr int SuitOf(int v) {
    return v < 8 ? 1 : v < 19 ? 2 : 4;
}

// All 84 tiles, sorted.
[[nodiscard]] std::vector<Tile> FullSet();
[[nodiscard]] Counts CountOf(const std::vector<Tile>& tiles);
// The tiles of a count array, ascending.
[[nodiscard]] std::vector<Tile> TilesOf(const Counts& c);
[[nodiscard]] int Total(const Counts& c);

}  // namespace standin::dealer
