/*
 * Builds the catalogue of what the house offers and answers lookups in it. Load takes rooms and
 * matches from built-in tables, and items, shop, tasks and VIP levels each from their own
 * configuration file, or from a built-in table when that file is absent. The lookups are linear
 * scans that return pointers into the catalogue's own vectors, so the pointers hold only while the
 * catalogue lives and those vectors stay unchanged.
 */
#include "catalogue.h"

#include <algorithm>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace fs = std::filesystem;

namespace {

// Which of the house's tasks move on by which action. A task of the configuration whose id is not
// here is listed with its state but nothing moves it on.
// Without a task file the coin prizes are these, the ones the client's own task list promises.
struct TaskRule {
    // The key that a configured task's id is matched against.
    std::int32_t id;
    TaskTrigger trigger;
    int target;
    bool daily;
    std::int64_t coins;
};
constexpr TaskRule kTaskRules[] = {
    {101, TaskTrigger::Login, 1, true, 1000},     {102, TaskTrigger::Buy, 1, false, 2000},
    {103, TaskTrigger::Exchange, 1, false, 2000}, {104, TaskTrigger::Loudspeaker, 1, false, 1000},
    {105, TaskTrigger::Game, 5, true, 3000},
};

std::vector<RoomDef> BuiltInRooms() {
    auto room = [](std::int32_t index, const char* name, std::int32_t stake, std::int32_t min,
                   std::int32_t max, bool priv) {
        RoomDef r;
        r.index = index;
        r.name = name;
        r.stake = stake;
        // The position in this list is the coin kind, so the single entry bounds kind 0 only.
        r.limits = {CoinLimit{min, max}};
        r.privateDesks = priv;
        r.maxStakeMultiple = priv ? 10 : 1;
        // Built from the same numbers as the limits, so text and rule agree: room 1 reads stake
        // 50, admission 1000.
        r.descAdmitted =
            std::string("底注") + std::to_string(stake) + "，准入" + std::to_string(min) + "金币";
        r.descRefused = "您的金币不足，请先充值或领取救济金";
        return r;
    };
    // The private-room form offers the first rooms of the list: the first of them opens desks.
    // Quick start takes the last room a player may enter, so the list ends with the richest room
    // and holds no room for friends only, which quick start would pick for everyone.
    return {room(1, "新手场", 50, 1000, 100000, true), room(2, "初级场", 200, 10000, 0, false),
            room(3, "中级场", 1000, 50000, 0, false), room(4, "高级场", 5000, 200000, 0, false)};
}

std::vector<ItemDef> BuiltInItems() {
    // The last number is the type. Item 20 is the only one of type 3, so it alone is returned by
    // Cars when this table is used.
    return {{1, "喇叭", 1}, {3, "加倍卡", 1}, {4, "禁言卡", 2},    {5, "鲜花", 2},
            {6, "鸡蛋", 2}, {20, "跑车", 3},  {1000, "话费券", 1}, {1001, "实物券", 1}};
}

// The client's built-in VIP table: from a VIP value (hundredths of a yuan), the level and its
// daily prize.
std::vector<VipDef> BuiltInVips() {
    // First row: from a value of 600, which is 6 yuan, level 1 gives 20000 of coin kind 0 and two
    // of item 1 a day. Keep the rows ascending, since Load sorts only the levels read from a file.
    return {{600, 1, {{10000, 20000}, {1, 2}}},
            {3000, 2, {{10000, 50000}, {1, 5}, {3, 2}}},
            {10000, 3, {{10000, 100000}, {1, 10}, {3, 5}}},
            {50000, 4, {{10000, 300000}, {1, 20}, {20, 7}}},
            {200000, 5, {{10000, 800000}, {1, 50}, {20, 30}}},
            {1000000, 6, {{10000, 2000000}, {1, 100}, {20, 90}}}};
}

std::vector<ShopPage> BuiltInShop() {
    // Entry 11 sells 10000 of coin kind 0 for 10 of kind 1, which is the rate of kDiamondToCoins.
    // Entry 1 sells one of item 1 for 2000 of kind 0.
    return {
        {0,
         {{1, 1, 1, 0, 2000}, {3, 3, 1, 0, 1000}, {4, 4, 1, 0, 500}, {5, 5, 1, 0, 200}, {6, 6, 1, 0, 200}}},
        {1, {{11, 10000, 10000, 1, 10}, {20, 20, 30, 1, 50}}}};
}

std::vector<MatchDef> BuiltInMatches() {
    MatchDef a;
    a.type = 2, a.index = 1, a.id = 9001, a.name = "每日快赛", a.startsIn = 600, a.lasts = 3600,
    a.roomIndex = 101;
    a.desc = "满3人即开，前三名有奖";
    a.award = {3000, 0, 0, 0, 0, 0, 0};
    a.fee = {500, 0, 0, 0, 0, 0, 0};
    // The other matches start as copies of the first, so whatever they don't set, such as the
    // description and the minimum of 3 players, carries over.
    MatchDef b = a;
    b.type = 3, b.index = 1, b.id = 9002, b.name = "周末大奖赛", b.startsIn = 3600, b.maxPlayers = 30,
    b.roomIndex = 102;
    b.award = {0, 50, 0, 0, 0, 0, 0};
    b.fee = {2000, 0, 0, 0, 0, 0, 0};
    MatchDef c = a;
    c.type = 4, c.index = 1, c.id = 9003, c.name = "新人免费赛", c.startsIn = 300, c.roomIndex = 103;
    c.award = {1000, 0, 0, 0, 0, 0, 0};
    // Clears the fee of 500 copied from the first match.
    c.fee = {};
    return {a, b, c};
}

// The XML of a configuration file, without the version marker that may follow the record.
std::optional<pugi::xml_document> ReadRecord(const fs::path& file) {
    // An absent file is no error: the empty result tells Load to use its built-in table.
    if (!fs::exists(file)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // Cuts the text at its last "<root". A marker at position 0 is left alone, since cutting there
    // would leave nothing to parse.
    if (auto marker = text.rfind("<root"); marker != std::string::npos && marker > 0) text.resize(marker);
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) throw std::runtime_error(file.string() + ": not readable XML");
    return doc;
}

std::int64_t Int(const pugi::xml_node& n, const char* name, std::int64_t fallback) {
    // The fallback serves both a missing child and one without text.
    auto c = n.child(name);
    return c ? c.text().as_llong(fallback) : fallback;
}

}  // namespace

Catalogue Catalogue::Load(const fs::path& configDir) {
    Catalogue c;
    // No configuration file replaces the rooms or the matches.
    c.rooms = BuiltInRooms();
    c.matches = BuiltInMatches();
    c.startCoins = {20000, 10, 0, 0, 0, 0, 0, 0};

    // The built-in table depends on the file being absent, not on what it holds: a readable file
    // without matching elements yields an empty list, because missing pugixml nodes iterate as
    // empty. The same goes for the shop, tasks and VIP levels below.
    if (auto doc = ReadRecord(configDir / "game/srcitem")) {
        for (auto n : doc->child("SrcItemConfig").child("ItemList").children("ItemSrc"))
            c.items.push_back({static_cast<std::int32_t>(Int(n, "Srcid", 0)),
                               n.child("SrcName").text().as_string(),
                               static_cast<std::int32_t>(Int(n, "SrcType", 1))});
    } else {
        c.items = BuiltInItems();
    }

    if (auto doc = ReadRecord(configDir / "game/shop")) {
        for (auto page : doc->child("ShopConfig").child("List").children("ShopType")) {
            ShopPage p;
            // The page's own coin kind is what ShopItem searches by; each entry carries the coin
            // kind of its price separately.
            p.coinKind = static_cast<std::int32_t>(Int(page, "Cointype", 0));
            for (auto e : page.child("ItemList").children("ShopItem"))
                p.entries.push_back({static_cast<std::int32_t>(Int(e, "Itemid", 0)),
                                     static_cast<std::int32_t>(Int(e, "Srcid", 0)),
                                     static_cast<std::int32_t>(Int(e, "SrcNum", 0)),
                                     static_cast<std::int32_t>(Int(e, "CoinType", 0)), Int(e, "CoinVal", 0)});
            c.shop.push_back(std::move(p));
        }
    } else {
        c.shop = BuiltInShop();
    }

    // Joins a task id with its progress rule and leaves the prize for the caller to fill in. Id
    // 105 gives a daily task with target 5 moved on by games; an unknown id gets no trigger and
    // target 1.
    auto rule = [](std::int32_t id) {
        for (auto& r : kTaskRules)
            if (r.id == id) return TaskDef{id, r.trigger, r.target, r.daily};
        return TaskDef{id, TaskTrigger::None, 1, false};
    };
    if (auto doc = ReadRecord(configDir / "game/task")) {
        // Both lists end up in one, in file order, and an id present in both is kept twice.
        for (const char* list : {"TaskList1", "TaskList2"})
            for (auto t : doc->child("TaskConfig").child(list).children("Task")) {
                TaskDef d = rule(static_cast<std::int32_t>(Int(t, "TaskID", 0)));
                d.coinKind = static_cast<std::uint8_t>(Int(t, "CoinType", 0));
                d.coinVal = Int(t, "CoinVal", 0);
                c.tasks.push_back(d);
            }
    } else {
        for (auto& r : kTaskRules) {
            TaskDef d = rule(r.id);
            // The coin kind stays at its default 0, so these prizes are paid in that kind.
            d.coinVal = r.coins;
            c.tasks.push_back(d);
        }
    }
    if (auto doc = ReadRecord(configDir / "game/vipinfo")) {
        for (auto v : doc->child("VipConfig").child("VipInfo").children("Vip")) {
            VipDef d;
            d.minVal = Int(v, "MinVal", 0);
            d.level = static_cast<std::int32_t>(Int(v, "VipLevel", 0));
            for (auto p : v.child("Prize").children("PrizeItem"))
                d.prizes.emplace_back(static_cast<std::int32_t>(Int(p, "PrizeType", 0)),
                                      Int(p, "PrizeVal", 0));
            c.vips.push_back(std::move(d));
        }
        // Vip takes the last level reached, so file order must not matter: with 3000 listed before
        // 600, a value of 5000 would get the lower level.
        std::sort(c.vips.begin(), c.vips.end(),
                  [](const VipDef& a, const VipDef& b) { return a.minVal < b.minVal; });
    } else {
        c.vips = BuiltInVips();
    }
    return c;
}

const VipDef* Catalogue::Vip(std::int64_t value) const {
    const VipDef* reached = nullptr;
    // No early exit: each reached level replaces the one before. With the built-in table 5000
    // passes 600 and 3000 but not 10000, giving level 2, and 599 gives null.
    for (auto& v : vips)
        if (value >= v.minVal) reached = &v;
    return reached;
}

const RoomDef* Catalogue::Room(std::int32_t index) const {
    // The first room with the index wins; null means there is none, so callers must check.
    for (auto& r : rooms)
        if (r.index == index) return &r;
    return nullptr;
}

std::vector<const ItemDef*> Catalogue::Cars() const {
    // Holds pointers to the catalogue's items, not copies, and is empty when no item is of type 3.
    std::vector<const ItemDef*> cars;
    for (const auto& i : items)
        if (i.type == 3) cars.push_back(&i);
    return cars;
}

const ItemDef* Catalogue::Item(std::int32_t id) const {
    // With duplicate ids in the file, the earlier item hides the later one.
    for (auto& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

const ShopEntry* Catalogue::ShopItem(std::int32_t coinKind, std::int32_t entry) const {
    for (auto& p : shop) {
        // Entry ids are looked up within one coin kind: in the built-in shop, kind 1 with entry 20
        // finds the car, while kind 0 with entry 20 finds nothing.
        if (p.coinKind != coinKind) continue;
        for (auto& e : p.entries)
            if (e.entry == entry) return &e;
        return nullptr;  // only the first page of a coin kind counts
    }
    return nullptr;
}

const MatchDef* Catalogue::Match(int type, std::int32_t index) const {
    // Both keys are needed, since the built-in matches all have index 1 and differ only by type.
    for (auto& m : matches)
        if (m.type == type && m.index == index) return &m;
    return nullptr;
}

}  // namespace standin
