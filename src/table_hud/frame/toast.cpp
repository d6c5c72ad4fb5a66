/*
 * Registers the in-game form and relays toasts to the lobby's tip form.
 */
#include "table_hud/frame/toast.h"

#include <algorithm>
#include <cmath>

#include "ui/dialogs/all_succes_tips.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

void RegisterFrameForms() {
    static const bool done = [] {
        UIFrmBase::RegisterForm<uiGameMain>("uiGameMain");
        return true;
    }();
    (void)done;
}

void ShowToast(const std::string& text, float seconds) {
    if (!UIManage::Exists()) return;
    // The time is rounded to whole seconds: 1.5 becomes 2, 0.4 becomes 0.
    if (auto* t = UIManage::Self().GetFrm<AllSuccesTips>())
        t->Show(text, static_cast<int>(std::lround(seconds)));
}

}  // namespace mj
