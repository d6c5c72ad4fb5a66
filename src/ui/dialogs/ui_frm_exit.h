#pragma once
// The hall's exit dialog: quit, switch account (or, where the deployment forbids switching, a
// second close button), and close.

#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmExit : public UIFrmBase {
  public:
    static constexpr const char* kSwitchAccount = "切换账号";
    static constexpr const char* kCancel = "取  消";

    eng::NodeRef btnRelogin;

    void Init() override;
    void sm_btnExit_click();
    void sm_btnRelogin_click();
    void sm_btnClose_click();
};

}  // namespace mj
