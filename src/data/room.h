#pragma once
// The lobby's rooms: the list the server offers, the room or match entered now, the entry checks
// against a room's level and coin limits and the texts that describe them. Static; main thread.

#include <cstdint>
#include <string>
#include <vector>

namespace mj {

class Player;

// One coin limit; a bound of 0 is no bound.
struct Limit_RoomCoin {
    std::uint8_t type = 0;  // coin kind
    std::int32_t limitMin = 0;
    std::int32_t limitMax = 0;
};

struct RoomType {
    std::int32_t RoomIndex = 0;
    std::int32_t RoomId = 0;
    std::uint8_t roomtype = 0;
    std::int32_t CoinType = 0;
    std::string RoomName;
    std::int64_t DiJin = 0;
    std::int32_t CurrNum = 0;
    std::int32_t RoomPower = 0;
    bool IsCreate = false;  // private desks may be made here
    std::uint8_t IsFengDing = 0;
    std::uint8_t RoomState = 0;
    std::int32_t Limit_Level = 0;
    std::int32_t max_Dijing = 1;
    std::string roomDesc1, roomDesc2, roomDesc3;
    std::int32_t boxid = 0;
    std::int32_t Peoplenum = 0;
    std::vector<Limit_RoomCoin> LimitCoin;  // the position is the coin kind
};

struct CurrRoomInfo {
    std::int32_t roomIndex = -1;  // -1: no room
    std::uint8_t matchType = 0;
    std::int32_t bsIndex = 0;
    std::int32_t matchId = 0;
    std::uint8_t coinType = 0;
    std::int32_t diJin = 0;
    std::uint8_t IsInMatch = 0;
};

namespace EnterRoomCheck {
inline constexpr int kAdmitted = 0;
inline constexpr int kBelowMinimum = 1;
inline constexpr int kAboveMaximum = 2;
inline constexpr int kLevelTooLow = 3;
}  // namespace EnterRoomCheck

class Room {
  public:
    static inline std::vector<RoomType> RoomList;
    static inline CurrRoomInfo currRoomInfo;

    [[nodiscard]] static bool checkCanEnterRoom(const Player& p, const RoomType& room,
                                                bool IsSafeBox = false);
    // The reason as EnterRoomCheck: level first, then each limit's minimum before its maximum.
    [[nodiscard]] static int checkCanEnterRoom2(const Player& p, const RoomType& room);
    // The level and the minimums only.
    [[nodiscard]] static bool checkCanPlayGame(const Player& p, const RoomType& room);
    [[nodiscard]] static std::string GetLimitDesc(const RoomType& room);
    // "1亿2345万6千789" style: units of 10^8, 10^4 and 10^3 from the text table; "0" for 0, "" below.
    [[nodiscard]] static std::string GetCoinNumStr(std::int64_t n);
    [[nodiscard]] static std::string GetRoomDiJingDes(const RoomType& room);
    [[nodiscard]] static std::string GetRoomTip(const Player& p, const RoomType& room);
    [[nodiscard]] static const RoomType* GetCurrRoomType();
    [[nodiscard]] static const RoomType* GetRoomTypeByRoomIndex(std::int32_t roomindex);
    [[nodiscard]] static int GetIndesByRoomIndex(std::int32_t roomindex);
    static void Clear();
};

}  // namespace mj
