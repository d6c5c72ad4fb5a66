/*
 * Merges a node's click and hover into one tile event and picks the face sprite from the tile
 * value.
 */
#include "table_hud/operation_bar/hud_tile.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"

namespace mj {

void RegisterHudTile() {
    static const bool done = eng::UITypes::Register<HudTile>(
        "HudTile", [](HudTile& c, eng::FieldReader& f) { f.Child("face", c.face, "face"); });
    (void)done;
}

void HudTile::Awake() {
    auto* listener = eng::UIEventListener::Get(node());
    // The handlers hold a reference that turns null with the tile, not a bare this, so a late
    // pointer event does nothing.
    eng::Ref<HudTile> self(this);
    (void)listener->onClick.Subscribe([self] {
        if (auto* t = self.get()) t->onTile.Raise(*t, kClick);
    });
    (void)listener->onHover.Subscribe([self](bool over) {
        if (auto* t = self.get()) t->onTile.Raise(*t, over ? kEnter : kLeave);
    });
}

void HudTile::ShowPai(std::uint8_t value) {
    Pai = value;
    // Value 17 gives "tiles/face_17".
    if (auto* f = face.get()) f->SetSprite(value == 0 ? "tiles/back" : "tiles/face_" + std::to_string(value));
    node()->SetActive(true);
}

void HudTile::HideTile() {
    Pai = 0;
    Owner = -1;
    node()->SetActive(false);
}

}  // namespace mj
