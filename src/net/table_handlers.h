#pragma once
// The table's side of the table protocol: the records the decoders build (the hu and settlement
// records have files of their own), and the two narrow interfaces the table protocol calls up
// through. The hand controller implements ITableHandlers, the table's HUD ITableHud; each installs
// itself when the table scene is built (GameMsg::table, GameMsg::hud) and uninstalls itself
// before it goes away.
// While none is installed the decoders still read every frame and drop what they would hand up.
//
// Seats reaching these calls are already local indexes (0 the local player), never server seats.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/desk.h"
#include "data/tile.h"
#include "net/hu_result.h"
#include "net/settlement_result.h"

namespace net {

// The tiles left at the end of a hand, per seat index.
struct LeftTiles {
    std::array<std::vector<std::uint8_t>, mj::Desk::DeskPlayerNum> hands;
    std::array<std::vector<std::uint8_t>, mj::Desk::DeskPlayerNum> concealedKongs;
    std::vector<std::uint8_t> wall;
    std::array<std::vector<std::uint8_t>, mj::Desk::DeskPlayerNum> shownHands;
    std::array<std::uint8_t, mj::Desk::DeskPlayerNum> lastTiles{};
};

// One played group of the reconnect snapshot, as the server lists it.
struct PlayedGroup {
    std::uint8_t oper = 0;
    std::uint8_t seatId = 0;  // a server seat id
    std::uint8_t tile = 0;
    std::uint8_t extra = 0;
};

// The table as it stands after a reconnect.
struct ReconnectSnapshot {
    std::array<std::uint8_t, mj::Desk::DeskPlayerNum> handCounts{};  // by index
    std::vector<std::uint8_t> myTiles;
    std::uint8_t leftNum = 0;
    std::uint8_t dealerIndex = mj::kNoSeat;
    std::array<std::uint8_t, 4> dice{};
    std::int32_t caifu = 0;
    std::int32_t dijin = 0;
    std::vector<std::uint8_t> wildTiles;
    std::vector<std::uint8_t> kongTiles;
    std::vector<PlayedGroup> groups;
    std::uint8_t waitfor = 0;
    std::uint8_t lastpai = 0;
    std::array<std::uint8_t, mj::Desk::DeskPlayerNum> piao{};  // by server seat id
};

// The hand-flow controller's handlers.
class ITableHandlers {
  public:
    virtual ~ITableHandlers() = default;
    virtual void G_PlayerReady(std::uint8_t index, std::uint8_t state) = 0;
    // index may be 255 for opt 0, the start of the hand.
    virtual void G_PlayerSelectPiao(std::uint8_t index, std::uint8_t piaoMax, std::uint8_t opt) = 0;
    virtual void G_Begin(std::uint8_t dealerIndex, const std::array<std::uint8_t, 4>& dice,
                         const std::vector<std::uint8_t>& tiles) = 0;
    virtual void G_SetCaifu(std::int32_t caifu, std::int32_t zhuozidijin) = 0;
    virtual void G_LiangDao(std::uint8_t index, const std::vector<std::uint8_t>& tiles,
                            std::uint8_t annum) = 0;
    virtual void G_Qipai(std::uint8_t index, mj::PaiOper oper, std::uint8_t pai, std::int32_t leftnum) = 0;
    virtual void G_Oper(std::uint8_t index, mj::PaiOper oper, std::uint8_t pai, std::uint8_t hold) = 0;
    virtual void G_SetLeftPai(const LeftTiles& left) = 0;
    virtual void G_Suanfen(const SuanfenRet& sf) = 0;
    virtual void G_ReConnect(const ReconnectSnapshot& snapshot) = 0;
    // Shows the hu result after a short wait.
    virtual void laterShowHu(const GameHuRet& ret) = 0;
    // The server's answer whether the offered hu stands.
    virtual void AskHuCallBack(std::uint8_t ret, std::int64_t hutype0, std::int64_t hutype1,
                               std::int64_t hutype2) = 0;
    // The running hand.
    [[nodiscard]] virtual mj::DeskData& CurrDeskData() = 0;
    // Why the last seat request was refused locally (0 none).
    virtual void SetEnterRoomRet(int reason) = 0;
};

// The table HUD's after-hand buttons and its spoken calls.
class ITableHud {
  public:
    virtual ~ITableHud() = default;
    // The after-hand buttons (type 2).
    virtual void ShowGameOper(std::uint8_t type) = 0;
    // The spoken call of an operation of the seat at index.
    virtual void PlayOper(std::uint8_t index, mj::PaiOper oper, std::uint8_t soundId) = 0;
};

}  // namespace net
