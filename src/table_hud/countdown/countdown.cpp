/*
 * Runs one timed decision at a time and carries out its default when the time is up. ShowOper arms
 * it, FixedUpdate feeds Step, and Step fills the bar, shows the last digits and finally hands the
 * decision's kind to TimeOut, which calls the matching panel, the game flow or the wire. flgAni
 * tells whether a countdown runs; isAutoState and outTimeCount outlast a single countdown and
 * decide when play goes automatic.
 */
#include "table_hud/countdown/countdown.h"

#include <algorithm>

#include "data/desk.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/frame/after_hand_panel.h"
#include "table_hud/frame/start_screen.h"
#include "table_hud/operation_bar/operation_bar.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {
constexpr std::uint8_t kLeaveDesk = 2;
}

void RegisterCountdown() {
    static const bool done =
        eng::UITypes::Register<uiDaojishi>("uiDaojishi", [](uiDaojishi& c, eng::FieldReader& f) {
            f.Child("cover", c.cover, "root/cover");
            f.Child("txtNum", c.txtNum, "root/num");
            // The same object as txtNum, bound a second time as a node: the label takes text and
            // alpha, the node takes scale and tweens.
            f.Child("objTxt", c.objTxt, "root/num");
            f.Child("root", c.root, "root");
        });
    (void)done;
}

void uiDaojishi::Awake() {
    TakeSelf(this);
    // The full width has to be read before the first ShowOper shrinks the bar to kBarStart.
    if (auto* c = cover.get()) coverWidth = c->width();
    Hide();
}

void uiDaojishi::ShowOper(std::uint8_t oper, float tm, bool up) {
    if (auto r = root.lock())
        r->SetLocalPosition(up ? glm::vec3(kRaisedX, kRaisedY, 0.0f) : glm::vec3(kRootX, kRootY, 0.0f));
    node()->SetActive(true);
    if (auto t = objTxt.lock()) t->SetActive(false);
    flgAni = true;
    passTime = 0;
    lastLeftTime = 0;
    currOperType = oper;
    // In auto-play the caller's time is ignored, so a 15-second decision ends after one second.
    expAniTime = isAutoState ? kAutoSeconds : tm;
    if (auto* c = cover.get()) c->SetWidth(kBarStart);
}

void uiDaojishi::ShowOperAddTime(float tm) {
    if (flgAni) expAniTime += tm;
}

void uiDaojishi::Hide() {
    flgAni = false;
    if (node()) node()->SetActive(false);
}

void uiDaojishi::FixedUpdate() {
    Step(eng::Loop::kFixedStep);
}

void uiDaojishi::Step(float dt) {
    if (!flgAni) return;
    passTime += dt;
    if (passTime < expAniTime) {
        // With a full width of 220, half the time gone gives 20 + 200 * 0.5 = 120. Added time
        // lowers the ratio, so the bar moves back.
        if (auto* c = cover.get())
            c->SetWidth(kBarStart + (coverWidth - kBarStart) * (passTime / expAniTime));
        const int left = static_cast<int>(expAniTime - passTime);
        // left is rounded down and shown plus one: with 4.98 seconds to go it is 4 and the label
        // reads 5. lastLeftTime keeps a digit and its tick from repeating on every step.
        if (left <= kDigitsFrom && !isAutoState && left != lastLeftTime) {
            if (auto t = objTxt.lock()) {
                t->SetActive(true);
                t->SetLocalScale(glm::vec3(1.0f));
                eng::Tween::KillAll(t.get());
                eng::Tween::Scale(t.get(), glm::vec3(kDigitScale), kDigitSeconds);
                eng::Tween::Fade(t.get(), 0.0f, kDigitSeconds);
            }
            if (auto* l = txtNum.get()) {
                l->SetText(std::to_string(left + 1));
                // The previous digit faded to nothing, so the next one needs its alpha back.
                l->SetAlpha(1.0f);
            }
            if (auto* w = TableLinks::Wire()) w->PlaySound("second");
            lastLeftTime = left;
        }
        return;
    }
    // Copied because the action may arm another countdown and overwrite currOperType, while the
    // kind is still needed for the time-out count.
    const std::uint8_t kind = currOperType;
    // The action may start the next countdown; only a countdown that is still this one is hidden.
    flgAni = false;
    TimeOut(kind);
    auto* flow = TableLinks::Flow();
    const bool handShown = flow && flow->flags().Liangdao[0];
    if (!isAutoState && (kind == Countdown::Claim || kind == Countdown::Discard) && !handShown) {
        if (++outTimeCount >= kTimeOutsToAuto) {
            if (auto* oper = uiMainOper::Self()) oper->ShowGameOper(uiMainOper::kAutoPlay);
            isAutoState = true;
        }
    }
    if (!flgAni) Hide();
}

void uiDaojishi::TimeOut(std::uint8_t kind) {
    auto* flow = TableLinks::Flow();
    switch (kind) {
        case Countdown::Claim:
            if (auto* bar = uiGameOper::Self()) bar->DaojishiOver();
            if (flow) flow->ReColor();
            break;
        case Countdown::Discard:
            if (flow) {
                flow->DaojishiOver();
                flow->ReColor();
            }
            break;
        case Countdown::Continue: {
            Player* me = Desk::At(0);
            // At a desk of type 1 the owner keeps the seat: with Owner 7, player 9 is taken off
            // the desk and player 7 is not.
            const bool privateForOther = Desk::DeskType == 1 && me && Desk::Owner != me->Uid();
            if (me && me->State() != 0 && (Desk::DeskType == 0 || privateForOther)) {
                if (auto* w = TableLinks::Wire()) w->SendMsg_3_1(kLeaveDesk, Desk::Deskid, Desk::DeskPwd);
            }
            if (auto* oper = uiMainOper::Self()) oper->ShowGameOper(uiMainOper::kContinue);
            break;
        }
        case Countdown::Piao:
            if (auto* piao = UIPiaoFen::Self()) piao->EndPiaoFen();
            break;
        case Countdown::Double:
            if (auto* begin = uiGameBegin::Self()) begin->HideJiabei();
            break;
        default:
            break;
    }
}

}  // namespace mj
