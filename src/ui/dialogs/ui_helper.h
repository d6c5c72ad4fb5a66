#pragma once
// The lobby's five text colours, the switch of a referenced child, and the component that opens a
// link when its text is tapped.

#include <glm/vec4.hpp>

#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace eng {
class UILabel;
class UISprite;
}  // namespace eng

namespace mj {

struct UIHelper {
    // 8-bit red, green, blue, alpha.
    struct Rgba {
        int r, g, b, a;
        [[nodiscard]] glm::vec4 vec() const {
            return glm::vec4(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                             static_cast<float>(a)) /
                   255.0f;
        }
    };
    static constexpr Rgba FontColor_blue{5, 42, 62, 255};
    static constexpr Rgba FontColor_green{16, 57, 61, 255};
    static constexpr Rgba FontColor_orange{135, 54, 3, 255};
    static constexpr Rgba FontColor_red{83, 8, 18, 255};
    static constexpr Rgba FontColor_white{50, 50, 50, 255};

    // Gives the caption the blue outline; the sprite and the colour code are not used.
    static void SetBtnColor(eng::UILabel* btntxt, eng::UISprite* sp, int c);
};

// Shows or hides a referenced node; nothing when it is gone.
void SetShown(const eng::NodeRef& node, bool on);

class OpenURLOnClick : public eng::Component {
  public:
    std::string url;
    // Opens url in the system browser; nothing when it is empty.
    void OnUrlClick();
};

}  // namespace mj
