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
    return fmt::format("items/item_{}", id);
}

std::string CoinPicture(int coinKind) {
    return fmt::format("items/coin_{}", coinKind);
}

Player* LocalPlayer() {
    return Desk::Players[0].get();
}

std::optional<int> CheckedTab(const std::vector<eng::Ref<eng::UIToggle>>& toggles) {
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (auto* t = toggles[i].get(); t && t->value()) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

}  // namespace mj
