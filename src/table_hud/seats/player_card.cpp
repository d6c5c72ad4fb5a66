/*
 * Fills the player card from the desk's record of one seat and sends the gifts chosen on it.
 * ShowPlayer keeps that record in currPlayer, paints what is known locally, runs OnDetails once on
 * the same data and then asks the server for more; OnDetails runs again for the reply. Late heads,
 * gift icons and replies are checked against currPlayer before they touch the card. Hide clears
 * currPlayer, so whatever needs the target has to run before it.
 */
#include "table_hud/seats/player_card.h"

#include <fmt/format.h>

#include <vector>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/io/record.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "table_hud/frame/toast.h"
#include "table_hud/seats/seat_panels.h"
#include "table_hud/table_link.h"
#include "web/arr_operations.h"
#include "web/friend_store.h"
#include "web/oper_www.h"

namespace mj {

namespace {
constexpr std::uint8_t kDetailRequest = 1;

// Sets a sprite only when the art has it, so a level beyond the pictures keeps the last one.
void SetSpriteIfAny(eng::UISprite* s, const std::string& name) {
    // A null sprite is skipped as well, so callers can pass the result of get() unchecked.
    if (s && eng::Sprites::Find(name)) s->SetSprite(name);
}

}  // namespace

std::string WinRateText(std::int64_t wins, std::int64_t losses) {
    const std::int64_t games = wins + losses;
    const float rate = games > 0 ? static_cast<float>(wins) / static_cast<float>(games) : 0.0f;
    return fmt::format("{:.1f}%", rate * 100.0f);
}

// The static local makes the registration run once, however often this is called.
void RegisterPlayerCard() {
    static const bool done = eng::UITypes::Register<uiUserfrm>(
        "uiUserfrm",
        [](uiUserfrm& c, eng::FieldReader& f) {
            f.Child("txtID", c.txtID, "card/id");
            f.Child("txtNick", c.txtNick, "card/nick");
            f.Child("txtCoin", c.txtCoin, "card/coin");
            f.Child("txtCharm", c.txtCharm, "card/charm");
            f.Child("txtQianmin", c.txtQianmin, "card/sign");
            f.Child("txtShenlv", c.txtShenlv, "card/rate");
            f.Child("txtPanshu", c.txtPanshu, "card/games");
            f.Child("headImg", c.headImg, "card/head");
            f.Child("headWeb", c.headWeb, "card/head/web");
            f.Child("vipLevel", c.vipLevel, "card/vip");
            f.Child("spCharm", c.spCharm, "card/charmLevel");
            f.Child("imglv", c.imglv, "card/level");
            for (std::size_t i = 0; i < uiUserfrm::kStars; ++i) {
                f.Child("star" + std::to_string(i), c.starlv[i], "card/stars/s" + std::to_string(i));
            }
            for (std::size_t i = 0; i < uiUserfrm::kGiftSlots; ++i) {
                f.Child("gift" + std::to_string(i), c.imgRecGift[i], "card/gifts/g" + std::to_string(i));
                f.Child("giftNum" + std::to_string(i), c.txtRecGift[i],
                        "card/gifts/g" + std::to_string(i) + "/n");
            }
            f.Child("btns", c.btns, "card/btns");
            f.Child("carTrans", c.carTrans, "card/car");
            f.Child("noCar", c.noCar, "card/noCar");
        },
        {{"sm_flower_click", &uiUserfrm::sm_flower_click},
         {"sm_egg_click", &uiUserfrm::sm_egg_click},
         {"sm_nospeak_click", &uiUserfrm::sm_nospeak_click},
         {"sm_close_click", &uiUserfrm::sm_close_click}});
    (void)done;
}

void uiUserfrm::Awake() {
    TakeSelf(this);
    // Gift slots start inactive, and OnDetails takes an inactive slot as one that still needs its
    // picture.
    for (auto& g : imgRecGift) {
        if (auto* s = g.get()) s->node()->SetActive(false);
    }
    node()->SetActive(false);
    // The callback holds a Ref and not the bare pointer, so an icon that arrives after the card is
    // gone is dropped.
    icons_.Items([self = eng::Ref<uiUserfrm>(this)](const ItemSrc& arrived) {
        if (auto* card = self.get()) card->OnIcon(arrived);
    });
}

// Runs for each item icon that arrives, whichever item it belongs to. Only a visible slot that
// holds this item and has no texture yet takes it; while the card is hidden nothing is done, and
// the next OnDetails fills the slot.
void uiUserfrm::OnIcon(const ItemSrc& arrived) {
    if (!currPlayer || !node()->activeInHierarchy()) return;
    for (std::size_t i = 0; i < giftIds_.size(); ++i) {
        auto* img = imgRecGift[i].get();
        if (img && giftIds_[i] == arrived.Srcid && img->node()->activeSelf() && !img->texture())
            ResHelper::ShowPicture(*img, arrived.GetItemIco());
    }
}

void uiUserfrm::ShowPlayer(int playerindex) {
    Player* p = Desk::At(playerindex);
    if (!p) return;
    // Index 0 is the local player, the one SendGift takes the gift from, so the own card has no
    // gift buttons.
    if (auto n = btns.lock()) n->SetActive(playerindex != 0);
    currUseritem = static_cast<std::uint8_t>(playerindex);
    // Has to be set before the head is requested and before OnDetails below, since both work from
    // currPlayer.
    currPlayer = p;
    node()->SetActive(true);
    if (auto* l = txtID.get()) l->SetText(std::to_string(p->Uid()));
    if (auto* l = txtNick.get()) l->SetText(p->Nick());
    if (auto* l = txtCoin.get()) l->SetText(std::to_string(p->GetCoin(CoinKind::kCoin)));
    eng::Ref<uiUserfrm> self(this);
    // The uploaded head may arrive after the card was closed or opened for someone else; comparing
    // the uid at that moment keeps a stale picture off the card.
    ShowSeatHead(*p, headImg.get(), headWeb.get(), [self](std::int32_t uid) {
        const uiUserfrm* card = self.get();
        return card && card->currPlayer && card->currPlayer->Uid() == uid;
    });
    const int vip = p->VipInfo ? p->VipInfo->VipLevel : 0;
    if (auto* v = vipLevel.get()) {
        v->node()->SetActive(vip > 0);
        SetSpriteIfAny(v, "table_hud/num" + std::to_string(vip));
    }
    if (auto* l = txtShenlv.get()) l->SetText(WinRateText(p->GameWinNum(), p->GameLoseNum()));
    if (auto* l = txtPanshu.get()) l->SetText(std::to_string(p->GameWinNum() + p->GameLoseNum()));
    if (auto* l = txtQianmin.get()) l->SetText(p->Autograph());
    const std::int64_t growth = p->GetCoin(CoinKind::kGrowth);
    // The pictures count from 1: a level of 0 asks for "table_hud/lv1".
    SetSpriteIfAny(imglv.get(), "table_hud/lv" + std::to_string(GameSDK::GetVipLevelByCoin6(growth) + 1));
    // The stars show the step within a group of five levels. Level 7 gives k = 2 and lights stars
    // 0 to 2; level 5 gives k = 0 and lights one.
    const int k = GameSDK::GetVIPLevel(growth) % kStars;
    for (int i = 0; i < kStars; ++i) {
        if (auto* s = starlv[static_cast<std::size_t>(i)].get()) s->SetEnabled(i <= k);
    }
    ShowCar(*p);
    // Fills charm and gifts from the local record at once, so the card is not left with the
    // previous player's values until the server answers.
    OnDetails(1, *p);
    if (auto* w = TableLinks::Wire()) w->SendMsg_3_7(kDetailRequest, p->Uid(), p->Siteid());
}

void uiUserfrm::ShowCar(const Player& p) {
    if (auto n = noCar.lock()) n->SetActive(p.MotoringID <= 0);
    auto parent = carTrans.lock();
    ResHelper::Self().ShowCarIn(carArr, p.MotoringID, parent.get(), kCarSize, kCarSize, kCarFrame, kCarFrame);
}

// Coins and charm are reread from the shown player's own record, whoever the reply is about; the
// gift slots change only when the uids match.
void uiUserfrm::OnDetails(int /*ret*/, const Player& player) {
    Player* p = currPlayer;
    if (!p) return;
    if (auto* l = txtCharm.get()) l->SetText(std::to_string(p->GetCoin(CoinKind::kCharm)));
    SetSpriteIfAny(spCharm.get(), "table_hud/num" + std::to_string(p->MeiliLevel()));
    if (auto* l = txtCoin.get()) l->SetText(std::to_string(p->GetCoin(CoinKind::kCoin)));
    if (player.Uid() != p->Uid()) return;
    struct Line {
        int id;
        int count;
    };
    // Each catalogue gift gets a line, with count 0 if none was received, so a slot stands for the
    // same gift whichever player is shown. This is why a slot can keep its first picture.
    std::vector<Line> lines;
    if (const auto* items = GameConfig::SrcItemList()) {
        for (const auto& def : items->ItemList) {
            if (def.SrcType != kGiftKind) continue;
            const ItemSrc* got = p->Bag.GetRevItemCountByID(def.Srcid);
            lines.push_back({def.Srcid, got ? got->Count : 0});
        }
    }
    if (auto* l = txtQianmin.get()) l->SetText(p->Autograph());
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kShownGifts); ++i) {
        auto* img = imgRecGift[i].get();
        if (!img) continue;
        // A slot keeps the picture it got first; one shown while its icon was still downloading
        // takes the icon when it arrives (OnIcon), or, if the card was hidden then, here.
        giftIds_[i] = lines[i].id;
        if (!img->node()->activeSelf() || !img->texture()) {
            // The list needs no null check here: lines has entries only if the catalogue was found
            // above.
            const ItemSrc* def = GameConfig::SrcItemList()->GetSrcItemById(lines[i].id);
            ResHelper::ShowPicture(*img, def ? def->GetItemIco() : nullptr);
        }
        if (auto* l = txtRecGift[i].get()) l->SetText("x" + std::to_string(lines[i].count));
    }
}

void uiUserfrm::Hide() {
    node()->SetActive(false);
    currUseritem = 0;
    currPlayer = nullptr;
}

// Sends one piece of the item if the local player owns any, else opens the purchase for it. A
// target whose Enable is off gets only a toast, before the bag is looked at.
void uiUserfrm::SendGift(int itemid) {
    Player* target = currPlayer;
    if (!target) return;
    auto* w = TableLinks::Wire();
    if (!target->Enable) {
        ShowToast(ConstString::Texts().strNoPlayer, kToastSeconds);
        return;
    }
    Player* me = Desk::At(0);
    ItemSrc* owned = me ? me->Bag.FindItem(itemid) : nullptr;
    if (owned && owned->Count > 0) {
        if (w) w->SendMsg_2_74(itemid, 1, 0, target->Uid(), target->Siteid(), "");
    } else if (w) {
        w->ShowBuyItem(itemid, kShopCoinType);
    }
}

void uiUserfrm::OnFriendReply(const std::string& jsontext, int oper, const std::string& /*fuid*/,
                              const std::string& /*sms*/) {
    if (oper != kAddFriendOper) return;
    const Player* p = currPlayer;
    // The card may have been closed before the answer came; the reply is then read with an empty
    // id and nick, and its message is still shown.
    const auto answer = web::OperWWW::AddFriendReply(jsontext, p ? std::to_string(p->Uid()) : std::string(),
                                                     p ? p->Nick() : std::string());
    if (!answer) return;
    ShowToast(answer->msg, kToastSeconds);
    if (answer->added) Hide();
}

// The gift goes out first, because Hide clears the target that SendGift reads. The egg and mute
// handlers keep the same order.
void uiUserfrm::sm_flower_click() {
    SendGift(kFlower);
    Hide();
}

void uiUserfrm::sm_egg_click() {
    SendGift(kEgg);
    Hide();
}

void uiUserfrm::sm_nospeak_click() {
    SendGift(kMute);
    Hide();
}

}  // namespace mj
