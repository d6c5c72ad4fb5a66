/*
 * Checks the table's visual effects, discard marker, compass, dice and cameras without drawing
 * anything, by reading the state of nodes and components. Time moves only when a test advances it,
 * through Run, a component's Step or eng::Loop::Step, so lifetimes can be checked just before and
 * just after they end. The effect tests work on the table built by TableFixture, while the others
 * create bare nodes and attach the one component they need. Scene, tweens and display size are
 * shared by all tests, so those that build their own nodes reset the scene when they finish.
 */
#include <glm/gtc/epsilon.hpp>

#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"
#include "table/seat_compass.h"
#include "table/table_camera.h"
#include "table_fixture.h"

namespace {

using mj::PaiOper;
constexpr int kPeng = static_cast<int>(mj::EffectNameIndex::Peng);

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class EffectsTest : public TableFixture {};

TEST_F(EffectsTest, OperationEffectsArePooled) {
    effects->ShowOperEffect(0, static_cast<int>(PaiOper::OPER_PENG));
    effects->ShowOperEffect(1, static_cast<int>(PaiOper::OPER_PENG));
    // Both are visible at once, so the second show can't borrow the first object and the pool has
    // to grow to two.
    EXPECT_EQ(effects->PoolSize(kPeng), 2u);
    EXPECT_EQ(effects->ShownCount(kPeng), 2u);
    // Just past the 1.5 s for which an operation effect is shown.
    Run(1.6f);
    EXPECT_EQ(effects->ShownCount(kPeng), 0u);
    effects->ShowOperEffect(2, static_cast<int>(PaiOper::OPER_PENG));
    // The third show reuses a hidden object. A pool that grew on every call would hold three.
    EXPECT_EQ(effects->PoolSize(kPeng), 2u);
    // These operations have no effect of their own and must not create a pooled object, nor must
    // the Huang request below.
    for (PaiOper o : {PaiOper::OPER_GUO, PaiOper::OPER_TING, PaiOper::OPER_NULL}) {
        effects->ShowOperEffect(0, static_cast<int>(o));
    }
    effects->ShowEffect(static_cast<int>(mj::EffectNameIndex::Huang), table, 0);
    for (int k = 0; k < mj::kEffectKinds; ++k) {
        if (k != kPeng) {
            EXPECT_EQ(effects->PoolSize(k), 0u) << k;
        }
    }
}

// The clock reads 0.5 s at the first win, 0.7 at the second, then 1.1, 1.6, 2.1 and 2.35 at the
// checks. One shared timer, restarted or ended by any show, would fail at least one of them.
TEST_F(EffectsTest, EachEffectHidesOnItsOwnClock) {
    constexpr int kLiang = static_cast<int>(mj::EffectNameIndex::Liang);
    constexpr int kHu = static_cast<int>(mj::EffectNameIndex::Hu);
    constexpr int kFangpao = static_cast<int>(mj::EffectNameIndex::Fangpao);
    effects->ShowOperEffect(1, static_cast<int>(PaiOper::OPER_LIANGDAO));
    Run(0.5f);
    // Two winners on that seat's discard, a few frames apart: the show-hand badge, the first
    // winner's brush character and the won tile all stay.
    effects->ShowOperEffect(0, static_cast<int>(PaiOper::OPER_HU));
    // The last argument is this effect's own lifetime: it still shows at an age of 0.2 s and is
    // gone at 0.6.
    effects->ShowEffect(kFangpao, glm::vec3(1, 0, 0), 0.5f);
    Run(0.2f);
    effects->ShowOperEffect(2, static_cast<int>(PaiOper::OPER_HU));
    EXPECT_EQ(effects->ShownCount(kLiang), 1u);
    EXPECT_EQ(effects->ShownCount(kHu), 2u);
    EXPECT_EQ(effects->ShownCount(kFangpao), 1u);

    Run(0.4f);  // 1.1 s after the badge, 0.6 s after the first win
    EXPECT_EQ(effects->ShownCount(kLiang), 1u);
    EXPECT_EQ(effects->ShownCount(kHu), 2u);
    EXPECT_EQ(effects->ShownCount(kFangpao), 0u);
    Run(0.5f);  // the badge's 1.5 s are up
    EXPECT_EQ(effects->ShownCount(kLiang), 0u);
    EXPECT_EQ(effects->ShownCount(kHu), 2u);
    Run(0.5f);  // the first win's too
    EXPECT_EQ(effects->ShownCount(kHu), 1u);
    // The second win is now 1.65 s old; at the check before it was 1.4 and still had to show.
    Run(0.25f);
    EXPECT_EQ(effects->ShownCount(kHu), 0u);
}

TEST_F(EffectsTest, TheDiscardMarkerFollowsTheDiscard) {
    discards->Chupai(0, 11);
    eng::Node* marker = effects->CurrDachuMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->parent(), discards->AllPai[0][0]->node());
    discards->Chupai(1, 12);
    // The pointer taken after the first discard is used again: a single marker node moves from
    // tile to tile.
    EXPECT_EQ(marker->parent(), discards->AllPai[1][0]->node());
    discards->ClearDachu();
    EXPECT_FALSE(marker->activeSelf());
}

TEST(CompassTest, DigitsAndTurns) {
    auto* n = eng::Node::Create("compass");
    auto* c = n->AddComponent<mj::CtrDeskSeat>();
    c->ShowLeft(39);
    EXPECT_FLOAT_EQ(c->DigitOffsets()[1], 0.192f);
    EXPECT_FLOAT_EQ(c->DigitOffsets()[0], 0.785f);
    c->ShowLeft(5);
    // A one-digit number still sets both offsets, so nothing of the 39 remains.
    EXPECT_FLOAT_EQ(c->DigitOffsets()[1], 0.88f);
    EXPECT_FLOAT_EQ(c->DigitOffsets()[0], 0.388f);
    // 100 needs a third digit and -1 has none to show. Showing 39 before each keeps the second
    // round from passing on what the first left behind.
    for (int bad : {100, -1}) {
        c->ShowLeft(39);
        c->ShowLeft(bad);
        EXPECT_FALSE(c->bShowLeft) << bad;
    }
    c->Init();
    c->ShowOper(1);
    // The repeat is deliberate: naming the same seat twice must leave its blinking on, not toggle
    // it off.
    c->ShowOper(1);
    EXPECT_TRUE(c->twColor[1].pingPong);
    EXPECT_FALSE(c->twColor[0].pingPong);
    c->ShowOper(2);
    EXPECT_FALSE(c->twColor[1].pingPong);
    // This test has no fixture to clean up after it, so it removes its nodes itself.
    eng::SceneManager::Reset();
}

TEST(DiceTest, EachFaceEndsOnTop) {
    // The face normals of the die model: 1 up, 2 forward, 3 right, 4 left, 5 back, 6 down.
    const glm::vec3 normal[7] = {{0, 1, 0},  {0, 1, 0},  {0, 0, 1}, {1, 0, 0},
                                 {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    // Runs one past each end: 0 and 7 are no faces and must give the rotation of face 1. For 3,
    // the rotation has to turn (1, 0, 0) into (0, 1, 0).
    for (int val = 0; val <= 7; ++val) {
        const glm::vec3 n = val >= 1 && val <= 6 ? normal[val] : normal[1];
        const glm::vec3 up = mj::CtrSaizi::getSaiziRotate(val) * n;
        EXPECT_TRUE(glm::all(glm::epsilonEqual(up, glm::vec3(0, 1, 0), 1e-4f))) << val;
    }
}

TEST(DiceTest, TheDealsThrowSpreadsThenHides) {
    auto* n = eng::Node::Create("dice");
    auto* d = n->AddComponent<mj::CtrSaizi>();
    d->tranSaizi = {eng::Node::Create("a", n), eng::Node::Create("b", n)};
    d->Play(3, 5, 1.5f, true);
    d->Step(0.75f);
    EXPECT_NEAR(d->tranSaizi[0]->localPosition().z, 0.3f, 1e-4f);  // apart at the half
    EXPECT_NEAR(d->tranSaizi[1]->localPosition().z, -0.3f, 1e-4f);
    d->Step(0.75f);
    // 1.9 s after the 1.5 s roll the dice are still visible, and 0.2 s later they are gone.
    d->Step(1.9f);
    EXPECT_TRUE(n->activeSelf());
    // If this call were accepted, a new 1.5 s roll would begin and the dice would still be visible
    // at the last check.
    d->Play(1, 1, 1.5f, true);  // ignored while the throw runs
    d->Step(0.2f);
    EXPECT_FALSE(n->activeSelf());
    eng::SceneManager::Reset();
}

class CameraTest : public ::testing::Test {
  protected:
    // Restores the display size as well, because a test that leaves 1024 x 768 behind would change
    // the poses expected by the next one.
    void TearDown() override {
        eng::Tween::Clear();
        eng::SceneManager::Reset();
        eng::Display::Resize(1280, 720);
    }
    // Start is called by hand and picks the pose from the current display size, so a test has to
    // resize before it calls this.
    mj::CameraAni* Camera() {
        auto* n = eng::Node::Create("camera");
        n->SetPosition({0, 11.2f, -9.9f});
        auto* c = n->AddComponent<mj::CameraAni>();
        c->Start();
        return c;
    }
};

TEST_F(CameraTest, PlayPoseFollowsTheScreenShape) {
    EXPECT_EQ(Camera()->beginPos, glm::vec3(0, 11.2f, -9.9f));
    eng::Display::Resize(1024, 768);
    EXPECT_EQ(Camera()->beginPos, glm::vec3(0, 13, -11.4f));
}

TEST_F(CameraTest, ScreenFitOfTheHandCamera) {
    struct Case {
        int w, h;
        float y, size;
    };
    for (const Case& c : {Case{1280, 720, 1.55f, 1.3f}, Case{1024, 768, 1.94f, 1.7f}}) {
        eng::Display::Resize(c.w, c.h);
        auto* n = eng::Node::Create("cam2d");
        auto* cam = n->AddComponent<eng::Camera>();
        // Added after the camera on the same node, because it adjusts both the node's height and
        // that camera's size.
        n->AddComponent<mj::InitByScreenSize>()->Start();
        EXPECT_NEAR(n->localPosition().y, c.y, 1e-4f) << c.w;
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4f) << c.w;
    }
}

TEST_F(CameraTest, OnlyAWinShakes) {
    auto* c = Camera();
    // Places the camera at its play pose first, so that the distances below measure the shake
    // alone.
    c->node()->SetPosition(c->beginPos);
    c->Shake(static_cast<int>(PaiOper::OPER_MGANG));
    EXPECT_EQ(c->node()->position(), c->beginPos);
    c->Shake(static_cast<int>(PaiOper::OPER_HU));
    // No frame has run since the call, so the shake must displace the camera at once.
    EXPECT_GT(glm::distance(c->node()->position(), c->beginPos), 0.79f);
    for (int i = 0; i < 10; ++i) eng::Loop::Step();
    EXPECT_LT(glm::distance(c->node()->position(), c->beginPos), 1e-3f);
}

TEST_F(CameraTest, ADraggedSquareStaysInsideItsAreaAtEverySize) {
    auto* n = eng::Node::Create("square");
    auto* box = n->AddComponent<eng::BoxCollider>();
    box->size = {200, 200, 0};
    auto* drag = n->AddComponent<mj::DragRange>();
    eng::Loop::Step();
    // Both limits fit a 640 x 480 area centred on zero, less half the square's side: 320 - 100 =
    // 220 and 240 - 100 = 140.
    EXPECT_EQ(drag->Range, glm::vec2(220, 140));

    drag->sm_ScaleVal(0.5f);
    EXPECT_EQ(box->size, glm::vec3(280, 280, 0));
    // The side grew to 280, so the limits are 320 - 140 and 240 - 140. No frame ran in between:
    // scaling updates the range itself.
    EXPECT_EQ(drag->Range, glm::vec2(180, 100));
    n->SetLocalPosition({500, -500, 3});
    eng::Loop::Step();
    // Each axis is clamped separately, and z passes through unchanged.
    EXPECT_EQ(n->localPosition(), glm::vec3(180, -100, 3));

    // At the largest size the square is as tall as the area: no vertical travel is left.
    drag->sm_ScaleVal(1.0f);
    n->SetLocalPosition({-500, 50, 0});
    eng::Loop::Step();
    EXPECT_EQ(n->localPosition(), glm::vec3(-80, 0, 0));
}

TEST_F(CameraTest, TheReplacementLookLastsWhileItsComponentIsOn) {
    auto* cam = eng::Node::Create("view")->AddComponent<eng::Camera>();
    auto* look = eng::Node::Create("host")->AddComponent<mj::qorYinzi>();
    look->currCamera = cam;
    look->shader = std::make_shared<eng::Material>();
    eng::Loop::Step();
    // The look is in place after one frame; switching the node off below removes it without
    // another.
    EXPECT_EQ(cam->replacement, look->shader);
    look->node()->SetActive(false);
    EXPECT_EQ(cam->replacement, nullptr);

    // Another look given meanwhile is not taken away.
    look->node()->SetActive(true);
    eng::Loop::Step();
    auto other = std::make_shared<eng::Material>();
    cam->replacement = other;
    look->node()->SetActive(false);
    // On being switched off the component clears the camera only if its own material is still
    // there.
    EXPECT_EQ(cam->replacement, other);
}

}  // namespace
