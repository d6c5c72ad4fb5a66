// Table messages: the dealer's side of a hand. Players who are ready meet at a desk; the seats
// still empty after a short wait are taken by scripted opponents; each hand is played by a
// dealer::Hand, and its coins are booked to the accounts when it ends. A player who loses his
// connection keeps his seat until the hand ends and is put back at it when he signs in again.

#include <fmt/core.h>

#include <algorithm>
#include <asio.hpp>

#include "dealer/hand.h"
#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {

constexpr std::uint8_t kReady = 20;  // 4/1 state of a player who wants to play
constexpr std::uint8_t kSeated = 10;
constexpr std::uint16_t kReconnectPosition = 99;
constexpr double kSceneLoad = 1.5;        // a coming-back client loads its table this long
constexpr double kPrivateFillFactor = 5;  // a private desk waits longer for its friends
// The balance an opponent's account starts with. The dealer is told kOpponentPurse instead,
// whatever this balance has become.
constexpr std::int64_t kOpponentCoins = 500000;
constexpr std::int64_t kOpponentPurse = 1'000'000'000'000;

constexpr const char* kOpponentNicks[] = {"竹林老王", "东门阿梅", "茶馆小李", "河边钓叟", "巷口张姐",
                                          "听雨先生", "北坡阿强", "桂花婆婆", "夜市阿杰"};

}  // namespace

// The hand's way to its desk. It holds the desk's id and looks it up on every call, so once the
// desk is gone the calls send nothing, book nothing and report nobody connected.
struct GameServer::TableSeats final : dealer::TableLink {
    GameServer* server;
    std::int32_t desk;

    TableSeats(GameServer* s, std::int32_t d) : server(s), desk(d) {}

    // A seat's uid alone is not enough: the player must be online and his session still at this
    // desk. After StepAway the seat keeps the uid but this returns null, so the seat counts as not
    // connected.
    [[nodiscard]] Session* Player(int seat) const {
        Desk* d = server->FindDesk(desk);
        if (!d) return nullptr;
        const std::int32_t uid = d->seats[static_cast<std::size_t>(seat)];
        Session* s = uid ? server->Online(uid) : nullptr;
        return s && s->desk == desk ? s : nullptr;
    }
    void ToSeat(int seat, std::uint16_t sub, const BodyWriter& body) override {
        if (Session* s = Player(seat)) server->Send(*s, msg::kTable, sub, body);
    }
    [[nodiscard]] bool Connected(int seat) const override { return Player(seat) != nullptr; }
    [[nodiscard]] bool Scripted(int seat) const override {
        Desk* d = server->FindDesk(desk);
        return d && server->IsOpponent(d->seats[static_cast<std::size_t>(seat)]);
    }
    // Never negative: a balance of -50 is reported as 0. An account or room that cannot be found
    // also gives 0.
    [[nodiscard]] std::int64_t Purse(int seat) const override {
        Desk* d = server->FindDesk(desk);
        if (!d) return 0;
        const std::int32_t uid = d->seats[static_cast<std::size_t>(seat)];
        if (server->IsOpponent(uid)) return kOpponentPurse;
        const Account* a = server->SeatAccount(uid);
        const RoomDef* room = server->house_.Goods().Room(d->room);
        return a && room ? std::max<std::int64_t>(0, a->coins[room->coinKind]) : 0;
    }
    void Settle(const std::array<std::int64_t, 3>& change, int winner) override {
        if (Desk* d = server->FindDesk(desk)) server->SettleCoins(*d, change, winner);
    }
    // The posted handler copies the server pointer and the desk id and does not use this object.
    // HandFinished looks the desk up again, as it may have gone by the time the handler runs.
    void Finished(int nextDealer) override {
        // The hand is still on the stack: let go of it afterwards.
        asio::post(server->house_.Io(),
                   [srv = server, id = desk, nextDealer] { srv->HandFinished(id, nextDealer); });
    }
};

// Null without a desk, between hands, and also for a hand that is over but not yet put away by
// HandFinished. Table messages that arrive too late are thereby ignored.
dealer::Hand* GameServer::HandOf(const Session& s) {
    Desk* d = FindDesk(s.desk);
    return d && d->hand && !d->hand->Over() ? d->hand.get() : nullptr;
}

// Readiness and the start of a hand ----------------------------------------------------------

void GameServer::Ready(Session& s, BodyReader& r) {
    // Any state other than kReady withdraws the readiness. The raw value is passed on to everyone
    // at the desk, the sender included.
    const std::uint8_t state = r.U8();
    Desk* d = FindDesk(s.desk);
    if (!d || d->hand) return;
    d->ready[s.seat] = state == kReady;
    for (auto uid : d->seats)
        if (Session* p = uid ? Online(uid) : nullptr; p && p->desk == d->id)
            Send(*p, msg::kTable, 1, BodyWriter().U8(s.seat).U8(state));
    MaybeStart(*d);
}

void GameServer::NextHand(Session& s, BodyReader&) {
    Desk* d = FindDesk(s.desk);
    if (!d || d->hand) return;
    // With this knob set the player gets the game-over message and is not marked ready, so his
    // request starts nothing.
    if (house_.Knobs().gameOver) {
        constexpr std::uint8_t kGameOver = 2;
        Send(s, msg::kTable, 100, BodyWriter().U8(kGameOver));
        return;
    }
    d->ready[s.seat] = true;
    // A pause between hands, as a real table has, in which a player may still get up and leave.
    auto timer = std::make_shared<asio::steady_timer>(house_.Io());
    timer->expires_after(house_.Scaled(std::chrono::duration<double>(house_.Knobs().nextSeconds)));
    // The handler holds the timer, which would otherwise be destroyed on return and cancel the
    // wait. Each request has its own timer, but readiness is set at once: with a 3 second pause
    // and requests at 0 s and 2 s completing the table, the timer at 3 s starts the hand and the
    // one at 5 s finds it running and does nothing.
    timer->async_wait([this, timer, id = d->id](asio::error_code ec) {
        if (Desk* desk = ec ? nullptr : FindDesk(id)) MaybeStart(*desk);
    });
}

// Safe to call at any time, and called after every change that could let a hand begin. It does
// nothing, arms the wait for free seats, or starts the hand.
void GameServer::MaybeStart(Desk& d) {
    if (d.hand || Players(d) == 0) return;
    bool allReady = true;
    for (std::size_t seat = 0; seat < d.seats.size(); ++seat) {
        const std::int32_t uid = d.seats[seat];
        // Free seats and opponents do not hold up the start; only real players have to be ready.
        if (!uid || IsOpponent(uid)) continue;
        allReady = allReady && d.ready[seat];
    }
    // A client says it is ready once its desk is full, so the free seats fill whether or not the
    // players already seated have said so.
    if (d.Seated() < 3) {
        // One wait per desk: further calls while it runs must not arm a second timer.
        if (d.filling) return;
        d.filling = true;
        // With fillSeconds at 4, an open desk waits 4 seconds and one with a password 20, before
        // the speed factor.
        const double wait = house_.Knobs().fillSeconds * (d.password ? kPrivateFillFactor : 1.0);
        auto timer = std::make_shared<asio::steady_timer>(house_.Io());
        timer->expires_after(house_.Scaled(std::chrono::duration<double>(wait)));
        timer->async_wait([this, timer, id = d.id](asio::error_code ec) {
            Desk* desk = ec ? nullptr : FindDesk(id);
            if (!desk) return;
            // Cleared before anything else, so that a seat that falls free later can arm a new
            // wait.
            desk->filling = false;
            // Friends may have taken the last seats during the wait; then no opponents are needed,
            // only the check for readiness.
            if (desk->hand || desk->Seated() == 3) return MaybeStart(*desk);
            FillWithOpponents(*desk);
            MaybeStart(*desk);
        });
        return;
    }
    // If someone is not ready yet, nothing is scheduled; his own ready message leads back here.
    if (allReady) StartHand(d);
}

constexpr int kOpponentCarDays = 30;

// Gives every free seat an opponent with an account in opponents_, then sends the desk once for
// all of them. Players already seated are left alone.
void GameServer::FillWithOpponents(Desk& d) {
    const RoomDef* room = house_.Goods().Room(d.room);
    std::uniform_int_distribution<std::size_t> nick(0, std::size(kOpponentNicks) - 1);
    std::uniform_int_distribution<int> head(1, 8);
    for (std::size_t seat = 0; seat < d.seats.size(); ++seat) {
        if (d.seats[seat]) continue;
        Account a;
        a.uid = nextOpponent_++;
        a.user = fmt::format("opponent{}", a.uid);
        // Draws again while the nick is in use at this desk. At most two other seats are taken and
        // there are nine nicks, so a free one exists.
        do a.nick = kOpponentNicks[nick(house_.Random())];
        while (std::any_of(d.seats.begin(), d.seats.end(), [&](auto uid) {
            const Account* other = uid ? SeatAccount(uid) : nullptr;
            return other && other->nick == a.nick;
        }));
        a.head = head(house_.Random());
        a.sex = static_cast<std::uint8_t>(1 + a.uid % 2);
        // The coins go into the kind the room plays for, or kind 0 if the room is unknown.
        a.coins[room ? room->coinKind : 0] = kOpponentCoins;
        a.gamesWon = 10 + static_cast<std::int32_t>(a.uid % 40);
        a.gamesLost = 12 + static_cast<std::int32_t>(a.uid % 35);
        // Every other opponent drives a car, the house's cars in turn, so that a table shows
        // seats with a car, seats without, and different cars.
        if (const auto cars = house_.Goods().Cars(); a.uid % 2 == 0 && !cars.empty()) {
            // Halving first makes successive even uids step through the list: with three cars,
            // uids 10, 12 and 14 get places 2, 0 and 1.
            const ItemDef* car = cars[(a.uid / 2) % cars.size()];
            a.car = static_cast<std::int16_t>(car->id);
            a.carUntil = house_.Now() + kOpponentCarDays * 86400;
        }
        opponents_[a.uid] = std::move(a);
        // The counter was advanced when the uid was taken, so this is the uid just stored.
        d.seats[seat] = nextOpponent_ - 1;
        d.ready[seat] = true;
    }
    SendDesk(d);
}

// Builds the rules from the desk and the knobs, then creates and starts the hand. The caller has
// checked that all seats are taken and the players are ready.
void GameServer::StartHand(Desk& d) {
    Control& knobs = house_.Knobs();
    // The seed is used up by one hand. Later hands go on drawing from the same generator, so a
    // seed fixes the sequence that follows and not just one wall.
    if (knobs.dealSeed) {
        wallRandom_.seed(*knobs.dealSeed);
        knobs.dealSeed.reset();
    }
    dealer::HandRules rules;
    rules.dealer = d.dealer;
    rules.stake = d.stake;
    rules.caifu = 1;
    rules.piaoMax = knobs.piaoMax;
    rules.piaoSeconds = knobs.piaoSeconds;
    rules.dealSeconds = knobs.dealSeconds;
    rules.claimSeconds = knobs.claimSeconds;
    rules.turnSeconds = knobs.turnSeconds;
    rules.botLeast = knobs.botSeconds[0];
    rules.botMost = knobs.botSeconds[1];
    rules.awaySeconds = knobs.awaySeconds;
    // A prepared deal also serves for one hand only. Its dealer replaces the desk's in the rules
    // but leaves d.dealer as it is.
    if (knobs.deal) {
        if (knobs.deal->dealer) rules.dealer = *knobs.deal->dealer;
        rules.head = knobs.deal->tiles;
        rules.tail = knobs.deal->tail;
        rules.live = knobs.deal->live;
        knobs.deal.reset();
    }
    // Made once per desk and used again by its later hands. The desk owns it, and the hand gets it
    // by reference.
    if (!d.link) d.link = std::make_shared<TableSeats>(this, d.id);
    // Everyone has to become ready anew for the next hand; HandFinished does it for the opponents.
    d.ready.fill(false);
    d.hand = std::make_shared<dealer::Hand>(house_, *d.link, std::move(rules), wallRandom_);
    fmt::print(stderr, "game: desk {} starts a hand, dealer seat {}\n", d.id, d.dealer);
    d.hand->Start();
    // The cut comes after Start, so it hits a hand in progress. Opponents have no connection and
    // are skipped.
    if (!knobs.dropAtStart) return;
    for (auto uid : d.seats)
        if (Session* s = uid && !IsOpponent(uid) ? Online(uid) : nullptr; s && s->desk == d.id) {
            fmt::print(stderr, "game: cutting uid {} as its hand starts\n", uid);
            s->conn->CloseAfterLinger();
        }
}

// The players' table messages ----------------------------------------------------------------

void GameServer::PiaoChoice(Session& s, BodyReader& r) {
    // Unused fields still have to be read, because the reader takes the body in order and the
    // choice comes third.
    r.U8();  // seat
    r.U8();  // the client's piao maximum
    const std::uint8_t opt = r.U8();
    if (dealer::Hand* h = HandOf(s)) h->Piao(s.seat, opt);
}

void GameServer::DealSeen(Session& s, BodyReader&) {
    if (dealer::Hand* h = HandOf(s)) h->DealSeen(s.seat);
}

void GameServer::ShowHand(Session& s, BodyReader& r) {
    r.U8();  // 1
    r.U8();  // seat
    // The count comes from the client but is one byte, so the loop ends after 255 tiles at most. A
    // body that runs short is dropped whole below, before the hand sees any of it.
    const std::uint8_t n = r.U8();
    std::vector<dealer::Tile> tiles;
    for (int i = 0; i < n; ++i) tiles.push_back(r.U8());
    const std::uint8_t hidden = r.U8();
    if (r.Short()) return;
    if (dealer::Hand* h = HandOf(s)) h->ShowHand(s.seat, tiles, hidden);
}

void GameServer::TableOperation(Session& s, BodyReader& r) {
    r.U8();  // seat: the session's own is used
    const std::uint8_t oper = r.U8();
    const std::uint8_t tile = r.U8();
    if (r.Short()) return;
    if (dealer::Hand* h = HandOf(s)) h->Operation(s.seat, oper, tile);
}

void GameServer::AskWin(Session& s, BodyReader&) {
    if (dealer::Hand* h = HandOf(s)) h->AskWin(s.seat);
}

// The end of a hand --------------------------------------------------------------------------

void GameServer::SettleCoins(Desk& d, const std::array<std::int64_t, 3>& change, int winner) {
    const RoomDef* room = house_.Goods().Room(d.room);
    const std::uint8_t kind = room ? room->coinKind : 0;
    std::array<Account*, 3> seated{};
    for (std::size_t seat = 0; seat < d.seats.size(); ++seat) {
        const std::int32_t uid = d.seats[seat];
        Account* a = nullptr;
        // Opponents are looked up first, as their accounts live in opponents_ and not in the
        // store.
        if (auto it = opponents_.find(uid); it != opponents_.end())
            a = &it->second;
        else if (uid)
            a = house_.Accounts().FindUid(uid);
        seated[seat] = a;
        if (!a) continue;
        a->coins[kind] += change[seat];
        if (change[seat] > 0) a->winTotal += change[seat];
        // The change is negative here, so subtracting it raises the total.
        if (change[seat] < 0) a->loseTotal -= change[seat];
        // A negative winner means nobody won: neither games won nor games lost is counted, though
        // the hand still counts as played.
        if (winner >= 0) (static_cast<int>(seat) == winner ? a->gamesWon : a->gamesLost) += 1;
        // The two achievements a settlement alone decides: hands won and hands played.
        if (static_cast<int>(seat) == winner) a->achievements[kAchievementWins] += 1;
        a->achievements[kAchievementHands] += 1;
    }
    Save();
    for (auto uid : d.seats) {
        Session* to = uid ? Online(uid) : nullptr;
        if (!to || to->desk != d.id) continue;
        // Each player still at the desk is sent every seat's new balance, not just his own.
        for (std::size_t seat = 0; seat < seated.size(); ++seat)
            if (seated[seat]) SendCoins(*to, *seated[seat], 0, kind, change[seat], static_cast<int>(seat));
        Progress(*to, TaskTrigger::Game);
    }
}

// Runs from the event loop after the hand has returned from its own call.
void GameServer::HandFinished(std::int32_t deskId, int nextDealer) {
    Desk* d = FindDesk(deskId);
    if (!d) return;
    // The move leaves d->hand empty, which is what lets Ready and NextHand act again. The finished
    // hand stays in d->last until the next one replaces it.
    d->last = std::move(d->hand);
    d->dealer = nextDealer;
    // Players who left during the hand give up their seats now.
    for (std::size_t seat = 0; seat < d->seats.size(); ++seat) {
        const std::int32_t uid = d->seats[seat];
        if (!uid || IsOpponent(uid)) continue;
        Session* s = Online(uid);
        // The same test as in TableSeats::Player: online and at this desk. A player who rejoined
        // during the hand passes it and keeps his seat.
        if (!s || s->desk != d->id) d->seats[seat] = 0, d->ready[seat] = false;
    }
    if (Players(*d) == 0) return DropDeskIfEmpty(*d);
    // StartHand cleared all readiness and opponents send no messages, so without this the desk
    // would never be ready again.
    for (std::size_t seat = 0; seat < d->seats.size(); ++seat)
        if (IsOpponent(d->seats[seat])) d->ready[seat] = true;
    SendDesk(*d);
}

// Away and back ------------------------------------------------------------------------------

void GameServer::StepAway(Session& s) {
    Desk* d = FindDesk(s.desk);
    // Copied before the session is reset, since SeatAway needs it afterwards.
    const std::uint8_t seat = s.seat;
    s.desk = 0;
    s.seat = 0;
    s.state = 0;
    if (!d) return;
    fmt::print(stderr, "game: uid {} is away from desk {}; the dealer plays for him\n", s.uid, d->id);
    // The session has already left the desk, so the link reports the seat as not connected by now.
    // The desk still holds the uid, by which Rejoin finds the seat.
    if (d->hand) d->hand->SeatAway(seat);
}

// Looks for a running hand with this uid in a seat and points the session at it; it sends nothing
// itself. False once the hand is over, as there is then no play to return to.
bool GameServer::Rejoin(Session& s) {
    for (auto& [id, d] : desks_) {
        if (!d.hand || d.hand->Over()) continue;
        for (std::size_t seat = 0; seat < d.seats.size(); ++seat) {
            if (d.seats[seat] != s.uid) continue;
            s.room = d.room;
            s.desk = d.id;
            s.seat = static_cast<std::uint8_t>(seat);
            s.state = kSeated;
            return true;
        }
    }
    return false;
}

void GameServer::SendRejoin(const SessionPtr& s) {
    const Desk* d = FindDesk(s->desk);
    if (!d) return;
    const RoomDef* room = house_.Goods().Room(d->room);
    BodyWriter w;
    w.I32(d->room).U8(0).I32(0).I32(0).U8(room ? room->coinKind : 0).I32(d->stake).U8(0);
    w.U8(s->seat).I32(d->id).I32(d->password);
    Send(*s, msg::kHall, kReconnectPosition, w);
    // The client loads its table first; then the desk, the snapshot and the shown hands.
    auto timer = std::make_shared<asio::steady_timer>(house_.Io());
    timer->expires_after(house_.Scaled(std::chrono::duration<double>(kSceneLoad)));
    // The weak pointer keeps the wait from holding a session that has gone. Desk and connection
    // are checked again because either may have changed during the wait.
    timer->async_wait([this, timer, weak = std::weak_ptr<Session>(s)](asio::error_code ec) {
        auto session = weak.lock();
        Desk* desk = session && !ec ? FindDesk(session->desk) : nullptr;
        if (!desk || !session->conn->IsOpen()) return;
        SendDesk(*desk);
        // The hand may have ended while the client was loading; the desk alone is then enough.
        if (!desk->hand) return;
        Send(*session, msg::kTable, 60, desk->hand->Snapshot(session->seat));
        for (const auto& shown : desk->hand->ShownHands()) Send(*session, msg::kTable, 13, shown);
        // Sent last, on top of the snapshot, and only when the hand has a pending discard for this
        // seat.
        if (auto pending = desk->hand->PendingDiscard(session->seat))
            Send(*session, msg::kTable, 21, *pending);
    });
}

}  // namespace standin
