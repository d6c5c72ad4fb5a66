/*
 * Runs web requests as tasks that look at their handles once a frame and report through a
 * callback. The runners make their requests through Request, which picks GET, form or multipart
 * from the form given. DownLoad places a single request on the controller, while the two WWW
 * runners belong to whichever component starts them. The single-address WWW leaves the work to
 * Hedged and only turns its HedgeResult into a callback; the mirror WWW has its own loop. A handle
 * that is reset marks a request that failed or was given up, and the loops count on that.
 */
#include "web/game_www.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "net/message_logic.h"

namespace mj::web {

namespace {

float Now() {
    return static_cast<float>(eng::Clock::Now());
}

}  // namespace

std::string UrlForLog(std::string_view url) {
    // Without a '?' find returns npos, and substr then keeps the whole address; "a/b?k=1" becomes
    // "a/b".
    return std::string(url.substr(0, url.find('?')));
}

eng::HttpHandle GameWWW::Request(const std::string& url, const std::optional<WWWForm>& form,
                                 std::size_t maxBytes) {
    eng::HttpOptions options;
    options.maxBodyBytes = maxBytes;
    if (!form) return eng::Http::Get(url, options);
    if (form->file) return eng::Http::PostMultipart(url, form->fields, *form->file, options);
    return eng::Http::PostForm(url, form->fields, options);
}

void GameWWW::DownLoad(std::string url, std::optional<WWWForm> form, std::any callbackArg,
                       DownLoadCallback callback, float delyTime) {
    // The task needs a component to run on. When there is none the callback is not called either,
    // so a caller cannot count on an answer in that case.
    net::MessageLogic* host = net::MessageLogic::getInstance();
    if (!host) {
        eng::Log::Error("GameWWW.DownLoad: no controller to run the request on");
        return;
    }
    host->StartTask(
        IE_DownLoad(std::move(url), std::move(form), std::move(callbackArg), std::move(callback), delyTime));
}

eng::Task GameWWW::IE_DownLoad(std::string url, std::optional<WWWForm> form, std::any callbackArg,
                               DownLoadCallback callback, float delyTime) {
    eng::HttpHandle www = Request(url, form);
    if (delyTime == 0.0f) {
        while (!www->done()) co_await eng::NextFrame();
    } else {
        const float start = Now();
        if (!www->done()) {
            for (;;) {
                co_await eng::NextFrame();
                // The time comes first: a reply in the frame the limit passes counts as abandoned.
                if (Now() - start > delyTime) {
                    // Releasing the handle is what tells the callback about the time limit: it
                    // gets null. A request that failed arrives non-null, so a callback has to
                    // check error() as well.
                    www.reset();
                    break;
                }
                if (www->done()) break;
            }
        }
    }
    if (callback) {
        callback(www.get(), callbackArg);
    } else if (www && www->error()) {
        eng::Log::Info("GameWWW.DownLoad {}: {}", UrlForLog(www->url()), *www->error());
    }
}

eng::Task GameWWW::Hedged(std::function<eng::HttpHandle()> request, int TryCount, float TimeOut,
                          float delayTime, HedgeLog log, HedgeResult* result) {
    if (delayTime > 0) co_await eng::Seconds(delayTime);
    // At least one try is needed: the division below and slot 0 depend on it.
    TryCount = std::max(TryCount, 1);
    std::vector<eng::HttpHandle> www(static_cast<std::size_t>(TryCount));
    std::vector<float> btime(static_cast<std::size_t>(TryCount), 0.0f);
    const float alltime = TimeOut > 0 ? TimeOut : kSecondsPerTry * static_cast<float>(TryCount);
    // Three tries with no limit given get 15 seconds in all and 5 each; with a TimeOut of 6 each
    // share is 2 seconds.
    float ptimeout = alltime / static_cast<float>(TryCount);
    if (!(ptimeout > 0)) ptimeout = kSecondsPerTry;
    const float currtime = Now();
    if (log.begin) log.begin(currtime, TryCount, ptimeout, TimeOut, alltime);
    int state = -1;
    int index = 0;
    int errorCount = 0;
    auto start = [&](int slot) {
        www[static_cast<std::size_t>(slot)] = request();
        btime[static_cast<std::size_t>(slot)] = Now();
        if (log.start) log.start(slot, btime[static_cast<std::size_t>(slot)]);
    };
    start(0);
    index = 1;
    co_await eng::NextFrame();
    while (state == -1) {
        bool create = false;
        // Counted afresh at every look, because a failed slot stays empty and is met again each
        // time. The create flag, in contrast, is set by a failure only in the frame that finds it,
        // so one failure starts one new try.
        errorCount = 0;
        for (int i = 0; i < index; ++i) {
            auto& slot = www[static_cast<std::size_t>(i)];
            if (slot && slot->done()) {
                if (!slot->error()) {
                    state = i;
                    break;
                }
                if (log.error) log.error(i, *slot);
                slot.reset();
                create = true;
            }
            if (!slot) ++errorCount;
        }
        if (state == -1) {
            const auto& newest = www[static_cast<std::size_t>(index - 1)];
            // Only the newest try is held to its share. Older ones keep running beside it and can
            // still win.
            if (newest && Now() - btime[static_cast<std::size_t>(index - 1)] > ptimeout) create = true;
            if (create && index < TryCount) {
                start(index);
                ++index;
            }
            if (errorCount >= TryCount) state = kFailed;
            // Reached only when no try has succeeded at this look, so a success seen in the frame
            // the limit passes still wins.
            if (Now() - currtime > alltime) state = kFailed;
        }
        if (state == -1) co_await eng::NextFrame();
    }
    if (log.end) log.end(state, index, errorCount);
    result->btime = currtime;
    result->winner = state != kFailed ? std::move(www[static_cast<std::size_t>(state)]) : nullptr;
}

eng::Task GameWWW::WWW(std::string Url, std::optional<WWWForm> Form, int TryCount, float TimeOut,
                       float delayTime, WWWCallBack Callback, std::any arg, std::size_t maxBytes) {
    HedgeLog log;
    log.error = [](int slot, const eng::HttpRequest& failed) {
        eng::Log::Error("WWW err: time={}url={} www[{}].error={}", Now(), UrlForLog(failed.url()), slot,
                        *failed.error());
    };
    HedgeResult result;
    // Made apart from the await: the arguments' temporaries must not live inside the await itself.
    eng::Task tries = Hedged([Url, Form, maxBytes] { return Request(Url, Form, maxBytes); }, TryCount,
                             TimeOut, delayTime, std::move(log), &result);
    co_await tries;
    // The callback borrows the request from result, which lives until this task ends; the pointer
    // is not to be kept beyond the call.
    if (Callback) Callback(result.winner ? 0 : 1, result.btime, Now(), delayTime, result.winner.get(), arg);
}

eng::Task GameWWW::WWW(std::vector<std::string> Url, std::optional<WWWForm> Form, int /*TryCount*/,
                       float TimeOut, float delayTime, WWWCallBack Callback, std::any arg,
                       std::size_t maxBytes) {
    constexpr int kPending = -100, kAllFailed = -1, kTimedOut = -2;
    int count = 0;
    int succ = kPending;
    const float btime = Now();
    std::vector<eng::HttpHandle> www;
    www.reserve(Url.size());
    for (const std::string& u : Url) www.push_back(Request(u, Form, maxBytes));
    for (;;) {
        for (std::size_t i = 0; i < www.size(); ++i) {
            auto& r = www[i];
            if (!r || !r->done()) continue;
            if (!r->error()) {
                succ = static_cast<int>(i);
                // When several mirrors finish in the same frame, the one earliest in the list
                // wins.
                break;
            }
            eng::Log::Error("err i={} url={} :{}", i, UrlForLog(r->url()), *r->error());
            r.reset();
            ++count;
        }
        if (succ == kPending) {
            // An empty list of addresses meets this at the first look, 0 of 0, and is reported as
            // a failure without waiting a frame.
            if (count >= static_cast<int>(www.size())) succ = kAllFailed;
            if (Now() - btime > TimeOut) {
                succ = kTimedOut;
                eng::Log::Info("WWW: timeout in ");
            }
        }
        if (succ != kPending) break;
        co_await eng::NextFrame();
    }
    // The winner's handle is copied before the clear, which lets go of the slower mirrors before
    // the callback runs.
    eng::HttpHandle winner = succ >= 0 ? www[static_cast<std::size_t>(succ)] : nullptr;
    www.clear();
    if (Callback) Callback(succ >= 0 ? 0 : 1, btime, Now(), delayTime, winner.get(), arg);
}

}  // namespace mj::web
