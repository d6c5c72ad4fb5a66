#pragma once
// The full-screen background of the login screens and the hall: with the logo and its two turning
// lights (the login), or plain (the hall). The account login slides the logo aside. The pictures
// cover the virtual screen without stretching: what does not fit is cropped at the sides.

#include <array>
#include <optional>

#include "engine/tween/tween.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmBG : public UIFrmBase {
  public:
    static constexpr glm::vec2 kLogoHome{0.0f, 55.64f};
    // Beside a sign-in form the logo moves to the middle of the room left of the form, at this
    // height, shrunk to fit that room (never beyond kLogoAsideScale).
    static constexpr float kLogoAsideY = 9.6f;
    static constexpr float kLogoAsideScale = 0.78f;
    static constexpr float kLogoWidth = 480.0f;
    static constexpr float kSignInFormLeft = -30.0f;  // the sign-in forms' left edge
    static constexpr float kLogoMargin = 20.0f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kTurnSeconds = 10.0f;

    std::array<eng::Ref<eng::UITexture>, 2> bgTexture;  // 0 with the logo, 1 plain
    eng::NodeRef logo;
    eng::NodeRef eff1;
    eng::NodeRef eff2;
    std::optional<eng::Tween> logoTween;  // the logo's last slide

    using UIFrmBase::Show;
    void Show(bool showlg);
    void Show() override { Show(false); }
    void Hide() override;
    void LogoReset();
    void LogoSlide();
    void Init() override;
    void Update() override;

  private:
    void StartEffects();
    void PauseEffects();
    void FitTextures(float width, float height);
    glm::ivec2 seenScreen_{0};
    // The lights' angles, so that a turn continues where the last one was paused.
    float eff1Angle_ = 0, eff2Angle_ = 0;
    std::optional<eng::Sequence> mySequence;
    std::optional<eng::Tween> eff1_tween;
    std::optional<eng::Tween> eff2_tween;
};

}  // namespace mj
