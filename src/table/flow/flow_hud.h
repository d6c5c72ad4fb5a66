#pragma once
// FlowHud: everything the hand-flow controller asks of the table's HUD (operation bar, countdown,
// seat panels, per-hand choices, after-hand panels, result screens, chat), in one place. The HUD's
// adapter implements it and installs it when the table scene is built; every call has a default
// that does nothing, so the controller runs (and is tested) with a partial HUD or none.
//
// Without an operation bar the controller still keeps the hand moving: offers that answer another
// seat's tile are passed at once (see GameRun::ShowOffers).
//
// Seats are seat indexes (0 the local player). Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/player.h"
#include "data/tile.h"
#include "net/table_handlers.h"

namespace mj {

class FlowHud {
  public:
    virtual ~FlowHud() = default;

    // Whether an operation bar is there to show offers; false lets the controller pass for it.
    [[nodiscard]] virtual bool HasOperationBar() const { return false; }

    // ---- operation bar ----
    // Shows the current offers once a pending win query is answered; flgdachu: they answer another
    // seat's tile, so no offer means a pass and the claim countdown runs.
    virtual void CheckOper(bool /*flgdachu*/, std::uint8_t /*tile*/) {}
    virtual void ShowOffers(const std::vector<PlayerOper>& /*offers*/) {}
    virtual void HideOper() {}
    virtual void ShowTingBtn(bool /*on*/) {}
    virtual void HideAllTing() {}
    virtual void ShowTingArr(const std::vector<std::uint8_t>& /*tiles*/, int /*seat*/) {}
    virtual void ShowMessage(const std::string& /*text*/) {}

    // ---- countdown (kinds: 1 claim, 2 discard, 3 continue, 4 piao, 5 double stake) ----
    virtual void ShowCountdown(std::uint8_t /*kind*/, float /*seconds*/) {}
    virtual void HideCountdown() {}

    // ---- seat panels ----
    virtual void InitSeats() {}
    virtual void RefreshSeat(int /*seat*/) {}
    virtual void ShowSeat(int /*seat*/) {}
    virtual void HideSeat(int /*seat*/) {}
    virtual void ReconnectSeats() {}
    virtual void ShowPiaoFen(int /*seat*/, const std::string& /*label*/) {}
    virtual void ClearPiaoFen() {}
    virtual void ShowGangfen(int /*seat*/, PaiOper /*oper*/, std::uint8_t /*hold*/) {}
    virtual void ShowUserBei() {}
    virtual void ShowItemEffect(int /*fromSeat*/, int /*toSeat*/, int /*itemId*/, std::int64_t /*value*/) {}

    // ---- per-hand choices ----
    virtual void ShowPiao(std::uint8_t /*piaoMax*/) {}
    // Closes the double-stake and piao choices, and their countdown, without answering them.
    virtual void EndChoices() {}
    virtual void InitLaizi() {}
    virtual void ShowLaizi(const std::vector<std::uint8_t>& /*wild*/,
                           const std::vector<std::uint8_t>& /*kong*/) {}

    // ---- frame, after-hand panels and results ----
    virtual void ShowGameBegin() {}
    virtual void HideGameBegin() {}
    virtual void ShowAfterHandButtons(std::uint8_t /*kind*/) {}
    virtual void HideAfterHand() {}
    virtual void AfterHandGameBegin() {}
    virtual void InitFunctionDrawer() {}
    virtual void ReShowFunctionDrawer() {}
    virtual void MuteChat(bool /*muted*/, const Player* /*by*/) {}
    // The hu result of the local player, and the score sheet; the sheet calls G_SuanFenOver when
    // its animation ends.
    virtual void ShowHupai(const net::GameHuRet& /*ret*/) {}
    virtual void ShowSuanfen(const net::SuanfenRet& /*sf*/) {}
    // Takes the hu panel and the sheet of an earlier hand off the table; the last sheet can still
    // be opened again from the drawer.
    virtual void HideResults() {}
    // Opens the one-offer top-up form for the room.
    virtual void ShowPayOne() {}
};

}  // namespace mj

namespace mj {

// What the controller asks of the lobby's forms: the busy tip, the two short dialogs and leaving
// the table for the hall. Installed by the lobby's side; the defaults do nothing.
class FlowLobby {
  public:
    virtual ~FlowLobby() = default;
    virtual void ShowTips(const std::string& /*text*/) {}
    virtual void HideTips() {}
    // A dialog with text; done runs once when it closes.
    virtual void ShowGirlTips(const std::string& /*text*/, std::function<void()> done) {
        if (done) done();
    }
    virtual void ShowAllSuccesTips(const std::string& /*text*/, float /*seconds*/) {}
    virtual void LeaveGame() {}
};

}  // namespace mj
