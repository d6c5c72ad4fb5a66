#pragma once
// uiMainOper: the panel between hands: continue, ready, change or quit desk, back to the hall,
// share, quick top-up, and the cancel-auto-play button. Self() is the panel.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "table_hud/hud_self.h"

namespace mj {

class Player;
class TableWire;

class uiMainOper : public eng::Component, public HudSelf<uiMainOper> {
  public:
    static constexpr std::uint8_t kContinue = 1, kGameOver = 2, kAutoPlay = 3;
    static constexpr int kButtons = 8;
    static constexpr float kLeaveSeconds = 10.0f;
    // Button slots: 0 continue, 1 ready, 2 change or quit desk, 3 cancel auto-play, 4 share,
    // 5 ready at a private desk, 6 back to the hall, 7 quick top-up.
    static constexpr int kBegin = 0, kReady = 1, kLeave = 2, kUnAuto = 3, kShare = 4, kPrivateReady = 5,
                         kBack = 6, kPay = 7;

    std::array<eng::NodeRef, kButtons> btnArr;
    eng::Ref<eng::UILabel> btnTxtArr;
    bool haveClickJixu = false;

    void ShowGameOper(std::uint8_t type);
    void Hide();
    void GameBegin();
    void HideSelf();
    void OnLeaveDesk();

    void sm_Begin_Click();
    void sm_Ready_Click();
    void sm_Leave_Click();
    void sm_back_click();
    void sm_UnAuto_Click() { HideSelf(); }
    void sm_share_click();
    void sm_kuaichong_click();

    void Awake() override;

  private:
    void SetButtons(std::initializer_list<std::pair<int, bool>> states);
    [[nodiscard]] bool LoggedIn() const;
    // The road of the buttons that go on from the panel: signed in, with the link and the own
    // seat, the table is reset and the wait shown (continuing marks the continue asked for first),
    // then act sends the button's own requests. The panel goes in every case.
    void GoOn(bool continuing, const std::function<void(TableWire&, const Player&)>& act);
};

void RegisterAfterHandPanel();

}  // namespace mj
