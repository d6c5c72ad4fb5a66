/*
 * Accepts game connections, signs players in with the token the login server issued, and routes
 * later frames to member handlers by family and sub id. ExpectSignIn has to register a token
 * before the matching sign-in arrives; a successful sign-in ties the session to its account and
 * enters it in signedIn_. Online looks sessions up there for the notices pushed from outside, such
 * as changed coins or a bought pack. signedIn_ holds only weak references, beside the shared ones
 * in sessions_. When a session ends, its seat is kept if a hand is running and given up otherwise.
 */
#include "game_server.h"

#include <fmt/core.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "dealer/hand.h"
#include "house.h"
#include "login_server.h"
#include "store.h"

namespace standin {

namespace {

// Packs the family into the high 16 bits and the sub id into the low ones, so 2/10 becomes
// 0x0002000A and no two pairs collide.
constexpr std::uint32_t Key(std::uint16_t main, std::uint16_t sub) {
    return (std::uint32_t{main} << 16) | sub;
}

constexpr std::uint16_t kSignIn = 1, kSignedOut = 2;
constexpr std::uint8_t kAccepted = 1;
// Refusal of 2/1: the token or the credentials do not match a login of the login server.
constexpr std::uint8_t kBadSignIn = 2;

}  // namespace

int GameServer::Desk::Seated() const {
    return static_cast<int>(std::count_if(seats.begin(), seats.end(), [](auto uid) { return uid != 0; }));
}

// The wall generator is seeded with one draw from the house's generator. The macro turns each list
// entry into a map entry, for example 2/10 to RoomTypes; a pair listed twice would keep only one
// handler.
GameServer::GameServer(House& house) : house_(house), acceptor_(house.Io()), wallRandom_(house.Random()()) {
#define STANDIN_HANDLER_ENTRY(family, sub, name) {Key(msg::family, sub), &GameServer::name},
    handlers_ = {STANDIN_GAME_MESSAGES(STANDIN_HANDLER_ENTRY)};
#undef STANDIN_HANDLER_ENTRY
}

GameServer::~GameServer() = default;

void GameServer::Listen(const asio::ip::address& address, std::uint16_t port) {
    ListenOn(acceptor_, address, port);
    Accept();
}

void GameServer::Accept() {
    // The callbacks capture this, so the server must outlive the accepting and the connections
    // that call them.
    AcceptPeers(
        acceptor_, house_, "game", sessions_, [this](const SessionPtr& s, const Frame& f) { OnFrame(s, f); },
        [this](const SessionPtr& s) { OnClosed(s); });
}

void GameServer::OnClosed(const SessionPtr& s) {
    if (s->desk) {
        const Desk* d = FindDesk(s->desk);
        if (d && d->hand)
            StepAway(*s);  // the seat waits for him to come back
        else
            Unseat(*s, 2);
    }
    if (s->uid) {
        auto it = signedIn_.find(s->uid);
        // The entry may already belong to a newer session of the same account; erasing it
        // unchecked would make that player appear offline.
        if (it != signedIn_.end() && it->second.lock() == s) signedIn_.erase(it);
    }
    sessions_.erase(s);
}

// The returned pointer does not keep the session alive, so it is for immediate use, not for
// storing. A session whose connection has closed counts as offline even while its entry remains.
GameServer::Session* GameServer::Online(std::int32_t uid) {
    auto it = signedIn_.find(uid);
    if (it == signedIn_.end()) return nullptr;
    auto s = it->second.lock();
    return s && s->conn->IsOpen() ? s.get() : nullptr;
}

bool GameServer::IsSignedIn(std::int32_t uid) const {
    auto it = signedIn_.find(uid);
    if (it == signedIn_.end()) return false;
    auto s = it->second.lock();
    return s && s->conn->IsOpen();
}

void GameServer::ExpectSignIn(std::int32_t uid, std::int32_t token) {
    // A second login overwrites the first token, so only the latest one can sign in.
    expected_[uid] = token;
}

void GameServer::Send(Session& s, std::uint16_t main, std::uint16_t sub, const BodyWriter& body) {
    s.conn->Send(main, sub, body.Bytes());
}

void GameServer::Save() {
    house_.SaveAccounts();
}

void GameServer::OnFrame(const SessionPtr& s, const Frame& f) {
    // Sign-in is taken before the checks and the handler table, because it is what sets the
    // account and token they rely on.
    if (f.head.main == msg::kHall && f.head.sub == kSignIn) {
        SignIn(*s, f);
        return;
    }
    const bool keepAlive = f.head.main == msg::kKeepAlive;
    if (!s->account && !keepAlive) {
        fmt::print(stderr, "game: {}/{} before sign-in ignored\n", f.head.main, f.head.sub);
        return;
    }
    // Once signed in, every frame must repeat the session's uid and masked token, keep-alives
    // included; before that, a keep-alive passes without this test.
    if (s->account && (f.head.uid != s->uid || f.head.token != s->headerToken)) {
        fmt::print(stderr, "game: {}/{} with a foreign uid or token ignored\n", f.head.main, f.head.sub);
        return;
    }
    auto it = handlers_.find(Key(f.head.main, f.head.sub));
    if (it == handlers_.end()) {
        fmt::print(stderr, "game: {}/{} has no handler here\n", f.head.main, f.head.sub);
        return;
    }
    BodyReader r(f.body);
    (this->*(it->second))(*s, r);
}

void GameServer::SignIn(Session& s, const Frame& f) {
    BodyReader r(f.body);
    const std::int32_t sp = r.I32();
    // Read only to move the cursor: user starts at byte 8 and password at byte 40, which makes a
    // full request 72 bytes.
    r.I32();  // game id
    std::string user = r.Slot(32);
    const std::string password = r.Slot(32);
    // The typed name is lower-cased before it is compared with the stored one. Taking unsigned
    // char matters, since tolower is undefined for negative values other than EOF.
    std::transform(user.begin(), user.end(), user.begin(), [](unsigned char ch) { return std::tolower(ch); });
    (void)sp;

    auto refuse = [&](std::uint8_t code, const char* why) {
        fmt::print(stderr, "game: sign-in of uid {} refused: {}\n", f.head.uid, why);
        Send(s, msg::kHall, kSignIn, BodyWriter().U8(code));
    };
    // Tested before the request itself, so a set knob decides the answer even for a short or wrong
    // request.
    if (auto code = house_.Knobs().refuseGame)
        return refuse(static_cast<std::uint8_t>(*code), "refused by the knob");
    if (r.Short()) return refuse(kBadSignIn, "short request");
    const auto issued = expected_.find(f.head.uid);
    // The header carries the issued token XORed with the deployment's mask: token 5 with mask 3 is
    // expected as 6. The 0 for a missing entry is never accepted, because the test below checks
    // for that entry first.
    const auto masked = issued == expected_.end()
                            ? 0
                            : static_cast<std::int32_t>(static_cast<std::uint32_t>(issued->second) ^
                                                        house_.Deploy().tokenMask);
    Account* a = house_.Accounts().FindUid(f.head.uid);
    if (issued == expected_.end() || f.head.token != masked || !a)
        return refuse(kBadSignIn, "no login for this token");
    if (a->user != user || !Store::PasswordMatches(*a, password))
        return refuse(kBadSignIn, "credentials differ");
    // Copied before the erase, which invalidates issued. A token works for one successful sign-in;
    // the refusals above leave it in place for another try.
    const std::int32_t token = issued->second;
    expected_.erase(issued);

    // Has to run before the new session is registered, because SignOut erases the entry by uid and
    // would remove the new one. A repeated sign-in on the same connection does not sign itself
    // out.
    if (Session* old = Online(a->uid); old && old != &s) SignOut(a->uid);
    s.account = a;
    s.uid = a->uid;
    s.headerToken = masked;
    s.conn->SetIdentity(a->uid, masked);
    // The weak reference needs the owning shared pointer, which is found by address since only a
    // plain reference was passed in.
    for (auto& sp2 : sessions_)
        if (sp2.get() == &s) signedIn_[a->uid] = sp2;

    // Adding 8 hours moves the change of day: 57599 seconds still gives day 0, while 57600 gives
    // (57600 + 28800) / 86400 = 1.
    const std::int64_t today = (house_.Now() + 8 * 3600) / 86400;
    ResetDailyTasks(*a, today);

    BodyWriter w;
    // The order and widths of these fields are the reply's layout. The token goes back unmasked,
    // unlike in the headers.
    w.U8(kAccepted).I32(token).Slot(a->nick, 32).I32(a->uid).I32(a->head).U8(a->sex);
    for (int k = 0; k < 7; ++k) w.I64(a->coins[static_cast<std::size_t>(k)]);
    w.I64(a->winTotal).I64(a->loseTotal).I64(0).I64(0);
    w.I32(a->gamesWon).I32(a->gamesLost).I32(0).I32(a->chatLevel).I32(a->playerType);
    // Runs before the reply is finished because the reply reports the seat, desk and room of the
    // session.
    const bool back = Rejoin(s);
    if (back)
        w.U8(s.seat).I32(s.desk).I32(s.room).U8(1);
    else
        w.U8(0).I32(0).I32(-1).U8(1);  // at no desk, in no room, not full
    Send(s, msg::kHall, kSignIn, w);
    fmt::print(stderr, "game: uid {} signed in{}\n", a->uid, back ? ", back to a hand" : "");
    // The hand's state follows the sign-in reply, so the client learns that it is accepted and
    // seated first.
    if (back)
        for (auto& sp3 : sessions_)
            if (sp3.get() == &s) SendRejoin(sp3);
    // Comes after the daily reset, so this login counts towards today's tasks, and before Save, so
    // the progress is stored with it.
    Progress(s, TaskTrigger::Login);
    Save();
}

void GameServer::KeepAlive(Session& s, BodyReader& r) {
    const std::uint16_t count = r.U16();
    // Echoes the client's counter, widened to 32 bits, with the house's time; an empty body is
    // answered with counter 0.
    Send(s, msg::kKeepAlive, 1, BodyWriter().I32(count).I32(house_.Now()));
}

void GameServer::SignOut(std::int32_t uid) {
    auto it = signedIn_.find(uid);
    if (it == signedIn_.end()) return;
    auto s = it->second.lock();
    // Erased before anything is sent, so Online no longer finds this session; an entry whose
    // session is gone is cleared too.
    signedIn_.erase(it);
    if (!s) return;
    if (s->desk) {
        const Desk* d = FindDesk(s->desk);
        if (d && d->hand)
            StepAway(*s);
        else
            Unseat(*s, 2);
    }
    Send(*s, msg::kHall, kSignedOut, BodyWriter().U8(1));
    // Frames arriving during the linger now count as sent before sign-in, so OnFrame drops them,
    // except keep-alives.
    s->account = nullptr;
    s->conn->CloseAfterLinger();
    fmt::print(stderr, "game: uid {} signed out by a login elsewhere\n", uid);
}

bool GameServer::Cut(std::int32_t uid) {
    Session* s = Online(uid);
    if (!s) return false;
    fmt::print(stderr, "game: the connection of uid {} is cut\n", uid);
    // Dropping it closes the session, which lets go of the connection: hold on to it meanwhile.
    const std::shared_ptr<Connection> conn = s->conn;
    conn->Drop();
    return true;
}

void GameServer::CoinsChanged(std::int32_t uid) {
    // The zeros stand for no particular reason, coin kind or amount: only the balances are
    // reported.
    if (Session* s = Online(uid)) SendCoins(*s, *s->account, 0, 0, 0);
}

void GameServer::Recharged(std::int32_t uid, std::uint8_t coinKind, std::int64_t amount) {
    constexpr std::int32_t kRecharge = 3;  // the reason the client shows the credited form for
    if (Session* s = Online(uid)) {
        SendCoins(*s, *s->account, kRecharge, coinKind, amount);
        // A recharge raises the VIP value too: the player's details follow, as after asking.
        SendDetails(*s, 0, *s->account);
    }
}

void GameServer::PackBought(std::int32_t uid, std::int32_t packId) {
    constexpr std::uint8_t kPackNotice = 1;
    if (Session* s = Online(uid)) Send(*s, msg::kDesk, 8, BodyWriter().U8(kPackNotice).I32(packId).I32(1));
}

nlohmann::json GameServer::Describe() const {
    nlohmann::json online = nlohmann::json::array();
    // Entries whose session has gone are passed over, so the list can be shorter than signedIn_.
    for (auto& [uid, weak] : signedIn_)
        if (auto s = weak.lock())
            online.push_back({{"uid", uid}, {"room", s->room}, {"desk", s->desk}, {"seat", s->seat}});
    nlohmann::json desks = nlohmann::json::array();
    // A desk without a current or previous hand shows null for it, so both keys are present for
    // every desk.
    for (auto& [id, d] : desks_)
        desks.push_back({{"id", id},
                         {"room", d.room},
                         {"password", d.password},
                         {"seats", d.seats},
                         {"dealer", d.dealer},
                         {"hand", d.hand ? d.hand->Describe() : nlohmann::json()},
                         {"last", d.last ? d.last->Describe() : nlohmann::json()}});
    return {{"online", online}, {"desks", desks}};
}

}  // namespace standin
