/*
 * Shows the player's items in a grid of reusable slots, lets one be picked and used, and runs the
 * diamond exchange form. A tapped slot raises eventSelectItem, which all slots share; the bag's
 * OnSelect then clears the previous slot and fills in the text and the use button. Using an item
 * sends message 2_74, and the reply comes back to OnUsed, which redraws the grid through Show. The
 * exchange works likewise with 2_77 and OnExchanged. Both forms subscribe with callbacks that hold
 * a bare this, so OnDestroy must unsubscribe them.
 */
#include "hall_features/bag/ui_frm_bag_item.h"

#include <fmt/format.h>

#include <ctime>

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "hall_features/form_parts.h"
#include "net/message_logic.h"
#include "ui/lobby/ui_manage.h"
#include "web/web_link.h"

namespace mj {

// ---- one slot ----

void UIBagItem::ShowItem(const ItemSrc* item) {
    // Slots are reused for other items, so a highlight left from the previous selection is cleared
    // first.
    SetSprite(back, BackNameUnSel);
    if (!item) {
        // Without an item the slot also ignores taps, because SelectItem returns early.
        mItemSrc.reset();
        SetShown(itemico, false);
        SetShown(itemCount, false);
        PlayAni(false);
        return;
    }
    IsAddEvent.Items([self = eng::Ref<UIBagItem>(this)](const ItemSrc& arrived) {
        UIBagItem* slot = self.get();
        // By the time a picture arrives the slot may be hidden, empty or showing another item, so
        // the id is compared before repainting.
        if (!slot || !slot->node()->activeInHierarchy() || !slot->mItemSrc ||
            slot->mItemSrc->Srcid != arrived.Srcid)
            return;
        if (auto* ico = slot->itemico.get()) ResHelper::ShowPicture(*ico, slot->mItemSrc->GetItemIco());
    });
    mItemSrc = *item;
    // A timed item's Count holds its end time, not a quantity, so the label shows a plain 1.
    SetText(itemCount, item->SrcType == UIFrmBagItem::kTimed ? "1" : std::to_string(item->Count));
    if (auto* ico = itemico.get()) ResHelper::ShowPicture(*ico, mItemSrc->GetItemIco());
    SetShown(itemico, true);
    SetShown(itemCount, true);
    PlayAni(true);
}

void UIBagItem::PlayAni(bool on) {
    eng::UISprite* s = Ani.get();
    if (!s) return;
    s->node()->SetActive(on);
    if (!on) {
        aniTween_.Kill();
        return;
    }
    // Refilling an occupied slot lets the running animation go on instead of starting it over.
    if (aniTween_.IsAlive()) return;
    const eng::Ref<eng::UISprite> sprite(s);
    aniTween_ = eng::Tween::Value(s->node(), 0.0f, static_cast<float>(kAniFrameCount),
                                  static_cast<float>(kAniFrameCount) / kAniFramesPerSecond,
                                  [sprite](float f) {
                                      // The value runs evenly from 0 up to the frame count and is
                                      // cut to a whole frame. At the very end it equals the count,
                                      // which is one too far, hence the clamp: with 10 frames,
                                      // 10.0 becomes frame 9, and sprite names count from 1,
                                      // giving 10.
                                      const int frame = std::min(kAniFrameCount - 1, static_cast<int>(f));
                                      if (auto* a = sprite.get())
                                          a->SetSprite(kAniFrames + std::to_string(frame + 1));
                                  })
                    .SetEase(eng::Ease::Linear)
                    .SetLoops(-1);
}

void UIBagItem::SelectItem() {
    if (!mItemSrc) return;
    SetSprite(back, BackNameSel);
    // Raised after the highlight is set; the bag then clears the slot that was selected before.
    eventSelectItem.Raise(*this);
}

void UIBagItem::unSelectItem() {
    SetSprite(back, BackNameUnSel);
}

// ---- the bag ----

void UIFrmBagItem::Init() {
    UIFrmBase::Init();
    // Subscribed for the form's whole life rather than while shown, so a reply that comes after
    // the bag was closed still updates the car in use.
    usedSub_ = net::MessageLogic::event_DecodeMsg_2_74.Subscribe(
        [this](int ret, int itemid, int, int, int, const std::string& desc) { OnUsed(ret, itemid, desc); });
}

void UIFrmBagItem::OnDestroy() {
    net::MessageLogic::event_DecodeMsg_2_74.Unsubscribe(usedSub_);
    // selectSub_ is filled in by the first Show, so a form that was never shown has nothing to
    // unsubscribe here.
    if (IsAddEvent) UIBagItem::eventSelectItem.Unsubscribe(selectSub_);
}

void UIFrmBagItem::Show() {
    UIFrmBase::Show();
    // Show also runs again after an item is used; a second subscription would call OnSelect twice
    // for each tap.
    if (!IsAddEvent) {
        selectSub_ = UIBagItem::eventSelectItem.Subscribe([this](UIBagItem& s) { OnSelect(s); });
        IsAddEvent = true;
    }
    // The selection is dropped before the refill, since the selected slot may be given a different
    // item below.
    if (auto* sel = mCurrSelectItem.get()) sel->unSelectItem();
    mCurrSelectItem = {};
    SetShown(btnUse, false);
    SetText(lbItemInfo, "");
    auto root = bagItemRoot.lock();
    if (!root) return;
    std::vector<const ItemSrc*> owned;
    if (const Player* me = LocalPlayer()) {
        for (const auto& it : me->Bag.MyItem)
            if (it.Count > 0) owned.push_back(&it);
    }
    // A small bag is padded with empty slots up to MaxItemCount; a larger one gets a slot for each
    // owned item.
    const std::size_t slots = std::max<std::size_t>(owned.size(), MaxItemCount);
    for (std::size_t k = 0; k < slots; ++k) {
        UIBagItem* slot = k < ListBagItem.size() ? ListBagItem[k].get() : nullptr;
        if (!slot) {
            eng::Node* n = eng::UITemplate::Instantiate(kSlotTemplate, root.get());
            slot = n ? n->GetComponent<UIBagItem>() : nullptr;
            if (!slot) {
                eng::Log::Error("UIFrmBagItem: no slot template {}", kSlotTemplate);
                return;
            }
            ListBagItem.emplace_back(slot);
        }
        slot->node()->SetParent(root.get());
        // Slots fill row by row from the top left: with 5 to a row, k = 7 lands in column 2 of row
        // 1, and y falls as the row number grows.
        const int column = k % kPerRow, row = k / kPerRow;
        slot->node()->SetLocalPosition({BeginItemPosX + static_cast<float>(column) * ItemWidth,
                                        BeginItemPosY - static_cast<float>(row) * ItemHeight, 0.0f});
        slot->node()->SetLocalScale(glm::vec3(1.0f));
        slot->ShowItem(k < owned.size() ? owned[k] : nullptr);
        slot->node()->SetActive(true);
    }
    // Slots left over from a time when the bag held more are hidden and kept for later use.
    for (std::size_t k = slots; k < ListBagItem.size(); ++k) SetShown(ListBagItem[k], false);
}

std::string UIFrmBagItem::ItemText(const ItemSrc& item, std::int32_t t, std::int32_t carInUse) {
    const auto& texts = ConstString::Texts();
    // This test must come first: below it Count is read as a time, which holds for timed items
    // alone.
    if (item.SrcType != kTimed) return item.SrcDesc;
    if (item.Count < t) return item.SrcDesc + " [ff0000]" + texts.strYouXiaoQi1 + "[-]";
    // Expiry is tested before this, so a car that has run out is reported as expired even while it
    // is the one in use.
    if (item.Srcid == carInUse) return texts.strBagCarUse;
    const std::time_t end = item.Count;
    std::tm local{};
    localtime_r(&end, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 130 and 0 print as 2030-1. The date is in the
    // device's time zone, and the bracketed codes colour it red.
    return fmt::format("{} {}:[ff0000]{}-{}-{}[-]", item.SrcDesc, texts.strYouXiaoQi, local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday);
}

bool UIFrmBagItem::CanUse(const ItemSrc& item, std::int32_t t) {
    // A timed item ending at 1000 can be used at 999 but no longer at 1000; for other items
    // BagCanUse alone decides.
    return item.BagCanUse == 1 && !(item.SrcType == kTimed && t >= item.Count);
}

void UIFrmBagItem::OnSelect(UIBagItem& slot) {
    // Tapping the selected slot again must stop here: going on would call unSelectItem on that
    // same slot and remove the highlight SelectItem has just set.
    if (mCurrSelectItem.get() == &slot) return;
    if (auto* prev = mCurrSelectItem.get()) prev->unSelectItem();
    mCurrSelectItem = &slot;
    if (!slot.mItemSrc) return;
    const Player* me = LocalPlayer();
    const std::int32_t t = net::MessageLogic::Time_Server;
    SetText(lbItemInfo, ItemText(*slot.mItemSrc, t, me ? me->MotoringID : 0));
    SetShown(btnUse, CanUse(*slot.mItemSrc, t));
}

void UIFrmBagItem::btnUseOnClick() {
    UIBagItem* sel = mCurrSelectItem.get();
    if (!sel || !sel->mItemSrc || sel->mItemSrc->BagCanUse != 1) return;
    const ItemSrc& it = *sel->mItemSrc;
    eng::Log::Info("used item={} name={}", it.Srcid, it.SrcName);
    (void)net::MessageLogic::SendMsg_2_74(it.Srcid, 1, 0, 0, 0, "");
}

void UIFrmBagItem::OnUsed(int ret, int itemid, const std::string& desc) {
    if (ret == 2) {
        // The lobby controller shows the refusal's text as a toast.
        (void)desc;
        return;
    }
    if (ret != 1) return;
    Player* me = LocalPlayer();
    if (!me) return;
    const ItemSrc* owned = me->Bag.FindItem(itemid);
    // Timed items are treated as cars, and using one makes it the current car. It is set before
    // the check below, which compares the selected item with it.
    if (owned && owned->SrcType == kTimed) me->MotoringID = itemid;
    UIBagItem* sel = mCurrSelectItem.get();
    if (sel && sel->mItemSrc && sel->mItemSrc->BagCanUse == 1 && sel->mItemSrc->Srcid == me->MotoringID)
        SetText(lbItemInfo, ConstString::Texts().strBagCarUse);
    // The count of a used item that is not a car changes in the grid too.
    if (Visible() && !(owned && owned->SrcType == kTimed)) {
        // Copied out before Show, which drops the selection and refills the slots.
        const int selected = sel && sel->mItemSrc ? sel->mItemSrc->Srcid : 0;
        Show();
        for (auto& s : ListBagItem) {
            if (UIBagItem* slot = s.get(); slot && slot->mItemSrc && slot->mItemSrc->Srcid == selected) {
                // Goes through SelectItem so that the event brings back the text and button as
                // well as the highlight. If the last one was used up, no slot matches and nothing
                // stays selected.
                slot->SelectItem();
                break;
            }
        }
    }
    if (UIManage::Self().GetFrmStateByName("UIFrmPlayerinfo") == 1)
        UIManage::Self().GetFrmByName("UIFrmPlayerinfo")->Show();
}

// ---- the exchange ----

void UIFrmExchange::Init() {
    UIFrmBase::Init();
    if (auto in = diamondInput.get()) {
        if (eng::Node* n = in->node()->Find("diamondNum")) {
            if (auto* l = n->GetComponent<eng::UILabel>()) l->SetText("");
        }
    }
    exchangeSub_ = net::MessageLogic::event_DecodeMsg_2_77.Subscribe(
        [this](int ret, int, int, int, std::int64_t, int, const std::string& text) {
            OnExchanged(ret, text);
        });
}

void UIFrmExchange::OnDestroy() {
    net::MessageLogic::event_DecodeMsg_2_77.Unsubscribe(exchangeSub_);
}

void UIFrmExchange::Show() {
    UIFrmBase::Show();
    if (auto* in = diamondInput.get()) in->SetValue("1");
    const Player* me = LocalPlayer();
    SetText(curDiamondNum, std::to_string(me ? me->GetCoin(kDiamond) : 0));
    SetText(diamondDesc, FormatText("当前{0}:", ConstString::CoinNameOf(kDiamond)));
    SetText(desc, FormatText("{0}{1}兑换{2}{3}", 1, ConstString::CoinNameOf(kDiamond),
                             HallConfig::DIAMOND_TO_COIN_RATE, ConstString::CoinNameOf(kCoin)));
}

void UIFrmExchange::btnMax() {
    const Player* me = LocalPlayer();
    if (auto* in = diamondInput.get()) in->SetValue(std::to_string(me ? me->GetCoin(kDiamond) : 0));
}

void UIFrmExchange::btnOK() {
    const Player* me = LocalPlayer();
    if (!me || !diamondInput) return;
    // Empty or unreadable input counts as 0, and the next line drops it without a message.
    const int amount = web::ToInt(web::Trim(diamondInput->value())).value_or(0);
    if (amount <= 0) return;
    // Checked here so that a hopeless request is not sent: with 30 diamonds, 31 brings the tip
    // while 30 goes out.
    if (amount > me->GetCoin(kDiamond)) {
        UIManage::Self().ShowAllSuccesTips(
            FormatText("您的{0}不足，无法兑换{1}。", ConstString::CoinNameOf(kDiamond),
                       ConstString::CoinNameOf(kCoin)),
            3);
        return;
    }
    (void)net::MessageLogic::SendMsg_2_77(kDiamond, amount);
}

void UIFrmExchange::OnExchanged(int ret, const std::string& text) {
    // A reply that arrives after the form was closed shows nothing, not even its text.
    if (!Visible()) return;
    if (ret == kExchanged) {
        if (auto* in = diamondInput.get()) in->SetValue("1");
        const Player* me = LocalPlayer();
        SetText(curDiamondNum, std::to_string(me ? me->GetCoin(kDiamond) : 0));
    } else {
        // Any other result closes the form; the server's text is shown as a tip either way.
        Hide();
    }
    UIManage::Self().ShowAllSuccesTips(text, 3);
}

}  // namespace mj
