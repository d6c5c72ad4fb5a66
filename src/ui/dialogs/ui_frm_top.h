#pragma once
// The version-update prompt of the start-up check: the new version's notes and either one update
// button (type 1) or update and cancel (type 2). Update hides the prompt and answers 0 once; cancel
// only hides it, and the handler stays for the next prompt.

#include <string>

#include "engine/ui/label.h"
#include "ui/form/one_shot.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmTop : public UIFrmBase {
  public:
    enum Type { kUpdateOnly = 1, kUpdateOrCancel = 2 };

    eng::Ref<eng::UILabel> lbDesc;
    eng::NodeRef btnQuery;
    eng::NodeRef btnQuery2;
    eng::NodeRef btnCancel;
    OneShot<int> OnOperRet;

    using UIFrmBase::Show;
    void Show(int type, const std::string& desc);
    void sm_btnExit_click();
    void sm_btnClose_click();
};

}  // namespace mj
