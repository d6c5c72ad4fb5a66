#include "web/api_www.h"

#include <algorithm>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/log.h"
#include "engine/io/record.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

struct ApiWWWCallbackRet {
    std::int32_t status = 0;
    std::optional<std::string> msg;
};
MJ_RECORD(ApiWWWCallbackRet, status, msg)

// Values that stay out of the log: credentials, check values, a player's contact details and the
// device's identifier (with a channel's code it signs the device's account in).
bool Private(const std::string& name) {
    static constexpr const char* kPrivate[] = {"chk",         "req_code", "req_tel", "req_name",
                                               "req_address", "custom",   "req_imei"};
    return std::any_of(std::begin(kPrivate), std::end(kPrivate), [&](const char* p) { return name == p; });
}

// Replies whose text is not logged: accounts, pay orders and contact details travel in them.
bool PrivateReply(const std::string& com) {
    return com == "Login" || com == "Pay" || com == "Act";
}

}  // namespace

std::optional<eng::HttpFields> ApiWWW::Form(const std::string& com, const std::string& task,
                                            eng::HttpFields dict) {
    for (const auto& [name, value] : dict)
        for (const char* own : kOwnFields)
            if (name == own) return std::nullopt;
    const std::int32_t uid = Desk::Players[0] ? Desk::Me().Uid() : 0;
    const std::string mach = std::to_string(WebLink::Platform());
    const std::string gid = std::to_string(GameConfig::GameId());
    const std::string tnow = std::to_string(WebLink::Now());
    dict.emplace_back("uid", std::to_string(uid));
    dict.emplace_back("gid", gid);
    dict.emplace_back("pid", GameConfig::GameChannel);
    dict.emplace_back("ver", GameConfig::GameChannelVer);
    dict.emplace_back("mach", mach);
    dict.emplace_back("tnow", tnow);
    dict.emplace_back("chk", Salted(com + task + mach + gid + GameConfig::GameChannel + tnow));
    return dict;
}

bool ApiWWW::request(const std::string& com, const std::string& task, eng::HttpFields dict, std::any arg,
                     ApiWWWCallback callback) {
    auto form = Form(com, task, std::move(dict));
    if (!form) {
        eng::Log::Error("ApiWWW.request: {}/{} has a field named like one the request adds", com, task);
        return false;
    }
    const std::string url = GameConfig::Urls().URL_API + "/" + com + "/" + task;
    std::string shown;
    for (const auto& [name, value] : *form) shown += "&" + name + "=" + (Private(name) ? "*" : value);
    eng::Log::Info("ApiWWW.request: {}?{}", url, shown);
    WebRequest::Post(url, *form, [com, arg = std::move(arg), callback](const eng::HttpRequest& www) {
        int status = 1;
        std::optional<std::string> msg = kUnknownError;
        if (!www.error() && !www.body().empty()) {
            if (PrivateReply(com))
                eng::Log::Info("ApiWWW.response: {} bytes", www.body().size());
            else
                eng::Log::Info("ApiWWW.response: {}", eng::Log::Excerpt(www.body()));
            // Only an object is an envelope: a bare null carries no status and is no success.
            if (auto r = eng::FromJsonObject<ApiWWWCallbackRet>(www.body())) {
                status = r->status;
                msg = r->msg;
            }
        }
        if (callback) callback(status, msg, arg, www.body());
    });
    return true;
}

}  // namespace mj::web
