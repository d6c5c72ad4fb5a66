#pragma once
// The treasure-box panel at the table and its prize cards. While the box counts, the cards show
// the prizes face up (and the refresh button buys a new list); once it can be opened they turn
// into closed boxes, one of which the player picks. The reward scene then shows the box shaking
// open over the cards, and the other cards reveal what they held.
//
// Made once from its template, kept under the table's frame and switched on and off; not a form.
// Everything it shows it reads from BaoXiangManager, and every request goes through it.
// The number of cards is fixed by the first prize list; a longer list shows only that many.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/tween/tween.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"

namespace eng {
class UILabel;
class UISprite;
class UITexture;
class UISlider;
class UIButton;
}  // namespace eng

namespace mj {

class UIBaoXiangItem : public eng::Component {
  public:
    static constexpr float MAX_WIDTH = 90.0f;
    static constexpr float kFramesPerSecond = 8.0f;
    static constexpr int kFrames = 4;

    eng::Ref<eng::UILabel> PrizeNameLabel;
    eng::Ref<eng::UILabel> PrizeNumLabel;
    eng::Ref<eng::UITexture> PrizeIconTexture;  // the prize's picture
    eng::Ref<eng::UISprite> PrizeIconSprite;    // the closed box
    eng::Ref<eng::UIButton> btnPrizeItem;
    eng::Ref<eng::UISprite> btnBg;
    eng::Ref<eng::UILabel> btnLabel;
    eng::Ref<eng::UISprite> wpsx;  // shine over a prize
    eng::Ref<eng::UISprite> bxtx;  // sparkle over a closed box
    int Idx = -1;

    void Show(int idx, const BaoXiangBoxPrize& boxPrize, bool isDone, bool showAni = false);
    void Reset();
    void SetBtnState(bool enable);
    void OnClick();
    void ShowDetail();

  private:
    void Play(const eng::Ref<eng::UISprite>& sprite, const char* stem, eng::Tween& tween);
    eng::Tween wpsxAni, bxtxAni;
};

class UIFrmBaoXiang : public eng::Component {
  public:
    static constexpr float BgSpriteHeightNotNone = 440.0f;
    static constexpr float BgSpriteHeightDone = 320.0f;
    static constexpr float BgSpriteYDone = 70.0f;
    static constexpr float kCloseBelowTop = 20.0f;
    static constexpr float ItemScale = 0.9f;
    static constexpr float kItemWidth = 210.0f, kItemGap = 10.0f;
    static constexpr float kGlowTurnSeconds = 10.0f;
    static constexpr int kMaxBoxPicture = 5;
    static constexpr const char* kReadyTitle = "请选择您要开启的宝箱";
    static constexpr const char* kOpenFirst = "请开启宝箱后，再进行刷新！";
    static constexpr float kOpenFirstSeconds = 2.0f;

    eng::Ref<eng::UISprite> BgBackCollider;
    eng::Ref<eng::UISprite> BgSprite;
    eng::Ref<eng::UILabel> TitleLabel;
    eng::NodeRef PrizeList;
    eng::NodeRef BtnRefresh;
    eng::Ref<eng::UILabel> RefreshLabel;
    eng::Ref<eng::UISlider> BoxProgress;
    eng::Ref<eng::UILabel> ProgressLabel;
    eng::NodeRef Mask;
    eng::NodeRef RewardContent;
    eng::Ref<eng::UISprite> RewardBackCollider;
    eng::Ref<eng::UISprite> rewardBox;
    eng::Ref<eng::UISprite> rewardGuang;
    eng::Ref<eng::UITexture> rewardItem;
    eng::Ref<eng::UILabel> rewardItemDesc;
    eng::NodeRef rewardBtnOk;
    eng::NodeRef DetailContent;
    eng::Ref<eng::UISprite> DetailBackCollider;
    eng::Ref<eng::UILabel> DetailItemName;
    eng::Ref<eng::UITexture> DetailItemIcon;
    eng::Ref<eng::UILabel> DetailDesc;

    std::string titleTxt;  // "{0}": hands still missing
    float ItemWidth = kItemWidth * ItemScale;
    float ItemGap = kItemGap * ItemScale;
    std::vector<eng::Ref<UIBaoXiangItem>> ItemList;
    int rewardIdx = -1;
    std::optional<BaoXiangBoxPrize> rewardBoxPrize;
    int rewardRoomId = 1;
    bool refreshing = false;

    void SetParent(eng::Node* parent);
    void Show();
    void Hide();
    void btnClose() { Hide(); }
    void ShowCallback() { ShowCallback(false); }
    void ShowCallback(bool showAni);
    void ShowProgress();
    // The background at a height and height position, its close button on its top edge.
    void LayBackground(float height, float y);
    void ShowItem(bool showAni = false);
    void ShowReward(int idx, const BaoXiangBoxPrize& boxPrize);
    void btnRewardOK();
    void HideReward();
    void btnRefresh();
    void RefreshCallback(int ret, const std::string& msg);
    void ShowDetail(int idx);
    void btnCloseDetail();
    void btnOkDetail();
    void BackColliderResize(eng::UISprite* backCollider);

    // The card positions for n cards, for layout and tests.
    [[nodiscard]] static float CardX(int i, int n, float step);
    // The box picture number of a room index: roomid + 1, at most 5.
    [[nodiscard]] static int BoxNumber(int roomid);

    void Awake() override;

  private:
    void setRewardItem(bool isOpen);
    void setMainItemList();
    void BuildSequence();
    eng::Tween Shake(eng::Node* n, glm::vec3 strength, float seconds);

    std::optional<eng::Sequence> mySequence;
    eng::Tween guangTween;
    glm::vec3 rewardBoxHome{0.0f};
};

void RegisterBaoXiangPanel();

}  // namespace mj
