/*
 * Offers the player his claims and sends the one he picks. CheckOper starts a task that waits for
 * a running win query and then has ShowOper put up the buttons; a click looks up the matching
 * offer in the flow's current list and sends it, or opens the tile selector when several match.
 * Offers are read from the flow again on each use, so the selector's tiles carry only an index
 * into that list. generation_ ties the waiting task to the latest request. Ready panels, the
 * message line and the error tip work beside this.
 */
#include "table_hud/operation_bar/operation_bar.h"

#include <string>

#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/long_task_host.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {

// Indexed by OperButton, so the order here must follow those constants.
constexpr const char* kButtonPaths[OperButton::kAll] = {"btns/btnLiangdao", "btns/btnPeng", "btns/btnGang",
                                                        "btns/btnHu",       "btns/btnGuo",  "btns/btnCTing",
                                                        "btns/btnAnpu"};
// Enough for twelve kong choices, or four chows of three tiles.
constexpr int kSelectorTiles = 12;
const glm::vec3 kCountOffset{13.0f, -18.0f, -20.0f};

TableFlow* Flow() {
    return TableLinks::Flow();
}
TableWire* Wire() {
    return TableLinks::Wire();
}

}  // namespace

void RegisterOperationBar() {
    static const bool done = eng::UITypes::Register<uiGameOper>(
        "uiGameOper",
        [](uiGameOper& c, eng::FieldReader& f) {
            f.Child("objBtnArr", c.objBtnArr, "btns");
            for (int i = 0; i < OperButton::kAll; ++i) {
                f.Child(std::string("btn") + std::to_string(i), c.gameBtnArr[static_cast<std::size_t>(i)],
                        kButtonPaths[i]);
            }
            f.Child("objSelectShow", c.objSelectShow, "select");
            f.Child("operBack0", c.operBack[0], "select/back1");
            f.Child("operBack1", c.operBack[1], "select/back2");
            for (int s = 0; s < uiGameOper::kSeats; ++s) {
                const std::string panel = "ting" + std::to_string(s);
                f.Child(panel, c.objTingShow[static_cast<std::size_t>(s)], panel);
                f.Child(panel + "back1", c.tingBack[static_cast<std::size_t>(s)][0], panel + "/back1");
                f.Child(panel + "back2", c.tingBack[static_cast<std::size_t>(s)][1], panel + "/back2");
                f.Child(panel + "mark", c.TingArr[static_cast<std::size_t>(s)],
                        "tingMark" + std::to_string(s));
            }
            f.Child("message", c.message, "message");
            f.Child("messageLabel", c.messageLabel, "message/txt");
            f.Child("errTipsTxt", c.errTipsTxt, "errTips");
            f.Child("liangdao", c.liangdao, "liangdaoHint");
            f.Child("objDqueShow", c.objDqueShow, "dque");
            f("offsetX", c.offsetX);
        },
        {{"sm_guo_click", &uiGameOper::sm_guo_click},
         {"sm_peng_click", &uiGameOper::sm_peng_click},
         {"sm_gang_click", &uiGameOper::sm_gang_click},
         {"sm_chi_click", &uiGameOper::sm_chi_click},
         {"sm_hu_click", &uiGameOper::sm_hu_click},
         {"sm_Liangdao_click", &uiGameOper::sm_Liangdao_click},
         {"sm_Anpu_click", &uiGameOper::sm_Anpu_click},
         {"sm_Ting_MouseClick", &uiGameOper::sm_Ting_MouseClick}});
    (void)done;
}

void uiGameOper::Awake() {
    TakeSelf(this);
    eng::Ref<uiGameOper> self(this);
    // Selector tiles and the ready panels' tiles and counts, in child order.
    if (auto sel = objSelectShow.lock()) {
        for (int i = 0; i < kSelectorTiles; ++i) {
            eng::Node* n = sel->Find("tiles/t" + std::to_string(i));
            // The first missing name ends the search, while a child without a tile component is
            // skipped. The list therefore has no holes, but a slot may differ from the number in
            // the child's name.
            if (!n) break;
            auto* tile = n->GetComponent<Majiang>();
            if (!tile) continue;
            operPaiArr.emplace_back(tile);
            (void)tile->eventPai.Subscribe([self](Majiang* t, int way) {
                if (auto* bar = self.get()) bar->OperPai_Click(t, way);
            });
            tile->SetVisible(false);
        }
    }
    for (std::size_t s = 0; s < kSeats; ++s) {
        auto panel = objTingShow[s].lock();
        if (!panel) continue;
        for (std::size_t i = 0; i < kReadyTiles; ++i) {
            if (eng::Node* n = panel->Find("tiles/t" + std::to_string(i))) {
                // Unlike the selector's list, these keep the number from the child's name. A
                // missing tile leaves an empty reference that showTingArr passes over.
                tingPaiArr[s][i] = n->GetComponent<Majiang>();
                if (auto* tile = tingPaiArr[s][i].get()) tile->SetVisible(false);
            }
            // The counts stand on the tiles' corners, in a panel of their own drawn after them.
            if (eng::Node* n = panel->Find("counts/num" + std::to_string(i)))
                paiNumArr[s][i] = n->GetComponent<eng::UILabel>();
        }
    }
    // Hover over pung, kong and ready highlights what they would take.
    auto hover = [&](int button, void (uiGameOper::*in)(), void (uiGameOper::*out)()) {
        auto n = gameBtnArr[static_cast<std::size_t>(button)].lock();
        if (!n) return;
        (void)eng::UIEventListener::Get(n.get())->onHover.Subscribe([self, in, out](bool over) {
            if (auto* bar = self.get()) (bar->*(over ? in : out))();
        });
    };
    hover(OperButton::Pung, &uiGameOper::sm_peng_MouseIn, &uiGameOper::sm_Btn_MouseOut);
    hover(OperButton::Kong, &uiGameOper::sm_gang_MouseIn, &uiGameOper::sm_Btn_MouseOut);
    // Ready has its own way out: leaving it closes the ready panels, where leaving pung or kong
    // clears the highlight.
    hover(OperButton::Ready, &uiGameOper::sm_Ting_MouseIn, &uiGameOper::sm_Ting_MouseOut);
    // Seat 0 has no hover on its mark, since its panel opens from the ready button. Both other
    // marks share one handler for leaving, which closes all the panels.
    for (int s = 1; s < kSeats; ++s) {
        auto mark = TingArr[static_cast<std::size_t>(s)].lock();
        if (!mark) continue;
        auto in = s == 1 ? &uiGameOper::sm_Tingp1_MouseIn : &uiGameOper::sm_Tingp2_MouseIn;
        (void)eng::UIEventListener::Get(mark.get())->onHover.Subscribe([self, in](bool over) {
            if (auto* bar = self.get()) (bar->*(over ? in : &uiGameOper::sm_Ting_MouseOut))();
        });
    }
    if (auto* l = liangdao.get()) l->node()->SetActive(false);
    // Init does not touch the liangdao hint, which is why that is hidden separately just before.
    Init();
}

void uiGameOper::SetButton(int index, bool on) {
    if (auto n = gameBtnArr[static_cast<std::size_t>(index)].lock()) n->SetActive(on);
}

// Both flags count: Init hides the row as a whole and leaves most buttons' own flags on, so a
// button's flag alone does not tell whether it can be seen.
bool uiGameOper::ButtonShown(int index) const {
    auto n = gameBtnArr[static_cast<std::size_t>(index)].lock();
    auto row = objBtnArr.lock();
    return n && row && n->activeSelf() && row->activeSelf();
}

// Brings the bar back to its start state. The raised generation makes a waiting WaitAndShow drop
// its offers. Unlike Hide, this also takes down the ready marks and the row node itself.
void uiGameOper::Init() {
    ++generation_;
    if (auto* e = errTipsTxt.get()) e->node()->SetActive(false);
    if (auto n = objBtnArr.lock()) n->SetActive(false);
    if (auto n = objDqueShow.lock()) n->SetActive(false);
    if (auto n = objSelectShow.lock()) n->SetActive(false);
    HideAllTing();
    SetButton(OperButton::ConfirmHidden, false);
    if (auto n = message.lock()) n->SetActive(false);
}

// Closes what belongs to the current offers, as after an answer. The ready marks stay on, so
// hovering them can still open the panels of seats 1 and 2.
void uiGameOper::Hide() {
    ++generation_;  // a check still waiting for its win query shows nothing now
    if (auto* e = errTipsTxt.get()) e->node()->SetActive(false);
    if (auto n = objDqueShow.lock()) n->SetActive(false);
    HideOperSelect();
    HideOper();
    if (auto* l = liangdao.get()) l->node()->SetActive(false);
    for (std::size_t s = 0; s < kSeats; ++s) HideShowTing(static_cast<int>(s));
}

// Turns off each button, the confirm button included, but leaves the row node as it is. Whoever
// shows a button afterwards must make sure the row is active too.
void uiGameOper::HideOper() {
    for (int i = 0; i < OperButton::kAll; ++i) SetButton(i, false);
}

void uiGameOper::HideOperSelect() {
    if (auto n = objSelectShow.lock()) n->SetActive(false);
}

void uiGameOper::HideAllTing() {
    for (std::size_t s = 0; s < kSeats; ++s) {
        HideShowTing(static_cast<int>(s));
        if (auto n = TingArr[s].lock()) n->SetActive(false);
    }
}

void uiGameOper::HideShowTing(int idx) {
    if (idx < 0 || idx >= kSeats) return;
    if (auto n = objTingShow[static_cast<std::size_t>(idx)].lock()) n->SetActive(false);
}

// ShowOper turns the ready button off along with the other unused row buttons, so a call that
// shows it has to come after ShowOper.
void uiGameOper::ShowTingBtn(bool val) {
    auto n = gameBtnArr[OperButton::Ready].lock();
    if (n && n->activeSelf() != val) n->SetActive(val);
}

void uiGameOper::CheckOper(bool flgdachu, std::uint8_t /*val*/) {
    // Kept for the pass button: sm_guo_click sends a pass only when this is set, and otherwise
    // just closes the bar.
    flgNeedSendGuo = flgdachu;
    StopTask(checkTask_);
    // The task receives the new generation as its own copy. A later CheckOper, Init or Hide raises
    // the member, and the two no longer match when the wait ends.
    checkTask_ = StartTask(WaitAndShow(flgdachu, ++generation_));
}

eng::Task uiGameOper::WaitAndShow(bool flgdachu, std::uint64_t generation) {
    while (Flow() && Flow()->IsAskingHu()) co_await eng::NextFrame();
    if (generation != generation_) co_return;  // a later draw or meld overtook these offers
    auto* flow = Flow();
    if (!flow) co_return;
    // Held as a copy, so the checks below work on the list as it stood when the wait ended.
    const std::vector<PlayerOper> offers = flow->CurrOper();
    if (!offers.empty()) {
        ShowOper(offers);
        // Offers on another seat's tile or on the last draw are answered against the claim
        // countdown, so that an idle player never holds the hand up. Offers on the own turn run
        // against the discard countdown, which the flow starts.
        if (!flow->CanChupai() || flgdachu) {
            if (auto* cd = uiDaojishi::Self()) cd->ShowOper(Countdown::Claim, kClaimSeconds);
        }
    } else if (flgdachu) {
        // No claim is possible but an answer is due, so the pass goes out at once without showing
        // the player anything.
        if (auto* w = Wire()) w->SendMsg_4_21(PaiOper::OPER_GUO, 0, 0);
    }
}

void uiGameOper::ShowOper(const std::vector<PlayerOper>& ret) {
    const OfferLayout lay = LayOutOffers(ret, offsetX);
    // An empty list changes nothing: buttons already up stay up.
    if (lay.empty) return;
    if (auto* w = Wire()) w->PlaySound(lay.hasHu ? "btnHu" : "btnChi");
    // Goes through the whole row, not just the shown buttons, so those of earlier offers go dark.
    // The confirm button lies outside the row and keeps its state.
    for (int i = OperButton::kRowButtons - 1; i >= 0; --i) {
        auto n = gameBtnArr[static_cast<std::size_t>(i)].lock();
        if (!n) continue;
        if (lay.shown[static_cast<std::size_t>(i)])
            n->SetLocalPosition({lay.x[static_cast<std::size_t>(i)], 0, 0});
        n->SetActive(lay.shown[static_cast<std::size_t>(i)]);
    }
    if (auto n = objBtnArr.lock()) n->SetActive(true);
}

// Builds the type byte from the desk as it is at the moment of the click. Without a flow or a
// connection nothing is sent, and the callers close the bar all the same.
void uiGameOper::Send(const PlayerOper& o, std::uint8_t pai) {
    auto* flow = Flow();
    auto* w = Wire();
    if (!flow || !w) return;
    w->SendMsg_4_21(o.Oper, pai, ClaimTypeByte(o.Oper, pai, flow->currDeskData()));
}

void uiGameOper::sm_guo_click() {
    if (!ButtonShown(OperButton::Pass)) return;
    auto* cd = uiDaojishi::Self();
    // Only a running claim countdown is stopped. A pass during the player's own turn leaves the
    // discard countdown going, since he still has to discard.
    if (cd && cd->flgAni && cd->currOperType == Countdown::Claim) cd->Hide();
    if (flgNeedSendGuo) {
        if (auto* w = Wire()) w->SendMsg_4_21(PaiOper::OPER_GUO, 0, 0);
    }
    auto* flow = Flow();
    if (flow && flow->flags().canliangdao) flow->LiangDaoGuo();
    // Comes last because the checks above read the state of the bar and the flow before it closes.
    Hide();
}

void uiGameOper::sm_peng_click() {
    if (auto* flow = Flow()) {
        for (const auto& o : flow->CurrOper()) {
            if (o.Oper != PaiOper::OPER_PENG) continue;
            // Clears the highlight that hovering the button put on the tiles.
            flow->ReColor();
            Send(o, o.Pai);
            if (auto* cd = uiDaojishi::Self()) cd->Hide();
            break;
        }
    }
    Hide();
}

// Shared by kong and chow. A single match is sent at once, several open the selector, and none
// leaves the bar open without sending anything. The collected numbers are positions in the flow's
// full offer list, not among the matches.
void uiGameOper::PickSingleOrSelect(bool chow) {
    auto* flow = Flow();
    if (!flow) return;
    const auto& offers = flow->CurrOper();
    std::vector<int> idxs;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const PaiOper op = offers[i].Oper;
        const bool match =
            chow ? (op == PaiOper::OPER_CHI_L || op == PaiOper::OPER_CHI_M || op == PaiOper::OPER_CHI_R)
                 : IsKongOper(op);
        if (match) idxs.push_back(static_cast<int>(i));
    }
    if (idxs.size() > 1) {
        showOperSelect(idxs, chow);
    } else if (idxs.size() == 1) {
        // Copied before ReColor and Send run, so the offer stays intact whatever happens to the
        // flow's list.
        const PlayerOper o = offers[static_cast<std::size_t>(idxs[0])];
        flow->ReColor();
        Send(o, o.Pai);
        if (auto* cd = uiDaojishi::Self()) cd->Hide();
        Hide();
    }
}

void uiGameOper::sm_gang_click() {
    PickSingleOrSelect(false);
}

void uiGameOper::sm_chi_click() {
    PickSingleOrSelect(true);
}

// Sends the first win offer. There is no highlight to clear, as the win button has no hover
// handler.
void uiGameOper::sm_hu_click() {
    if (auto* flow = Flow()) {
        for (const auto& o : flow->CurrOper()) {
            if (o.Oper != PaiOper::OPER_HU) continue;
            Send(o, o.Pai);
            if (auto* cd = uiDaojishi::Self()) cd->Hide();
            break;
        }
    }
    Hide();
}

void uiGameOper::sm_Liangdao_click() {
    auto* flow = Flow();
    if (!flow) return;
    // Set before LiangDaoCaozuo, so the flow already sees the mode while it prepares the hint
    // label and the confirm button.
    flow->flags().isliangpaiing = true;
    SetButton(OperButton::Ready, false);
    auto confirm = gameBtnArr[OperButton::ConfirmHidden].lock();
    flow->LiangDaoCaozuo(liangdao.get(), confirm.get());
    for (int i = OperButton::ShowHand; i <= OperButton::Hu; ++i) SetButton(i, false);
    // A made-up list holding just a pass goes through ShowOper, which turns the other row buttons
    // off and places Pass at the row's origin. The confirm button is not part of the row and is
    // left to the flow.
    ShowOper({PlayerOper(0, PaiOper::OPER_GUO, 0)});
}

void uiGameOper::sm_Anpu_click() {
    // Must come first: it turns off every button and the hint label, and the steps below switch on
    // again just Pass, the confirm button and the hint.
    Hide();
    SetButton(OperButton::Pass, false);
    if (auto n = objBtnArr.lock()) n->SetActive(true);
    SetButton(OperButton::Pass, true);
    SetButton(OperButton::ConfirmHidden, true);
    if (auto* l = liangdao.get()) {
        l->SetText(GameString::Texts().Liang_dachu);
        l->node()->SetActive(true);
    }
    if (auto* flow = Flow()) {
        // Cleared before the two calls that follow, so both run with this step marked as finished.
        flow->flags().isAnpuing = false;
        flow->CheckAnpuafter();
        flow->LiangDaoHandPai();
    }
}

void uiGameOper::sm_peng_MouseIn() {
    auto* flow = Flow();
    if (!flow) return;
    for (const auto& o : flow->CurrOper()) {
        if (o.Oper == PaiOper::OPER_PENG) {
            flow->ActiveOperPai(o);
            return;
        }
    }
}

// Highlights only when exactly one offer matches, because with two kongs the button alone does not
// say which is meant. In that case the selector's tiles do the highlighting, one offer each.
void uiGameOper::HoverSingle(bool chow) {
    auto* flow = Flow();
    if (!flow) return;
    const PlayerOper* only = nullptr;
    int count = 0;
    for (const auto& o : flow->CurrOper()) {
        const bool match = chow ? (o.Oper == PaiOper::OPER_CHI_L || o.Oper == PaiOper::OPER_CHI_M ||
                                   o.Oper == PaiOper::OPER_CHI_R)
                                : IsKongOper(o.Oper);
        if (match) {
            only = &o;
            ++count;
        }
    }
    if (count == 1) flow->ActiveOperPai(*only);
}

void uiGameOper::sm_gang_MouseIn() {
    HoverSingle(false);
}

void uiGameOper::sm_chi_MouseIn() {
    HoverSingle(true);
}

void uiGameOper::sm_Btn_MouseOut() {
    if (auto* flow = Flow()) flow->ReColor();
}

void uiGameOper::ShowTingFor(int seat) {
    auto* flow = Flow();
    if (!flow) return;
    // While the player may discard, a seat's panel opens only if its Liangdao flag is set; at
    // other times it opens for any of the three seats.
    if (flow->CanChupai() && !flow->flags().Liangdao[static_cast<std::size_t>(seat)]) return;
    const auto tiles = flow->CurrCanhuPai(seat);
    // An empty list closes the panel instead of showing an empty one.
    showTingArr(&tiles, seat);
}

void uiGameOper::sm_Ting_MouseIn() {
    ShowTingFor(0);
}

void uiGameOper::sm_Tingp1_MouseIn() {
    ShowTingFor(1);
}

void uiGameOper::sm_Tingp2_MouseIn() {
    ShowTingFor(2);
}

void uiGameOper::sm_Ting_MouseOut() {
    for (std::size_t s = 0; s < kSeats; ++s) {
        auto n = objTingShow[s].lock();
        if (n && n->activeSelf()) n->SetActive(false);
    }
}

// Sends nothing: it hands the first ready offer to the flow for highlighting, and only while the
// player may discard.
void uiGameOper::sm_Ting_MouseClick() {
    auto* flow = Flow();
    if (!flow || !flow->CanChupai()) return;
    for (const auto& o : flow->CurrOper()) {
        if (o.Oper == PaiOper::OPER_TING) {
            flow->ActiveOperPai(o);
            return;
        }
    }
}

void uiGameOper::showOperSelect(const std::vector<int>& idxs, bool operchi) {
    auto* flow = Flow();
    if (!flow) return;
    const auto& offers = flow->CurrOper();
    // An earlier selector may have used more tiles than this one will, so all are hidden before
    // any is shown.
    for (auto& t : operPaiArr) {
        if (auto* tile = t.get()) tile->SetVisible(false);
    }
    const auto xs = SelectorTileX(static_cast<int>(idxs.size()), operchi);
    const std::size_t per = operchi ? 3 : 1;
    for (std::size_t k = 0; k < idxs.size(); ++k) {
        const PlayerOper& o = offers[static_cast<std::size_t>(idxs[k])];
        for (std::size_t j = 0; j < per; ++j) {
            // Tiles are numbered through all choices: the third tile of the second chow is 1 * 3 +
            // 2 = slot 5. Slots past the end of the list are left out.
            const std::size_t slot = k * per + j;
            if (slot >= operPaiArr.size()) break;
            auto* tile = operPaiArr[slot].get();
            if (!tile) continue;
            tile->SetVisible(true);
            // A chow's Pai is taken as its lowest tile: 4 shows 4, 5 and 6. A kong shows the one
            // tile.
            tile->SetPaiVal(static_cast<std::uint8_t>(o.Pai + j));
            // The place in the offer list, not the place in the selector. If the offers are a pung
            // and two kongs, the kong tiles carry 1 and 2. OperPai_Click uses it to find the offer
            // again.
            tile->owner = static_cast<std::uint8_t>(idxs[k]);
            tile->MoveTo({xs[slot], 0, 0}, 0);
            tile->SetEventsEnable(true);
        }
    }
    const auto widths = SelectorBackWidths(static_cast<int>(idxs.size()), operchi);
    for (std::size_t i = 0; i < 2; ++i) {
        if (auto* b = operBack[i].get()) b->SetWidth(widths[i]);
    }
    if (auto n = objSelectShow.lock()) n->SetActive(true);
    // The selector replaces the claim buttons; Pass stays as the way out without choosing.
    for (int i = OperButton::ShowHand; i <= OperButton::Hu; ++i) SetButton(i, false);
    SetButton(OperButton::Pass, true);
    if (auto* cd = uiDaojishi::Self()) cd->ShowOperAddTime(kSelectorExtraSeconds);
}

void uiGameOper::OperPai_Click(Majiang* tile, int way) {
    auto* flow = Flow();
    if (!flow || !tile) return;
    const auto& offers = flow->CurrOper();
    // The flow's list may have become shorter since the selector was filled, so the index is
    // checked against the current one.
    if (tile->owner >= offers.size()) return;
    const PlayerOper o = offers[tile->owner];
    // A click answers and closes the bar, selecting highlights the offer's tiles, and any other
    // way clears the highlight.
    if (way == MjWay::kClick) {
        Send(o, o.Pai);
        flow->ReColor();
        if (auto* cd = uiDaojishi::Self()) cd->Hide();
        Hide();
    } else if (way == MjWay::kSelect) {
        flow->ActiveOperPai(o);
    } else {
        flow->ReColor();
    }
}

// Fills and opens one seat's ready panel. A null or empty list closes it, and a seat outside the
// range is ignored.
void uiGameOper::showTingArr(const std::vector<std::uint8_t>* tArr, int lidx) {
    if (lidx < 0 || lidx >= kSeats) return;
    const auto s = static_cast<std::size_t>(lidx);
    if (!tArr || tArr->empty()) {
        HideShowTing(lidx);
        return;
    }
    auto panel = objTingShow[s].lock();
    if (!panel) return;
    panel->SetActive(true);
    for (auto& t : tingPaiArr[s]) {
        if (auto* tile = t.get()) tile->SetVisible(false);
    }
    for (auto& row : paiNumArr) {
        for (auto& l : row) {
            if (auto* label = l.get()) label->node()->SetActive(false);
        }
    }
    // Tiles beyond the panel's kReadyTiles are left out, and positions and widths follow the
    // reduced number.
    const int n = std::min(static_cast<int>(tArr->size()), kReadyTiles);
    const auto xs = ReadyTileX(n);
    auto* flow = Flow();
    for (int i = 0; i < n; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        auto* tile = tingPaiArr[s][ui].get();
        if (!tile) continue;
        tile->SetVisible(true);
        tile->SetPaiVal((*tArr)[ui]);
        tile->MoveTo({xs[ui], 0, 0}, 0);
        if (auto* label = paiNumArr[s][ui].get()) {
            label->node()->SetActive(true);
            // The count comes from the flow for this tile value; without a flow it reads 0.
            label->SetText(std::to_string(flow ? flow->GetDeskNoShow((*tArr)[ui]) : 0));
            // The count follows its tile: for a tile at x 50 the label goes to (63, -18, -20).
            label->node()->SetLocalPosition(glm::vec3(xs[ui], 0, 0) + kCountOffset);
        }
    }
    const auto widths = ReadyBackWidths(n);
    for (std::size_t i = 0; i < 2; ++i) {
        if (auto* b = tingBack[s][i].get()) b->SetWidth(widths[i]);
    }
    // The mark stays after the panel closes, which lets the player hover it to see the panel
    // again; HideAllTing takes it down.
    if (auto n2 = TingArr[s].lock()) n2->SetActive(true);
}

void uiGameOper::showMessage(const std::string& msg) {
    if (auto* l = messageLabel.get()) l->SetText(msg);
    if (auto n = message.lock()) n->SetActive(true);
    StopTask(messageTask_);
    // On the form manager: a line shown just before the table is hidden must still go, or it
    // stays over every later hand, since nothing else takes it down.
    messageTask_ = LongTaskHost(*this).StartTask(HideMessageLater());
}

eng::Task uiGameOper::HideMessageLater() {
    eng::Ref<uiGameOper> self(this);  // the task outlives the bar when the table is unloaded
    co_await eng::Seconds(kMessageSeconds);
    if (!self) co_return;
    if (auto n = message.lock()) n->SetActive(false);
}

void uiGameOper::ShowTipsErr() {
    auto* e = errTipsTxt.get();
    if (!e) return;
    e->node()->SetActive(true);
    // An earlier tip may have left the label partly or fully faded, so it starts opaque again.
    e->SetAlpha(1.0f);
    // Without this, a fade still pending from the previous tip would dim the new one too early.
    // After the fade the node stays active but transparent until Init or Hide switches it off.
    eng::Tween::KillAll(e->node());
    eng::Tween::Fade(e->node(), 0.0f, kErrorFade).SetDelay(kErrorDelay);
}

}  // namespace mj
