/*
 * Converts between tile lists and count arrays indexed by tile value; a list passed through
 * CountOf and TilesOf comes back sorted.
 */
#include "dealer/tiles.h"

#include <numeric>

namespace standin::dealer {

std::vector<Tile> FullSet() {
    std::vector<Tile> out;
    for (int v = 0; v < kCells; ++v)
        if (InSet(v))
            for (int k = 0; k < kCopies; ++k) out.push_back(static_cast<Tile>(v));
    return out;
}

Counts CountOf(const std::vector<Tile>& tiles) {
    Counts c{};
    // Values of kCells and above have no cell and are dropped, so the total can be smaller than
    // the list.
    for (Tile t : tiles)
        if (t < kCells) ++c[t];
    return c;
}

std::vector<Tile> TilesOf(const Counts& c) {
    std::vector<Tile> out;
    for (int v = 0; v < kCells; ++v)
        for (int k = 0; k < c[static_cast<std::size_t>(v)]; ++k) out.push_back(static_cast<Tile>(v));
    return out;
}

int Total(const Counts& c) {
    return std::accumulate(c.begin(), c.end(), 0);
}

}  // namespace standin::dealer
