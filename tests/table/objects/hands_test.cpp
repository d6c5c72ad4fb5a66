/*
 * Drives the hand tiles of the three seats through the shared fixture. A case usually gives seat 0
 * its values with SetPlayerHandsPai, makes slots visible with ShowHand, calls an operation and
 * reads back what is left by slot. Slot 0 is the place of the drawn tile and slots 1 to 13 form
 * the row, which sorting packs towards slot 13. Moves and turns take time, so checks on positions
 * and angles come after Run has stepped the loop.
 */
#include "table/hands.h"

#include "table_fixture.h"

namespace {

using Tiles = std::vector<std::uint8_t>;
using mj::PaiOper;

class HandsTest : public TableFixture {};

TEST_F(HandsTest, SortPutsHiddenFirstThenHigherSuitsThenLowerValues) {
    hands->SetPlayerHandsPai(0, Tiles{33, 12, 5, 21, 12});
    ShowHand(0, 1, 5);
    hands->SortHandsPai(0, false);
    // The tens digit is the suit and the higher one goes first: 33, then 21, then both 12s, then 5
    // with suit 0.
    EXPECT_EQ(Shown(0), (std::vector<int>{33, 21, 12, 12, 5}));
    // Five tiles packed against slot 13 start at 13 - 5 + 1 = 9.
    EXPECT_EQ(hands->GetHandsPaiIndex(0), (std::vector<std::uint8_t>{9, 10, 11, 12, 13}));
}

TEST_F(HandsTest, DealtHandsFillTheirSlots) {
    const Tiles dealer{11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 33, 34, 35, 5};
    hands->SetPlayerHandsPai(0, dealer);
    // Three rounds of four start at slots 1, 5 and 9 and so cover 1 to 12; slots 0 and 13 are then
    // dealt singly to reach fourteen.
    for (int p = 0; p < 3; ++p) hands->Fapai(0, 4 * p + 1, 4);
    hands->Fapai(0, 0, 1);
    hands->Fapai(0, 13, 1);
    hands->SortHandsPai(0, false);
    EXPECT_EQ(hands->MyPaiArr()[0]->PaiVal(), 33);  // the first in sort order takes the drawn place
    EXPECT_TRUE(hands->CanChupai());
    hands->Init();
    hands->SetPlayerHandsPai(0, Tiles(dealer.begin(), dealer.end() - 1));
    // Thirteen values mean no drawn tile: slot 0 stays at 0 and the first value goes to slot 1.
    EXPECT_EQ(hands->MyPaiArr()[0]->PaiVal(), 0);
    EXPECT_EQ(hands->MyPaiArr()[1]->PaiVal(), 11);
    hands->Fapai(0, 12, 3);  // past slot 13: nothing
    EXPECT_EQ(hands->VisibleCount(0), 0);
}

TEST_F(HandsTest, AnotherSeatsDiscardMovesItsDrawnTileIntoTheRow) {
    ShowHand(1, 0, 13);
    hands->Chupai(1, 0);
    hands->SortHandsPai(1, true);
    Run(1.0f);
    EXPECT_EQ(hands->VisibleCount(1), 13);
    EXPECT_FALSE(hands->AllPai[1][0]->Visible());
    // The discard left a gap in the row, which the drawn tile closes; once the moves are over, the
    // tile held at each index must also stand at that slot's position.
    for (int s = 1; s < 14; ++s) {
        auto* m = hands->AllPai[1][static_cast<std::size_t>(s)];
        EXPECT_NEAR(m->node()->localPosition().x, hands->allPaiPos[static_cast<std::size_t>(s)].x, 1e-4f);
    }
}

TEST_F(HandsTest, RandomHidingKeepsTheLastTileAndNeedsEnoughTiles) {
    ShowHand(2, 13, 13);
    // The only visible tile stands in slot 13, so the request to hide one is refused.
    hands->FindRndPaiHide(2, 1);
    EXPECT_EQ(hands->VisibleCount(2), 1);
    ShowHand(2, 5, 13);
    // Slots 5 to 13 show nine tiles. A pung takes two from the hand, as its third is the claimed
    // discard, which leaves seven.
    hands->HideOperPai(2, static_cast<int>(PaiOper::OPER_PENG), 0);
    EXPECT_EQ(hands->VisibleCount(2), 7);
    EXPECT_TRUE(hands->AllPai[2][13]->Visible());
}

TEST_F(HandsTest, AShownHandDiscardsOnlyItsDrawnTile) {
    state.shown[1] = true;
    ShowHand(1, 5, 13);
    hands->Chupai(1, 0);
    // Slot 0 was empty here, so nothing may vanish: a tile taken from the row would leave eight of
    // the nine.
    EXPECT_EQ(hands->VisibleCount(1), 9);
}

TEST_F(HandsTest, OwnMeldTakesTheFirstTilesOfEachValue) {
    hands->SetPlayerHandsPai(0, Tiles{11, 12, 12, 12, 12, 13, 14});
    ShowHand(0, 1, 7);
    // The value names the lowest tile of the chow 11-12-13. It was claimed by its middle tile, so
    // the four 12s stay in hand.
    hands->HideOperPai(0, static_cast<int>(PaiOper::OPER_CHI_M), 11);  // takes 11 and 13
    EXPECT_EQ(Shown(0), (std::vector<int>{12, 12, 12, 12, 14}));
    // A concealed kong comes wholly from the hand, so four 12s go at once.
    hands->HideOperPai(0, static_cast<int>(PaiOper::OPER_AGANG), 12);
    EXPECT_EQ(Shown(0), (std::vector<int>{14}));
}

TEST_F(HandsTest, AutoDiscardAvoidsWaitedTiles) {
    hands->SetPlayerHandsPai(0, Tiles{21, 22});
    ShowHand(0, 1, 2);
    auto& st = state;
    st.waited = {21};
    EXPECT_EQ(hands->GetMyHandRandomPai()->PaiVal(), 22);
    st.waited = {21, 22};
    // When each held value is waited for, the pick falls back to slot 13, even though this hand
    // lies in slots 1 and 2.
    EXPECT_EQ(hands->GetMyHandRandomPai(), hands->MyPaiArr()[13]);
    st.shown[0] = true;
    EXPECT_EQ(hands->GetMyHandRandomPai(), hands->MyPaiArr()[13]);
}

TEST_F(HandsTest, ReconnectRebuildsTheHands) {
    hands->ReConncet({0, 11, 13}, Tiles{11, 12, 13, 200});
    // Eleven tiles include a drawn one: it takes slot 0 and the other ten take slots 4 to 13.
    // Thirteen tiles, as for seat 2 below, leave slot 0 empty.
    EXPECT_EQ(hands->GetHandsPaiIndex(1), (std::vector<std::uint8_t>{0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(hands->VisibleCount(2), 13);
    EXPECT_FALSE(hands->AllPai[2][0]->Visible());
    EXPECT_EQ(Shown(0), (std::vector<int>{11, 12, 13}));  // the bad value is dropped
    EXPECT_TRUE(hands->MyPaiArr()[5]->EventsEnable());
    hands->ReConncet({0, 30, 0}, Tiles{});  // a count past the slots is dropped, not indexed
    // The eleven tiles of the first rebuild are still there, as the refused count changes nothing
    // for that seat.
    EXPECT_EQ(hands->VisibleCount(1), 11);
}

TEST_F(HandsTest, CoveringTripletsPicksAtMostThree) {
    hands->SetPlayerHandsPai(0, Tiles{21, 21, 21, 21, 30});
    ShowHand(0, 1, 5);
    hands->AnpupaiClick(21, true);
    int lifted = 0;
    for (auto* m : hands->MyPaiArr()) lifted += m->ISelected() ? 1 : 0;
    // Four tiles of value 21 match the click, but a triplet lifts three.
    EXPECT_EQ(lifted, 3);
}

TEST_F(HandsTest, AnotherSeatShowsItsHandWithCoveredTiles) {
    auto& st = state;
    ShowHand(1, 6, 13);
    st.shown[1] = true;
    st.displaying = true;
    // Eight tiles stand in slots 6 to 13. The three covered ones take slots 6 to 8 and read as 1;
    // the five listed values fill slots 9 to 13.
    hands->changeHuase(1, 3);
    hands->PlayPupaiAnim(1, Tiles{32, 33, 34, 12, 12}, 3);
    Run(1.5f);
    EXPECT_EQ(Shown(1), (std::vector<int>{1, 1, 1, 32, 33, 34, 12, 12}));
    for (std::size_t s = 6; s < 9; ++s) EXPECT_EQ(hands->AllPai[1][s]->Huase(), mj::kCoveredClass);
    EXPECT_NEAR(hands->AllPai[1][6]->pivot->localEuler().x, 270.0f, 0.5f);  // face down
    EXPECT_NEAR(hands->AllPai[1][9]->pivot->localEuler().x, 90.0f, 0.5f);   // face up
    // The flag falls when the hand reports through ShowHandLaidDown that the tiles are down.
    EXPECT_FALSE(st.displaying);
}

TEST_F(HandsTest, RevealFillsPlaceholdersAndSkipsTheWinningTileOnce) {
    auto& st = state;
    st.shown[1] = true;
    ShowHand(1, 2, 13);
    for (int s = 2; s <= 7; ++s) hands->AllPai[1][static_cast<std::size_t>(s)]->SetPaiVal(1);
    ShowHand(2, 3, 13);  // 11 visible, the list one longer: it won on a discard
    hands->SetLeftPai(
        {Tiles{}, Tiles{13, 13, 13, 34, 34, 34, 22}, Tiles{5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 21}},
        {Tiles{}, Tiles{22}, Tiles{}}, {0, 0, 7});
    // The six placeholders of value 1 take the first six values. The 22, which is also in the
    // seat's second list, is not written, and slots 8 to 13 keep 0.
    EXPECT_EQ(Shown(1), (std::vector<int>{13, 13, 13, 34, 34, 34, 0, 0, 0, 0, 0, 0}));
    // Twelve values meet eleven tiles; leaving out one 7, the winning tile, makes them fit.
    EXPECT_EQ(Shown(2), (std::vector<int>{5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 21}));
}

TEST_F(HandsTest, SettlementLaysDownTheFirstWinnerThenTheRest) {
    auto& st = state;
    st.won[1] = st.won[2] = true;
    for (int s = 0; s < 3; ++s) ShowHand(s, 1, 13);
    ShowHand(0, 0, 0);  // the local player drew the last tile
    mj::Majiang::SetLayer(hands->AllPai[0][0]->node(), eng::Layers::Get("2d"));
    hands->PlayDaoPaiAnim(1);
    hands->PlayDaoPaiAnim(2);
    Run(1.0f);
    // A pivot turned past 45 degrees counts as laid down, and slot 5 is sampled for the whole row.
    auto down = [&](int seat) {
        return hands->AllPai[static_cast<std::size_t>(seat)][5]->pivot->localEuler().x > 45;
    };
    EXPECT_TRUE(down(0));
    EXPECT_TRUE(down(1));
    // Seat 2 won as well, but it is not the first winner and still stands after both calls.
    EXPECT_FALSE(down(2));
    // The drawn tile lies with the rest, on the table's layer rather than the hand camera's.
    EXPECT_GT(hands->AllPai[0][0]->pivot->localEuler().x, 45);
    EXPECT_EQ(hands->AllPai[0][0]->node()->layer(), eng::Layers::Get("3d"));
    EXPECT_EQ(hands->GetLookAtPai(), hands->AllPai[1][7]);
    sounds.clear();
    hands->PlayDaoPaiAnim(4);
    Run(0.2f);
    EXPECT_EQ(sounds, std::vector<std::string>{"daopai"});
}

TEST_F(HandsTest, LockGreysTilesThatWouldNotMakeTheHandReady) {
    hands->SetPlayerHandsPai(0, Tiles{11, 12, 13});
    ShowHand(0, 1, 3);
    // Each entry pairs a discard with the values the hand would then wait for. Discarding 12 waits
    // for 14, so 12 keeps its colour while 11 is greyed.
    hands->LockOperPai({{12, {14}}});
    EXPECT_EQ(hands->MyPaiArr()[1]->Color(), mj::MjColor::unclick);
    EXPECT_EQ(hands->MyPaiArr()[2]->Color(), mj::MjColor::normal);
    mj::PaiArr::UnLockColor();
    EXPECT_EQ(hands->MyPaiArr()[1]->Color(), mj::MjColor::normal);
}

}  // namespace
