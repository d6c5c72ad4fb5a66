#pragma once
// The VIP prize form (per level: the daily prize, the progress towards the next level and the
// claim button of the player's own level) and the three reward popups: the coins received with
// their falling coins, the queued prize popup for rewards gathered during a hand, and the VIP
// prize result. The forms are made once and kept; the coin sprites are reused by later rains.

#include <cstdint>
#include <deque>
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
#include "hall_features/form_parts.h"
#include "ui/form/ui_frm_base.h"
#include "ui/lobby/hall_features_link.h"

namespace mj {

class UIFrmVipPrize : public UIFrmBase {
  public:
    static constexpr const char* kClaimSprite = "skin/button_gold";
    static constexpr const char* kClaimedSprite = "skin/button_grey";
    static constexpr const char* kClaim = "领取";
    static constexpr const char* kClaimed = "已领取";
    static constexpr const char* kClaimOk = "领取成功";
    static constexpr int kPrizeCells = 4;

    std::vector<eng::Ref<eng::UIToggle>> mUIToggle;
    eng::Ref<eng::UILabel> lbNextVipDesc, lbNextVipVal;
    std::vector<eng::NodeRef> btnPrizeArr;
    eng::Ref<eng::UISlider> sliVipProgress;
    eng::NodeRef prizeContent;
    static inline std::optional<std::string> nextVipDesc;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show() override;
    void UIToggleCheck();
    void btnPrizeOnClick();
    void btnRechargeOnClick();
    void btnClose() { Hide(); }
    void ShowResult();
    // Level k of the table: the prize page, the progress and the claim buttons.
    void ShowLevel(int k);
    void ShowPrizePage(const Vip* level);

  private:
    void SetClaimButtons();
    eng::SubscriptionId detailSub_ = 0;
    const Vip* page_ = nullptr;  // the level the prize page shows
    IconWatch icons_;
};

class UIFrmVipPrizeResult : public UIFrmBase {
  public:
    std::vector<eng::Ref<eng::UITexture>> ItemIco;
    std::vector<eng::Ref<eng::UILabel>> lbNum;
    eng::Ref<eng::UISprite> UISpriteLevel;

    using UIFrmBase::Show;
    void Init() override;
    void ShowResult(const std::vector<PrizeItem>& prizes, int level);
    void btnClose() { Hide(); }

  private:
    void ShowIcons();
    CentredRow row_;
    std::vector<PrizeItem> prizes_;
    IconWatch icons_;
};

class UIFrmGetCoin : public UIFrmBase {
  public:
    static constexpr int kCoins = 100;
    static constexpr float kFlight = 0.35f;
    static constexpr float kStartY = 220.0f;

    eng::Ref<eng::UILabel> msg;
    eng::NodeRef baseImg, transRoot;
    std::vector<eng::NodeRef> coinArr;
    bool brainAni = false;
    std::string msgInit;

    using UIFrmBase::Show;
    void Init() override;
    void Show(std::int64_t amount);
    void ShowText(const std::string& text);
    void hideDone() override;
    void sm_close_click() { Hide(); }

    // Coins made by the running rain, for tests.
    [[nodiscard]] int CoinsMade() const { return made_; }

  private:
    void ResetRain();
    eng::Task Rain();
    void Coin(int n, int depth, int range, int height);
    int made_ = 0;
};

struct PrizePopupEntry {
    std::string title;
    IconPicture Txt;  // none while the icon of itemid is still downloading
    std::string desc;
    std::int32_t itemid = 0;  // what the prize gives: an item id, or 10000 + a coin kind
};

class UIPrizeItem : public UIFrmBase {
  public:
    static constexpr float kGrowSeconds = 0.1f, kShrinkSeconds = 0.2f;
    static constexpr float kGrownScale = 1.2f;

    eng::Ref<eng::UILabel> lbTitle, lbDesc;
    eng::Ref<eng::UITexture> Texture;
    eng::Tween PrizeItemAni;

    static inline eng::Ref<UIPrizeItem> Self;
    // Popups still to show, the newest UIManage::kPrizePopupsKept kept (the reason is there).
    static inline std::deque<PrizePopupEntry> PrizeList;

    void Init() override;
    static void AddPrizeItem(const std::vector<PrizePopupEntry>& items);
    using UIFrmBase::Show;
    void Show(const PrizePopupEntry& entry);
    void btn_OnClick();

  private:
    std::int32_t shownId_ = 0;  // the prize the popup shows
    IconWatch icons_;
};

}  // namespace mj
