/*
 * Slides the function drawer, moves the stake text into its corner, keeps the clock and takes
 * screenshots. At a deal ShowDijin has to come before ShowDijinAni, since the first sets up the
 * big text that the second sends flying; ReShow puts the stake in place without the flight. The
 * flight and the screenshot are tasks that span frames, and stakeFlying_ and isOnclick mark them
 * as under way so that OnDisable can bring either to its end state.
 */
#include "table_hud/frame/function_drawer.h"

#include <fmt/chrono.h>

#include <ctime>
#include <filesystem>
#include <optional>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/io/data_dir.h"
#include "engine/render/display.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {
constexpr float kStakeY = -165.0f;
constexpr float kStakeGrowFrom = 0.01f;
constexpr float kStakeGrowSeconds = 0.3f;
// Longer than the 0.4 seconds of the flight, so the big text has arrived 0.1 seconds before the
// small one replaces it.
constexpr float kStakeLandWait = 0.5f;
constexpr int kReadyState = 20;
}  // namespace

void RegisterFunctionDrawer() {
    static const bool done =
        eng::UITypes::Register<uiBtnFunction>("uiBtnFunction",
                                              [](uiBtnFunction& c, eng::FieldReader& f) {
                                                  f.Child("transOther", c.transOther, "drawer");
                                                  f.Child("txtAni", c.txtAni, "stakeBig");
                                                  f.Child("txtCurrShow", c.txtCurrShow, "stake/txt");
                                                  f.Child("timelb", c.timelb, "clock");
                                                  // The flight's target is the parent of the small
                                                  // stake label, so the big text lands where that
                                                  // label appears.
                                                  f.Child("transEnd", c.transEnd, "stake");
                                                  f("hidePos", c.hidePos);
                                                  f("showPos", c.showPos);
                                              },
                                              {{"sm_btnFun_click", &uiBtnFunction::sm_btnFun_click},
                                               {"sm_btnBack_click", &uiBtnFunction::sm_btnBack_click},
                                               {"sm_kchong_click", &uiBtnFunction::sm_kchong_click},
                                               {"sm_zhanji_click", &uiBtnFunction::sm_zhanji_click},
                                               {"sm_pic_click", &uiBtnFunction::sm_pic_click},
                                               {"sm_share_click", &uiBtnFunction::sm_share_click}});
    (void)done;
}

void uiBtnFunction::Awake() {
    TakeSelf(this);
    Init();
}

void uiBtnFunction::Init() {
    stakeFlying_ = false;
    if (auto* l = txtAni.get()) l->node()->SetActive(false);
    if (auto* l = txtCurrShow.get()) l->node()->SetActive(false);
    if (auto d = transOther.lock()) {
        // A slide still running would carry the drawer away from the position set next.
        eng::Tween::KillAll(d.get());
        d->SetLocalPosition(hidePos);
    }
    isHideState = true;
}

void uiBtnFunction::Hide() {
    auto d = transOther.lock();
    if (isHideState || !d) return;
    eng::Tween::MoveLocal(d.get(), hidePos, kSlideSeconds);
    // The flag turns when the slide starts, not when it ends, so a click during the slide already
    // asks for the opposite direction.
    isHideState = true;
}

void uiBtnFunction::Show() {
    auto d = transOther.lock();
    if (!isHideState || !d) return;
    eng::Tween::MoveLocal(d.get(), showPos, kSlideSeconds);
    isHideState = false;
}

void uiBtnFunction::sm_btnFun_click() {
    if (isHideState) {
        Show();
    } else {
        Hide();
    }
}

void uiBtnFunction::ShowDijin(int deskDijin) {
    if (auto* l = txtAni.get()) {
        l->SetText(FormatText(ConstString::Texts().strcurrDiJin, deskDijin));
        l->node()->SetActive(true);
        // An earlier flight left the text at the corner and at 0.4 of its size; both are put back
        // before it shows.
        l->node()->SetLocalPosition({0, kStakeY, 0});
        l->node()->SetLocalScale(glm::vec3(1.0f));
    }
    if (auto* l = txtCurrShow.get()) {
        l->SetText(std::to_string(deskDijin));
        // The small label already holds the new number but stays hidden until the big text lands,
        // so the stake is not shown twice.
        l->node()->SetActive(false);
    }
}

void uiBtnFunction::ShowDijinAni() {
    auto* l = txtAni.get();
    auto end = transEnd.lock();
    if (!l || !end) return;
    // The target is a world position because the two nodes need not share a parent; ShowDijin
    // places the text in local coordinates.
    eng::Tween::Move(l->node(), end->position(), kStakeFlySeconds).SetEase(eng::Ease::InOutQuad);
    eng::Tween::Scale(l->node(), glm::vec3(0.4f), kStakeFlySeconds);
    stakeFlying_ = true;
    StartTask(StakeLanding());
}

eng::Task uiBtnFunction::StakeLanding() {
    co_await eng::Seconds(kStakeLandWait);
    LandStake();
    if (auto* l = txtCurrShow.get()) {
        // LandStake has just set the full scale, which is the right end state when nothing is
        // animated. Here it is overridden so the label can grow from almost nothing, and OutBack
        // carries it slightly past full size before it settles.
        l->node()->SetLocalScale(glm::vec3(kStakeGrowFrom));
        eng::Tween::Scale(l->node(), glm::vec3(1.0f), kStakeGrowSeconds).SetEase(eng::Ease::OutBack);
    }
}

void uiBtnFunction::LandStake() {
    stakeFlying_ = false;
    if (auto* l = txtAni.get()) l->node()->SetActive(false);
    if (auto* l = txtCurrShow.get()) {
        l->node()->SetActive(true);
        l->node()->SetLocalScale(glm::vec3(1.0f));
    }
}

void uiBtnFunction::OnDisable() {
    // A stake cut off in flight would hang over the next waiting screen as the big text; a shot
    // cut off would keep the drawer hidden and refuse every later one. Neither is taken up again:
    // the hand's stake is known at once, and a picture taken after the table went would not show it.
    if (stakeFlying_) LandStake();
    if (isOnclick) EndShot();
}

void uiBtnFunction::EndShot() {
    isOnclick = false;
    // Puts back the state found before the shot, so a drawer that was inactive then is not
    // switched on.
    if (auto drawer = transOther.lock()) drawer->SetActive(drawerWasShown_);
}

void uiBtnFunction::ReShow(int deskDijin) {
    // Init hides the small label, so it has to run before the label is shown.
    Init();
    if (auto* l = txtCurrShow.get()) {
        l->SetText(std::to_string(deskDijin));
        l->node()->SetActive(true);
        l->node()->SetLocalScale(glm::vec3(1.0f));
    }
}

void uiBtnFunction::sm_btnBack_click() {
    auto* w = TableLinks::Wire();
    // Checked first, so that during a game the click changes neither the ready state nor the seat
    // and just closes the drawer.
    if (w && w->IsInGameing()) {
        w->ShowNoLeave();
        Hide();
        return;
    }
    Hide();
    Player* me = Desk::At(0);
    if (w && me && me->State() == kReadyState) w->SendMsg_4_1(false);
    if (w) w->LeaveGame();
}

void uiBtnFunction::sm_kchong_click() {
    auto* w = TableLinks::Wire();
    if (!w) return;
    // The offer counts against the first room of the list.
    w->ShowQuickPay(Room::RoomList.empty() ? -1 : Room::RoomList.front().RoomIndex);
}

void uiBtnFunction::sm_zhanji_click() {
    if (auto* s = uiSuanfen::Self()) s->ShowSuanfen(true);
}

void uiBtnFunction::Update() {
    timetick += eng::Clock::Delta();
    // timetick starts at kClockSeconds, so the clock is filled on the first frame that adds any
    // time, then about every five seconds. Five past nine reads 09:05.
    if (timetick <= kClockSeconds) return;
    timetick = 0;
    if (auto* l = timelb.get()) {
        const std::time_t now = static_cast<std::time_t>(eng::Clock::UnixMillis() / 1000);
        std::tm local{};
        localtime_r(&now, &local);
        l->SetText(fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min));
    }
}

void uiBtnFunction::Screenshot(bool isshare) {
    // A second request is dropped rather than queued; the flag is cleared by EndShot.
    if (isOnclick) return;
    StartTask(Shot(isshare));
}

eng::Task uiBtnFunction::Shot(bool isshare) {
    auto drawer = transOther.lock();
    // Read before the drawer is switched off, or EndShot would have nothing true to restore.
    drawerWasShown_ = drawer && drawer->activeSelf();
    if (drawer) drawer->SetActive(false);
    isOnclick = true;
    shotName = GameConfig::GameName() + ".png";
    // The name comes with the downloaded configuration: it must name a file in the data folder.
    std::optional<std::filesystem::path> file = eng::JoinOutsideName(eng::DataDir::Get(), shotName);
    // With an error code these file calls report failure instead of throwing, so a failed step
    // ends in the time-out below and the drawer still comes back.
    std::error_code ec;
    if (file) {
        // The host is given the full path.
        if (auto full = std::filesystem::absolute(*file, ec); !ec) file = std::move(full);
    }
    if (file) std::filesystem::remove(*file, ec);  // an old picture must not pass for this one
    co_await eng::NextFrame();
    if (file) {
        std::filesystem::create_directories(file->parent_path(), ec);
        eng::Display::Render();  // the frame without the drawer, whether or not frames are drawn
        (void)eng::Display::Capture(file->string());
    }
    const double started = eng::Clock::Now();
    // Looks for the file about every 0.1 seconds and gives up after two. The file is tested before
    // the time, so a picture found on the last look is still handed over. Without a usable name
    // the loop simply runs out.
    for (;;) {
        if (file && std::filesystem::exists(*file, ec)) {
            // The drawer is restored before the host is called, and also when there is no link to
            // hand the picture to.
            EndShot();
            if (auto* w = TableLinks::Wire()) w->HostScreenshot(isshare, file->string());
            co_return;
        }
        if (eng::Clock::Now() - started > kShotWaitSeconds) {
            EndShot();
            co_return;
        }
        co_await eng::Seconds(kShotPollSeconds);
    }
}

}  // namespace mj
