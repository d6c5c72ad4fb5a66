#pragma once
// The small vocabulary that the table, its screens and its messages share: the byte value of each tile, the
// operation codes of the table messages, and the size of the per-value count arrays the hand analysis works
// on. These travel on the wire as they stand, so none of the numbers may change.

#include <cstdint>

namespace mj {

// One byte per tile on the wire and in every tile list. Within a suit, rank r is the suit's first
// value plus r - 1, so that a run is v, v + 1, v + 2; the two empty values between suits keep a
// nine from running on into the next suit. 0, 8, 9, 19, 20, 30, 31, 41, 42, 44 and 45 name no tile.
enum MajiangVal : std::uint8_t {
    DONGFENG_MAJIANG = 1,  // the winds: east, south, west, north
    NANFENG_MAJIANG = 2,
    XIFENG_MAJIANG = 3,
    BEIFENG_MAJIANG = 4,
    HONGZHONG_MAJIANG = 5,  // the dragons: red, green, white
    FACAI_MAJIANG = 6,
    BAIBAN_MAJIANG = 7,
    YITIAO_MAJIANG = 10,  // bamboo one to nine
    ERTIAO_MAJIANG = 11,
    SANTIAO_MAJIANG = 12,
    SITIAO_MAJIANG = 13,
    WUTIAO_MAJIANG = 14,
    LIUTIAO_MAJIANG = 15,
    QITIAO_MAJIANG = 16,
    BATIAO_MAJIANG = 17,
    JIUTIAO_MAJIANG = 18,
    YIWAN_MAJIANG = 21,  // characters one to nine
    ERWAN_MAJIANG = 22,
    SANWAN_MAJIANG = 23,
    SIWAN_MAJIANG = 24,
    WUWAN_MAJIANG = 25,
    LIUWAN_MAJIANG = 26,
    QIWAN_MAJIANG = 27,
    BAWAN_MAJIANG = 28,
    JIUWAN_MAJIANG = 29,
    YITONG_MAJIANG = 32,  // circles one to nine
    ERTONG_MAJIANG = 33,
    SANTONG_MAJIANG = 34,
    SITONG_MAJIANG = 35,
    WUTONG_MAJIANG = 36,
    LIUTONG_MAJIANG = 37,
    QITONG_MAJIANG = 38,
    BATONG_MAJIANG = 39,
    JIUTONG_MAJIANG = 40,
    ANYTHING_MAJIANG = 43,  // the wild tile, which may stand for any tile
};

// Operation codes: 32 bits in memory, one byte in most table messages.
enum PaiOper : std::int32_t {
    OPER_FAPAI = 0,    // deal; in a draw message, an ordinary draw from the head of the wall
    OPER_GUO = 1,      // pass: decline every offered claim
    OPER_HUANPAI = 2,  // never produced or handled by this client
    OPER_CHUPAI = 3,   // discard
    OPER_CHI_L = 4,    // chows; the tile is always the lowest of the run, the claimed one
    OPER_CHI_M = 5,    //   being the lowest (L), the middle (M) or the highest (R)
    OPER_CHI_R = 6,
    OPER_PENG = 7,     // pung: a third tile claimed to a pair in hand
    OPER_MGANG = 8,    // exposed kong: a discard claimed to a concealed triplet
    OPER_BGANG = 9,    // added kong: the fourth tile laid onto an exposed pung
    OPER_AGANG = 10,   // concealed kong of four tiles in hand
    OPER_PIZI = 11,    // kong-like lay-downs whose tile goes to the flower row; a replacement
    OPER_LAIZIG = 12,  //   tile is drawn after each
    OPER_BUHUA = 13,
    OPER_TING = 14,      // ready declaration; never offered by the hand analysis
    OPER_JIABEI = 15,    // not handled by the table flow
    OPER_HU = 16,        // win
    OPER_ZHAHU = 17,     // false win
    OPER_HAIDILAO = 18,  // the last-tile draw, after which only a win is possible
    OPER_LIANGDAO = 19,  // show hand: declare a ready hand and lay it open
    OPER_BUPIAO = 20,    // no piao side bet
    OPER_PIAO1 = 21,     // a piao side bet of 1 to 9
    OPER_PIAO2 = 22,
    OPER_PIAO3 = 23,
    OPER_PIAO4 = 24,
    OPER_PIAO5 = 25,
    OPER_PIAO6 = 26,
    OPER_PIAO7 = 27,
    OPER_PIAO8 = 28,
    OPER_PIAO9 = 29,
    OPER_NULL = 30,  // no operation, the default of an operation record
};

// The count arrays of the hand analysis have one cell per tile value; the wild cell counts the
// wild tiles that may stand for anything.
inline constexpr int CNT_STRING_MAX_MAJIANG = 46;
inline constexpr int MAX_HAND_CARD_MAJIANG = 14;  // tiles in a full concealed hand
inline constexpr int NOTYPE_MAJIANG = 0;          // kinds of group, as the analysis names them
inline constexpr int ABC_MAJIANG = 1;             // a run
inline constexpr int AA_MAJIANG = 2;              // a pair
inline constexpr int AAA_MAJIANG = 3;             // a triplet

// The highest value the count arrays can index; anything larger from outside is refused.
inline constexpr int kMaxTileValue = CNT_STRING_MAX_MAJIANG - 1;

}  // namespace mj
