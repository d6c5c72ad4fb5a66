#pragma once
// Three small rewards that hand a step to the phone host and let the server grant the prize: the
// daily share (shared through the host, then claimed), the channel privilege (held on the host's
// word, then claimed) and the store rating (the host's rating prompt at two points of the ticket
// exchange, and whether the player finished it).
//
// The share and privilege managers are plain singletons with one request per task in flight.
// MarketPraise is a component on a node kept across scene loads; the latest one made is Self.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/io/record.h"
#include "hall_features/api_reply.h"

namespace mj {

struct SharePrize {
    std::int32_t id = 0;  // item id, or 10000 + coin kind
    std::int32_t num = 0;
};
MJ_RECORD(SharePrize, id, num)
struct ShareInfo {
    std::string text, title, url;
};
MJ_RECORD(ShareInfo, text, title, url)
struct ShareInitData {
    std::int32_t state = 0;  // 0 not shared, 1 shared and claimable, 2 taken
    std::optional<std::vector<SharePrize>> prize;
    std::optional<ShareInfo> info;
};
MJ_RECORD(ShareInitData, state, prize, info)
using ShareInitRet = ApiReply<ShareInitData>;
struct ShareGetPrizeData {
    std::vector<SharePrize> prize;
};
MJ_RECORD(ShareGetPrizeData, prize)
using ShareGetPrizeRet = ApiReply<ShareGetPrizeData>;

using PrivilegePrize = SharePrize;
struct PrivilegeInfo {
    std::string p;  // handed to the host unchanged
};
MJ_RECORD(PrivilegeInfo, p)
struct PrivilegeInitData {
    std::int32_t state = 0;  // 2 taken
    std::optional<std::vector<PrivilegePrize>> prize;
    std::optional<PrivilegeInfo> info;
};
MJ_RECORD(PrivilegeInitData, state, prize, info)
using PrivilegeInitRet = ApiReply<PrivilegeInitData>;
using PrivilegeGetPrizeRet = ShareGetPrizeRet;

struct MarketPraiseInfo {
    std::string p, c;  // handed to the host unchanged
};
MJ_RECORD(MarketPraiseInfo, p, c)
struct MarketPraiseInitData {
    std::int32_t step = 0;  // the rating step the server expects next
    std::optional<MarketPraiseInfo> market;
};
MJ_RECORD(MarketPraiseInitData, step, market)
using MarketPraiseInitRet = ApiReply<MarketPraiseInitData>;
struct MarketPraiseStepData {
    std::int32_t step = 0;
};
MJ_RECORD(MarketPraiseStepData, step)
using MarketPraiseStepRet = ApiReply<MarketPraiseStepData>;

class ShareManager {
  public:
    static constexpr const char* kCom = "Share";
    static constexpr const char* kShareFailed = "分享失败";
    // Said when the share prizes could not be had while the share form waits for them.
    static constexpr const char* kInitFailed = "分享奖励获取失败，请稍后再试";
    static constexpr const char* kThumb = "Image/share.png";

    std::optional<ShareInitData> Data;
    bool isReqInit = false, isReqGetPrize = false;

    [[nodiscard]] static ShareManager& Self();
    void Init();
    void GetPrize();
    // The host's answer to the share: "0" done.
    void ShareCallback(const std::string& code);
    [[nodiscard]] bool IsInited() const { return Data.has_value(); }
    [[nodiscard]] bool IsPrizeGet() const { return Data && Data->state == 2; }
    [[nodiscard]] bool IsPrizeCanGet() const { return Data && Data->state == 1; }

    static void ResetForTest();
};

class PrivilegeManager {
  public:
    static constexpr const char* kCom = "Privilege";

    std::optional<PrivilegeInitData> Data;
    bool IsPrivilege = false;
    // Raised after an init reply and after a prize claim.
    eng::Event<> Refresh;
    bool isReqInit = false, isReqGetPrize = false;

    [[nodiscard]] static PrivilegeManager& Self();
    // After each game login: the host's word, then the server's data.
    void Init();
    void GetPrize();
    // The host granted the privilege.
    void Cb();
    [[nodiscard]] bool IsPrizeGet() const { return Data && Data->state == 2; }
    [[nodiscard]] bool IsPrizeCanGet() const { return IsPrivilege && Data && Data->state != 2; }
    [[nodiscard]] bool IsShow() const;
    [[nodiscard]] bool IsShowPoint() const { return IsShow() && Data->state != 2; }

    static void ResetForTest();
};

class MarketPraise : public eng::Component {
  public:
    static constexpr const char* kCom = "MarketPraise";
    static constexpr int STEP_COMPLETE = -1, STEP_NONE = 0, STEP_1 = 1, STEP_2 = 2;

    std::optional<MarketPraiseInitData> Data;

    // The latest instance made; null before the first.
    [[nodiscard]] static MarketPraise* Self() { return self; }
    // Makes the instance on a node kept across scene loads, when there is none.
    static MarketPraise* Create();

    void Init();
    void CheckStep(int step);
    void ShowPraise();
    void Step(bool isFinish);
    // The host's answer to the rating prompt: "1" finished.
    void PraiseBackT2G(const std::string& ret);

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline MarketPraise* self = nullptr;
    eng::Subscription login_;
};

}  // namespace mj
