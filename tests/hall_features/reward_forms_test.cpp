// The reward forms in a running form manager, with the signed web API scripted: late and missing
// replies, presses while a request is out, and the lobby's calls into the reward features.

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/log_capture.h"
#include "engine/serve_thread.h"
#include "engine/step_loop.h"
#include "engine/temp_folder.h"
#include "engine/ui/controls.h"
#include "engine/ui/root.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/ads/ui_frm_ad_daily_gift_bag.h"
#include "hall_features/fortune/caishen.h"
#include "hall_features/gift_packs/ui_frm_libao_dl.h"
#include "hall_features/reward_fixture.h"
#include "hall_features/rewards/install.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/share/ui_frm_share.h"
#include "hall_features/tickets/ticket_exchange.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "platform/host/host.h"
#include "platform/host/standin_host.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/form_stage.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"
#include "web/game_www.h"

namespace {

using namespace mj;

// Fixture for the form tests. In ScriptedApi, sent keeps what went out, answered or not, Waiting
// counts the requests still open, and Reply answers the oldest open one, so a test with two
// requests out scripts their answers in the order they were sent.
class RewardForms : public reward_test::ScriptedApi {
  protected:
    // The stage and the texts come before the manager and the hooks, because the forms are built
    // on them. The reward managers and LibaoVal are static and outlive a test, so what an earlier
    // one left is cleared here.
    void SetUp() override {
        OpenFormStage(data_);
        GameString::Init();
        ScriptedApi::SetUp();
        m_ = UIManage::Create();
        InstallRewards();
        TicketExchangeManager::ResetForTest();
        AdManager::ResetForTest();
        web::GameWWW::LibaoVal.reset();
    }
    // The forms and the scene go before data_, so the temporary folder handed to OpenFormStage is
    // removed when nothing built on it is left.
    void TearDown() override {
        ScriptedApi::TearDown();
        BaoXiangManager::ResetForTest();
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
        data_.reset();
    }
    // Steps the loop by its fixed frame length, so timed and deferred work advances without real
    // waiting. Tests that destroy tiles step one frame before they count again.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    // Room 2's box with its first stage done: that many hands needed and played. Whether the
    // manager takes the stage as done.
    [[nodiscard]] static bool DoneBoxInRoomTwo(int hands) {
        EnterRoom(2);
        auto& box = BaoXiangManager::Self();
        // The three records have to agree: 7 is the box, 4 its stage group and 2 the room entered
        // above. hands goes into both the stage's need and the player's count, so
        // DoneBoxInRoomTwo(3) stands at 3 of 3.
        box.BoxInfoList = {BaoXiangBoxInfo{7, "初级宝箱", 1, 3, 1, 0, 0, 0, 1, 0, 0, 4, "", 2}};
        box.JdConfList = {BaoXiangJdConf{1, 4, hands, 0}};
        box.UserJd = BaoXiangUserJd{1, 7, hands, 1, 0, 0, 0, 7};
        return box.SetDoneNeed();
    }
    // Counts the nodes under the list. Scor is a weak reference, and -1 tells a list node that is
    // gone from a list without tiles, which gives 0.
    [[nodiscard]] static int Tiles(UIFrmTicketExchange& f) {
        auto scor = f.Scor.lock();
        return scor ? static_cast<int>(scor->children().size()) : -1;
    }

    UIManage* m_ = nullptr;
    std::optional<eng::test::TempFolder> data_;
};

constexpr const char* kPhoneList = R"({"status":0,"data":{"item_val":30,"list":[
    {"autoid":201,"type":2,"ex_item":1000,"ex_val":10,"my_val":30,"g_left":9,"name":"10元话费"}]}})";
// Both prizes are paid with item 1001 from one balance of 5, so exchanging 302 for 3 must also
// change what 301 shows.
constexpr const char* kGoodsList = R"({"status":0,"data":{"item_val":5,"list":[
    {"autoid":301,"type":3,"ex_item":1001,"ex_val":2,"my_val":5,"g_left":4,"name":"凉席"},
    {"autoid":302,"type":3,"ex_item":1001,"ex_val":3,"my_val":5,"g_left":3,"name":"保温杯"}]}})";

// Two lists are out at once and the older one answers first. It is for type 2 while the form
// stands on type 3, so tiles and InfoList must both stay empty until the second answer.
TEST_F(RewardForms, ALateListForTheOtherTabIsDropped) {
    auto* form = m_->GetFrm<UIFrmTicketExchange>();
    ASSERT_NE(form, nullptr);
    form->Show();
    ASSERT_EQ(sent.back().Field("req_type"), "2");
    form->ShowByType(TicketExchangeManager::kTypeAddress);  // the second tab, before the first answers
    ASSERT_EQ(sent.back().Field("req_type"), "3");
    Reply(0, kPhoneList);
    EXPECT_EQ(Tiles(*form), 0) << "the phone prizes arrived for a tab no longer shown";
    EXPECT_TRUE(TicketExchangeManager::Self().InfoList.empty());
    Reply(0, kGoodsList);
    Frames(1);
    EXPECT_EQ(Tiles(*form), 2);
    EXPECT_EQ(form->ItemNumLabel->text(), "5");
    // Switching back destroys the tiles before the new list is asked for.
    form->ShowByType(TicketExchangeManager::kTypePhone);
    Frames(1);
    EXPECT_EQ(Tiles(*form), 0);
}

// The rating prompt before an exchange is the menu bar button's; the form opening asks none.
TEST_F(RewardForms, OpeningTheExchangeAsksNoRatingOfItsOwn) {
    // The prompt ends up at the host of an Android phone whose package name is the channel class.
    // Without these two settings a missing showPraise would prove nothing.
    GameConfig::PlatformCode = Platform::kAndroid;
    HallConfig::packageName = std::string(StandinHost::kChannelClass);
    auto owned = std::make_unique<StandinHost>(std::vector<eng::DeploymentChannelSetting>{});
    const StandinHost* host = owned.get();
    Host::Install(std::move(owned));
    eng::Node* n = eng::Node::Create("MarketPraise");
    auto* praise = n->AddComponent<MarketPraise>();
    praise->Init();
    // Step 1 makes the rating due: a CheckStep(1) would now prompt. Opening the form has to stay
    // silent in just this state.
    Reply(0, R"({"status":0,"data":{"step":1,"market":{"p":"a","c":"b"}}})");
    m_->GetFrm<UIFrmTicketExchange>()->Show();
    for (const auto& r : host->received()) EXPECT_NE(r.method, "showPraise");
    n->Destroy();
    Host::Install(nullptr);
}

// Failures of different kinds must end in the same message: no answer, a refusal, and answers with
// status 0 that are empty, unparsable or without data. The box is hidden before each, so Visible
// speaks of the current case.
TEST_F(RewardForms, APrizeListThatCannotBeHadIsSaidWhileTheFormIsOpen) {
    struct Case {
        const char* what;
        int status;
        const char* text;
    } const cases[] = {{"no answer", 1000, ""},
                       {"a refusal", 2, R"({"status":2,"msg":"校验失败"})"},
                       {"an empty answer", 0, ""},
                       {"rubbish", 0, "\x7f<html>"},
                       {"no data", 0, R"({"status":0})"}};
    auto* form = m_->GetFrm<UIFrmTicketExchange>();
    auto* box = m_->GetFrm<UIFrmTipsModal>();
    ASSERT_TRUE(form && box && box->txtMsg);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->Hide();
        form->Show();
        Reply(c.status, c.text);
        EXPECT_TRUE(box->Visible());
        EXPECT_EQ(box->txtMsg->text(), UIFrmTicketExchange::kListNotFetched);
        EXPECT_EQ(Tiles(*form), 0);
    }
    // Closed before the answer: nothing is said.
    box->Hide();
    form->Show();
    form->btnClose();
    Reply(1000, "");
    EXPECT_FALSE(box->Visible());
}

// Each round closes the form, so the next Show has to ask afresh. One waiting request per round
// shows that a failed answer frees the manager to ask again.
TEST_F(RewardForms, AShareFormWhosePrizesCannotBeHadSaysSo) {
    auto* form = m_->GetFrm<UIFrmShare>();
    auto* box = m_->GetFrm<UIFrmTipsModal>();
    ASSERT_TRUE(form && box && box->txtMsg);
    for (const auto& [status, text] :
         {std::pair{1000, ""}, std::pair{0, "<html>"}, std::pair{0, R"({"status":0})"}}) {
        SCOPED_TRACE(text);
        box->Hide();
        form->Show();
        ASSERT_EQ(Waiting(), 1u);
        Reply(status, text);
        EXPECT_TRUE(box->Visible());
        EXPECT_EQ(box->txtMsg->text(), ShareManager::kInitFailed);
        form->close_click();
    }
    // An answer for a form already closed troubles nobody.
    box->Hide();
    form->Show();
    form->close_click();
    Reply(1000, "");
    EXPECT_FALSE(box->Visible());
    ShareManager::ResetForTest();
}

// Slots are 130 apart, and slot i of n stands at 130 * (i - (n - 1) / 2.0): with two prizes -65
// and 65, with one 0, with three -130, 0 and 130. The full row comes last to show that slots moved
// by the shorter rows return to their places.
TEST_F(RewardForms, FewerPrizesThanSlotsStandAboutTheMiddle) {
    auto* form = m_->GetFrm<UIFrmShare>();
    ASSERT_TRUE(form);
    auto slotX = [&](std::size_t i) { return form->texs[i]->node()->parent()->localPosition().x; };
    // The template's row is centred; a full row keeps its places, a shorter one moves in.
    struct Case {
        std::size_t prizes;
        std::vector<float> x;
    } const cases[] = {{2, {-65.0f, 65.0f}}, {1, {0.0f}}, {3, {-130.0f, 0.0f, 130.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prizes);
        ShareManager::Self().Data =
            ShareInitData{0, std::vector<SharePrize>(c.prizes, SharePrize{10000, 800}), std::nullopt};
        form->InitCallback();
        for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_FLOAT_EQ(slotX(i), c.x[i]) << "slot " << i;
    }
    ShareManager::ResetForTest();
}

// Walks one exchange from end to end: no contact, missing fields, a failed save, a good save, the
// exchange and the balances after it. The log is captured from the start, so the closing check
// covers it all.
TEST_F(RewardForms, MissingContactIsAskedForThenTheExchangeGoesOnAndNothingIsLogged) {
    eng::test::LogCapture log;
    auto* form = m_->GetFrm<UIFrmTicketExchange>();
    form->Show();
    form->ShowByType(TicketExchangeManager::kTypeAddress);
    Reply(0, kPhoneList);
    Reply(0, kGoodsList);
    form->ShowDetail(*TicketExchangeManager::Self().GetInfoById(302));
    ASSERT_TRUE(form->ItemDetail);
    const std::size_t before = sent.size();
    form->ItemDetail->btnExchange();
    EXPECT_EQ(sent.size(), before) << "no details saved: the address panel comes first";
    // Kept to compare with later: after a failed save the same panel must still be open, with what
    // was typed. It must not be used once the form has closed the panel.
    UITicketExchangeContact* panel = form->ContactAddress.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Id, 302);

    panel->txtTel->SetValue("13800001234");
    panel->btnSubmit();
    EXPECT_EQ(log.Count(UIFrmTicketExchange::kNoName), 1u);
    EXPECT_EQ(sent.size(), before);
    panel->txtName->SetValue("王芳");
    panel->txtAddress->SetValue("杭州市西湖区文三路1号");
    // A save that fails says so and leaves the panel open to try again.
    panel->btnSubmit();
    Reply(1000, "");
    ASSERT_EQ(form->ContactAddress.get(), panel);
    EXPECT_TRUE(m_->GetFrm<UIFrmTipsModal>()->Visible());
    EXPECT_EQ(m_->GetFrm<UIFrmTipsModal>()->txtMsg->text(), UIFrmTicketExchange::kNotSaved);
    // The second submit must send again, so the failed save has to have freed the contact request.
    // Its reply alone, without another press, starts the exchange of prize 302, whose number the
    // panel kept in Id.
    panel->btnSubmit();
    ASSERT_EQ(sent.back().task, "ticketExchangeContact");
    EXPECT_EQ(sent.back().Field("req_tel"), "13800001234");
    Reply(0, R"({"status":0,"data":{"contact":{"uid":1,"tel":"13800001234","name":"王芳",
              "address":"杭州市西湖区文三路1号"}}})");
    ASSERT_EQ(sent.back().task, "ticketExchange");
    EXPECT_EQ(sent.back().Field("req_id"), "302");
    EXPECT_FALSE(form->ContactAddress) << "closed once saved";

    // A second press while the exchange is out sends nothing.
    form->ShowDetail(*TicketExchangeManager::Self().GetInfoById(301));
    form->ItemDetail->btnExchange();
    EXPECT_EQ(sent.back().Field("req_id"), "302");
    // The balance goes from 5 to 2, the price being 3, and the stock from 3 to 2. Prize 301 is
    // paid with the same item 1001, so its my_val must become 2 as well.
    Reply(0, R"({"status":0,"data":{"req_id":302,"my_val":2,"ex_item":1001,"g_left":2,"u_left":4,
              "msg":"兑换成功"}})");
    EXPECT_EQ(form->ItemNumLabel->text(), "2");
    EXPECT_EQ(TicketExchangeManager::Self().GetInfoById(301)->my_val, 2);
    EXPECT_FALSE(form->ItemDetail) << "a successful exchange closes the detail";
    // The other prize's tile was drawn with the old balance; its detail shows the new one.
    Frames(1);
    UITicketExchangeItem* other = nullptr;
    for (const auto& n : form->Scor.lock()->children())
        if (auto* tile = n->GetComponent<UITicketExchangeItem>(); tile && tile->Info.autoid == 301)
            other = tile;
    ASSERT_NE(other, nullptr);
    other->OnClick();
    ASSERT_TRUE(form->ItemDetail);
    EXPECT_EQ(form->ItemDetail->txt2Label->text().substr(0, 1), "2");

    for (const char* secret : {"13800001234", "王芳", "文三路"})
        EXPECT_EQ(log.Count(secret), 0u) << secret << " was logged";
}

// Changes the prize list after the cards were made, from 3 to 5 and then down to 1. Cards and
// prizes then differ in number, so an index good for one may be past the end of the other.
TEST_F(RewardForms, MorePrizesThanCardsAndRevealsWithFewerPrizesStayInBounds) {
    ASSERT_TRUE(DoneBoxInRoomTwo(1));
    auto& box = BaoXiangManager::Self();
    box.SetParent(m_->node());
    auto prizes = [](int n) {
        BaoXiangBoxPrizeData d;
        for (int i = 0; i < n; ++i) d.list.push_back({i, 4, 10000, 100 * (i + 1), 0, 1});
        d.cost.val = 200;
        return d;
    };
    box.BoxPrizeData = prizes(3);
    UIFrmBaoXiang* panel = BaoXiangManager::Frm();
    ASSERT_NE(panel, nullptr);
    panel->Show();
    ASSERT_EQ(panel->ItemList.size(), 3u);
    EXPECT_FLOAT_EQ(panel->ItemList[0]->node()->localPosition().x, -198.0f);

    box.BoxPrizeData = prizes(5);  // the server grew the list: the cards stay as first made
    panel->ShowCallback(true);
    EXPECT_EQ(panel->ItemList.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->ItemList[static_cast<std::size_t>(i)]->Idx, i);

    // The reward equals every other prize, so nothing is left to reveal; and a card index past
    // the cards is shown nowhere.
    box.BoxPrizeData = prizes(1);
    panel->ShowReward(1, box.BoxPrizeData->list[0]);
    Frames(90);
    panel->ShowReward(9, box.BoxPrizeData->list[0]);
    Frames(90);
    panel->ShowDetail(9);
    panel->ShowDetail(-1);
    EXPECT_TRUE(box.isReqGetReward) << "the reward stays on screen until its OK";
}

// A refresh is refused while a finished box waits to be opened, and passes once hands are still
// missing. After that each reply, good or bad, must clear refreshing, or the button would stay
// dead.
TEST_F(RewardForms, RefreshAsksOnlyWhileCountingAndAnswersEveryReply) {
    eng::test::LogCapture log;
    ASSERT_TRUE(DoneBoxInRoomTwo(3));
    auto& box = BaoXiangManager::Self();
    box.BoxPrizeData =
        BaoXiangBoxPrizeData{{{1, 4, 10000, 500, 0, 1}, {2, 4, 10000, 900, 0, 1}}, {10000, 200}};
    box.SetParent(m_->node());
    UIFrmBaoXiang* panel = BaoXiangManager::Frm();
    panel->Show();
    panel->btnRefresh();
    EXPECT_EQ(sent.size(), 0u) << "a box due is opened first";
    EXPECT_EQ(log.Count(UIFrmBaoXiang::kOpenFirst), 1u);

    // One hand of three: the box is no longer due. SetDoneNeed has to run after UserJd changes, as
    // it works out the counts; it returns true here too, not just for a finished stage.
    box.UserJd->val = 1;
    ASSERT_TRUE(box.SetDoneNeed());
    panel->ShowCallback();
    // The order matters. The first reply sets the first prize to 700, and the three after it must
    // leave that value alone; of the four, just the last, with status 1, brings a message box.
    struct Case {
        int status;
        const char* text;
        int firstVal;   // the first prize afterwards
        bool boxShown;  // the refusal's message box
    } cases[] = {
        {0, R"({"status":0,"data":{"list":[{"item":10000,"val":700},{"item":1000,"val":2}],
               "cost":{"item":10000,"val":300}}})",
         700, false},
        {0, R"({"status":0})", 700, false},  // no data: the old list again
        {0, "", 700, false},
        {1, "", 700, true},
    };
    for (const auto& c : cases) {
        const std::size_t boxes = log.Count("Rewards.ShowModal");
        panel->btnRefresh();
        panel->btnRefresh();  // held while the first is out
        ASSERT_EQ(Waiting(), 1u) << c.text;
        Reply(c.status, c.text, c.status ? "金币不足，无法刷新" : "");
        EXPECT_FALSE(panel->refreshing) << c.text;
        EXPECT_EQ(box.BoxPrizeData->list[0].val, c.firstVal) << c.text;
        EXPECT_EQ(log.Count("Rewards.ShowModal") - boxes, c.boxShown ? 1u : 0u) << c.text;
    }
    EXPECT_EQ(panel->RefreshLabel->text(), "300");
}

// The first call must return false without calling its answer; the second takes the offer and
// answers once with 1 on OK. The sum shows it: 0 + (10 + 1) = 11, while an answer from the refused
// offer would make it 12.
TEST_F(RewardForms, AnExitOfferWithoutRewardsLetsTheExitGoOn) {
    web::Json_GetPrize_LoginPrize prize;
    prize.arr12 = web::Login_InputInfo{};
    web::GameWWW::LibaoVal = prize;
    ASSERT_TRUE(HallHooks::exitOffer);
    int answers = 0;
    EXPECT_FALSE(HallHooks::exitOffer([&](int) { ++answers; })) << "no tools: no offer";
    web::GameWWW::LibaoVal->arr12->tools =
        std::vector<web::LoginPrizeItem>{{"0", "500", "0", "", "金币", ""}};
    EXPECT_TRUE(HallHooks::exitOffer([&](int v) { answers += 10 + v; }));
    auto* form = m_->GetFrm<UIFrmLibaoDl>();
    ASSERT_EQ(m_->GetFrmState<UIFrmLibaoDl>(), 1);
    form->ok_click();
    EXPECT_EQ(answers, 11);
}

// An offer with no title of its own keeps the template's, whatever the form showed before.
TEST_F(RewardForms, AnOfferWithoutATitleKeepsTheTemplatesTitles) {
    auto* form = m_->GetFrm<UIFrmLibaoDl>();
    ASSERT_TRUE(form && form->txtTitile[0] && form->txtTitile[1]);
    const std::string before[] = {form->txtTitile[0]->text(), form->txtTitile[1]->text()};
    const std::vector<web::LoginPrizeItem> tools{{"0", "500", "0", "", "金币", ""}};
    web::Json_GetPrize_LoginPrize prize;
    prize.arr10 = tools;
    prize.arr11 = web::Login_InputInfo{};
    prize.arr11->tools = tools;
    // Copied before s3 is set, so the exit offer has a title and the login offer has none.
    prize.arr12 = prize.arr11;
    prize.arr12->s3 = "离别礼包";
    // The daily offer changes the first title, the exit offer the second; the login offer, shown
    // last, has to put both back.
    form->Show(prize, UIFrmLibaoDl::kShowDaily);
    EXPECT_EQ(form->txtTitile[0]->text(), ConstString::Texts().strMeirijaingli);
    form->Show(prize, UIFrmLibaoDl::kShowExit);
    EXPECT_EQ(form->txtTitile[1]->text(), "离别礼包");
    form->Show(prize, UIFrmLibaoDl::kShowLogin);
    EXPECT_EQ(form->txtTitile[0]->text(), before[0]);
    EXPECT_EQ(form->txtTitile[1]->text(), before[1]);
}

// Goes through the hooks the menu bar calls, not the manager's methods, to show that they are
// connected. The daily gift needs its switch and its settings; pressing it sends addShowTime, and
// the bag is up after that reply.
TEST_F(RewardForms, TheMenuBarsAdButtonsReachTheAdverts) {
    eng::test::LogCapture log;
    ASSERT_TRUE(HallHooks::freeCoin && HallHooks::dailyGift && HallHooks::dailyGiftShown);
    GameConfig::DailyGiftEnable = 1;
    net::MessageLogic::Time_Server = 100000;
    EXPECT_FALSE(HallHooks::dailyGiftShown()) << "no configuration yet";
    AdManager::Self().GetConf();
    Reply(0, R"({"status":0,"data":{"list":{"2":{"count":1,"ucount":0,"bonus":{"10000":1000},"rmb":6},
              "1":{"count":3,"ucount":0,"bonus":{"10000":500}}}}})");
    EXPECT_TRUE(HallHooks::dailyGiftShown());
    HallHooks::freeCoin();
    EXPECT_EQ(log.Count("观看此广告可获得500金币"), 1u);
    HallHooks::dailyGift();
    ASSERT_EQ(sent.back().task, "addShowTime");
    Reply(0, R"({"status":0,"data":{"type":2,"list":{"2":{"count":1,"ucount":0,"bonus":{"10000":1000},
              "rmb":6}}}})");
    EXPECT_EQ(m_->GetFrmState<UIFrmAdDailyGiftBag>(), 1);
}

}  // namespace

// ---- against a small local server: the worship's own endpoint, pictures and the signed API

namespace served {

constexpr const char* kSalt = "abcdefghijklmnopqrstuvwxyz012345";

// Steps the loop while the server answers on its own thread. The wait is bounded, so an answer
// that does not come gives false and fails the test instead of hanging it.
template <class F>
bool RunUntil(F done) {
    return eng::test::StepUntil(done, 600, std::chrono::milliseconds(5));
}

// The same forms, but with requests going over HTTP to a server in this process. Reply has no part
// here: a test registers handlers on server_ and waits with RunUntil.
class ServedRewardForms : public RewardForms {
  protected:
    void SetUp() override {
        RewardForms::SetUp();
        // Must follow the base SetUp, which puts the scripted sender in place; set earlier, it
        // would be replaced.
        rewards::SetApiSender({});  // the real signed API, against this server
        ASSERT_TRUE(net::ProtocolKeys::Set(kSalt, 7, 0));
        eng::Http::Init();
        server_.set_keep_alive_max_count(1);
        port_ = server_.Start();
        base_ = "http://127.0.0.1:" + std::to_string(port_);
        HallURL urls;
        urls.URL_API = base_ + "/api";
        urls.URL_MoneyCost = base_ + "/worship";
        GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    }
    void TearDown() override {
        server_.Stop();
        eng::Http::Shutdown();
        net::ProtocolKeys::Reset();
        GameConfig::hallURL.reset();
        RewardForms::TearDown();
    }

    mj_test::LoopbackServer server_;
    int port_ = 0;
    std::string base_;
};

TEST_F(ServedRewardForms, AnEmptyWorshipReplyEndsTheWorshipLikeALostLine) {
    std::atomic<int> asked = 0;
    server_.Post("/worship", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content("", "text/plain");
    });
    Desk::Me().SetCoin(0, 2000);
    auto* form = m_->GetFrm<Caishen>();
    ASSERT_NE(form, nullptr);
    form->Show();
    form->btnBai();
    form->btnBai();  // a second press while the figure turns starts nothing
    // isbai is up from the press until the worship ends. An empty body with a good HTTP status
    // must clear it too, or the button would stay held.
    ASSERT_TRUE(RunUntil([&] { return !form->isbai; })) << "the worship never ended";
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(m_->GetFrmState<UIFrmGirlTips>(), 1);
    EXPECT_EQ(m_->GetFrmState<Caishen>(), 1) << "the form stays for another try";
    form->btnBai();
    EXPECT_TRUE(form->isbai) << "the button works again";
}

TEST_F(ServedRewardForms, APictureForATileGoneMeanwhileIsDropped) {
    // A real 8 by 8 picture with four bytes a pixel, so the answer would decode and a drop is due
    // to the missing tile alone.
    eng::Image img;
    img.width = img.height = 8;
    img.pixels.assign(8 * 8 * 4, 200);
    const std::string png = img.EncodePng().value_or("");
    ASSERT_FALSE(png.empty());
    // release holds the picture back until the tile is gone; served tells that the handler has
    // run. Both cross threads, hence atomic.
    std::atomic<bool> release = false, served = false;
    server_.Get("/pic.png", [&](const httplib::Request&, httplib::Response& res) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        res.set_content(png, "image/png");
        served = true;
    });
    server_.Post("/api/Act/ticketExchangeInit", [&](const httplib::Request& req, httplib::Response& res) {
        const bool phone = req.get_param_value("req_type") == "2";
        res.set_content(phone ? R"({"status":0,"data":{"item_val":3,"list":[{"autoid":201,"type":2,
                                  "ex_item":1000,"ex_val":10,"my_val":3,"name":"话费","pic":")" +
                                    base_ + R"(/pic.png"}]}})"
                              : R"({"status":0,"data":{"item_val":0,"list":[]}})",
                        "application/json");
    });
    auto* form = m_->GetFrm<UIFrmTicketExchange>();
    form->Show();
    ASSERT_TRUE(RunUntil([&] { return Tiles(*form) == 1; }));
    form->ShowByType(TicketExchangeManager::kTypeAddress);  // the tile goes while its picture loads
    Frames(1);
    EXPECT_EQ(Tiles(*form), 0);
    release = true;
    ASSERT_TRUE(RunUntil([&] { return served.load(); }));
    Frames(10);  // the answer arrives for a tile that is no more
    EXPECT_EQ(Tiles(*form), 0);
}

TEST_F(ServedRewardForms, ContactDetailsNeverReachTheLog) {
    eng::test::LogCapture log;
    // The reply repeats the details, so a log line holding either the request or the answer would
    // be caught.
    server_.Post("/api/Act/ticketExchangeContact", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(R"({"status":0,"msg":"ok","data":{"contact":{"uid":1,"tel":")" +
                            req.get_param_value("req_tel") + R"(","name":")" +
                            req.get_param_value("req_name") + R"(","address":")" +
                            req.get_param_value("req_address") + R"("}}})",
                        "application/json");
    });
    auto& m = TicketExchangeManager::Self();
    m.contact(TicketExchangeManager::kTypeAddress, "13912345678", "李雷", "南京市鼓楼区中山路8号");
    ASSERT_TRUE(RunUntil([&] { return m.Contact.has_value(); }));
    EXPECT_EQ(m.Contact->tel, "13912345678");
    // Shows that the capture works; without it the zero counts below would pass on an empty log.
    EXPECT_GT(log.Count("ticketExchangeContact"), 0u) << "the request itself is logged";
    for (const char* secret : {"13912345678", "李雷", "中山路"})
        EXPECT_EQ(log.Count(secret), 0u) << secret << " was logged";
}

}  // namespace served
