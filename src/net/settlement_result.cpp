/*
 * Turns a seat's win masks into what the settlement shows: names with their fan values, a voice,
 * flags and a total. Sethutype collects the names and fans, multiplies the fans and adds the
 * product to the seat's total. AllAddAniString then copies the collected pairs into the animation
 * strings, so it has to run after Sethutype for that seat.
 */
#include "net/settlement_result.h"

#include <algorithm>
#include <limits>

#include "data/text_tables.h"
#include "engine/core/log.h"

namespace net {

namespace {

// The voice of a win kind; the last test that holds wins.
struct VoiceTest {
    int mask;  // 0 first mask, 1 second
    std::int64_t bits;
    std::uint8_t voice;
};
// The row order is the priority: a win with both HFO_PPH and HFO_QYS matches 71 first and 72
// later, and keeps 72.
constexpr VoiceTest kVoiceTests[] = {
    {1, SuanfenRet::GANGKAI, 77},
    {1, SuanfenRet::GANGPAO, 78},
    {0, SuanfenRet::HFO_PPH, 71},
    {0, SuanfenRet::HFO_QD | SuanfenRet::HFO_SLQD | SuanfenRet::HFO_SYQD | SuanfenRet::HFO_LQD, 76},
    {1, SuanfenRet::KWX, 73},
    {1, SuanfenRet::HFO_QYS, 72},
    {0, SuanfenRet::HFO_XSY, 75},
    {0, SuanfenRet::HFO_DSY, 74},
};

}  // namespace

// The names and fans start afresh on each call, but Allfanshu and the flags keep earlier results,
// so a second call for a seat adds to its total again.
void SuanfenRet::Sethutype(std::int64_t hutype0, std::int64_t hutype1, std::int64_t hutype2,
                           std::uint8_t index) {
    if (index >= 3) return;
    const mj::CNString& t = mj::GameString::Texts();
    auto& names = huname[index];
    auto& fans = hufanshu[index];
    names.clear();
    fans.clear();
    eng::Log::Info("SuanfenRet seat {} masks {:#x} {:#x} {:#x}", index, hutype0, hutype1, hutype2);

    // The highest LIANGANG bit decides; without one the value is 2. It is the fan for GANGKAI,
    // QIANGGANG and GANGPAO alike.
    const std::uint8_t g = (hutype2 & LIANGANG4)   ? 16
                           : (hutype2 & LIANGANG3) ? 8
                           : (hutype2 & LIANGANG2) ? 4
                                                   : 2;
    // Pushing to both lists together keeps names[i] and fans[i] a pair, which the log line and
    // AllAddAniString rely on.
    auto add = [&](const std::string& name, std::uint8_t fan) {
        names.push_back(name);
        fans.push_back(fan);
    };

    if (hutype0 & HFO_HUANZ) ishuangzhuang = true;
    if (hutype0 & HFO_PPH) add(t.Hu_PengPengHu, 2);
    if (hutype1 & HFO_QYS) add(t.Hu_QingYiSe, 4);
    if (hutype0 & HFO_QD) add(t.Hu_QiDui, 4);
    if (hutype0 & HFO_XSY) add(t.Hu_XiaoSanYuan, 4);
    if (hutype0 & HFO_DSY) add(t.Hu_DaSanYuan, 8);
    if (hutype0 & HFO_SYQD) add(t.Hu_SanYuan + t.Hu_QiDui, 16);
    if (hutype0 & HFO_SLQD) add(t.Hu_Shuang + t.Hu_Long + t.Hu_QiDui, 16);
    if (hutype0 & HFO_LQD) add(t.Hu_Long + t.Hu_QiDui, 8);
    if (hutype1 & ZIMO) zimo = index;
    if (hutype1 & DIANPAO) isdianpao = true;
    if (hutype1 & GANGKAI) {
        add(t.Hu_GangKai, g);
        zimo = index;
    }
    if (hutype1 & QIANGGANG) {
        add(t.Hu_QiangGang, g);
        isdianpao = true;
    }
    if (hutype1 & KWX) add(t.Hu_KaWuXing, 2);
    if (hutype1 & M4G1) add(t.Hu_Ming + t.Hu_SiGuiYi, 2);
    if (hutype1 & M4G12) add(t.Hu_Ming + t.Hu_SiGuiYi, 4);
    if (hutype1 & M4G13) add(t.Hu_Ming + t.Hu_SiGuiYi, 6);
    if (hutype1 & A4G1) add(t.Hu_An + t.Hu_SiGuiYi, 4);
    if (hutype1 & A4G12) add(t.Hu_An + t.Hu_SiGuiYi, 8);
    if (hutype1 & A4G13) add(t.Hu_An + t.Hu_SiGuiYi, 12);
    if (hutype1 & LIANGD) isliangdao[index] = true;
    if (hutype1 & SZY1) add(t.Hu_ShouZhuaYi, 4);
    if (hutype1 & GANGPAO) {
        add(t.Hu_GangShangPao, g);
        isdianpao = true;
    }
    if (hutype1 & HAIDIPAO) add(t.Hu_HaiDiPao, 2);
    if (hutype1 & HAIDILAO) add(t.Hu_HaiDiLao, 2);
    // Has to follow all the other tests, since a plain win counts only when nothing else gave a
    // name. Each bit in kVoiceTests also adds a name, so the plain voice set here isn't replaced
    // below.
    if ((hutype0 & (HFO_WIN | HFO_PH)) && names.empty()) {
        add(t.Hu_PiHu, 1);
        huSoundId = kPlainWinVoice;
    }

    for (const auto& test : kVoiceTests) {
        if (((test.mask == 0 ? hutype0 : hutype1) & test.bits) != 0) huSoundId = test.voice;
    }

    // Many fans together could pass 32 bits; the product is kept wide and the sum saturates.
    std::int64_t p = 1;
    // Capping after each factor keeps the next product well inside 64 bits. Fans 2, 4 and 4 give
    // 32.
    for (std::uint8_t f : fans) p = std::min<std::int64_t>(p * f, std::numeric_limits<std::int32_t>::max());
    if (p >= fengdinglevel) isfengding[index] = true;
    // p is still 1 when there are no fans; without this test a seat that won nothing would gain 1.
    if (!fans.empty()) {
        Allfanshu[index] = static_cast<int>(std::min<std::int64_t>(
            static_cast<std::int64_t>(Allfanshu[index]) + p, std::numeric_limits<std::int32_t>::max()));
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) list += fmt::format(" {}({})", names[i], fans[i]);
    eng::Log::Info("SuanfenRet seat {}:{} product {}", index, list, p);
}

void SuanfenRet::AllAddAniString(std::uint8_t index) {
    if (index >= 3) return;
    const auto& names = huname[index];
    const auto& fans = hufanshu[index];
    if (names.size() != fans.size() || names.empty()) return;
    for (std::size_t i = 0; i < names.size(); ++i) AddAniString(index, names[i], fans[i]);
}

void SuanfenRet::AddAniString(std::uint8_t index, const std::string& name, std::uint8_t fanshu) {
    if (index >= 3) return;
    // A zero fan adds an empty entry to both lists, so ani0 and ani1 stay the same length.
    if (fanshu == 0) {
        ani0[index].emplace_back();
        ani1[index].emplace_back();
    } else {
        ani0[index].push_back(name);
        ani1[index].push_back(std::to_string(fanshu));
    }
}

}  // namespace net
