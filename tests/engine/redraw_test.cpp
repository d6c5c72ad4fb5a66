#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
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
        // A floor for the box's shadow to fall on.
        Node* floorNode = Node::Create("floor");
        floorNode->SetLocalPosition({0, -0.55f, 0});
        auto* floor = floorNode->AddComponent<MeshRenderer>();
        floor->mesh = Mesh::Box({6, 0.1f, 6});
        floor->material = std::make_shared<Material>();

        // A small marker beside the box, casting no shadow, as a pointer over a tile would.
        marker = Node::Create("marker");
        marker->SetLocalPosition({1.5f, 0.3f, 0});
        markerMesh = marker->AddComponent<MeshRenderer>();
        markerMesh->mesh = Mesh::Box({0.2f, 0.2f, 0.2f});
        markerMesh->material = std::make_shared<Material>();
        markerMesh->castShadow = false;

        Node* panel = Node::Create("panel", root->content());
        this->panel = panel->AddComponent<UIPanel>();
        badge = Node::Create("badge", panel);
        badge->AddComponent<UIColorRect>()->SetSize(40, 40);
        badge->SetActive(false);
        Node* text = Node::Create("text", panel);
        text->SetLocalPosition({0, 60, 0});
        label = text->AddComponent<UILabel>();
        label->SetText("5");
        // A picture of two colours side by side, so that a flip shows.
        Node* pictureNode = Node::Create("picture", panel);
        pictureNode->SetLocalPosition({-90, -60, 0});
        picture = pictureNode->AddComponent<UITexture>();
        const std::uint8_t halves[] = {255, 0, 0, 255, 0, 0, 255, 255};
        picture->SetTexture(Texture::Create(2, 1, Texture::Format::RGBA8, halves));
        picture->SetSize(40, 20);
        Frames(2);  // the first picture
    }
    void TearDown() override {
        Tween::Clear();
        SceneManager::Reset();
        Display::Close();
    }
    // Frames drawn while n frames ran; shown counts the frames presented meanwhile, since
    // showing a frame costs a full-window copy even where nothing is drawn again.
    std::uint64_t Frames(int n) {
        const std::uint64_t before = Display::DrawnFrames();
        shown = 0;
        for (int i = 0; i < n; ++i) {
            Loop::Step();
            shown += Display::Update() ? 1 : 0;
        }
        return Display::DrawnFrames() - before;
    }
    static std::int64_t WholeFrame() { return std::int64_t{Display::Width()} * Display::Height(); }
    // Pixels in which two pictures differ.
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (std::size_t i = 0; i < a.size(); i += 4) n += !std::equal(&a[i], &a[i] + 4, &b[i]);
        return n;
    }
    // Pixels in which the frame drawn last differs from a whole frame drawn now.
    static int DifferingFromWhole() {
        const auto drawn = Display::ReadPixels();
        Display::Render();
        return Differing(drawn, Display::ReadPixels());
    }

  public:  // the cases below change these from outside
    UIRoot* root = nullptr;
    UIPanel* panel = nullptr;
    Camera* camera = nullptr;
    Node* box = nullptr;
    MeshRenderer* mesh = nullptr;
    Node* marker = nullptr;
    MeshRenderer* markerMesh = nullptr;
    Node* post = nullptr;
    Node* badge = nullptr;
    UILabel* label = nullptr;
    UITexture* picture = nullptr;
    std::uint64_t shown = 0;
};

TEST_F(RedrawTest, AStillScreenIsNotDrawnAgain) {
    EXPECT_EQ(Frames(kSecond), 0u);
    EXPECT_EQ(shown, 0u);
}

// Each change is made once between frames: one frame shows it, and the screen is still again.
TEST_F(RedrawTest, OneChangeDrawsOneFrame) {
    const struct {
        const char* what;
        std::function<void(RedrawTest&)> change;
    } cases[] = {
        {"a node shown", [](RedrawTest& t) { t.badge->SetActive(true); }},
        {"a label's text", [](RedrawTest& t) { t.label->SetText("4"); }},
        {"a picture flipped", [](RedrawTest& t) { t.picture->SetFlip(UISprite::Flip::Horizontally); }},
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
        EXPECT_EQ(shown, 1u);
    }
}

TEST_F(RedrawTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
    Tween::Move(box, {1, 0, 0}, 0.5f);
    const std::uint64_t drawn = Frames(kSecond);
    EXPECT_GE(drawn, 14u);
    EXPECT_LE(drawn, 16u);
    EXPECT_EQ(shown, drawn);
    EXPECT_EQ(Frames(kSecond), 0u);
    EXPECT_EQ(shown, 0u);
}

// Pictures packed again under the same names (a downloaded set of logos, for one): a sprite on
// screen shows the new picture at once, and one that named a picture not there yet shows it once
// it comes, without anyone setting the sprite again.
TEST_F(RedrawTest, ASpriteShowsItsGroupPackedAgain) {
    const auto Pack = [](const char* group, std::uint8_t red) {
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = rgba[i + 2] = red;
        Sprites::AddGroup(group, {SpriteImage{"logo", 8, 8, std::move(rgba), glm::vec4(0), 2.0f}});
    };
    Pack("logos", 0);
    auto* shown = Node::Create("logo", panel->node())->AddComponent<UISprite>();
    shown->SetSize(30, 30);
    shown->SetSprite("logos/logo");
    auto* early = Node::Create("early", panel->node())->AddComponent<UISprite>();
    early->node()->SetLocalPosition({-60, 0, 0});
    early->SetSize(30, 30);
    early->SetSprite("later/logo");
    // Whether the shown frame holds the new pale red at the middle of a sprite.
    const auto PaleRed = [this](UISprite* s) {
        const glm::vec2 at = root->WorldToScreen(s->node()->position());
        const auto px = Display::ReadPixels();
        const std::size_t i =
            (static_cast<std::size_t>(at.y) * Display::Width() + static_cast<std::size_t>(at.x)) * 4;
        return px[i] > 240 && px[i + 1] > 150 && px[i + 1] < 230 && px[i + 2] < 230;
    };
    EXPECT_EQ(Frames(kSecond), 1u);
    EXPECT_FALSE(PaleRed(shown));
    EXPECT_FALSE(PaleRed(early));
    for (auto [group, sprite] : {std::pair{"logos", shown}, std::pair{"later", early}}) {
        SCOPED_TRACE(group);
        Pack(group, 200);
        EXPECT_EQ(Frames(kSecond), 1u);
        EXPECT_TRUE(PaleRed(sprite));
        EXPECT_EQ(DifferingFromWhole(), 0);
    }
    Sprites::Clear();
}

// The window system lost what the window showed: the frame drawn last is shown again as it is.
TEST_F(RedrawTest, AnUncoveredWindowIsShownAgainWithoutDrawing) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    ASSERT_TRUE(Display::PumpEvents());
    EXPECT_EQ(Frames(kSecond), 0u);
    EXPECT_EQ(shown, 1u);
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
    EXPECT_EQ(Frames(kSecond), 0u);
    // A picture taken of a change before any frame showed it: what was drawn for the picture is
    // what the screen should show, so it is shown without being drawn again.
    label->SetText("9");
    Display::Render();
    EXPECT_EQ(Display::DrawnFrames(), before + 2);
    EXPECT_EQ(Frames(kSecond), 0u);
    EXPECT_EQ(shown, 1u);
}

// Changes made one after another, each shown by one frame: where only widgets changed, that frame
// is drawn only around them, and it shows what a whole frame would.
TEST_F(RedrawTest, AFrameDrawsOnlyAroundChangedWidgetsWithTheWholeFramesPixels) {
    Node* more = nullptr;
    const struct {
        const char* what;
        std::function<void(RedrawTest&, Node*&)> change;
        bool whole;
    } cases[] = {
        {"a widget shown over the box", [](RedrawTest& t, Node*&) { t.badge->SetActive(true); }, false},
        {"a label's text", [](RedrawTest& t, Node*&) { t.label->SetText("48"); }, false},
        {"a widget moved off its place",
         [](RedrawTest& t, Node*&) {
             t.badge->SetLocalPosition({60, -30, 0});
         },
         false},
        {"a widget made see-through",
         [](RedrawTest& t, Node*&) {
             t.badge->GetComponent<UIColorRect>()->SetColor({0.2f, 0.4f, 1, 0.5f});
         },
         false},
        {"a widget drawn under another instead of over it",
         [](RedrawTest& t, Node*&) {
             t.badge->SetLocalPosition({0, 50, 0});
             t.badge->GetComponent<UIColorRect>()->SetDepth(-1);
         },
         false},
        {"a panel of its own come",
         [](RedrawTest& t, Node*& more) {
             more = Node::Create("more", t.root->content());
             more->AddComponent<UIPanel>()->SetDepth(5);
             more->SetLocalPosition({-80, 20, 0});
             more->AddComponent<UIColorRect>()->SetSize(30, 20);
         },
         false},
        {"that panel faded", [](RedrawTest&, Node*& more) { more->GetComponent<UIPanel>()->SetAlpha(0.3f); },
         false},
        {"a clip on the first panel",
         [](RedrawTest& t, Node*&) {
             t.panel->clipping = UIPanel::Clipping::SoftClip;
             t.panel->clipRegion = {0, 0, 150, 100};
         },
         false},
        {"that panel gone",
         [](RedrawTest&, Node*& more) {
             more->Destroy();
             more = nullptr;
         },
         false},
        {"a widget hidden", [](RedrawTest& t, Node*&) { t.badge->SetActive(false); }, false},
        {"a marker that casts no shadow moved over the floor",
         [](RedrawTest& t, Node*&) {
             t.marker->SetLocalPosition({1.6f, 0.3f, 0.2f});
         },
         false},
        {"that marker tinted",
         [](RedrawTest& t, Node*&) {
             t.markerMesh->color = {1, 0.5f, 0, 1};
         },
         false},
        {"that marker gone", [](RedrawTest& t, Node*&) { t.marker->SetActive(false); }, false},
        // Its shadow falls beside it, where nothing else changes.
        {"a small caster come over the floor",
         [](RedrawTest& t, Node*&) {
             t.post = Node::Create("post");
             t.post->SetLocalPosition({-1.3f, 0.6f, -1.0f});
             auto* r = t.post->AddComponent<MeshRenderer>();
             r->mesh = Mesh::Box({0.3f, 0.3f, 0.3f});
             r->material = std::make_shared<Material>();
         },
         false},
        {"that caster moved, and its shadow with it",
         [](RedrawTest& t, Node*&) {
             t.post->SetLocalPosition({-1.1f, 0.6f, -1.2f});
         },
         false},
        {"that caster gone", [](RedrawTest& t, Node*&) { t.post->SetActive(false); }, false},
        {"that caster back far past the floor's side, so that the light's view is fitted anew",
         [](RedrawTest& t, Node*&) {
             t.post->SetLocalPosition({-5.0f, 0.6f, -1.0f});
             t.post->SetActive(true);
         },
         true},
        {"a widget and the light together",
         [](RedrawTest& t, Node*&) {
             t.label->SetText("7");
             Light::Main()->node()->SetLocalEuler({60, 10, 0});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this, more);
        EXPECT_EQ(Frames(1), 1u);
        const std::int64_t drawn = Display::LastFrame().pixels;
        if (c.whole) {
            EXPECT_EQ(drawn, WholeFrame());
        } else {
            EXPECT_GT(drawn, 0);
            EXPECT_LT(drawn, WholeFrame() / 3);
        }
        EXPECT_EQ(DifferingFromWhole(), 0);
    }
}

// The shadow map is kept while the world is still; whatever moves, it is drawn again: the picture
// is the one a new display, with no map yet, gives.
TEST_F(RedrawTest, TheShadowMapFollowsTheWorld) {
    const struct {
        const char* what;
        std::function<void(RedrawTest&)> change;
    } cases[] = {
        {"the light turned",
         [](RedrawTest&) {
             Light::Main()->node()->SetLocalEuler({35, -40, 0});
         }},
        {"the box moved",
         [](RedrawTest& t) {
             t.box->SetLocalPosition({-0.4f, 0, 0.3f});
         }},
        {"the camera moved",
         [](RedrawTest& t) {
             t.camera->node()->SetLocalPosition({0.5f, 2.5f, -5});
         }},
        {"the box casts no shadow", [](RedrawTest& t) { t.mesh->castShadow = false; }},
    };
    // Every picture compared comes from a reopened display, since the first one a test opens may
    // differ from later ones in ways that have nothing to do with shadows.
    const auto Reopen = [] {
        DisplayOptions o;
        o.width = Display::Width();
        o.height = Display::Height();
        o.offscreen = true;
        Display::Close();
        ASSERT_TRUE(Display::Open(o));
    };
    Reopen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        Display::Render();
        const auto kept = Display::ReadPixels();
        Reopen();  // with no map to keep
        Display::Render();
        EXPECT_EQ(Differing(kept, Display::ReadPixels()), 0);
    }
}

// The window is given what changed since it was given a frame last, and then holds the frame
// drawn; one that lost the frame it was given gets all of it.
TEST_F(RedrawTest, TheWindowIsGivenOnlyWhatChangedAndThenHoldsTheFrame) {
    const int w = Display::Width(), h = Display::Height();
    const auto window = [&] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // Rows from the top, as the frame is read, and alpha as the window keeps none.
        std::vector<std::uint8_t> top(px.size());
        for (int y = 0; y < h; ++y) {
            std::copy_n(&px[static_cast<std::size_t>(h - 1 - y) * w * 4], w * 4,
                        &top[static_cast<std::size_t>(y) * w * 4]);
        }
        for (std::size_t i = 3; i < top.size(); i += 4) top[i] = 255;
        return top;
    };
    const auto frame = [] {
        auto px = Display::ReadPixels();
        for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
        return px;
    };
    const glm::ivec4 whole(0, 0, w, h);
    const auto all = renderer::BlitToWindow(w, h, false);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], whole);
    EXPECT_EQ(Differing(window(), frame()), 0);
    EXPECT_TRUE(renderer::BlitToWindow(w, h, true).empty()) << "nothing changed";

    const struct {
        const char* what;
        std::function<void(RedrawTest&)> change;
    } cases[] = {
        {"a widget shown", [](RedrawTest& t) { t.badge->SetActive(true); }},
        {"a marker moved, and the widget hidden",
         [](RedrawTest& t) {
             t.marker->SetLocalPosition({1.6f, 0.35f, 0});
             t.badge->SetActive(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        ASSERT_EQ(Frames(1), 1u);
        const auto before = window();
        const auto parts = renderer::BlitToWindow(w, h, true);
        ASSERT_FALSE(parts.empty());
        std::int64_t area = 0;
        for (const auto& p : parts) area += std::int64_t{p.z} * p.w;
        EXPECT_LT(area, WholeFrame() / 4);
        EXPECT_GT(Differing(before, window()), 0);
        EXPECT_EQ(Differing(window(), frame()), 0);
    }

    // A frame drawn whole, as a picture is, is given whole.
    Display::Render();
    const auto again = renderer::BlitToWindow(w, h, true);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], whole);
    // A window that lost what it was given gets the whole frame, though only the marker moved.
    marker->SetLocalPosition({1.5f, 0.3f, 0});
    ASSERT_EQ(Frames(1), 1u);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_FALSE(renderer::BlitToWindow(w, h, false).empty());
    EXPECT_EQ(Differing(window(), frame()), 0);
}

// Inside the part drawn again, what cannot reach it is not drawn: the box and a far panel's
// widgets are skipped around a change at the marker, and the pixels are still the whole frame's.
TEST_F(RedrawTest, APartDrawnAgainSkipsWhatLiesOutsideIt) {
    Node* far = Node::Create("far", root->content());
    far->AddComponent<UIPanel>()->SetDepth(3);
    far->SetLocalPosition({-250, -120, 0});
    far->AddComponent<UIColorRect>()->SetSize(20, 20);
    EXPECT_EQ(Frames(1), 1u);
    Display::Render();
    const FrameStats whole = Display::LastFrame();

    marker->SetLocalPosition({1.55f, 0.3f, 0});
    EXPECT_EQ(Frames(1), 1u);
    const FrameStats part = Display::LastFrame();
    EXPECT_LT(part.pixels, WholeFrame() / 10);
    // The floor and the marker are drawn, the box (12 triangles) and the far widget are not.
    EXPECT_LE(part.triangles, whole.triangles - 12);
    EXPECT_LE(part.drawCalls, whole.drawCalls - 2);
    EXPECT_EQ(DifferingFromWhole(), 0);
}

// A glyph never drawn before goes into free room on the shared page: the text of another panel
// drawn from that page is not drawn again, and the pixels are still the whole frame's.
TEST_F(RedrawTest, ANewGlyphDrawsOnlyTheTextThatShowsIt) {
    Node* far = Node::Create("far", root->content());
    far->AddComponent<UIPanel>()->SetDepth(3);
    far->SetLocalPosition({-200, -120, 0});
    auto* farText = far->AddComponent<UILabel>();
    farText->SetFontSize(80);
    farText->SetText("5555");  // large, from the same page as the label
    EXPECT_EQ(Frames(1), 1u);

    label->SetFontSize(23);  // a size no glyph was drawn at yet
    label->SetText("Q");
    EXPECT_EQ(Frames(1), 1u);
    EXPECT_LT(Display::LastFrame().pixels, 500) << "pixels=" << Display::LastFrame().pixels;
    EXPECT_EQ(DifferingFromWhole(), 0);
}

// A window draws a frame around its changed widgets alone, and such a frame shows the pictures it
// does not draw again as much as a whole frame would: however long only changes were drawn, a
// release gives back the picture that a hidden widget took off the screen and keeps the one still
// on it; shown again, the picture is made again the same.
TEST_F(RedrawTest, AReleaseKeepsWhatFramesDrawnAroundChangesStillShow) {
    int remade = 0;
    auto Picture = [&remade](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {r, g, 0, 255});
        auto t = Texture::Create(2, 2, Texture::Format::RGBA8, px);
        t->SetRemake([&remade, px] {
            ++remade;
            return px;
        });
        return t;
    };
    auto Show = [this](const char* name, std::shared_ptr<Texture> t, float x) {
        Node* n = Node::Create(name, panel->node());
        n->SetLocalPosition({x, -40, 0});
        auto* w = n->AddComponent<UITexture>();
        w->SetTexture(std::move(t));
        w->SetSize(30, 30);
        return n;
    };
    Show("kept", Picture(0, 255), -60);
    Node* hidden = Show("hidden", Picture(255, 0), 60);
    EXPECT_EQ(Frames(1), 1u);
    const auto shown = Display::ReadPixels();

    hidden->SetActive(false);
    EXPECT_EQ(Frames(1), 1u);
    Clock::Advance(static_cast<float>(Texture::kUndrawnSeconds) + 1);
    label->SetText("4");
    EXPECT_EQ(Frames(1), 1u);
    EXPECT_LT(Display::LastFrame().pixels, WholeFrame() / 3);  // only the label drawn again
    EXPECT_EQ(Texture::DropUndrawn().count, 1u);

    label->SetText("5");
    hidden->SetActive(true);
    EXPECT_EQ(Frames(1), 1u);
    EXPECT_EQ(remade, 1);
    EXPECT_EQ(Differing(shown, Display::ReadPixels()), 0);
}

// Whole frames of a scene whose opaque meshes are at rest start from a copy of them, and a change
// to anything those meshes are drawn from draws them again: each frame equals one drawn afresh,
// with the copy let go first (a release with no frame since the one before drops it).
TEST_F(RedrawTest, WholeFramesStartFromTheOpaqueMeshesAtRestAndAnyChangeToThemDrawsThemAgain) {
    // A see-through pane in front of the box: it lies over the opaque meshes, so it may move
    // while they stay.
    Node* pane = Node::Create("pane");
    pane->SetLocalPosition({-0.6f, 0.2f, -1.2f});
    auto* paneMesh = pane->AddComponent<MeshRenderer>();
    paneMesh->mesh = Mesh::Box({0.8f, 0.8f, 0.05f});
    paneMesh->material = std::make_shared<Material>();
    paneMesh->material->shading = Material::Shading::Transparent;
    paneMesh->material->color = {0.2f, 0.5f, 1, 0.5f};
    paneMesh->castShadow = false;
    const std::uint8_t grey[] = {200, 200, 200, 255};
    mesh->material->texture = Texture::Create(1, 1, Texture::Format::RGBA8, grey);
    const auto Afresh = [] {
        Resources::ReleaseUnused();
        Resources::ReleaseUnused();
        Display::Render();
        return std::pair{Display::ReadPixels(), Display::LastFrame().drawCalls};
    };
    const struct {
        const char* what;
        std::function<void(RedrawTest&)> change;
        bool fromCopy;
    } cases[] = {
        {"nothing", [](RedrawTest&) {}, true},
        {"the see-through pane moved",
         [pane](RedrawTest&) {
             pane->SetLocalPosition({-0.4f, 0.1f, -1.2f});
         },
         true},
        {"a widget changed", [](RedrawTest& t) { t.label->SetText("6"); }, true},
        {"the box moved",
         [](RedrawTest& t) {
             t.box->SetLocalPosition({0.3f, 0, 0.2f});
         },
         false},
        {"the box tinted",
         [](RedrawTest& t) {
             t.mesh->color = {1, 0.6f, 0.2f, 1};
         },
         false},
        {"its material re-coloured",
         [](RedrawTest& t) {
             t.mesh->material->color = {0.3f, 1, 0.3f, 1};
         },
         false},
        // A thing let go and another made in its memory, with a frame between: what the copy
        // was drawn from must not be told apart by its address alone.
        {"its picture replaced, and again by one made where the first lay",
         [](RedrawTest& t) {
             const std::uint8_t red[] = {220, 40, 40, 255}, blue[] = {40, 40, 220, 255};
             t.mesh->material->texture = Texture::Create(1, 1, Texture::Format::RGBA8, red);
             Display::Render();
             t.mesh->material->texture = Texture::Create(1, 1, Texture::Format::RGBA8, blue);
         },
         false},
        {"its shape replaced, and again by one made where the first lay",
         [](RedrawTest& t) {
             t.mesh->mesh = Mesh::Box({1.4f, 0.6f, 1});
             Display::Render();
             t.mesh->mesh = Mesh::Box({0.7f, 1.3f, 0.7f});
         },
         false},
        {"its picture written again",
         [](RedrawTest& t) {
             const std::uint8_t red[] = {220, 40, 40, 255};
             t.mesh->material->texture->Update(0, 0, 1, 1, red);
         },
         false},
        {"its shape",
         [](RedrawTest& t) {
             t.mesh->mesh = Mesh::Box({1.4f, 0.6f, 1});
         },
         false},
        {"the marker, which casts no shadow, moved",
         [](RedrawTest& t) {
             t.marker->SetLocalPosition({1.2f, 0.4f, -0.3f});
         },
         false},
        {"the marker hidden", [](RedrawTest& t) { t.marker->SetActive(false); }, false},
        {"the light turned",
         [](RedrawTest&) {
             Light::Main()->node()->SetLocalEuler({40, 60, 0});
         },
         false},
        {"the camera moved",
         [](RedrawTest& t) {
             t.camera->node()->SetLocalPosition({0.4f, 2.2f, -5});
         },
         false},
        {"the camera's background",
         [](RedrawTest& t) {
             t.camera->background = {0.3f, 0.1f, 0.1f, 1};
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Display::Render();
        Display::Render();  // the second of two alike takes the copy
        c.change(*this);
        Display::Render();
        const auto drawn = Display::ReadPixels();
        const int calls = Display::LastFrame().drawCalls;
        const auto [fresh, freshCalls] = Afresh();
        EXPECT_EQ(Differing(drawn, fresh), 0);
        // From the copy, the opaque meshes are not drawn; a change to them draws them all (and
        // the shadow map again, when a caster or the light moved).
        if (c.fromCopy) {
            EXPECT_LT(calls, freshCalls);
        } else {
            EXPECT_GE(calls, freshCalls);
        }
    }
    // A frame drawn only around a change starts from the copy too, with the whole frame's pixels.
    Display::Render();
    Display::Render();
    badge->SetActive(true);
    EXPECT_EQ(Frames(1), 1u);
    EXPECT_EQ(DifferingFromWhole(), 0);
}

// The copy stays through a release while a camera can start from it, and goes at the first release
// after a whole frame where none could (the hall after the table).
TEST_F(RedrawTest, TheCopyOfTheOpaqueMeshesGoesAtTheReleaseAfterNoCameraCouldUseIt) {
    Display::Render();
    Display::Render();
    EXPECT_EQ(Resources::ReleaseUnused(), 0u);
    Display::Render();
    EXPECT_EQ(Resources::ReleaseUnused(), 0u);
    Display::Render();
    camera->clearColor = false;  // no longer draws all it covers: its frames cannot start from a copy
    Display::Render();
    EXPECT_EQ(Resources::ReleaseUnused(), 1u);
    EXPECT_EQ(Resources::ReleaseUnused(), 0u);
}

// A release goes round its caches again while any of them lets something go; those rounds are
// one release, so the copy that the frame before drew from stays. Two releases with no frame
// between let it go.
TEST_F(RedrawTest, TheCopyOfTheMeshesAtRestOutlivesOneReleaseAndGoesAtTheSecond) {
    Display::Render();
    Display::Render();  // takes the copy
    Display::Render();
    const int fromCopy = Display::LastFrame().drawCalls;
    const int other = Resources::AddReleaser("things let go once",
                                             [n = std::size_t{1}]() mutable { return std::exchange(n, 0); });
    Resources::ReleaseUnused();
    Resources::RemoveReleaser(other);
    Display::Render();
    EXPECT_EQ(Display::LastFrame().drawCalls, fromCopy);
    Resources::ReleaseUnused();
    Resources::ReleaseUnused();
    Display::Render();
    EXPECT_GT(Display::LastFrame().drawCalls, fromCopy);
}

// An error that other drawing left unread is not the copy's: it still takes the copy and starts
// from it.
TEST_F(RedrawTest, AnErrorLeftByOtherDrawingDoesNotTurnTheCopyOff) {
    glEnable(0);        // an unknown capability: an error that nothing reads
    Display::Render();  // drawn whole; takes the copy
    const int whole = Display::LastFrame().drawCalls;
    Display::Render();
    Display::Render();
    EXPECT_LT(Display::LastFrame().drawCalls, whole);
}

TEST_F(RedrawTest, AHookThatCannotSayWhatItDrawsIsDrawnEveryFrame) {
    const int id = camera->AddPassHook([](RenderContext&) {});
    EXPECT_EQ(Frames(kSecond), static_cast<std::uint64_t>(kSecond));
    camera->RemovePassHook(id);
    EXPECT_EQ(Frames(kSecond), 1u);
}

}  // namespace
}  // namespace eng
