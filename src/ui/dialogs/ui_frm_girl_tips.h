#pragma once
// The standard message and confirm box, with the hostess beside it: a text and no button, OK, or
// OK and No. It answers once, for the first button pressed, through OnOperRet (0 OK, 1 No); a box
// shown again without a new handler answers nobody. A blank text shows nothing.

#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/one_shot.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmGirlTips : public UIFrmBase {
  public:
    enum Buttons { kNoButton = 0, kOk = 1, kOkNo = 2 };
    static constexpr int kAnswerOk = 0, kAnswerNo = 1;
    static constexpr glm::vec3 kGirlAt{-213.25f, -122.3f, 0.0f};
    static constexpr glm::vec3 kOkAloneAt{200.0f, -200.0f, 0.0f};
    static constexpr glm::vec3 kOkPairedAt{90.0f, -200.0f, 0.0f};

    eng::NodeRef girlobj;
    std::vector<eng::Ref<eng::UIWidget>> bgArr;
    eng::NodeRef btnOK;
    eng::NodeRef btnNo;
    eng::Ref<eng::UILabel> lbMsg;
    OneShot<int> OnOperRet;

    using UIFrmBase::Show;
    // happy is not used. btn: 0 no button, 1 OK, anything else OK and No.
    void Show(int happy, const std::string& msg, int btn);
    void sm_ok_click();
    void sm_no_click();
    void Init() override;
};

}  // namespace mj
