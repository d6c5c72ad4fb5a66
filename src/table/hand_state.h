#pragma once
// IHandState: what the tile rows read of the running hand, which the hand-flow controller holds:
// who has shown his hand, the local player's covered triplets and the discards that go with that
// choice, the tiles the others' shown hands wait on, who has won, whether a reconnect is being
// rebuilt. The controller implements it and hands itself to the hands when it takes the rows; the
// hands read it at the moment they act and keep no copy, so a list the analysis has just refilled
// is what they see. The show-hand display reports through it when it has laid a hand down.
//
// Seats are indexes 0..2 (0 the local player); any other seat reads as not shown and not won.
// Main thread only.

#include <cstdint>
#include <vector>

namespace mj {

class IHandState {
  public:
    virtual ~IHandState() = default;
    [[nodiscard]] virtual bool SeatShown(int seat) const = 0;
    [[nodiscard]] virtual bool SeatWon(int seat) const = 0;
    // The local player's triplets that stay covered when he shows his hand.
    [[nodiscard]] virtual const std::vector<std::uint8_t>& CoveredTriplets() const = 0;
    // The discards that complete his show-hand with that choice.
    [[nodiscard]] virtual const std::vector<int>& ShowHandDiscards() const = 0;
    // The tiles the other seats' shown hands win on.
    [[nodiscard]] virtual const std::vector<std::uint8_t>& WaitedByOthers() const = 0;
    [[nodiscard]] virtual bool Rebuilding() const = 0;
    // A show-hand display has laid its hand down.
    virtual void ShowHandLaidDown() = 0;
};

}  // namespace mj
