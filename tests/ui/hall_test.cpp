/*
 * Drives the hall's forms through UIManage and checks what the player would see: the ticker, rooms
 * and quick start, private rooms, the keypad, leaderboards, settings, profile edits, sign-in and
 * the prize page. Tests call the button handlers directly or raise MessageLogic events in place of
 * server messages, then read the widgets and static stores. Simulated time moves only with Frames
 * and Seconds; work on other threads or in other processes is polled with short real sleeps.
 * HallTest clears the shared static state before each test, while the plain TEST cases run without
 * a stage and set up what they need themselves.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/browser.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/render/texture.h"
#include "engine/serve_thread.h"
#include "engine/temp_folder.h"
#include "engine/tween/tween.h"
#include "engine/ui/root.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "platform/host/host.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/form_stage.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/hall_features_fake.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_account.h"
#include "ui/login/ui_frm_login_reg.h"
#include "ui/login/ui_frm_login_sel.h"
#include "ui/profile/edit_forms.h"
#include "ui/profile/ui_frm_playerinfo.h"
#include "ui/ranking/ui_frm_paihang.h"
#include "ui/rooms/private_rooms.h"
#include "ui/rooms/ui_frm_room.h"
#include "ui/settings/ui_frm_seting.h"

namespace mj {
namespace {

// min and max bound the coins a player may bring; a max of 0 means no upper limit, as the
// quick-start test relies on. index becomes RoomIndex, which is a different number from the room's
// position in RoomList.
RoomType MakeRoom(int index, std::int64_t stake, int min, int max, bool priv = false, int maxMult = 1) {
    RoomType r;
    r.RoomIndex = index;
    r.DiJin = stake;
    r.IsCreate = priv;
    r.max_Dijing = maxMult;
    r.LimitCoin = {Limit_RoomCoin{0, min, max}};
    return r;
}

class HallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The stage comes first, because it resets the scene and creates the UI root that the
        // manager's forms need. The stores cleared after it are static and would otherwise carry
        // rooms, notices and ranks over from the test before.
        OpenFormStage(data_);
        HallHooks::Reset();
        GameString::Init();
        Desk::InitDeskPlayer();
        Room::RoomList.clear();
        NoticeItem::NoticeList.clear();
        RankStore::ClearList(0);
        RankStore::ClearList(1);
        m_ = UIManage::Create();
    }
    void TearDown() override {
        // The manager goes before the scene, and the data folder last, so that it outlives the
        // forms that may still use it.
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
        Room::RoomList.clear();
        data_.reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    // The cast cuts the fraction off and the extra frame makes up for it: a quotient of 15.0 or
    // 15.9 both give 16 frames, so the simulated time never falls short of s through rounding.
    static void Seconds(float s) { Frames(static_cast<int>(s / eng::Loop::kFrameSeconds) + 1); }
    UIManage* m_ = nullptr;
    std::optional<eng::test::TempFolder> data_;
};

// ---- the ticker ----

TEST(LabaSplitTest, EveryOneOfTheThreeCharactersSeparatesAndEmptyPartsDrop) {
    // Each of the three characters cuts on its own, so one full separator leaves two empty parts
    // between its neighbours. Dropping them is what makes the fields come out as four.
    EXPECT_EQ(UIFrmLaba::Split("7υσξ3υσξ阿明υσξ你好"), (std::vector<std::string>{"7", "3", "阿明", "你好"}));
    // A nick with one of the characters splits into an extra part and shifts the fields.
    EXPECT_EQ(UIFrmLaba::Split("7υσξ3υσξ阿σ明υσξ你好").size(), 5u);
    // A line without any separator comes back whole as one part, the form a system notice has.
    EXPECT_EQ(UIFrmLaba::Split("系统维护通知"), (std::vector<std::string>{"系统维护通知"}));
}

TEST_F(HallTest, TickerQueuesPlayerLinesAndLetsSystemLinesJumpAhead) {
    auto* laba = m_->GetFrm<UIFrmLaba>();
    ASSERT_NE(laba, nullptr);
    laba->Show();
    EXPECT_EQ(laba->lbMsg->text(), GameString::Texts().strLabaIdle);
    EXPECT_FLOAT_EQ(laba->lbMsg->node()->localPosition().x, UIFrmLaba::kLineX);

    auto chat = [](int frm, const std::string& msg) {
        // Only the fourth argument varies here: its bit 2 marks a broadcast. The 11 and the 2
        // after it become the first two fields of the queued line, followed by the nick taken from
        // between the colour tags and the text behind them.
        net::MessageLogic::event_MoreChat.Raise(3, 2, 0, frm, 11, 2, msg);
    };
    chat(2, "[5aaec9]甲[-]第一条");
    EXPECT_TRUE(laba->bAni);
    // The nick is not part of the running text; the ticker shows the line's last field alone.
    EXPECT_EQ(laba->lbMsg->text(), "第一条");
    chat(2, "[5aaec9]乙[-]第二条");    // waits: the running scroll is never restarted
    chat(0, "[5aaec9]丙[-]不是喇叭");  // no broadcast bit: not for the ticker
    net::MessageLogic::event_MoreChat.Raise(1, 1, 0, 2, 0, 0, "系统公告");
    EXPECT_EQ(laba->lbMsg->text(), "第一条");
    // Two lines wait: the system notice and the second player line. The line without the broadcast
    // bit is in neither the queue nor the label.
    ASSERT_EQ(laba->allMsg.size(), 2u);
    EXPECT_EQ(laba->allMsg.front(), "系统公告");  // ahead of the older player line
    m_->ShowRoom();                               // the hall shown again while the line runs
    EXPECT_EQ(laba->lbMsg->text(), "第一条");
    EXPECT_EQ(laba->allMsg.size(), 2u);

    // Time enough for the first line's rest and scroll, but not for the system line after it. The
    // second player line therefore still waits, and the history does not hold it yet.
    Seconds(UIFrmLaba::kRestSeconds + 10.0f);  // the first line scrolls out
    EXPECT_EQ(laba->lbMsg->text(), "系统公告");
    ASSERT_EQ(NoticeItem::NoticeList.size(), 1u);  // only player lines reach the history
    EXPECT_EQ(NoticeItem::NoticeList.front().Itemlist[2], "甲");
}

TEST_F(HallTest, AFloodOfBroadcastsKeepsTheNewestAndTheSystemLines) {
    auto* laba = m_->GetFrm<UIFrmLaba>();
    laba->Show();
    auto player = [](const std::string& text) {
        net::MessageLogic::event_MoreChat.Raise(3, 2, 0, 2, 11, 2, "[5aaec9]甲[-]" + text);
    };
    player("在播");  // scrolls now; the rest wait
    for (int i = 0; i < 8; ++i)
        net::MessageLogic::event_MoreChat.Raise(1, 1, 0, 2, 0, 0, "公告" + std::to_string(i));
    for (int i = 0; i < 30; ++i) player("第" + std::to_string(i));
    // Of 8 system and 30 player lines, 公告3 to 公告7 and 第10 to 第29 remain, five and twenty. Each
    // kind has its own limit, so a flood of player lines cannot push out the system ones.
    ASSERT_EQ(laba->allMsg.size(), UIFrmLaba::kMaxSystemLines + UIFrmLaba::kMaxPlayerLines);
    const std::vector<std::string> waiting = laba->allMsg.Entries();
    // System lines stand newest first, since each new one goes to the very front. The player lines
    // behind them keep their order of arrival.
    EXPECT_EQ(std::vector<std::string>(waiting.begin(), waiting.begin() + 5),
              (std::vector<std::string>{"公告7", "公告6", "公告5", "公告4", "公告3"}));
    EXPECT_EQ(waiting[5], "11υσξ2υσξ甲υσξ第10");  // the oldest player line kept
    EXPECT_EQ(waiting.back(), "11υσξ2υσξ甲υσξ第29");
}

// A sign-out switches the hall's forms off without hiding them one by one; the line that was
// resting then never scrolls out, and the ticker must not wait for it once the hall is back.
TEST_F(HallTest, TickerSwitchedOffMidLineStartsAgainWhenTheHallReturns) {
    auto* laba = m_->GetFrm<UIFrmLaba>();
    m_->ShowRoom();
    // AddMsg takes the line already joined with separators; the label shows its fourth field. The
    // false marks it as a player line rather than a system one.
    laba->AddMsg("1υσξ2υσξ甲υσξ旧的一条", false);
    ASSERT_TRUE(laba->bAni);
    Seconds(1.0f);  // resting in view
    m_->HideAll();
    m_->ShowRoom();
    // The idle text shows that the interrupted line was dropped. If bAni had stayed set, the next
    // line would be queued behind a scroll that never ends.
    EXPECT_EQ(laba->lbMsg->text(), GameString::Texts().strLabaIdle);
    laba->AddMsg("1υσξ2υσξ乙υσξ新的一条", false);
    EXPECT_EQ(laba->lbMsg->text(), "新的一条");
    EXPECT_TRUE(laba->bAni);
}

TEST_F(HallTest, HiddenTickerDrainsItsQueueWithoutAnimating) {
    auto* laba = m_->GetFrm<UIFrmLaba>();
    // The form is fetched but never shown. Each line still goes through to the history, so a
    // player who opens the notices later finds it, and nothing piles up in the queue.
    for (int i = 0; i < 3; ++i) laba->AddMsg("1υσξ2υσξ某人υσξ行" + std::to_string(i), false);
    EXPECT_FALSE(laba->bAni);
    EXPECT_TRUE(laba->allMsg.empty());
    EXPECT_EQ(NoticeItem::NoticeList.size(), 3u);
}

TEST(NoticeTest, TheHistoryKeepsTheNewestFifty) {
    // This test runs without the fixture, so it empties the static list itself; otherwise entries
    // of an earlier test would shift the counts.
    NoticeItem::NoticeList.clear();
    for (int i = 0; i < 51; ++i) UIFrmLaba::AddNotice("1υσξ2υσξ某人υσξ第" + std::to_string(i));
    ASSERT_EQ(NoticeItem::NoticeList.size(), NoticeItem::kMaxNotices);
    // The list runs newest first. Of the lines 第0 to 第50 the oldest falls off the end, leaving 第50
    // in front and 第1 at the back.
    EXPECT_EQ(NoticeItem::NoticeList.front().Itemlist[3], "第50");
    EXPECT_EQ(NoticeItem::NoticeList.back().Itemlist[3], "第1");
    EXPECT_EQ(NoticeItem::NoticeList.front().strTime.size(), 5u);  // "hh:mm"
    UIFrmLaba::AddNotice("");
    EXPECT_EQ(NoticeItem::NoticeList.size(), NoticeItem::kMaxNotices);
}

// ---- rooms and quick start ----

TEST_F(HallTest, QuickStartPicksTheHighestRoomThePlayerMayEnter) {
    Desk::Me().SetCoin(0, 60000);
    Room::RoomList = {MakeRoom(1, 50, 1000, 100000), MakeRoom(2, 200, 10000, 0), MakeRoom(3, 1000, 50000, 0),
                      MakeRoom(4, 5000, 200000, 0)};
    // The result is a position in RoomList, not a RoomIndex. With 60000 coins the minimum of
    // 200000 shuts out the last room, and the best one left is room 3, at position 2. Its max of 0
    // does not count as a limit.
    EXPECT_EQ(UIFrmSystem::QuickStartRoom(Desk::Me()), 2);
    Desk::Me().SetCoin(0, 10);
    // Ten coins are below every minimum, and -1 stands for no room at all. The button below turns
    // that result into the refusal tip.
    EXPECT_EQ(UIFrmSystem::QuickStartRoom(Desk::Me()), -1);

    auto* bar = m_->GetFrm<UIFrmSystem>();
    bar->sm_quick_start();
    auto* tip = m_->GetFrm<UIFrmTips>();
    EXPECT_TRUE(tip->Visible());
    EXPECT_EQ(tip->txtVal, UIFrmSystem::kNoRoomForQuickStart);
    Seconds(UIFrmSystem::kQuickStartRefusalSeconds + 0.5f);
    EXPECT_FALSE(tip->Visible());
}

TEST_F(HallTest, TheAdvertAndTicketButtonsReachTheirFeatures) {
    auto* bar = m_->GetFrm<UIFrmSystem>();
    // With no reward features in the build the buttons do nothing, and open no missing form.
    bar->sm_free_coin_click();
    bar->sm_daily_gift_click();
    std::vector<std::string> calls;
    // The hooks are static and capture this test's locals by reference, so they are meant for this
    // body only. HallHooks::Reset in the next SetUp takes them out again.
    HallHooks::freeCoin = [&] { calls.emplace_back("free coins"); };
    HallHooks::dailyGift = [&] { calls.emplace_back("daily gift"); };
    HallHooks::praiseStep = [&](int step) { calls.push_back("rating step " + std::to_string(step)); };
    bar->sm_free_coin_click();
    bar->sm_daily_gift_click();
    bar->sm_ticket_exchange_click();
    EXPECT_EQ(calls, (std::vector<std::string>{"free coins", "daily gift", "rating step 1"}));

    // The privilege's button shows only while its feature says it is on, and opens its form.
    bar->refresh();
    // With no hook to ask, refresh hides the button. It asks again on each call, so changing the
    // captured flag has no effect until the next refresh.
    EXPECT_FALSE(bar->btnPrivilege.lock()->activeSelf());
    bool on = true;
    HallHooks::privilegeShown = [&] { return on; };
    HallHooks::privilege = [&] { calls.emplace_back("privilege"); };
    bar->refresh();
    EXPECT_TRUE(bar->btnPrivilege.lock()->activeSelf());
    bar->sm_privilege_click();
    EXPECT_EQ(calls.back(), "privilege");
    on = false;
    bar->refresh();
    EXPECT_FALSE(bar->btnPrivilege.lock()->activeSelf());
}

TEST_F(HallTest, ATapBeforeTheRoomsArriveOrPastTheListDoesNothing) {
    m_->GetFrm<UIFrmSystem>()->sm_quick_start();
    // State 1 is a form on the screen. Testing for "not 1" covers a form that is hidden as well as
    // one that was not made yet, and does not need GetFrm to fetch it first.
    EXPECT_NE(m_->GetFrmState<UIFrmTips>(), 1);
    auto* panel = m_->GetFrm<UIFrmRoom>();
    panel->Show();
    // An empty room list leaves every slot switched off. The tap that follows calls the handler
    // directly, as a hidden slot could not be touched, and must not read past the list.
    for (const auto& item : panel->roomItems) EXPECT_FALSE(item.lock()->activeSelf());
    panel->sm_roomitem3();
    EXPECT_NE(m_->GetFrmState<UIFrmRoomInfo>(), 1);

    Room::RoomList = {MakeRoom(1, 50, 1000, 0), MakeRoom(2, 200, 10000, 0)};
    panel->Show();
    EXPECT_TRUE(panel->roomItems[1].lock()->activeSelf());
    EXPECT_FALSE(panel->roomItems[2].lock()->activeSelf());
    // The handler goes by position counted from zero, so this is the third slot while the list
    // holds positions 0 and 1.
    panel->sm_roomItem2();
    EXPECT_NE(m_->GetFrmState<UIFrmRoomInfo>(), 1);
}

TEST_F(HallTest, ARoomCardOverTheMaximumClosesOnlyWithItsBox) {
    Desk::Me().SetCoin(0, 500000);
    Room::RoomList = {MakeRoom(1, 50, 1000, 100000)};
    auto* card = m_->GetFrm<UIFrmRoomInfo>();
    // Show takes the position in RoomList; currIdex keeps it while the card is open and goes back
    // to -1 when it closes.
    card->Show(0);
    EXPECT_EQ(card->currIdex, 0);
    EXPECT_EQ(card->lbCoin->text(), ConstString::Texts().strDijin + "：50");
    // 500000 coins exceed the room's maximum of 100000. The card opens the box and stays behind
    // it; the box's own OK button closes the card.
    card->sm_ok_click();
    auto* box = m_->GetFrm<UIFrmGirlTips>();
    ASSERT_TRUE(box->Visible());
    EXPECT_TRUE(card->Visible());
    box->sm_ok_click();
    EXPECT_FALSE(card->Visible());
    EXPECT_EQ(card->currIdex, -1);
}

TEST_F(HallTest, ARoomCardShowsThePictureKeptForItsRoomKind) {
    Room::RoomList = {MakeRoom(1, 50, 0, 0), MakeRoom(3, 1000, 0, 0)};
    EXPECT_EQ(UIFrmRoomInfo::PictureName(3), "advertisement/fang3.png");
    eng::Image picture;
    picture.width = picture.height = 2;
    // A picture two pixels wide can be told from the built-in one by its texture width, which is
    // checked once it has arrived.
    picture.pixels.assign(2 * 2 * eng::Image::kChannels, 200);
    std::filesystem::create_directories(data_->path() / "advertisement");
    std::ofstream(data_->path() / "advertisement" / "fang3.png", std::ios::binary) << *picture.EncodePng();

    // With the controller running, the kept picture is decoded off the frame loop and comes later.
    ASSERT_NE(net::MessageLogic::CreateController(), nullptr);
    auto* card = m_->GetFrm<UIFrmRoomInfo>();
    card->Show(1);  // room kind 3: its picture is on the device
    EXPECT_TRUE(card->imgAds->node()->activeSelf()) << "the built-in picture shows meanwhile";
    EXPECT_FALSE(card->imgAds_web->node()->activeSelf());
    // Both kinds of time are needed: the sleep lets the other thread decode, and the frame lets
    // the loop take the result over. The limit of 200 rounds turns a picture that never comes into
    // a failed check instead of a hang.
    for (int i = 0; i < 200 && !card->imgAds_web->node()->activeSelf(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(card->imgAds_web->node()->activeSelf());
    EXPECT_EQ(card->imgAds_web->texture()->width(), 2);
    card->sm_close_click();
    card->Show(0);  // room kind 1 has none: the built-in picture alone
    EXPECT_FALSE(card->imgAds_web->node()->activeSelf());
    EXPECT_TRUE(card->imgAds->node()->activeSelf());

    // A picture that comes after the card moved on to another room is not put on it.
    card->sm_close_click();
    card->Show(1);
    card->sm_close_click();
    card->Show(0);
    // The real pause gives the decoding time to finish and the frames after it give a late result
    // the chance to arrive. Without them the checks below could pass merely because nothing had
    // come yet.
    Frames(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Frames(30);
    EXPECT_FALSE(card->imgAds_web->node()->activeSelf());
    EXPECT_TRUE(card->imgAds->node()->activeSelf());
}

TEST_F(HallTest, ShortOfCoinsAtARoomOrAQuickRechargeTapOpensTheOneItemOffer) {
    Desk::Me().SetCoin(0, 10);
    Room::RoomList = {MakeRoom(4, 50, 1000, 100000)};
    auto* card = m_->GetFrm<UIFrmRoomInfo>();
    // Show has not run, so the card has no room and its OK button must not look one up in the
    // list.
    card->sm_ok_click();                           // no room chosen yet: nothing to offer
    m_->GetFrm<UIFrmSystem>()->sm_kchong_click();  // no hall screens: nothing happens
    // The fake installs itself on construction and removes itself at the end of the test. It is
    // declared only here so that the two taps above run with no hall screens installed.
    HallFeaturesFake hall;
    card->Show(0);
    card->sm_ok_click();
    // Ten coins are short of the minimum of 1000, so the card gives way to the offer instead of
    // opening a box.
    EXPECT_FALSE(card->Visible());
    m_->GetFrm<UIFrmSystem>()->sm_kchong_click();
    ASSERT_EQ(hall.payOnes.size(), 2u);
    EXPECT_EQ(hall.payOnes[0].idx, kPayOneRefused);
    // The recorded value is the RoomIndex of the room handed over, 4, and not its list position 0.
    // The quick recharge passes the same room although the card is already closed.
    EXPECT_EQ(hall.payOnes[0].roomIndex, 4);
    EXPECT_EQ(hall.payOnes[1].idx, kPayOneQuick);
    EXPECT_EQ(hall.payOnes[1].roomIndex, 4);
}

TEST_F(HallTest, AFailedEntryWithABlankServerTextStillShowsTheBoxAndLeaves) {
    (void)m_->GetFrm<UIFrmCharteredRoom>();  // its desk handling lasts from its creation
    // An empty reason from the server would leave a box with nothing in it, so the general failure
    // text takes its place.
    net::MessageLogic::event_Desk.Raise(net::DeskChange::kRefused, "");
    auto* box = m_->GetFrm<UIFrmGirlTips>();
    ASSERT_TRUE(box->Visible());
    EXPECT_EQ(box->lbMsg->text(), lobby::kGeneralFailure);
}

// ---- private rooms ----

TEST(MultiplierTest, AddAndSubtractCycleThroughOneToTheMaximum) {
    std::vector<int> up, down;
    // m is updated inside the call, so each step starts from the last result: from 1 with a
    // maximum of 3, adding gives 2, 3, then wraps to 1. Subtracting from 1 wraps the other way,
    // straight to 3.
    for (int m = 1, i = 0; i < 4; ++i) up.push_back(m = UIFrmCharteredRoom::NextMultiplier(m, 3));
    for (int m = 1, i = 0; i < 4; ++i) down.push_back(m = UIFrmCharteredRoom::PrevMultiplier(m, 3));
    EXPECT_EQ(up, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(down, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_EQ(UIFrmCharteredRoom::NextMultiplier(1, 0), 1);  // a room without a multiplier range
    EXPECT_EQ(UIFrmCharteredRoom::PrevMultiplier(1, 0), 1);
}

TEST_F(HallTest, ThePrivateRoomFormOffersOnlyListedRoomsAndResetsItsMultipliers) {
    Desk::Me().SetCoin(0, 20000);
    Room::RoomList = {MakeRoom(1, 50, 1000, 0, true, 3), MakeRoom(2, 200, 10000, 0, false)};
    auto* f = m_->GetFrm<UIFrmCharteredRoom>();
    f->Show();
    // Two rooms fill rows 0 and 1, so row 2 is off. The second room allows no private desks but
    // keeps its row; only its button turns grey.
    EXPECT_TRUE(f->rows[1].lock()->activeSelf());
    EXPECT_FALSE(f->rows[2].lock()->activeSelf());
    f->btnAdd1OnClick();
    f->btnAdd1OnClick();
    // Two steps up take the multiplier from 1 to 3, and the field shows it times the stake: 3 x 50
    // = 150. Showing the form again starts from 1, hence 50 at the end.
    EXPECT_EQ(f->InptDijins[0]->text(), "150");
    f->btnAdd3OnClick();                                            // not offered: ignored
    EXPECT_EQ(f->btnBackImg[1]->spriteName(), "skin/button_grey");  // no private desks there
    f->Hide();
    f->Show();
    EXPECT_EQ(f->InptDijins[0]->text(), "50");
}

TEST_F(HallTest, TheKeypadAcceptsFourToNineDigits) {
    std::vector<std::string> done;
    auto* keypad = m_->GetFrm<UIFrmInputNum>();
    keypad->Show(
        "包房", "", "", {}, &UIFrmFindDesk::CheckDeskPwdRet,
        [&](const std::string& v, std::uint8_t op) { done.push_back(v + "/" + std::to_string(op)); });
    keypad->sm_1_click();
    keypad->sm_2_click();
    keypad->sm_3_click();
    keypad->sm_ok_click();
    // Three digits fail the check passed to Show, so OK does not reach the callback at all.
    EXPECT_TRUE(done.empty());
    keypad->sm_4_click();
    EXPECT_EQ(keypad->lbVal->text(), "1234");
    keypad->sm_ok_click();
    EXPECT_EQ(done, (std::vector<std::string>{"1234/1"}));
    EXPECT_TRUE(keypad->Visible());  // the answer closes it
    keypad->sm_del_click();
    EXPECT_EQ(keypad->inputStr, "123");
    keypad->sm_close_click();
    // Closing reports too, but with an empty value, so the caller can tell a cancelled entry from
    // a confirmed one.
    EXPECT_EQ(done.back(), "/0");
    EXPECT_TRUE(keypad->inputStr.empty());
    // Ten digits are one more than allowed; the short end of the range is covered by the three
    // digits above.
    EXPECT_FALSE(UIFrmFindDesk::CheckDeskPwdRet("1234567890"));

    // The private-room form's find button opens the same keypad, titled and checked for desks.
    m_->GetFrm<UIFrmCharteredRoom>()->btnFindOnClick();
    ASSERT_TRUE(keypad->Visible());
    EXPECT_EQ(keypad->lbTitle->text(), ConstString::Texts().strShuRuBaoFang);
    keypad->sm_1_click();
    keypad->sm_2_click();
    keypad->sm_3_click();
    // The check is called directly here, so the test learns which rule the find button installed
    // without sending a desk number.
    EXPECT_FALSE(keypad->checkRet(keypad->inputStr));
    keypad->sm_4_click();
    EXPECT_TRUE(keypad->checkRet(keypad->inputStr));
}

// ---- leaderboards ----

std::string Board(int n, int meAt = -1, const char* badRankAt = nullptr) {
    // Builds a board of n rows with ids from 100, scores falling from 1000 and ranks counted from
    // 1. The row at meAt gets the id 4242, which the tests use as the player's own; badRankAt
    // replaces the rank of row 3, the fourth. Both are off by default.
    std::string xml = "<allUserInfo><info>";
    for (int i = 0; i < n; ++i) {
        const std::string rank = badRankAt && i == 3 ? badRankAt : std::to_string(i + 1);
        xml += "<userInfo><userId>" + std::to_string(i == meAt ? 4242 : 100 + i) + "</userId><userNick>p" +
               std::to_string(i) + "</userNick><userData>" + std::to_string(1000 - i) +
               "</userData><userRank>" + rank + "</userRank></userInfo>";
    }
    return xml + "</info></allUserInfo>";
}

TEST(RankFileTest, KeepsTwentyAndStopsAtTheFirstBadNumber) {
    auto file = ReadRankFile(Board(25), 0, UIFrmPaiHang::kMaxEntries);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->entries.size(), 20u);
    // Stopping at the limit of entries still counts as complete; only a row that cannot be read
    // clears the flag.
    EXPECT_TRUE(file->complete);
    auto bad = ReadRankFile(Board(6, -1, "x"), 1, UIFrmPaiHang::kMaxEntries);
    ASSERT_TRUE(bad);
    // Rows 0 to 2 were read before the broken rank in row 3. They are kept, and the good rows
    // behind it are not read.
    EXPECT_EQ(bad->entries.size(), 3u);
    EXPECT_FALSE(bad->complete);
    // Text that is not a board yields no file at all, which differs from a board with few or no
    // entries.
    EXPECT_FALSE(ReadRankFile("<html>not a board</html>", 0, 20));
}

TEST(RankRowTest, LevelBoardShowsLevelNames) {
    // The table is filled by hand, as no fixture loads the texts here. Level 12 falls on its third
    // name and level 35 on its last.
    ConstString::LevelName = {"新手", "青铜", "白银", "黄金", "铂金", "钻石"};
    RankStore r;
    r.RankType = 2;
    r.val = 12;
    EXPECT_EQ(PaiHangItem::ValueText(r), "白银" + ConstString::Texts().strHuiYuan);
    r.val = 35;
    EXPECT_EQ(PaiHangItem::ValueText(r), "钻石" + ConstString::Texts().strHuiYuan);
    // The same number on a board of another type is printed as it is; only RankType 2 turns it
    // into a name.
    r.RankType = 0;
    EXPECT_EQ(PaiHangItem::ValueText(r), "35");
}

TEST_F(HallTest, ALateBoardFillsItsListButNotAnotherTab) {
    Desk::Me().m_Uid = 4242;
    auto* f = m_->GetFrm<UIFrmPaiHang>();
    f->Show();
    // Hands the form a finished download directly: the first argument is the board it belongs to,
    // the second the file's text. Row 6 carries the player's id and so shows rank 7.
    f->OnBoardFile(0, Board(20, 6));
    EXPECT_EQ(f->myrank->text(), "7");
    EXPECT_TRUE(f->myPaiHangItem[13]->node()->activeSelf());

    f->tabs[1]->Set(true);  // the player moves to the VIP board; its download is still out
    EXPECT_EQ(f->btncount, 1);
    EXPECT_FALSE(f->myPaiHangItem[0]->node()->activeSelf());
    f->OnBoardFile(0, Board(20, 6));  // the coin board's earlier request finishes late
    // The late file goes into the coin board's store, ready for that tab, but the rows on screen
    // belong to tab 1 and stay empty. Drawing by arrival instead of by the chosen tab would show
    // coins under the VIP heading.
    EXPECT_FALSE(f->myPaiHangItem[0]->node()->activeSelf());
    EXPECT_EQ(RankStore::CoinRankList.size(), 20u);
    f->OnBoardFile(1, Board(3));
    // None of the three rows has the player's id, so the label falls back to the text for a rank
    // beyond 100.
    EXPECT_EQ(f->myrank->text(), FormatText(ConstString::Texts().strRankMingHou, 100));

    f->tabs[1]->Set(true);  // the current tab again: no new download, rows stay
    EXPECT_TRUE(f->myPaiHangItem[2]->node()->activeSelf());
}

TEST_F(HallTest, PagingShowsTheSecondWindowAndStopsAtTheEnd) {
    auto* f = m_->GetFrm<UIFrmPaiHang>();
    f->Show();
    f->OnBoardFile(0, Board(20));
    f->changeShow(false);
    // A page moves the start by 7 while 14 rows are on screen, so half of the rows carry over.
    // From 7 the window would reach entry 20, but the last of the 20 entries is 19, which leaves
    // the final row off.
    EXPECT_EQ(f->curStartid, 7);
    EXPECT_EQ(f->myPaiHangItem[0]->lbnick->text(), "p7");
    EXPECT_TRUE(f->myPaiHangItem[12]->node()->activeSelf());
    EXPECT_FALSE(f->myPaiHangItem[13]->node()->activeSelf());  // entry 20 does not exist
    f->changeShow(false);
    // Entry 19 is already in view, so paging further leaves the start where it is.
    EXPECT_EQ(f->curStartid, 7);
    f->changeShow(true);
    EXPECT_EQ(f->curStartid, 0);
    EXPECT_EQ(f->myPaiHangItem[0]->lbnick->text(), "p0");
}

// ---- settings and profile ----

TEST_F(HallTest, VolumesApplyAtOnceAndReachTheFileOnClose) {
    auto* set = m_->GetFrm<UIFrmSeting>();
    set->Show();
    set->SoundMuteIco->Set(true);
    set->SoundSlider->SetValue(0.8f);
    // The slider runs from 0 to 1 and the configuration from 0 to 100. The level is stored even
    // while muted, so it is there again when the sound comes back.
    EXPECT_EQ(GameConfig::GameSetConfig().SoundVoice, 80);
    EXPECT_FLOAT_EQ(UIFrmSeting::uiClickVolume, 0.0f);  // muted clicks stay silent
    set->MusicSlider->SetValue(0.25f);
    // Passes with no saved configuration as well as with one that holds another value, since the
    // file need not exist before the first close.
    EXPECT_FALSE(ConfigManage::GetGameSetConfig().has_value() &&
                 ConfigManage::GetGameSetConfig()->MusicVoice == 25);  // not written yet
    set->btnCloseOnClick();
    auto saved = ConfigManage::GetGameSetConfig();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->MusicVoice, 25);
    EXPECT_EQ(saved->SoundVoice, 80);
    EXPECT_EQ(saved->SountMute, 1);

    // The next start: the sign-in forms' buttons are silent too, long before any game login.
    UIManage::ResetForTests();
    // The static is set loud on purpose. Only if Create applies the saved mute can the check below
    // find it at zero; a value left from before would prove nothing.
    UIFrmSeting::uiClickVolume = 1.0f;
    m_ = UIManage::Create();
    EXPECT_FLOAT_EQ(UIFrmSeting::uiClickVolume, 0.0f);
}

TEST_F(HallTest, FeedbackNeverSendsABlankText) {
    // The signed web API on loopback, recording every feedback text that reaches it.
    mj_test::LoopbackServer server;
    std::mutex m;
    std::vector<std::string> received;
    server.Post("/api/Misc/feedback", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler runs on the server's thread while the test reads the same list, so both
        // sides take the mutex, the test through count or its own lock.
        std::lock_guard lock(m);
        received.push_back(req.get_param_value("msg"));
        res.set_content(R"({"status":0,"msg":"ok","data":{}})", "application/json");
    });
    const int port = server.Start();
    ASSERT_GT(port, 0);
    auto urls = std::make_shared<HallURL>();
    urls->URL_API = "http://127.0.0.1:" + std::to_string(port) + "/api";
    GameConfig::hallURL = urls;
    // Requests to the web API are signed, so keys have to be set before the form can send. The
    // Http layer is started here too and shut down at the end of the test.
    ASSERT_TRUE(net::ProtocolKeys::Set("SaltSaltSaltSaltSaltSaltSaltSalt", 90, 1));
    eng::Http::Init();
    auto count = [&] {
        std::lock_guard lock(m);
        return received.size();
    };

    auto* fb = m_->GetFrm<UIFrmFeedback>();
    fb->Show();
    // Nothing at all, spaces, and a mix of tab and line break: all three are empty once trimmed.
    // The form stays open so the player can go on typing.
    for (const char* blank : {"", "   ", " \t\n "}) {
        fb->txtFeedback->SetValue(blank);
        fb->sm_OK_click();
        EXPECT_EQ(m_->GetFrm<UIFrmTips>()->txtVal, "反馈内容不能为空");
        EXPECT_TRUE(fb->Visible());
    }
    // A real text after them is the first and only one the server sees, without its spaces.
    fb->txtFeedback->SetValue("  牌面太小了 ");
    fb->sm_OK_click();
    // Waits for two things that do not happen together: the server sees the request first, and the
    // form closes only when a later frame handles the answer. Up to 400 rounds of 5 ms give at
    // least two seconds.
    for (int i = 0; i < 400 && (count() == 0 || fb->Visible()); ++i) {
        eng::Loop::Step(eng::Loop::kFrameSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        std::lock_guard lock(m);
        // Comparing the whole list, not just its last entry, also proves that none of the three
        // blank texts was sent before.
        EXPECT_EQ(received, std::vector<std::string>{"牌面太小了"});
    }
    EXPECT_FALSE(fb->Visible()) << "the accepted feedback closes the form";
    eng::Http::Shutdown();
}

TEST_F(HallTest, AProfileEditWaitsUnderTheBusyTip) {
    auto* nick = m_->GetFrm<UIFrmEditNick>();
    nick->Show();
    nick->txtNick->SetValue("  ");
    nick->sm_OK_click();  // a blank nick is not sent
    EXPECT_NE(m_->GetFrmState<UIFrmTips>(), 1);
    ASSERT_TRUE(net::ProtocolKeys::Set("SaltSaltSaltSaltSaltSaltSaltSalt", 90, 1));
    nick->txtNick->SetValue(" 小明 ");
    nick->sm_OK_click();
    EXPECT_FALSE(nick->Visible());
    auto* tip = m_->GetFrm<UIFrmTips>();
    ASSERT_TRUE(tip->Visible());
    // The tip animates dots of its own, so it drops the ellipsis of the text it is given; the
    // expected value has to be cut the same way.
    EXPECT_EQ(tip->txtVal, UIFrmTips::WithoutEllipsis(ConstString::Texts().strEditUser));
    // Puts the tip away so that the state checks below can only see a tip raised by the next form.
    tip->Hide();

    // A user name is the server's to judge: only an empty one stays here.
    auto* user = m_->GetFrm<UIFrmEditUser>();
    for (const char* name : {"  ", "ab", "小明同学"}) {
        // Only the name of two spaces counts as empty. A name of two letters and one in Chinese
        // are both sent, so no length or character rule is applied on this side.
        const bool sent = std::string(name) != "  ";
        user->Show();
        user->txtUname->SetValue(name);
        user->sm_ok_click();
        EXPECT_EQ(user->Visible(), !sent) << name;
        EXPECT_EQ(m_->GetFrmState<UIFrmTips>() == 1, sent) << name;
        tip->Hide();
    }

    // The signature input starts empty with the current signature as its hint: left so, it keeps
    // that signature and sends nothing.
    Desk::Me().SetAutograph("今天手气好");
    auto* sign = m_->GetFrm<UIFrmEditSignTxt>();
    // The second entry equals the current signature once its spaces are trimmed, so it counts as
    // unchanged, just like the empty one. The form closes in all three cases; only the real change
    // raises the busy tip.
    for (const auto& [typed, sent] :
         {std::pair{"", false}, std::pair{" 今天手气好 ", false}, std::pair{"再来一局", true}}) {
        sign->Show();
        sign->txtSignTxt->SetValue(typed);
        sign->sm_OK_click();
        EXPECT_FALSE(sign->Visible()) << typed;
        EXPECT_EQ(m_->GetFrmState<UIFrmTips>() == 1, sent) << typed;
        tip->Hide();
    }
    // The keys are static, so they are taken out again before the next test.
    net::ProtocolKeys::Reset();
}

TEST(ProfileTest, WinRateAndStars) {
    // 3 won and 1 lost make 3 / 4 = 75.00%. With no games the sum is zero, and the text must be
    // 0.00% rather than the result of a division by zero.
    EXPECT_EQ(UIFrmPlayerinfo::WinRateText(3, 1), "75.00%");
    EXPECT_EQ(UIFrmPlayerinfo::WinRateText(0, 0), "0.00%");
    EXPECT_EQ(UIFrmPlayerinfo::StarCount(0), 1);
    // Level 7 of the growth scale gives three stars.
    std::int64_t points = 401;
    while (GameSDK::GetVIPLevel(points) < 7) points += 50;
    // The loop above raises the points in steps of 50 until GetVIPLevel reaches 7, so the test
    // does not depend on the exact points at which that level starts. Zero points still give one
    // star.
    EXPECT_EQ(UIFrmPlayerinfo::StarCount(points), 3);
}

TEST(PrizePageTest, AnAddressWithAQueryGetsAnAmpersand) {
    ASSERT_TRUE(net::ProtocolKeys::Set("SaltSaltSaltSaltSaltSaltSaltSalt", 90, 1));
    const std::string plain = UIFrmSystem::PrizeExchangeUrl("http://h/p", 7, 8, 9, 10, 11);
    // The prefix stops at "arr4=" because that value is not fixed here. The first four numbers
    // fill arr0 to arr3 in order, the fifth lands in arr6, and arr5 is a constant 2.
    EXPECT_EQ(plain.rfind("http://h/p?arr0=7&arr1=8&arr2=9&arr3=10&arr4=", 0), 0u);
    EXPECT_NE(plain.find("&arr5=2&arr6=11"), std::string::npos);
    EXPECT_EQ(
        UIFrmSystem::PrizeExchangeUrl("http://h/p?a=1", 7, 8, 9, 10, 11).rfind("http://h/p?a=1&arr0=7", 0),
        0u);
    // A question mark in the very first place does not count as the start of a query, so the
    // arguments are joined with another "?" and not with "&".
    EXPECT_EQ(UIFrmSystem::PrizeExchangeUrl("?x", 7, 8, 9, 10, 11).rfind("?x?arr0=", 0), 0u);
    net::ProtocolKeys::Reset();
}

// Records the host calls and answers every one; the class is always there.
class RecordingHost : public Host {
  public:
    // Borrows the list and does not own it. The host has to be uninstalled before the list goes
    // out of scope, which the tests do with Host::Install(nullptr).
    explicit RecordingHost(std::vector<std::string>* calls) : calls_(calls) {}
    bool HasClass(std::string_view) override { return true; }
    HostReply CallStatic(std::string_view, std::string_view method, std::span<const HostArg> args,
                         HostResult) override {
        std::string line(method);
        for (const auto& a : args) {
            // Only text arguments are added to the line; numbers and other kinds are skipped. A
            // call without text is thus recorded as the bare method name, which is what the login
            // test counts.
            if (const auto* text = std::get_if<std::string>(&a)) line += " " + *text;
        }
        calls_->push_back(line);
        HostReply r;
        // Tells the caller that the class exists and the call was answered, so it does not turn to
        // its fallback.
        r.classFound = true;
        return r;
    }

  private:
    std::vector<std::string>* calls_;
};

// Consent to the licence and the policy: the stored tick (or the default) shows; without it every
// login button shows the tip and does nothing; a tick is stored at once.
TEST_F(HallTest, LoginNeedsConsentAndATickIsKeptAtOnce) {
    eng::Settings::Reload();  // this test's own data folder
    GameConfig::PrivacyPolicyEnable = 1;
    GameConfig::PrivacyPolicyDefault = 1;
    auto* sel = m_->GetFrm<UIFrmLoginSel>();
    ASSERT_NE(sel, nullptr);
    m_->ShowLoginSelection(std::nullopt);
    EXPECT_TRUE(sel->privacyPolicyToggle->value());

    GameConfig::PrivacyPolicyDefault = 0;
    // The form is hidden and shown again so that it reads the changed default. No tick has been
    // stored so far, which is why the default decides.
    m_->HideAll();
    m_->ShowLoginSelection(std::nullopt);
    ASSERT_FALSE(sel->privacyPolicyToggle->value());
    sel->btnAccount_click();
    EXPECT_EQ(m_->GetFrm<UIFrmTips>()->txtVal, UIFrmLoginSel::kConsentTip);
    // The tip alone would not prove the refusal; the account form must also stay closed.
    EXPECT_NE(m_->GetFrmState<UIFrmLoginAccount>(), 1);

    sel->privacyPolicyToggle->Set(true, true);
    eng::Settings::Reload();  // what a new start would read
    EXPECT_EQ(eng::Settings::GetInt(UIFrmLoginSel::CHECK_PRIVACY_POLICY), 1);
    sel->btnAccount_click();
    EXPECT_EQ(m_->GetFrmState<UIFrmLoginAccount>(), 1);
    eng::Settings::Reload();
}

// Registration refuses empty fields and unequal passwords before asking; the rest is the
// server's to judge, and its refusal is shown and empties both passwords.
TEST_F(HallTest, RegistrationRefusesBadInputAndShowsTheServersRefusal) {
    auto* reg = m_->GetFrm<UIFrmLoginReg>();
    ASSERT_NE(reg, nullptr);
    reg->Show();
    struct Case {
        const char *user, *pwd, *pwd2, *tip;
    } cases[] = {
        {"", "secret1", "secret1", UIFrmLoginReg::kEmpty},
        {"player01", "", "", UIFrmLoginReg::kEmpty},
        {"player01", "secret1", "secret2", UIFrmLoginReg::kMismatch},
    };
    // The empty check comes before the comparison: in the second case the two passwords are equal,
    // yet the tip is about the empty fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        reg->txtUser->SetValue(c.user);
        reg->txtPwd->SetValue(c.pwd);
        reg->txtPwd2->SetValue(c.pwd2);
        reg->sm_reg_click();
        EXPECT_EQ(m_->GetFrm<UIFrmTips>()->txtVal, c.tip);
    }
    // The tip of the last case would still be up and would make the check after the next tap fail.
    m_->GetFrm<UIFrmTips>()->Hide();
    reg->txtUser->SetValue("ab");
    reg->txtPwd->SetValue("pw");
    reg->txtPwd2->SetValue("pw");
    reg->sm_reg_click();
    EXPECT_NE(m_->GetFrmState<UIFrmTips>(), 1) << "a short name and password go on to the server";
    reg->txtUser->SetValue("player01");
    // A result other than 0 is a refusal, with the server's text in the std::any as a std::string.
    // The passwords are emptied but the user name stays, so the player only has to change what was
    // wrong.
    net::MessageLogic::event_EndAutoReg.Raise(1, std::any(std::string("用户名已存在")));
    EXPECT_EQ(m_->GetFrm<UIFrmTips>()->txtVal, "用户名已存在");
    EXPECT_TRUE(reg->txtPwd->value().empty());
    EXPECT_TRUE(reg->txtPwd2->value().empty());
    EXPECT_EQ(reg->txtUser->value(), "player01");
    // Result 0 is success and closes the form, even with an empty text.
    net::MessageLogic::event_EndAutoReg.Raise(0, std::any(std::string()));
    EXPECT_FALSE(reg->Visible());
}

// A channel account where no consent is asked: showing the login choice starts the channel's own
// login at once; where consent is asked and not given, it waits for the tick.
TEST_F(HallTest, TheChannelLoginStartsAtOnceUnlessConsentIsAskedAndMissing) {
    GameConfig::PlatformCode = Platform::kAndroid;
    GameConfig::ThirdAcccount = 1;
    GameConfig::ThirdSpLogin = 103;
    // HallConfig's values are kept by hand and put back at the end, as the fixture does not reset
    // them. The GameConfig values need no such care: ResetForTest runs in each SetUp.
    const std::string oldPackage = HallConfig::packageName;
    HallConfig::packageName = "com.example.Channel";
    std::vector<std::string> calls;
    Host::Install(std::make_unique<RecordingHost>(&calls));
    // Counts only lines that are exactly "thirdLogin", so other host calls made while the form
    // opens do not disturb the number.
    auto thirdLogins = [&calls] { return std::count(calls.begin(), calls.end(), std::string("thirdLogin")); };

    m_->ShowLoginSelection(true);
    EXPECT_EQ(thirdLogins(), 1);

    GameConfig::PrivacyPolicyEnable = 1;
    GameConfig::PrivacyPolicyDefault = 0;
    m_->HideAll();
    m_->ShowLoginSelection(true);
    // Still 1, the login from the first showing. With consent asked and not given, the second
    // showing adds none.
    EXPECT_EQ(thirdLogins(), 1);

    // Takes the recording host out while the list it writes to still exists.
    Host::Install(nullptr);
    HallConfig::packageName = oldPackage;
}

TEST_F(HallTest, ThePrizePageOpensThroughTheHostAfterTheCoinTotalsElseInTheBrowser) {
    ASSERT_TRUE(net::ProtocolKeys::Set("SaltSaltSaltSaltSaltSaltSaltSalt", 90, 1));
    GameConfig::PlatformCode = Platform::kAndroid;
    const std::string oldPackage = HallConfig::packageName;
    const bool oldEditor = HallConfig::IsVexa3dPack;
    HallConfig::packageName = "com.example.Channel";
    HallConfig::IsVexa3dPack = false;
    auto urls = std::make_shared<HallURL>();
    urls->Active_Url = "http://127.0.0.1/prize";
    GameConfig::hallURL = urls;
    std::vector<std::string> calls;
    Host::Install(std::make_unique<RecordingHost>(&calls));
    auto* bar = m_->GetFrm<UIFrmSystem>();
    ASSERT_NE(bar, nullptr);

    // The page is closed: the box says so and the host hears nothing.
    UIManage::gameAdInfo = UIManage::JsonAdsInfo{UIManage::adsinfo{}, "", "0"};
    bar->sm_convert_click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(m_->GetFrmState<UIFrmGirlTips>(), 1);

    // The page opens only with this flag at "1"; the block above left it unset.
    UIManage::gameAdInfo->data->duijiang_flag = "1";
    bar->sm_convert_click();
    ASSERT_EQ(calls.size(), 2u);
    // The order matters, not just the two calls: the host gets the coin totals before it opens the
    // page. The page address is checked up to "arr0=" only, since the values behind it depend on
    // the player and the signature.
    EXPECT_EQ(calls[0].rfind("changUserMoney", 0), 0u);
    EXPECT_EQ(calls[1].rfind("ShowGameAct http://127.0.0.1/prize?arr0=", 0), 0u);

    // With no host to show it, the system browser opens the page.
    Host::Install(nullptr);
    const std::filesystem::path opened = data_->path() / "opened.txt", opener = data_->path() / "opener.sh";
    // The script stands in for the browser and appends the address it is given as its first
    // argument to a file. Quoting "$1" keeps the address in one piece despite its "&" and "?".
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    eng::Browser::SetOpener(opener.string());
    bar->sm_convert_click();
    std::string line;
    // The opener is a process of its own, so simulated frames would not help; the file is opened
    // afresh every 10 ms, for about two seconds at most. Until the script has written, the read
    // leaves the line empty and the loop goes on.
    for (int i = 0; i < 200 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(opened);
        std::getline(in, line);
    }
    EXPECT_EQ(line.rfind("http://127.0.0.1/prize?arr0=", 0), 0u) << line;
    // The opener, the package values, the advert data and the keys are all static and would reach
    // the next test, so each is put back or cleared.
    eng::Browser::SetOpener("xdg-open");

    HallConfig::packageName = oldPackage;
    HallConfig::IsVexa3dPack = oldEditor;
    UIManage::gameAdInfo.reset();
    net::ProtocolKeys::Reset();
}

}  // namespace
}  // namespace mj
