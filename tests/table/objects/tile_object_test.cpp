/*
 * Drives single tiles from the discard and hand rows of the table fixture and checks their value,
 * look, movement, clips and touch events. Some tests get a shown tile from Tile(), the others take
 * one straight from a row. A timed move or a clip needs frames to finish, so those tests step the
 * clock with Run() before they read the end state.
 */
#include "table/tile_object.h"

#include <glm/gtc/epsilon.hpp>

#include "engine/render/animation.h"
#include "engine/render/physics.h"
#include "table_fixture.h"

namespace {

using mj::Majiang;

class TileTest : public TableFixture {
  protected:
    // A hidden tile plays no clip and jumps to its target, so the tile is shown first. Each call
    // returns the same tile.
    Majiang* Tile() {
        auto* m = discards->AllPai[0][0];
        m->SetVisible(true);
        return m;
    }
};

TEST_F(TileTest, SuitClassFollowsTheValueAndOverridesTheCoveredClass) {
    auto* m = Tile();
    const std::pair<int, int> cases[] = {{43, 0}, {0, 1},  {7, 1},  {8, 2},  {18, 2},
                                         {19, 3}, {29, 3}, {30, 4}, {40, 4}, {41, 0}};
    for (auto [value, cls] : cases) {
        // Written before the value on each pass, so the class left by the previous case cannot
        // satisfy the check.
        m->SetHuase(mj::kCoveredClass);
        m->SetPaiVal(static_cast<std::uint8_t>(value));
        EXPECT_EQ(m->Huase(), cls) << value;
    }
}

TEST_F(TileTest, HidingResetsEvenAHiddenTile) {
    auto* m = Tile();
    m->SetPaiVal(12);
    m->SetColor(mj::MjColor::active);
    m->SetEventsEnable(true);
    m->SetVisible(false);
    m->SetPaiVal(13);  // values may be written while hidden
    m->SetColor(mj::MjColor::select);
    // The tile is already hidden here: a SetVisible that returned early on an unchanged state
    // would leave 13 and the select colour behind.
    m->SetVisible(false);
    EXPECT_EQ(m->PaiVal(), 0);
    EXPECT_EQ(m->Color(), mj::MjColor::normal);
    EXPECT_FALSE(m->EventsEnable());
}

TEST_F(TileTest, LiftAndTurnActOnlyOnChange) {
    auto* m = Tile();
    m->SetSelected(true);
    // If each call added to the lift, this one would leave the tile at twice kLift.
    m->SetSelected(true);
    EXPECT_FLOAT_EQ(m->rendTrans->localPosition().z, -Majiang::kLift);
    const glm::quat faceUp = m->rendTrans->localRotation();
    m->TurnRound(false);
    EXPECT_TRUE(glm::all(
        glm::epsilonEqual(glm::vec4(faceUp.x, faceUp.y, faceUp.z, faceUp.w),
                          glm::vec4(m->rendTrans->localRotation().x, m->rendTrans->localRotation().y,
                                    m->rendTrans->localRotation().z, m->rendTrans->localRotation().w),
                          1e-5f)));
    m->TurnRound(true);
    EXPECT_TRUE(m->IsBack());
}

TEST_F(TileTest, AHiddenTilePlaysNothingAndMovesAtOnce) {
    auto* m = discards->AllPai[0][1];
    m->PlayAni(mj::MjAni::mjDaopai, true);
    EXPECT_FALSE(m->aniSelf->enabled());
    m->MoveBack(glm::vec3(1, 2, 3), 0.5f);
    EXPECT_EQ(m->node()->localPosition(), glm::vec3(1, 2, 3));
    auto* shown = Tile();
    shown->MoveTo(glm::vec3(4, 0, 0), 0);
    EXPECT_EQ(shown->node()->localPosition(), glm::vec3(4, 0, 0));
    shown->MoveTo(glm::vec3(0, 0, 2), 0.3f);
    // No frame has run since the call, so the tile cannot have arrived yet; the 0.4 s below
    // outlast the 0.3 s move.
    EXPECT_NE(shown->node()->localPosition(), glm::vec3(0, 0, 2));
    Run(0.4f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(shown->node()->localPosition(), glm::vec3(0, 0, 2), 1e-4f)));
}

TEST_F(TileTest, AFrozenClipHoldsItsLastPose) {
    auto* m = Tile();
    m->PlayAni(mj::MjAni::mjDaopai, true);
    Run(1.2f);
    EXPECT_FALSE(m->aniSelf->enabled());
    EXPECT_NEAR(m->pivot->localEuler().x, 90.0f, 0.5f);
    m->SetVisible(false);  // a reused tile stands again
    EXPECT_NEAR(m->pivot->localEuler().x, 0.0f, 1e-3f);
}

TEST_F(TileTest, WildMarkerWinsOverPizi) {
    auto* m = Tile();
    m->SetPaiVal(5);
    const std::uint8_t both[] = {5};
    m->SetLaizi(both, both);
    EXPECT_TRUE(m->WildShown());
    EXPECT_FALSE(m->PiziShown());
    const std::uint8_t none[] = {9};
    // The first list names the wild tiles, the second the pizi. 5 is now only in the second, so
    // this call must also take down the wild marker set by the call before.
    m->SetLaizi(none, both);
    EXPECT_TRUE(m->PiziShown());
    EXPECT_FALSE(m->WildShown());
}

TEST_F(TileTest, RestPositionIsRecordedOnce) {
    auto* m = discards->AllPai[1][0];
    const glm::vec3 first = m->LocalPos();
    m->SetLocalPos(glm::vec3(9, 9, 9));
    EXPECT_EQ(m->LocalPos(), first);
}

TEST_F(TileTest, TouchesBecomeTileEventsWays) {
    auto* m = hands->AllPai[0][3];
    std::vector<int> ways;
    const auto id = hands->eventsHandsPai.Subscribe([&](Majiang*, int w) { ways.push_back(w); });
    eng::PointerEventData e;
    m->OnPress(true, e);
    m->OnPress(false, e);
    m->OnClick(e);
    m->OnHover(true, e);
    m->OnDrop(nullptr, e);
    m->OnDragOver(true, nullptr, e);
    m->OnDragOver(false, nullptr, e);
    EXPECT_EQ(ways, (std::vector<int>{1, 2, 0, 1, 0, 1, 2}));
    // The handler refers to the local vector, so it has to go before this body ends.
    hands->eventsHandsPai.Unsubscribe(id);
}

}  // namespace
