/*
 * Runs the shop form: it draws the balances, fills the entry list and hands a pressed entry to the
 * buy box. Show starts Fill, a coroutine that places one entry a frame, reuses entries from
 * earlier fills and hides those left over. IsShowing keeps a second fill from starting beside a
 * running one, and OnDisable clears it when hiding cuts a fill short. Purchase results come back
 * through ShowBuyItemResult, which opens the result popup.
 */
#include "hall_features/shop/ui_frm_shop.h"

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"
#include "hall_features/form_parts.h"
#include "hall_features/shop/ui_frm_shop_buy_item.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

// ---- one entry ----

void UIShopItem::Init(const ShopItem& item) {
    // The entry keeps its own copy, since the icon watch and the buy press use it after Init has
    // returned.
    shopItem = item;
    SetText(lbName, item.ItemName);
    SetText(lbDesc, item.Shopdesc);
    SetText(lbCoin, std::to_string(item.CoinVal));
    ShowShopIcon(TexIco, shopItem, kIconSize, kIconSize);
    SetSprite(TexCoin, CoinPicture(item.CoinType));
    IsAddEvent.Shop([self = eng::Ref<UIShopItem>(this)](const ShopItem& e) {
        UIShopItem* entry = self.get();
        // Entries are reused, so a late icon is matched against the item shown now, not the one
        // shown when the watch was set.
        if (!entry || !entry->node()->activeInHierarchy() || e.Itemid != entry->shopItem.Itemid) return;
        ShowShopIcon(entry->TexIco, entry->shopItem, kIconSize, kIconSize);
    });
}

void UIShopItem::BtnBuy_OnClick() {
    if (auto* buy = UIManage::Self().GetFrm<UIFrmShopBuyItem>()) buy->ShowBuyItem(shopItem);
}

// ---- the shop ----

void UIFrmShop::Init() {
    UIFrmBase::Init();
    node()->SetLocalScale(glm::vec3(kScale));
    // A purchase over the web is paid by the server, whose new balance arrives over the game
    // connection after the answer; the open shop shows it when it comes.
    coinsSub_ = Desk::event_DeskPlayerChangeInfo.Subscribe([this](Player& p, int type) {
        // Only the local player's balances 0 and 1 are on show, so changes to other players or
        // other kinds are ignored.
        if (Visible() && &p == LocalPlayer() && (type == 0 || type == 1)) ShowCoins();
    });
}

void UIFrmShop::OnDestroy() {
    // The handler captures a bare this, so it must not outlive the form.
    Desk::event_DeskPlayerChangeInfo.Unsubscribe(coinsSub_);
}

void UIFrmShop::Show() {
    UIFrmBase::Show();
    if (UIManage::Self().GetFrmState<UIFrmShopBuyItem>() == 1)
        UIManage::Self().GetFrm<UIFrmShopBuyItem>()->Hide();
    if (UIManage::Self().GetFrmState<UIFrmBuyResult>() == 1)
        UIManage::Self().GetFrm<UIFrmBuyResult>()->Hide();
    ShowCoins();
    if (auto root = itemRoot.lock()) {
        root->SetLocalPosition({ItemRootPosX, ItemRootPosY, 0.0f});
        if (auto* panel = root->GetComponent<eng::UIPanel>())
            panel->clipOffset = {ItemRootClipOffsetX, ItemRootClipOffsetY};
    }
    StartTask(Fill());
}

void UIFrmShop::ShowCoins() {
    const Player* me = LocalPlayer();
    // The shop shows its balances as plain decimal numbers.
    SetText(coin, std::to_string(me ? me->GetCoin(0) : 0));
    SetText(diamond, std::to_string(me ? me->GetCoin(1) : 0));
}

void UIFrmShop::Hide() {
    UIFrmBase::Hide();
}

void UIFrmShop::OnDisable() {
    // Hiding ends the fill's task; the next Show starts a new fill.
    IsShowing = false;
    // A fill that was cut short never reaches its own DragEffect(true), and the list would stay
    // locked.
    DragEffect(true);
}

void UIFrmShop::DragEffect(bool on) {
    auto root = itemRoot.lock();
    if (auto* view = root ? root->GetComponent<eng::UIScrollView>() : nullptr) view->SetEnabled(on);
}

eng::Task UIFrmShop::Fill() {
    // A Show during a running fill leaves that fill to finish; two at once would place the same
    // entries twice.
    if (IsShowing) co_return;
    DragEffect(false);
    IsShowing = true;
    auto root = itemRoot.lock();
    if (!root) {
        IsShowing = false;
        co_return;
    }
    if (auto* panel = root->GetComponent<eng::UIPanel>()) panel->clipOffset = {0.0f, 0.0f};
    const ShopType* page = nullptr;
    if (const ShopConfig* shop = GameConfig::ShopList()) {
        for (const auto& p : shop->List) {
            // List order decides: whichever of the two shop pages comes first is used, and the
            // other is not shown.
            if (p.ShopID == kItemShop || p.ShopID == kGiftShop) {
                page = &p;
                break;
            }
        }
    }
    std::size_t k = 0;
    if (page) {
        for (; k < page->ItemList.size(); ++k) {
            // A reference that has gone empty counts as no entry, and the new one takes over its
            // place in itemList.
            UIShopItem* entry = k < itemList.size() ? itemList[k].get() : nullptr;
            if (!entry) {
                eng::Node* n = eng::UITemplate::Instantiate(kEntryTemplate, root.get());
                entry = n ? n->GetComponent<UIShopItem>() : nullptr;
                // Stopping here keeps k at the number of entries placed, which the hiding loop
                // below relies on.
                if (!entry) break;
                if (k < itemList.size()) {
                    itemList[k] = entry;
                } else {
                    itemList.emplace_back(entry);
                }
            }
            entry->node()->SetParent(root.get());
            // For k = 5 the row is 2 and the column is the right one: x = 308.2, y = 123 - 2 * 111
            // = -99.
            const int row = k / 2;  // two entries a row
            entry->node()->SetLocalPosition(
                {k % 2 == 0 ? kLeftX : kRightX, kFirstRowY - static_cast<float>(row) * kRowStep, 0.0f});
            entry->node()->SetLocalScale(glm::vec3(kEntryScale));
            entry->Init(page->ItemList[k]);
            entry->node()->SetActive(true);
            co_await eng::NextFrame();
        }
    }
    // With no matching page k is still 0, so all entries from an earlier fill are hidden.
    for (std::size_t i = k; i < itemList.size(); ++i) SetShown(itemList[i], false);
    IsShowing = false;
    DragEffect(true);
}

void UIFrmShop::btnClose() {
    Hide();
    UIManage::Self().ShowRoom();
}

void UIFrmShop::sm_bag_click() {
    UIManage::Self().ShowMyBag();
}

void UIFrmShop::ShowBuyItemResult(const ShopItem& item, int count, int coinKind, std::int64_t amount,
                                  const std::string& text) {
    if (auto* r = UIManage::Self().GetFrm<UIFrmBuyResult>()) r->Show(item, count, coinKind, amount, text);
}

}  // namespace mj
