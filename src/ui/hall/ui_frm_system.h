#pragma once
// The hall's menu bar: the signed-in player's head, nick, VIP badge and two coin counts, and one
// button per lobby function. Shown with the rest of the hall; refreshed on every show and whenever
// the local player changes. It also owns the lobby's exit sequence, which the back key reaches.
//
// Created once by the form manager and kept for the run; its subscriptions are made on the first
// show and last the run. The host's two answers (more games, own exit page) are asked once.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class Player;
struct RoomType;

class UIFrmSystem : public UIFrmBase {
  public:
    static constexpr const char* kNoRoomForQuickStart = "没有满足进入条件的房间";
    static constexpr float kQuickStartRefusalSeconds = 3.0f;

    // Template references.
    eng::Ref<eng::UISprite> headimg;       // the built-in head
    eng::Ref<eng::UITexture> headimg_web;  // an uploaded head, over it once downloaded
    eng::Ref<eng::UILabel> nickName;
    eng::Ref<eng::UILabel> coinNum0, coinNum1;
    eng::Ref<eng::UISprite> VipLv;
    std::array<eng::NodeRef, 2> btnMore;  // the more-games button, and what stands in its place
    eng::NodeRef btnTicketExchange, btnFreeCoin, btnDailyGiftBag, btnKefu, btnPrivilege;

    bool IsAddEvent = false;
    int canshowmore = -1;  // host answers, -1 until asked
    int canshoweixt = -1;

    // The host's own-exit answer, which the back key reads.
    [[nodiscard]] int ValShowMore() const { return canshoweixt; }

    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    void refresh();
    void setInfo();
    // The ad configuration arrived: only the daily-gift button may change.
    void GetConfEventCb();
    void MessageLogic_event_DeskPlayerChangeInfo(Player& p, int type);

    // Button handlers.
    void sm_PlayerClick();
    void sm_shop_click();
    void sm_kchong_click();
    void sm_vip_click();
    void sm_task_click();
    void sm_set_click();
    void sm_chongzhi_click();
    void sm_ticket_exchange_click();
    void sm_PaiHang_click();
    void sm_active_click();
    void sm_convert_click();
    void sm_exit_click();
    void sm_login_click();
    void sm_more_click();
    void sm_quick_start();
    void sm_free_coin_click();
    void sm_daily_gift_click();
    // The channel privilege's form, which the menu bar offers while the privilege is on.
    void sm_privilege_click();
    void sm_kefu_click();
    void sm_chartered_click();
    // The exit offer's answer, and the exit step itself with 0.
    void tmpfrm_OnOperRet(int val);

    // The prize-exchange page's address for a player at server time t; the check value is the
    // salted MD5 of uid, game id, sp and time.
    [[nodiscard]] static std::string PrizeExchangeUrl(const std::string& base, std::int32_t uid, int gameId,
                                                      int sp, std::int32_t t, int platform);
    // The room quick start picks: the highest list position the player may enter; none: -1.
    [[nodiscard]] static int QuickStartRoom(const Player& p);

    void OnDestroy() override;

  private:
    eng::SubscriptionId changeSub_ = 0;
};

}  // namespace mj
