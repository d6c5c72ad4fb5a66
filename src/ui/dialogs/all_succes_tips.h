#pragma once
// The toast: a short text that hides itself after some seconds. It blocks nothing and closes no
// other form. Each Show starts its own timer and whichever timer runs out first hides the toast; an
// empty text shows the toast with its previous text until something hides it.

#include <string>

#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class AllSuccesTips : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> lbtip;

    using UIFrmBase::Show;
    void Show(const std::string& val, int stoptime);
    void Init() override;

  private:
    eng::Task HideAfter(int seconds);
};

}  // namespace mj
