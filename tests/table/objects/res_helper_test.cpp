// The loader's item names and grade frames, read from the built-in item catalogue, and its cars.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/config_store.h"
#include "data/game_config.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"
#include "engine/temp_folder.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widget.h"

namespace {

// Points the loader at the source tree's assets and resets its static state. The resource roots,
// catalogues, templates and coin names outlive a test, so they are put back on both sides of each
// one.
class ResHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        mj::ConfigManage::ResetForTest();
        mj::GameConfig::ResetForTest();
        mj::ResHelper::ResetForTest();
        // Coin kinds are named by position in this list, so the tests know exactly three.
        mj::ConstString::CoinName = {"coin", "diamond", "ticket"};
    }
    void TearDown() override {
        mj::ResHelper::ResetForTest();
        mj::ConstString::CoinName.clear();
        eng::SceneManager::Reset();
        eng::Resources::ClearRoots();
    }
    eng::test::TempFolder folder_;
};

TEST_F(ResHelperTest, NamesAndGradesOfItemsAndCoinKinds) {
    using R = mj::ResHelper;
    EXPECT_EQ(R::GetItemName(1), std::optional<std::string>("喇叭"));
    // Coin ids start at 10000: 10002 is index 2, the third name, while 10003 is index 3 and past
    // the end.
    EXPECT_EQ(R::GetItemName(10002), std::optional<std::string>("ticket"));
    EXPECT_FALSE(R::GetItemName(9999)) << "no item has this id";
    EXPECT_FALSE(R::GetItemName(10003)) << "no such coin kind";

    EXPECT_EQ(R::GetItemGrade(1), 1);
    // The grade does not need a name in the list, so 10003 has a grade although its name lookup
    // fails.
    EXPECT_EQ(R::GetItemGrade(10003), R::ITEM_COIN_GRADE) << "every coin kind has the coin frame";
    EXPECT_FALSE(R::GetItemGrade(9999));

    eng::Node* parent = eng::Node::Create("icon");
    // An unknown item has no grade, so null comes back and the parent gets no empty child.
    EXPECT_EQ(R::Self().AddItemGradeToUI(9999, parent, 80, 80), nullptr);
    EXPECT_EQ(parent->childCount(), 0u);
    eng::Node* frame = R::Self().AddItemGradeToUI(3, parent, 80, 60, 90);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parent(), parent);
    auto* sprite = frame->GetComponent<eng::UISprite>();
    ASSERT_NE(sprite, nullptr);
    // The sprite name is built from the grade the catalogue gives item 3, not from the item id.
    EXPECT_EQ(sprite->spriteName(), "shop/grade_2");
    EXPECT_FLOAT_EQ(sprite->width(), 80.0f);
    EXPECT_FLOAT_EQ(sprite->height(), 60.0f);
}

TEST_F(ResHelperTest, CarsAreNewSwitchedOffInstancesOfOneTemplate) {
    std::filesystem::create_directories(folder_.path() / "Car");
    // A template is found by its path, Car/<id>_1 under a resource root. Its sprite is 300 by 300,
    // so the later width of 120 can only come from AddCarToUI.
    const auto writeCar = [&](int id) {
        std::ofstream(folder_.path() / "Car" / (std::to_string(id) + "_1.json"))
            << R"({"name": "car", "components": [{"type": "UISprite", "size": [300, 300]}]})";
    };
    writeCar(7);
    eng::Resources::AddRoot(folder_.path());
    eng::Node* a = mj::ResHelper::Self().GetCarObj(7, nullptr);
    eng::Node* b = mj::ResHelper::Self().GetCarObj(7, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A new car is inactive, so it does not show until someone switches it on.
    EXPECT_FALSE(a->activeSelf());
    // This miss is remembered, which the last check of the test relies on.
    EXPECT_EQ(mj::ResHelper::Self().GetCarObj(8, nullptr), nullptr);

    // Placed in a panel: its picture takes the panel's size and the coin frame comes with it.
    eng::Node* panel = eng::Node::Create("panel");
    // 10000 is the first coin id, so the frame is the coin one. It hangs under the car, not under
    // the panel, and so moves with it.
    eng::Node* frame = mj::ResHelper::Self().AddCarToUI(10000, a, panel, 120, 60);
    EXPECT_EQ(a->parent(), panel);
    EXPECT_FLOAT_EQ(a->GetComponent<eng::UISprite>()->width(), 120.0f);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parent(), a);
    // Without a car there is nothing to frame, so the result is null.
    EXPECT_EQ(mj::ResHelper::Self().AddCarToUI(10000, nullptr, panel, 120, 60), nullptr);

    // A template that appears after its id was found missing stays missing.
    writeCar(8);
    EXPECT_EQ(mj::ResHelper::Self().GetCarObj(8, nullptr), nullptr);
}

TEST_F(ResHelperTest, EveryCarOfTheCataloguesHasATemplate) {
    // Templates and art may lie in the build tree's assets as well as in the source tree's, so
    // both are roots here.
    eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
    // The built-in catalogue, and the stand-in's served one, which lists a car more; a synced
    // catalogue lies in the data folder and goes before the built-in one.
    const std::filesystem::path served = std::filesystem::path(MJ_SOURCE_DIR) / "standin/config";
    const std::filesystem::path before = eng::DataDir::Get();
    // The temporary folder has no catalogue in it, so the first pass falls through to the built-in
    // one; the second pass finds the served one.
    for (const auto& data : {folder_.path(), served}) {
        SCOPED_TRACE(data.string());
        eng::DataDir::Set(data);
        // The resets follow the change of folder and come before the list is read. Otherwise the
        // second pass could work on the catalogue and the missed templates of the first.
        mj::ConfigManage::ResetForTest();
        mj::GameConfig::ResetForTest();
        mj::ResHelper::ResetForTest();
        const auto* items = mj::GameConfig::SrcItemList();
        ASSERT_NE(items, nullptr);
        int cars = 0;
        for (const auto& item : items->ItemList) {
            if (item.SrcType != 3) continue;  // the timed items are the cars
            ++cars;
            eng::Node* car = mj::ResHelper::Self().GetCarObj(item.Srcid, nullptr);
            ASSERT_NE(car, nullptr) << item.SrcName;
            // The car is still switched off, which is why the search is told to take inactive
            // nodes too.
            auto* picture = car->GetComponentInChildren<eng::UISprite>(true);
            ASSERT_NE(picture, nullptr) << item.SrcName;
            EXPECT_NE(picture->sprite(), nullptr) << item.SrcName << " has no art: " << picture->spriteName();
        }
        // Without this a catalogue that lists no cars would pass with nothing checked.
        EXPECT_GT(cars, 0);
    }
    // The data folder is shared by the whole process, so later tests need the former one back.
    eng::DataDir::Set(before);
}

TEST_F(ResHelperTest, ItemPictureFollowsItsShapeAndReplacesWhatWasUnderIt) {
    auto picture = std::make_shared<const eng::Image>(
        eng::Image{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 255)});
    std::vector<std::string> asked;
    // Stands in for the icon download: it notes the path asked for and answers at once. Null means
    // the picture is not there yet, and as the arrival callback is dropped, it never comes later.
    mj::CatalogueIcons::fetch = [&](const std::string& local, const std::string&,
                                    mj::CatalogueIcons::Arrived) {
        asked.push_back(local);
        return local == "img/item_3.png" ? picture : nullptr;
    };
    eng::Node* icon = eng::Node::Create("icon");
    auto* widget = icon->AddComponent<eng::UITexture>();
    widget->SetDepth(5);
    // Stands for a frame left by an earlier item, which the next call has to remove.
    eng::Node::Create("old frame", icon);

    ASSERT_TRUE(mj::ResHelper::Self().AddItemToUI(3, *widget, 80));
    EXPECT_EQ(asked, std::vector<std::string>{"img/item_3.png"}) << "the catalogue's icon, by its own name";
    ASSERT_NE(widget->texture(), nullptr);
    EXPECT_EQ(widget->texture()->width(), 200);
    EXPECT_FLOAT_EQ(widget->width(), 80.0f);
    // The longer side gets the asked size and the other follows the shape: 80 * 100 / 200 = 40.
    EXPECT_FLOAT_EQ(widget->height(), 40.0f);
    eng::Loop::Step();  // destruction happens at the end of the frame
    // The old child is gone and the one left is the new grade frame.
    ASSERT_EQ(icon->childCount(), 1u);
    auto* frame = icon->child(0)->GetComponent<eng::UISprite>();
    ASSERT_NE(frame, nullptr);
    // The frame goes one below the widget's depth of 5.
    EXPECT_EQ(frame->depth(), 4) << "the frame draws behind the picture";

    ASSERT_TRUE(mj::ResHelper::Self().AddItemToUI(3, *widget, 80, true));
    eng::Loop::Step();
    EXPECT_EQ(icon->childCount(), 0u) << "hiding the grade still clears the old frame";

    // An icon still downloading leaves the widget empty, not showing the picture before it.
    EXPECT_FALSE(mj::ResHelper::Self().AddItemToUI(4, *widget, 80));
    EXPECT_EQ(widget->texture(), nullptr);
    EXPECT_FALSE(mj::ResHelper::Self().AddItemToUI(9999, *widget, 80)) << "no such item";
    // The hook holds references to this test's locals, so it must be cleared before they go out of
    // scope.
    mj::CatalogueIcons::fetch = nullptr;
}

TEST_F(ResHelperTest, BuiltInTextsOrNone) {
    // The path is given without an extension, and a text that does not exist gives an empty
    // result.
    const auto shop = mj::HallResHelper::LoadTexgAsset("config/game/shop");
    ASSERT_TRUE(shop);
    EXPECT_NE(shop->find("<ShopConfig"), std::string::npos);
    EXPECT_FALSE(mj::HallResHelper::LoadTexgAsset("config/game/none"));

    std::string atlas = "untouched";
    // With no atlas installed the lookup fails before any sprite is looked for, and the output
    // name stays as it was.
    EXPECT_EQ(mj::HallResHelper::GetUinfo_Logo(3, atlas), nullptr);
    EXPECT_EQ(atlas, "untouched");
    // The group holds one sprite named "3" of 4 * 4 * 4 = 64 bytes, so id 3 is found and id 4 is
    // not.
    eng::Sprites::AddGroup("logos", {eng::SpriteImage{"3", 4, 4, std::vector<std::uint8_t>(64, 255)}});
    mj::HallResHelper::LogoAssetAtlas = "logos";
    EXPECT_NE(mj::HallResHelper::GetUinfo_Logo(3, atlas), nullptr);
    EXPECT_EQ(atlas, "logos");
    EXPECT_EQ(mj::HallResHelper::GetUinfo_Logo(4, atlas), nullptr);
    // The atlas name is static and would otherwise point later tests at a group that is cleared
    // next.
    mj::HallResHelper::LogoAssetAtlas.reset();
    eng::Sprites::Clear();
}

TEST_F(ResHelperTest, TheBackColliderCoversTheReferenceScreenAtTheParentsScale) {
    eng::UIRoot* ui = eng::UIRoot::Create();
    ui->SetScreenSize(1920, 1080);  // a reference screen of 854 x 480
    eng::Node* parent = eng::Node::Create("parent", ui->content());
    parent->SetLocalScale(glm::vec3(0.8f));
    eng::Node* back = mj::ResHelper::Self().AddBackCollider(parent);
    ASSERT_NE(back, nullptr);
    eng::Node* blocker = back->Find("backCollider");
    ASSERT_NE(blocker, nullptr);
    // The parent's scale is divided out so that the collider still covers the screen: 480 / 0.8 =
    // 600, and 606 with a margin of six. Likewise 854 / 0.8 = 1067.5, which with the margin comes
    // to 1073 in whole units.
    EXPECT_EQ(blocker->GetComponent<eng::UIWidget>()->width(), 1073.0f);
    EXPECT_EQ(blocker->GetComponent<eng::UIWidget>()->height(), 606.0f);
    // The collider has to match the widget, or clicks near the edge would reach what lies behind.
    EXPECT_EQ(blocker->GetComponent<eng::BoxCollider>()->size, glm::vec3(1073.0f, 606.0f, 0.0f));
    EXPECT_EQ(back->parent(), parent);
}

}  // namespace
