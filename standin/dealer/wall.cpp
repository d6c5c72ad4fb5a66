/*
 * Keeps the tiles of one hand in a single deque whose front is the head and whose back is the
 * tail. The constructor lays the fixed head, the shuffled rest and the fixed tail. Deal has to run
 * before other draws, because it takes the opening hands from the front and then applies the cut;
 * Draw and DrawTail share what remains.
 */
#include "dealer/wall.h"

#include <fmt/core.h>
#include <algorithm>

namespace standin::dealer {

std::optional<std::string> CheckFixedTiles(const std::vector<int>& tiles) {
    if (tiles.size() > static_cast<std::size_t>(kTileCount)) return "more tiles than the set holds";
    std::array<int, kCells> seen{};
    for (int t : tiles) {
        if (!InSet(t)) return fmt::format("{} is not one of the dealer's tiles", t);
        if (++seen[static_cast<std::size_t>(t)] > kCopies) return fmt::format("more than four of {}", t);
    }
    return std::nullopt;
}

Wall::Wall(const std::vector<int>& head, const std::vector<int>& tail, std::optional<int> live,
           std::mt19937& random)
    : cut_(live), tail_(tail.size()) {
    Counts rest = CountOf(FullSet());
    for (int t : head) {
        live_.push_back(static_cast<Tile>(t));
        --rest[static_cast<std::size_t>(t)];
    }
    // Fixed tiles leave the set before the shuffle, so each value still occurs four times in the
    // whole wall.
    for (int t : tail) --rest[static_cast<std::size_t>(t)];
    std::vector<Tile> others = TilesOf(rest);
    std::shuffle(others.begin(), others.end(), random);
    live_.insert(live_.end(), others.begin(), others.end());
    // Laid in reverse because DrawTail takes from the back: a tail of 10, 11 is stored as 11, 10
    // and gives 10 first.
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) live_.push_back(static_cast<Tile>(*it));
}

std::array<Counts, kSeats> Wall::Deal(int dealer) {
    std::array<Counts, kSeats> hands{};
    for (int i = 0; i < kSeats; ++i) {
        auto& hand = hands[static_cast<std::size_t>((dealer + i) % kSeats)];
        for (int n = i == 0 ? kHandSize + 1 : kHandSize; n > 0; --n) ++hand[Draw()];
    }
    // Whatever lies beyond the live wall is never drawn.
    if (cut_ && *cut_ >= 0 && *cut_ < Left()) {
        const auto keep = static_cast<std::size_t>(*cut_);
        const std::size_t tail = std::min(tail_, keep);
        // Cuts out the middle so that the tail survives: with 44 tiles left, a cut of 10 and a
        // tail of 2, the first 8 and the last 2 stay and 34 go.
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(keep - tail),
                    live_.end() - static_cast<std::ptrdiff_t>(tail));
    }
    return hands;
}

Tile Wall::Draw() {
    if (live_.empty()) return 0;
    const Tile t = live_.front();
    live_.pop_front();
    return t;
}

Tile Wall::DrawTail() {
    if (live_.empty()) return 0;
    const Tile t = live_.back();
    live_.pop_back();
    return t;
}

}  // namespace standin::dealer
