#pragma once
// The scripted opponent: plain, sensible choices that a real player would not find silly. It wins
// whenever it can, punges a pair and kongs a triplet while its hand is closed, shows its hand as
// soon as it is ready, and throws the tile that helps its hand least, keeping clear of the tiles
// that a shown hand waits on. The same logic plays for a player who is away or out of time.
// Choices depend only on the tiles, so a fixed wall gives the same game every time.

#include <set>
#include <vector>

#include "dealer/tiles.h"

namespace standin::dealer {

struct Sight {
    Counts hand{};             // concealed tiles, hidden triplets included
    std::vector<Tile> pungs;   // tiles of the seat's exposed pungs
    bool shown = false;        // the hand lies open
    std::vector<Tile> hidden;  // values of the triplets kept hidden at the show-hand
    std::set<Tile> dangerous;  // tiles another seat's shown hand waits on
    int wallLeft = 0;
};

enum class Claim { Pass, Pung, Kong, Win };

// What to do with another seat's discard (or with a tile being added to a kong: only Win counts).
[[nodiscard]] Claim ChooseClaim(const Sight& s, Tile discard);
// A kong to make on one's own turn: a concealed kong of four in hand, or an added kong onto a
// pung; 0 for none. added tells which.
[[nodiscard]] Tile ChooseKong(const Sight& s, bool& added);
// The tile to throw from a hand of 3k + 2 tiles. A shown hand throws only what keeps it ready.
[[nodiscard]] Tile ChooseDiscard(const Sight& s, Tile drawn);
// The triplets a hand of 3k + 1 tiles may keep hidden when shown: those whose removal leaves it
// ready, taken one after another.
[[nodiscard]] std::vector<Tile> HiddenTriplets(const Counts& hand);

}  // namespace standin::dealer
