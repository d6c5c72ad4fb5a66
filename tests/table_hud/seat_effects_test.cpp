// Kong payments and gifts at the seat panels, on bare nodes with the fakes behind them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_fakes.h"
#include "table_hud/hud_self.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/player_card.h"
#include "table_hud/seats/seat_panels.h"
#include "ui/hall/head_picture.h"
#include "web/friend_store.h"

namespace mj {
namespace {

// Each test gets a fresh scene and desk with three enabled players, whose server seats equal their
// indexes. The fixture owns the fakes, while seats_ only points at a component that the scene
// holds.
class SeatEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Scene, resource roots and desk are static and outlive a test, so they are cleared before
        // anything is built on them.
        eng::SceneManager::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        RegisterTableHudTypes();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        for (std::uint8_t i = 0; i < 3; ++i) {
            Desk::Players[i]->Enable = true;
            // Seat i gets server seat i, so a server seat in a kong message can be read directly
            // as an index in the checks below.
            Desk::Players[i]->SetSiteid(i);
        }
        flow_.desk.DeskDijin = 100;
        TableLinks::Set(&flow_, &wire_);
        seats_ = eng::Node::Create("seats")->AddComponent<uiUserinfo>();
        for (std::size_t i = 0; i < 3; ++i)
            seats_->userPiaofen[i] = eng::Node::Create("anchor" + std::to_string(i), seats_->node())->ref();
        // One frame runs after the fields are set, so that the component starts with its anchors
        // already in place. The tests do the same after building their own nodes.
        eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    void TearDown() override {
        // The links hold plain pointers to members of this fixture, so they are cleared before the
        // fixture goes.
        TableLinks::Set(nullptr, nullptr);
        eng::SceneManager::Reset();
        Desk::ResetForTest();
    }
    // How many score popups float over each seat.
    std::array<std::size_t, 3> Popups() const {
        std::array<std::size_t, 3> n{};
        for (std::size_t i = 0; i < 3; ++i)
            for (const auto& child : seats_->userPiaofen[i].lock()->children())
                n[i] += !child->destroyed() && child->GetComponent<uiFenItem>() != nullptr;
        return n;
    }

    test::FakeFlow flow_;
    test::FakeWire wire_;
    uiUserinfo* seats_ = nullptr;
};

TEST_F(SeatEffectsTest, ASeatShowsItsPlayersOwnHeadAndAnUploadedOneOnlyWhileHeStillSitsThere) {
    std::vector<std::function<void(std::shared_ptr<eng::Texture>)>> pending;
    // Pictures are held back here, so the test decides when each one arrives. The callback refers
    // to a local list, which is why fetch is set back to null at the end of the test.
    HeadPictures::fetch = [&](const std::string&, std::int32_t,
                              std::function<void(std::shared_ptr<eng::Texture>)> done) {
        pending.push_back(std::move(done));
    };
    eng::Node* item = eng::Node::Create("user1");
    auto* head = eng::Node::Create("head", item)->AddComponent<eng::UISprite>();
    auto* web = eng::Node::Create("web", head->node())->AddComponent<eng::UITexture>();
    auto* avatar = item->AddComponent<uiUserItem>();
    avatar->imgHead = head;
    avatar->imgWeb = web;
    eng::Loop::Step(eng::Loop::kFrameSeconds);

    Player& p = *Desk::Players[1];
    p.m_Uid = 501;
    p.SetTouX(20);  // any of the hall's heads, not only the first few
    p.Newhead = "img/501.png";
    avatar->SetUser(1);
    EXPECT_EQ(head->spriteName(), "hall/head_20");
    // The uploaded picture has been asked for but has not come, so only the hall's head shows.
    EXPECT_FALSE(web->node()->activeSelf());
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    ASSERT_EQ(pending.size(), 1u);
    pending[0](eng::Texture::Create(1, 1, eng::Texture::Format::RGBA8, pixel));
    EXPECT_TRUE(web->node()->activeSelf());

    // The seat changed hands before the picture came: the newcomer keeps his own head.
    avatar->SetUser(1);
    p.m_Uid = 502;
    p.Newhead.clear();
    avatar->SetUser(1);
    // The second request is the one made while 501 still sat there. The newcomer has an empty
    // Newhead and asks for nothing, so the count stays at two.
    ASSERT_EQ(pending.size(), 2u);
    pending[1](eng::Texture::Create(1, 1, eng::Texture::Format::RGBA8, pixel));
    EXPECT_FALSE(web->node()->activeSelf());
    HeadPictures::fetch = nullptr;
}

TEST_F(SeatEffectsTest, ASeatShowsTheCarOfWhoeverSitsThereAndNoneOfTheOneBefore) {
    eng::Node* item = eng::Node::Create("user1");
    eng::Node* cars = eng::Node::Create("car", item);
    auto* avatar = item->AddComponent<uiUserItem>();
    avatar->haveCar = true;
    avatar->rootTrans = cars->ref();
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    // Names of the active children only: a car that was hidden but kept does not count as shown.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& c : cars->children())
            if (c->activeSelf()) names.push_back(c->name());
        return names;
    };

    Player& p = *Desk::Players[1];
    p.MotoringID = 20;
    avatar->SetUser(1);
    EXPECT_EQ(shown(), std::vector<std::string>{"Car20"});
    const auto* picture = cars->child(0)->GetComponentInChildren<eng::UISprite>();
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->width(), static_cast<float>(uiUserItem::kCarSize));

    p.MotoringID = 0;  // another player sits down, without a car
    avatar->SetUser(1);
    EXPECT_TRUE(shown().empty());
    p.MotoringID = 99;  // a car this build has no template for
    avatar->SetUser(1);
    EXPECT_TRUE(shown().empty());
    p.MotoringID = 20;
    avatar->SetUser(1);
    EXPECT_EQ(shown(), std::vector<std::string>{"Car20"});
    // Car 20 was shown twice, and neither 0 nor 99 left an object behind, so the single child is
    // the first one used again.
    EXPECT_EQ(cars->childCount(), 1u) << "one object per car, made once";
}

TEST_F(SeatEffectsTest, AnAcceptedFriendRequestFromTheCardAddsThePlayerOnceAndClosesIt) {
    web::MyFriendStore::myfriendlist.clear();
    auto* card = eng::Node::Create("card")->AddComponent<uiUserfrm>();
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    Desk::Players[2]->m_Uid = 777;
    // Builds the server's answer: arr0 carries the operation and result the outcome, where "0"
    // means accepted.
    const auto reply = [](const char* arr0, const char* result) {
        return std::string(R"({"arr0":")") + arr0 + R"(","arr1":"","result":")" + result +
               R"(","msg":"好友"})";
    };

    card->ShowPlayer(2);
    // The body is the same as in the accepted reply further down; only the second argument
    // differs, so that argument alone must be enough to reject it.
    card->OnFriendReply(reply("2", "0"), 1, "777", "");  // another operation's answer
    card->OnFriendReply("not json", 2, "777", "");
    card->OnFriendReply(reply("2", "3"), 2, "777", "");  // refused: the card stays
    EXPECT_TRUE(card->node()->activeSelf());
    EXPECT_TRUE(web::MyFriendStore::myfriendlist.empty());

    card->OnFriendReply(reply("2", "0"), 2, "777", "");
    EXPECT_FALSE(card->node()->activeSelf());
    ASSERT_EQ(web::MyFriendStore::myfriendlist.size(), 1u);
    EXPECT_EQ(web::MyFriendStore::myfriendlist[0]->uid, "777");
    EXPECT_EQ(web::MyFriendStore::myfriendlist[0]->isFriend, 1);
    // The accepted reply closed the card, so it is opened again. The same uid is then accepted a
    // second time and must not make a second entry.
    card->ShowPlayer(2);
    card->OnFriendReply(reply("2", "0"), 2, "777", "");
    EXPECT_EQ(web::MyFriendStore::myfriendlist.size(), 1u);
    web::MyFriendStore::myfriendlist.clear();
}

TEST_F(SeatEffectsTest, AReceivedGiftWhoseIconWasStillDownloadingTakesItWhenItArrives) {
    GameConfig::ResetForTest();  // the catalogue's records keep the icons they got
    std::vector<std::pair<std::string, CatalogueIcons::Arrived>> pending;  // every icon downloads
    // Returning an empty picture says that the icon is not there yet; the stored callback delivers
    // it later.
    CatalogueIcons::fetch = [&](const std::string& local, const std::string&, CatalogueIcons::Arrived a) {
        pending.emplace_back(local, std::move(a));
        return IconPicture{};
    };
    // These point into the catalogue's own list, so the catalogue is not reset again until the
    // test is done with them. The first two gifts in list order are expected in slots 0 and 1.
    std::vector<const ItemSrc*> gifts;  // what the two shown slots hold
    for (const auto& def : GameConfig::SrcItemList()->ItemList)
        if (def.SrcType == uiUserfrm::kGiftKind && gifts.size() < 2) gifts.push_back(&def);
    ASSERT_EQ(gifts.size(), 2u);
    const auto arrive = [&](const ItemSrc& gift) {
        // The list is moved out before the callbacks run, because a callback may ask for another
        // icon and so append to pending during the loop. Requests for other gifts are put back to
        // wait.
        auto all = std::move(pending);
        pending.clear();
        auto picture =
            std::make_shared<const eng::Image>(eng::Image{4, 4, std::vector<std::uint8_t>(64, 255)});
        for (auto& [local, arrived] : all) {
            if (local == "img/" + gift.SrcPic)
                arrived(0, picture);
            else
                pending.emplace_back(local, std::move(arrived));
        }
    };
    auto* card = eng::Node::Create("card")->AddComponent<uiUserfrm>();
    for (std::size_t i = 0; i < uiUserfrm::kGiftSlots; ++i) {
        eng::Node* slot = eng::Node::Create("g" + std::to_string(i), card->node());
        card->imgRecGift[i] = slot->AddComponent<eng::UITexture>();
        // Slots start hidden, so an active slot after ShowPlayer proves that the card turned it
        // on.
        slot->SetActive(false);
    }
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    Desk::Players[1]->m_Uid = 555;

    card->ShowPlayer(1);
    ASSERT_TRUE(card->imgRecGift[0]->node()->activeSelf());
    EXPECT_EQ(card->imgRecGift[0]->texture(), nullptr);
    arrive(*gifts[0]);
    EXPECT_NE(card->imgRecGift[0]->texture(), nullptr) << "taken as it came, with no reply between";
    EXPECT_EQ(card->imgRecGift[1]->texture(), nullptr) << "another gift's icon is not taken for it";

    card->Hide();
    arrive(*gifts[1]);
    card->ShowPlayer(1);
    EXPECT_NE(card->imgRecGift[1]->texture(), nullptr) << "the icon that came while the card was hidden";
    // The callback refers to the local pending list and must not outlive it.
    CatalogueIcons::fetch = nullptr;
    GameConfig::ResetForTest();
}

TEST_F(SeatEffectsTest, AnExposedKongShowsItsPayerAndNothingWhenThePayerIsNotSeated) {
    // The high half names the payer's server seat, the low half the unit's power of two.
    seats_->ShowGangfen(0, static_cast<int>(PaiOper::OPER_MGANG), 0x21);
    // 0x21 has 2 in its high half: seat 0 made the kong and server seat 2 pays, so seat 1 shows
    // nothing.
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{1, 0, 1}));
    seats_->Clear_PiaoFen();
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    // No player has server seat 9, so not even the seat that made the kong gets a popup.
    seats_->ShowGangfen(0, static_cast<int>(PaiOper::OPER_MGANG), 0x91);
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{0, 0, 0}));
    seats_->ShowGangfen(1, static_cast<int>(PaiOper::OPER_AGANG), 0);
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{1, 1, 1})) << "a concealed kong: every seat";
}

TEST_F(SeatEffectsTest, AGiftFromOrToNoSeatPlaysNothing) {
    auto* gifts = eng::Node::Create("gifts")->AddComponent<uiEffObj>();
    for (std::size_t i = 0; i < 3; ++i) {
        eng::Node* seat = eng::Node::Create("eff" + std::to_string(i), gifts->node());
        // All three seats can play an effect, so silence below comes from the seat numbers and not
        // from a missing component.
        gifts->userArr[i] = seat->AddComponent<uiUserEff>();
    }
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    // The first call has no sender (-1); the second has a receiver one past the last seat (3,
    // where 0 to 2 exist). The sounds sent to the wire show whether either one played.
    gifts->ShowEff(-1, 1, 5, 10);
    gifts->ShowEff(0, 3, 5, 10);
    EXPECT_TRUE(wire_.sounds.empty());
}

}  // namespace
}  // namespace mj
