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
    return std::string(url.substr(0, url.find('?')));
}

eng::HttpHandle GameWWW::Request(const std::string& url, const std::optional<WWWForm>& form) {
    if (!form) return eng::Http::Get(url);
    if (form->file) return eng::Http::PostMultipart(url, form->fields, *form->file);
    return eng::Http::PostForm(url, form->fields);
}

void GameWWW::DownLoad(std::string url, std::optional<WWWForm> form, std::any callbackArg,
                       DownLoadCallback callback, float delyTime) {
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

eng::Task GameWWW::WWW(std::string Url, std::optional<WWWForm> Form, int TryCount, float TimeOut,
                       float delayTime, WWWCallBack Callback, std::any arg) {
    if (delayTime > 0) co_await eng::Seconds(delayTime);
    TryCount = std::max(TryCount, 1);
    std::vector<eng::HttpHandle> www(static_cast<std::size_t>(TryCount));
    std::vector<float> btime(static_cast<std::size_t>(TryCount), 0.0f);
    float alltime = TimeOut > 0 ? TimeOut : kSecondsPerTry * static_cast<float>(TryCount);
    float ptimeout = alltime / static_cast<float>(TryCount);
    if (!(ptimeout > 0)) ptimeout = kSecondsPerTry;
    const float currtime = Now();
    int state = -1;
    int index = 0;
    www[0] = Request(Url, Form);
    btime[0] = Now();
    index = 1;
    co_await eng::NextFrame();
    while (state == -1) {
        bool create = false;
        int errorCount = 0;
        for (int i = 0; i < index; ++i) {
            auto& slot = www[static_cast<std::size_t>(i)];
            if (slot && slot->done()) {
                if (!slot->error()) {
                    state = i;
                    break;
                }
                eng::Log::Error("WWW err: time={}url={} www[{}].error={}", Now(), UrlForLog(slot->url()), i,
                                *slot->error());
                slot.reset();
                create = true;
            }
            if (!slot) ++errorCount;
        }
        if (state == -1) {
            const auto& newest = www[static_cast<std::size_t>(index - 1)];
            if (newest && Now() - btime[static_cast<std::size_t>(index - 1)] > ptimeout) create = true;
            if (create && index < TryCount) {
                www[static_cast<std::size_t>(index)] = Request(Url, Form);
                btime[static_cast<std::size_t>(index)] = Now();
                ++index;
            }
            if (errorCount >= TryCount) state = kFailed;
            if (Now() - currtime > alltime) state = kFailed;
        }
        if (state == -1) co_await eng::NextFrame();
    }
    eng::HttpHandle winner;
    if (state != kFailed) winner = std::move(www[static_cast<std::size_t>(state)]);
    www.clear();
    if (Callback) Callback(winner ? 0 : 1, currtime, Now(), delayTime, winner.get(), arg);
}

eng::Task GameWWW::WWW(std::vector<std::string> Url, std::optional<WWWForm> Form, int /*TryCount*/,
                       float TimeOut, float delayTime, WWWCallBack Callback, std::any arg) {
    constexpr int kPending = -100, kAllFailed = -1, kTimedOut = -2;
    int count = 0;
    int succ = kPending;
    const float btime = Now();
    std::vector<eng::HttpHandle> www;
    www.reserve(Url.size());
    for (const std::string& u : Url) www.push_back(Request(u, Form));
    for (;;) {
        for (std::size_t i = 0; i < www.size(); ++i) {
            auto& r = www[i];
            if (!r || !r->done()) continue;
            if (!r->error()) {
                succ = static_cast<int>(i);
                break;
            }
            eng::Log::Error("err i={} url={} :{}", i, UrlForLog(r->url()), *r->error());
            r.reset();
            ++count;
        }
        if (succ == kPending) {
            if (count >= static_cast<int>(www.size())) succ = kAllFailed;
            if (Now() - btime > TimeOut) {
                succ = kTimedOut;
                eng::Log::Info("WWW: timeout in ");
            }
        }
        if (succ != kPending) break;
        co_await eng::NextFrame();
    }
    eng::HttpHandle winner = succ >= 0 ? www[static_cast<std::size_t>(succ)] : nullptr;
    www.clear();
    if (Callback) Callback(succ >= 0 ? 0 : 1, btime, Now(), delayTime, winner.get(), arg);
}

}  // namespace mj::web
