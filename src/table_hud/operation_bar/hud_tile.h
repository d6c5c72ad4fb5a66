#pragma once
// HudTile: a tile face drawn flat in the HUD (the claim selector, the ready panels, the wild tile),
// touchable, with the offer index it stands for. A hidden tile is reset.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/ui/sprites.h"

namespace mj {

class HudTile : public eng::Component {
  public:
    static constexpr int kClick = 0, kEnter = 1, kLeave = 2;

    eng::Ref<eng::UISprite> face;
    std::uint8_t Pai = 0;
    int Owner = -1;  // the offer this tile stands for

    // (tile, way): way 0 click, 1 pointer enters, 2 pointer leaves.
    eng::Event<HudTile&, int> onTile;

    // Shows the tile with a value; value 0 shows its back.
    void ShowPai(std::uint8_t value);
    void HideTile();

    void Awake() override;
};

void RegisterHudTile();

}  // namespace mj
