// Desk messages: taking and leaving a seat, the desk with its players, coins, player details and
// chat. Only what the hall needs; the dealer that plays hands comes on top of these desks.

#include <fmt/core.h>

#include <algorithm>

#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {

constexpr std::uint8_t kOk = 1;
constexpr std::uint8_t kAnySeat = 1, kLeave = 2, kPrivateDesk = 3, kStakeDesk = 4;
constexpr std::uint8_t kSeated = 10;  // seat state of a player who sat down
// Length of one player record in bytes; WritePlayerRecord measures what it wrote against this and
// logs a difference.
constexpr std::size_t kRecordSize = 122;
// Byte positions in a chat body where Chat writes the sender's seat, head and uid.
constexpr std::size_t kChatSeatOffset = 23, kChatHeadOffset = 7, kChatUidOffset = 11;

// Writes the low byte first whatever the machine's own order; b must already hold at least at + 4
// bytes.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The player values that 3/5 and 3/7 share.
void WriteCoinBlock(BodyWriter& w, const Account& a, std::int64_t relief) {
    w.I32(a.chatLevel).I32(a.playerType).I64(relief).U8(0).I32(0).I32(a.gamesWon).I32(a.gamesLost);
    w.I64(a.winTotal).I64(a.loseTotal);
    // Only coins 0 to 6 belong to this block; coins[7] goes out in WritePlayerRecord.
    for (int k = 0; k < 7; ++k) w.I64(a.coins[static_cast<std::size_t>(k)]);
    w.I32(0).I64(0).U8(0);
}

}  // namespace

// Returns null when no desk has the id, so callers can pass a session's desk without checking
// first that it sits anywhere.
GameServer::Desk* GameServer::FindDesk(std::int32_t id) {
    auto it = desks_.find(id);
    return it == desks_.end() ? nullptr : &it->second;
}

GameServer::Desk& GameServer::NewDesk(std::int32_t room, std::int32_t password, std::int32_t stake,
                                      std::int32_t owner) {
    // The counter only moves forward here, so the id of a dropped desk is not given to the next
    // one.
    const std::int32_t id = nextDesk_++;
    Desk& d = desks_[id];
    d.id = id;
    d.room = room;
    d.password = password;
    d.stake = stake;
    d.owner = owner;
    return d;
}

void GameServer::WritePlayerRecord(BodyWriter& w, const Account& a, std::uint8_t seat,
                                   std::int32_t state) const {
    // One body can carry several records, so the length is measured from here and not from the
    // start of the body.
    const std::size_t start = w.Size();
    w.U8(seat).Zeros(4).I32(state).I32(a.uid).Slot(a.nick, 32).I32(a.head).U8(a.sex).I32(a.vip);
    w.I32(a.chatLevel).I32(a.playerType).I64(a.coins[0]).I64(a.coins[5]).I64(a.coins[3]).I64(a.coins[6]);
    w.I32(a.gamesWon)
        .I32(a.gamesLost)
        .I64(a.coins[7])
        .I32(house_.WireAddress())
        .U8(static_cast<std::uint8_t>(house_.Deploy().platform));
    // A car whose time has run out is sent as 0, the same as having none.
    w.U8(1).I16(a.car > 0 && a.carUntil > house_.Now() ? a.car : 0).I16(0).U8(0).U8(0);
    if (w.Size() - start != kRecordSize)
        fmt::print(stderr, "game: player record of {} bytes\n", w.Size() - start);
}

void GameServer::SendDesk(const Desk& d) {
    BodyWriter w;
    w.I32(d.id).I32(d.stake).I32(1).I32(d.owner).Zeros(2);
    std::vector<std::pair<const Account*, std::uint8_t>> seated;
    // Seats are gathered before anything is written about them, because the count comes ahead of
    // the records. A uid without an account is left out of both, which keeps the two in step.
    for (std::size_t seat = 0; seat < d.seats.size(); ++seat)
        if (const Account* a = d.seats[seat] ? SeatAccount(d.seats[seat]) : nullptr)
            seated.emplace_back(a, static_cast<std::uint8_t>(seat));
    w.U8(static_cast<std::uint8_t>(seated.size()));
    // Everyone at the desk is shown as seated and waiting, between hands and during them.
    for (auto [a, seat] : seated) WritePlayerRecord(w, *a, seat, kSeated);
    // The desk test skips a player who is online but whose session no longer belongs to this desk.
    for (auto uid : d.seats)
        if (Session* p = uid ? Online(uid) : nullptr; p && p->desk == d.id) Send(*p, msg::kDesk, 3, w);
}

// Looks among the opponents first, then at the online session, then in the account store. The
// result can be null, and SendDesk and Say both check for that.
const Account* GameServer::SeatAccount(std::int32_t uid) {
    if (auto it = opponents_.find(uid); it != opponents_.end()) return &it->second;
    if (Session* s = Online(uid)) return s->account;
    return house_.Accounts().FindUid(uid);
}

// Opponents are not counted, so a desk where only they remain counts as empty.
int GameServer::Players(const Desk& d) const {
    return static_cast<int>(std::count_if(d.seats.begin(), d.seats.end(),
                                          [this](auto uid) { return uid != 0 && !IsOpponent(uid); }));
}

// May erase d, so a caller must not touch the desk after this returns. A running hand keeps the
// desk even when no player is left.
void GameServer::DropDeskIfEmpty(Desk& d) {
    if (d.hand || Players(d) > 0) return;
    // Must come before the desk is erased, since the seats are what tells which opponents belong
    // to it.
    for (auto uid : d.seats) opponents_.erase(uid);
    desks_.erase(d.id);
}

// Takes a session off its desk and tells the client why. When the desk no longer exists, the
// session is still cleared and answered. During a hand the seat entry stays as it is, and only
// StepAway and the reply happen.
void GameServer::Unseat(Session& s, std::uint8_t why) {
    Desk* d = FindDesk(s.desk);
    if (d && d->hand) {
        // Leaving in the middle of a hand: the seat is played for him until it ends.
        StepAway(s);
        if (s.conn->IsOpen()) Send(s, msg::kDesk, 1, BodyWriter().U8(kOk).U8(why).U8(0).I32(0).I32(0).I32(0));
        return;
    }
    s.desk = 0;
    s.seat = 0;
    s.state = 0;
    if (s.conn->IsOpen()) Send(s, msg::kDesk, 1, BodyWriter().U8(kOk).U8(why).U8(0).I32(0).I32(0).I32(0));
    if (!d) return;
    for (std::size_t seat = 0; seat < d->seats.size(); ++seat)
        if (d->seats[seat] == s.uid) d->seats[seat] = 0, d->ready[seat] = false;
    // Returns at once because the desk may be gone by then; SendDesk below would read an erased
    // object.
    if (Players(*d) == 0) return DropDeskIfEmpty(*d);
    SendDesk(*d);
}

// Handles both leaving and sitting down. To sit, it picks a desk by password or by stake, takes
// the first free seat, answers the player, shows the desk to those seated and lets a hand start if
// it can.
void GameServer::Seat(Session& s, BodyReader& r) {
    const std::uint8_t opt = r.U8();
    // Read only to reach the fields behind it; the desk is found by password or stake instead.
    r.I32();  // desk id
    const std::int32_t password = r.I32();
    const std::uint8_t multiple = r.U8();
    auto refuse = [&](std::string_view why) { Send(s, msg::kDesk, 1, BodyWriter().U8(0).Text(why)); };

    if (opt == kLeave) {
        if (s.desk) {
            Unseat(s, kLeave);
        } else {
            // Leaving without a desk gets the same answer as a real leave, so repeating the
            // request does no harm.
            Send(s, msg::kDesk, 1, BodyWriter().U8(kOk).U8(kLeave).U8(0).I32(0).I32(0).I32(0));
        }
        return;
    }
    if (opt != kAnySeat && opt != kPrivateDesk && opt != kStakeDesk) return refuse("未知的操作");
    const RoomDef* room = house_.Goods().Room(s.room);
    if (!room) return refuse("请先进入房间");
    // Must be tested before the Unseat below, which in a running hand would step the player away
    // from his seat.
    if (const Desk* current = FindDesk(s.desk); current && current->hand) {
        // A hand is running at his desk: he stays where he is.
        Send(s, msg::kDesk, 1,
             BodyWriter()
                 .U8(kOk)
                 .U8(opt)
                 .U8(s.seat)
                 .I32(current->id)
                 .I32(current->password)
                 .I32(current->stake));
        SendDesk(*current);
        return;
    }
    // Done before the search because it can erase the old desk; a pointer picked earlier could be
    // left dangling. It also frees the old seat, so that desk can be found again if others still
    // sit there.
    if (s.desk) Unseat(s, kLeave);

    Desk* desk = nullptr;
    if (opt == kPrivateDesk) {
        // Desks open to all carry password 0, so a request with password 0 matches none. This
        // branch only searches; it does not make a desk.
        for (auto& [id, d] : desks_)
            if (d.password != 0 && d.password == password && d.room == s.room) desk = &d;
        if (!desk) return refuse("没有找到该房间");
        if (desk->Seated() == 3) return refuse("该房间已满");
    } else {
        // A multiple of 0 counts as 1: in a room with stake 100, 0 gives 100 and 3 gives 300. Any
        // other option ignores the multiple.
        const std::int32_t stake = opt == kStakeDesk ? room->stake * std::max<int>(1, multiple) : room->stake;
        // Fill the fullest desk that still has room, so that players meet.
        for (auto& [id, d] : desks_)
            if (d.password == 0 && d.room == s.room && d.stake == stake && d.Seated() < 3 &&
                (!desk || d.Seated() > desk->Seated()))
                desk = &d;
        // Password 0 makes the new desk visible to the search above, so the next player with the
        // same room and stake joins it.
        if (!desk) desk = &NewDesk(s.room, 0, stake, 0);
    }
    // The search needs no bound, because both branches above end with a desk that has a free seat.
    std::uint8_t seat = 0;
    while (desk->seats[seat] != 0) ++seat;
    // Desk and session must agree before anything is sent: SendDesk goes through the seats and
    // then reaches only sessions whose desk matches.
    desk->seats[seat] = s.uid;
    desk->ready[seat] = false;
    s.desk = desk->id;
    s.seat = seat;
    s.state = kSeated;
    Send(s, msg::kDesk, 1,
         BodyWriter().U8(kOk).U8(opt).U8(seat).I32(desk->id).I32(desk->password).I32(desk->stake));
    SendDesk(*desk);
    // Comes last so that the player has his seat answer and the desk before a starting hand sends
    // anything.
    MaybeStart(*desk);
}

void GameServer::DeskState(Session& s, BodyReader&) {
    if (const Desk* d = FindDesk(s.desk)) {
        SendDesk(*d);
        return;
    }
    // Same layout as SendDesk with no players: four numbers, two zero bytes and a count of 0.
    Send(s, msg::kDesk, 3, BodyWriter().I32(0).I32(0).I32(0).I32(0).Zeros(2).U8(0));
}

void GameServer::SendCoins(Session& to, const Account& a, std::int32_t changeType, std::uint8_t coinKind,
                           std::int64_t amount, int seat) {
    const Session* holder = Online(a.uid);
    BodyWriter w;
    // Sign and size travel apart: a change of -50 goes out as 2 and 50, a gain of 50 as 1 and 50.
    // An amount of 0 is marked 1.
    w.I32(changeType).U8(coinKind).U8(amount < 0 ? 2 : 1).I64(amount < 0 ? -amount : amount);
    // A given seat takes precedence; a negative one means the seat of the account's own session,
    // or 0 when he is not online.
    w.U8(seat >= 0 ? static_cast<std::uint8_t>(seat) : holder ? holder->seat : 0).I32(0).I32(0).I32(a.uid);
    WriteCoinBlock(w, a, house_.Goods().reliefAmount);
    Send(to, msg::kDesk, 5, w);
}

void GameServer::CoinRefresh(Session& s, BodyReader&) {
    // Nothing has changed here, so type, kind and amount are 0 and the message serves only to
    // bring the current balances.
    SendCoins(s, *s.account, 0, 0, 0);
}

void GameServer::PlayerDetails(Session& s, BodyReader& r) {
    const std::uint8_t type = r.U8();
    const std::int32_t uid = r.I32();
    const Account* a = house_.Accounts().FindUid(uid);
    if (!a) {
        Send(s, msg::kDesk, 7, BodyWriter().U8(0));
        return;
    }
    SendDetails(s, type, *a);
}

void GameServer::SendDetails(Session& s, std::uint8_t type, const Account& a) {
    const Session* holder = Online(a.uid);
    BodyWriter w;
    w.U8(kOk).U8(type).U8(holder ? holder->seat : 0).I32(0).I32(0).I32(a.uid);
    WriteCoinBlock(w, a, house_.Goods().reliefAmount);
    w.I32(a.head).U8(a.sex).I16(a.headVersion).I32(a.vip).I32(0).Slot(a.signature, 120);
    for (auto* list : {&a.items, &a.gifts}) {
        std::int16_t n = 0;
        // Counts only entries above zero. The loop that writes them uses the same test, and the
        // two must stay alike or the count would not match what follows.
        for (auto& [id, count] : *list) n += count > 0;
        w.I16(n);
        for (auto& [id, count] : *list)
            if (count > 0) w.I32(id).I32(count);
    }
    Send(s, msg::kDesk, 7, w);
}

// Lets the given seat speak at the desk where uid sits, which also works for an opponent's seat.
// Returns false, with nothing sent, when uid is offline or has no desk, or when the seat is out of
// range, free or without an account.
bool GameServer::Say(std::int32_t uid, int seat, const std::string& text) {
    constexpr std::uint8_t kTableChat = 3, kPhrase = 3;
    const Session* s = Online(uid);
    const Desk* d = s ? FindDesk(s->desk) : nullptr;
    if (!d || seat < 0 || seat >= static_cast<int>(d->seats.size())) return false;
    const std::int32_t speaker = d->seats[static_cast<std::size_t>(seat)];
    const Account* a = speaker ? SeatAccount(speaker) : nullptr;
    if (!a) return false;
    // As a client writes it: the nick in the chat colour, then the phrase.
    const std::string line = "[5aaec9]" + a->nick + ":[-]" + text;
    // Counts UTF-16 units, starting from one. Continuation bytes of UTF-8 are skipped, and a
    // four-byte character counts as two: a letter, a three-byte character and a four-byte one give
    // 1 + 1 + 1 + 2 = 5.
    std::uint16_t units = 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c & 0xC0) != 0x80) units = static_cast<std::uint16_t>(units + (c >= 0xF0 ? 2 : 1));
    }
    BodyWriter w;
    w.U8(kTableChat).U8(kPhrase).U8(0).U8(0).Zeros(3).I32(a->head).I32(a->uid).Zeros(4);
    w.U16(units).U16(0).U8(static_cast<std::uint8_t>(seat)).Text(line);
    for (auto at : d->seats)
        if (Session* p = at ? Online(at) : nullptr; p && p->desk == d->id) Send(*p, msg::kDesk, 10, w);
    return true;
}

void GameServer::Chat(Session& s, BodyReader& r) {
    const Desk* d = FindDesk(s.desk);
    std::vector<std::uint8_t> body;
    while (true) {
        const std::uint8_t b = r.U8();
        // The end shows only after a read has failed, so the byte from that read is thrown away.
        if (r.Short()) break;
        body.push_back(b);
    }
    // The seat byte is the furthest one written below, so a body of at least 24 bytes has room for
    // all three changes.
    if (!d || body.size() <= kChatSeatOffset) {
        fmt::print(stderr, "game: chat of uid {} away from a desk dropped\n", s.uid);
        return;
    }
    // Head, uid and seat are taken from the session whatever the client wrote, so a line carries
    // its real sender. The rest of the body passes on unchanged.
    Put32(body, kChatHeadOffset, s.account->head);
    Put32(body, kChatUidOffset, s.uid);
    body[kChatSeatOffset] = s.seat;
    for (auto uid : d->seats)
        if (Session* p = uid ? Online(uid) : nullptr) p->conn->Send(msg::kDesk, 10, body);
}

}  // namespace standin
