/*
 * Decides which buttons stand between hands and turns each click into requests on the wire.
 * ShowGameOper picks the button set, and at the end of a game it also starts the Continue
 * countdown, whose time-out comes back here as kContinue. Most buttons go through GoOn, which
 * resets the table, sends and then hides the panel. Hide also stops the shared countdown, whereas
 * HideSelf leaves it running; both end auto-play.
 */
#include "table_hud/frame/after_hand_panel.h"

#include "data/desk.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/ui/templates.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {
constexpr int kInGameServer = 3;
constexpr int kNotSeated = 0, kReadyState = 20;
constexpr std::uint8_t kSit = 1, kLeaveDesk = 2;
constexpr int kPlaying = 2;
}  // namespace

void RegisterAfterHandPanel() {
    static const bool done = eng::UITypes::Register<uiMainOper>(
        "uiMainOper",
        [](uiMainOper& c, eng::FieldReader& f) {
            // Slot i of btnArr is the child named b and i, so the numbers used in SetButtons are
            // also the template's names.
            for (std::size_t i = 0; i < uiMainOper::kButtons; ++i)
                f.Child("btn" + std::to_string(i), c.btnArr[i], "b" + std::to_string(i));
            f.Child("btnTxtArr", c.btnTxtArr, "b2/Label");
        },
        {{"sm_Begin_Click", &uiMainOper::sm_Begin_Click},
         {"sm_Ready_Click", &uiMainOper::sm_Ready_Click},
         {"sm_Leave_Click", &uiMainOper::sm_Leave_Click},
         {"sm_back_click", &uiMainOper::sm_back_click},
         {"sm_UnAuto_Click", &uiMainOper::sm_UnAuto_Click},
         {"sm_share_click", &uiMainOper::sm_share_click},
         {"sm_kuaichong_click", &uiMainOper::sm_kuaichong_click}});
    (void)done;
}

// The countdown may not be there yet at this point; Hide checks for it.
void uiMainOper::Awake() {
    TakeSelf(this);
    Hide();
}

bool uiMainOper::LoggedIn() const {
    auto* w = TableLinks::Wire();
    return w && w->LoginState() == kInGameServer;
}

// Slots that are not listed keep their state. The auto-play set names 0 to 6, so slot 7 stays as
// it last was.
void uiMainOper::SetButtons(std::initializer_list<std::pair<int, bool>> states) {
    for (const auto& [i, on] : states) {
        if (auto n = btnArr[static_cast<std::size_t>(i)].lock()) n->SetActive(on);
    }
}

void uiMainOper::ShowGameOper(std::uint8_t type) {
    node()->SetActive(true);
    // Without a signed-in link the panel goes away again, and through Hide the countdown and
    // auto-play end with it.
    if (!LoggedIn()) {
        Hide();
        return;
    }
    const bool privateDesk = Desk::DeskType == 1;
    auto* flow = TableLinks::Flow();
    switch (type) {
        case kContinue:
            if (!privateDesk) {
                // The player already asked to continue, so the request is made without another
                // click. GoOn has hidden the panel by the time this returns.
                if (haveClickJixu) {
                    sm_Begin_Click();
                    OnLeaveDesk();
                    return;
                }
                if (flow && flow->currDeskData().CurrGameState == kPlaying) return;
            }
            SetButtons({{0, !privateDesk},
                        {1, false},
                        {2, false},
                        {3, false},
                        {4, false},
                        {5, privateDesk},
                        {6, false},
                        {7, true}});
            break;
        case kGameOver: {
            SetButtons({{0, false},
                        {1, true},
                        {2, true},
                        {3, false},
                        {4, false},
                        {5, false},
                        {6, false},
                        {7, true}});
            const CNString& t = GameString::Texts();
            if (auto* l = btnTxtArr.get()) l->SetText(privateDesk ? t.btn_QuitDesk : t.btn_ChangeDesk);
            // A continue asked for after an earlier hand must not answer for this one.
            haveClickJixu = false;
            Player* me = Desk::At(0);
            const bool owner = Desk::DeskType != 0 && me && Desk::Owner == me->Uid();
            // The owner of a desk whose type is not 0 gets no countdown and so is never timed out
            // of it. Everyone else has kLeaveSeconds, or one second in auto-play.
            if (!owner) {
                if (auto* cd = uiDaojishi::Self()) cd->ShowOper(Countdown::Continue, kLeaveSeconds);
            }
            break;
        }
        case kAutoPlay:
            SetButtons({{0, false}, {1, false}, {2, false}, {3, true}, {4, false}, {5, false}, {6, false}});
            break;
        default:
            break;
    }
}

void uiMainOper::Hide() {
    if (auto* cd = uiDaojishi::Self()) {
        cd->Hide();
        cd->SetIsAutoState(false);
    }
    node()->SetActive(false);
}

void uiMainOper::GameBegin() {
    haveClickJixu = false;
    Hide();
}

// Cancels auto-play in the middle of a turn. A countdown already running keeps its one-second
// length; the next one uses the time it is given.
void uiMainOper::HideSelf() {
    if (auto* cd = uiDaojishi::Self()) cd->SetIsAutoState(false);
    node()->SetActive(false);
}

// Despite its name this sends a sit request, not a leave request.
void uiMainOper::OnLeaveDesk() {
    auto* w = TableLinks::Wire();
    if (!w) return;
    w->ShowWaiting();
    w->SendMsg_3_1(kSit, 0, 0);
}

void uiMainOper::GoOn(bool continuing, const std::function<void(TableWire&, const Player&)>& act) {
    auto* w = TableLinks::Wire();
    Player* me = Desk::At(0);
    if (LoggedIn() && w && me) {
        if (continuing) haveClickJixu = true;
        if (auto* flow = TableLinks::Flow()) flow->G_Init(true);
        w->ShowWaiting();
        act(*w, *me);
    }
    // Hiding also stops the Continue countdown, so its leave request cannot follow a choice the
    // player has just made.
    Hide();
}

// What is sent depends on the own state: 0 asks for a seat, 20 sends nothing because the player is
// already ready, and any other state reports ready.
void uiMainOper::sm_Ready_Click() {
    GoOn(true, [](TableWire& w, const Player& me) {
        if (me.State() == kNotSeated) {
            w.SendMsg_3_1(kSit, 0, 0);
        } else if (me.State() != kReadyState) {
            w.SendMsg_4_1(true);
        }
    });
}

void uiMainOper::sm_Begin_Click() {
    GoOn(false, [](TableWire& w, const Player& me) {
        if (me.State() == kNotSeated) {
            w.SendMsg_3_1(kSit, 0, 0);
        } else if (me.State() != kReadyState) {
            // At a desk of type 0 the button readies the player for the next hand; at other types
            // it gives up the desk and goes on to leave the game, unless a game is still running.
            if (Desk::DeskType == 0) {
                w.SendMsg_4_1(true);
            } else {
                w.SendMsg_3_1(kLeaveDesk, Desk::Deskid, Desk::DeskPwd);
                w.SendMsg_2_11_Leave();
                if (w.IsInGameing()) {
                    w.ShowNoLeave();
                } else {
                    w.LeaveGame();
                }
            }
        }
    });
}

void uiMainOper::sm_Leave_Click() {
    GoOn(false, [](TableWire& w, const Player& me) {
        if (me.State() != kNotSeated) {
            // Leaving goes out before the new sit request, so at a desk of type 0 the two together
            // change the desk. At other types nothing follows but the quit, which matches the
            // caption set at the end of the game.
            w.SendMsg_3_1(kLeaveDesk, Desk::Deskid, Desk::DeskPwd);
            if (Desk::DeskType != 0) {
                w.SendMsg_2_11_Leave();
            } else {
                w.SendMsg_3_1(kSit, 0, 0);
            }
        } else {
            w.SendMsg_3_1(kSit, 0, 0);
        }
    });
}

void uiMainOper::sm_back_click() {
    auto* w = TableLinks::Wire();
    Player* me = Desk::At(0);
    if (w && me && me->State() == kReadyState) w->SendMsg_4_1(false);
    if (w) w->LeaveGame();
    Hide();
}

void uiMainOper::sm_share_click() {
    if (auto* d = uiBtnFunction::Self()) d->Screenshot(true);
}

void uiMainOper::sm_kuaichong_click() {
    // The offer is for the room being played in, unlike the drawer's top-up button, which uses the
    // first room of the list.
    if (auto* w = TableLinks::Wire()) w->ShowQuickPay(Room::currRoomInfo.roomIndex);
}

}  // namespace mj
