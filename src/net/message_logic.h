#pragma once
// The central controller: the one persistent object between the server connection and the rest of
// the client. It starts the client up (configuration, sync, sign-in), polls the connection each
// rendered frame, turns connect results and losses into events on the main thread, takes at most
// one server frame a frame into the decoders, runs the one-second clock and the keep-alive, holds
// the signed-in state and publishes the events the lobby, the table and the managers subscribe to.
//
// Exactly one MessageLogic exists, a component on a root node that is kept across scene loads
// (CreateController). Everything runs on the main thread except OnConnectResult and the two connect
// callbacks, which run on the connection's I/O threads and only leave integer flags behind.
//
// Requests are static SendMsg_<main>_<sub> operations; replies are static DecodeMsg_<main>_<sub>
// operations that read the frame with bounds checks, write the shared model and raise
// event_DecodeMsg_<main>_<sub>. A frame is never refused: short bodies read as zeros, counts are
// capped by what the body holds, and ids nothing handles are passed on untouched. The bodies are in
// docs/protocol.md; the code is split by concern over message_logic.cpp (life cycle, loop, timers,
// hooks), login_sequence.cpp, hall_messages.cpp, desk_messages.cpp, match_messages.cpp and
// item_messages.cpp.

#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/match.h"
#include "data/player.h"
#include "data/room.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "net/client_socket.h"
#include "net/connection_manager.h"
#include "net/controller_services.h"
#include "net/frame.h"

namespace eng {
class HttpRequest;
}

namespace net {

// Login states.
namespace LoginState {
inline constexpr int kIdle = 0;
inline constexpr int kLoggingIn = 1;      // connecting to the login server or waiting for 1/1
inline constexpr int kLoginAccepted = 2;  // connecting to the game server or waiting for 2/1
inline constexpr int kInGame = 3;         // signed in to the game server
inline constexpr int kFailed = 100;       // the last login failed; a new one may start
}  // namespace LoginState

// Codes of event_GameState.
namespace GameState {
inline constexpr int kStart = 1, kSettlement = 2, kOver = 3, kSettlementOver = 4;
}  // namespace GameState

// Codes of event_Desk besides the table model's own (2 full, 3 left).
namespace DeskChange {
inline constexpr int kSeated = 1, kLeft = 4, kNoSeat = 5, kRefused = 100;
}  // namespace DeskChange

// Results of the login reply 1/1.
namespace LoginRet {
inline constexpr int kAccepted = 1, kAcceptedToo = 2, kElsewhere = 3, kRetry = 4;
inline constexpr int kWrongPassword = 5, kNoAccount = 6, kRefused = 7, kRefusedText = 100;
}  // namespace LoginRet

class MessageLogic : public eng::Component {
  public:
    // ---- constants ----
    static constexpr int kConnectTimeOutMs = 5000;
    // A sign-in step (1/1, 1/2, 2/1) unanswered this long ends as a lost connection: a healthy
    // server answers within a second, and twice the connect time-out leaves room for a slow line.
    static constexpr double kSignInReplySeconds = 10.0;
    // Keep-alives still unanswered when the next one is due, at which the game server counts as lost.
    static constexpr int kKeepAliveMisses = 2;
    static constexpr float kClockPeriod = 1.0f;
    static constexpr int kMatchRefreshEvery = 50;     // server seconds
    static constexpr int kResourceReleaseEvery = 60;  // server seconds
    static constexpr int kMaxNameChars = 32;
    static constexpr int kPasswordChars = 32;
    static constexpr int kNickBytes = 31;
    static constexpr int kDeviceIdBytes = 50;
    static constexpr int kExternalLoginSp = 102;
    // ret of event_Login when the encoder refused the 1/1 before sending: the encoder's code.
    static constexpr int kNameTooLong = -1, kPasswordTooLong = -2, kNotInState = -3;
    static constexpr const char* kClockTimer = "Timer_Onsecond";
    static constexpr const char* kKeepAliveTimer = "SendKeepLive";

    // A root node named "MessageLogic", kept across scene loads, with the controller and the table
    // protocol on it; the existing controller when there is one.
    static MessageLogic* CreateController();
    [[nodiscard]] static MessageLogic* getInstance() { return instance_; }

    MessageLogic();
    ~MessageLogic() override;

    // Engine life cycle: creation, before the first frame, each frame, quit.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    virtual void OnStart() {}
    virtual void OnUpdate() {}

    // ---- instance fields ----
    std::uint16_t KeepLiveCount = 0;
    std::array<std::int32_t, 2> GameIP{};
    std::int32_t GamePort = 0;
    std::int64_t AwakeTime = 0;
    static inline std::atomic<int> loginsocketresult{0};  // 0 none, 1 connected, 2 failed
    static inline std::atomic<int> gamesocketresult{0};

    // ---- static state ----
    static inline mj::MyInifo MyGameInfo;
    // The saved accounts, newest first: the saved-accounts store reads and writes this list.
    static inline AccountListInfo AccountList;
    // The account of the running login, the list's own entry (the store's record for a login the
    // list does not keep); null before the first game-server login. Valid until the list changes.
    [[nodiscard]] static AccountInfo* CurAccount();
    static inline std::string SpMyHeadURL;
    static inline std::int32_t MinSaveMoney = 1000000;
    static inline int m_LoginState = LoginState::kIdle;
    static inline std::int32_t Time_Server = 0;
    static inline bool IsKick = false;
    static inline int SuanFenOverSend3_1 = 0;
    static inline bool IsInSuanFen = false;
    static inline bool IsInGameing = false;
    static inline std::atomic<int> socketState{0};
    static inline std::atomic<bool> isInitiativeClose{false};
    static inline int PlayGameNum = 0;
    static inline bool IsHidden_InputPanel = false;
    static inline bool IsHidden_AwardPanel = false;
    static inline bool IsStart = false;
    static inline std::int32_t inputMoneyRate = 100;
    static inline std::int32_t inputmoney5Rate = 100;
    static inline std::int32_t MinPutoutMoney = 500000;
    static inline bool IsShowAd = false;
    [[nodiscard]] static int G_SuanFenOverState() { return SuanFenOverSend3_1; }
    // A room entry asked for on this connection and not answered yet. The server answers room
    // requests in the order they were sent, so a room-left answer that comes meanwhile answers a
    // leave sent before that entry: the player has already moved on from it.
    [[nodiscard]] static bool RoomEntryOnItsWay() { return roomEntriesAsked_ > 0; }

    // ---- the events, raised on the main thread ----
    static inline eng::Event<> event_OnStart;
    static inline eng::Event<> event_OnUpdate;
    static inline eng::Event<> event_ClearGame;
    static inline eng::Event<int, const std::string&, const std::string&, const std::string&, int>
        event_GetUserInfo_Finish;  // (result, userid, pwd, nick, sp)
    static inline eng::Event<int, mj::Player&, const std::string&> event_Login;  // (ret, player, desc)
    static inline eng::Event<> event_BeginLogin;
    static inline eng::Event<int, mj::Player&> event_LoginGame;  // (ret, player)
    static inline eng::Event<> event_DecodeMsg_2_2;
    static inline eng::Event<bool, int> event_ConnectResult;  // (connected, 1 login / 2 game server)
    static inline eng::Event<int> event_Socket_Close;         // 2 lost in the game server, else 1
    static inline eng::Event<MessageData&> event_MessageArrivaled;
    static inline eng::Event<mj::Player&, int> event_DeskPlayerChangeInfo;
    static inline eng::Event<int, const std::string&> event_Desk;
    static inline eng::Event<int, int, int, int, const std::string&>
        event_Chat;  // type, type2, index, form, text
    static inline eng::Event<int, int, int, int, int, int, const std::string&>
        event_MoreChat;  // type, type2, index, form, uid, head id, text
    static inline eng::Event<int, std::int64_t> event_InputMoney;
    static inline eng::Event<std::uint8_t, std::uint8_t, std::int64_t> event_DecodeMsg_2_30;
    static inline eng::Event<const std::vector<mj::RoomType>&> event_DecodeMsg_2_10;
    static inline eng::Event<int, int, const mj::CurrRoomInfo&, const std::string&> event_DecodeMsg_2_11;
    static inline eng::Event<int, const std::string&, int, int, int, int, int, const std::string&>
        event_DecodeMsg_2_13;  // ret, text, room index, desk id, password, stake, opt, host name
    static inline eng::Event<> event_DecodeMsg_2_20;
    static inline eng::Event<int, int, std::int64_t, std::int64_t> event_DecodeMsg_2_31;
    static inline eng::Event<mj::GameMatchInfo*, std::uint8_t, const std::string&> event_DecodeMsg_2_23;
    static inline eng::Event<int, const std::vector<mj::MatchCoin>&> event_DecodeMsg_2_50;
    static inline eng::Event<const std::vector<mj::achieve>&> event_DecodeMsg_2_60;
    static inline eng::Event<int, int, int, int, int, const std::string&> event_DecodeMsg_2_74;
    static inline eng::Event<int, int, int, int, int, int, int, int, const std::string&> event_DecodeMsg_2_75;
    static inline eng::Event<int, int, int, int, int, std::int64_t, const std::string&> event_DecodeMsg_2_76;
    static inline eng::Event<int, int, int, int, std::int64_t, int, const std::string&> event_DecodeMsg_2_77;
    static inline eng::Event<> event_DecodeMsg_2_80;
    static inline eng::Event<int, mj::Player&> event_DecodeMsg_3_7;
    static inline eng::Event<int, int, int> event_DecodeMsg_3_8;
    static inline eng::Event<int, int, int, std::uint8_t, const std::string&, const std::string&>
        event_DecodeMsg_3_11;
    static inline eng::Event<> event_DecodeMsg_2_99;
    static inline eng::Event<mj::GameMatchInfo&> event_AddMatinfo;
    static inline eng::Event<bool> event_Score;
    static inline eng::Event<int, bool, float> event_SetSound;
    static inline eng::Event<std::uint8_t, int> event_ChangeDeskColor;
    static inline eng::Event<int, int> event_Prize;
    static inline eng::Event<int> event_GameState;
    static inline eng::Event<int, int, int> event_MatchState;
    static inline eng::Event<int, const std::any&> event_beginCheckconfig;
    static inline eng::Event<int, const std::any&> event_FinishCheckconfig;
    static inline eng::Event<int, const std::any&> event_BeginAutoReg;
    static inline eng::Event<int, const std::any&> event_EndAutoReg;
    static inline eng::Event<eng::InputEvent::KeyCode> event_KeyCode;

    // ---- start-up ----
    void AllConfigCheck();
    void ConfigCheckCallback(int ret, int arg);
    eng::Task Ie_GetStartArg();
    static void GetStartArg();
    static void OnGetUserInfo_Finish(int Result, const std::string& userid, const std::string& pwd,
                                     const std::string& nick, int sp);
    // The back key went down this frame (the input layer tells).
    static void NoteBackKey() { backKeyDown_ = true; }

    // ---- connection and sign-out ----
    static void CloseSocket();
    static void OnClearGameInfo();
    static void ClearGloble();
    static void Clear();
    void OnDateArrivaled(MessageData& msg);
    static void OnSocket_Close(int type);
    static void OnDeskChange(int type, const std::string& errDesc);
    static void OnDeskPlayerChangeInfo(mj::Player& p, int type);

    // ---- game-state hooks ----
    static int OnGameStart();
    static int OnGameSuanFen();
    static int OnGameOver();
    static int OnGameOver_NoTick();
    static void OnSuanFenOver();
    static void OnShowScore(bool b) { event_Score.Raise(b); }
    static void OnChangeDeskColor(std::uint8_t type, int index) { event_ChangeDeskColor.Raise(type, index); }
    static void OnGameSoundSet(int type, bool on, float value) { event_SetSound.Raise(type, on, value); }
    static void OnAddMatinfo(mj::GameMatchInfo& m) { event_AddMatinfo.Raise(m); }

    // ---- timers ----
    void Timer_Onsecond();
    void SendKeepLive();
    void KeepLive();
    void StartClock();

    // ---- login sequence ----
    static int Login_server(const std::string& id, const std::string& pw);
    static int Login_server_md5(const std::string& id, const std::string& pw) { return Login_server(id, pw); }
    static int Login_server_sp(const std::string& id, const std::string& pw, const std::string& nick, int sp);
    static void ReLogin();
    static void Start_SendReLogin(float t);
    void Reg(const std::string& uname, const std::string& pwd);
    static void autoRegestCallback(int result, const std::string& userid, const std::string& pwd, int sp,
                                   const std::string& desc);
    void WebLogin_Callback(const std::string& msg);
    [[nodiscard]] static bool GetAccountInfo_Local(std::string& userid, std::string& pwd, std::string& nick,
                                                   int& sp);
    // The host's hand-over through the saved-accounts service; false without one.
    [[nodiscard]] static bool GetUserInfo_FromExternal(std::string& userid, std::string& pwd,
                                                       std::string& nick, int& sp, int& gameid);
    [[nodiscard]] static bool GetUserInfoFrom_Local(std::string& userid, std::string& pwd, std::string& nick,
                                                    int& sp);
    static void AsyncconnectLoginServer(int socketindex, MessageManage::ConnectHandler result);
    static void LoginConnectCallBack(clientSocket::Ptr socket, bool connect);
    static void LoginGameCallback(clientSocket::Ptr socket, bool connect);
    static void OnConnectResult(int socktype, bool connect);
    void EventConnectResult(int socktype, bool connect);
    eng::Task IE_AsyncLogin_server_sp(std::string id, std::string pw, std::string nick, int sp);
    // The login with a blocking connect, one frame after its start.
    static eng::Task IE_Login_server_sp(std::string id, std::string pw, std::string nick, int sp);
    // Sends the sign-in request for MyGameInfo; one the request cannot carry ends the attempt as a
    // failed login (state, connection closed, event_Login with the refusal).
    static void SendLoginRequest();
    eng::Task Load_Level();
    void LoadGameScreen();
    eng::Task DelaySendReLogin(std::string id, std::string pw, std::string nick, int sp, float delTime);
    static void AysncLoginGame(std::vector<std::string> ip, int sport);
    static void ConnectAsyncLogin_server_sp(const std::string& id, const std::string& pw,
                                            const std::string& nick, int sp);
    static bool connectLoginServer();
    void LoginGame(const std::vector<std::string>& ip, int sport);
    // The password as every login request carries it: 32 characters are taken as the hash already.
    [[nodiscard]] static std::string PasswordForm(std::string_view pwd);

    static int SendMsg_1_1(const std::string& uname, const std::string& pwd, const std::string& nick, int sp,
                           int GameId, int VersionId, std::uint8_t platform);
    static int SendMsg_1_1(const std::string& uname, const std::string& pwd, int sp);
    static int DecodeMsg_1_1(MessageData& Msg);
    static void OnLogin(int ret, mj::Player& p, const std::string& desc);
    static int SendMsg_1_2();
    static int DecodeMsg_1_2(MessageData& Msg);
    static int SendMsg_2_1(int token, int uid, int sp, int gameid, const std::string& uname,
                           const std::string& pwd);
    static int DecodeMsg_2_1(MessageData& Msg);
    static void OnLoginGame(int ret, mj::Player& p);
    static int SendMsg_KeepLive();
    static int DecodeMsg_2_2(MessageData& Msg);

    // ---- hall dispatch, rooms and account ----
    static int DecodeGameMsg(MessageData& msg);
    static void InitMessageHead(MessageData& msg, std::uint16_t cmd, std::uint16_t scmd);
    static int SendMessage(MessageData& msg);
    static int SendMsg_2_3(std::uint8_t opt, int val);
    static int SendMsg_2_10();
    static int SendMsg_2_11(std::uint8_t opt, int roomIndex, int roomId, std::uint8_t isMatch,
                            std::uint8_t matchtype, int bsIndex, std::uint8_t createflag = 0, int pwd = 0);
    static int SendMsg_2_12(int roomIndex);
    static void SendMsg_2_13(int pwd, std::uint8_t opt);
    static int SendMsg_2_14(std::uint8_t type);
    static int SendMsg_2_30();
    static int SendMsg_2_31(std::uint8_t opt, const std::string& pwd_md5, const std::string& new_pwd_md5,
                            std::int64_t val);
    static int SendMsg_2_32(std::uint8_t opt);
    static int SendMsg_2_33(std::uint8_t opt);
    static int DecodeMsg_1_10(MessageData&) { return 0; }
    static int DecodeMsg_4_1(MessageData&) { return 0; }
    static int DecodeMsg_2_10(MessageData& msg);
    static int DecodeMsg_2_11(MessageData& msg);
    static int DecodeMsg_2_12(MessageData& msg);
    static int DecodeMsg_2_13(MessageData& msg);
    static int DecodeMsg_2_14(MessageData& msg);
    static int DecodeMsg_2_30(MessageData& msg);
    static int DecodeMsg_2_31(MessageData& msg);
    static int DecodeMsg_2_32(MessageData& msg);
    static int DecodeMsg_2_33(MessageData& msg);
    static int DecodeMsg_2_99(MessageData& msg);
    static int DecodeMsg_100_1(MessageData& msg);

    // ---- desk ----
    static int SendMsg_3_1(std::uint8_t opt, int deskid, int pwd, std::uint8_t dijin = 0);
    static int SendMsg_3_3(int uid);
    static int SendMsg_3_5(int type);
    static int SendMsg_3_7(int type, int uid, int siteid);
    static int SendMsg_3_10(std::uint8_t type1, std::uint8_t bype2, std::uint8_t range, int frmID,
                            const std::string& str);
    static int SendMsg_3_10(std::uint8_t type1, std::uint8_t bype2, std::uint8_t range,
                            const std::string& str) {
        return SendMsg_3_10(type1, bype2, range, 0, str);
    }
    static int SendMsg_3_11(std::uint8_t type, int uid, std::uint8_t site, std::uint8_t isauto,
                            const std::string& nick, const std::string& filename);
    static int SendMsg_4_1(std::uint8_t opt);
    static int DecodeMsg_3_1(MessageData& msg);
    static int DecodeMsg_3_3(MessageData& msg);
    static int DecodeMsg_3_5(MessageData& msg);
    static int DecodeMsg_3_6(MessageData& msg);
    static int DecodeMsg_3_7(MessageData& msg);
    static int DecodeMsg_3_8(MessageData& msg);
    static int DecodeMsg_3_10(MessageData& msg);
    static int DecodeMsg_3_11(MessageData& msg);
    // Reads one 122-byte player record at offset of msg's body into p; returns the bytes taken.
    static int Bytes2PlayerInfo(const MessageData& msg, int offset, mj::Player& p);
    static constexpr int kPlayerRecordSize = 122;

    // ---- matches ----
    static int SendMsg_2_20(std::uint8_t type);
    static int SendMsg_2_21(std::uint8_t matchType, int bsIndex, int Matchid);
    static int SendMsg_2_22(std::uint8_t matchType, int bsIndex);
    static int SendMsg_2_23(std::uint8_t opt, std::uint8_t matchType, int bsIndex, int Matchid);
    static int SendMsg_2_24();
    static int SendMsg_2_25(std::uint8_t opt, int roomIndex, std::uint8_t matchType, int bsIndex,
                            int matchID);
    static int DecodeMsg_2_20(MessageData& msg);
    static int DecodeMsg_2_21(MessageData& msg);
    static int DecodeMsg_2_22(MessageData& msg);
    static int DecodeMsg_2_23(MessageData& msg);
    static int DecodeMsg_2_24(MessageData& msg);
    static int DecodeMsg_2_25(MessageData& msg);
    static int DecodeMsg_2_26(MessageData& msg);

    // ---- items, tasks, achievements, prizes ----
    static int SendMsg_2_50(std::uint8_t opt);
    static int SendMsg_2_60(std::uint8_t opt, int uid, std::uint8_t siteid);
    static int SendMsg_2_72(std::uint8_t opt);
    static int SendMsg_2_73(std::uint8_t opt);
    static int SendMsg_2_74(int itemid, int num, std::uint8_t usetype, int usetarget, int targetSite,
                            const std::string& chatmsg);
    static int SendMsg_2_76(int itemid, int num, std::uint8_t BuyCoinType);
    static int SendMsg_2_77(int cointype, int coinval);
    static int SendMsg_2_80(std::uint8_t opt);
    static int DecodeMsg_2_50(MessageData& msg);
    static int DecodeMsg_2_60(MessageData& msg);
    static int DecodeMsg_2_72(MessageData& msg);
    static int DecodeMsg_2_73(MessageData& msg);
    static int DecodeMsg_2_74(MessageData& msg);
    static int DecodeMsg_2_75(MessageData& msg);
    static int DecodeMsg_2_76(MessageData& msg);
    static int DecodeMsg_2_77(MessageData& msg);
    static int DecodeMsg_2_80(MessageData& msg);

    // ---- the host's calls by name, and the controller's small services ----
    // The scene object the host addresses; RegisterHostMethods makes each method below that takes
    // one text callable on it (the controller calls it at its creation).
    static constexpr const char* kHostObject = "MessageLogic";
    static void RegisterHostMethods();
    // Handed on to the host bridge, the share and rating managers or the sign-in; each does
    // nothing while its service is not installed.
    static void LoginWxCallback(const std::string& code);
    static void LoginWxCallbackError(const std::string& errCodeStr);
    static void ShareCallback(const std::string& code);
    static void ThirdLoginCallback(const std::string& code);
    static void ThirdGetRoleInfo(const std::string& code);
    static void ThirdGetAccount(const std::string& type);
    static void ThirdSetAccount(const std::string& msg);
    static void ThirdPayT2G(const std::string& msg);
    static void ThirdMarketPraiseT2G(const std::string& msg);
    static void ThirdReLoginT2G(const std::string& msg);
    static void PlayAdCallback(const std::string& key);
    static void PrivilegeCb(const std::string& msg);
    // A store purchase report "amount_order[_ctype]": a failed purchase shows its message, a
    // finished one is queued for confirmation with the payment server.
    static void StartIPhonePayCallBack(const std::string& info);
    static constexpr const char* kWxRefused = "微信用户拒绝授权";
    static constexpr const char* kWxCancelled = "微信用户取消";
    static constexpr const char* kWxFailed = "微信登录失败";
    static constexpr float kWxTipSeconds = 3.0f;
    static constexpr int kDefaultCoinType = 2;
    // Where purchase confirmations go and the key that signs them (deployment settings; the key
    // is never logged, shown or sent).
    static void SetPurchaseConfirmation(std::string address, std::string key);

    // Opens the top-up page for money of cointype in the system browser: 1 when nobody is signed
    // in (nothing opened), else -1, also where the platform has no such page.
    static int chongzhi(int money) { return chongzhi(money, kDefaultCoinType); }
    static int chongzhi(int money, int cointype);
    // The top-up page's address (with its check value) for the signed-in player.
    [[nodiscard]] static std::string InputMoneyUrl(int money, int cointype);
    // Calls url until it answers with a text, at most three times; the caller runs the task.
    static eng::Task inputbackcall(std::string url);
    static constexpr int kInputBackTries = 3;
    // Download listener: (0, the caller's object, the finished request: its error text tells a
    // failure).
    using Event_WWW_LoadFinish =
        std::function<void(int ret, const std::any& obj, const eng::HttpRequest& www)>;
    // Downloads url from a mirror drawn at random on the controller's instance; with no mirror
    // (or no instance) nothing is requested and evt is never called.
    static void WWWLoadRes(const std::string& url, std::any savedate, Event_WWW_LoadFinish evt);
    static eng::Task Download(std::string url, std::any savedate, Event_WWW_LoadFinish evt);
    // The mirror a draw r of 0..99 picks among n; the lower indexes are drawn more often when n
    // does not divide 100.
    [[nodiscard]] static std::size_t MirrorIndex(int r, std::size_t n) {
        return static_cast<std::size_t>(r) % n;
    }
    static constexpr int kMirrorDraws = 100;
    // A trial player has a user id below this.
    static constexpr std::int32_t kFirstRealUid = 100001;
    [[nodiscard]] static bool IsTryPlayer();
    // The room request in its six-value form; 0 whatever the send gave.
    static int applyEnterRoom(std::uint8_t opt, int roomIndex, int roomID, std::uint8_t ismatch);
    static void GetIapManager(int /*uid*/, int /*usp*/, int /*money*/, int /*gameid*/) {}

    // Puts every static back to its start value and drops the instance, for tests.
    static void ResetForTest();

  private:
    static inline MessageLogic* instance_ = nullptr;
    static inline std::string purchaseAddress_, purchaseKey_;
    // Without a saved-accounts store: the uid of the list entry of the running login.
    static inline std::optional<std::int32_t> ownCurrentUid_;
    static inline bool backKeyDown_ = false;
    struct RepeatingTimer {
        bool running = false;
        double nextAt = 0;
    };
    RepeatingTimer clock_;
    RepeatingTimer keepAlive_;
    // The server clock as the previous second left it: a keep-alive reply may move the clock on by
    // more than a second, past the minute on which unused resources are released.
    std::optional<std::int32_t> lastSecond_;
    void RunTimers();
    // The frame-clock time by which the server must answer the sign-in step just sent; 0 for none.
    static inline double signInDeadline_ = 0;
    static void AwaitSignInReply();
    // Ends a connection that stopped answering: closed as a loss, so the next poll reports it.
    static void DropSilentConnection(const char* what);
    static inline int unansweredKeepAlives_ = 0;
    static inline int roomEntriesAsked_ = 0;
    eng::SubscriptionId arrivedSub_ = 0, closeSub_ = 0, deskSub_ = 0, deskPlayerSub_ = 0;
    // The match model's way to send (match_messages.cpp).
    static std::unique_ptr<mj::MatchLink> MakeMatchLink();
    std::unique_ptr<mj::MatchLink> matchLink_;
};

// Empties both lists of bag, then reads the owned and the received item pairs of a frame into them.
void ReadBagLists(MessageData& msg, mj::PlayerBag& bag);

// Bytes of a frame's body still to read from its cursor.
[[nodiscard]] inline int BodyLeft(const MessageData& msg) {
    const int size = std::min<int>(msg.MessageSize, static_cast<int>(msg.MessageValue.size()));
    return std::max(0, size - static_cast<int>(msg.ReadIndex));
}

}  // namespace net
