/*
 * Answers the phone host's calls on a desktop without any Java. The utility class yields the
 * channel class's name, and the channel class serves the other calls: each is recorded, then
 * matched by name and argument kinds, and a mismatch gives a fault worded like a Java error.
 * Answers that a phone would send back later go through Host::Deliver, so the client gets them
 * after the call has returned. Settings come from the deployment, with built-in fallbacks for the
 * channel's own keys. The counter behind the one-time codes and the privilege flag carry over from
 * call to call.
 */
#include "platform/host/standin_host.h"

#include <array>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/io/browser.h"
#include "engine/io/http.h"

namespace mj {

namespace {

// Must equal HostCall::kBridgeClass, or the client finds no bridge class and cannot ask for the
// channel class's name.
constexpr std::string_view kUtilsClass = "com.velmarook.utils.Utils";

// The channel settings a phone's channel class answers, with what it answers when the deployment
// leaves one out.
struct KnownSetting {
    std::string_view key;
    // Decides which of getString and getInt may read the key; the fallback of a number must parse
    // as an integer.
    bool isText;
    std::string_view fallback;
};
constexpr std::array<KnownSetting, 19> kSettings{{
    {"CHANNEL_ID", true, "1"},
    {"CHANNEL_VER", true, "1"},
    {"CHANNEL_LOGIN_SEL_ENABLE", false, "0"},
    {"CHANNEL_TICKET_EXCHANGE_ENABLE", false, "0"},
    {"CHANNEL_SHARE_ENABLE", false, "0"},
    {"CHANNEL_PAY_DISABLE", false, "0"},
    {"CHANNEL_IS_THIRD_ACCOUNT", false, "0"},
    {"CHANNEL_THIRD_SP_LOGIN", false, "0"},
    {"CHANNEL_THIRD_SP_PAY", false, "0"},
    {"CHANNEL_KEFU_QQ_DISABLE", false, "0"},
    {"CHANNEL_IS_THIRD_EXIT", false, "0"},
    {"CHANNEL_RELOGIN_DISABLE", false, "0"},
    {"CHANNEL_PRIVACY_POLICY_ENABLE", false, "0"},
    {"CHANNEL_PRIVACY_POLICY_DEFAULT", false, "0"},
    {"CHANNEL_REMOVE_AD_ENABLE", false, "0"},
    {"CHANNEL_KEFU_ENABLE", false, "0"},
    {"CHANNEL_PRIVILEGE_ENABLE", false, "0"},
    {"CHANNEL_EDIT_SIGN_DISABLE", false, "0"},
    {"CHANNEL_PRIVACY_POLICY_THIRD_LIST", true, ""},
}};

// Keys of the stand-in itself, beside the channel settings.
constexpr std::string_view kUserIdKey = "STANDIN_USERID";           // the account the host offers
constexpr std::string_view kPasswordKey = "STANDIN_PWD";            // its password
constexpr std::string_view kVersionXmlKey = "STANDIN_VERSION_XML";  // the version information
constexpr std::string_view kPayNotifyKey = "STANDIN_PAY_NOTIFY";    // where a payment is reported
constexpr std::string_view kShareStringKey = "STANDIN_SHARE_STRING";
constexpr std::string_view kAppUpdateKey = "STANDIN_APPUPDATE";  // text of the host's version call

constexpr std::string_view kNoUpdateXml =
    R"(<root><data upstate="0" url="" title=""/><share msg="" surl=""/></root>)";

// The Java host's codes for Events_Game.
constexpr int kEventLoginWanted = 2;
// These two codes have the same numbers as HostGameEvent::LoginWanted and ExitWanted, so both
// places must change together.
constexpr int kEventExitWanted = 4;

HostReply Fault(std::string message) {
    HostReply r;
    r.classFound = true;
    r.fault = HostFault{std::move(message), "\tat local.standin.Channel (stand-in host)"};
    return r;
}

HostReply Done() {
    HostReply r;
    r.classFound = true;
    return r;
}

HostReply Text(std::optional<std::string> text) {
    HostReply r = Done();
    r.text = std::move(text);
    return r;
}

HostReply Int(std::int32_t v) {
    HostReply r = Done();
    r.intValue = v;
    return r;
}

HostReply Bool(bool v) {
    HostReply r = Done();
    r.boolValue = v;
    return r;
}

// The argument kinds a method takes: 's' text, 'i' integer, 'b' boolean.
bool Matches(std::span<const HostArg> args, std::string_view kinds) {
    // Empty kinds match just a call without arguments. A true result is what lets callers use S
    // and std::get on the arguments, which throw on another kind.
    if (args.size() != kinds.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const char k = kinds[i];
        const bool ok = (k == 's' && std::holds_alternative<std::string>(args[i])) ||
                        (k == 'i' && std::holds_alternative<std::int32_t>(args[i])) ||
                        (k == 'b' && std::holds_alternative<bool>(args[i]));
        if (!ok) return false;
    }
    return true;
}

const std::string& S(std::span<const HostArg> args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

// Decides whether a payment is reported or a page opened. It compares the start of the text as
// written, so an https address is refused even for this machine.
bool IsLoopback(std::string_view url) {
    for (std::string_view prefix : {"http://127.", "http://localhost", "http://[::1]"})
        if (url.starts_with(prefix)) return true;
    return false;
}

}  // namespace

StandinHost::StandinHost(std::vector<eng::DeploymentChannelSetting> channel) : channel_(std::move(channel)) {}

// The first entry wins when a key occurs twice, and an entry with an empty value still counts as
// set, so the caller's fallback is not used.
std::optional<std::string> StandinHost::Setting(std::string_view key) const {
    for (const auto& s : channel_)
        if (s.key == key) return s.value;
    return std::nullopt;
}

bool StandinHost::HasClass(std::string_view className) {
    return className == kUtilsClass || className == kChannelClass;
}

HostReply StandinHost::CallStatic(std::string_view className, std::string_view method,
                                  std::span<const HostArg> args, HostResult) {
    if (className == kUtilsClass) return Utils(method, args);
    if (className == kChannelClass) {
        // Recorded before it is answered, so calls that end in a fault are kept as well; the
        // arguments are copied because the span belongs to the caller. Bridge class calls are not
        // recorded.
        received_.push_back({std::string(method), {args.begin(), args.end()}});
        return Channel(method, args);
    }
    return {};
}

HostReply StandinHost::Utils(std::string_view method, std::span<const HostArg> args) {
    if (method == "GetGameString" && args.empty()) return Text(std::string(kChannelClass));
    return Fault("java.lang.NoSuchMethodError: " + std::string(method));
}

// Tests run from top to bottom and need both the name and the argument kinds. A known name with
// wrong arguments ends as an unknown method, as a Java lookup by signature would.
HostReply StandinHost::Channel(std::string_view method, std::span<const HostArg> args) {
    const std::string object(kClientObject);
    auto answer = [&](std::string_view to, std::string text) {
        Host::Deliver(object, std::string(to), std::move(text));
    };
    auto no = [&] { return Fault("java.lang.NoSuchMethodError: " + std::string(method)); };

    // Channel settings.
    if (method == "getString" || method == "getInt") {
        if (!Matches(args, "s")) return no();
        const std::string& key = S(args, 0);
        for (const auto& known : kSettings) {
            if (known.key != key) continue;
            // Reading with the wrong method is a fault even when the value would parse: getInt on
            // CHANNEL_ID fails though its fallback is 1.
            if (known.isText != (method == "getString"))
                return Fault("java.lang.ClassCastException: " + key + " is not of that kind");
            const std::string value = Setting(key).value_or(std::string(known.fallback));
            if (known.isText) return Text(value);
            try {
                // std::stoi throws for text without a leading number and for one beyond int; both
                // become a fault rather than an exception in the client.
                return Int(std::stoi(value));
            } catch (const std::exception&) {
                return Fault("java.lang.NumberFormatException: " + key);
            }
        }
        return Fault("java.lang.IllegalArgumentException: no setting " + key);
    }
    if ((method == "initGame" || method == "removeSplash") && args.empty()) {
        // The version call goes to GameVerInterface, not to the client object that answer uses,
        // and is left out when the setting is absent.
        if (method == "initGame") {
            // A phone tells the client its package data once the game is set up.
            if (auto update = Setting(kAppUpdateKey)) Host::Deliver("GameVerInterface", "appupdate", *update);
        }
        return Done();
    }
    if (method == "GetGameVerInfo" && args.empty())
        return Text(Setting(kVersionXmlKey).value_or(std::string(kNoUpdateXml)));

    // Accounts: the channel's own login hands out a one-time code for the stand-in web server.
    if (method == "loginWx" && args.empty()) {
        // The counter is shared by the logins and the pay screen: if it stands at 4, this gives
        // standin-wx-5 and a following loginQq gives standin-qq-6.
        answer("LoginWxCallback", "standin-wx-" + std::to_string(++codes_));
        return Done();
    }
    if (method == "loginQq" && args.empty()) {
        answer("ThirdLoginCallback", "standin-qq-" + std::to_string(++codes_));
        return Done();
    }
    if (method == "thirdLogin" && Matches(args, "b")) {
        answer("ThirdLoginCallback", "standin-third-" + std::to_string(++codes_));
        return Done();
    }
    if (method == "getRoleInfoCallback" && Matches(args, "s")) return Done();
    if (method == "thirdGetAccountCallback" && Matches(args, "ss")) return Done();
    // A missing account or password is a successful reply without text, so the client sees none
    // and no fault is raised.
    if ((method == "GetUserid" || method == "GetPwd") && args.empty())
        return Text(Setting(method == "GetUserid" ? kUserIdKey : kPasswordKey));

    // Payment: the channel's pay screen comes back with its custom text; a payment is reported
    // to the stand-in's payment side when the deployment names one on this machine.
    if (method == "thirdPayG2T" && args.empty()) {
        answer("ThirdPayT2G", "standin-pay-" + std::to_string(++codes_));
        return Done();
    }
    if (method == "pay" && Matches(args, "iiis")) {
        const std::string& handOver = S(args, 3);
        // Takes the part before the first separator: "A17|||Coins" gives "A17", and a text without
        // a separator is taken whole because find returns npos.
        const std::string order = handOver.substr(0, handOver.find("|||"));
        // Without a notify address on this machine nothing is sent and the call still succeeds;
        // the outcome of the post does not change the reply.
        if (auto notify = Setting(kPayNotifyKey); notify && IsLoopback(*notify)) {
            (void)eng::Http::PostForm(*notify, {{"order", order},
                                                {"rmb", std::to_string(std::get<std::int32_t>(args[0]))},
                                                {"sp", std::to_string(std::get<std::int32_t>(args[1]))}});
        }
        return Done();
    }
    if (method == "Pay_Input" && Matches(args, "ssiiiiii")) {
        // A gift pack: the channel's payment is taken as done and reported with the pack's id
        // (the last argument) and its amount.
        if (auto notify = Setting(kPayNotifyKey); notify && IsLoopback(*notify)) {
            (void)eng::Http::PostForm(*notify, {{"pack", std::to_string(std::get<std::int32_t>(args[7]))},
                                                {"uid", std::to_string(std::get<std::int32_t>(args[2]))},
                                                {"rmb", std::to_string(std::get<std::int32_t>(args[5]))}});
        }
        // The callback's object and method are the ones the caller passed, and it is delivered
        // whether or not a report was sent.
        Host::Deliver(S(args, 0), S(args, 1), "");
        return Done();
    }
    if ((method == "cancelCard_View" && args.empty()) || (method == "setPayXml" && Matches(args, "s")) ||
        (method == "changUserMoney" && Matches(args, "sss")))
        return Done();

    // Adverts, privilege, sharing, rating, consent.
    if (method == "playAd" && Matches(args, "s")) {
        answer("PlayAdCallback", S(args, 0));
        return Done();
    }
    if (method == "isPrivilege" && args.empty()) return Bool(privileged_);
    if (method == "privilege" && Matches(args, "s")) {
        // Nothing in this method sets the flag back, so isPrivilege answers true from here on.
        privileged_ = true;
        answer("PrivilegeCb", "1");
        return Done();
    }
    if (method == "checkPrivacyPolicy" && Matches(args, "s")) return Done();
    if (method == "share" && Matches(args, "ssssss")) {
        answer("ShareCallback", "0");
        return Done();
    }
    if (method == "showPraise" && Matches(args, "ss")) {
        answer("ThirdMarketPraiseT2G", "1");
        return Done();
    }
    // The fallback holds two bars, so HostMethods::GetShareString splits it into three parts.
    if (method == "getShareString" && args.empty())
        return Text(Setting(kShareStringKey).value_or("一起来打麻将|三人麻将|http://127.0.0.1/"));
    if ((method == "CaptureScreenshot" || method == "printScreen") && Matches(args, "s")) {
        // A phone reads the picture from the path it is given: it must be whole and there.
        const std::filesystem::path picture(S(args, 0));
        std::error_code ec;
        if (picture.is_absolute() && std::filesystem::is_regular_file(picture, ec)) {
            eng::Log::Info("StandinHost.{}: a picture at {}", method, picture.string());
            return Done();
        }
        // HostMethods makes both calls with Silent, so the fault returned below is not logged
        // there and this warning is the trace it leaves.
        eng::Log::Warning("StandinHost.{}: no picture at {}", method, picture.string());
        return Fault("no picture at the given path");
    }

    // The device and the application.
    if (method == "ShowGameAct" && Matches(args, "s")) {
        if (IsLoopback(S(args, 0)))
            (void)eng::Browser::Open(S(args, 0));
        else
            eng::Log::Info("StandinHost.ShowGameAct: not opened, the page is not on this machine");
        return Done();
    }
    if (method == "Events_Game" && Matches(args, "i")) {
        const int code = std::get<std::int32_t>(args[0]);
        // Other codes are accepted without effect. A wanted login is answered with an empty text;
        // a wanted exit asks the main loop to stop.
        if (code == kEventLoginWanted) answer("ThirdReLoginT2G", "");
        if (code == kEventExitWanted) eng::Loop::RequestQuit();
        return Done();
    }
    // A desktop has no exit screen or game list of its own: the client shows its own exit dialog.
    if ((method == "Vexa_CanShowMore" || method == "Vexa_CanShowExit") && args.empty()) return Int(0);
    if (method == "Vexa_Exit" && args.empty()) {
        eng::Loop::RequestQuit();
        return Done();
    }
    if (method == "Vexa_MoreGame" && args.empty()) return Done();
    return no();
}

}  // namespace mj
