// The client core against a real stand-in process over loopback, with no screen: the controller
// is stepped frame by frame with the engine's loop while its sockets talk to the stand-in.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/match.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/io/data_dir.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "engine/io/protected_store.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "net/connection_manager.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "standin/harness.h"

namespace {

using namespace std::chrono_literals;
using net::MessageLogic;
using nlohmann::json;
namespace fs = std::filesystem;

using standin_test::kHttpPort;
using standin_test::kLoginPort;

// A loopback address where nothing listens, so that a connect is refused at once: outside the
// range the stand-ins of the tests use.
std::string DeadAddress() {
    return "127.254.0." + std::to_string(1 + static_cast<unsigned>(::getpid()) % 253);
}

// Three tasks the stand-in serves in place of the built-in table, so that a task list made from
// them shows that the sync brought the file.
constexpr const char* kServedTasks = R"(<?xml version="1.0" encoding="utf-8"?>
<TaskConfig>
  <TaskList1>
    <Task><TaskID>901</TaskID><TaskName>一</TaskName><TaskDesc>一</TaskDesc><CoinType>0</CoinType><CoinVal>1</CoinVal><TaskState>0</TaskState></Task>
    <Task><TaskID>902</TaskID><TaskName>二</TaskName><TaskDesc>二</TaskDesc><CoinType>0</CoinType><CoinVal>1</CoinVal><TaskState>0</TaskState></Task>
  </TaskList1>
  <TaskList2>
    <Task><TaskID>903</TaskID><TaskName>三</TaskName><TaskDesc>三</TaskDesc><CoinType>0</CoinType><CoinVal>1</CoinVal><TaskState>0</TaskState></Task>
  </TaskList2>
</TaskConfig>
)";

// What the controller reported, in order.
struct Seen {
    std::vector<std::pair<bool, int>> connects;
    std::vector<int> logins, gameLogins, closes;
    std::vector<std::pair<int, int>> frames;  // main, sub of every decoded frame
    std::vector<std::int32_t> keepAliveCounts;
    int signedOut = 0, configDone = 0;
};

class NetJourney : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("client_journey_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config" / "game");
        std::ofstream(dir_ / "config" / "game" / "task") << kServedTasks;
        address_ = standin_test::UniqueAddress();
    }

    void TearDown() override {
        subs_.clear();
        MessageLogic::CloseSocket();
        net::MessageManage::Clear();
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        eng::Http::Shutdown();
        mj::Desk::ResetForTest();
        MessageLogic::ResetForTest();
        process_.reset();
        fs::remove_all(dir_);
    }

    // Starts the stand-in, takes the client's settings and data folder from it and creates the
    // controller, whose start-up syncs the configuration.
    void StartClient(std::vector<std::string> standinArgs = {}) {
        standinArgs.insert(standinArgs.end(), {"--config", (dir_ / "config").string()});
        process_ = std::make_unique<standin_test::StandinProcess>(dir_ / "house", address_, standinArgs);
        ASSERT_TRUE(process_->Start());
        const standin_test::HouseKeys keys = standin_test::ReadHouseKeys(dir_ / "house");
        net::ProtocolKeys::Reset();
        ASSERT_TRUE(net::ProtocolKeys::Set(keys.salt, keys.check, keys.mask));
        // The desktop's start-up: the controller syncs at once. (A phone waits for a version check
        // that this journey does not wire, whatever platform the stand-in's settings name.)
        mj::GameConfig::PlatformCode = mj::Platform::kDesktop;
        const standin_test::LocalAccount local = standin_test::ReadLocalAccount(dir_ / "house");
        user_ = local.user;
        password_ = local.password;

        eng::SceneManager::Reset();
        eng::Clock::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(fs::path(MJ_SOURCE_DIR) / "assets");
        eng::DataDir::Set(dir_ / "house" / "data");
        eng::Settings::Reload();
        eng::ProtectedStore::Reset();
        eng::Device::Reset();
        mj::ConfigManage::ResetForTest();
        mj::GameConfig::ResetForTest();
        mj::GameConfig::PlatformCode = mj::Platform::kDesktop;
        mj::Desk::ResetForTest();
        mj::Room::Clear();
        mj::GameMatchs::Clear();
        MessageLogic::ResetForTest();
        eng::Http::Init();
        Watch();
        ASSERT_NE(MessageLogic::CreateController(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return seen_.configDone > 0; })) << "the configuration sync did not end";
    }

    void Watch() {
        subs_.emplace_back(MessageLogic::event_ConnectResult,
                           [this](bool c, int t) { seen_.connects.emplace_back(c, t); });
        subs_.emplace_back(MessageLogic::event_Login,
                           [this](int ret, mj::Player&, const std::string&) { seen_.logins.push_back(ret); });
        subs_.emplace_back(MessageLogic::event_LoginGame,
                           [this](int ret, mj::Player&) { seen_.gameLogins.push_back(ret); });
        subs_.emplace_back(MessageLogic::event_Socket_Close,
                           [this](int type) { seen_.closes.push_back(type); });
        subs_.emplace_back(MessageLogic::event_DecodeMsg_2_2, [this] { ++seen_.signedOut; });
        subs_.emplace_back(MessageLogic::event_FinishCheckconfig,
                           [this](int, const std::any&) { ++seen_.configDone; });
        subs_.emplace_back(MessageLogic::event_MessageArrivaled, [this](net::MessageData& m) {
            seen_.frames.emplace_back(m.MessageCmd, m.MessageSCmd);
            if (m.MessageCmd == 100 && m.MessageSCmd == 1 && m.MessageSize >= 4)
                seen_.keepAliveCounts.push_back(
                    static_cast<std::int32_t>(m.MessageValue[0] | (m.MessageValue[1] << 8) |
                                              (m.MessageValue[2] << 16) | (m.MessageValue[3] << 24)));
        });
    }

    // Steps frames of dt game time until cond holds or the wall-clock limit passes.
    template <class F>
    bool RunUntil(F cond, std::chrono::milliseconds limit = 10s, float dt = eng::Loop::kFrameSeconds) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!cond()) {
            if (std::chrono::steady_clock::now() > until) return false;
            eng::Loop::Step(dt);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    void RunFor(std::chrono::milliseconds wall) {
        RunUntil([] { return false; }, wall);
    }

    bool SignIn() {
        EXPECT_EQ(MessageLogic::Login_server(user_, password_), 0);
        return RunUntil([&] { return !seen_.gameLogins.empty(); });
    }

    json Admin(const std::string& method, const std::string& target, const json& body = {}) {
        auto [status, text] =
            standin_test::Http(address_, kHttpPort, method, target, body.is_null() ? "" : body.dump());
        EXPECT_EQ(status, 200) << target << ": " << text;
        return json::parse(text, nullptr, false);
    }

    // Uses the login addresses given in place of those the configuration names.
    static void UseLoginAddresses(std::vector<std::string> primary, std::vector<std::string> backup) {
        auto urls = std::make_shared<mj::HallURL>(mj::GameConfig::Urls());
        urls->LoginIP = std::move(primary);
        urls->LoginIPBak = std::move(backup);
        mj::GameConfig::hallURL = urls;
    }

    // A second client of the same account, written byte by byte from the wire layout.
    struct Other {
        explicit Other(NetJourney& t) : t_(t), keys(standin_test::ReadHouseKeys(t.dir_ / "house")) {}
        // A login on a new connection; its ret.
        int Login() {
            login = std::make_unique<standin_test::RawClient>(t_.address_, kLoginPort, keys.check);
            login->Send(1, 1,
                        standin_test::LoginBody(t_.user_, standin_test::Md5(t_.password_ + keys.salt),
                                                "other-device", mj::GameConfig::GameId()));
            auto r = login->Await(1, 1);
            if (!r) return -1;
            standin_test::View v{r->body};
            const int ret = v.u8();
            if (ret == 1) {
                v.at = 5;
                token = v.i32();
                v.at = 41;
                uid = v.i32();
                v.at = 143;
                port = v.i32();
            }
            return ret;
        }
        bool GameSignIn() {
            game = std::make_unique<standin_test::RawClient>(t_.address_, static_cast<std::uint16_t>(port),
                                                             keys.check);
            game->SetIdentity(uid, standin_test::MaskedToken(token, keys.mask));
            standin_test::Body b;
            b.i32(0)
                .i32(mj::GameConfig::GameId())
                .slot(t_.user_, 32)
                .slot(standin_test::Md5(t_.password_ + keys.salt), 32);
            b.u8(2).u8(0).u8(0).u8(0).u8(2).i32(1);
            game->Send(2, 1, b.b);
            auto r = game->Await(2, 1);
            return r && !r->body.empty() && r->body[0] == 1;
        }
        NetJourney& t_;
        standin_test::HouseKeys keys;
        std::int32_t token = 0, uid = 0, port = 0;
        std::unique_ptr<standin_test::RawClient> login, game;
    };

    fs::path dir_;
    std::string address_, user_, password_;
    std::unique_ptr<standin_test::StandinProcess> process_;
    std::vector<eng::Subscription> subs_;
    Seen seen_;
};

TEST_F(NetJourney, SyncsSignsInFillsTheLobbyAndKeepsAlive) {
    StartClient();
    // The sync saved the stand-in's task table in the data folder.
    EXPECT_NE(standin_test::ReadFile(dir_ / "house" / "data" / "game" / "task").find("<TaskID>902</TaskID>"),
              std::string::npos);

    ASSERT_TRUE(SignIn());
    EXPECT_EQ(seen_.connects, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}}));
    EXPECT_EQ(seen_.logins, std::vector<int>{1});
    EXPECT_EQ(seen_.gameLogins, std::vector<int>{1});
    EXPECT_EQ(MessageLogic::m_LoginState, net::LoginState::kInGame);
    EXPECT_EQ(mj::Desk::Me().Nick(), "本地玩家");
    EXPECT_EQ(net::MessageManage::MessageUid(), mj::Desk::Me().Uid());

    // Rooms with their descriptions and head counts, the bag's second request, tasks, achievements.
    ASSERT_TRUE(RunUntil([] {
        return !mj::Room::RoomList.empty() && !mj::Room::RoomList.back().roomDesc1.empty() &&
               !mj::Desk::Me().achieves.empty();
    }));
    RunFor(300ms);
    EXPECT_GT(MessageLogic::Time_Server, 0);
    std::vector<int> taskIds;
    for (const auto& t : mj::Desk::Me().Task.TaskList) taskIds.push_back(t.TaskID);
    EXPECT_EQ(taskIds, (std::vector<int>{901, 902, 903}));
    EXPECT_EQ(mj::Desk::Me().achieves.size(), 8u);

    // The stand-in answers in order, so the replies show the order of the login burst.
    const std::vector<std::pair<int, int>> burst = {{100, 1}, {2, 33}, {2, 32}, {2, 10}, {2, 20}, {2, 20},
                                                    {2, 20},  {2, 24}, {2, 72}, {2, 80}, {3, 5},  {2, 60}};
    std::vector<std::pair<int, int>> answers;
    for (const auto& f : seen_.frames) {
        if (std::find(burst.begin(), burst.end(), f) != burst.end() && answers.size() < burst.size())
            answers.push_back(f);
    }
    EXPECT_EQ(answers, burst);
    for (const auto& f : {std::pair{2, 12}, std::pair{2, 14}, std::pair{2, 73}})
        EXPECT_NE(std::find(seen_.frames.begin(), seen_.frames.end(), f), seen_.frames.end())
            << "no reply " << f.first << "/" << f.second << " to the requests the replies chain";

    // The keep-alive goes out at once and then every 15 s of game time, its count rising by one.
    const std::size_t before = seen_.keepAliveCounts.size();
    ASSERT_GE(before, 2u);
    ASSERT_TRUE(RunUntil([&] { return seen_.keepAliveCounts.size() >= before + 2; }, 10s, 1.0f));
    for (std::size_t i = 0; i < seen_.keepAliveCounts.size(); ++i)
        EXPECT_EQ(seen_.keepAliveCounts[i], static_cast<std::int32_t>(i));
    EXPECT_TRUE(seen_.closes.empty());
}

TEST_F(NetJourney, TakesOverAnAccountSignedInElsewhere) {
    StartClient();
    Admin("POST", "/admin/knobs", {{"take_over_delay", 1}});
    ASSERT_TRUE(SignIn());

    // Another client of the same account takes it over: ours is signed out by the server (2/2)
    // and reports the loss of the game connection once.
    Other other(*this);
    EXPECT_EQ(other.Login(), 3);
    other.login->Send(1, 2, standin_test::Body().u8(1).b);
    auto wait = other.login->Await(1, 2);
    ASSERT_TRUE(wait);
    ASSERT_TRUE(RunUntil([&] { return !seen_.closes.empty(); }));
    RunFor(300ms);
    EXPECT_EQ(seen_.signedOut, 1);
    EXPECT_EQ(seen_.closes, std::vector<int>{2});
    std::this_thread::sleep_for(std::chrono::seconds(wait->body.at(2)));
    ASSERT_EQ(other.Login(), 1);
    ASSERT_TRUE(other.GameSignIn());

    // Now ours finds the account signed in elsewhere. First the player is asked; with the
    // take-over chosen it sends 1/2, waits the server's delay and signs in.
    MessageLogic::OnClearGameInfo();
    seen_ = {};
    ASSERT_EQ(MessageLogic::Login_server(user_, password_), 0);
    ASSERT_TRUE(RunUntil([&] { return !seen_.logins.empty(); }));
    EXPECT_EQ(seen_.logins, std::vector<int>{3});
    EXPECT_EQ(MessageLogic::m_LoginState, net::LoginState::kFailed);
    RunFor(100ms);
    EXPECT_FALSE(net::MessageManage::IsConnected());

    MessageLogic::IsKick = true;  // the player agreed in the lobby's box
    MessageLogic::Start_SendReLogin(0.1f);
    ASSERT_TRUE(RunUntil([&] { return !seen_.gameLogins.empty(); }, 15s));
    EXPECT_EQ(seen_.logins, (std::vector<int>{3, 3, 1}));
    EXPECT_EQ(seen_.gameLogins, std::vector<int>{1});
    EXPECT_EQ(MessageLogic::m_LoginState, net::LoginState::kInGame);
    EXPECT_TRUE(seen_.closes.empty()) << "the take-over's own closes are not losses";
    EXPECT_TRUE(other.game->Await(2, 2)) << "the other client was not signed out";
}

TEST_F(NetJourney, RefusedLoginsEndAsFailedLogins) {
    StartClient();
    struct Case {
        json knobs;
        std::vector<int> logins, gameLogins;
        int state;
    };
    const std::vector<Case> cases = {
        {{{"refuse_login", 5}, {"refuse_times", -1}}, {5}, {}, net::LoginState::kFailed},
        {{{"refuse_login", 7}, {"refuse_text", "停服维护"}, {"refuse_times", -1}},
         {7},
         {},
         net::LoginState::kFailed},
        {{{"refuse_login", 9}, {"refuse_times", -1}}, {9}, {}, net::LoginState::kFailed},
        // Try again: a new login about one second later, which the server now accepts.
        {{{"refuse_login", 4}, {"refuse_times", 1}}, {4, 1}, {1}, net::LoginState::kInGame},
        {{{"refuse_login", nullptr}, {"refuse_game", 2}}, {1}, {2}, net::LoginState::kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knobs.dump());
        MessageLogic::OnClearGameInfo();
        seen_ = {};
        Admin("POST", "/admin/knobs", c.knobs);
        ASSERT_EQ(MessageLogic::Login_server(user_, password_), 0);
        ASSERT_TRUE(RunUntil([&] {
            return seen_.logins.size() == c.logins.size() && seen_.gameLogins.size() == c.gameLogins.size() &&
                   MessageLogic::m_LoginState == c.state;
        }));
        RunFor(200ms);
        EXPECT_EQ(seen_.logins, c.logins);
        EXPECT_EQ(seen_.gameLogins, c.gameLogins);
        EXPECT_EQ(MessageLogic::m_LoginState, c.state);
        // A refusal other than "other" closes the login connection; 9 leaves it open.
        if (c.logins.back() == 5 || c.logins.back() == 7) {
            EXPECT_FALSE(net::MessageManage::IsConnected());
        }
        if (c.logins.back() == 9) {
            EXPECT_TRUE(net::MessageManage::IsConnected());
        }
        EXPECT_TRUE(seen_.closes.empty());
        // A failed login lets a new one start; one under way or done does not.
        if (c.state == net::LoginState::kInGame) {
            EXPECT_EQ(MessageLogic::Login_server(user_, password_), -2);
        }
    }
    Admin("POST", "/admin/knobs", {{"refuse_game", nullptr}});

    // A password the request cannot carry ends the attempt as a failed login, connection closed.
    MessageLogic::OnClearGameInfo();
    seen_ = {};
    ASSERT_EQ(MessageLogic::Login_server(user_, std::string(33, 'x')), 0);
    ASSERT_TRUE(RunUntil([&] { return !seen_.logins.empty(); }));
    EXPECT_EQ(seen_.logins, std::vector<int>{MessageLogic::kPasswordTooLong});
    EXPECT_EQ(MessageLogic::m_LoginState, net::LoginState::kFailed);
    RunFor(100ms);
    EXPECT_FALSE(net::MessageManage::IsConnected());
    EXPECT_TRUE(seen_.closes.empty());
}

TEST_F(NetJourney, DeadFirstAddressFallsThroughAndNoAddressFails) {
    StartClient();
    UseLoginAddresses({DeadAddress()}, {address_});
    ASSERT_TRUE(SignIn());
    EXPECT_EQ(seen_.connects.front(), (std::pair<bool, int>{true, 1}));
    EXPECT_EQ(seen_.gameLogins, std::vector<int>{1});

    MessageLogic::OnClearGameInfo();
    seen_ = {};
    UseLoginAddresses({DeadAddress()}, {});
    ASSERT_EQ(MessageLogic::Login_server(user_, password_), 0);
    ASSERT_TRUE(RunUntil([&] { return !seen_.connects.empty(); }));
    EXPECT_EQ(seen_.connects, (std::vector<std::pair<bool, int>>{{false, 1}}));
    EXPECT_EQ(MessageLogic::m_LoginState, net::LoginState::kFailed);
    EXPECT_TRUE(seen_.logins.empty());
    EXPECT_TRUE(seen_.closes.empty());
}

TEST_F(NetJourney, LostConnectionIsReportedOnceAndALocalCloseNever) {
    StartClient();
    ASSERT_TRUE(SignIn());
    ASSERT_TRUE(RunUntil([] { return !mj::Room::RoomList.empty(); }));
    process_->Stop();  // the server goes away
    ASSERT_TRUE(RunUntil([&] { return !seen_.closes.empty(); }));
    RunFor(300ms);
    EXPECT_EQ(seen_.closes, std::vector<int>{2});
    EXPECT_EQ(MessageLogic::socketState.load(), 0);

    // A sign-out and a keep-alive with nothing connected: refused sends, no loss, the count goes on.
    MessageLogic::OnClearGameInfo();
    const auto* logic = MessageLogic::getInstance();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->KeepLiveCount, 0);
    RunUntil([&] { return logic->KeepLiveCount >= 2; }, 5s, 1.0f);
    EXPECT_GE(logic->KeepLiveCount, 2);
    EXPECT_EQ(seen_.closes, std::vector<int>{2});
}

}  // namespace
