#pragma once
// uiGameOper: the row of claim buttons over the local hand (show hand, pung, kong, hu, pass), the
// only sender of claim requests besides the own discard. It shows the hand analysis' offers as it
// finds them and never decides what is legal. It also owns the kong selector, the three ready
// panels, a one-line message and an error label.
//
// A scene component of the table HUD; Self() is the instance.

#include <array>
#include <cstdint>
#include <vector>

#include "data/player.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table/tile_object.h"
#include "table_hud/hud_self.h"
#include "table_hud/operation_bar/offer_layout.h"

namespace mj {

class uiGameOper : public eng::Component, public HudSelf<uiGameOper> {
  public:
    static constexpr float kClaimSeconds = 8.0f;
    static constexpr float kSelectorExtraSeconds = 5.0f;
    static constexpr float kMessageSeconds = 1.5f;
    static constexpr float kErrorDelay = 2.0f, kErrorFade = 1.0f;
    static constexpr int kReadyTiles = 9;
    static constexpr int kSeats = 3;

    // Template references.
    eng::NodeRef objBtnArr;
    std::array<eng::NodeRef, OperButton::kAll> gameBtnArr;
    eng::NodeRef objSelectShow;
    std::vector<eng::Ref<Majiang>> operPaiArr;
    std::array<eng::Ref<eng::UISprite>, 2> operBack;
    std::array<eng::NodeRef, kSeats> objTingShow;
    std::array<std::array<eng::Ref<Majiang>, kReadyTiles>, kSeats> tingPaiArr;
    std::array<std::array<eng::Ref<eng::UILabel>, kReadyTiles>, kSeats> paiNumArr;
    std::array<std::array<eng::Ref<eng::UISprite>, 2>, kSeats> tingBack;
    std::array<eng::NodeRef, kSeats> TingArr;
    eng::NodeRef message;
    eng::Ref<eng::UILabel> messageLabel;
    eng::Ref<eng::UILabel> errTipsTxt;
    eng::Ref<eng::UILabel> liangdao;
    eng::NodeRef objDqueShow;
    float offsetX = -94.0f;

    bool flgNeedSendGuo = false;

    // Waits out a pending win query, then shows the offers as they stand. flgdachu: the offers
    // answer another seat's tile (or the last draw), so no offer means a pass, and the claim
    // countdown runs. A Hide or a newer check while waiting drops this one: its offers are stale.
    void CheckOper(bool flgdachu, std::uint8_t val);
    void checkOper(const std::vector<PlayerOper>& pop) { ShowOper(pop); }
    void ShowOper(const std::vector<PlayerOper>& ret);
    void Hide();
    void Init();
    void HideOper();
    void HideOperSelect();
    void HideAllTing();
    void HideShowTing(int idx);
    void ShowTingBtn(bool val);
    // Fills a ready panel with a seat's waiting tiles (at most nine); an empty list hides it.
    void showTingArr(const std::vector<std::uint8_t>* tArr, int lidx);
    void showMessage(const std::string& msg);
    void ShowTipsErr();
    // The claim countdown ran out: as the pass button.
    void DaojishiOver() { sm_guo_click(); }

    // Buttons.
    void sm_guo_click();
    void sm_peng_click();
    void sm_gang_click();
    void sm_chi_click();
    void sm_hu_click();
    void sm_Liangdao_click();
    void sm_Anpu_click();
    void sm_peng_MouseIn();
    void sm_gang_MouseIn();
    void sm_chi_MouseIn();
    void sm_Btn_MouseOut();
    void sm_Ting_MouseIn();
    void sm_Tingp1_MouseIn();
    void sm_Tingp2_MouseIn();
    void sm_Ting_MouseOut();
    void sm_Ting_MouseClick();
    // A selector tile's event: way MjWay::kClick takes its offer, kSelect and kDeselect highlight it.
    void OperPai_Click(Majiang* tile, int way);

    [[nodiscard]] bool ButtonShown(int index) const;

    void Awake() override;

  private:
    eng::Task WaitAndShow(bool flgdachu, std::uint64_t generation);
    eng::Task HideMessageLater();
    void SetButton(int index, bool on);
    void Send(const PlayerOper& o, std::uint8_t pai);
    void showOperSelect(const std::vector<int>& idxs, bool operchi);
    void PickSingleOrSelect(bool chow);
    void HoverSingle(bool chow);
    void ShowTingFor(int seat);
    std::uint64_t generation_ = 0;
    eng::TaskId checkTask_ = 0;
    eng::TaskId messageTask_ = 0;
};

void RegisterOperationBar();

}  // namespace mj
