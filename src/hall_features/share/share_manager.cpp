/*
 * Runs the share, privilege and store rating rewards between the server, the host and their forms.
 * For share and privilege, Init loads Data, a word from the host makes the prize claimable, and
 * GetPrize claims it and marks state 2. Both claims pass through ClaimPrize, and each manager's
 * busy flags hold back a repeated request. The rating loads its step after login, prompts when
 * CheckStep is called with that step, and reports the player's answer to get the next one.
 */
#include "hall_features/share/share_manager.h"

#include <memory>

#include "data/game_config.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/share/ui_frm_share.h"
#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "platform/plugins.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

namespace {

// Asks for the form without looking at its state, so unlike with OpenForm the result need not be
// on screen.
template <class T>
T* ShownForm() {
    if (!UIManage::Exists()) return nullptr;
    return UIManage::Self().GetFrm<T>();
}

// The form of type T while it is on screen; null when hidden or never made.
template <class T>
T* OpenForm() {
    if (!UIManage::Exists() || UIManage::Self().GetFrmState<T>() != 1) return nullptr;
    return UIManage::Self().GetFrm<T>();
}

// A prize claim's answer, the same for sharing and privilege: true when the prize was granted.
bool Claimed(int status, const std::string& msg, const std::string& text, const char* where) {
    // A failed call or an empty reply shows the call's own message. A text that does not map is
    // only logged, without a box. A reply that maps counts as granted, with or without a message
    // in it.
    if (status != 0 || text.empty()) {
        rewards::ShowModal(msg);
        return false;
    }
    auto ret = rewards::ReadReply<ShareGetPrizeRet>(text, where);
    if (!ret) return false;
    if (!ret->msg.empty()) rewards::ShowModal(ret->msg);
    return true;
}

// Claims com's prize, one claim at a time: busy is set while the answer is out (it must outlive
// it); granted runs when the prize was given.
void ClaimPrize(bool& busy, const char* com, const char* where, std::function<void()> granted) {
    if (busy) return;
    busy = true;
    rewards::SendApi(com, "getPrize", {},
                     [&busy, where, granted = std::move(granted)](int status, const std::string& msg,
                                                                  const std::string& text) {
                         // Cleared first, on failure as well, so that the player can try again and
                         // granted may start a new claim.
                         busy = false;
                         if (Claimed(status, msg, text, where)) granted();
                     });
}

}  // namespace

// ---- share

ShareManager& ShareManager::Self() {
    return rewards::Single<ShareManager>::Get();
}

void ShareManager::ResetForTest() {
    rewards::Single<ShareManager>::Forget();
}

// A reply without prizes is handled like a failed call: Data keeps what it had, and the player is
// told only while the form is on screen. Otherwise Data is filled before the form's InitCallback
// runs.
void ShareManager::Init() {
    // The form has nothing to show without the prizes: the player who waits on it is told.
    auto failed = [] {
        if (OpenForm<UIFrmShare>()) rewards::ShowModal(kInitFailed);
    };
    rewards::SendOnce<ShareInitRet>(
        isReqInit, kCom, "init", {}, "ShareManager.InitCallback",
        [this, failed](ShareInitRet ret) {
            if (!ret.data || !ret.data->prize) return failed();
            Data = std::move(ret.data);
            if (auto* frm = OpenForm<UIFrmShare>()) frm->InitCallback();
        },
        failed);
}

void ShareManager::GetPrize() {
    ClaimPrize(isReqGetPrize, kCom, "ShareManager.GetPrizeCallback", [this] {
        // Marking the prize taken here makes IsPrizeGet true without another init request.
        if (Data) Data->state = 2;
        if (auto* frm = OpenForm<UIFrmShare>()) frm->Hide();
    });
}

void ShareManager::ShareCallback(const std::string& code) {
    if (code != "0") {
        rewards::ShowModal(kShareFailed);
        return;
    }
    // State 1 makes IsPrizeCanGet true. Before a successful Init there is no Data to mark.
    if (Data) Data->state = 1;
    // Accepts more states than OpenForm does, so a form that is not on screen can be marked
    // complete too.
    if (UIManage::Exists() && UIManage::Self().GetFrmState<UIFrmShare>() >= 0)
        UIManage::Self().GetFrm<UIFrmShare>()->SetComplete();
}

// ---- privilege

PrivilegeManager& PrivilegeManager::Self() {
    return rewards::Single<PrivilegeManager>::Get();
}

void PrivilegeManager::ResetForTest() {
    rewards::Single<PrivilegeManager>::Forget();
}

bool PrivilegeManager::IsShow() const {
    return GameConfig::PrivilegeEnable > 0 && Data.has_value();
}

void PrivilegeManager::Init() {
    if (GameConfig::PrivilegeEnable == 0) return;
    // Read before the request, so the host's word is refreshed even when SendOnce sends nothing
    // because an init is still out.
    IsPrivilege = Plugins::IsPrivilege();
    rewards::SendOnce<PrivilegeInitRet>(isReqInit, kCom, "init", {}, "PrivilegeManager.InitCallback",
                                        [this](PrivilegeInitRet ret) {
                                            // Without prizes Data stays as it was and Refresh is
                                            // not raised, so listeners do not react.
                                            if (!ret.data || !ret.data->prize) return;
                                            Data = std::move(ret.data);
                                            Refresh.Raise();
                                        });
}

void PrivilegeManager::GetPrize() {
    ClaimPrize(isReqGetPrize, kCom, "PrivilegeManager.GetPrizeCallback", [this] {
        // The state changes before Refresh is raised, so a listener that asks IsShowPoint already
        // gets false.
        if (Data) Data->state = 2;
        Refresh.Raise();
        if (auto* frm = OpenForm<UIFrmPrivilege>()) frm->Hide();
    });
}

void PrivilegeManager::Cb() {
    // With this set, IsPrizeCanGet turns true once Data is there and its state is not 2. The flag
    // is kept even if no form can be had.
    IsPrivilege = true;
    if (auto* frm = ShownForm<UIFrmPrivilege>()) frm->SetComplete();
}

// ---- store rating

MarketPraise* MarketPraise::Create() {
    // self is assigned in Awake, not here; a second call returns the existing instance and makes
    // no node.
    if (self) return self;
    eng::Node* n = eng::Node::Create("MarketPraise");
    eng::SceneManager::DontDestroyOnLoad(n);
    return n->AddComponent<MarketPraise>();
}

void MarketPraise::Awake() {
    self = this;
    login_ = eng::Subscription(net::MessageLogic::event_Login, [this](int ret, Player&, const std::string&) {
        // Login results 1 and 2 both load the rating data; other results leave Data alone.
        if (ret == 1 || ret == 2) Init();
    });
}

void MarketPraise::OnDestroy() {
    login_.Reset();
    // A later instance may have taken over self; destroying an older one must not clear it.
    if (self == this) self = nullptr;
}

void MarketPraise::Init() {
    // There is no busy flag here, so each call sends a request. A failed answer is logged and
    // leaves the earlier Data in place.
    rewards::SendApi(kCom, "init", {}, [this](int status, const std::string& msg, const std::string& text) {
        auto ret = rewards::ReadNeeded<MarketPraiseInitRet>(status, msg, text, "MarketPraise.InitCallback");
        if (ret && ret->data) Data = std::move(ret->data);
    });
}

void MarketPraise::CheckStep(int step) {
    // With Data->step at 1, CheckStep(1) prompts and CheckStep(2) does nothing. Steps 0 and -1
    // never prompt, even when the server's step equals them.
    if ((step == STEP_1 || step == STEP_2) && Data && Data->step == step) ShowPraise();
}

void MarketPraise::ShowPraise() {
    if (!Data) return;
    // Without market data the host still gets the call, with two empty strings.
    const MarketPraiseInfo market = Data->market.value_or(MarketPraiseInfo{});
    HostMethods::ShowPraise(market.p, market.c);
}

void MarketPraise::Step(bool isFinish) {
    rewards::SendApi(kCom, "step", {{"finish", isFinish ? "1" : "0"}},
                     [this](int status, const std::string& msg, const std::string& text) {
                         auto ret = rewards::ReadNeeded<MarketPraiseStepRet>(status, msg, text,
                                                                             "MarketPraise.StepCallback");
                         // Only the step is replaced and the market data stays. An answer that
                         // comes before any init data is dropped.
                         if (ret && ret->data && Data) Data->step = ret->data->step;
                     });
}

void MarketPraise::PraiseBackT2G(const std::string& ret) {
    // Any text other than "1", an empty one included, is reported to the server as not finished
    // ("0").
    Step(ret == "1");
}

}  // namespace mj
