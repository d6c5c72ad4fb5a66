/*
 * Ties the web operations to the controller's clock, login record and platform code, and starts
 * their requests. Each request helper starts the transfer, attaches the reply handler and hands
 * the request back to the caller. The number and text helpers keep no state, and both hash helpers
 * defer to the net code.
 */
#include "web/web_link.h"

#include <charconv>

#include "data/game_config.h"
#include "net/frame.h"
#include "net/message_logic.h"

namespace mj::web {

std::int32_t WebLink::Now() {
    return net::MessageLogic::Time_Server;
}

MyInifo& WebLink::LoginRecord() {
    // A reference to the live record, so a write through it changes the login itself.
    return net::MessageLogic::MyGameInfo;
}

int WebLink::Platform() {
    return GameConfig::PlatformCode;
}

eng::HttpHandle WebRequest::Get(const std::string& url, ReplyHandler handler,
                                const eng::HttpOptions& options) {
    auto r = eng::Http::Get(url, options);
    // Attaching after the start is in time, because replies are delivered later, from the frame
    // loop.
    r->OnDone(std::move(handler));
    return r;
}

eng::HttpHandle WebRequest::Post(const std::string& url, const eng::HttpFields& fields,
                                 ReplyHandler handler) {
    auto r = eng::Http::PostForm(url, fields);
    r->OnDone(std::move(handler));
    return r;
}

eng::HttpHandle WebRequest::PostFile(const std::string& url, const eng::HttpFields& fields,
                                     const eng::HttpFilePart& file, ReplyHandler handler) {
    auto r = eng::Http::PostMultipart(url, fields, file);
    r->OnDone(std::move(handler));
    return r;
}

std::optional<std::int32_t> ToInt(std::string_view text) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars skips no leading space and stops at the first foreign character, so the end check
    // refuses "12a"; 2147483648 fails as out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<std::int64_t> ToInt64(std::string_view text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The same rules as ToInt, but 2147483648 fits here.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto b = text.find_first_not_of(kSpace);
    // Empty or all white space; without this return substr would throw on npos.
    if (b == std::string_view::npos) return {};
    const auto e = text.find_last_not_of(kSpace);
    return std::string(text.substr(b, e - b + 1));
}

std::string Salted(std::string_view text) {
    return net::MessageData::PwdMd5(text);
}

std::string PasswordForm(std::string_view pwd) {
    // The login's own rule, so that what the web sends, stores and refuses as a hash is what the
    // login takes for one: exactly 32 characters, not bytes.
    return net::MessageLogic::PasswordForm(pwd);
}

}  // namespace mj::web
