/*
 * Fills and arranges widgets that the forms hand over, reading its data from the shop entry, the
 * resource helper and the desk. The label, sprite and icon helpers do nothing when their widget is
 * gone. CentredRow alone keeps state between calls: the slots' home positions.
 */
#include "hall_features/form_parts.h"

#include <fmt/format.h>

#include <cmath>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"

namespace mj {

void SetText(const eng::Ref<eng::UILabel>& label, const std::string& text) {
    if (auto* l = label.get()) l->SetText(text);
}

void SetSprite(const eng::Ref<eng::UISprite>& sprite, const std::string& name) {
    if (auto* s = sprite.get()) s->SetSprite(name);
}

std::string CoinPicture(int coinKind) {
    return fmt::format("items/coin_{}", coinKind);
}

void ShowShopIcon(const eng::Ref<eng::UITexture>& widget, const ShopItem& e, int size, int frameSize) {
    eng::UITexture* icon = widget.get();
    if (!icon) return;
    ResHelper::ShowPicture(*icon, e.GetShopIco());
    icon->SetSize(static_cast<float>(size), static_cast<float>(size));
    eng::Node& node = *icon->node();
    std::vector<eng::Node*> old;
    // The children are listed first and destroyed afterwards, so the walk does not depend on how
    // Destroy changes the child list. The new grade frame is added only after this, or it would be
    // cleared too.
    for (std::size_t i = 0; i < node.childCount(); ++i) old.push_back(node.child(i));
    for (eng::Node* c : old) c->Destroy();
    if (frameSize <= 0) return;
    if (eng::Node* frame = ResHelper::Self().AddItemGradeToUI(e.Srcid, &node, frameSize, frameSize))
        frame->GetComponent<eng::UISprite>()->SetDepth(icon->depth() - 1);
}

Player* LocalPlayer() {
    return Desk::Players[0].get();
}

void CentredRow::Lay(const std::vector<eng::Node*>& slots, std::size_t filled) {
    if (homeX_.size() != slots.size()) {
        homeX_.clear();
        for (const eng::Node* n : slots) homeX_.push_back(n ? n->localPosition().x : 0.0f);
    }
    const std::size_t n = slots.size();
    float shift = 0.0f;
    if (n >= 2 && filled > 0 && filled < n) {
        const float step = (homeX_[n - 1] - homeX_[0]) / static_cast<float>(n - 1);
        // Half the width of the empty slots. With five slots from x = -200 to 200 and three
        // filled, step is 100 and shift is 100 * 2 / 2 = 100, so the prizes stand at -100, 0 and
        // 100.
        shift = step * static_cast<float>(n - filled) / 2.0f;
    }
    for (std::size_t i = 0; i < n; ++i) {
        eng::Node* slot = slots[i];
        if (!slot) continue;
        glm::vec3 at = slot->localPosition();
        at.x = homeX_[i] + (i < filled ? shift : 0.0f);
        slot->SetLocalPosition(at);
    }
}

std::optional<int> CheckedTab(const std::vector<eng::Ref<eng::UIToggle>>& toggles) {
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (auto* t = toggles[i].get(); t && t->value()) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

}  // namespace mj
