// Item and shop icons that are still downloading when a screen shows them: every screen that
// shows items puts them in when they arrive, the bag and the shop also when they were hidden and
// shown again meanwhile, with the grade frame where the screen frames its items.

#include <gtest/gtest.h>

#include <functional>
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
#include "data/room.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/image.h"
#include "engine/temp_folder.h"
#include "engine/ui/sprites.h"
#include "hall_features/bag/ui_frm_bag_item.h"
#include "hall_features/gift_packs/ui_frm_libao_dl.h"
#include "hall_features/hall_features.h"
#include "hall_features/hall_forms_fixture.h"
#include "hall_features/rewards/install.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/share/ui_frm_share.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "hall_features/vip/ui_frm_vip_prize.h"
#include "ui/form_stage.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"

namespace mj {
namespace {

class ItemIconsTest : public HallFormsTest {
  protected:
    void SetUp() override {
        HallFormsTest::SetUp();
        // Every icon downloads: none is on the device.
        CatalogueIcons::fetch = [this](const std::string& local, const std::string&,
                                       CatalogueIcons::Arrived a) {
            pending_.emplace_back(local, std::move(a));
            return IconPicture{};
        };
    }
    void TearDown() override {
        CatalogueIcons::fetch = nullptr;
        UninstallHallFeatures();
        BaoXiangManager::ResetForTest();
        ShareManager::ResetForTest();
        PrivilegeManager::ResetForTest();
        HallFormsTest::TearDown();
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

// The other screens that show items, each opened on the horn (item 1, of grade 1) while its icon
// is still downloading: the picture stays empty until the icon arrives, and then shows. The
// treasure-box cards and the share and privilege slots keep their frame round it.
TEST_F(ItemIconsTest, EveryOtherScreenThatShowsItemsPutsInALateIcon) {
    constexpr int kHorn = 1;
    const ItemSrc* horn = GameConfig::SrcItemList()->GetSrcItemById(kHorn);
    ASSERT_TRUE(horn);
    ASSERT_EQ(ResHelper::GetItemGrade(kHorn), 1);
    InstallHallFeatures();
    InstallRewards();
    using Open = std::function<eng::UITexture*()>;
    struct Case {
        const char* screen;
        Open open;  // shows the horn; the picture that shows it
        bool framed;
    } const cases[] = {
        {"gift pack",
         [&] {
             web::Json_GetPrize_LoginPrize week;
             week.arr10 =
                 std::vector<web::LoginPrizeItem>{{"1", "2", std::to_string(kHorn), "", "喇叭x2", ""}};
             auto* f = m_->GetFrm<UIFrmLibaoDl>();
             f->Show(week, UIFrmLibaoDl::kShowDaily);
             return f->ItemArr[0]->img.get();
         },
         false},
        {"treasure-box card",
         [&] {
             mj::RoomType r;
             r.RoomIndex = 2;
             Room::RoomList = {r};
             Room::currRoomInfo.roomIndex = 2;
             auto& box = BaoXiangManager::Self();
             box.BoxInfoList = {BaoXiangBoxInfo{7, "初级宝箱", 1, 3, 1, 0, 0, 0, 1, 0, 0, 4, "", 2}};
             box.JdConfList = {BaoXiangJdConf{1, 4, 3, 0}};
             box.UserJd = BaoXiangUserJd{1, 7, 1, 1, 0, 0, 0, 7};  // counting: prizes face up
             (void)box.SetDoneNeed();
             box.BoxPrizeData =
                 BaoXiangBoxPrizeData{{{1, 4, kHorn, 2, 0, 1}, {2, 4, 10000, 900, 0, 1}}, {10000, 200}};
             box.SetParent(m_->node());
             BaoXiangManager::Frm()->Show();
             return BaoXiangManager::Frm()->ItemList[0]->PrizeIconTexture.get();
         },
         true},
        {"share",
         [&] {
             ShareManager::Self().Data = ShareInitData{0, std::vector<SharePrize>{{kHorn, 2}}, std::nullopt};
             auto* f = m_->GetFrm<UIFrmShare>();
             f->Show();
             return f->texs[0].get();
         },
         true},
        {"privilege",
         [&] {
             PrivilegeManager::Self().Data =
                 PrivilegeInitData{0, std::vector<PrivilegePrize>{{kHorn, 2}}, std::nullopt};
             auto* f = m_->GetFrm<UIFrmPrivilege>();
             f->Show();
             return f->texs[0].get();
         },
         true},
        {"VIP prizes",
         [&] {
             // A player without VIP sees the first level, whose second prize is the horn.
             auto* f = m_->GetFrm<UIFrmVipPrize>();
             f->Show();
             eng::Node* cell = f->prizeContent.lock()->Find("prizeList")->child(1);
             return cell->Find("container/item")->GetComponent<eng::UITexture>();
         },
         false},
        {"prize popup",
         [&] {
             HallFeatures::installed->AddPrizeItems({PrizeNotice{"成就达成", kHorn, "喇叭x2"}});
             return UIPrizeItem::Self->Texture.get();
         },
         false},
    };
    // One grade frame behind the picture, as it is drawn before and after the icon comes.
    const auto expectFrame = [](const eng::UITexture& picture) {
        ASSERT_EQ(picture.node()->childCount(), 1u);
        const auto* frame = picture.node()->child(0)->GetComponent<eng::UISprite>();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->spriteName(), "shop/grade_1");
        EXPECT_LT(frame->depth(), picture.depth()) << "behind the picture";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        horn->SetItemIco(nullptr);  // downloading again for this screen
        eng::UITexture* picture = c.open();
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->node()->activeInHierarchy());
        EXPECT_EQ(picture->texture(), nullptr) << "still downloading";
        Frames(1);  // a frame that a second filling replaced goes at the end of the frame
        if (c.framed) expectFrame(*picture);
        Arrive("img/" + horn->SrcPic);
        EXPECT_NE(picture->texture(), nullptr) << "the icon, once it came";
        Frames(1);
        if (c.framed) expectFrame(*picture);
    }
}

// A prize queued behind another while its icon downloads shows the icon that came meanwhile.
TEST_F(ItemIconsTest, APrizeThatWaitedInTheQueueShowsTheIconThatCameMeanwhile) {
    const ItemSrc* horn = GameConfig::SrcItemList()->GetSrcItemById(1);
    ASSERT_TRUE(horn);
    InstallHallFeatures();
    HallFeatures::installed->AddPrizeItems(
        {PrizeNotice{"成就达成", 10000, "2000金币"}, PrizeNotice{"成就达成", 1, "喇叭x2"}});
    UIPrizeItem* popup = UIPrizeItem::Self.get();
    ASSERT_TRUE(popup && popup->Texture);
    EXPECT_NE(popup->Texture->texture(), nullptr) << "the coins' picture is built in";
    Arrive("img/" + horn->SrcPic);
    popup->btn_OnClick();
    Frames(15);
    ASSERT_TRUE(popup->Visible());
    EXPECT_NE(popup->Texture->texture(), nullptr);
    EXPECT_TRUE(pending_.empty());
}

}  // namespace
}  // namespace mj
