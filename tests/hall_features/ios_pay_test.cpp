#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/http.h"
#include "engine/io/md5.h"
#include "engine/io/settings.h"
#include "engine/serve_thread.h"
#include "engine/temp_folder.h"
#include "hall_features/pay/ios_pay.h"
#include "net/controller_services.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"

namespace mj {
namespace {

constexpr const char* kSalt = "TestSaltTestSaltTestSaltTestSalt";

// A pay server on the loopback address: each order's answers in turn, the last one repeated.
class PayServer {
  public:
    PayServer() {
        server_.Get("/confirm", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            const std::string order = req.get_param_value("orderid");
            auto& seq = answers_[order];
            const std::size_t n = calls_[order]++;
            last_ = req.params;
            res.set_content(seq.empty() ? "" : seq[std::min(n, seq.size() - 1)], "application/json");
        });
        port_ = server_.Start();
    }
    ~PayServer() { server_.Stop(); }
    void Answer(const std::string& order, std::vector<std::string> seq) {
        std::lock_guard lock(m_);
        answers_[order] = std::move(seq);
    }
    int Calls(const std::string& order) {
        std::lock_guard lock(m_);
        return static_cast<int>(calls_[order]);
    }
    // The fields of the last confirmation received.
    std::multimap<std::string, std::string> Last() {
        std::lock_guard lock(m_);
        return {last_.begin(), last_.end()};
    }
    [[nodiscard]] std::string Base() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/confirm";
    }
    [[nodiscard]] std::string Address(const std::string& order) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/confirm?uid=7&money=6&orderid=" + order +
               "&key=0123456789abcdef";
    }

  private:
    mj_test::LoopbackServer server_;
    int port_ = 0;
    std::mutex m_;
    std::map<std::string, std::vector<std::string>> answers_;
    std::map<std::string, std::size_t> calls_;
    httplib::Params last_;
};

class IosPayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        eng::Settings::Reload();
        eng::Http::Init();
        ASSERT_TRUE(net::ProtocolKeys::Set(kSalt, 90, 1));
        IosPay::ResetForTests();
    }
    void TearDown() override {
        IosPay::ResetForTests();
        eng::SceneManager::Reset();
        eng::Http::Shutdown();
        net::ProtocolKeys::Reset();
    }
    // Runs game time with real pauses, so that the loopback server answers in between.
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds) {
            eng::Loop::Step(eng::Loop::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    eng::test::TempFolder data_;
};

TEST_F(IosPayTest, AnswersDecideWhetherAnEntryStays) {
    const std::pair<std::string, IosPay::Verdict> cases[] = {
        {R"({"ret":"1"})", IosPay::Verdict::Accepted}, {R"({"ret":"2"})", IosPay::Verdict::NotYet},
        {R"({"ret":"3"})", IosPay::Verdict::Keep},     {R"({"ret":""})", IosPay::Verdict::Keep},
        {R"({"other":1})", IosPay::Verdict::Keep},     {R"({"ret":"9"})", IosPay::Verdict::Refused},
        {"not json", IosPay::Verdict::Unreadable},     {"[1]", IosPay::Verdict::Unreadable},
    };
    for (const auto& [body, verdict] : cases) EXPECT_EQ(IosPay::Judge(body), verdict) << body;
}

TEST_F(IosPayTest, AnAddressIsQueuedOnceAndStored) {
    PayServer pay;
    pay.Answer("A", {R"({"ret":"3"})"});
    IosPay::AddPayInfo(pay.Address("A"));
    IosPay::AddPayInfo(pay.Address("A"));
    ASSERT_TRUE(IosPay::currIosPay);
    EXPECT_EQ(IosPay::currIosPay->arr.size(), 1u);
    // What a later run reads back.
    eng::Settings::Reload();
    const dataIosPay stored = IosPay::GetIosPayConfig();
    ASSERT_EQ(stored.arr.size(), 1u);
    EXPECT_EQ(stored.arr.begin()->second.info, pay.Address("A"));
}

TEST_F(IosPayTest, AnEntryThatStaysHoldsNoOtherBack) {
    PayServer pay;
    pay.Answer("A", {R"({"ret":"3"})"});
    pay.Answer("B", {R"({"ret":"1"})"});
    pay.Answer("C", {R"({"ret":"2"})"});
    for (const char* o : {"A", "B", "C"}) IosPay::AddPayInfo(pay.Address(o));
    Run(3 * IosPay::kRetrySeconds + 1);
    EXPECT_GE(pay.Calls("A"), 1);
    EXPECT_EQ(pay.Calls("B"), 1);
    EXPECT_GE(pay.Calls("C"), 1);
    EXPECT_EQ(IosPay::currIosPay->arr.size(), 2u) << "the accepted purchase leaves, the others stay";
}

TEST_F(IosPayTest, TheSixthNotYetDropsTheEntry) {
    PayServer pay;
    pay.Answer("A", {R"({"ret":"2"})"});
    IosPay::AddPayInfo(pay.Address("A"));
    Run(4 * IosPay::kRetrySeconds + 1);
    EXPECT_EQ(pay.Calls("A"), 5);
    EXPECT_EQ(IosPay::currIosPay->arr.size(), 1u);
    Run(IosPay::kRetrySeconds + 1);
    EXPECT_EQ(pay.Calls("A"), 6);
    EXPECT_TRUE(IosPay::currIosPay->arr.empty());
    Run(IosPay::kRetrySeconds);
    EXPECT_FALSE(IosPay::IsRun) << "the loop ends once the queue is empty";
    eng::Settings::Reload();
    EXPECT_TRUE(IosPay::GetIosPayConfig().arr.empty());
}

TEST_F(IosPayTest, AStoredQueueIsSentAtStartUp) {
    PayServer pay;
    pay.Answer("A", {R"({"ret":"1"})"});
    dataIosPay q;
    q.arr["k"] = {pay.Address("A"), 0};
    IosPay::SaveIosPayConfig(&q);
    eng::Settings::Reload();
    IosPay::InitDicPayInfo();
    Run(1);
    EXPECT_EQ(pay.Calls("A"), 1);
    EXPECT_TRUE(IosPay::currIosPay->arr.empty());
}

TEST_F(IosPayTest, AnUnreadableQueueIsKeptAsideBeforeItIsReplaced) {
    eng::Settings::SetString(IosPay::kStoreKey, "{not a queue");
    ASSERT_TRUE(eng::Settings::Save());
    IosPay::InitDicPayInfo();
    EXPECT_TRUE(IosPay::currIosPay->arr.empty());
    EXPECT_EQ(eng::Settings::GetString(IosPay::kUnreadableKey), "{not a queue");
}

TEST_F(IosPayTest, AStoreReportIsQueuedAsASignedConfirmation) {
    PayServer pay;
    const std::string order = "store-1&money=600";  // a field of its own must not get in
    pay.Answer(order, {R"({"ret":"1"})"});
    const std::string key(32, 'k');
    net::MessageLogic::SetPurchaseConfirmation(pay.Base(), key);
    net::ControllerServices::queuePurchaseConfirmation = [](const std::string& a) { IosPay::AddPayInfo(a); };
    net::MessageLogic::MyGameInfo.uid = 100001;

    // No separator, an order too short, a purchase that did not go through: nothing is queued.
    for (const char* report : {"6", "6_ab", "0_支付已取消"})
        net::MessageLogic::StartIPhonePayCallBack(report);
    EXPECT_TRUE(!IosPay::currIosPay || IosPay::currIosPay->arr.empty());

    net::MessageLogic::StartIPhonePayCallBack("6_" + order);
    ASSERT_TRUE(IosPay::currIosPay);
    ASSERT_EQ(IosPay::currIosPay->arr.size(), 1u);
    EXPECT_EQ(IosPay::currIosPay->arr.begin()->second.info.find(key), std::string::npos)
        << "the signing key stays out of the stored address";
    Run(1);
    EXPECT_EQ(pay.Calls(order), 1);
    const auto got = pay.Last();
    auto field = [&](const char* name) {
        auto it = got.find(name);
        return it == got.end() ? std::string("(none)") : it->second;
    };
    EXPECT_EQ(field("uid"), "100001");
    EXPECT_EQ(field("money"), "6");
    EXPECT_EQ(field("orderid"), order);
    EXPECT_EQ(field("gameid"), "0");
    EXPECT_EQ(field("ctype"), "2");
    EXPECT_EQ(got.count("money"), 1u);
    EXPECT_EQ(field("key"), eng::Md5Hex("100001"
                                        "6" +
                                        order + "0" + key));
    EXPECT_TRUE(IosPay::currIosPay->arr.empty());
    net::MessageLogic::MyGameInfo = {};
    net::MessageLogic::SetPurchaseConfirmation({}, {});
    net::ControllerServices::queuePurchaseConfirmation = nullptr;
}

}  // namespace
}  // namespace mj
