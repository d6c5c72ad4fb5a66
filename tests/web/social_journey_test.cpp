// Two players over real HTTP against the stand-in: friends, a message and its local history, a
// hidden-shop gift and the gift lists, the pay list with its check value, the game list, a prize
// exchange with delivery details, and a phone code. Every check value the client makes is verified
// by the stand-in, so a wrong one shows as a refusal. The run's log is read for the secrets.

#include <gtest/gtest.h>

#include <httplib.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/io/data_dir.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "engine/log_capture.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "web/award.h"
#include "web/friend_store.h"
#include "web/gift_store.h"
#include "web/journey_fixture.h"
#include "web/oper_www.h"
#include "web/regest.h"
#include "web/web_link.h"

namespace {

using namespace mj;
using namespace mj::web;
using namespace standin_test;
using nlohmann::json;
using web_journey::RunUntil;

struct Who {
    std::int32_t uid = 0;
    std::string user, password, nick;
};

// The lobby's tips as the web floor shows them.
struct Lobby : LobbyServices {
    std::vector<std::string> tips, boxes;
    int waitShown = 0, waitHidden = 0;
    void ShowWaitTip(const std::string&) override { ++waitShown; }
    void HideWaitTip() override { ++waitHidden; }
    void ShowMessageBox(const std::string& text, std::function<void(int)>) override { boxes.push_back(text); }
    void ShowSuccessTip(const std::string& text, int) override { tips.push_back(text); }
    void DoTask2Server(int, int) override {}
    void ShowLibao(const Json_GetPrize_LoginPrize&, int, std::function<void(int)>) override {}
    void ShowLoginAds() override {}
    void PayBuyItem(const Login_InputInfo&) override {}
};

class SocialJourney : public web_journey::WebJourney {
  protected:
    // Its address is set apart from the account journey's, which the same process id may run.
    SocialJourney() : WebJourney("mj-web-social", 7) {}

    void SetUp() override {
        WebJourney::SetUp();
        eng::Device::Reset();
        eng::SceneManager::Reset();
        OperWWW::ResetForTest();
        Award::ResetForTest();
        WebLink::Lobby = &lobby_;
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        admin_ = std::make_unique<httplib::Client>(address_, kHttpPort);
        oper_ = OperWWW::Attach();
        ASSERT_EQ(OperWWW::Self(), oper_);
    }
    void TearDown() override {
        WebLink::Lobby = nullptr;
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        WebJourney::TearDown();
        OperWWW::ResetForTest();
        Award::ResetForTest();
    }

    Who Make(const std::string& user, const std::string& nick) {
        Who w{0, user, user + "-pw", nick};
        auto r = admin_->Post("/admin/account",
                              json{{"user", user}, {"password", w.password}, {"nick", nick}}.dump(),
                              "application/json");
        EXPECT_TRUE(r && r->status == 200);
        if (r) w.uid = json::parse(r->body).at("uid").get<std::int32_t>();
        return w;
    }
    void SetCoins(const Who& w, json coins) {
        auto r =
            admin_->Post("/admin/coins", json{{"user", w.user}, {"coins", coins}}.dump(), "application/json");
        EXPECT_TRUE(r && r->status == 200);
    }
    json Public(const Who& w) {
        auto r = admin_->Get("/admin/account?user=" + w.user);
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
    // The local player becomes w.
    void Become(const Who& w) {
        Player& me = Desk::Me();
        me.m_Uid = w.uid;
        me.sp = 0;
        me.Gameid = 7;
        me.pwdMd5 = PasswordForm(w.password);
        me.SetNick(w.nick);
        net::MessageLogic::MyGameInfo.uid = w.uid;
    }

    std::unique_ptr<httplib::Client> admin_;
    OperWWW* oper_ = nullptr;
    Lobby lobby_;
};

TEST_F(SocialJourney, FriendsMessagesAndGiftsBetweenTwoPlayers) {
    eng::test::LogCapture log;
    const Who a = Make("alice", "阿丽"), b = Make("bob", "小波");

    // Alice adds Bob; both friend lists then name the other.
    Become(a);
    std::vector<std::tuple<std::string, int>> chat;
    auto chatSub =
        OperWWW::event_mychatoper.Subscribe([&](const std::string& reply, int oper, const std::string&,
                                                const std::string&) { chat.emplace_back(reply, oper); });
    oper_->friendOper(2, std::to_string(b.uid), "", false);
    ASSERT_TRUE(RunUntil([&] { return !chat.empty(); }));
    EXPECT_EQ(json::parse(std::get<0>(chat[0])).at("result"), "0");
    std::vector<std::tuple<int, int, int>> friendEvents;
    auto friendSub = OperWWW::event_myfriendoper.Subscribe(
        [&](int id, int ret, const std::string&, int count) { friendEvents.emplace_back(id, ret, count); });
    oper_->friendOper(1, "", "", false);
    ASSERT_TRUE(RunUntil([&] { return !friendEvents.empty(); }));
    EXPECT_EQ(friendEvents[0], std::make_tuple(1, 1, 0));
    ASSERT_EQ(MyFriendStore::myfriendlist.size(), 1u);
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->nick, b.nick);
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->isFriend, 1);

    // A message from a stranger (Carol) reaches Bob's message list and his history file; a
    // message from his friend Alice only updates her entry.
    const Who c = Make("carol", "卡萝");
    Become(c);
    const std::string note = JoinMessageText(LocalMessageParts(1700000000, "你好", "1"));
    chat.clear();
    oper_->friendOper(5, std::to_string(b.uid), note, false);
    ASSERT_TRUE(RunUntil([&] { return !chat.empty(); }));
    Become(a);
    chat.clear();
    oper_->friendOper(5, std::to_string(b.uid), JoinMessageText(LocalMessageParts(1700000001, "在吗", "1")),
                      false);
    ASSERT_TRUE(RunUntil([&] { return !chat.empty(); }));

    Become(b);
    friendEvents.clear();
    oper_->friendOper(1, "", "", false);
    ASSERT_TRUE(RunUntil([&] { return !friendEvents.empty(); }));
    friendEvents.clear();
    oper_->friendOper(4, "", "", false);
    ASSERT_TRUE(RunUntil([&] { return !friendEvents.empty(); }));
    EXPECT_EQ(friendEvents[0], std::make_tuple(4, 1, 1)) << "one unread message from a stranger";
    ASSERT_EQ(MyFriendStore::myMsgList.size(), 1u);
    EXPECT_EQ(MyFriendStore::myMsgList[0]->nick, c.nick);
    EXPECT_EQ(MyFriendStore::myMsgList[0]->msg, "你好");
    ASSERT_EQ(MyFriendStore::myfriendlist.size(), 1u);
    EXPECT_EQ(MyFriendStore::myfriendlist[0]->msg, "在吗");
    const fs::path history = root_ / "client" / std::to_string(b.uid) / std::to_string(c.uid);
    ASSERT_TRUE(RunUntil([&] { return fs::exists(history); }));
    const auto stored = eng::FromJson<Smsdetail>(ReadFile(history));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fuid, std::to_string(c.uid));
    ASSERT_EQ(stored->msgs.size(), 1u);
    EXPECT_EQ(stored->msgs[0].msg, note);

    // Bob marks Carol's message read: it leaves his list.
    chat.clear();
    oper_->friendOper(10, std::to_string(c.uid), MyFriendStore::myMsgList[0]->stime, false);
    ASSERT_TRUE(RunUntil([&] { return !chat.empty(); }));
    EXPECT_TRUE(MyFriendStore::myMsgList.empty());

    // Alice gives Bob a shop item from the hidden shop: her coins pay for it, Bob receives it and
    // her sent-gift store keeps it.
    Become(a);
    SetCoins(a, {{"0", 1000}});
    ShopItem item;
    item.Itemid = 5;
    item.ItemName = "玫瑰";
    std::vector<int> storeEvents;
    auto giftSub = OperWWW::event_mygiftoper.Subscribe([&](int id, int ret, const std::string&, int count) {
        storeEvents.push_back(id * 1000 + ret * 100 + count);
    });
    oper_->Send_HiddenGift(5, item, std::to_string(b.uid), b.nick);
    ASSERT_TRUE(RunUntil([&] { return !storeEvents.empty(); }));
    EXPECT_EQ(storeEvents[0], 100 * 1000 + 100);
    ASSERT_FALSE(lobby_.tips.empty());
    EXPECT_EQ(lobby_.tips.back(), "赠送成功");
    EXPECT_EQ(Public(a).at("coins")[0], 800);
    ASSERT_EQ(oper_->SendList_OnTime.size(), 1u);
    EXPECT_EQ(oper_->SendList_OnTime[0].ToUid, std::to_string(b.uid));
    EXPECT_TRUE(fs::exists(OperWWW::SentGiftFile()));

    // Giving from the bag an item Alice does not own is refused and takes nothing.
    ItemSrc rose;
    rose.Srcid = 6;
    rose.SrcName = "鸡蛋";
    lobby_.tips.clear();
    oper_->get_send_giftOper(5, rose, std::to_string(b.uid), b.nick);
    ASSERT_TRUE(RunUntil([&] { return !lobby_.tips.empty(); }));
    EXPECT_EQ(lobby_.tips.back(), "赠送失败");
    EXPECT_EQ(lobby_.waitShown, lobby_.waitHidden);

    // Alice asks for Bob's received counts: arr1 names Bob, the check stays hers.
    std::optional<std::vector<giftrec>> counts;
    int countRet = 0;
    auto countSub = OperWWW::event_mygetgiftoper.Subscribe(
        [&](int, int ret, const std::string&, const std::vector<giftrec>* list) {
            countRet = ret;
            counts = list ? *list : std::vector<giftrec>{};
        });
    oper_->get_send_giftOper(2, rose, std::to_string(b.uid), b.nick);
    ASSERT_TRUE(RunUntil([&] { return counts.has_value(); }));
    EXPECT_EQ(countRet, 1);
    ASSERT_EQ(counts->size(), 1u);
    EXPECT_EQ((*counts)[0].id, "5");
    EXPECT_EQ((*counts)[0].num, "1");

    // Bob's received-gift list holds Alice's gift with her note.
    Become(b);
    storeEvents.clear();
    oper_->giftOper(3, "", 0);
    ASSERT_TRUE(RunUntil([&] { return !storeEvents.empty(); }));
    EXPECT_EQ(storeEvents[0], 3 * 1000 + 100 + 1);
    ASSERT_EQ(GiftList::giftlist.size(), 1u);
    EXPECT_EQ(GiftList::giftlist[0]->uid, std::to_string(a.uid));
    EXPECT_EQ(GiftList::giftlist[0]->toolid, "5");

    // A wrong password form is refused by the check and changes nothing.
    Desk::Me().pwdMd5 = std::string(32, 'a');
    storeEvents.clear();
    oper_->giftOper(3, "", 0);
    ASSERT_TRUE(RunUntil([&] { return !storeEvents.empty(); }));
    EXPECT_EQ(storeEvents[0], 3 * 1000 + 2 * 100) << "refused";

    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(PasswordForm(a.password)), std::string::npos) << line;
        EXPECT_EQ(line.find(PasswordForm(b.password)), std::string::npos) << line;
        EXPECT_EQ(line.find(salt_), std::string::npos) << line;
    }
    OperWWW::event_mychatoper.Unsubscribe(chatSub);
    OperWWW::event_myfriendoper.Unsubscribe(friendSub);
    OperWWW::event_mygiftoper.Unsubscribe(giftSub);
    OperWWW::event_mygetgiftoper.Unsubscribe(countSub);
}

TEST_F(SocialJourney, PayListGameListPrizeExchangeAndPhoneCode) {
    eng::test::LogCapture log;
    const Who a = Make("dora", "朵拉");
    Become(a);

    // Every pay-list mirror answers the signed address with the offers; a changed check value
    // is refused.
    const auto urls = OperWWW::GetChongzhi_Url();
    ASSERT_FALSE(urls.empty());
    for (const auto& url : urls) {
        auto r = eng::Http::Get(url);
        ASSERT_TRUE(RunUntil([&] { return r->done(); }));
        EXPECT_FALSE(r->error()) << *r->error();
        EXPECT_NE(r->body().find("<money"), std::string::npos);
    }
    std::string tampered = urls[0];
    const auto at = tampered.find("ckey=") + 5;
    tampered[at] = tampered[at] == '0' ? '1' : '0';
    auto refused = eng::Http::Get(tampered);
    ASSERT_TRUE(RunUntil([&] { return refused->done(); }));
    EXPECT_TRUE(refused->error());

    // The game list fills the list and the two-line banner.
    std::optional<int> gameRet;
    auto gameSub =
        OperWWW::event_mygameoper.Subscribe([&](int, int ret, const std::string&) { gameRet = ret; });
    oper_->GameIconXML();
    ASSERT_TRUE(RunUntil([&] { return gameRet.has_value(); }));
    EXPECT_EQ(*gameRet, 1);
    EXPECT_EQ(OperWWW::GameshowList.size(), 2u);
    EXPECT_EQ(OperWWW::guanggaostr, "好玩的游戏都在这里\n下载就送金币");
    OperWWW::event_mygameoper.Unsubscribe(gameSub);
    // A game's icon arrives later and is kept on its entry.
    auto& game = *OperWWW::GameshowList.front().item;
    bool iconDown = false;
    auto iconSub = gameid::GameIcoDown.Subscribe([&](gameid& g) { iconDown = &g == &game; });
    EXPECT_FALSE(game.GetGameIco());
    ASSERT_TRUE(RunUntil([&] { return iconDown; }));
    EXPECT_TRUE(game.GetGameIco());
    gameid::GameIcoDown.Unsubscribe(iconSub);

    // The prize catalogue loads whole; an exchange with delivery details pays from coin kind 5,
    // and the details come back from the server later.
    Award::mon = oper_;
    net::MessageLogic::MyGameInfo.sp = 0;
    oper_->StartTask(Award::askAwardXml());
    ASSERT_TRUE(RunUntil([&] { return Award::IsLoadXml; }));
    ASSERT_FALSE(Award::awardCurrAwardArr[1].empty());
    std::shared_ptr<GameAwards> phoneCard;
    for (const auto& p : Award::awardCurrAwardArr[1])
        if (p->awardType == 1) phoneCard = p;
    ASSERT_TRUE(phoneCard);
    // The prize's picture comes from the catalogue's picture address.
    bool pictureDown = false;
    auto pictureSub =
        Award::eventLoadImgFinish.Subscribe([&](GameAwards& g) { pictureDown = &g == phoneCard.get(); });
    Award::DownLoadAwardImg(phoneCard);
    ASSERT_TRUE(RunUntil([&] { return pictureDown; }));
    EXPECT_TRUE(phoneCard->image);
    Award::eventLoadImgFinish.Unsubscribe(pictureSub);
    SetCoins(a, {{"5", 5000}});
    Award::dh_myinfo.TelMoney = "13800138000";
    Award::dh_myinfo.Name = "朵拉";
    EXPECT_EQ(phoneCard->CheckAwardUInfo(), 0);
    std::optional<int> state;
    Award::askGetPrize(phoneCard, [&](int s) { state = s; });
    ASSERT_TRUE(RunUntil([&] { return state.has_value(); }));
    EXPECT_EQ(*state, Award::kExchanged);
    EXPECT_EQ(Desk::Me().GetCoin(5), 5000 - phoneCard->coinVal);
    Award::dh_myinfo = {};
    net::MessageLogic::Time_Server = 1700000000;
    Award::askGetUserInfo();
    ASSERT_TRUE(RunUntil([&] { return !Award::dh_myinfo.TelMoney.empty(); }));
    EXPECT_EQ(Award::dh_myinfo.TelMoney, "13800138000");
    EXPECT_EQ(Award::dh_myinfo.Name, "朵拉");
    net::MessageLogic::Time_Server = 0;

    // A phone code for an eleven-digit number.
    std::optional<int> codeRet;
    std::string code;
    Regest::GetPhoneYZM("13900139000", 1, [&](Reg_Type, int ret, const std::string&, const std::string& c) {
        codeRet = ret;
        code = c;
    });
    ASSERT_TRUE(RunUntil([&] { return codeRet.has_value(); }));
    EXPECT_EQ(*codeRet, 0);
    EXPECT_EQ(code.size(), 6u);

    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("13800138000"), std::string::npos) << line;
        EXPECT_EQ(line.find("13900139000"), std::string::npos) << line;
        EXPECT_EQ(line.find("ckey="), std::string::npos) << line;
        EXPECT_EQ(line.find(salt_), std::string::npos) << line;
    }
}

}  // namespace
