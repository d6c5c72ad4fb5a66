#include "hall_features/pay/pay_channel.h"

#include "data/game_config.h"
#include "data/player.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "hall_features/form_parts.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "net/message_logic.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

// ---- channel buttons ----

std::string PayChannel::PictureOf(std::int32_t type, std::int32_t subType) {
    std::string word;
    if (type == PAY_SP_IAP) {
        word = PAY_SP_IAP_ICO;
    } else if (type == PAY_SP_WX || (type == PAY_SP_ZZF && subType == PAY_SP_ZZF_SUB_WX)) {
        word = PAY_SP_WX_ICO;
    } else if (type == PAY_SP_ZZF && subType == PAY_SP_ZZF_SUB_ZFB) {
        word = PAY_SP_ZFB_ICO;
    }
    return "pay/" + word;
}

void PayChannel::ShowButton() {
    node()->SetActive(true);
    SetSprite(ico, PictureOf(type, subType));
}

void PayChannel::btnbuy() {
    UiFrmPay* pay = UiFrmPay::Self();
    if (!pay) return;
    pay->PaySp = type;
    pay->PaySpSub = subType;
    pay->DoPay();
}

// ---- the channel form ----

void UIFrmPayChannel::Init() {
    UIFrmBase::Init();
    Reset();
}

void UIFrmPayChannel::Show() {
    self_ = this;
    UIFrmBase::Show();
    if (auto s = Scor.lock()) {
        s->SetLocalPosition({0.0f, 3.0f, 0.0f});
        if (auto* panel = s->GetComponent<eng::UIPanel>()) panel->clipOffset = kClipOffset;
        if (auto* view = s->GetComponent<eng::UIScrollView>())
            view->movement = eng::UIScrollView::Movement::Horizontal;
    }
    Reset();
    // An unset list is an empty one: no channel, no button.
    static const std::vector<int> kNone;
    const std::vector<int>& list = GameConfig::PayChannelList ? *GameConfig::PayChannelList : kNone;
    std::size_t j = 0;
    for (std::size_t i = 0; i < list.size() && j < PayChannelList.size(); ++i, ++j) {
        PayChannel* b = PayChannelList[j].get();
        if (!b) continue;
        b->type = list[i];
        if (list[i] == PayChannel::PAY_SP_ZZF) {
            b->subType = PayChannel::PAY_SP_ZZF_SUB_WX;
            b->ShowButton();
            if (j + 1 >= PayChannelList.size()) break;
            ++j;
            if (PayChannel* second = PayChannelList[j].get()) {
                second->type = PayChannel::PAY_SP_ZZF;
                second->subType = PayChannel::PAY_SP_ZZF_SUB_ZFB;
                second->ShowButton();
            }
        } else {
            b->subType = 0;
            b->ShowButton();
        }
    }
}

void UIFrmPayChannel::close() {
    // The box lies over the recharge form rather than in its place, so it goes by itself.
    Hide();
    UIManage::Self().ShowChongzhi();
}

void UIFrmPayChannel::Reset() {
    for (auto& b : PayChannelList) SetShown(b, false);
}

// ---- the one-item offer ----

void UIFrmPayOne::Init() {
    if (!self_) self_ = this;
    UIFrmBase::Init();
    node()->SetLocalScale(glm::vec3(kScale));
}

void UIFrmPayOne::Show(Player& player, int idx, const RoomType* room) {
    myplayer = &player;
    showidx = idx;
    curroom = room ? std::optional<RoomType>(*room) : std::nullopt;
    const Player* me = LocalPlayer();
    SetShown(adTips, GameConfig::RemoveAdEnable != 0 && me && me->VipLevel() <= 0);
    UIFrmBase::Show();
}

void UIFrmPayOne::buyld() {
    UIManage::Self().ShowChongzhi();
}

void UIFrmPayOne::sm_close() {
    Hide();
    if (showidx >= kFromShop) return;
    (void)net::MessageLogic::SendMsg_2_30();
    // Only a player at the table is sent back to the hall; in the hall the hall stays as it is.
    if (UIManage::Self().CurrScene() == UIManage::kSceneTable) UIManage::Self().LeaveGame();
}

}  // namespace mj
