/*
 * Shows a waiting text with a turning icon and moving dots, and hides it after a time if one is
 * given. Show stores the text without its closing dots in txtVal, Update draws it with one to
 * kMaxDots dots at each tick, and DelayHide counts the seconds. In countdown mode DelayHide
 * rewrites txtVal each second and leaves the drawing to Update.
 */
#include "ui/dialogs/ui_frm_tips.h"

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/render/physics.h"

namespace mj {

void RegisterForm_UIFrmTips() {
    [[maybe_unused]] static const bool done =
        UIFrmBase::RegisterForm<UIFrmTips>("UIFrmTips", [](UIFrmTips& f, eng::FieldReader& r) {
            r.Child("transIco", f.transIco, "root/ico");
            r.Child("txtMsg", f.txtMsg, "root/txtMsg");
            r.Child("box", f.box, "box");
            r.Child("rootPos", f.rootPos, "root");
        });
}

std::string UIFrmTips::WithoutEllipsis(std::string txt) {
    static constexpr std::string_view kEllipsis = "\u2026";
    // Both kinds of ending are stripped in any mix, the ellipsis by its full byte length; a text
    // of dots alone comes back empty.
    for (;;) {
        if (txt.ends_with(kEllipsis)) {
            txt.resize(txt.size() - kEllipsis.size());
        } else if (txt.ends_with('.')) {
            txt.pop_back();
        } else {
            return txt;
        }
    }
}

void UIFrmTips::Init() {
    UIFrmBase::Init();
    if (auto b = box.lock()) {
        if (auto* c = b->GetComponent<eng::BoxCollider>()) {
            c->size = glm::vec3(static_cast<float>(normalScreenWidth + 10),
                                static_cast<float>(normalScreenHeight + 10), 0.0f);
        }
    }
}

void UIFrmTips::Show(const std::string& txt, float time, bool isdown) {
    if (auto r = rootPos.lock()) r->SetLocalPosition(glm::vec3(0.0f, isdown ? -kLoweredBy : 0.0f, 0.0f));
    txtVal = WithoutEllipsis(txt);
    // The text as given stands until the first tick, when Update replaces it: "Loading..." becomes
    // "Loading.".
    if (txtMsg) txtMsg->SetText(txt);
    dotVal = 1;
    rotateVal = 360;
    psTime = 0;
    UIFrmBase::Show();
    bShow = true;
    if (time > 0) {
        StopTask(hideTask_);
        hideTask_ = StartTask(DelayHide(time));
    }
}

void UIFrmTips::Show(const std::string& txt, float time, bool isdown, bool isDaojishi) {
    Show(txt, time, isdown);
    // Set after the plain Show, which knows nothing of the countdown; Hide clears both again.
    strDaojishi = txt;
    isdaojishi = isDaojishi;
}

void UIFrmTips::Hide() {
    UIFrmBase::Hide();
    isdaojishi = false;
    bShow = false;
    strDaojishi.clear();
}

void UIFrmTips::Update() {
    if (!bShow) return;
    psTime += eng::Clock::Delta();
    if (psTime <= dtime) return;
    psTime = 0;
    if (auto ico = transIco.lock()) ico->SetLocalEuler({0.0f, 0.0f, static_cast<float>(rotateVal)});
    if (txtMsg) txtMsg->SetText(txtVal + std::string(dotVal, '.'));
    dotVal = dotVal >= kMaxDots ? 1 : static_cast<std::uint8_t>(dotVal + 1);
    // Turns downwards from 360 and starts over before reaching 0, which would look the same as
    // 360.
    rotateVal = rotateVal <= kSpinnerStep ? 360 : rotateVal - kSpinnerStep;
}

eng::Task UIFrmTips::DelayHide(float time) {
    // Waits whole seconds, so a fraction is rounded up: 2.5 passes 2.5, 1.5 and 0.5 and hides
    // after three.
    while (time > 0) {
        if (isdaojishi) txtVal = fmt::format("{}  [ffff00]{}[-]", strDaojishi, time);
        co_await eng::Seconds(1.0f);
        time -= 1.0f;
    }
    Hide();
}

}  // namespace mj
