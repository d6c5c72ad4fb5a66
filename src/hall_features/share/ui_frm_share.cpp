/*
 * Fills the two reward forms and passes their button presses on. RegisterShareForms ties node
 * paths and click names to both classes. Opening either form empties its slots, draws the prizes
 * its manager holds and shows the one button that fits the player's state. The share form may open
 * before its manager is initialised and then stays empty until InitCallback runs; the privilege
 * form draws whatever is there at once.
 */
#include "hall_features/share/ui_frm_share.h"

#include <fmt/format.h>

#include "data/text_tables.h"
#include "engine/ui/sprites.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/share/share_manager.h"
#include "platform/plugins.h"

namespace mj {

namespace {

// One binder serves both forms, whose paths differ only for the buttons. The buttons prefix must
// end in a slash, because the names are appended to it directly.
template <class T>
void Fields(T& f, eng::FieldReader& r, const std::string& buttons) {
    for (int i = 0; i < UIFrmRewardBase::ITEM_COUNT; ++i) {
        const std::string slot = fmt::format("content/root/item_{}", i);
        r.Child(fmt::format("tex{}", i), f.texs[static_cast<std::size_t>(i)], slot + "/img");
        r.Child(fmt::format("label{}", i), f.labels[static_cast<std::size_t>(i)], slot + "/txtName");
    }
    r.Child("btnOk", f.btnOk, buttons + "btnOk");
    r.Child("btnComplete", f.btnComplete, buttons + "btnComplete");
    r.Child("btnGetPrize", f.btnGetPrize, buttons + "btnGetPrize");
}

}  // namespace

void RegisterShareForms() {
    // The static runs the registration on the first call only, so repeated calls are harmless.
    static const bool done = [] {
        UIFrmBase::RegisterForm<UIFrmShare>(
            "UIFrmShare", [](UIFrmShare& f, eng::FieldReader& r) { Fields(f, r, "content/"); },
            {{"close_click", &UIFrmShare::close_click},
             {"ok_click", &UIFrmShare::ok_click},
             {"getprize_click", &UIFrmShare::getprize_click}});
        return UIFrmBase::RegisterForm<UIFrmPrivilege>(
            "UIFrmPrivilege", [](UIFrmPrivilege& f, eng::FieldReader& r) { Fields(f, r, "content/btns/"); },
            {{"close_click", &UIFrmPrivilege::close_click},
             {"ok_click", &UIFrmPrivilege::ok_click},
             {"getprize_click", &UIFrmPrivilege::getprize_click}});
    }();
    (void)done;
}

void UIFrmRewardBase::ResetBtn() {
    rewards::SetShown(btnOk, false);
    rewards::SetShown(btnComplete, false);
    rewards::SetShown(btnGetPrize, false);
}

void UIFrmRewardBase::Reset() {
    for (std::size_t i = 0; i < texs.size(); ++i) {
        if (auto* t = texs[i].get()) t->node()->SetActive(false);
        rewards::SetText(labels[i].get(), "");
    }
    ResetBtn();
}

void UIFrmRewardBase::Fill(const std::vector<SharePrize>& prizes) {
    // Prizes beyond the three slots are dropped: five prizes give n = 3. Two prizes give n = 2 and
    // leave the third slot as it was, which is why both Show methods call Reset first.
    const std::size_t n = std::min(prizes.size(), texs.size());
    for (std::size_t i = 0; i < n; ++i) {
        rewards::ShowItem(texs[i].get(), prizes[i].id, kPictureWidth);
        rewards::SetText(labels[i].get(),
                         FormatText("{0}x{1}", rewards::ItemName(prizes[i].id), prizes[i].num));
    }
    std::vector<eng::Node*> slots;
    // A missing picture still adds a null, so the later slots keep their index in the row.
    for (auto& t : texs) slots.push_back(t ? t->node()->parent() : nullptr);
    row_.Lay(slots, n);
}

void UIFrmRewardBase::ShowOne(bool taken, bool claimable) {
    ResetBtn();
    // Taken wins over claimable, and with neither the share or privilege button is shown.
    rewards::SetShown(taken ? btnComplete : claimable ? btnGetPrize : btnOk, true);
}

// ---- share

void UIFrmShare::Show() {
    UIFrmBase::Show();
    Reset();
    if (ShareManager::Self().IsInited())
        InitCallback();
    else
        ShareManager::Self().Init();
}

void UIFrmShare::InitCallback() {
    const auto& m = ShareManager::Self();
    if (m.Data && m.Data->prize) Fill(*m.Data->prize);
    SetComplete();
}

void UIFrmShare::SetComplete() {
    const auto& m = ShareManager::Self();
    ShowOne(m.IsPrizeGet(), m.IsPrizeCanGet());
}

void UIFrmShare::ok_click() {
    const auto& m = ShareManager::Self();
    // With no info loaded the share still goes out, carrying a default-built ShareInfo.
    const ShareInfo info = m.Data && m.Data->info ? *m.Data->info : ShareInfo{};
    Plugins::Share(ShareManager::kThumb, "2", "1", info.text, info.title, info.url);
}

void UIFrmShare::getprize_click() {
    ShareManager::Self().GetPrize();
}

// ---- privilege

void UIFrmPrivilege::Show() {
    UIFrmBase::Show();
    Reset();
    const auto& m = PrivilegeManager::Self();
    if (m.Data && m.Data->prize) Fill(*m.Data->prize);
    SetComplete();
}

void UIFrmPrivilege::SetComplete() {
    const auto& m = PrivilegeManager::Self();
    ShowOne(m.IsPrizeGet(), m.IsPrizeCanGet());
}

void UIFrmPrivilege::ok_click() {
    const auto& m = PrivilegeManager::Self();
    // Without a loaded, non-empty p the press does nothing.
    if (m.Data && m.Data->info && !m.Data->info->p.empty()) Plugins::Privilege(m.Data->info->p);
}

void UIFrmPrivilege::getprize_click() {
    PrivilegeManager::Self().GetPrize();
}

}  // namespace mj
