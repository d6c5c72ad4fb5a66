// Item and shop icons that are still downloading when a screen shows them: the bag and the shop
// put them in when they arrive, also when the screen was hidden and shown again meanwhile, with
// the grade frame of what is sold.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/temp_folder.h"
#include "engine/ui/sprites.h"
#include "hall_features/bag/ui_frm_bag_item.h"
#include "hall_features/hall_features.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

class ItemIconsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenFormStage(data_);
        Desk::InitDeskPlayer();
        RegisterHallFeatureForms();
        m_ = UIManage::Create();
        // Every icon downloads: none is on the device.
        CatalogueIcons::fetch = [this](const std::string& local, const std::string&,
                                       CatalogueIcons::Arrived a) {
            pending_.emplace_back(local, std::move(a));
            return IconPicture{};
        };
    }
    void TearDown() override {
        CatalogueIcons::fetch = nullptr;
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
        data_.reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    // The download of a local name arrives.
    void Arrive(const std::string& local) {
        auto picture =
            std::make_shared<const eng::Image>(eng::Image{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200)});
        auto all = std::move(pending_);
        pending_.clear();
        bool any = false;
        for (auto& [name, arrived] : all) {
            if (name != local) {
                pending_.emplace_back(name, std::move(arrived));
                continue;
            }
            any = true;
            arrived(0, picture);
        }
        EXPECT_TRUE(any) << "nobody asked for " << local;
    }

    UIManage* m_ = nullptr;
    std::optional<eng::test::TempFolder> data_;
    std::vector<std::pair<std::string, CatalogueIcons::Arrived>> pending_;
};

TEST_F(ItemIconsTest, TheBagPutsInIconsThatArriveWhileShownOrWhileHidden) {
    const SrcItemConfig* items = GameConfig::SrcItemList();
    ASSERT_TRUE(items);
    auto flower = items->CloneItem(5, 3), egg = items->CloneItem(6, 2);
    ASSERT_TRUE(flower && egg);
    Desk::Me().Bag.MyItem = {*flower, *egg};
    auto* bag = m_->GetFrm<UIFrmBagItem>();
    ASSERT_TRUE(bag);
    bag->Show();
    ASSERT_GE(bag->ListBagItem.size(), 2u);
    UIBagItem* first = bag->ListBagItem[0].get();
    UIBagItem* second = bag->ListBagItem[1].get();
    ASSERT_TRUE(first && second && first->itemico && second->itemico && first->Ani);
    EXPECT_EQ(first->itemico->texture(), nullptr) << "still downloading";
    EXPECT_TRUE(first->Ani->node()->activeInHierarchy()) << "a slot with an item plays its animation";
    EXPECT_FALSE(bag->ListBagItem[2]->Ani->node()->activeSelf()) << "an empty slot does not";

    Arrive("img/" + flower->SrcPic);
    EXPECT_NE(first->itemico->texture(), nullptr);
    EXPECT_EQ(second->itemico->texture(), nullptr) << "another item's picture is not taken for it";

    bag->Hide();
    Arrive("img/" + egg->SrcPic);
    bag->Show();
    EXPECT_NE(second->itemico->texture(), nullptr) << "the icon that came while the bag was hidden";
    EXPECT_TRUE(pending_.empty()) << "a picture at hand is not fetched again";
}

TEST_F(ItemIconsTest, TheShopFramesItsEntriesAndPutsInLateIcons) {
    auto* shop = m_->GetFrm<UIFrmShop>();
    ASSERT_TRUE(shop);
    shop->Show();
    Frames(30);
    ASSERT_FALSE(shop->itemList.empty());
    const UIShopItem* entry = shop->itemList[0].get();
    ASSERT_TRUE(entry && entry->TexIco);
    eng::Node* icon = entry->TexIco->node();
    const auto grade = ResHelper::GetItemGrade(entry->shopItem.Srcid);
    ASSERT_TRUE(grade) << "the shop's first entry sells an item of a grade";
    ASSERT_EQ(icon->childCount(), 1u);
    const auto* frame = icon->child(0)->GetComponent<eng::UISprite>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->spriteName(), "shop/grade_" + std::to_string(*grade));
    EXPECT_EQ(entry->TexIco->texture(), nullptr);

    Arrive("img/" + entry->shopItem.ItemImg);
    EXPECT_NE(entry->TexIco->texture(), nullptr);
    Frames(1);
    EXPECT_EQ(icon->childCount(), 1u) << "the arrival keeps one frame";
}

}  // namespace
}  // namespace mj
