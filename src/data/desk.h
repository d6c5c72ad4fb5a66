#pragma once
// The table model: the three Player records (slot 0 the local player, slot i the player i seats
// after him), the desk's identity and rates, the mapping between the server's seat ids and the
// client's seat indexes, and the running hand (DeskData). The desk decoders write it; everything
// else reads it. Static, for the process; main thread only.
//
// Seat index = (seat id - my seat id) mod 3. 255 means no such seat.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/player.h"
#include "engine/core/event.h"

namespace mj {

inline constexpr std::uint8_t kNoSeat = 255;

struct UserDefDesk {
    void Clear() {}
};

namespace DeskEvent {
inline constexpr int kFull = 2;  // the occupied seats rose to three
inline constexpr int kLeft = 3;  // a seated player left
}  // namespace DeskEvent

class Desk {
  public:
    static constexpr int DeskPlayerNum = 3;
    static constexpr int DeskMinPlayerNum = 3;
    static constexpr bool IsAutoReady = true;

    // Made by InitDeskPlayer; empty slots before.
    static inline std::array<std::unique_ptr<Player>, DeskPlayerNum> Players;
    static inline std::int32_t Deskid = 0;
    static inline std::int32_t DeskType = 0;  // 0 ordinary, 1 private
    static inline std::int32_t DeskPwd = 0;
    static inline std::int32_t BaseRate = 0;
    static inline std::int32_t CoinRate = 0;
    static inline std::int32_t Owner = 0;
    static inline std::int32_t ZhuangSite = 0;  // the dealer seat
    static inline UserDefDesk UserDesk;

    static inline eng::Event<Player&, int> event_DeskPlayerChangeInfo;
    static inline eng::Event<int, const std::string&> event_Desk;

    // Makes the three records once (again after ResetForTest) and relays their changes.
    static void InitDeskPlayer();
    // The local player; InitDeskPlayer must have run.
    [[nodiscard]] static Player& Me() { return *Players[0]; }
    // The record at a seat index; null for an index outside 0..2 or before InitDeskPlayer.
    [[nodiscard]] static Player* At(int index);

    // Marks seats taken (20) and left (21) by index, then raises full (2) and left (3).
    static void Update_deskPlayer(const std::array<bool, DeskPlayerNum>& siteEnable);
    [[nodiscard]] static std::uint8_t currDeskPlayerNum();
    [[nodiscard]] static Player* GetPlayerByID(std::int32_t uid);
    [[nodiscard]] static Player* GetPlayerBySiteId(std::uint8_t siteid);
    [[nodiscard]] static std::uint8_t GetPlayerIndexBySiteId(std::uint8_t siteid);
    [[nodiscard]] static std::uint8_t GetSiteIndexBySiteId(std::uint8_t siteid);
    [[nodiscard]] static std::uint8_t NextSite(std::uint8_t siteid) {
        return static_cast<std::uint8_t>((siteid + 1) % DeskPlayerNum);
    }
    [[nodiscard]] static std::uint8_t GetMySiteID();
    [[nodiscard]] static std::uint8_t GetPukeHelperIndexBySite(std::uint8_t siteid) {
        return GetPlayerIndexBySiteId(siteid);
    }
    [[nodiscard]] static int DeskIndex2PukeHelperIndex(int index) { return index; }
    [[nodiscard]] static bool IsInDesk();
    // Sign-out: ids and rates to 0, every player cleared; DeskType and DeskPwd stay.
    static void Clear();

    // Drops the records and the relay, for tests.
    static void ResetForTest();

  private:
    static inline eng::SubscriptionId relay_ = 0;
};

// The running hand, owned by the table controller and reset at each hand start.
struct DeskData {
    static constexpr int kWaiting = 1, kPlaying = 2, kSettling = 3, kAfterSettlement = 0;

    std::int32_t CurrGameState = 0;
    std::int32_t DeskDijin = 1;
    // The desk's stake is the room's base times its wealth rate, both from the server; a
    // product beyond the int range is held at the range's end rather than wrapping round.
    static std::int32_t StakeOf(std::int32_t caifu, std::int32_t dijin);
    std::array<std::int32_t, 4> JiaBeiVal{1, 1, 1, 1};
    std::int32_t DeskLeftPai = 0;
    std::uint8_t CurrPaiVal = 0;
    std::uint8_t CurrPlayerIndex = kNoSeat;
    std::uint8_t CurrPlayerSeat = kNoSeat;
    std::vector<std::uint8_t> BugangPaiNoFen;
    std::array<bool, 4> HaveHupai{};
    std::vector<std::uint8_t> LaiziArr;
    std::vector<std::uint8_t> GangArr;
    std::array<std::uint8_t, 4> DingQueArr{};
    std::uint8_t rec4_100Cmd = 0;  // 1 go on with the next hand, 2 the game is over

    // Everything as new but the last 4/100 command, and the state 1 (waiting).
    void Init();
};

}  // namespace mj
