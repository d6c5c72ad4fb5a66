/*
 * Fits two background pictures to the virtual screen and runs the logo's slide and its two lights.
 * Init makes the first fit, and Update repeats it when the window size differs from seenScreen_.
 * Show picks a picture, puts the logo back home and starts or stops the lights, so LogoSlide has
 * to come after Show to have an effect. The turning angles live in the form and outlast the tweens
 * that change them.
 */
#include "ui/dialogs/ui_frm_bg.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/root.h"

namespace mj {

void RegisterForm_UIFrmBG() {
    [[maybe_unused]] static const bool done =
        UIFrmBase::RegisterForm<UIFrmBG>("UIFrmBG", [](UIFrmBG& f, eng::FieldReader& r) {
            r.Child("bgTexture0", f.bgTexture[0], "bg0");
            r.Child("bgTexture1", f.bgTexture[1], "bg1");
            r.Child("logo", f.logo, "logo");
            r.Child("eff1", f.eff1, "logo/eff1");
            r.Child("eff2", f.eff2, "logo/eff2");
        });
}

namespace {

constexpr float kGrowDelay = 0.1f, kGrowSeconds = 0.2f, kFirstScale = 0.2f;
constexpr float kEff1Scale = 2.0f, kEff2Scale = 1.5f;
constexpr int kDesktopReferenceHeight = 600;

// Shows the middle of the picture at the widget's size, keeping the picture's proportions.
void Cover(eng::UITexture& t) {
    // The part of the picture to show follows from comparing width to height on both sides. A
    // picture of 2.0 in a box of 1.5 shows u = 0.75 of its width from 0.125, losing left and
    // right; a picture of 1.5 in a box of 2.0 shows v = 0.75 of its height, losing top and bottom.
    const auto& tex = t.texture();
    if (!tex || tex->width() <= 0 || tex->height() <= 0 || t.height() <= 0) return;
    const float picture = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    const float box = t.width() / t.height();
    if (box < picture) {
        const float u = box / picture;
        t.SetUVRect({(1.0f - u) * 0.5f, 0.0f, u, 1.0f});
    } else {
        const float v = picture / box;
        t.SetUVRect({0.0f, (1.0f - v) * 0.5f, 1.0f, v});
    }
}

}  // namespace

void UIFrmBG::Init() {
    UIFrmBase::Init();
    node()->SetLocalPosition(glm::vec3(0.0f));
    node()->SetLocalScale(glm::vec3(1.0f));
    const int evenWidth = normalScreenWidth / 2 * 2;  // the picture is split in two halves
    FitTextures(static_cast<float>(evenWidth + 4), static_cast<float>(normalScreenHeight + 2));
    // Update compares against this size, so the fit made here stands until the window changes.
    if (auto* ui = eng::UIRoot::Get()) seenScreen_ = ui->screenSize();
}

void UIFrmBG::FitTextures(float width, float height) {
    for (auto& t : bgTexture) {
        if (!t) continue;
        t->SetSize(width, height);
        Cover(*t.get());
    }
}

// On the desktop the window may be resized at any time.
void UIFrmBG::Update() {
    auto* ui = eng::UIRoot::Get();
    // A window of no height is passed over before the division below, and seenScreen_ keeps the
    // last usable size.
    if (!ui || ui->screenSize() == seenScreen_ || ui->screenSize().y <= 0) return;
    seenScreen_ = ui->screenSize();
    // The width that the window's proportions give at the reference height, rounded up to even:
    // 1366 x 768 gives 1067, then 1068.
    int w = seenScreen_.x * kDesktopReferenceHeight / seenScreen_.y;
    w += w % 2;
    FitTextures(static_cast<float>(w), static_cast<float>(normalScreenHeight + 2));
}

void UIFrmBG::Show(bool showlg) {
    UIFrmBase::Show();
    LogoReset();
    if (auto l = logo.lock()) l->SetActive(showlg);
    if (bgTexture[0]) bgTexture[0]->node()->SetActive(showlg);
    if (bgTexture[1]) bgTexture[1]->node()->SetActive(!showlg);
    if (showlg) {
        StartEffects();
    } else {
        PauseEffects();
    }
}

void UIFrmBG::Hide() {
    UIFrmBase::Hide();
    PauseEffects();
}

void UIFrmBG::LogoReset() {
    // A slide still playing would move the logo away again after the reset.
    if (logoTween && logoTween->IsPlaying()) logoTween->Kill();
    if (auto l = logo.lock()) {
        l->SetLocalPosition({kLogoHome.x, kLogoHome.y, l->localPosition().z});
        l->SetLocalScale(glm::vec3(1.0f));
    }
}

void UIFrmBG::LogoSlide() {
    LogoReset();
    if (auto l = logo.lock()) {
        eng::Node* n = l.get();
        const float z = n->localPosition().z;
        const float half = static_cast<float>(normalScreenWidth) * 0.5f;
        // The room runs from the screen's left edge to the form, less a margin on both sides. A
        // virtual width of 800 gives 400 - 30 - 40 = 330, so the scale is 330 / 480 = 0.6875 and
        // the logo's centre goes to x = -215; from a room of 374.4 upwards kLogoAsideScale is the
        // limit.
        const float room = half + kSignInFormLeft - 2.0f * kLogoMargin;
        const float scale = std::min(kLogoAsideScale, room / kLogoWidth);
        const glm::vec2 aside{(kSignInFormLeft - half) * 0.5f, kLogoAsideY};
        logoTween = eng::Tween::Value(n, 0.0f, 1.0f, kSlideSeconds, [n, z, aside, scale](float t) {
            const glm::vec2 p = kLogoHome + (aside - kLogoHome) * t;
            n->SetLocalPosition({p.x, p.y, z});
            n->SetLocalScale(glm::vec3(1.0f + (scale - 1.0f) * t));
        });
    }
}

void UIFrmBG::StartEffects() {
    auto e1 = eff1.lock();
    auto e2 = eff2.lock();
    if (!e1 || !e2) return;
    e1->SetLocalScale(glm::vec3(0.0f));
    e2->SetLocalScale(glm::vec3(0.0f));
    // The growth is built once and kept after it ends by SetAutoKill(false), so later calls only
    // restart it. Join runs the second light's step alongside the first's.
    if (!mySequence || !mySequence->IsAlive()) {
        mySequence = eng::Sequence::Create();
        mySequence->AppendInterval(kGrowDelay)
            .Append(eng::Tween::Scale(e1.get(), glm::vec3(kFirstScale), kGrowSeconds))
            .Join(eng::Tween::Scale(e2.get(), glm::vec3(kFirstScale), kGrowSeconds))
            .Append(eng::Tween::Scale(e1.get(), glm::vec3(kEff1Scale), kGrowSeconds))
            .Join(eng::Tween::Scale(e2.get(), glm::vec3(kEff2Scale), kGrowSeconds))
            .SetAutoKill(false);
    }
    mySequence->Restart();
    // Ends turns left from an earlier start, so that one tween drives each light.
    PauseEffects();
    // Each loop ends a full circle from where it began, so the jump back does not show: a light
    // paused at 90 turns on to 450 and restarts at 90. The angle is taken by reference because the
    // tween writes it back to the form at every step.
    auto turn = [](eng::Node* n, float& angle, float sign) {
        const float from = angle;
        return eng::Tween::Value(n, from, from + sign * 360.0f, kTurnSeconds,
                                 [n, &angle](float v) {
                                     angle = v;
                                     n->SetLocalEuler({0.0f, 0.0f, v});
                                 })
            .SetLoops(-1, eng::LoopType::Restart);
    };
    eff1_tween = turn(e1.get(), eff1Angle_, 1.0f);
    eff2_tween = turn(e2.get(), eff2Angle_, -1.0f);
}

void UIFrmBG::PauseEffects() {
    // The turns loop without end and have to be killed; their last angles remain for the next
    // start.
    if (eff1_tween) eff1_tween->Kill();
    if (eff2_tween) eff2_tween->Kill();
    eff1_tween.reset();
    eff2_tween.reset();
}

}  // namespace mj
