#pragma once
// The toast: a short text that hides itself after some seconds. It blocks nothing and closes no
// other form. A newer toast replaces an older one's timer, so each stays for its own time; an empty
// text shows the toast with its previous text until something hides it.

#include <string>

#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class AllSuccesTips : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> lbtip;

    using UIFrmBase::Show;
    void Show(const std::string& val, int stoptime);
    // The close button: a toast shown without a text has no timer and waits for it.
    void btnClose() { Hide(); }
    void Init() override;

  private:
    eng::Task HideAfter(int seconds);
    eng::TaskId timer_ = 0;
};

}  // namespace mj
