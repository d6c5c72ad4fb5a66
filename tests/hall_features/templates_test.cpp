// The hall's shop and reward screens against their templates and art: every form loads without a
// child or handler that fails to resolve, every button in it reaches a handler, and every item the
// catalogues can hand out has a built-in picture.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "hall_features/form_parts.h"
#include "hall_features/hall_features.h"
#include "hall_features/rewards/install.h"
#include "hall_features/treasure_box/bao_xiang_icon.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "net/message_logic.h"
#include "table_hud/frame/screen_edge.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"
#include "web/pictures.h"

namespace mj {
namespace {

const char* const kHallForms[] = {"UiFrmPay",
                                  "UIFrmPayChannel",
                                  "UIFrmPayOne",
                                  "UIFrmpay_finish",
                                  "UIFrmShop",
                                  "UIFrmShopBuyItem",
                                  "UIFrmBuyResult",
                                  "UIFrmBagItem",
                                  "UIFrmExchange",
                                  "UIFrmTask",
                                  "UIFrmActivity",
                                  "UIFrmVipPrize",
                                  "UIFrmVipPrizeResult",
                                  "UIFrmGetCoin",
                                  "UIPrizeItem",
                                  "UIFrmShare",
                                  "UIFrmPrivilege",
                                  "UIFrmLibaoDl",
                                  "UIFrmTicketExchange",
                                  "UIFrmAdDailyGiftBag",
                                  "UIFrmAds",
                                  "Caishen"};

// The rows, tiles and cards the screens make from templates of their own.
const char* const kHallParts[] = {"UIPrefabs/PayItems/PayItem0",
                                  "UIPrefabs/PayItems/PayItem1",
                                  "UIPrefabs/PayItems/PayItem2",
                                  "UIPrefabs/PayItems/PayItem3",
                                  "UIPrefabs/VipItem",
                                  "UIPrefabs/Shop/ShopItem",
                                  "UIPrefabs/Bag/BagItem",
                                  "UIPrefabs/Tasks/TaskItem",
                                  "UIPrefabs/Tasks/AchiItem",
                                  "UIPrefabs/Tasks/ActivityItem",
                                  "UIPrefabs/UIBaoXiangItem",
                                  "UIPrefabs/UITicketExchangeItem",
                                  "UIPrefabs/UITicketExchangeItemDetail",
                                  "UIPrefabs/UITicketExchangeContactTel",
                                  "UIPrefabs/UITicketExchangeContactAddress"};

class HallTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFormStage();
        GameConfig::ResetForTest();
        eng::UIRoot::Create()->SetScreenSize(1280, 720);
        ConstString::Init();
        Desk::InitDeskPlayer();
        RegisterHallFeatureForms();
        RegisterScreenEdge();  // the box icon keeps to the table frame's edge
        m_ = UIManage::Create();
        InstallRewards();
    }
    void TearDown() override {
        BaoXiangManager::ResetForTest();
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
    }

    // The template errors of the last load, one a line.
    static std::string Errors() {
        std::ostringstream out;
        for (const auto& e : eng::UITemplate::LastErrors()) out << e << "\n";
        return out.str();
    }
    static void ExpectEveryButtonCalls(const eng::Node& root, const std::string& name) {
        std::vector<eng::UIButton*> buttons;
        root.GetComponentsInChildren(buttons, true);
        for (const auto* b : buttons)
            EXPECT_FALSE(b->onClick.Empty()) << name << ": " << b->node()->Path() << " calls nothing";
    }

    UIManage* m_ = nullptr;
};

TEST_F(HallTemplatesTest, EveryScreenLoadsAndEveryButtonReachesAHandler) {
    for (const char* name : kHallForms) {
        UIFrmBase* form = m_->GetFrmByName(name);
        ASSERT_NE(form, nullptr) << name;
        EXPECT_TRUE(eng::UITemplate::LastErrors().empty()) << name << ":\n" << Errors();
        ExpectEveryButtonCalls(*form->node(), name);
    }
    // The treasure box's icon and panel are no forms; the manager makes them from their templates.
    BaoXiangIcon* icon = BaoXiangManager::Icon();
    ASSERT_NE(icon, nullptr);
    ExpectEveryButtonCalls(*icon->node(), "BaoXiangIcon");
    UIFrmBaoXiang* panel = BaoXiangManager::Frm();
    ASSERT_NE(panel, nullptr);
    ExpectEveryButtonCalls(*panel->node(), "UIFrmBaoXiang");
    for (const char* part : kHallParts) {
        eng::Node* n = eng::UITemplate::Instantiate(part, panel->node());
        ASSERT_NE(n, nullptr) << part << ":\n" << Errors();
        EXPECT_TRUE(eng::UITemplate::LastErrors().empty()) << part << ":\n" << Errors();
        ExpectEveryButtonCalls(*n, part);
    }
}

// The table shows the treasure box's icon once a few hands are played; its pictures, in either
// state and for either kind of box, come from a small group of their own, so that the table does
// not hold the reward forms' whole atlas for them.
TEST_F(HallTemplatesTest, TheTableBoxIconLoadsNoneOfTheRewardFormsPictures) {
    eng::Sprites::Clear();
    BaoXiangIcon* icon = BaoXiangManager::Icon();
    ASSERT_NE(icon, nullptr);
    std::vector<eng::UISprite*> sprites;
    icon->node()->GetComponentsInChildren(sprites, true);
    ASSERT_FALSE(sprites.empty());
    for (const eng::UISprite* s : sprites) EXPECT_NE(s->sprite(), nullptr) << s->spriteName();
    for (const char* kind : {BaoXiangIcon::TYPE_1, BaoXiangIcon::TYPE_2}) {
        for (const char* state : {"1", "2"}) {
            const std::string name = std::string(BaoXiangIcon::kIconGroup) + kind + state;
            EXPECT_NE(eng::Sprites::Find(name), nullptr) << name;
        }
    }
    EXPECT_EQ(eng::Sprites::PageCount("rewards"), 0u);
}

TEST_F(HallTemplatesTest, EveryItemTheCataloguesHandOutHasABuiltInIcon) {
    // The icons come as the program fetches them; a built-in picture under the server's name
    // answers at once, so a fresh install downloads none of these.
    CatalogueIcons::fetch = [](const std::string& local, const std::string& url, CatalogueIcons::Arrived a) {
        return web::Pictures::GetTexture(local, url, std::move(a));
    };
    std::set<std::int32_t> ids;
    if (const SrcItemConfig* items = GameConfig::SrcItemList())
        for (const auto& i : items->ItemList) ids.insert(i.Srcid);
    std::vector<const ShopItem*> entries;
    if (const ShopConfig* shop = GameConfig::ShopList())
        for (const auto& page : shop->List)
            for (const auto& e : page.ItemList) {
                ids.insert(e.Srcid);
                entries.push_back(&e);
            }
    if (const mj::VipConfig* vip = GameConfig::VipConfig())
        for (const auto& level : vip->VipInfo)
            for (const auto& p : level.Prize) ids.insert(p.PrizeType);
    ASSERT_GT(ids.size(), 5u) << "the built-in catalogues are read";
    for (int kind = 0; kind < 8; ++kind) ids.insert(kCoinIdBase + kind);
    for (const std::int32_t id : ids) EXPECT_NE(ResHelper::ItemIcon(id), nullptr) << id;
    for (const ShopItem* e : entries) EXPECT_NE(e->GetShopIco(), nullptr) << e->ItemImg;
    EXPECT_EQ(ResHelper::ItemIcon(9999), nullptr) << "an id that no item has has no picture";
    CatalogueIcons::fetch = nullptr;
}

}  // namespace
}  // namespace mj
