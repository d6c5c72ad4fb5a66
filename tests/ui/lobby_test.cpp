#include <gtest/gtest.h>

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/log_capture.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_exit.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/form/one_shot.h"
#include "ui/form_stage.h"
#include "ui/lobby/table_link.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/ui_frm_login_account.h"
#include "ui/login/ui_frm_login_sel.h"

namespace mj {
namespace {

class LobbyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFormStage();
        eng::UIRoot::Create()->SetScreenSize(1280, 720);
        ConstString::Init();
        Desk::InitDeskPlayer();  // the controller runs this at its creation
        m_ = UIManage::Create();
    }
    void TearDown() override {
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    UIManage* m_ = nullptr;
};

TEST(OneShotTest, AHandlerAddedWhileFiringWaitsForTheNextAnswer) {
    OneShot<int> answer;
    std::vector<int> seen;
    answer.Add([&](int v) {
        seen.push_back(v);
        answer.Add([&](int w) { seen.push_back(100 + w); });
    });
    answer.Fire(0);
    answer.Fire(1);
    answer.Fire(2);  // nobody left
    EXPECT_EQ(seen, (std::vector<int>{0, 101}));
}

// The virtual screen is 480 units high and as wide as the window's shape gives; a window within 9
// units of 4:3 lays out on 800 x 600 with the forms scaled 0.8.
TEST_F(LobbyTest, TheVirtualScreenFollowsTheWindowAndNearFourByThreeGetsItsOwnLayout) {
    struct Case {
        int w, h, width, height;
        float scale;
    } cases[] = {
        {1920, 1080, 854, 480, 1.0f}, {1280, 720, 854, 480, 1.0f}, {1024, 768, 800, 600, 0.8f},
        {630, 480, 800, 600, 0.8f},   {629, 480, 630, 480, 1.0f},  {648, 480, 800, 600, 0.8f},
        {649, 480, 650, 480, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        m_->ApplyScreenSize(c.w, c.h);
        EXPECT_EQ(UIFrmBase::normalScreenWidth, c.width);
        EXPECT_EQ(UIFrmBase::normalScreenHeight, c.height);
        EXPECT_FLOAT_EQ(m_->root.lock()->localScale().x, c.scale);
    }
}

TEST_F(LobbyTest, GirlTipsIgnoresBlankTextAndKeepsItsHandler) {
    auto* girl = m_->GetFrm<UIFrmGirlTips>();
    ASSERT_NE(girl, nullptr);
    int answered = -1;
    girl->OnOperRet.Add([&](int v) { answered = v; });
    girl->Show(0, "   ", UIFrmGirlTips::kOkNo);
    EXPECT_FALSE(girl->Visible());
    girl->Show(0, "确定要离开吗？", UIFrmGirlTips::kOkNo);
    EXPECT_TRUE(girl->Visible());
    girl->sm_no_click();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(girl->OnOperRet.Empty());
}

TEST_F(LobbyTest, TwoButtonBoxFillsEmptyCaptions) {
    auto* box = m_->GetFrm<UIFrmTipsModal2>();
    ASSERT_NE(box, nullptr);
    box->Show("注销？", nullptr, nullptr, "", "");
    EXPECT_EQ(box->txtOk->text(), "确定");
    EXPECT_EQ(box->txtCancel->text(), "取消");
    EXPECT_EQ(box->btnOk.lock()->localPosition().x, 100.0f);
    box->Show("只有确定");
    EXPECT_FALSE(box->btnCancel.lock()->activeSelf());
    EXPECT_EQ(box->btnOk.lock()->localPosition().x, 0.0f);
}

TEST_F(LobbyTest, LeaveGameBeforeAnyTableClearsTheHandFlags) {
    net::MessageLogic::IsInGameing = true;
    net::MessageLogic::IsInSuanFen = true;
    m_->currScene = UIManage::kSceneTable;
    m_->LeaveGame();  // not signed in, no table loaded
    EXPECT_FALSE(net::MessageLogic::IsInGameing);
    EXPECT_FALSE(net::MessageLogic::IsInSuanFen);
    EXPECT_EQ(m_->CurrScene(), UIManage::kSceneHall);
}

// A table loaded earlier and hidden when the player went back to the hall: the reconnect brings it
// and its frame back on screen, reset, with the hall put away.
TEST_F(LobbyTest, AReconnectShowsTheTableThatWasLoadedAndHidden) {
    struct Table final : TableLink {
        std::vector<std::string> calls;
        void Show() override { calls.push_back("show"); }
        void Hide() override { calls.push_back("hide"); }
        void ShowFrame(bool on) override { calls.push_back(on ? "frame" : "no frame"); }
        void G_Init(bool reset) override { calls.push_back(reset ? "reset" : "init"); }
        void ShowReady() override { calls.push_back("ready"); }
        void G_CameraAni() override { calls.push_back("camera"); }
    } table;
    TableLink::installed = &table;
    m_->LoadGameReconnect(nullptr);
    TableLink::installed = nullptr;
    EXPECT_EQ(table.calls, (std::vector<std::string>{"frame", "show", "reset"}));
    EXPECT_EQ(m_->CurrScene(), UIManage::kSceneTable);
}

// Every refused login that does not quit: the busy tip goes, the player is told, and a login form
// is there to try again. A blank server text still shows a box.
TEST_F(LobbyTest, RefusedLoginsLeaveABoxAndALoginForm) {
    for (int code : {net::LoginRet::kWrongPassword, net::LoginRet::kNoAccount, -1, 42}) {
        SCOPED_TRACE(code);
        m_->HideAll();
        net::MessageLogic::event_BeginLogin.Raise();
        ASSERT_TRUE(m_->GetFrm<UIFrmTips>()->Visible());
        net::MessageLogic::event_Login.Raise(code, Desk::Me(), "");
        EXPECT_FALSE(m_->GetFrm<UIFrmTips>()->Visible());
        EXPECT_TRUE(m_->GetFrm<UIFrmGirlTips>()->Visible());
        EXPECT_FALSE(m_->GetFrm<UIFrmGirlTips>()->lbMsg->text().empty());
        EXPECT_EQ(m_->GetFrmState<UIFrmLoginAccount>(), 1);
    }
    net::MessageLogic::event_Login.Raise(net::LoginRet::kRefusedText, Desk::Me(), " ");
    EXPECT_TRUE(m_->GetFrm<UIFrmGirlTips>()->Visible());
    net::MessageLogic::event_LoginGame.Raise(0, Desk::Me());
    EXPECT_TRUE(m_->GetFrm<UIFrmGirlTips>()->Visible());

    // The game server's refusal and a login server lost before it answered end the same way.
    const std::function<void()> failures[] = {[] { net::MessageLogic::event_LoginGame.Raise(0, Desk::Me()); },
                                              [] {
                                                  net::MessageLogic::m_LoginState =
                                                      net::LoginState::kLoggingIn;
                                                  net::MessageLogic::event_Socket_Close.Raise(1);
                                              }};
    for (const auto& fail : failures) {
        m_->HideAll();
        net::MessageLogic::event_BeginLogin.Raise();
        fail();
        EXPECT_FALSE(m_->GetFrm<UIFrmTips>()->Visible());
        EXPECT_TRUE(m_->GetFrm<UIFrmGirlTips>()->Visible());
        EXPECT_EQ(m_->GetFrmState<UIFrmLoginAccount>(), 1);
    }
}

// The game server's connection breaks: after the server signed the player out the box asks
// (and its OK, without a channel account, leaves a login form); otherwise it offers to sign in
// again, which without a current account also ends at a login form.
TEST_F(LobbyTest, ALostGameConnectionAsksOnceAfterASignOutAndElseOffersTheRelogin) {
    auto* girl = m_->GetFrm<UIFrmGirlTips>();
    ASSERT_NE(girl, nullptr);
    net::MessageLogic::event_Socket_Close.Raise(1);  // the login server's: nothing here
    EXPECT_FALSE(girl->Visible());

    net::MessageLogic::event_DecodeMsg_2_2.Raise();
    net::MessageLogic::event_Socket_Close.Raise(2);
    ASSERT_TRUE(girl->Visible());
    EXPECT_EQ(girl->lbMsg->text(), ConstString::Texts().strLoginTip12);
    EXPECT_TRUE(girl->btnNo.lock()->activeSelf());
    girl->sm_ok_click();
    EXPECT_FALSE(m_->IsRecv2_2);
    EXPECT_EQ(m_->GetFrmState<UIFrmLoginAccount>(), 1);

    m_->HideAll();
    net::MessageLogic::event_Socket_Close.Raise(2);
    ASSERT_TRUE(girl->Visible());
    EXPECT_EQ(girl->lbMsg->text(), ConstString::Texts().strMissRestart);
    EXPECT_FALSE(girl->btnNo.lock()->activeSelf());
    girl->sm_ok_click();
    EXPECT_EQ(net::MessageLogic::m_LoginState, net::LoginState::kIdle);
    EXPECT_EQ(m_->GetFrmState<UIFrmLoginAccount>(), 1);
}

// The hall's and the profile's switch buttons with an account signed in by name and password:
// logged, and the player stays signed in and in the hall.
TEST_F(LobbyTest, SwitchingAccountsWithoutAChannelOnlyLogs) {
    eng::test::LogCapture log;
    m_->ShowRoom();
    net::MessageLogic::m_LoginState = net::LoginState::kInGame;
    m_->ShowLogin();
    EXPECT_EQ(log.Count("UIManage.ShowLogin not ThirdAcccount"), 1u);
    EXPECT_EQ(net::MessageLogic::m_LoginState, net::LoginState::kInGame);
    EXPECT_EQ(m_->GetFrmStateByName("UIFrmSystem"), 1);
    EXPECT_NE(m_->GetFrmState<UIFrmLoginSel>(), 1);
    EXPECT_NE(m_->GetFrmState<UIFrmGirlTips>(), 1);
}

// A sign-out from the exit dialog puts every form away at once, which leaves the dialog's blocker
// where it was; the login choice shown next must not lie under it.
TEST_F(LobbyTest, TheLoginChoiceAfterAHideAllIsNotLeftUnderAStrandedBlocker) {
    auto* exit = m_->GetFrm<UIFrmExit>();
    ASSERT_NE(exit, nullptr);
    exit->Show();
    m_->ShowLoginSelection(std::nullopt);  // an owner still shown keeps it
    ASSERT_NE(UIFrmBase::backImg(), nullptr);
    EXPECT_TRUE(UIFrmBase::backImg()->node()->activeSelf());
    m_->HideAll();
    EXPECT_TRUE(UIFrmBase::backImg()->node()->activeSelf());
    m_->ShowLoginSelection(std::nullopt);
    EXPECT_FALSE(UIFrmBase::backImg()->node()->activeSelf());
    EXPECT_EQ(m_->GetFrmState<UIFrmLoginSel>(), 1);
}

// A table that is loaded and hidden, as after a first game.
struct HiddenTable final : TableLink {
    bool shown = false;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void ShowFrame(bool on) override { shown = on; }
    void G_Init(bool) override {}
    void ShowReady() override {}
    void G_CameraAni() override {}
};

TEST_F(LobbyTest, AReconnectShowsTheLoadedTableAndTakesTheHallsWindowsAway) {
    HiddenTable table;
    TableLink::installed = &table;
    m_->ShowRoom();
    m_->ShowUIFrmCharteredRoom();
    ASSERT_EQ(m_->GetFrmStateByName("UIFrmCharteredRoom"), 1);
    net::MessageLogic::event_DecodeMsg_2_99.Raise();
    EXPECT_TRUE(table.shown);
    EXPECT_EQ(m_->CurrScene(), UIManage::kSceneTable);
    for (const char* name : {"UIFrmCharteredRoom", "UIFrmSystem", "UIFrmLaba", "UIFrmRoom"})
        EXPECT_EQ(m_->GetFrmStateByName(name), 0) << name;
    TableLink::installed = nullptr;
}

TEST_F(LobbyTest, TheSavedAccountListShowsTheFourNewestWithTheirHeads) {
    auto& saved = net::MessageLogic::AccountList.AccountList;
    saved.clear();
    for (int i = 0; i < 5; ++i) {
        net::AccountInfo a;
        a.userid = "player" + std::to_string(i);
        a.pwd = "secret" + std::to_string(i);
        a.nick = "牌友" + std::to_string(i);
        a.head = std::to_string(i + 3);
        saved.push_back(a);
    }
    auto* form = m_->GetFrm<UIFrmLoginAccount>();
    form->Show();
    EXPECT_EQ(form->txtName->value(), "player0");  // the newest is filled in
    EXPECT_FALSE(form->uiArrBack->node()->activeSelf());
    form->sm_More_click();
    EXPECT_FLOAT_EQ(form->uiArrBack->height(), 250.0f);
    for (std::size_t i = 0; i < UIFrmLoginAccount::kRows; ++i) {
        EXPECT_TRUE(form->itemArr[i].lock()->activeSelf());
        EXPECT_EQ(form->uiHeadImg[i]->spriteName(), "hall/head_" + std::to_string(i + 3));
        EXPECT_EQ(form->uiUnameArr[i]->text(), "player" + std::to_string(i));
    }
    form->sm_Item2_click();
    EXPECT_EQ(form->txtName->value(), "player2");
    EXPECT_FALSE(form->uiArrBack->node()->activeSelf());
    saved.clear();
}

}  // namespace
}  // namespace mj
