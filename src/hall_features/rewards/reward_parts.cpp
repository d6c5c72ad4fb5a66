/*
 * Gives the reward screens their common helpers for item names and pictures, messages and web
 * requests. The message helpers check that the form manager exists before using it, so they can be
 * called without a lobby. Requests go through one replaceable sender, falling back to the signed
 * web API when it is empty. ShowItem keeps one list of widgets waiting for pictures, shared by all
 * its callers.
 */
#include "hall_features/rewards/reward_parts.h"

#include <fmt/format.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/api_www.h"

namespace mj::rewards {

namespace {

constexpr int kRewardToastSeconds = 3;

// Returned by reference so that SetApiSender can assign to the same object SendApi reads. It
// starts empty, which selects the web API.
ApiSender& Sender() {
    static ApiSender sender;
    return sender;
}

}  // namespace

// An id of 10003 gives the name of coin kind 3. The result is empty when the item list is not
// loaded or does not have the id.
std::string ItemName(std::int32_t id) {
    if (id >= kCoinIdBase) return ConstString::CoinNameOf(id - kCoinIdBase);
    if (const SrcItemConfig* items = GameConfig::SrcItemList()) {
        if (const ItemSrc* item = items->GetSrcItemById(id)) return item->SrcName;
    }
    return {};
}

void ShowItem(eng::UITexture* widget, std::int32_t id, float width, bool hideGrade) {
    if (!widget) return;
    struct Waiting {
        eng::Ref<eng::UITexture> widget;
        std::int32_t id;
        int width;
        bool hideGrade;
    };
    // The fraction is cut off: 64.9 becomes 64. The same whole width is stored for the later
    // redraw.
    const int w = static_cast<int>(width);
    ResHelper::Self().AddItemToUI(id, *widget, w, hideGrade);
    // A picture still on its way is put in when it comes, unless the widget moved on meanwhile.
    static IconWatch watch;
    static std::vector<Waiting> waiting;
    // The widget shows this item from now on, whatever it waited for before.
    std::erase_if(waiting,
                  [widget](const Waiting& x) { return x.widget.get() == widget || !x.widget.get(); });
    // A texture at this point means the picture was at hand, so there is nothing to wait for. The
    // old entry was erased first, or an earlier item's arrival could still draw into this widget.
    if (widget->texture()) return;
    waiting.push_back({eng::Ref<eng::UITexture>(widget), id, w, hideGrade});
    watch.Items([](const ItemSrc& arrived) {
        // The list is moved out and rebuilt, so entries can be put back while looping. With items
        // 5, 7 and 5 waiting, the arrival of 5 leaves only 7; entries whose widget is gone are
        // dropped.
        auto still = std::move(waiting);
        waiting.clear();
        for (auto& x : still) {
            eng::UITexture* t = x.widget.get();
            if (!t) continue;
            if (x.id != arrived.Srcid) {
                waiting.push_back(x);
                continue;
            }
            // A widget that is hidden now, or has a texture by now, is not drawn, and its entry is
            // not kept for later.
            if (t->node()->activeInHierarchy() && !t->texture())
                ResHelper::Self().AddItemToUI(x.id, *t, x.width, x.hideGrade);
        }
    });
}

// The text is logged before the manager is checked, so a message that cannot be shown still leaves
// a trace.
void ShowModal(const std::string& text, std::function<void()> yes) {
    eng::Log::Info("Rewards.ShowModal: {}", eng::Log::Excerpt(text));
    if (!UIManage::Exists()) return;
    if (auto* box = UIManage::Self().GetFrm<UIFrmTipsModal>()) box->Show(text, std::move(yes), nullptr);
}

void ShowTip(const std::string& text, float seconds) {
    eng::Log::Info("Rewards.ShowTip: {}", eng::Log::Excerpt(text));
    if (!UIManage::Exists()) return;
    if (auto* tip = UIManage::Self().GetFrm<UIFrmTips>()) tip->Show(text, seconds);
}

void ShowCoinReward(const std::string& text) {
    if (HallFeatures::installed && UIManage::Exists()) {
        HallFeatures::installed->ShowGetCoinText(text);
        return;
    }
    // Without a form manager this only logs, since ShowToast makes its own check.
    ShowToast(fmt::format("恭喜获得 {}", text), kRewardToastSeconds);
}

void ShowToast(const std::string& text, int seconds) {
    eng::Log::Info("Rewards.ShowToast: {}", eng::Log::Excerpt(text));
    if (UIManage::Exists()) UIManage::Self().ShowAllSuccesTips(text, seconds);
}

eng::Node* FormRoot() {
    // The root is held weakly, so the result is also null once that node is gone. The caller gets
    // no ownership.
    return UIManage::Exists() ? UIManage::Self().root.lock().get() : nullptr;
}

Player* Me() {
    return LocalPlayer();
}

void SetText(eng::UILabel* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetShown(eng::Node* node, bool on) {
    if (node) node->SetActive(on);
}

// answer must hold a function: the fallback calls it without a check, and an empty std::function
// throws. A missing message reaches it as an empty string.
void SendApi(const std::string& com, const std::string& task, eng::HttpFields fields, ApiAnswer answer) {
    if (Sender()) {
        Sender()(com, task, std::move(fields), std::move(answer));
        return;
    }
    (void)web::ApiWWW::request(
        com, task, std::move(fields), {},
        [answer = std::move(answer)](int status, const std::optional<std::string>& msg, const std::any&,
                                     const std::string& data) { answer(status, msg.value_or(""), data); });
}

void SetApiSender(ApiSender sender) {
    Sender() = std::move(sender);
}

}  // namespace mj::rewards
