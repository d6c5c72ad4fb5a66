#pragma once
// SuanfenRet: the settlement of one finished hand for the three seats, as the settlement message
// reports it. Every score comes from the server; the record only names each seat's hu types from
// three 64-bit masks, multiplies their fans, picks the hu voice and marks seats that fell below the
// room's minimum.
//
// One record per message: the decoder makes a fresh one, fills and names it while it reads, and
// hands it on; the hand-flow controller and the score sheet take it as it is, so nothing of one
// settlement can reach the next.
//
// Its masks follow their own bit scheme, unlike the in-hand win's (hu_result.h): the same bit means
// something else there, so this record reads only the constants below. Arrays are by seat index
// (0 the local player). A plain value; the settlement screen keeps the last one for re-opening.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

struct SuanfenRet {
    // First mask.
    static constexpr std::int64_t HFO_PH = 0x1;
    static constexpr std::int64_t HFO_QD = 0x2;
    static constexpr std::int64_t HFO_PPH = 0x4;
    static constexpr std::int64_t HFO_XSY = 0x8;
    static constexpr std::int64_t HFO_JYS = 0x10;
    static constexpr std::int64_t HFO_QQR = 0x20;
    static constexpr std::int64_t HFO_FYS = 0x40;
    static constexpr std::int64_t HFO_DSY = 0x100;
    static constexpr std::int64_t HFO_LQD = 0x200;
    static constexpr std::int64_t HFO_SLQD = 0x400;
    static constexpr std::int64_t HFO_SYQD = 0x800;
    static constexpr std::int64_t HFO_LQD1 = 0x1000;
    static constexpr std::int64_t HFO_SLQD1 = 0x2000;
    static constexpr std::int64_t HFO_HUANZ = 0x4000;
    static constexpr std::int64_t HFO_WIN = 0x8000;
    // Second mask.
    static constexpr std::int64_t HFO_QYS = 0x1;
    static constexpr std::int64_t HAIDIPAO = 0x100;
    static constexpr std::int64_t LIANGD = 0x1000;
    static constexpr std::int64_t M4G12 = 0x2000;
    static constexpr std::int64_t M4G13 = 0x4000;
    static constexpr std::int64_t A4G13 = 0x20000;
    static constexpr std::int64_t A4G12 = 0x40000;
    static constexpr std::int64_t GANGPAO = 0x80000;
    static constexpr std::int64_t SZY1 = 0x100000;
    static constexpr std::int64_t A4G1 = 0x200000;
    static constexpr std::int64_t M4G1 = 0x400000;
    static constexpr std::int64_t KWX = 0x800000;
    static constexpr std::int64_t MENQING = 0x1000000;
    static constexpr std::int64_t BUHUA = 0x2000000;
    static constexpr std::int64_t QIANGGANG = 0x4000000;
    static constexpr std::int64_t HAIDILAO = 0x8000000;
    static constexpr std::int64_t GANGKAI = 0x10000000;
    static constexpr std::int64_t DIANPAO = 0x20000000;
    static constexpr std::int64_t ZIMO = 0x40000000;
    static constexpr std::int64_t YINGHU = 0x80000000;
    // Third mask: the kong grade.
    static constexpr std::int64_t LIANGANG1 = 0x1;
    static constexpr std::int64_t LIANGANG2 = 0x10;
    static constexpr std::int64_t LIANGANG3 = 0x100;
    static constexpr std::int64_t LIANGANG4 = 0x1000;
    static constexpr int huazhufan = 16;

    static constexpr std::uint8_t kNoSeat = 4;
    static constexpr std::uint8_t kNoGuarantor = 10;
    static constexpr std::uint8_t kDefaultVoice = 58;  // a win on a discard
    static constexpr std::uint8_t kPlainWinVoice = 70;
    static constexpr std::uint8_t kShownHandByte = 1;
    static constexpr std::uint8_t kNotReadyByte = 3;  // the sheet adds its not-ready label

    std::array<std::string, 3> userNames;
    int fangjiandijing = 0;
    int caifubeilv = 0;
    int daipiao = 0;
    int fengdinglevel = 0;
    std::array<std::uint8_t, 3> piaoCount{};
    std::array<std::int64_t, 3> piaoFen{};
    std::array<std::int64_t, 3> gangfen{};
    std::array<std::int64_t, 3> hupai{};
    std::array<std::int64_t, 3> defen{};
    std::array<std::vector<std::string>, 3> huname;
    std::array<std::vector<std::uint8_t>, 3> hufanshu;
    std::array<int, 3> Allfanshu{};
    std::array<bool, 3> isfengding{};
    std::array<std::vector<std::string>, 3> ani0;
    std::array<std::vector<std::string>, 3> ani1;
    std::vector<int> WinerIndex;
    bool ishuangzhuang = false;
    std::uint8_t zimo = kNoSeat;
    bool isdianpao = false;
    std::uint8_t dianpao = kNoSeat;
    std::uint8_t Baohuseat = kNoGuarantor;
    std::uint8_t huSoundId = kDefaultVoice;
    std::array<bool, 3> isliangdao{};
    std::array<std::uint8_t, 3> liangdaobyte{};
    std::array<bool, 3> isdafei{};

    void Init() {}
    // Names one seat's hu types from its three masks, in the fixed test order.
    void Sethutype(std::int64_t hutype0, std::int64_t hutype1, std::int64_t hutype2, std::uint8_t index);
    // Copies a seat's names for display when names and fans pair up.
    void AllAddAniString(std::uint8_t index);
    void AddAniString(std::uint8_t index, const std::string& name, std::uint8_t fanshu);
};

}  // namespace net
