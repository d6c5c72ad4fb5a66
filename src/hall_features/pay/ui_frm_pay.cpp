#include "hall_features/pay/ui_frm_pay.h"

#include <fmt/format.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"
#include "hall_features/form_parts.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/lobby/ui_manage.h"
#include "web/game_www.h"
#include "web/oper_www.h"

namespace mj {

namespace {

const ConstChinese& Texts() {
    return ConstString::Texts();
}

UIFrmTips* Tips() {
    return UIManage::Exists() ? UIManage::Self().GetFrm<UIFrmTips>() : nullptr;
}

// Puts a scroll view back at its start and sets its clip offset.
void ResetScroll(eng::Node* scor, glm::vec2 clipOffset, eng::UIScrollView::Movement movement) {
    scor->SetLocalPosition(glm::vec3(0.0f));
    if (auto* panel = scor->GetComponent<eng::UIPanel>()) panel->clipOffset = clipOffset;
    if (auto* view = scor->GetComponent<eng::UIScrollView>()) view->movement = movement;
    scor->SetActive(true);
}

}  // namespace

// ---- tiles and cards ----

void PayItem::ShowItem(const money* m) {
    if (!m) {
        tempval.reset();
        node()->SetActive(false);
        return;
    }
    node()->SetActive(true);
    tempval = *m;
    SetText(lbld, m->lddes);
    SetShown(flg, false);
    SetShown(flg2, false);
    if (m->souccs == 0) {
        SetShown(flg, true);
    } else if (!m->desc.empty()) {
        SetShown(flg2, true);
        SetText(lbdesc, m->desc);
    }
    SetText(lbrmb, std::to_string(m->rmb) + Texts().strYuan);
}

void PayItem::btnbuy() {
    if (GameConfig::PayDisable > 0) {
        if (auto* box = UIManage::Self().GetFrm<UIFrmTipsModal>()) box->Show(UiFrmPay::kPayClosed);
        return;
    }
    if (tempval && UiFrmPay::Self()) UiFrmPay::Self()->buyld(*tempval);
}

void VipItem::ShowItem(const Vip& v) {
    if (eng::Node* t = node()->Find("title")) {
        if (auto* l = t->GetComponent<eng::UILabel>()) l->SetText(v.VipName);
    }
    if (eng::Node* b = node()->Find("body")) {
        std::string body = v.Desc;
        for (auto& c : body)
            if (c == '|') c = '\n';
        if (auto* l = b->GetComponent<eng::UILabel>()) l->SetText(body);
    }
}

// ---- the form ----

void UiFrmPay::Init() {
    UIFrmBase::Init();
    // A recharge is credited while the form is open, under the credited form; a conversion
    // there changes the coins too, and the player's details that follow a recharge bring the new
    // VIP value. The open form follows them.
    coinsSub_ = Desk::event_DeskPlayerChangeInfo.Subscribe([this](Player& p, int type) {
        if (Visible() && &p == LocalPlayer() && (type == 0 || type == 1)) ShowBalances();
    });
    detailsSub_ = net::MessageLogic::event_DeskPlayerChangeInfo.Subscribe([this](Player& p, int) {
        if (Visible() && &p == LocalPlayer()) ShowBalances();
    });
}

void UiFrmPay::OnDestroy() {
    Desk::event_DeskPlayerChangeInfo.Unsubscribe(coinsSub_);
    net::MessageLogic::event_DeskPlayerChangeInfo.Unsubscribe(detailsSub_);
}

void UiFrmPay::Show() {
    self_ = this;
    UIFrmBase::Show();
    if (!nextVipDesc && lbNextVipDesc) nextVipDesc = lbNextVipDesc->text();
    ShowBalances();
    SetText(adTips, GameConfig::FreeCoinEnable < 1 ? kFirstRechargeHint : kRemoveAdHint);
    CurrType = kTypeNone;
    OnCheck();
}

void UiFrmPay::ShowBalances() {
    ShowVipProgress();
    const Player* me = LocalPlayer();
    SetText(lbLaiDou, std::to_string(me ? me->GetCoin(1) : 0));
    SetText(lbMoney, ShortCoinText(me ? me->GetCoin(0) : 0));
}

void UiFrmPay::ShowVipProgress() {
    const mj::VipConfig* table = GameConfig::VipConfig();
    const Player* me = LocalPlayer();
    if (!table || table->VipInfo.empty()) return;
    const std::int64_t value = me ? me->VipLevel() : 0;
    const Vip* cur = table->GetVip(value);
    const Vip* next = nullptr;
    if (cur) {
        SetText(lbvip, std::to_string(cur->VipLevel));
        next = table->VipGetNextVip(cur);
    } else {
        next = &table->VipInfo.front();
        SetText(lbvip, "0");
        cur = next;
    }
    const std::int64_t target = next == cur ? next->MinVal : cur->MaxVal;
    if (auto* s = sliVipProgress.get())
        s->SetValue(target > 0 ? static_cast<float>(value) / static_cast<float>(target) : 1.0f, false);
    if (!next) {
        SetText(lbNextVipDesc, Texts().strMaxLevel);
        SetShown(lbNextVipDesc, true);
        return;
    }
    SetText(lbNextVipDesc, FormatText(nextVipDesc.value_or(""), (target - value) / 100, next->VipName));
    SetShown(lbNextVipDesc, true);
    SetShown(sliVipProgress, true);
}

void UiFrmPay::OnCheck() {
    if (const auto tab = CheckedTab(ToggleTypes)) ShowTab(*tab);
}

void UiFrmPay::ShowTab(int t) {
    if (t == CurrType) return;
    if (CurrType == kTypeVip) {
        for (auto& v : vipitems) SetShown(v, false);
    } else if (CurrType == kTypeAmounts) {
        for (auto& p : payitems) SetShown(p, false);
    }
    SetShown(root1, false);
    SetShown(root2, false);
    CurrType = t;
    const Player* me = LocalPlayer();
    const bool adView = t == kTypeAmounts && GameConfig::RemoveAdEnable != 0 && me && me->VipLevel() <= 0;
    CurrScor = adView ? Scor1 : Scor2;
    SetShown(adView ? root1 : root2, true);
    auto scor = CurrScor.lock();
    if (!scor) return;
    ResetScroll(
        scor.get(), ScorOffset,
        t == kTypeAmounts ? eng::UIScrollView::Movement::Vertical : eng::UIScrollView::Movement::Horizontal);
    if (t == kTypeAmounts) {
        const std::int32_t uid = me ? me->Uid() : 0;
        if (uid == lastUid && !money::myPaylist.empty()) {
            ShowPayItems();
        } else {
            lastUid = uid;
            LoadPayList();
        }
    } else if (t == kTypeVip) {
        ShowVipItems();
    }
}

void UiFrmPay::LoadPayList() {
    if (loading_) return;  // the running download lays the tiles out when it ends
    if (auto* tips = Tips()) tips->Show(Texts().strWait);
    loading_ = true;
    eng::Ref<UiFrmPay> self(this);
    auto done = [self](int result, float, float, float, const eng::HttpRequest* www, const std::any&) {
        UiFrmPay* form = self.get();
        if (!form) return;
        form->loading_ = false;
        if (auto* tips = Tips()) tips->Hide();
        if (result != 0 || !www || www->body().empty()) {
            money::myPaylist.clear();
            return form->ListNotFetched();
        }
        web::OperWWW::PushXML(www->body());
        // A list that cannot be read stays empty, and the next visit loads again.
        if (!ApplyPayList(www->body())) return form->ListNotFetched();
        if (form->CurrType == kTypeAmounts && form->Visible()) form->ShowPayItems();
    };
    // The download outlives the form's own tasks (a hide must not leave the busy tip up), so it
    // runs on the form manager's kept node.
    eng::Component* host = UIManage::Exists() ? static_cast<eng::Component*>(&UIManage::Self()) : this;
    host->StartTask(web::GameWWW::WWW(web::OperWWW::GetChongzhi_Url(), std::nullopt, 1, kLoadSeconds, 0.0f,
                                      done, {}, eng::HttpLimit::kPayList));
}

void UiFrmPay::ListNotFetched() {
    // Without a word the empty tab would look like a shop with nothing to sell. A player who has
    // left the form meanwhile is not troubled with it.
    if (!Visible() || CurrType != kTypeAmounts) return;
    if (auto* box = UIManage::Self().GetFrm<UIFrmGirlTips>())
        box->Show(0, kListNotFetched, UIFrmGirlTips::kOk);
}

void UiFrmPay::ShowPayItems() {
    auto scor = CurrScor.lock();
    if (!scor) return;
    for (auto& p : payitems) {
        PayItem* item = p.get();
        if (!item) continue;
        if (item->node()->parent() == nullptr || item->node()->parent()->name() != scor->name())
            item->node()->SetParent(scor.get());
        item->node()->SetActive(false);
    }
    std::vector<bool> taken(payitems.size(), false);
    for (std::size_t k = 0; k < money::myPaylist.size(); ++k) {
        const money& m = money::myPaylist[k];
        PayItem* tile = nullptr;
        for (std::size_t i = 0; i < payitems.size() && !tile; ++i) {
            PayItem* p = payitems[i].get();
            if (p && !taken[i] && p->templateNumber == m.pic) {
                tile = p;
                taken[i] = true;
            }
        }
        if (!tile) {
            eng::Node* n =
                eng::UITemplate::Instantiate(fmt::format("{}{}", kPayItemTemplate, m.pic), scor.get());
            if (!n || !(tile = n->GetComponent<PayItem>())) {
                eng::Log::Error("UiFrmPay: no tile template {}{}", kPayItemTemplate, m.pic);
                if (n) n->Destroy();
                continue;
            }
            tile->templateNumber = m.pic;
            n->SetLocalScale(glm::vec3(kTileScale));
            payitems.emplace_back(tile);
            taken.push_back(true);
        }
        const int col = static_cast<int>(k) % kTilesPerRow, row = static_cast<int>(k) / kTilesPerRow;
        tile->node()->SetLocalPosition({PayItemGap.z + static_cast<float>(col) * PayItemGap.x,
                                        kFirstRowY - static_cast<float>(row) * PayItemGap.y, 0.0f});
        tile->ShowItem(&m);
    }
}

void UiFrmPay::ShowVipItems() {
    auto scor = CurrScor.lock();
    const mj::VipConfig* table = GameConfig::VipConfig();
    if (!scor || !table) return;
    if (vipitems.empty()) {
        for (std::size_t i = 0; i < table->VipInfo.size(); ++i) {
            eng::Node* n = eng::UITemplate::Instantiate(kVipItemTemplate, scor.get());
            VipItem* card = n ? n->GetComponent<VipItem>() : nullptr;
            if (!card) {
                if (n) n->Destroy();
                eng::Log::Error("UiFrmPay: no card template {}", kVipItemTemplate);
                return;
            }
            n->SetLocalPosition({VipItemGap.z + static_cast<float>(i) * VipItemGap.x, VipItemGap.y, 0.0f});
            card->ShowItem(table->VipInfo[i]);
            vipitems.emplace_back(card);
        }
    }
    for (auto& v : vipitems) SetShown(v, true);
}

void UiFrmPay::buyld(const money& m) {
    PayRmb = m;
    Pay();
}

void UiFrmPay::payResult() {
    if (auto* tips = Tips()) tips->Show(Texts().strWait);
    ChongZhiTemp::chongzhitemp.Gift = PayRmb.giftbag;
}

void UiFrmPay::Reset() {
    CurrType = kTypeNone;
    money::myPaylist.clear();
}

}  // namespace mj
