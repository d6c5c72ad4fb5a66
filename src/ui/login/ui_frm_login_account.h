#pragma once
// Account and password login, with a drop-down of up to four saved accounts, newest first. The
// newest is filled in when the form shows; the password input is masked. It hides itself once
// the login server accepts.

#include <array>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UIInput;
}

namespace mj {

class UIFrmLoginAccount : public UIFrmBase {
  public:
    static constexpr int kRows = 4;
    static constexpr float kRowHeight = 60.0f, kRowsMargin = 10.0f;
    static constexpr glm::vec3 kAt{168.5f, -14.5f, 0.0f};
    static constexpr float kScale = 0.8f;

    eng::Ref<eng::UIInput> txtName, txtPwd;
    std::array<eng::NodeRef, kRows> itemArr;
    eng::Ref<eng::UISprite> uiArrBack;
    std::array<eng::Ref<eng::UISprite>, kRows> uiHeadImg;
    std::array<eng::Ref<eng::UILabel>, kRows> uiNickArr, uiUnameArr;
    bool isShowArr = true;  // starts open, so the first Show closes the rows
    std::string lastUID;

    void Show() override;
    // Fills the inputs from saved account idx (none below 0), closes the drop-down, shows.
    void Show(int idx);
    void Init() override;
    void ShowArr();

    void sm_OK_click();
    void sm_reg_click();
    void sm_back_click();
    void sm_More_click() { ShowArr(); }
    void sm_Item0_click() { Show(0); }
    void sm_Item1_click() { Show(1); }
    void sm_Item2_click() { Show(2); }
    void sm_Item3_click() { Show(3); }

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::SubscriptionId loginSub_ = 0;
};

}  // namespace mj
