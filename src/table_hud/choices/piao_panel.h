#pragma once
// The per-hand choices before the deal: UIPiaoFen, the piao side-bet buttons (no piao, piao 1 to
// 3); uiJiabeiFrm, the double-stake panel that spends double-stake items; uiLaizi, the display of
// the hand's wild tile. Scene components of the table HUD; each Self() is the instance.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "table/tile_object.h"
#include "table_hud/hud_self.h"

namespace mj {

class UIPiaoFen : public eng::Component, public HudSelf<UIPiaoFen> {
  public:
    static constexpr int kButtons = 4;
    static constexpr std::uint8_t kPiaoMax = 3;
    static constexpr std::uint8_t kNoPiao = 1;

    std::array<eng::NodeRef, kButtons> Abtnlist;
    std::array<eng::Ref<eng::UILabel>, kButtons> piaoBtn;

    // Labels and names the buttons ("1" no piao .. "4" piao 3) and shows or hides the panel. Every
    // button shows whatever the maximum.
    void ShowPiao(bool bisShow, std::uint8_t piaomax);
    // A button: sends its value and closes the choice.
    void OnBtnClick(eng::Node* button);
    // The countdown ran out: no piao.
    void EndPiaoFen();
    // The server has announced the local player's piao (his tap, or a choice made for him):
    // closes the panel and its countdown, sending nothing. Another countdown is left running.
    void ChoiceMade();

    void Awake() override;
};

class uiJiabeiFrm : public eng::Component, public HudSelf<uiJiabeiFrm> {
  public:
    static constexpr int kDoubleItem = 3;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kVipToastSeconds = 10.0f;

    eng::Ref<eng::UILabel> currHave;
    // Where the panel stands; it fades in and out there and never moves.
    glm::vec3 showPos{0, 0, 0};

    // Opens the panel with the owned count of double-stake items.
    void Show();
    // Closes the panel and starts the piao step, once per opening: a second close (a late
    // time-out after a button) starts nothing, so piao is never asked twice.
    void Hide();
    void hide();
    // Closes the panel at once and starts nothing: the hand it was opened for has moved on
    // without it (the player came back to the table after a lost connection).
    void Drop();
    [[nodiscard]] bool IsOpen() const { return open_; }

    void sm_1_Click() { Double(1); }
    void sm_2_Click() { Double(2); }
    void sm_4_Click() { Double(4); }
    void sm_No_click();

    void Awake() override;

  private:
    void Double(int n);
    bool open_ = false;
};

class uiLaizi : public eng::Component, public HudSelf<uiLaizi> {
  public:
    eng::Ref<Majiang> laizi;
    eng::Ref<eng::UILabel> mark;  // "wild" or "wild kong" under the tile

    void Init();
    void Show(const std::vector<std::uint8_t>& lzArr, const std::vector<std::uint8_t>& gangArr);

    void Awake() override;
};

void RegisterChoices();

}  // namespace mj
