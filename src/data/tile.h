#pragma once
// The table's small vocabulary: tile values, operation codes, a tile's colour states and animation
// clips, the table effects, and the count arrays that every hand test works on. Values are what the
// server sends; no behaviour here but the suit rule and the names that resource paths are made of.

#include <cstdint>
#include <string>

namespace mj {

// One byte per tile, on the wire and in every tile list. Values without a name here name no tile.
enum MajiangVal : std::uint8_t {
    DONGFENG_MAJIANG = 1,
    NANFENG_MAJIANG = 2,
    XIFENG_MAJIANG = 3,
    BEIFENG_MAJIANG = 4,
    HONGZHONG_MAJIANG = 5,
    FACAI_MAJIANG = 6,
    BAIBAN_MAJIANG = 7,
    YITIAO_MAJIANG = 10,
    ERTIAO_MAJIANG,
    SANTIAO_MAJIANG,
    SITIAO_MAJIANG,
    WUTIAO_MAJIANG,
    LIUTIAO_MAJIANG,
    QITIAO_MAJIANG,
    BATIAO_MAJIANG,
    JIUTIAO_MAJIANG,
    YIWAN_MAJIANG = 21,
    ERWAN_MAJIANG,
    SANWAN_MAJIANG,
    SIWAN_MAJIANG,
    WUWAN_MAJIANG,
    LIUWAN_MAJIANG,
    QIWAN_MAJIANG,
    BAWAN_MAJIANG,
    JIUWAN_MAJIANG,
    YITONG_MAJIANG = 32,
    ERTONG_MAJIANG,
    SANTONG_MAJIANG,
    SITONG_MAJIANG,
    WUTONG_MAJIANG,
    LIUTONG_MAJIANG,
    QITONG_MAJIANG,
    BATONG_MAJIANG,
    JIUTONG_MAJIANG,
    ANYTHING_MAJIANG = 43,  // the wild tile: stands for any tile
};

// Count arrays: cell v holds how many tiles of value v a hand holds; cell ANYTHING_MAJIANG the
// wild tiles. A negative cell counts tiles that wild tiles stood in for during a test.
inline constexpr int CNT_STRING_MAX_MAJIANG = 46;
inline constexpr int MAX_HAND_CARD_MAJIANG = 14;
inline constexpr int NOTYPE_MAJIANG = 0;
inline constexpr int ABC_MAJIANG = 1;  // a run
inline constexpr int AA_MAJIANG = 2;   // a pair
inline constexpr int AAA_MAJIANG = 3;  // a triplet

// True for the values that name a tile (the wild one included).
[[nodiscard]] bool IsTileValue(int value);

// The suit class of a tile value, the hand analysis's one: 1 winds and dragons (below 8), 2 bamboo
// (below 19), 3 characters (below 30), 4 circles (up to 40), 0 for anything larger, the wild value
// among them. The value is read as a signed byte, so 128 and above count as below 8.
[[nodiscard]] std::int8_t getPaiHuase(std::uint8_t value);

// Operation codes: one byte in the table messages, also the index of effects and spoken calls.
enum class PaiOper : std::int32_t {
    OPER_FAPAI = 0,  // deal; in a draw message an ordinary draw from the head of the wall
    OPER_GUO = 1,    // pass
    OPER_HUANPAI = 2,
    OPER_CHUPAI = 3,  // discard
    OPER_CHI_L = 4,   // chow, claimed tile lowest; the operation's tile is the run's lowest
    OPER_CHI_M = 5,
    OPER_CHI_R = 6,
    OPER_PENG = 7,
    OPER_MGANG = 8,  // exposed kong from a discard
    OPER_BGANG = 9,  // added kong onto an exposed pung
    OPER_AGANG = 10,
    OPER_PIZI = 11,
    OPER_LAIZIG = 12,
    OPER_BUHUA = 13,
    OPER_TING = 14,
    OPER_JIABEI = 15,
    OPER_HU = 16,
    OPER_ZHAHU = 17,  // false win
    OPER_HAIDILAO = 18,
    OPER_LIANGDAO = 19,
    OPER_BUPIAO = 20,
    OPER_PIAO1 = 21,
    OPER_PIAO2,
    OPER_PIAO3,
    OPER_PIAO4,
    OPER_PIAO5,
    OPER_PIAO6,
    OPER_PIAO7,
    OPER_PIAO8,
    OPER_PIAO9,
    OPER_NULL = 30,  // no operation
};

// Draws with these codes come from the tail of the wall (replacement draws).
[[nodiscard]] constexpr bool IsTailDraw(PaiOper op) {
    return op >= PaiOper::OPER_MGANG && op <= PaiOper::OPER_BUHUA;
}

enum class MjColor : std::int32_t { normal = 0, select = 1, active = 2, unclick = 3 };

enum class MjAni : std::int32_t {
    mjDaopai = 0,
    mjMoveBeg = 1,
    mjMoveEnd = 2,
    mjNextAni = 3,
    mjStandAni = 4,
    mjStandAni1 = 5,
    mjStandBigAni = 6,
    mjTurnOverAni = 7,
    mjPupai = 8,
};

enum class EffectNameIndex : std::int32_t {
    CurrPai = 0,
    Zimo = 1,
    Fangpao = 2,
    Chi = 3,
    Peng = 4,
    Gang = 5,
    Hu = 6,
    Huang = 7,
    Liang = 8,
    bupiao = 9,
    piao1 = 10,
    piao9 = 18,
    None = 100,
};

// The names that resource paths are made of ("Animations/" + name and so on). A value without a
// name gives its decimal number.
[[nodiscard]] std::string Name(MjColor c);
[[nodiscard]] std::string Name(MjAni a);
[[nodiscard]] std::string Name(EffectNameIndex e);

}  // namespace mj
