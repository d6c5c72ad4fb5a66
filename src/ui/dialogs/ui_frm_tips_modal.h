#pragma once
// The two modal text boxes. UIFrmTipsModal has an OK and a close button; UIFrmTipsModal2 has
// captioned OK and cancel buttons, or OK alone. Each button hides the box and then calls its
// callback; the callbacks stay stored until the next Show, so a box shown again without them
// answers nobody.

#include <functional>
#include <string>

#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

using TipsModalYes = std::function<void()>;
using TipsModalNo = std::function<void()>;

class UIFrmTipsModal : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> txtMsg;
    eng::NodeRef box;  // a full-screen blocker with a sprite
    TipsModalYes delYes;
    TipsModalNo delNo;

    using UIFrmBase::Show;
    void Show(const std::string& txt);
    // Either callback may be empty.
    void Show(const std::string& txt, TipsModalYes yes, TipsModalNo no);
    void btnOk();
    void btnClose();
    void Init() override;

  protected:
    void SizeBlocker();
};

class UIFrmTipsModal2 : public UIFrmTipsModal {
  public:
    static constexpr float kPairOffset = 100.0f;
    static constexpr const char* kDefaultOk = "确定";
    static constexpr const char* kDefaultCancel = "取消";

    eng::NodeRef btnOk;
    eng::NodeRef btnCancel;
    eng::Ref<eng::UILabel> txtOk;
    eng::Ref<eng::UILabel> txtCancel;

    using UIFrmBase::Show;
    // OK alone, centred, captioned "确定".
    void Show(const std::string& txt);
    // Both buttons; an empty caption takes its default.
    void Show(const std::string& txt, TipsModalYes yes, TipsModalNo no, const std::string& strOk,
              const std::string& strCancel);
    void btnOkOnClick();
    void btnCloseOnClick();
};

}  // namespace mj
