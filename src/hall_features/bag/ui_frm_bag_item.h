#pragma once
// The bag: the player's items in a grid of at least 20 slots, five to a row, what the selected
// item is (with the expiry date of timed items) and its use through the game server (2/74). Using
// a timed item of the car kind makes it the player's car. Slots are made on demand and kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/res_helper.h"
#include "engine/core/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIBagItem : public eng::Component {
  public:
    static constexpr const char* BackNameSel = "shop/slot_selected";
    static constexpr const char* BackNameUnSel = "shop/slot";

    static constexpr const char* kAniFrames = "rewards/sparkle_";
    static constexpr int kAniFrameCount = 4;
    static constexpr float kAniFramesPerSecond = 6.0f;

    eng::Ref<eng::UISprite> back;
    eng::Ref<eng::UITexture> itemico;
    eng::Ref<eng::UILabel> itemCount;
    eng::Ref<eng::UISprite> Ani;  // the sparkle over a slot that holds an item
    std::optional<ItemSrc> mItemSrc;
    IconWatch IsAddEvent;

    // A slot with an item was clicked.
    static inline eng::Event<UIBagItem&> eventSelectItem;

    void ShowItem(const ItemSrc* item);
    void SelectItem();
    void unSelectItem();

  private:
    void PlayAni(bool on);
    eng::Tween aniTween_;
};

class UIFrmBagItem : public UIFrmBase {
  public:
    static constexpr float BeginItemPosX = 33, BeginItemPosY = -40, ItemWidth = 66, ItemHeight = 63;
    static constexpr int MaxItemCount = 20, kPerRow = 5;
    static constexpr int kTimed = 3;
    static constexpr const char* kSlotTemplate = "UIPrefabs/Bag/BagItem";

    eng::Ref<eng::UILabel> lbItemInfo;
    eng::NodeRef bagItemRoot;
    eng::NodeRef btnUse;
    std::vector<eng::Ref<UIBagItem>> ListBagItem;
    bool IsAddEvent = false;
    eng::Ref<UIBagItem> mCurrSelectItem;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show() override;
    void btnUseOnClick();
    void btnCloseOnClick() { Hide(); }

    // What the selected item is; t is the server clock.
    [[nodiscard]] static std::string ItemText(const ItemSrc& item, std::int32_t t, std::int32_t carInUse);
    [[nodiscard]] static bool CanUse(const ItemSrc& item, std::int32_t t);

  private:
    void OnSelect(UIBagItem& slot);
    void OnUsed(int ret, int itemid, const std::string& desc);
    eng::SubscriptionId selectSub_ = 0, usedSub_ = 0;
};

class UIFrmExchange : public UIFrmBase {
  public:
    static constexpr int kDiamond = 1, kCoin = 0;
    static constexpr int kExchanged = 1;

    eng::Ref<eng::UIInput> diamondInput;
    eng::Ref<eng::UILabel> curDiamondNum, diamondDesc, desc;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show() override;
    void btnOK();
    void btnMax();
    void btnClose() { Hide(); }

  private:
    void OnExchanged(int ret, const std::string& text);
    eng::SubscriptionId exchangeSub_ = 0;
};

}  // namespace mj
