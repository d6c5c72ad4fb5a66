#include "ui/hall/hall_layout.h"

#include "engine/core/node.h"
#include "engine/ui/widget.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

void Spread(eng::Node* group, HallEdge edge) {
    if (!group) return;
    const float dx = static_cast<float>(UIFrmBase::normalScreenWidth - UIFrmBase::kReferenceWidth) / 2.0f;
    const float dy = static_cast<float>(UIFrmBase::normalScreenHeight - UIFrmBase::kReferenceHeight) / 2.0f;
    const float shiftY = edge == HallEdge::Top ? dy : edge == HallEdge::Bottom ? -dy : 0.0f;
    for (const auto& c : group->children()) {
        glm::vec3 p = c->localPosition();
        if (c->name() == "bar") {
            if (auto* w = c->GetComponent<eng::UIWidget>()) w->SetWidth(w->width() + 2.0f * dx);
        } else if (p.x < 0.0f) {
            p.x -= dx;
        } else if (p.x > 0.0f) {
            p.x += dx;
        }
        p.y += shiftY;
        c->SetLocalPosition(p);
    }
}

}  // namespace mj
