/*
 * Turns the hu-type masks of a win into names, fan texts, a way of winning and a score. Init
 * empties the lists, reads the special hand, the way and the gen from the second mask, and lets
 * FindMainPattern choose the main pattern from both. It then folds the collected fans and factors
 * into zongfanshu and multiplies the stake values into defen. GetHuName only renders what Init
 * stored, so it has to be called afterwards.
 */
#include "net/hu_result.h"

#include <limits>

#include "data/desk.h"
#include "data/text_tables.h"

namespace net {

namespace {

constexpr int kHeavenEarthFactor = 4;  // heavenly and earthly hands multiply by this

// The main pattern's name, its added fans and its pattern code.
struct MainPattern {
    std::string name;
    int fans = 0;
    int code = -1;
};

// The order of the tests decides when several bits are set: HFO_PPH first, then HFO_19, then seven
// pairs, and plain HFO_WIN last. With h0 = 0x8080 and h1 = 0x200001 the hand is seven pairs in one
// suit at level 1, which gives 32 fans and code 5. An empty result means Init adds neither name
// nor fans.
std::optional<MainPattern> FindMainPattern(std::int64_t h0, std::int64_t h1, int level) {
    const mj::CNString& t = mj::GameString::Texts();
    const bool oneSuit = (h1 & GameHuRet::HFO_QYS) != 0;
    if (h0 & GameHuRet::HFO_PPH) {
        if (oneSuit) return MainPattern{t.Hu_QingDuiZi, 8, 1};
        return MainPattern{t.Hu_PengPengHu, 2, 3};
    }
    if (h1 & GameHuRet::HFO_19) {
        if (h0 & GameHuRet::HFO_QIDUI) return std::nullopt;
        return MainPattern{t.Hu_QuanDaiYao, 4, 0};
    }
    if (!(h0 & GameHuRet::HFO_QIDUI)) {
        if (!(h0 & GameHuRet::HFO_WIN)) return std::nullopt;
        if (oneSuit) return MainPattern{t.Hu_QingYiSe, 4, 12};
        return MainPattern{t.Hu_PiHu, 1, 13};
    }
    if (oneSuit) {
        // Each level doubles the fans: 16, 32, 64, 128 in one suit, and 4, 8, 16, 32 below for
        // mixed suits.
        switch (level) {
            case 1:
                return MainPattern{t.Hu_QingLongQiDui, 32, 5};
            case 2:
                return MainPattern{t.Hu_QingYiSe + t.Hu_Shuanglong + t.Hu_QiDui, 64, 6};
            case 3:
                return MainPattern{t.Hu_QingYiSe + t.Hu_Sanlong + t.Hu_QiDui, 128, 7};
            default:
                return MainPattern{t.Hu_QingQiDui, 16, 4};
        }
    }
    switch (level) {
        case 3:
            return MainPattern{t.Hu_Sanlong + t.Hu_QiDui, 32, 10};
        case 2:
            return MainPattern{t.Hu_Shuanglong + t.Hu_QiDui, 16, 9};
        case 1:
            return MainPattern{t.Hu_LongQiDui, 8, 8};
        default:
            return MainPattern{t.Hu_QiDui, 4, 11};
    }
}

}  // namespace

void GameHuRet::Init(std::int64_t hutype0, std::int64_t hutype1, std::int64_t /*hutype2*/,
                     std::int32_t localJiabei) {
    const mj::CNString& t = mj::GameString::Texts();
    huname.clear();
    hufanshu.clear();
    jiafanshu.clear();
    chengfanshu.clear();

    const int level = (hutype1 & LONG3) ? 3 : (hutype1 & LONG2) ? 2 : (hutype1 & LONG1) ? 1 : 0;

    // If both bits are set, TIAN_HU gives the name. The 0 in HuPaiTyp lasts only if no main
    // pattern is found below.
    if (hutype1 & (TIAN_HU | DI_HU)) {
        HuPaiTyp = 0;
        huname.push_back((hutype1 & TIAN_HU) ? t.Hu_TianHu : t.Hu_DiHu);
        hufanshu.push_back("x" + std::to_string(kHeavenEarthFactor));
        chengfanshu.push_back(kHeavenEarthFactor);
    }

    // The first matching bit wins. With none set, huway keeps its earlier value, kOnDiscard in a
    // new record.
    if (hutype1 & ZIMO) {
        huway = kSelfDrawn;
    } else if (hutype1 & DIANPAO) {
        huway = kOnDiscard;
    } else if (hutype1 & GANGKAI) {
        huway = kKongReplacement;
    } else if (hutype1 & GANGPAO) {
        huway = kAfterKong;
    } else if (hutype1 & QIANGGANG) {
        huway = kRobbedKong;
    }

    if (hutype1 & GENG3) {
        daigen = 3;
    } else if (hutype1 & GENG2) {
        daigen = 2;
    } else if (hutype1 & GENG1) {
        daigen = 1;
    }

    if (auto main = FindMainPattern(hutype0, hutype1, level)) {
        HuPaiTyp = main->code;
        huname.push_back(main->name);
        hufanshu.push_back(std::to_string(main->fans) + t.Sf_fan);
        jiafanshu.push_back(main->fans);
    }

    // Fans are added before the factors multiply: a pattern of 2 fans on a heavenly hand gives (0
    // + 2) * 4 = 8. The sum starts from the value already in zongfanshu, so call Init once on a
    // new record.
    for (int f : jiafanshu) zongfanshu += f;
    for (int f : chengfanshu) zongfanshu *= f;

    // Every factor comes from the server: a product past the range is held at its end rather than
    // wrapping round to a score of the wrong size or sign.
    defen = 1;
    // The score uses winfan, not zongfanshu. Stake 100, multiplier 2, 8 fans, 3 payers and
    // localJiabei 1 give 4800.
    for (const std::int64_t factor :
         {std::int64_t{fangjiandijin}, std::int64_t{caifubeilv}, std::int64_t{winfan},
          std::int64_t{losecount}, std::int64_t{localJiabei}}) {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(defen, factor, &product)) {
            // The signs are compared because the overflowed product can't tell its own. The loop
            // goes on, so a later factor of 0 still brings the score to 0.
            const bool negative = (defen < 0) != (factor < 0);
            defen = negative ? std::numeric_limits<std::int64_t>::min()
                             : std::numeric_limits<std::int64_t>::max();
        } else {
            defen = product;
        }
    }
}

std::string GameHuRet::GetHuName() const {
    const mj::CNString& t = mj::GameString::Texts();
    std::string s;
    for (const auto& n : huname) {
        if (!n.empty()) s += " " + n;
    }
    if (daigen != 0) s += mj::FormatText(t.sf_daigen, static_cast<int>(daigen));
    switch (huway) {
        case kSelfDrawn:
            s += " " + t.Sf_zimo;
            break;
        case kKongReplacement:
            s += " " + t.sf_gangkai;
            break;
        case kAfterKong:
            s += " " + t.sf_gangpao;
            break;
        case kRobbedKong:
            s += " " + t.Hu_QiangGang;
            break;
        // kOnDiscard adds no words.
        default:
            break;
    }
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

}  // namespace net
