/*
 * Runs the hedged tries for one address and reports their outcome once, after they have finished.
 * GameWWW::Hedged does the transfers and calls hooks on the way; the hooks write each step to the
 * log and append it to one text. That text, the result and the caller's arguments then go to the
 * callback together.
 */
#include "web/http_helper.h"

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace mj::web {

namespace {

float Now() {
    return static_cast<float>(eng::Clock::Now());
}

}  // namespace

eng::Task HttpHelper::WWW(std::string Url, std::optional<WWWForm> Form, int TryCount, float TimeOut,
                          float delayTime, WWWCallBack Callback, std::vector<std::any> args) {
    std::string message;
    // Each line goes to the log and to the text the caller gets.
    auto note = [&message](bool warning, std::string line) {
        if (warning) {
            eng::Log::Warning("{}", line);
        } else {
            eng::Log::Info("{}", line);
        }
        message += line;
        message += "\n";
    };
    // The hooks hold references to locals and parameters of this coroutine. They stay valid
    // because the coroutine frame lives on while it awaits the tries.
    GameWWW::HedgeLog log;
    log.begin = [&](float currtime, int tries, float ptimeout, float timeOut, float alltime) {
        note(false, fmt::format("WWW is begin time={}  TryCount={}  ptimeout={} TimeOut={}alltime={} Url={}",
                                currtime, tries, ptimeout, timeOut, alltime, UrlForLog(Url)));
    };
    log.start = [&](int slot, float btime) {
        note(true, fmt::format("WWW: create index={}  is timeout btime={} now={}", slot, btime, Now()));
    };
    log.error = [&](int slot, const eng::HttpRequest& failed) {
        note(true, fmt::format("WWW err: time={} www[{}].error={}", Now(), slot, *failed.error()));
    };
    log.end = [&](int state, int tries, int errorCount) {
        note(true, fmt::format("WWW is end endtime={} state={}  index={}  errorCount={}  url={}", Now(),
                               state, tries, errorCount, UrlForLog(Url)));
    };
    GameWWW::HedgeResult result;
    // Made apart from the await: the arguments' temporaries must not live inside the await itself.
    eng::Task tries = GameWWW::Hedged([Url, Form] { return GameWWW::Request(Url, Form); }, TryCount, TimeOut,
                                      delayTime, std::move(log), &result);
    co_await tries;
    // Without a winner the callback gets 1 and a null request. The request pointer is borrowed
    // from result, so a callback must not keep it.
    if (Callback)
        Callback(result.winner ? 0 : 1, result.btime, Now(), delayTime, result.winner.get(), message, args);
}

}  // namespace mj::web
