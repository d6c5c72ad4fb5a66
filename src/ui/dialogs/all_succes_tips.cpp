/*
 * Shows a text for a number of seconds, counted by a task that each new text restarts.
 */
#include "ui/dialogs/all_succes_tips.h"

#include "engine/core/clock.h"

namespace mj {

void RegisterForm_AllSuccesTips() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<AllSuccesTips>(
        "AllSuccesTips", [](AllSuccesTips& f, eng::FieldReader& r) { r.Child("lbtip", f.lbtip, "lbtip"); },
        {{"btnClose", &AllSuccesTips::btnClose}});
}

void AllSuccesTips::Init() {
    UIFrmBase::Init();
    if (lbtip) lbtip->SetText("");
}

void AllSuccesTips::Show(const std::string& val, int stoptime) {
    UIFrmBase::Show();
    if (val.empty()) return;
    if (lbtip) lbtip->SetText(val);
    StopTask(timer_);
    timer_ = StartTask(HideAfter(stoptime));
}

eng::Task AllSuccesTips::HideAfter(int seconds) {
    // The body runs before the test, so a stoptime of 0 or less still gives one second, and 3
    // gives three.
    do {
        co_await eng::Seconds(1.0f);
    } while (--seconds > 0);
    Hide();
}

}  // namespace mj
