#pragma once
// The form manager: creates each form class on first use from its template "UIPrefabs/<class>",
// caches it for the rest of the run and puts it under the form root. It is also the lobby
// controller (its handlers of the controller's events, lobby_controller.cpp) and switches between
// the hall and the table. One instance, on a node kept across scene loads; reached through Self().
//
// Forms of another screen's floor are reached by their class name (GetFrmByName), so that the
// hall can be shown before this floor knows their classes; the cache key is the same either way.

#include <any>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/match.h"
#include "data/room.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/record.h"
#include "engine/ui/templates.h"
#include "net/controller_services.h"
#include "ui/form/ui_frm_base.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/lobby_hooks.h"
#include "ui/lobby/table_link.h"
#include "web/arr_operations.h"
#include "web/game_www.h"
#include "web/pictures.h"
#include "web/web_link.h"

namespace mj {

class Player;
class TableLink;

// The template name of a form class: the class's own name, as registered with RegisterForm.
template <class T>
[[nodiscard]] std::string FormName() {
    const auto* entry = eng::UITypes::Find(std::type_index(typeid(T)));
    return entry ? entry->name : std::string();
}

class UIManage : public eng::Component, public net::LobbyForms, public web::LobbyServices {
  public:
    // A purchase handed to the phone host.
    struct PayInfo {
        std::int32_t uid = 0, sp = 0, gameid = 0, money = 0, payflag = 0, cointype = 0;
    };
    // The account the phone host switches to.
    struct JsonAccount_Android {
        std::string name, pwd, nick, sp;
    };
    struct adsinfo {
        // Declared, so that the record reader can make one while the manager is still incomplete.
        adsinfo() {}      // NOLINT(modernize-use-equals-default)
        std::string img;  // the picture's address
        std::string url;  // the page it opens
        std::string action_flag = "0";
        std::string duijiang_flag = "0";  // "0": the prize-redeem page is closed
    };
    struct JsonAdsInfo {
        std::optional<adsinfo> data;
        std::string info;
        std::string status;  // "0" success
    };

    static constexpr const char* kTemplateFolder = "UIPrefabs/";
    static constexpr const char* kTableScene = "Game";
    static constexpr float kAfterLoadSeconds = 0.5f;
    static constexpr int kSceneHall = 0, kSceneTable = 1;
    // The codes of the host's game events.
    static constexpr int kEventTableEntered = 0, kEventBackToHall = 1, kEventLoginWanted = 2,
                         kEventGameLoginDone = 3, kEventExitWanted = 4;
    static constexpr int kEscape = 27;
    static constexpr int kPayInfoLoaded = 10;
    // The pay-list download: mirrors at once, within this time.
    static constexpr int kPayListTries = 5;
    static constexpr float kPayListSeconds = 10.0f;
    // Pay way of a purchase whose pay list could not be had.
    static constexpr int kFallbackPayWay = 4;
    static constexpr int kAccountRemovalFlag = 8;
    // The gift-pack form's mode for the exit offer.
    static constexpr int kExitOfferMode = 2;

    // The node every form goes under.
    eng::NodeRef root;
    int currScene = kSceneHall;
    // Set by the server's sign-out 2/2, read and cleared by the next connection loss.
    bool IsRecv2_2 = false;
    // 10 once the pay list was downloaded and handed to the host.
    int LoadPayInfoState = 0;
    // Prize popups kept waiting, here for the hand's end and then in the popup's own queue: the
    // newest 16, twice the achievements there are, of which one hand completes at most one level
    // each. A server that sends 2/50 without end costs no more than that.
    static constexpr std::size_t kPrizePopupsKept = 16;
    // Prize popups collected during a hand, shown when its settlement has ended; the newest kept.
    std::vector<PrizeNotice> m_PrizeList;
    // The last advertisement reply; the menu bar reads its redeem switch.
    static std::optional<JsonAdsInfo> gameAdInfo;

    [[nodiscard]] static UIManage& Self();
    [[nodiscard]] static bool Exists() { return self_ != nullptr; }
    // Makes the manager on a kept node with its form root under the widget root; the existing one
    // when there is one.
    static UIManage* Create();

    // The one instance of form T, made from its template when needed; null when the template is
    // missing or broken (nothing is cached then).
    template <class T>
    T* GetFrm() {
        return dynamic_cast<T*>(GetFrmByName(FormName<T>()));
    }
    // The same by class name, for forms whose class this floor does not know.
    UIFrmBase* GetFrmByName(const std::string& key);
    // -1 never made (or destroyed), 1 shown, 0 hidden; never makes the form.
    template <class T>
    [[nodiscard]] int GetFrmState() const {
        return GetFrmStateByName(FormName<T>());
    }
    [[nodiscard]] int GetFrmStateByName(const std::string& key) const;
    // Deactivates every shown form at once: no hide runs, no callback fires, the back collider stays.
    void HideAll() override;
    [[nodiscard]] int CurrScene() const { return currScene; }

    // The virtual screen for a window size; on near-4:3 windows the form root is scaled 0.8.
    void ApplyScreenSize(int pixelWidth, int pixelHeight);

    // ---- the hall and the table ----
    // Enters a room: loads the table scene on the first entry, then sends the room request.
    // dijingBeiLv is the stake multiplier of a private table (0 for an ordinary room), pwd its
    // number (0 for none).
    void EnterRoom(const RoomType* room, std::uint8_t dijingBeiLv, int pwd);
    void LoadGame(const RoomType* room, std::uint8_t dijingBeiLv, int pwd);
    // Back from the table to the hall; tells the server when signed in. Safe before any table.
    void LeaveGame();
    // Shows the table for a reconnect, loading it when it never was.
    void LoadGameReconnect(const RoomType* room);
    // The hall: the menu bar, the loudspeaker line and the room list, all at once.
    void ShowRoom();

    // ---- opening forms ----
    void ShowShop();
    void ShowRoomInfo(int idx);
    void ShowPlayerInfo(Player& info);
    void ShowChongzhi();
    void ShowEditHead();
    void ShowEditNick();
    void ShowEditPWD();
    void ShowEditSignTxt();
    void ShowEditUser();
    void ShowVIP();
    void ShowGameSet();
    void ShowTask();
    void ShowPaiHang();
    void ShowUIFrmCharteredRoom();
    void ShowMyBag();
    // The toast, hidden again after stoptime seconds.
    void ShowAllSuccesTips(const std::string& val, int stoptime);
    void ShowBank() {}
    void ShowSendLaba() {}
    // The numeric keypad and its text twin: a title, a value, a description, an optional rewrite
    // of the typed text, the check OK needs and the close answer (text, 1 OK or 0 cancelled).
    void ShowInputNum(const std::string& title, const std::string& val, const std::string& des,
                      std::function<std::string(const std::string&)> checkIn,
                      std::function<bool(const std::string&)> checkret,
                      std::function<void(const std::string&, std::uint8_t)> callback);
    void ShowInputPwd(const std::string& title, const std::string& val, const std::string& des,
                      std::function<std::string(const std::string&)> checkIn,
                      std::function<bool(const std::string&)> checkret,
                      std::function<void(const std::string&, std::uint8_t)> callback);
    // The keypad that joins a private desk by its number.
    void ShowFrmFindDesk();

    // ---- lobby controller ----
    // The switch of account: the host's with a channel account; otherwise only logged.
    void ShowLogin();
    void e_showLogin();
    void ReStartApp() {}
    // After the game-server login: the account-removal question, or the hall.
    void OnLoginPrizeHide();

    void AccountRemoveCancel();

    // ---- lobby services (lobby_services.cpp) ----
    // The action that takes the player to a task.
    void DoTask(int taskid);
    // Reports a task state unless the stored one is already that or later.
    void DoTask2Server(int taskid, int taskstate) override;
    void DoTaskCallback(int result, const std::string& resultdesc, int taskid, int taskstate);
    // 3 the daily login prize, 2 the king-hu prize, 1 the VIP prize; others ask nothing.
    void AskPrize(int type, std::any tag);
    void ap_callBack(int result, const std::string& resultdesc, int prizetype, int daynum);
    // Edit types: 1 name, 2 nick, 3 head, 6 signature, 7 password, 8 sex.
    void ChangeUserInfo(int edittype, const std::string& editval);
    void cu_callBack(int result, int uid, int edittype, const std::string& editval,
                     const std::string& resultdesc);
    // From the host: the file of a picture the player picked for his head.
    void androidCallBack(const std::string& path);
    void UploadHeadCallback(int result, const std::string& resultdesc, const std::string& filename);
    // From the host: sign in with another account.
    void ChangeAccountByAndorid(const std::string& accountInfo);
    // Buys an offer through the host's payment; an offer whose money, pay way or id is not a whole
    // number is not bought.
    void Pay_BuyItem(const web::Login_InputInfo& libao);
    // Downloads the pay list ahead of any purchase.
    void LoadPayInfo();
    // Asks for the login advertisement and shows it in the hall.
    void ShowLoginAds() override;
    void ads_downloadOK(int ret, web::Picture Tex, const std::string& page);
    // The advertisement request's address; the check value is in it, so it is never logged.
    [[nodiscard]] static std::string AdsUrl(std::int32_t clock);
    // The local name of an advertisement picture; none when its name is no plain file name.
    [[nodiscard]] static std::optional<std::string> AdsPictureName(const std::string& img);

    // ---- the phone host and the process ----
    static void sm_Android_Events(int ev);
    static void SendUserMoney();
    static void OpenUrl(const std::string& url);
    static void Android_PayItem(int uid, int sp, int gameid, int money, int payflag, int cointype);
    static void QuitApp();

    // web::LobbyServices, for the web floor's prize replies.
    void ShowWaitTip(const std::string& text) override;
    void HideWaitTip() override;
    void ShowMessageBox(const std::string& text, std::function<void(int)> onClose) override;
    void ShowSuccessTip(const std::string& text, int stopTime) override;
    void ShowLibao(const web::Json_GetPrize_LoginPrize& info, int mode,
                   std::function<void(int)> onClose) override;
    void PayBuyItem(const web::Login_InputInfo& pack) override { Pay_BuyItem(pack); }

    // net::LobbyForms, for the controller's sign-in.
    void ShowBackground(bool withLogo) override;
    void ShowLoginSelection(std::optional<bool> autoLogin) override;

    void Awake() override;
    void OnDestroy() override;

    // Forgets the manager, for tests.
    static void ResetForTests();

  private:
    eng::Task AdsTask();
    void PayListReply(int result, const eng::HttpRequest* www, std::optional<PayInfo> purchase);
    void RegisterHostCalls();
    // The menu bar's exit offer and redeem switch are the lobby controller's.
    void InstallHallHooks();
    void OnDecodeMsg_2_50(int type, const std::vector<MatchCoin>& coins);
    void OnGiftPackBought(int id);
    void OnGameState(int state);
    void OnInputMoney(int kind, std::int64_t amount);
    eng::Task LoadGameTask(std::optional<RoomType> room, std::uint8_t dijingBeiLv, int pwd);
    void HideHall();
    // The loading tip before the table scene loads; false (the tip hidden again, the fault logged
    // for caller) when this build has no table scene.
    [[nodiscard]] bool ShowLoadingTable(const char* caller);
    // The hall goes and the table's frame comes (with the table itself shown and reset when
    // bringBack), and the host, the scene and the music learn of it. A null table: the hall goes.
    void ArriveAtTable(TableLink* table, bool bringBack);
    void ShowForm(const char* name);
    void PlayBackSound();
    void SendEnterRoom(const RoomType& room, std::uint8_t dijingBeiLv, int pwd);

    // lobby_controller.cpp
    void Subscribe();
    void WirePlatform();
    void Unsubscribe();
    void OnLogin(int ret, const std::string& desc);
    void OnLoginGame(int ret);
    void OnConnectResult(bool connected);
    void OnSocketClose(int type);
    void OnKey(int code);
    void login_SameGame(int val);
    void frm_OnOperRet(int val);
    void Is2_2ExitAPP(int val);
    void tmpfrm_OnOperRet(int val);
    void envet_ExitAPP(int val);
    // A message box the player must answer before trying again; a blank text gets a general one.
    void Tell(const std::string& text, int buttons);
    // The login form to try again with, once the box closes.
    void OfferLoginAgain();
    [[nodiscard]] static bool Blank(const std::string& s);

    std::map<std::string, eng::Ref<UIFrmBase>> dicFrmArr_;
    std::vector<std::function<void()>> unsubscribe_;
    static inline UIManage* self_ = nullptr;
};

MJ_RECORD(UIManage::JsonAccount_Android, name, pwd, nick, sp)
MJ_RECORD(UIManage::adsinfo, img, url, action_flag, duijiang_flag)
MJ_RECORD(UIManage::JsonAdsInfo, data, info, status)

// Defined after the class, so that the record types it holds are complete when it is made.
inline std::optional<UIManage::JsonAdsInfo> UIManage::gameAdInfo;

}  // namespace mj
