/*
 * Drives the account, payment, advert, share and settings calls of Plugins, HostMethods and
 * ChannelSettings against a recording host and a local login server. A test starts a call, lets
 * frames run until the answer arrives, then reads what the fixture gathered in lists such as
 * logins and tips, and what the host noted in received(). Answers come later than the calls, so
 * most checks wait in Pump first, and a check made without it covers only what happened at once.
 * Settings, GameConfig and the installed host are global state, which the tests set before the
 * call that reads them.
 */
#include <httplib.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/io/md5.h"
#include "engine/log_capture.h"
#include "engine/serve_thread.h"
#include "platform/host/channel_settings.h"
#include "platform/host/host_methods.h"
#include "platform_fixture.h"

namespace mj::test {
namespace {

constexpr const char* kPassword = "3f218f477a802d6e1cbd0239c30cd449";

// The WeChat login address on loopback, answering with whatever the test sets.
class WxServer {
  public:
    // The handler reads reply and status at the time of each request, so a test sets both before
    // it starts the login. The last* fields mean something only once the login's result has been
    // seen.
    WxServer() {
        server_.Post("/wx", [this](const httplib::Request& req, httplib::Response& res) {
            lastCode = req.get_param_value("code");
            lastSkey = req.get_param_value("skey");
            lastType = req.get_param_value("type");
            res.status = status;
            res.set_content(reply, "application/json");
        });
        port_ = server_.Start();
    }
    // The handler writes to this object's strings through the captured this, so serving ends
    // before any of them is destroyed.
    ~WxServer() { server_.Stop(); }
    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/wx"; }

    // Both stay as set from one request to the next, so a test that changes status must put it
    // back before it wants a 200 again.
    std::string reply;
    int status = 200;
    std::string lastCode, lastSkey, lastType;

  private:
    mj_test::LoopbackServer server_;
    int port_ = 0;
};

// gtest builds a new fixture object for each test, so every test gets its own server and empty
// last* fields.
class PluginsTest : public PlatformFixture {
  protected:
    // The wx member is built before SetUp runs, so its port is already known when the address is
    // written. Only URL_LOGIN_WX is filled in; the other addresses keep the defaults of HallURL.
    void SetUp() override {
        PlatformFixture::SetUp();
        auto urls = std::make_shared<HallURL>();
        urls->URL_LOGIN_WX = wx.Url();
        GameConfig::hallURL = urls;
    }
    WxServer wx;
};

// Follows one account through three stages: no saved pair, so the host supplies a code that is
// exchanged at /wx; a saved pair, which signs in directly; and a deleted pair.
TEST_F(PluginsTest, WeChatLoginRunsThroughTheHostAndTheLoginAddressThenUsesTheSavedPair) {
    // The capture opens before the login, so the counts below cover the whole exchange.
    eng::test::LogCapture log;
    wx.reply = std::string(R"({"ret":0,"str":"","uname":"wx_1001","pwd":")") + kPassword + R"("})";
    Plugins::LoginWx();
    EXPECT_EQ(Plugins::LoginSp, Plugins::LOGIN_SP_WX);
    EXPECT_EQ(HostMethodNames(), std::vector<std::string>{"loginWx"});
    // The host's code and the server's reply both have to come in before the pair reaches logins,
    // hence the wait.
    ASSERT_TRUE(Pump([&] { return !logins.empty(); }));
    EXPECT_EQ(logins.front(), std::make_pair(std::string("wx_1001"), std::string(kPassword)));
    EXPECT_TRUE(wx.lastCode.starts_with("standin-wx-"));
    EXPECT_EQ(wx.lastType, "11");
    EXPECT_EQ(wx.lastSkey.size(), 32u);
    EXPECT_EQ(log.Count(kPassword), 0u);
    // The length check on the skey above also makes sure that this search looks for a real text.
    EXPECT_EQ(log.Count(wx.lastSkey), 0u);
    EXPECT_TRUE(tips.empty());

    // The controller saves the pair at login success; sealed, never in the clear.
    Plugins::LoginWxSave("wx_1001", kPassword);
    const std::string stored = eng::Settings::GetString(Plugins::PLAYER_WX_PWD);
    EXPECT_TRUE(eng::ProtectedStore::IsSealed(stored));
    // Looks at the stored text itself, so a value that was merely marked as sealed but still held
    // the password would fail.
    EXPECT_EQ(stored.find(kPassword), std::string::npos);

    // The next press signs in with the pair, without the host.
    Plugins::LoginWx();
    // There is no Pump here: with a saved pair the login is reported before LoginWx returns.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins.back().second, kPassword);
    // The one call is the loginWx of the first press; a second would mean that the saved pair was
    // passed over.
    EXPECT_EQ(host->received().size(), 1u);

    Plugins::LoginWxDel();
    std::string u, p;
    EXPECT_FALSE(Plugins::LoginWxGet(u, p));
}

// Calls LoginWxCallback directly with a code, so the host plays no part and only the handling of
// the server's reply is tested.
TEST_F(PluginsTest, FailedWeChatRepliesShowATipAndLogOnlyTheirCode) {
    struct Case {
        int status;
        std::string reply;
        std::string tip;
    };
    // The cases are a refusal with its own text, a body that is not JSON, a ret of the wrong type,
    // and an HTTP error with no body. Only the first has a text fit to show; the others fall back
    // to kWxLoginFailed.
    const Case cases[] = {
        {200, R"({"ret":3,"str":"账号已冻结","uname":"wx_9","pwd":"secretpw"})", "账号已冻结"},
        {200, "<html>busy</html>", Plugins::kWxLoginFailed},
        {200, R"({"ret":"x","pwd":"secretpw"})", Plugins::kWxLoginFailed},
        {500, "", Plugins::kWxLoginFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        eng::test::LogCapture log;
        // Without this the tip of the previous case would end the wait at once and be compared
        // with this case's text.
        tips.clear();
        wx.status = c.status;
        wx.reply = c.reply;
        Plugins::LoginWxCallback("code-1");
        ASSERT_TRUE(Pump([&] { return !tips.empty(); }));
        EXPECT_EQ(tips.front(), c.tip);
        EXPECT_TRUE(logins.empty());
        // Two of the replies carry this password, so a log line that quoted the body would be
        // caught.
        EXPECT_EQ(log.Count("secretpw"), 0u);
    }
}

TEST_F(PluginsTest, APlainSavedPasswordIsStillReadAndSealedOnRead) {
    eng::Settings::SetString(Plugins::PLAYER_WX_OPENID, "wx_5");
    eng::Settings::SetString(Plugins::PLAYER_WX_PWD, kPassword);
    std::string u, p;
    ASSERT_TRUE(Plugins::LoginWxGet(u, p));
    EXPECT_EQ(p, kPassword);
    // Nothing but the read above ran in between, so it was LoginWxGet that replaced the plain text
    // with the sealed form.
    EXPECT_TRUE(eng::ProtectedStore::IsSealed(eng::Settings::GetString(Plugins::PLAYER_WX_PWD)));
    eng::Settings::Reload();  // what was saved reads back the same
    // The stored value is sealed by now, so this read takes the other path, and both must give the
    // same password.
    ASSERT_TRUE(Plugins::LoginWxGet(u, p));
    EXPECT_EQ(p, kPassword);

    // Half a pair asks the host instead.
    eng::Settings::DeleteKey(Plugins::PLAYER_WX_OPENID);
    // The password is still stored, but without its openid it is no use, so LoginWx starts over
    // with the host.
    Plugins::LoginWx();
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(HostMethodNames(), std::vector<std::string>{"loginWx"});
}

// The host hands over a code, signedApi exchanges it for a name and password, and the code is kept
// as ThirdAccount. The same service is then made to refuse, to show what a failure leaves behind.
TEST_F(PluginsTest, ChannelAccountLoginExchangesTheHostsCodeAndKeepsTheAccountSealed) {
    GameConfig::ThirdAcccount = 1;
    GameConfig::ThirdSpLogin = 7;
    std::vector<ApiFields> asked;
    int status = 0;
    // Answers inside the call itself. It holds status by reference, so changing that variable
    // later turns the same service from accepting to refusing.
    PlatformServices::Get().signedApi = [&](const std::string& com, const std::string& task,
                                            const ApiFields& f, ApiCallback answer) {
        EXPECT_EQ(com + "/" + task, "Login/thirdLogin");
        asked.push_back(f);
        answer(status, status == 0 ? "" : "bad code",
               status == 0 ? R"({"data":{"uname":"ch_7","pwd":"pw7"}})" : "");
    };
    Plugins::ThirdLogin(true);
    ASSERT_TRUE(Pump([&] { return !logins.empty(); }));
    EXPECT_EQ(logins.front(), std::make_pair(std::string("ch_7"), std::string("pw7")));
    ASSERT_EQ(asked.size(), 1u);
    // Fields are checked by position: the first carries ThirdSpLogin as text, so 7 becomes "7",
    // and the third carries the account.
    EXPECT_EQ(asked[0][0], std::make_pair(std::string("req_sp"), std::string("7")));
    EXPECT_EQ(asked[0][2].second, Plugins::ThirdAccount);
    EXPECT_TRUE(Plugins::ThirdAccount.starts_with("standin-third-"));

    // At login success the controller keeps the account; the host may ask for it back.
    Plugins::ThirdSetAccount(Plugins::ThirdAccount);
    EXPECT_TRUE(eng::ProtectedStore::IsSealed(eng::Settings::GetString(Plugins::PLAYER_THIRD_ACCOUNT)));
    // The posted call is handled in the frame that follows. Its text "type-1" comes back as the
    // first argument, which lets the host match the answer to its question.
    eng::HostCalls::Post("MessageLogic", "ThirdGetAccount", "type-1");
    Frames(1);
    const auto& last = host->received().back();
    ASSERT_EQ(last.method, "thirdGetAccountCallback");
    EXPECT_EQ(std::get<std::string>(last.args[0]), "type-1");
    EXPECT_EQ(std::get<std::string>(last.args[1]), Plugins::ThirdAccount);
    // An empty account removes the key, rather than leaving a sealed empty text that HasKey would
    // still find.
    Plugins::ThirdSetAccount("");
    EXPECT_FALSE(eng::Settings::HasKey(Plugins::PLAYER_THIRD_ACCOUNT));

    // A refused code clears the account and shows the failure.
    status = 1;
    Plugins::ThirdLogin(false);
    ASSERT_TRUE(Pump([&] { return !tips.empty(); }));
    EXPECT_EQ(tips.front(), Plugins::kLoginFailed);
    EXPECT_TRUE(Plugins::ThirdAccount.empty());
    // Still the one login from the accepted code; the refusal added none.
    EXPECT_EQ(logins.size(), 1u);
}

// Covers both directions: an order text from the host reaches payOrders, and a payment from the
// client reaches the host.
TEST_F(PluginsTest, ChannelPaymentGoesToThePayFormAndBackToTheHost) {
    Plugins::ThirdPayG2T();
    ASSERT_TRUE(Pump([&] { return !payOrders.empty(); }));
    EXPECT_TRUE(payOrders.front().starts_with("standin-pay-"));
    HostMethods::Pay(600, 3, 1, "order-77|||六元|||六百金币|||conf");
    const auto& pay = host->received().back();
    ASSERT_EQ(pay.method, "pay");
    EXPECT_EQ(std::get<std::int32_t>(pay.args[0]), 600);
    // The fourth argument holds several parts joined by |||, and it must arrive whole and
    // unchanged, including the Chinese text.
    EXPECT_EQ(std::get<std::string>(pay.args[3]), "order-77|||六元|||六百金币|||conf");
}

TEST_F(PluginsTest, AdvertsPrivilegeAndShareAreAnsweredByTheHost) {
    Plugins::PlayAd("free_coin");
    EXPECT_FALSE(Plugins::IsPrivilege());
    Plugins::Privilege("p-1");
    // Waits for both answers together, so the test does not depend on which comes first.
    ASSERT_TRUE(Pump([&] { return !bonuses.empty() && privileges == 1; }));
    EXPECT_EQ(bonuses.front(), "free_coin");
    EXPECT_TRUE(Plugins::IsPrivilege());

    // Elsewhere than Android the privilege calls are not made; the others are attempted.
    GameConfig::PlatformCode = Platform::kDesktop;
    // Taken after the switch to desktop, so the three calls that follow must leave the count as it
    // is.
    const std::size_t before = host->received().size();
    EXPECT_FALSE(Plugins::IsPrivilege());
    Plugins::Privilege("p");
    Plugins::CheckPrivacyPolicy(true);
    EXPECT_EQ(host->received().size(), before);
    Plugins::Share("Image/share.png", "2", "1", "来打牌", "三人麻将", "http://127.0.0.1/");
    EXPECT_EQ(host->received().back().method, "share");
}

TEST_F(PluginsTest, RoleInfoCarriesTheLowBitsOfTheBalanceAndTheHostsCode) {
    Player& me = Desk::Me();
    me.m_Uid = 1234;
    me.SetNick("小明");
    // The balance is 4294967301, that is 2^32 + 5. Its low 32 bits are 5, which is the coin value
    // expected in the JSON below.
    me.SetCoin(0, (std::int64_t{1} << 32) + 5);
    eng::HostCalls::Post("MessageLogic", "ThirdGetRoleInfo", "c-9");
    Frames(1);
    const auto& call = host->received().back();
    ASSERT_EQ(call.method, "getRoleInfoCallback");
    // The JSON and the host's code travel as one argument with a | between them. The fields this
    // test does not set are sent as 0.
    EXPECT_EQ(std::get<std::string>(call.args[0]),
              R"({"gameid":0,"uid":1234,"nick":"小明","level":0,"vip":0,"coin":5}|c-9)");
}

TEST_F(PluginsTest, HostFailuresAreLoggedInOneLineAndGiveTheNeutralResult) {
    eng::test::LogCapture log;
    // The class exists and only the method is missing, so classFound stays true while the result
    // falls back to 0.
    HostReply r = HostCall::Call("noSuchMethod", {}, HostResult::Int, HostRuns::Always, HostFaultLog::Logged);
    EXPECT_TRUE(r.classFound);
    EXPECT_EQ(r.intValue, 0);
    EXPECT_EQ(log.Count("jc.CallStatic(\"noSuchMethod\": StackTrace="), 1u);
    EXPECT_EQ(log.Count(", Message=java.lang.NoSuchMethodError"), 1u);

    // Without a host nothing is called and nothing breaks.
    Host::Install(nullptr);
    // With no host the two getters differ: this one reports that there is no value, the next gives
    // a plain 0.
    EXPECT_EQ(HostMethods::GetUserid(), std::nullopt);
    EXPECT_EQ(HostMethods::CanShowExit(), 0);

    // A call from the host to a method nobody has is logged and dropped.
    eng::HostCalls::Post("MessageLogic", "NoSuchCallback", "x");
    // The post itself is accepted; it is at delivery that no receiver is found, so the count of
    // delivered calls is 0.
    EXPECT_EQ(eng::HostCalls::Deliver(), 0);
    EXPECT_EQ(log.Count("NoSuchCallback"), 1u);
}

TEST_F(PluginsTest, ChannelSettingsAreReadInOrderAndAFailedReadStopsTheRest) {
    InstallHost({{"CHANNEL_ID", "37"},
                 {"CHANNEL_LOGIN_SEL_ENABLE", "1"},
                 {"CHANNEL_TICKET_EXCHANGE_ENABLE", "1"},
                 {"CHANNEL_IS_THIRD_ACCOUNT", "1"},
                 {"CHANNEL_PRIVACY_POLICY_THIRD_LIST", "http://127.0.0.1/p"}});
    // Cleared so that the channel class name has to come from the bridge class during the read.
    HallConfig::packageName.clear();
    ASSERT_TRUE(ChannelSettings::ReadAtCreation());
    EXPECT_EQ(HallConfig::packageName, StandinHost::kChannelClass);
    EXPECT_EQ(GameConfig::GameChannel, "37");
    EXPECT_EQ(GameConfig::LoginSelEnable, 1);
    EXPECT_EQ(GameConfig::ThirdAcccount, 1);
    EXPECT_EQ(GameConfig::PrivacyPolicyThirdList, "http://127.0.0.1/p");
    auto names = HostMethodNames();
    // Text and number settings are read through two methods, so the total of 19 is the sum of
    // both. A setting added to or taken from the list changes this number and the index below.
    EXPECT_EQ(std::count(names.begin(), names.end(), "getString") +
                  std::count(names.begin(), names.end(), "getInt"),
              19);
    // The 19 reads hold indexes 0 to 18, so index 19 is the very next call: initGame must not run
    // before the settings are in.
    EXPECT_EQ(names[19], "initGame");
    EXPECT_EQ(names.back(), "GetGameVerInfo");

    // The fifth setting fails: the first four are read, the rest keep their defaults, and the
    // failure's message is an error line.
    GameConfig::ResetForTest();
    GameConfig::PlatformCode = Platform::kAndroid;
    // "yes" cannot be read as a number, which makes that setting fail. The account setting is
    // given as 1 on purpose: it comes later in the order, so ThirdAcccount must stay 0.
    InstallHost({{"CHANNEL_ID", "40"}, {"CHANNEL_SHARE_ENABLE", "yes"}, {"CHANNEL_IS_THIRD_ACCOUNT", "1"}});
    eng::test::LogCapture log;
    // A setting that cannot be read does not fail the creation as a whole, but it does keep
    // initGame from being called.
    ASSERT_TRUE(ChannelSettings::ReadAtCreation());
    EXPECT_EQ(log.CountAt(eng::Log::Level::Error, ""), 1u) << "the failed read is an error";
    EXPECT_EQ(GameConfig::GameChannel, "40");
    EXPECT_EQ(GameConfig::ThirdAcccount, 0);
    names = HostMethodNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "initGame"), 0);

    // No bridge class (no host at all) or no channel class: the creation ends, at error level.
    Host::Install(nullptr);
    EXPECT_FALSE(ChannelSettings::ReadAtCreation());
    EXPECT_EQ(log.CountAt(eng::Log::Level::Error, "no bridge class"), 1u);
    // A bridge class that names a channel class the host does not have.
    struct BridgeOnly : Host {
        // Knows the bridge class and no other, so the class name returned below leads nowhere.
        bool HasClass(std::string_view c) override { return c == HostCall::kBridgeClass; }
        HostReply CallStatic(std::string_view, std::string_view, std::span<const HostArg>,
                             HostResult) override {
            return HostReply{.classFound = true, .text = "no.such.Channel"};
        }
    };
    Host::Install(std::make_unique<BridgeOnly>());
    HallConfig::packageName.clear();
    EXPECT_FALSE(ChannelSettings::ReadAtCreation());
    EXPECT_EQ(log.CountAt(eng::Log::Level::Error, "no channel class"), 1u);
    GameConfig::PlatformCode = Platform::kDesktop;
    // The broken host is still installed, yet the desktop gets true: there the result does not
    // depend on the host.
    EXPECT_TRUE(ChannelSettings::ReadAtCreation());
}

// Calls are recorded in the order made here, and the checks at the end rely on it. A call added,
// removed or moved changes the total of 33 or the index 23 used for ChangUserMoney.
TEST_F(PluginsTest, TheStandinHostAnswersEveryHostMethod) {
    // Each of the client's host methods, as the client calls it; none may be unknown to the host.
    eng::test::LogCapture log;
    (void)HostMethods::GetGameString();
    (void)HostMethods::GetString("CHANNEL_ID");
    (void)HostMethods::GetInt("CHANNEL_PAY_DISABLE");
    (void)HostMethods::InitGame();
    (void)HostMethods::GetGameVerInfo();
    HostMethods::RemoveSplash();
    HostMethods::LoginWx();
    HostMethods::LoginQq();
    HostMethods::ThirdLogin(false);
    HostMethods::GetRoleInfoCallback("{}|c");
    HostMethods::ThirdGetAccountCallback("t", "");
    HostMethods::ThirdPayG2T();
    HostMethods::PlayAd("insert");
    (void)HostMethods::IsPrivilege();
    HostMethods::Privilege("p");
    HostMethods::CheckPrivacyPolicy(false);
    HostMethods::Share("a", "2", "1", "t", "t", "u");
    HostMethods::ShowPraise("p", "c");
    HostMethods::Pay(1, 2, 3, "o|||a|||b|||c");
    HostMethods::CancelCardView();
    HostMethods::SetPayXml("<pay/>");
    (void)HostMethods::GetUserid();
    (void)HostMethods::GetPwd();
    HostMethods::PayInput("UIManage", "payResult", 1, 2, 3, 4, 5, 6);
    HostMethods::ChangUserMoney(1, 2, std::int64_t{1} << 40);
    HostMethods::ShowGameAct("https://example.invalid/");
    HostMethods::EventsGame(static_cast<std::int32_t>(HostGameEvent::GameLoginDone));
    (void)HostMethods::CanShowMore();
    EXPECT_EQ(HostMethods::CanShowExit(), 0);  // the desktop leaves the exit dialog to the client
    // Exit only asks the loop to stop, so the calls after it still run and are recorded.
    HostMethods::Exit();
    HostMethods::MoreGame();
    EXPECT_EQ(HostMethods::GetShareString()->size(), 3u);
    HostMethods::CaptureScreenshot("/tmp/x.png");
    HostMethods::PrintScreen("/tmp/x.png");
    EXPECT_EQ(host->received().size(), 33u);  // GetGameString goes to the bridge class
    // An unknown method would leave such a line, as the test for host failures shows.
    EXPECT_EQ(log.Count("jc.CallStatic"), 0u);
    // The amount is 2^40, too large for 32 bits, and it crosses to the host as decimal text in the
    // third argument.
    EXPECT_EQ(std::get<std::string>(host->received()[23].args[2]), "1099511627776");
    EXPECT_TRUE(eng::Loop::QuitRequested());
}

}  // namespace
}  // namespace mj::test
