// The lobby controller: the form manager's answers to the central controller's events. Every
// login and connection failure ends in one message box with its consequence (retry, take over,
// sign in again or quit); a failure that does not quit leaves a login form to try again with.

#include <algorithm>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "net/message_logic.h"
#include "platform/game_ver_interface.h"
#include "platform/plugins.h"
#include "platform/sound/sound_helper.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_exit.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_account.h"
#include "ui/login/ui_frm_login_reg.h"
#include "ui/login/ui_frm_login_sel.h"
#include "ui/settings/ui_frm_seting.h"
#include "web/api_www.h"

namespace mj {

namespace {

using net::MessageLogic;

// Shown where the server gave no text of its own, so that the box still appears.
constexpr const char* kGeneralFailure = "登录失败，请检查网络后重试";
// Item-use replies and the tasks some items complete.
constexpr int kItemUsed = 1, kItemUseToast = 2, kItemToastSeconds = 5;
constexpr int kItemLoudspeaker = 1, kItemGift = 5;
constexpr int kTaskVipPay = 9, kTaskGift = 10, kTaskLoudspeaker = 11, kTaskVip = 14, kTaskDone = 1;
// The coin kind a recharge credits to the recharge form.
constexpr int kRechargeCoin = 1;
// Match-coin messages below this type are not achievements.
constexpr int kFirstAchievementType = 3;
constexpr int kLoginPrize = 3;
constexpr float kRemovalTipSeconds = 2.0f;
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

// The reply of the account-removal withdrawal.
struct AccountRemoveData {
    std::int32_t isgm = 0;
};
MJ_RECORD(AccountRemoveData, isgm)
struct AccountRemoveRet {
    std::optional<AccountRemoveData> data;
};
MJ_RECORD(AccountRemoveRet, data)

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
       [this](int kind, std::int64_t amount) { OnInputMoney(kind, amount); });
    On(MessageLogic::event_KeyCode, u, [this](eng::InputEvent::KeyCode key) {
        if (key == eng::InputEvent::KeyCode::Back) OnKey(kEscape);
    });
    On(MessageLogic::event_DecodeMsg_2_99, u, [this] { LoadGameReconnect(nullptr); });
    On(MessageLogic::event_DecodeMsg_2_74, u,
       [this](int ret, int item, int, int, int, const std::string& desc) {
           if (ret == kItemUseToast) {
               ShowAllSuccesTips(desc, kItemToastSeconds);
           } else if (ret == kItemUsed && item == kItemLoudspeaker) {
               DoTask2Server(kTaskLoudspeaker, kTaskDone);
           } else if (ret == kItemUsed && item == kItemGift) {
               DoTask2Server(kTaskGift, kTaskDone);
           }
       });
    On(MessageLogic::event_DecodeMsg_2_30, u, [](std::uint8_t oper, std::uint8_t state, std::int64_t amount) {
        if (oper != 1) return;
        auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>();
        if (!girl) return;
        if (state == 2) {
            girl->Show(0, Texts().strGetDiBaoOver, UIFrmGirlTips::kOk);
        } else if (state == 0) {
            girl->Show(0, FormatText(Texts().strGetDiBao, amount), UIFrmGirlTips::kOk);
        }
    });
    On(MessageLogic::event_DecodeMsg_2_50, u,
       [this](int type, const std::vector<MatchCoin>& coins) { OnDecodeMsg_2_50(type, coins); });
    On(MessageLogic::event_GameState, u, [this](int state) { OnGameState(state); });
    On(Desk::event_DeskPlayerChangeInfo, u, [this](Player& p, int type) {
        if (Desk::Players[0].get() != &p) return;
        if (type == 0 || type == 1 || type == 5) {
            SendUserMoney();
        } else if (type == PlayerChange::kVipLevel) {
            if (p.VipInfo && p.VipInfo->VipLevel >= 1) DoTask2Server(kTaskVip, kTaskDone);
            DoTask2Server(kTaskVipPay, kTaskDone);
        }
    });
    On(MessageLogic::event_DecodeMsg_3_8, u, [this](int, int id, int) { OnGiftPackBought(id); });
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
    UIFrmSeting::ApplyClickVolume();  // a player who muted his sounds hears no clicks either
    if (currScene == kSceneHall) {
        LoadPayInfo();
        if (auto* bg = GetFrm<UIFrmBG>()) bg->Show(false);
        GameVerInterface::GetGameVerInfo();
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
    if (Desk::Players[0] && (Desk::Me().playerType & kAccountRemovalFlag) != 0) {
        if (auto* box = GetFrm<UIFrmTipsModal2>()) {
            box->Show(
                kAccountRemoveAsk,
                [] {
                    eng::Log::Warning("请求取消注销");
                    if (Exists()) Self().AccountRemoveCancel();
                },
                [] {
                    eng::Log::Warning("退出游戏");
                    QuitApp();
                },
                {}, {});
        }
        return;
    }
    AskPrize(kLoginPrize, std::any(0));
    ShowRoom();
}

void UIManage::AccountRemoveCancel() {
    (void)web::ApiWWW::request(
        "Misc", "accountRemoveCancel", {}, {},
        [](int status, const std::optional<std::string>& msg, const std::any&, const std::string& data) {
            if (status == 0 && !data.empty()) {
                std::string fault;
                if (auto ret = eng::FromJson<AccountRemoveRet>(data, &fault)) {
                    if (ret->data && Desk::Players[0]) Desk::Me().playerType = ret->data->isgm;
                } else {
                    eng::Log::Error("UIManage.AccountRemoveCancelCallback: StackTrace=, Message={}", fault);
                }
            }
            if (msg && !msg->empty() && Exists()) {
                if (auto* t = Tips()) t->Show(*msg, kRemovalTipSeconds);
            }
            // Withdrawn or not, the player is signed in: the hall follows whatever the reply says,
            // a refusal or a lost connection too. The login prize waits for an account that stays.
            if (!Exists()) return;
            if (Desk::Players[0] && (Desk::Me().playerType & kAccountRemovalFlag) == 0)
                Self().AskPrize(kLoginPrize, std::any(0));
            Self().ShowRoom();
        });
}

void UIManage::OnConnectResult(bool connected) {
    if (connected) return;
    Tell(Texts().strMissNet, UIFrmGirlTips::kOk);
    if (auto* girl = GetFrm<UIFrmGirlTips>()) (void)girl->eventFrmHide.Subscribe([] { QuitApp(); });
}

void UIManage::OnSocketClose(int type) {
    if (type != 2) {
        // A connection broke before the sign-in was through (the login server's before it
        // answered, or the game server's before it let the player in): the sign-in cannot go on,
        // and the busy tip would otherwise stay for good.
        const int state = MessageLogic::m_LoginState;
        if (state == net::LoginState::kLoggingIn || state == net::LoginState::kLoginAccepted) {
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
    const net::AccountInfo* current = MessageLogic::CurAccount();
    if (!current) {
        eng::Log::Error("UIManage.frm_OnOperRet: CurAccount is null");
        OfferLoginAgain();
        return;
    }
    eng::Log::Info("UIManage.frm_OnOperRet: signing in again with the current account");
    const net::AccountInfo again = *current;  // the login may change the list it points into
    (void)MessageLogic::Login_server(again.userid, again.pwd);
}

void UIManage::ShowLogin() {
    if (GameConfig::ThirdAcccount != 0) {
        sm_Android_Events(kEventLoginWanted);
        return;
    }
    // An account signed in with name and password switches through the exit dialog; these
    // buttons never sign the player out behind his back.
    eng::Log::Error("UIManage.ShowLogin not ThirdAcccount");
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
    HallHooks::AskExitOffer([this](int v) { tmpfrm_OnOperRet(v); });
}

void UIManage::tmpfrm_OnOperRet(int val) {
    if (!HallHooks::DeclinedExitOffer(val)) return;
    // Declined once, the offer is withdrawn before the chain runs: the menu bar's exit step
    // would otherwise offer it a second time.
    if (HallHooks::clearExitOffer) HallHooks::clearExitOffer();
    auto* bar = GetFrmStateByName("UIFrmSystem") >= 0 ? GetFrm<UIFrmSystem>() : nullptr;
    if (bar && bar->ValShowMore() > 0) {
        bar->sm_exit_click();
    } else if (GameConfig::ThirdExit > 0) {
        sm_Android_Events(kEventExitWanted);
    } else if (currScene == kSceneTable) {
        Tell(Texts().strRestart, UIFrmGirlTips::kOkNo);
        if (auto* girl = GetFrm<UIFrmGirlTips>()) girl->OnOperRet.Add([this](int v) { envet_ExitAPP(v); });
    } else if (auto* exit = GetFrm<UIFrmExit>()) {
        exit->Show();
    }
}

// ---- purchases, prizes and recharges ----

void UIManage::OnGiftPackBought(int id) {
    auto& libao = web::GameWWW::LibaoVal;
    if (!libao) return;
    const std::string key = std::to_string(id);
    bool matched = false, login = false;
    if (libao->arr11 && libao->arr11->id == key) {
        matched = login = true;
    } else if (libao->arr12 && libao->arr12->id == key) {
        matched = true;
    } else if (libao->arr13) {
        for (const auto& offer : *libao->arr13) {
            if (offer.id == key) {
                matched = true;
                break;
            }
        }
    }
    if (!matched) return;
    eng::Log::Info("UIManage.MessageLogic_event_DecodeMsg_3_8");
    // A further offer bought withdraws the exit offer; the further offer itself stays.
    if (login) {
        libao->arr11.reset();
    } else {
        libao->arr12.reset();
    }
}

void UIManage::OnInputMoney(int kind, std::int64_t amount) {
    eng::Log::Info("cointype={} coinval={}", kind, amount);
    if (kind != kRechargeCoin) return;
    if (HallFeatures::installed) HallFeatures::installed->RechargeCredited(kind, amount);
}

void UIManage::OnDecodeMsg_2_50(int type, const std::vector<MatchCoin>& coins) {
    if (type < kFirstAchievementType || !Desk::Players[0]) return;
    const bool any =
        std::any_of(coins.begin(), coins.end(), [](const MatchCoin& c) { return c.coinNum > 0; });
    if (!any) return;
    const achieve* record = Desk::Me().GetAchieveByID(type);
    if (!record) return;
    const AchieveType* level = AchieveConfig::GetAchieveType(*record);
    if (!level) return;
    if (m_PrizeList.size() >= kPrizePopupsKept)
        m_PrizeList.erase(
            m_PrizeList.begin(),
            m_PrizeList.begin() + static_cast<std::ptrdiff_t>(m_PrizeList.size() - kPrizePopupsKept + 1));
    m_PrizeList.push_back({level->strName, ResHelper::ITEM_COIN_ID + level->PrizeType,
                           std::to_string(level->PrizeVal) + ConstString::CoinNameOf(level->PrizeType)});
}

void UIManage::OnGameState(int state) {
    if (state != net::GameState::kSettlementOver || m_PrizeList.empty()) return;
    if (HallFeatures::installed) HallFeatures::installed->AddPrizeItems(m_PrizeList);
    m_PrizeList.clear();
}

void UIManage::envet_ExitAPP(int val) {
    if (val == 0) QuitApp();
}

}  // namespace mj
