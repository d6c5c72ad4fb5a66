#pragma once
// The settings form: music and sound volumes with their mute switches, applied to the sound
// manager at once and written to the "gameset" file when the form's close button is pressed; a
// help page with the FAQ; buttons to the policies, feedback, risk tips and account removal.
// Also the small forms those buttons open: feedback, risk tips, account removal and customer
// service. All are created once and kept.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

struct GameSet;

class UIFrmSeting : public UIFrmBase {
  public:
    eng::NodeRef Set, Help;
    eng::Ref<eng::UISlider> MusicSlider, SoundSlider;
    eng::Ref<eng::UIToggle> MusicMuteIco, SoundMuteIco;
    eng::Ref<eng::UILabel> lbContent;
    eng::Ref<eng::UIPanel> PanelContent;
    glm::vec3 ScorPos{0.0f}, ScorTextPos{0.0f};
    glm::vec2 ScorClipOffset{0.0f};

    // The volume the widget toolkit's own click sounds play at: 0 while sounds are muted. It is
    // the toolkit's own setting, which every button's click reads.
    static inline float& uiClickVolume = eng::UIButton::clickVolume;
    // That volume for a sound setting: 0 while muted, else the sound volume.
    [[nodiscard]] static float ClickVolume(const GameSet& set);

    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void MusicSliderChange();
    void MusicMuteIcoOnClick();
    void SoundSliderChange();
    void SoundMuteIcoOnClick();
    void btnCloseOnClick();
    void btnHelpOnClick();
    void btnSetOnClick();
    void btnPrivacyPolicyOnClick();
    void btnUserPolicyOnClick();
    void btnFeedbackOnClick();
    void btnRiskTipsOnClick();
    void btnAccountRemoveOnClick();
    // Sets the click volume from the game's sound settings.
    static void ApplyClickVolume();

  private:
    bool showing_ = false;  // the controls are being set from the record, not by the player
};

class UIFrmFeedback : public UIFrmBase {
  public:
    static constexpr float kTipSeconds = 2.0f;
    eng::Ref<eng::UIInput> txtFeedback;
    using UIFrmBase::Show;
    void Show() override;
    void sm_OK_click();
    void sm_close_click();
    void Req(const std::string& txt);
    void ReqCallback(int status, const std::string& msg, const std::string& text);
};

class UIFrmRiskTips : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> titleText, contentText;
    eng::Ref<eng::UIPanel> scor;
    // The form's own touch blocker, sized to the virtual screen on every show.
    eng::Ref<eng::UISprite> backCollider;
    glm::vec3 ScorPos{0.0f}, ScorTextPos{0.0f};
    glm::vec2 ScorClipOffset{0.0f};
    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void BackColliderResize();
    void btnOk();
};

class UIFrmAccountRemove : public UIFrmBase {
  public:
    static constexpr float kTipSeconds = 2.0f;
    static constexpr const char* kConfirmText =
        "尊敬的玩家您好:\n账号注销后游戏内相关金币、道具等权益将会清空，确认后将自动退出游戏，是否确认注销?"
        "\n\n"
        "如账号注销申请已提交成功，工作人员将在15天内对账号进行注销!"
        "在审核期间，您可登录游戏主动撤销账号注销。";
    eng::Ref<eng::UIToggle> agreeToggle;
    eng::Ref<eng::UIPanel> panelContent;
    // Where the conditions sit unscrolled, as the template lays them out; each Show starts there.
    glm::vec3 ContentPos{0.0f};
    glm::vec2 ContentClipOffset{0.0f};
    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void btnCloseOnClick();
    void btnSubmitOnClick();
    void Req();
    void ReqCallback(int status, const std::string& msg, const std::string& text);
    // The confirmation box's two answers.
    void Confirmed();
    void Cancelled();
};

class UIFrmKefu : public UIFrmBase {
  public:
    void sm_btnClose_click();
};

}  // namespace mj
