#pragma once
// TableWiring: joins the table scene to the rest of the client. The hand-flow controller, the
// table's HUD and the lobby's form manager live on floors that may not call one another; each
// declares what it needs of the others as a narrow interface, and this component implements them
// over the real classes (holding no state of the game) and installs them while the table scene
// exists:
//
// - FlowHud and FlowLobby (the controller's view of the HUD and the lobby's dialogs),
// - TableWire (the HUD's requests, sounds and lobby forms),
// - net::ITableHud (the after-hand buttons and the spoken calls that the table protocol asks for),
// - TableLink (the form manager's view of the table when it switches scenes),
// - the table's sound hooks,
// - the table chat and player details the controller reports, for the HUD's chat and card.
//
// It also builds the HUD: every HUD template, under the in-game frame uiGameMain, so that the frame
// shows and hides the whole HUD with the table.
//
// Lifetime: one instance on the root of the scene "Game", added when the scene is built. Awake
// installs, OnDestroy uninstalls (only what is still its own) and removes the HUD it built.
// Main thread only.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/node.h"

namespace mj {

class TableWiring : public eng::Component {
  public:
    // The HUD's templates, one scene component each, made in this order under the frame.
    static constexpr const char* kHudTemplates[] = {
        "SeatPanels", "StartScreen", "Gifts",      "FunctionDrawer", "OperationBar",
        "WildTile",   "PiaoPanel",   "QuickChat",  "ScoreScreens",   "AfterHand",
        "PlayerCard", "Countdown",   "Loudspeaker"};
    static constexpr const char* kHudFolder = "UIPrefabs/TableHud/";
    static constexpr const char* kHudNode = "TableHud";

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::NodeRef hud_;
    eng::SubscriptionId chatSub_ = 0, detailsSub_ = 0, friendSub_ = 0;
};

// Adds the wiring to a freshly built table scene (its root node).
void WireTable(eng::Node* sceneRoot);

}  // namespace mj
