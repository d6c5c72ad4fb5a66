/*
 * Runs the piao choice, the double stake panel and the wild tile display. The first two send the
 * player's answer over the table link and stop the countdown, while the third only displays what
 * it is given. Each panel registers itself and goes inactive in Awake, then waits for its show
 * method. Closing the stake panel through Hide calls the flow's waitForPiao, whereas Drop closes
 * it without that step.
 */
#include "table_hud/choices/piao_panel.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/toast.h"
#include "table_hud/table_link.h"

namespace mj {

void RegisterChoices() {
    static const bool done = [] {
        eng::UITypes::Register<UIPiaoFen>("UIPiaoFen", [](UIPiaoFen& c, eng::FieldReader& f) {
            for (std::size_t i = 0; i < UIPiaoFen::kButtons; ++i) {
                f.Child("btn" + std::to_string(i), c.Abtnlist[i], "btns/b" + std::to_string(i));
            }
        });
        eng::UITypes::Register<uiJiabeiFrm>("uiJiabeiFrm",
                                            [](uiJiabeiFrm& c, eng::FieldReader& f) {
                                                f.Child("currHave", c.currHave, "panel/have");
                                                f("showPos", c.showPos);
                                            },
                                            {{"sm_1_Click", &uiJiabeiFrm::sm_1_Click},
                                             {"sm_2_Click", &uiJiabeiFrm::sm_2_Click},
                                             {"sm_4_Click", &uiJiabeiFrm::sm_4_Click},
                                             {"sm_No_click", &uiJiabeiFrm::sm_No_click}});
        eng::UITypes::Register<uiLaizi>("uiLaizi", [](uiLaizi& c, eng::FieldReader& f) {
            f.Child("laizi", c.laizi, "tile");
            f.Child("mark", c.mark, "mark");
        });
        return true;
    }();
    (void)done;
}

// --- piao ---

void UIPiaoFen::Awake() {
    TakeSelf(this);
    eng::Ref<UIPiaoFen> self(this);
    // Buttons are subscribed once, here; a missing one is skipped. Each handler passes its button
    // on, and OnBtnClick reads the choice from the button's name.
    for (auto& b : Abtnlist) {
        auto n = b.lock();
        if (!n) continue;
        eng::NodeRef ref = n;
        (void)eng::UIEventListener::Get(n.get())->onClick.Subscribe([self, ref] {
            auto* p = self.get();
            auto button = ref.lock();
            if (p && button) p->OnBtnClick(button.get());
        });
    }
    node()->SetActive(false);
}

void UIPiaoFen::ShowPiao(bool bisShow, std::uint8_t /*piaomax*/) {
    const CNString& t = GameString::Texts();
    for (std::size_t i = 0; i < kButtons; ++i) {
        auto n = Abtnlist[i].lock();
        if (!n) continue;
        if (!piaoBtn[i]) piaoBtn[i] = n->GetComponentInChildren<eng::UILabel>(true);
        if (auto* l = piaoBtn[i].get())
            l->SetText(i == 0 ? t.Sf_BuPiao : t.Sf_Piao + " " + std::to_string(i));
        // The name carries the value to send, one more than the index: button 0, the refusal, is
        // named "1", and the button labelled with 2 is named "3" and sends 3. Renaming these nodes
        // elsewhere would change the answer.
        n->SetName(std::to_string(i + 1));
    }
    node()->SetActive(bisShow);
}

void UIPiaoFen::OnBtnClick(eng::Node* button) {
    int v = 0;
    const std::string& name = button->name();
    const auto res = std::from_chars(name.data(), name.data() + name.size(), v);
    // A name that does not start with a number, or gives one outside 1..255, counts as no piao, so
    // the cast to a byte below loses nothing.
    if (res.ec != std::errc() || v <= 0 || v > 255) v = kNoPiao;
    if (auto* w = TableLinks::Wire()) w->SendMsg_4_9(kPiaoMax, static_cast<std::uint8_t>(v));
    if (auto* cd = uiDaojishi::Self()) cd->Hide();
    node()->SetActive(false);
}

// Answers no piao on the player's behalf. Unlike a click, it leaves the countdown alone.
void UIPiaoFen::EndPiaoFen() {
    if (auto* w = TableLinks::Wire()) w->SendMsg_4_9(kPiaoMax, kNoPiao);
    node()->SetActive(false);
}

// Sends nothing. The countdown is hidden only while it runs for the piao choice, so one started
// for another operation goes on.
void UIPiaoFen::ChoiceMade() {
    auto* cd = uiDaojishi::Self();
    if (cd && cd->flgAni && cd->currOperType == Countdown::Piao) cd->Hide();
    node()->SetActive(false);
}

// --- double stake ---

void uiJiabeiFrm::Awake() {
    TakeSelf(this);
    node()->SetActive(false);
}

void uiJiabeiFrm::Show() {
    node()->SetActive(true);
    open_ = true;
    // The count stays 0 when there is no local player or the bag lacks the item.
    int have = 0;
    if (Player* me = Desk::At(0)) {
        if (ItemSrc* item = me->Bag.FindItem(kDoubleItem)) have = item->Count;
    }
    if (auto* l = currHave.get()) l->SetText(std::to_string(have));
    // A fade where it stands: a panel sliding up from the screen's edge would sweep over the stake
    // line below it, and its buttons would be found, and pressed, while still on their way.
    eng::Tween::KillAll(node());
    node()->SetLocalPosition(showPos);
    if (auto* p = node()->GetComponent<eng::UIPanel>()) p->SetAlpha(0.0f);
    eng::Tween::Fade(node(), 1.0f, kFadeSeconds).SetEase(eng::Ease::OutCubic);
}

// The open_ flag makes this act once per Show, so waitForPiao is not called again by a second
// Hide. It is cleared before that call, so a Hide made from inside it returns at once.
void uiJiabeiFrm::Hide() {
    if (!open_) return;
    open_ = false;
    if (auto* flow = TableLinks::Flow()) flow->waitForPiao();
    eng::Tween::KillAll(node());
    eng::Ref<uiJiabeiFrm> self(this);
    eng::Tween::Fade(node(), 0.0f, kFadeSeconds).OnComplete([self] {
        if (auto* p = self.get()) p->hide();
    });
}

// The last step of closing, used by the finished fade and by Drop; it neither reads open_ nor
// calls the flow.
void uiJiabeiFrm::hide() {
    node()->SetActive(false);
}

// Closes at once, with no fade and no waitForPiao; a Hide that follows does nothing.
void uiJiabeiFrm::Drop() {
    open_ = false;
    eng::Tween::KillAll(node());
    hide();
}

void uiJiabeiFrm::sm_No_click() {
    Hide();
    if (auto* cd = uiDaojishi::Self()) cd->Hide();
}

// Here n is both the number of items needed and the amount sent: with 3 items, n = 2 is sent and n
// = 4 opens the purchase instead. The VIP test comes first, so n = 4 without VipInfo gives only
// the toast, however many items there are. After the toast or the purchase offer the panel and
// countdown stay, so the player can still choose.
void uiJiabeiFrm::Double(int n) {
    Player* me = Desk::At(0);
    if (!me) return;
    if (n == 4 && !me->VipInfo) {
        ShowToast(ConstString::Texts().strCanSai2, kVipToastSeconds);
        return;
    }
    ItemSrc* item = me->Bag.FindItem(kDoubleItem);
    if (item && item->Count >= n) {
        if (auto* w = TableLinks::Wire()) w->SendMsg_2_74(kDoubleItem, n, 0, 0, 0, "");
        Hide();
        if (auto* cd = uiDaojishi::Self()) cd->Hide();
        return;
    }
    if (auto* w = TableLinks::Wire()) w->ShowBuyItem(kDoubleItem, -1);
}

// --- wild tile ---

void uiLaizi::Awake() {
    TakeSelf(this);
    Init();
}

void uiLaizi::Init() {
    node()->SetActive(false);
}

void uiLaizi::Show(const std::vector<std::uint8_t>& lzArr, const std::vector<std::uint8_t>& gangArr) {
    // An empty list leaves the panel as it is, shown or hidden; Init is what hides it.
    if (lzArr.empty()) return;
    node()->SetActive(true);
    // Only the first wild value is displayed, though the tile receives both full lists.
    const std::uint8_t v = lzArr.front();
    if (auto* t = laizi.get()) {
        t->SetVisible(true);
        t->SetPaiVal(v);
        t->SetLaizi(lzArr, gangArr);
    }
    // The longer mark appears when the shown value is also in gangArr: wild 5 with gangArr 5, 9
    // gets it, wild 5 with only 9 gets the shorter one.
    const bool kong = std::find(gangArr.begin(), gangArr.end(), v) != gangArr.end();
    if (auto* m = mark.get()) m->SetText(kong ? "癞子杠" : "癞子");
}

}  // namespace mj
