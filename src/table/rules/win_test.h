#pragma once
// The win test: is a hand complete? It is complete as seven pairs, or as one pair and groups of
// three (triplets, or runs within a suit), wild tiles standing in for whatever is missing and
// any wild tiles left over forming groups of their own. Winds and dragons never run.
//
// Counts below zero count as empty. A hand that holds anything in a cell naming no tile, or more
// than MAX_HAND_CARD_MAJIANG tiles besides its wild tiles, is never complete.
//
// The first call builds the lookup tables (a few megabytes, some tens of milliseconds); later calls
// allocate nothing. Safe to call from any thread.

#include <cstdint>
#include <span>

#include "table/rules/hand_counts.h"

namespace mj {

// The win test on a count array.
[[nodiscard]] bool hu23333(const HandCounts& hand);

// Takes the hidden triplets of a shown hand out of the count array before a win test: every value
// of anpu that the array holds exactly 3 times (or a count below 0 or above 4) becomes 0. Values
// of anpu above kMaxTileValue are ignored.
void HideAnpu(HandCounts& hand, std::span<const std::uint8_t> anpu);

}  // namespace mj
