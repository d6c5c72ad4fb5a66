#pragma once
// The web request runners every web request of the client goes through. Each is a frame-stepped
// task: it never blocks, looks at its requests once a frame on the main thread and reports through
// its callback on the main thread, exactly once (unless its host goes away first).
//
//   DownLoad  one request, optionally abandoned after a time limit; runs on the controller.
//   WWW       with one address: a hedged retry, up to TryCount overlapping tries of the same
//             request under a total time limit; a new try starts when one fails or when the newest
//             has run its share of the time; the first success wins.
//   WWW       with a list of addresses: the same request to every mirror at once; the first
//             success wins; all failed or the time passed: failure.
// Times are on the frame clock (seconds since start, advanced once a frame). A request whose
// result is no longer wanted is released, not cancelled. The runners parse nothing.
//
// The same class holds the lobby's "arr" operations on the player's server-side state
// (arr_operations.cpp): task states, prizes and the bag.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/task.h"
#include "engine/io/http.h"
#include "web/arr_operations.h"

namespace mj::web {

// A form to post: URL-encoded fields, or multipart when it carries a file part.
struct WWWForm {
    eng::HttpFields fields;
    std::optional<eng::HttpFilePart> file;
};

// An address as logs may show it: without its query, which can carry check values and ids.
[[nodiscard]] std::string UrlForLog(std::string_view url);

// The context of a DownLoad whose reply handler needs the caller's own argument and callback.
struct WWWArg {
    std::any arg;
    std::any callback;
};

// (the finished request, or null when it was abandoned at its time limit; the caller's argument)
using DownLoadCallback = std::function<void(const eng::HttpRequest* www, const std::any& callbackArg)>;

class GameWWW {
  public:
    // (0 success or 1 failure, the runner's start time, the report time, the delay given, the
    // winning request or null, the caller's argument)
    using WWWCallBack = std::function<void(int result, float btime, float etime, float delaytime,
                                           const eng::HttpRequest* www, const std::any& arg)>;
    static constexpr float kSecondsPerTry = 5.0f;
    static constexpr int kFailed = 1000000;

    // Starts IE_DownLoad on the controller; a delyTime of 0 waits without limit. Without a
    // controller the request is not made.
    static void DownLoad(std::string url, std::optional<WWWForm> form, std::any callbackArg,
                         DownLoadCallback callback, float delyTime = 0.0f);
    static eng::Task IE_DownLoad(std::string url, std::optional<WWWForm> form, std::any callbackArg,
                                 DownLoadCallback callback, float delyTime);

    // What one hedged run says as it goes; a hook left empty says nothing.
    struct HedgeLog {
        // (start time, tries, each try's share of the time, the time limit given, the time limit used)
        std::function<void(float currtime, int tryCount, float ptimeout, float timeOut, float alltime)> begin;
        // (the try's slot, its start time), right after the try is made
        std::function<void(int slot, float btime)> start;
        // (the try's slot, the failed request), before the try is released
        std::function<void(int slot, const eng::HttpRequest& failed)> error;
        // (the winning slot or kFailed, tries made, failed tries at the last look)
        std::function<void(int state, int tries, int errorCount)> end;
    };
    // What a hedged run leaves for its caller: the winning request (null on failure) and the start.
    struct HedgeResult {
        eng::HttpHandle winner;
        float btime = 0.0f;
    };
    // The loop under both hedged runners: waits delayTime, then makes up to TryCount tries with
    // request() under the time limit, as WWW describes. Await it from a task; *result must outlive it.
    static eng::Task Hedged(std::function<eng::HttpHandle()> request, int TryCount, float TimeOut,
                            float delayTime, HedgeLog log, HedgeResult* result);

    // The hedged retry; start the task on a component of the caller's choice.
    // maxBytes is the longest reply body taken, by the kind of reply asked for.
    static eng::Task WWW(std::string Url, std::optional<WWWForm> Form, int TryCount, float TimeOut,
                         float delayTime, WWWCallBack Callback, std::any arg,
                         std::size_t maxBytes = eng::HttpLimit::kApiReply);
    // The mirror list; TryCount is not used.
    static eng::Task WWW(std::vector<std::string> Url, std::optional<WWWForm> Form, int TryCount,
                         float TimeOut, float delayTime, WWWCallBack Callback, std::any arg,
                         std::size_t maxBytes = eng::HttpLimit::kApiReply);

    // One platform request: a GET, or a POST of the form.
    [[nodiscard]] static eng::HttpHandle Request(const std::string& url, const std::optional<WWWForm>& form,
                                                 std::size_t maxBytes = eng::HttpLimit::kApiReply);

    // ---- the "arr" operations on the player's state ----
    // Reports a task state; on success sets it locally (and gives the task's prize at state 2).
    static void SetTaskInfo(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, int taskid,
                            int taskstate, TaskCallback callback);
    // Claims a prize: 1 VIP, 2 king-hu, 3 the login prize (which opens the gift-pack dialogs).
    static void GetPrize(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp, int prizetype,
                         int daynum, GetPrizeCallback callback);
    // Refills the local player's bag from the server.
    static void GetBagItem(std::int32_t uid, const std::string& pwdmd5, std::int32_t sp,
                           ResultCallback callback);

    // The gift-pack form was closed: 1 by OK, 0 by close.
    static void frm_OnOperRet(int val);

    // The last successful login-prize reply and the pack on offer (none when no offer is open).
    static inline std::optional<Json_GetPrize_LoginPrize> LibaoVal;
    static inline std::optional<Login_InputInfo> Curr_libao;
};

}  // namespace mj::web
