#pragma once
// The login choice: WeChat, QQ or account buttons as the channel settings allow, and the consent
// toggle for the user licence and the privacy policy, stored at once and, where the deployment
// asks for it, required before any login. It hides itself once the login server accepts.

#include "engine/core/event.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
class UIToggle;
}

namespace mj {

class UIFrmLoginSel : public UIFrmBase {
  public:
    static constexpr const char* CHECK_PRIVACY_POLICY = "CHECK_PRIVACY_POLICY";
    static constexpr const char* kConsentTip = "请同意并勾选下方的用户许可协议和隐私政策，即可进入游戏哦";
    static constexpr float kConsentTipSeconds = 2.0f;

    eng::NodeRef btnWx, btnQq, btnAccount, privacyPolicy;
    eng::Ref<eng::UIToggle> privacyPolicyToggle;

    void Show() override;
    // The channel-account login follows when consent is given.
    void Show(bool isAutoLogin);
    void Init() override;
    void ShowBtn(bool isShow);
    [[nodiscard]] bool CheckPrivacyPolicy();

    void btnWx_click();
    void btnQq_click();
    void btnAccount_click();
    void OnCheckPrivacyPolicy();

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::SubscriptionId loginSub_ = 0;
    bool filling_ = false;  // the toggle is being set from the stored value, not by the player
};

}  // namespace mj
