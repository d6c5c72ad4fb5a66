/*
 * Binds and runs two advert forms: the daily gift bag offer and the lobby picture that opens a web
 * page. The gift bag's Show writes the rewards into its slots and remembers their ids, so that the
 * watcher set up in Init can repaint a slot when its icon arrives later. Its OK button passes
 * control to AdManager, which asks again before playing. The picture form needs SetAds before
 * Show, because SetAds sets both the flag that Show checks and the link that a click opens.
 */
#include "hall_features/ads/ui_frm_ad_daily_gift_bag.h"

#include "data/res_helper.h"

#include <fmt/format.h>

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/ui/sprites.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/rewards/reward_parts.h"
#include "net/message_logic.h"
#include "ui/hall/lobby_link.h"
#include "web/web_link.h"

namespace mj {

void RegisterAdForms() {
    // The local static makes the registration run once, however often this function is called.
    static const bool done = [] {
        UIFrmBase::RegisterForm<UIFrmAdDailyGiftBag>(
            "UIFrmAdDailyGiftBag",
            [](UIFrmAdDailyGiftBag& f, eng::FieldReader& r) {
                for (int i = 0; i < UIFrmAdDailyGiftBag::kSlots; ++i) {
                    const std::string slot = fmt::format("content/item_{}", i);
                    r.Child(fmt::format("GiftLb{}", i), f.GiftLb[static_cast<std::size_t>(i)],
                            slot + "/txtName");
                    r.Child(fmt::format("GiftTex{}", i), f.GiftTex[static_cast<std::size_t>(i)],
                            slot + "/img");
                }
                r.Child("rmb", f.rmb, "content/rmb/value");
            },
            {{"sm_ok", &UIFrmAdDailyGiftBag::sm_ok}, {"sm_close", &UIFrmAdDailyGiftBag::sm_close}});
        return UIFrmBase::RegisterForm<UIFrmAds>(
            "UIFrmAds", [](UIFrmAds& f, eng::FieldReader& r) { r.Child("imgAds", f.imgAds, "content/img"); },
            {{"sm_ads_click", &UIFrmAds::sm_ads_click}, {"sm_close_click", &UIFrmAds::sm_close_click}});
    }();
    (void)done;
}

// ---- the daily gift bag

void UIFrmAdDailyGiftBag::Init() {
    UIFrmBase::Init();
    // The first form made holds Self; OnDestroy clears it only for that form, so destroying a
    // second one leaves the pointer intact.
    if (!Self) Self = this;
    // The watcher keeps a Ref instead of the bare pointer, so an icon that arrives after the form
    // is gone finds null and does nothing. The loop does not stop at a match, since two slots may
    // show the same item.
    icons_.Items([self = eng::Ref<UIFrmAdDailyGiftBag>(this)](const ItemSrc& arrived) {
        UIFrmAdDailyGiftBag* f = self.get();
        if (!f || !f->Visible()) return;
        for (std::size_t i = 0; i < f->GiftTex.size(); ++i) {
            auto* t = f->GiftTex[i].get();
            if (t && f->shownIds_[i] == arrived.Srcid)
                ResHelper::Self().AddItemToUI(arrived.Srcid, *t, kPictureWidth, false, kFrameTurn);
        }
    });
}

void UIFrmAdDailyGiftBag::OnDestroy() {
    if (Self == this) Self = nullptr;
}

void UIFrmAdDailyGiftBag::Show(const AdGetConfInfo& confInfo) {
    UIFrmBase::Show();
    rewards::SetText(rmb.get(), std::to_string(confInfo.rmb));
    std::size_t i = 0;
    for (const auto& [key, amount] : confInfo.bonus) {
        if (i >= GiftLb.size()) break;
        const std::int32_t id = web::ToInt(key).value_or(-1);
        rewards::SetText(GiftLb[i].get(), FormatText("{0}x{1}", rewards::ItemName(id), amount));
        shownIds_[i] = id;
        if (auto* t = GiftTex[i].get())
            ResHelper::Self().AddItemToUI(id, *t, kPictureWidth, false, kFrameTurn);
        ++i;
    }
    const std::size_t filled = i;
    for (; i < GiftLb.size(); ++i) {
        // Overwrites the id of an earlier offer, so its icon arriving late is not painted into a
        // slot that is now empty.
        shownIds_[i] = -1;
        rewards::SetText(GiftLb[i].get(), "");
        if (auto* t = GiftTex[i].get()) t->node()->SetActive(false);
    }
    std::vector<eng::Node*> slots;
    // A slot's frame is the parent of its picture. A missing picture adds null to keep the indexes
    // in step; with two rewards, filled is 2 while all four slots are passed.
    for (auto& t : GiftTex) slots.push_back(t ? t->node()->parent() : nullptr);
    row_.Lay(slots, filled);
}

void UIFrmAdDailyGiftBag::sm_ok() {
    Hide();
    AdManager::Self().ShowDailyGiftBagDo();
}

void UIFrmAdDailyGiftBag::sm_close() {
    Hide();
}

// ---- the picture advertisement

std::string UIFrmAds::AdsLink(const std::string& url, std::int32_t uid, std::int32_t now) {
    const auto q = url.find('?');
    // A link that already has a query is continued: "page?x=1" gains "&arr0=", while "page" gains
    // "?arr0=".
    const char* join = (q == std::string::npos || q == 0) ? "?" : "&";
    const int gameId = GameConfig::GameId(), sp = GameConfig::GameCurrSP();
    // The check value covers uid, game id, channel and time, joined in this order without
    // separators. The same four go out as arr0 to arr3, so both lines must use the same values.
    const std::string check = web::Salted(fmt::format("{}{}{}{}", uid, gameId, sp, now));
    return fmt::format("{}{}arr0={}&arr1={}&arr2={}&arr3={}&arr4={}&arr5=0&arr6={}", url, join, uid, gameId,
                       sp, now, check, static_cast<std::uint8_t>(web::WebLink::Platform()));
}

void UIFrmAds::SetAds(std::shared_ptr<eng::Texture> img, const std::string& url) {
    if (!img) return;
    haveload = true;
    if (auto* t = imgAds.get()) t->SetTexture(std::move(img));
    const Player* me = rewards::Me();
    // The link is built when the picture is set, so it carries that moment's server time, not the
    // click's. Without a player the uid is 0.
    curradsUrl = AdsLink(url, me ? me->Uid() : 0, net::MessageLogic::Time_Server);
}

void UIFrmAds::Show() {
    if (haveload) UIFrmBase::Show();
}

void UIFrmAds::sm_ads_click() {
    if (!curradsUrl.empty()) lobby::OpenUrl(curradsUrl);
    Hide();
}

void UIFrmAds::sm_close_click() {
    Hide();
}

}  // namespace mj
