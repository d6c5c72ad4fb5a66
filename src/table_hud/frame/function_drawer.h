#pragma once
// uiBtnFunction: the table's corner menu. A button slides a drawer of functions in and out (back
// to the hall, quick top-up, picture, share, record sheet); beside it a clock and the base stake,
// which the start screen animates into place at each deal. The picture and share functions capture
// the screen to a file and hand its path to the phone host. Self() is the drawer.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "table_hud/hud_self.h"

namespace mj {

class uiBtnFunction : public eng::Component, public HudSelf<uiBtnFunction> {
  public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kClockSeconds = 5.0f;
    static constexpr float kShotWaitSeconds = 2.0f;
    static constexpr float kShotPollSeconds = 0.1f;
    static constexpr float kStakeFlySeconds = 0.4f;

    eng::NodeRef transOther;
    glm::vec3 hidePos{0, 0, 0}, showPos{0, 0, 0};
    bool isHideState = true;
    eng::Ref<eng::UILabel> txtAni, txtCurrShow, timelb;
    eng::NodeRef transEnd;
    float timetick = kClockSeconds;
    std::string shotName;
    bool isOnclick = false;

    void Init();
    void Hide();
    void Show();
    void sm_btnFun_click();
    void ShowDijin(int deskDijin);
    void ShowDijinAni();
    void ReShow(int deskDijin);
    void sm_btnBack_click();
    void sm_kchong_click();
    void sm_zhanji_click();
    void sm_pic_click() { Screenshot(false); }
    void sm_share_click() { Screenshot(true); }
    // Captures the screen without the drawer into the data folder, named after the game, and
    // hands the file's full path to the host; one at a time. A capture left from an earlier run is
    // removed first, so only a fresh picture is handed over.
    void Screenshot(bool isshare);

    void Awake() override;
    void Update() override;
    // Hiding the table ends the drawer's timed steps half-way; this finishes what they had begun.
    void OnDisable() override;

  private:
    eng::Task Shot(bool isshare);
    void EndShot();
    eng::Task StakeLanding();
    void LandStake();
    bool drawerWasShown_ = false;
    bool stakeFlying_ = false;
};

void RegisterFunctionDrawer();

}  // namespace mj
