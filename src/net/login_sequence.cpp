// Sign-in: the start-up credential lookup, the login server (1/1, take-over 1/2), the game server
// (2/1), the keep-alive (100/1), the game server's sign-out (2/2), the relogins, and the hand-overs
// from registration and from a hosting web page.

#include <cctype>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/ui/utf8.h"
#include "net/byte_helpers.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "net/send_fields.h"

namespace net {

namespace {

constexpr int kLoginBodyBytes = 165;
constexpr int kGameLoginBodyBytes = 81;
constexpr int kAccountRefreshType = 1;

// User names are sent lower-cased in every script, so "ÄSA", "Äsa" and "äsa" sign in alike.
std::string Lower(std::string_view s) {
    return eng::utf8::ToLower(s);
}

int Chars(std::string_view s) {
    return static_cast<int>(eng::utf8::Utf16Length(s));
}

// The stored login-day count: 1..7 for a positive count, the signed remainder otherwise.
std::int32_t LoginDayOf(std::int32_t d) {
    const std::int32_t r = d % 7;
    return (d > 0 && r == 0) ? 7 : r;
}

mj::Player& Me() {
    return mj::Desk::Me();
}

}  // namespace

std::string MessageLogic::PasswordForm(std::string_view pwd) {
    return Chars(pwd) == kPasswordChars ? std::string(pwd) : MessageData::PwdMd5(pwd);
}

// ---- start-up credentials ----

void MessageLogic::GetStartArg() {
    LobbyForms* lobby = ControllerServices::lobby;
    if (lobby) lobby->ShowBackground(true);
    if (mj::GameConfig::ThirdAcccount > 0 && mj::GameConfig::ThirdSpLogin != 0) {
        if (lobby) lobby->ShowLoginSelection(true);
        return;
    }
    if (lobby) lobby->ShowLoginSelection(std::nullopt);
    const int gameid = mj::GameConfig::GameId();
    if (AccountStore* store = ControllerServices::accounts) {
        if (store->FromExternal(gameid)) return;
        if (auto c = store->FromSavedAccounts(mj::GameConfig::AccountDataPath(), AccountList)) {
            OnGetUserInfo_Finish(2, c->userid, c->pwd, c->nick, c->sp);
            return;
        }
    }
    std::string userid, pwd, nick;
    int sp = 0;
    if (GetUserInfoFrom_Local(userid, pwd, nick, sp)) OnGetUserInfo_Finish(2, userid, pwd, nick, sp);
}

bool MessageLogic::GetUserInfoFrom_Local(std::string& userid, std::string& pwd, std::string& /*nick*/,
                                         int& sp) {
    return mj::GameSDK::GetPlayerInfo(mj::GameConfig::GameId(), userid, pwd, sp);
}

bool MessageLogic::GetUserInfo_FromExternal(std::string& userid, std::string& pwd, std::string& nick, int& sp,
                                            int& gameid) {
    AccountStore* store = ControllerServices::accounts;
    if (!store) return false;
    const auto c = store->FromExternal(mj::GameConfig::GameId());
    if (!c) return false;
    userid = c->userid, pwd = c->pwd, nick = c->nick, sp = c->sp;
    gameid = mj::GameConfig::GameId();
    return true;
}

bool MessageLogic::GetAccountInfo_Local(std::string& userid, std::string& pwd, std::string& nick, int& sp) {
    if (AccountStore* store = ControllerServices::accounts) {
        std::optional<Credentials> c = store->FromExternal(mj::GameConfig::GameId());
        AccountListInfo list;  // a look only: the controller's list stays as it is
        if (!c) c = store->FromSavedAccounts(mj::GameConfig::AccountDataPath(), list);
        if (c) {
            userid = c->userid, pwd = c->pwd, nick = c->nick, sp = c->sp;
            return true;
        }
    }
    return GetUserInfoFrom_Local(userid, pwd, nick, sp);
}

void MessageLogic::OnGetUserInfo_Finish(int Result, const std::string& userid, const std::string& pwd,
                                        const std::string& nick, int sp) {
    event_GetUserInfo_Finish.Raise(Result, userid, pwd, nick, sp);
}

// ---- starting a login ----

int MessageLogic::Login_server(const std::string& id, const std::string& pw) {
    return Login_server_sp(id, pw, "", mj::GameConfig::GameCurrSP());
}

int MessageLogic::Login_server_sp(const std::string& id, const std::string& pw, const std::string& nick,
                                  int sp) {
    if (m_LoginState != LoginState::kIdle && m_LoginState != LoginState::kFailed) return -2;
    if (!instance_) return -2;  // nothing to run the login on
    event_BeginLogin.Raise();
    m_LoginState = LoginState::kLoggingIn;
    instance_->StartTask(instance_->IE_AsyncLogin_server_sp(id, pw, nick, sp));
    return 0;
}

eng::Task MessageLogic::IE_AsyncLogin_server_sp(std::string id, std::string pw, std::string nick, int sp) {
    MyGameInfo.userid = std::move(id);
    MyGameInfo.pwd = std::move(pw);
    MyGameInfo.nick = std::move(nick);
    MyGameInfo.sp = sp;
    m_LoginState = LoginState::kLoggingIn;
    co_await eng::NextFrame();
    AsyncconnectLoginServer(clientSocket::kLoginServer, &LoginConnectCallBack);
}

void MessageLogic::ConnectAsyncLogin_server_sp(const std::string& id, const std::string& pw,
                                               const std::string& nick, int sp) {
    MyGameInfo.userid = id;
    MyGameInfo.pwd = pw;
    MyGameInfo.nick = nick;
    MyGameInfo.sp = sp;
    m_LoginState = LoginState::kLoggingIn;
    AsyncconnectLoginServer(clientSocket::kLoginServer, &LoginConnectCallBack);
}

eng::Task MessageLogic::IE_Login_server_sp(std::string id, std::string pw, std::string nick, int sp) {
    co_await eng::NextFrame();
    const bool connected = connectLoginServer();
    event_ConnectResult.Raise(connected, clientSocket::kLoginServer);
    if (!connected) {
        m_LoginState = LoginState::kFailed;
        co_return;
    }
    socketState = 1;
    isInitiativeClose = false;
    MyGameInfo.userid = std::move(id);
    MyGameInfo.pwd = std::move(pw);
    MyGameInfo.nick = std::move(nick);
    MyGameInfo.sp = sp;
    m_LoginState = LoginState::kLoggingIn;
    SendLoginRequest();
}

void MessageLogic::SendLoginRequest() {
    const int sent = SendMsg_1_1(MyGameInfo.userid, MyGameInfo.pwd, MyGameInfo.nick, MyGameInfo.sp,
                                 mj::GameConfig::GameId(), mj::GameConfig::VersionId(),
                                 static_cast<std::uint8_t>(mj::GameConfig::PlatformCode));
    if (sent < 0) {
        // Credentials the request cannot carry end the attempt as a failed login.
        m_LoginState = LoginState::kFailed;
        CloseSocket();
        event_Login.Raise(sent, Me(), "");
        return;
    }
    AwaitSignInReply();
}

bool MessageLogic::connectLoginServer() {
    const auto& urls = mj::GameConfig::Urls();
    return MessageManage::connectLoginServer(urls.LoginIP, urls.LoginIPBak, mj::GameConfig::LoginPort);
}

void MessageLogic::AsyncconnectLoginServer(int socketindex, MessageManage::ConnectHandler result) {
    const auto& urls = mj::GameConfig::Urls();
    MessageManage::AsyncConnectLoginServer(urls.LoginIP, urls.LoginIPBak, mj::GameConfig::LoginPort,
                                           socketindex, std::move(result));
}

// ---- connect results ----

void MessageLogic::LoginConnectCallBack(clientSocket::Ptr socket, bool connect) {
    OnConnectResult(socket ? socket->MyIndex() : clientSocket::kLoginServer, connect);
}

void MessageLogic::LoginGameCallback(clientSocket::Ptr socket, bool connect) {
    OnConnectResult(socket ? socket->MyIndex() : clientSocket::kGameServer, connect);
}

void MessageLogic::OnConnectResult(int socktype, bool connect) {
    // I/O thread: only the flags; the result flag last, so the main thread sees the state with it.
    socketState.store(connect ? 1 : 0);
    isInitiativeClose.store(false);
    const int result = connect ? 1 : 2;
    if (socktype == clientSocket::kLoginServer) loginsocketresult.store(result, std::memory_order_release);
    if (socktype == clientSocket::kGameServer) gamesocketresult.store(result, std::memory_order_release);
}

void MessageLogic::EventConnectResult(int socktype, bool connect) {
    if (socktype == clientSocket::kLoginServer) {
        event_ConnectResult.Raise(connect, clientSocket::kLoginServer);
        if (!connect) {
            m_LoginState = LoginState::kFailed;
            return;
        }
        SendLoginRequest();
        return;
    }
    if (socktype == clientSocket::kGameServer) {
        event_ConnectResult.Raise(connect, clientSocket::kGameServer);
        if (connect) {
            const int sent =
                SendMsg_2_1(0, 0, MyGameInfo.sp, mj::GameConfig::GameId(), MyGameInfo.userid, MyGameInfo.pwd);
            if (sent < 0) {
                m_LoginState = LoginState::kFailed;
                CloseSocket();
                event_LoginGame.Raise(sent, Me());
                return;
            }
            AwaitSignInReply();
        }
    }
}

// ---- 1/1 ----

int MessageLogic::SendMsg_1_1(const std::string& uname, const std::string& pwd, const std::string& nick,
                              int sp, int GameId, int VersionId, std::uint8_t platform) {
    if (Chars(uname) > kMaxNameChars) return kNameTooLong;
    if (Chars(pwd) > kPasswordChars) return kPasswordTooLong;
    MessageData msg;
    InitMessageHead(msg, 1, 1);
    msg.WriteDate(Lower(uname), 32);
    msg.WriteDate(PasswordForm(pwd), 32);
    msg.WriteDate(static_cast<std::int16_t>(sp));
    msg.WriteDate(std::string_view(nick).substr(0, kNickBytes), 32);
    msg.WriteDate(platform);
    msg.WriteDate(static_cast<std::int32_t>(GameId));
    msg.WriteDate(static_cast<std::int32_t>(VersionId));
    msg.WriteDate(static_cast<std::uint8_t>(mj::HallConfig::Hall_Login_Ver));
    msg.WriteDate(static_cast<std::uint8_t>(mj::GameConfig::Matchflag()));
    std::int16_t channel = 0;
    try {
        channel = static_cast<std::int16_t>(std::stoi(mj::GameConfig::GameChannel));
    } catch (const std::exception&) {
        channel = 0;  // a channel that is not a number is sent as 0
    }
    msg.WriteDate(channel);
    msg.WriteDate(std::int32_t{0});
    msg.WriteDate(eng::Device::Id(), kDeviceIdBytes);
    static_assert(kLoginBodyBytes == 32 + 32 + 2 + 32 + 1 + 4 + 4 + 1 + 1 + 2 + 4 + 50);
    (void)SendMessage(msg);
    return 0;
}

int MessageLogic::SendMsg_1_1(const std::string& uname, const std::string& pwd, int sp) {
    return SendMsg_1_1(uname, pwd, "", sp, mj::GameConfig::GameId(), mj::GameConfig::VersionId(),
                       static_cast<std::uint8_t>(mj::GameConfig::PlatformCode));
}

int MessageLogic::DecodeMsg_1_1(MessageData& Msg) {
    signInDeadline_ = 0;
    mj::Player& p = Me();
    const int ret = Msg.ReadByte();
    std::string desc;
    if (ret == LoginRet::kAccepted || ret == LoginRet::kAcceptedToo) {
        // A fresh list for every sign-in, so that a second login does not double the tasks.
        p.Task.ResetFromTable(mj::GameConfig::TaskConfig());
        p.Gameid = Msg.ReadInt32();
        const std::int32_t received = Msg.ReadInt32();
        p.SetNick(mj::GameSDK::GetUTF8String(Msg.ReadString(32)));
        p.m_Uid = Msg.ReadInt32();
        for (int k = 0; k < 7; ++k) p.SetCoin(k, Msg.ReadInt64());
        p.SetTouX(Msg.ReadByte());
        p.SetUsex(Msg.ReadByte());
        p.playerType = Msg.ReadInt32();
        p.WinNun = Msg.ReadInt64();
        p.LoseNum = Msg.ReadInt64();
        p.LastLoginIP = Msg.ReadInt32();
        p.LastLoginTime = Msg.ReadInt32();
        (void)Msg.ReadInt32();
        std::array<std::int32_t, 2> gameIp{Msg.ReadInt32(), Msg.ReadInt32()};
        const std::int32_t gamePort = Msg.ReadInt32();
        if (instance_) {
            instance_->GameIP = gameIp;
            instance_->GamePort = gamePort;
        }
        p.Userid = MyGameInfo.userid;
        p.pwdMd5 = PasswordForm(MyGameInfo.pwd);
        Time_Server = Msg.ReadInt32();
        const std::uint8_t flags = Msg.ReadByte();
        if (flags & 1) IsHidden_InputPanel = true;
        if (flags & 2) IsHidden_AwardPanel = true;
        p.LoginDay = LoginDayOf(Msg.ReadInt32());
        p.sp = Msg.ReadByte();
        MinSaveMoney = Msg.ReadInt32();
        p.IsBankPwd = Msg.ReadByte() != 0;
        p.SetVipLevel(Msg.ReadInt32());
        p.VipPrizeCount = Msg.ReadByte();
        p.Kinghucount = Msg.ReadByte();
        p.KingHuKG = Msg.ReadInt32();
        const std::int16_t headVersion = Msg.ReadInt16();
        p.Newhead =
            headVersion < 1 ? std::string() : std::to_string(p.Uid()) + "_" + std::to_string(headVersion);
        p.SetAutograph(Msg.ReadString(120));
        if (!p.VipInfo || p.VipInfo->VipLevel < 1) {
            p.VipPrizeCount = 0;
            p.Kinghucount = 0;
        }
        // The headers carry the token in the servers' shared transformed form from now on.
        p.Token = static_cast<std::int32_t>(static_cast<std::uint32_t>(received) ^ ProtocolKeys::TokenMask());
        MessageManage::SetMessageToken(p.Token);
        MessageManage::SetMessageUid(p.Uid());
    } else if (ret == LoginRet::kElsewhere || ret == LoginRet::kRetry || ret == LoginRet::kWrongPassword ||
               ret == LoginRet::kNoAccount || ret == LoginRet::kRefused || ret == LoginRet::kRefusedText) {
        desc = Msg.ReadString();
    }
    OnLogin(ret, p, desc);
    return ret;
}

void MessageLogic::OnLogin(int ret, mj::Player& p, const std::string& desc) {
    if (ret != LoginRet::kAccepted) m_LoginState = LoginState::kFailed;
    switch (ret) {
        case LoginRet::kAccepted:
        case LoginRet::kAcceptedToo: {
            m_LoginState = LoginState::kLoginAccepted;
            MyGameInfo.nick = p.RawNick();
            MyGameInfo.token = p.Token;
            MyGameInfo.uid = p.Uid();
            MyGameInfo.head = p.HeadImgName();
            MyGameInfo.sp = p.sp;
            MyGameInfo.IsLogin = true;
            mj::GameSDK::SavePlayerInfo(mj::GameConfig::GameId(), MyGameInfo.userid, MyGameInfo.pwd,
                                        MyGameInfo.sp);
            if (HostBridge* host = ControllerServices::host) {
                if (mj::GameConfig::ThirdAcccount <= 0) {
                    if (host->LoginSp() == kExternalLoginSp)
                        host->LoginWxSave(MyGameInfo.userid, MyGameInfo.pwd);
                    else
                        host->LoginWxDel();
                } else if (const std::string account = host->ThirdAccount(); !account.empty()) {
                    host->ThirdSetAccount(account);
                }
            }
            MessageManage::SetMessageToken(p.Token);
            MessageManage::SetMessageUid(p.Uid());
            CloseSocket();
            break;
        }
        case LoginRet::kElsewhere:
            if (IsKick) {
                (void)SendMsg_1_2();
                AwaitSignInReply();
            } else {
                CloseSocket();
            }
            break;
        case LoginRet::kRetry:
            CloseSocket();
            Start_SendReLogin(1.0f);
            break;
        case LoginRet::kWrongPassword:
        case LoginRet::kNoAccount:
        case LoginRet::kRefused:
        case LoginRet::kRefusedText:
            CloseSocket();
            break;
        default:
            break;  // the connection stays open
    }
    event_Login.Raise(ret, p, desc);
    if ((ret == LoginRet::kAccepted || ret == LoginRet::kAcceptedToo) && instance_)
        instance_->StartTask(instance_->Load_Level());
}

// ---- 1/2, take-over ----

int MessageLogic::SendMsg_1_2() {
    MessageData msg;
    InitMessageHead(msg, 1, 2);
    msg.WriteDate(std::uint8_t{1});
    (void)SendMessage(msg);
    return 0;
}

int MessageLogic::DecodeMsg_1_2(MessageData& Msg) {
    signInDeadline_ = 0;
    constexpr std::size_t kDelayOffset = 2;
    const std::uint8_t delay = Msg.MessageSize > kDelayOffset && Msg.MessageValue.size() > kDelayOffset
                                   ? Msg.MessageValue[kDelayOffset]
                                   : 0;
    CloseSocket();
    Start_SendReLogin(static_cast<float>(delay));
    return 0;
}

// ---- relogins ----

void MessageLogic::Start_SendReLogin(float t) {
    if (!instance_) return;
    instance_->StartTask(
        instance_->DelaySendReLogin(MyGameInfo.userid, MyGameInfo.pwd, MyGameInfo.nick, MyGameInfo.sp, t));
}

eng::Task MessageLogic::DelaySendReLogin(std::string id, std::string pw, std::string nick, int sp,
                                         float delTime) {
    co_await eng::Seconds(delTime);
    (void)Login_server_sp(id, pw, nick, sp);
}

void MessageLogic::ReLogin() {
    OnClearGameInfo();
    m_LoginState = LoginState::kIdle;
    if (ControllerServices::lobby) ControllerServices::lobby->HideAll();
    GetStartArg();
}

void MessageLogic::Reg(const std::string& uname, const std::string& pwd) {
    if (!ControllerServices::registrar) {
        eng::Log::Error("MessageLogic.Reg: no registration is available");
        autoRegestCallback(1, "", "", 0, "");
        return;
    }
    ControllerServices::registrar(uname, pwd, &autoRegestCallback);
}

void MessageLogic::autoRegestCallback(int result, const std::string& userid, const std::string& pwd, int sp,
                                      const std::string& desc) {
    event_EndAutoReg.Raise(result, std::any(desc));
    if (result == 0) (void)Login_server_sp(userid, pwd, "", sp);
}

void MessageLogic::WebLogin_Callback(const std::string& msg) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = msg.find('\n', from);
        pieces.push_back(msg.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    std::string userid, pwd, nick;
    int sp = 0;
    int result = 0;
    if (pieces.size() == 5) {
        userid = pieces[0];
        try {
            sp = std::stoi(pieces[2]);
        } catch (const std::exception&) {
            sp = 0;
        }
        SpMyHeadURL = pieces[4];
        if (sp != 0) {
            constexpr std::size_t kMinPasswordStem = 6;
            pwd = userid;
            if (pwd.size() < kMinPasswordStem) pwd.append(kMinPasswordStem - pwd.size(), '0');
            pwd += std::to_string(sp);
            nick = std::to_string(sp) + pieces[1];
        } else {
            pwd = pieces[1];
        }
        result = 1;
    } else {
        result = GetUserInfoFrom_Local(userid, pwd, nick, sp) ? 1 : 0;
    }
    OnGetUserInfo_Finish(result, userid, pwd, nick, sp);
    if (result != 0) (void)Login_server_sp(userid, pwd, nick, sp);
}

// ---- the game server ----

eng::Task MessageLogic::Load_Level() {
    co_await eng::NextFrame();
    AysncLoginGame({GameQVMath::IP2String(GameIP[0]), GameQVMath::IP2String(GameIP[1])}, GamePort);
}

void MessageLogic::LoadGameScreen() {
    StartTask(Load_Level());
}

void MessageLogic::AysncLoginGame(std::vector<std::string> ip, int sport) {
    // In the order the login server named them, without a backup list and without the login
    // list's shuffle. The login server picks the game server for this player and names its
    // preferred address first, the second being the fallback; shuffling would send half the
    // players to the fallback while the first is up. The login list is shuffled because its
    // servers are equals and nobody else spreads the load among them.
    MessageManage::ConnectServerAsync(std::move(ip), sport, clientSocket::kGameServer,
                                      &MessageManage::Socket_ConnectFinish, &LoginGameCallback);
}

void MessageLogic::LoginGame(const std::vector<std::string>& ip, int sport) {
    bool connected = false;
    for (const std::string& address : ip) {
        MessageManage::SetNewConnect(address, sport, clientSocket::kGameServer);
        if ((connected = MessageManage::ConnectServer())) break;
    }
    if (connected) {
        socketState = 1;
        isInitiativeClose = false;
    }
    event_ConnectResult.Raise(connected, clientSocket::kGameServer);
    if (connected)
        (void)SendMsg_2_1(0, 0, MyGameInfo.sp, mj::GameConfig::GameId(), MyGameInfo.userid, MyGameInfo.pwd);
}

int MessageLogic::SendMsg_2_1(int /*token*/, int /*uid*/, int sp, int gameid, const std::string& uname,
                              const std::string& pwd) {
    if (Chars(uname) > kMaxNameChars) return kNameTooLong;
    if (Chars(pwd) > kPasswordChars) return kPasswordTooLong;
    if (m_LoginState != LoginState::kLoginAccepted) return kNotInState;
    MessageData msg;
    InitMessageHead(msg, 2, 1);
    msg.WriteDate(static_cast<std::int32_t>(sp));
    msg.WriteDate(static_cast<std::int32_t>(gameid));
    msg.WriteDate(Lower(uname), 32);
    msg.WriteDate(PasswordForm(pwd), 32);
    msg.WriteDate(static_cast<std::uint8_t>(mj::HallConfig::Game_Login_Ver));
    for (int i = 0; i < 3; ++i) msg.WriteDate(std::uint8_t{0});
    msg.WriteDate(static_cast<std::uint8_t>(mj::GameConfig::PlatformCode));
    msg.WriteDate(static_cast<std::int32_t>(mj::GameConfig::VersionId()));
    static_assert(kGameLoginBodyBytes == 4 + 4 + 32 + 32 + 1 + 3 + 1 + 4);
    (void)SendMessage(msg);
    return 0;
}

int MessageLogic::DecodeMsg_2_1(MessageData& Msg) {
    signInDeadline_ = 0;
    mj::Player& p = Me();
    const int ret = Msg.ReadByte();
    if (ret == 1) {
        p.Token = Msg.ReadInt32();
        p.SetNick(mj::GameSDK::GetUTF8String(Msg.ReadString(32)));
        p.m_Uid = Msg.ReadInt32();
        p.SetTouX(Msg.ReadInt32());
        p.SetUsex(Msg.ReadByte());
        for (int k = 0; k < 7; ++k) p.SetCoin(k, Msg.ReadInt64());
        p.WinNun = Msg.ReadInt64();
        p.LoseNum = Msg.ReadInt64();
        (void)Msg.ReadInt64();
        (void)Msg.ReadInt64();
        p.SetGameWinNum(Msg.ReadInt32());
        p.SetGameLoseNum(Msg.ReadInt32());
        (void)Msg.ReadInt32();
        p.chatLevel = Msg.ReadInt32();
        p.playerType = Msg.ReadInt32();
        p.SetSiteid(Msg.ReadByte());
        p.Deskid = Msg.ReadInt32();
        p.RoomIndex = Msg.ReadInt32();
        p.IsFull = Msg.ReadByte() == 0;
        p.Enable = true;
        p.IsReConnect = p.RoomIndex >= 1;
    }
    OnLoginGame(ret, p);
    return 0;
}

void MessageLogic::OnLoginGame(int ret, mj::Player& p) {
    event_LoginGame.Raise(ret, p);
    if (ret != 1) {
        m_LoginState = LoginState::kFailed;
        return;
    }
    if (AccountStore* store = ControllerServices::accounts) {
        store->SaveAccountList(mj::GameConfig::AccountDataPath(), AccountList, MyGameInfo);
    } else {
        // Without the saved-accounts file the running login is still the account to sign in again.
        auto& v = AccountList.AccountList;
        std::erase_if(v, [](const AccountInfo& a) { return a.uid == MyGameInfo.uid; });
        v.insert(v.begin(), AccountInfo{.userid = MyGameInfo.userid,
                                        .pwd = MyGameInfo.pwd,
                                        .nick = MyGameInfo.nick,
                                        .head = MyGameInfo.head,
                                        .sp = MyGameInfo.sp,
                                        .uid = MyGameInfo.uid});
        ownCurrentUid_ = MyGameInfo.uid;
    }
    m_LoginState = LoginState::kInGame;
    roomEntriesAsked_ = 0;  // a new connection: nothing asked on the old one will be answered
    p.LoginState = 2;
    (void)SendMsg_KeepLive();
    if (instance_) instance_->StartClock();
    (void)SendMsg_2_33(1);
    (void)SendMsg_2_32(1);
    (void)SendMsg_2_10();
    for (std::uint8_t type : {2, 3, 4}) (void)SendMsg_2_20(type);
    (void)SendMsg_2_24();
    (void)SendMsg_2_72(1);
    (void)SendMsg_2_80(1);
    if (instance_) instance_->KeepLive();
    (void)SendMsg_3_5(kAccountRefreshType);
    (void)SendMsg_2_60(1, 0, 0);
}

// ---- keep-alive and sign-out by the server ----

int MessageLogic::SendMsg_KeepLive() {
    std::uint16_t count = 0;
    if (instance_) count = instance_->KeepLiveCount++;
    (void)SendFields(100, 1, count, std::uint16_t{0});
    return 0;
}

int MessageLogic::DecodeMsg_100_1(MessageData& msg) {
    unansweredKeepAlives_ = 0;
    (void)msg.ReadInt32();
    Time_Server = msg.ReadInt32();
    return 0;
}

int MessageLogic::DecodeMsg_2_2(MessageData& /*Msg*/) {
    // Not a local close: the next poll reports the connection lost.
    MessageManage::CloseSocket();
    event_DecodeMsg_2_2.Raise();
    return 0;
}

}  // namespace net
