// Hall messages about possessions and progress: the bag and the car, using, buying and exchanging,
// tasks and achievements.

#include <fmt/core.h>

#include <algorithm>

#include "dealer/hand.h"
#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {

// Answers hall requests by reading fields from the request body, checking them against the
// session's account and the catalogue, changing the account and writing a reply. UseItem spends
// what Buy put into the bag, while Buy and Exchange move coins. All three work on the same account
// maps and call Save once the change is made. Buying, exchanging and loudspeaker use also feed
// Progress, which advances tasks and announces finished ones through SendTasks. A bag value has
// two meanings: a count for ordinary items, an end time for timed ones (type 3), so code touching
// the bag must look at the item type first.
constexpr std::uint8_t kOk = 1;
constexpr std::uint8_t kRefused = 2;
constexpr std::uint8_t kNotEnoughCoins = 101;  // the client offers a recharge
// Subtracting this gives the index into the account's coins: 10002 stands for coins[2].
constexpr std::int32_t kCoinIds = 10000;       // ids from here on name a coin kind
constexpr std::int32_t kLoudspeaker = 1;
constexpr std::int32_t kDoubleStake = 3;
constexpr std::uint8_t kBroadcast = 3;  // use type of a loudspeaker message
constexpr std::int32_t kDay = 86400;
constexpr std::uint8_t kCharm = 3;  // coin kind
constexpr int kTaskOpen = 0, kTaskDone = 1;

// Gifts used on another player: item id, the charm it gives the receiver.
struct GiftRule {
    std::int32_t item;
    std::int32_t charm;
};
// A negative charm lowers the receiver's total, and a zero leaves it alone though the gift itself
// is still recorded.
constexpr GiftRule kGifts[] = {{5, 10}, {6, -5}, {4, 0}};

// A player's loudspeaker line (3/10), as everyone signed in hears it.
BodyWriter LoudspeakerLine(std::int32_t head, std::int32_t uid, const std::string& text) {
    BodyWriter w;
    // UseItem and Broadcast share this layout, so a change of field order or padding here reaches
    // both.
    w.U8(3).U8(2).U8(0).U8(2).Zeros(3).I32(head).I32(uid).Zeros(4).U16(0).Zeros(2).U8(255).Text(text);
    return w;
}

// The number of pairs precedes the pairs, so the map is walked twice, and both loops must apply
// the same test or the reader loses its place. {5: 2, 6: 0} goes out as 1, then 5 and 2. A timed
// item passes the test on its end time, even after it has run out.
void WritePairs(BodyWriter& w, const std::map<std::int32_t, std::int32_t>& items) {
    std::int16_t n = 0;
    for (auto& [id, count] : items) n += count > 0;
    w.I16(n);
    for (auto& [id, count] : items)
        if (count > 0) w.I32(id).I32(count);
}

}  // namespace

void GameServer::SendBag(Session& s) {
    BodyWriter w;
    w.U8(kOk);
    WritePairs(w, s.account->items);
    WritePairs(w, s.account->gifts);
    Send(s, msg::kHall, 72, w);
}

void GameServer::Bag(Session& s, BodyReader&) {
    SendBag(s);
}

void GameServer::Car(Session& s, BodyReader&) {
    const Account& a = *s.account;
    // The end second itself no longer counts, which agrees with UseItem refusing a timed item
    // whose end time equals Now.
    const bool has = a.car > 0 && a.carUntil > house_.Now();
    Send(s, msg::kHall, 73,
         BodyWriter().U8(kOk).U8(has ? 1 : 0).I16(has ? a.car : 0).I32(has ? a.carUntil : 0));
}

// Checks ownership, takes the item out of the bag, then applies the effect that belongs to its id.
// Timed items branch off early because they are not used up, and a broadcast loudspeaker returns
// early with its own answer.
void GameServer::UseItem(Session& s, BodyReader& r) {
    const std::int32_t item = r.I32();
    const std::int32_t num = r.I32();
    const std::uint8_t useType = r.U8();
    const std::int32_t target = r.I32();
    // Read and dropped so that the text length after it is taken from the right position.
    r.I32();  // target seat
    const std::int32_t textLength = r.I32();
    std::string text = r.Rest();
    // The stated length can only shorten the text: with 10 bytes left, a length of 4 keeps 4,
    // while 20 or a negative length keeps all 10.
    if (textLength >= 0 && static_cast<std::size_t>(textLength) < text.size())
        text.resize(static_cast<std::size_t>(textLength));

    Account& a = *s.account;
    auto answer = [&](std::uint8_t ret, std::string_view why) {
        BodyWriter w;
        w.U8(ret).I32(item).I32(num).U8(useType).I32(target);
        if (ret == kRefused) w.Text(why);
        Send(s, msg::kHall, 74, w);
    };
    const ItemDef* def = house_.Goods().Item(item);
    const bool timed = def && def->type == 3;
    auto owned = a.items.find(item);
    // For a timed item the value is compared with the clock, for others with the number asked for.
    // Refusing num <= 0 matters because subtracting a negative number below would add items.
    if (!def || num <= 0 || owned == a.items.end() ||
        (timed ? owned->second <= house_.Now() : owned->second < num))
        return answer(kRefused, "您的道具不足");

    if (timed) {  // a car: using it puts it on show until it runs out
        a.car = static_cast<std::int16_t>(item);
        a.carUntil = owned->second;
        Save();
        answer(kOk, "");
        // Car ignores its reader, so handing it the one already consumed here does no harm.
        Car(s, r);
        return;
    }
    // An entry that reaches zero is erased, so the next use fails at the lookup; the iterator must
    // not be touched after that.
    owned->second -= num;
    if (owned->second <= 0) a.items.erase(owned);

    if (item == kLoudspeaker && useType == kBroadcast) {
        // Everyone signed in hears it, as a player loudspeaker chat.
        const BodyWriter w = LoudspeakerLine(a.head, a.uid, text);
        // The map holds weak pointers, so a session that has gone away fails to lock and is
        // skipped.
        for (auto& [uid, weak] : signedIn_)
            if (auto other = weak.lock()) Send(*other, msg::kDesk, 10, w);
        answer(kOk, "");
        // Progress runs before Save, so a task count that moved without finishing the task is
        // stored by the same save.
        Progress(s, TaskTrigger::Loudspeaker);
        Save();
        return;
    }
    if (item == kDoubleStake) {
        // Spent before the deal, it multiplies what this seat wins in the hand; the desk sees it.
        if (dealer::Hand* hand = HandOf(s)) hand->DoubleStake(s.seat, num);
        BodyWriter w;
        w.I32(item).I32(num).I32(item).I32(a.uid).I32(0).U8(0).I32(0).I32(0);
        if (const Desk* d = FindDesk(s.desk)) {
            // An empty seat has uid 0. A seated player who is online but whose session is at
            // another desk is passed over.
            for (auto uid : d->seats)
                if (Session* other = uid ? Online(uid) : nullptr; other && other->desk == d->id)
                    Send(*other, msg::kHall, 75, w);
        }
    }
    for (auto& gift : kGifts) {
        if (gift.item != item) continue;
        Account* receiver = house_.Accounts().FindUid(target);
        if (receiver) {
            receiver->gifts[item] += num;
            // Charm never drops below zero: with 8 charm, two of item 6 would give 8 - 10 = -2 and
            // leave 0. The product is widened to 64 bits before it is added.
            receiver->coins[kCharm] =
                std::max<std::int64_t>(0, receiver->coins[kCharm] + std::int64_t{gift.charm} * num);
        }
        BodyWriter w;
        w.I32(item).I32(num).I32(item).I32(a.uid).I32(target).U8(kCharm).I32(gift.charm * num).I32(0);
        if (const Desk* d = FindDesk(s.desk)) {
            // At a desk the notice goes to the seated players' sessions there; without a desk only
            // the sender gets it.
            for (auto uid : d->seats)
                if (Session* other = uid ? Online(uid) : nullptr; other && other->desk == d->id)
                    Send(*other, msg::kHall, 75, w);
        } else {
            Send(s, msg::kHall, 75, w);
        }
    }
    Save();
    answer(kOk, "");
}

void GameServer::Buy(Session& s, BodyReader& r) {
    const std::int32_t entryId = r.I32();
    const std::int32_t num = r.I32();
    const std::uint8_t coinKind = r.U8();
    Account& a = *s.account;
    BodyWriter w;
    w.U8(kOk).I32(entryId).I32(num).U8(coinKind);
    auto refuse = [&](std::uint8_t ret, std::string_view why) {
        BodyWriter no;
        no.U8(ret).I32(entryId).I32(num).U8(coinKind);
        if (ret == kRefused) no.Text(why);
        Send(s, msg::kHall, 76, no);
    };
    const ShopEntry* e = house_.Goods().ShopItem(coinKind, entryId);
    // The coin kind comes from the client and indexes coins further down, so it has to be checked
    // before the balance is read.
    if (!e || coinKind >= kCoinKinds) return refuse(kRefused, "没有这件商品");
    if (num <= 0 || num > 9999) return refuse(kRefused, "购买数量不对");
    const std::int64_t cost = e->price * num;
    if (a.coins[coinKind] < cost) return refuse(kNotEnoughCoins, "");

    a.coins[coinKind] -= cost;
    const std::int64_t amount = std::int64_t{e->perUnit} * num;
    // Looked up before the branches because the bag refresh after the answer needs it too; it
    // stays null for coin goods.
    const ItemDef* def = e->sells < kCoinIds ? house_.Goods().Item(e->sells) : nullptr;
    if (e->sells >= kCoinIds) {
        const auto kind = static_cast<std::size_t>(e->sells - kCoinIds);
        if (kind < a.coins.size()) a.coins[kind] += amount;
    } else if (def && def->type == 3) {  // timed: the bag keeps the end time, bought in days
        auto& until = a.items[e->sells];
        // Buying again extends time still left: 2 days remaining plus 7 bought ends 9 days from
        // now. A missing entry starts at 0 and an expired one lies in the past, so both count from
        // Now.
        until = static_cast<std::int32_t>(std::max(until, house_.Now()) + amount * kDay);
    } else {
        a.items[e->sells] = static_cast<std::int32_t>(a.items[e->sells] + amount);
    }
    Save();
    w.I32(e->sells).I64(amount);
    Send(s, msg::kHall, 76, w);
    if (def && def->type == 3) SendBag(s);  // the client's own count would not hold the end time
    Progress(s, TaskTrigger::Buy);
}

// Turns coins[1] into coins[0] at the catalogue's rate, the only direction accepted. Refusals use
// code 0 with nothing received and put the reason in the text, whose length is sent in bytes, not
// characters.
void GameServer::Exchange(Session& s, BodyReader& r) {
    const std::uint8_t kind = r.U8();
    const std::int32_t value = r.I32();
    Account& a = *s.account;
    auto answer = [&](std::uint8_t ret, std::int64_t received, std::string_view text) {
        BodyWriter w;
        w.U8(ret)
            .U8(kind)
            .I32(value)
            .U8(0)
            .I64(received)
            .I32(static_cast<std::int32_t>(text.size()))
            .Text(text);
        Send(s, msg::kHall, 77, w);
    };
    if (kind != 1) return answer(0, 0, "只能用钻石兑换金币");
    if (value <= 0 || a.coins[1] < value) return answer(0, 0, "您的钻石不足");
    // Widened before multiplying, so a large value does not overflow 32 bits.
    const std::int64_t coins = std::int64_t{value} * Catalogue::kDiamondToCoins;
    a.coins[1] -= value;
    a.coins[0] += coins;
    Save();
    answer(kOk, coins, fmt::format("兑换成功，获得{}金币", coins));
    Progress(s, TaskTrigger::Exchange);
}

void GameServer::SendTasks(Session& s, const std::vector<std::int32_t>& ids) {
    BodyWriter w;
    w.U8(kOk).U8(1).U8(static_cast<std::uint8_t>(ids.size()));
    // Indexing tasks creates a default entry for a task the account has not touched yet, so a new
    // account gets a state for it as well.
    for (auto id : ids)
        w.I16(static_cast<std::int16_t>(id)).U8(static_cast<std::uint8_t>(s.account->tasks[id].state));
    Send(s, msg::kHall, 80, w);
}

void GameServer::Tasks(Session& s, BodyReader&) {
    std::vector<std::int32_t> ids;
    for (auto& t : house_.Goods().tasks) ids.push_back(t.id);
    SendTasks(s, ids);
}

// Adds one step to the open tasks with this trigger and reports just those that finish now. With a
// target of 3, the third call marks the task done; later calls skip it, so it is announced once.
// Steps that finish nothing are not saved here.
void GameServer::Progress(Session& s, TaskTrigger trigger) {
    std::vector<std::int32_t> done;
    for (auto& t : house_.Goods().tasks) {
        if (t.trigger != trigger) continue;
        auto& p = s.account->tasks[t.id];
        if (p.state != kTaskOpen) continue;
        if (++p.count >= t.target) {
            p.state = kTaskDone;
            done.push_back(t.id);
        }
    }
    if (!done.empty()) {
        Save();
        SendTasks(s, done);
    }
}

void GameServer::ResetDailyTasks(Account& a, std::int64_t today) {
    // Only equality of day numbers is tested, so repeated calls within a day leave progress alone.
    // Tasks not marked daily keep their state across days.
    if (a.taskDay == today) return;
    a.taskDay = today;
    for (auto& t : house_.Goods().tasks)
        if (t.daily) a.tasks[t.id] = {};
}

void GameServer::Achievements(Session& s, BodyReader&) {
    BodyWriter w;
    w.U8(kOk).I32(0).U8(0);
    for (auto v : s.account->achievements) w.I32(static_cast<std::int32_t>(v));
    Send(s, msg::kHall, 60, w);
}

// Returns the number of live sessions, not of lines sent. A count of 2 with text "hi" sends "hi 0"
// and "hi 1" to each; a count of 0 sends nothing yet still returns the sessions.
int GameServer::Broadcast(int count, const std::string& text) {
    constexpr std::int32_t kHead = 3, kSender = 1;  // no account of the house: a voice from outside
    int reached = 0;
    for (auto& [uid, weak] : signedIn_) {
        auto other = weak.lock();
        if (!other) continue;
        ++reached;
        // Written as a client writes its loudspeaker text: the sender's nick in the chat colour.
        for (int i = 0; i < count; ++i)
            Send(*other, msg::kDesk, 10,
                 LoudspeakerLine(kHead, kSender, "[5aaec9]广播员:[-]" + text + " " + std::to_string(i)));
    }
    return reached;
}

}  // namespace standin
