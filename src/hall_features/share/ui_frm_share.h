#pragma once
// The share and privilege reward forms: up to three prizes and one of three buttons (share or
// privilege, get the prize, prize taken).

#include <array>

#include "engine/ui/label.h"
#include "hall_features/form_parts.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UISprite;
}

namespace mj {

struct SharePrize;

class UIFrmRewardBase : public UIFrmBase {
  public:
    static constexpr int ITEM_COUNT = 3;
    static constexpr float kPictureWidth = 90.0f;

    std::array<eng::Ref<eng::UITexture>, ITEM_COUNT> texs;
    std::array<eng::Ref<eng::UILabel>, ITEM_COUNT> labels;
    eng::NodeRef btnOk, btnComplete, btnGetPrize;

    // Empties the slots and hides the three buttons.
    void Reset();
    void ResetBtn();
    void close_click() { Hide(); }

  protected:
    void Fill(const std::vector<SharePrize>& prizes);
    void ShowOne(bool taken, bool claimable);

  private:
    CentredRow row_;
};

class UIFrmShare : public UIFrmRewardBase {
  public:
    using UIFrmBase::Show;
    void Show() override;
    void InitCallback();
    void SetComplete();
    void ok_click();
    void getprize_click();
};

class UIFrmPrivilege : public UIFrmRewardBase {
  public:
    void Show() override;
    void SetComplete();
    void ok_click();
    void getprize_click();
};

void RegisterShareForms();

}  // namespace mj
