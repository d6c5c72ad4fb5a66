/*
 * Fills the update prompt and picks its buttons by type. Show opens the form first and then sets
 * text and buttons, so calling it on a prompt already open still updates both.
 */
#include "ui/dialogs/ui_frm_top.h"

#include "ui/dialogs/ui_helper.h"

namespace mj {

void RegisterForm_UIFrmTop() {
    [[maybe_unused]] static const bool done =
        UIFrmBase::RegisterForm<UIFrmTop>("UIFrmTop",
                                          [](UIFrmTop& f, eng::FieldReader& r) {
                                              r.Child("lbDesc", f.lbDesc, "lbDesc");
                                              r.Child("btnQuery", f.btnQuery, "btnQuery");
                                              r.Child("btnQuery2", f.btnQuery2, "btnQuery2");
                                              r.Child("btnCancel", f.btnCancel, "btnCancel");
                                          },
                                          {{"sm_btnExit_click", &UIFrmTop::sm_btnExit_click},
                                           {"sm_btnClose_click", &UIFrmTop::sm_btnClose_click}});
}

void UIFrmTop::Show(int type, const std::string& desc) {
    UIFrmBase::Show();
    if (lbDesc) lbDesc->SetText(desc);
    // A type other than 1 or 2 matches neither branch and leaves the buttons as they were.
    if (type == kUpdateOnly) {
        SetShown(btnQuery, true);
        SetShown(btnQuery2, false);
        SetShown(btnCancel, false);
    } else if (type == kUpdateOrCancel) {
        SetShown(btnQuery, false);
        SetShown(btnQuery2, true);
        SetShown(btnCancel, true);
    }
}

void UIFrmTop::sm_btnExit_click() {
    // Hidden before the answer goes out, so that a handler can show the prompt again; Show on an
    // active form would return early.
    Hide();
    OnOperRet.Fire(0);
}

void UIFrmTop::sm_btnClose_click() {
    Hide();
}

}  // namespace mj
