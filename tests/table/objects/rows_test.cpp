/*
 * Checks the rows that lie on the table: discards, melds and flowers. Each row fills fixed places
 * per seat and refuses what does not fit, so many cases offer one tile too many and read the
 * counter. The rows also share static state, the current discard and the list of recoloured tiles,
 * through which a meld can act on a discard and a discard row can hide a tile of a meld.
 */
#include "table/tile_kinds.h"
#include "table_fixture.h"

namespace {

using Tiles = std::vector<std::uint8_t>;
using mj::Op;
using mj::PaiOper;

class RowsTest : public TableFixture {};

TEST_F(RowsTest, DiscardsFillLinesOfSixAndAFullRowDropsTheRest) {
    for (int i = 0; i < 7; ++i) discards->Chupai(0, 11);
    const glm::vec3 seventh = discards->AllPai[0][6]->LocalPos();
    // Six tiles fill a line, so the seventh starts the second one: x is back at 0 and z is one
    // line further.
    EXPECT_FLOAT_EQ(seventh.x, 0.0f);
    EXPECT_NEAR(seventh.z, 0.41f, 0.0042f);
    EXPECT_EQ(discards->AllPai[0][6], mj::PaiArr::CurrDachuPai());
    for (int i = 7; i < 30; ++i) discards->Chupai(0, 12);
    EXPECT_EQ(discards->DachuIndex[0], mj::DachuPai::kPlaces);
    discards->Chupai(0, 99);  // no such tile
    discards->Chupai(7, 12);  // no such seat
    EXPECT_EQ(discards->DachuIndex[0], mj::DachuPai::kPlaces);
}

TEST_F(RowsTest, ClearingTheDiscardSendsItHomeOnce) {
    discards->Chupai(1, 21);
    discards->ClearDachu();
    EXPECT_EQ(mj::PaiArr::CurrDachuPai(), nullptr);
    // Clearing made the row forget its current discard, so Hide has no tile to act on and the
    // counter stays at 1.
    discards->Hide();  // nothing left to hide
    EXPECT_EQ(discards->DachuIndex[1], 1);
    EXPECT_TRUE(discards->AllPai[1][0]->Visible());
    Run(0.5f);
    // The sound comes as the tile reaches its place, and once, although the discard was cleared
    // and hidden meanwhile.
    EXPECT_EQ(sounds, std::vector<std::string>{"dapai"});
}

TEST_F(RowsTest, ReconnectShowsAllButThePendingDiscard) {
    const std::array<Tiles, 3> lists{Tiles{11, 12, 13}, Tiles{}, Tiles{21}};
    // 100 is no seat, so no discard is pending and the lists are shown whole.
    discards->ReConncet(lists, 100);
    EXPECT_EQ(discards->DachuIndex, (std::array<std::uint8_t, 3>{3, 0, 1}));
    discards->Init();
    discards->ReConncet(lists, 0);
    // Seat 0 has its last discard pending, so two of its three tiles are shown.
    EXPECT_EQ(discards->DachuIndex[0], 2);
    discards->Init();
    discards->ReConncet(lists, 1);  // the pending seat has discarded nothing
    EXPECT_EQ(discards->DachuIndex[1], 0);
    EXPECT_EQ(mj::PaiArr::CurrDachuPai(), nullptr);
}

TEST_F(RowsTest, MeldsTakeTheirGroupsPlaces) {
    melds->ShowOper(1, Op(PaiOper::OPER_CHI_R), 11, false);
    melds->ShowOper(1, Op(PaiOper::OPER_PENG), 25, false);
    const float xs[] = {0.96f, 1.26f, 1.56f};
    for (int j = 0; j < 3; ++j) {
        // Each meld owns four slots even when it uses three, so the second one starts at slot 4.
        auto* m = melds->AllPai[1][static_cast<std::size_t>(4 + j)];
        EXPECT_NEAR(m->LocalPos().x, xs[j], 1e-5f);
        EXPECT_TRUE(m->Visible());
    }
    EXPECT_EQ(melds->AllPai[1][0]->PaiVal(), 13);  // a chow claimed as its highest tile shows it first
    melds->ShowOper(2, Op(PaiOper::OPER_MGANG), 5, false);
    // The fourth tile of an exposed kong lies over the middle one: same x, shifted in y.
    const glm::vec3 d = melds->AllPai[2][3]->LocalPos() - melds->AllPai[2][1]->LocalPos();
    EXPECT_NEAR(d.y, -0.22f, 1e-5f);
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
}

TEST_F(RowsTest, AddedKongNeedsItsPungAndBecomesRobbable) {
    melds->ShowOper(0, Op(PaiOper::OPER_BGANG), 7, false);
    // With no pung of 7 to add to, the call records nothing.
    EXPECT_TRUE(melds->getPlayerOper(0).empty());
    melds->ShowOper(0, Op(PaiOper::OPER_PENG), 7, false);
    melds->ShowOper(0, Op(PaiOper::OPER_BGANG), 7, false);
    EXPECT_TRUE(melds->AllPai[0][3]->Visible());
    // The added tile becomes the current discard, which lets another seat claim it. The pung's own
    // record turns into the kong, so it is still entry 0.
    EXPECT_EQ(mj::PaiArr::CurrDachuPai(), melds->AllPai[0][3]);
    EXPECT_EQ(melds->getPlayerOper(0)[0].Oper, PaiOper::OPER_BGANG);
    melds->ShowOper(0, Op(PaiOper::OPER_PENG), 11, false);
    EXPECT_TRUE(melds->AllPai[0][4]->Visible());
    discards->Hide(true);  // robbed: hidden, no discard place to give back
    EXPECT_FALSE(melds->AllPai[0][3]->Visible());
}

TEST_F(RowsTest, ConcealedKongShowsOneFaceAndAFifthMeldIsDropped) {
    discards->Chupai(2, 33);
    melds->ShowOper(1, Op(PaiOper::OPER_AGANG), 33, true);
    const auto& t = melds->AllPai[1];
    EXPECT_TRUE(t[0]->IsBack() && t[1]->IsBack() && t[2]->IsBack());
    EXPECT_FALSE(t[3]->IsBack());
    // The 33 just discarded matches the kong, but a concealed kong uses the seat's own tiles, so
    // they are in place at once.
    EXPECT_EQ(t[0]->node()->localPosition(), t[0]->LocalPos());  // it did not fly from the discard
    // With the kong this makes five melds for four places.
    for (int k = 0; k < 4; ++k) melds->ShowOper(1, Op(PaiOper::OPER_PENG), 12, false);
    EXPECT_EQ(melds->getPlayerOper(1).size(), 4u);
}

TEST_F(RowsTest, FlowersStopAtTwelve) {
    // Thirteen flowers are offered for twelve places.
    for (int i = 0; i < 13; ++i) flowers->ShowOper(2, 0, 43);
    EXPECT_EQ(flowers->BuhuaIndex[2], 12);
}

TEST_F(RowsTest, RecolourKeepsCoveredTiles) {
    auto* covered = melds->AllPai[0][0];
    auto* plain = melds->AllPai[0][1];
    covered->SetVisible(true);
    plain->SetVisible(true);
    covered->SetHuase(mj::kCoveredClass);
    mj::PaiArr::ChangeColor(covered, mj::MjColor::active);
    mj::PaiArr::ChangeColor(plain, mj::MjColor::select);
    // Restores the recoloured tiles to normal, passes over those of the covered class and empties
    // the list, so a second call would have nothing to do.
    mj::PaiArr::ReColor();
    EXPECT_EQ(covered->Color(), mj::MjColor::active);
    EXPECT_EQ(plain->Color(), mj::MjColor::normal);
    EXPECT_EQ(mj::PaiArr::ChangedCount(), 0u);
}

}  // namespace
