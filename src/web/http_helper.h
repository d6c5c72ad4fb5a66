#pragma once
// A hedged-retry runner that also hands its caller the transfer's log: one GET or
// form POST with up to TryCount overlapping tries under a total time limit, exactly as
// GameWWW::WWW with one address, every log line also collected into one text (each line followed
// by "\n") for the callback, with the caller's arguments passed back untouched. Start the task on a
// component of your choice. Also the small records of the leaderboard document and two records
// that nothing reads.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/io/record.h"
#include "web/game_www.h"

namespace mj::web {

class HttpHelper {
  public:
    // (0 success or 1 failure, start time, report time, the delay given, the winning request or
    // null, the collected log, the caller's arguments)
    using WWWCallBack =
        std::function<void(int result, float btime, float etime, float delaytime, const eng::HttpRequest* www,
                           const std::string& msg, const std::vector<std::any>& args)>;

    static eng::Task WWW(std::string Url, std::optional<WWWForm> Form, int TryCount, float TimeOut,
                         float delayTime, WWWCallBack Callback, std::vector<std::any> args);
};

// One leaderboard row and the document of rows.
struct userInfo {
    std::string userId, userNick, userData, userRank;
};
MJ_RECORD(userInfo, userId, userNick, userData, userRank)

struct allUserInfo {
    std::vector<userInfo> info;
};
MJ_RECORD(allUserInfo, info)

struct InputInfo {
    std::int32_t money = 0;
    std::int32_t level = 0;
    std::int32_t givetype = 0;
    std::int64_t givevalue = 0;
    std::int64_t coin = 0;
    std::int32_t descindex = 0;
};
MJ_RECORD(InputInfo, money, level, givetype, givevalue, coin, descindex)

struct UploadPic {
    std::string deviceName;
    std::optional<eng::Image> tex;
};

}  // namespace mj::web
