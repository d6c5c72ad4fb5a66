/*
 * Adapts a group's children to the current virtual screen by rescaling the positions and widths
 * they already have. A second call would therefore compound the change: 1.5 applied twice gives
 * 2.25.
 */
#include "ui/hall/hall_layout.h"

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

void Spread(eng::Node* group, HallEdge edge) {
    if (!group) return;
    const float sx =
        static_cast<float>(UIFrmBase::normalScreenWidth) / static_cast<float>(UIFrmBase::kReferenceWidth);
    const float dy = static_cast<float>(UIFrmBase::normalScreenHeight - UIFrmBase::kReferenceHeight) / 2.0f;
    // At height 540, dy is 30, so y changes by 30 at the top and by -30 at the bottom.
    const float shiftY = edge == HallEdge::Top ? dy : edge == HallEdge::Bottom ? -dy : 0.0f;
    for (const auto& c : group->children()) {
        glm::vec3 p = c->localPosition();
        if (c->name() == "bar") {
            if (auto* w = c->GetComponent<eng::UIWidget>()) w->SetWidth(w->width() * sx);
        } else if (auto* l = c->GetComponent<eng::UILabel>();
                   l && l->alignment() == eng::UILabel::Alignment::Left) {
            // Left-aligned text is placed by where it starts, so that a name keeps its distance
            // from the picture before it.
            const float half = l->width() * 0.5f;
            // With sx 1.5, a label 100 wide centred at -200 starts at -250; the start moves to
            // -375 and the centre to -325.
            p.x = (p.x - half) * sx + half;
        } else {
            p.x *= sx;
        }
        p.y += shiftY;
        c->SetLocalPosition(p);
    }
}

}  // namespace mj
