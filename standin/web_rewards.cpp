/*
 * Answers reward requests by pairing progress kept here in memory with balances kept on the game's
 * accounts. ApiTask dispatches on the command group and task; LoginPrize, Worship and PackPaid
 * serve their own callers. The methods take the State lock, find the player's record, check limits
 * and then change the account through Grant, PayCoins or a callback given to House::OnIo. Where a
 * prize is granted outside the lock, the usual pattern is to record the claim first, so that a
 * second request finds it taken. The prize tables below are constants; the stock left of ticket
 * prizes is shared by all players.
 */
#include "web_rewards.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

namespace {

constexpr int kCoinBase = 10000;  // ids from here on are coin kinds
// Both ticket ids lie below kCoinBase, so Grant books them under the account's items and not its
// coins, and the exchange later reads and reduces them there.
constexpr int kTicketPhone = 1000, kTicketGoods = 1001;
// The lucky bag: an item of the served catalogue whose icon only this server has.
constexpr int kLuckyBag = 7;
// Enough for a first exchange of either sort: 30 phone tickets cover prize 201 (10 tickets) three
// times, and 5 goods tickets cover any goods prize in the table once.
constexpr int kWelcomePhoneTickets = 30, kWelcomeGoodsTickets = 5;

// One room's box: its stage table is shared by every box.
struct Box {
    int id;
    const char* name;
    int type;
    int roomid;
};
constexpr Box kBoxes[] = {
    {1, "新手宝箱", 1, 1}, {2, "初级宝箱", 1, 2}, {3, "中级宝箱", 2, 3}, {4, "高级宝箱", 2, 4}};
constexpr int kStageGroup = 1;
// Counted afresh for each stage, not as a running total: opening all three boxes takes 1 + 2 + 3 =
// 6 hands. The stage number minus one is the index, and the array's size decides when a box is
// finished.
constexpr int kStageNeeds[] = {1, 2, 3};  // hands per stage, a box a stage

// An amount of one thing. The item is a coin kind when it lies from kCoinBase up to kCoinBase +
// kCoinKinds, and an item id otherwise; Grant and PackOffer both split on that range.
struct Prize {
    int item;
    int val;
};

// The prize lists a box offers, one after another as the player refreshes.
const std::vector<std::vector<Prize>> kPrizeLists = {
    {{kCoinBase, 800}, {kCoinBase, 1500}, {kTicketPhone, 2}, {kCoinBase + 1, 3}},
    {{kCoinBase, 1200}, {kTicketPhone, 3}, {kCoinBase, 600}, {kCoinBase + 1, 5}},
};

// A prize of the ticket exchange. The autoid must be unique, since stock and the per-player counts
// are keyed by it. Type 2 is paid in kTicketPhone and type 3 in kTicketGoods, exVal being the
// number of tickets. The stock here is the starting amount, which is also reported as the total.
struct TicketPrize {
    int autoid, type, exVal, uType, stock;
    const char* name;
    const char* info;
};
const TicketPrize kTicketPrizes[] = {
    {201, 2, 10, 1, 999, "10元话费", "兑换后3个工作日内充值到您登记的手机号。"},
    {202, 2, 20, 2, 500, "20元话费", "兑换后3个工作日内充值到您登记的手机号。"},
    {203, 2, 50, 3, 100, "50元话费", "兑换后3个工作日内充值到您登记的手机号。"},
    {301, 3, 2, 3, 50, "麻将凉席", "竹制凉席一张，包邮到家。"},
    {302, 3, 3, 4, 30, "保温杯", "不锈钢保温杯一只，包邮到家。"},
    {303, 3, 5, 4, 10, "自动麻将桌", "四口机自动麻将桌，可折叠，包邮到家。"},
};

// The login week: the coins of day d (1 to 7).
constexpr int kLoginDays = 7;
// Multiplied by the day, so day 1 gives 500, day 7 gives 3500 and the whole week 14000.
constexpr int kLoginCoinsPerDay = 500;

// The gift packs offered at login and on leaving, bought through the host's payment.
struct Pack {
    int id;
    int rmb;
    const char* title;
    const char* line1;
    const char* line2;
    const char* button;
    std::vector<Prize> contents;
};
const Pack kLoginPack{9001,
                      6,
                      "新手礼包",
                      "6元即得以下豪礼",
                      "每个账号限购一次",
                      "6元购买",
                      {{kCoinBase, 30000}, {kCoinBase + 1, 20}, {kTicketPhone, 5}, {kLuckyBag, 1}}};
const Pack kExitPack{9002,
                     3,
                     "留步礼包",
                     "别走！3元超值礼包",
                     "限时特惠，仅此一次",
                     "3元购买",
                     {{kCoinBase, 12000}, {kCoinBase + 1, 5}}};

// The success envelope; No is its counterpart, with status 1, a reason for the player and no data
// member.
json Ok(json data) {
    return {{"status", 0}, {"msg", "ok"}, {"data", std::move(data)}};
}
json No(const std::string& why) {
    return {{"status", 1}, {"msg", why}};
}

}  // namespace

// All of this is guarded by lock, since handlers run on several HTTP threads. References into the
// maps stay valid when other entries are added, which lets a method keep its Player reference
// while it releases the lock around a grant; erasing a player would break that.
struct RewardServices::State {
    std::mutex lock;
    // Progress in one box for one player. The hands that count are the games played now minus
    // baseline, so the account's own counters are never reset. The stage runs 1, 2, 3 and then 0.
    struct BoxProgress {
        int stage = 1;     // 0: the day's boxes are used
        int baseline = 0;  // games played when the stage began
        int list = 0;      // which prize list is on offer
        bool started = false;
    };
    struct Player {
        std::map<int, BoxProgress> boxes;
        std::map<int, int> adsWatched;  // ad type to count
        // 0 until the prize is taken, then 2; the value is sent to the client as it stands by the
        // init task.
        int shareState = 0, privilegeState = 0;
        // Goes from 1 to 2 to -1 as ratings are finished, and stays at -1.
        int praiseStep = 1;
        int praiseAnswers = 0;
        int worships = 0;
        bool welcomed = false;
        std::int64_t loginPrizeDay = 0;  // the last login day whose coins were granted
        std::map<int, bool> packsBought;
        std::map<int, int> taken;  // ticket prize to count
        std::string tel, name, address;
    };
    std::map<std::int32_t, Player> players;
    std::map<int, int> stock;  // ticket prize to stock left
};

RewardServices::RewardServices(House& house) : house_(house), state_(std::make_unique<State>()) {
    // A working copy of the table's stock, so that g_left can fall while g_val keeps reporting the
    // starting amount.
    for (const auto& p : kTicketPrizes) state_->stock[p.autoid] = p.stock;
}
// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
RewardServices::~RewardServices() = default;

namespace {

// Grants items and coin kinds to the account and tells a signed-in client its coins.
void Grant(House& house, std::int32_t uid, const std::vector<Prize>& prizes) {
    // The whole list is applied in one callback, so other work on the I/O thread sees either none
    // of the prizes or all of them. An unknown uid changes nothing. For example, item 10001 with
    // 20 adds 20 to coins[1], while item 1000 with 5 adds 5 to items[1000].
    house.OnIo([&] {
        Account* a = house.Accounts().FindUid(uid);
        if (!a) return;
        for (const auto& p : prizes) {
            if (p.item >= kCoinBase && p.item < kCoinBase + kCoinKinds)
                a->coins[static_cast<std::size_t>(p.item - kCoinBase)] += p.val;
            else
                a->items[p.item] += p.val;
        }
        // Saved before the client is told, and once for the whole list instead of once per prize.
        house.SaveAccounts();
        house.Game().CoinsChanged(uid);
    });
}

// Takes the cost in coins of the first kind and tells a signed-in client; false, taking nothing,
// when the account cannot pay.
bool PayCoins(House& house, std::int32_t uid, std::int64_t cost) {
    // The balance check and the deduction share one callback on the I/O thread, where balances are
    // changed, so nothing can spend the coins between the two.
    return house.OnIo([&] {
        Account* a = house.Accounts().FindUid(uid);
        if (!a || a->coins[0] < cost) return false;
        a->coins[0] -= cost;
        house.SaveAccounts();
        house.Game().CoinsChanged(uid);
        return true;
    });
}

// The prize list a box offers at that place of its refreshes: a script's own list comes first.
std::vector<Prize> OfferedPrizes(House& house, int list) {
    // The callback returns by value, so the list is copied on the I/O thread and can be read here
    // afterwards without touching the shared knobs.
    const auto chosen = house.OnIo([&] { return house.Knobs().boxPrizes; });
    // A script's list replaces only the first built-in list; after one refresh the second built-in
    // list is offered, and another refresh brings the script's back. An empty script list falls
    // through to the built-in one, so the result is never empty, which getReward's modulo depends
    // on.
    if (list == 0 && !chosen.empty()) {
        std::vector<Prize> out;
        for (const auto& [item, val] : chosen) out.push_back({item, val});
        return out;
    }
    return kPrizeLists[static_cast<std::size_t>(list)];
}

// Hands won and lost together; an unknown account counts as 0.
int GamesPlayed(House& house, std::int32_t uid) {
    return house.OnIo([&] {
        const Account* a = house.Accounts().FindUid(uid);
        return a ? a->gamesWon + a->gamesLost : 0;
    });
}

}  // namespace

json RewardServices::Describe(std::int32_t uid) {
    // Asking about an unseen uid creates its record with the starting values, so the answer is
    // step 1 with no answers.
    std::lock_guard guard(state_->lock);
    const State::Player& me = state_->players[uid];
    return {{"praise_step", me.praiseStep}, {"praise_answers", me.praiseAnswers}};
}

std::optional<json> RewardServices::ApiTask(const std::string& com, const std::string& task,
                                            const Field& field, std::int32_t uid) {
    // A unique_lock, because several branches release it around Grant and take it again before
    // touching the player's record.
    std::unique_lock guard(state_->lock);
    State::Player& me = state_->players[uid];
    const std::string key = com + "/" + task;

    if (com == "BaoXiang") {
        if (task == "getBoxInfo") {
            json list = json::array();
            for (const Box& b : kBoxes)
                list.push_back({{"id", b.id},
                                {"name", b.name},
                                {"type", b.type},
                                {"count", 3},
                                {"reset", 1},
                                {"retime", 0},
                                {"stime", 0},
                                {"etime", 0},
                                {"state", 1},
                                {"group1", 0},
                                {"group2", 0},
                                {"group3", kStageGroup},
                                {"icon", ""},
                                {"roomid", b.roomid}});
            return Ok({{"list", list}});
        }
        if (task == "getJdConf") {
            json list = json::array();
            for (int i = 0; i < static_cast<int>(std::size(kStageNeeds)); ++i)
                list.push_back(
                    {{"id", i + 1}, {"group", kStageGroup}, {"val1", kStageNeeds[i]}, {"val2", 0}});
            return Ok({{"list", list}});
        }
        // Tasks from here on concern one box. A missing or non-numeric boxid becomes 0, which
        // matches no box and is refused before any progress entry is created.
        const int boxid = std::atoi(field("boxid").c_str());
        const auto box =
            std::find_if(std::begin(kBoxes), std::end(kBoxes), [&](const Box& b) { return b.id == boxid; });
        if (box == std::end(kBoxes)) return No("没有这个宝箱");
        auto& p = me.boxes[boxid];
        const int games = GamesPlayed(house_, uid);
        // The first request naming a box starts its count, so hands played earlier do not open it.
        // With 40 games on the account at that moment, the first stage opens at 41.
        if (!p.started) p.started = true, p.baseline = games;
        // Built on demand so that it reports the stage and baseline as they are when called:
        // getReward uses it after moving on, and the value is then back to 0. A finished box also
        // reports 0, however many hands follow.
        auto jd = [&] {
            return json{{"uid", uid},      {"boxid", boxid}, {"val", p.stage ? games - p.baseline : 0},
                        {"num1", p.stage}, {"num2", 0},      {"time", 0},
                        {"vtime", 0},      {"id", boxid}};
        };
        auto prizes = [&] {
            json list = json::array();
            int id = 1;
            for (const Prize& pr : OfferedPrizes(house_, p.list))
                list.push_back({{"id", id++},
                                {"group", kStageGroup},
                                {"item", pr.item},
                                {"val", pr.val},
                                {"gtype", 0},
                                {"boxtype", box->type}});
            return json{{"list", list}, {"cost", {{"item", kCoinBase}, {"val", kRefreshCost}}}};
        };
        if (task == "getUserJd") return Ok({{"jd", jd()}});
        if (task == "getBoxPrize") return Ok(prizes());
        if (task == "refresh") {
            // Payment comes before the list moves, so a refused refresh leaves the offer as it
            // was.
            const bool paid = PayCoins(house_, uid, kRefreshCost);
            if (!paid) return No("金币不足，无法刷新");
            // Wraps around, which keeps the index inside kPrizeLists: with two lists it goes 0, 1,
            // 0.
            p.list = (p.list + 1) % static_cast<int>(kPrizeLists.size());
            return Ok(prizes());
        }
        if (task == "getReward") {
            // Has to come before the next check, which would otherwise index kStageNeeds with -1.
            if (p.stage == 0) return No("今日宝箱已领完");
            if (games - p.baseline < kStageNeeds[p.stage - 1]) return No("还没有达到开启条件");
            // The prize of each stage is fixed, so that a script knows what a box gives.
            const auto list = OfferedPrizes(house_, p.list);
            // Stage 1 takes the first prize, stage 2 the second and so on. The modulo covers a
            // script's list shorter than the stages: with two prizes, stage 3 gives index 2 % 2 =
            // 0, the first again.
            const Prize won = list[static_cast<std::size_t>(p.stage - 1) % list.size()];
            guard.unlock();
            Grant(house_, uid, {won});
            guard.lock();
            // Stages 1 and 2 move up by one; stage 3 becomes 0, which refuses further rewards. The
            // baseline then moves to the count read above, so surplus hands do not carry over:
            // having needed 1 and played 5, the player still needs 2 more.
            p.stage = p.stage < static_cast<int>(std::size(kStageNeeds)) ? p.stage + 1 : 0;
            p.baseline = games;
            // Here list is a single object holding the prize won, unlike the array that
            // getBoxPrize returns under the same name.
            return Ok({{"list",
                        {{"id", 0},
                         {"group", kStageGroup},
                         {"item", won.item},
                         {"val", won.val},
                         {"gtype", 0},
                         {"boxtype", box->type}}},
                       {"jd", jd()}});
        }
        return No("未知命令");
    }

    if (com == "Ad") {
        // Written out in a chosen order that no sorting gives: the gift bag before free coins,
        // and the bag's parts as they are to be shown. The client keeps the order it receives.
        auto list = [&] {
            ordered l = ordered::object();
            ordered bag = ordered::object();
            // The keys are item ids written as text. getBonus reads them back from this same
            // object, so what is advertised and what is granted cannot drift apart.
            bag["10000"] = 1000;
            bag["10001"] = 2;
            bag["1"] = 1;
            l["2"] = {{"count", 1}, {"ucount", me.adsWatched[2]}, {"bonus", bag}, {"display", 1}, {"rmb", 6}};
            l["1"] = {{"count", 3},
                      {"ucount", me.adsWatched[1]},
                      {"bonus", {{"10000", 500}}},
                      {"display", 1},
                      {"rmb", 0}};
            return l;
        };
        // A text, so that the answer goes out as written instead of re-sorted.
        auto reply = [](ordered data) {
            return json(ordered{{"status", 0}, {"msg", "ok"}, {"data", std::move(data)}}.dump());
        };
        if (task == "getConf") return reply({{"list", list()}, {"insert", {{"rate", 10000}, {"cd", 30}}}});
        const int type = std::atoi(field("req_type").c_str());
        if (type != 1 && type != 2) return No("没有这种广告");
        if (task == "addShowTime") return reply({{"type", type}, {"list", list()}});
        if (task == "getBonus") {
            // These limits repeat the count members written in the list above, 3 for type 1 and 1
            // for type 2; change them together or the client is shown a wrong allowance.
            const int allowed = type == 1 ? 3 : 1;
            if (me.adsWatched[type] >= allowed) return No("今日次数已用完");
            // Counted before the lock is released for the grant, so a simultaneous request cannot
            // pass the limit on the old count.
            ++me.adsWatched[type];
            std::vector<Prize> got;
            ordered bonus = ordered::object();
            const ordered all = list();
            for (auto& [id, amount] : all[std::to_string(type)]["bonus"].items()) {
                got.push_back({std::atoi(id.c_str()), amount.get<int>()});
                bonus[id] = amount;
            }
            guard.unlock();
            Grant(house_, uid, got);
            guard.lock();
            return reply({{"list", list()}, {"bonus", bonus}});
        }
        return No("未知命令");
    }

    if (com == "Share" || com == "Privilege") {
        const bool share = com == "Share";
        // A reference to whichever of the two states applies, so the rest of the branch serves
        // both groups, and marking the prize taken writes to the player's record.
        int& state = share ? me.shareState : me.privilegeState;
        const std::vector<Prize> prize = share ? std::vector<Prize>{{kCoinBase, 800}, {kTicketPhone, 1}}
                                               : std::vector<Prize>{{kCoinBase, 1500}, {kCoinBase + 1, 2}};
        if (task == "init") {
            json p = json::array();
            for (const auto& pr : prize) p.push_back({{"id", pr.item}, {"num", pr.val}});
            json data = {{"state", state}, {"prize", p}};
            if (share)
                data["info"] = {{"text", "快来和我一起打三人麻将，新人登录就送金币！"},
                                {"title", "欢乐三人麻将"},
                                {"url", "http://127.0.0.1/share"}};
            else
                data["info"] = {{"p", "standin-privilege"}};
            return Ok(data);
        }
        if (task == "getPrize") {
            if (state == 2) return No("奖励已经领取过了");
            // Set before the lock is released, so a second request during the grant is told that
            // the prize is gone.
            state = 2;
            guard.unlock();
            Grant(house_, uid, prize);
            guard.lock();
            // The prize array is left empty even though coins were granted; the new balance is
            // announced by CoinsChanged within Grant.
            return json{{"status", 0}, {"msg", "领取成功"}, {"data", {{"prize", json::array()}}}};
        }
        return No("未知命令");
    }

    if (key == "MarketPraise/init")
        return Ok({{"step", me.praiseStep}, {"market", {{"p", "standin.market"}, {"c", "rate"}}}});
    if (key == "MarketPraise/step") {
        // Counts every answer, whether or not it finished the rating, so Describe can show an
        // answer that left the step unchanged.
        ++me.praiseAnswers;
        // A finished rating moves to the next prompt; after the second there are no more.
        if (field("finish") == "1") me.praiseStep = me.praiseStep == 1 ? 2 : -1;
        return Ok({{"step", me.praiseStep}});
    }

    if (com == "Act") {
        // Happens on the first request of this group, whatever its task or type, and ahead of any
        // balance reading, so the first prize list already shows the welcome tickets.
        if (!me.welcomed) {
            me.welcomed = true;
            guard.unlock();
            Grant(house_, uid, {{kTicketPhone, kWelcomePhoneTickets}, {kTicketGoods, kWelcomeGoodsTickets}});
            guard.lock();
        }
        // Looks the item up with find, so that reading a balance does not add an empty entry to
        // the account. A missing account or item gives 0.
        auto balance = [&](int item) {
            return house_.OnIo([&] {
                const Account* a = house_.Accounts().FindUid(uid);
                auto it = a ? a->items.find(item) : decltype(a->items.end()){};
                return a && it != a->items.end() ? it->second : 0;
            });
        };
        auto contact = [&] {
            return json{{"uid", uid}, {"tel", me.tel}, {"name", me.name}, {"address", me.address}};
        };
        const int type = std::atoi(field("req_type").c_str());
        if (type != 2 && type != 3) return No("没有这种奖品");
        const int ticket = type == 2 ? kTicketPhone : kTicketGoods;
        if (task == "ticketExchangeInit") {
            json list = json::array();
            const int mine = balance(ticket);
            for (const auto& p : kTicketPrizes) {
                // The client asks for one sort at a time, and the ticket balance read above
                // applies to that sort alone.
                if (p.type != type) continue;
                list.push_back({{"autoid", p.autoid},
                                {"type", p.type},
                                {"item", 0},
                                {"val", 0},
                                {"ex_item", ticket},
                                {"ex_val", p.exVal},
                                {"my_val", mine},
                                {"g_left", state_->stock[p.autoid]},
                                {"g_val", p.stock},
                                {"u_left", 5 - me.taken[p.autoid]},
                                {"u_val", 5},
                                {"u_type", p.uType},
                                {"u_time", ""},
                                {"g_time", ""},
                                {"g_type", 0},
                                {"name", p.name},
                                {"info", p.info},
                                {"pic", ""}});
            }
            return Ok({{"list", list}, {"item_val", mine}, {"contact", contact()}});
        }
        if (task == "ticketExchangeContact") {
            const std::string tel = field("req_tel");
            // A phone number is enough for type 2, while goods also need a name and an address.
            // Nothing is stored unless all the required fields are there, so an incomplete form
            // leaves the saved details alone.
            if (tel.empty() || (type == 3 && (field("req_name").empty() || field("req_address").empty())))
                return No("联系方式不完整");
            me.tel = tel;
            if (type == 3) me.name = field("req_name"), me.address = field("req_address");
            return Ok({{"contact", contact()}});
        }
        if (task == "ticketExchange") {
            const int id = std::atoi(field("req_id").c_str());
            const auto p =
                std::find_if(std::begin(kTicketPrizes), std::end(kTicketPrizes),
                             [&](const TicketPrize& t) { return t.autoid == id && t.type == type; });
            if (p == std::end(kTicketPrizes)) return No("没有这种奖品");
            if (me.tel.empty() || (type == 3 && (me.name.empty() || me.address.empty())))
                return No("请先填写联系方式");
            if (state_->stock[id] <= 0) return No("奖品已兑完");
            if (me.taken[id] >= 5) return No("已达到兑换次数上限");
            // Payment is the last check, so no refusal above costs a ticket. The State lock stays
            // held from the stock check to the decrement below, which keeps two players from both
            // taking the last piece.
            const bool paid = house_.OnIo([&] {
                Account* a = house_.Accounts().FindUid(uid);
                if (!a || a->items[ticket] < p->exVal) return false;
                a->items[ticket] -= p->exVal;
                house_.SaveAccounts();
                return true;
            });
            if (!paid) return No("兑换券不足");
            --state_->stock[id];
            ++me.taken[id];
            return Ok({{"req_id", id},
                       {"req_type", type},
                       {"my_val", balance(ticket)},
                       {"ex_item", ticket},
                       {"g_left", state_->stock[id]},
                       {"g_val", p->stock},
                       {"u_left", 5 - me.taken[id]},
                       {"u_val", 5},
                       {"msg", fmt::format("兑换成功！{}将在3个工作日内送达。", p->name)}});
        }
        return No("未知命令");
    }
    // Tells the caller that the task belongs to some other service. An unknown task inside the
    // box, advert, share, privilege or exchange groups does not get here; it is answered with an
    // error instead.
    return std::nullopt;
}

namespace {

json PackOffer(const Pack& p) {
    json tools = json::array();
    for (const Prize& pr : p.contents) {
        const bool coin = pr.item >= kCoinBase && pr.item < kCoinBase + kCoinKinds;
        const std::string name = pr.item == kCoinBase       ? "金币"
                                 : pr.item == kCoinBase + 1 ? "钻石"
                                 : pr.item == kTicketPhone  ? "话费券"
                                 : pr.item == kLuckyBag     ? "福袋"
                                                            : "道具";
        // Coins and items are numbered separately here: coin id 10001 goes out as type 0 with
        // prizeid 1, while item 7 goes out as type 1 with prizeid 7. Numbers are sent as text.
        tools.push_back({{"type", coin ? "0" : "1"},
                         {"prizeid", std::to_string(coin ? pr.item - kCoinBase : pr.item)},
                         {"s", fmt::format("{}x{}", name, pr.val)},
                         {"val", std::to_string(pr.val)},
                         {"des", ""},
                         {"t", ""}});
    }
    // The pay way 1 is the channel's own payment; the id doubles as the purchase's coin type.
    return {{"id", std::to_string(p.id)},
            {"m", std::to_string(p.rmb)},
            {"t", "1"},
            {"s1", p.line1},
            {"s2", p.line2},
            {"s3", p.title},
            {"s4", ""},
            {"s5", ""},
            {"s6", p.button},
            {"title", p.title},
            {"tools", tools}};
}

}  // namespace

json RewardServices::LoginPrize(std::int32_t uid, std::int64_t day) {
    std::unique_lock guard(state_->lock);
    State::Player& me = state_->players[uid];
    // Days past the week keep paying the seventh day's amount: day 9 is treated as 7 and gives
    // 3500. A day below 1 is shown as day 1.
    const std::int64_t today = std::clamp<std::int64_t>(day, 1, kLoginDays);
    json week = json::array();
    for (int d = 1; d <= kLoginDays; ++d)
        week.push_back({{"type", "0"},
                        {"prizeid", "0"},
                        {"s", fmt::format("第{}天 {}", d, kLoginCoinsPerDay * d)},
                        {"val", std::to_string(kLoginCoinsPerDay * d)},
                        {"des", fmt::format("第{}天", d)},
                        {"t", d == today ? "1" : "0"}});
    json out = {{"arr10", week}};
    // Compares the unclamped day, so days 8 and 9 count as different days and each is paid.
    // Storing it before the lock is released keeps two requests for the same day from both
    // granting.
    if (me.loginPrizeDay != day) {
        me.loginPrizeDay = day;
        guard.unlock();
        Grant(house_, uid, {{kCoinBase, kLoginCoinsPerDay * static_cast<int>(today)}});
        guard.lock();
    }
    // An offer is left out once its pack is bought, so the member's absence is what tells the
    // client not to show it. The lock is held again here because the lookup may add an entry.
    if (!me.packsBought[kLoginPack.id]) out["arr11"] = PackOffer(kLoginPack);
    if (!me.packsBought[kExitPack.id]) out["arr12"] = PackOffer(kExitPack);
    return out;
}

bool RewardServices::PackPaid(std::int32_t uid, std::int64_t pack, std::int64_t rmb) {
    std::unique_lock guard(state_->lock);
    const Pack* p = pack == kLoginPack.id ? &kLoginPack : pack == kExitPack.id ? &kExitPack : nullptr;
    // For example, pack 9001 is accepted with 6 and refused with 3. The check comes before the
    // pack is marked, so a wrong amount does not use up the purchase.
    if (!p || p->rmb != rmb) return false;
    State::Player& me = state_->players[uid];
    if (me.packsBought[p->id]) return false;
    // Marked before the lock is released, so a repeated payment notice that arrives during the
    // grant returns false and the contents are given once.
    me.packsBought[p->id] = true;
    guard.unlock();
    Grant(house_, uid, p->contents);
    const std::int32_t id = p->id;
    // Comes after the grant, so the account already holds the contents when the game server hears
    // of the purchase.
    house_.OnIo([&] { house_.Game().PackBought(uid, id); });
    return true;
}

json RewardServices::Worship(std::int32_t uid) {
    std::unique_lock guard(state_->lock);
    State::Player& me = state_->players[uid];
    if (me.worships >= kWorshipsPerDay)
        return {{"ret", 2},
                {"value", 0},
                {"type", "0"},
                {"result", "1"},
                {"msg", "今日拜财神次数已用完，明天再来吧"}};
    // A refused payment returns before the count is raised, so it does not use up a turn. ret is 2
    // for a refusal, 1 for a turn that wins nothing and 0 for a reward.
    const bool paid = PayCoins(house_, uid, kWorshipCost);
    if (!paid) return {{"ret", 2}, {"value", 0}, {"type", "0"}, {"result", "1"}, {"msg", "金币不足"}};
    // The day's worships answer in a fixed turn, so that a script meets a reward, a blessing
    // without coins and a bigger reward before the day's limit.
    static constexpr int kRewards[] = {800, 0, 2000};
    // The count before this turn picks the reward: 800, then nothing, then 2000. At 500 a turn,
    // all three cost 1500 and return 2800, a gain of 1300.
    const int won = kRewards[static_cast<std::size_t>(me.worships) % std::size(kRewards)];
    ++me.worships;
    if (won == 0)
        return {{"ret", 1},
                {"value", 0},
                {"type", "0"},
                {"result", "0"},
                {"msg", "财神爷说：心诚则灵，下次一定有好运！"}};
    guard.unlock();
    Grant(house_, uid, {{kCoinBase, won}});
    return {{"ret", 0}, {"value", won}, {"type", "0"}, {"result", "0"}, {"msg", ""}};
}

}  // namespace standin
