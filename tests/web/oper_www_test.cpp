// The web operations' rules without a server: the ten-part text, the pay-list address, time texts,
// the list readers with short counts and bad entries, the add-friend answer, the local history and
// sent-gift files, the prize catalogue and its checks, and the form-post runner's log.

#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/io/data_dir.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "engine/serve_thread.h"
#include "engine/step_loop.h"
#include "net/frame.h"
#include "net/protocol_keys.h"
#include "web/award.h"
#include "web/friend_store.h"
#include "web/gift_store.h"
#include "web/http_helper.h"
#include "web/oper_www.h"
#include "web/web_link.h"

namespace {

using namespace mj;
using namespace mj::web;
using nlohmann::json;
namespace fs = std::filesystem;

// Feeds hand-written replies and local edits to the web operations and reads the outcome from
// static stores, events and files, since the list readers fill stores and raise events rather than
// return a result. The fixture gives each run a data folder of its own, sets the local uid and
// clears those stores. File writes run as tasks, so a test steps frames between the call that asks
// for a write and its look at the file. The award and HttpHelper tests stand outside the fixture
// and prepare their own state; one of them talks to a loopback server.
constexpr std::int32_t kMe = 1001;

// Parts are placed by position: nick is first, msg fifth and type ninth, so Text("a", "gift", "3")
// differs from an ordinary message only in its ninth part. The tests use type 3 for gift notes.
std::string Text(const std::string& nick, const std::string& msg, const std::string& type = "1") {
    return JoinMessageText({nick, "2", "1", "1700000000", msg, "2002", "500", "7", type, "null"});
}

// Goes through the same conversion as the code under test, so that differences in seconds, such as
// 86400 for a day, are taken from one base.
std::int64_t Now() {
    return OperWWW::ConvertDateTimeInt(OperWWW::CurrentTime());
}

class OperRules : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("mj-web-oper-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        eng::DataDir::Set(root_);
        eng::Device::Reset();
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        Desk::InitDeskPlayer();
        // The uid has to equal arr1 of the replies below, and it also names the folder that holds
        // the message history.
        Desk::Me().m_Uid = kMe;
        OperWWW::ResetForTest();
        MyFriendStore::myfriendlist.clear();
        MyFriendStore::myMsgList.clear();
        GiftList::giftlist.clear();
        net::ProtocolKeys::Reset();
        ASSERT_TRUE(net::ProtocolKeys::Set(std::string(32, 's'), 7, 0));
        oper_ = OperWWW::Attach();
    }
    void TearDown() override {
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        OperWWW::ResetForTest();
        net::ProtocolKeys::Reset();
        fs::remove_all(root_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step();
    }

    fs::path root_;
    OperWWW* oper_ = nullptr;
};

TEST_F(OperRules, TenPartTextsSplitAtAnySeparatorCharacterAndNeedExactlyTen) {
    ASSERT_TRUE(ReadMessageText(Text("nick", "hello")));
    EXPECT_EQ((*ReadMessageText(Text("nick", "hello")))[TextPart::kMessage], "hello");
    EXPECT_FALSE(ReadMessageText(Text("", "hello"))) << "an empty nick leaves nine parts";
    // The literal is cut after \x83 because a hex escape runs on through any hex digits that
    // follow, and the c of "ck" would be taken into it.
    EXPECT_FALSE(
        ReadMessageText(Text("ni\xCF\x83"
                             "ck",
                             "hello")))
        << "one separator character splits too";
    EXPECT_FALSE(ReadMessageText("plain text"));
}

TEST_F(OperRules, PayListAddressesShareOneSignedQueryWithEncodedValues) {
    auto urls = std::make_shared<HallURL>();
    urls->URL_PayConfig = {"http://a.test/pay", "http://b.test/pay"};
    GameConfig::hallURL = urls;
    GameConfig::GameChannel = "x y";  // a value that must be encoded in the query
    Desk::Me().sp = 3;
    Desk::Me().Gameid = 7;
    OperWWW::Vercode = [] { return std::string("42"); };
    const auto out = OperWWW::GetChongzhi_Url();
    ASSERT_EQ(out.size(), 2u);
    const std::string query = out[0].substr(out[0].find('?'));
    EXPECT_EQ(out[1], "http://b.test/pay" + query);
    const std::string imei = eng::Device::Id();
    const std::string mach = std::to_string(GameConfig::PlatformCode);
    // The digest covers the raw values and the query carries the encoded ones: "px y" goes into
    // the digest where the address shows px%20y. The parts are uid, gameid, vgameid, sp, platform
    // code, type and device id, in that order.
    const std::string ckey =
        net::MessageData::PwdMd5("1001" + std::string("7") + "0" + "3" + mach + "px y" + imei);
    EXPECT_EQ(query, "?uid=1001&gameid=7&vgameid=0&sp=3&mach=" + mach + "&type=px%20y&imei=" + imei +
                         "&ckey=" + ckey + "&vcode=42&channel=x%20y");
    ASSERT_TRUE(OperWWW::m);
    EXPECT_EQ(OperWWW::m->vgameid, "0");
    // Both settings are static and the fixture does not reset them, so they are put back here.
    GameConfig::GameChannel = "1";
    GameConfig::hallURL.reset();
}

TEST_F(OperRules, TimeTextsCountTwentyFourHourSpansBackFromNow) {
    const auto ago = [](int hours) { return std::to_string(Now() - hours * 3600); };
    // 73 hours is past three full spans and gives a date; 23 hours is under one span and gives a
    // time even when midnight lies between; 25 hours is one full span and gives strZuoTian.
    const std::string date73 = OperWWW::showTimestr(ago(73), 0);
    EXPECT_NE(date73.find('-'), std::string::npos);
    EXPECT_EQ(OperWWW::showTimestr(ago(23), 0).size(), 5u) << "a time of day";
    EXPECT_EQ(OperWWW::showTimestr(ago(23), 1).find(':'), std::string::npos) << "day 1: always the date";
    EXPECT_EQ(OperWWW::showTimestr(ago(25), 0), ConstString::Texts().strZuoTian);
    EXPECT_FALSE(OperWWW::GetDel(std::to_string(Now() - 86400), 1)) << "exactly one day is not more";
    EXPECT_TRUE(OperWWW::GetDel(std::to_string(Now() - 86402), 1));
}

TEST_F(OperRules, FriendListReaderBoundsTheCountAndSkipsBadEntries) {
    // The count claims nine where four entries follow, so the reader has to stop at the entries
    // that are there. Of the four, the second has no credit and the third has x for it, which
    // leaves uids 1001 and 4.
    const json reply = {
        {"arr0", "1"},
        {"arr1", "1001"},
        {"result", "0"},
        {"msg", ""},
        {"arr8",
         {{"count", "9"},
          {"jsonarr",
           {{{"uid", "1001"}, {"nick", "甲"}, {"credit", "5"}, {"headindx", "3"}, {"sex", "1"}},
            {{"uid", "2"}, {"nick", "乙"}},
            {{"uid", "3"}, {"nick", "丙"}, {"credit", "x"}},
            {{"uid", "4"}, {"nick", "丁"}, {"credit", "1"}, {"headindx", "0"}}}}}}};
    std::vector<int> events;
    // Operation and result are packed into one number: 11 is operation 1 with result 1.
    auto sub = OperWWW::event_myfriendoper.Subscribe(
        [&](int id, int ret, const std::string&, int) { events.push_back(id * 10 + ret); });
    oper_->ResolveJson(reply.dump(), 1);
    ASSERT_EQ(MyFriendStore::myfriendlist.size(), 2u)
        << "no credit, and a credit that is no number, are skipped";
    // The picture name is built from uid and headindx, 1001 and 3 here; an index of 0 gives an
    // empty name.
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->newhead, "1001_3");
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->MemLv, 5);
    EXPECT_EQ(MyFriendStore::myfriendlist[1]->newhead, "");
    // Another uid's reply is ignored, leaving the list empty; an unreadable one reports success
    // with the "no friends" text.
    json other = reply;
    other["arr1"] = "77";
    oper_->ResolveJson(other.dump(), 1);
    EXPECT_TRUE(MyFriendStore::myfriendlist.empty());
    oper_->ResolveJson("not json", 1);
    EXPECT_EQ(events, (std::vector<int>{11, 11}));
    // The event is static and the handler refers to a local vector, so the subscription has to end
    // with the test.
    OperWWW::event_myfriendoper.Unsubscribe(sub);
}

TEST_F(OperRules, AnAddFriendAnswerListsThePlayerOnceAndOnlyWhenTaken) {
    const auto reply = [](const char* arr0, const char* result) {
        return json{{"arr0", arr0}, {"arr1", "1001"}, {"result", result}, {"msg", "好友"}}.dump();
    };
    auto taken = OperWWW::AddFriendReply(reply("2", "0"), "2002", "乙");
    // The optional says whether the answer could be read, and added says whether the friend was
    // taken; a refusal still has a value so that its text can be shown.
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->added);
    EXPECT_EQ(taken->msg, "好友");
    ASSERT_EQ(MyFriendStore::myfriendlist.size(), 1u);
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->nick, "乙");
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->isFriend, 1);
    EXPECT_TRUE(OperWWW::AddFriendReply(reply("2", "0"), "2002", "乙")->added);
    EXPECT_EQ(MyFriendStore::myfriendlist.size(), 1u) << "a friend already listed is not listed again";
    // A refusal, or the answer of another operation, lists nobody but still carries the text.
    for (const auto& r : {reply("2", "5"), reply("3", "0")}) {
        auto refused = OperWWW::AddFriendReply(r, "3003", "丙");
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->added);
        EXPECT_EQ(refused->msg, "好友");
    }
    EXPECT_FALSE(OperWWW::AddFriendReply("<html>", "3003", "丙"));
    EXPECT_EQ(MyFriendStore::myfriendlist.size(), 1u);
}

TEST_F(OperRules, MessageListCountsUnreadStrangersAndUpdatesFriendsOnly) {
    // Uid 50 is put in the friend list before the reply is read, so its message updates that entry
    // and neither joins the strangers' list nor counts as new.
    auto f = MyFriendStore::Create(MyFriendStore::kFriendList);
    f->uid = "50";
    const auto msg = [](const std::string& from, const std::string& sms, int stime, const char* read) {
        return json{{"fuid", from}, {"sms", sms}, {"stime", std::to_string(stime)}, {"read", read}};
    };
    // Senders 60 and 61 are unread strangers and are listed. The gift note of 62 counts but is not
    // listed, 50 is the friend, and the nine-part text of 63 is neither counted nor listed, which
    // makes 3 new and 2 listed.
    const json reply = {
        {"arr0", "4"},
        {"arr1", "1001"},
        {"result", "0"},
        {"msg", "ok"},
        {"arr8",
         {{"count", "6"},
          {"jsonarr",
           {msg("60", Text("a", "one"), 100, "0"), msg("61", Text("b", "two"), 300, "0"),
            msg("62", Text("c", "gift", "3"), 200, "0"), msg("50", Text("f", "hi friend"), 400, "0"),
            msg("63", Text("", "nine parts"), 500, "0"), msg("../../x", Text("d", "bad name"), 600, "1")}}}}};
    int newcount = -1;
    auto sub =
        OperWWW::event_myfriendoper.Subscribe([&](int, int, const std::string&, int n) { newcount = n; });
    oper_->ResolveJson(reply.dump(), 4);
    EXPECT_EQ(newcount, 3) << "two strangers and a gift note";
    ASSERT_EQ(MyFriendStore::myMsgList.size(), 2u);
    EXPECT_EQ(MyFriendStore::myMsgList[0]->msg, "two") << "newest first";
    EXPECT_EQ(f->msg, "hi friend");
    OperWWW::event_myfriendoper.Unsubscribe(sub);

    // The history writer keeps every message in its sender's file, the nine-part one too, and a
    // repeated reply adds no second entry; a sender name that leaves the folder writes nothing.
    Frames(10);
    // The first reply's writes had ten frames to finish, so the second one meets files that
    // already hold these messages.
    oper_->ResolveJson(reply.dump(), 4);
    Frames(10);
    const fs::path folder = root_ / "1001";
    for (const char* peer : {"60", "61", "62", "50", "63"}) {
        auto stored = eng::FromJson<Smsdetail>(eng::ReadFile(folder / peer).value_or(""));
        ASSERT_TRUE(stored) << peer;
        EXPECT_EQ(stored->msgs.size(), 1u) << peer;
    }
    EXPECT_FALSE(fs::exists(root_ / "x"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 5);
}

TEST_F(OperRules, HistoryOfAnotherUidIsKeptAndSentMessagesPruneAWeek) {
    const fs::path folder = root_ / "1001";
    fs::create_directories(folder);
    Smsdetail foreign;
    foreign.fuid = "999";
    foreign.msgs.push_back({std::string("old"), std::nullopt, std::string("5")});
    ASSERT_TRUE(eng::ReplaceFile(folder / "70", eng::ToJson(foreign)));
    Msginfo item;
    item.fuid = "70";
    item.sms = "x";
    item.stime = "9";
    // The file's fuid 999 is neither the peer 70 nor the local uid 1001, so MergerJson gives no
    // new text and there is nothing to write.
    EXPECT_FALSE(OperWWW::MergerJson(item, &foreign)) << "kept as it is";

    Smsdetail mine;
    mine.fuid = "71";
    mine.msgs.push_back({std::string("eight days"), std::string("To"), std::to_string(Now() - 8 * 86400)});
    mine.msgs.push_back({std::string("two days"), std::string("To"), std::to_string(Now() - 2 * 86400)});
    ASSERT_TRUE(eng::ReplaceFile(folder / "71", eng::ToJson(mine)));
    // The new message goes to the front, and the entry eight days old falls outside the week: one
    // added and one dropped keeps the size at 2.
    oper_->addlocalsms(std::to_string(Now()), Text("me", "new"), "71");
    Frames(3);
    auto stored = eng::FromJson<Smsdetail>(eng::ReadFile(folder / "71").value_or(""));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->msgs.size(), 2u);
    EXPECT_EQ(*stored->msgs[0].msg, Text("me", "new"));
    EXPECT_EQ(*stored->msgs[1].msg, "two days");

    // A conversation begun by the local player: the peer's replies join the same file.
    oper_->addlocalsms(std::to_string(Now()), Text("me", "hello"), "73");
    Frames(3);
    auto begun = eng::FromJson<Smsdetail>(eng::ReadFile(folder / "73").value_or(""));
    ASSERT_TRUE(begun);
    Msginfo reply;
    reply.fuid = "73";
    reply.sms = Text("peer", "hi");
    reply.stime = std::to_string(Now() + 1);
    const auto merged = OperWWW::MergerJson(reply, &*begun);
    ASSERT_TRUE(merged) << "the reply was skipped";
    EXPECT_EQ(eng::FromJson<Smsdetail>(*merged)->msgs.size(), 2u);
    // A file that an earlier version began under the local player's own uid takes the reply too,
    // and names the peer from then on.
    Smsdetail older = *begun;
    older.fuid = std::to_string(kMe);
    const auto joined = OperWWW::MergerJson(reply, &older);
    ASSERT_TRUE(joined) << "the reply was skipped";
    EXPECT_EQ(eng::FromJson<Smsdetail>(*joined)->fuid, "73");
    EXPECT_EQ(eng::FromJson<Smsdetail>(*joined)->msgs.size(), 2u);

    // An unreadable file stays as it was.
    ASSERT_TRUE(eng::ReplaceFile(folder / "72", "{broken"));
    // Text that cannot be parsed must not be replaced by a new conversation, since that would wipe
    // out what the file held.
    oper_->addlocalsms("1", Text("me", "lost"), "72");
    Frames(3);
    EXPECT_EQ(eng::ReadFile(folder / "72"), "{broken");
}

TEST_F(OperRules, SentGiftStoreDropsOldEntriesByItemAndAppliesTheEdit) {
    SendList list;
    const auto at = [](int days) { return std::to_string(Now() - days * 86400); };
    // Age limits depend on toolid: item 11 survives at 30 days, while item 4 is dropped at 8 and 9
    // days and kept at 1, and item 12 is dropped at 61. Two remain and the added one makes three.
    list.sendlist = {{at(30), "11", "", "", ""},
                     {at(8), "4", "", "", ""},
                     {at(9), "4", "", "", ""},
                     {at(61), "12", "", "", ""},
                     {at(1), "4", "keep", "", ""}};
    ASSERT_TRUE(eng::ReplaceFile(OperWWW::SentGiftFile(), eng::ToJson(list)));
    const SendListItem added{at(0), "6", "rose", "9", "nine"};
    int events = 0;
    auto sub =
        OperWWW::event_mygiftoper.Subscribe([&](int id, int, const std::string&, int) { events += id; });
    // The second argument selects the edit: 0 appends the item, 1 takes it out again and 2 empties
    // the list.
    oper_->SendGiftLocal(added, 0);
    Frames(3);
    ASSERT_EQ(oper_->SendList_OnTime.size(), 3u);
    EXPECT_EQ(oper_->SendList_OnTime[0].toolid, "11");
    EXPECT_EQ(oper_->SendList_OnTime[1].msg, "keep");
    EXPECT_EQ(oper_->SendList_OnTime[2], added);
    oper_->SendGiftLocal(added, 1);
    Frames(3);
    EXPECT_EQ(oper_->SendList_OnTime.size(), 2u);
    oper_->SendGiftLocal(added, 2);
    Frames(3);
    EXPECT_EQ(eng::FromJson<SendList>(*eng::ReadFile(OperWWW::SentGiftFile()))->sendlist.size(), 0u);
    EXPECT_EQ(events, 300);
    OperWWW::event_mygiftoper.Unsubscribe(sub);
}

TEST_F(OperRules, ReceivedGiftLinesRepeatByCountAndForeignRepliesRaiseNothing) {
    const json reply = {
        {"arr0", "3"},
        {"arr1", "1001"},
        {"result", "0"},
        {"msg", ""},
        {"arr8",
         {{{"autoid", "1"}, {"toolid", "5"}, {"num", "3"}, {"str", Text("a", "for you", "3")}},
          {{"autoid", "2"}, {"toolid", "6"}, {"num", "x"}, {"str", Text("b", "bad count", "3")}},
          {{"autoid", "3"}, {"toolid", "7"}, {"num", "1"}, {"str", "short text"}}}}};
    std::vector<int> counts;
    auto sub = OperWWW::event_mygiftoper.Subscribe(
        [&](int, int, const std::string&, int n) { counts.push_back(n); });
    oper_->ResolveJsongift(reply.dump(), 3, 0);
    // The first line's num of 3 gives three entries; a num of x and a text without ten parts give
    // none. The event's 3 has another source, the three lines of the reply.
    EXPECT_EQ(GiftList::giftlist.size(), 3u);
    EXPECT_EQ(counts, std::vector<int>{3}) << "the count is of lines";
    json other = reply;
    // arr0 no longer matches the requested operation 3, so the list is emptied and no event is
    // raised.
    other["arr0"] = "4";
    oper_->ResolveJsongift(other.dump(), 3, 0);
    EXPECT_TRUE(GiftList::giftlist.empty());
    EXPECT_EQ(counts.size(), 1u);
    OperWWW::event_mygiftoper.Unsubscribe(sub);
}

TEST(AwardRules, CatalogueReadsUntilItsFirstFaultAndAReloadStartsAfresh) {
    Award::ResetForTest();
    const std::string head = R"(<r><urls num="1"><u id="1" ad="http://p/"/></urls><prize num="3">)";
    const std::string good =
        R"(<p id="1" pid="1" name="a" ad="a.png" coint="0" val="10" str="" addrtype="0" ptype="0" hot="3" sort=""/>)"
        R"(<p id="2" pid="2" name="b" ad="b.png" coint="0" val="10" str="" addrtype="1" ptype="2" hot="" sort="4"/>)";
    // The third prize's ptype of 5 stops the read with false, but the two prizes before it stay in
    // the lists.
    EXPECT_FALSE(Award::ReadCatalogue(
        head + good +
        R"(<p id="3" pid="3" name="c" ad="" coint="0" val="1" str="" addrtype="0" ptype="5" hot="" sort=""/></prize></r>)"));
    EXPECT_EQ(Award::awardCurrAwardArr[0].size(), 2u) << "hot and category 0: twice in list 0";
    EXPECT_EQ(Award::awardCurrAwardArr[2].size(), 1u);
    EXPECT_EQ(GameAwards::UrlPath, "http://p/");
    // Only the lists are emptied by hand; whatever else the failed read left must be dropped by
    // ReadCatalogue itself, since prizes 1 and 2 come again.
    for (auto& l : Award::awardCurrAwardArr) l.clear();
    EXPECT_TRUE(Award::ReadCatalogue(
        head + good +
        R"(<p id="3" pid="3" name="c" ad="" coint="0" val="1" str="" addrtype="0" ptype="1" hot="" sort=""/></prize></r>)"));
    Award::ResetForTest();
}

TEST(AwardRules, AffordabilityComparesTheMappedCoinKind) {
    Desk::InitDeskPlayer();
    Player& p = Desk::Me();
    p.SetCoin(3, 99);
    p.SetCoin(4, 1000);
    GameAwards a;
    a.coinVal = 100;
    // At a price of 100, 99 of coin kind 3 is one short and 1000 of kind 4 is enough. The refusals
    // carry different codes, and an unknown coin type gives -1 instead of passing.
    const std::pair<int, int> cases[] = {{2, 3}, {3, 0}, {4, 5}, {9, -1}};
    for (auto [type, want] : cases) {
        a.coinType = type;
        EXPECT_EQ(a.CheckAward(p), want) << "coin type " << type;
    }
    a.coinVal = 0;
    a.coinType = 4;
    EXPECT_EQ(a.CheckAward(p), 0);
    Award::dh_myinfo = {};
    a.awardType = 3;
    EXPECT_EQ(a.CheckAwardUInfo(), 3);
    Award::dh_myinfo = {"", "", "n", "b", "a", "t"};
    EXPECT_EQ(a.CheckAwardUInfo(), 0);
    // The details are still filled in, so the -1 comes from the award type alone.
    a.awardType = 7;
    EXPECT_EQ(a.CheckAwardUInfo(), -1);
    Award::dh_myinfo = {};
}

TEST(HttpHelperRules, TheLogListsEveryTryAndLeavesTheQueryOut) {
    mj_test::LoopbackServer server;
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    const int port = server.Start();
    eng::SceneManager::Reset();
    eng::Clock::Reset();
    eng::Http::Init();
    struct Host : eng::Component {};
    Host* host = eng::Node::Create("host")->AddComponent<Host>();
    std::optional<int> result;
    std::string log;
    host->StartTask(HttpHelper::WWW("http://127.0.0.1:" + std::to_string(port) + "/missing?ckey=secret",
                                    std::nullopt, 3, 30.0f, 0.0f,
                                    [&](int r, float, float, float, const eng::HttpRequest*,
                                        const std::string& msg, const std::vector<std::any>& args) {
                                        result = r;
                                        log = msg;
                                        // The caller's values come back in args as std::any, and
                                        // any_cast throws unless the stored type is exactly int.
                                        EXPECT_EQ(std::any_cast<int>(args.at(0)), 7);
                                    },
                                    {std::any(7)}));
    (void)eng::test::StepUntil([&] { return result.has_value(); }, 2000, std::chrono::milliseconds(2));
    ASSERT_EQ(result, 1);
    int creates = 0, errors = 0;
    for (std::size_t at = 0; (at = log.find("create index=", at)) != std::string::npos; ++at) ++creates;
    for (std::size_t at = 0; (at = log.find("WWW err:", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(creates, 3);
    EXPECT_EQ(errors, 3);
    // rfind with position 0 can match at the start only, which makes it a test of the prefix.
    EXPECT_EQ(log.rfind("WWW is begin", 0), 0u);
    EXPECT_NE(log.find("WWW is end"), std::string::npos);
    EXPECT_EQ(log.back(), '\n');
    EXPECT_EQ(log.find("secret"), std::string::npos);
    eng::TaskScheduler::Shutdown();
    eng::SceneManager::Reset();
    eng::Http::Shutdown();
    server.Stop();
}

TEST(HttpHelperRules, LeaderboardDocumentKeepsItsRowsInOrder) {
    const auto two = eng::FromXml<allUserInfo>(
        "<allUserInfo><info><userInfo><userId>1</userId></userInfo><userInfo><userId>2</userId></userInfo></"
        "info>"
        "</allUserInfo>");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->info.size(), 2u);
    EXPECT_EQ(two->info[1].userId, "2");
    // An empty document is still a readable one: the optional has a value and its list is empty.
    EXPECT_TRUE(eng::FromXml<allUserInfo>("<allUserInfo/>")->info.empty());
}

}  // namespace
