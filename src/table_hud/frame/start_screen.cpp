/*
 * Runs the screen before a hand as two timed tasks on one node. ShowReady sets up the waiting
 * state, Show starts the opening steps, and Hide replaces them with the fade-out, which
 * deactivates the node at its end. Show and Hide each stop the running tasks first, so the two
 * sequences do not overlap.
 */
#include "table_hud/frame/start_screen.h"

#include <algorithm>
#include <numeric>

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/seats/seat_panels.h"
#include "table_hud/table_link.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/form/ui_frm_base.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

// Equal amounts keep seat order because the sort is stable: coins {100, 500, 500} give {1, 2, 0}.
std::array<int, 3> WealthOrder(const std::array<std::int64_t, 3>& coins) {
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return coins[static_cast<std::size_t>(a)] > coins[static_cast<std::size_t>(b)];
    });
    return order;
}

void RegisterStartScreen() {
    static const bool done =
        eng::UITypes::Register<uiGameBegin>("uiGameBegin", [](uiGameBegin& c, eng::FieldReader& f) {
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string s = std::to_string(i);
                f.Child("user" + s, c.userArr[i], "user" + s);
                f.Child("empty" + s, c.bgArr[i], "empty" + s);
                f.Child("rank" + s, c.pMoneyIndex[i], "rank" + s);
            }
            f.Child("jiabeiFrm", c.jiabeiFrm, "jiabei");
            f.Child("backColor", c.backColor, "veil");
        });
    (void)done;
}

void uiGameBegin::Awake() {
    TakeSelf(this);
    if (auto* b = backColor.get()) {
        b->SetSize(static_cast<float>(UIFrmBase::normalScreenWidth + 10),
                   static_cast<float>(UIFrmBase::normalScreenHeight + 10));
    }
    node()->SetActive(false);
}

void uiGameBegin::ShowReady() {
    // A screen that is already up is left alone, so a repeated call does not disturb opening steps
    // in progress.
    if (node()->activeSelf()) return;
    // The loading tip has done its work once the player sits waiting; left up, its back collider
    // would keep him from the menu until the desk fills.
    if (UIManage::Exists() && UIManage::Self().GetFrmState<UIFrmTips>() == 1)
        UIManage::Self().GetFrm<UIFrmTips>()->Hide();
    node()->SetActive(true);
    for (std::uint8_t i = 1; i < 3; ++i) {
        if (auto* info = uiUserinfo::Self()) info->HideUser(i, false);
        if (auto n = bgArr[i].lock()) n->SetActive(true);
        if (auto* u = userArr[i].get()) u->Hide(false);
    }
    if (auto* u = userArr[0].get()) {
        u->SetUser(0);
        u->ShowUser(0);
    }
    // Ranks from the previous hand would otherwise still stand beside the places while the player
    // waits.
    for (auto& l : pMoneyIndex) {
        if (auto* r = l.get()) r->node()->SetActive(false);
    }
}

void uiGameBegin::Show() {
    node()->SetActive(true);
    // The local player too: a hand that follows the last without the waiting screen (the table
    // continues by itself) would otherwise show his rank under an empty place.
    for (int i = 0; i < 3; ++i) {
        if (auto* u = userArr[static_cast<std::size_t>(i)].get()) u->SetUser(i);
    }
    // A fade-out still waiting from Hide would deactivate the node in the middle of the new
    // opening.
    StopAllTasks();
    StartTask(StartSteps());
}

eng::Task uiGameBegin::StartSteps() {
    // The veil starts clear and begins to darken after 0.5 s, about when the first wait below ends
    // and the double-stake choice opens.
    if (auto* b = backColor.get()) {
        b->SetAlpha(0.0f);
        eng::Tween::Fade(b->node(), kVeilAlpha, kFadeSeconds).SetDelay(kFadeSeconds);
    }
    auto* flow = TableLinks::Flow();
    const int dijin = flow ? flow->currDeskData().DeskDijin : 0;
    if (auto* d = uiBtnFunction::Self()) d->ShowDijin(dijin);
    for (int i = 0; i < 3; ++i) {
        if (auto n = bgArr[static_cast<std::size_t>(i)].lock()) n->SetActive(false);
        if (auto* u = userArr[static_cast<std::size_t>(i)].get()) u->ShowUser(i);
    }
    co_await eng::Seconds(kStepSeconds);
    if (auto* j = jiabeiFrm.get()) j->Show();
    co_await eng::Seconds(kStepSeconds);
    std::array<std::int64_t, 3> coins{};
    // A seat without a player keeps 0 coins and is still ranked.
    for (int i = 0; i < 3; ++i) {
        if (Player* p = Desk::At(i)) coins[static_cast<std::size_t>(i)] = p->GetCoin(CoinKind::kCoin);
    }
    const auto order = WealthOrder(coins);
    const auto& texts = ConstString::Texts();
    for (int r = 0; r < 3; ++r) {
        // The label belongs to the seat, the text to the rank. With order {1, 2, 0} the label of
        // seat 1 is filled first, with rank 1, and the others follow at 0.2 s intervals.
        if (auto* l = pMoneyIndex[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])].get()) {
            l->SetText(FormatText(r == 0 ? texts.strCaifuIndex : texts.strCaifuIndex1, r + 1));
            l->node()->SetActive(true);
        }
        co_await eng::Seconds(kRankSeconds);
    }
    // Only a choice still open is timed: after an early answer the piao step already runs, and
    // its countdown must not be replaced nor the choice closed a second time.
    auto* j = jiabeiFrm.get();
    if (j && j->IsOpen()) {
        if (auto* cd = uiDaojishi::Self()) cd->ShowOper(Countdown::Double, kDoubleSeconds, true);
    }
}

void uiGameBegin::Hide() {
    // Ends the opening steps wherever they stand, so no rank label or countdown appears after the
    // fade has begun.
    StopAllTasks();
    StartTask(FadeOut());
}

eng::Task uiGameBegin::FadeOut() {
    if (auto* b = backColor.get()) eng::Tween::Fade(b->node(), 0.0f, kFadeSeconds);
    if (auto* d = uiBtnFunction::Self()) d->ShowDijinAni();
    for (auto& u : userArr) {
        if (auto* item = u.get()) item->Hide(true);
    }
    // Waits as long as the veil takes to fade. The regular seat panels return only then, just
    // before this screen is deactivated.
    co_await eng::Seconds(kFadeSeconds);
    if (auto* info = uiUserinfo::Self()) {
        for (std::uint8_t i = 0; i < 3; ++i) info->ShowUserInfo(i);
    }
    node()->SetActive(false);
}

// Closes the choice together with the countdown, whatever that countdown is timing at the moment.
void uiGameBegin::HideJiabei() {
    if (auto* j = jiabeiFrm.get()) j->Hide();
    if (auto* cd = uiDaojishi::Self()) cd->Hide();
}

}  // namespace mj
