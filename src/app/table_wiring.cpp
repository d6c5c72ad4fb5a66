/*
 * Joins the table's hand flow, the network messages, the HUD panels and the lobby's forms through
 * small adapter objects. WireTable puts a TableWiring component on the scene root; its Awake
 * installs the adapters and callbacks and then builds the HUD templates under the in-game frame,
 * and OnDestroy takes all of this down again. The adapters hold no state: they look up the live
 * panel, form or controller at the moment of the call, so they can outlast one table and serve the
 * next. When the target does not exist a call mostly does nothing, but ShowSuanfen and
 * ShowGirlTips then carry the flow on themselves, because something waits for their end.
 */
#include "app/table_wiring.h"

#include <string>
#include <typeinfo>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/templates.h"
#include "net/game_msg.h"
#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "platform/sound/sound_helper.h"
#include "table/flow/flow_hud.h"
#include "table/flow/game_run.h"
#include "table/table_sound.h"
#include "table_hud/chat/table_chat.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/after_hand_panel.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/frame/loudspeaker_line.h"
#include "table_hud/frame/start_screen.h"
#include "table_hud/frame/toast.h"
#include "table_hud/hud_self.h"
#include "table_hud/operation_bar/operation_bar.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/player_card.h"
#include "table_hud/seats/seat_panels.h"
#include "table_hud/table_link.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/table_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/oper_www.h"

namespace mj {

namespace {

// The first two are the first argument of UIFrmGirlTips::Show, the last is its third argument.
constexpr int kHappyGirl = 1, kSadGirl = 2, kOneButton = 1;

// Null while there is no form manager, so that callers can test the result instead of calling
// Self() on a manager that is not there. Ask again for each call rather than keeping the pointer.
UIManage* Manager() {
    return UIManage::Exists() ? &UIManage::Self() : nullptr;
}

// ---- the HUD's part of the table protocol: the after-hand buttons and the spoken calls ----

class HudCalls final : public net::ITableHud {
  public:
    // The protocol's way to the after-hand buttons; HudForFlow::ShowAfterHandButtons ends in the
    // same uiMainOper call for the hand flow.
    void ShowGameOper(std::uint8_t type) override {
        if (auto* p = uiMainOper::Self()) p->ShowGameOper(type);
    }
    void PlayOper(std::uint8_t index, PaiOper oper, std::uint8_t soundId) override {
        if (auto* s = SoundHelper::Self()) s->PlayOper(index, static_cast<int>(oper), soundId);
    }
};

// Each view the table is wired to is one object for the program's life, made on first use.
template <class View>
View& The() {
    // Each View type gets its own static, so its address stays the same for the whole run.
    // OnDestroy relies on that when it compares an installed pointer with &Link(), &Calls() or
    // &Wire().
    static View view;
    return view;
}

HudCalls& Calls() {
    return The<HudCalls>();
}

// ---- the controller's view of the HUD ----

class HudForFlow final : public FlowHud {
  public:
    // The other bar calls are silent when there is no bar, so this is how the flow can find out
    // whether an offer would reach anyone.
    bool HasOperationBar() const override { return uiGameOper::Self() != nullptr; }

    void CheckOper(bool flgdachu, std::uint8_t tile) override {
        if (auto* b = uiGameOper::Self()) b->CheckOper(flgdachu, tile);
    }
    void ShowOffers(const std::vector<PlayerOper>& offers) override {
        // checkOper with a small c takes the list of offers; CheckOper, used above, takes a flag
        // and a tile. The two names differ only in case and are not interchangeable.
        if (auto* b = uiGameOper::Self()) b->checkOper(offers);
    }
    void HideOper() override {
        if (auto* b = uiGameOper::Self()) b->Hide();
    }
    void ShowTingBtn(bool on) override {
        if (auto* b = uiGameOper::Self()) b->ShowTingBtn(on);
    }
    void HideAllTing() override {
        if (auto* b = uiGameOper::Self()) b->HideAllTing();
    }
    void ShowTingArr(const std::vector<std::uint8_t>& tiles, int seat) override {
        // The bar receives a pointer to the caller's list, which is only sure to live until this
        // call returns.
        if (auto* b = uiGameOper::Self()) b->showTingArr(&tiles, seat);
    }
    void ShowMessage(const std::string& text) override {
        if (auto* b = uiGameOper::Self()) b->showMessage(text);
    }

    void ShowCountdown(std::uint8_t kind, float seconds) override {
        if (auto* c = uiDaojishi::Self()) c->ShowOper(kind, seconds);
    }
    void HideCountdown() override {
        if (auto* c = uiDaojishi::Self()) c->Hide();
    }

    void InitSeats() override {
        if (auto* s = uiUserinfo::Self()) s->Init();
    }
    // A seat outside the desk is ignored, as in the other seat calls that test SeatOk; the test
    // has to come before the cast to an unsigned byte.
    void RefreshSeat(int seat) override {
        if (auto* s = uiUserinfo::Self(); s && SeatOk(seat)) s->SetUserInfo(static_cast<std::uint8_t>(seat));
    }
    void ShowSeat(int seat) override {
        if (auto* s = uiUserinfo::Self(); s && SeatOk(seat)) s->ShowUserInfo(static_cast<std::uint8_t>(seat));
    }
    void HideSeat(int seat) override {
        if (auto* s = uiUserinfo::Self(); s && SeatOk(seat)) s->HideUser(static_cast<std::uint8_t>(seat));
    }
    void ReconnectSeats() override {
        // Back at a table the player never left: the start screen of the hand and its
        // double-stake and piao panels belong to a moment the hand has passed.
        if (auto* j = uiJiabeiFrm::Self(); j && j->IsOpen()) j->Drop();
        if (auto* p = UIPiaoFen::Self()) p->ChoiceMade();
        // The start screen is hidden only if its node is switched on, so Hide does not run on a
        // screen that is already away.
        if (auto* b = uiGameBegin::Self(); b && b->node()->activeSelf()) b->Hide();
        if (auto* s = uiUserinfo::Self()) s->Reconnect();
    }
    // Two independent steps: the label goes to any valid seat, while the choice panel closes only
    // for seat 0, the player's own. For seat 2 the label appears and the player's open choice
    // stays; for seat 0 both happen, even if the seat panels are missing.
    void ShowPiaoFen(int seat, const std::string& label) override {
        if (auto* s = uiUserinfo::Self(); s && SeatOk(seat)) s->ShowPiaoFen(label, seat);
        if (auto* p = UIPiaoFen::Self(); p && seat == 0) p->ChoiceMade();  // his choice is known
    }
    void ClearPiaoFen() override {
        if (auto* s = uiUserinfo::Self()) s->Clear_PiaoFen();
    }
    void ShowGangfen(int seat, PaiOper oper, std::uint8_t hold) override {
        if (auto* s = uiUserinfo::Self(); s && SeatOk(seat))
            s->ShowGangfen(static_cast<std::uint8_t>(seat), static_cast<int>(oper), hold);
    }
    void ShowUserBei() override {
        if (auto* s = uiUserinfo::Self()) s->ShowUserBei();
    }
    void ShowItemEffect(int fromSeat, int toSeat, int itemId, std::int64_t value) override {
        if (auto* e = uiEffObj::Self()) e->ShowEff(fromSeat, toSeat, itemId, static_cast<int>(value));
    }

    void ShowPiao(std::uint8_t piaoMax) override {
        if (auto* p = UIPiaoFen::Self()) p->ShowPiao(true, piaoMax);
    }
    // Closes whatever choice is still open before the hand goes on. The countdown is shared with
    // other operations, so it is hidden only when the double-stake box was open and the countdown
    // is running for Countdown::Double; one started for another purpose keeps running.
    void EndChoices() override {
        if (auto* j = uiJiabeiFrm::Self(); j && j->IsOpen()) {
            j->Hide();
            if (auto* cd = uiDaojishi::Self(); cd && cd->currOperType == Countdown::Double) cd->Hide();
        }
        if (auto* p = UIPiaoFen::Self()) p->ChoiceMade();
    }
    void InitLaizi() override {
        if (auto* l = uiLaizi::Self()) l->Init();
    }
    void ShowLaizi(const std::vector<std::uint8_t>& wild, const std::vector<std::uint8_t>& kong) override {
        if (auto* l = uiLaizi::Self()) l->Show(wild, kong);
    }

    void ShowGameBegin() override {
        if (auto* b = uiGameBegin::Self()) b->Show();
    }
    void HideGameBegin() override {
        if (auto* b = uiGameBegin::Self()) b->Hide();
    }
    void ShowAfterHandButtons(std::uint8_t kind) override {
        if (auto* p = uiMainOper::Self()) p->ShowGameOper(kind);
    }
    void HideAfterHand() override {
        if (auto* p = uiMainOper::Self()) p->Hide();
    }
    void AfterHandGameBegin() override {
        if (auto* p = uiMainOper::Self()) p->GameBegin();
    }
    void InitFunctionDrawer() override {
        if (auto* d = uiBtnFunction::Self()) d->Init();
    }
    void ReShowFunctionDrawer() override {
        // The drawer needs the desk's DeskDijin, which is held by GameRun, so without a GameRun
        // the drawer is left as it is.
        auto* d = uiBtnFunction::Self();
        if (d && GameRun::Self()) d->ReShow(GameRun::Self()->currDeskData.DeskDijin);
    }
    void MuteChat(bool muted, const Player* by) override {
        if (auto* c = UIFrmGameChat::Self()) c->NoChat(muted ? 1 : 0, by);
    }
    void ShowHupai(const net::GameHuRet& ret) override {
        if (auto* s = uiSuanfen::Self()) s->ShowHupai(ret);
    }
    void HideResults() override {
        if (auto* s = uiSuanfen::Self()) s->HideAll();
    }
    void ShowSuanfen(const net::SuanfenRet& sf) override {
        // With a sheet present this only hands it the result and does not end the hand itself; the
        // branch below ends it directly, as otherwise the flow would wait for a sheet that never
        // closes.
        if (auto* s = uiSuanfen::Self()) {
            s->ShowSuanfen(sf, true);
        } else if (GameRun::Self()) {
            GameRun::Self()->G_SuanFenOver();  // no sheet to wait for: the hand is over now
        }
    }
    // Opens the pay offer for the player at seat 0, with the room type taken from the room he is
    // in now. It needs both a player there and installed hall features, otherwise nothing opens.
    void ShowPayOne() override {
        if (Player* p = Desk::At(0); p && HallFeatures::installed)
            HallFeatures::installed->ShowPayOne(*p, kPayOneRefused,
                                                Room::GetRoomTypeByRoomIndex(Room::currRoomInfo.roomIndex));
    }

  private:
    // Valid seats run from 0 to DeskPlayerNum - 1. The test works on the signed value: after a
    // cast to std::uint8_t a seat of -1 would read as 255.
    static bool SeatOk(int seat) { return seat >= 0 && seat < Desk::DeskPlayerNum; }
};

// ---- the controller's view of the lobby ----

class LobbyForFlow final : public FlowLobby {
  public:
    void ShowTips(const std::string& text) override {
        if (auto* m = Manager())
            if (auto* t = m->GetFrm<UIFrmTips>()) t->Show(text);
    }
    void HideTips() override {
        // The state is read first, so GetFrm and Hide are reached only when it is 1; in any other
        // state the form is left alone.
        if (auto* m = Manager(); m && m->GetFrmState<UIFrmTips>() == 1) m->GetFrm<UIFrmTips>()->Hide();
    }
    void ShowGirlTips(const std::string& text, std::function<void()> done) override {
        auto* m = Manager();
        auto* g = m ? m->GetFrm<UIFrmGirlTips>() : nullptr;
        // Without the form there is no hide event to wait for, so done runs at once; dropping it
        // here would leave the caller's next step undone. With the form, done is tied to
        // eventFrmHide instead. An empty done is allowed in both cases.
        if (!g) {
            if (done) done();
            return;
        }
        g->Show(kHappyGirl, text, kOneButton);
        if (done) (void)g->eventFrmHide.Subscribe(std::move(done));
    }
    void ShowAllSuccesTips(const std::string& text, float seconds) override {
        // The cast drops the fraction: 2.9 seconds is passed on as 2, and 0.5 as 0.
        if (auto* m = Manager()) m->ShowAllSuccesTips(text, static_cast<int>(seconds));
    }
    void LeaveGame() override {
        if (auto* m = Manager()) m->LeaveGame();
    }
};

// ---- the HUD's requests, sounds and forms ----

class WireForHud final : public TableWire {
  public:
    void SendMsg_4_21(PaiOper oper, std::uint8_t pai, std::uint8_t type) override {
        net::GameMsg::SendMsg_4_21(oper, pai, type);
    }
    void SendMsg_4_9(std::uint8_t piaomax, std::uint8_t opt) override {
        net::GameMsg::SendMsg_4_9(piaomax, opt);
    }
    void SendMsg_4_1(bool isReady) override { net::GameMsg::SendMsg_4_1(isReady); }
    void SendMsg_3_1(std::uint8_t opt, std::int32_t deskid, std::int32_t pwd) override {
        (void)net::MessageLogic::SendMsg_3_1(opt, deskid, pwd);
    }
    void SendMsg_2_11_Leave() override {
        const int room = Room::currRoomInfo.roomIndex;
        // Index 0 is a room like the others, hence >= 0; a negative index means there is no room
        // to leave and nothing is sent.
        if (room >= 0) (void)net::MessageLogic::SendMsg_2_11(2, room, 0, 0, 0, 0);
    }
    void SendMsg_2_74(std::int32_t itemid, std::int32_t num, std::uint8_t usetype, std::int32_t usetarget,
                      std::int32_t targetSite, const std::string& chatmsg) override {
        (void)net::MessageLogic::SendMsg_2_74(itemid, num, usetype, usetarget, targetSite, chatmsg);
    }
    void SendMsg_3_7(std::uint8_t type, std::int32_t uid, std::uint8_t siteid) override {
        (void)net::MessageLogic::SendMsg_3_7(type, uid, siteid);
    }
    void SendMsg_3_10(std::uint8_t type1, std::uint8_t type2, std::uint8_t range, std::uint8_t formid,
                      const std::string& text) override {
        (void)net::MessageLogic::SendMsg_3_10(type1, type2, range, formid, text);
    }

    // This and the next two read the controller's static values on every call, so the HUD sees the
    // current state and must not expect a value to hold from one frame to the next.
    int LoginState() override { return net::MessageLogic::m_LoginState; }
    std::int64_t TimeServer() override { return net::MessageLogic::Time_Server; }
    bool IsInGameing() override { return net::MessageLogic::IsInGameing; }

    void PlaySound(const std::string& name) override {
        if (auto* s = SoundHelper::Self()) s->PlaySound(name);
    }
    void PlayOper(std::uint8_t seat, PaiOper oper, int number) override {
        if (auto* s = SoundHelper::Self()) s->PlayOper(seat, static_cast<int>(oper), number);
    }

    void LeaveGame() override {
        if (auto* m = Manager()) m->LeaveGame();
    }
    void ShowNoLeave() override {
        auto* m = Manager();
        if (auto* g = m ? m->GetFrm<UIFrmGirlTips>() : nullptr)
            g->Show(kSadGirl, ConstString::Texts().strNoLeave, kOneButton);
    }
    // Like HudForFlow::ShowPayOne, but the caller names the room, which need not be the current
    // one, and the reason given is kPayOneQuick.
    void ShowQuickPay(int roomIndex) override {
        if (Player* p = Desk::At(0); p && HallFeatures::installed)
            HallFeatures::installed->ShowPayOne(*p, kPayOneQuick, Room::GetRoomTypeByRoomIndex(roomIndex));
    }
    void ShowBuyItem(int itemid, int coinType) override {
        // The buy box for that item: on the page of the coin kind asked for, else wherever the
        // catalogue sells it; an item it sells nowhere opens nothing.
        const ShopItem* item =
            coinType >= 0 ? ShopConfig::GetShopItemByCointype(GameConfig::ShopList(), coinType, itemid)
                          : nullptr;
        // Reached with a null item in two cases: coinType is negative, say -1, so the search by
        // coin kind was skipped, or coinType is 0 or more but that page does not hold the item.
        // Both fall back to a search by item id alone.
        if (!item) item = ShopConfig::GetShopItemByID(itemid);
        if (!item) {
            eng::Log::Info("table: the shop sells no item {} (coin kind {})", itemid, coinType);
            return;
        }
        if (HallFeatures::installed) HallFeatures::installed->ShowBuyItem(*item);
    }
    void ShowWaiting() override {
        if (auto* b = uiGameBegin::Self()) b->ShowReady();
    }
    void ShowTip(const std::string& text, float seconds) override {
        if (auto* m = Manager())
            if (auto* t = m->GetFrm<UIFrmTips>()) t->Show(text, seconds);
    }
    void HostScreenshot(bool share, const std::string& path) override {
        if (share) {
            HostMethods::CaptureScreenshot(path);
        } else {
            HostMethods::PrintScreen(path);
        }
    }
};

// ---- the form manager's view of the table ----

class TableForLobby final : public TableLink {
  public:
    // Without a live GameRun this does nothing, and the same goes for Hide, G_Init and G_CameraAni
    // below.
    void Show() override {
        if (auto* r = GameRun::Self()) r->Show();
    }
    void Hide() override {
        if (auto* r = GameRun::Self()) r->Hide();
    }
    // Acts on the uiGameMain form, under whose node Awake builds the HUD; the table itself is
    // shown and hidden separately through GameRun.
    void ShowFrame(bool on) override {
        auto* m = Manager();
        auto* f = m ? m->GetFrm<uiGameMain>() : nullptr;
        if (!f) return;
        if (on) {
            f->Show();
        } else {
            f->Hide();
        }
    }
    void G_Init(bool reset) override {
        if (auto* r = GameRun::Self()) r->G_Init(reset);
    }
    void ShowReady() override {
        if (auto* b = uiGameBegin::Self()) b->ShowReady();
    }
    void G_CameraAni() override {
        if (auto* r = GameRun::Self()) r->G_CameraAni();
    }
};

HudForFlow& Hud() {
    return The<HudForFlow>();
}
LobbyForFlow& Lobby() {
    return The<LobbyForFlow>();
}
WireForHud& Wire() {
    return The<WireForHud>();
}
TableForLobby& Link() {
    return The<TableForLobby>();
}

}  // namespace

void TableWiring::Awake() {
    // The templates instantiated further down are built from registered types, so registration has
    // to come before them.
    RegisterTableHudTypes();
    GameRun::InstallHud(&Hud());
    GameRun::InstallLobby(&Lobby());
    // Set takes both sides of the link at once. Passing Flow() back in keeps the flow side as it
    // is and replaces only the wire.
    TableLinks::Set(TableLinks::Flow(), &Wire());
    net::GameMsg::hud = &Calls();
    TableLink::installed = &Link();
    // Table chat and a player's details reach the HUD's panels while they exist.
    chatSub_ = net::MessageLogic::event_Chat.Subscribe(
        [](int type, int type2, int index, int form, const std::string& text) {
            // The handlers capture nothing and look the panel up for every message, so a panel
            // that has been destroyed is never reached through an old pointer. The subscription
            // ids are kept because OnDestroy needs them to unsubscribe.
            if (auto* c = UIFrmGameChat::Self()) c->AddChat(type, type2, index, form, text);
        });
    detailsSub_ = net::MessageLogic::event_DecodeMsg_3_7.Subscribe([](int ret, Player& p) {
        if (auto* card = uiUserfrm::Self()) card->OnDetails(ret, p);
    });
    friendSub_ = web::OperWWW::event_mychatoper.Subscribe(
        [](const std::string& text, int oper, const std::string& fuid, const std::string& sms) {
            if (auto* card = uiUserfrm::Self()) card->OnFriendReply(text, oper, fuid, sms);
        });
    TableSound::play = [](std::string_view name) {
        if (auto* s = SoundHelper::Self()) s->PlaySound(name);
    };
    TableSound::playOper = [](int seat, int oper, int voice) {
        if (auto* s = SoundHelper::Self()) s->PlayOper(seat, oper, voice);
    };
    // The hall's broadcasts also scroll along the table's own line.
    UIFrmLaba::tableLine = [](const std::string& text, bool system) {
        if (auto* line = uiGameLaba::Self()) line->AddMessage(text, system);
    };

    // The HUD goes under the in-game frame, which lives with the forms across scene loads.
    auto* m = Manager();
    auto* frame = m ? m->GetFrm<uiGameMain>() : nullptr;
    // The adapters and callbacks are already installed at this point and stay so. With no panels
    // built they find nothing to act on, and hud_ stays empty, which OnDestroy allows for.
    if (!frame) {
        eng::Log::Error("TableWiring: no in-game frame uiGameMain; the table has no HUD");
        return;
    }
    eng::Node* hud = eng::Node::Create(kHudNode, frame->node());
    // The new node is given the frame's layer explicitly, so that the HUD and its frame are on the
    // same one.
    hud->SetLayer(frame->node()->layer());
    for (const char* name : kHudTemplates) {
        // A missing template costs only its own panel: the error is logged and the loop goes on
        // with the rest, while calls meant for the absent panel end at their null tests.
        if (!eng::UITemplate::Instantiate(std::string(kHudFolder) + name, hud))
            eng::Log::Error("TableWiring: the HUD template {} is missing", name);
    }
    // Only a reference is kept, since the HUD hangs under a node that this component does not own
    // and may be gone before OnDestroy runs.
    hud_ = hud->ref();
}

void TableWiring::OnDestroy() {
    net::MessageLogic::event_Chat.Unsubscribe(chatSub_);
    net::MessageLogic::event_DecodeMsg_3_7.Unsubscribe(detailsSub_);
    web::OperWWW::event_mychatoper.Unsubscribe(friendSub_);
    // This pointer and the next two links are cleared only while they still lead to this file's
    // adapters, so a link that something else installed in the meantime stays in place.
    if (TableLink::installed == &Link()) TableLink::installed = nullptr;
    if (net::GameMsg::hud == &Calls()) net::GameMsg::hud = nullptr;
    if (TableLinks::Wire() == &Wire()) TableLinks::Set(TableLinks::Flow(), nullptr);
    GameRun::InstallHud(nullptr);
    GameRun::InstallLobby(nullptr);
    TableSound::play = {};
    TableSound::playOper = {};
    UIFrmLaba::tableLine = {};
    // The frame outlives the table scene, so unloading the scene does not remove the HUD beneath
    // it. Without this step the old panels would remain, and the next table would build a second
    // set beside them. The lock gives null if the HUD was never built or is already gone.
    if (auto h = hud_.lock()) h->Destroy();
}

// RegisterScenes passes on what FindRoot returned, which may be null; then nothing is wired. It
// calls this after adding GameRun to the table's node.
void WireTable(eng::Node* sceneRoot) {
    if (sceneRoot) sceneRoot->AddComponent<TableWiring>();
}

}  // namespace mj
