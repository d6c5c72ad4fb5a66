// The configuration sync against a configuration server on loopback.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "data_fixture.h"
#include "engine/core/component.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/serve_thread.h"

namespace mj::test {
namespace {

struct Host : eng::Component {};

class SyncTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        server_.Get("/check", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            checkQueries_.push_back(req.params);
            res.set_content(control_, "text/plain");
        });
        server_.Get("/version", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(versionFile_, "text/xml");
        });
        server_.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            const auto fid = req.get_param_value("fid");
            fetched_.push_back(fid);
            auto it = files_.find(fid);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "text/xml");
        });
        // Workers enough that the server never makes a transfer wait, and no idle connection
        // holding one: what the server sees running is what the client runs.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_.set_keep_alive_max_count(1);
        port_ = server_.Start();
        eng::Http::Init();
        host_ = eng::Node::Create("MessageLogic")->AddComponent<Host>();
        base_ = "http://127.0.0.1:" + std::to_string(port_);
        SetControl("{base}/version|||||||||||");
        WriteLocalVersionFile(3);
    }
    void TearDown() override {
        eng::Http::Shutdown();
        server_.Stop();
        DataTest::TearDown();
    }

    std::string Fill(std::string s) const {
        for (auto at = s.find("{base}"); at != std::string::npos; at = s.find("{base}"))
            s.replace(at, 6, base_);
        return s;
    }
    void SetControl(std::string line) {
        std::lock_guard lock(mutex_);
        control_ = Fill(std::move(line));
    }
    // A version file over the given (fn, ver, fid) entries with one mirror.
    void SetVersionFile(int ver, const std::vector<std::tuple<std::string, int, std::string>>& files) {
        std::string list;
        for (const auto& [fn, v, fid] : files) {
            list += "<f fn=\"" + fn + "\" ver=\"" + std::to_string(v) + "\" fid=\"" + fid + "\" />";
        }
        std::lock_guard lock(mutex_);
        versionFile_ = Fill("<root ver=\"" + std::to_string(ver) +
                            "\" check=\"{base}/check\"><url><u url=\"{base}/file\" />"
                            "</url><list>" +
                            list + "</list></root>");
    }
    void ServeFile(const std::string& fid, std::string text) {
        std::lock_guard lock(mutex_);
        files_[fid] = std::move(text);
    }
    void WriteLocalVersionFile(int ver) {
        ASSERT_TRUE(ConfigManage::SaveFile(
            GameConfig::GameconfigverFile,
            Fill("<root ver=\"" + std::to_string(ver) + "\" check=\"{base}/check\" />")));
    }

    // Runs the sync to its end (bounded by wall time) and gives its result.
    std::optional<int> RunSync() {
        std::optional<int> result;
        int calls = 0;
        ConfigManage::ALlConfigCheck(*host_, [&](int r, int arg) {
            result = r;
            ++calls;
            EXPECT_EQ(arg, 2);
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!result && std::chrono::steady_clock::now() < until) {
            eng::Loop::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 10; ++i) eng::Loop::Step();  // nothing may call back twice
        EXPECT_LE(calls, 1);
        return result;
    }
    [[nodiscard]] std::string StoredText(std::string_view path) const {
        return eng::ReadFile(Stored(path)).value_or("<missing>");
    }

    mj_test::LoopbackServer server_;
    int port_ = 0;
    std::string base_;
    Host* host_ = nullptr;
    std::mutex mutex_;
    std::string control_, versionFile_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> fetched_;
    std::vector<httplib::Params> checkQueries_;
};

const std::string kNewShop =
    "<ShopConfig><List><ShopType><ShopID>7</ShopID><Cointype>0</Cointype></ShopType></List></ShopConfig>"
    "<root ver=\"9\" />";

TEST_F(SyncTest, FetchesChangedFilesAndThenKeepsTheVersionFile) {
    SetControl("{base}/version|1|0|5|1001,1002||||0|||");
    GameConfig::GameChannel = "渠道 a&b=c";
    // The shop changed on the server; the item list is what the client already holds (marker 1).
    SetVersionFile(4, {{"game/shop", 9, "shop"}, {"game/srcitem", 1, "items"}});
    ServeFile("shop", kNewShop);

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_EQ(fetched_, (std::vector<std::string>{"shop"}));
    EXPECT_EQ(StoredText("game/shop"), kNewShop);
    EXPECT_EQ(ConfigManage::GetConfigVer("game/shop"), 9);
    EXPECT_NE(StoredText(GameConfig::GameconfigverFile).find("ver=\"4\""), std::string::npos);
    EXPECT_FALSE(ConfigManage::hasDownError);

    // Switches go on for any non-empty field, "0" included; numbers are read.
    EXPECT_EQ(GameConfig::LoginSelEnable, 1);
    EXPECT_EQ(GameConfig::TicketExchangeEnable, 1);
    EXPECT_EQ(GameConfig::TicketExchangeLimitGameNum, 5);
    EXPECT_EQ(GameConfig::PayChannelList, (std::vector<int>{1001, 1002}));
    EXPECT_EQ(GameConfig::FreeCoinEnable, 1);
    EXPECT_EQ(GameConfig::RankEnable, 0);

    // The query reached the server as sent: every value encoded.
    ASSERT_FALSE(checkQueries_.empty());
    const auto& q = checkQueries_.front();
    EXPECT_EQ(q.find("channel")->second, "渠道 a&b=c");
    EXPECT_EQ(q.find("ver")->second, "3");
    EXPECT_EQ(q.find("fid")->second, "0");
}

TEST_F(SyncTest, AFetchThatFailsOrIsNotXmlKeepsTheOldVersionFile) {
    const std::string before = StoredText(GameConfig::GameconfigverFile);
    SetVersionFile(4, {{"game/shop", 9, "broken"}, {"game/task", 9, "absent"}, {"game/vipinfo", 9, "tiny"}});
    ServeFile("broken", "<ShopConfig><List></ShopConfig>");
    ServeFile("tiny", "ok");  // too short to be a file: neither saved nor a failure

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_TRUE(ConfigManage::hasDownError);
    EXPECT_FALSE(std::filesystem::exists(Stored("game/shop")));
    EXPECT_FALSE(std::filesystem::exists(Stored("game/vipinfo")));
    EXPECT_EQ(StoredText(GameConfig::GameconfigverFile), before);
    // The built-in shop is still what loads.
    ASSERT_TRUE(GameConfig::ShopList());
    EXPECT_TRUE(ShopConfig::GetShopItemByID(1));
}

TEST_F(SyncTest, NamesThatLeaveTheStoreOrHoldLoginsAreRefused) {
    SetVersionFile(
        4, {{"../outside", 9, "evil"}, {"account/Account.xml", 9, "evil"}, {"preferences.json", 9, "evil"}});
    ServeFile("evil", "<AccountListInfo><x>1</x></AccountListInfo>");

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_TRUE(fetched_.empty());
    EXPECT_TRUE(ConfigManage::hasDownError);
    EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "outside"));
    EXPECT_FALSE(std::filesystem::exists(Stored("account/Account.xml")));
    EXPECT_FALSE(std::filesystem::exists(Stored("preferences.json")));
}

TEST_F(SyncTest, AFailedSaveCountsAsAFailedFetch) {
    SetVersionFile(4, {{"game/shop", 9, "shop"}});
    ServeFile("shop", kNewShop);
    std::filesystem::create_directories(Stored("game/shop/blocked"));  // a folder where the file goes

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_TRUE(ConfigManage::hasDownError);
    EXPECT_EQ(StoredText(GameConfig::GameconfigverFile).find("ver=\"4\""), std::string::npos);
}

TEST_F(SyncTest, AnUnreadableVersionFileFailsAndIsNotKept) {
    {
        std::lock_guard lock(mutex_);
        versionFile_ = "<root ver=\"4\"><list><f fn=\"game/shop\" ver=\"x\" fid=\"a\" /></list>";
    }
    EXPECT_EQ(RunSync(), SyncResult::kFailed);
    EXPECT_TRUE(ConfigManage::MainText.empty());
    EXPECT_TRUE(fetched_.empty());
}

TEST_F(SyncTest, ControlLineOutcomes) {
    SetControl("");
    EXPECT_EQ(RunSync(), SyncResult::kNoVersionFile);
    EXPECT_EQ(GameConfig::FreeCoinEnable, 0);

    SetControl("{base}/version|||x");
    EXPECT_EQ(RunSync(), SyncResult::kFailed);

    // A version file that lists nothing: done at once, and it becomes the local one.
    SetControl("{base}/version");
    SetVersionFile(6, {});
    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_NE(StoredText(GameConfig::GameconfigverFile).find("ver=\"6\""), std::string::npos);
}

TEST_F(SyncTest, WhiteSpaceAroundAddressesAndFieldsIsNotPartOfThem) {
    // A check address, a control line ending in a line break, a version-file address and a mirror
    // with spaces around them, as servers and hand edits leave them.
    ASSERT_TRUE(ConfigManage::SaveFile(GameConfig::GameconfigverFile,
                                       Fill("<root ver=\"3\" check=\" {base}/check\n\" />")));
    SetControl("{base}/version \t|1|1|5\r\n");
    SetVersionFile(4, {{"game/shop", 9, "shop"}});
    {
        std::lock_guard lock(mutex_);
        const auto at = versionFile_.find("/file\"");
        versionFile_.replace(at, 6, "/file \r\n\"");
    }
    ServeFile("shop", kNewShop);

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_EQ(GameConfig::TicketExchangeLimitGameNum, 5);
    EXPECT_EQ(fetched_, (std::vector<std::string>{"shop"}));
    EXPECT_FALSE(ConfigManage::hasDownError);
    EXPECT_EQ(StoredText("game/shop"), kNewShop);

    // A field of white space alone is empty: it switches nothing on.
    SetControl("{base}/version|||||||||| |\r\n");
    EXPECT_EQ(RunSync(), SyncResult::kDone);
    EXPECT_EQ(GameConfig::CommentEnable, 0);
    EXPECT_EQ(GameConfig::InsertEnable, 0);
}

TEST_F(SyncTest, ManyFilesRunAFewTransfersAtOnceAndAnOversizedOneFailsAlone) {
    // Forty changed files from a mirror that holds each file's replies until a while after its
    // first request, long enough that the file's later tries come due while the first still runs.
    // A held reply counts as running at the server until it is answered, and no try of a file is
    // answered before every try of it held there is let go: so none the client has stopped after
    // an answer is still counted there, and what runs there runs at the client too.
    constexpr int kFiles = 40;
    constexpr int kCap = 4;
    const std::string oversized = "f7";
    struct Seen {
        std::mutex mutex;
        std::condition_variable letGo;
        int running = 0, most = 0;
        std::map<std::string, int> asked, held;
        std::map<std::string, std::chrono::steady_clock::time_point> answerAt;
    };
    auto seen = std::make_shared<Seen>();  // the server's threads may outlive the test's body
    server_.Get("/held", [seen, oversized](const httplib::Request& req, httplib::Response& res) {
        const std::string fid = req.get_param_value("fid");
        std::unique_lock lock(seen->mutex);
        seen->most = std::max(seen->most, ++seen->running);
        ++seen->asked[fid];
        if (fid == oversized) {
            --seen->running;
            lock.unlock();
            res.set_content(std::string(eng::HttpLimit::kConfigFile + 1024, ' ') + "<a/><root ver=\"2\" />",
                            "text/xml");
            return;
        }
        const auto at =
            seen->answerAt.try_emplace(fid, std::chrono::steady_clock::now() + std::chrono::milliseconds(150))
                .first->second;
        ++seen->held[fid];
        seen->letGo.wait_until(lock, at, [] { return false; });
        --seen->held[fid];
        seen->letGo.notify_all();
        seen->letGo.wait(lock, [&] { return seen->held[fid] == 0; });
        --seen->running;
        lock.unlock();
        res.set_content("<a>" + fid + "</a><root ver=\"2\" />", "text/xml");
    });
    std::string list;
    for (int i = 0; i < kFiles; ++i)
        list += "<f fn=\"game/f" + std::to_string(i) + "\" ver=\"2\" fid=\"f" + std::to_string(i) + "\" />";
    {
        std::lock_guard lock(mutex_);
        versionFile_ =
            Fill("<root ver=\"4\" check=\"{base}/check\"><url><u url=\"{base}/held\" /></url><list>" + list +
                 "</list></root>");
    }
    const std::string before = StoredText(GameConfig::GameconfigverFile);

    EXPECT_EQ(RunSync(), SyncResult::kDone);
    std::lock_guard lock(seen->mutex);
    EXPECT_LE(seen->most, kCap);
    EXPECT_GT(seen->most, 1) << "the files overlap";
    int later = 0;
    for (const auto& [fid, n] : seen->asked) later += fid != oversized && n > 1;
    EXPECT_GT(later, 0) << "later tries came due while files were held";
    // The oversized file failed on each try it had, one after another; every other landed.
    EXPECT_GE(seen->asked[oversized], 1);
    EXPECT_LE(seen->asked[oversized], 5);
    EXPECT_FALSE(std::filesystem::exists(Stored("game/" + oversized)));
    for (int i = 0; i < kFiles; ++i) {
        const std::string fid = "f" + std::to_string(i);
        if (fid == oversized) continue;
        EXPECT_EQ(StoredText("game/" + fid), "<a>" + fid + "</a><root ver=\"2\" />");
    }
    EXPECT_TRUE(ConfigManage::hasDownError);
    EXPECT_EQ(StoredText(GameConfig::GameconfigverFile), before);
}

TEST_F(SyncTest, LocalVersionBelowZeroAsksNothing) {
    WriteLocalVersionFile(-1);
    EXPECT_EQ(RunSync(), SyncResult::kBadLocalVersion);
    EXPECT_TRUE(checkQueries_.empty());
}

TEST_F(SyncTest, AnUnreachableCheckAddressFails) {
    ASSERT_TRUE(ConfigManage::SaveFile(GameConfig::GameconfigverFile,
                                       "<root ver=\"1\" check=\"http://127.0.0.1:1/check\" />"));
    EXPECT_EQ(RunSync(), SyncResult::kFailed);
}

TEST_F(DataTest, MarkersAndStoredCopies) {
    // A damaged marker is version 0; a marker at the very start is no marker.
    ASSERT_TRUE(ConfigManage::SaveFile("game/task", "<TaskConfig /><root ver=\"x\" />"));
    EXPECT_EQ(ConfigManage::GetConfigVer("game/task"), 0);
    ASSERT_TRUE(ConfigManage::SaveFile("game/task", "<root ver=\"7\" />"));
    EXPECT_EQ(ConfigManage::GetConfigVer("game/task"), 0);
    ASSERT_TRUE(ConfigManage::SaveFile("game/task", "<TaskConfig /><root ver=\"7\" />"));
    EXPECT_EQ(ConfigManage::GetConfigVer("game/task"), 7);
    EXPECT_EQ(ConfigManage::GetConfigVer("game/nothing"), 0);

    // A stored file that cannot be read gives the built-in copy.
    std::filesystem::create_directories(Stored("game/vipinfo"));
    auto text = ConfigManage::ReadConfig("game/vipinfo");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("<VipConfig>"), std::string::npos);

    // The cache holds a text until it is cleared.
    EXPECT_TRUE(ConfigManage::GetConfigInfo("game/task"));
    std::filesystem::remove(Stored("game/task"));
    EXPECT_EQ(ConfigManage::GetConfigInfo("game/task"),
              std::optional<std::string>("<TaskConfig /><root ver=\"7\" />"));
    ConfigManage::ClearConfigInfo();
    EXPECT_NE(ConfigManage::GetConfigInfo("game/task")->find("TaskList1"), std::string::npos);
}

}  // namespace
}  // namespace mj::test
