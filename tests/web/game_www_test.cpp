// The web request runners against a web server on loopback, with the frame clock stepped by hand.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/io/http.h"
#include "engine/serve_thread.h"
#include "web/game_www.h"

namespace mj::web {
namespace {

using namespace std::chrono_literals;

// Runs the GameWWW tasks on a host component while an httplib server answers from its own threads,
// and compares what the tasks report with how many requests reached the server. Game time advances
// by the dt handed to Loop::Step, so a limit of several seconds passes in a few dozen steps, and
// the short real sleeps between steps give the server time to answer. The callback made by Into
// fills a Report, and RunUntilReported steps until that report has arrived or the game time is
// spent.
struct Host : eng::Component {};

struct Report {
    int calls = 0;
    int result = -1;
    float btime = -1, etime = -1;
    std::string body;
    bool hadRequest = false;
};

class WebRunners : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("hi", "text/plain");
        });
        server_.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = 404;
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            // Holds the reply for up to 1000 x 5 ms, about 5 s of real time; stopping_ ends the
            // wait early so that the server's shutdown is not held up.
            for (int i = 0; i < 1000 && !stopping_; ++i) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        // The first request stalls; every later one is answered at once.
        server_.Get("/first-slow", [this](const httplib::Request&, httplib::Response& res) {
            // The increment returns the old count in one atomic step, so exactly one request sees
            // 0 even when two tries arrive together.
            if (hits_++ == 0) {
                for (int i = 0; i < 1000 && !stopping_; ++i) std::this_thread::sleep_for(5ms);
            }
            res.set_content("fast", "text/plain");
        });
        port_ = server_.Start();
        ASSERT_GT(port_, 0);
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        eng::Http::Init();
        host_ = eng::Node::Create("host")->AddComponent<Host>();
    }
    void TearDown() override {
        // The tasks go first, because their callbacks refer to Report objects of a test body that
        // has already returned. stopping_ is set before Stop so that stalled handlers leave their
        // loops.
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        eng::Http::Shutdown();
        stopping_ = true;
        server_.Stop();
        eng::Loop::ClearHooks();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The Report is captured by reference and must outlive the task's last step. The body is
    // copied out during the call, and no pointer to the request is kept.
    GameWWW::WWWCallBack Into(Report& r) {
        return
            [&r](int result, float btime, float etime, float, const eng::HttpRequest* www, const std::any&) {
                ++r.calls;
                r.result = result;
                r.btime = btime;
                r.etime = etime;
                r.hadRequest = www != nullptr;
                if (www) r.body = www->body();
            };
    }

    // Steps frames of dt game seconds until the report came or the game time passed.
    void RunUntilReported(const Report& r, float gameSeconds, float dt) {
        const double until = eng::Clock::Now() + gameSeconds;
        while (r.calls == 0 && eng::Clock::Now() < until) {
            eng::Loop::Step(dt);
            std::this_thread::sleep_for(3ms);
        }
    }

    mj_test::LoopbackServer server_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    std::atomic<bool> stopping_{false};
    Host* host_ = nullptr;
};

TEST_F(WebRunners, DownLoadReportsTheRequestOrAbandonsItAtItsLimit) {
    std::vector<std::pair<bool, std::string>> got;
    auto cb = [&](const eng::HttpRequest* www, const std::any& arg) {
        got.emplace_back(www != nullptr, std::any_cast<std::string>(arg));
    };
    host_->StartTask(GameWWW::IE_DownLoad(Url("/hello"), std::nullopt, std::string("a"), cb, 0.0f));
    host_->StartTask(GameWWW::IE_DownLoad(Url("/stall"), std::nullopt, std::string("b"), cb, 5.0f));
    for (int i = 0; i < 200 && got.size() < 2; ++i) {
        eng::Loop::Step(0.25f);
        std::this_thread::sleep_for(3ms);
    }
    ASSERT_EQ(got.size(), 2u);
    // Entries stand in the order of completion: the quick reply comes first, and the stalled one
    // is given up after about 20 steps of 0.25 s.
    EXPECT_EQ(got[0], (std::pair<bool, std::string>{true, "a"}));
    EXPECT_EQ(got[1], (std::pair<bool, std::string>{false, "b"})) << "abandoned past its 5 s";
    EXPECT_GT(eng::Clock::Now(), 5.0);
}

TEST_F(WebRunners, HedgedRetryAgainstASilentServerTriesOncePerShare) {
    Report r;
    // Five tries within 5 s leave 1 s to each, so five requests reach the server before the single
    // failure report just past the limit.
    host_->StartTask(GameWWW::WWW(Url("/stall"), std::nullopt, 5, 5.0f, 0.0f, Into(r), {}));
    RunUntilReported(r, 8.0f, 0.1f);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.hadRequest);
    EXPECT_GT(r.etime - r.btime, 5.0f);
    EXPECT_LT(r.etime - r.btime, 5.5f);
    EXPECT_EQ(hits_.load(), 5);
}

TEST_F(WebRunners, HedgedRetryThatOnlyFailsReportsBeforeItsTimeIsUp) {
    Report r;
    host_->StartTask(GameWWW::WWW(Url("/missing"), std::nullopt, 3, 0.0f, 0.0f, Into(r), {}));  // 15 s in all
    RunUntilReported(r, 15.0f, 0.1f);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.result, 1);
    // A 404 ends a try at once, so the three tries do not use up their shares of 15 / 3 = 5 s.
    EXPECT_LT(r.etime - r.btime, 2.0f);
    EXPECT_EQ(hits_.load(), 3);
}

TEST_F(WebRunners, HedgedRetryLetsALaterTryWin) {
    Report r;
    eng::Loop::Step(0.5f);  // the task's start, not the winning try's, is the reported start
    const float start = static_cast<float>(eng::Clock::Now());
    host_->StartTask(GameWWW::WWW(Url("/first-slow"), std::nullopt, 3, 3.0f, 0.0f, Into(r), {}));
    RunUntilReported(r, 4.0f, 0.1f);
    ASSERT_EQ(r.calls, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.body, "fast");
    EXPECT_FLOAT_EQ(r.btime, start);
    // Three tries in 3 s start 1 s apart while none has answered, so a win by the second try has
    // to come after more than 1 s.
    EXPECT_GT(r.etime - r.btime, 1.0f);
}

TEST_F(WebRunners, MirrorListTakesTheFirstSuccessAndFailsWhenAllFail) {
    Report first, failed, empty, slow;
    host_->StartTask(GameWWW::WWW(std::vector{Url("/stall"), Url("/hello")}, std::nullopt, 0, 10.0f, 0.0f,
                                  Into(first), {}));
    host_->StartTask(GameWWW::WWW(std::vector{Url("/missing"), Url("/missing")}, std::nullopt, 0, 10.0f, 0.0f,
                                  Into(failed), {}));
    host_->StartTask(GameWWW::WWW(std::vector<std::string>{}, std::nullopt, 0, 10.0f, 0.0f, Into(empty), {}));
    EXPECT_EQ(empty.calls, 1) << "an empty list reports inside the start call";
    EXPECT_EQ(empty.result, 1);
    host_->StartTask(GameWWW::WWW(std::vector{Url("/stall")}, std::nullopt, 0, 10.0f, 0.0f, Into(slow), {}));
    // Waiting for the slowest report also covers the first two lists, which finish earlier on the
    // same stepped frames.
    RunUntilReported(slow, 12.0f, 0.2f);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.body, "hi");
    EXPECT_EQ(failed.result, 1);
    EXPECT_LT(failed.etime - failed.btime, 9.0f) << "all failed: reported before the time limit";
    ASSERT_EQ(slow.calls, 1);
    EXPECT_EQ(slow.result, 1);
    EXPECT_GT(slow.etime - slow.btime, 10.0f);
}

}  // namespace
}  // namespace mj::web
