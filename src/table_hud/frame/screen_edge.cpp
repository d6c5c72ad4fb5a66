/*
 * Computes the shift the current screen calls for and moves the node by the change since the last
 * one. An unchanged shift returns early, which keeps the call in every LateUpdate cheap.
 */
#include "table_hud/frame/screen_edge.h"

#include "engine/core/node.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"

namespace mj {

void RegisterScreenEdge() {
    static const bool done =
        eng::UITypes::Register<ScreenEdge>("ScreenEdge", [](ScreenEdge& c, eng::FieldReader& f) {
            f.Enum("horizontal", c.horizontal, {{"left", -1}, {"right", 1}, {"none", 0}});
            f.Enum("vertical", c.vertical, {{"bottom", -1}, {"top", 1}, {"none", 0}});
        });
    (void)done;
}

glm::vec2 ScreenEdge::ShiftFor(glm::vec2 half) const {
    // A half width of 320 gives 320 - 427 = -107: a control pinned right moves 107 left, one
    // pinned left 107 right.
    return {static_cast<float>(horizontal) * (half.x - kLayoutHalfWidth),
            static_cast<float>(vertical) * (half.y - kLayoutHalfHeight)};
}

void ScreenEdge::Apply() {
    const eng::UIRoot* ui = eng::UIRoot::Get();
    if (!ui) return;
    const eng::VirtualScreen screen =
        eng::UIRoot::ComputeVirtualScreen(ui->screenSize().x, ui->screenSize().y);
    if (screen.width <= 0 || screen.height <= 0) return;
    const glm::vec2 shift =
        ShiftFor({static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f});
    if (shift == applied_) return;
    const glm::vec2 move = shift - applied_;
    node()->SetLocalPosition(node()->localPosition() + glm::vec3(move, 0.0f));
    // Stored before the event, so a listener that calls Apply again finds nothing left to move.
    applied_ = shift;
    onShift.Raise(move);
}

}  // namespace mj
