#pragma once
// The recharge form: two tabs, the recharge amounts as tiles from the pay list and one card per
// VIP level, with the player's diamonds, coins and progress towards the next VIP level. Choosing
// an amount starts the payment (pay_order.cpp): the channel form, or the host's own channel.
//
// The form is made once and kept; the tiles, the cards and the pay list live for the rest of the
// run. The list is loaded on the first visit to the amounts tab, again for another player, and
// again once it is empty (after a credited recharge, or a load that brought nothing). A load that
// fails says so in the message box; the tab stays empty.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "hall_features/pay/pay_list.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

struct Vip;

// One amount tile, a component of a tile template.
class PayItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbld, lbrmb, lbdesc;
    eng::NodeRef flg, flg2;  // the first-purchase badge and the note badge
    std::optional<money> tempval;
    int templateNumber = 0;  // which template it was made from

    // Shows the amount; none hides the tile.
    void ShowItem(const money* m);
    void btnbuy();
};

// One VIP card.
class VipItem : public eng::Component {
  public:
    void ShowItem(const Vip& v);
};

class UiFrmPay : public UIFrmBase {
  public:
    static constexpr const char* kPayItemTemplate = "UIPrefabs/PayItems/PayItem";
    static constexpr const char* kVipItemTemplate = "UIPrefabs/VipItem";
    static constexpr float kLoadSeconds = 10.0f;
    static constexpr float kTileScale = 0.9f;
    static constexpr float kFirstRowY = -70.0f;
    static constexpr int kTilesPerRow = 4;
    static constexpr int kTypeNone = 0, kTypeAmounts = 1, kTypeVip = 2;
    static constexpr const char* kFirstRechargeHint = "首充奖励双倍钻石";
    static constexpr const char* kRemoveAdHint = "充值任意金额，永久去除广告";
    static constexpr const char* kPayClosed = "此功能暂未开放";
    // Said when the amounts could not be had: no answer, a refusal, a time-out or a list that
    // cannot be read.
    static constexpr const char* kListNotFetched = "充值列表获取失败，请稍后再试";
    // Said when no order could be had for the chosen amount.
    static constexpr const char* kOrderNotHad = "订单获取失败，请稍后再试";

    // The form as last shown; null before.
    [[nodiscard]] static UiFrmPay* Self() { return self_.get(); }

    eng::Ref<eng::UILabel> lbNextVipDesc;
    static inline std::optional<std::string> nextVipDesc;
    std::vector<eng::Ref<PayItem>> payitems;
    std::vector<eng::Ref<VipItem>> vipitems;
    eng::NodeRef Scor1, Scor2, root1, root2;
    glm::vec2 ScorOffset{0.0f};
    eng::Ref<eng::UISlider> sliVipProgress;
    eng::Ref<eng::UILabel> lbLaiDou, lbMoney, lbvip;
    std::vector<eng::Ref<eng::UIToggle>> ToggleTypes;
    money PayRmb;
    std::int32_t PaySp = 0, PaySpSub = 0;
    std::int32_t lastUid = 0;
    int CurrType = kTypeNone;
    eng::NodeRef CurrScor;
    glm::vec3 VipItemGap{200.0f, -20.0f, -300.0f};
    glm::vec3 PayItemGap{170.0f, 175.0f, -255.0f};
    eng::Ref<eng::UILabel> adTips;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show() override;
    void OnCheck();
    void close() { Hide(); }
    void buyld(const money& m);
    // An operation for the template: the busy tip, and the amount's gift bag noted on the label.
    void payResult();
    // Forgets the loaded list, so that the next visit loads it again.
    void Reset();

    // ---- the payment (pay_order.cpp) ----
    // Starts the payment of Self's PayRmb: the channel form, or the host's channel.
    static void Pay();
    // Asks the web API for an order and hands it to the host; an order that cannot be had is told
    // in the message box (the server's words for a refusal), and the player may choose again.
    void DoPay(const std::string& custom = {});

    // The tab shown: 1 amounts, 2 VIP cards (others nothing); the tiles laid out from the list.
    void ShowTab(int type);
    void ShowPayItems();
    void ShowVipProgress();
    // Whether a pay-list download is running.
    [[nodiscard]] bool Loading() const { return loading_; }

  private:
    void ShowBalances();
    void LoadPayList();
    // Tells the player, while the amounts tab is shown, that its list could not be had.
    void ListNotFetched();
    void ShowVipItems();
    static inline eng::Ref<UiFrmPay> self_;
    bool loading_ = false;
    eng::SubscriptionId coinsSub_ = 0, detailsSub_ = 0;
};

}  // namespace mj
