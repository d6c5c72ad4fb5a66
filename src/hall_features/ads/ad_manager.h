#pragma once
// Rewarded and interstitial adverts. The phone host plays them; this side holds the server's ad
// configuration (how many rewarded ads of each kind the player may still watch today, what each
// gives, the interstitial's rate and cool-down), offers them, and asks the server for the reward
// once the host reports an ad as watched. Free coins come from a lobby button or when the relief
// money is used up, the daily gift bag from its own button, and an interstitial may follow a
// hand's settlement.
//
// The configuration's entries keep the order the server sent them in. Replies with a non-zero
// status, no text or no data change nothing. A plain process-wide singleton; main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/io/record.h"
#include "hall_features/api_reply.h"

namespace mj {

struct AdGetConfInfo {
    std::int32_t count = 0;              // ads of this kind allowed today
    std::int32_t ucount = 0;             // already rewarded today
    eng::KeyedList<std::int32_t> bonus;  // item id (decimal; 10000 + k a coin kind) to amount
    std::int32_t display = 0;
    std::int32_t rmb = 0;  // shown on the gift bag offer
};
MJ_RECORD(AdGetConfInfo, count, ucount, bonus, display, rmb)

struct AdGetConfInsert {
    std::int32_t rate = 0;  // in 1/10000
    std::int32_t cd = 0;    // seconds between interstitials
};
MJ_RECORD(AdGetConfInsert, rate, cd)

struct AdGetConfData {
    std::int32_t type = 0;  // addShowTime: which list entry to offer
    std::optional<eng::KeyedList<AdGetConfInfo>> list;
    eng::KeyedList<std::int32_t> bonus;  // getBonus: what was just granted
    std::optional<AdGetConfInsert> insert;
};
MJ_RECORD(AdGetConfData, type, list, bonus, insert)

using AdGetConfRet = ApiReply<AdGetConfData>;

class AdManager {
  public:
    static constexpr const char* kCom = "Ad";
    static constexpr int TypeFreeCoin = 1, TypeDailyGiftBag = 2, TypeInsert = 3;
    static constexpr const char* KeyFreeCoin = "free_coin";
    static constexpr const char* KeyDailyGiftBag = "daily_gift_bag";
    static constexpr const char* KeyInsert = "insert";
    static constexpr int kRateScale = 10000;
    static constexpr int kCoinKind0 = 10000;

    static constexpr const char* kTooOften = "您观看视频的频率过高，\n请{0}秒后再来!";
    static constexpr const char* kUsedUp = "您今日的免费金币次数已用完，\n请明天再来！";
    static constexpr const char* kFreeCoinOffer = "观看此广告可获得{2}金币\n已领取{0}/{1}次";
    static constexpr const char* kGiftBagAsk = "是否要观看广告来领取奖励？";
    static constexpr const char* kGot = "恭喜你获得{0}!";
    // Said when an answer the player waits on cannot be had: the ad settings behind a pressed
    // button, the gift bag offer, or the reward of an ad he has watched.
    static constexpr const char* kNoSettings = "广告信息获取失败，请稍后再试";
    static constexpr const char* kNoBonus = "奖励领取失败，请稍后再试";

    std::optional<AdGetConfData> ConfData;
    // Raised after every reply that replaced the configuration or its list.
    eng::Event<> GetConfEvent;
    std::int32_t lastShowTime = 0;
    std::int32_t gapShowTime = 60;
    std::int32_t lastInsertTime = 0;

    [[nodiscard]] static AdManager& Self();

    // The ad type of a host key: 1 free coins, 2 the daily gift bag; none for others.
    [[nodiscard]] static std::optional<int> AdKey2Type(std::string_view key);

    void GetConf();
    [[nodiscard]] bool isShowDailyGiftBag() const;
    void ShowFreeCoin();
    void ShowDibaoCoin();
    void ShowDailyGiftBag();
    void ShowDailyGiftBagDo();
    void GetBonus(const std::string& key);
    void ShowInsert();

    // The entry of the list for an ad type; null without one.
    [[nodiscard]] const AdGetConfInfo* Entry(int type) const;
    // The reward text of a getBonus reply's bonus.
    [[nodiscard]] static std::string BonusText(const eng::KeyedList<std::int32_t>& bonus);

    static void ResetForTest();

  private:
    void _showFreeCoin();
    void ReplaceList(AdGetConfData&& data);
};

}  // namespace mj
