/*
 * Exercises the lobby controller UIManage from outside: events are raised as the network and
 * keyboard would raise them, and the forms, static data and hook calls they leave behind are
 * checked. The fixture rebuilds the stage and controller for each test and replaces the exit offer
 * window with a recorder, so a test can give the player's answer itself. Offers, addresses and
 * achievements live in static fields that outlast a test, which is why they are reset or refilled
 * around their use.
 */
#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/ui/root.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "ui/dialogs/ui_frm_exit.h"
#include "ui/dialogs/ui_helper.h"
#include "ui/form_stage.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/hall_features_fake.h"
#include "ui/lobby/ui_manage.h"
#include "ui/login/policy_forms.h"
#include "ui/login/ui_frm_login_sel.h"
#include "web/game_www.h"

namespace mj {
namespace {

class LobbyServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFormStage();
        eng::UIRoot::Create()->SetScreenSize(1280, 720);
        ConstString::Init();
        Desk::InitDeskPlayer();
        // Both are static, so an offer left by an earlier test would otherwise change what the
        // first back key does here.
        web::GameWWW::LibaoVal.reset();
        web::GameWWW::Curr_libao.reset();
        m_ = UIManage::Create();
        // Clearing must come before the assignment below, because it replaces the whole hook set
        // and would wipe the recorder too.
        LobbyHooks::Get() = {};
        LobbyHooks::Get().showLibao = [this](const web::Json_GetPrize_LoginPrize&, int mode,
                                             UIFrmOperRet answer) {
            offers_.push_back(mode);
            // The answer is kept, not called, which holds the exit flow open until a test calls
            // answer_ with 0 for closed or 1 for bought.
            answer_ = std::move(answer);
        };
    }
    void TearDown() override {
        // The recorder captures this, so it has to go before the fixture is destroyed.
        LobbyHooks::Get() = {};
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
    }
    static void BackKey() { net::MessageLogic::event_KeyCode.Raise(eng::InputEvent::KeyCode::Back); }
    static web::Login_InputInfo Offer(const std::string& id) {
        web::Login_InputInfo o;
        o.id = id;
        o.m = "6";
        o.t = "x";  // not a whole number: a buy of it hands nothing to the host
        o.tools =
            std::vector<web::LoginPrizeItem>{{"0", "500", "0", "", "金币x500", ""}};  // an offer has rewards
        return o;
    }
    // Replaces the whole set, so a loop can call it again to restore what the previous round
    // withdrew. Ids 11 and 12 are the login and exit offers; 21 and 22 are the further ones.
    static void GiveOffers() {
        web::Json_GetPrize_LoginPrize libao;
        libao.arr11 = Offer("11");
        libao.arr12 = Offer("12");
        libao.arr13 = std::vector<web::Login_InputInfo>{Offer("21"), Offer("22")};
        web::GameWWW::LibaoVal = libao;
    }

    UIManage* m_ = nullptr;
    std::vector<int> offers_;
    UIFrmOperRet answer_;
};

TEST_F(LobbyServicesTest, AdvertisementAddressTakesTheRightSeparator) {
    ASSERT_TRUE(net::ProtocolKeys::Set("0123456789abcdefABCDEF0123456789", 0x5a, 0));
    // The config shares this object, so changing Active_adsUrl in the loop is enough for AdsUrl to
    // see each case.
    auto urls = std::make_shared<HallURL>();
    GameConfig::hallURL = urls;
    struct Case {
        const char* base;
        const char* expectPrefix;
    } cases[] = {
        {"http://ads.example/get", "http://ads.example/get?arr0="},
        {"http://ads.example/get?channel=3", "http://ads.example/get?channel=3&arr0="},
        {"?x", "?x?arr0="},  // a "?" in the first place is no query
    };
    for (const auto& c : cases) {
        urls->Active_adsUrl = c.base;
        const std::string url = UIManage::AdsUrl(1700000000);
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test.
        EXPECT_EQ(url.rfind(c.expectPrefix, 0), 0u) << url;
        EXPECT_NE(url.find("&arr3=1700000000&arr4="), std::string::npos) << url;
        EXPECT_NE(url.find("&arr5=0&arr6="), std::string::npos) << url;
    }
    GameConfig::hallURL.reset();
}

TEST_F(LobbyServicesTest, AdvertisementPictureStaysInThePictureFolder) {
    EXPECT_EQ(UIManage::AdsPictureName("http://cdn.example/ads/spring.png"), "img/spring.png");
    EXPECT_EQ(UIManage::AdsPictureName("banner.jpg"), "img/banner.jpg");
    // Each of these ends in something other than a plain file name: nothing, "..", ".", or a name
    // with a backslash, a colon or a line break. The result is then nullopt and not a path under
    // img/.
    for (const char* bad : {"http://cdn.example/ads/", "http://cdn.example/..", "http://x/.",
                            "http://x/a\\..\\..\\b", "http://x/c:evil.png", "http://x/a\nb.png"})
        EXPECT_EQ(UIManage::AdsPictureName(bad), std::nullopt) << bad;
}

TEST_F(LobbyServicesTest, BackKeyOffersTheExitPackOnceThenGoesStraightToTheExitChain) {
    GiveOffers();
    BackKey();
    ASSERT_EQ(offers_, std::vector<int>{UIManage::kExitOfferMode});
    ASSERT_TRUE(web::GameWWW::Curr_libao);
    EXPECT_EQ(web::GameWWW::Curr_libao->id, "12");
    // While the offer waits for its answer the exit form must not be up. Comparing against 1
    // accepts any state other than shown.
    EXPECT_NE(m_->GetFrmState<UIFrmExit>(), 1);

    answer_(0);  // closed: the exit chain runs and the exit offer is withdrawn
    EXPECT_EQ(m_->GetFrmState<UIFrmExit>(), 1);
    EXPECT_FALSE(web::GameWWW::LibaoVal->arr12);
    EXPECT_TRUE(web::GameWWW::LibaoVal->arr11);

    // Without hiding it first, the last check would pass on the form left over from the first
    // answer.
    m_->GetFrm<UIFrmExit>()->Hide();
    BackKey();
    EXPECT_EQ(offers_.size(), 1u);  // no second offer
    EXPECT_EQ(m_->GetFrmState<UIFrmExit>(), 1);
}

// With the host's own exit page the chain goes through the menu bar's exit step, which must not
// offer the pack that was just declined.
TEST_F(LobbyServicesTest, ADeclinedExitOfferIsNotOfferedAgainOnTheHostsExitPage) {
    GiveOffers();
    m_->ShowRoom();
    auto* bar = m_->GetFrm<UIFrmSystem>();
    ASSERT_TRUE(bar);
    // Set after ShowRoom and before the back key, since the flag picks the exit route when the
    // chain runs.
    bar->canshoweixt = 1;
    BackKey();
    ASSERT_EQ(offers_.size(), 1u);
    answer_(0);
    // The answer runs the chain before it returns, so a second offer from the bar's exit step
    // would already have made this 2.
    EXPECT_EQ(offers_.size(), 1u) << "the exit offer showed twice";
    EXPECT_FALSE(web::GameWWW::LibaoVal->arr12);
}

TEST_F(LobbyServicesTest, BuyingTheExitPackKeepsItOfferedForTheNextBackKey) {
    GiveOffers();
    BackKey();
    // Unlike 0, answer 1 neither withdraws arr12 nor opens the exit form, so the next back key
    // makes a second offer.
    answer_(1);
    EXPECT_FALSE(web::GameWWW::Curr_libao);      // handed to the purchase
    EXPECT_TRUE(web::GameWWW::LibaoVal->arr12);  // still there
    EXPECT_NE(m_->GetFrmState<UIFrmExit>(), 1);
    BackKey();
    EXPECT_EQ(offers_.size(), 2u);
}

TEST_F(LobbyServicesTest, APurchaseNoticeWithdrawsTheOfferItNames) {
    struct Case {
        int id;
        bool loginLeft, exitLeft;
    } cases[] = {
        {11, false, true},  // the login offer itself
        {12, true, false},  // the exit offer itself
        {22, true, false},  // a further offer withdraws the exit offer and stays
        {99, true, true},   // no match
    };
    for (const auto& c : cases) {
        // Every case needs a full set: after id 11 has removed arr11, the case for 12 could not
        // show that arr11 stays.
        GiveOffers();
        net::MessageLogic::event_DecodeMsg_3_8.Raise(1, c.id, 1);
        EXPECT_EQ(web::GameWWW::LibaoVal->arr11.has_value(), c.loginLeft) << c.id;
        EXPECT_EQ(web::GameWWW::LibaoVal->arr12.has_value(), c.exitLeft) << c.id;
        // Even id 22, which matches an entry of this list, leaves both entries in it.
        EXPECT_EQ(web::GameWWW::LibaoVal->arr13->size(), 2u) << c.id;
    }
    web::GameWWW::LibaoVal.reset();
    net::MessageLogic::event_DecodeMsg_3_8.Raise(1, 12, 1);  // nothing held: nothing happens
    EXPECT_FALSE(web::GameWWW::LibaoVal);
}

TEST_F(LobbyServicesTest, MatchCoinsQueueOnePrizeShownWhenTheSettlementEnds) {
    AchieveConfig::achList.clear();
    AchieveConfig::Init();
    ASSERT_FALSE(AchieveConfig::achList.empty());
    // Taken from the loaded table so that the id names a real achievement; the player's record
    // below must carry the same id.
    const int id = AchieveConfig::achList.front().ID;
    Desk::Me().achieves = {{id, 0}};
    HallFeaturesFake hall;
    auto& shown = hall.prizes;

    net::MessageLogic::event_DecodeMsg_2_50.Raise(
        2, std::vector<MatchCoin>{{0, 100}});  // below 3: no achievement
    net::MessageLogic::event_DecodeMsg_2_50.Raise(id, std::vector<MatchCoin>{{0, 0}});  // nothing positive
    // Two entries with positive amounts, 50 and 70, still queue a single prize, and the two raises
    // before add none, so the list holds 1.
    net::MessageLogic::event_DecodeMsg_2_50.Raise(id, std::vector<MatchCoin>{{0, 50}, {1, 70}});
    EXPECT_EQ(m_->m_PrizeList.size(), 1u);
    // The end of the hand alone must not show the prize; it waits in m_PrizeList until the
    // settlement is over.
    net::MessageLogic::event_GameState.Raise(net::GameState::kOver);
    EXPECT_TRUE(shown.empty());
    net::MessageLogic::event_GameState.Raise(net::GameState::kSettlementOver);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].size(), 1u);
    // Looked up from the player's record after the events, so the expected texts come from the
    // level that record now stands at.
    const AchieveType* level = AchieveConfig::GetAchieveType(Desk::Me().achieves[0]);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(shown[0][0].title, level->strName);
    EXPECT_EQ(shown[0][0].desc, std::to_string(level->PrizeVal) + ConstString::CoinNameOf(level->PrizeType));
    // The prize number is the type offset by 10000, so a PrizeType of 1 is shown as 10001.
    EXPECT_EQ(shown[0][0].prize, 10000 + level->PrizeType);
    EXPECT_TRUE(m_->m_PrizeList.empty());
}

TEST_F(LobbyServicesTest, ThePrivacyFormOpensAtTheTopWhateverWasScrolled) {
    auto* f = m_->GetFrm<UIFrmLoginRegPrivacyPolicy>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->view.scor && f->view.scorText);
    f->Show(UIFrmLoginRegPrivacyPolicy::kPrivacyPolicy);
    const glm::vec3 start = f->view.scor->node()->localPosition();
    const glm::vec2 clip = f->view.scor->clipOffset;
    EXPECT_TRUE(f->view.scorText->node()->activeSelf());
    EXPECT_FALSE(f->view.scorText->text().empty());
    // Scrolling moves the node and its clip offset by opposite amounts, here +300 and -300. Show
    // has to restore both, as putting back only one would leave the clip window off the top of the
    // text.
    f->view.scor->node()->SetLocalPosition(start + glm::vec3(0, 300, 0));  // scrolled down
    f->view.scor->clipOffset = clip - glm::vec2(0, 300);
    f->btnOk();
    EXPECT_FALSE(f->Visible());
    f->Show(UIFrmLoginSel::kUserPolicy);
    EXPECT_EQ(f->view.scor->node()->localPosition(), start);
    EXPECT_EQ(f->view.scor->clipOffset, clip);
    EXPECT_EQ(f->view.titleText->text(), GameConfig::GameFAQAndTitleConfig()->UserPolicyTitle);
}

TEST_F(LobbyServicesTest, AThirdPartyListReplacesThePolicyTextWithItsLink) {
    // Set before Show, which chooses between the policy text and the link.
    GameConfig::PrivacyPolicyThirdList = "https://example.com/list.html";
    auto* f = m_->GetFrm<UIFrmLoginRegPrivacyPolicy>();
    ASSERT_NE(f, nullptr);
    f->Show(UIFrmLoginRegPrivacyPolicy::kPrivacyPolicy);
    EXPECT_FALSE(f->view.scorText->node()->activeSelf());
    ASSERT_TRUE(f->thirdListText);
    EXPECT_TRUE(f->thirdListText->node()->activeSelf());
    std::vector<OpenURLOnClick*> links;
    f->thirdListText->node()->GetComponentsInChildren<OpenURLOnClick>(links);
    // An empty list would let the loop below pass without checking a single link.
    ASSERT_FALSE(links.empty());
    for (auto* l : links) EXPECT_EQ(l->url, "https://example.com/list.html");
    // The address is static; left set, it would hide the policy text that the scrolling test
    // expects to be active.
    GameConfig::PrivacyPolicyThirdList.clear();
}

}  // namespace
}  // namespace mj
