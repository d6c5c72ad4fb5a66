// Gallery entries for the shop, recharge, bag, task and reward forms, each over the hall's
// background with a signed-in player who owns a few things.

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/ui/controls.h"
#include "hall_features/bag/ui_frm_bag_item.h"
#include "hall_features/pay/pay_channel.h"
#include "hall_features/pay/pay_list.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "hall_features/pay/ui_frm_pay_finish.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "hall_features/shop/ui_frm_shop_buy_item.h"
#include "hall_features/tasks/ui_frm_task.h"
#include "hall_features/vip/ui_frm_vip_prize.h"
#include "net/message_logic.h"
#include "tools/gallery/gallery.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/lobby/ui_manage.h"

namespace {

// In each money row ld is ten times rmb (6 gives 60, 648 gives 6480), in line with the label's
// 1元=10钻石. Keep that ratio when adding a row, or the picture contradicts itself.
constexpr const char* kPayList = R"(<?xml version="1.0" encoding="utf-8"?>
<root><list>
  <money rmb="6" ld="60" pic="1" vip="0" giftbag="" st=""/>
  <money rmb="30" ld="300" pic="2" vip="0" giftbag="" st="加赠30钻石"/>
  <money rmb="98" ld="980" pic="3" vip="0" giftbag="" st=""/>
  <money rmb="198" ld="1980" pic="3" vip="0" giftbag="" st="加赠200钻石"/>
  <money rmb="328" ld="3280" pic="4" vip="0" giftbag="" st="加赠500钻石"/>
  <money rmb="648" ld="6480" pic="4" vip="0" giftbag="" st="加赠1200钻石"/>
  <label val="充值即到账" val2="1元=10钻石" bl="1000"/>
  <imp_p><val money="30" num="2"/><val money="198" num="1"/></imp_p>
</list></root>)";

// Refills the shared player on every call, where SignedIn() in hall.cpp does so once. What an
// earlier entry did to these fields is therefore overwritten before the next picture.
mj::Player& Me() {
    mj::Desk::InitDeskPlayer();
    mj::Player& me = mj::Desk::Me();
    me.m_Uid = 100023;
    me.SetNick("巧云");
    me.SetCoin(0, 1286400);
    me.SetCoin(1, 860);
    me.SetVipLevel(4500);
    me.VipPrizeCount = 1;
    me.MotoringID = 20;
    // The hall's entries leave a bag of their own; this player's is always the same.
    me.Bag.MyItem.clear();
    // The second argument is a count for these items. The bag was emptied just before, so repeated
    // calls do not pile the items up.
    me.Bag.AddItem(1, 12);
    me.Bag.AddItem(3, 3);
    me.Bag.AddItem(5, 28);
    me.Bag.AddItem(6, 9);
    me.Bag.AddItem(4, 1);
    // The reset comes before the two SetTaskState() calls, since it would otherwise wipe the
    // states they set.
    me.Task.ResetFromTable(mj::GameConfig::TaskConfig());
    // The task table may be absent or short. Each index is checked against the size, and a missing
    // task simply keeps its state from the reset. With two tasks or more, the first gets state 2
    // and the second state 1, so the list shows rows in different states.
    if (const auto* t = mj::GameConfig::TaskConfig()) {
        if (t->TaskList1.size() > 0) me.Task.SetTaskState(t->TaskList1[0].TaskID, 2);
        if (t->TaskList1.size() > 1) me.Task.SetTaskState(t->TaskList1[1].TaskID, 1);
    }
    me.achieves = {{3, 56}, {4, 1200}, {5, 3}, {6, 10}, {7, 0}, {8, 2}, {9, 40}, {10, 7}};
    // A fixed midnight UTC instead of the real clock, so that what is reckoned from the server
    // time does not change with the day the gallery is run.
    net::MessageLogic::Time_Server = 1767225600;  // 2026-01-01
    return me;
}

// Each entry in this file starts here, before it shows anything, because HideAll() would take its
// form down again. The manager is returned so that an entry can go straight on to GetFrm().
mj::UIManage& Fresh() {
    mj::UIManage* m = mj::UIManage::Create();
    m->HideAll();
    if (auto* back = mj::UIFrmBase::backImg()) back->node()->SetActive(false);
    if (auto* tips = m->GetFrm<mj::UIFrmTips>()) tips->Hide();
    mj::ConstString::Init();
    (void)Me();
    if (auto* bg = m->GetFrm<mj::UIFrmBG>()) {
        // Hidden first so that Show() opens the background anew, whatever state the last entry
        // left it in; false leaves out the logo.
        bg->Hide();
        bg->Show(false);
    }
    return *m;
}

// Gives null when the shop has no item of this id. Callers test for that before dereferencing, and
// their picture then shows the shop form alone.
const mj::ShopItem* Entry(int id) {
    return mj::ShopConfig::GetShopItemByID(id);
}

}  // namespace

GALLERY_ENTRY(UiFrmPay) {
    auto& m = Fresh();
    (void)mj::ApplyPayList(kPayList);
    mj::GameConfig::FreeCoinEnable = 0;
    auto* f = m.GetFrm<mj::UiFrmPay>();
    // Set before Show(), so the form already holds this player's id when it opens.
    f->lastUid = mj::Desk::Me().Uid();
    f->Show();
}

GALLERY_ENTRY(UiFrmPayVip) {
    auto& m = Fresh();
    auto* f = m.GetFrm<mj::UiFrmPay>();
    f->Show();
    // As a tap on the second tab: its toggle goes on, and the form shows what the toggles say.
    if (f->ToggleTypes.size() > 1 && f->ToggleTypes[1]) f->ToggleTypes[1]->Set(true);
    f->OnCheck();
}

GALLERY_ENTRY(UIFrmPayChannel) {
    auto& m = Fresh();
    // The list must be in place before the form opens; two channels give the player something to
    // choose between.
    mj::GameConfig::PayChannelList = std::vector<int>{1002, 1001};
    m.GetFrm<mj::UIFrmPayChannel>()->Show();
}

GALLERY_ENTRY(UIFrmPayOne) {
    auto& m = Fresh();
    m.GetFrm<mj::UIFrmPayOne>()->Show(mj::Desk::Me(), 3, nullptr);
}

GALLERY_ENTRY(UIFrmpay_finish) {
    auto& m = Fresh();
    mj::ChongZhiTemp::chongzhitemp.Toval = 1000;
    m.GetFrm<mj::UIFrmpay_finish>()->Show(1, 300);
}

GALLERY_ENTRY(UIFrmShop) {
    Fresh().GetFrm<mj::UIFrmShop>()->Show();
}

GALLERY_ENTRY(UIFrmShopBuyItem) {
    auto& m = Fresh();
    m.GetFrm<mj::UIFrmShop>()->Show();
    // The shop is opened first and stays behind the purchase form.
    if (const auto* e = Entry(5)) m.GetFrm<mj::UIFrmShopBuyItem>()->ShowBuyItem(*e);
}

GALLERY_ENTRY(UIFrmBuyResult) {
    auto& m = Fresh();
    m.GetFrm<mj::UIFrmShop>()->Show();
    if (const auto* e = Entry(3)) m.GetFrm<mj::UIFrmBuyResult>()->Show(*e, 5, 0, 5, "加倍卡已放入背包");
}

GALLERY_ENTRY(UIFrmBagItem) {
    auto& m = Fresh();
    auto* f = m.GetFrm<mj::UIFrmBagItem>();
    f->Show();
    // Looked at only after Show(), once the form has had the chance to build its rows. With an
    // empty bag list nothing is selected and the form is pictured as it opened.
    if (!f->ListBagItem.empty() && f->ListBagItem[0]) f->ListBagItem[0]->SelectItem();
}

GALLERY_ENTRY(UIFrmExchange) {
    Fresh().GetFrm<mj::UIFrmExchange>()->Show();
}

GALLERY_ENTRY(UIFrmTask) {
    Fresh().GetFrm<mj::UIFrmTask>()->Show();
}

GALLERY_ENTRY(UIFrmTaskAchievements) {
    auto* f = Fresh().GetFrm<mj::UIFrmTask>();
    f->Show();
    // Index 2 needs at least three toggles. Setting the toggle lights the tab; the ShowTab() call
    // after it picks the page explicitly, so the achievements are asked for even if that toggle is
    // missing.
    if (f->ToggleTypes.size() > 2 && f->ToggleTypes[2]) f->ToggleTypes[2]->Set(true);
    f->ShowTab(mj::UIFrmTask::kAchievements);
}

GALLERY_ENTRY(UIFrmActivity) {
    Fresh().GetFrm<mj::UIFrmActivity>()->Show();
}

GALLERY_ENTRY(UIFrmVipPrize) {
    Fresh().GetFrm<mj::UIFrmVipPrize>()->Show();
}

GALLERY_ENTRY(UIFrmVipPrizeResult) {
    auto& m = Fresh();
    const auto* vip = mj::GameConfig::VipConfig();
    // VipInfo[1] is the second level, hence the test for more than one. If the table is missing or
    // too short, only the background is drawn.
    if (vip && vip->VipInfo.size() > 1)
        m.GetFrm<mj::UIFrmVipPrizeResult>()->ShowResult(vip->VipInfo[1].Prize, 2);
}

// The coin shower runs for a while; the picture shows the form once it has landed.
static const GalleryRegistration kGetCoin(
    "UIFrmGetCoin", [] { Fresh().GetFrm<mj::UIFrmGetCoin>()->Show(1200000); }, 4.0f);

// The prize notice is added through a static call and not through the manager, so Fresh() is
// called just for the cleared screen, the texts and the background.
GALLERY_ENTRY(UIPrizeItem) {
    Fresh();
    mj::UIPrizeItem::AddPrizeItem(
        {{"成就达成：胡牌新手", mj::ResHelper::ItemIcon(10000), "奖励 2,000 金币", 10000}});
}
