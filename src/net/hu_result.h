#pragma once
// GameHuRet: the local player's win as the in-hand win message reports it, with the hand's names,
// fan texts, the way it was won and the score the hu panel shows.
//
// Its two hu-type masks follow a bit scheme of their own: the same bit means something else in the
// settlement's masks (settlement_result.h), so this record reads only the constants below. A plain
// value, made per message by the decoder and owned by whoever shows it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

struct GameHuRet {
    // First mask.
    static constexpr std::int64_t HFO_PH = 0x1;  // declared by the server, read by nothing here
    static constexpr std::int64_t HFO_PPH = 0x4;
    static constexpr std::int64_t HFO_QIDUI = 0x80;
    static constexpr std::int64_t HFO_WIN = 0x8000;
    // Second mask.
    static constexpr std::int64_t HFO_QYS = 0x1;
    static constexpr std::int64_t GANGPAO = 0x2000;
    static constexpr std::int64_t DI_HU = 0x4000;
    static constexpr std::int64_t TIAN_HU = 0x8000;
    static constexpr std::int64_t GENG3 = 0x10000;
    static constexpr std::int64_t GENG2 = 0x20000;
    static constexpr std::int64_t GENG1 = 0x40000;
    static constexpr std::int64_t LONG3 = 0x80000;
    static constexpr std::int64_t LONG2 = 0x100000;
    static constexpr std::int64_t LONG1 = 0x200000;
    static constexpr std::int64_t HFO_JYS = 0x400000;
    static constexpr std::int64_t HFO_19 = 0x800000;
    static constexpr std::int64_t MENQING = 0x1000000;
    static constexpr std::int64_t BUHUA = 0x2000000;
    static constexpr std::int64_t QIANGGANG = 0x4000000;
    static constexpr std::int64_t HAIDILAO = 0x8000000;
    static constexpr std::int64_t GANGKAI = 0x10000000;
    static constexpr std::int64_t DIANPAO = 0x20000000;
    static constexpr std::int64_t ZIMO = 0x40000000;
    static constexpr std::int64_t YINGHU = 0x80000000;

    // How the hand was won.
    enum HuWay : int {
        kOnDiscard = 1,
        kSelfDrawn = 2,
        kKongReplacement = 3,
        kAfterKong = 4,
        kRobbedKong = 5
    };

    int HuPaiTyp = -1;  // code of the main pattern; nothing on screen reads it
    std::array<std::string, 3> userNames;
    int fangjiandijin = 0;
    int caifubeilv = 0;
    std::uint8_t losecount = 0;
    std::uint8_t daigen = 0;  // 0..3
    int huway = kOnDiscard;
    std::int64_t defen = 0;
    int winfan = 0;
    int zongfanshu = 0;
    std::vector<std::string> huname;    // at most two
    std::vector<std::string> hufanshu;  // parallel to huname
    std::vector<int> jiafanshu;
    std::vector<int> chengfanshu;

    // Names the hand, works out the way and the gen and the displayed score; hutype2 is not read.
    // The stake, multiplier, fan total and payer count must be set before. localJiabei is the local
    // player's double-stake value of the running hand. The score is a 64-bit product, so large
    // stakes and multipliers do not wrap.
    void Init(std::int64_t hutype0, std::int64_t hutype1, std::int64_t hutype2, std::int32_t localJiabei);

    // One line: the names, the gen, the way of winning; trimmed.
    [[nodiscard]] std::string GetHuName() const;
};

}  // namespace net
