/*
 * Requests the player's VIP prize from the web service and passes a granted claim to the installed
 * hall link, or shows the player why it failed.
 */
#include "hall_features/lobby_calls.h"

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "hall_features/form_parts.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"

namespace mj {

namespace {

constexpr int kVipPrize = 1;

void Refused(const std::string& text) {
    // A dead server gives no text of its own: the player still learns why nothing happened.
    const std::string& shown = text.empty() ? ConstString::Texts().strMissConnaction : text;
    if (auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>()) girl->Show(0, shown, UIFrmGirlTips::kOk);
}

}  // namespace

void AskVipPrize() {
    Player* me = LocalPlayer();
    const mj::VipConfig* table = GameConfig::VipConfig();
    // Player, table and level are checked in one go, before the busy tip appears, so an early
    // return leaves no tip behind.
    const Vip* level = me && table ? table->GetVip(me->VipLevel()) : nullptr;
    if (!level) return;
    if (auto* t = UIManage::Self().GetFrm<UIFrmTips>())
        t->Show(ConstString::Texts().strAskPrize, -1.0f, true);
    // The answer captures nothing and looks the tip up afresh, since forms may have changed while
    // the request ran.
    web::GameWWW::GetPrize(me->Uid(), me->pwdMd5, me->sp, kVipPrize, level->VipLevel,
                           [](int result, const std::string& desc, int, int) {
                               if (auto* t = UIManage::Self().GetFrm<UIFrmTips>()) t->Hide();
                               if (result != 0) return Refused(desc);
                               // The link may have been uninstalled by then.
                               if (HallFeatures::installed) HallFeatures::installed->VipPrizeClaimed();
                           });
}

}  // namespace mj
