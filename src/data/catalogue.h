#pragma once
// The read-only tables that come with the configuration files: item definitions ("game/srcitem"),
// the shop ("game/shop"), tasks ("game/task"), VIP levels ("game/vipinfo") and achievements
// ("game/gameAchieveXML"). Each is loaded on first use through GameConfig (game_config.h) and kept
// for the rest of the run; a later sync does not replace one already loaded. Lookups are linear
// scans in file order and give null for a miss. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/wiring.h"
#include "engine/io/record.h"

namespace eng {
struct Image;
}

namespace mj {

// An icon picture of a catalogue record.
using IconPicture = std::shared_ptr<const eng::Image>;
// Where the icons come from: for the local name ("img/" + the record's picture) a built-in picture
// at once, after calling arrived(0, it) first; else none, and later arrived with 0 and the stored
// copy (decoded off the frame loop) or, failing that, a download of url (kept as the stored copy),
// or with 1. The
// program installs the web layer's picture cache here at start; without it no icon is ever
// fetched. Main thread only.
struct CatalogueIcons {
    using Arrived = std::function<void(int ret, IconPicture picture)>;
    using Fetch =
        std::function<IconPicture(const std::string& localName, const std::string& url, Arrived arrived)>;
    static inline Fetch fetch;
    MJ_WIRING(CatalogueIcons, fetch, eng::Need::Always);
};

// One prize: an item id, or 10000 + a coin kind, and a count or amount.
struct PrizeItem {
    std::int32_t PrizeType = 0;
    std::int64_t PrizeVal = 0;
};
MJ_RECORD(PrizeItem, PrizeType, PrizeVal)

// One item definition; the same class is a bag entry, whose Count holds how many are owned (for a
// timed item, SrcType 3, the end time in server seconds).
struct ItemSrc {
    std::int32_t Srcid = 0;
    std::string SrcName;
    std::string SrcPic;
    std::string SrcDesc;
    std::string SrcDesc2;
    std::int32_t SrcType = 1;  // 2 gift items, 3 timed items
    std::int32_t UseType = 3;
    std::int32_t BagCanUse = 0;
    std::int32_t ShowType = 0;
    std::int32_t UseTarget = 0;
    std::string UseEffect;
    std::int32_t Count = 0;
    std::int32_t Grade = 0;  // frame grade; 0 or less: no frame
    // The icon once fetched; not part of the file. Copies of a record share it, so that a
    // download that arrives after the record was copied or moved still lands where it is read.
    std::shared_ptr<IconPicture> Texture = std::make_shared<IconPicture>();

    // Raised with (a copy of) the record whose icon arrived; the picture is stored before, so a
    // handler that asks for the icon again gets it at once.
    static inline eng::Event<ItemSrc&> eventDownSrcItemIco;
    // The icon: the one held, else a fetch of "img/" + SrcPic from URL_ItemIco + SrcPic. A built-in
    // picture is given at once (and the event raised before this returns); a stored copy, decoded
    // off the frame loop, or a download gives none now and raises the event when it arrives. Each
    // call while none is held fetches again.
    [[nodiscard]] IconPicture GetItemIco() const;
    void SetItemIco(IconPicture t) const { *Texture = std::move(t); }
};
MJ_RECORD(ItemSrc, Srcid, SrcName, SrcPic, SrcDesc, SrcDesc2, SrcType, UseType, BagCanUse, ShowType,
          UseTarget, UseEffect, Count, Grade)

struct SrcItemConfig {
    std::vector<ItemSrc> ItemList;

    // The first definition with that id; null when none.
    [[nodiscard]] const ItemSrc* GetSrcItemById(int id) const;
    // A fresh bag entry: the definition's fields with Count = num and no picture; none for an id
    // that no item has.
    [[nodiscard]] std::optional<ItemSrc> CloneItem(int id, int num) const;
};
MJ_RECORD(SrcItemConfig, ItemList)

inline constexpr int kVipLevels = 6;
inline constexpr std::int32_t kFullPrice = 10000;  // VipRebate is in ten-thousandths

struct ShopItem {
    std::int32_t Itemid = 0;
    std::string ItemName;
    std::string ItemImg;
    std::string Shopdesc;
    std::int32_t Srcid = 0;  // what is sold: an item id or 10000 + coin kind
    std::int32_t SrcNum = 0;
    std::int32_t CoinType = 0;
    std::int64_t CoinVal = 0;
    std::vector<std::int32_t> VipRebate = std::vector<std::int32_t>(kVipLevels, kFullPrice);
    std::string VipTip;
    std::int32_t ShorOrder = 0;
    std::int32_t ShopType = 0;
    std::int32_t BuyType = 0;  // bit value 2: bought over the game server
    std::int32_t Limit_Num = 1;
    std::int32_t Limit_vip = 0;
    std::int32_t Num = 0;
    std::shared_ptr<IconPicture> Texture = std::make_shared<IconPicture>();  // not part of the file

    static constexpr std::int32_t kBuyOverGameServer = 2;
    // Items per purchase step: SrcNum for an item, 1 for a coin kind.
    [[nodiscard]] std::int32_t MinBuyNum() const { return Srcid < 10000 ? SrcNum : 1; }
    // CoinVal x count x the rebate of the VIP level (clamped to the array) / 10000.
    [[nodiscard]] std::int64_t Price(std::int64_t count, int vipLevel) const;
    // The icon as ItemSrc::GetItemIco gives it, from ItemImg; its arrival raises ShopConfig::DownIco.
    [[nodiscard]] IconPicture GetShopIco() const;
    void SetShopIco(IconPicture t) const { *Texture = std::move(t); }
};
MJ_RECORD(ShopItem, Itemid, ItemName, ItemImg, Shopdesc, Srcid, SrcNum, CoinType, CoinVal, VipRebate, VipTip,
          ShorOrder, ShopType, BuyType, Limit_Num, Limit_vip, Num)

struct ShopType {
    std::int32_t ShopID = 0;
    std::string ShopName;
    std::int32_t Cointype = 0;
    std::vector<ShopItem> ItemList;
};
MJ_RECORD(ShopType, ShopID, ShopName, Cointype, ItemList)

struct ShopConfig {
    std::vector<ShopType> List;
    ShopType HiddenShop;  // a page the shop screens never list

    // Raised with the entry whose icon arrived.
    static inline eng::Event<ShopItem&> DownIco;
    // Raises DownIco for ret 0.
    static void EventDown(int ret, ShopItem& item);

    // The first page of that coin kind; null when none.
    [[nodiscard]] static const ShopType* GetShopTypeByCoinType(const ShopConfig* shop, int cointype);
    // Searches every page with that ShopID, in order.
    [[nodiscard]] static const ShopItem* GetShopItemByShopid(const ShopConfig* shop, int shopid, int itemid);
    // Searches only the first page of that coin kind.
    [[nodiscard]] static const ShopItem* GetShopItemByCointype(const ShopConfig* shop, int cointype,
                                                               int itemid);
    // On GameConfig's shop: the first pages of coin kinds 1, 0 and 4, then the hidden page.
    [[nodiscard]] static const ShopItem* GetShopItemByID(int itemid);
};
MJ_RECORD(ShopConfig, List, HiddenShop)

struct Task {
    std::int32_t TaskID = 0;
    std::string TaskName;
    std::string TaskDesc;
    std::int32_t CoinType = 0;
    std::int32_t CoinVal = 0;
    std::int32_t TaskState = 0;
};
MJ_RECORD(Task, TaskID, TaskName, TaskDesc, CoinType, CoinVal, TaskState)

struct TaskConfig {
    std::vector<Task> TaskList1;
    std::vector<Task> TaskList2;

    // The first task with that id in the first list, else in the second; null when none.
    [[nodiscard]] const Task* GetTaskByID(int taskid) const;
};
MJ_RECORD(TaskConfig, TaskList1, TaskList2)

struct Vip {
    std::int64_t MinVal = 0;  // inclusive
    std::int64_t MaxVal = 0;  // exclusive
    std::int32_t VipLevel = 0;
    std::string VipName;
    std::string Desc;  // "|" marks a line break
    std::int32_t PrizeCost = 0;
    std::vector<PrizeItem> Prize;
};
MJ_RECORD(Vip, MinVal, MaxVal, VipLevel, VipName, Desc, PrizeCost, Prize)

struct VipConfig {
    std::vector<Vip> VipInfo;
    std::string KingHuDesc;
    std::string KingHuFullDesc;
    std::int64_t KingHuBeginCoin = 20000;
    std::int64_t KingHuKg = 1000;
    std::int64_t KingHuBeginKg = 20;

    // The first level with MinVal <= val < MaxVal; else the last level when val is at or above its
    // MaxVal; else null.
    [[nodiscard]] const Vip* GetVip(std::int64_t val) const;
    // The index of the first level with vip's level number; 0 when none matches or vip is null.
    [[nodiscard]] int GetVipIndex(const Vip* vip) const;
    // The level after vip (the first level for null); null after the last.
    [[nodiscard]] const Vip* VipGetNextVip(const Vip* vip) const;
    [[nodiscard]] std::int64_t GetHingHuCoin(int kg) const;
};
MJ_RECORD(VipConfig, VipInfo, KingHuDesc, KingHuFullDesc, KingHuBeginCoin, KingHuKg, KingHuBeginKg)

// One achievement in file form: six texts with one value per level, separated by "@".
struct AchieveXMLType {
    std::int32_t ID = 0;
    std::string strVal;
    std::string strDesc;
    std::string strDesc2;
    std::string strName;
    std::string PrizeType;
    std::string PrizeVal;
};
MJ_RECORD(AchieveXMLType, ID, strVal, strDesc, strDesc2, strName, PrizeType, PrizeVal)

struct AchieveXML {
    std::optional<AchieveXMLType> AchieveList1, AchieveList2, AchieveList3, AchieveList4, AchieveList5,
        AchieveList6, AchieveList7, AchieveList8;
};
MJ_RECORD(AchieveXML, AchieveList1, AchieveList2, AchieveList3, AchieveList4, AchieveList5, AchieveList6,
          AchieveList7, AchieveList8)

struct AchieveType {
    std::int64_t Val = 0;
    std::string strDesc;  // "*" stands for the player's current value
    std::string strDesc2;
    std::string strName;
    std::uint8_t PrizeType = 0;  // coin kind
    std::int64_t PrizeVal = 0;
    std::int32_t index = 0;
};

struct Ach {
    std::int32_t ID = 0;
    std::vector<AchieveType> listAch;
};

struct achieve;

class AchieveConfig {
  public:
    static inline std::vector<Ach> achList;
    // Appends the achievements of "game/gameAchieveXML". Without the file, or with an achievement
    // whose texts do not give a whole level per name, that achievement (or the whole table) is
    // left out and the fault logged.
    static void Init();
    // The level the player works towards: the lowest whose target is above the value, the last
    // once the last target is reached; null for an id missing from the table.
    [[nodiscard]] static const AchieveType* GetAchieveType(const achieve& ach);
};

}  // namespace mj
