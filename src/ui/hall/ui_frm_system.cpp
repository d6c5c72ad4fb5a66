/*
 * Drives the hall's menu bar: it fills in the player's name, badge, head and coin counts, decides
 * which buttons show, and turns clicks into forms, hooks, host calls or room entry. Registration
 * binds the fields and click names at start-up. Show subscribes once to player changes, refreshes
 * the buttons and the player data, and asks the host for its more and exit abilities until it has
 * an answer. A later change to the player at index 0 runs setInfo again. The exit path reads the
 * host's answer kept by Show, so Show has to come before an exit click.
 */
#include "ui/hall/ui_frm_system.h"

#include <stdexcept>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "net/frame.h"
#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "ui/dialogs/ui_helper.h"
#include "ui/hall/hall_layout.h"
#include "ui/hall/head_picture.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/ui_frm_playerinfo.h"

namespace mj {

// The strings tie the code to the form's layout: node paths for the fields, action names for the
// clicks. Renaming a method needs only its pointer changed here, while a changed string has to
// change in the layout as well.
[[maybe_unused]] static const bool kRegistered = UIFrmBase::RegisterForm<UIFrmSystem>(
    "UIFrmSystem",
    [](UIFrmSystem& f, eng::FieldReader& r) {
        r.Child("headimg", f.headimg, "top/head/img");
        r.Child("headimg_web", f.headimg_web, "top/head/web");
        r.Child("nickName", f.nickName, "top/nick");
        r.Child("coinNum0", f.coinNum0, "top/coin0/num");
        r.Child("coinNum1", f.coinNum1, "top/coin1/num");
        r.Child("VipLv", f.VipLv, "top/head/vip");
        r.Child("btnMore0", f.btnMore[0], "bottom/btnMore");
        r.Child("btnMore1", f.btnMore[1], "bottom/btnMoreOff");
        r.Child("btnTicketExchange", f.btnTicketExchange, "top/btnTicket");
        r.Child("btnFreeCoin", f.btnFreeCoin, "top/btnFreeCoin");
        r.Child("btnDailyGiftBag", f.btnDailyGiftBag, "top/btnDailyGift");
        r.Child("btnKefu", f.btnKefu, "top/btnKefu");
        r.Child("btnPrivilege", f.btnPrivilege, "top/btnPrivilege");
    },
    {{"sm_PlayerClick", &UIFrmSystem::sm_PlayerClick},
     {"sm_shop_click", &UIFrmSystem::sm_shop_click},
     {"sm_kchong_click", &UIFrmSystem::sm_kchong_click},
     {"sm_vip_click", &UIFrmSystem::sm_vip_click},
     {"sm_task_click", &UIFrmSystem::sm_task_click},
     {"sm_set_click", &UIFrmSystem::sm_set_click},
     {"sm_chongzhi_click", &UIFrmSystem::sm_chongzhi_click},
     {"sm_ticket_exchange_click", &UIFrmSystem::sm_ticket_exchange_click},
     {"sm_PaiHang_click", &UIFrmSystem::sm_PaiHang_click},
     {"sm_active_click", &UIFrmSystem::sm_active_click},
     {"sm_convert_click", &UIFrmSystem::sm_convert_click},
     {"sm_exit_click", &UIFrmSystem::sm_exit_click},
     {"sm_login_click", &UIFrmSystem::sm_login_click},
     {"sm_more_click", &UIFrmSystem::sm_more_click},
     {"sm_quick_start", &UIFrmSystem::sm_quick_start},
     {"sm_free_coin_click", &UIFrmSystem::sm_free_coin_click},
     {"sm_daily_gift_click", &UIFrmSystem::sm_daily_gift_click},
     {"sm_privilege_click", &UIFrmSystem::sm_privilege_click},
     {"sm_kefu_click", &UIFrmSystem::sm_kefu_click},
     {"sm_chartered_click", &UIFrmSystem::sm_chartered_click}});

void UIFrmSystem::Init() {
    UIFrmBase::Init();
    Spread(node()->Find("top"), HallEdge::Top);
    Spread(node()->Find("bottom"), HallEdge::Bottom);
}

void UIFrmSystem::Show() {
    // The hall is shown again and again; without this flag each Show would add a subscription, and
    // one change would run setInfo several times.
    if (!IsAddEvent) {
        changeSub_ = net::MessageLogic::event_DeskPlayerChangeInfo.Subscribe(
            [this](Player& p, int type) { MessageLogic_event_DeskPlayerChangeInfo(p, type); });
        IsAddEvent = true;
    }
    refresh();
    setInfo();
    // A negative canshowmore means the host has not answered yet, so later Shows skip these calls.
    // The two buttons are alternatives: 1 shows btnMore[0], 0 shows btnMore[1].
    if (canshowmore < 0) {
        canshowmore = HostMethods::CanShowMore();
        canshoweixt = HostMethods::CanShowExit();
        SetShown(btnMore[0], canshowmore > 0);
        SetShown(btnMore[1], canshowmore <= 0);
    }
    UIFrmBase::Show();
}

void UIFrmSystem::OnDestroy() {
    if (changeSub_) net::MessageLogic::event_DeskPlayerChangeInfo.Unsubscribe(changeSub_);
    changeSub_ = 0;
}

// Works out each optional button anew from the configuration and the hooks, so a switch that
// changed meanwhile takes effect at the next Show. A hook that is not set hides its button.
void UIFrmSystem::refresh() {
    SetShown(btnTicketExchange, Desk::Players[0] && GameConfig::IsTicketExchangeEnable());
    SetShown(btnFreeCoin, GameConfig::FreeCoinEnable > 0);
    GetConfEventCb();
    SetShown(btnKefu, GameConfig::KefuEnable > 0);
    SetShown(btnPrivilege, HallHooks::privilegeShown && HallHooks::privilegeShown());
}

void UIFrmSystem::GetConfEventCb() {
    SetShown(btnDailyGiftBag, HallHooks::dailyGiftShown && HallHooks::dailyGiftShown());
}

void UIFrmSystem::setInfo() {
    Player* p = Desk::At(0);
    if (!p) return;
    if (nickName) nickName->SetText(p->Nick());
    if (VipLv) {
        // A player without VipInfo gets no badge, and the level is read only after the test
        // because it is reached through that pointer.
        VipLv->node()->SetActive(p->VipInfo != nullptr);
        if (p->VipInfo) VipLv->SetSprite(VipBadgeSprite(p->VipInfo->VipLevel));
    }
    ShowHead(*p, headimg.get(), headimg_web.get(), node()->ref());
    if (coinNum0) coinNum0->SetText(GroupedNumber(p->GetCoin(CoinKind::kCoin)));
    if (coinNum1) coinNum1->SetText(GroupedNumber(p->GetCoin(CoinKind::kDiamond)));
}

void UIFrmSystem::MessageLogic_event_DeskPlayerChangeInfo(Player& p, int /*type*/) {
    // setInfo reads the player at index 0, so changes to others at the desk are passed over; type
    // is ignored and all the player data is redrawn.
    if (p.PlayerIndex == 0) setInfo();
}

void UIFrmSystem::sm_PlayerClick() {
    if (Player* p = Desk::At(0)) UIFrmPlayerinfo::Open(*p);
}
void UIFrmSystem::sm_shop_click() {
    lobby::ShowForm("UIFrmShop");
}
void UIFrmSystem::sm_kchong_click() {
    Player* p = Desk::At(0);
    // The address of the first room is handed over, so the list has to hold at least one entry.
    if (p && HallFeatures::installed && !Room::RoomList.empty())
        HallFeatures::installed->ShowPayOne(*p, kPayOneQuick, &Room::RoomList[0]);
}
void UIFrmSystem::sm_vip_click() {
    lobby::ShowForm("UIFrmExchange");
}
void UIFrmSystem::sm_task_click() {
    lobby::ShowForm("UIFrmTask");
}
void UIFrmSystem::sm_set_click() {
    lobby::ShowForm("UIFrmSeting");
}
void UIFrmSystem::sm_chongzhi_click() {
    lobby::ShowForm("UiFrmPay");
}
void UIFrmSystem::sm_ticket_exchange_click() {
    constexpr int kPraiseTicketStep = 1;
    if (HallHooks::praiseStep) HallHooks::praiseStep(kPraiseTicketStep);
    lobby::ShowForm("UIFrmTicketExchange");
}
void UIFrmSystem::sm_PaiHang_click() {
    lobby::ShowForm("UIFrmPaiHang");
}
void UIFrmSystem::sm_active_click() {
    lobby::ShowForm("UIFrmActivity");
}
void UIFrmSystem::sm_login_click() {
    lobby::ShowLogin();
}
void UIFrmSystem::sm_more_click() {
    if (GameConfig::PlatformCode == Platform::kAndroid) HostMethods::MoreGame();
}
void UIFrmSystem::sm_free_coin_click() {
    if (HallHooks::freeCoin) HallHooks::freeCoin();
}
void UIFrmSystem::sm_daily_gift_click() {
    if (HallHooks::dailyGift) HallHooks::dailyGift();
}
void UIFrmSystem::sm_privilege_click() {
    if (HallHooks::privilege) HallHooks::privilege();
}
void UIFrmSystem::sm_kefu_click() {
    lobby::ShowForm("UIFrmKefu");
}
void UIFrmSystem::sm_chartered_click() {
    lobby::ShowForm("UIFrmCharteredRoom");
}

// Sends the first four values as arr0 to arr3, and as arr4 a PwdMd5 digest of the same four joined
// in that order without separators: uid 12, gameId 3, sp 4 and t 100 are digested as 1234100.
// Changing the order or the format of any of them changes the check.
std::string UIFrmSystem::PrizeExchangeUrl(const std::string& base, std::int32_t uid, int gameId, int sp,
                                          std::int32_t t, int platform) {
    const std::string u = std::to_string(uid), g = std::to_string(gameId), s = std::to_string(sp),
                      ts = std::to_string(t);
    const std::string check = net::MessageData::PwdMd5(u + g + s + ts);
    // A "?" at the very start is not a query: the page still needs one of its own.
    const auto q = base.find('?', 1);
    return base + (q == std::string::npos ? "?" : "&") + "arr0=" + u + "&arr1=" + g + "&arr2=" + s +
           "&arr3=" + ts + "&arr4=" + check + "&arr5=2&arr6=" + std::to_string(platform);
}

void UIFrmSystem::sm_convert_click() {
    const std::optional<std::string> flag =
        HallHooks::prizeExchangeFlag ? HallHooks::prizeExchangeFlag() : std::nullopt;
    Player* p = Desk::At(0);
    // No hook, no record behind it, the value "0" and no player all count as closed. The empty
    // test has to come first, because the next one reads the value.
    if (!flag || *flag == "0" || !p) {
        lobby::MessageBox(GameString::Texts().strZanWeiKaiFang);
        return;
    }
    // A std::logic_error raised here, which includes std::invalid_argument and std::out_of_range,
    // ends in the log instead of leaving the click handler.
    try {
        lobby::OpenUrl(PrizeExchangeUrl(GameConfig::Urls().Active_Url, p->Uid(), GameConfig::GameId(),
                                        GameConfig::GameCurrSP(), net::MessageLogic::Time_Server,
                                        GameConfig::PlatformCode));
    } catch (const std::logic_error& e) {
        eng::Log::Error("UIFrmSystem.sm_convert_click: {}", e.what());
    }
}

// Searches from the end of the list and returns the first index that admits the player: with four
// rooms where 3 refuses and 2 admits, the result is 2, and 1 and 0 are not checked. The index is
// signed so that the loop can end below zero; an empty list gives -1 at once.
int UIFrmSystem::QuickStartRoom(const Player& p) {
    for (int i = static_cast<int>(Room::RoomList.size()) - 1; i >= 0; --i) {
        if (Room::checkCanEnterRoom2(p, Room::RoomList[static_cast<std::size_t>(i)]) ==
            EnterRoomCheck::kAdmitted) {
            return i;
        }
    }
    return -1;
}

void UIFrmSystem::sm_quick_start() {
    Player* p = Desk::At(0);
    if (Room::RoomList.empty() || !p) return;  // the rooms have not arrived yet
    const int i = QuickStartRoom(*p);
    if (i < 0) {
        // This tip is given a time to run out; the loading tip below has none and stays until
        // HideBusyTip.
        lobby::BusyTip(kNoRoomForQuickStart, kQuickStartRefusalSeconds);
        return;
    }
    lobby::BusyTip(ConstString::Texts().strLoadingGame);
    lobby::EnterRoom(Room::RoomList[static_cast<std::size_t>(i)], 0, 0);
}

void UIFrmSystem::sm_exit_click() {
    // Without an offer the answer 0 comes inside this call; with one it can come later, when the
    // player decides, so the form has to be alive until then.
    HallHooks::AskExitOffer([this](int val) { tmpfrm_OnOperRet(val); });
}

// Takes both the player's answer and the plain exit. A 1 buys the pack and stops at the first
// line, while 0 goes on to leave. With canshoweixt below 1 the game opens its own exit form;
// otherwise the host is asked to exit, on Android only. The offer is cleared last, so that the
// next exit is not held up by it.
void UIFrmSystem::tmpfrm_OnOperRet(int val) {
    if (!HallHooks::DeclinedExitOffer(val)) return;
    if (canshoweixt < 1) {
        lobby::ShowForm("UIFrmExit");
    } else {
        if (HallConfig::packageName.empty()) return;  // no host class: nothing more to do
        if (GameConfig::PlatformCode == Platform::kAndroid) HostMethods::Exit();
    }
    if (HallHooks::clearExitOffer) HallHooks::clearExitOffer();
}

}  // namespace mj
