#pragma once
// What the lobby and the table ask of the hall's shop, payment and reward screens, which live on a
// floor above this one. That floor installs this at start-up and uninstalls it before it goes;
// while none is installed the calls do nothing, so the lobby runs and is tested without them.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/wiring.h"

namespace eng {
class Texture;
}

namespace mj {

class Player;
struct RoomType;
struct ShopItem;
struct Task;

// One reward the prize popup queues: a title, what it gives (an item id, or 10000 + a coin kind,
// whose picture the popup shows) and a line.
struct PrizeNotice {
    std::string title;
    std::int32_t prize = 0;
    std::string desc;
};

// Who opened the one-item recharge offer (ShowPayOne's idx).
inline constexpr int kPayOneRefused = 0;  // short of coins at a room or at the table
inline constexpr int kPayOneQuick = 3;    // a quick-recharge button

class HallFeatures {
  public:
    virtual ~HallFeatures() = default;

    // The one-item recharge offer; idx says who opened it (0 short of coins at a room or the
    // table, 2 the shop's refusal for coins, 3 a quick-recharge button). room may be null.
    virtual void ShowPayOne(Player& player, int idx, const RoomType* room) = 0;
    // A recharge was credited: the recharge form's list is loaded again on its next visit, and
    // the credited form offers to convert the amount.
    virtual void RechargeCredited(int coinKind, std::int64_t amount) = 0;
    // The buy box for one catalogue entry.
    virtual void ShowBuyItem(const ShopItem& item) = 0;
    // The diamond exchange form.
    virtual void ShowExchange() = 0;
    // The coins-received popup, with an amount or a prepared text.
    virtual void ShowGetCoin(std::int64_t amount) = 0;
    virtual void ShowGetCoinText(const std::string& text) = 0;
    // A task's state changed: its row in the task form is drawn again when the form is shown.
    virtual void SetTaskItemState(const Task& task) = 0;
    // A VIP prize was granted: the VIP form is shown again with its success notice.
    virtual void VipPrizeClaimed() = 0;
    // Rewards gathered during a hand, shown one after the other.
    virtual void AddPrizeItems(const std::vector<PrizeNotice>& prizes) = 0;

    static inline HallFeatures* installed = nullptr;
    MJ_WIRING(HallFeatures, installed, eng::Need::Always);
};

}  // namespace mj
