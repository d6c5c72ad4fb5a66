/*
 * Draws the treasure-box panel: a row of prize cards, the progress towards opening, an item detail
 * view and the reward scene. Show, a new prize list and a successful refresh all meet in
 * ShowCallback, which redraws progress and cards from the manager's data. A card press goes to the
 * manager's getReward, whose reply comes back through ShowReward and plays one reusable sequence.
 * At its end the remaining cards are turned over, and the OK button asks for the next prize list,
 * which leads to ShowCallback again.
 */
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/catalogue.h"
#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/render/physics.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "hall_features/rewards/reward_parts.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

namespace {

constexpr float kRewardItemWidth = 90.0f;
constexpr float kDetailItemWidth = 100.0f;
constexpr int kShakeVibrato = 40;
const glm::vec4 kEnabledTint{1, 1, 1, 1};
const glm::vec4 kDisabledTint{0.5f, 0.5f, 0.5f, 1};
// Colour bytes scaled to the 0 to 1 range: 0x4a is 74, which gives about 0.29.
const glm::vec4 kOutline{0x4a / 255.0f, 0x06 / 255.0f, 0x04 / 255.0f, 1};

void SetLabel(const eng::Ref<eng::UILabel>& l, const std::string& t) {
    rewards::SetText(l.get(), t);
}

// What the reward scene grows of its OK button: the picture under it, so that the button's own
// node keeps the scale its press effect returns to.
eng::Node* GrownPart(const eng::NodeRef& button) {
    eng::Node* b = button.lock().get();
    if (!b) return nullptr;
    // A button without children has no separate picture, so the button node itself is grown.
    return b->children().empty() ? b : b->children().front().get();
}

}  // namespace

void RegisterBaoXiangPanel() {
    // The static local runs the registration once, however often the function is called.
    static const bool done = [] {
        eng::UITypes::Register<UIBaoXiangItem>(
            "UIBaoXiangItem",
            [](UIBaoXiangItem& c, eng::FieldReader& f) {
                f.Child("PrizeNameLabel", c.PrizeNameLabel, "PrizeNameLabel");
                f.Child("PrizeNumLabel", c.PrizeNumLabel, "PrizeNumLabel");
                f.Child("PrizeIconTexture", c.PrizeIconTexture, "PrizeIconTexture");
                f.Child("PrizeIconSprite", c.PrizeIconSprite, "PrizeIconSprite");
                f.Child("btnPrizeItem", c.btnPrizeItem, "btnPrizeItem");
                f.Child("btnBg", c.btnBg, "btnPrizeItem/animation/back");
                f.Child("btnLabel", c.btnLabel, "btnPrizeItem/animation/back/Label");
                f.Child("wpsx", c.wpsx, "wpsx");
                f.Child("bxtx", c.bxtx, "bxtx");
            },
            {{"OnClick", &UIBaoXiangItem::OnClick}, {"ShowDetail", &UIBaoXiangItem::ShowDetail}});
        return eng::UITypes::Register<UIFrmBaoXiang>(
            "UIFrmBaoXiang",
            [](UIFrmBaoXiang& c, eng::FieldReader& f) {
                f.Child("BgBackCollider", c.BgBackCollider, "bgContent/backCollider");
                f.Child("BgSprite", c.BgSprite, "bgContent/bg");
                f.Child("TitleLabel", c.TitleLabel, "mainContent/TitleLabel");
                f.Child("PrizeList", c.PrizeList, "mainContent/PrizeList");
                f.Child("BtnRefresh", c.BtnRefresh, "mainContent/btnRefresh");
                f.Child("RefreshLabel", c.RefreshLabel, "mainContent/btnRefresh/animation/back/numRefresh");
                f.Child("BoxProgress", c.BoxProgress, "mainContent/BoxProgress");
                f.Child("ProgressLabel", c.ProgressLabel, "mainContent/BoxProgress/ProgressLabel");
                f.Child("Mask", c.Mask, "maskContent");
                f.Child("RewardContent", c.RewardContent, "rewardContent");
                f.Child("RewardBackCollider", c.RewardBackCollider, "rewardContent/backCollider");
                f.Child("rewardBox", c.rewardBox, "rewardContent/reward/box");
                f.Child("rewardGuang", c.rewardGuang, "rewardContent/reward/guang");
                f.Child("rewardItem", c.rewardItem, "rewardContent/reward/item");
                f.Child("rewardItemDesc", c.rewardItemDesc, "rewardContent/reward/itemDesc");
                f.Child("rewardBtnOk", c.rewardBtnOk, "rewardContent/btnOK");
                f.Child("DetailContent", c.DetailContent, "detailContent");
                f.Child("DetailBackCollider", c.DetailBackCollider, "detailContent/backCollider");
                f.Child("DetailItemName", c.DetailItemName, "detailContent/title");
                f.Child("DetailItemIcon", c.DetailItemIcon, "detailContent/itemBg/item");
                f.Child("DetailDesc", c.DetailDesc, "detailContent/descInput/Label");
            },
            {{"btnClose", &UIFrmBaoXiang::btnClose},
             {"btnRefresh", &UIFrmBaoXiang::btnRefresh},
             {"btnRewardOK", &UIFrmBaoXiang::btnRewardOK},
             {"btnCloseDetail", &UIFrmBaoXiang::btnCloseDetail},
             {"btnOkDetail", &UIFrmBaoXiang::btnOkDetail}});
    }();
    (void)done;
}

// ---- a card

void UIBaoXiangItem::Play(const eng::Ref<eng::UISprite>& sprite, const char* stem, eng::Tween& tween) {
    eng::UISprite* s = sprite.get();
    if (!s) return;
    s->node()->SetActive(true);
    // Cards are reused, so an earlier loop may still be running; two loops would set frames on the
    // same sprite in turn.
    tween.Kill();
    // The animation outlives this call, so it keeps its own copy of the stem.
    const std::string base = stem;
    tween = eng::Tween::Value(s->node(), 0.0f, static_cast<float>(kFrames), kFrames / kFramesPerSecond,
                              [s, base](float f) {
                                  // The value can reach kFrames itself at the end of a loop, one
                                  // past the last frame, hence the cap. Picture names count from
                                  // 1: a value of 0.4 is frame 0 and shows the stem followed by 1.
                                  const int frame = std::min(kFrames - 1, static_cast<int>(f));
                                  s->SetSprite(fmt::format("{}{}", base, frame + 1));
                              })
                .SetEase(eng::Ease::Linear)
                .SetLoops(-1);
}

// Takes off whatever the card showed before, since Show fills in just the parts its face uses. The
// loops are stopped too, or they would go on changing sprites that are now hidden.
void UIBaoXiangItem::Reset() {
    SetLabel(PrizeNameLabel, "");
    SetLabel(PrizeNumLabel, "");
    if (auto* t = PrizeIconTexture.get()) t->node()->SetActive(false);
    for (const auto* s : {PrizeIconSprite.get(), wpsx.get(), bxtx.get()})
        if (s) s->node()->SetActive(false);
    wpsxAni.Kill();
    bxtxAni.Kill();
}

// A card has two faces. While the box is still counting it shows its prize and cannot be pressed;
// once the box is ready it shows the closed box under the box's name, with the button enabled, so
// the player picks without seeing the prizes. Idx is kept because OnClick and ShowDetail pass it
// on.
void UIBaoXiangItem::Show(int idx, const BaoXiangBoxPrize& boxPrize, bool isDone, bool showAni) {
    Idx = idx;
    Reset();
    if (isDone) {
        const BaoXiangBoxInfo* box = BaoXiangManager::Self().getBoxInfoCurRoom();
        SetLabel(PrizeNameLabel, box ? box->name : "");
        if (auto* s = PrizeIconSprite.get()) {
            // Without a box for the room, index 0 is used, which gives picture 1.
            s->SetSprite(fmt::format("rewards/baoxiang_{}", UIFrmBaoXiang::BoxNumber(box ? box->roomid : 0)));
            s->node()->SetActive(true);
        }
        Play(bxtx, "rewards/sparkle_", bxtxAni);
    } else {
        SetLabel(PrizeNumLabel, "x" + std::to_string(boxPrize.val));
        SetLabel(PrizeNameLabel, rewards::ItemName(boxPrize.item));
        rewards::ShowItem(PrizeIconTexture.get(), boxPrize.item, MAX_WIDTH);
        if (showAni) Play(wpsx, "rewards/shine_", wpsxAni);
    }
    SetBtnState(isDone);
}

void UIBaoXiangItem::SetBtnState(bool enable) {
    if (auto* b = btnPrizeItem.get()) b->SetEnabledState(enable);
    if (auto* bg = btnBg.get()) bg->SetColor(enable ? kEnabledTint : kDisabledTint);
    if (auto* l = btnLabel.get()) {
        l->SetColor(enable ? kEnabledTint : kDisabledTint);
        l->SetEffect(enable ? eng::UILabel::Effect::Outline : eng::UILabel::Effect::None, kOutline);
    }
}

void UIBaoXiangItem::OnClick() {
    // The card's position goes with the request and returns to ShowReward, which uses it to put
    // the prize won on this card. While an opening is under way the manager ignores the press.
    BaoXiangManager::Self().getReward(Idx);
}

void UIBaoXiangItem::ShowDetail() {
    if (auto* frm = BaoXiangManager::Frm()) frm->ShowDetail(Idx);
}

// ---- the panel

void UIFrmBaoXiang::Awake() {
    // Read before ShowProgress overwrites the label; it is the pattern that takes the count still
    // missing.
    if (TitleLabel) titleTxt = TitleLabel->text();
}

float UIFrmBaoXiang::CardX(int i, int n, float step) {
    // Centres the row on 0. With a step of 100, three cards stand at -100, 0 and 100, and four at
    // -150, -50, 50 and 150.
    return (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * step;
}

int UIFrmBaoXiang::BoxNumber(int roomid) {
    // Room indices count from 0 and pictures from 1, so room 2 uses picture 3. Negative indices
    // fall to 1, and rooms beyond the last picture share it.
    return std::clamp(roomid + 1, 1, kMaxBoxPicture);
}

void UIFrmBaoXiang::SetParent(eng::Node* parent) {
    node()->SetParent(parent);
    node()->SetLocalScale(glm::vec3(1.0f));
    node()->SetLocalPosition({0.0f, 0.0f, -15.0f});
    // Being moved under a new frame must not make the panel appear; it waits for Show.
    Hide();
}

void UIFrmBaoXiang::BackColliderResize(eng::UISprite* backCollider) {
    if (!backCollider) return;
    // Slightly larger than the normal screen, so that no uncovered strip is left at its edges. The
    // collider gets the same size, so the area that takes presses matches the sprite.
    const float w = static_cast<float>(UIFrmBase::normalScreenWidth + 5);
    const float h = static_cast<float>(UIFrmBase::normalScreenHeight + 5);
    backCollider->SetSize(w, h);
    if (auto* box = backCollider->node()->GetComponent<eng::BoxCollider>()) box->size = glm::vec3(w, h, 0.0f);
}

void UIFrmBaoXiang::LayBackground(float height, float y) {
    eng::UISprite* bg = BgSprite.get();
    if (!bg) return;
    bg->SetHeight(height);
    bg->node()->SetLocalPosition({0.0f, y, 0.0f});
    // The close button rides the background's top edge, which moves with the layout.
    if (eng::Node* close = bg->node()->Find("btnClose")) {
        const glm::vec3 at = close->localPosition();
        // Just the height changes. The position is relative to the background's centre, so at
        // height 600 the button sits at 300 less kCloseBelowTop.
        close->SetLocalPosition({at.x, height / 2.0f - kCloseBelowTop, at.z});
    }
}

void UIFrmBaoXiang::Show() {
    node()->SetActive(true);
    BackColliderResize(BgBackCollider.get());
    rewards::SetShown(Mask, true);
    // The panel is kept between uses, so a reward or detail view left open last time is closed
    // here.
    rewards::SetShown(RewardContent, false);
    rewards::SetShown(DetailContent, false);
    LayBackground(BgSpriteHeightNotNone, 0.0f);
    ShowCallback(false);
}

void UIFrmBaoXiang::Hide() {
    node()->SetActive(false);
}

void UIFrmBaoXiang::ShowCallback(bool showAni) {
    rewards::SetShown(Mask, false);
    // New cards end a refresh whichever way they came, so the refresh button works again.
    refreshing = false;
    ShowProgress();
    ShowItem(showAni);
}

void UIFrmBaoXiang::ShowProgress() {
    const auto& m = BaoXiangManager::Self();
    // A used-up day has 0 of 0 and therefore takes the ready layout, without bar and refresh
    // button.
    const bool counting = m.Done < m.Need;
    rewards::SetShown(BtnRefresh, counting);
    LayBackground(counting ? BgSpriteHeightNotNone : BgSpriteHeightDone, counting ? 0.0f : BgSpriteYDone);
    if (auto* bar = BoxProgress.get()) bar->node()->SetActive(counting);
    if (!counting) {
        SetLabel(TitleLabel, kReadyTitle);
        return;
    }
    // With 4 of 10 the title receives 6, the label reads 4/10 and the bar stands at 0.4.
    SetLabel(TitleLabel, FormatText(titleTxt, m.Need - m.Done));
    SetLabel(ProgressLabel, fmt::format("{}/{}", m.Done, m.Need));
    // The division is reached when Done is above 0, and Need is larger still in this branch, so it
    // cannot be by zero.
    if (auto* bar = BoxProgress.get())
        bar->SetValue(m.Done <= 0 ? 0.0f : static_cast<float>(m.Done) / static_cast<float>(m.Need), false);
    SetLabel(RefreshLabel, m.BoxPrizeData ? std::to_string(m.BoxPrizeData->cost.val) : "");
}

void UIFrmBaoXiang::ShowItem(bool showAni) {
    auto& m = BaoXiangManager::Self();
    // Laying out the cards ends an opening and allows the next one. It comes before the return
    // below, so that an empty prize list does not keep the flag set.
    m.SetIsReqGetReward(false);
    if (!m.BoxPrizeData || m.BoxPrizeData->list.empty()) return;
    const auto& list = m.BoxPrizeData->list;
    eng::Node* parent = PrizeList.lock().get();
    // Cards are made once and then refilled. If one cannot be made the loop stops, and those made
    // so far are the row.
    if (ItemList.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            eng::Node* n = eng::UITemplate::Instantiate("UIPrefabs/UIBaoXiangItem", parent);
            auto* item = n ? n->GetComponent<UIBaoXiangItem>() : nullptr;
            if (!item) break;
            ItemList.emplace_back(item);
        }
    }
    // The card count is fixed by the first list; prizes beyond it are not shown.
    const int n = static_cast<int>(std::min(list.size(), ItemList.size()));
    // The same test as in ShowProgress turned round, so cards and layout agree on whether the box
    // is ready.
    const bool isDone = m.Done >= m.Need;
    for (int i = 0; i < n; ++i) {
        UIBaoXiangItem* card = ItemList[static_cast<std::size_t>(i)].get();
        if (!card) continue;
        card->node()->SetParent(parent);
        card->node()->SetLocalPosition({CardX(i, n, ItemWidth + ItemGap), 0.0f, 0.0f});
        card->node()->SetLocalScale(glm::vec3(ItemScale));
        card->node()->SetActive(true);
        card->Show(i, list[static_cast<std::size_t>(i)], isDone, showAni);
    }
}

// ---- the reward scene

void UIFrmBaoXiang::setRewardItem(bool isOpen) {
    // Called twice for a reward: closed when the scene opens, and open at the end of the second
    // shake. For picture 3 the names are "rewards/baoxiang_3" and "rewards/baoxiang_3_2".
    if (auto* box = rewardBox.get())
        box->SetSprite(fmt::format("rewards/baoxiang_{}{}", rewardRoomId, isOpen ? "_2" : ""));
    if (!rewardBoxPrize) return;
    // The cards frame their prizes; the reward scene shows the picture alone over its glow.
    rewards::ShowItem(rewardItem.get(), rewardBoxPrize->item, kRewardItemWidth, true);
    SetLabel(rewardItemDesc,
             fmt::format("{} x {}", rewards::ItemName(rewardBoxPrize->item), rewardBoxPrize->val));
}

eng::Tween UIFrmBaoXiang::Shake(eng::Node* n, glm::vec3 strength, float seconds) {
    // The tween keeps a pointer to the member instead of a copy, so it reads the rest position at
    // each update and depends on this panel staying alive.
    glm::vec3* home = &rewardBoxHome;
    return eng::Tween::Value(n, 0.0f, 1.0f, seconds, [n, strength, home](float t) {
        // A new random direction each vibrato step, fading out towards the end.
        const float fade = 1.0f - t;
        const float step = std::floor(t * kShakeVibrato);
        const float angle = eng::Random::Range(0.0f, 6.2831853f) + step;
        const glm::vec3 offset{std::cos(angle) * strength.x * fade, std::sin(angle) * strength.y * fade,
                               0.0f};
        // The offset starts from the rest position, not from where the node is now, so shakes do
        // not add up, and the last step puts the box back exactly. At t 0.5 the fade is 0.5, so a
        // strength of 20 moves it by at most 10.
        n->SetLocalPosition(t >= 1.0f ? *home : *home + offset);
    });
}

void UIFrmBaoXiang::BuildSequence() {
    eng::Node* box = rewardBox ? rewardBox->node() : nullptr;
    eng::Node* glow = rewardGuang ? rewardGuang->node() : nullptr;
    eng::Node* item = rewardItem ? rewardItem->node() : nullptr;
    eng::Node* desc = rewardItemDesc ? rewardItemDesc->node() : nullptr;
    eng::Node* ok = GrownPart(rewardBtnOk);
    // The steps below use these nodes without further checks, so the scene is built with the full
    // set or not at all.
    if (!box || !glow || !item || !desc || !ok) return;
    // Taken before the first shake, while the box still stands at its authored place.
    rewardBoxHome = box->localPosition();
    eng::Sequence s = eng::Sequence::Create();
    // The steps add up to about 2 seconds: the box has grown at 0.6, the shakes end at 1.0 and
    // 1.6, the box opens at 1.6, glow, prize, text and button have grown together by 1.9, and the
    // callback runs at 2.0. With auto-kill off the finished sequence stays alive, so ShowReward
    // can restart it.
    s.AppendInterval(0.1f)
        .Append(eng::Tween::Scale(box, glm::vec3(2.0f), 0.5f).From(glm::vec3(0.0f)))
        .AppendInterval(0.1f)
        .Append(Shake(box, {20, 40, 0}, 0.3f))
        .AppendInterval(0.1f)
        .Append(Shake(box, {40, 20, 0}, 0.5f).OnComplete([this] { setRewardItem(true); }))
        .AppendInterval(0.1f)
        .Append(eng::Tween::Scale(glow, glm::vec3(2.0f), 0.2f).From(glm::vec3(0.0f)))
        .Join(eng::Tween::Scale(item, glm::vec3(1.0f), 0.2f).From(glm::vec3(0.0f)))
        .Join(eng::Tween::Scale(desc, glm::vec3(1.0f), 0.2f).From(glm::vec3(0.0f)))
        .Join(eng::Tween::Scale(ok, glm::vec3(1.0f), 0.2f).From(glm::vec3(0.0f)))
        .AppendInterval(0.1f)
        .AppendCallback([this, glow] {
            // HideReward kills the turn, so the next scene normally makes a new one; a turn still
            // alive is restarted instead of doubled.
            if (!guangTween.IsAlive()) {
                guangTween = eng::Tween::Value(glow, 0.0f, -360.0f, kGlowTurnSeconds,
                                               [glow](float z) {
                                                   glow->SetLocalEuler({0.0f, 0.0f, z});
                                               })
                                 .SetEase(eng::Ease::Linear)
                                 .SetLoops(-1)
                                 .SetAutoKill(false);
            } else {
                guangTween.Restart();
            }
            setMainItemList();
            // The cards are visible again behind the scene, so the flag is held until ShowItem
            // lays out the next prizes; a press before that sends no second opening.
            BaoXiangManager::Self().SetIsReqGetReward(true);
        })
        .SetAutoKill(false);
    mySequence = s;
}

void UIFrmBaoXiang::ShowReward(int idx, const BaoXiangBoxPrize& boxPrize) {
    rewardIdx = idx;
    // Kept as members because the sequence reads them later, when this call has returned. This
    // also lets one sequence serve each new prize.
    rewardBoxPrize = boxPrize;
    const BaoXiangBoxInfo* box = BaoXiangManager::Self().getBoxInfoCurRoom();
    rewardRoomId = BoxNumber(box ? box->roomid : 0);
    rewards::SetShown(RewardContent, true);
    BackColliderResize(RewardBackCollider.get());
    setRewardItem(false);
    // The sequence grows each part from 0 at its own time; without this, parts whose turn comes
    // later would stand there at full size until then.
    for (eng::Node* n : {rewardBox ? rewardBox->node() : nullptr, rewardGuang ? rewardGuang->node() : nullptr,
                         rewardItem ? rewardItem->node() : nullptr,
                         rewardItemDesc ? rewardItemDesc->node() : nullptr, GrownPart(rewardBtnOk)})
        if (n) n->SetLocalScale(glm::vec3(0.0f));
    if (!mySequence || !mySequence->IsAlive())
        BuildSequence();
    else
        mySequence->Restart();
}

// Turns the cards over after an opening. The chosen card gets the prize won and the others get the
// rest, handed out from the end of the list. With prizes A, B, C, D, prize B won on card 0, cards
// 1, 2 and 3 show D, C and A.
void UIFrmBaoXiang::setMainItemList() {
    const auto& m = BaoXiangManager::Self();
    if (!m.BoxPrizeData || !rewardBoxPrize) return;
    std::vector<BaoXiangBoxPrize> rest;
    for (const auto& p : m.BoxPrizeData->list)
        if (p.item != rewardBoxPrize->item || p.val != rewardBoxPrize->val) rest.push_back(p);
    std::size_t next = rest.size();
    for (std::size_t i = 0; i < ItemList.size(); ++i) {
        UIBaoXiangItem* card = ItemList[i].get();
        if (!card) continue;
        if (static_cast<int>(i) == rewardIdx) {
            card->Show(rewardIdx, *rewardBoxPrize, false, false);
        } else if (next > 0) {
            card->Show(static_cast<int>(i), rest[--next], false, false);
        }
        // A card left without a prize keeps its closed face; all of them are disabled.
        card->SetBtnState(false);
    }
}

void UIFrmBaoXiang::btnRewardOK() {
    // The button is there before it has grown: a press during the scene would lay the cards out
    // again while the scene still ends by holding the open-box flag.
    if (mySequence && mySequence->IsPlaying()) return;
    HideReward();
    // Sent even if HideReward has just closed the panel: the reply leads to ShowItem, which
    // releases the open-box flag.
    BaoXiangManager::Self().getBoxPrize(true);
}

void UIFrmBaoXiang::HideReward() {
    rewards::SetShown(RewardContent, false);
    if (guangTween.IsAlive()) guangTween.Kill();
    // The opening may have used up the day's last box; the whole panel then closes with the scene.
    if (BaoXiangManager::Self().IsOverMaxTime()) Hide();
}

void UIFrmBaoXiang::btnRefresh() {
    auto& m = BaoXiangManager::Self();
    // A box that is ready has to be opened before its prizes can be changed.
    if (m.Done >= m.Need) {
        rewards::ShowTip(kOpenFirst, kOpenFirstSeconds);
        return;
    }
    // The manager's refresh has no flag of its own, so this one keeps a second press from sending
    // a second request.
    if (refreshing) return;
    refreshing = true;
    m.refresh();
}

void UIFrmBaoXiang::RefreshCallback(int ret, const std::string& msg) {
    // Lowered for failures as well, so the player can try again. The cards then stay as they were.
    refreshing = false;
    if (ret != 0) {
        rewards::ShowModal(msg);
        return;
    }
    ShowCallback(true);
}

// ---- item details

void UIFrmBaoXiang::ShowDetail(int idx) {
    const auto& m = BaoXiangManager::Self();
    // The range is checked while idx is still signed; cast first, a negative index would become a
    // huge one.
    if (!m.BoxPrizeData || idx < 0 || idx >= static_cast<int>(m.BoxPrizeData->list.size())) return;
    const auto& prize = m.BoxPrizeData->list[static_cast<std::size_t>(idx)];
    const SrcItemConfig* items = GameConfig::SrcItemList();
    // Without a loaded item table there are no details either, and the view stays closed.
    const ItemSrc* item = items ? items->GetSrcItemById(prize.item) : nullptr;
    if (!item) return;  // coin prizes have no details
    rewards::SetShown(DetailContent, true);
    BackColliderResize(DetailBackCollider.get());
    SetLabel(DetailItemName, item->SrcName);
    rewards::ShowItem(DetailItemIcon.get(), prize.item, kDetailItemWidth, true);
    SetLabel(DetailDesc, item->SrcDesc);
}

void UIFrmBaoXiang::btnCloseDetail() {
    rewards::SetShown(DetailContent, false);
}

void UIFrmBaoXiang::btnOkDetail() {
    rewards::SetShown(DetailContent, false);
}

}  // namespace mj
