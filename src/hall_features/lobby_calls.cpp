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
constexpr int kDone = 1, kClaimed = 2;

void Refused(const std::string& text) {
    // A dead server gives no text of its own: the player still learns why nothing happened.
    const std::string& shown = text.empty() ? ConstString::Texts().strMissConnaction : text;
    if (auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>()) girl->Show(0, shown, UIFrmGirlTips::kOk);
}

}  // namespace

void DoTask2Server(int taskid, int taskstate) {
    Player* me = LocalPlayer();
    if (!me || me->Task.GetTaskState(taskid) >= taskstate) return;
    web::GameWWW::SetTaskInfo(me->Uid(), me->pwdMd5, me->sp, taskid, taskstate,
                              [](int result, const std::string& desc, int id, int state) {
                                  if (result != 0) return Refused(desc);
                                  const mj::TaskConfig* table = GameConfig::TaskConfig();
                                  const Task* task = table && (state == kDone || state == kClaimed)
                                                         ? table->GetTaskByID(id)
                                                         : nullptr;
                                  if (!task || !HallFeatures::installed) return;
                                  if (state == kClaimed) HallFeatures::installed->ShowGetCoin(task->CoinVal);
                                  HallFeatures::installed->SetTaskItemState(*task);
                              });
}

void DoTask(int taskid) {
    UIManage& m = UIManage::Self();
    switch (taskid) {
        case 1:
            return m.ShowEditNick();
        case 2:
            return m.ShowEditHead();
        case 3:
            return m.ShowEditUser();
        case 6:
            m.ShowChongzhi();
            return DoTask2Server(6, kDone);
        case 7:
            m.ShowShop();
            return DoTask2Server(7, kDone);
        case 8:
            return DoTask2Server(8, kDone);
        case 9:
            return m.ShowChongzhi();
        case 10:
            return Refused(ConstString::Texts().strTaskSay);
        case 13:
            DoTask2Server(13, kDone);
            return m.ShowUIFrmCharteredRoom();
        case 14:
            return m.ShowVIP();
        default:
            return;
    }
}

void AskVipPrize() {
    Player* me = LocalPlayer();
    const mj::VipConfig* table = GameConfig::VipConfig();
    const Vip* level = me && table ? table->GetVip(me->VipLevel()) : nullptr;
    if (!level) return;
    if (auto* t = UIManage::Self().GetFrm<UIFrmTips>())
        t->Show(ConstString::Texts().strAskPrize, -1.0f, true);
    web::GameWWW::GetPrize(me->Uid(), me->pwdMd5, me->sp, kVipPrize, level->VipLevel,
                           [](int result, const std::string& desc, int, int) {
                               if (auto* t = UIManage::Self().GetFrm<UIFrmTips>()) t->Hide();
                               if (result != 0) return Refused(desc);
                               if (HallFeatures::installed) HallFeatures::installed->VipPrizeClaimed();
                           });
}

}  // namespace mj
