#pragma once
// The client's side of the table protocol (main id 4): decoders that read a hand's messages, map
// server seats to local seat indexes and hand them to the table's handlers, and the encoders the
// table and its HUD call when the local player acts. It keeps no state of its own: each message is
// handled completely when it arrives.
//
// A component on the controller's node (MessageLogic::CreateController); the first live one is
// Self. It hears every frame through MessageLogic::event_MessageArrivaled and takes main id 4.
// A seat without a seated player drops its message (4/9 excepted, whose start-of-hand case names
// no seat) or, inside the multi-seat messages, that seat's entry. Main thread only.

#include <cstdint>
#include <vector>

#include "data/tile.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/wiring.h"
#include "net/frame.h"
#include "net/table_handlers.h"

namespace net {

class GameMsg : public eng::Component {
  public:
    static constexpr std::uint16_t kMainId = 4;
    static constexpr std::uint8_t kReady = 20, kNotReady = 10;
    static constexpr int kShuffleSwaps = 100;

    // The table's handlers and HUD, installed by the table scene; null while there is no table.
    static inline ITableHandlers* table = nullptr;
    MJ_WIRING(GameMsg, table, eng::Need::Table);
    static inline ITableHud* hud = nullptr;
    MJ_WIRING(GameMsg, hud, eng::Need::Table);

    [[nodiscard]] static GameMsg* Self() { return self_; }

    void Awake() override;
    void OnDestroy() override;

    // Every frame the controller decoded; frames of other main ids are ignored.
    static void DealGameMsg(MessageData& msg);

    // ---- encoders ----
    static void SendMsg_4_1(bool isReady);
    static void SendMsg_4_9(std::uint8_t piaomax, std::uint8_t opt);
    static void SendMsg_4_10();
    static void SendMsg_4_11();
    // Sorts Liangpai in place before sending it.
    static void SendMsg_4_13(std::vector<std::uint8_t>& Liangpai, std::uint8_t annum);
    static void SendMsg_4_21(mj::PaiOper oper, std::uint8_t pai, std::uint8_t type);
    static void SendMsg_4_22();
    static void SendMsg_4_100();

    // ---- decoders ----
    static void DealMsg_4_1(MessageData& msg);
    static void DealMsg_4_9(MessageData& msg);
    static void DealMsg_4_10(MessageData& msg);
    static void DealMsg_4_11(MessageData& msg);
    static void DealMsg_4_12(MessageData& msg);
    static void DealMsg_4_13(MessageData& msg);
    static void DealMsg_4_20(MessageData& msg);
    static void DealMsg_4_21(MessageData& msg);
    static void DealMsg_4_22(MessageData& msg);
    static void DealMsg_4_48(MessageData& msg);
    static void DealMsg_4_49(MessageData& msg);
    static void DealMsg_4_50(MessageData& msg);
    static void DealMsg_4_60(MessageData& msg);
    static void DealMsg_4_100(MessageData& msg);

    // The deal's shuffle: kShuffleSwaps swaps of positions drawn from the engine's random source.
    static void Shuffle(std::vector<std::uint8_t>& tiles);
    // Pair-coded tiles (tile, copies) until the running count reaches at least count, as far as the
    // body holds pairs; the last pair may overshoot the count, and its copies all stay.
    [[nodiscard]] static std::vector<std::uint8_t> ReadPairs(MessageData& msg, std::uint8_t count);

  private:
    static inline GameMsg* self_ = nullptr;
    eng::SubscriptionId sub_ = 0;
};

}  // namespace net
