#pragma once
// What the HUD needs from outside its floor, as two narrow interfaces that the table scene sets:
//
// - TableFlow: the hand-flow controller's state and the few of its operations that the HUD's
//   buttons and time-outs hand back (the controller implements it).
// - TableWire: the requests the HUD sends, the controller state it reads, the sounds it plays and
//   the lobby forms it opens (the scene forwards them to the connection, the sound manager and the
//   form manager).
//
// Both are set by the table scene when it starts and cleared before they die; while none is set
// the HUD's buttons send nothing and read an empty hand. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/desk.h"
#include "data/player.h"
#include "data/tile.h"

namespace eng {
class Node;
class UILabel;
}  // namespace eng

namespace mj {

// The hand's flags that the HUD reads and writes.
struct HandFlags {
    std::array<bool, 3> Liangdao{};  // by seat index: the seat has shown its hand
    bool canliangdao = false;        // a show-hand offer is open
    bool isliangpaiing = false;      // the player is choosing the tiles to show
    bool isAnpuing = false;          // the player is choosing hidden triplets
};

class TableFlow {
  public:
    virtual ~TableFlow() = default;

    [[nodiscard]] virtual DeskData& currDeskData() = 0;
    [[nodiscard]] virtual HandFlags& flags() = 0;
    // The hand analysis: the offers the bar shows, a pending win query, the ready lists by seat and
    // how many copies of a tile are still unseen.
    [[nodiscard]] virtual const std::vector<PlayerOper>& CurrOper() = 0;
    [[nodiscard]] virtual bool IsAskingHu() = 0;
    [[nodiscard]] virtual std::vector<std::uint8_t> CurrCanhuPai(int seat) = 0;
    [[nodiscard]] virtual int GetDeskNoShow(std::uint8_t tile) = 0;
    virtual void CheckAnpuafter() = 0;

    // The local player may discard now.
    [[nodiscard]] virtual bool CanChupai() = 0;
    // Show-hand choices (the bar's buttons).
    virtual void LiangDaoGuo() = 0;
    virtual void LiangDaoCaozuo(eng::UILabel* hint, eng::Node* confirm) = 0;
    virtual void LiangDaoHandPai() = 0;
    // Highlights the table tiles of an offer; ReColor restores every tile's colour.
    virtual void ActiveOperPai(const PlayerOper& oper) = 0;
    virtual void ReColor() = 0;
    // The own-discard countdown ran out: discard for the player.
    virtual void DaojishiOver() = 0;
    // The double-stake choice is closed: the piao step follows.
    virtual void waitForPiao() = 0;
    // Resets the table for a new hand.
    virtual void G_Init(bool caifu) = 0;
    // The score sheet is done: the hand is over.
    virtual void G_SuanFenOver() = 0;
    // Offers the top-up form when the player can no longer afford the room.
    virtual void showPay() = 0;
};

class TableWire {
  public:
    virtual ~TableWire() = default;

    // Table requests.
    virtual void SendMsg_4_21(PaiOper oper, std::uint8_t pai, std::uint8_t type) = 0;
    virtual void SendMsg_4_9(std::uint8_t piaomax, std::uint8_t opt) = 0;
    virtual void SendMsg_4_1(bool isReady) = 0;
    // Hall and desk requests.
    virtual void SendMsg_3_1(std::uint8_t opt, std::int32_t deskid, std::int32_t pwd) = 0;
    virtual void SendMsg_2_11_Leave() = 0;  // leave the current room
    virtual void SendMsg_2_74(std::int32_t itemid, std::int32_t num, std::uint8_t usetype,
                              std::int32_t usetarget, std::int32_t targetSite,
                              const std::string& chatmsg) = 0;
    virtual void SendMsg_3_7(std::uint8_t type, std::int32_t uid, std::uint8_t siteid) = 0;
    virtual void SendMsg_3_10(std::uint8_t type1, std::uint8_t type2, std::uint8_t range, std::uint8_t formid,
                              const std::string& text) = 0;

    // Controller state.
    [[nodiscard]] virtual int LoginState() = 0;  // 3: in the game server
    [[nodiscard]] virtual std::int64_t TimeServer() = 0;
    [[nodiscard]] virtual bool IsInGameing() = 0;

    // Sounds by clip name; a seat's spoken operation.
    virtual void PlaySound(const std::string& name) = 0;
    virtual void PlayOper(std::uint8_t seat, PaiOper oper, int number) = 0;

    // Lobby forms and scene changes.
    virtual void LeaveGame() = 0;
    virtual void ShowNoLeave() = 0;                // the girl dialog that keeps a player at a running hand
    virtual void ShowQuickPay(int roomIndex) = 0;  // the offer for that room of the room list
    virtual void ShowBuyItem(int itemid, int coinType) = 0;  // coinType -1: any page
    virtual void ShowWaiting() = 0;                          // the waiting screen of a new hand
    // The tip form (not the toast) with a text, hidden after the seconds.
    virtual void ShowTip(const std::string& text, float seconds) = 0;
    // Hands a captured picture to the phone host: share true "CaptureScreenshot", else "printScreen".
    virtual void HostScreenshot(bool share, const std::string& path) = 0;
};

// The links the table scene set; null while none is.
class TableLinks {
  public:
    static void Set(TableFlow* flow, TableWire* wire) {
        flow_ = flow;
        wire_ = wire;
    }
    [[nodiscard]] static TableFlow* Flow() { return flow_; }
    [[nodiscard]] static TableWire* Wire() { return wire_; }

  private:
    static inline TableFlow* flow_ = nullptr;
    static inline TableWire* wire_ = nullptr;
};

}  // namespace mj
