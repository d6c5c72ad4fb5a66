#pragma once
// The shop: the entries of the first catalogue page with ShopID 1 or 2, two to a row, filled one
// entry a frame with dragging off until the page is complete; each opens the buy box. Entry
// objects are made once and reused by later fills. The form is made once and kept.

#include <cstdint>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/res_helper.h"
#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

// One shop entry, a component of the entry template.
class UIShopItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbName, lbDesc, lbCoin;
    static constexpr int kIconSize = 60;
    eng::Ref<eng::UITexture> TexIco;
    eng::Ref<eng::UISprite> TexCoin;
    ShopItem shopItem;
    IconWatch IsAddEvent;  // the entry's icon, when it arrives after the entry was filled

    void Init(const ShopItem& item);
    void BtnBuy_OnClick();
};

class UIFrmShop : public UIFrmBase {
  public:
    static constexpr float kScale = 0.9f;
    static constexpr float kEntryScale = 0.88f;
    static constexpr float kLeftX = -50.9f, kRightX = 308.2f;
    static constexpr float kFirstRowY = 123.0f, kRowStep = 111.0f;
    static constexpr int kItemShop = 1, kGiftShop = 2;

    eng::NodeRef PrebShopItem;  // unused: entries come from the template below
    static constexpr const char* kEntryTemplate = "UIPrefabs/Shop/ShopItem";
    eng::NodeRef itemRoot;
    std::vector<eng::Ref<UIShopItem>> itemList;
    bool IsShowing = false;
    eng::Ref<eng::UILabel> coin, diamond;
    float ItemRootPosX = 0, ItemRootPosY = 0, ItemRootClipOffsetX = 0, ItemRootClipOffsetY = 0;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;
    void OnDisable() override;
    void btnClose();
    void sm_bag_click();
    void ShowBuyItemResult(const ShopItem& item, int count, int coinKind, std::int64_t amount,
                           const std::string& text);
    // The coin labels from the local player.
    void ShowCoins();

  private:
    eng::Task Fill();
    void DragEffect(bool on);

    eng::SubscriptionId coinsSub_ = 0;
};

}  // namespace mj
