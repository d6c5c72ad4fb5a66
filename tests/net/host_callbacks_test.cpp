// The host's calls on the controller by name, and the controller's small services: the top-up
// page, store purchase reports, the repeated address call, mirror downloads, the trial-player test
// and the room request.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "controller_fixture.h"
#include "data/game_sdk.h"
#include "engine/core/clock.h"
#include "engine/core/host_calls.h"
#include "engine/core/loop.h"
#include "engine/core/task.h"
#include "engine/io/browser.h"
#include "engine/io/http.h"
#include "engine/io/md5.h"
#include "engine/serve_thread.h"

namespace net::test {
namespace {

using namespace std::chrono_literals;

// The two keys differ, so a digest made with the wrong one cannot match the expected value.
constexpr const char* kPayKey = "PayKey0123456789PayKey0123456789";
constexpr const char* kMoneyKey = "MoneyKey89abcdefMoneyKey89abcdef";

// Records every host answer and form the controller hands on.
struct Recorder final : HostBridge, RewardManagers, LobbyForms {
    std::vector<std::pair<std::string, std::string>> calls;
    int hidden = 0;
    void Note(const char* what, const std::string& text) { calls.emplace_back(what, text); }

    int LoginSp() override { return 0; }
    void LoginWxSave(const std::string&, const std::string&) override {}
    void LoginWxDel() override {}
    std::string ThirdAccount() override { return {}; }
    void ThirdSetAccount(const std::string& t) override { Note("ThirdSetAccount", t); }
    void RemoveSplash() override {}
    void LoginWxCallback(const std::string& t) override { Note("LoginWxCallback", t); }
    void ThirdLoginCallback(const std::string& t) override { Note("ThirdLoginCallback", t); }
    void ThirdGetRoleInfo(const std::string& t) override { Note("ThirdGetRoleInfo", t); }
    void ThirdGetAccount(const std::string& t) override { Note("ThirdGetAccount", t); }
    void ThirdPayT2G(const std::string& t) override { Note("ThirdPayT2G", t); }
    void PlayAdCallback(const std::string& t) override { Note("PlayAdCallback", t); }
    void PrivilegeCb(const std::string& t) override { Note("PrivilegeCb", t); }
    void ShowDibaoCoin() override {}
    void ShareCallback(const std::string& t) override { Note("ShareCallback", t); }
    // Noted under the name the host calls, not the method's own name, so the list can be compared
    // directly with the names posted.
    void PraiseBack(const std::string& t) override { Note("ThirdMarketPraiseT2G", t); }
    void ShowBackground(bool) override {}
    void ShowLoginSelection(std::optional<bool>) override {}
    void HideAll() override { ++hidden; }
};

class HostCallbacks : public ControllerTest {
  protected:
    // The base fixture and the call queue come up first, because registering the host methods at
    // the end relies on them. The services are plain pointers to a member of this fixture, and the
    // lambdas capture it.
    void SetUp() override {
        ControllerTest::SetUp();
        eng::HostCalls::Init();
        eng::Http::Init();
        ControllerServices::host = &rec_;
        ControllerServices::rewards = &rec_;
        ControllerServices::lobby = &rec_;
        ControllerServices::showTip = [this](const std::string& t, float s) { tips_.emplace_back(t, s); };
        ControllerServices::showMessage = [this](const std::string& t) { messages_.push_back(t); };
        // Confirmations are recorded here instead of being sent, so tests can compare the finished
        // addresses as text.
        ControllerServices::queuePurchaseConfirmation = [this](const std::string& a) {
            queued_.push_back(a);
        };
        MessageLogic::SetPurchaseConfirmation("http://127.0.0.1:9/pay", kPayKey);
        mj::GameSDK::SetInputMoneyKey(kMoneyKey);
        MessageLogic::RegisterHostMethods();
    }
    void TearDown() override {
        // Static pointers and lambdas that refer to this fixture are cleared first, since they
        // would dangle once it is destroyed and the next test begins.
        ControllerServices::host = nullptr;
        ControllerServices::rewards = nullptr;
        ControllerServices::lobby = nullptr;
        ControllerServices::showTip = nullptr;
        ControllerServices::showMessage = nullptr;
        ControllerServices::queuePurchaseConfirmation = nullptr;
        eng::HostCalls::Unregister(MessageLogic::kHostObject);
        eng::TaskScheduler::Shutdown();
        eng::Http::Shutdown();
        eng::Loop::ClearHooks();
        ControllerTest::TearDown();
    }

    // Posting queues the call and Deliver runs it at once, so its effects can be checked as soon
    // as this returns.
    static void Call(const std::string& method, const std::string& text) {
        eng::HostCalls::Post(MessageLogic::kHostObject, method, text);
        (void)eng::HostCalls::Deliver();
    }

    static void SignIn() {
        MessageLogic::MyGameInfo.IsLogin = true;
        // The name holds Chinese characters, spaces and an ampersand, so an address built without
        // encoding would come out visibly different.
        MessageLogic::MyGameInfo.userid = "小明 & co";
        MessageLogic::MyGameInfo.uid = 4321;
        MessageLogic::MyGameInfo.sp = 3;
    }

    Recorder rec_;
    std::vector<std::pair<std::string, float>> tips_;
    std::vector<std::string> messages_, queued_;
};

TEST_F(HostCallbacks, EachHostAnswerReachesTheServiceThatAskedForIt) {
    const char* handedOn[] = {"LoginWxCallback", "ThirdLoginCallback",  "ThirdGetRoleInfo", "ThirdGetAccount",
                              "ThirdSetAccount", "ThirdPayT2G",         "PlayAdCallback",   "PrivilegeCb",
                              "ShareCallback",   "ThirdMarketPraiseT2G"};
    // Each text contains its method's name, so an answer handed to the wrong service method shows
    // up in the comparison below.
    for (const char* method : handedOn) Call(method, std::string("text of ") + method);
    ASSERT_EQ(rec_.calls.size(), std::size(handedOn));
    for (std::size_t i = 0; i < std::size(handedOn); ++i) {
        EXPECT_EQ(rec_.calls[i].first, handedOn[i]);
        EXPECT_EQ(rec_.calls[i].second, std::string("text of ") + handedOn[i]);
    }
    // The relogin signs out and starts over whatever the host passes, nothing included.
    MessageLogic::m_LoginState = LoginState::kInGame;
    Call("ThirdReLoginT2G", "");
    EXPECT_EQ(rec_.hidden, 1);
    EXPECT_EQ(MessageLogic::m_LoginState, LoginState::kIdle);
    EXPECT_FALSE(MessageManage::IsConnected());
}

TEST_F(HostCallbacks, AnswersWithoutTheirServiceAreDropped) {
    // With null services a posted answer has to be dropped without a dereference. The recorder
    // itself still exists, so its empty list shows that nothing got through.
    ControllerServices::host = nullptr;
    ControllerServices::rewards = nullptr;
    for (const char* method : {"LoginWxCallback", "ShareCallback", "ThirdPayT2G", "ThirdMarketPraiseT2G"})
        Call(method, "x");
    EXPECT_TRUE(rec_.calls.empty());
}

TEST_F(HostCallbacks, WeChatLoginErrorsShowTheirTipForThreeSeconds) {
    // Seven codes give four tips. An unknown number such as 7 gets the general failure text, while
    // abc, the empty text and -4x are not whole numbers and show nothing.
    for (const char* code : {"-4", "-2", "-1", "7", "abc", "", "-4x"}) Call("LoginWxCallbackError", code);
    const std::vector<std::pair<std::string, float>> want = {
        {"微信用户拒绝授权", 3.0f}, {"微信用户取消", 3.0f}, {"微信登录失败", 3.0f}, {"微信登录失败", 3.0f}};
    EXPECT_EQ(tips_, want);
}

TEST_F(HostCallbacks, StorePurchaseReportsQueueOneSignedConfirmation) {
    SignIn();
    const std::string gameid = std::to_string(mj::GameConfig::GameId());
    struct Case {
        const char* report;
        std::vector<std::string> queued;
        std::vector<std::string> shown;
    };
    // Rebuilds the expected address independently of the controller. The digest covers uid, money,
    // order, game id and key, joined without separators in exactly this order; ctype is left out
    // of it.
    const auto confirm = [&](const std::string& money, const std::string& order, const std::string& ctype) {
        const std::string key = eng::Md5Hex("4321" + money + order + gameid + kPayKey);
        return "http://127.0.0.1:9/pay?uid=4321&money=" + money + "&orderid=" + order + "&gameid=" + gameid +
               "&key=" + key + "&ctype=" + ctype;
    };
    // A report is split at underscores into money, order and type. Money 0 shows the next field as
    // a message. The two-character order queues nothing, a missing type becomes 2, and a type that
    // is present but empty stays empty.
    const Case cases[] = {
        {"0_余额不足_5", {}, {"余额不足"}},
        {"0_", {}, {""}},
        {"600_ab", {}, {}},
        {"600", {}, {}},
        {"600_abcd", {confirm("600", "abcd", "2")}, {}},
        {"600_abcd_3", {confirm("600", "abcd", "3")}, {}},
        {"600_abcd__", {confirm("600", "abcd", "")}, {}},
    };
    for (const Case& c : cases) {
        // Both lists are emptied so that each case is compared with its own output alone.
        queued_.clear();
        messages_.clear();
        Call("StartIPhonePayCallBack", c.report);
        EXPECT_EQ(queued_, c.queued) << c.report;
        EXPECT_EQ(messages_, c.shown) << c.report;
    }
    // Order ids travel encoded; the check value is over the text as the store gave it.
    queued_.clear();
    Call("StartIPhonePayCallBack", "6_a&b=c");
    ASSERT_EQ(queued_.size(), 1u);
    EXPECT_NE(queued_[0].find("orderid=a%26b%3Dc&"), std::string::npos) << queued_[0];
    // The digest input is 4321, 6, a&b=c, the game id and the key. Encoding the order before
    // hashing would give another value.
    EXPECT_NE(queued_[0].find(eng::Md5Hex("43216a&b=c" + gameid + kPayKey)), std::string::npos);
}

TEST_F(HostCallbacks, TopUpPageOpensOnlyForASignedInPlayerWhereThePlatformHasIt) {
    const std::filesystem::path opened = folder_.path() / "opened.txt";
    const std::filesystem::path opener = folder_.path() / "opener.sh";
    // This script stands in for the browser: it appends the address it is given to a file, so
    // opening a page leaves a trace the test can read.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    // The opener is run as a program, so the script needs the execute permission.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    eng::Browser::SetOpener(opener.string());

    // The result is 1 when nobody is signed in and -1 in both signed-in calls below. The return
    // value therefore cannot show whether a page was opened; the file written by the script does.
    EXPECT_EQ(MessageLogic::chongzhi(600), 1);  // nobody signed in
    SignIn();
    mj::GameConfig::PlatformCode = mj::Platform::kIPhone;
    EXPECT_EQ(MessageLogic::chongzhi(600), -1);
    mj::GameConfig::PlatformCode = mj::Platform::kAndroid;
    mj::HallURL urls;
    urls.URL_InputMoney = "http://127.0.0.1:9/topup";
    // The address table is shared as const, so a changed copy replaces it instead of being edited
    // in place.
    mj::GameConfig::hallURL = std::make_shared<const mj::HallURL>(urls);
    const std::string url = MessageLogic::InputMoneyUrl(600, 2);
    // The digest is taken over the raw name, sp, money and key. Percent encoding is applied to the
    // name in the address alone.
    const std::string key = eng::Md5Hex(std::string("小明 & co") + "3" + "600" + kMoneyKey);
    EXPECT_EQ(url.substr(url.find('?')),
              "?userid=%E5%B0%8F%E6%98%8E%20%26%20co&sp=3&uid=4321&money=600&key=" + key +
                  "&gameid=" + std::to_string(mj::GameConfig::GameId()) + "&ctype=2");
    EXPECT_EQ(MessageLogic::chongzhi(600), -1);
    std::string line;
    // The opener runs apart from this thread, so the file is polled, for about two seconds at
    // most.
    for (int i = 0; i < 200 && line.empty(); ++i) {
        std::this_thread::sleep_for(10ms);
        std::ifstream in(opened);
        std::getline(in, line);
    }
    // Only the Android call opened a page.
    EXPECT_EQ(line, url);
    // The opener is shared by the whole process, so it is set back before another test can use it.
    eng::Browser::SetOpener("xdg-open");
}

TEST_F(HostCallbacks, TrialPlayersAndTheRoomRequest) {
    // The limit lies between these two ids: 100000 still counts as a trial player and 100001 does
    // not.
    mj::Desk::Me().m_Uid = 100000;
    EXPECT_TRUE(MessageLogic::IsTryPlayer());
    mj::Desk::Me().m_Uid = 100001;
    EXPECT_FALSE(MessageLogic::IsTryPlayer());

    EXPECT_EQ(MessageLogic::applyEnterRoom(1, 4, 77, 0), 0);
    const auto sent = Drain();
    ASSERT_EQ(Ids(sent), (std::vector<std::pair<int, int>>{{2, 11}}));
    // The captured body is wrapped in a frame again so that the ordinary readers can take it
    // apart: a byte, two 32-bit numbers and a byte, in the order of the call's arguments.
    MessageData m = Frame(2, 11, Body{sent[0].body});
    EXPECT_EQ(m.ReadByte(), 1);
    EXPECT_EQ(m.ReadInt32(), 4);
    EXPECT_EQ(m.ReadInt32(), 77);
    EXPECT_EQ(m.ReadByte(), 0);
}

TEST_F(HostCallbacks, WithoutAStoreTheSignedInAccountIsTheListsOwnEntry) {
    // The second entry has the signed-in uid under an earlier name. Signing in must find it by
    // uid, update its name and move it to the front, leaving two entries and not three.
    MessageLogic::AccountList.AccountList = {{.userid = "old", .uid = 7},
                                             {.userid = "me-before", .uid = 4321}};
    SignIn();
    MessageLogic::MyGameInfo.pwd = "typed";
    EXPECT_EQ(MessageLogic::CurAccount(), nullptr);
    MessageLogic::OnLoginGame(1, mj::Desk::Me());
    ASSERT_EQ(MessageLogic::AccountList.AccountList.size(), 2u);
    AccountInfo* current = MessageLogic::CurAccount();
    // Compared by address: CurAccount points into the list itself, so a change that makes the
    // vector reallocate or shift its entries invalidates what a caller still holds.
    ASSERT_EQ(current, &MessageLogic::AccountList.AccountList.front());
    EXPECT_EQ(current->userid, "小明 & co");
    EXPECT_EQ(MessageLogic::AccountList.AccountList[1].uid, 7);
}

TEST(MirrorDraws, OneHundredDrawsSpreadOverThreeMirrors) {
    std::map<std::size_t, int> count;
    // Running through every possible draw once makes the test exact instead of random. A hundred
    // does not divide by three, so the first mirror gets the one left over.
    for (int r = 0; r < MessageLogic::kMirrorDraws; ++r) ++count[MessageLogic::MirrorIndex(r, 3)];
    EXPECT_EQ(count, (std::map<std::size_t, int>{{0, 34}, {1, 33}, {2, 33}}));
}

// The address calls against a web server on loopback, with the frames stepped by hand.
class HostRequests : public HostCallbacks {
  protected:
    void SetUp() override {
        HostCallbacks::SetUp();
        // The counters are created before the server starts. Its handlers run on other threads,
        // where inserting into the map would race; afterwards they just increase atomics that
        // already exist.
        for (const char* path : {"/empty", "/answer", "/m/file.bin"}) hits_[path] = 0;
        // One request per connection, so a repeated call has to connect again.
        server_.set_keep_alive_max_count(1);
        server_.Get("/empty", [this](const httplib::Request&, httplib::Response&) { ++hits_["/empty"]; });
        server_.Get("/answer", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_["/answer"];
            res.set_content("ok", "text/plain");
        });
        server_.Get("/m/file.bin", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_["/m/file.bin"];
            res.set_content("bytes", "application/octet-stream");
        });
        port_ = server_.Start();
        ASSERT_GT(port_, 0);
        // As on a phone, whose start-up waits for the version check: no configuration sync.
        mj::GameConfig::PlatformCode = mj::Platform::kAndroid;
        logic_ = MessageLogic::CreateController();
    }
    void TearDown() override {
        // The server stops before the rest is torn down, so no handler is still using the
        // counters.
        server_.Stop();
        HostCallbacks::TearDown();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    static void Mirrors(std::vector<std::string> list) {
        // Works on a copy of the current addresses and replaces the mirror list alone, then
        // publishes the copy as the new shared table.
        mj::HallURL urls = mj::GameConfig::Urls();
        urls.URLSP_Head = std::move(list);
        mj::GameConfig::hallURL = std::make_shared<const mj::HallURL>(urls);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // A step advances the loop by 0.05 seconds while about 2 ms really pass. The sleep
            // gives the network threads time to finish, and the larger step lets timed waits run
            // out sooner.
            eng::Loop::Step(0.05f);
            std::this_thread::sleep_for(2ms);
        }
    }

    mj_test::LoopbackServer server_;
    std::map<std::string, std::atomic<int>> hits_;
    int port_ = 0;
    MessageLogic* logic_ = nullptr;
};

TEST_F(HostRequests, AnAddressIsCalledUntilItAnswersAtMostThreeTimes) {
    // An empty reply does not count as an answer, so this address is tried again until the limit
    // of three. The other one returns text and is called once.
    logic_->StartTask(MessageLogic::inputbackcall(Url("/empty")));
    logic_->StartTask(MessageLogic::inputbackcall(Url("/answer")));
    // Stops as soon as both counts are reached, or after 400 frames, so a failure ends in the
    // checks below instead of hanging.
    for (int i = 0; i < 400 && (hits_["/empty"] < 3 || hits_["/answer"] < 1); ++i) Frames(1);
    Frames(20);  // time for a fourth request that must not come
    EXPECT_EQ(hits_["/empty"].load(), 3);
    EXPECT_EQ(hits_["/answer"].load(), 1);
}

TEST_F(HostRequests, MirrorDownloadsReportEveryEndAndNeedAMirror) {
    struct Got {
        // Starts at -1 so that a reported 0 can be told from a value that was never set.
        int ret = -1;
        std::string tag, body;
        bool failed = false;
    };
    std::vector<Got> got;
    // Copies the tag, body and error state during the callback instead of keeping the request
    // reference. The any_cast throws unless the tag was passed as exactly std::string, which is
    // why the calls wrap their literals.
    auto evt = [&got](int ret, const std::any& obj, const eng::HttpRequest& www) {
        got.push_back({ret, std::any_cast<std::string>(obj), www.body(), www.error().has_value()});
    };
    // With an empty mirror list the callback must not run at all, so three calls are made but two
    // results are awaited.
    MessageLogic::WWWLoadRes("file.bin", std::string("none"), evt);  // no mirror at all
    Mirrors({Url("/m/")});
    MessageLogic::WWWLoadRes("file.bin", std::string("good"), evt);
    // The list changes before any frame has been stepped, so the previous call must already have
    // picked its mirror when it returned.
    Mirrors({"http://127.0.0.1:1/"});
    MessageLogic::WWWLoadRes("file.bin", std::string("bad"), evt);
    for (int i = 0; i < 400 && got.size() < 2; ++i) Frames(1);
    ASSERT_EQ(got.size(), 2u);
    // The two downloads may finish in either order. Sorting by tag puts bad at index 0 and good at
    // index 1 for the checks.
    std::sort(got.begin(), got.end(), [](const Got& a, const Got& b) { return a.tag < b.tag; });
    EXPECT_EQ(got[0].tag, "bad");
    EXPECT_EQ(got[0].ret, 0);
    // The first argument is 0 for success and failure alike, so a caller has to look at the
    // request's error to tell them apart.
    EXPECT_TRUE(got[0].failed);
    EXPECT_EQ(got[1].tag, "good");
    EXPECT_EQ(got[1].ret, 0);
    EXPECT_EQ(got[1].body, "bytes");
    EXPECT_FALSE(got[1].failed);
    EXPECT_EQ(hits_["/m/file.bin"].load(), 1);
}

}  // namespace
}  // namespace net::test
