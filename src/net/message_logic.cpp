// The controller's life cycle, its per-frame loop, its two repeating timers, sign-out and the
// game-state hooks that the table calls.

#include "net/message_logic.h"

#include "data/config_store.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "net/game_msg.h"

namespace net {

namespace {
constexpr float kSplashSeconds = 0.5f;
constexpr int kConfigArg = 0;
}  // namespace

MessageLogic* MessageLogic::CreateController() {
    if (instance_) return instance_;
    eng::Node* node = eng::Node::Create("MessageLogic");
    eng::SceneManager::DontDestroyOnLoad(node);
    auto* logic = node->AddComponent<MessageLogic>();
    node->AddComponent<GameMsg>();
    return logic;
}

MessageLogic::MessageLogic() = default;

MessageLogic::~MessageLogic() {
    if (instance_ == this) instance_ = nullptr;
}

void MessageLogic::Awake() {
    instance_ = this;
    if (mj::GameConfig::PlatformCode == mj::Platform::kMacEditor ||
        mj::GameConfig::PlatformCode == mj::Platform::kEditor)
        mj::HallConfig::IsVexa3dPack = true;
    clientSocket::ConnectTimeOut = kConnectTimeOutMs;
    // The saved login keeps a typed password only as the protocol's salted hash.
    mj::GameSDK::PasswordHash = [](std::string_view pwd) { return MessageData::PwdMd5(pwd); };
    RegisterHostMethods();
}

void MessageLogic::Start() {
    AwakeTime = mj::GameSDK::GetCurrTime();
    mj::GameConfig::ConfigInit();
    arrivedSub_ =
        MessageManage::event_MessageArrivaled.Subscribe([this](MessageData& m) { OnDateArrivaled(m); });
    closeSub_ = MessageManage::event_Socket_Close.Subscribe(&OnSocket_Close);
    deskSub_ = mj::Desk::event_Desk.Subscribe(&OnDeskChange);
    deskPlayerSub_ = mj::Desk::event_DeskPlayerChangeInfo.Subscribe(&OnDeskPlayerChangeInfo);
    mj::Desk::InitDeskPlayer();
    matchLink_ = MakeMatchLink();
    mj::GameMatchs::link = matchLink_.get();
    Time_Server = 0;
    event_OnStart.Raise();
    IsStart = true;
    OnStart();
    if (!mj::HallConfig::IsVexa3dPack) {
        StartTask([]() -> eng::Task {
            co_await eng::Seconds(kSplashSeconds);
            if (mj::GameConfig::PlatformCode != mj::Platform::kEditor && ControllerServices::host)
                ControllerServices::host->RemoveSplash();
        }());
    }
    event_beginCheckconfig.Raise(1, std::any(kConfigArg));
    // On the phone the version check continues start-up through AllConfigCheck.
    if (mj::GameConfig::PlatformCode != mj::Platform::kAndroid) AllConfigCheck();
}

void MessageLogic::OnDestroy() {
    MessageManage::event_MessageArrivaled.Unsubscribe(arrivedSub_);
    MessageManage::event_Socket_Close.Unsubscribe(closeSub_);
    mj::Desk::event_Desk.Unsubscribe(deskSub_);
    mj::Desk::event_DeskPlayerChangeInfo.Unsubscribe(deskPlayerSub_);
    if (mj::GameMatchs::link == matchLink_.get()) mj::GameMatchs::link = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

void MessageLogic::AllConfigCheck() {
    mj::ConfigManage::ALlConfigCheck(*this, [this](int ret, int arg) { ConfigCheckCallback(ret, arg); });
}

void MessageLogic::ConfigCheckCallback(int ret, int /*arg*/) {
    if (ret == mj::SyncResult::kDone) {
        mj::ConfigManage::ClearConfigInfo();
        mj::GameConfig::ConfigInit();
    }
    event_FinishCheckconfig.Raise(2, std::any(kConfigArg));
    StartTask(Ie_GetStartArg());
}

eng::Task MessageLogic::Ie_GetStartArg() {
    // A second run after the flag was cleared waits for good, as the start-up step runs once.
    while (!IsStart) co_await eng::NextFrame();
    GetStartArg();
    IsStart = false;
}

void MessageLogic::Update() {
    // 1. Intake: one whole frame at most, and only while connected, so that frames left in the
    // ring of a lost connection are never decoded.
    if (MessageManage::IsConnected()) MessageManage::pre_Decode();
    // 2, 3. Connect results the I/O threads left behind.
    if (const int r = loginsocketresult.load(std::memory_order_acquire); r > 0) {
        loginsocketresult.store(0);
        EventConnectResult(clientSocket::kLoginServer, r == 1);
    }
    if (const int r = gamesocketresult.load(std::memory_order_acquire); r > 0) {
        gamesocketresult.store(0);
        EventConnectResult(clientSocket::kGameServer, r == 1);
    }
    if (signInDeadline_ > 0 && eng::Clock::Now() >= signInDeadline_) DropSilentConnection("the sign-in");
    // 4, 5. The connection poll, and one report per lost connection.
    if (auto socket = MessageManage::Socket()) {
        socket->CheckSockState();
        if (socketState.load() == 1 && !MessageManage::IsConnected()) {
            signInDeadline_ = 0;
            if (!isInitiativeClose.load()) {
                event_Socket_Close.Raise(m_LoginState == LoginState::kInGame ? 2 : 1);
                // A sign-in cut off half way has ended: the player may start another.
                if (m_LoginState == LoginState::kLoggingIn || m_LoginState == LoginState::kLoginAccepted)
                    m_LoginState = LoginState::kFailed;
            }
            socketState = 0;
        }
    }
    // 6, 7.
    event_OnUpdate.Raise();
    OnUpdate();
    if (std::exchange(backKeyDown_, false) && mj::GameSDK::IsPad())
        event_KeyCode.Raise(eng::InputEvent::KeyCode::Back);
    RunTimers();
}

void MessageLogic::OnApplicationQuit() {
    CloseSocket();
}

AccountInfo* AccountListInfo::GetAccountInfoByUid(std::int32_t uid) {
    for (auto& a : AccountList)
        if (a.uid == uid) return &a;
    return nullptr;
}

AccountInfo* MessageLogic::CurAccount() {
    if (AccountStore* store = ControllerServices::accounts) return store->Current();
    return ownCurrentUid_ ? AccountList.GetAccountInfoByUid(*ownCurrentUid_) : nullptr;
}

// ---- timers ----

void MessageLogic::RunTimers() {
    const double now = eng::Clock::Now();
    auto due = [now](RepeatingTimer& t, float period) {
        if (!t.running || now + 1e-9 < t.nextAt) return false;
        t.nextAt = std::max(t.nextAt + period, now + period * 0.5);
        return true;
    };
    if (due(clock_, kClockPeriod)) Timer_Onsecond();
    if (due(keepAlive_, mj::GameConfig::KeepLiveTime)) SendKeepLive();
}

void MessageLogic::StartClock() {
    if (clock_.running) return;
    clock_ = {true, eng::Clock::Now()};  // the first call comes at this frame's timer step
}

void MessageLogic::KeepLive() {
    if (keepAlive_.running) return;
    keepAlive_ = {true, eng::Clock::Now()};
}

void MessageLogic::Timer_Onsecond() {
    ++Time_Server;
    if (Time_Server % kMatchRefreshEvery == 0) mj::GameMatchs::CheckUpdate();
    // A client whose seconds fall behind the server's (a slow frame drops a tick) has its clock set
    // forward by each keep-alive reply, and may step over the minute's value: the release is then
    // due as well, or a slow client, which needs it most, could go many minutes without one.
    const auto minute = [](std::int32_t t) {
        return t / kResourceReleaseEvery - (t % kResourceReleaseEvery < 0);
    };
    const bool steppedOver = lastSecond_ && minute(Time_Server) > minute(*lastSecond_);
    lastSecond_ = Time_Server;
    if ((Time_Server % kResourceReleaseEvery == 0 || steppedOver) &&
        ControllerServices::releaseUnusedResources)
        ControllerServices::releaseUnusedResources();
}

void MessageLogic::SendKeepLive() {
    if (m_LoginState != LoginState::kInGame || !MessageManage::IsConnected()) {
        unansweredKeepAlives_ = 0;  // nobody to answer: nothing to count
        (void)SendMsg_KeepLive();
        return;
    }
    if (unansweredKeepAlives_ >= kKeepAliveMisses) {
        DropSilentConnection("the keep-alive");
        return;
    }
    ++unansweredKeepAlives_;
    (void)SendMsg_KeepLive();
}

void MessageLogic::AwaitSignInReply() {
    signInDeadline_ = eng::Clock::Now() + kSignInReplySeconds;
}

void MessageLogic::DropSilentConnection(const char* what) {
    eng::Log::Warning("MessageLogic: the server did not answer {}; the connection counts as lost", what);
    signInDeadline_ = 0;
    unansweredKeepAlives_ = 0;
    MessageManage::CloseSocket();  // not a local close: the poll reports the loss
}

// ---- connection, sign-out ----

void MessageLogic::CloseSocket() {
    signInDeadline_ = 0;
    socketState = 0;
    isInitiativeClose = true;
    MessageManage::CloseSocket();
}

void MessageLogic::OnClearGameInfo() {
    CloseSocket();
    ClearGloble();
    event_ClearGame.Raise();
}

void MessageLogic::ClearGloble() {
    Clear();
    MyGameInfo.Clear();
    MessageManage::Clear();
    mj::GameMatchs::Clear();
    mj::Desk::Clear();
    mj::Room::Clear();
}

void MessageLogic::Clear() {
    SpMyHeadURL.clear();
    m_LoginState = LoginState::kIdle;
    Time_Server = 0;
    PlayGameNum = 0;
    signInDeadline_ = 0;
    unansweredKeepAlives_ = 0;
    if (instance_) {
        instance_->KeepLiveCount = 0;
        instance_->GameIP = {};
        instance_->GamePort = 0;
        instance_->clock_.running = false;
    }
}

void MessageLogic::OnDateArrivaled(MessageData& msg) {
    (void)DecodeGameMsg(msg);
    msg.SetReadSize(0);
    event_MessageArrivaled.Raise(msg);
}

void MessageLogic::OnSocket_Close(int /*type*/) {
    // A loss is found by the per-frame poll, on the main thread.
}

void MessageLogic::OnDeskChange(int type, const std::string& errDesc) {
    if (MessageManage::IsConnected()) event_Desk.Raise(type, errDesc);
}

void MessageLogic::OnDeskPlayerChangeInfo(mj::Player& p, int type) {
    if (MessageManage::IsConnected()) event_DeskPlayerChangeInfo.Raise(p, type);
}

// ---- game-state hooks ----

int MessageLogic::OnGameStart() {
    IsInSuanFen = false;
    IsInGameing = true;
    mj::Desk::Me().SetState(30);
    event_GameState.Raise(GameState::kStart);
    return 0;
}

int MessageLogic::OnGameSuanFen() {
    mj::Player& me = mj::Desk::Me();
    IsInSuanFen = true;
    ++PlayGameNum;
    me.IsReConnect = false;
    const int cost = mj::GameConfig::Cost_PlayGame();
    if (cost > 0) event_Prize.Raise(2, PlayGameNum);
    me.SetState(10);
    (void)SendMsg_3_3(me.Uid());
    (void)SendMsg_2_60(1, 0, 0);
    event_GameState.Raise(GameState::kSettlement);
    if (PlayGameNum == cost) PlayGameNum = 0;
    return 0;
}

int MessageLogic::OnGameOver() {
    mj::Player& me = mj::Desk::Me();
    IsInGameing = false;
    me.IsReConnect = false;
    // With no listed room to test against, the player is taken as still allowed.
    const mj::RoomType* room = mj::Room::GetCurrRoomType();
    if (mj::Room::currRoomInfo.matchType <= 2 && room && !mj::Room::checkCanPlayGame(me, *room)) {
        if (mj::Desk::Deskid > 0) (void)SendMsg_3_1(2, mj::Desk::Deskid, 0);
        (void)SendMsg_2_11(2, room->RoomIndex, room->RoomId, 0, 0, 0);
        return 1;
    }
    event_GameState.Raise(GameState::kOver);
    return 0;
}

int MessageLogic::OnGameOver_NoTick() {
    IsInGameing = false;
    mj::Desk::Me().IsReConnect = false;
    event_GameState.Raise(GameState::kOver);
    return 0;
}

void MessageLogic::OnSuanFenOver() {
    mj::Desk::Me().IsReConnect = false;
    IsInSuanFen = false;
    IsInGameing = false;
    event_GameState.Raise(GameState::kSettlementOver);
}

void MessageLogic::ResetForTest() {
    MyGameInfo = {};
    AccountList = {};
    ownCurrentUid_.reset();
    SpMyHeadURL.clear();
    MinSaveMoney = 1000000;
    m_LoginState = LoginState::kIdle;
    Time_Server = 0;
    IsKick = false;
    SuanFenOverSend3_1 = 0;
    IsInSuanFen = IsInGameing = false;
    socketState = 0;
    isInitiativeClose = false;
    loginsocketresult = 0;
    gamesocketresult = 0;
    PlayGameNum = 0;
    signInDeadline_ = 0;
    unansweredKeepAlives_ = 0;
    roomEntriesAsked_ = 0;
    IsHidden_InputPanel = IsHidden_AwardPanel = IsStart = false;
    backKeyDown_ = false;
    instance_ = nullptr;
}

}  // namespace net

// Declared with the lobby constants, whose floor cannot see the game flags held here.
bool mj::HallConfig::OptSafebox() {
    return net::MessageLogic::IsInGameing;
}
