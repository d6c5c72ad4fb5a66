// The login requests and replies without a stand-in, and the controller's clock and game hooks.

#include "net/byte_helpers.h"
#include "net/controller_fixture.h"

namespace net::test {
namespace {

class NetLogin : public ControllerTest {};

TEST_F(NetLogin, LoginRequestCarriesNamePasswordFormAndCutNick) {
    const std::string hashed(32, 'f');
    ASSERT_EQ(MessageLogic::SendMsg_1_1("PlayerOne", hashed, std::string(40, 'n'), 3, 5, 258, 2), 0);
    ASSERT_EQ(MessageLogic::SendMsg_1_1("a", "secret", "", 0, 5, 258, 2), 0);
    EXPECT_EQ(MessageLogic::SendMsg_1_1(std::string(33, 'a'), "x", "", 0, 5, 258, 2),
              MessageLogic::kNameTooLong);
    EXPECT_EQ(MessageLogic::SendMsg_1_1("a", std::string(33, 'x'), "", 0, 5, 258, 2),
              MessageLogic::kPasswordTooLong);
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), 2u) << "refused requests are not sent";
    const auto& b = sent[0].body;
    ASSERT_EQ(b.size(), 165u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 9), "playerone");
    EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 64), hashed) << "32 characters are the hash already";
    EXPECT_EQ(std::string(b.begin() + 66, b.begin() + 98), std::string(31, 'n') + '\0');
    EXPECT_EQ(b.at(98), 2);
    const auto& c = sent[1].body;
    EXPECT_EQ(std::string(c.begin() + 32, c.begin() + 64), MessageData::PwdMd5("secret"));
}

TEST_F(NetLogin, UserNamesGoOutLowerCasedInEveryScript) {
    const std::string name = "ÄSA-ΣΟΦΙΑ-ДЖ", lower = "äsa-σοφια-дж";
    ASSERT_EQ(MessageLogic::SendMsg_1_1(name, "secret", "", 0, 5, 258, 2), 0);
    MessageLogic::m_LoginState = LoginState::kLoginAccepted;
    ASSERT_EQ(MessageLogic::SendMsg_2_1(0, 0, 0, 5, name, "secret"), 0);
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.begin() + static_cast<long>(lower.size())),
              lower);
    EXPECT_EQ(sent[0].body.at(lower.size()), 0);
    EXPECT_EQ(
        std::string(sent[1].body.begin() + 8, sent[1].body.begin() + 8 + static_cast<long>(lower.size())),
        lower);
}

Body Accepted(int loginDays, int headVersion, std::int32_t token) {
    Body b;
    b.u8(1).i32(5).i32(token).slot("玩家", 32).i32(100001);
    for (int k = 0; k < 7; ++k) b.i64(1000 * (k + 1));
    b.u8(3).u8(1).i32(8).i64(0).i64(0).i32(0).i32(0).i32(0);
    b.i32(0x0100007F).i32(0x0100007F).i32(4003).i32(1700000000).u8(1).i32(loginDays).u8(0).i32(0).u8(0);
    b.i32(0).u8(2).u8(1).i32(0).i16(headVersion).slot("签名", 120);
    return b;
}

TEST_F(NetLogin, AcceptedReplyFillsThePlayerAndTheHeaders) {
    MessageLogic controller;  // the instance that keeps the game-server address, never started
    controller.Awake();
    struct Case {
        int days, version, loginDay;
        std::string newhead;
    };
    for (const Case& c : {Case{14, 0, 7, ""}, Case{15, 3, 1, "100001_3"}, Case{0, 0, 0, ""}}) {
        SCOPED_TRACE(c.days);
        MessageLogic::m_LoginState = LoginState::kLoggingIn;
        Hall(1, 1, Accepted(c.days, c.version, 0x12345678));
        const mj::Player& me = mj::Desk::Me();
        EXPECT_EQ(me.LoginDay, c.loginDay);
        EXPECT_EQ(me.Newhead, c.newhead);
        EXPECT_EQ(me.playerType, 8);
        EXPECT_EQ(me.GetCoin(6), 7000);
        EXPECT_EQ(me.VipPrizeCount, 0) << "no VIP level, no VIP prizes";
        EXPECT_EQ(MessageLogic::Time_Server, 1700000000);
        EXPECT_EQ(MessageManage::MessageToken(), static_cast<std::int32_t>(0x12345678u ^ 0x00FF00FFu));
        EXPECT_EQ(MessageManage::MessageUid(), 100001);
        EXPECT_EQ(MessageLogic::m_LoginState, LoginState::kLoginAccepted);
        EXPECT_TRUE(MessageLogic::IsHidden_InputPanel);
    }
    // Three sign-ins, still one entry per task of the table.
    const mj::TaskConfig* tasks = mj::GameConfig::TaskConfig();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(mj::Desk::Me().Task.TaskList.size(), tasks->TaskList1.size() + tasks->TaskList2.size());
    EXPECT_EQ(controller.GamePort, 4003);
    EXPECT_EQ(GameQVMath::IP2String(controller.GameIP[0]), "127.0.0.1");
}

TEST_F(NetLogin, RefusalsSetTheStateAndANewLoginWaitsForTheirEnd) {
    std::vector<std::pair<int, std::string>> logins;
    eng::Subscription sub(MessageLogic::event_Login,
                          [&](int ret, mj::Player&, const std::string& d) { logins.emplace_back(ret, d); });
    MessageLogic::m_LoginState = LoginState::kLoggingIn;
    Hall(1, 1, Body().u8(9).text("ignored"));
    EXPECT_EQ(logins.back(), (std::pair<int, std::string>{9, ""}));
    EXPECT_EQ(MessageLogic::m_LoginState, LoginState::kFailed);
    EXPECT_TRUE(MessageManage::IsConnected()) << "an unknown result leaves the connection open";
    Hall(1, 1, Body().u8(6).text("没有这个帐号"));
    EXPECT_EQ(logins.back(), (std::pair<int, std::string>{6, "没有这个帐号"}));
    EXPECT_FALSE(MessageManage::IsConnected());

    for (int state : {LoginState::kLoggingIn, LoginState::kLoginAccepted, LoginState::kInGame}) {
        MessageLogic::m_LoginState = state;
        int begun = 0;
        eng::Subscription b(MessageLogic::event_BeginLogin, [&] { ++begun; });
        EXPECT_EQ(MessageLogic::Login_server_sp("a", "b", "", 0), -2);
        EXPECT_EQ(begun, 0);
    }
}

TEST_F(NetLogin, CredentialsTheRequestCannotCarryEndAsAFailedLogin) {
    std::vector<int> logins;
    eng::Subscription sub(MessageLogic::event_Login,
                          [&](int ret, mj::Player&, const std::string&) { logins.push_back(ret); });
    MessageLogic::m_LoginState = LoginState::kLoggingIn;
    MessageLogic::MyGameInfo.userid = std::string(33, 'a');
    MessageLogic::MyGameInfo.pwd = "x";
    MessageLogic::SendLoginRequest();
    EXPECT_EQ(logins, std::vector<int>{MessageLogic::kNameTooLong});
    EXPECT_EQ(MessageLogic::m_LoginState, LoginState::kFailed);
    EXPECT_FALSE(MessageManage::IsConnected());
    EXPECT_TRUE(Drain().empty());
}

class NetHooks : public ControllerTest {
  protected:
    struct Link : mj::MatchLink {
        int lists = 0;
        std::int32_t ServerTime() const override { return MessageLogic::Time_Server; }
        bool IsInSuanFen() const override { return false; }
        void SendMatchList(std::uint8_t) override { ++lists; }
        void SendApply(std::uint8_t, std::int32_t, std::int32_t) override {}
        void SendEnterMatchRoom(std::int32_t, std::uint8_t, std::int32_t) override {}
        void SendLeaveRoom(std::int32_t) override {}
    };
    void SetUp() override {
        ControllerTest::SetUp();
        mj::GameMatchs::link = &link_;
        ControllerServices::releaseUnusedResources = [this] { ++released_; };
    }
    void TearDown() override {
        mj::GameMatchs::link = nullptr;
        ControllerServices::releaseUnusedResources = nullptr;
        ControllerTest::TearDown();
    }
    Link link_;
    int released_ = 0;
};

TEST_F(NetHooks, TheClockRefreshesMatchesAndReleasesResourcesOnItsMultiples) {
    MessageLogic controller;
    MessageLogic::Time_Server = -1;  // a server clock of 0 or below advances as any other
    controller.Timer_Onsecond();
    EXPECT_EQ(MessageLogic::Time_Server, 0);
    EXPECT_EQ(link_.lists, 3) << "0 is a multiple of both";
    EXPECT_EQ(released_, 1);
    controller.Timer_Onsecond();
    EXPECT_EQ(MessageLogic::Time_Server, 1);
    EXPECT_EQ(link_.lists, 3) << "a server time of 0 asks for the match lists once, not every second";
    MessageLogic::Time_Server = 149;
    controller.Timer_Onsecond();
    EXPECT_EQ(link_.lists, 6);
    EXPECT_EQ(released_, 2) << "set on from 1 to 149: the minutes passed over count once";
    MessageLogic::Time_Server = 179;
    controller.Timer_Onsecond();
    EXPECT_EQ(released_, 3);
    EXPECT_EQ(link_.lists, 6);
}

// A keep-alive reply sets the clock between two seconds; whichever way it moves it, a minute
// reached or passed over releases once, and no other second does.
TEST_F(NetHooks, TheReleaseIsNotLostWhenAReplyMovesTheClockOverItsMinute) {
    struct Case {
        std::int32_t ticked, setTo;
        int released;
        const char* what;
    } cases[] = {
        {118, 119, 1, "on by one: the next second is the minute"},
        {118, 120, 1, "onto the minute: the next second is past it"},
        {119, 121, 1, "over the minute that the next second was to reach"},
        {100, 170, 1, "well past it"},
        {100, 230, 1, "past two minutes: one release for both"},
        {121, 110, 0, "back, within the minute"},
        {120, 119, 1, "back to just before the minute: it comes round again"},
        {121, 122, 0, "on, within the minute"},
    };
    for (const Case& c : cases) {
        MessageLogic controller;
        MessageLogic::Time_Server = c.ticked - 1;
        controller.Timer_Onsecond();
        released_ = 0;
        MessageLogic::Time_Server = c.setTo;
        controller.Timer_Onsecond();
        EXPECT_EQ(released_, c.released) << c.what;
        released_ = 0;
        for (int i = 0; i < 5; ++i) controller.Timer_Onsecond();
        const std::int32_t now = MessageLogic::Time_Server;
        EXPECT_EQ(released_, (now / 60 > (now - 5) / 60) ? 1 : 0) << c.what << ": the seconds after it";
    }
}

TEST_F(NetHooks, SettlementCountsHandsTowardsThePrize) {
    const int cost = mj::GameConfig::Cost_PlayGame();
    ASSERT_GT(cost, 1);
    std::vector<std::pair<int, int>> prizes;
    std::vector<int> states;
    eng::Subscription a(MessageLogic::event_Prize, [&](int t, int n) { prizes.emplace_back(t, n); });
    eng::Subscription b(MessageLogic::event_GameState, [&](int s) { states.push_back(s); });
    for (int i = 0; i < cost; ++i) (void)MessageLogic::OnGameSuanFen();
    EXPECT_EQ(prizes.back(), (std::pair<int, int>{2, cost}));
    EXPECT_EQ(MessageLogic::PlayGameNum, 0) << "the count starts again once the prize is due";
    EXPECT_TRUE(MessageLogic::IsInSuanFen);
    EXPECT_EQ(mj::Desk::Me().State(), 10);
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(2 * cost));
    EXPECT_EQ(Ids(sent).front(), (std::pair<int, int>{3, 3}));
    EXPECT_EQ(Ids(sent)[1], (std::pair<int, int>{2, 60}));

    (void)MessageLogic::OnGameStart();
    EXPECT_FALSE(MessageLogic::IsInSuanFen);
    EXPECT_TRUE(MessageLogic::IsInGameing);
    MessageLogic::OnSuanFenOver();
    EXPECT_FALSE(MessageLogic::IsInGameing);
    EXPECT_EQ(states.back(), GameState::kSettlementOver);
}

}  // namespace
}  // namespace net::test
