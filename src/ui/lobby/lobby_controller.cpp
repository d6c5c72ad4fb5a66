// The lobby controller: the form manager's answers to the central controller's events. Every
// login and connection failure ends in one message box with its consequence (retry, take over,
// sign in again or quit); a failure that does not quit leaves a login form to try again with.

#include <fmt/format.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "net/message_logic.h"
#include "platform/plugins.h"
#include "platform/sound/sound_helper.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_exit.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_account.h"
#include "ui/login/ui_frm_login_reg.h"
#include "ui/login/ui_frm_login_sel.h"

namespace mj {

namespace {

using net::MessageLogic;

// Shown where the server gave no text of its own, so that the box still appears.
constexpr const char* kGeneralFailure = "登录失败，请检查网络后重试";
constexpr const char* kAccountRemoveAsk =
    "该账号正在申请注销，15天冻结期满将注销此账号，点击“确定”将撤回注销申请。";

const ConstChinese& Texts() {
    return ConstString::Texts();
}

UIFrmTips* Tips() {
    return UIManage::Self().GetFrm<UIFrmTips>();
}

void HideTips() {
    if (auto* t = Tips()) t->Hide();
}

// Subscribes a member to an event and remembers how to undo it.
template <class... A, class F>
void On(eng::Event<A...>& event, std::vector<std::function<void()>>& undo, F f) {
    const auto id = event.Subscribe(std::move(f));
    undo.emplace_back([&event, id] { event.Unsubscribe(id); });
}

}  // namespace

void UIManage::Subscribe() {
    auto& u = unsubscribe_;
    On(MessageLogic::event_beginCheckconfig, u, [](int, const std::any&) {
        if (auto* t = Tips()) t->Show(Texts().strCheckVer, -1.0f, true);
    });
    On(MessageLogic::event_FinishCheckconfig, u, [](int, const std::any&) { HideTips(); });
    On(MessageLogic::event_BeginLogin, u, [] {
        if (auto* t = Tips()) t->Show(Texts().strLogining, -1.0f, true);
    });
    On(MessageLogic::event_Login, u,
       [this](int ret, Player&, const std::string& desc) { OnLogin(ret, desc); });
    On(MessageLogic::event_LoginGame, u, [this](int ret, Player&) { OnLoginGame(ret); });
    On(MessageLogic::event_ConnectResult, u, [this](bool connected, int) { OnConnectResult(connected); });
    On(MessageLogic::event_Socket_Close, u, [this](int type) { OnSocketClose(type); });
    On(MessageLogic::event_DecodeMsg_2_2, u, [this] { IsRecv2_2 = true; });
    On(MessageLogic::event_InputMoney, u,
       [](int kind, std::int64_t amount) { eng::Log::Info("cointype={} coinval={}", kind, amount); });
    On(MessageLogic::event_KeyCode, u, [this](eng::InputEvent::KeyCode key) {
        if (key == eng::InputEvent::KeyCode::Back) OnKey(kEscape);
    });
    On(MessageLogic::event_DecodeMsg_2_99, u, [this] { LoadGameReconnect(nullptr); });
    On(MessageLogic::event_DecodeMsg_2_74, u, [this](int ret, int, int, int, int, const std::string& desc) {
        if (ret == 2) ShowAllSuccesTips(desc, 5);
    });
    On(MessageLogic::event_DecodeMsg_2_30, u, [](std::uint8_t oper, std::uint8_t state, std::int64_t amount) {
        if (oper != 1) return;
        auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>();
        if (!girl) return;
        if (state == 2) {
            girl->Show(0, Texts().strGetDiBaoOver, UIFrmGirlTips::kOk);
        } else if (state == 0) {
            girl->Show(0, fmt::format(fmt::runtime(Texts().strGetDiBao), amount), UIFrmGirlTips::kOk);
        }
    });
    On(Desk::event_DeskPlayerChangeInfo, u, [](Player& p, int type) {
        if (Desk::Players[0].get() != &p) return;
        if (type == 0 || type == 1 || type == 5) SendUserMoney();
    });
    On(MessageLogic::event_DecodeMsg_2_77, u,
       [](int ret, int kind, int amount, int gotKind, std::int64_t gotAmount, int, const std::string&) {
           if (ret != 1 || !Desk::Players[0]) return;
           Desk::Me().UpdatePlayerCoin(kind, -static_cast<std::int64_t>(amount), 1);
           Desk::Me().UpdatePlayerCoin(gotKind, gotAmount, 1);
       });
}

void UIManage::Unsubscribe() {
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
}

// ---- telling the player ----

void UIManage::Tell(const std::string& text, int buttons) {
    // The busy tip lies above every box and blocks touches: it goes first.
    HideTips();
    if (auto* girl = GetFrm<UIFrmGirlTips>()) girl->Show(0, Blank(text) ? kGeneralFailure : text, buttons);
}

bool UIManage::Blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

void UIManage::OfferLoginAgain() {
    if (GetFrmState<UIFrmLoginSel>() == 1 || GetFrmState<UIFrmLoginAccount>() == 1 ||
        GetFrmState<UIFrmLoginReg>() == 1)
        return;
    if (currScene == kSceneHall) {
        for (const char* name : {"UIFrmSystem", "UIFrmLaba", "UIFrmRoom"}) {
            if (GetFrmStateByName(name) == 1) GetFrmByName(name)->Hide();
        }
        if (auto* bg = GetFrm<UIFrmBG>()) {
            if (!bg->Visible()) bg->Show(true);
        }
    }
    if (GameConfig::ThirdAcccount > 0) {
        if (auto* sel = GetFrm<UIFrmLoginSel>()) sel->Show();
    } else if (auto* account = GetFrm<UIFrmLoginAccount>()) {
        account->Show();
        if (auto* bg = GetFrm<UIFrmBG>()) bg->LogoSlide();
    }
}

// ---- login answers ----

void UIManage::OnLogin(int ret, const std::string& desc) {
    switch (ret) {
        case net::LoginRet::kAccepted:
        case net::LoginRet::kAcceptedToo:
            return;  // the login forms hide themselves
        case net::LoginRet::kElsewhere:
            if (MessageLogic::IsKick) {
                if (auto* t = Tips()) t->Show(Texts().strKickLogin, -1.0f, true);
                return;
            }
            Tell(Texts().strLoginTip13, UIFrmGirlTips::kOkNo);
            if (auto* girl = GetFrm<UIFrmGirlTips>())
                girl->OnOperRet.Add([this](int v) { login_SameGame(v); });
            return;
        case net::LoginRet::kRetry:
            return;  // the controller tries again after a second
        case net::LoginRet::kWrongPassword:
        case net::LoginRet::kNoAccount:
            Tell(Texts().strLoginTip8, UIFrmGirlTips::kOk);
            OfferLoginAgain();
            return;
        case net::LoginRet::kRefused:
        case net::LoginRet::kRefusedText:
            Tell(desc, UIFrmGirlTips::kOk);
            if (auto* girl = GetFrm<UIFrmGirlTips>()) (void)girl->eventFrmHide.Subscribe([] { QuitApp(); });
            return;
        default:
            // A login refused before it was sent, or a code this client does not know.
            Tell(desc, UIFrmGirlTips::kOk);
            OfferLoginAgain();
            return;
    }
}

void UIManage::login_SameGame(int val) {
    if (val == 0) {
        MessageLogic::IsKick = true;
        MessageLogic::Start_SendReLogin(0.1f);
        return;
    }
    MessageLogic::IsKick = false;
    if (GameConfig::Test_ShowLogin) {
        ShowLogin();
    } else {
        QuitApp();
    }
}

void UIManage::OnLoginGame(int ret) {
    HideTips();
    if (ret != 1) {
        // The game server refused the player: he is told and may sign in again.
        Tell({}, UIFrmGirlTips::kOk);
        OfferLoginAgain();
        return;
    }
    Plugins::OnLogin();
    if (auto* s = SoundHelper::Self()) {
        s->Init(GameConfig::GameSetConfig());
        s->PlayBackSound();
    }
    if (currScene == kSceneHall) {
        if (auto* bg = GetFrm<UIFrmBG>()) bg->Show(false);
        OnLoginPrizeHide();
    } else if (Desk::Players[0] && !Desk::Me().IsReConnect) {
        LeaveGame();
    }
    sm_Android_Events(kEventGameLoginDone);
}

void UIManage::OnLoginPrizeHide() {
    if (!TableLink::installed) {
        if (auto* bg = GetFrm<UIFrmBG>()) bg->Show(false);
    }
    constexpr int kRemovalRequested = 8;
    if (Desk::Players[0] && (Desk::Me().playerType & kRemovalRequested) != 0) {
        if (auto* box = GetFrm<UIFrmTipsModal2>()) {
            box->Show(
                kAccountRemoveAsk, [] { eng::Log::Warning("请求取消注销"); },
                [] {
                    eng::Log::Warning("退出游戏");
                    QuitApp();
                },
                {}, {});
        }
        return;
    }
    ShowRoom();
}

void UIManage::OnConnectResult(bool connected) {
    if (connected) return;
    Tell(Texts().strMissNet, UIFrmGirlTips::kOk);
    if (auto* girl = GetFrm<UIFrmGirlTips>()) (void)girl->eventFrmHide.Subscribe([] { QuitApp(); });
}

void UIManage::OnSocketClose(int type) {
    if (type != 2) {
        // The login server's connection broke before it answered: the sign-in cannot go on.
        if (MessageLogic::m_LoginState == net::LoginState::kLoggingIn) {
            Tell(Texts().strMissNet, UIFrmGirlTips::kOk);
            OfferLoginAgain();
        }
        return;
    }
    if (IsRecv2_2) {
        IsRecv2_2 = false;
        Tell(Texts().strLoginTip12, UIFrmGirlTips::kOkNo);
        if (auto* girl = GetFrm<UIFrmGirlTips>()) girl->OnOperRet.Add([this](int v) { Is2_2ExitAPP(v); });
        return;
    }
    if (GetFrmStateByName("UiFrmPay") == 1) {
        frm_OnOperRet(0);
        return;
    }
    Tell(Texts().strMissRestart, UIFrmGirlTips::kOk);
    if (auto* girl = GetFrm<UIFrmGirlTips>()) girl->OnOperRet.Add([this](int v) { frm_OnOperRet(v); });
}

void UIManage::Is2_2ExitAPP(int val) {
    if (val == 1) {
        QuitApp();
        return;
    }
    if (val != 0) return;
    if (GameConfig::ThirdAcccount > 0) {
        sm_Android_Events(kEventLoginWanted);
    } else {
        eng::Log::Error("UIManage.Is2_2ExitAPP not ThirdAcccount");
        OfferLoginAgain();  // signed out: the player needs a way back in
    }
}

void UIManage::frm_OnOperRet(int val) {
    if (val != 0) return;
    MessageLogic::OnClearGameInfo();
    MessageLogic::m_LoginState = net::LoginState::kIdle;
    if (!MessageLogic::CurAccount) {
        eng::Log::Error("UIManage.frm_OnOperRet: CurAccount is null");
        OfferLoginAgain();
        return;
    }
    eng::Log::Info("UIManage.frm_OnOperRet: signing in again as {}", MessageLogic::CurAccount->userid);
    (void)MessageLogic::Login_server(MessageLogic::CurAccount->userid, MessageLogic::CurAccount->pwd);
}

void UIManage::ShowLogin() {
    if (GameConfig::ThirdAcccount != 0) {
        sm_Android_Events(kEventLoginWanted);
    } else {
        eng::Log::Error("UIManage.ShowLogin not ThirdAcccount");
    }
}

void UIManage::e_showLogin() {
    if (GameConfig::ThirdAcccount != 0) {
        sm_Android_Events(kEventLoginWanted);
    } else {
        eng::Log::Error("UIManage.e_showLogin not ThirdAcccount");
    }
}

// ---- the back key ----

void UIManage::OnKey(int code) {
    if (code != kEscape) return;
    tmpfrm_OnOperRet(0);
}

void UIManage::tmpfrm_OnOperRet(int val) {
    if (val != 0) return;
    if (GameConfig::ThirdExit > 0) {
        sm_Android_Events(kEventExitWanted);
    } else if (currScene == kSceneTable) {
        Tell(Texts().strRestart, UIFrmGirlTips::kOkNo);
        if (auto* girl = GetFrm<UIFrmGirlTips>()) girl->OnOperRet.Add([this](int v) { envet_ExitAPP(v); });
    } else if (auto* exit = GetFrm<UIFrmExit>()) {
        exit->Show();
    }
}

void UIManage::envet_ExitAPP(int val) {
    if (val == 0) QuitApp();
}

}  // namespace mj
