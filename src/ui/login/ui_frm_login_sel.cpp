/*
 * Offers the login buttons the deployment allows and holds each of them back until the player has
 * consented, where consent is required. ShowBtn lays out the row and loads the stored consent into
 * the toggle; the button handlers pass through CheckPrivacyPolicy before they call Plugins or open
 * the account form. OnCheckPrivacyPolicy stores a change made by the player, and filling_ keeps it
 * quiet while ShowBtn sets the toggle itself. An accepted login hides the form through
 * event_Login.
 */
#include "ui/login/ui_frm_login_sel.h"

#include "data/game_config.h"
#include "engine/io/settings.h"
#include "engine/ui/controls.h"
#include "net/message_logic.h"
#include "platform/plugins.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_helper.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/policy_forms.h"
#include "ui/login/ui_frm_login_account.h"

namespace mj {

void RegisterForm_UIFrmLoginSel() {
    [[maybe_unused]] static const bool done = UIFrmBase::RegisterForm<UIFrmLoginSel>(
        "UIFrmLoginSel",
        [](UIFrmLoginSel& f, eng::FieldReader& r) {
            r.Child("btnWx", f.btnWx, "btnWx");
            r.Child("btnQq", f.btnQq, "btnQq");
            r.Child("btnAccount", f.btnAccount, "btnAccount");
            r.Child("privacyPolicy", f.privacyPolicy, "privacyPolicy");
            r.Child("privacyPolicyToggle", f.privacyPolicyToggle, "privacyPolicy/toggle");
        },
        {{"btnWx_click", &UIFrmLoginSel::btnWx_click},
         {"btnQq_click", &UIFrmLoginSel::btnQq_click},
         {"btnAccount_click", &UIFrmLoginSel::btnAccount_click},
         {"OnCheckPrivacyPolicy", &UIFrmLoginSel::OnCheckPrivacyPolicy},
         {"ShowPrivacyPolicy", &UIFrmLoginSel::ShowPrivacyPolicy},
         {"ShowUserPolicy", &UIFrmLoginSel::ShowUserPolicy},
         {"ShowAgeLimitPolicy", &UIFrmLoginSel::ShowAgeLimitPolicy}});
}

// The handler captures this, so it must be unsubscribed in OnDestroy.
void UIFrmLoginSel::Awake() {
    loginSub_ = net::MessageLogic::event_Login.Subscribe([this](int ret, Player&, const std::string&) {
        if (ret == net::LoginRet::kAccepted || ret == net::LoginRet::kAcceptedToo) Hide();
    });
}

void UIFrmLoginSel::OnDestroy() {
    net::MessageLogic::event_Login.Unsubscribe(loginSub_);
}

void UIFrmLoginSel::Init() {
    UIFrmBase::Init();
    ShowBtn(false);
}

void UIFrmLoginSel::Show() {
    UIFrmBase::Show();
    ShowBtn(true);
}

void UIFrmLoginSel::Show(bool isAutoLogin) {
    // Must come first: it loads the stored consent into the toggle that the next line reads.
    // Without consent the form simply stays open, with no tip.
    Show();
    if (privacyPolicyToggle && privacyPolicyToggle->value()) Plugins::ThirdLogin(isAutoLogin);
}

// A button alone sits in the middle; two share the row, one either side. The row is laid out
// again each time, since the choice can change once the server's settings arrive.
static constexpr float kPairOffset = 130.0f;

// Moves along x alone, keeping the template's y and z.
static void PlaceAt(const eng::NodeRef& ref, float x) {
    if (auto n = ref.lock()) n->SetLocalPosition({x, n->localPosition().y, n->localPosition().z});
}

static void Centre(const eng::NodeRef& ref) {
    PlaceAt(ref, 0.0f);
}

// Everything is hidden first, so a second call after the settings change leaves no button from the
// earlier layout.
void UIFrmLoginSel::ShowBtn(bool isShow) {
    SetShown(btnWx, false);
    SetShown(btnQq, false);
    SetShown(btnAccount, false);
    SetShown(privacyPolicy, false);
    if (!isShow) return;
    // With ThirdAcccount at 0 or below the row holds the account button, joined by btnWx when
    // LoginSelEnable is above 0. Above 0, ThirdSpLogin picks the btnWx and btnQq pair or the
    // account button alone.
    if (GameConfig::ThirdAcccount <= 0) {
        if (GameConfig::LoginSelEnable > 0) {
            SetShown(btnAccount, true);
            SetShown(btnWx, true);
            PlaceAt(btnWx, -kPairOffset);
            PlaceAt(btnAccount, kPairOffset);
        } else {
            SetShown(btnAccount, true);
            Centre(btnAccount);
        }
    } else if (GameConfig::ThirdSpLogin == Plugins::LOGIN_SP_TMGP) {
        SetShown(btnWx, true);
        SetShown(btnQq, true);
        PlaceAt(btnWx, -kPairOffset);
        PlaceAt(btnQq, kPairOffset);
    } else {
        SetShown(btnAccount, true);
        Centre(btnAccount);
    }
    if (GameConfig::PrivacyPolicyEnable > 0) {
        SetShown(privacyPolicy, true);
        if (privacyPolicyToggle) {
            // Without the flag, a change reported during Set would be saved as the player's own
            // choice, turning a mere default into stored consent.
            filling_ = true;
            // The default counts while nothing is stored: default 1 switches the toggle on, but a
            // stored 0 keeps it off.
            privacyPolicyToggle->Set(
                eng::Settings::GetInt(CHECK_PRIVACY_POLICY, GameConfig::PrivacyPolicyDefault) == 1);
            filling_ = false;
        }
    }
}

// Shows the tip itself when it refuses, so callers just stop. If consent is required but the
// toggle is not bound, the login is refused too.
bool UIFrmLoginSel::CheckPrivacyPolicy() {
    if (GameConfig::PrivacyPolicyEnable == 0 || (privacyPolicyToggle && privacyPolicyToggle->value()))
        return true;
    if (auto* tips = UIManage::Self().GetFrm<UIFrmTips>()) tips->Show(kConsentTip, kConsentTipSeconds);
    return false;
}

void UIFrmLoginSel::btnWx_click() {
    if (CheckPrivacyPolicy()) Plugins::LoginWx();
}

void UIFrmLoginSel::btnQq_click() {
    if (CheckPrivacyPolicy()) Plugins::LoginQq();
}

void UIFrmLoginSel::btnAccount_click() {
    if (!CheckPrivacyPolicy()) return;
    // The same button serves two logins: the channel's own when both settings name one, else the
    // account form below.
    if (GameConfig::ThirdAcccount > 0 && GameConfig::ThirdSpLogin != 0) {
        Plugins::ThirdLogin(false);
        return;
    }
    Plugins::LoginSp = 0;
    Hide();
    if (auto* account = UIManage::Self().GetFrm<UIFrmLoginAccount>()) account->Show();
    // The account form's back button undoes this slide with LogoReset.
    if (auto* bg = UIManage::Self().GetFrm<UIFrmBG>()) bg->LogoSlide();
}

void UIFrmLoginSel::OnCheckPrivacyPolicy() {
    if (filling_ || !privacyPolicyToggle) return;
    const bool on = privacyPolicyToggle->value();
    // Saved at once, so the choice outlasts a session that ends before any login.
    eng::Settings::SetInt(CHECK_PRIVACY_POLICY, on ? 1 : 0);
    (void)eng::Settings::Save();
    Plugins::CheckPrivacyPolicy(on);
}

void UIFrmLoginSel::ShowPrivacyPolicy() {
    if (auto* f = UIManage::Self().GetFrm<UIFrmLoginRegPrivacyPolicy>())
        f->Show(UIFrmLoginRegPrivacyPolicy::kPrivacyPolicy);
}

void UIFrmLoginSel::ShowUserPolicy() {
    if (auto* f = UIManage::Self().GetFrm<UIFrmLoginRegPrivacyPolicy>()) f->Show(kUserPolicy);
}

void UIFrmLoginSel::ShowAgeLimitPolicy() {
    if (auto* f = UIManage::Self().GetFrm<UIFrmLoginAgeLimitPolicy>()) f->Show();
}

}  // namespace mj
