/*
 * Builds UI forms on demand and moves the client between the hall and the card table. Nearly every
 * opener here funnels into GetFrmByName, which looks in dicFrmArr_ first and instantiates a
 * template under root otherwise, so root must be set before the first form is wanted. EnterRoom,
 * LoadGameTask and LoadGameReconnect all end in ArriveAtTable, and LeaveGame is the way back;
 * between them they keep currScene, which the sound code reads. The table itself is reached only
 * through TableLink::installed, which may be null. Awake hands this object to the net, web and
 * platform layers, and OnDestroy takes back the pointers and hooks that are still its own.
 */
#include "ui/lobby/ui_manage.h"

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/host_calls.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/ui/root.h"
#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "platform/platform_services.h"
#include "platform/sound/sound_helper.h"
#include "ui/dialogs/all_succes_tips.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_top.h"
#include "ui/hall/hall_forms.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/table_link.h"
#include "ui/login/ui_frm_login_sel.h"
#include "ui/profile/ui_frm_playerinfo.h"
#include "ui/rooms/private_rooms.h"
#include "ui/rooms/ui_frm_room.h"
#include "ui/settings/ui_frm_seting.h"
#include "ui/ui_forms.h"

namespace mj {

namespace {

// The hall's forms belong to the hall's own floor; they are reached by name.
constexpr const char* kSystem = "UIFrmSystem";
constexpr const char* kLaba = "UIFrmLaba";
constexpr const char* kRoom = "UIFrmRoom";

}  // namespace

// Dereferences without a check, so a caller that may run before Create or after OnDestroy must ask
// Exists() first, as the platform hooks below do.
UIManage& UIManage::Self() {
    return *self_;
}

// The form classes are registered before anything else, because ShowBackground at the end already
// asks for a form by its registered name. Without a UIRoot the manager is still made and returned,
// but root stays empty and no background appears.
UIManage* UIManage::Create() {
    if (self_) return self_;
    LinkHallForms();
    RegisterUIForms();
    eng::Node* n = eng::Node::Create("UIManage");
    eng::SceneManager::DontDestroyOnLoad(n);
    auto* m = n->AddComponent<UIManage>();
    if (auto* ui = eng::UIRoot::Get()) {
        eng::Node* forms = eng::Node::Create("UIFormRoot", ui->content());
        forms->SetLayer(eng::UIRoot::Layer());
        // Has to precede the next two calls: ApplyScreenSize scales this node and ShowBackground
        // parents its form under it.
        m->root = forms->ref();
        m->ApplyScreenSize(ui->screenSize().x, ui->screenSize().y);
        m->ShowBackground(true);
    }
    return m;
}

void UIManage::Awake() {
    // A second instance stops here, so it takes over no pointers and subscribes to nothing; the
    // first one stays in charge.
    if (self_) return;
    self_ = this;
    GameString::Init();
    // With no manager the answer is true, so sounds count as lobby sounds until one exists.
    SoundHelper::InLobby = [] { return !UIManage::Exists() || UIManage::Self().currScene == kSceneHall; };
    net::ControllerServices::lobby = this;
    WirePlatform();
    web::WebLink::Lobby = this;
    RegisterHostCalls();
    InstallHallHooks();
    Subscribe();
    // The stored sound settings hold for the toolkit's clicks from the first form on: a player
    // who muted his sounds hears no clicks on the sign-in forms either.
    UIFrmSeting::ApplyClickVolume();
    currScene = kSceneHall;
}

// The platform floor's tip and update prompt are this floor's forms.
void UIManage::WirePlatform() {
    auto& p = PlatformServices::Get();
    // These hooks capture no pointer to the manager and look it up on each call. OnDestroy does
    // not clear them, and a call that comes after it simply does nothing.
    p.showTip = [](const std::string& text, float seconds) {
        if (!Exists()) return;
        if (auto* t = Self().GetFrm<UIFrmTips>()) t->Show(text, seconds);
    };
    p.showUpdate = [](int type, const std::string& desc, std::function<void(int)> answer) {
        if (!Exists()) return;
        auto* top = Self().GetFrm<UIFrmTop>();
        if (!top) return;
        if (auto* t = Self().GetFrm<UIFrmTips>()) t->Hide();
        // The form is shared by successive prompts, so the previous handlers go first; otherwise
        // one answer would also reach an earlier prompt's callback. They are cleared even when
        // this prompt brings no callback.
        top->OnOperRet.Clear();
        if (answer) top->OnOperRet.Add(std::move(answer));
        top->Show(type, desc);
    };
    p.login = [](const std::string& user, const std::string& password) {
        (void)net::MessageLogic::Login_server(user, password);
    };
}

void UIManage::OnDestroy() {
    // A manager whose destruction comes after a newer one took over still holds its own
    // subscriptions: they must go with it, or the events would reach a freed manager.
    Unsubscribe();
    // Each pointer is cleared only while it still names this object, so a late destruction cannot
    // disconnect the manager that replaced it. The same reason stands behind the self_ test below,
    // which guards the hooks that carry no owner.
    if (net::ControllerServices::lobby == this) net::ControllerServices::lobby = nullptr;
    if (web::WebLink::Lobby == this) web::WebLink::Lobby = nullptr;
    if (self_ != this) return;
    eng::HostCalls::Unregister("UIManage");
    HallHooks::exitOffer = {};
    HallHooks::buyExitOffer = {};
    HallHooks::clearExitOffer = {};
    HallHooks::prizeExchangeFlag = {};
    self_ = nullptr;
}

void UIManage::ResetForTests() {
    if (self_) {
        // Unsubscribed by hand before the node goes, so no event can reach this manager even if
        // its OnDestroy runs later.
        self_->Unsubscribe();
        self_->node()->Destroy();
    }
    self_ = nullptr;
    net::ControllerServices::lobby = nullptr;
    web::WebLink::Lobby = nullptr;
}

// The two sizes are static and shared by all forms, so they are updated even when the form root is
// gone; only the scaling needs the node.
void UIManage::ApplyScreenSize(int pixelWidth, int pixelHeight) {
    const eng::VirtualScreen vs = eng::UIRoot::ComputeVirtualScreen(pixelWidth, pixelHeight);
    UIFrmBase::normalScreenWidth = vs.width;
    UIFrmBase::normalScreenHeight = vs.height;
    if (auto r = root.lock()) r->SetLocalScale(glm::vec3(vs.contentScale));
}

UIFrmBase* UIManage::GetFrmByName(const std::string& key) {
    if (key.empty()) return nullptr;
    auto it = dicFrmArr_.find(key);
    // An entry can outlive its form, since the map holds references that do not keep it alive. A
    // dead entry falls through to a fresh instantiation, which overwrites it under the same key.
    if (it != dicFrmArr_.end()) {
        if (auto* live = it->second.get()) return live;
    }
    eng::Node* parent = root.lock().get();
    eng::Node* n = eng::UITemplate::Instantiate(kTemplateFolder + key, parent);
    if (!n) return nullptr;
    auto* form = n->GetComponent<UIFrmBase>();
    if (!form) {
        eng::Log::Error("UIManage.GetFrm: template {}{} carries no form", kTemplateFolder, key);
        // The node was already placed under the root, so it is destroyed here rather than left
        // there without a form.
        n->Destroy();
        return nullptr;
    }
    form->SetParent(parent);
    dicFrmArr_[key] = eng::Ref<UIFrmBase>(form);
    return form;
}

int UIManage::GetFrmStateByName(const std::string& key) const {
    auto it = dicFrmArr_.find(key);
    if (it == dicFrmArr_.end() || !it->second) return -1;
    return it->second->Visible() ? 1 : 0;
}

void UIManage::HideAll() {
    for (auto& [name, form] : dicFrmArr_) {
        if (form && form->Visible()) form->node()->SetActive(false);
    }
}

// ---- the hall and the table ----

void UIManage::ShowForm(const char* name) {
    if (auto* f = GetFrmByName(name)) f->Show();
}

void UIManage::HideHall() {
    // The hall's windows go with it (first, since the profile brings the bar back as it closes).
    std::vector<eng::Ref<UIFrmBase>> windows;
    // Collected first and hidden afterwards, because a form's Hide may open other forms and so
    // change the cache during the walk. The references let a form destroyed by an earlier Hide be
    // skipped.
    for (auto& [name, form] : dicFrmArr_) {
        if (form && form->Visible() && form->uilayer == UILayer::Game) windows.push_back(form);
    }
    for (auto& w : windows) {
        if (auto* f = w.get()) f->Hide();
    }
    // The state is asked first because GetFrmByName would build a missing form just to hide it.
    for (const char* name : {kSystem, kRoom}) {
        if (GetFrmStateByName(name) == 1) GetFrmByName(name)->Hide();
    }
    if (auto* bg = GetFrm<UIFrmBG>()) bg->Hide();
    if (GetFrmStateByName(kLaba) == 1) GetFrmByName(kLaba)->Hide();
}

void UIManage::ShowRoom() {
    ShowForm(kSystem);
    ShowForm(kLaba);
    ShowForm(kRoom);
}

void UIManage::PlayBackSound() {
    if (auto* s = SoundHelper::Self()) s->PlayBackSound();
}

// The request goes out even when no table is installed; only the waiting screen and the camera
// depend on the link. The leading 1 marks entering, where LeaveGame sends 2 in the same message.
void UIManage::SendEnterRoom(const RoomType& room, std::uint8_t dijingBeiLv, int pwd) {
    (void)net::MessageLogic::SendMsg_2_11(1, room.RoomIndex, room.RoomId, 0, 0, 0, dijingBeiLv, pwd);
    if (auto* t = TableLink::installed) {
        t->ShowReady();
        t->G_CameraAni();
    }
}

// On success the tip is left showing for the load that follows. The caller must stop on false,
// since there is no scene to load.
bool UIManage::ShowLoadingTable(const char* caller) {
    if (auto* tips = GetFrm<UIFrmTips>()) tips->Show(ConstString::Texts().strLoadGame, -1.0f, true);
    if (eng::SceneManager::Has(kTableScene)) return true;
    eng::Log::Error("{}: this build has no table scene {}", caller, kTableScene);
    if (auto* tips = GetFrm<UIFrmTips>()) tips->Hide();
    return false;
}

void UIManage::ArriveAtTable(TableLink* table, bool bringBack) {
    HideHall();
    if (table) {
        table->ShowFrame(true);
        // Only a table that existed before this call needs showing and resetting; one whose scene
        // has just been loaded gets its frame alone.
        if (bringBack) {
            table->Show();
            table->G_Init(true);
        }
    }
    sm_Android_Events(kEventTableEntered);
    // Set before the music call, so that SoundHelper::InLobby already answers for the table while
    // it runs.
    currScene = kSceneTable;
    PlayBackSound();
}

void UIManage::EnterRoom(const RoomType* room, std::uint8_t dijingBeiLv, int pwd) {
    TableLink* table = TableLink::installed;
    if (!table) {
        LoadGame(room, dijingBeiLv, pwd);
        return;
    }
    // A null room does nothing once a table exists, whereas on the first entry LoadGame still
    // loads the scene and merely sends no request.
    if (!room) return;
    ArriveAtTable(table, true);
    SendEnterRoom(*room, dijingBeiLv, pwd);
}

void UIManage::LoadGame(const RoomType* room, std::uint8_t dijingBeiLv, int pwd) {
    // The room is copied into the task, which runs on over later frames when the caller's pointer
    // may no longer be valid.
    StartTask(LoadGameTask(room ? std::optional<RoomType>(*room) : std::nullopt, dijingBeiLv, pwd));
    PlayBackSound();
}

eng::Task UIManage::LoadGameTask(std::optional<RoomType> room, std::uint8_t dijingBeiLv, int pwd) {
    if (!ShowLoadingTable("UIManage.EnterRoom")) co_return;
    bool loaded = false;
    // The callback writes to a local of this coroutine, which stays alive because the loop below
    // does not let the task pass until the flag is set. Single mode replaces the current scene;
    // the manager survives on its kept node.
    eng::SceneManager::LoadAsync(kTableScene, eng::SceneManager::Mode::Single, [&loaded] { loaded = true; });
    while (!loaded) co_await eng::NextFrame();
    co_await eng::Seconds(kAfterLoadSeconds);
    // The link is read only now, because the table installs it while its scene is being made.
    // Passing false skips Show and G_Init for the new table.
    ArriveAtTable(TableLink::installed, false);
    if (room) SendEnterRoom(*room, dijingBeiLv, pwd);
}

void UIManage::LeaveGame() {
    if (auto* bg = GetFrm<UIFrmBG>()) bg->Show();
    if (auto* tips = GetFrm<UIFrmTips>()) tips->Hide();
    if (TableLink* table = TableLink::installed) {
        table->ShowFrame(false);
        table->Hide();
    }
    sm_Android_Events(kEventBackToHall);
    ShowRoom();
    currScene = kSceneHall;
    PlayBackSound();
    // The hand is over for this client whether or not the server still hears it: a lost
    // connection must not leave the hand flags set for the next sign-in.
    net::MessageLogic::OnSuanFenOver();
    // Everything above is local and happens in any state; the messages below go out only while
    // signed in to the game server.
    if (net::MessageLogic::m_LoginState != net::LoginState::kInGame) return;
    const int roomIndex = Room::currRoomInfo.roomIndex;
    // Index 0 is a valid room and a negative one means none. With index 0 and a State() of 0 only
    // 2/11 is sent, with a non-zero State() 3/1 goes before it, and with index -1 neither is sent.
    if (Desk::Players[0] && Desk::Me().State() != 0 && roomIndex >= 0)
        (void)net::MessageLogic::SendMsg_3_1(2, 0, 0);
    if (roomIndex >= 0) (void)net::MessageLogic::SendMsg_2_11(2, roomIndex, 0, 0, 0, 0);
}

void UIManage::LoadGameReconnect(const RoomType* room) {
    TableLink* table = TableLink::installed;
    // A table loaded earlier and hidden since (the player was sent back to the hall when the
    // connection broke) must come back on screen, not only be reset behind the hall.
    const bool bringBack = table != nullptr;
    if (!table) {
        if (!ShowLoadingTable("UIManage.LoadGameReconnect")) return;
        (void)eng::SceneManager::Load(kTableScene, eng::SceneManager::Mode::Additive);
        // Read again because the load has just installed it. Should it still be null,
        // ArriveAtTable hides the hall and switches currScene all the same.
        table = TableLink::installed;
    }
    ArriveAtTable(table, bringBack);
    // Unlike EnterRoom, no room request is sent here; room only decides whether the camera sweep
    // plays.
    if (room && table) table->G_CameraAni();
}

// ---- opening forms ----

void UIManage::ShowShop() {
    ShowForm("UIFrmShop");
}
void UIManage::ShowRoomInfo(int idx) {
    if (auto* card = GetFrm<UIFrmRoomInfo>()) card->Show(idx);
}
void UIManage::ShowPlayerInfo(Player& info) {
    for (const char* name : {kLaba, kSystem}) {
        if (GetFrmStateByName(name) == 1) GetFrmByName(name)->Hide();
    }
    if (auto* card = GetFrm<UIFrmPlayerinfo>()) card->Show(info);
}
void UIManage::ShowChongzhi() {
    ShowForm("UiFrmPay");
}
void UIManage::ShowEditHead() {
    ShowForm("UIFrmEditHead");
}
void UIManage::ShowEditNick() {
    ShowForm("UIFrmEditNick");
}
void UIManage::ShowEditPWD() {
    // With any other account setting the call does nothing and tells the player nothing;
    // ShowEditUser follows the same rule.
    if (GameConfig::ThirdAcccount == 0) ShowForm("UIFrmEditPWD");
}
void UIManage::ShowEditSignTxt() {
    ShowForm("UIFrmEditSignTxt");
}
void UIManage::ShowEditUser() {
    if (GameConfig::ThirdAcccount == 0) ShowForm("UIFrmEditUser");
}
void UIManage::ShowVIP() {
    ShowForm("UIFrmVipPrize");
}
void UIManage::ShowGameSet() {
    ShowForm("UIFrmSeting");
}
void UIManage::ShowTask() {
    ShowForm("UIFrmTask");
}
void UIManage::ShowPaiHang() {
    ShowForm("UIFrmPaiHang");
}
void UIManage::ShowUIFrmCharteredRoom() {
    ShowForm("UIFrmCharteredRoom");
}
void UIManage::ShowMyBag() {
    ShowForm("UIFrmBagItem");
}

void UIManage::ShowInputNum(const std::string& title, const std::string& val, const std::string& des,
                            std::function<std::string(const std::string&)> checkIn,
                            std::function<bool(const std::string&)> checkret,
                            std::function<void(const std::string&, std::uint8_t)> callback) {
    // If the keypad cannot be made, callback is never called, not even as a cancel, so a caller
    // must not depend on an answer.
    if (auto* keypad = GetFrm<UIFrmInputNum>())
        keypad->Show(title, val, des, std::move(checkIn), std::move(checkret), std::move(callback));
}
void UIManage::ShowInputPwd(const std::string& title, const std::string& val, const std::string& des,
                            std::function<std::string(const std::string&)> checkIn,
                            std::function<bool(const std::string&)> checkret,
                            std::function<void(const std::string&, std::uint8_t)> callback) {
    if (auto* input = GetFrm<UIFrmInputPwd>())
        input->Show(title, val, des, std::move(checkIn), std::move(checkret), std::move(callback));
}
void UIManage::ShowFrmFindDesk() {
    // The empty checkIn leaves the typed text as it is. The check and the joining are static
    // functions of UIFrmFindDesk, so that form need not be open.
    ShowInputNum(ConstString::Texts().strShuRuBaoFang, "", "", {}, &UIFrmFindDesk::CheckDeskPwdRet,
                 &UIFrmFindDesk::InputNumFinish);
}

void UIManage::ShowAllSuccesTips(const std::string& val, int stoptime) {
    if (auto* t = GetFrm<AllSuccesTips>()) t->Show(val, stoptime);
}

// ---- net::LobbyForms ----

void UIManage::ShowBackground(bool withLogo) {
    if (auto* bg = GetFrm<UIFrmBG>()) bg->Show(withLogo);
}

void UIManage::ShowLoginSelection(std::optional<bool> autoLogin) {
    auto* sel = GetFrm<UIFrmLoginSel>();
    if (!sel) return;
    // After a sign-out every form was put away at once: the blocker of the dialog that asked for
    // it must not stay over the login choice.
    UIFrmBase::ReleaseStrandedBackCollider();
    // An empty option is not the same as false: it leaves the choice to the form's own Show
    // without arguments.
    if (autoLogin) {
        sel->Show(*autoLogin);
    } else {
        sel->Show();
    }
}

// ---- the phone host and the process ----

void UIManage::sm_Android_Events(int ev) {
    HostMethods::EventsGame(ev);
}

void UIManage::SendUserMoney() {
    // Coin changes can arrive before the local player exists, so this test must come before
    // Desk::Me() is used.
    if (!Desk::Players[0]) return;
    const Player& me = Desk::Me();
    // Every coin change comes this way: it is news for the log, not a fault.
    eng::Log::Info("SendUserMoney {}_{}_{}", me.GetCoin(0), me.GetCoin(1), me.GetCoin(5));
    HostMethods::ChangUserMoney(me.GetCoin(0), me.GetCoin(1), me.GetCoin(5));
}

void UIManage::QuitApp() {
    eng::Log::Info("UIManage: the player quits");
    eng::Loop::RequestQuit();
}

}  // namespace mj
