#pragma once
// The table scene "Game": the felt and its lacquered rim, the light, the table camera and the
// own-hand camera, the five tile rows with their key points, the effects, the compass, the dice
// and the sweep bars. Seat 0 sits at the bottom (-z), seat 1 to its right, seat 2 to its left.
// The rows sit on the controller node "GameRun", where the flow controller finds them.

#include "engine/core/scene.h"

namespace eng {
class Camera;
class MeshRenderer;
}  // namespace eng

namespace mj {

class HandsPai;
class DeskPai;
class DachuPai;
class CpgPai;
class BuhuaPai;
class EffectHelper;
class CtrDeskSeat;
class CtrSaizi;
class CameraAni;
class ClearDesk;

inline constexpr const char* kGameScene = "Game";

// What the scene holds, as found on its controller node; null members when the scene is not loaded.
struct TableObjects {
    HandsPai* hands = nullptr;
    DeskPai* wall = nullptr;
    DachuPai* discards = nullptr;
    CpgPai* melds = nullptr;
    BuhuaPai* flowers = nullptr;
    EffectHelper* effects = nullptr;
    CtrDeskSeat* compass = nullptr;
    CtrSaizi* dice = nullptr;
    CameraAni* camera = nullptr;
    ClearDesk* sweep = nullptr;
    eng::MeshRenderer* ad = nullptr;  // the advertisement surface, hidden until it has a picture
    eng::Node* table = nullptr;       // the controller node
    [[nodiscard]] static TableObjects Find();
};

// Registers the scene "Game" (and the table's art) with the scene manager; later calls do nothing.
void RegisterGameScene();
// Builds the scene's nodes into the current scene.
void BuildGameScene(eng::Scene& scene);

}  // namespace mj
