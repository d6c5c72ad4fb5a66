#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"

namespace eng {
namespace {

constexpr int kSecond = 30;  // frames

// A screen of widgets over a lit box, each frame run as the client runs it: game time, then the
// frame drawn and shown only when something visible changed.
class RedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Reset();
        Clock::Reset();
        Tween::Clear();
        DisplayOptions o;
        o.width = 320;
        o.height = 180;
        o.offscreen = true;
        ASSERT_TRUE(Display::Open(o));
        root = UIRoot::Create();
        root->SetScreenSize(o.width, o.height);

        Node* camNode = Node::Create("camera");
        camNode->SetLocalPosition({0, 2, -5});
        camNode->SetLocalEuler({20, 0, 0});
        camera = camNode->AddComponent<Camera>();
        Node::Create("light")->AddComponent<Light>()->node()->SetLocalEuler({50, 30, 0});
        box = Node::Create("box");
        mesh = box->AddComponent<MeshRenderer>();
        mesh->mesh = Mesh::Box({1, 1, 1});
        mesh->material = std::make_shared<Material>();

        Node* panel = Node::Create("panel", root->content());
        panel->AddComponent<UIPanel>();
        badge = Node::Create("badge", panel);
        badge->AddComponent<UIColorRect>()->SetSize(40, 40);
        badge->SetActive(false);
        Node* text = Node::Create("text", panel);
        text->SetLocalPosition({0, 60, 0});
        label = text->AddComponent<UILabel>();
        label->SetText("5");
        Frames(2);  // the first picture
    }
    void TearDown() override {
        Tween::Clear();
        SceneManager::Reset();
        Display::Close();
    }
    // Frames drawn while n frames ran.
    static std::uint64_t Frames(int n) {
        const std::uint64_t before = Display::DrawnFrames();
        for (int i = 0; i < n; ++i) {
            Loop::Step();
            (void)Display::Update();
        }
        return Display::DrawnFrames() - before;
    }

  public:  // the cases below change these from outside
    UIRoot* root = nullptr;
    Camera* camera = nullptr;
    Node* box = nullptr;
    MeshRenderer* mesh = nullptr;
    Node* badge = nullptr;
    UILabel* label = nullptr;
};

TEST_F(RedrawTest, AStillScreenIsNotDrawnAgain) {
    EXPECT_EQ(Frames(kSecond), 0u);
}

// Each change is made once between frames: one frame shows it, and the screen is still again.
TEST_F(RedrawTest, OneChangeDrawsOneFrame) {
    const struct {
        const char* what;
        std::function<void(RedrawTest&)> change;
    } cases[] = {
        {"a node shown", [](RedrawTest& t) { t.badge->SetActive(true); }},
        {"a label's text", [](RedrawTest& t) { t.label->SetText("4"); }},
        {"a widget re-coloured",
         [](RedrawTest& t) {
             t.label->SetColor({1, 0, 0, 1});
         }},
        {"a mesh moved",
         [](RedrawTest& t) {
             t.box->SetLocalPosition({0.5f, 0, 0});
         }},
        {"a tint written straight into the renderer",
         [](RedrawTest& t) {
             t.mesh->color = {0, 1, 0, 1};
         }},
        {"a material changed in place",
         [](RedrawTest& t) {
             t.mesh->material->color = {0, 0, 1, 1};
         }},
        {"the camera moved",
         [](RedrawTest& t) {
             t.camera->node()->SetLocalPosition({0, 3, -5});
         }},
        {"the camera's background",
         [](RedrawTest& t) {
             t.camera->background = {1, 1, 1, 1};
         }},
        {"the window resized", [](RedrawTest&) { Display::Resize(400, 200); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        EXPECT_EQ(Frames(kSecond), 1u);
    }
}

TEST_F(RedrawTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
    Tween::Move(box, {1, 0, 0}, 0.5f);
    const std::uint64_t drawn = Frames(kSecond);
    EXPECT_GE(drawn, 14u);
    EXPECT_LE(drawn, 16u);
    EXPECT_EQ(Frames(kSecond), 0u);
}

TEST_F(RedrawTest, AChangeHiddenFromTheScreenDrawsNothing) {
    badge->GetComponent<UIColorRect>()->SetColor({1, 0, 0, 1});  // the badge is hidden
    Node::Create("empty")->SetLocalPosition({3, 0, 0});          // nothing drawn on it
    EXPECT_EQ(Frames(kSecond), 0u);
}

TEST_F(RedrawTest, APictureIsAlwaysDrawn) {
    const std::uint64_t before = Display::DrawnFrames();
    Display::Render();
    EXPECT_EQ(Display::DrawnFrames(), before + 1);
    EXPECT_FALSE(Display::ReadPixels().empty());
    // What was drawn for the picture is what the screen would show: shown, not drawn again.
    EXPECT_EQ(Frames(kSecond), 0u);
    Display::Render();
    EXPECT_EQ(Display::DrawnFrames(), before + 2);
}

TEST_F(RedrawTest, AHookThatCannotSayWhatItDrawsIsDrawnEveryFrame) {
    const int id = camera->AddPassHook([](RenderContext&) {});
    EXPECT_EQ(Frames(kSecond), static_cast<std::uint64_t>(kSecond));
    camera->RemovePassHook(id);
    EXPECT_EQ(Frames(kSecond), 1u);
}

}  // namespace
}  // namespace eng
