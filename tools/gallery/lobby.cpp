// Gallery entries for the lobby's dialogs, the background and the login forms, each over the
// background the player sees it on.

#include "data/game_config.h"
#include "data/text_tables.h"
#include "net/message_logic.h"
#include "tools/gallery/gallery.h"
#include "ui/dialogs/all_succes_tips.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_exit.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/dialogs/ui_frm_top.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/policy_forms.h"
#include "ui/login/ui_frm_login_account.h"
#include "ui/login/ui_frm_login_reg.h"
#include "ui/login/ui_frm_login_sel.h"

namespace {

// Clears the screen and puts up the background, with the logo for the login forms and the notice
// at the top, without it for the other dialogs. Unlike the function of the same name in
// hall_features.cpp it leaves the player alone; each lives in its own unnamed namespace, so the
// two do not clash.
mj::UIManage& Fresh(bool withLogo) {
    mj::UIManage* m = mj::UIManage::Create();
    m->HideAll();
    if (auto* back = mj::UIFrmBase::backImg()) back->node()->SetActive(false);
    mj::ConstString::Init();
    if (auto* bg = m->GetFrm<mj::UIFrmBG>()) {
        // Hiding first makes Show() start the background over, also after an entry that sent the
        // logo sliding.
        bg->Hide();
        bg->Show(withLogo);
    }
    return *m;
}

}  // namespace

GALLERY_ENTRY(UIFrmBG) {
    Fresh(true);
}

GALLERY_ENTRY(UIFrmTipsModal) {
    Fresh(false).GetFrm<mj::UIFrmTipsModal>()->Show(
        "您的金币不足，无法进入该房间。请前往商城补充金币后再来。");
}

GALLERY_ENTRY(UIFrmTipsModal2) {
    Fresh(false).GetFrm<mj::UIFrmTipsModal2>()->Show(
        "该账号正在申请注销，15天冻结期满将注销此账号，点击“确定”将撤回注销申请。", nullptr, nullptr, "", "");
}

GALLERY_ENTRY(UIFrmGirlTips) {
    Fresh(false).GetFrm<mj::UIFrmGirlTips>()->Show(
        0, "该账号已在其他设备上登录，是否将对方挤下线并继续登录？", 2);
}

GALLERY_ENTRY(UIFrmTop) {
    Fresh(true).GetFrm<mj::UIFrmTop>()->Show(
        2, "新版本 1.3.0 已发布：\n1. 新增包房邀请好友功能\n2. 牌桌表情更丰富\n3. 修复若干已知问题");
}

GALLERY_ENTRY(UIFrmExit) {
    Fresh(false).GetFrm<mj::UIFrmExit>()->Show();
}

GALLERY_ENTRY(AllSuccesTips) {
    Fresh(false).ShowAllSuccesTips("恭喜您，成功领取每日登录奖励 2000 金币！", 5);
}

GALLERY_ENTRY(UIFrmLoginSel) {
    // Both switches are set before the form opens. They are global and stay on for the entries
    // that follow.
    mj::GameConfig::LoginSelEnable = 1;
    mj::GameConfig::PrivacyPolicyEnable = 1;
    Fresh(true).GetFrm<mj::UIFrmLoginSel>()->Show();
}

GALLERY_ENTRY(UIFrmLoginAccount) {
    // UIFrmLoginAccount_saved fills in no accounts of its own and lists these two, left here.
    // Entries register in the order they stand in a file, so this one must stay above it.
    net::MessageLogic::AccountList.AccountList = {
        {.userid = "qiaoyun88", .pwd = "0123456789abcdef0123456789abcdef", .nick = "巧云"},
        {.userid = "laozhang", .pwd = "0123456789abcdef0123456789abcdef", .nick = "张师傅"}};
    auto& m = Fresh(true);
    m.GetFrm<mj::UIFrmLoginAccount>()->Show();
    // Called once the form is up, on the background that Fresh(true) has just shown with its logo;
    // the gallery's settling frames then give the slide time to finish.
    m.GetFrm<mj::UIFrmBG>()->LogoSlide();
}

GALLERY_ENTRY(UIFrmLoginAccount_saved) {
    auto& m = Fresh(true);
    auto* f = m.GetFrm<mj::UIFrmLoginAccount>();
    f->Show();
    f->ShowArr();
    m.GetFrm<mj::UIFrmBG>()->LogoSlide();
}

GALLERY_ENTRY(UIFrmLoginReg) {
    auto& m = Fresh(true);
    m.GetFrm<mj::UIFrmLoginReg>()->Show();
    m.GetFrm<mj::UIFrmBG>()->LogoSlide();
}

GALLERY_ENTRY(UIFrmLoginRegPrivacyPolicy) {
    // Set here again, not left to the UIFrmLoginSel entry, so that the picture is the same when
    // --only draws this entry alone.
    mj::GameConfig::PrivacyPolicyEnable = 1;
    auto& m = Fresh(true);
    // The login choice goes up first, so that the policy lies over it.
    m.GetFrm<mj::UIFrmLoginSel>()->Show();
    m.GetFrm<mj::UIFrmLoginRegPrivacyPolicy>()->Show(mj::UIFrmLoginRegPrivacyPolicy::kPrivacyPolicy);
}

GALLERY_ENTRY(UIFrmLoginRegPrivacyPolicy_licence) {
    auto& m = Fresh(true);
    // This document's constant belongs to UIFrmLoginSel, while the privacy policy's belongs to the
    // policy form itself.
    m.GetFrm<mj::UIFrmLoginRegPrivacyPolicy>()->Show(mj::UIFrmLoginSel::kUserPolicy);
}

GALLERY_ENTRY(UIFrmLoginRegPrivacyPolicy_thirdparties) {
    mj::GameConfig::PrivacyPolicyThirdList = "https://example.com/third-parties.html";
    auto& m = Fresh(true);
    m.GetFrm<mj::UIFrmLoginRegPrivacyPolicy>()->Show(mj::UIFrmLoginRegPrivacyPolicy::kPrivacyPolicy);
    // Runs before the gallery draws another frame, so the list counts only while Show() runs, and
    // later entries open the policy without it.
    mj::GameConfig::PrivacyPolicyThirdList.clear();
}

GALLERY_ENTRY(UIFrmLoginAgeLimitPolicy) {
    mj::GameConfig::PrivacyPolicyEnable = 1;
    auto& m = Fresh(true);
    m.GetFrm<mj::UIFrmLoginSel>()->Show();
    m.GetFrm<mj::UIFrmLoginAgeLimitPolicy>()->Show();
}
