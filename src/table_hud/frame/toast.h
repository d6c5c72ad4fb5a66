#pragma once
// AllSuccesTips: the toast form, a short text that hides itself after its time; and uiGameMain,
// the in-game frame that the form manager shows when the table is entered.

#include <string>

#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class AllSuccesTips : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> lbtip;

    // Shows the form; with a text it stays for stoptime seconds (at least one). A newer toast
    // replaces an older one's timer, so each stays for its own time.
    void Show(const std::string& val, int stoptime);
    void btnClose() { Hide(); }
    void Init() override;

  private:
    eng::Task HideLater(int seconds);
    eng::TaskId timer_ = 0;
};

class uiGameMain : public UIFrmBase {};

// The toast through the form manager.
void ShowToast(const std::string& text, float seconds);

void RegisterFrameForms();

}  // namespace mj
