#pragma once
// The hall's shop, recharge and reward screens as the lobby sees them: records what it was asked
// to show. Installed for its lifetime.

#include <cstdint>
#include <vector>

#include "data/room.h"
#include "ui/lobby/hall_features_link.h"

namespace mj {

struct HallFeaturesFake final : HallFeatures {
    struct PayOne {
        int idx;
        int roomIndex;  // -1 without a room
    };
    std::vector<PayOne> payOnes;
    std::vector<std::vector<PrizeNotice>> prizes;

    HallFeaturesFake() { installed = this; }
    ~HallFeaturesFake() override {
        if (installed == this) installed = nullptr;
    }
    HallFeaturesFake(const HallFeaturesFake&) = delete;
    HallFeaturesFake& operator=(const HallFeaturesFake&) = delete;

    void ShowPayOne(Player&, int idx, const RoomType* room) override {
        payOnes.push_back({idx, room ? room->RoomIndex : -1});
    }
    void RechargeCredited(int, std::int64_t) override {}
    void ShowBuyItem(const ShopItem&) override {}
    void ShowExchange() override {}
    void ShowGetCoin(std::int64_t) override {}
    void ShowGetCoinText(const std::string&) override {}
    void SetTaskItemState(const Task&) override {}
    void VipPrizeClaimed() override {}
    void AddPrizeItems(const std::vector<PrizeNotice>& p) override { prizes.push_back(p); }
};

}  // namespace mj
