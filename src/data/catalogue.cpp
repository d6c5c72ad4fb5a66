/*
 * Answers lookups over the loaded item, shop, task, VIP and achievement tables, and fetches icons
 * for items and shop entries. Lookups hand out pointers into the tables' own vectors, so a result
 * lasts only as long as the vector it came from stays unchanged. Icons go through one shared
 * routine that fills a slot common to all copies of a record and then raises that record kind's
 * event. Achievements differ from the rest: their file form packs all levels into delimited texts,
 * which are unpacked into a static list on the first lookup.
 */
#include "data/catalogue.h"

#include <algorithm>
#include <charconv>

#include "data/config_store.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"

namespace mj {

namespace {

// The icon of a record held in slot: the one held, else a fetch whose arrival stores the picture
// and then tells arrivedEvent. The handler keeps the slot alive on its own, so a record that went
// away meanwhile costs nothing but the fetch.
IconPicture FetchIcon(const std::shared_ptr<IconPicture>& slot, const std::string& picture,
                      std::function<void()> arrivedEvent) {
    if (*slot) return *slot;
    if (!CatalogueIcons::fetch) return nullptr;
    auto now = CatalogueIcons::fetch(std::string(GameConfig::ImgDataPath) + picture,
                                     GameConfig::Urls().URL_ItemIco + picture,
                                     [slot, arrivedEvent = std::move(arrivedEvent)](int ret, IconPicture p) {
                                         // A failed fetch leaves the slot empty and raises
                                         // nothing, so a later request tries again.
                                         if (ret != 0 || !p) return;
                                         *slot = std::move(p);
                                         arrivedEvent();
                                     });
    // A null result must not be stored: arrivedEvent may already have run inside the fetch call
    // and filled the slot.
    if (now) *slot = std::move(now);
    return *slot;
}

}  // namespace

IconPicture ItemSrc::GetItemIco() const {
    // The lambda holds a copy of the record because the picture may arrive after this one is gone.
    // The copy shares Texture, so handlers see the new picture, but other changes they make to the
    // record stay in the copy.
    return FetchIcon(Texture, SrcPic, [record = *this]() mutable {
        if (!eventDownSrcItemIco.Empty()) eventDownSrcItemIco.Raise(record);
    });
}

IconPicture ShopItem::GetShopIco() const {
    // The 0 is fixed because FetchIcon calls this only after a successful arrival.
    return FetchIcon(Texture, ItemImg, [entry = *this]() mutable { ShopConfig::EventDown(0, entry); });
}

const ItemSrc* SrcItemConfig::GetSrcItemById(int id) const {
    for (const auto& i : ItemList) {
        if (i.Srcid == id) return &i;
    }
    return nullptr;
}

std::optional<ItemSrc> SrcItemConfig::CloneItem(int id, int num) const {
    const auto* def = GetSrcItemById(id);
    if (!def) return std::nullopt;
    // Filled field by field from a new record, which brings its own empty icon slot; copying the
    // whole definition would share its Texture.
    ItemSrc copy;
    copy.Srcid = def->Srcid;
    copy.SrcName = def->SrcName;
    copy.SrcPic = def->SrcPic;
    copy.SrcDesc = def->SrcDesc;
    copy.SrcDesc2 = def->SrcDesc2;
    copy.SrcType = def->SrcType;
    copy.UseType = def->UseType;
    copy.BagCanUse = def->BagCanUse;
    copy.UseTarget = def->UseTarget;
    copy.UseEffect = def->UseEffect;
    copy.Count = num;
    return copy;
}

std::int64_t ShopItem::Price(std::int64_t count, int vipLevel) const {
    // This check must come before the clamp, whose upper bound would be -1 for an empty array.
    if (VipRebate.empty()) return CoinVal * count;
    const auto i = static_cast<std::size_t>(std::clamp(vipLevel, 0, static_cast<int>(VipRebate.size()) - 1));
    // Multiplies before dividing, so the fraction is dropped once, from the total: 3 items at 50
    // with rebate 9500 cost 1425000 / 10000 = 142.
    return CoinVal * count * VipRebate[i] / kFullPrice;
}

void ShopConfig::EventDown(int ret, ShopItem& item) {
    if (ret == 0 && !DownIco.Empty()) DownIco.Raise(item);
}

const ShopType* ShopConfig::GetShopTypeByCoinType(const ShopConfig* shop, int cointype) {
    if (!shop) return nullptr;
    for (const auto& page : shop->List) {
        if (page.Cointype == cointype) return &page;
    }
    return nullptr;
}

const ShopItem* ShopConfig::GetShopItemByShopid(const ShopConfig* shop, int shopid, int itemid) {
    if (!shop) return nullptr;
    for (const auto& page : shop->List) {
        if (page.ShopID != shopid) continue;
        for (const auto& e : page.ItemList) {
            if (e.Itemid == itemid) return &e;
        }
    }
    return nullptr;
}

const ShopItem* ShopConfig::GetShopItemByCointype(const ShopConfig* shop, int cointype, int itemid) {
    const auto* page = GetShopTypeByCoinType(shop, cointype);
    if (!page) return nullptr;
    for (const auto& e : page->ItemList) {
        if (e.Itemid == itemid) return &e;
    }
    return nullptr;
}

const ShopItem* ShopConfig::GetShopItemByID(int itemid) {
    const auto* shop = GameConfig::ShopList();
    if (!shop) return nullptr;
    // The order decides when several pages hold the same Itemid: kind 1 wins over 0, and 0 over 4.
    // Pages of other kinds are not searched.
    for (int kind : {1, 0, 4}) {
        if (const auto* e = GetShopItemByCointype(shop, kind, itemid)) return e;
    }
    for (const auto& e : shop->HiddenShop.ItemList) {
        if (e.Itemid == itemid) return &e;
    }
    return nullptr;
}

const Task* TaskConfig::GetTaskByID(int taskid) const {
    for (const auto* list : {&TaskList1, &TaskList2}) {
        for (const auto& t : *list) {
            if (t.TaskID == taskid) return &t;
        }
    }
    return nullptr;
}

const Vip* VipConfig::GetVip(std::int64_t val) const {
    if (VipInfo.empty()) return nullptr;
    for (const auto& v : VipInfo) {
        if (v.MinVal <= val && val < v.MaxVal) return &v;
    }
    // Relies on the last entry being the highest level. With ranges 0-100 and 100-500, 100 gives
    // the second level, 700 also gives the second, and -1 gives null, as would a value in a gap
    // between ranges.
    if (val >= VipInfo.back().MaxVal) return &VipInfo.back();
    return nullptr;
}

int VipConfig::GetVipIndex(const Vip* vip) const {
    if (!vip) return 0;
    for (std::size_t i = 0; i < VipInfo.size(); ++i) {
        if (VipInfo[i].VipLevel == vip->VipLevel) return static_cast<int>(i);
    }
    // A miss looks the same as the first level, so callers cannot tell them apart by the index.
    return 0;
}

const Vip* VipConfig::VipGetNextVip(const Vip* vip) const {
    if (VipInfo.empty()) return nullptr;
    if (!vip) return &VipInfo.front();
    for (const auto& v : VipInfo) {
        // Goes by level number, not position, so a gap in the numbering ends the chain even if
        // higher levels follow.
        if (v.VipLevel == vip->VipLevel + 1) return &v;
    }
    return nullptr;
}

std::int64_t VipConfig::GetHingHuCoin(int kg) const {
    if (kg < KingHuBeginKg) return 0;
    // With the default settings, 19 gives 0, 20 gives 20000 and 23 gives 23000.
    return KingHuBeginCoin + KingHuKg * (kg - KingHuBeginKg);
}

namespace {

// The whole text must be one number that fits N: "12a", " 12" and, for an 8-bit N, "300" all fail.
// After a failure out may still have been changed, so it must not be used.
template <class N>
bool ParseNumber(const std::string& s, N& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// One achievement's levels, or none when a text lacks a part or a number does not read.
std::optional<Ach> BuildAch(const AchieveXMLType& a) {
    const auto names = SplitKeepEmpty(a.strName, '@');
    const auto vals = SplitKeepEmpty(a.strVal, '@');
    const auto descs = SplitKeepEmpty(a.strDesc, '@');
    const auto descs2 = SplitKeepEmpty(a.strDesc2, '@');
    const auto types = SplitKeepEmpty(a.PrizeType, '@');
    const auto prizes = SplitKeepEmpty(a.PrizeVal, '@');
    // The names set the number of levels; surplus parts in the other texts are ignored.
    const auto n = names.size();
    if (vals.size() < n || descs.size() < n || descs2.size() < n || types.size() < n || prizes.size() < n) {
        eng::Log::Error("AchieveConfig.Init achievement {}: a text has fewer parts than strName", a.ID);
        return std::nullopt;
    }
    Ach ach;
    ach.ID = a.ID;
    for (std::size_t j = 0; j < n; ++j) {
        AchieveType level;
        level.strName = names[j];
        level.strDesc = descs[j];
        level.strDesc2 = descs2[j];
        level.index = static_cast<std::int32_t>(j);
        if (!ParseNumber(vals[j], level.Val) || !ParseNumber(types[j], level.PrizeType) ||
            !ParseNumber(prizes[j], level.PrizeVal)) {
            eng::Log::Error("AchieveConfig.Init achievement {} level {}: a value is not a number", a.ID, j);
            // One unreadable number drops the whole achievement, since a missing level would shift
            // the targets of those after it.
            return std::nullopt;
        }
        ach.listAch.push_back(std::move(level));
    }
    return ach;
}

}  // namespace

// Appends without clearing, so a second call on a filled list would duplicate entries and could
// invalidate pointers already handed out.
void AchieveConfig::Init() {
    auto file = ConfigManage::Load<AchieveXML>("game/gameAchieveXML");
    if (!file) return;
    for (const auto* entry :
         {&file->AchieveList1, &file->AchieveList2, &file->AchieveList3, &file->AchieveList4,
          &file->AchieveList5, &file->AchieveList6, &file->AchieveList7, &file->AchieveList8}) {
        if (!*entry) continue;
        if (auto ach = BuildAch(**entry)) achList.push_back(std::move(*ach));
    }
}

const AchieveType* AchieveConfig::GetAchieveType(const achieve& ach) {
    // An empty list counts as not loaded, so while the file gives no achievements each lookup
    // reads it again.
    if (achList.empty()) Init();
    const Ach* found = nullptr;
    for (const auto& a : achList) {
        if (a.ID == ach.id) {
            found = &a;
            break;
        }
    }
    if (!found || found->listAch.empty()) return nullptr;
    const auto& L = found->listAch;
    if (ach.val < L.front().Val) return &L.front();
    if (ach.val >= L.back().Val) return &L.back();
    // Here the value is at least the first target and below the last, so there are two or more
    // levels and some neighbouring pair encloses it. With targets 10, 50 and 100, a value of 10
    // gives the 50 level, as a target just reached counts as done. Stopping at k = 1 keeps the
    // unsigned k - 1 from wrapping.
    for (std::size_t k = L.size() - 1; k >= 1; --k) {
        if (L[k - 1].Val <= ach.val && ach.val < L[k].Val) return &L[k];
    }
    return nullptr;
}

}  // namespace mj
