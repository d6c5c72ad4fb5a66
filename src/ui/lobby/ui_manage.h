#pragma once
// The form manager: creates each form class on first use from its template "UIPrefabs/<class>",
// caches it for the rest of the run and puts it under the form root. It is also the lobby
// controller (its handlers of the controller's events, lobby_controller.cpp) and switches between
// the hall and the table. One instance, on a node kept across scene loads; reached through Self().
//
// Forms of another screen's floor are reached by their class name (GetFrmByName), so that the
// hall can be shown before this floor knows their classes; the cache key is the same either way.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/room.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/templates.h"
#include "net/controller_services.h"
#include "ui/form/ui_frm_base.h"
#include "ui/lobby/table_link.h"

namespace mj {

class Player;

// The template name of a form class: the class's own name, as registered with RegisterForm.
template <class T>
[[nodiscard]] std::string FormName() {
    const auto* entry = eng::UITypes::Find(std::type_index(typeid(T)));
    return entry ? entry->name : std::string();
}

class UIManage : public eng::Component, public net::LobbyForms {
  public:
    static constexpr const char* kTemplateFolder = "UIPrefabs/";
    static constexpr const char* kTableScene = "Game";
    static constexpr float kAfterLoadSeconds = 0.5f;
    static constexpr int kSceneHall = 0, kSceneTable = 1;
    // The codes of the host's game events.
    static constexpr int kEventTableEntered = 0, kEventBackToHall = 1, kEventLoginWanted = 2,
                         kEventGameLoginDone = 3, kEventExitWanted = 4;
    static constexpr int kEscape = 27;

    // The node every form goes under.
    eng::NodeRef root;
    int currScene = kSceneHall;
    // Set by the server's sign-out 2/2, read and cleared by the next connection loss.
    bool IsRecv2_2 = false;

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

    // ---- lobby controller ----
    void ShowLogin();
    void e_showLogin();
    void ReStartApp() {}
    // After the game-server login: the account-removal question, or the hall.
    void OnLoginPrizeHide();

    // ---- the phone host and the process ----
    static void sm_Android_Events(int ev);
    static void SendUserMoney();
    static void QuitApp();

    // net::LobbyForms, for the controller's sign-in.
    void ShowBackground(bool withLogo) override;
    void ShowLoginSelection(std::optional<bool> autoLogin) override;

    void Awake() override;
    void OnDestroy() override;

    // Forgets the manager, for tests.
    static void ResetForTests();

  private:
    eng::Task LoadGameTask(std::optional<RoomType> room, std::uint8_t dijingBeiLv, int pwd);
    void HideHall();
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

}  // namespace mj
