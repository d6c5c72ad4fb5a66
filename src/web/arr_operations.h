#pragma once
// The numbered "arr" form operations: the envelope arr0..arr6 that names the operation, carries
// the player's uid, SP number and password form, the platform, the server time and a check value
// (the salted hash of the six texts), then the operation's own fields from arr7 on. Replies are
// JSON objects whose members arrive as texts; result "0" is success.
//
// Every reply reaches its callback once, on the main thread: a failed transfer, an empty or
// unreadable reply, or a member that does not read as a number gives result 1000 and an empty
// description, and changes nothing in the player model.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/http.h"
#include "engine/io/record.h"

namespace mj::web {

// Local failure code of the web replies.
inline constexpr int kLocalFailure = 1000;

// The envelope's seven fields for one request (the server time read once).
[[nodiscard]] eng::HttpFields ArrEnvelope(std::string_view op, std::int32_t uid, std::int32_t sp,
                                          std::string_view pwdmd5);

struct BaseJsonObj {
    std::string arr0, arr1, result, msg;
};
MJ_RECORD(BaseJsonObj, arr0, arr1, result, msg)

struct Json_SetTaskInfo_Type {
    std::string arr0, arr1, result = "1000", msg, arr7 = "0", arr8 = "0";
    [[nodiscard]] int retint() const;
};
MJ_RECORD(Json_SetTaskInfo_Type, arr0, arr1, result, msg, arr7, arr8)

struct Json_GetPrize_Type {
    std::string arr0, arr1, result = "1000", msg, arr7 = "0", arr8 = "0";
    [[nodiscard]] int retint() const;
};
MJ_RECORD(Json_GetPrize_Type, arr0, arr1, result, msg, arr7, arr8)

struct LoginPrizeItem {
    std::string type, val, prizeid, des, s, t;
};
MJ_RECORD(LoginPrizeItem, type, val, prizeid, des, s, t)

struct Login_InputInfo {
    std::string id, m, t, s1, s2, s3, s4, s5, s6, title;
    std::optional<std::vector<LoginPrizeItem>> tools;
};
MJ_RECORD(Login_InputInfo, id, m, t, s1, s2, s3, s4, s5, s6, title, tools)

struct Json_GetPrize_LoginPrize {
    std::string arr0, arr1, result = "1000", msg, arr7 = "0", arr8 = "0", arr9;
    std::optional<std::vector<LoginPrizeItem>> arr10;
    std::optional<Login_InputInfo> arr11, arr12;
    std::optional<std::vector<Login_InputInfo>> arr13;
    [[nodiscard]] int retint() const;
};
MJ_RECORD(Json_GetPrize_LoginPrize, arr0, arr1, result, msg, arr7, arr8, arr9, arr10, arr11, arr12, arr13)

struct JsonIteminfo {
    std::string toolid = "0", num = "0", type = "0";
};
MJ_RECORD(JsonIteminfo, toolid, num, type)

struct Json_GetBag_Type {
    std::string arr0, arr1, result = "1000", msg;
    std::vector<JsonIteminfo> arr8;
    [[nodiscard]] int RetInt() const;
};
MJ_RECORD(Json_GetBag_Type, arr0, arr1, result, msg, arr8)

struct BuyIteminfo {
    std::string uid = "0", tid = "0", tcount = "0", coin_type = "0";
};
MJ_RECORD(BuyIteminfo, uid, tid, tcount, coin_type)

struct Json_BuyItem_Type {
    std::string arr0, arr1, result = "1000", msg;
    BuyIteminfo arr8;
    [[nodiscard]] int RetInt() const;
};
MJ_RECORD(Json_BuyItem_Type, arr0, arr1, result, msg, arr8)

using TaskCallback =
    std::function<void(int result, const std::string& resultdesc, int taskid, int taskstate)>;
using GetPrizeCallback =
    std::function<void(int result, const std::string& resultdesc, int prizetype, int daynum)>;
using ResultCallback = std::function<void(int result, const std::string& resultdesc)>;

}  // namespace mj::web
