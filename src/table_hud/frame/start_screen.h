#pragma once
// uiGameBegin: before a hand the waiting screen (the local player alone, empty seats); when the
// hand starts the opponents fly in, the base stake shows, the double-stake choice opens and the
// three wealth ranks appear; it fades out at the deal. Self() is the screen.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

class uiUserItem;
class uiJiabeiFrm;

// Seat indexes ordered by coins, richest first (full 64-bit comparison).
[[nodiscard]] std::array<int, 3> WealthOrder(const std::array<std::int64_t, 3>& coins);

class uiGameBegin : public eng::Component, public HudSelf<uiGameBegin> {
  public:
    static constexpr float kVeilAlpha = 0.6f, kFadeSeconds = 0.5f, kStepSeconds = 0.5f, kRankSeconds = 0.2f;
    static constexpr float kDoubleSeconds = 3.0f;

    std::array<eng::Ref<uiUserItem>, 3> userArr;
    eng::Ref<uiJiabeiFrm> jiabeiFrm;
    eng::Ref<eng::UIWidget> backColor;
    std::array<eng::NodeRef, 3> bgArr;
    std::array<eng::Ref<eng::UILabel>, 3> pMoneyIndex;

    void ShowReady();
    void Show();
    void Hide();
    void HideJiabei();

    void Awake() override;

  private:
    eng::Task StartSteps();
    eng::Task FadeOut();
};

void RegisterStartScreen();

}  // namespace mj
