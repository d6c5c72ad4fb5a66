/*
 * Shows the three seats at the table: avatar panels that fly in and out, their markers, score
 * popups and voice icons, and the gift animations between seats. uiUserinfo checks the seat index
 * and passes calls on to the uiUserItem of that seat, while a click on an avatar goes back through
 * it to the player card. uiEffObj pairs a giver with a receiver and lets the giver's uiUserEff run
 * the animation. Voice and gift tasks run on a host that can outlive these panels, so they check a
 * Ref to their owner after each wait.
 */
#include "table_hud/seats/seat_panels.h"

#include "data/res_helper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "table_hud/frame/screen_edge.h"
#include "table_hud/long_task_host.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/player_card.h"
#include "table_hud/table_link.h"
#include "ui/hall/head_picture.h"

namespace mj {

namespace {

// The item ids that the card's gift buttons send; Play accepts no others, and Run picks its
// pictures by them.
constexpr int kFlower = 5, kEgg = 6, kMute = 4;
constexpr float kLabelRise = 40.0f;
constexpr float kLabelFade = 1.0f;
constexpr float kFlowerStays = 1.0f;
constexpr float kSheetLinger = 0.3f;

}  // namespace

// The lambda behind the static local runs once, so repeated calls do not register the types again.
void RegisterSeatPanels() {
    static const bool done = [] {
        eng::UITypes::Register<uiUserItem>("uiUserItem",
                                           [](uiUserItem& c, eng::FieldReader& f) {
                                               f.Child("lbNick", c.lbNick, "nick");
                                               f.Child("lbCoin", c.lbCoin, "coin");
                                               f.Child("imgHead", c.imgHead, "head");
                                               f.Child("imgWeb", c.imgWeb, "head/web");
                                               f.Child("icoVip", c.icoVip, "head/icoVip");
                                               f.Child("vipLv", c.vipLv, "head/icoVip/vipLv");
                                               f.Child("ico", c.ico, "head/ico");
                                               f("haveCar", c.haveCar);
                                               // The car root is looked up only for seats with
                                               // haveCar set, so that flag has to be read before
                                               // this line.
                                               if (c.haveCar) f.Child("rootTrans", c.rootTrans, "car");
                                               f("from", c.trFrom);
                                               // Records whether the template gave a start pose.
                                               // Without one, trFrom follows the rest pose in
                                               // TakePoses and in the shift handler.
                                               c.hasFrom = f.Has("from");
                                           },
                                           {{"sm_userClick", &uiUserItem::sm_userClick}});
        eng::UITypes::Register<uiUserinfo>("uiUserinfo", [](uiUserinfo& c, eng::FieldReader& f) {
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string s = std::to_string(i);
                f.Child("user" + s, c.userArr[i], "user" + s);
                f.Child("piaofen" + s, c.userPiaofen[i], "piaofen" + s);
                f.Child("dingque" + s, c.dingQueArr[i], "mark" + s);
                f.Child("laba" + s, c.labas[i], "voice" + s);
            }
        });
        eng::UITypes::Register<uiUserEff>("uiUserEff", [](uiUserEff& c, eng::FieldReader& f) {
            for (std::size_t i = 0; i < uiUserEff::kObjects; ++i) {
                f.Child("obj" + std::to_string(i), c.objArr[i], "obj" + std::to_string(i));
            }
            f.Child("transRec", c.transRec, "rec");
            f.Child("transSend", c.transSend, "send");
            f.Child("piaofen", c.piaofen, "rec/charm");
        });
        eng::UITypes::Register<uiEffObj>("uiEffObj", [](uiEffObj& c, eng::FieldReader& f) {
            for (std::size_t i = 0; i < 3; ++i)
                f.Child("eff" + std::to_string(i), c.userArr[i], "eff" + std::to_string(i));
        });
        return true;
    }();
    (void)done;
}

// --- one avatar ---

void uiUserItem::Awake() {
    // A seat pinned to a side of the screen takes its rest pose along when the side moves.
    if (auto* edge = node()->GetComponent<ScreenEdge>()) {
        eng::Ref<uiUserItem> self(this);
        (void)edge->onShift.Subscribe([self](glm::vec2 move) {
            auto* u = self.get();
            // Before the first TakePoses there is no rest pose to move; it will be read later,
            // with the shift already in the node's position.
            if (!u || !u->hasTo_) return;
            u->trTo_ += glm::vec3(move, 0.0f);
            // A start pose given by the template stays where it is; one copied from the rest pose
            // has to move with it, or the two would drift apart.
            if (!u->hasFrom) u->trFrom += glm::vec3(move, 0.0f);
        });
    }
}

void uiUserItem::TakePoses() {
    // The template places the node after its components are made, so the pose is read on first use.
    if (hasTo_) return;
    if (auto* edge = node()->GetComponent<ScreenEdge>()) edge->Apply();  // the pose on this screen
    // Set only after Apply, so that a shift raised during it is ignored by the handler in Awake
    // and not added on top of the position read next.
    hasTo_ = true;
    trTo_ = node()->localPosition();
    if (!hasFrom) trFrom = trTo_;
}

// Flies the panel in only if it is not already shown; a repeated call just refreshes the data.
// Hide resets haveShow, so the next call flies in again.
void uiUserItem::ShowUser(int playerIndex) {
    TakePoses();
    node()->SetActive(true);
    if (!haveShow) {
        // A fly-out may still be running on this node, and would pull against the new move.
        eng::Tween::KillAll(node());
        node()->SetLocalPosition(trFrom);
        eng::Tween::MoveLocal(node(), trTo_, kFlySeconds).SetDelay(kInDelay).SetEase(eng::Ease::OutBack);
        haveShow = true;
    }
    SetUser(playerIndex);
}

// With ani and a live flyTo the panel flies there and is switched off on arrival; otherwise it
// goes at once. Both ways put the node back at its rest pose, so a later show does not start from
// the fly-out target.
void uiUserItem::Hide(bool ani) {
    TakePoses();
    // Cleared at the start of the flight, not at its end, so a ShowUser during the fly-out brings
    // the panel back.
    haveShow = false;
    eng::Tween::KillAll(node());
    auto to = flyTo.lock();
    if (!ani || !to) {
        node()->SetLocalPosition(trTo_);
        node()->SetActive(false);
        return;
    }
    eng::Ref<uiUserItem> self(this);
    eng::Tween::Move(node(), to->position(), kFlySeconds).OnComplete([self] {
        if (auto* u = self.get()) {
            u->node()->SetActive(false);
            u->node()->SetLocalPosition(u->trTo_);
        }
    });
}

// The index is stored even if the desk has no player there; the labels then keep their old
// contents.
void uiUserItem::SetUser(int playerIndex) {
    currPlayerIndex = playerIndex;
    Player* p = Desk::At(playerIndex);
    if (!p) return;
    if (auto* l = lbNick.get()) l->SetText(p->Nick());
    if (auto* l = lbCoin.get()) l->SetText(ShortCoinText(p->GetCoin(CoinKind::kCoin)));
    const int vip = p->VipInfo ? p->VipInfo->VipLevel : 0;
    if (auto n = icoVip.lock()) n->SetActive(vip > 0);
    // The plain icon and the VIP badge exclude each other: level 0 shows the first, level 1 and up
    // the second.
    if (auto n = ico.lock()) n->SetActive(vip <= 0);
    if (auto* l = vipLv.get()) l->SetText(std::to_string(vip));
    eng::Ref<uiUserItem> self(this);
    // A late picture is taken only if the panel still exists, still shows this seat, and the same
    // uid still sits there. The player is looked up afresh, since the seat may have changed hands
    // during the download.
    ShowSeatHead(*p, imgHead.get(), imgWeb.get(), [self, playerIndex](std::int32_t uid) {
        const uiUserItem* item = self.get();
        const Player* now = Desk::At(playerIndex);
        return item && item->currPlayerIndex == playerIndex && now && now->Uid() == uid;
    });
    if (haveCar) ShowCar(p->MotoringID);
}

void uiUserItem::ShowCar(int car) {
    auto parent = rootTrans.lock();
    ResHelper::Self().ShowCarIn(carArr, car, parent.get(), kCarSize, kCarSize);
}

// Shows the built-in head at once and lays the uploaded one over it when it arrives. The overlay
// is hidden first, so without an upload, without a fetcher or after a failed download the built-in
// head stays visible. An empty stillShows accepts any picture whose target still exists.
void ShowSeatHead(const Player& p, eng::UISprite* sprite, eng::UITexture* web,
                  std::function<bool(std::int32_t uid)> stillShows) {
    if (sprite) sprite->SetSprite(HeadSprite(p.TouX()));
    if (!web) return;
    web->node()->SetActive(false);
    if (p.Newhead.empty() || !HeadPictures::fetch) return;
    eng::Ref<eng::UITexture> target(web);
    // Copied out because the callback may run after the reference p has ended.
    const std::int32_t uid = p.Uid();
    HeadPictures::fetch(p.Newhead, uid,
                        [target, uid, stillShows = std::move(stillShows)](std::shared_ptr<eng::Texture> tex) {
                            eng::UITexture* w = target.get();
                            if (!tex || !w || (stillShows && !stillShows(uid))) return;
                            w->SetTexture(std::move(tex));
                            w->node()->SetActive(true);
                        });
}

// The stored index goes through uiUserinfo to uiUserfrm, which does nothing if the desk has no
// player there.
void uiUserItem::sm_userClick() {
    if (auto* info = uiUserinfo::Self()) info->ShowUserFrm(currPlayerIndex);
}

// --- the three seats ---

void uiUserinfo::Awake() {
    TakeSelf(this);
    Init();
    Hide();
}

void uiUserinfo::Init() {
    for (auto& l : dingQueArr) {
        if (auto* label = l.get()) label->node()->SetActive(false);
    }
    Hide();
    for (auto& v : labas) {
        if (auto n = v.lock()) n->SetActive(false);
    }
}

void uiUserinfo::Hide() {
    for (auto& u : userArr) {
        if (auto* item = u.get()) item->Hide(false);
    }
}

// The panel is shown before ShowMarker runs, because the marker appears only over an active panel.
void uiUserinfo::ShowUserInfo(std::uint8_t playerIdx) {
    if (playerIdx >= 3) return;
    if (auto* u = userArr[playerIdx].get()) u->ShowUser(playerIdx);
    if (auto n = labas[playerIdx].lock()) n->SetActive(false);
    ShowMarker(playerIdx);
}

// Brings back the panels only; unlike ShowUserInfo it leaves voice icons and markers as they are.
void uiUserinfo::Reconnect() {
    for (std::uint8_t i = 0; i < 3; ++i) {
        if (auto* u = userArr[i].get()) u->ShowUser(i);
    }
}

void uiUserinfo::SetUserInfo(std::uint8_t playerIdx) {
    if (playerIdx >= 3) return;
    if (auto* u = userArr[playerIdx].get()) u->SetUser(playerIdx);
}

void uiUserinfo::HideUser(std::uint8_t playerIdx, bool isAni) {
    if (playerIdx >= 3) return;
    if (auto* u = userArr[playerIdx].get()) u->Hide(isAni);
    // Hidden directly and not through ShowMarker: during an animated hide the panel stays active
    // until it lands, so ShowMarker would still find it and keep the marker up.
    if (auto* l = dingQueArr[playerIdx].get()) l->node()->SetActive(false);
}

void uiUserinfo::ShowUserFrm(int pindex) {
    if (auto* card = uiUserfrm::Self()) card->ShowPlayer(pindex);
}

void uiUserinfo::ShowUserBei() {
    for (std::size_t i = 0; i < dingQueArr.size(); ++i) ShowMarker(i);
}

// Sets the text of the seat's marker, not a popup; the overload with a score makes the popup. An
// empty text hides the marker.
void uiUserinfo::ShowPiaoFen(const std::string& pf2, int idx) {
    if (idx < 0 || idx >= 3) return;
    if (auto* l = dingQueArr[static_cast<std::size_t>(idx)].get()) l->SetText(pf2);
    ShowMarker(static_cast<std::size_t>(idx));
}

void uiUserinfo::ShowMarker(std::size_t seat) {
    auto* label = dingQueArr[seat].get();
    if (!label) return;
    // The marker is a badge on its seat's panel: it has a plate of its own, so an empty one would
    // be a blank tag, and one shown while the panel is away would hang over the start screen.
    const auto* panel = userArr[seat].get();
    label->node()->SetActive(!label->text().empty() && panel && panel->node()->activeSelf());
}

void uiUserinfo::ShowPiaoFen(int playerIndex, const std::string& huxing, std::int64_t fen) {
    if (playerIndex < 0 || playerIndex >= 3) return;
    if (auto n = userPiaofen[static_cast<std::size_t>(playerIndex)].lock())
        uiFenItem::Show(n.get(), huxing, fen);
}

// Takes down popups that are still rising. Every child of the anchors is destroyed, so nothing
// lasting may be parented there.
void uiUserinfo::Clear_PiaoFen() {
    for (auto& a : userPiaofen) {
        auto n = a.lock();
        if (!n) continue;
        for (const auto& child : n->children()) child->Destroy();
    }
}

// Turns a gang into score popups that add up to zero. The low four bits of gangbei are a power of
// two, the high four the site of the payer. With gangbei 0x12 and a stake of 10, u is 4: AGANG
// takes 80 from both others and gives 160, BGANG takes 40 from each and gives 80, and MGANG moves
// 80 from the player at site 1 alone.
void uiUserinfo::ShowGangfen(std::uint8_t playerIndex, int oper, std::uint8_t gangbei) {
    auto* flow = TableLinks::Flow();
    if (playerIndex >= 3 || !flow) return;
    const std::int64_t u = std::int64_t{1} << (gangbei & 0x0f);
    const std::int64_t d = flow->currDeskData().DeskDijin;
    // Adding 1 and 2 modulo 3 gives the two other seats: for seat 2 they are 0 and 1.
    const int others[2] = {(playerIndex + 1) % 3, (playerIndex + 2) % 3};
    switch (static_cast<PaiOper>(oper)) {
        case PaiOper::OPER_AGANG:
        case PaiOper::OPER_BGANG: {
            const std::int64_t a = (static_cast<PaiOper>(oper) == PaiOper::OPER_AGANG ? 2 : 1) * u * d;
            for (int o : others) ShowPiaoFen(o, -a);
            ShowPiaoFen(playerIndex, 2 * a);
            break;
        }
        case PaiOper::OPER_MGANG: {
            const std::uint8_t payer = Desk::GetPlayerIndexBySiteId(static_cast<std::uint8_t>(gangbei >> 4));
            if (payer >= 3) return;  // a payer the desk does not seat: no popups at all
            const std::int64_t a = 2 * u * d;
            ShowPiaoFen(playerIndex, a);
            ShowPiaoFen(payer, -a);
            break;
        }
        default:
            break;
    }
}

void uiUserinfo::ShowYuYin(int site) {
    if (site < 0 || site >= 3) return;
    const auto s = static_cast<std::size_t>(site);
    if (auto n = labas[s].lock()) n->SetActive(true);
    // A new voice restarts the countdown; the earlier task would otherwise hide the icon too soon.
    StopTask(voiceTasks_[s]);
    // On the form manager, so that an icon shown as the table is hidden still goes: a player
    // back in the same hand would otherwise see the seat speaking until the next deal.
    voiceTasks_[s] = LongTaskHost(*this).StartTask(HideVoiceLater(site));
}

eng::Task uiUserinfo::HideVoiceLater(int site) {
    eng::Ref<uiUserinfo> self(this);  // the task outlives the panels when the table is unloaded
    co_await eng::Seconds(kVoiceSeconds);
    if (!self) co_return;
    if (auto n = labas[static_cast<std::size_t>(site)].lock()) n->SetActive(false);
}

// --- gifts ---

void uiEffObj::Awake() {
    TakeSelf(this);
    for (auto& u : userArr) {
        if (auto* e = u.get()) e->Hide();
    }
}

// Nothing plays unless both seats are valid and bound. The score label belongs to the receiver but
// is animated by the giver's task; with val 0 no label is passed on and the gift plays without
// one.
void uiEffObj::ShowEff(int use_idx, int rec_idx, int itemid, int val) {
    if (use_idx < 0 || use_idx >= 3 || rec_idx < 0 || rec_idx >= 3) return;
    auto* giver = userArr[static_cast<std::size_t>(use_idx)].get();
    auto* receiver = userArr[static_cast<std::size_t>(rec_idx)].get();
    if (!giver || !receiver) return;
    eng::UILabel* label = nullptr;
    if (val != 0) {
        label = receiver->piaofen.get();
        // to_string writes the minus itself, so only gains need a sign added: 5 reads "+5", -5
        // reads "-5".
        if (label) label->SetText(val > 0 ? "+" + std::to_string(val) : std::to_string(val));
    }
    auto rec = receiver->transRec.lock();
    giver->Play(rec.get(), itemid, label);
}

void uiUserEff::Hide() {
    for (auto& o : objArr) {
        if (auto n = o.lock()) n->SetActive(false);
    }
    if (auto* l = piaofen.get()) l->node()->SetActive(false);
}

// Each giver has one animation at a time: a new gift stops the one before. An unknown item or a
// missing receiver only hides the pictures.
void uiUserEff::Play(eng::Node* tRec, int itemid, eng::UILabel* meilFen) {
    if (!tRec || (itemid != kFlower && itemid != kEgg && itemid != kMute)) {
        Hide();
        return;
    }
    StopTask(task_);
    // On the form manager: a gift in flight when the table is hidden plays out unseen and unheard,
    // and takes its pictures down, rather than hanging over the table when it shows again.
    task_ = LongTaskHost(*this).StartTask(Run(tRec->ref(), itemid, eng::Ref<eng::UILabel>(meilFen)));
}

// Grows the gift at the giver, flies it to the receiver, then swaps it for the landing picture and
// lets the label rise and fade. A flower just stays for a while; egg and mute play a sheet of
// frames.
eng::Task uiUserEff::Run(eng::NodeRef recRef, int itemid, eng::Ref<eng::UILabel> labelRef) {
    eng::Ref<uiUserEff> self(this);  // the task outlives the seat effect when the table is unloaded
    // objArr holds the flying pictures at 0, 1 and 4 and the landing ones at 2, 3 and 5, for
    // flower, egg and mute in that order.
    const std::size_t fly = itemid == kFlower ? 0 : itemid == kEgg ? 1 : 4;
    const std::size_t land = itemid == kFlower ? 2 : itemid == kEgg ? 3 : 5;
    // A run stopped halfway leaves its pictures up, so they are cleared before this one starts.
    Hide();
    auto flying = objArr[fly].lock();
    auto landing = objArr[land].lock();
    auto rec = recRef.lock();
    auto send = transSend.lock();
    if (!flying || !landing || !rec || !send) co_return;
    flying->SetActive(true);
    flying->SetPosition(send->position());
    flying->SetLocalScale(glm::vec3(0.1f));
    landing->SetPosition(rec->position());
    eng::Tween::Scale(flying.get(), glm::vec3(1.0f), kGrowSeconds);
    // The delay equals the growing time, so the flight begins when the picture has its full size.
    eng::Tween::Move(flying.get(), rec->position(), kFlySeconds)
        .SetDelay(kGrowSeconds)
        .SetEase(eng::Ease::InOutQuad);
    if (auto* w = TableLinks::Wire()) w->PlaySound("eMove");
    if (auto* l = labelRef.get()) {
        // The previous gift left the label raised and faded out; place and alpha are reset here,
        // and it stays hidden until the landing.
        l->node()->SetActive(false);
        l->node()->SetLocalPosition({0, 0, 0});
        l->SetAlpha(1.0f);
    }
    co_await eng::Seconds(kLandAt);
    if (!self) co_return;
    // Takes down the flying picture. It has to come before the lines below, since Hide would also
    // switch off the landing picture and, for a gift to oneself, the label.
    Hide();
    landing->SetActive(true);
    if (auto* l = labelRef.get()) {
        l->node()->SetActive(true);
        eng::Tween::Fade(l->node(), 0.0f, kLabelFade);
        eng::Tween::MoveLocal(l->node(), {0, kLabelRise, 0}, kLabelFade);
    }
    if (itemid == kFlower) {
        if (auto* w = TableLinks::Wire(); w && node()->activeInHierarchy()) w->PlaySound("eFlower");
        co_await eng::Seconds(kFlowerStays);
        if (!self) co_return;
        Hide();
        co_return;
    }
    // Egg and mute share this sound and the frames below; the flower has already returned.
    if (auto* w = TableLinks::Wire(); w && node()->activeInHierarchy()) w->PlaySound("eEgg");
    auto* sheet = landing->GetComponent<eng::UITexture>();
    // Frame 5, for example, is column 1 of the second row: u 0.25, v 0.5. A landing picture
    // without a UITexture keeps the same timing but shows no frames.
    for (int k = 0; k < kFrames; ++k) {
        // A 4 x 2 sheet: the top row first, then the bottom row.
        if (sheet) sheet->SetUVRect({0.25f * static_cast<float>(k % 4), k < 4 ? 0.0f : 0.5f, 0.25f, 0.5f});
        co_await eng::Seconds(kFrameSeconds);
        if (!self) co_return;
    }
    // The last frame stays up a little longer before everything is hidden.
    co_await eng::Seconds(kSheetLinger);
    if (!self) co_return;
    Hide();
}

}  // namespace mj
