/*
 * Shows the treasure-box progress on the table and opens the panel when pressed. It keeps no
 * progress of its own: Show reads Done and Need from the manager, SetState turns them into glow
 * and picture, and GetIconName picks the picture by the current room's box. Awake has to read the
 * label's pattern before Show writes over it.
 */
#include "hall_features/treasure_box/bao_xiang_icon.h"

#include <algorithm>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"

namespace mj {

void RegisterBaoXiangIcon() {
    static const bool done =
        eng::UITypes::Register<BaoXiangIcon>("BaoXiangIcon",
                                             [](BaoXiangIcon& c, eng::FieldReader& f) {
                                                 f.Child("guangSprite", c.guangSprite, "guang");
                                                 f.Child("boxIconSprite", c.boxIconSprite, "box");
                                                 f.Child("jushuLabel", c.jushuLabel, "jushu");
                                             },
                                             {{"OnClick", &BaoXiangIcon::OnClick}});
    (void)done;
}

void BaoXiangIcon::Awake() {
    if (jushuLabel) jushuTxt = jushuLabel->text();
}

void BaoXiangIcon::SetParent(eng::Node* parent) {
    node()->SetParent(parent);
    node()->SetLocalScale(glm::vec3(1.0f));
}

void BaoXiangIcon::Show() {
    if (!GameConfig::IsTicketExchangeEnable()) return;
    const auto& m = BaoXiangManager::Self();
    node()->SetActive(true);
    eng::Log::Info("BaoXiangIcon.Show: done={}, need={}", m.Done, m.Need);
    // Need must be above 0, because a used-up day sets both numbers to 0 and would otherwise count
    // as ready. With 10 of 10 the glow turns; with 4 of 10 or 0 of 0 it stays off.
    SetState(m.Need > 0 && m.Done >= m.Need);
    if (jushuLabel) jushuLabel->SetText(FormatText(jushuTxt, std::min(m.Done, m.Need), m.Need));
}

void BaoXiangIcon::Hide() {
    node()->SetActive(false);
}

void BaoXiangIcon::SetState(bool isDone) {
    if (auto* glow = guangSprite.get()) {
        glow->node()->SetActive(isDone);
        // Progress replies can repeat this call, so a turn already running is left alone; a second
        // endless one would drive the same node.
        if (isDone && !tweenGuang.IsAlive()) {
            eng::Node* n = glow->node();
            tweenGuang = eng::Tween::Value(n, 0.0f, -360.0f, kGlowTurnSeconds,
                                           [n](float z) {
                                               n->SetLocalEuler({0.0f, 0.0f, z});
                                           })
                             .SetEase(eng::Ease::Linear)
                             .SetLoops(-1);
        } else if (!isDone) {
            tweenGuang.Kill();
        }
    }
    if (boxIconSprite) boxIconSprite->SetSprite(std::string(kIconGroup) + GetIconName(isDone));
}

std::string BaoXiangIcon::GetIconName(bool isDone) const {
    const BaoXiangBoxInfo* box = BaoXiangManager::Self().getBoxInfoCurRoom();
    if (!box) return {};
    // A type 1 box gives "jushubaoxiang_2" when ready and "jushubaoxiang_1" while still counting.
    return std::string(box->type == 1 ? TYPE_1 : TYPE_2) + (isDone ? "2" : "1");
}

void BaoXiangIcon::OnClick() {
    auto& m = BaoXiangManager::Self();
    // Tested first, so that a used-up day gets the message instead of the panel.
    if (m.IsOverMaxTime()) {
        rewards::ShowModal(kLimitText);
        return;
    }
    // Until catalogue, progress and prizes have arrived, a press does nothing.
    if (m.IsInited() && m.UserJd && m.BoxPrizeData) {
        if (auto* frm = BaoXiangManager::Frm()) frm->Show();
    }
}

}  // namespace mj
