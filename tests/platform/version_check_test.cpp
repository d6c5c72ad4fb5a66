#include <httplib.h>

#include <atomic>
#include <thread>

#include "engine/serve_thread.h"
#include "platform/game_ver_interface.h"
#include "platform_fixture.h"

namespace mj::test {
namespace {

class VersionCheckTest : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        GameVerInterface::VerInfo = {};
        auto& s = PlatformServices::Get();
        s.signedApi = [this](const std::string& com, const std::string& task, const ApiFields&,
                             ApiCallback a) {
            asked.push_back(com + "/" + task);
            answer = std::move(a);
        };
        s.showUpdate = [this](int type, const std::string& desc, std::function<void(int)>) {
            shown.emplace_back(type, desc);
        };
        s.continueStartup = [this] { ++continued; };
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += eng::Loop::kFrameSeconds) eng::Loop::Step();
    }

    std::vector<std::string> asked;
    ApiCallback answer;
    std::vector<std::pair<int, std::string>> shown;
    int continued = 0;
};

TEST_F(VersionCheckTest, TheAnswerDecidesWhetherStartUpGoesOn) {
    struct Case {
        int status;
        std::string reply;
        int shownType;  // 0: no form
        int continued;
    };
    const Case cases[] = {
        {0, R"({"data":{"update":"2","url":"http://127.0.0.1/app","desc":"新版本"}})", 2, 1},
        {0, R"({"data":{"update":1,"url":"http://127.0.0.1/app","desc":"必须更新"}})", 1, 0},
        {0, R"({"data":{"update":1,"url":"","desc":"x"}})", 0, 1},
        {0, R"({"data":{"update":3,"url":"http://127.0.0.1/old"}})", 0, 1},
        {0, R"({"nodata":1})", 0, 1},
        {0, "not json", 0, 1},
        {1, "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        asked.clear(), shown.clear(), continued = 0;
        eng::SceneManager::Reset();
        auto* check = GameVerInterface::Create();
        ASSERT_NE(check, nullptr);
        Seconds(0.3f);
        EXPECT_TRUE(asked.empty());
        Seconds(0.4f);
        ASSERT_EQ(asked, std::vector<std::string>{"GameVer/check"});
        answer(c.status, "", c.reply);
        answer(c.status, "", c.reply);  // a second answer changes nothing
        EXPECT_EQ(continued, c.continued);
        EXPECT_EQ(shown.size(), c.shownType ? 1u : 0u);
        if (c.shownType) {
            EXPECT_EQ(shown[0].first, c.shownType);
        }
        Seconds(12);
        EXPECT_EQ(continued, c.continued);
    }
    // A reply without an update still leaves its address for a later update choice.
    EXPECT_EQ(GameVerInterface::VerInfo.AppGameUpdateURL, "http://127.0.0.1/old");
}

// A slow server's answer decides as a quick one does: start-up waits for it (the web layer ends
// the request within its own limit, with a failure that lets start-up go on).
TEST_F(VersionCheckTest, StartUpWaitsForALateAnswer) {
    ASSERT_NE(GameVerInterface::Create(), nullptr);
    Seconds(GameVerInterface::kStartDelaySeconds + 12);
    EXPECT_EQ(continued, 0);
    answer(0, "", R"({"data":{"update":1,"url":"http://127.0.0.1/app"}})");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, GameVerInterface::kUpdateRequired);
    EXPECT_EQ(continued, 0) << "a required update stops start-up, however late it came";

    // Only a phone has the check.
    eng::SceneManager::Reset();
    GameConfig::PlatformCode = Platform::kDesktop;
    EXPECT_EQ(GameVerInterface::Create(), nullptr);
}

TEST_F(VersionCheckTest, TheHostsVersionXmlKeepsWhatItReadBeforeAFault) {
    std::string tip;
    EXPECT_EQ(
        GameVerInterface::Decode_Update_msg(
            R"(<root><data upstate="2" url="http://a/1" title="更新"/><share msg="m" surl="s"/></root>)",
            tip),
        2);
    EXPECT_EQ(tip, "更新");
    EXPECT_EQ(GameVerInterface::VerInfo.ShareMsg, "m");
    tip = "kept";
    EXPECT_EQ(
        GameVerInterface::Decode_Update_msg(R"(<root><data upstate="1" url="http://a/2"/></root>)", tip), 1);
    EXPECT_EQ(tip, "kept");
    EXPECT_EQ(GameVerInterface::VerInfo.AppGameUpdateURL, "http://a/2");
    EXPECT_EQ(GameVerInterface::Decode_Update_msg("<root><data upstate='x'/></root>", tip), 0);
    EXPECT_EQ(GameVerInterface::Decode_Update_msg("not xml <", tip), 0);
    EXPECT_EQ(GameVerInterface::VerInfo.AppGameUpdateURL, "http://a/2");

    // The host's package data: exactly four parts.
    auto* check = GameVerInterface::Create();
    eng::HostCalls::Post("GameVerInterface", "appupdate", "a_b_c");
    eng::HostCalls::Post("GameVerInterface", "appupdate", "x_pkg.name_77_305");
    Frames(1);
    EXPECT_EQ(GameVerInterface::VerInfo.m_pName, "pkg.name");
    EXPECT_EQ(GameVerInterface::VerInfo.m_Qdid, "77");
    EXPECT_EQ(GameVerInterface::VerInfo.m_Vercode, "305");
    (void)check;
}

// The host's package data starts the address check: a failed try is followed by another, and
// an offer in the answer shows the update form with its title.
TEST_F(VersionCheckTest, TheAddressCheckTriesAgainAndShowsTheOffer) {
    httplib::Server server;
    std::atomic<int> hits = 0;
    std::string vercode;
    server.Get("/ver", [&](const httplib::Request& req, httplib::Response& res) {
        if (hits++ == 0) {
            res.status = 500;
            return;
        }
        vercode = req.get_param_value("vercode");
        res.set_content(R"(<root><data upstate="2" url="http://a/new" title="新版"/></root>)", "text/xml");
    });
    server.set_keep_alive_max_count(1);  // no idle connection holds up the stop
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread = mj_test::ServeThread(server);
    auto urls = std::make_shared<HallURL>();
    urls->URL_CheckVer = {"http://127.0.0.1:" + std::to_string(port) + "/ver"};
    GameConfig::hallURL = urls;
    auto* check = GameVerInterface::Create();
    eng::HostCalls::Post("GameVerInterface", "appupdate", "x_pkg_77_305");
    const bool answered = Pump([&] { return !shown.empty(); });
    server.stop();
    thread.join();
    GameConfig::hallURL.reset();
    ASSERT_TRUE(answered);
    // One try after the failure; a slow answer may draw the third and last one.
    EXPECT_GE(hits, 2);
    EXPECT_LE(hits, GameVerInterface::kTries);
    EXPECT_EQ(vercode, "305");
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{2, "新版"}}));
    EXPECT_EQ(GameVerInterface::VerInfo.AppGameUpdateURL, "http://a/new");
    (void)check;
}

}  // namespace
}  // namespace mj::test
