/*
 * Turns typed client requests into named calls on the current host. Each request packs its
 * arguments in a fixed order, then goes through one shared call that checks the platform, picks
 * the class, asks the host and settles the outcome. That shared call logs a fault as requested and
 * blanks its result values, so wrappers can return a plain value without checking for failure. No
 * state is kept here: the platform flags, the channel class name and the host are read afresh when
 * a call is made.
 */
#include "platform/host/host_methods.h"

#include <array>

#include "data/game_config.h"
#include "engine/core/log.h"

namespace mj {

namespace {

constexpr auto A = HostRuns::Always;
constexpr auto Android = HostRuns::Android;
constexpr auto NotEditor = HostRuns::NotEditor;
constexpr auto L = HostFaultLog::Logged;
constexpr auto S = HostFaultLog::Silent;

void Void(std::string_view method, std::span<const HostArg> args, HostRuns runs, HostFaultLog log) {
    (void)HostCall::Call(method, args, HostResult::Void, runs, log);
}

// None covers a skipped call, a missing class, a fault and a null text alike.
std::optional<std::string> Text(std::string_view method, HostRuns runs, HostFaultLog log) {
    HostReply r = HostCall::Call(method, {}, HostResult::String, runs, log);
    return r.ok() ? r.text : std::nullopt;
}

// A string_view does not convert to HostArg by itself, and the copy makes the argument own its
// text for the length of the call.
std::string Str(std::string_view s) {
    return std::string(s);
}

}  // namespace

// With PlatformCode at kAndroid and IsVexa3dPack set, Always and Android pass while NotEditor and
// AndroidNotEditor are refused.
bool HostCall::Allowed(HostRuns runs) {
    const bool android = GameConfig::PlatformCode == Platform::kAndroid;
    const bool editor = HallConfig::IsVexa3dPack;
    switch (runs) {
        case HostRuns::Always:
            return true;
        case HostRuns::Android:
            return android;
        case HostRuns::NotEditor:
            return !editor;
        case HostRuns::AndroidNotEditor:
            return android && !editor;
    }
    return false;
}

HostReply HostCall::Call(std::string_view method, std::span<const HostArg> args, HostResult result,
                         HostRuns runs, HostFaultLog log, std::string_view className) {
    if (!Allowed(runs)) return {};
    // The default class is read at call time; while packageName is empty, a call without its own
    // class stops at the check below without asking the host.
    const std::string_view cls = className.empty() ? std::string_view(HallConfig::packageName) : className;
    Host* host = Host::Current();
    if (!host || cls.empty() || !host->HasClass(cls)) {
        // Of the three log choices just Logged reports a missing class; Message and Silent stay
        // quiet here.
        if (log == HostFaultLog::Logged)
            eng::Log::Error("jc.CallStatic(\"{}\": no host class, nothing called", method);
        return {};
    }
    HostReply reply = host->CallStatic(cls, method, args, result);
    // The fault itself stays in the reply, so ok() is false even though the values look like an
    // ordinary 0, false or none.
    if (reply.fault) {
        if (log == HostFaultLog::Logged)
            eng::Log::Error("jc.CallStatic(\"{}\": StackTrace={}, Message={}", method,
                            reply.fault->stackTrace, reply.fault->message);
        else if (log == HostFaultLog::Message)
            eng::Log::Error("{}", reply.fault->message);
        // The neutral result.
        reply.boolValue = false;
        reply.intValue = 0;
        reply.text.reset();
    }
    return reply;
}

// The class is passed explicitly because this call is the one that yields the channel class's
// name, so it cannot depend on packageName.
HostReply HostMethods::GetGameString() {
    return HostCall::Call("GetGameString", {}, HostResult::String, HostRuns::AndroidNotEditor, S,
                          HostCall::kBridgeClass);
}

HostReply HostMethods::GetString(std::string_view key) {
    const std::array<HostArg, 1> args{Str(key)};
    return HostCall::Call("getString", args, HostResult::String, HostRuns::AndroidNotEditor,
                          HostFaultLog::Message);
}

// Returns the whole reply because a 0 in intValue may be a real setting or a failure; ok() tells
// them apart.
HostReply HostMethods::GetInt(std::string_view key) {
    const std::array<HostArg, 1> args{Str(key)};
    return HostCall::Call("getInt", args, HostResult::Int, HostRuns::AndroidNotEditor, HostFaultLog::Message);
}

HostReply HostMethods::InitGame() {
    return HostCall::Call("initGame", {}, HostResult::Void, HostRuns::AndroidNotEditor,
                          HostFaultLog::Message);
}

std::optional<std::string> HostMethods::GetGameVerInfo() {
    return Text("GetGameVerInfo", NotEditor, S);
}

void HostMethods::RemoveSplash() {
    Void("removeSplash", {}, NotEditor, S);
}
void HostMethods::LoginWx() {
    Void("loginWx", {}, A, L);
}
void HostMethods::LoginQq() {
    Void("loginQq", {}, A, L);
}

void HostMethods::ThirdLogin(bool autoLogin) {
    const std::array<HostArg, 1> args{autoLogin};
    Void("thirdLogin", args, A, L);
}

void HostMethods::GetRoleInfoCallback(std::string_view roleAndCode) {
    const std::array<HostArg, 1> args{Str(roleAndCode)};
    Void("getRoleInfoCallback", args, A, L);
}

void HostMethods::ThirdGetAccountCallback(std::string_view type, std::string_view account) {
    const std::array<HostArg, 2> args{Str(type), Str(account)};
    Void("thirdGetAccountCallback", args, A, L);
}

void HostMethods::ThirdPayG2T() {
    Void("thirdPayG2T", {}, A, L);
}

void HostMethods::PlayAd(std::string_view key) {
    const std::array<HostArg, 1> args{Str(key)};
    Void("playAd", args, A, L);
}

bool HostMethods::IsPrivilege() {
    return HostCall::Call("isPrivilege", {}, HostResult::Bool, Android, L).boolValue;
}

void HostMethods::Privilege(std::string_view p) {
    const std::array<HostArg, 1> args{Str(p)};
    Void("privilege", args, Android, L);
}

void HostMethods::CheckPrivacyPolicy(bool on) {
    const std::array<HostArg, 1> args{std::string(on ? "1" : "0")};
    Void("checkPrivacyPolicy", args, Android, L);
}

void HostMethods::Share(std::string_view thumbImage, std::string_view mediaType, std::string_view shareTo,
                        std::string_view text, std::string_view title, std::string_view url) {
    const std::array<HostArg, 6> args{Str(thumbImage), Str(mediaType), Str(shareTo),
                                      Str(text),       Str(title),     Str(url)};
    Void("share", args, A, L);
}

void HostMethods::ShowPraise(std::string_view p, std::string_view c) {
    const std::array<HostArg, 2> args{Str(p), Str(c)};
    Void("showPraise", args, A, L);
}

// JniHost derives the Java signature from these kinds, here (IIILjava/lang/String;)V, so changing
// a type or the order changes which method is looked up.
void HostMethods::Pay(std::int32_t rmb, std::int32_t sp, std::int32_t spSub, std::string_view handOver) {
    const std::array<HostArg, 4> args{rmb, sp, spSub, Str(handOver)};
    Void("pay", args, A, L);
}

void HostMethods::CancelCardView() {
    Void("cancelCard_View", {}, A, S);
}

void HostMethods::SetPayXml(std::string_view xml) {
    const std::array<HostArg, 1> args{Str(xml)};
    Void("setPayXml", args, Android, S);
}

std::optional<std::string> HostMethods::GetUserid() {
    return Text("GetUserid", A, S);
}
std::optional<std::string> HostMethods::GetPwd() {
    return Text("GetPwd", A, S);
}

void HostMethods::PayInput(std::string_view object, std::string_view method, std::int32_t uid,
                           std::int32_t sp, std::int32_t gameid, std::int32_t money, std::int32_t payflag,
                           std::int32_t cointype) {
    const std::array<HostArg, 8> args{Str(object), Str(method), uid, sp, gameid, money, payflag, cointype};
    Void("Pay_Input", args, A, S);
}

// HostArg has no 64-bit kind, and an amount such as 5000000000 would not fit its 32-bit integer.
void HostMethods::ChangUserMoney(std::int64_t coin0, std::int64_t coin1, std::int64_t coin5) {
    // 64-bit amounts cross as decimal texts.
    const std::array<HostArg, 3> args{std::to_string(coin0), std::to_string(coin1), std::to_string(coin5)};
    Void("changUserMoney", args, NotEditor, S);
}

void HostMethods::ShowGameAct(std::string_view url) {
    const std::array<HostArg, 1> args{Str(url)};
    Void("ShowGameAct", args, NotEditor, S);
}

void HostMethods::EventsGame(std::int32_t code) {
    const std::array<HostArg, 1> args{code};
    Void("Events_Game", args, NotEditor, S);
}

std::int32_t HostMethods::CanShowMore() {
    return HostCall::Call("Vexa_CanShowMore", {}, HostResult::Int, Android, S).intValue;
}

std::int32_t HostMethods::CanShowExit() {
    return HostCall::Call("Vexa_CanShowExit", {}, HostResult::Int, Android, S).intValue;
}

void HostMethods::Exit() {
    Void("Vexa_Exit", {}, Android, S);
}
void HostMethods::MoreGame() {
    Void("Vexa_MoreGame", {}, Android, S);
}

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part, so a
// present result has at least one element.
std::optional<std::vector<std::string>> HostMethods::GetShareString() {
    auto text = Text("getShareString", A, S);
    if (!text) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text->find('|', start);
        parts.push_back(text->substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        // After a trailing bar, start equals the text's length; find then returns npos and substr
        // yields a last empty part.
        start = bar + 1;
    }
    return parts;
}

void HostMethods::CaptureScreenshot(std::string_view path) {
    const std::array<HostArg, 1> args{Str(path)};
    Void("CaptureScreenshot", args, A, S);
}

void HostMethods::PrintScreen(std::string_view path) {
    const std::array<HostArg, 1> args{Str(path)};
    Void("printScreen", args, A, S);
}

}  // namespace mj
