#include "hall_features/rewards/reward_parts.h"

#include <fmt/format.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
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

constexpr const char* kGiftBox = "rewards/gift_box";
constexpr int kRewardToastSeconds = 3;

ApiSender& Sender() {
    static ApiSender sender;
    return sender;
}

}  // namespace

std::string ItemName(std::int32_t id) {
    if (id >= kCoinIdBase) return ConstString::CoinNameOf(id - kCoinIdBase);
    if (const SrcItemConfig* items = GameConfig::SrcItemList()) {
        if (const ItemSrc* item = items->GetSrcItemById(id)) return item->SrcName;
    }
    return {};
}

std::string ItemSprite(std::int32_t id) {
    if (id >= kCoinIdBase) {
        const std::string coin = fmt::format("rewards/coin_{}", id - kCoinIdBase);
        return eng::Sprites::Find(coin) ? coin : "rewards/coin_0";
    }
    const std::string item = fmt::format("rewards/item_{}", id);
    if (eng::Sprites::Find(item)) return item;
    // Most items have only the shop's picture; the gift box is for those with none at all.
    const std::string shopItem = fmt::format("items/item_{}", id);
    return eng::Sprites::Find(shopItem) ? shopItem : kGiftBox;
}

void ShowItem(eng::UISprite* sprite, std::int32_t id, float width) {
    if (!sprite) return;
    sprite->SetSprite(ItemSprite(id));
    sprite->node()->SetActive(true);
    const eng::SpriteInfo* info = sprite->sprite();
    const float aspect = info && info->size.x > 0 ? info->size.y / info->size.x : 1.0f;
    sprite->SetSize(width, width * aspect);
}

void ShowModal(const std::string& text, std::function<void()> yes) {
    eng::Log::Info("Rewards.ShowModal: {}", text);
    if (!UIManage::Exists()) return;
    if (auto* box = UIManage::Self().GetFrm<UIFrmTipsModal>()) box->Show(text, std::move(yes), nullptr);
}

void ShowTip(const std::string& text, float seconds) {
    eng::Log::Info("Rewards.ShowTip: {}", text);
    if (!UIManage::Exists()) return;
    if (auto* tip = UIManage::Self().GetFrm<UIFrmTips>()) tip->Show(text, seconds);
}

void ShowCoinReward(const std::string& text) {
    if (HallFeatures::installed && UIManage::Exists()) {
        HallFeatures::installed->ShowGetCoinText(text);
        return;
    }
    ShowToast(fmt::format("恭喜获得 {}", text), kRewardToastSeconds);
}

void ShowToast(const std::string& text, int seconds) {
    eng::Log::Info("Rewards.ShowToast: {}", text);
    if (UIManage::Exists()) UIManage::Self().ShowAllSuccesTips(text, seconds);
}

eng::Node* FormRoot() {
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
