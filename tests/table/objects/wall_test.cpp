/*
 * Checks how the wall turns the dealer and the dice into a draw order and how drawing uses that
 * order up. SetSaiziArr fills PaiIndex with positions in AllPai, and Fapai then takes tiles from
 * its head or its tail. A hidden wall ignores both calls.
 */
#include "table_fixture.h"

namespace {

using Dice = std::array<std::uint8_t, 4>;

class WallTest : public TableFixture {};

TEST_F(WallTest, DiceAndDealerGiveTheDrawOrder) {
    wall->SetSaiziArr(1, Dice{3, 5, 0, 0});
    ASSERT_EQ(wall->PaiIndex.size(), 84u);
    // The order counts down and wraps: positions 77 to 0 fill entries 0 to 77, then 83 to 78 fill
    // the last six.
    EXPECT_EQ(wall->PaiIndex.front(), 77);
    EXPECT_EQ(wall->PaiIndex[77], 0);
    EXPECT_EQ(wall->PaiIndex[78], 83);
    EXPECT_EQ(wall->PaiIndex.back(), 78);
    std::vector<int> tails;
    for (int i = 0; i < 4; ++i) {
        tails.push_back(static_cast<int>(std::find(wall->AllPai.begin(), wall->AllPai.end(), wall->Tail()) -
                                         wall->AllPai.begin()));
        wall->Fapai(1, false);
    }
    // The tail goes in twos, higher position first, so 79 leaves before 78 although 78 ends the
    // order.
    EXPECT_EQ(tails, (std::vector<int>{79, 78, 81, 80}));
    wall->Init();
    wall->SetSaiziArr(0, Dice{6, 6, 0, 0});
    EXPECT_EQ(wall->PaiIndex.front(), 71);
}

TEST_F(WallTest, TheDealTakesFortyFromTheHead) {
    wall->SetSaiziArr(1, Dice{3, 5, 0, 0});
    wall->Show();
    for (int i = 0; i < 9; ++i) wall->Fapai(4, true);
    EXPECT_EQ(wall->PaiIndex.front(), 41);
    wall->Fapai(0);
    wall->Fapai(3);
    wall->Fapai(1, true);
    wall->Fapai(1, true);
    // Nine fours took 77 to 42. The four calls after them take 41, 40, 39 and 37, so 38 is left in
    // front and 84 - 40 = 44 remain.
    EXPECT_EQ(wall->PaiIndex.front(), 38);
    EXPECT_EQ(wall->PaiIndex.size(), 44u);
    EXPECT_FALSE(wall->AllPai[37]->Visible());
    EXPECT_TRUE(wall->AllPai[38]->Visible());
}

TEST_F(WallTest, AHiddenWallIgnoresEverything) {
    wall->SetSaiziArr(1, Dice{3, 5, 0, 0});
    wall->Hide();
    const auto before = wall->PaiIndex;
    wall->Fapai(1, true);
    wall->Fapai(1, false);
    wall->Fapai(0);
    wall->SetSaiziArr(0, Dice{6, 6, 0, 0});
    EXPECT_EQ(wall->PaiIndex, before);
}

TEST_F(WallTest, BadDiceGiveNoOrderOutsideTheWall) {
    wall->SetSaiziArr(0, Dice{0, 0, 0, 0});
    EXPECT_TRUE(wall->PaiIndex.empty());
    wall->Fapai(1, true);  // nothing to draw
    wall->SetSaiziArr(2, Dice{200, 250, 0, 0});
    ASSERT_EQ(wall->PaiIndex.size(), 84u);
    for (int p : wall->PaiIndex) EXPECT_TRUE(p >= 0 && p < 84);
    wall->SetSaiziArr(5, Dice{3, 5, 0, 0});  // no such dealer: the old order stays
    EXPECT_EQ(wall->PaiIndex.size(), 84u);
}

}  // namespace
