/*
 * Checks raw tile values, sorts them into suits, and turns the display enums into the words used
 * in resource paths. The functions are pure lookups without shared mutable state; an enum value
 * without a name becomes its decimal number instead of an error.
 */
#include "data/tile.h"

#include <array>

namespace mj {

bool IsTileValue(int v) {
    return (v >= 1 && v <= 7) || (v >= 10 && v <= 18) || (v >= 21 && v <= 29) || (v >= 32 && v <= 40) ||
           v == ANYTHING_MAJIANG;
}

std::int8_t getPaiHuase(std::uint8_t value) {
    const auto v = static_cast<std::int8_t>(value);
    // Only upper bounds are tested, so the gaps between suits fall to the next suit up: 8 gives 2.
    // A 0 gives 1.
    if (v < 8) return 1;
    if (v < 19) return 2;
    if (v < 30) return 3;
    if (v <= 40) return 4;
    return 0;
}

std::string Name(MjColor c) {
    static constexpr std::array<const char*, 4> kNames{"normal", "select", "active", "unclick"};
    const auto i = static_cast<int>(c);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)]
                                                         : std::to_string(i);
}

std::string Name(MjAni a) {
    static constexpr std::array<const char*, 9> kNames{"mjDaopai",      "mjMoveBeg",     "mjMoveEnd",
                                                       "mjNextAni",     "mjStandAni",    "mjStandAni1",
                                                       "mjStandBigAni", "mjTurnOverAni", "mjPupai"};
    const auto i = static_cast<int>(a);
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)]
                                                         : std::to_string(i);
}

std::string Name(EffectNameIndex e) {
    static constexpr std::array<const char*, 10> kNames{"CurrPai", "Zimo", "Fangpao", "Chi",   "Peng",
                                                        "Gang",    "Hu",   "Huang",   "Liang", "bupiao"};
    const auto i = static_cast<int>(e);
    if (i >= 0 && i < static_cast<int>(kNames.size())) return kNames[static_cast<std::size_t>(i)];
    // The enum names only piao1 and piao9 of this range; the values between count on, so 12 gives
    // "piao3".
    if (i >= 10 && i <= 18) return "piao" + std::to_string(i - 9);
    // None is 100, outside both ranges above, and would otherwise come out as "100".
    if (e == EffectNameIndex::None) return "None";
    return std::to_string(i);
}

}  // namespace mj
