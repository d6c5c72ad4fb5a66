/*
 * Decides by configuration what the exit dialog's buttons do. With ThirdAcccount at 0 the app
 * quits or logs in again itself; otherwise the wish goes out as an event through sm_Android_Events
 * and the dialog closes.
 */
#include "ui/dialogs/ui_frm_exit.h"

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/ui/label.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

[[maybe_unused]] static const bool kRegistered = UIFrmBase::RegisterForm<UIFrmExit>(
    "UIFrmExit", [](UIFrmExit& f, eng::FieldReader& r) { r.Child("btnRelogin", f.btnRelogin, "btnRelogin"); },
    {{"sm_btnExit_click", &UIFrmExit::sm_btnExit_click},
     {"sm_btnRelogin_click", &UIFrmExit::sm_btnRelogin_click},
     {"sm_btnClose_click", &UIFrmExit::sm_btnClose_click}});

void UIFrmExit::Init() {
    UIFrmBase::Init();
    if (auto b = btnRelogin.lock()) {
        if (eng::Node* caption = b->Find("animation/back/Label")) {
            // The caption has to follow the same ReloginDisable test as sm_btnRelogin_click, or
            // the button would promise something else than it does.
            if (auto* l = caption->GetComponent<eng::UILabel>())
                l->SetText(GameConfig::ReloginDisable <= 0 ? kSwitchAccount : kCancel);
        }
    }
}

void UIFrmExit::sm_btnExit_click() {
    if (GameConfig::ThirdAcccount == 0) {
        UIManage::QuitApp();
        return;
    }
    UIManage::sm_Android_Events(UIManage::kEventExitWanted);
    Hide();
}

void UIFrmExit::sm_btnRelogin_click() {
    if (GameConfig::ReloginDisable > 0) {
        Hide();
        return;
    }
    // Tested before either way of switching, so a running hand blocks both: the player gets the
    // message with an OK button and stays in his account.
    if (net::MessageLogic::IsInGameing) {
        if (auto* tips = UIManage::Self().GetFrm<UIFrmGirlTips>())
            tips->Show(0, ConstString::Texts().strNoLeave, UIFrmGirlTips::kOk);
        Hide();
        return;
    }
    if (GameConfig::ThirdAcccount != 0) {
        UIManage::sm_Android_Events(UIManage::kEventLoginWanted);
        Hide();
        return;
    }
    net::MessageLogic::ReLogin();
}

void UIFrmExit::sm_btnClose_click() {
    Hide();
}

}  // namespace mj
