// The web purchase against a loopback shop server: what the callback is told for each kind of
// reply, and what the request carries.

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <optional>
#include <thread>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/http.h"
#include "engine/log_capture.h"
#include "engine/serve_thread.h"
#include "engine/temp_folder.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/shop/web_purchase.h"
#include "net/protocol_keys.h"

namespace mj {
namespace {

constexpr const char* kSalt = "TestSaltTestSaltTestSaltTestSalt";

// The members stand in the order of the callback's arguments, because Buy fills them by position;
// swapping two of the ints would still compile and mix up the values. The -1 defaults differ from
// the zeros that a refusal reports.
struct Answer {
    int result = -1;
    std::string text;
    int itemid = -1, count = -1, coinKind = -1, last = -1;
};

// Each purchase crosses two sides: the test thread steps the frame loop while the server thread
// answers the post. reply_ and lastBuy_ are touched by both, so every access to them takes m_.
class WebPurchaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        eng::Http::Init();
        ASSERT_TRUE(net::ProtocolKeys::Set(kSalt, 90, 1));
        Desk::InitDeskPlayer();
        server_.Post("/buy", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_);
            // Only a post whose arr0 is "1" is remembered; any other gets the same reply but
            // leaves the recorded purchase as it was.
            if (req.get_param_value("arr0") == "1") lastBuy_ = req.params;
            res.set_content(reply_, "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // so that stopping never waits on an idle connection
        // Binding comes before the thread starts, so the port is already known when the shop's
        // address is built from it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = mj_test::ServeThread(server_);
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        UseShop("http://127.0.0.1:" + std::to_string(port_) + "/buy");
    }
    void TearDown() override {
        // Stopping comes first because the join waits for the serving thread to end. The join must
        // come before the fixture goes, since the handler uses its members.
        server_.stop();
        thread_.join();
        GameConfig::ResetForTest();
        eng::SceneManager::Reset();
        eng::Http::Shutdown();
        net::ProtocolKeys::Reset();
    }
    // Puts a fresh HallURL with just this address in place of the configured one, so a test can
    // switch shops between purchases.
    static void UseShop(const std::string& url) {
        auto urls = std::make_shared<HallURL>();
        urls->URL_BuyItem = url;
        GameConfig::hallURL = std::move(urls);
    }
    void Reply(std::string body) {
        std::lock_guard lock(m_);
        reply_ = std::move(body);
    }
    std::string BuyField(const std::string& name) {
        std::lock_guard lock(m_);
        auto it = lastBuy_.find(name);
        // The marker tells a field that was not sent from one sent empty.
        return it == lastBuy_.end() ? "<absent>" : it->second;
    }
    // Buys and runs the frame loop until the answer comes (or a few seconds pass).
    static std::optional<Answer> Buy(const std::function<void(WebPurchaseCallback)>& start) {
        std::optional<Answer> got;
        start([&got](int result, const std::string& text, int itemid, int count, int kind, int last) {
            got = Answer{result, text, itemid, count, kind, last};
        });
        // Each step advances game time by one frame, and the sleep gives the server thread real
        // time to answer. Without an answer, all 300 steps run, at least 0.6 s, and the result is
        // empty. got has no lock, so the callback has to run on this thread.
        for (int i = 0; i < 300 && !got; ++i) {
            eng::Loop::Step(eng::Loop::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::string reply_;
    httplib::Params lastBuy_;
    eng::test::TempFolder data_;
};

TEST_F(WebPurchaseTest, TheCallbackTellsWhatTheServerReportsBought) {
    // The request (item 12, count 2, coin kind 1) differs from the reply (5, 4, 0) in every value,
    // so a callback that merely echoed the request would fail.
    const ShopItem entry{.Itemid = 12, .CoinType = 1};
    auto buy = [&](WebPurchaseCallback cb) { BuyItemByWeb(77, "hash", 3, entry, 2, std::move(cb)); };

    const std::string bought =
        R"({"result":"0","msg":"购买成功","arr8":{"uid":"77","tid":"5","tcount":"4","coin_type":"0"}})";
    Reply(bought);
    std::optional<Answer> a;
    {
        eng::test::LogCapture log;
        a = Buy(buy);
        // The reply's text (its start at least, however long it is) as information.
        EXPECT_EQ(log.CountAt(eng::Log::Level::Info, R"(BuyItemByWeb: {"result":"0","msg":"购买成功")"), 1u)
            << "the reply is kept in the log";
    }
    ASSERT_TRUE(a);
    EXPECT_EQ(a->result, 0);
    EXPECT_EQ(a->text, "购买成功");
    EXPECT_EQ(a->itemid, 5) << "the server's report, not the request";
    EXPECT_EQ(a->count, 4);
    EXPECT_EQ(a->coinKind, 0);
    EXPECT_EQ(a->last, 0);
    // The request carries the entry's Itemid in arr7, the count in arr8 and the entry's CoinType
    // in arr9.
    EXPECT_EQ(BuyField("arr7"), "12");
    EXPECT_EQ(BuyField("arr8"), "2");
    EXPECT_EQ(BuyField("arr9"), "1");

    // A result the server gives, such as 3, is passed on; text that is not JSON, an empty body and
    // JSON without a result all become 1000.
    const std::pair<std::string, int> refusals[] = {
        {R"({"result":"3","msg":"余额不足"})", 3}, {"not json", 1000}, {"", 1000}, {R"({"msg":"?"})", 1000}};
    for (const auto& [body, result] : refusals) {
        Reply(body);
        a = Buy(buy);
        ASSERT_TRUE(a) << body;
        EXPECT_EQ(a->result, result) << body;
        EXPECT_EQ(a->itemid, 0) << body;
        EXPECT_EQ(a->count, 0) << body;
        EXPECT_EQ(a->coinKind, 0) << body;
    }

    // A failed connection gives the same 1000 as an unreadable reply, with no text.
    UseShop("http://127.0.0.1:1/buy");  // nobody listens
    a = Buy(buy);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->result, 1000);
    EXPECT_EQ(a->text, "");
}

TEST_F(WebPurchaseTest, ByPageBuysOnlyAnEntryOfThatPage) {
    ShopConfig shop;
    shop.List.resize(1);
    shop.List[0].ShopID = 4;
    shop.List[0].ItemList.push_back(ShopItem{.Itemid = 9, .CoinType = 2});
    Reply(R"({"result":"0","msg":"","arr8":{"tid":"9","tcount":"1","coin_type":"2"}})");
    // The call names page 4 and item 9 but no coin kind; the 2 expected in arr9 can only come from
    // the entry found on that page.
    auto a = Buy([&](WebPurchaseCallback cb) { BuyItemByWeb(77, "hash", 3, &shop, 4, 9, 1, std::move(cb)); });
    ASSERT_TRUE(a);
    EXPECT_EQ(BuyField("arr9"), "2");
    // Page 5 does not exist in this shop, so the callback never runs and Buy returns empty after
    // its full wait.
    EXPECT_FALSE(Buy([&](WebPurchaseCallback cb) {
        BuyItemByWeb(77, "hash", 3, &shop, 5, 9, 1, std::move(cb));
    })) << "an entry that is not on the page is never answered";
}

// A reply of any size, and any reply text shown to the player, stays one short line of the log.
TEST_F(WebPurchaseTest, LongReplyTextsGoToTheLogCutShort) {
    const std::string tail(100000, 'x');
    const ShopItem entry{.Itemid = 12, .CoinType = 1};
    Reply(R"({"result":"0","msg":")" + tail + R"(","arr8":{"tid":"5","tcount":"4","coin_type":"0"}})");
    // One capture spans the purchase and the three messages below, so the length check at the end
    // covers them all.
    eng::test::LogCapture log;
    const auto a = Buy([&](WebPurchaseCallback cb) { BuyItemByWeb(77, "hash", 3, entry, 2, std::move(cb)); });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, tail) << "the player still gets the whole text";
    rewards::ShowModal(tail);
    rewards::ShowTip(tail, 1.0f);
    rewards::ShowToast(tail, 1);
    // Each pattern ends with the first character of the logged text, so a match shows that the
    // start of the text was kept, and the count that it was logged once.
    for (const char* where :
         {"BuyItemByWeb: {", "Rewards.ShowModal: x", "Rewards.ShowTip: x", "Rewards.ShowToast: x"})
        EXPECT_EQ(log.Count(where), 1u) << where;
    // The limit is twice the excerpt size, which leaves room for what a line holds besides the
    // excerpt.
    for (const auto& line : log.lines())
        EXPECT_LT(line.size(), 2 * eng::Log::kExcerptBytes) << line.substr(0, 80);
}

}  // namespace
}  // namespace mj
