#pragma once
// Registration of a new account. Names and passwords that could never sign in are refused here
// with a tip; the password inputs are masked. A refusal from the server shows its text and
// empties both passwords; success hides the form while the controller signs the new account in.

#include <any>

#include "engine/core/event.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UIInput;
}

namespace mj {

class UIFrmLoginReg : public UIFrmBase {
  public:
    static constexpr const char* kEmpty = "用户名或密码不能为空";
    static constexpr const char* kMismatch = "无效的密码";
    static constexpr float kTipSeconds = 1.5f;

    eng::Ref<eng::UIInput> txtUser, txtPwd, txtPwd2;

    void Init() override;
    void sm_reg_click();
    void sm_back_click();
    void OnEndAutoReg(int type, const std::any& arg);

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::SubscriptionId regSub_ = 0;
};

}  // namespace mj
