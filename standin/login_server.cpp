/*
 * Answers sign-in frames: a login is checked against the stored accounts, and an accepted one
 * leaves a fresh token with the game server and sends the client that token with the game address
 * and port. A login refused because the account is already signed in leaves its uid on the
 * connection, and a take-over frame then signs that session out. The take-over reply carries no
 * token, so getting in takes another login frame.
 */
#include "login_server.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

#include "connection.h"
#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {
constexpr std::uint16_t kLoginMain = 1, kLogin = 1, kTakeOver = 2;
// Seconds that UTC+8 is ahead of UTC; 64 bits wide, so adding it to the 32-bit clock cannot
// overflow.
constexpr std::int64_t kChinaOffset = std::int64_t{8} * 3600;
}  // namespace

LoginServer::LoginServer(House& house) : house_(house), acceptor_(house.Io()) {}
LoginServer::~LoginServer() = default;

void LoginServer::Listen(const asio::ip::address& address, std::uint16_t port) {
    ListenOn(acceptor_, address, port);
    Accept();
}

void LoginServer::Accept() {
    AcceptPeers(
        acceptor_, house_, "login", clients_,
        [this](const std::shared_ptr<Client>& c, const Frame& f) { OnFrame(*c, f); },
        [this](const std::shared_ptr<Client>& c) { clients_.erase(c); });
}

void LoginServer::OnFrame(Client& c, const Frame& f) {
    if (f.head.main == kLoginMain && f.head.sub == kLogin) return Login(c, f);
    if (f.head.main == kLoginMain && f.head.sub == kTakeOver) return TakeOver(c);
    if (f.head.main == msg::kKeepAlive) return;  // harmless before sign-in
    fmt::print(stderr, "login: {}/{} has no handler here\n", f.head.main, f.head.sub);
}

void LoginServer::Login(Client& c, const Frame& f) {
    BodyReader r(f.body);
    std::string user = r.Slot(32);
    const std::string password = r.Slot(32);
    const std::int16_t sp = r.I16();
    // This slot and the next byte are read only to bring the reader to the game id.
    r.Slot(32);  // nick
    r.U8();      // platform
    const std::int32_t gameId = r.I32();

    auto refuse = [&](std::uint8_t code, std::string_view text) {
        c.conn->Send(kLoginMain, kLogin, BodyWriter().U8(code).Text(text).Take());
    };
    Control& knobs = house_.Knobs();
    if (knobs.refuseLogin) {
        const auto code = static_cast<std::uint8_t>(*knobs.refuseLogin);
        // With refuseTimes 2, the first refusal leaves 1 and the second clears the knob; starting
        // from 0 it refuses until the knob is changed. The code is copied beforehand because reset
        // empties it.
        if (knobs.refuseTimes > 0 && --knobs.refuseTimes == 0) knobs.refuseLogin.reset();
        if (code == login::kElsewhere) {  // so that a take-over can follow
            std::string lower = user;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            if (const Account* a = house_.Accounts().FindUser(lower)) c.refusedUid = a->uid;
        }
        return refuse(code, knobs.refuseText);
    }
    // One test after all the reads covers every field.
    if (r.Short()) return refuse(login::kNoAccount, "请求不完整");
    std::transform(user.begin(), user.end(), user.begin(), [](unsigned char ch) { return std::tolower(ch); });
    Account* a = house_.Accounts().FindUser(user);
    if (!a) return refuse(login::kNoAccount, "帐号不存在");
    if (password.size() != 32 || !Store::PasswordMatches(*a, password))
        return refuse(login::kWrongPassword, "密码错误");
    if (house_.Game().IsSignedIn(a->uid)) {
        // The take-over frame's handler reads no account from it, so the uid has to be remembered
        // here.
        c.refusedUid = a->uid;
        return refuse(login::kElsewhere, "您的帐号已在别处登录");
    }

    std::int32_t token = 0;
    while (token == 0) token = static_cast<std::int32_t>(house_.Random()());
    // Registered before the reply goes out, so the game server knows the token before the client
    // can present it.
    house_.Game().ExpectSignIn(a->uid, token);

    const std::int32_t now = house_.Now();
    // Days turn at midnight UTC+8: clock 57599 gives day 0, 57600 gives day 1.
    const std::int64_t today = (now + kChinaOffset) / 86400;
    // With last day 100 and a streak of 4, day 100 keeps 4, day 101 makes 5 and day 103 restarts
    // at 1.
    if (a->lastLoginDay != today) a->loginDays = a->lastLoginDay == today - 1 ? a->loginDays + 1 : 1;
    a->lastLoginDay = today;
    // Kept because the reply reports the login before this one.
    const std::int32_t previousLogin = a->lastLoginTime;
    a->lastLoginTime = now;
    house_.SaveAccounts();

    BodyWriter w;
    // Fields go out unnamed, so their order and widths are the format.
    w.U8(login::kAccepted).I32(gameId).I32(token).Slot(a->nick, 32).I32(a->uid);
    for (int k = 0; k < 7; ++k) w.I64(a->coins[static_cast<std::size_t>(k)]);
    w.U8(static_cast<std::uint8_t>(a->head)).U8(a->sex).I32(a->playerType).I64(a->winTotal).I64(a->loseTotal);
    w.I32(house_.WireAddress()).I32(previousLogin).I32(0);
    w.I32(house_.WireAddress()).I32(house_.WireAddress()).I32(house_.Opts().gamePort).I32(now);
    w.U8(0);  // flags: show the money input and the award panels
    w.I32(a->loginDays).U8(static_cast<std::uint8_t>(sp)).I32(0).U8(0);
    // One VIP prize a day, from the first VIP level on.
    const bool vipPrize = house_.Goods().Vip(a->vip) != nullptr && a->vipPrizeDay != today;
    w.I32(a->vip).U8(vipPrize ? 1 : 0).U8(0).I32(0).I16(a->headVersion).Slot(a->signature, 120);
    c.conn->Send(kLoginMain, kLogin, w.Take());
    fmt::print(stderr, "login: uid {} accepted\n", a->uid);
}

void LoginServer::TakeOver(Client& c) {
    if (!c.refusedUid) {
        fmt::print(stderr, "login: 1/2 without a refused login ignored\n");
        return;
    }
    house_.Game().SignOut(c.refusedUid);
    // Cleared so that a repeated take-over is ignored until another login is refused.
    c.refusedUid = 0;
    c.conn->Send(kLoginMain, kTakeOver,
                 BodyWriter().U8(0).U8(0).U8(static_cast<std::uint8_t>(house_.Knobs().takeOverDelay)).Take());
}

}  // namespace standin
