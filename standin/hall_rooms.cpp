// Hall messages about rooms, desk lookup, relief money and account values.

#include <fmt/core.h>

#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {

// Lists rooms, moves sessions in and out of them, finds private desks by password and hands out
// relief money. A session's place is its room and desk fields: RoomEnter and LeaveRoom set the
// room, and give up a held desk when the move requires it. A private desk is reached through its
// password, which RoomEnter generates and FindDesk resolves to a room and desk. Room rules, stakes
// and relief values come from the catalogue, balances from the account.
constexpr std::uint8_t kOk = 1;
constexpr std::uint8_t kRefused = 2;
constexpr std::uint8_t kEnter = 1, kLeave = 2;
// Relief money answer states.
constexpr std::uint8_t kReliefGiven = 0, kReliefNotPoor = 1, kReliefUsedUp = 2;
// Added before dividing by 86400 so that day numbers change at midnight in UTC+8: 16:00 UTC is
// 57600 seconds, plus 28800 makes 86400, the next day.
constexpr std::int64_t kChinaOffset = std::int64_t{8} * 3600;

// Why a room refuses a player, or nothing.
std::optional<std::string> RoomRefusal(const RoomDef& room, const Account& a) {
    // The level is tested first and the first failing rule supplies the message. A limit of 0
    // means no bound, and bounds are inclusive: with min 100 and max 1000, both 100 and 1000 are
    // admitted, 99 and 1001 are not.
    if (a.chatLevel < room.level) return "您的等级不足";
    for (std::size_t k = 0; k < room.limits.size() && k < a.coins.size(); ++k) {
        const auto& lim = room.limits[k];
        if (lim.min > 0 && a.coins[k] < lim.min) return "您的金币不足，无法进入该房间";
        if (lim.max > 0 && a.coins[k] > lim.max) return "您的金币太多，请去更高级的房间";
    }
    return std::nullopt;
}

// How many of the signed-in sessions are in the room.
template <class Sessions>
int PeopleIn(const Sessions& sessions, std::int32_t room) {
    int people = 0;
    for (auto& other : sessions) people += other->room == room;
    return people;
}

}  // namespace

void GameServer::RoomTypes(Session& s, BodyReader&) {
    const auto& rooms = house_.Goods().rooms;
    BodyWriter w;
    w.U8(static_cast<std::uint8_t>(rooms.size()));
    for (auto& room : rooms) {
        w.I32(room.index).U8(room.type).U8(room.coinKind).I32(room.stake).I32(room.level);
        // Counted afresh from the sessions for each room, so there is no counter to maintain when
        // players move or drop out.
        w.I32(PeopleIn(sessions_, room.index));
        w.I32(room.power).U8(room.privateDesks ? 1 : 0).U8(0).U8(0).Slot(room.name, 36);
        w.U8(static_cast<std::uint8_t>(room.limits.size()));
        // The minimums go out together, then the maximums; they are not interleaved per coin kind.
        for (auto& lim : room.limits) w.I32(lim.min);
        for (auto& lim : room.limits) w.I32(lim.max);
    }
    Send(s, msg::kHall, 10, w);
}

void GameServer::RoomDescription(Session& s, BodyReader& r) {
    const auto* room = house_.Goods().Room(r.I32());
    if (!room) return;
    BodyWriter w;
    w.I32(room->index).U8(room->maxStakeMultiple).Zeros(8);
    w.Slot(room->descAdmitted, 128).Slot(room->descRefused, 128).Slot(room->descExtra, 128);
    Send(s, msg::kHall, 12, w);
}

void GameServer::RoomPeople(Session& s, BodyReader&) {
    const auto& rooms = house_.Goods().rooms;
    BodyWriter w;
    w.U8(static_cast<std::uint8_t>(rooms.size()));
    for (auto& room : rooms) w.I32(room.index).I32(PeopleIn(sessions_, room.index));
    Send(s, msg::kHall, 14, w);
}

void GameServer::LeaveRoom(Session& s) {
    if (s.desk) Unseat(s, 2);
    // -1 marks a session that is in no room.
    s.room = -1;
}

// Handles both entering and leaving. Refusals return before the session's desk or room is touched,
// so a refused player stays where they were.
void GameServer::RoomEnter(Session& s, BodyReader& r) {
    const std::uint8_t opt = r.U8();
    const std::int32_t roomIndex = r.I32();
    // Not used, but it must be read to reach the fields behind it.
    r.I32();  // room id
    const std::uint8_t isMatch = r.U8();
    const std::uint8_t matchType = r.U8();
    const std::int32_t matchIndex = r.I32();
    const std::uint8_t create = r.U8();
    std::int32_t password = r.I32();

    auto refuse = [&](std::string_view why) { Send(s, msg::kHall, 11, BodyWriter().U8(kRefused).Text(why)); };
    if (opt == kLeave) {
        LeaveRoom(s);
        Send(s, msg::kHall, 11, BodyWriter().U8(kOk).U8(kLeave));
        return;
    }
    if (opt != kEnter) return refuse("未知的操作");

    std::int32_t matchId = 0;
    std::uint8_t coinKind = 0;
    std::int32_t stake = 0;
    if (isMatch) {
        const MatchDef* m = house_.Goods().Match(matchType, matchIndex);
        // The match must belong to the room asked for. Room limits are not applied on this path,
        // and coin kind and stake stay 0 in the answer.
        if (!m || m->roomIndex != roomIndex) return refuse("没有这场比赛");
        matchId = m->id;
    } else {
        const RoomDef* room = house_.Goods().Room(roomIndex);
        if (!room) return refuse("没有这个房间");
        if (auto why = RoomRefusal(*room, *s.account)) return refuse(*why);
        coinKind = room->coinKind;
        stake = room->stake;
        // A nonzero password without create means joining an existing private desk; with create,
        // the client's password is replaced by a new one.
        if (create || password) {
            if (!room->privateDesks) return refuse("该房间不能开房");
            if (create) {
                std::uniform_int_distribution<std::int32_t> pick(100000, 999999);
                // Draws six digits until no desk in any room has them, since FindDesk searches by
                // password alone. The range leaves out 0, which marks a desk without a password.
                do password = pick(house_.Random());
                while (std::any_of(desks_.begin(), desks_.end(),
                                   [&](auto& d) { return d.second.password == password; }));
                // The old desk is given up before the new one is made with this player as its
                // owner.
                if (s.desk) Unseat(s, 2);
                NewDesk(roomIndex, password, stake, s.uid);
            } else if (!std::any_of(desks_.begin(), desks_.end(), [&](auto& d) {
                           // Both password and room must match. This only confirms that the desk
                           // exists; no seat is taken here.
                           return d.second.password == password && d.second.room == roomIndex;
                       })) {
                return refuse("没有找到该房间");
            }
        }
    }
    // Entering the room one is already in keeps the desk, while moving to another room gives it
    // up.
    if (s.room != roomIndex && s.desk) Unseat(s, 2);
    s.room = roomIndex;
    BodyWriter w;
    w.U8(kOk)
        .U8(kEnter)
        .I32(roomIndex)
        .U8(isMatch ? matchType : 0)
        .I32(isMatch ? matchIndex : 0)
        .I32(matchId);
    // The password goes back in the answer because the creator of a desk has no other way here to
    // learn the generated one.
    w.U8(coinKind).I32(stake).U8(isMatch ? 1 : 0).U8(0).I32(password);
    Send(s, msg::kHall, 11, w);
}

// Looks a desk up by password; UseItem calls a different overload that takes a desk id.
void GameServer::FindDesk(Session& s, BodyReader& r) {
    const std::int32_t password = r.I32();
    const std::uint8_t opt = r.U8();
    for (auto& [id, d] : desks_) {
        // Desks without a password are skipped, so asking for 0 finds nothing instead of the first
        // public desk.
        if (d.password == 0 || d.password != password) continue;
        const Account* host = house_.Accounts().FindUid(d.owner);
        BodyWriter w;
        w.U8(kOk).I32(d.room).I32(d.id).I32(d.password).I32(d.stake).U8(opt).Text(host ? host->nick : "");
        Send(s, msg::kHall, 13, w);
        return;
    }
    Send(s, msg::kHall, 13, BodyWriter().U8(0).Text("没有找到该房间"));
}

// Gives relief at most once per day and only below the threshold; a balance equal to reliefBelow
// is already too much. The outcome is in the state byte, as the first byte is 1 in all three
// cases.
void GameServer::Relief(Session& s, BodyReader&) {
    Account& a = *s.account;
    const auto& goods = house_.Goods();
    const std::int64_t today = (house_.Now() + kChinaOffset) / 86400;
    std::uint8_t state = kReliefGiven;
    std::int64_t value = 0;
    if (a.coins[0] >= goods.reliefBelow) {
        state = kReliefNotPoor;
    } else if (a.reliefDay == today) {
        state = kReliefUsedUp;
    } else {
        // The day is recorded only when money is given, so an earlier request refused for having
        // enough coins does not use up the day's relief.
        a.reliefDay = today;
        a.coins[0] += goods.reliefAmount;
        value = goods.reliefAmount;
        Save();
    }
    Send(s, msg::kHall, 30, BodyWriter().U8(1).U8(state).I64(value).U8(0));
}

// The answer is the same fixed zeros for any account.
void GameServer::PhoneBinding(Session& s, BodyReader&) {
    Send(s, msg::kHall, 32, BodyWriter().I64(0).U8(0));
}

void GameServer::ReliefAmount(Session& s, BodyReader&) {
    const auto& goods = house_.Goods();
    // Sends the same two catalogue values that Relief applies, the amount first and then the
    // threshold.
    Send(s, msg::kHall, 33, BodyWriter().U8(kOk).U8(1).I64(goods.reliefAmount).I64(goods.reliefBelow));
}

}  // namespace standin
