// The web floor's rules that need no server of its own: the saved-accounts file, check values,
// the signed API's form, and replies that fail or cannot be read, served by a small local server.

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/io/md5.h"
#include "engine/io/resources.h"
#include "engine/log_capture.h"
#include "engine/serve_thread.h"
#include "engine/step_loop.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "web/account.h"
#include "web/api_www.h"
#include "web/award.h"
#include "web/game_www.h"
#include "web/pictures.h"
#include "web/regest.h"
#include "web/web_link.h"

namespace {

namespace fs = std::filesystem;
using namespace mj;
using namespace mj::web;

// The key SetUp installs for every test here. Expected check values are recomputed in the tests
// with this same text, so changing it changes both sides together.
constexpr const char* kSalt = "abcdefghijklmnopqrstuvwxyz012345";

// Replies arrive through the loop, so a test has to step it rather than sleep. False means the
// wait ran out with the condition still unmet, which is why callers wrap the call in ASSERT_TRUE
// before reading a result.
template <class F>
bool RunUntil(F done) {
    return eng::test::StepUntil(done, 500, std::chrono::milliseconds(5));
}

// The result the local lookup of a relative name gives, once it has come.
std::optional<int> LocalResult(const std::string& path) {
    // Stays empty when no answer comes before RunUntil gives up. An empty optional equals neither
    // 0 nor 1, so a lost answer fails the callers' comparisons instead of passing as a result.
    std::optional<int> got;
    (void)Pictures::GetTextureFromLocal(path, [&](int r, Picture) { got = r; });
    (void)RunUntil([&] { return got.has_value(); });
    return got;
}

// Gives each test its own data folder, key and running server, with the hall's addresses pointing
// at that server. A test sets reply_, makes a client call and steps the loop until the callback
// has run; posts_ then tells how many requests really went out. Much of what it touches is static
// state of the program, so whatever a test sets there has to be undone in the test or in TearDown.
class WebRules : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files, and
        // the removal clears what an aborted run with the same id may have left.
        dir_ = fs::temp_directory_path() / ("mj-web-rules-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        eng::DataDir::Set(dir_);
        ASSERT_TRUE(net::ProtocolKeys::Set(kSalt, 7, 0));
        Account::ResetForTest();
        Desk::InitDeskPlayer();
        eng::Http::Init();
        // One request per connection, so no idle kept-alive connection occupies the server when
        // TearDown stops it.
        server_.set_keep_alive_max_count(1);
        // The port is known once the server has started, and the addresses below are built from
        // it, so this has to come first.
        port_ = server_.Start();
        HallURL urls;
        const std::string base = "http://127.0.0.1:" + std::to_string(port_);
        // These five services share one route because each test makes one kind of call at a time
        // and puts the matching text in reply_. The API has a prefix of its own with no route
        // behind it until a test adds one.
        urls.URL_TaskInfo = base + "/reply";
        urls.URL_PrizeInfo = base + "/reply";
        urls.REG_UPDATE_URL = base + "/reply";
        urls.URL_AUTOREGEST_INFO = base + "/reply";
        urls.REG_URL = base + "/reply";
        urls.URL_API = base + "/api";
        // The addresses are shared as a const object. A test that needs another address copies the
        // struct, changes the copy and puts a new pointer here, as
        // AFailedTransferOrCacheWriteStillReportsOnce does.
        GameConfig::hallURL = std::make_shared<const HallURL>(urls);
        server_.Get("/pic", [](const httplib::Request&, httplib::Response& res) {
            eng::Image img{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 200)};
            res.set_content(img.EncodePng().value_or(""), "image/png");
        });
        // Runs on the server's side and reads reply_ when the request arrives, not when the test
        // asks. Set reply_ before the call and leave it alone until the callback has come.
        server_.Post("/reply", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts_;
            lastForm_ = req.params;
            res.set_content(reply_, "application/json");
        });
    }
    void TearDown() override {
        // A test's lobby is a local of the test body and no longer exists at this point, so the
        // pointer is cleared before anything else here can run code that uses it.
        WebLink::Lobby = nullptr;
        GameWWW::LibaoVal.reset();
        // Done while the server, the HTTP layer and the key still exist, so that a task of the
        // controller does not outlive what it works with.
        eng::SceneManager::Reset();  // a controller a test made, with its tasks
        server_.Stop();
        eng::Http::Shutdown();
        net::ProtocolKeys::Reset();
        GameConfig::hallURL.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    mj_test::LoopbackServer server_;
    int port_ = 0;
    std::string reply_;
    int posts_ = 0;
    std::multimap<std::string, std::string> lastForm_;
};

// The default password has the 32 characters of a hash, so saving takes it as already hashed.
// Passing a shorter one, such as "abc123", makes an entry that still holds typed text.
AccountInfo Entry(std::int32_t uid, std::string pwd = std::string(32, 'a')) {
    AccountInfo a;
    a.uid = uid;
    a.userid = "u" + std::to_string(uid);
    a.pwd = std::move(pwd);
    return a;
}

TEST_F(WebRules, SavingPutsTheLoginFirstHashesTypedPasswordsAndKeepsTheFileOwnerOnly) {
    const std::string path = GameConfig::AccountDataPath();
    AccountListInfo& list = Account::AccountList;
    // The account that logs in stands in the middle: 7, 5, 9 must become 5, 7, 9, with the others
    // keeping their order. Its entry is found by uid, and the login's name and password replace
    // "u5" and "abc123".
    list.AccountList = {Entry(7), Entry(5, "abc123"), Entry(9)};
    MyInifo me;
    me.uid = 5;
    me.userid = "five";
    me.pwd = "typed!";
    ASSERT_TRUE(Account::SaveAccountList(path, list, &me));
    ASSERT_EQ(list.AccountList.size(), 3u);
    EXPECT_EQ(list.AccountList[0].userid, "five");
    EXPECT_EQ(list.AccountList[1].uid, 7);
    EXPECT_EQ(list.AccountList[2].uid, 9);
    EXPECT_EQ(list.AccountList[0].pwd, eng::Md5Hex(std::string("typed!") + kSalt));
    // The current account is a pointer into the list itself, not a copy, so it goes by the list's
    // present contents and may turn stale when the list is changed.
    EXPECT_EQ(Account::CurAccount(), &list.AccountList[0]);
    EXPECT_EQ(&list, &net::MessageLogic::AccountList) << "the web floor writes the controller's own list";
    // Masks out the owner's bits: whatever the owner may do, group and others must have no
    // permission at all on a file that holds password hashes.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);

    const auto back = Account::ReadeAccountList(path);
    ASSERT_TRUE(back);
    // Reading the file again shows that what went to disk is in hash form too, not just the list
    // in memory.
    for (const auto& a : back->AccountList) EXPECT_EQ(a.pwd.size(), 32u);
}

TEST_F(WebRules, AFirstSaveOfARunThatSkippedTheFileKeepsTheSavedAccounts) {
    const std::string path = GameConfig::AccountDataPath();
    AccountListInfo old;
    // These two exist on disk alone; the list in memory has not been loaded. The save has to merge
    // them in, giving 13, 11, 12. Writing the memory list as it stands would leave 13 by itself
    // and lose the other accounts.
    old.AccountList = {Entry(11), Entry(12)};
    ASSERT_TRUE(eng::ReplaceFile(path, eng::ToJson(old)));
    MyInifo me;
    me.uid = 13;
    me.pwd = std::string(32, 'b');
    ASSERT_TRUE(Account::SaveAccountList(path, Account::AccountList, &me));
    const auto back = Account::ReadeAccountList(path);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->AccountList.size(), 3u);
    EXPECT_EQ(back->AccountList[0].uid, 13);
    EXPECT_EQ(back->AccountList[1].uid, 11);
}

TEST_F(WebRules, TheLookupSkipsAFileWhoseFirstEntryIsBlankOrNotJson) {
    const std::string path = GameConfig::AccountDataPath();
    // The name starts with a marker value, so the loop can show that a failed lookup leaves the
    // caller's variable as it was.
    std::string user = "keep", pwd, nick;
    std::int32_t sp = 0, game = 0;
    for (const std::string& text :
         {std::string(R"({"AccountList":[{"userid":"","pwd":""}]})"), std::string("<x/>")}) {
        ASSERT_TRUE(eng::ReplaceFile(path, text));
        EXPECT_FALSE(
            Account::GetUserInfoFromPubpath_Local(path, Account::AccountList, user, pwd, nick, sp, game));
        EXPECT_EQ(user, "keep");
    }
    // An entry counts as blank when both its name and its password are empty. Here the name is
    // empty but the password is "x1", so the lookup succeeds and hands the password out.
    ASSERT_TRUE(eng::ReplaceFile(path, R"({"AccountList":[{"userid":"","pwd":"x1"}]})"));
    EXPECT_TRUE(Account::GetUserInfoFromPubpath_Local(path, Account::AccountList, user, pwd, nick, sp, game));
    EXPECT_EQ(pwd, "x1");
}

TEST_F(WebRules, ADamagedAccountsFileIsKeptAsideAndItsTextStaysOutOfTheLog) {
    const std::string path = GameConfig::AccountDataPath();
    const std::string hash = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
    // The text breaks off after the password, so the parser has already passed the hash when it
    // fails. An error message that quoted the surrounding input would therefore carry it.
    const std::string damaged = R"({"AccountList":[{"userid":"a","pwd":")" + hash + R"(",)";
    ASSERT_TRUE(eng::ReplaceFile(path, damaged));
    eng::test::LogCapture log;
    EXPECT_FALSE(Account::ReadeAccountList(path));
    // Searches for the first eight characters, not the whole hash, so that a log line quoting a
    // shortened piece is caught as well.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(hash.substr(0, 8)), std::string::npos) << line;
    EXPECT_EQ(eng::ReadFile(path + ".damaged"), damaged) << "kept aside as it was";
    // The file was moved aside, not copied. The save below thus finds nothing at the path and has
    // no reason to write over the damaged copy.
    EXPECT_FALSE(fs::exists(path));

    MyInifo me;
    me.uid = 21;
    me.pwd = std::string(32, 'b');
    ASSERT_TRUE(Account::SaveAccountList(path, Account::AccountList, &me));
    EXPECT_EQ(eng::ReadFile(path + ".damaged"), damaged) << "the next save leaves the damaged copy alone";
}

TEST_F(WebRules, TheArrCheckValueCoversTheSixTextsInOrder) {
    // The server time is part of the check value, so it is pinned to a known number. It is static,
    // and is put back to 0 before the first ASSERT so that a failure cannot leave it set for later
    // tests.
    net::MessageLogic::Time_Server = 360;
    const std::string h(32, 'c');
    const auto f = ArrEnvelope("2", 501, 5, h);
    net::MessageLogic::Time_Server = 0;
    ASSERT_EQ(f.size(), 7u);
    EXPECT_EQ(f[5].second, "360");
    EXPECT_EQ(f[6].first, "arr6");
    // The texts are joined with no separator: "2", "501" and "5" give "25015", then come the
    // password hash, the platform code, the time and the key. The check value itself is the
    // seventh field and follows the six it covers.
    EXPECT_EQ(f[6].second,
              eng::Md5Hex("25015" + h + std::to_string(GameConfig::PlatformCode) + "360" + kSalt));
}

TEST_F(WebRules, TheApiFormAddsItsFieldsAfterTheCallersAndRefusesAClash) {
    // Distinct values for every identity field, so that a field taken from the wrong source or a
    // check value over the wrong order shows.
    auto config = std::make_shared<GameConfigXML>();
    // The configuration is shared and static like the server time; both are put back before the
    // first ASSERT below.
    config->GameId = 31;
    GameConfig::configxml = config;
    GameConfig::GameChannel = "57";
    GameConfig::GameChannelVer = "3";
    Desk::Me().m_Uid = 4242;
    net::MessageLogic::Time_Server = 1700000123;
    const auto form = ApiWWW::Form("Ad", "getConf", {{"boxid", "4"}});
    net::MessageLogic::Time_Server = 0;
    GameConfig::configxml.reset();
    ASSERT_TRUE(form);
    const std::string mach = std::to_string(GameConfig::PlatformCode);
    // The check covers module, method, mach, gid, pid, tnow and the key, in that order, which
    // differs from the order of the fields. The uid, the ver and the caller's own boxid are sent
    // but not covered. Comparing the whole form also catches a field too many.
    const eng::HttpFields expected{
        {"boxid", "4"},
        {"uid", "4242"},
        {"gid", "31"},
        {"pid", "57"},
        {"ver", "3"},
        {"mach", mach},
        {"tnow", "1700000123"},
        {"chk", eng::Md5Hex("AdgetConf" + mach + "31" + "57" + "1700000123" + kSalt)}};
    EXPECT_EQ(*form, expected);
    // A caller may not supply a name the form fills in itself. Form then returns nothing, and
    // request returns false without needing a callback.
    EXPECT_FALSE(ApiWWW::Form("Ad", "getConf", {{"uid", "1"}}));
    EXPECT_FALSE(ApiWWW::request("Ad", "getConf", {{"chk", "1"}}, {}, nullptr));
}

TEST_F(WebRules, AnApiReplyThatIsNotAnObjectIsAFailure) {
    server_.Post(R"(/api/.*)", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(reply_, "application/json");
    });
    struct Case {
        const char* reply;
        int status;
        std::optional<std::string> msg;
    };
    // "null", "[]" and "7" are valid JSON, so parsing alone would let them through; not being
    // objects, they give status 1 with the unknown-error text. An empty object is a success, since
    // a missing status reads as 0 and a missing msg stays unset.
    for (const Case& c : {Case{"null", 1, ApiWWW::kUnknownError}, Case{"[]", 1, ApiWWW::kUnknownError},
                          Case{"7", 1, ApiWWW::kUnknownError}, Case{"{}", 0, std::nullopt},
                          Case{R"({"status":3,"msg":"x"})", 3, "x"}}) {
        reply_ = c.reply;
        std::optional<std::pair<int, std::optional<std::string>>> got;
        std::string text;
        ASSERT_TRUE(ApiWWW::request(
            "Ad", "getConf", {}, {},
            [&](int status, const std::optional<std::string>& msg, const std::any&, const std::string& data) {
                got.emplace(status, msg);
                text = data;
            }));
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); })) << c.reply;
        EXPECT_EQ(got->first, c.status) << c.reply;
        EXPECT_EQ(got->second, c.msg) << c.reply;
        // The callback gets the raw reply text in the failure cases too.
        EXPECT_EQ(text, c.reply);
    }
}

TEST_F(WebRules, UnreadableRepliesStillReachTheCallbackAsLocalFailures) {
    struct Case {
        const char* reply;
        int result;
    };
    // The player holds task 12; only an accepted reply with a readable state may move it.
    struct TaskCase {
        const char* reply;
        int result;
        int state;
    };
    // An accepted result is not enough: with "0" and an empty arr8 the new state cannot be read,
    // so the call reports 1000 and the task stays at 0. A refusal is passed on with the server's
    // own code, 4, although its arr8 is readable. The last case alone moves task 12 to state 1.
    for (const TaskCase c :
         {TaskCase{"", 1000, 0}, TaskCase{"not json", 1000, 0}, TaskCase{R"({"result":"x"})", 1000, 0},
          TaskCase{R"({"result":"0","arr7":"12","arr8":""})", 1000, 0},
          TaskCase{R"({"result":"4","arr7":"12","arr8":"1"})", 4, 0},
          TaskCase{R"({"result":"0","arr7":"12","arr8":"1"})", 0, 1}}) {
        // The task is put back for each round, so a state moved by one case cannot hide what the
        // next one does.
        Desk::Me().Task.TaskList = {PTask{12, 0}};
        reply_ = c.reply;
        std::optional<int> got;
        GameWWW::SetTaskInfo(1, std::string(32, 'd'), 0, 12, 1,
                             [&](int r, const std::string&, int, int) { got = r; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); })) << c.reply;
        EXPECT_EQ(*got, c.result) << c.reply;
        EXPECT_EQ(Desk::Me().Task.GetTaskState(12), c.state) << c.reply;
    }

    // A prize reply with an empty value is reported too: a king-hu prize, which reads it, as a
    // failure (the VIP and login prizes' cases are in PrizesTheServerGrantedCountWhateverTheirValue).
    for (const Case c : {Case{R"({"result":"0","arr7":"2","arr8":""})", 1000}, Case{"", 1000}}) {
        reply_ = c.reply;
        std::optional<int> got;
        GameWWW::GetPrize(1, std::string(32, 'd'), 0, 1, 1,
                          [&](int r, const std::string&, int, int) { got = r; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); })) << c.reply;
        EXPECT_EQ(*got, c.result) << c.reply;
    }

    // A ready upload form: the reply's own code and name, or a local failure.
    for (const auto& [reply, result, name] :
         {std::tuple{R"({"ret":3,"name":"v1"})", 3, "v1"}, std::tuple{"oops", 1000, ""}}) {
        reply_ = reply;
        std::optional<std::pair<int, std::string>> up;
        // The upload takes its address as an argument, so any address that answers with reply_
        // will do here.
        Pictures::IEUpLoadFile(GameConfig::Urls().URL_TaskInfo, {{"uid", "1"}},
                               [&](int r, const std::string& n) { up.emplace(r, n); });
        ASSERT_TRUE(RunUntil([&] { return up.has_value(); })) << reply;
        EXPECT_EQ(*up, std::pair(result, std::string(name))) << reply;
    }

    reply_ = R"({"result":"0","arr1":"1"})";  // an edit reply without arr8
    std::optional<int> edited;
    Regest::EditUinfo(EditType::kNick, 1, 0, "pw", "nick",
                      [&](int r, int, int, const std::string&, const std::string&) { edited = r; });
    ASSERT_TRUE(RunUntil([&] { return edited.has_value(); }));
    // Leaving out arr8 does not undo an edit the server accepted, unlike the task reply above,
    // where an unreadable arr8 makes the call a failure.
    EXPECT_EQ(*edited, 0);
}

// The VIP and login prizes do not read arr8: a granted one counts with an empty or odd value,
// and every reply is reported so that the busy tip comes down.
TEST_F(WebRules, PrizesTheServerGrantedCountWhateverTheirValue) {
    // The lobby as the login prize reaches it: which mode of the gift-pack form was asked for.
    struct Lobby : LobbyServices {
        // Modes are collected in a list, so a form opened twice for one reply shows up as well as
        // one not opened.
        std::vector<int> packs;
        void ShowWaitTip(const std::string&) override {}
        void HideWaitTip() override {}
        void ShowMessageBox(const std::string&, std::function<void(int)>) override {}
        void ShowSuccessTip(const std::string&, int) override {}
        void DoTask2Server(int, int) override {}
        void ShowLibao(const Json_GetPrize_LoginPrize&, int mode, std::function<void(int)>) override {
            packs.push_back(mode);
        }
        void ShowLoginAds() override {}
        void PayBuyItem(const Login_InputInfo&) override {}
    } lobby;
    WebLink::Lobby = &lobby;
    GameWWW::LibaoVal.reset();

    // Mode 0 is a real mode of the form, the one the login prize uses, so "no form" needs a value
    // outside the modes.
    constexpr int kNoPack = -1;
    struct Case {
        const char* reply;
        int result, vipLeft, kingHuLeft, pack;
    } const cases[] = {
        {R"({"result":"0","arr7":"1","arr8":""})", 0, 1, 2, kNoPack},
        {R"({"result":"0","arr7":"1","arr8":"x"})", 0, 0, 2, kNoPack},
        {R"({"result":"0","arr7":"2","arr8":"x"})", 1000, 0, 2, kNoPack},
        {R"({"result":"0","arr7":"2","arr8":"7"})", 0, 0, 1, kNoPack},
        // The login prize: its list of the day's prizes goes to the gift-pack form's login mode.
        {R"({"result":"0","arr7":"3","arr8":"","arr10":[{"type":"1","val":"500","prizeid":"1","des":"金币x500"}]})",
         0, 0, 1, 0},
    };
    // The counters are set once and run on through the cases, so the order of the table matters.
    // VIP prizes go 2, 1, 0 over the first two replies. The king-hu count stays at 2 through the
    // unreadable "x" and drops to 1 with "7". The login prize touches neither.
    Desk::Me().VipPrizeCount = 2;
    Desk::Me().Kinghucount = 2;
    for (const Case& c : cases) {
        reply_ = c.reply;
        lobby.packs.clear();
        std::optional<int> got;
        GameWWW::GetPrize(1, std::string(32, 'd'), 0, 1, 1,
                          [&](int r, const std::string&, int, int) { got = r; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); })) << c.reply;
        EXPECT_EQ(*got, c.result) << c.reply;
        EXPECT_EQ(Desk::Me().VipPrizeCount, c.vipLeft) << c.reply;
        EXPECT_EQ(Desk::Me().Kinghucount, c.kingHuLeft) << c.reply;
        EXPECT_EQ(lobby.packs, c.pack == kNoPack ? std::vector<int>{} : std::vector<int>{c.pack}) << c.reply;
    }
    // The 7 comes from the arr8 of the fourth case and must survive the login prize that follows
    // it.
    EXPECT_EQ(Desk::Me().KingHuKG, 7);
    ASSERT_TRUE(GameWWW::LibaoVal && GameWWW::LibaoVal->arr10);
    EXPECT_EQ(GameWWW::LibaoVal->arr10->at(0).val, "500");
}

TEST_F(WebRules, AFailedTransferOrCacheWriteStillReportsOnce) {
    HallURL urls = *GameConfig::hallURL;
    // Port 1 of the own machine, where no service is expected to listen: the connection fails at
    // once, and the edit has to report that itself because there is no reply to read.
    urls.REG_UPDATE_URL = "http://127.0.0.1:1/closed";
    GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    std::optional<int> edited;
    Regest::EditUinfo(EditType::kNick, 1, 0, "pw", "nick",
                      [&](int r, int, int, const std::string&, const std::string&) { edited = r; });
    ASSERT_TRUE(RunUntil([&] { return edited.has_value(); }));
    EXPECT_EQ(*edited, kLocalFailure);

    // A folder where the cached file would go: the write fails, the picture still arrives.
    fs::create_directories(dir_ / "img" / "blocked.png" / "inside");
    std::optional<int> got;
    Picture shown;
    // The null return says that no picture is at hand yet; it comes through the callback. Result 0
    // with a usable picture shows that the cache is a convenience and its failure does not become
    // the caller's.
    EXPECT_EQ(Pictures::GetTexture("img/blocked.png", "http://127.0.0.1:" + std::to_string(port_) + "/pic",
                                   [&](int r, Picture p) { got = r, shown = p; }),
              nullptr);
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 16);
    // The folder in the way must still be there: saving a picture may not clear away what it finds
    // at the path.
    EXPECT_TRUE(fs::is_directory(dir_ / "img" / "blocked.png"));
}

// A PNG's signature and header chunk alone: what it declares, without the pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The length is given because the text holds null bytes, at the first of which a plain literal
    // would end. The 16 bytes are the eight of the signature, the chunk length 13 and the name
    // IHDR.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first: 8192 is 0x2000 and becomes 00 00 20 00.
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
    // Bit depth 8 and colour type 6, which is RGBA, then zeros for compression, filter and
    // interlace. Zero bytes fill the place of the checksum and some room after it, so a check that
    // accepts such a header goes by its declared sizes.
    b += std::string("\x08\x06\0\0\0", 5);
    return b + std::string(4, '\0') + std::string(64, '\0');
}

TEST_F(WebRules, PicturesAreCachedAsTheyCameAndRefusedByTheirHeaderWhenTooLarge) {
    eng::Image img{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 90)};
    // Bytes after the picture's end, which a decoder ignores and a re-encoding would drop.
    const std::string served = img.EncodePng().value_or("") + "trailing bytes as sent";
    server_.Get("/sent", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(served, "image/png");
    });
    int hugeAsks = 0;
    server_.Get("/huge", [&](const httplib::Request& req, httplib::Response& res) {
        ++hugeAsks;
        res.set_content(PngHeader(static_cast<std::uint32_t>(std::stoul(req.get_param_value("w"))),
                                  static_cast<std::uint32_t>(std::stoul(req.get_param_value("h")))),
                        "image/png");
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    std::optional<int> got;
    Pictures::GetTexture("img/sent.png", base + "/sent", [&](int r, Picture) { got = r; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 0);
    // Equality with the served bytes, trailing ones included, shows that the download itself is
    // stored and not a picture encoded anew.
    EXPECT_EQ(eng::ReadFile(dir_ / "img" / "sent.png"), served);
    EXPECT_EQ(LocalResult("img/sent.png"), 0);

    struct Case {
        std::uint32_t width, height;
        bool fits;
    };
    // Two limits are probed at their edges. A side may be 4096 but not 4097, and the area may be
    // 2048 x 2048 but not 2049 x 2049, although 2049 is well within the side limit. Decoded at
    // four bytes a pixel, 8192 x 8192 would take 256 MB, hence the refusal by header before
    // decoding.
    for (const Case& c : {Case{8192, 8192, false}, Case{4097, 1, false}, Case{2049, 2049, false},
                          Case{2048, 2048, true}, Case{4096, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(Pictures::FitsTheScreen(PngHeader(c.width, c.height)), c.fits);
        if (c.fits) continue;
        got.reset();
        // The count of earlier requests makes the names huge0, huge1 and huge2, so no case can be
        // answered by what another one left behind.
        const std::string name = "img/huge" + std::to_string(hugeAsks) + ".png";
        const std::string query = "?w=" + std::to_string(c.width) + "&h=" + std::to_string(c.height);
        Pictures::GetTexture(name, base + "/huge" + query, [&](int r, Picture) { got = r; });
        ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, 1);
        EXPECT_FALSE(fs::exists(dir_ / name)) << "nothing kept of a refused picture";
    }
    // One request for each of the three refused sizes: a refused picture is not asked for again.
    EXPECT_EQ(hugeAsks, 3);
    // A file of that kind already in the cache is refused too, not decoded at every start.
    ASSERT_TRUE(eng::ReplaceFile(dir_ / "img" / "old.png", PngHeader(8192, 8192)));
    EXPECT_EQ(LocalResult("img/old.png"), 1);
}

// A 16 x 16 picture as PNG bytes, padded with bytes a decoder ignores to `size` when given.
std::string Png16(std::size_t size = 0) {
    eng::Image img{16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 120)};
    // Encoding the same pixels gives the same bytes, which the tests rely on when they compare a
    // cached file with a fresh call. Padding can lengthen the result but does not cut it.
    std::string bytes = img.EncodePng().value_or("");
    if (bytes.size() < size) bytes.resize(size, '\0');
    return bytes;
}

TEST_F(WebRules, ACachedPictureIsDecodedOffTheLoopAndComesInALaterFrame) {
    // With the controller running, the decoding waits on a worker thread.
    ASSERT_NE(net::MessageLogic::CreateController(), nullptr);
    int asked = 0;
    server_.Get("/late", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content(Png16(), "image/png");
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    ASSERT_TRUE(eng::ReplaceFile(dir_ / "img" / "kept.png", Png16()));
    std::optional<int> got;
    Picture shown;
    EXPECT_EQ(
        Pictures::GetTexture("img/kept.png", base + "/late", [&](int r, Picture p) { got = r, shown = p; }),
        nullptr);
    EXPECT_FALSE(got) << "not decoded in the call";
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, 16);
    EXPECT_EQ(asked, 0) << "the kept copy answers";

    // A kept copy that does not decode is fetched again and replaced by what came.
    ASSERT_TRUE(eng::ReplaceFile(dir_ / "img" / "broken.png", "not a picture"));
    // The fetch counter is still 0 here, so the 1 below means that the bad copy led to exactly one
    // request.
    got.reset();
    Pictures::GetTexture("img/broken.png", base + "/late", [&](int r, Picture) { got = r; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(eng::ReadFile(dir_ / "img" / "broken.png"), Png16());

    // A kept head: its address counts as being fetched until the copy has come, so a second ask
    // meanwhile gets nothing, and the first its one answer.
    HallURL urls = *GameConfig::hallURL;
    urls.URL_USERHEAD = {base + "/late"};
    GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    ASSERT_TRUE(eng::ReplaceFile(dir_ / std::string(GameConfig::HeadDataPath) / "7_1", Png16()));
    int answers = 0, second = 0;
    // A success adds 1 and a failure 100, so the final 1 stands for a single successful answer: 2
    // would be a double answer and 100 a failure.
    EXPECT_EQ(Pictures::GetHeadImg("7_1", 7, [&](int r, Picture) { answers += r == 0 ? 1 : 100; }), nullptr);
    EXPECT_EQ(Pictures::GetHeadImg("7_1", 7, [&](int, Picture) { ++second; }), nullptr);
    EXPECT_FALSE(Pictures::MapHeadUrl.empty());
    ASSERT_TRUE(RunUntil([&] { return answers > 0; }));
    // Ten more steps after the answer give a repeated first callback, or the second one, time to
    // show itself before the counts are checked.
    for (int i = 0; i < 10; ++i) eng::Loop::Step();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(second, 0);
    // The entry must go once the head has come; otherwise later asks for this address would keep
    // getting nothing.
    EXPECT_TRUE(Pictures::MapHeadUrl.empty());
    // Still the one request made for the broken picture: the head came from its kept file.
    EXPECT_EQ(asked, 1);

    // A built-in picture is the program's own: it answers in the call.
    eng::Resources::AddRoot(fs::path(MJ_BUILD_DIR) / "assets");
    got.reset();
    // No loop step follows, so the result has to be there when the call returns, even with the
    // controller running.
    EXPECT_TRUE(Pictures::GetTextureFromLocal("ComIco/coin_3.png", [&](int r, Picture) { got = r; }));
    EXPECT_EQ(got, 0);
}

TEST_F(WebRules, PrizePicturesGoThroughThePictureRules) {
    ASSERT_NE(net::MessageLogic::CreateController(), nullptr);
    Award::mon = eng::Ref<eng::Component>(net::MessageLogic::getInstance());
    // One pixel over the side limit and a single pixel high: a valid picture that decodes, so its
    // refusal can come from the size rule alone.
    eng::Image wide{Pictures::kMaxSide + 1, 1,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(Pictures::kMaxSide + 1) * 4, 80)};
    const std::map<std::string, std::string> served = {
        {"/prize/ok.png", Png16()},
        {"/prize/none.png", Png16(Award::kNoPictureBytes)},  // the server's answer for no picture
        {"/prize/wide.png", wide.EncodePng().value_or("")},  // decodes, but wider than any screen
    };
    for (const auto& [path, bytes] : served)
        server_.Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
            // The handler keeps its own copy of the bytes, because the server runs until TearDown,
            // after the map of this test is gone.
            res.set_content(bytes, "image/png");
        });
    GameAwards::UrlPath = "http://127.0.0.1:" + std::to_string(port_) + "/prize/";
    std::vector<std::string> finished;
    auto sub = Award::eventLoadImgFinish.Subscribe([&](GameAwards& g) { finished.push_back(g.strUrlimg); });
    std::vector<std::shared_ptr<GameAwards>> awards;
    // The good picture is asked for last. The refused ones raise no event that could be waited
    // for, so the test waits for the first event and then steps on for a fixed time in case a
    // wrong one follows.
    for (const char* name : {"none.png", "wide.png", "ok.png"}) {
        auto a = std::make_shared<GameAwards>();
        a->strUrlimg = name;
        awards.push_back(a);
        Award::DownLoadAwardImg(a);
    }
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }));
    (void)eng::test::StepUntil([] { return false; }, 40, std::chrono::milliseconds(5));  // the others too
    EXPECT_EQ(finished, std::vector<std::string>{"ok.png"});
    EXPECT_FALSE(awards[0]->image);
    EXPECT_FALSE(awards[1]->image);
    ASSERT_TRUE(awards[2]->image);
    EXPECT_EQ(awards[2]->image->width, 16);
    Award::eventLoadImgFinish.Unsubscribe(sub);
    // Award::mon refers to the controller that TearDown removes, so it is let go here first.
    Award::ResetForTest();
}

TEST_F(WebRules, RegistrationRefusesAPasswordThatLooksLikeAHashAndSendsNothing) {
    std::optional<int> got;
    Regest::Reg("someone", std::string(32, 'p'), [&](Reg_Type, int r, auto&&...) { got = r; });
    // Checked without stepping the loop: the refusal has to come within the call, before any
    // request is made.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, kLocalFailure);
    EXPECT_EQ(posts_, 0);

    reply_ = "oops";  // a registration-info reply that is not JSON sends no second request
    got.reset();
    Regest::Reg("someone", "pw1234", [&](Reg_Type, int r, auto&&...) { got = r; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, kLocalFailure);
    // Registering takes two requests, the registration info and then the registration itself. The
    // count of 1 shows that it stopped after the unreadable first reply.
    EXPECT_EQ(posts_, 1);

    // A hash's length is counted in characters, as the login counts it: 32 characters of more
    // bytes would be sent by the login as they stand, and 32 bytes of fewer characters hashed.
    const std::string chinese32 = std::string(30, 'p') + "密码", bytes32 = std::string(26, 'p') + "密码";
    // The six bytes of the two Chinese characters make the difference: bytes32 is 32 bytes but 28
    // characters, and chinese32 is 32 characters but 36 bytes. Only the second is taken for a
    // hash.
    ASSERT_EQ(bytes32.size(), 32u);
    EXPECT_TRUE(Regest::TakenForAHash(chinese32));
    EXPECT_FALSE(Regest::TakenForAHash(bytes32));
    EXPECT_EQ(PasswordForm(bytes32), net::MessageLogic::PasswordForm(bytes32));
    EXPECT_EQ(PasswordForm(chinese32), chinese32);

    // Longer than a hash is no hash: the server judges it.
    got.reset();
    Regest::Reg("someone", std::string(40, 'p'), [&](Reg_Type, int r, auto&&...) { got = r; });
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    // The 40 characters pass the local check and one more request goes out. It stops there again,
    // since the reply is still unreadable.
    EXPECT_EQ(posts_, 2);
}

TEST_F(WebRules, PictureNamesThatCouldLeaveTheirFolderAreNeverFetched) {
    HallURL urls = *GameConfig::hallURL;
    // A working mirror is set, so the refusals in the loop can come only from the names.
    urls.URL_USERHEAD = {"http://127.0.0.1:" + std::to_string(port_) + "/head"};
    GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    for (const char* name : {"../evil", "a/b", "", ".."}) {
        std::optional<int> got;
        EXPECT_EQ(Pictures::GetHeadImg(name, 1, [&](int r, Picture) { got = r; }), nullptr);
        // There is no loop step before this, so a bad name is answered within the call.
        EXPECT_EQ(got, 1) << name;
    }
    std::optional<int> got;
    EXPECT_EQ(Pictures::GetTexture("../../x.png", "http://127.0.0.1:1/", [&](int r, Picture) { got = r; }),
              nullptr);
    EXPECT_EQ(got, 1);
    EXPECT_TRUE(Pictures::MapHeadUrl.empty());

    urls.URL_USERHEAD.clear();  // no mirror: the failure path, not a crash
    GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    got.reset();
    // The name is a good one this time; the failure comes from the empty list of mirrors.
    Pictures::GetHeadImg("1_1", 1, [&](int r, Picture) { got = r; });
    EXPECT_EQ(got, 1);
}

TEST_F(WebRules, CoinPicturesAreBuiltInOnly) {
    eng::Resources::AddRoot(fs::path(MJ_BUILD_DIR) / "assets");
    // A file of a coin picture's name in the data folder is not taken for one.
    const eng::Image planted{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 9)};
    ASSERT_TRUE(eng::ReplaceFile(dir_ / "ComIco" / "coin_99", planted.EncodePng().value_or("")));
    const Picture coin = Pictures::GetCoinTexture(3);
    const Picture planted99 = Pictures::GetCoinTexture(99);
    // The roots are static, so they are cleared before the first ASSERT, which could otherwise
    // leave them to later tests.
    eng::Resources::ClearRoots();
    ASSERT_TRUE(coin);
    // Wider than the planted 4 x 4 picture, so this one is the built-in coin.
    EXPECT_GT(coin->width, 4);
    EXPECT_FALSE(planted99);
}

// The checks share their codes: 0 is accepted, 1 a wrong length and 2 wrong content. A nickname's
// length counts bytes, so two Chinese characters pass as six while "abc" is too short. "9lives" is
// six bytes too, so its 2 is about content.
TEST(RegestValidators, LengthsAndContent) {
    EXPECT_EQ(Regest::check_nick_str("青竹"), 0);  // six bytes
    EXPECT_EQ(Regest::check_nick_str("9lives"), 2);
    EXPECT_EQ(Regest::check_nick_str("abc"), 1);
    EXPECT_EQ(Regest::check_userid_str_isphone("13812345678"), 0);
    EXPECT_EQ(Regest::check_userid_str_isphone("12812345678"), 2);
    EXPECT_EQ(Regest::check_userid_str_isemail("a_b@c.d"), 0);
    EXPECT_EQ(Regest::check_is_pwd("abc"), 1);
    EXPECT_EQ(Regest::check_is_pwd("abc def1"), 2);
    // Name and password lengths are in characters: eight or eleven Chinese ones are not too long,
    // only not of the kind asked for.
    EXPECT_EQ(Regest::check_is_pwd("密码密码密码密码"), 2);
    EXPECT_EQ(Regest::check_userid_str_isemail("一二三四五六七八九十一"), 2);
    // A byte that cannot occur in UTF-8 becomes the replacement character, EF BF BD, and its
    // neighbours stay. The literals are split because b is a hex digit and would otherwise be read
    // as part of the escape before it.
    EXPECT_EQ(Regest::str2utf8("a\xff"
                               "b"),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
