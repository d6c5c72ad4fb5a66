/*
 * Registers a new account from a name and a password typed twice. sm_reg_click checks the inputs
 * and hands them to MessageLogic::Reg; the outcome comes back through event_EndAutoReg to
 * OnEndAutoReg, which hides the form or shows the reason. The subscription lasts from Awake to
 * OnDestroy.
 */
#include "ui/login/ui_frm_login_reg.h"

#include "engine/ui/controls.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_account.h"

namespace mj {

void RegisterForm_UIFrmLoginReg() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<UIFrmLoginReg>(
        "UIFrmLoginReg",
        [](UIFrmLoginReg& f, eng::FieldReader& r) {
            r.Child("txtUser", f.txtUser, "txtUser");
            r.Child("txtPwd", f.txtPwd, "txtPwd");
            r.Child("txtPwd2", f.txtPwd2, "txtPwd2");
        },
        {{"sm_reg_click", &UIFrmLoginReg::sm_reg_click}, {"sm_back_click", &UIFrmLoginReg::sm_back_click}});
}

namespace {

void Tip(const std::string& text) {
    if (auto* tips = UIManage::Self().GetFrm<UIFrmTips>()) tips->Show(text, UIFrmLoginReg::kTipSeconds);
}

std::string ValueOf(const eng::Ref<eng::UIInput>& in) {
    return in ? in->value() : std::string();
}

}  // namespace

void UIFrmLoginReg::Awake() {
    regSub_ = net::MessageLogic::event_EndAutoReg.Subscribe(
        [this](int type, const std::any& arg) { OnEndAutoReg(type, arg); });
}

void UIFrmLoginReg::OnDestroy() {
    net::MessageLogic::event_EndAutoReg.Unsubscribe(regSub_);
}

// Uses the account form's position and scale, so the two forms appear in the same place when one
// replaces the other.
void UIFrmLoginReg::Init() {
    UIFrmBase::Init();
    node()->SetLocalPosition(UIFrmLoginAccount::kAt);
    node()->SetLocalScale(glm::vec3(UIFrmLoginAccount::kScale));
}

void UIFrmLoginReg::sm_reg_click() {
    // Nothing is sent while a connection is up. Otherwise the socket and login state are reset
    // even if the checks below then refuse the input.
    if (net::MessageManage::IsConnected()) return;
    net::MessageLogic::CloseSocket();
    net::MessageLogic::m_LoginState = net::LoginState::kIdle;
    const std::string user = ValueOf(txtUser), pwd = ValueOf(txtPwd), pwd2 = ValueOf(txtPwd2);
    if (pwd.empty() || user.empty()) {
        Tip(kEmpty);
        return;
    }
    // Compared exactly as typed, with no trimming: "abc" and "abc " do not match.
    if (pwd != pwd2) {
        Tip(kMismatch);
        return;
    }
    // The name and the password are the registration server's to judge: its refusal comes back
    // with its own text.
    if (auto* logic = net::MessageLogic::getInstance()) logic->Reg(user, pwd);
}

void UIFrmLoginReg::sm_back_click() {
    Hide();
    if (auto* account = UIManage::Self().GetFrm<UIFrmLoginAccount>()) account->Show();
}

void UIFrmLoginReg::OnEndAutoReg(int type, const std::any& arg) {
    if (type == 0) {
        Hide();
        return;
    }
    // The pointer form of any_cast gives null for another type instead of throwing, so an
    // unexpected argument shows an empty tip.
    const auto* text = std::any_cast<std::string>(&arg);
    Tip(text ? *text : std::string());
    // The user name is kept, so that only the passwords need typing again.
    if (txtPwd) txtPwd->SetValue("");
    if (txtPwd2) txtPwd2->SetValue("");
}

}  // namespace mj
