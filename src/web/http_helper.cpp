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
    if (delayTime > 0) co_await eng::Seconds(delayTime);
    TryCount = std::max(TryCount, 1);
    std::vector<eng::HttpHandle> www(static_cast<std::size_t>(TryCount));
    std::vector<float> btime(static_cast<std::size_t>(TryCount), 0.0f);
    const float alltime = TimeOut > 0 ? TimeOut : GameWWW::kSecondsPerTry * static_cast<float>(TryCount);
    float ptimeout = alltime / static_cast<float>(TryCount);
    if (!(ptimeout > 0)) ptimeout = GameWWW::kSecondsPerTry;
    const float currtime = Now();
    note(false, fmt::format("WWW is begin time={}  TryCount={}  ptimeout={} TimeOut={}alltime={} Url={}",
                            currtime, TryCount, ptimeout, TimeOut, alltime, UrlForLog(Url)));
    int state = -1;
    int index = 0;
    int errorCount = 0;
    auto start = [&](int slot) {
        www[static_cast<std::size_t>(slot)] = GameWWW::Request(Url, Form);
        btime[static_cast<std::size_t>(slot)] = Now();
        note(true, fmt::format("WWW: create index={}  is timeout btime={} now={}", slot,
                               btime[static_cast<std::size_t>(slot)], Now()));
    };
    start(0);
    index = 1;
    co_await eng::NextFrame();
    while (state == -1) {
        bool create = false;
        errorCount = 0;
        for (int i = 0; i < index; ++i) {
            auto& slot = www[static_cast<std::size_t>(i)];
            if (slot && slot->done()) {
                if (!slot->error()) {
                    state = i;
                    break;
                }
                note(true, fmt::format("WWW err: time={} www[{}].error={}", Now(), i, *slot->error()));
                slot.reset();
                create = true;
            }
            if (!slot) ++errorCount;
        }
        if (state == -1) {
            const auto& newest = www[static_cast<std::size_t>(index - 1)];
            if (newest && Now() - btime[static_cast<std::size_t>(index - 1)] > ptimeout) create = true;
            if (create && index < TryCount) {
                start(index);
                ++index;
            }
            if (errorCount >= TryCount) state = GameWWW::kFailed;
            if (Now() - currtime > alltime) state = GameWWW::kFailed;
        }
        if (state == -1) co_await eng::NextFrame();
    }
    note(true, fmt::format("WWW is end endtime={} state={}  index={}  errorCount={}  url={}", Now(), state,
                           index, errorCount, UrlForLog(Url)));
    eng::HttpHandle winner;
    if (state != GameWWW::kFailed) winner = std::move(www[static_cast<std::size_t>(state)]);
    www.clear();
    if (Callback) Callback(winner ? 0 : 1, currtime, Now(), delayTime, winner.get(), message, args);
}

}  // namespace mj::web
