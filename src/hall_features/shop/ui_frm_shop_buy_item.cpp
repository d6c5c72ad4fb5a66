/*
 * Lets the player choose a count for one catalogue entry, buys it and reports the outcome.
 * ShowBuyItem stores the entry and the starting count, the plus and minus buttons change the
 * count, and btnBuyItem sends the purchase by one of two routes. Both routes end in BuyResult,
 * which opens the result popup, shows a refusal in the box or offers a recharge. IsBuying is set
 * before sending and must be cleared on each way out, or the box would take no further purchase.
 */
#include "hall_features/shop/ui_frm_shop_buy_item.h"

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/sprites.h"
#include "hall_features/form_parts.h"
#include "hall_features/pay/pay_channel.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "hall_features/shop/web_purchase.h"
#include "net/message_logic.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

void UIFrmShopBuyItem::Init() {
    UIFrmBase::Init();
    // The answer of a purchase over the connection; a lost connection brings none, so it ends the
    // wait instead and the box may be used again.
    buySub_ = net::MessageLogic::event_DecodeMsg_2_76.Subscribe(
        [this](int ret, int itemid, int num, int coinKind, int, std::int64_t, const std::string& text) {
            // An answer that arrives while the box is not waiting, such as after the connection
            // closed, is dropped.
            if (!IsBuying) return;
            // The connection reports success as 1 and the web route as 0; turning 1 into 0 lets
            // BuyResult serve both.
            BuyResult(ret == kServerOk ? 0 : ret, text, itemid, num, coinKind);
        });
    closeSub_ = net::MessageLogic::event_Socket_Close.Subscribe([this](int) { IsBuying = false; });
    icons_.Shop([self = eng::Ref<UIFrmShopBuyItem>(this)](const ShopItem& e) {
        UIFrmShopBuyItem* f = self.get();
        // The box may have been closed or opened for another item before the icon came.
        if (!f || !f->Visible() || !f->mShopItem || f->mShopItem->Itemid != e.Itemid) return;
        ShowShopIcon(f->TextItem, *f->mShopItem, kItemIconSize, kGradeFrameSize);
    });
}

void UIFrmShopBuyItem::OnDestroy() {
    // Both handlers capture a bare this and must be gone before the form is.
    net::MessageLogic::event_DecodeMsg_2_76.Unsubscribe(buySub_);
    net::MessageLogic::event_Socket_Close.Unsubscribe(closeSub_);
}

void UIFrmShopBuyItem::ShowBuyItem(const ShopItem& e) {
    UIFrmBase::Show();
    SetShown(NoVip, false);
    // A copy, so the count buttons and the purchase do not depend on the caller's object.
    mShopItem = e;
    coinName = ConstString::CoinNameOf(e.CoinType);
    SetText(lbName, e.ItemName);
    const SrcItemConfig* items = GameConfig::SrcItemList();
    const ItemSrc* def = items ? items->GetSrcItemById(e.Srcid) : nullptr;
    // The source item's description is preferred; the shop's own text is used when there is no
    // such item.
    SetText(lbDesc, def ? def->SrcDesc : e.Shopdesc);
    const Player* me = LocalPlayer();
    SetText(lbMyCoin,
            FormatText(ConstString::Texts().strNiHaiYou, me ? me->GetCoin(e.CoinType) : 0, coinName));
    SetText(lbUnitPrice, std::to_string(e.CoinVal) + coinName);
    for (const auto* l : {&lbVipTip, &lbVipPriceTitle, &lbVipPrice}) SetShown(*l, false);
    SetShown(lbVipTipStar, false);
    ShowShopIcon(TextItem, e, kItemIconSize, kGradeFrameSize);
    BuyCount = e.MinBuyNum();
    ShowCount();
    SetShown(lbResult, false);
}

void UIFrmShopBuyItem::ShowCount() {
    if (!mShopItem) return;
    // The list price: the box shows no VIP price, so none is charged either.
    SetText(lbAllPrice, std::to_string(mShopItem->CoinVal * BuyCount) + coinName);
    if (auto* in = InputCount.get()) in->SetValue(std::to_string(BuyCount));
}

void UIFrmShopBuyItem::btnAdd() {
    if (!mShopItem) return;
    // A step of at least 1 keeps the division below from dividing by zero.
    const int step = std::max(1, mShopItem->MinBuyNum());
    if (mShopItem->Limit_Num != 0) {
        BuyCount += step;
        // The cap is the largest multiple of the step within 1000. With a step of 30, 990 + 30 =
        // 1020 is too many and becomes 1000 / 30 * 30 = 990.
        if (BuyCount > kMaxCount) BuyCount = kMaxCount / step * step;
    } else {
        // An entry with Limit_Num 0 moves by ones, even if its starting count was higher.
        BuyCount = std::min(BuyCount + 1, kMaxCount);
    }
    ShowCount();
}

void UIFrmShopBuyItem::btnSub() {
    if (!mShopItem) return;
    const int step = std::max(1, mShopItem->MinBuyNum());
    if (mShopItem->Limit_Num != 0) {
        BuyCount -= step;
        // The count stops at one step: with a step of 30, 30 - 30 = 0 goes back to 30.
        if (BuyCount < 1) BuyCount = step;
    } else {
        BuyCount = std::max(BuyCount - 1, 1);
    }
    ShowCount();
}

void UIFrmShopBuyItem::btnBuyItem() {
    if (IsBuying || !mShopItem) return;
    SetText(lbResult, "");
    IsBuying = true;
    const ShopItem& e = *mShopItem;
    // BuyType is a set of flags, so this bit picks the connection even when others are set.
    if ((e.BuyType & ShopItem::kBuyOverGameServer) != 0) {
        if (net::MessageLogic::SendMsg_2_76(e.Itemid, BuyCount, static_cast<std::uint8_t>(e.CoinType)) != 0) {
            // Not connected: nothing went out, so no answer will come.
            IsBuying = false;
            SetText(lbResult, ConstString::Texts().strMissConnaction);
            SetShown(lbResult, true);
        }
        return;
    }
    const Player* me = LocalPlayer();
    // The reply may come after the form is gone; the reference lets the callback find that out.
    eng::Ref<UIFrmShopBuyItem> self(this);
    BuyItemByWeb(me ? me->Uid() : 0, me ? me->pwdMd5 : std::string(), me ? me->sp : 0, e, BuyCount,
                 [self](int result, const std::string& text, int itemid, int count, int coinKind, int) {
                     if (auto* form = self.get()) form->BuyResult(result, text, itemid, count, coinKind);
                 });
}

void UIFrmShopBuyItem::BuyResult(int result, const std::string& text, int itemid, int count, int coinKind) {
    IsBuying = false;
    if (result == 0) {
        // Looked up by what the answer names, not by mShopItem, since the box may show another
        // entry by now.
        const ShopItem* item = ShopConfig::GetShopItemByCointype(GameConfig::ShopList(), coinKind, itemid);
        if (item) {
            if (auto* shop = UIManage::Self().GetFrm<UIFrmShop>()) {
                shop->ShowBuyItemResult(*item, count, coinKind, 0, text);
                if (shop->Visible()) shop->ShowCoins();
            }
        } else {
            // The purchase succeeded but the catalogue has no such entry to show, so the text
            // appears in the box instead.
            SetText(lbResult, text);
            SetShown(lbResult, true);
        }
        return;
    }
    SetText(lbResult, text);
    SetShown(lbResult, true);
    eng::Log::Info("ret = {}", result);
    // The refusal stays readable in the box while the recharge form opens on top of the same flow.
    if (result == kNeedsRecharge && LocalPlayer()) {
        if (auto* one = UIManage::Self().GetFrm<UIFrmPayOne>())
            one->Show(*LocalPlayer(), UIFrmPayOne::kFromShop, nullptr);
    }
}

// ---- the result popup ----

void UIFrmBuyResult::Init() {
    UIFrmBase::Init();
    icons_.Shop([self = eng::Ref<UIFrmBuyResult>(this)](const ShopItem& e) {
        UIFrmBuyResult* f = self.get();
        if (!f || !f->Visible() || !f->shown || f->shown->Itemid != e.Itemid) return;
        ShowShopIcon(f->UITextureItem, *f->shown, kIconSize, 0);
    });
}

// The coin kind and the amount are accepted but not shown. The item is stored so that an icon
// arriving later can be matched to it.
void UIFrmBuyResult::Show(const ShopItem& item, int count, int, std::int64_t, const std::string& text) {
    UIFrmBase::Show();
    shown = item;
    SetText(lbName, item.ItemName + "  x" + std::to_string(count));
    SetText(lbDesc, text);
    ShowShopIcon(UITextureItem, item, kIconSize, 0);
}

}  // namespace mj
