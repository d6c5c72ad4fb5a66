/*
 * Fills the VIP prize form and three reward popups from the VIP table, the local player and prize
 * lists handed in. In the VIP form, opening or picking a tab leads through ShowLevel, which sets
 * the progress, the claim button and the prize page together. Prize pictures may arrive after a
 * form is drawn, so the forms that show them remember what is on screen and redraw when a matching
 * item icon comes in. The coin form replays a timed rain over pooled sprites, and the prize popup
 * works through a static queue, one entry per click.
 */
#include "hall_features/vip/ui_frm_vip_prize.h"

#include <algorithm>

#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/ui/templates.h"
#include "hall_features/form_parts.h"
#include "hall_features/lobby_calls.h"
#include "net/message_logic.h"
#include "platform/sound/sound_helper.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

namespace {

// Null stands for both a missing and an empty table, so callers that pass this check may use
// front() and back() of VipInfo without testing again.
const mj::VipConfig* Table() {
    const mj::VipConfig* t = GameConfig::VipConfig();
    return t && !t->VipInfo.empty() ? t : nullptr;
}

template <class W>
W* ChildOf(eng::Node* n, std::string_view path) {
    eng::Node* c = n ? n->Find(path) : nullptr;
    return c ? c->GetComponent<W>() : nullptr;
}

void ShowNode(eng::Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

// ---- the VIP prize form ----

void UIFrmVipPrize::Init() {
    UIFrmBase::Init();
    // The handler captures the bare form pointer, which is why OnDestroy has to unsubscribe it. It
    // runs the full Show, so a fresh message also moves the selected tab back to the player's own
    // level.
    detailSub_ = net::MessageLogic::event_DecodeMsg_3_7.Subscribe([this](int, Player& p) {
        if (Visible() && &p == LocalPlayer()) Show();
    });
    // The callback holds a Ref and tests it, because an icon can arrive after the form has gone.
    // The page is redrawn only if one of its prizes uses the arrived item.
    icons_.Items([self = eng::Ref<UIFrmVipPrize>(this)](const ItemSrc& arrived) {
        UIFrmVipPrize* f = self.get();
        if (!f || !f->Visible() || !f->page_) return;
        const auto& prizes = f->page_->Prize;
        if (std::any_of(prizes.begin(), prizes.end(),
                        [&](const PrizeItem& p) { return p.PrizeType == arrived.Srcid; }))
            f->ShowPrizePage(f->page_);
    });
}

void UIFrmVipPrize::OnDestroy() {
    net::MessageLogic::event_DecodeMsg_3_7.Unsubscribe(detailSub_);
}

void UIFrmVipPrize::Show() {
    UIFrmBase::Show();
    // The label's text is the format pattern and ShowLevel overwrites it, so the pattern is saved
    // once, before the first overwrite. Being static, it outlives the form.
    if (!nextVipDesc && lbNextVipDesc) nextVipDesc = lbNextVipDesc->text();
    const mj::VipConfig* table = Table();
    if (!table) return;
    const Player* me = LocalPlayer();
    const Vip* level = me ? table->GetVip(me->VipLevel()) : nullptr;
    // Without a player or a matching level the first level is selected, so one tab is still
    // chosen.
    if (!level) level = &table->VipInfo.front();
    const int i = table->GetVipIndex(level);
    for (std::size_t k = 0; k < mUIToggle.size(); ++k)
        if (auto* t = mUIToggle[k].get()) t->Set(static_cast<int>(k) == i, false);
    UIToggleCheck();
}

void UIFrmVipPrize::UIToggleCheck() {
    for (std::size_t k = 0; k < mUIToggle.size(); ++k) {
        if (auto* t = mUIToggle[k].get(); t && t->value()) {
            ShowLevel(static_cast<int>(k));
            return;
        }
    }
}

// Tabs below the player's level show the player's own level instead. With own level 3, tab 2 shows
// level 3 and the progress to the level after it, while tab 5 shows level 5 and the progress to
// level 5 itself. An index outside the table changes nothing.
void UIFrmVipPrize::ShowLevel(int k) {
    const mj::VipConfig* table = Table();
    if (!table || k < 0 || k >= static_cast<int>(table->VipInfo.size())) return;
    const Vip* sel = &table->VipInfo[static_cast<std::size_t>(k)];
    const Player* me = LocalPlayer();
    const Vip* own = me ? me->VipInfo : nullptr;
    const Vip* shown = own && own->VipLevel >= sel->VipLevel ? own : sel;
    // Null here means the player's level has no successor; the progress label, description and
    // slider are then hidden.
    const Vip* next = shown == own ? table->VipGetNextVip(shown) : shown;
    const std::int64_t value = me ? me->VipLevel() : 0;
    const bool hasNext = next != nullptr;
    if (hasNext) {
        // Both figures are divided by 100 for display only. A value of 2500 against a MinVal of
        // 10000 reads "25/100", fills the slider to 0.25 and leaves 75 for the description.
        SetText(lbNextVipVal, std::to_string(value / 100) + "/" + std::to_string(next->MinVal / 100));
        if (auto* s = sliVipProgress.get())
            s->SetValue(
                next->MinVal > 0 ? static_cast<float>(value) / static_cast<float>(next->MinVal) : 1.0f,
                false);
        SetText(lbNextVipDesc,
                FormatText(nextVipDesc.value_or(""), (next->MinVal - value) / 100, next->VipName));
    }
    SetShown(lbNextVipVal, hasNext);
    SetShown(lbNextVipDesc, hasNext);
    SetShown(sliVipProgress, hasNext);
    SetClaimButtons();
    ShowPrizePage(shown);
}

void UIFrmVipPrize::SetClaimButtons() {
    const mj::VipConfig* table = Table();
    const Player* me = LocalPlayer();
    if (!table) return;
    const Vip* own = me && me->VipInfo ? me->VipInfo : &table->VipInfo.front();
    // A negative index would turn into a huge unsigned one here, match no button and leave through
    // the size check below.
    const std::size_t ownIndex = static_cast<std::size_t>(table->GetVipIndex(own));
    for (std::size_t j = 0; j < btnPrizeArr.size(); ++j) SetShown(btnPrizeArr[j], j == ownIndex);
    if (ownIndex >= btnPrizeArr.size()) return;
    auto button = btnPrizeArr[ownIndex].lock();
    if (!button) return;
    const char* sprite = kClaimSprite;
    const char* text = kClaim;
    bool live = true;
    // Two cases grey the button out: without a VIP level it keeps the claim text, and with no
    // prize left to take it says claimed. This test comes first, so a player without a level never
    // sees the claimed text.
    if (!me || !me->VipInfo || me->VipLevel() <= 0) {
        sprite = kClaimedSprite;
        live = false;
    } else if (me->VipPrizeCount <= 0) {
        sprite = kClaimedSprite;
        text = kClaimed;
        live = false;
    }
    if (auto* s = ChildOf<eng::UISprite>(button.get(), "animation/back")) s->SetSprite(sprite);
    if (auto* l = ChildOf<eng::UILabel>(button.get(), "animation/back/Label")) l->SetText(text);
    if (auto* b = button->GetComponent<eng::UIButton>()) b->SetEnabledState(live);
}

void UIFrmVipPrize::ShowPrizePage(const Vip* level) {
    const mj::VipConfig* table = Table();
    auto page = prizeContent.lock();
    if (!table || !page) return;
    if (!level) level = &table->VipInfo.back();
    if (auto* l = ChildOf<eng::UILabel>(page.get(), "txt0"))
        l->SetText(FormatText("贵族{0}", level->VipLevel));
    if (auto* l = ChildOf<eng::UILabel>(page.get(), "txt3"))
        l->SetText(FormatText("{0} {1}", level->PrizeCost, ConstString::CoinNameOf(1)));
    // Remembered for the icon callback set up in Init, which redraws this same level when a
    // missing picture arrives.
    page_ = level;
    eng::Node* list = page->Find("prizeList");
    if (!list) return;
    const SrcItemConfig* items = GameConfig::SrcItemList();
    for (std::size_t j = 0; j < list->children().size(); ++j) {
        eng::Node* cell = list->child(j)->Find("container");
        if (!cell) continue;
        eng::Node* item = cell->Find("item");
        eng::Node* num = cell->Find("num");
        eng::Node* bg = cell->Find("bg");
        const bool has = j < level->Prize.size();
        ShowNode(item, has);
        ShowNode(num, has);
        // Cells are reused from level to level, so the grade background is switched off first and
        // comes back only for an item id below kCoinIdBase with a grade above zero.
        ShowNode(bg, false);
        if (!has) continue;
        const PrizeItem& p = level->Prize[j];
        if (auto* t = item ? item->GetComponent<eng::UITexture>() : nullptr)
            ResHelper::ShowPicture(*t, ResHelper::ItemIcon(p.PrizeType));
        if (auto* l = num ? num->GetComponent<eng::UILabel>() : nullptr)
            l->SetText(std::to_string(p.PrizeVal));
        if (p.PrizeType < kCoinIdBase) {
            const ItemSrc* def = items ? items->GetSrcItemById(p.PrizeType) : nullptr;
            if (def && def->Grade > 0) {
                ShowNode(bg, true);
                if (auto* s = bg->GetComponent<eng::UISprite>())
                    s->SetSprite("shop/grade_" + std::to_string(def->Grade));
            }
        }
    }
}

void UIFrmVipPrize::btnPrizeOnClick() {
    AskVipPrize();
    // Hiding the buttons at once prevents a second request from the same view; the next
    // SetClaimButtons brings the player's own button back.
    for (auto& b : btnPrizeArr) SetShown(b, false);
}

void UIFrmVipPrize::btnRechargeOnClick() {
    UIManage::Self().ShowChongzhi();
}

void UIFrmVipPrize::ShowResult() {
    UIManage::Self().ShowAllSuccesTips(kClaimOk, 3);
}

// ---- the VIP prize result ----

namespace {

bool Names(const std::vector<PrizeItem>& prizes, std::int32_t itemid) {
    return std::any_of(prizes.begin(), prizes.end(),
                       [itemid](const PrizeItem& p) { return p.PrizeType == itemid; });
}

}  // namespace

void UIFrmVipPrizeResult::Init() {
    UIFrmBase::Init();
    icons_.Items([self = eng::Ref<UIFrmVipPrizeResult>(this)](const ItemSrc& arrived) {
        if (auto* f = self.get(); f && f->Visible() && Names(f->prizes_, arrived.Srcid)) f->ShowIcons();
    });
}

void UIFrmVipPrizeResult::ShowIcons() {
    // Bounded by both lists, since there may be more prizes than picture slots or fewer.
    for (std::size_t j = 0; j < ItemIco.size() && j < prizes_.size(); ++j) {
        if (auto* t = ItemIco[j].get()) ResHelper::ShowPicture(*t, ResHelper::ItemIcon(prizes_[j].PrizeType));
    }
}

void UIFrmVipPrizeResult::ShowResult(const std::vector<PrizeItem>& prizes, int level) {
    UIFrmBase::Show();
    // Kept as a copy because ShowIcons runs again later, when a missing icon arrives and the
    // caller's list may be gone.
    prizes_ = prizes;
    SetSprite(UISpriteLevel, "shop/num" + std::to_string(level));
    for (std::size_t j = 0; j < ItemIco.size(); ++j) {
        const bool has = j < prizes.size();
        SetShown(ItemIco[j], has);
        if (j < lbNum.size()) SetShown(lbNum[j], has);
        if (!has) continue;
        if (j < lbNum.size()) SetText(lbNum[j], "+" + std::to_string(prizes[j].PrizeVal));
    }
    ShowIcons();
    std::vector<eng::Node*> slots;
    for (auto& ico : ItemIco) slots.push_back(ico ? ico->node()->parent() : nullptr);
    // Only the filled slots are counted for the layout: 2 prizes in 4 slots lay out 2, and 6
    // prizes in 4 slots lay out 4.
    row_.Lay(slots, std::min(prizes.size(), ItemIco.size()));
}

// ---- coins received ----

void UIFrmGetCoin::Init() {
    // Saved as the pattern for each later message; ShowText overwrites the label, so formatting
    // from the label itself would lose the placeholder.
    if (msg) msgInit = msg->text();
    UIFrmBase::Init();
    SetShown(baseImg, false);
}

void UIFrmGetCoin::Show(std::int64_t amount) {
    ShowText(FormatText(ConstString::Texts().strGetCoin, GroupedNumber(amount)));
}

void UIFrmGetCoin::ShowText(const std::string& text) {
    UIFrmBase::Show();
    SetText(msg, FormatText(msgInit, text));
    // The reset must come before the new task, because Rain returns at once while brainAni is
    // still set.
    ResetRain();
    StartTask(Rain());
}

void UIFrmGetCoin::hideDone() {
    UIFrmBase::hideDone();
    ResetRain();
}

// The sprites are hidden but stay in coinArr, so the next rain reuses them.
void UIFrmGetCoin::ResetRain() {
    for (auto& c : coinArr) SetShown(c, false);
    brainAni = false;
    made_ = 0;
}

eng::Task UIFrmGetCoin::Rain() {
    if (brainAni) co_return;
    // Coins land in rows that get shorter, narrower and higher. The rows hold 15, 14, 13 and so on
    // down to 7, which makes 99 coins, and the 100th starts a tenth row at width 20 and height 10.
    // Depth rises by one per coin, so later coins draw over earlier ones.
    int w = 110, h = -80, d = 10, c = 15, n = 0;
    brainAni = true;
    if (auto* s = SoundHelper::Self()) s->PlaySound("getcoin");
    while (true) {
        for (int i = 0; i < c; ++i) {
            if (n >= kCoins) {
                brainAni = false;
                co_return;
            }
            Coin(n, d, w, h);
            ++n;
            ++d;
            made_ = n;
            // Spreads the work over frames: at most five coins are made before the task yields.
            if (n % 5 == 0) co_await eng::NextFrame();
        }
        --c;
        w -= 10;
        h += 10;
        co_await eng::NextFrame();
        if (!brainAni) co_return;
    }
}

void UIFrmGetCoin::Coin(int n, int depth, int range, int height) {
    auto root = transRoot.lock();
    auto base = baseImg.lock();
    if (!root || !base) return;
    eng::Node* coin = static_cast<std::size_t>(n) < coinArr.size()
                          ? coinArr[static_cast<std::size_t>(n)].lock().get()
                          : nullptr;
    // Happens while the pool is still growing. The hidden base image serves as the model for
    // layer, sprite and size.
    if (!coin) {
        coin = eng::Node::Create("coin", root.get());
        coin->SetLayer(base->layer());
        auto* s = coin->AddComponent<eng::UISprite>();
        if (auto* b = base->GetComponent<eng::UISprite>()) {
            s->SetSprite(b->spriteName());
            s->SetSize(b->width(), b->height());
        }
        coinArr.push_back(coin->ref());
    }
    coin->SetActive(true);
    if (auto* s = coin->GetComponent<eng::UISprite>()) s->SetDepth(depth);
    coin->SetParent(root.get());
    coin->SetLocalScale(glm::vec3(1.0f));
    coin->SetLocalEuler({0.0f, 0.0f, static_cast<float>(eng::Random::Range(0, 60))});
    const float x = eng::Random::Range(static_cast<float>(-range), static_cast<float>(range));
    const float y = static_cast<float>(height + eng::Random::Range(-4, 4));
    // A reused coin may still have a tween from an earlier rain, which would pull against the new
    // flight.
    eng::Tween::KillAll(coin);
    (void)eng::Tween::MoveLocal(coin, {x, y, 0.0f}, kFlight).From(glm::vec3(x, kStartY, 0.0f));
}

// ---- the queued prize popup ----

void UIPrizeItem::Init() {
    if (!Self) Self = this;
    UIFrmBase::Init();
    icons_.Items([self = eng::Ref<UIPrizeItem>(this)](const ItemSrc& arrived) {
        UIPrizeItem* p = self.get();
        if (!p || !p->Visible() || p->shownId_ != arrived.Srcid) return;
        if (auto* t = p->Texture.get()) ResHelper::ShowPicture(*t, arrived.GetItemIco());
    });
}

// Entries are queued even while a popup is on screen, and btn_OnClick then brings them up. When
// the queue exceeds its limit the oldest waiting entries are dropped.
void UIPrizeItem::AddPrizeItem(const std::vector<PrizePopupEntry>& items) {
    if (!Self) (void)UIManage::Self().GetFrm<UIPrizeItem>();
    PrizeList.insert(PrizeList.end(), items.begin(), items.end());
    while (PrizeList.size() > UIManage::kPrizePopupsKept) PrizeList.pop_front();
    UIPrizeItem* self = Self.get();
    if (self && !self->Visible() && !PrizeList.empty()) {
        // Copied because Show removes the front of the queue.
        PrizePopupEntry head = PrizeList.front();
        self->Show(head);
    }
}

// Takes the front entry off the queue whatever it was given, so callers must pass the head of
// PrizeList.
void UIPrizeItem::Show(const PrizePopupEntry& entry) {
    if (!Visible()) UIFrmBase::Show();
    SetText(lbTitle, entry.title);
    SetText(lbDesc, entry.desc);
    shownId_ = entry.itemid;
    // An entry queued while its icon was downloading takes the icon that has come since.
    if (auto* t = Texture.get())
        ResHelper::ShowPicture(*t, entry.Txt ? entry.Txt : ResHelper::ItemIcon(entry.itemid));
    // The entry may refer to this very element, so the removal has to stay after the last read of
    // it.
    if (!PrizeList.empty()) PrizeList.pop_front();
    PrizeItemAni.Kill();
    PrizeItemAni = eng::Tween::Scale(node(), {kGrownScale, kGrownScale, 1.0f}, kGrowSeconds);
}

// With A shown and B and C waiting, the first click shrinks A and shows B, the next shows C, and
// the one after that hides the form.
void UIPrizeItem::btn_OnClick() {
    if (PrizeList.empty()) {
        Hide();
        return;
    }
    PrizeItemAni.Kill();
    eng::Ref<UIPrizeItem> self(this);
    PrizeItemAni = eng::Tween::Scale(node(), glm::vec3(0.0f), kShrinkSeconds).OnComplete([self] {
        UIPrizeItem* p = self.get();
        // The queue is tested again because it is static and can change while the shrinking runs.
        if (p && !PrizeList.empty()) p->Show(PrizeList.front());
    });
}

}  // namespace mj
