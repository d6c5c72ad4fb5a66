#pragma once
// The wall of one hand. Tiles are dealt and drawn from its head; replacement draws after a kong
// come from its tail. A test may fix the first tiles (the hands, then the draws in order): the
// rest of the set follows in a shuffled order, and the live wall may be cut short so that a
// drawn game comes quickly.

#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dealer/tiles.h"

namespace standin::dealer {

// Why a list of fixed tiles cannot start a wall (a value outside the set, or more than four of
// one), or nothing.
[[nodiscard]] std::optional<std::string> CheckFixedTiles(const std::vector<int>& tiles);

class Wall {
  public:
    // head: tiles that open the wall; tail: the replacement draws, first one first. Both already
    // checked together with CheckFixedTiles. live: how many tiles may be drawn after the deal
    // (nothing: all of them); the tail's tiles stay among them.
    Wall(const std::vector<int>& head, const std::vector<int>& tail, std::optional<int> live,
         std::mt19937& random);

    // Deals 14 tiles to the dealer and 13 to each other seat, in seat order from the dealer.
    [[nodiscard]] std::array<Counts, kSeats> Deal(int dealer);

    // The next tile from the head or the tail; 0 when the live wall is empty.
    Tile Draw();
    Tile DrawTail();
    [[nodiscard]] int Left() const { return static_cast<int>(live_.size()); }
    [[nodiscard]] std::vector<Tile> Live() const { return {live_.begin(), live_.end()}; }

  private:
    std::deque<Tile> live_;
    std::optional<int> cut_;
    std::size_t tail_ = 0;
};

}  // namespace standin::dealer
