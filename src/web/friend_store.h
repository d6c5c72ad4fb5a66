#pragma once
// The friend list, the message list and the local message history of the friend and chat
// operations, and the replies they read. Every reply member is a JSON string unless it is a record
// or an array; a member that the readers need and that is missing or not a number makes its entry
// one to skip, and a count never reaches past its array. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/record.h"

namespace mj::web {

// One friend or one sender of messages.
class MyFriendStore {
  public:
    std::string nick, uid, head, newhead;
    std::string game = "0";
    std::string level = "0";
    std::string msg;
    std::string stime = "0";
    std::string time = "0";
    std::string uinfo;
    std::int64_t MemLv = 1;
    std::int64_t charm = 0;
    std::string sign;
    int sex = 2;
    int isFriend = 0;
    std::int64_t coin = 0;
    int giftidx = 0;
    std::string giftautoid;
    int ismsgread = 0;
    int MsgType = 1;

    // Friends, and senders of messages who are not friends. An entry is shared, so a holder keeps
    // it alive after a reader has emptied its list.
    static inline std::vector<std::shared_ptr<MyFriendStore>> myfriendlist;
    static inline std::vector<std::shared_ptr<MyFriendStore>> myMsgList;
    static constexpr int kFriendList = 0, kMessageList = 1;

    // A new entry with the initial values, appended to the list of idx (0 friends, 1 messages,
    // another value neither).
    static std::shared_ptr<MyFriendStore> Create(int idx);
    // The first friend with that uid; null when none.
    [[nodiscard]] static std::shared_ptr<MyFriendStore> FindFriend(const std::string& uid);
};

struct Uinfo {
    std::optional<std::string> uid, uname, nick, sp, game, logind, sex, head, credit, coin1, coin2, money,
        dsk, jfen, dhk, telphone, referrer, impstate, caoshen, gm, fhao, headindx, uinfo, utiger, viplv;
};
MJ_RECORD(Uinfo, uid, uname, nick, sp, game, logind, sex, head, credit, coin1, coin2, money, dsk, jfen, dhk,
          telphone, referrer, impstate, caoshen, gm, fhao, headindx, uinfo, utiger, viplv)

struct jsonarrUinfoType {
    std::string count;
    std::vector<Uinfo> jsonarr;
};
MJ_RECORD(jsonarrUinfoType, count, jsonarr)

struct jdUinfo {
    std::string arr0, arr1, result, msg, arr7;
    std::optional<jsonarrUinfoType> arr8;
};
MJ_RECORD(jdUinfo, arr0, arr1, result, msg, arr7, arr8)

struct Msginfo {
    std::string tid, tcount, viplv, fuid, sms, stime, stype, otime, gm, fhao, read;
};
MJ_RECORD(Msginfo, tid, tcount, viplv, fuid, sms, stime, stype, otime, gm, fhao, read)

struct jsonarrMsginfoType {
    std::string count;
    std::vector<Msginfo> jsonarr;
};
MJ_RECORD(jsonarrMsginfoType, count, jsonarr)

struct jdMsginfo {
    std::string arr0, arr1, result, msg, arr7;
    std::optional<jsonarrMsginfoType> arr8;
};
MJ_RECORD(jdMsginfo, arr0, arr1, result, msg, arr7, arr8)

// Declared reply shapes that no operation reads.
struct jdUidinfor {
    std::string arr0, arr1, result, msg, arr7;
    std::vector<Uinfo> arr8;
};
MJ_RECORD(jdUidinfor, arr0, arr1, result, msg, arr7, arr8)
struct jdUserUnit {
    std::string arr0, arr1, result, msg, arr7;
    std::optional<Uinfo> arr8;
};
MJ_RECORD(jdUserUnit, arr0, arr1, result, msg, arr7, arr8)

// The local history of one peer: one JSON object on one line, unset texts written as null.
struct smstotime {
    std::optional<std::string> msg, ToOrRecive, stime;
};
MJ_RECORD(smstotime, msg, ToOrRecive, stime)

struct Smsdetail {
    std::optional<std::string> fuid;
    std::vector<smstotime> msgs;
};
MJ_RECORD(Smsdetail, fuid, msgs)

// The first n entries of a list whose reply says it holds count of them: never past its end, and
// none when count is no number.
[[nodiscard]] std::size_t BoundedCount(const std::string& count, std::size_t size);

}  // namespace mj::web
