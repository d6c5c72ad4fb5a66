#pragma once
// The dealer's own win test, written apart from the client's so that a fault in either shows up
// as a disagreement at the table. Works on the concealed tiles only: melds already laid down are
// complete groups and take no part.

#include <vector>

#include "dealer/tiles.h"

namespace standin::dealer {

// A concealed hand of 3k + 2 tiles that splits into one pair and k groups (triplets or runs of
// one suit), or fourteen tiles in seven pairs (four alike count as two pairs).
[[nodiscard]] bool IsComplete(const Counts& hand);
[[nodiscard]] bool IsSevenPairs(const Counts& hand);
// Complete with every group a triplet.
[[nodiscard]] bool IsAllTriplets(const Counts& hand);
// For a hand of 3k + 1 tiles: every tile value of the set that would complete it, ascending.
[[nodiscard]] std::vector<Tile> Waits(const Counts& hand);

}  // namespace standin::dealer
