/*
 * Two stateless lookups: from an operation code to the effect that shows it, and from a tile value
 * to its suit class.
 */
#include "table/tile_kinds.h"

namespace mj {

std::optional<EffectNameIndex> OperEffect(int oper) {
    switch (static_cast<PaiOper>(oper)) {
        case PaiOper::OPER_CHI_L:
        case PaiOper::OPER_CHI_M:
        case PaiOper::OPER_CHI_R:
            return EffectNameIndex::Chi;
        case PaiOper::OPER_PENG:
            return EffectNameIndex::Peng;
        case PaiOper::OPER_MGANG:
        case PaiOper::OPER_BGANG:
        case PaiOper::OPER_AGANG:
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
            return EffectNameIndex::Gang;
        case PaiOper::OPER_HU:
            return EffectNameIndex::Hu;
        case PaiOper::OPER_LIANGDAO:
            return EffectNameIndex::Liang;
        case PaiOper::OPER_BUPIAO:
            return EffectNameIndex::bupiao;
        default:
            break;
    }
    // Mapped by offset: the code two above OPER_PIAO1 gives the effect two above piao1, so both
    // enums must keep this run in the same order.
    if (oper >= Op(PaiOper::OPER_PIAO1) && oper <= Op(PaiOper::OPER_PIAO9))
        return static_cast<EffectNameIndex>(static_cast<int>(EffectNameIndex::piao1) + oper -
                                            Op(PaiOper::OPER_PIAO1));
    return std::nullopt;
}

// The first bound that holds decides, so the tests must stay in ascending order: 18 gives 2, 19
// gives 3.
std::uint8_t SuitClass(std::uint8_t v) {
    if (v < 8) return 1;
    if (v < 19) return 2;
    if (v < 30) return 3;
    if (v <= 40) return 4;
    return 0;
}

}  // namespace mj
