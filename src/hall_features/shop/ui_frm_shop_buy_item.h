#pragma once
// The buy box for one catalogue entry: the count in steps, the list price, and the purchase over
// the game-server connection (2/76) or the web purchase, as the entry says. One purchase at a
// time: further presses wait for its answer, or for a lost connection, which brings none.
// The result popup shows a success; a refusal for coins offers a recharge.

#include <cstdint>
#include <optional>
#include <string>

#include "data/catalogue.h"
#include "data/res_helper.h"
#include "engine/core/event.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmShopBuyItem : public UIFrmBase {
  public:
    static constexpr int kMaxCount = 1000;
    static constexpr int kServerOk = 1;  // 2/76's success
    static constexpr int kNeedsRecharge = 101;

    eng::Ref<eng::UILabel> lbName, lbDesc, lbMyCoin, lbUnitPrice, lbAllPrice, lbVipPriceTitle, lbVipPrice,
        lbVipTip, lbResult;
    eng::Ref<eng::UISprite> lbVipTipStar;
    eng::Ref<eng::UIInput> InputCount;
    eng::Ref<eng::UITexture> TextItem;
    eng::NodeRef NoVip;
    std::optional<ShopItem> mShopItem;
    std::string coinName;
    int BuyCount = 0;
    bool IsBuying = false;
    int VipLevel = 0;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void ShowBuyItem(const ShopItem& e);
    void btnAdd();
    void btnSub();
    void btnBuyItem();
    void btnClose() { Hide(); }

    // The purchase's answer: result 0 success, else the server's code, with its text.
    void BuyResult(int result, const std::string& text, int itemid, int count, int coinKind);

    static constexpr int kItemIconSize = 70;
    static constexpr int kGradeFrameSize = 80;

  private:
    void ShowCount();
    eng::SubscriptionId buySub_ = 0, closeSub_ = 0;
    IconWatch icons_;
};

class UIFrmBuyResult : public UIFrmBase {
  public:
    static constexpr int kIconSize = 60;
    eng::Ref<eng::UILabel> lbName, lbDesc;
    eng::Ref<eng::UITexture> UITextureItem;
    std::optional<ShopItem> shown;

    using UIFrmBase::Show;
    void Init() override;
    void Show(const ShopItem& item, int count, int coinKind, std::int64_t amount, const std::string& text);
    void HiddenBuyResult() { Hide(); }

  private:
    IconWatch icons_;
};

}  // namespace mj
