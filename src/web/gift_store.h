#pragma once
// Gifts between players: the received and sent gifts in memory, the items that can be given, and
// the replies of the gift operations. Every reply member is a JSON string unless it is a record or
// an array. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "engine/io/record.h"

namespace mj::web {

struct giftinfo {
    std::string autoid, senduserid, toolid, num, sendt, str;
};
MJ_RECORD(giftinfo, autoid, senduserid, toolid, num, sendt, str)

struct gift {
    std::string arr0, arr1, result, msg, arr7;
    std::optional<std::vector<giftinfo>> arr8;
};
MJ_RECORD(gift, arr0, arr1, result, msg, arr7, arr8)

struct RecGiftJsonObj {
    std::string arr0, arr1, result, msg, arr7, arr8;
};
MJ_RECORD(RecGiftJsonObj, arr0, arr1, result, msg, arr7, arr8)

struct rec_giftitem {
    std::string toolid, num, type;
};
MJ_RECORD(rec_giftitem, toolid, num, type)

struct RecGiftListJsonObj {
    std::string arr0, arr1, result, msg, arr7;
    std::vector<rec_giftitem> arr8;
};
MJ_RECORD(RecGiftListJsonObj, arr0, arr1, result, msg, arr7, arr8)

struct SendGiftArr8 {
    std::string tid, sms, stime;
};
MJ_RECORD(SendGiftArr8, tid, sms, stime)

struct SendGiftJsonObj {
    std::string arr0, arr1, result, msg, arr7;
    SendGiftArr8 arr8;
};
MJ_RECORD(SendGiftJsonObj, arr0, arr1, result, msg, arr7, arr8)

struct HiddenGiftJsonObj {
    std::string arr0, arr1, result, msg, arr7, arr8, arr9, arr10;
};
MJ_RECORD(HiddenGiftJsonObj, arr0, arr1, result, msg, arr7, arr8, arr9, arr10)

// One received or sent gift.
class GiftList {
  public:
    std::string autoid, sendt, toolid, nick, Toux, newhead, menlv, t, msg, uid, coin, charm;
    int isread = 0;
    std::string ToUid, ToNick;

    static inline std::vector<std::shared_ptr<GiftList>> giftlist;  // received
    static inline std::vector<std::shared_ptr<GiftList>> sendlist;  // sent
    // A new entry appended to giftlist (issend 1) or sendlist (any other value).
    static std::shared_ptr<GiftList> Create(int issend);
};

// One item that can be given.
class giftstore {
  public:
    ItemSrc itemsrc;
    static std::vector<giftstore> mygiftstore;
};
// Defined after the class: a vector of a class cannot be made inside that class.
inline std::vector<giftstore> giftstore::mygiftstore;

}  // namespace mj::web
