/*
 * Compares a player's level and coin balances with a room's limits, and turns those limits and
 * DiJin into text. The checks and text builders work only on the player and room passed in, while
 * the lookups scan the static RoomList, which Clear empties together with currRoomInfo. GetRoomTip
 * picks its text by the outcome of checkCanEnterRoom, and both description builders format amounts
 * through GetCoinNumStr.
 */
#include "data/room.h"

#include "data/player.h"
#include "data/text_tables.h"

namespace mj {

namespace {
bool HasBound(const Limit_RoomCoin& l) {
    return l.limitMin != 0 || l.limitMax != 0;
}
}  // namespace

bool Room::checkCanEnterRoom(const Player& p, const RoomType& room, bool IsSafeBox) {
    if (p.chatLevel < room.Limit_Level) return false;
    for (const auto& l : room.LimitCoin) {
        if (!HasBound(l)) continue;
        std::int64_t coins = p.GetCoin(l.type);
        // The safe-box balance joins the sum before both tests, so it counts towards the maximum
        // too: with limits 1000-5000, 800 coins plus 300 stored pass, but 800 plus 4500 do not.
        if (l.type == CoinKind::kCoin && IsSafeBox) coins += p.GetCoin(CoinKind::kSafeBox);
        if (l.limitMin > 0 && coins < l.limitMin) return false;
        if (l.limitMax > 0 && coins > l.limitMax) return false;
    }
    return true;
}

int Room::checkCanEnterRoom2(const Player& p, const RoomType& room) {
    if (p.chatLevel < room.Limit_Level) return EnterRoomCheck::kLevelTooLow;
    for (const auto& l : room.LimitCoin) {
        if (!HasBound(l)) continue;
        // Safe-box coins are not added here, so the result can differ from checkCanEnterRoom
        // called with IsSafeBox set.
        const auto coins = p.GetCoin(l.type);
        if (l.limitMin > 0 && coins < l.limitMin) return EnterRoomCheck::kBelowMinimum;
        if (l.limitMax > 0 && coins > l.limitMax) return EnterRoomCheck::kAboveMaximum;
    }
    return EnterRoomCheck::kAdmitted;
}

bool Room::checkCanPlayGame(const Player& p, const RoomType& room) {
    if (p.chatLevel < room.Limit_Level) return false;
    for (const auto& l : room.LimitCoin) {
        // limitMax is not tested: with limits 1000-5000, a balance of 6000 passes here but fails
        // both entry checks.
        if (HasBound(l) && l.limitMin > 0 && p.GetCoin(l.type) < l.limitMin) return false;
    }
    return true;
}

std::string Room::GetLimitDesc(const RoomType& room) {
    const auto& t = ConstString::Texts();
    std::string s;
    if (room.Limit_Level > 0) s += std::to_string(room.Limit_Level) + t.strHuiYuan + t.strYiShang;
    for (const auto& l : room.LimitCoin) {
        if (!HasBound(l)) continue;
        // Without an upper bound only the minimum is printed; with only an upper bound the range
        // starts at "0-".
        if (l.limitMax <= 0) {
            s += GetCoinNumStr(l.limitMin) + ConstString::CoinNameOf(l.type);
        } else {
            s +=
                GetCoinNumStr(l.limitMin) + "-" + GetCoinNumStr(l.limitMax) + ConstString::CoinNameOf(l.type);
        }
    }
    return s;
}

// Units with a zero count are skipped without a filler: 100000500 gives 1 with the 10^8 unit, then
// 500.
std::string Room::GetCoinNumStr(std::int64_t n) {
    if (n < 0) return {};
    if (n == 0) return "0";
    constexpr std::int64_t kYi = 100000000, kWan = 10000, kQian = 1000;
    std::string s;
    std::int64_t r = n;
    if (r >= kYi) {
        s += std::to_string(r / kYi) + ConstString::CoinScale(8);
        r %= kYi;
    }
    if (r >= kWan) {
        s += std::to_string(r / kWan) + ConstString::CoinScale(4);
        r %= kWan;
    }
    if (r >= kQian) {
        s += std::to_string(r / kQian) + ConstString::CoinScale(3);
        r %= kQian;
    }
    if (r > 0) s += std::to_string(r);
    return s;
}

std::string Room::GetRoomDiJingDes(const RoomType& room) {
    if (room.CoinType == CoinKind::kCoin)
        return GetCoinNumStr(room.DiJin) + " " + ConstString::Texts().strJin;
    return GetCoinNumStr(room.DiJin) + " " + ConstString::CoinNameOf(room.CoinType);
}

std::string Room::GetRoomTip(const Player& p, const RoomType& room) {
    return checkCanEnterRoom(p, room) ? room.roomDesc1 : room.roomDesc2;
}

const RoomType* Room::GetCurrRoomType() {
    return GetRoomTypeByRoomIndex(currRoomInfo.roomIndex);
}

// The pointer refers into RoomList, so it must not be kept across a change to the list. With
// duplicate indexes the first entry wins.
const RoomType* Room::GetRoomTypeByRoomIndex(std::int32_t roomindex) {
    for (const auto& r : RoomList) {
        if (r.RoomIndex == roomindex) return &r;
    }
    return nullptr;
}

int Room::GetIndesByRoomIndex(std::int32_t roomindex) {
    for (std::size_t i = 0; i < RoomList.size(); ++i) {
        if (RoomList[i].RoomIndex == roomindex) return static_cast<int>(i);
    }
    return -1;
}

void Room::Clear() {
    RoomList.clear();
    currRoomInfo = CurrRoomInfo{};
}

}  // namespace mj
