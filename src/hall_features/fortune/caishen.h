#pragma once
// The fortune worship: the player pays a fixed number of coins to worship the god of wealth, the
// figure turns for a second, and the worship endpoint answers with a coin reward or a message.
// The request is the numbered "arr" form operation 6, not the signed web API.
//
// A worship runs from the press until its outcome is shown; presses meanwhile are ignored. An
// empty reply ends it like a transport error. The form is made on first use and kept; its
// subscription to the outcome event lasts as long.

#include <array>
#include <string>

#include "engine/core/event.h"
#include "engine/io/record.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

struct CaishenJsonObj {
    std::int32_t ret = -1;  // 0 reward, 1 no reward, 2 refused
    std::int32_t value = 0;
    std::string type;  // coin kind of value
    std::string result;
    std::string msg;
};
MJ_RECORD(CaishenJsonObj, ret, value, type, result, msg)

class Caishen : public UIFrmBase {
  public:
    static constexpr const char* kOperation = "6";
    static constexpr float kTurnSeconds = 1.0f;
    static constexpr float kTurnPeriod = 0.6f;
    // Outcomes raised on event_CaishenCallback.
    static constexpr int kReward = 1, kMessage = 2, kRefused = 3, kFailed = 4;
    // Layouts of ShowIdx.
    static constexpr int kOpen = 0, kShowReward = 1, kShowMessage = 2, kLimit = 3;

    eng::NodeRef caishentips;
    std::array<eng::NodeRef, 2> Tipsobj;
    eng::Ref<eng::UILabel> lbcost;
    eng::Ref<eng::UILabel> lbtimes;
    eng::NodeRef nomoney;
    eng::Ref<eng::UILabel> lbnomoeny;
    eng::NodeRef btn0, btn1;
    eng::NodeRef figure;  // what CaishenAni turns

    std::string lbtimesTxt;
    bool isbai = false;

    // (ret, desc): the outcome of a worship request.
    static inline eng::Event<int, const std::string&> event_CaishenCallback;

    void ShowIdx(int idx, const std::string& ret);
    // Opened from the activity list: the layout before worshipping.
    void Show() override { ShowIdx(kOpen, ""); }
    void btnBai();
    void close();
    void sm_chongzhi();
    void sm_moneyclose();
    void sm_upgrade() {}
    void CaishenCallback(int ret, const std::string& desc);
    void BaicaishenRet(bool isBingo, const std::string& ret);
    void cishushangxian();
    // Maps a reply and raises the outcome.
    static void ResponseCaishen(const std::string& json);

    // The price as (amount, coin kind) from the game configuration's "amount_kind".
    [[nodiscard]] static std::pair<std::int64_t, int> Cost();

    void Init() override;
    void OnDestroy() override;

  private:
    eng::Task Worship();
    void StopFigure();
    void StartFigure();
    eng::Tween CaishenAni;
    eng::Subscription outcome_;
};

void RegisterFortuneForms();

}  // namespace mj
