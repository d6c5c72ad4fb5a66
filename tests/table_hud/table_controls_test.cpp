#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "data/room.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "table_hud/chat/table_chat.h"
#include "table_hud/choices/piao_panel.h"
#include "table_hud/countdown/countdown.h"
#include "table_hud/frame/after_hand_panel.h"
#include "table_hud/frame/function_drawer.h"
#include "table_hud/frame/loudspeaker_line.h"
#include "table_hud/frame/pattern_strip.h"
#include "table_hud/frame/start_screen.h"
#include "table_hud/hud_fakes.h"
#include "table_hud/operation_bar/offer_layout.h"
#include "table_hud/operation_bar/operation_bar.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

TEST(OfferLayout, ButtonsStandRightToLeftFromTheHighestIndex) {
    const auto both =
        LayOutOffers({PlayerOper(0, PaiOper::OPER_PENG, 21), PlayerOper(0, PaiOper::OPER_HU, 21)});
    EXPECT_TRUE(both.hasHu);
    EXPECT_EQ(both.shown, (std::array<bool, 6>{false, true, false, true, true, false}));
    EXPECT_FLOAT_EQ(both.x[OperButton::Pass], 0);
    EXPECT_FLOAT_EQ(both.x[OperButton::Hu], -94);
    EXPECT_FLOAT_EQ(both.x[OperButton::Pung], -188);

    const auto show = LayOutOffers({PlayerOper(0, PaiOper::OPER_LIANGDAO, 0)});
    EXPECT_FALSE(show.hasHu);
    EXPECT_EQ(show.shown, (std::array<bool, 6>{true, false, false, false, false, false}));
    EXPECT_FLOAT_EQ(show.x[OperButton::ShowHand], 0);

    const auto chowAndTing =
        LayOutOffers({PlayerOper(0, PaiOper::OPER_CHI_L, 21), PlayerOper(0, PaiOper::OPER_TING, 3)});
    EXPECT_FALSE(chowAndTing.empty);
    EXPECT_EQ(std::count(chowAndTing.shown.begin(), chowAndTing.shown.end(), true), 0);
    EXPECT_TRUE(LayOutOffers({}).empty);
}

TEST(OfferLayout, SelectorAndReadyPanelGeometry) {
    EXPECT_EQ(SelectorTileX(2, false), (std::vector<float>{-90, -40}));
    EXPECT_EQ(SelectorBackWidths(2, false), (std::array<float, 2>{130, 110}));
    EXPECT_EQ(SelectorTileX(2, true), (std::vector<float>{-270, -225, -180, -130, -85, -40}));
    EXPECT_EQ(ReadyTileX(3), (std::vector<float>{-50, 0, 50}));
    EXPECT_EQ(ReadyBackWidths(3), (std::array<float, 2>{180, 170}));
}

TEST(OfferLayout, ClaimTypeBytes) {
    DeskData desk;
    desk.BugangPaiNoFen = {23};
    struct Case {
        PaiOper oper;
        std::uint8_t pai;
        std::uint8_t playerIndex, playerSeat;
        std::uint8_t want;
    };
    const Case cases[] = {
        {PaiOper::OPER_MGANG, 5, 1, kNoSeat, 2},     {PaiOper::OPER_MGANG, 5, 1, 2, 34},
        {PaiOper::OPER_BGANG, 23, 0, kNoSeat, 0x40}, {PaiOper::OPER_BGANG, 24, 0, kNoSeat, 0x41},
        {PaiOper::OPER_AGANG, 5, 0, kNoSeat, 0x42},  {PaiOper::OPER_HU, 5, 0, kNoSeat, 4},
        {PaiOper::OPER_HU, 5, 2, kNoSeat, 255},      {PaiOper::OPER_PENG, 5, 2, 1, 0},
    };
    for (const auto& c : cases) {
        desk.CurrPlayerIndex = c.playerIndex;
        desk.CurrPlayerSeat = c.playerSeat;
        EXPECT_EQ(ClaimTypeByte(c.oper, c.pai, desk), c.want)
            << static_cast<int>(c.oper) << " " << int(c.pai);
    }
}

// A countdown and an operation bar on bare nodes, with the fakes behind them.
class TableControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        TableLinks::Set(&flow_, &wire_);
        countdown_ = eng::Node::Create("countdown")->AddComponent<uiDaojishi>();
        bar_ = eng::Node::Create("bar")->AddComponent<uiGameOper>();
        piao_ = eng::Node::Create("piao")->AddComponent<UIPiaoFen>();
        eng::Loop::Step(eng::Loop::kFrameSeconds);  // wakes them
    }
    void TearDown() override {
        TableLinks::Set(nullptr, nullptr);
        eng::SceneManager::Reset();
    }
    // Steps the countdown by fixed steps for that long.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFixedStep) countdown_->Step(eng::Loop::kFixedStep);
    }
    int Ticks() const {
        return static_cast<int>(std::count(wire_.sounds.begin(), wire_.sounds.end(), "second"));
    }

    test::FakeFlow flow_;
    test::FakeWire wire_;
    uiDaojishi* countdown_ = nullptr;
    uiGameOper* bar_ = nullptr;
    UIPiaoFen* piao_ = nullptr;
};

TEST_F(TableControlsTest, DigitsTickForTheLastFiveSecondsOnly) {
    countdown_->ShowOper(Countdown::Discard, 12);
    Run(6.9f);
    EXPECT_EQ(Ticks(), 0);
    Run(5.2f);
    EXPECT_EQ(Ticks(), 5);
    EXPECT_EQ(flow_.discardsForPlayer, 1);
    wire_.sounds.clear();
    countdown_->ShowOper(Countdown::Discard, 0.5f);
    Run(0.6f);
    EXPECT_EQ(Ticks(), 0);
}

TEST_F(TableControlsTest, SecondTimeOutOfAHandSwitchesToAutoPlay) {
    countdown_->ShowOper(Countdown::Discard, 12);
    Run(12.1f);
    EXPECT_FALSE(countdown_->isAutoState);
    flow_.hand.Liangdao[0] = true;  // time-outs with the hand shown do not count
    countdown_->ShowOper(Countdown::Discard, 8);
    Run(8.1f);
    EXPECT_FALSE(countdown_->isAutoState);
    flow_.hand.Liangdao[0] = false;
    countdown_->ShowOper(Countdown::Claim, 8);
    Run(8.1f);
    EXPECT_TRUE(countdown_->isAutoState);
    countdown_->ShowOper(Countdown::Discard, 12);
    EXPECT_FLOAT_EQ(countdown_->expAniTime, uiDaojishi::kAutoSeconds);
    // Cancelling starts the count again: one more time-out does not resume auto-play.
    countdown_->SetIsAutoState(false);
    countdown_->ShowOper(Countdown::Discard, 1);
    Run(1.1f);
    EXPECT_FALSE(countdown_->isAutoState);
}

TEST_F(TableControlsTest, ANewCountdownReplacesTheOldOneWithoutItsAction) {
    piao_->ShowPiao(true, 3);
    countdown_->ShowOper(Countdown::Piao, 5);
    Run(2);
    countdown_->ShowOper(Countdown::Discard, 1);
    Run(1.1f);
    EXPECT_TRUE(wire_.piao.empty());
    EXPECT_EQ(flow_.discardsForPlayer, 1);
    countdown_->ShowOper(Countdown::Piao, 5);
    Run(5.1f);
    EXPECT_EQ(wire_.piao, (std::vector<std::pair<int, int>>{{3, 1}}));  // no piao by default
}

TEST_F(TableControlsTest, TheServersWordOnTheOwnPiaoClosesThePanelAndOnlyItsCountdown) {
    piao_->ShowPiao(true, 3);
    countdown_->ShowOper(Countdown::Piao, 5);
    piao_->ChoiceMade();
    EXPECT_FALSE(piao_->node()->activeSelf());
    EXPECT_FALSE(countdown_->flgAni);
    Run(5.1f);
    EXPECT_TRUE(wire_.piao.empty());  // nothing sent for him a second time

    // Announced late, once the hand's own countdown runs, it leaves that one alone.
    countdown_->ShowOper(Countdown::Discard, 12);
    piao_->ChoiceMade();
    EXPECT_TRUE(countdown_->flgAni);
    EXPECT_EQ(countdown_->currOperType, Countdown::Discard);
}

TEST_F(TableControlsTest, AddedTimeLengthensOnlyARunningCountdown) {
    countdown_->ShowOperAddTime(5);
    EXPECT_FALSE(countdown_->flgAni);
    countdown_->ShowOper(Countdown::Discard, 12);
    Run(3);
    countdown_->ShowOperAddTime(5);
    Run(13.9f);
    EXPECT_EQ(flow_.discardsForPlayer, 0);
    Run(0.2f);
    EXPECT_EQ(flow_.discardsForPlayer, 1);
}

TEST_F(TableControlsTest, NoOfferOnAnotherSeatsTileIsReportedAsAPass) {
    bar_->CheckOper(true, 0);
    ASSERT_EQ(wire_.claims.size(), 1u);
    EXPECT_EQ(wire_.claims[0].oper, PaiOper::OPER_GUO);
    bar_->CheckOper(false, 0);
    EXPECT_EQ(wire_.claims.size(), 1u);
}

TEST_F(TableControlsTest, OffersWaitForTheWinQueryAndDropWhenOvertaken) {
    flow_.asking = true;
    bar_->CheckOper(true, 0);
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    EXPECT_TRUE(wire_.claims.empty());
    bar_->Hide();  // the next draw came first
    flow_.asking = false;
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    EXPECT_TRUE(wire_.claims.empty());

    flow_.asking = true;
    bar_->CheckOper(true, 0);
    flow_.asking = false;
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    EXPECT_EQ(wire_.claims.size(), 1u);
}

TEST_F(TableControlsTest, ALastTileWinOfferRunsTheClaimCountdown) {
    flow_.canDiscard = true;  // the hand is the player's, yet no discard follows the last tile
    flow_.offers = {PlayerOper(0, PaiOper::OPER_HU, 25)};
    bar_->CheckOper(true, 25);
    EXPECT_TRUE(countdown_->flgAni);
    EXPECT_EQ(countdown_->currOperType, Countdown::Claim);
    flow_.offers = {PlayerOper(0, PaiOper::OPER_HU, 25)};
    bar_->CheckOper(false, 25);  // an ordinary own draw leaves the countdown to the flow
    EXPECT_EQ(wire_.sounds.back(), "btnHu");
}

TEST_F(TableControlsTest, TheDoubleStakeIsTimedOnlyWhileItsChoiceIsOpen) {
    auto* begin = eng::Node::Create("begin")->AddComponent<uiGameBegin>();
    auto* jiabei = eng::Node::Create("jiabei", begin->node())->AddComponent<uiJiabeiFrm>();
    begin->jiabeiFrm = eng::Ref<uiJiabeiFrm>(jiabei);
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    };

    // Left to run, the choice gets its countdown, whose time-out closes it and asks for piao once.
    begin->Show();
    frames(2.0f);
    ASSERT_TRUE(jiabei->IsOpen());
    EXPECT_TRUE(countdown_->flgAni);
    EXPECT_EQ(countdown_->currOperType, Countdown::Double);
    Run(uiGameBegin::kDoubleSeconds + 0.1f);
    EXPECT_FALSE(jiabei->IsOpen());
    EXPECT_EQ(flow_.piaoSteps, 1);

    // Answered before the ranks are shown, it starts no countdown of its own: the piao step's
    // countdown is not replaced, and a late time-out cannot close it a second time.
    begin->Show();
    frames(0.6f);
    ASSERT_TRUE(jiabei->IsOpen());
    jiabei->sm_No_click();
    EXPECT_EQ(flow_.piaoSteps, 2);
    countdown_->ShowOper(Countdown::Piao, 5);
    frames(2.0f);
    EXPECT_EQ(countdown_->currOperType, Countdown::Piao);
    begin->HideJiabei();
    EXPECT_EQ(flow_.piaoSteps, 2);
}

TEST_F(TableControlsTest, QuickTopUpsNameTheirRoomByItsIndex) {
    // Room kinds and room indexes differ, as the server numbers them.
    Room::Clear();
    RoomType first, second;
    first.RoomIndex = 7;
    first.roomtype = 1;
    second.RoomIndex = 9;
    second.roomtype = 7;
    Room::RoomList = {first, second};
    Room::currRoomInfo.roomIndex = 9;
    auto* after = eng::Node::Create("after")->AddComponent<uiMainOper>();
    auto* drawer = eng::Node::Create("drawer")->AddComponent<uiBtnFunction>();
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    after->sm_kuaichong_click();  // the room played in
    drawer->sm_kchong_click();    // the first room of the list
    EXPECT_EQ(wire_.quickPays, (std::vector<int>{9, 7}));
    Room::Clear();
}

TEST_F(TableControlsTest, AChatBubbleHidesAfterItsLastMessageEvenIfTheTableWasHiddenMeanwhile) {
    ASSERT_NE(UIManage::Create(), nullptr);  // its countdown runs on the form manager
    eng::Node* hud = eng::Node::Create("hud");
    auto* box = eng::Node::Create("box", hud)->AddComponent<uichatboxItem>();
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    };
    frames(0.1f);
    box->ShowTxt("a");
    frames(2.0f);
    box->ShowTxt("b");  // refreshes the running countdown rather than starting another
    frames(4.0f);
    EXPECT_TRUE(box->node()->activeSelf());
    frames(1.6f);
    EXPECT_FALSE(box->node()->activeSelf());

    // The table is hidden while a bubble shows: the bubble goes all the same, and is not there
    // when the table shows again.
    box->ShowTxt("c");
    frames(1.0f);
    hud->SetActive(false);
    frames(5.0f);
    hud->SetActive(true);
    EXPECT_FALSE(box->node()->activeSelf());
    box->ShowTxt("d");
    frames(4.0f);
    EXPECT_TRUE(box->node()->activeSelf());
    frames(1.6f);
    EXPECT_FALSE(box->node()->activeSelf());
}

TEST_F(TableControlsTest, BroadcastsScrollAlongTheTableLineOneAfterAnother) {
    eng::Node* n = eng::Node::Create("laba");
    auto* txt = eng::Node::Create("txt", n)->AddComponent<eng::UILabel>();
    auto* back = eng::Node::Create("bg", n)->AddComponent<eng::UISprite>();
    auto* line = n->AddComponent<uiGameLaba>();
    line->txtmsg = eng::Ref<eng::UILabel>(txt);
    line->backimg = eng::Ref<eng::UISprite>(back);
    line->Awake();
    auto frames = [](float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds)
            eng::Loop::Step(eng::Loop::kFrameSeconds);
    };
    EXPECT_FALSE(back->node()->activeSelf());

    line->AddMessage("one");
    line->AddMessage("two");
    EXPECT_EQ(txt->text(), "one");
    EXPECT_TRUE(back->node()->activeSelf());
    EXPECT_EQ(txt->node()->localPosition().x, uiGameLaba::kStartX);
    // The text crosses the line and its margins at 50 units a second, then the next one comes.
    const float width = txt->printedSize().x;
    const float crossing = (width + 2 * uiGameLaba::kStartX) * uiGameLaba::kSecondsPerUnit;
    frames(crossing / 2);
    EXPECT_EQ(txt->text(), "one");
    EXPECT_LT(txt->node()->localPosition().x, uiGameLaba::kStartX);
    frames(crossing / 2 + 0.1f);
    EXPECT_EQ(txt->text(), "two");
    frames(crossing + 0.5f);
    EXPECT_EQ(line->state, uiGameLaba::kIdle);
    EXPECT_EQ(txt->text(), "");
    EXPECT_FALSE(back->node()->activeSelf());

    // Hidden mid-scroll, the line is quiet; what was queued scrolls once it shows again.
    line->AddMessage("three");
    line->AddMessage("four");
    n->SetActive(false);
    EXPECT_EQ(line->state, uiGameLaba::kIdle);
    line->AddMessage("while away");  // the hall showed it; the table does not keep it
    n->SetActive(true);
    EXPECT_EQ(txt->text(), "four");
    EXPECT_TRUE(line->allmsg.empty());
}

TEST_F(TableControlsTest, AFloodOfBroadcastsKeepsTheNewestAndTheSystemTexts) {
    eng::Node* n = eng::Node::Create("laba");
    auto* line = n->AddComponent<uiGameLaba>();
    line->txtmsg = eng::Ref<eng::UILabel>(eng::Node::Create("txt", n)->AddComponent<eng::UILabel>());
    line->Awake();
    line->AddMessage("scrolling");
    for (int i = 0; i < 25; ++i) line->AddMessage("player " + std::to_string(i));
    for (int i = 0; i < 7; ++i) line->AddMessage("system " + std::to_string(i), true);
    ASSERT_EQ(line->allmsg.size(), uiGameLaba::kMaxSystemTexts + uiGameLaba::kMaxPlayerTexts);
    const std::vector<std::string> waiting = line->allmsg.Entries();
    EXPECT_EQ(waiting.front(), "system 6");
    EXPECT_EQ(waiting[4], "system 2");
    EXPECT_EQ(waiting[5], "player 5");
    EXPECT_EQ(waiting.back(), "player 24");
}

TEST(PatternStrip, MeldsComeFirstAndTheConcealedPartLastAfterAGap) {
    eng::SceneManager::Reset();
    eng::Node* n = eng::Node::Create("strip");
    for (int i = 0; i < UIpaixing::kTiles; ++i)
        eng::Node::Create("t" + std::to_string(i), n)->AddComponent<Majiang>();
    auto* strip = n->AddComponent<UIpaixing>();
    const auto x = [&](int i) {
        return strip->maJiang[static_cast<std::size_t>(i)]->node()->localPosition();
    };

    // A pung laid flat, its gap, then the gap before the pair.
    strip->setPaiVal({{5, 2}, {12, 3, 7}});
    ASSERT_EQ(strip->maJiang.size(), static_cast<std::size_t>(UIpaixing::kTiles));
    const float want[] = {0, 31, 62, 123, 154};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(x(i).x, want[i]) << i;
    EXPECT_EQ(strip->maJiang[0]->PaiVal(), 12);
    EXPECT_EQ(strip->maJiang[3]->PaiVal(), 5);
    const glm::quat flat = eng::Node::EulerToQuat({45, -180, -180});
    EXPECT_NEAR(std::abs(glm::dot(strip->maJiang[0]->node()->localRotation(), flat)), 1.0f, 1e-4f);
    EXPECT_TRUE(strip->maJiang[4]->Visible());
    EXPECT_FALSE(strip->maJiang[5]->Visible());
    EXPECT_EQ(strip->paiVal().size(), 2u);

    // A concealed kong's fourth tile sits on its second; a wild kong leaves no gap after it.
    strip->setPaiVal({{7, 1}, {33, 1, 12}, {21, 3, 10}});
    EXPECT_FLOAT_EQ(x(3).x, 31);
    EXPECT_FLOAT_EQ(x(3).y, 15);
    EXPECT_FLOAT_EQ(x(3).z, -16);
    EXPECT_FLOAT_EQ(x(4).x, 93 + 15);  // the wild kong's tile after the kong's gap
    EXPECT_FLOAT_EQ(x(5).x, 93 + 15 + 31 + 15);
    EXPECT_FALSE(strip->maJiang[6]->Visible());
    eng::SceneManager::Reset();
}

}  // namespace
}  // namespace mj
