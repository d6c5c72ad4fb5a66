#pragma once
// What the table's objects add to the shared tile vocabulary (data/tile.h): the effect of an
// operation, the suit class a tile object sorts by, and the count of effect kinds.

#include <cstdint>
#include <optional>

#include "data/tile.h"

namespace mj {

inline constexpr int kEffectKinds = 19;  // kinds 0..18 have objects; None has none

// The effect that shows an operation at a seat; none for operations without one.
[[nodiscard]] std::optional<EffectNameIndex> OperEffect(int oper);

// The suit class a tile object sorts by: 1 winds and dragons (0..7), 2 bamboo (8..18),
// 3 characters (19..29), 4 circles (30..40), 0 above. The covered class is set from outside.
[[nodiscard]] std::uint8_t SuitClass(std::uint8_t value);
inline constexpr std::uint8_t kCoveredClass = 8;

[[nodiscard]] constexpr int Op(PaiOper o) {
    return static_cast<int>(o);
}

}  // namespace mj
