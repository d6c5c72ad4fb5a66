/*
 * Brings the type registration of the table HUD's panels together in one call,
 * RegisterTableHudTypes, which runs the tile template's registration first and then that of each
 * panel group.
 */
#include "table/table_art.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/hud_self.h"

namespace mj {

// Declared here by hand, so a new panel group needs both a line here and a call below; a
// declaration without a matching definition fails only at link time.
void RegisterCountdown();
void RegisterOperationBar();
void RegisterChoices();
void RegisterFrameForms();
void RegisterSeatPanels();
void RegisterPlayerCard();
void RegisterScoreSheet();
void RegisterFunctionDrawer();
void RegisterStartScreen();
void RegisterAfterHandPanel();
void RegisterTableChat();
void RegisterScreenEdge();
void RegisterLoudspeakerLine();
void RegisterPatternStrip();

void RegisterTableHudTypes() {
    art::RegisterTileTemplateType();
    RegisterCountdown();
    RegisterOperationBar();
    RegisterChoices();
    RegisterFrameForms();
    RegisterSeatPanels();
    RegisterPlayerCard();
    RegisterScoreSheet();
    RegisterFunctionDrawer();
    RegisterStartScreen();
    RegisterAfterHandPanel();
    RegisterTableChat();
    RegisterScreenEdge();
    RegisterLoudspeakerLine();
    RegisterPatternStrip();
}

}  // namespace mj
