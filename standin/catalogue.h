#pragma once
// What the house offers: rooms, the shop, item definitions, tasks, matches and the relief money.
// Shop prices, item ids and task ids are read from the configuration folder that is also served to
// clients ("game/shop", "game/srcitem", "game/task"), so both sides charge and list the same; when
// a file is absent a small built-in table stands in.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct CoinLimit {
    std::int32_t min = 0;  // 0: no bound
    std::int32_t max = 0;
};

struct RoomDef {
    std::int32_t index = 0;
    std::uint8_t type = 0;
    std::uint8_t coinKind = 0;
    std::int32_t stake = 0;
    std::int32_t level = 0;
    std::int32_t power = 1;
    bool privateDesks = false;
    std::string name;
    std::vector<CoinLimit> limits;  // position = coin kind
    std::uint8_t maxStakeMultiple = 1;
    std::string descAdmitted, descRefused, descExtra;
};

struct ItemDef {
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 1;  // 3: timed (a car), the bag holds its end time
};

struct ShopEntry {
    std::int32_t entry = 0;     // the shop entry id the client sends
    std::int32_t sells = 0;     // an item id, or 10000 + coin kind
    std::int32_t perUnit = 1;   // items per purchase unit
    std::int32_t coinKind = 0;  // of the price
    std::int64_t price = 0;     // per unit
};

struct ShopPage {
    std::int32_t coinKind = 0;
    std::vector<ShopEntry> entries;
};

enum class TaskTrigger { None, Login, Buy, Exchange, Loudspeaker, Game };

struct TaskDef {
    std::int32_t id = 0;
    TaskTrigger trigger = TaskTrigger::None;
    int target = 1;
    bool daily = false;
    std::uint8_t coinKind = 0;  // the prize a claim credits
    std::int64_t coinVal = 0;
};

struct MatchDef {
    std::uint8_t type = 2;
    std::int32_t index = 0;
    std::int32_t id = 0;
    std::string name;
    std::int32_t startsIn = 0;  // seconds after the stand-in started
    std::int32_t lasts = 0;
    std::int32_t minPlayers = 3, maxPlayers = 3;
    std::int32_t roomIndex = 0;
    std::string desc;
    std::array<std::int32_t, 7> award{};
    std::array<std::int32_t, 7> fee{};
};

// One VIP level: the VIP value (hundredths of a yuan) from which it holds and its daily prize, as
// (id, amount): ids from 10000 are coin kinds (id - 10000), others bag items.
struct VipDef {
    std::int64_t minVal = 0;
    std::int32_t level = 0;
    std::vector<std::pair<std::int32_t, std::int64_t>> prizes;
};

struct Catalogue {
    std::vector<RoomDef> rooms;
    std::vector<ItemDef> items;
    std::vector<ShopPage> shop;
    std::vector<TaskDef> tasks;
    std::vector<MatchDef> matches;
    std::vector<VipDef> vips;  // by ascending MinVal
    std::array<std::int64_t, 8> startCoins{};
    std::int64_t reliefAmount = 2000;
    std::int64_t reliefBelow = 1000;  // coins of kind 0 under which a player counts as poor
    static constexpr std::int64_t kDiamondToCoins = 1000;

    // The catalogue of the configuration folder, with built-in tables for absent files. A file that
    // is present but not readable XML throws std::runtime_error naming it.
    [[nodiscard]] static Catalogue Load(const std::filesystem::path& configDir);

    [[nodiscard]] const RoomDef* Room(std::int32_t index) const;
    [[nodiscard]] const ItemDef* Item(std::int32_t id) const;
    // The timed items, the cars, in catalogue order.
    [[nodiscard]] std::vector<const ItemDef*> Cars() const;
    // The entry on the first page of that coin kind, as the client prices it.
    [[nodiscard]] const ShopEntry* ShopItem(std::int32_t coinKind, std::int32_t entry) const;
    [[nodiscard]] const MatchDef* Match(int type, std::int32_t index) const;
    // The highest level a VIP value reaches; none below the first.
    [[nodiscard]] const VipDef* Vip(std::int64_t value) const;
};

}  // namespace standin
