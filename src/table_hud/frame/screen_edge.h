#pragma once
// ScreenEdge: keeps a HUD control as far from a side of the screen as the layout places it on the
// widescreen shape the HUD is laid out for. On a squarer screen the layout is narrower and taller,
// and a corner control laid out for the wide screen would be cut by the side or float below the
// top; pinned, it moves in or up by the difference.
//
// It moves its node by the difference between the layout's half size and the current screen's,
// whenever the screen's shape changes; whatever else moves the node (a tween) adds to that.
// Main thread only.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace mj {

class ScreenEdge : public eng::Component {
  public:
    // The half size of the screen the HUD is laid out for, in layout units.
    static constexpr float kLayoutHalfWidth = 427.0f, kLayoutHalfHeight = 240.0f;

    int horizontal = 0;  // -1 pinned to the left side, 1 to the right, 0 neither
    int vertical = 0;    // -1 to the bottom, 1 to the top, 0 neither

    // The shift for a screen whose layout half size is half: how far the node moves from where
    // the template placed it.
    [[nodiscard]] glm::vec2 ShiftFor(glm::vec2 half) const;

    // Raised with the move each time the node is moved, for components that keep rest poses of
    // their node.
    eng::Event<glm::vec2> onShift;

    // Moves the node for the current screen now; also while the node is hidden, for owners that
    // read its rest pose before it is first shown.
    void Apply();

    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

  private:
    glm::vec2 applied_{0.0f};
};

void RegisterScreenEdge();

}  // namespace mj
