#pragma once
// The tile values and count-array sizes the hand analysis works on. They are the table model's own
// (data/tile.h), so that the analysis and the rest of the table can share a translation unit; this
// adds only the bound that outside values are checked against.

#include "data/tile.h"

namespace mj {

// The highest value the count arrays can index; anything larger from outside is refused.
inline constexpr int kMaxTileValue = CNT_STRING_MAX_MAJIANG - 1;

}  // namespace mj
