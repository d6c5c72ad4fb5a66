#pragma once
// Small pieces the hall's shop and reward forms share: switching a referenced child, filling a
// label, a shop entry's icon, the coin kind's price sprite and the local player.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/text_tables.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "ui/dialogs/ui_helper.h"

namespace eng {
class UILabel;
class UISprite;
class UITexture;
class UIToggle;
}  // namespace eng

namespace mj {

class Player;
struct ShopItem;

// Ids from here on name a coin kind (id - 10000) instead of an item.
inline constexpr std::int32_t kCoinIdBase = 10000;

// Shows or hides a referenced node or component; nothing when it is gone.
template <class C>
void SetShown(const eng::Ref<C>& c, bool on) {
    if (C* p = c.get()) p->node()->SetActive(on);
}
void SetText(const eng::Ref<eng::UILabel>& label, const std::string& text);
void SetSprite(const eng::Ref<eng::UISprite>& sprite, const std::string& name);

// The sprite of a coin kind as a price is marked with ("items/coin_<kind>").
[[nodiscard]] std::string CoinPicture(int coinKind);
// Shows a shop entry's icon (ShopItem::GetShopIco) in widget at size x size, with nothing left
// under it; with a frameSize above 0 the grade frame of what the entry sells goes just behind.
// The widget stays empty while the icon downloads: call again when ShopConfig::DownIco brings it.
void ShowShopIcon(const eng::Ref<eng::UITexture>& widget, const ShopItem& e, int size, int frameSize);

// The tab whose toggle is on, counted from 1 in the order of toggles; none while all are off.
[[nodiscard]] std::optional<int> CheckedTab(const std::vector<eng::Ref<eng::UIToggle>>& toggles);

// The local player, or null before the first sign-in.
[[nodiscard]] Player* LocalPlayer();

// A row of evenly spaced prize slots as the template lays it out. Lay places the slots that are
// filled about the row's middle, so that fewer prizes than slots do not lean to one side; the
// empty ones go back to their own places. The first Lay remembers where each slot stands in the
// template, so later ones start from there again. A null slot keeps its place unmoved.
class CentredRow {
  public:
    void Lay(const std::vector<eng::Node*>& slots, std::size_t filled);

  private:
    std::vector<float> homeX_;
};

}  // namespace mj
