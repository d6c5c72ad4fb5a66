// The frame dispatch of the hall decoders, and the hall messages about rooms, desk lookup, the
// reconnect position and account values.

#include "data/desk.h"
#include "data/game_config.h"
#include "data/match.h"
#include "engine/core/log.h"
#include "net/message_logic.h"
#include "net/send_fields.h"

namespace net {

namespace {

// Sums to 62 bytes, in the order DecodeMsg_2_10 reads them: the index, the type and coin bytes,
// four 32-bit values, three flag bytes, the 36-byte name and the byte that counts the limits.
// Change it together with those reads, because the loop there relies on it to know that a whole
// room is left.
constexpr int kRoomFixedBytes = 4 + 1 + 1 + 4 + 4 + 4 + 4 + 1 + 1 + 1 + 36 + 1;
// A minimum and a maximum for each limit. They don't lie side by side in the body: all minima come
// first, then all maxima.
constexpr int kRoomLimitBytes = 4 + 4;
constexpr int kRoomPeopleBytes = 4 + 4;
// The opt byte of 2/11. The request sends it and a granted reply repeats it, so one pair of values
// serves both directions.
constexpr std::uint8_t kRoomEnter = 1, kRoomLeave = 2;
// The first argument of SendMsg_3_1 as this file uses it: three ways to ask for a seat and one to
// give it up.
constexpr std::uint8_t kSeatAny = 1, kSeatLeave = 2, kSeatPrivate = 3, kSeatStake = 4;

mj::Player& Me() {
    return mj::Desk::Me();
}

// Where the player sits among rooms and matches, as both the room entry and the reconnect
// position give it.
void ReadRoomPlace(MessageData& msg, mj::CurrRoomInfo& info) {
    // Takes 18 bytes (4 + 1 + 4 + 4 + 1 + 4) in wire order. Both DecodeMsg_2_11 and DecodeMsg_2_99
    // go on reading right behind them, so a field added or moved here shifts everything those two
    // read next.
    info.roomIndex = msg.ReadInt32();
    info.matchType = msg.ReadByte();
    info.bsIndex = msg.ReadInt32();
    info.matchId = msg.ReadInt32();
    info.coinType = msg.ReadByte();
    info.diJin = msg.ReadInt32();
}

}  // namespace

void MessageLogic::InitMessageHead(MessageData& msg, std::uint16_t cmd, std::uint16_t scmd) {
    MessageManage::InitMessageHead(msg, cmd, scmd);
}

int MessageLogic::SendMessage(MessageData& msg) {
    return MessageManage::SendMessage(msg);
}

// Picks a decoder by main id and then by sub id. An id without a case is ignored and gives 0. Only
// 1/1 passes its decoder's own result on to the caller; every other path returns 0.
int MessageLogic::DecodeGameMsg(MessageData& msg) {
    switch (msg.MessageCmd) {
        case 1:
            switch (msg.MessageSCmd) {
                case 1:
                    return DecodeMsg_1_1(msg);
                case 2:
                    // The comma operator runs the decoder, drops its value and returns 0.
                    return DecodeMsg_1_2(msg), 0;
                default:
                    return 0;
            }
        case 2:
            switch (msg.MessageSCmd) {
                case 1:
                    DecodeMsg_2_1(msg);
                    break;
                case 2:
                    DecodeMsg_2_2(msg);
                    break;
                case 10:
                    DecodeMsg_2_10(msg);
                    break;
                case 11:
                    DecodeMsg_2_11(msg);
                    break;
                case 12:
                    DecodeMsg_2_12(msg);
                    break;
                case 13:
                    DecodeMsg_2_13(msg);
                    break;
                case 14:
                    DecodeMsg_2_14(msg);
                    break;
                case 20:
                    DecodeMsg_2_20(msg);
                    break;
                case 21:
                    DecodeMsg_2_21(msg);
                    break;
                case 22:
                    DecodeMsg_2_22(msg);
                    break;
                case 23:
                    DecodeMsg_2_23(msg);
                    break;
                case 24:
                    DecodeMsg_2_24(msg);
                    break;
                case 25:
                    DecodeMsg_2_25(msg);
                    break;
                case 26:
                    DecodeMsg_2_26(msg);
                    break;
                case 30:
                    DecodeMsg_2_30(msg);
                    break;
                case 31:
                    DecodeMsg_2_31(msg);
                    break;
                case 32:
                    DecodeMsg_2_32(msg);
                    break;
                case 33:
                    DecodeMsg_2_33(msg);
                    break;
                case 50:
                    DecodeMsg_2_50(msg);
                    break;
                case 60:
                    DecodeMsg_2_60(msg);
                    break;
                case 72:
                    DecodeMsg_2_72(msg);
                    break;
                case 73:
                    DecodeMsg_2_73(msg);
                    break;
                case 74:
                    DecodeMsg_2_74(msg);
                    break;
                case 75:
                    DecodeMsg_2_75(msg);
                    break;
                case 76:
                    DecodeMsg_2_76(msg);
                    break;
                case 77:
                    DecodeMsg_2_77(msg);
                    break;
                case 80:
                    DecodeMsg_2_80(msg);
                    break;
                case 99:
                    DecodeMsg_2_99(msg);
                    break;
                default:
                    break;
            }
            return 0;
        case 3:
            switch (msg.MessageSCmd) {
                case 1:
                    DecodeMsg_3_1(msg);
                    break;
                case 3:
                    DecodeMsg_3_3(msg);
                    break;
                case 5:
                    DecodeMsg_3_5(msg);
                    break;
                case 6:
                    DecodeMsg_3_6(msg);
                    break;
                case 7:
                    DecodeMsg_3_7(msg);
                    break;
                case 8:
                    DecodeMsg_3_8(msg);
                    break;
                case 10:
                    DecodeMsg_3_10(msg);
                    break;
                case 11:
                    DecodeMsg_3_11(msg);
                    break;
                default:
                    break;
            }
            return 0;
        case 100:
            if (msg.MessageSCmd == 1) DecodeMsg_100_1(msg);
            return 0;
        default:
            return 0;  // main id 4 is the table protocol's, from event_MessageArrivaled
    }
}

// ---- requests ----

int MessageLogic::SendMsg_2_3(std::uint8_t opt, int val) {
    (void)SendFields(2, 3, opt, static_cast<std::int32_t>(val));
    // The send's own result is dropped, so the caller gets 0 whether or not the request went out.
    return 0;
}

int MessageLogic::SendMsg_2_10() {
    (void)SendFields(2, 10, std::uint8_t{1});
    return 0;
}

// Entering takes up to four steps in a fixed order: leave the desk, leave the old room, count the
// entry, send the request. With roomIndex 3 and an entry to room 5, the server gets a leave for 3
// and then the entry for 5. Only the last send's result is returned; those of the leaves are
// dropped.
int MessageLogic::SendMsg_2_11(std::uint8_t opt, int roomIndex, int roomId, std::uint8_t isMatch,
                               std::uint8_t matchtype, int bsIndex, std::uint8_t createflag, int pwd) {
    // Leave what must be left first: the desk, and for an entry the room entered before.
    if (opt == kRoomLeave && mj::Desk::IsInDesk()) (void)SendMsg_3_1(kSeatLeave, mj::Desk::Deskid, 0);
    if (opt == kRoomEnter) {
        if (mj::Desk::IsInDesk()) (void)SendMsg_3_1(kSeatLeave, mj::Desk::Deskid, 0);
        // An index of -1 stands for being in no room. The call recurses with kRoomLeave, which
        // skips this block, so it goes one level deep at most. It leaves roomIndex alone:
        // DecodeMsg_2_11 sets it to -1 when the server confirms.
        if (mj::Room::currRoomInfo.roomIndex != -1)
            (void)SendMsg_2_11(kRoomLeave, mj::Room::currRoomInfo.roomIndex, 0, 0, 0, 0);
        // Counts entries still waiting for an answer. DecodeMsg_2_11 takes one off for each
        // granted entry and each refusal, so an entry sent by another route would upset the count.
        ++roomEntriesAsked_;
    }
    return SendFields(2, 11, opt, static_cast<std::int32_t>(roomIndex), static_cast<std::int32_t>(roomId),
                      isMatch, matchtype, static_cast<std::int32_t>(bsIndex), createflag,
                      static_cast<std::int32_t>(pwd));
}

int MessageLogic::SendMsg_2_12(int roomIndex) {
    (void)SendFields(2, 12, static_cast<std::int32_t>(roomIndex));
    return 0;
}

void MessageLogic::SendMsg_2_13(int pwd, std::uint8_t opt) {
    (void)SendFields(2, 13, static_cast<std::int32_t>(pwd), opt);
}

int MessageLogic::SendMsg_2_14(std::uint8_t type) {
    (void)SendFields(2, 14, type);
    return 0;
}

int MessageLogic::SendMsg_2_30() {
    return SendFields(2, 30, std::uint8_t{1}, std::int64_t{0});
}

int MessageLogic::SendMsg_2_31(std::uint8_t opt, const std::string& pwd_md5, const std::string& new_pwd_md5,
                               std::int64_t val) {
    MessageData msg;
    InitMessageHead(msg, 2, 31);
    msg.WriteDate(opt);
    // Both digests are written with a fixed width of 32, the length of an MD5 in hexadecimal, so
    // that val has the same offset in each request.
    msg.WriteDate(pwd_md5, 32);
    msg.WriteDate(new_pwd_md5, 32);
    msg.WriteDate(val);
    return SendMessage(msg);
}

int MessageLogic::SendMsg_2_32(std::uint8_t opt) {
    return SendFields(2, 32, opt);
}

int MessageLogic::SendMsg_2_33(std::uint8_t opt) {
    return SendFields(2, 33, opt);
}

// ---- replies ----

int MessageLogic::DecodeMsg_2_10(MessageData& msg) {
    // With a filled list nothing is read, no event is raised and none of the follow-up requests
    // below go out. To load the rooms again, RoomList has to be emptied first.
    if (!mj::Room::RoomList.empty()) return 0;  // filled once per sign-in
    const int n = msg.ReadByte();
    // The count byte may promise more than the body holds, so each turn first checks for a whole
    // fixed part. With n = 5 and 130 bytes left, rooms without limits use 62 each: two are read,
    // and the last 6 bytes end the loop.
    for (int i = 0; i < n && BodyLeft(msg) >= kRoomFixedBytes; ++i) {
        mj::RoomType room;
        room.RoomIndex = msg.ReadInt32();
        room.roomtype = msg.ReadByte();
        room.CoinType = msg.ReadByte();
        room.DiJin = msg.ReadInt32();
        room.Limit_Level = msg.ReadInt32();
        room.CurrNum = msg.ReadInt32();
        room.RoomPower = msg.ReadInt32();
        room.IsCreate = msg.ReadByte() == 1;
        room.RoomState = msg.ReadByte();
        room.IsFengDing = msg.ReadByte();
        room.RoomName = msg.ReadString(36);
        // Only as many limits as the body holds.
        const int m = std::min<int>(msg.ReadByte(), BodyLeft(msg) / kRoomLimitBytes);
        // For two limits the body holds min0, min1, max0, max1. Reading both columns first lets
        // the loop below join them as {0, min0, max0} and {1, min1, max1}; reading pairs directly
        // would mix minima with maxima.
        std::vector<std::int32_t> mins(static_cast<std::size_t>(m)), maxs(static_cast<std::size_t>(m));
        for (auto& v : mins) v = msg.ReadInt32();
        for (auto& v : maxs) v = msg.ReadInt32();
        for (int k = 0; k < m; ++k)
            room.LimitCoin.push_back({static_cast<std::uint8_t>(k), mins[static_cast<std::size_t>(k)],
                                      maxs[static_cast<std::size_t>(k)]});
        mj::Room::RoomList.push_back(std::move(room));
    }
    // Listeners get the rooms before the descriptions and head counts, which the requests below
    // ask for and DecodeMsg_2_12 and DecodeMsg_2_14 fill in later.
    event_DecodeMsg_2_10.Raise(mj::Room::RoomList);
    // Walks a copy, so a change to RoomList while the requests go out can't invalidate the loop.
    for (const mj::RoomType& room : std::vector<mj::RoomType>(mj::Room::RoomList))
        (void)SendMsg_2_12(room.RoomIndex);
    (void)SendMsg_2_14(1);
    return 0;
}

// Handles three answers: a granted leave, a granted entry and a refusal. A granted entry also
// moves the player on, by asking for a seat and, for some matches, by sending 2/23 after the
// event.
int MessageLogic::DecodeMsg_2_11(MessageData& msg) {
    mj::CurrRoomInfo& info = mj::Room::currRoomInfo;
    const int ret = msg.ReadByte();
    int opt = 0;
    std::string text;
    std::uint8_t matchFlag = 0;
    if (ret == 1) {
        opt = msg.ReadByte();
        // The check against zero keeps the counter from going negative when an entry is granted
        // that this client didn't count.
        if (opt == kRoomEnter && roomEntriesAsked_ > 0) --roomEntriesAsked_;
        if (opt == kRoomLeave) {
            // Only the index is reset. The other fields keep the values of the room just left, so
            // test roomIndex before using them.
            info.roomIndex = -1;
        } else if (opt == kRoomEnter) {
            ReadRoomPlace(msg, info);
            matchFlag = msg.ReadByte();
            const std::uint8_t stake = msg.ReadByte();
            const std::int32_t pwd = msg.ReadInt32();
            // A player who already has a desk keeps it, and no seat is asked for. The two values
            // above are read in either case, since they belong to the entry's layout.
            if (!mj::Desk::IsInDesk()) {
                // The stake goes before the password, and the password before any free seat. A
                // reply with stake 2 and password 1234 asks by stake 2 and doesn't use the
                // password; with both at 0 it asks for any seat.
                if (stake != 0)
                    (void)SendMsg_3_1(kSeatStake, 0, 0, stake);
                else if (pwd != 0)
                    (void)SendMsg_3_1(kSeatPrivate, 0, pwd);
                else
                    (void)SendMsg_3_1(kSeatAny, 0, 0);
            }
        }
    } else {
        // A refusal names no request; a leave is never refused, so it answers the oldest entry.
        if (roomEntriesAsked_ > 0) --roomEntriesAsked_;
        text = msg.ReadString();
    }
    // On a refusal opt is still 0 and info still describes the room known before, so listeners
    // must look at ret first. On a granted entry the seat request has already gone out by now.
    event_DecodeMsg_2_11.Raise(ret, opt, info, text);
    // Runs after the event, so listeners have seen the entry before 2/23 is sent. Both the flag in
    // the reply and match type 2 are needed.
    if (ret == 1 && opt == kRoomEnter && matchFlag == 1 && info.matchType == 2) {
        mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(2, info.bsIndex);
        // The request goes out only for a match that was found and whose PlayerState is 0.
        if (match && match->PlayerState == 0)
            (void)SendMsg_2_23(1, match->match_type, match->bsIndex, match->matchId);
        else
            eng::Log::Error("errr: not find match where roonIndex={}", info.roomIndex);
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_12(MessageData& msg) {
    const std::int32_t roomIndex = msg.ReadInt32();
    const std::uint8_t largest = msg.ReadByte();
    // Steps over 8 bytes the client doesn't use. Without this the three descriptions would start 8
    // bytes too early.
    msg.SetReadSize(static_cast<std::uint16_t>(msg.GetReadSize() + 8));
    // Initializers in one declaration run from left to right, so the three reads follow the order
    // of the body.
    std::string d1 = msg.ReadString(128), d2 = msg.ReadString(128), d3 = msg.ReadString(128);
    // The list may not hold the room, in which case the whole reply is dropped. The check must
    // stay ahead of the indexing below, where a negative index would become a huge one.
    const int at = mj::Room::GetIndesByRoomIndex(roomIndex);
    if (at < 0) return 0;
    mj::RoomType& room = mj::Room::RoomList[static_cast<std::size_t>(at)];
    room.roomDesc1 = std::move(d1);
    room.roomDesc2 = std::move(d2);
    room.roomDesc3 = std::move(d3);
    room.max_Dijing = largest;
    return 0;
}

int MessageLogic::DecodeMsg_2_13(MessageData& msg) {
    const int ret = msg.ReadByte();
    if (ret == 1) {
        const std::int32_t roomIndex = msg.ReadInt32(), deskid = msg.ReadInt32(), pwd = msg.ReadInt32(),
                           dijin = msg.ReadInt32();
        const int opt = msg.ReadByte();
        // The values are read into locals first because C++ doesn't fix the order in which
        // arguments are evaluated. Only one read may stand in the call itself.
        event_DecodeMsg_2_13.Raise(ret, "", roomIndex, deskid, pwd, dijin, opt, msg.ReadString());
    } else {
        // A refusal puts its text in the second argument and zeros in the numbers, while a success
        // leaves the second empty and passes its text last.
        event_DecodeMsg_2_13.Raise(ret, msg.ReadString(), 0, 0, 0, 0, 0, "");
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_14(MessageData& msg) {
    const int n = msg.ReadByte();
    for (int i = 0; i < n && BodyLeft(msg) >= kRoomPeopleBytes; ++i) {
        const std::int32_t roomIndex = msg.ReadInt32();
        const std::int32_t people = msg.ReadInt32();
        const int at = mj::Room::GetIndesByRoomIndex(roomIndex);
        // A room not in the list is skipped, but its 8 bytes have been read, so the next pair
        // still starts in the right place.
        if (at >= 0) mj::Room::RoomList[static_cast<std::size_t>(at)].Peoplenum = people;
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_99(MessageData& msg) {
    mj::CurrRoomInfo& info = mj::Room::currRoomInfo;
    ReadRoomPlace(msg, info);
    info.IsInMatch = msg.ReadByte();
    Me().SetSiteid(msg.ReadByte());
    Me().Deskid = msg.ReadInt32();
    mj::Desk::DeskPwd = msg.ReadInt32();
    // The event has no arguments: listeners read the position from the room info, the local player
    // and the desk. That is why it must come after all the stores above.
    event_DecodeMsg_2_99.Raise();
    return 0;
}

int MessageLogic::DecodeMsg_2_30(MessageData& msg) {
    const std::uint8_t oper = msg.ReadByte(), state = msg.ReadByte();
    const std::int64_t value = msg.ReadInt64();
    (void)msg.ReadByte();
    // Raised for every oper and state. The follow-ups below apply to oper 1 alone: state 0 sends
    // 3/5, state 2 turns to the rewards service if one is installed, and other states do nothing
    // more.
    event_DecodeMsg_2_30.Raise(oper, state, value);
    constexpr std::uint8_t kGiven = 0, kUsedUp = 2;
    if (oper == 1 && state == kGiven) (void)SendMsg_3_5(1);
    if (oper == 1 && state == kUsedUp && ControllerServices::rewards)
        ControllerServices::rewards->ShowDibaoCoin();
    return 0;
}

int MessageLogic::DecodeMsg_2_31(MessageData& msg) {
    const int opt = msg.ReadByte(), ret = msg.ReadByte();
    const std::int64_t first = msg.ReadInt64(), second = msg.ReadInt64();
    event_DecodeMsg_2_31.Raise(opt, ret, first, second);
    return 0;
}

int MessageLogic::DecodeMsg_2_32(MessageData& msg) {
    // The number arrives as an unsigned 64-bit integer, so the text never has leading zeros, and a
    // value of 0 gives "0" rather than an empty string.
    MyGameInfo.PhoneNum = std::to_string(msg.ReadUInt64());
    MyGameInfo.flgBindIdentity = msg.ReadByte() == 1;
    return 0;
}

int MessageLogic::DecodeMsg_2_33(MessageData& msg) {
    if (msg.ReadByte() != 1) return 0;
    (void)msg.ReadByte();   // kind: 1 the relief money
    (void)msg.ReadInt64();  // its amount; the client keeps none of it
    (void)msg.ReadInt64();
    return 0;
}

}  // namespace net
