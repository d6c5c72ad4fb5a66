#include "table_hud/frame/toast.h"

#include <algorithm>
#include <cmath>

#include "ui/lobby/ui_manage.h"

namespace mj {

void RegisterFrameForms() {
    static const bool done = [] {
        UIFrmBase::RegisterForm<AllSuccesTips>(
            "AllSuccesTips",
            [](AllSuccesTips& f, eng::FieldReader& r) { r.Child("lbtip", f.lbtip, "root/txt"); },
            {{"btnClose", &AllSuccesTips::btnClose}});
        UIFrmBase::RegisterForm<uiGameMain>("uiGameMain");
        return true;
    }();
    (void)done;
}

void AllSuccesTips::Init() {
    UIFrmBase::Init();
    if (auto* l = lbtip.get()) l->SetText("");
}

void AllSuccesTips::Show(const std::string& val, int stoptime) {
    UIFrmBase::Show();
    if (val.empty()) return;
    if (auto* l = lbtip.get()) l->SetText(val);
    StopTask(timer_);
    timer_ = StartTask(HideLater(std::max(stoptime, 1)));
}

eng::Task AllSuccesTips::HideLater(int seconds) {
    for (int i = 0; i < seconds; ++i) co_await eng::Seconds(1.0f);
    Hide();
}

void ShowToast(const std::string& text, float seconds) {
    if (!UIManage::Exists()) return;
    if (auto* t = UIManage::Self().GetFrm<AllSuccesTips>())
        t->Show(text, static_cast<int>(std::lround(seconds)));
}

}  // namespace mj
