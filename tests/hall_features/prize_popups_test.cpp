// Achievement prize popups fed by the server's 2/50: what waits for the hand's end and what waits in
// the popup's queue stays bounded, the newest kept, however many the server sends.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/player.h"
#include "engine/temp_folder.h"
#include "hall_features/hall_features.h"
#include "hall_features/vip/ui_frm_vip_prize.h"
#include "net/message_logic.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"

namespace mj {
namespace {

class PrizePopupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenFormStage(data_);
        Desk::InitDeskPlayer();
        InstallHallFeatures();
        m_ = UIManage::Create();
        UIPrizeItem::PrizeList.clear();
        AchieveConfig::achList.clear();
        AchieveConfig::Init();
        for (const auto& a : AchieveConfig::achList) Desk::Me().achieves.push_back({a.ID, 0});
    }
    void TearDown() override {
        UIPrizeItem::PrizeList.clear();
        UninstallHallFeatures();
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
        data_.reset();
    }
    // The title the popup of the n-th 2/50 sent carries: the achievements take turns.
    [[nodiscard]] static std::string TitleOf(int n) {
        const auto& list = AchieveConfig::achList;
        const achieve* record = Desk::Me().GetAchieveByID(list[static_cast<std::size_t>(n) % list.size()].ID);
        const AchieveType* level = record ? AchieveConfig::GetAchieveType(*record) : nullptr;
        return level ? level->strName : std::string();
    }
    // One hand whose 2/50s come from `first` on, `count` of them, and its settlement's end.
    static void Hand(int first, int count) {
        const auto& list = AchieveConfig::achList;
        for (int n = first; n < first + count; ++n)
            net::MessageLogic::event_DecodeMsg_2_50.Raise(list[static_cast<std::size_t>(n) % list.size()].ID,
                                                          std::vector<MatchCoin>{{0, 100}});
    }

    std::optional<eng::test::TempFolder> data_;
    UIManage* m_ = nullptr;
};

TEST_F(PrizePopupsTest, AFloodOf2_50KeepsTheNewestPopupsHereAndInThePopupsQueue) {
    const std::size_t kept = UIManage::kPrizePopupsKept;
    ASSERT_GE(AchieveConfig::achList.size(), 3u);
    const int sent = static_cast<int>(kept) * 5 + 3;
    Hand(0, sent);
    ASSERT_EQ(m_->m_PrizeList.size(), kept);
    EXPECT_EQ(m_->m_PrizeList.front().title, TitleOf(sent - static_cast<int>(kept)));
    EXPECT_EQ(m_->m_PrizeList.back().title, TitleOf(sent - 1));

    // The settlement hands them to the popup, which shows the first and queues the rest.
    net::MessageLogic::event_GameState.Raise(net::GameState::kSettlementOver);
    EXPECT_TRUE(m_->m_PrizeList.empty());
    UIPrizeItem* popup = UIPrizeItem::Self.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    ASSERT_EQ(UIPrizeItem::PrizeList.size(), kept - 1);
    EXPECT_EQ(UIPrizeItem::PrizeList.back().title, TitleOf(sent - 1));

    // Hands go on while the player leaves the popup untouched: its queue keeps the newest too.
    Hand(sent, sent);
    net::MessageLogic::event_GameState.Raise(net::GameState::kSettlementOver);
    ASSERT_EQ(UIPrizeItem::PrizeList.size(), kept);
    EXPECT_EQ(UIPrizeItem::PrizeList.front().title, TitleOf(2 * sent - static_cast<int>(kept)));
    EXPECT_EQ(UIPrizeItem::PrizeList.back().title, TitleOf(2 * sent - 1));
}

}  // namespace
}  // namespace mj
