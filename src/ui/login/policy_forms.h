#pragma once
// The scrollable text forms of the login screens: the privacy policy and the user licence (one
// form, by type), and the age-limit notice. Each opens at the top of its text, over a full-screen
// back collider of its own; the login choice and the settings open them. The privacy policy, when
// the deployment names a list of third parties, shows a link to that list instead of its text.
//
// The start layout (the scroll panel's position and clip offset, the text's position) is read from
// the template when the form is made and put back on every show.

#include <glm/vec2.hpp>

#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widget.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

// What the two forms share: the remembered start of the scroll panel and its text.
struct PolicyScroll {
    eng::Ref<eng::UISprite> backCollider;
    eng::Ref<eng::UIPanel> scor;
    eng::Ref<eng::UILabel> scorText;
    eng::Ref<eng::UILabel> titleText;
    float ScorX = 0, ScorY = 0, ScorClipOffsetX = 0, ScorClipOffsetY = 0, ScorTextX = 0, ScorTextY = 0;

    void Remember();
    // The scroll panel, its clip offset and the text back where the template put them.
    void Rewind();
    // The back collider over the whole virtual screen, and its box as large.
    void SizeBackCollider();
    // The label's touch area fitted to its printed text, so that the whole text can be dragged.
    static void FitTouchArea(eng::UILabel& label);
};

class UIFrmLoginRegPrivacyPolicy : public UIFrmBase {
  public:
    static constexpr int kPrivacyPolicy = 1;

    PolicyScroll view;
    eng::Ref<eng::UILabel> thirdListText;

    using UIFrmBase::Show;
    // 1: the privacy policy; anything else: the user licence.
    void Show(int type);
    void Show() override;
    void Hide() override { UIFrmBase::Hide(); }
    void btnOk() { Hide(); }
    void Awake() override { view.Remember(); }
};

class UIFrmLoginAgeLimitPolicy : public UIFrmBase {
  public:
    PolicyScroll view;
    eng::Ref<eng::UILabel> contentText;

    void Show() override;
    void Hide() override { UIFrmBase::Hide(); }
    void btnOk() { Hide(); }
    void Awake() override { view.Remember(); }
};

}  // namespace mj
