// The reward managers against a scripted signed web API: what each sends, what each reply
// changes, the in-flight guards, and replies that lack what they should carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "data/config_store.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/io/resources.h"
#include "engine/log_capture.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/fortune/caishen.h"
#include "hall_features/gift_packs/ui_frm_libao_dl.h"
#include "hall_features/reward_fixture.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/tickets/ticket_exchange.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "net/message_logic.h"
#include "platform/host/host.h"
#include "platform/host/standin_host.h"
#include "web/arr_operations.h"

namespace {

using namespace mj;
using reward_test::ScriptedApi;

// ---- treasure boxes

class BoxTest : public ScriptedApi {
  protected:
    // The manager is static, so it is reset for each test. Room 2 is entered here because the room
    // picks the box, and box 7 of the catalogue belongs to it.
    void SetUp() override {
        ScriptedApi::SetUp();
        BaoXiangManager::ResetForTest();
        EnterRoom(2);
    }
    // The catalogue: box 7 in room 2 with stage group 4 of two stages.
    void LoadCatalogue() {
        auto& m = BaoXiangManager::Self();
        // Init sends two requests, the boxes and then the stages, and the replies follow that
        // order. The stage of group 9 shares id 2 with one of box 7's stages; if the group were
        // ignored, its 99 could stand in for the right count of 10.
        m.Init();
        Reply(0,
              R"({"status":0,"data":{"list":[{"id":7,"name":"初级宝箱","type":1,"group3":4,"roomid":2}]}})");
        Reply(0, R"({"status":0,"data":{"list":[{"id":1,"group":4,"val1":3},{"id":2,"group":4,"val1":10},
                                                {"id":2,"group":9,"val1":99}]}})");
        ASSERT_TRUE(m.IsInited());
    }
};

// num1 names the stage, and that stage's val1 becomes Need; val becomes Done, held to Need. So val
// 12 in stage 2 gives 10 of 10, and val 2 in stage 1 gives 2 of 3. Stage 0 gives 0 of 0 and marks
// the day as used up.
TEST_F(BoxTest, ProgressBecomesDoneOfNeed) {
    LoadCatalogue();
    struct Case {
        const char* jd;
        int done, need;
        bool overLimit;
    } cases[] = {
        {R"({"val":7,"num1":2})", 7, 10, false},
        {R"({"val":12,"num1":2})", 10, 10, false},  // never above the stage's count
        {R"({"val":2,"num1":1})", 2, 3, false},
        {R"({"val":5,"num1":0})", 0, 0, true},  // the day's boxes are used
    };
    auto& m = BaoXiangManager::Self();
    for (const auto& c : cases) {
        m.getUserJd(BaoXiangManager::kAfterSettlement);
        ASSERT_EQ(sent.back().Field("boxid"), "7");
        Reply(0, std::string(R"({"status":0,"data":{"jd":)") + c.jd + "}}");
        EXPECT_EQ(m.Done, c.done) << c.jd;
        EXPECT_EQ(m.Need, c.need) << c.jd;
        EXPECT_EQ(m.IsOverMaxTime(), c.overLimit) << c.jd;
    }
}

// The guard belongs to the task, not to the reason passed in: the second call has another reason
// and is still dropped. The failed reply must clear it, or progress would not be asked for again.
TEST_F(BoxTest, OneRequestPerTaskWhileOneIsInFlight) {
    LoadCatalogue();
    auto& m = BaoXiangManager::Self();
    m.getUserJd(BaoXiangManager::kOnEntry);
    m.getUserJd(BaoXiangManager::kAfterSettlement);
    EXPECT_EQ(Waiting(), 1u);
    Reply(1, "", "未知错误");
    m.getUserJd(BaoXiangManager::kAfterSettlement);
    EXPECT_EQ(Waiting(), 1u) << "a failed reply frees the task";
}

// First a good reply sets 1 of 3, then each bad one must leave that standing. The last of the four
// is well formed but names stage 8, which the catalogue lacks.
TEST_F(BoxTest, RepliesWithoutTheirPartsChangeNothing) {
    LoadCatalogue();
    auto& m = BaoXiangManager::Self();
    m.getUserJd(1);
    Reply(0, R"({"status":0,"data":{"jd":{"val":1,"num1":1}}})");
    ASSERT_EQ(m.Need, 3);
    for (const char* reply : {R"({"status":0})", R"({"status":0,"data":{}})", "not json",
                              R"({"status":0,"data":{"jd":{"val":4,"num1":8}}})"}) {
        m.getUserJd(1);
        Reply(0, reply);
        EXPECT_EQ(m.Done, 1) << reply;
        EXPECT_EQ(m.Need, 3) << reply;
    }
    // A reward reply without its prize frees the flag and keeps the progress.
    m.getReward(0);
    Reply(0, R"({"status":0,"data":{"jd":{"val":0,"num1":2}}})");
    EXPECT_FALSE(m.isReqGetReward);
    EXPECT_EQ(m.Need, 3);
    // The prize is one object: a list there does not map.
    m.getReward(0);
    Reply(0, R"({"status":0,"data":{"list":[{"item":10000,"val":5}],"jd":{"val":0,"num1":2}}})");
    EXPECT_FALSE(m.isReqGetReward);
    m.getReward(0);
    Reply(0, R"({"status":0,"data":{"list":{"item":10000,"val":5},"jd":{"val":0,"num1":2}}})");
    EXPECT_TRUE(m.isReqGetReward) << "the flag stays through the reward on screen";
    EXPECT_EQ(m.Need, 10);
}

// The catalogue has a box for room 2 alone, so room 5 finds none. The flags are checked too: one
// raised before the box was looked up would get no reply to clear it and would block later calls.
TEST_F(BoxTest, ARoomWithoutABoxSendsNothing) {
    LoadCatalogue();
    EnterRoom(5);
    auto& m = BaoXiangManager::Self();
    const std::size_t before = sent.size();
    m.getUserJd(1);
    m.getBoxPrize(true);
    m.getReward(0);
    m.refresh();
    EXPECT_EQ(sent.size(), before);
    EXPECT_FALSE(m.isReqUserJd || m.isReqBoxPrize || m.isReqGetReward);
}

// ---- adverts

class AdTest : public ScriptedApi {
  protected:
    void SetUp() override {
        ScriptedApi::SetUp();
        AdManager::ResetForTest();
        net::MessageLogic::Time_Server = 100000;
        // An Android phone whose channel class is the stand-in host's.
        GameConfig::PlatformCode = Platform::kAndroid;
        HallConfig::packageName = std::string(StandinHost::kChannelClass);
        auto host = std::make_unique<StandinHost>(std::vector<eng::DeploymentChannelSetting>{});
        host_ = host.get();
        Host::Install(std::move(host));
    }
    void TearDown() override {
        Host::Install(nullptr);
        ScriptedApi::TearDown();
    }
    // free is the JSON of the free-coin entry, key 1. The gift bag under key 2 and the
    // interstitial settings, rate 10000 and a cool-down of 30 seconds, are the same for each test
    // that calls this.
    void Configure(const std::string& free) {
        AdManager::Self().GetConf();
        Reply(0, R"({"status":0,"data":{"list":{"1":)" + free +
                     R"(,"2":{"count":1,"ucount":0,"rmb":6}},"insert":{"rate":10000,"cd":30}}})");
    }
    [[nodiscard]] int Played(const std::string& key) const {
        int n = 0;
        for (const auto& r : host_->received())
            if (r.method == "playAd" && std::get<std::string>(r.args.at(0)) == key) ++n;
        return n;
    }
    StandinHost* host_ = nullptr;
};

// lastShowTime 45 seconds back leaves 15 to wait, so the gap is 60 seconds. Set to 0 it lies
// 100000 seconds back and the offer appears. The second configuration has 5 of 5 used, which gives
// the used-up text instead.
TEST_F(AdTest, FreeCoinsWaitTheirGapAndStopAtTheDailyCount) {
    eng::test::LogCapture log;
    Configure(R"({"count":5,"ucount":4,"bonus":{"10000":500,"10001":3}})");
    auto& m = AdManager::Self();
    m.lastShowTime = net::MessageLogic::Time_Server - 45;
    m.ShowFreeCoin();
    EXPECT_EQ(log.Count("请15秒后再来"), 1u);
    m.lastShowTime = 0;
    m.ShowFreeCoin();
    // The log writes the texts' line breaks escaped.
    EXPECT_EQ(log.Count("观看此广告可获得500金币\\n已领取4/5次"), 1u) << "only coin kind 0 counts";
    Configure(R"({"count":5,"ucount":5,"bonus":{"10000":500}})");
    m.ShowFreeCoin();
    EXPECT_EQ(log.Count(eng::Log::Escaped(AdManager::kUsedUp)), 1u);
}

TEST_F(AdTest, BonusTextKeepsTheServersOrder) {
    // The coin's name is found from its key: 10000 takes the first name and 10001 the second. The
    // reply has 10001 first, so the text must begin with the second name.
    ConstString::CoinName = {"金币", "钻石"};
    eng::test::LogCapture log;
    Configure(R"({"count":5,"ucount":0})");
    AdManager::Self().GetBonus(AdManager::KeyFreeCoin);
    ASSERT_EQ(sent.back().Field("req_type"), "1");
    Reply(0, R"({"status":0,"data":{"list":{"1":{"count":5,"ucount":1}},"bonus":{"10001":3,"10000":500}}})");
    EXPECT_EQ(log.Count("恭喜你获得钻石x3, 金币x500!"), 1u);
    EXPECT_EQ(AdManager::Self().Entry(1)->ucount, 1);
    // Interstitials give nothing: no request.
    const std::size_t before = sent.size();
    AdManager::Self().GetBonus(AdManager::KeyInsert);
    EXPECT_EQ(sent.size(), before);
}

// Sorting would put 1 before 2 and part 1 before 10000, so a sorted container would fail both
// comparisons. The lookup by type must not depend on place: free coins stand second here and still
// give their count of 3.
TEST_F(AdTest, TheConfigurationKeepsTheOrderItArrivedIn) {
    // The gift bag before free coins, and the bag's parts in an order no sorting gives.
    AdManager::Self().GetConf();
    Reply(0, R"({"status":0,"data":{"list":{
        "2":{"count":1,"ucount":0,"bonus":{"10000":1000,"10001":2,"1":1},"rmb":6},
        "1":{"count":3,"ucount":0,"bonus":{"10000":500}}},"insert":{"rate":0,"cd":30}}})");
    const auto& list = AdManager::Self().ConfData->list;
    ASSERT_TRUE(list);
    std::vector<std::string> kinds, parts;
    for (const auto& [key, info] : *list) kinds.push_back(key);
    for (const auto& [key, amount] : AdManager::Self().Entry(AdManager::TypeDailyGiftBag)->bonus)
        parts.push_back(key);
    EXPECT_EQ(kinds, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(parts, (std::vector<std::string>{"10000", "10001", "1"}));
    EXPECT_EQ(AdManager::Self().Entry(AdManager::TypeFreeCoin)->count, 3) << "found by key, not by place";
}

TEST_F(AdTest, AConfigurationWithoutEntriesOffersNothing) {
    eng::test::LogCapture log;
    // Both switches are on, so the silence has to come from the empty list.
    GameConfig::DailyGiftEnable = GameConfig::FreeCoinEnable = 1;
    AdManager::Self().GetConf();
    Reply(0, R"({"status":0,"data":{"list":{}}})");
    AdManager::Self().ShowFreeCoin();
    AdManager::Self().ShowDibaoCoin();
    EXPECT_FALSE(AdManager::Self().isShowDailyGiftBag());
    EXPECT_EQ(log.Count("Rewards.ShowModal"), 0u);
}

// The counts add up over the test. kNoSettings comes once from the free-coin button and once from
// the gift bag in each of two rounds, 1 + 2 = 3; kNoBonus comes once a round, so 2. The failed
// getConf reply adds no message of its own.
TEST_F(AdTest, AnswersThatCannotBeHadAreSaid) {
    eng::test::LogCapture log;
    auto& m = AdManager::Self();
    // No settings yet: the free-coin button says so and asks for them again.
    m.ShowFreeCoin();
    EXPECT_EQ(log.Count(eng::Log::Escaped(AdManager::kNoSettings)), 1u);
    ASSERT_EQ(Waiting(), 1u);
    EXPECT_EQ(sent.back().task, "getConf");
    Reply(1000, "");
    Configure(R"({"count":5,"ucount":0})");
    // The gift bag offer and the reward of a watched ad, with the line down or garbled.
    for (const char* text : {"", "<html>"}) {
        m.ShowDailyGiftBag();
        Reply(text[0] ? 0 : 1000, text);
        m.GetBonus(AdManager::KeyFreeCoin);
        Reply(text[0] ? 0 : 1000, text);
    }
    EXPECT_EQ(log.Count(eng::Log::Escaped(AdManager::kNoSettings)), 3u);
    EXPECT_EQ(log.Count(eng::Log::Escaped(AdManager::kNoBonus)), 2u);
    EXPECT_EQ(m.Entry(AdManager::TypeFreeCoin)->count, 5) << "the counts shown stay";
}

// ShowInsert is called three times and plays once. Before the third call the clock moves 31
// seconds, beyond the cool-down of 30, so there the VIP level alone holds the advert back.
TEST_F(AdTest, InterstitialsSkipVipPlayersAndKeepTheirCoolDown) {
    GameConfig::InsertEnable = 1;
    Configure(R"({"count":5,"ucount":0})");
    auto& m = AdManager::Self();
    m.ShowInsert();
    EXPECT_EQ(Played(AdManager::KeyInsert), 1) << "rate 10000 always plays";
    m.ShowInsert();
    EXPECT_EQ(Played(AdManager::KeyInsert), 1) << "inside the 30 s cool-down";
    net::MessageLogic::Time_Server += 31;
    Desk::Me().SetVipLevel(600);
    m.ShowInsert();
    EXPECT_EQ(Played(AdManager::KeyInsert), 1) << "a VIP player never sees one";
}

// ---- share, privilege and rating

TEST_F(ScriptedApi, ShareClaimFollowsTheHostsAnswer) {
    eng::test::LogCapture log;
    ShareManager::ResetForTest();
    auto& m = ShareManager::Self();
    m.Init();
    m.Init();
    EXPECT_EQ(Waiting(), 1u);
    Reply(0, R"({"status":0,"data":{"state":0,"prize":[{"id":10000,"num":800}],"info":{"text":"t"}}})");
    ASSERT_TRUE(m.IsInited());
    // In the host's answer 0 means success and 1 failure, the other way round from the rating's
    // answer in PraiseBackT2G. Success is what makes the prize ready to claim.
    m.ShareCallback("1");
    EXPECT_EQ(log.Count(ShareManager::kShareFailed), 1u);
    EXPECT_FALSE(m.IsPrizeCanGet());
    m.ShareCallback("0");
    EXPECT_TRUE(m.IsPrizeCanGet());
    m.GetPrize();
    Reply(1, "", "奖励已经领取过了");
    EXPECT_EQ(log.Count("奖励已经领取过了"), 1u);
    EXPECT_TRUE(m.IsPrizeCanGet()) << "a refused claim keeps the button";
    m.GetPrize();
    Reply(0, R"({"status":0,"msg":"领取成功","data":{}})");
    EXPECT_TRUE(m.IsPrizeGet());
}

// With the switch off Init sends nothing. With it on, a reply that lacks prize is dropped without
// a refresh, while an empty prize list is accepted: refreshed ends at 1, not 2. The prize can be
// claimed once Cb has run.
TEST_F(ScriptedApi, PrivilegeStartsOnlyWithItsSwitch) {
    PrivilegeManager::ResetForTest();
    GameConfig::PrivilegeEnable = 0;
    PrivilegeManager::Self().Init();
    EXPECT_EQ(sent.size(), 0u);
    GameConfig::PrivilegeEnable = 1;
    int refreshed = 0;
    auto sub = eng::Subscription(PrivilegeManager::Self().Refresh, [&] { ++refreshed; });
    PrivilegeManager::Self().Init();
    Reply(0, R"({"status":0,"data":{"state":0,"info":{"p":"x"}}})");
    EXPECT_FALSE(PrivilegeManager::Self().Data) << "an init without prizes changes nothing";
    PrivilegeManager::Self().Init();
    Reply(0, R"({"status":0,"data":{"state":0,"prize":[],"info":{"p":"x"}}})");
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(PrivilegeManager::Self().IsPrizeCanGet());
    PrivilegeManager::Self().Cb();
    EXPECT_TRUE(PrivilegeManager::Self().IsPrizeCanGet());
}

TEST_F(ScriptedApi, RatingPromptsOnlyAtTheStepTheServerExpects) {
    // The prompts are counted where they end up: at an Android phone's host.
    GameConfig::PlatformCode = Platform::kAndroid;
    HallConfig::packageName = std::string(StandinHost::kChannelClass);
    auto owned = std::make_unique<StandinHost>(std::vector<eng::DeploymentChannelSetting>{});
    const StandinHost* host = owned.get();
    Host::Install(std::move(owned));
    auto prompts = [host] {
        return std::count_if(host->received().begin(), host->received().end(),
                             [](const auto& r) { return r.method == "showPraise"; });
    };
    eng::Node* n = eng::Node::Create("MarketPraise");
    auto* praise = n->AddComponent<MarketPraise>();
    ASSERT_EQ(MarketPraise::Self(), praise);
    praise->CheckStep(1);  // before init: nothing
    EXPECT_EQ(prompts(), 0);
    praise->Init();
    Reply(0, R"({"status":0,"data":{"step":1,"market":{"p":"a","c":"b"}}})");
    praise->CheckStep(2);
    EXPECT_EQ(prompts(), 0) << "the server expects the first step";
    praise->CheckStep(1);
    EXPECT_EQ(prompts(), 1);
    // The host's answer 1 is reported as finish 1, and the reply moves the expected step from 1 to
    // 2. CheckStep compares against that value, so the same call that prompted before is now
    // silent.
    praise->PraiseBackT2G("1");
    EXPECT_EQ(sent.back().Field("finish"), "1");
    Reply(0, R"({"status":0,"data":{"step":2}})");
    praise->CheckStep(1);
    EXPECT_EQ(prompts(), 1) << "the first step is done";
    praise->CheckStep(2);
    EXPECT_EQ(prompts(), 2);
    // Of these answers just 1 counts as finished; 0 and an empty one are sent as 0. The first
    // reply already sets step -1, the value of STEP_COMPLETE, yet the later answers are still
    // reported.
    for (const auto& [ret, finish] :
         std::vector<std::pair<std::string, std::string>>{{"0", "0"}, {"", "0"}, {"1", "1"}}) {
        praise->PraiseBackT2G(ret);
        EXPECT_EQ(sent.back().Field("finish"), finish) << ret;
        Reply(0, R"({"status":0,"data":{"step":-1}})");
    }
    EXPECT_EQ(praise->Data->step, MarketPraise::STEP_COMPLETE);
    praise->CheckStep(1);
    praise->CheckStep(2);
    EXPECT_EQ(prompts(), 2) << "no prompt once the server says the rating is complete";
    n->Destroy();
    Host::Install(nullptr);
}

// ---- ticket exchange

TEST_F(ScriptedApi, ExchangeUpdatesBalancesAndStockAndIgnoresPressesMeanwhile) {
    TicketExchangeManager::ResetForTest();
    auto& m = TicketExchangeManager::Self();
    m.init(2);
    EXPECT_EQ(sent.back().Field("req_type"), "2");
    // Prizes 201 and 202 share ticket 1000 and 203 uses 1001, which separates the two effects of
    // an exchange: the new balance goes by ticket, the new stock by prize.
    Reply(0, R"({"status":0,"data":{"item_val":30,"list":[
        {"autoid":201,"type":2,"ex_item":1000,"ex_val":10,"my_val":30,"g_left":9},
        {"autoid":202,"type":2,"ex_item":1000,"ex_val":20,"my_val":30,"g_left":5},
        {"autoid":203,"type":2,"ex_item":1001,"ex_val":1,"my_val":4,"g_left":5}]}})");
    ASSERT_EQ(m.InfoList.size(), 3u);
    EXPECT_FALSE(m.HasContactFor(2)) << "no saved contact";
    m.exchange(2, 201);
    m.exchange(2, 202);
    EXPECT_EQ(Waiting(), 1u);
    // The price of 10 takes the balance of ticket 1000 from 30 to 20, and the stock of 201 goes
    // from 9 to 8.
    Reply(
        0,
        R"({"status":0,"data":{"req_id":201,"my_val":20,"ex_item":1000,"g_left":8,"u_left":4,"msg":"ok"}})");
    EXPECT_EQ(m.GetInfoById(201)->my_val, 20);
    EXPECT_EQ(m.GetInfoById(202)->my_val, 20) << "every prize bought with the same ticket";
    EXPECT_EQ(m.GetInfoById(203)->my_val, 4);
    EXPECT_EQ(m.GetInfoById(201)->g_left, 8);
    EXPECT_EQ(m.GetInfoById(202)->g_left, 5) << "stock of the exchanged prize only";
    EXPECT_FALSE(m.exchanging);
}

// Type 2 is content with a phone number, type 3 needs the name and the address too. A type without
// a description, such as 9, gives an empty text.
TEST_F(ScriptedApi, SavedContactIsEnoughOnlyWhenComplete) {
    TicketExchangeManager::ResetForTest();
    auto& m = TicketExchangeManager::Self();
    m.Contact = TicketExchangeContact{1, "13800000000", "", ""};
    EXPECT_TRUE(m.HasContactFor(2));
    EXPECT_FALSE(m.HasContactFor(3));
    m.Contact->name = "王芳";
    m.Contact->address = "杭州市西湖区";
    EXPECT_TRUE(m.HasContactFor(3));
    EXPECT_EQ(TicketExchangeManager::GetTypeDesc(4), "本年度");
    EXPECT_EQ(TicketExchangeManager::GetTypeDesc(9), "");
    EXPECT_EQ(UIFrmTicketExchange::TilePosition(8), glm::vec2(-283.5f, -500.0f));
    EXPECT_EQ(UIFrmTicketExchange::TilePosition(3).x, 283.5f);
}

// ---- fortune worship and gift packs

TEST(Fortune, RepliesBecomeTheirOutcomes) {
    // The failures say the connection text, so the text tables must hold it.
    eng::Resources::ClearRoots();
    // This test has no fixture, so it sets its own roots. The old tables are cleared before Init,
    // which then reads the texts from these folders.
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets" / "config");
    ConfigManage::ClearConfigInfo();
    ConstString::Init();
    const std::string failed = ConstString::Texts().strMissConnaction;
    ASSERT_FALSE(failed.empty());
    // ret picks the outcome. A reward joins value and type with an underscore, 2000 and 0 giving
    // 2000_0; ret 1 and 2 pass on the server's msg. An unknown ret such as 5, or a reply that does
    // not parse, gives the connection text, and a msg sent with it is dropped.
    struct Case {
        const char* reply;
        int ret;
        std::string desc;
    } cases[] = {
        {R"({"ret":0,"value":2000,"type":"0"})", Caishen::kReward, "2000_0"},
        {R"({"ret":1,"msg":"下次再来"})", Caishen::kMessage, "下次再来"},
        {R"({"ret":2,"msg":"金币不足"})", Caishen::kRefused, "金币不足"},
        {R"({"ret":5,"msg":"x"})", Caishen::kFailed, failed},
        {"<html>", Caishen::kFailed, failed},
    };
    for (const auto& c : cases) {
        int ret = 0;
        // No case expects this text, so an event that was not raised shows up as a mismatch.
        std::string desc = "unset";
        auto sub = eng::Subscription(Caishen::event_CaishenCallback, [&](int r, const std::string& d) {
            ret = r;
            desc = d;
        });
        Caishen::ResponseCaishen(c.reply);
        EXPECT_EQ(ret, c.ret) << c.reply;
        EXPECT_EQ(desc, c.desc) << c.reply;
    }
}

// Each kind of offer has its own part of the info, arr12 for the exit. An offer exists when its
// tools are present, and an empty list counts as present; login and daily stay unavailable because
// their parts are unset.
TEST(GiftPacks, AnOfferWithoutToolsIsNoOffer) {
    web::Json_GetPrize_LoginPrize info;
    EXPECT_FALSE(UIFrmLibaoDl::Available(info, UIFrmLibaoDl::kShowExit));
    info.arr12 = web::Login_InputInfo{};
    EXPECT_FALSE(UIFrmLibaoDl::Available(info, UIFrmLibaoDl::kShowExit)) << "no tools";
    info.arr12->tools = std::vector<web::LoginPrizeItem>{};
    EXPECT_TRUE(UIFrmLibaoDl::Available(info, UIFrmLibaoDl::kShowExit));
    EXPECT_FALSE(UIFrmLibaoDl::Available(info, UIFrmLibaoDl::kShowLogin));
    EXPECT_FALSE(UIFrmLibaoDl::Available(info, UIFrmLibaoDl::kShowDaily));
}

}  // namespace
