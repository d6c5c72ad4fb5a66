#pragma once
// The payment channels and the order hand-over: the channel form, whose buttons come from the
// control line's channel list, and the one-item recharge offer that other forms open when the
// player lacks coins. The order itself is asked in pay_order.cpp; the client stores nothing of
// it, and learns of the payment only when the server credits it.

#include <cstdint>
#include <string>
#include <vector>

#include "data/room.h"
#include "engine/io/record.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class Player;

// One channel button, a component in the channel form's template.
class PayChannel : public eng::Component {
  public:
    static constexpr std::int32_t PAY_SP_IAP = 1001;
    static constexpr std::int32_t PAY_SP_ZZF = 1002;  // aggregated: two sub-channels, two buttons
    static constexpr std::int32_t PAY_SP_WX = 1003;
    static constexpr std::int32_t PAY_SP_ZZF_SUB_WX = 1;
    static constexpr std::int32_t PAY_SP_ZZF_SUB_ZFB = 2;
    static constexpr const char* PAY_SP_IAP_ICO = "iap";
    static constexpr const char* PAY_SP_WX_ICO = "wx";
    static constexpr const char* PAY_SP_ZFB_ICO = "zfb";

    std::int32_t type = 0;
    std::int32_t subType = 0;
    eng::Ref<eng::UISprite> ico;

    // The button's picture for a channel and sub-channel: "pay/<word>", or "pay/" itself for a
    // channel this client has no picture of.
    [[nodiscard]] static std::string PictureOf(std::int32_t type, std::int32_t subType);
    void ShowButton();
    void btnbuy();
};

class UIFrmPayChannel : public UIFrmBase {
  public:
    static constexpr glm::vec2 kClipOffset{-1.0f, 217.4f};

    [[nodiscard]] static UIFrmPayChannel* Self() { return self_.get(); }

    eng::NodeRef Scor;
    std::vector<eng::Ref<PayChannel>> PayChannelList;

    using UIFrmBase::Show;
    void Init() override;
    void Show() override;
    // Back to the recharge form.
    void close();
    // Hides every channel button.
    void Reset();

  private:
    static inline eng::Ref<UIFrmPayChannel> self_;
};

struct PayGetOrderData {
    std::string order;
    std::string sp_conf;
};
MJ_RECORD(PayGetOrderData, order, sp_conf)

struct PayGetOrderRet {
    std::int32_t status = 0;
    std::string msg;
    PayGetOrderData data;
};
MJ_RECORD(PayGetOrderRet, status, msg, data)

// The small prompt that leads a player short of coins to the recharge form.
class UIFrmPayOne : public UIFrmBase {
  public:
    static constexpr float kScale = 1.1f;
    // Who opened it: below kFromShop the player was short of coins for a room or at the table.
    static constexpr int kShortOfCoins = 0, kFromShop = 2, kQuickRecharge = 3;

    [[nodiscard]] static UIFrmPayOne* Self() { return self_.get(); }

    Player* myplayer = nullptr;
    std::optional<RoomType> curroom;
    int showidx = 0;
    int lastUid = 0;
    eng::NodeRef adTips;

    using UIFrmBase::Show;
    void Init() override;
    void Show(Player& player, int idx, const RoomType* room);
    void buyld();
    void payResult() { sm_close(); }
    void sm_close();

  private:
    static inline eng::Ref<UIFrmPayOne> self_;
};

}  // namespace mj
