// The recharge, credited and shop forms from their templates, with no server: the amounts that
// cannot be had, the channel buttons, the credited page, the shop's fill when it is hidden
// half-way, the buy form's grade frame, and a purchase over a connection that is not there or
// goes away.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/resources.h"
#include "engine/temp_folder.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "hall_features/form_parts.h"
#include "hall_features/hall_features.h"
#include "hall_features/hall_forms_fixture.h"
#include "hall_features/pay/pay_channel.h"
#include "hall_features/pay/pay_list.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "hall_features/pay/ui_frm_pay_finish.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "hall_features/shop/ui_frm_shop_buy_item.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

// The forms read globals, so what a test writes there reaches the next one unless it is put back.
// ChongZhiTemp::chongzhitemp is emptied after every test because one of them gives it a rate of
// 10000, and the credited page takes a filled record to mean that a pay list was read.
class PayFormsTest : public HallFormsTest {
  protected:
    void TearDown() override {
        HallFormsTest::TearDown();
        ChongZhiTemp::chongzhitemp = {};
    }
    // A null component counts as not shown. The whole parent chain is checked, so a button that is
    // active itself under a hidden parent is not counted either.
    static bool Shown(const eng::Component* c) { return c && c->node()->activeInHierarchy(); }
};

TEST_F(PayFormsTest, AnAmountsListThatCannotBeHadIsSaid) {
    // No pay address is known, so the download fails at once, as with every server down.
    ASSERT_TRUE(net::ProtocolKeys::Set("0123456789abcdefghijABCDEFGHIJ01", 0x5A, 0));
    auto* pay = m_->GetFrm<UiFrmPay>();
    auto* box = m_->GetFrm<UIFrmGirlTips>();
    ASSERT_TRUE(pay && box && box->lbMsg);
    pay->Show();
    // The failure is looked for only after a few frames, which gives the download's end time to
    // reach the form. By then the busy tip has to be gone and the message box up.
    Frames(3);
    EXPECT_FALSE(pay->Loading());
    EXPECT_FALSE(m_->GetFrm<UIFrmTips>()->Visible()) << "no busy tip is left behind";
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->lbMsg->text(), UiFrmPay::kListNotFetched);
    EXPECT_TRUE(pay->Visible()) << "the form stays, and the next visit to the tab loads again";
    EXPECT_TRUE(money::myPaylist.empty());
    // The keys are static and outlast the fixture, so they are cleared for the tests that follow.
    net::ProtocolKeys::Reset();
}

TEST_F(PayFormsTest, ChannelButtonsFollowTheControlLine) {
    using Buttons = std::vector<std::pair<int, int>>;  // (channel, sub-channel) of each visible button
    // Channel 1002 is the aggregated one: it takes a button for each of its sub-channels 1 and 2,
    // while 1001 and 1003 take one button with sub-channel 0. So {1001, 1002} already fills all
    // three buttons. An absent list and an empty one are separate cases with the same result.
    struct Case {
        std::optional<std::vector<int>> list;
        Buttons buttons;
    };
    const Case cases[] = {
        {std::nullopt, {}},  // no control line yet: no channel at all
        {std::vector<int>{}, {}},
        {std::vector<int>{1001, 1002}, {{1001, 0}, {1002, 1}, {1002, 2}}},
        // The aggregated channel on the last button gets its first half only.
        {std::vector<int>{1003, 1001, 1002}, {{1003, 0}, {1001, 0}, {1002, 1}}},
        // Channels beyond the buttons are not shown.
        {std::vector<int>{1001, 1003, 1001, 1003}, {{1001, 0}, {1003, 0}, {1001, 0}}},
    };
    auto* form = m_->GetFrm<UIFrmPayChannel>();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->PayChannelList.size(), 3u) << "the cases are written for three buttons";
    // The same form is shown again for each list with no hide between, so Show has to set every
    // button anew. The last three cases each fill three buttons with different channels, and a
    // button left over from the case before would break the comparison.
    for (const auto& c : cases) {
        GameConfig::PayChannelList = c.list;
        form->Show();
        Buttons got;
        for (const auto& b : form->PayChannelList)
            if (Shown(b.get())) got.emplace_back(b->type, b->subType);
        EXPECT_EQ(got, c.buttons) << "a list of " << (c.list ? c.list->size() : 0) << " channels";
    }
}

TEST_F(PayFormsTest, TheCreditedPageIsFilledWithoutAHost) {
    ChongZhiTemp::chongzhitemp.Toval = 10000;  // a pay list was read: no download first
    auto* form = m_->GetFrm<UIFrmpay_finish>();
    ASSERT_TRUE(form);
    form->Show(1, 60);
    EXPECT_TRUE(form->Visible());
    // Toval is the number of coins that each unit of the amount brings. 60 x 10000 is 600000, and
    // the unit at index 4 stands for ten to the fourth, which leaves 60 in front of it.
    EXPECT_EQ(form->contxt, "60" + ConstString::CoinScale(4)) << "60 x 10000 coins, shortened";
    ASSERT_TRUE(form->lbtip);
    EXPECT_EQ(form->lbtip->text(), FormatText(ConstString::Texts().strChongzhiChenggong, 60, form->contxt));
    // The form holds the page's node weakly, so it is locked and checked before use.
    const auto step1 = form->step1.lock();
    ASSERT_TRUE(step1);
    EXPECT_TRUE(step1->activeInHierarchy()) << "the offer is the page shown first";
    // Not connected: the conversion goes nowhere, so it does not wait for an answer.
    form->ChangeCoin();
    EXPECT_FALSE(form->Converting());
}

TEST_F(PayFormsTest, AShopHiddenHalfWayFillsAgainWhenShownAgain) {
    auto* shop = m_->GetFrm<UIFrmShop>();
    ASSERT_TRUE(shop);
    const ShopConfig* catalogue = GameConfig::ShopList();
    ASSERT_TRUE(catalogue && !catalogue->List.empty());
    const std::size_t entries = catalogue->List.front().ItemList.size();
    // The shop fills its list over several frames. With more than two entries, the single frame
    // run below cannot finish the fill, so the hide surely comes in the middle of it.
    ASSERT_GT(entries, 2u);

    shop->Show();
    Frames(1);
    // IsShowing tells that a fill is running, not that the form is visible: it is false again
    // below once the fill is complete, with the shop still open.
    EXPECT_TRUE(shop->IsShowing);
    shop->Hide();
    EXPECT_FALSE(shop->IsShowing) << "the hide ended the fill";

    shop->Show();
    Frames(static_cast<int>(entries) + 1);
    EXPECT_FALSE(shop->IsShowing);
    // The exact count catches both ways a second fill can go wrong: too few if it went on from a
    // stale position, too many if entries of the broken-off fill stayed beside the new ones.
    std::size_t shown = 0;
    for (const auto& e : shop->itemList) shown += Shown(e.get()) ? 1 : 0;
    EXPECT_EQ(shown, entries);
}

TEST_F(PayFormsTest, TheShopShowsItsBalancesAsPlainNumbers) {
    // The first argument picks the balance, 0 for coins and 1 for diamonds. Both amounts are above
    // 10000, from where ShortCoinText writes a unit, so a shortened text would not match.
    Desk::Me().SetCoin(0, 1234567);
    Desk::Me().SetCoin(1, 20500);
    auto* shop = m_->GetFrm<UIFrmShop>();
    ASSERT_TRUE(shop && shop->coin && shop->diamond);
    shop->Show();
    EXPECT_EQ(shop->coin->text(), "1234567");
    EXPECT_EQ(shop->diamond->text(), "20500");
}

TEST_F(PayFormsTest, TheBuyFormFramesWhatItSellsByItsGrade) {
    const ShopConfig* catalogue = GameConfig::ShopList();
    const SrcItemConfig* items = GameConfig::SrcItemList();
    ASSERT_TRUE(catalogue && items);
    const ShopItem *graded = nullptr, *coins = nullptr;
    for (const auto& page : catalogue->List)
        for (const auto& e : page.ItemList) {
            // An entry may have no item definition, so the pointer is checked before its grade is
            // read. Coins are told by their id alone, from kCoinIdBase up.
            const ItemSrc* def = items->GetSrcItemById(e.Srcid);
            if (!graded && def && def->Grade > 0) graded = &e;
            if (!coins && e.Srcid >= kCoinIdBase) coins = &e;
        }
    ASSERT_TRUE(graded && coins) << "the built-in shop sells a graded item and coins";
    auto* buy = m_->GetFrm<UIFrmShopBuyItem>();
    ASSERT_TRUE(buy && buy->TextItem);
    // The grade frame is a child of the picture's node, so the children of this node are the
    // frames to count.
    eng::Node* icon = buy->TextItem->node();
    buy->ShowBuyItem(*graded);
    Frames(1);
    ASSERT_EQ(icon->children().size(), 1u);
    const auto* frame = icon->children().front()->GetComponent<eng::UISprite>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->spriteName(),
              "shop/grade_" + std::to_string(items->GetSrcItemById(graded->Srcid)->Grade));
    EXPECT_LT(frame->depth(), buy->TextItem->depth()) << "beneath the picture";
    buy->ShowBuyItem(*coins);
    // A replaced frame goes only at the end of the frame, so the children are counted after one
    // has run.
    Frames(1);
    ASSERT_EQ(icon->children().size(), 1u) << "the item's frame is gone, the coins' own came";
    const auto* coinFrame = icon->children().front()->GetComponent<eng::UISprite>();
    ASSERT_TRUE(coinFrame);
    // For coins the grade is a constant of ResHelper, not one read from an item definition.
    EXPECT_EQ(coinFrame->spriteName(), "shop/grade_" + std::to_string(ResHelper::ITEM_COIN_GRADE));
}

TEST_F(PayFormsTest, APurchaseOverAConnectionThatIsNotThereOrGoesAwayEndsItsWait) {
    const ShopConfig* catalogue = GameConfig::ShopList();
    ASSERT_TRUE(catalogue);
    const ShopItem* overSocket = nullptr;
    // BuyType is a set of bits, as an entry may be sold in more than one way, so the one bit is
    // tested and not the whole value.
    for (const auto& page : catalogue->List)
        for (const auto& e : page.ItemList)
            if (!overSocket && (e.BuyType & ShopItem::kBuyOverGameServer) != 0) overSocket = &e;
    ASSERT_TRUE(overSocket) << "the built-in catalogue sells something over the connection";
    auto* buy = m_->GetFrm<UIFrmShopBuyItem>();
    ASSERT_TRUE(buy);
    buy->ShowBuyItem(*overSocket);

    buy->btnBuyItem();
    EXPECT_FALSE(buy->IsBuying) << "nothing went out, so no answer is awaited";
    ASSERT_TRUE(buy->lbResult);
    EXPECT_EQ(buy->lbResult->text(), ConstString::Texts().strMissConnaction);

    // A purchase under way when the connection breaks: its answer will never come.
    buy->IsBuying = true;
    net::MessageLogic::event_Socket_Close.Raise(2);
    EXPECT_FALSE(buy->IsBuying);
}

}  // namespace
}  // namespace mj
