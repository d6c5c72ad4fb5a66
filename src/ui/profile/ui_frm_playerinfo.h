#pragma once
// The profile card of the signed-in player: head, nick, id, sex, VIP badge, rank medal and stars,
// three coin counts, charm, win rate, signature, received gifts and the car in use. An edit menu
// opens the five small edit forms (edit_forms.h); every edit goes to the server through the form
// manager, which refreshes this card when it is open.
//
// Created once and kept. Opening it hides the ticker and the menu bar; closing it brings the hall
// back.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "data/res_helper.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class Player;

class UIFrmPlayerinfo : public UIFrmBase {
  public:
    static constexpr int kGiftSlots = 4;
    static constexpr int kStars = 5;
    static constexpr int kCarSize = 80, kCarFrame = 85;
    static constexpr float kMenuStep = 60.0f;
    static constexpr float kMenuPadding = 10.0f;

    eng::Ref<eng::UILabel> lbUID, lbNick, lbSex, lbMeili, lbWinRate, carTime;
    std::array<eng::Ref<eng::UILabel>, 3> lbCoinNum;  // coin kinds 0, 1 and 5
    eng::Ref<eng::UISprite> lbVipLV, icoMeili, icoBaseLV;
    std::array<eng::Ref<eng::UISprite>, kStars> icoLvStar;
    eng::Ref<eng::UIInput> lbSigntxt;
    eng::Ref<eng::UISprite> imgHead;
    eng::Ref<eng::UITexture> imgHead_web;
    std::array<eng::Ref<eng::UILabel>, kGiftSlots> lbGiftNum, lbGiftName;
    std::array<eng::NodeRef, kGiftSlots> giftSlots;
    std::array<eng::Ref<eng::UITexture>, kGiftSlots> icoGiftArr;
    std::array<std::int32_t, kGiftSlots> giftIds{};  // the gift each slot shows
    eng::NodeRef btnArrRoot;
    eng::NodeRef carRoot;
    eng::NodeRef carTrans;         // where the car objects stand
    ResHelper::CarObjects carArr;  // the car objects made so far, by car id
    eng::Ref<eng::UILabel> carName;

    // Hides the ticker and the menu bar, then shows the card for p.
    static void Open(Player& p);
    // Refreshes the card when it is shown, after an edit or a change of the car.
    static void RefreshIfShown();

    void Init() override;
    using UIFrmBase::Show;
    void Show(Player& player);
    void ShowBtnArr();
    // Hiding the card, for whatever reason, brings the menu bar and the ticker back.
    void hideDone() override;

    void sm_btn0_click();
    void sm_btn1_click();
    void sm_btn2_click();
    void sm_btn3_click();
    void sm_btn4_click();
    void sm_CloseClick();
    void sm_Login_click();
    void sm_Bag_click();
    void sm_car_click();

    // The win rate shown: wins / (wins + losses), 0 without games, as a percentage with two
    // decimals ("75.00%").
    [[nodiscard]] static std::string WinRateText(std::int64_t wins, std::int64_t losses);
    // How many stars show for growth points: 1 to 5.
    [[nodiscard]] static int StarCount(std::int64_t growth);

  private:
    void ShowCar(Player& p);
    IconWatch icons_;
};

}  // namespace mj
