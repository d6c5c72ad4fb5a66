#pragma once
// The daily gift bag offer: what one advert gives today and what it is worth; OK asks once more
// and then plays the advert. And the lobby's picture advertisement, whose picture opens its page
// with the player's signed identity appended.

#include <array>
#include <memory>
#include <string>

#include "data/res_helper.h"
#include "engine/ui/label.h"
#include "hall_features/form_parts.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UISprite;
class UITexture;
class Texture;
}  // namespace eng

namespace mj {

struct AdGetConfInfo;

class UIFrmAdDailyGiftBag : public UIFrmBase {
  public:
    static constexpr int kSlots = 4;
    static constexpr int kPictureWidth = 45;
    static constexpr int kFrameTurn = 45;  // the frames stand as diamonds

    std::array<eng::Ref<eng::UILabel>, kSlots> GiftLb;
    std::array<eng::Ref<eng::UITexture>, kSlots> GiftTex;
    eng::Ref<eng::UILabel> rmb;

    static inline UIFrmAdDailyGiftBag* Self = nullptr;

    using UIFrmBase::Show;
    // Fills a slot per reward in the order given; rewards beyond the slots are left out.
    void Show(const AdGetConfInfo& confInfo);
    void sm_ok();
    void sm_close();
    void Init() override;
    void OnDestroy() override;

  private:
    CentredRow row_;
    std::array<std::int32_t, kSlots> shownIds_{};
    IconWatch icons_;
};

class UIFrmAds : public UIFrmBase {
  public:
    eng::Ref<eng::UITexture> imgAds;
    std::string curradsUrl;
    bool haveload = false;

    // The picture and its page; no picture changes nothing.
    void SetAds(std::shared_ptr<eng::Texture> img, const std::string& url);
    // Shown only once a picture is set.
    void Show() override;
    void sm_ads_click();
    void sm_close_click();

    // The page with the player's identity: uid, game id, channel, time, check value, platform.
    [[nodiscard]] static std::string AdsLink(const std::string& url, std::int32_t uid, std::int32_t now);
};

void RegisterAdForms();

}  // namespace mj
