#pragma once
// uiGameMain, the in-game frame that the form manager shows when the table is entered, and the
// toast (the lobby's AllSuccesTips) as the table reaches it.

#include <string>

#include "ui/form/ui_frm_base.h"

namespace mj {

class uiGameMain : public UIFrmBase {};

// The toast through the form manager.
void ShowToast(const std::string& text, float seconds);

void RegisterFrameForms();

}  // namespace mj
