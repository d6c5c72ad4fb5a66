#pragma once
// The table's treasure-box icon: the box picture, its progress as done of need, and a turning glow
// while the box can be opened. Made once from its template and kept under the table's frame;
// shown by each progress reply when the ticket-exchange switch allows it. Not a form.

#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"

namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

namespace mj {

class BaoXiangIcon : public eng::Component {
  public:
    // The icon's pictures make a sprite group of their own, so that the table, which shows nothing
    // else of the reward features, does not hold all of their art for it.
    static constexpr const char* kIconGroup = "table_box/";
    static constexpr const char* TYPE_1 = "jushubaoxiang_";
    static constexpr const char* TYPE_2 = "shengjubaoxiang_";
    static constexpr const char* kLimitText = "今日宝箱领取次数已达上限，\n请去其他场次领取宝箱。";
    static constexpr float kGlowTurnSeconds = 4.0f;

    eng::Ref<eng::UISprite> guangSprite;
    eng::Ref<eng::UISprite> boxIconSprite;
    eng::Ref<eng::UILabel> jushuLabel;
    std::string jushuTxt;  // "{0}" the progress shown, "{1}" the count needed

    void SetParent(eng::Node* parent);
    void Show();
    void Hide();
    void SetState(bool isDone);
    [[nodiscard]] std::string GetIconName(bool isDone) const;
    void OnClick();

    void Awake() override;

  private:
    eng::Tween tweenGuang;
};

void RegisterBaoXiangIcon();

}  // namespace mj
