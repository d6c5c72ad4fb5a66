#include "hall_features/form_parts.h"

#include <fmt/format.h>

#include <cmath>

#include "data/desk.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"

namespace mj {

void SetShown(const eng::NodeRef& node, bool on) {
    if (auto n = node.lock()) n->SetActive(on);
}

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

}  // namespace mj
