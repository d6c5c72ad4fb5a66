#include "hall_features/form_parts.h"

#include <fmt/format.h>

#include <cmath>

#include "data/desk.h"
#include "data/player.h"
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

std::string ItemPicture(std::int32_t id) {
    if (id >= kCoinIdBase) return CoinPicture(id - kCoinIdBase);
    const std::string shopItem = fmt::format("items/item_{}", id);
    if (eng::Sprites::Find(shopItem)) return shopItem;
    // The tickets have only their prize picture; the gift box stands for an item with none.
    const std::string prize = fmt::format("rewards/item_{}", id);
    return eng::Sprites::Find(prize) ? prize : "rewards/gift_box";
}

std::string CoinPicture(int coinKind) {
    return fmt::format("items/coin_{}", coinKind);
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
