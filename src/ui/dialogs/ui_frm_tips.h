#pragma once
// The busy tip: a text with animated dots and a turning spinner, optionally hiding itself after
// some seconds, and in count-down mode showing the seconds left in yellow.

#include <string>

#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class BoxCollider;
}

namespace mj {

class UIFrmTips : public UIFrmBase {
  public:
    static constexpr float kStepSeconds = 0.1f;
    static constexpr float kLoweredBy = 50.0f;
    static constexpr int kMaxDots = 6;
    static constexpr int kSpinnerStep = 30;

    // Template references.
    eng::NodeRef transIco;
    eng::Ref<eng::UILabel> txtMsg;
    eng::NodeRef box;
    eng::NodeRef rootPos;

    std::uint8_t dotVal = 1;
    int rotateVal = 360;
    std::string txtVal;
    bool bShow = false;
    float dtime = kStepSeconds;
    float psTime = 0;
    bool isdaojishi = false;
    std::string strDaojishi;

    using UIFrmBase::Show;
    // A busy tip without a time limit.
    void Show(const std::string& txt) { Show(txt, -1.0f, false); }
    void Show(const std::string& txt, float time) { Show(txt, time, false); }
    // time > 0 hides the tip after that many whole seconds; isdown lowers the content.
    void Show(const std::string& txt, float time, bool isdown);
    // In count-down mode the remaining seconds follow the text.
    void Show(const std::string& txt, float time, bool isdown, bool isDaojishi);
    // The text the dots follow: an ellipsis or dots it already ends with give way to the
    // animated ones, which would otherwise trail a second ellipsis.
    [[nodiscard]] static std::string WithoutEllipsis(std::string txt);
    void Hide() override;
    void Init() override;
    void Update() override;

  private:
    eng::Task DelayHide(float time);
    eng::TaskId hideTask_ = 0;
};

}  // namespace mj
