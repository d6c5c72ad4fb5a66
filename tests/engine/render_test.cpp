#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

constexpr int kWidth = 160, kHeight = 120;

std::shared_ptr<Material> Plain(glm::vec4 color, Material::Shading shading = Material::Shading::Lit) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->shading = shading;
    return m;
}

MeshRenderer* AddMesh(Node* n, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    auto* r = n->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return r;
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Reset();
        Clock::Reset();
    }
    void TearDown() override { SceneManager::Reset(); }
};

// Drawing tests run on an off-screen surface, so they need no display.
class DrawTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        DisplayOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        ASSERT_TRUE(Display::Open(o));
    }
    void TearDown() override {
        SceneTest::TearDown();
        Display::Close();
    }
    void Draw() {
        Display::Render();
        pixels_ = Display::ReadPixels();
        ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    }
    [[nodiscard]] glm::vec3 At(glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
        const auto* c = &pixels_[static_cast<std::size_t>((y * kWidth + x) * 4)];
        return glm::vec3(c[0], c[1], c[2]);
    }
    [[nodiscard]] float Luma(glm::vec2 p) const { return glm::dot(At(p), glm::vec3(0.3f, 0.59f, 0.11f)); }
    std::vector<std::uint8_t> pixels_;
};

Camera* LookingAt(Node* parent, glm::vec3 position, glm::vec3 target) {
    Node* n = Node::Create("camera", parent);
    n->SetLocalPosition(position);
    const glm::vec3 f = glm::normalize(target - position);
    // Yaw about y, then pitch about x: +z turns onto f.
    n->SetLocalEuler({glm::degrees(std::asin(-f.y)), glm::degrees(std::atan2(f.x, f.z)), 0});
    return n->AddComponent<Camera>();
}

// An orthographic camera on the -z side looking down +z, showing `halfHeight` world units above
// and below the centre, over black.
Camera* Flat(Node* parent, const char* name, float z, float halfHeight) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({0, 0, z});
    auto* cam = n->AddComponent<Camera>();
    cam->projection = Camera::Projection::Orthographic;
    cam->orthographicSize = halfHeight;
    cam->background = {0, 0, 0, 1};
    return cam;
}

TEST_F(DrawTest, LitRoundedBoxWithShadowOnTheGround) {
    Node* root = Node::Create("root");
    Camera* cam = LookingAt(root, {0, 3, -4}, {0, 0.3f, 0});
    cam->background = {0.0f, 0.0f, 1.0f, 1.0f};
    Node* lightNode = Node::Create("light", root);
    lightNode->SetLocalEuler({45, 150, 0});  // from behind the box, towards the viewer's left
    auto* light = lightNode->AddComponent<Light>();
    Node* ground = Node::Create("ground", root);
    ground->SetLocalPosition({0, -0.05f, 0});
    auto matte = Plain({0.6f, 0.6f, 0.6f, 1});
    matte->specular = 0;
    AddMesh(ground, Mesh::Box({8, 0.1f, 8}), matte)->castShadow = false;
    Node* box = Node::Create("box", root);
    box->SetLocalPosition({0, 0.5f, 0});
    box->SetLocalEuler({0, 30, 0});
    AddMesh(box, Mesh::RoundedBox({1, 1, 1}, 0.15f, 3), Plain({0.9f, 0.85f, 0.7f, 1}));
    Draw();

    // Where nothing is, the background: far up the picture the view passes over the ground.
    EXPECT_EQ(At({kWidth / 2, 1}), glm::vec3(0, 0, 255));

    // Of the box's faces that the camera sees, the one facing the light is the brightest.
    const glm::vec3 toLight = -(lightNode->rotation() * glm::vec3(0, 0, 1));
    float litFacing = -2, darkFacing = 2;
    float litLuma = 0, darkLuma = 0;
    const std::array<glm::vec3, 5> normals{{{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
    for (const glm::vec3& local : normals) {
        const glm::vec3 n = box->rotation() * local;
        const glm::vec3 centre = box->position() + n * 0.5f;
        if (glm::dot(n, cam->node()->position() - centre) <= 0.2f) continue;  // hidden or edge-on
        const float facing = glm::dot(n, toLight);
        const float luma = Luma(glm::vec2(cam->WorldToScreen(centre)));
        if (facing > litFacing) litFacing = facing, litLuma = luma;
        if (facing < darkFacing) darkFacing = facing, darkLuma = luma;
    }
    ASSERT_GT(litFacing, darkFacing);
    EXPECT_GT(litLuma, darkLuma + 20);

    // The box's shadow darkens the ground where the light's ray through the box lands.
    const glm::vec3 dir = -toLight;
    const glm::vec3 top = box->position() + glm::vec3(0, 0.5f, 0);
    const glm::vec3 shadowed = top + dir * (-top.y / dir.y);
    const glm::vec3 open{-1.5f, 0, shadowed.z};
    EXPECT_LT(Luma(glm::vec2(cam->WorldToScreen(shadowed))),
              0.75f * Luma(glm::vec2(cam->WorldToScreen(open))));
    light->shadows = false;
    Draw();
    EXPECT_NEAR(Luma(glm::vec2(cam->WorldToScreen(shadowed))), Luma(glm::vec2(cam->WorldToScreen(open))), 12);
}

TEST_F(DrawTest, SharedMeshesDrawInstancedWithAntialiasedEdges) {
    Node* root = Node::Create("root");
    Flat(root, "camera", -5, 3);
    auto mesh = Mesh::Quad({0.5f, 0.5f});
    auto white = Plain({1, 1, 1, 1}, Material::Shading::Unlit);
    for (int i = 0; i < 40; ++i) {
        Node* n = Node::Create("quad", root);
        n->SetLocalPosition(
            {static_cast<float>(i % 8) * 0.7f - 2.5f, static_cast<float>(i / 8) * 0.9f - 2.0f, 0});
        n->SetLocalEuler({0, 0, 17});  // slanted edges, so that coverage falls between pixels
        AddMesh(n, mesh, white)->castShadow = false;
    }
    Draw();
    EXPECT_EQ(Display::LastFrame().drawCalls, 1);
    EXPECT_EQ(Display::LastFrame().triangles, 80);
    int full = 0, partial = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        if (pixels_[i] == 255) ++full;
        if (pixels_[i] > 20 && pixels_[i] < 235) ++partial;
    }
    EXPECT_GT(full, 1000);
    EXPECT_GT(partial, 200);  // edge pixels blend the samples
}

TEST_F(DrawTest, AReplacementMaterialDressesEveryMeshOfItsCameraOnly) {
    Node* root = Node::Create("root");
    Node* camNode = Node::Create("camera", root);
    camNode->SetLocalPosition({0, 0, -5});
    auto* cam = camNode->AddComponent<Camera>();
    cam->projection = Camera::Projection::Orthographic;
    cam->orthographicSize = 2;
    cam->background = {0, 0, 0, 1};
    auto red = Plain({1, 0, 0, 1}, Material::Shading::Unlit);
    auto blue = Plain({0, 0, 1, 1}, Material::Shading::Unlit);
    Node* left = Node::Create("left", root);
    left->SetLocalPosition({-1, 0, 0});
    AddMesh(left, Mesh::Quad({1, 1}), red)->castShadow = false;
    Node* right = Node::Create("right", root);
    right->SetLocalPosition({1, 0, 0});
    AddMesh(right, Mesh::Quad({1, 1}), blue)->castShadow = false;
    const glm::vec2 l(cam->WorldToScreen(left->position())), r(cam->WorldToScreen(right->position()));

    cam->replacement = Plain({0, 1, 0, 1}, Material::Shading::Unlit);
    Draw();
    EXPECT_EQ(At(l), glm::vec3(0, 255, 0));
    EXPECT_EQ(At(r), glm::vec3(0, 255, 0));
    EXPECT_EQ(left->GetComponent<MeshRenderer>()->material, red);  // the meshes keep their own

    cam->replacement = nullptr;
    Draw();
    EXPECT_EQ(At(l), glm::vec3(255, 0, 0));
    EXPECT_EQ(At(r), glm::vec3(0, 0, 255));
}

TEST_F(DrawTest, WidgetPassClipsBlendsAndDrawsPanelMeshes) {
    Node* root = Node::Create("root");
    auto* cam = Flat(root, "ui", -50, kHeight / 2.0f);  // one world unit a pixel, origin at the centre
    Node* tile = Node::Create("tile", root);
    tile->SetLocalPosition({50, 0, 0});
    auto* tileRenderer =
        AddMesh(tile, Mesh::Box({20, 20, 20}), Plain({0, 1, 0, 1}, Material::Shading::Unlit));
    tileRenderer->drawnByPanel = true;

    // A red square at half alpha over the left half of the screen, clipped to x in [-60, 0] with
    // 10 units of fade on its right edge.
    const std::uint32_t halfRed = 0x800000FFu;
    const std::vector<UIVertex> quad{{{-80, -40, 0}, {0, 0}, halfRed}, {{0, -40, 0}, {1, 0}, halfRed},
                                     {{0, 40, 0}, {1, 1}, halfRed},    {{-80, -40, 0}, {0, 0}, halfRed},
                                     {{0, 40, 0}, {1, 1}, halfRed},    {{-80, 40, 0}, {0, 1}, halfRed}};
    int passes = 0;
    const int hook = cam->AddPassHook([&](RenderContext& ctx) {
        ++passes;
        UIBatch b;
        b.vertices = quad;
        b.clip = true;
        b.clipRect = {-60, -100, 0, 100};
        b.clipSoftness = {10, 0};
        ctx.DrawUI(b);
        ctx.DrawMesh(*tileRenderer, true);
    });
    Draw();
    EXPECT_EQ(passes, 1);
    auto screen = [&](float x, float y) { return glm::vec2(cam->WorldToScreen({x, y, 0})); };
    EXPECT_NEAR(At(screen(-30, 0)).r, 128, 3);  // premultiplied half red over black
    EXPECT_EQ(At(screen(-30, 0)).g, 0);
    EXPECT_EQ(At(screen(-70, 0)).r, 0);  // outside the clip
    const float fading = At(screen(-5, 0)).r;
    EXPECT_GT(fading, 20);
    EXPECT_LT(fading, 110);
    EXPECT_EQ(At(screen(50, 0)), glm::vec3(0, 255, 0));  // the panel's mesh, drawn by the pass only

    cam->RemovePassHook(hook);
    Draw();
    EXPECT_EQ(At(screen(50, 0)), glm::vec3(0, 0, 0));  // the camera's own pass skips it
}

// Each kind of material and of widget batch is drawn by a program of its own; each must still
// show what it is: its picture or none, lit or not, see-through or not. A quad's left half
// samples a red texel and its right half a blue one; the light falls straight on it at half
// strength, with no ambient light and no highlight.
struct MaterialCase {
    const char* what;
    Material::Shading shading;
    bool textured;
    glm::vec3 left, right;  // expected colours, 0 to 255
};

TEST_F(DrawTest, EveryKindOfMaterialShowsItsPictureAndItsLight) {
    const std::vector<MaterialCase> cases{
        {"unlit, plain", Material::Shading::Unlit, false, {255, 255, 255}, {255, 255, 255}},
        {"unlit, with a picture", Material::Shading::Unlit, true, {255, 0, 0}, {0, 0, 255}},
        {"lit, plain", Material::Shading::Lit, false, {128, 128, 128}, {128, 128, 128}},
        {"lit, with a picture", Material::Shading::Lit, true, {128, 0, 0}, {0, 0, 128}},
        {"see-through, with a picture", Material::Shading::Transparent, true, {64, 0, 0}, {0, 0, 64}},
    };
    const std::vector<std::uint8_t> texels{255, 0, 0, 255, 0, 0, 255, 255};
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneManager::Reset();
        Node* root = Node::Create("root");
        Camera* cam = Flat(root, "camera", -5, 2);
        auto* light = Node::Create("light", root)->AddComponent<Light>();  // along +z, onto the quad
        light->color = glm::vec3(1.0f);
        light->intensity = 0.5f;
        light->ambient = glm::vec3(0.0f);
        auto material =
            Plain({1, 1, 1, c.shading == Material::Shading::Transparent ? 0.5f : 1.0f}, c.shading);
        material->specular = 0;
        auto texture = Texture::Create(2, 1, Texture::Format::RGBA8, texels.data());
        texture->linear = false;
        if (c.textured) material->texture = texture;
        AddMesh(Node::Create("quad", root), Mesh::Quad({2, 2}), material)->castShadow = false;
        Draw();
        const glm::vec3 left = At(glm::vec2(cam->WorldToScreen({-0.5f, 0, 0})));
        const glm::vec3 right = At(glm::vec2(cam->WorldToScreen({0.5f, 0, 0})));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(left[i], c.left[i], 2) << "left, channel " << i;
            EXPECT_NEAR(right[i], c.right[i], 2) << "right, channel " << i;
        }
    }
}

// The same for the widget pass: plain, a colour picture and a coverage-only one (glyphs), each
// clipped or not; the clip here keeps the left half.
TEST_F(DrawTest, EveryKindOfWidgetBatchShowsItsPictureAndItsClip) {
    Node* root = Node::Create("root");
    auto* cam = Flat(root, "ui", -50, kHeight / 2.0f);
    const std::vector<std::uint8_t> colour{255, 0, 0, 255, 0, 0, 255, 255}, coverage{255, 0};
    auto picture = Texture::Create(2, 1, Texture::Format::RGBA8, colour.data());
    auto glyphs = Texture::Create(2, 1, Texture::Format::Alpha8, coverage.data());
    picture->linear = glyphs->linear = false;
    const std::uint32_t white = 0xFFFFFFFFu;
    const std::vector<UIVertex> quad{{{-40, -20, 0}, {0, 0}, white}, {{40, -20, 0}, {1, 0}, white},
                                     {{40, 20, 0}, {1, 1}, white},   {{-40, -20, 0}, {0, 0}, white},
                                     {{40, 20, 0}, {1, 1}, white},   {{-40, 20, 0}, {0, 1}, white}};
    struct WidgetCase {
        const char* what;
        Texture* texture;
        bool alpha;
        glm::vec3 left, right;
    };
    const std::vector<WidgetCase> cases{
        {"plain", nullptr, false, {255, 255, 255}, {255, 255, 255}},
        {"a colour picture", picture.get(), false, {255, 0, 0}, {0, 0, 255}},
        {"coverage only", glyphs.get(), true, {255, 255, 255}, {0, 0, 0}},
    };
    const WidgetCase* drawn = nullptr;
    bool clipped = false;
    cam->AddPassHook([&](RenderContext& ctx) {
        UIBatch b;
        b.texture = drawn->texture;
        b.alphaTexture = drawn->alpha;
        b.vertices = quad;
        b.clip = clipped;
        b.clipRect = {-100, -100, 0, 100};
        ctx.DrawUI(b);
    });
    const glm::vec2 l(cam->WorldToScreen({-20, 0, 0})), r(cam->WorldToScreen({20, 0, 0}));
    for (const WidgetCase& c : cases) {
        for (const bool clip : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (clip ? ", clipped" : ""));
            drawn = &c;
            clipped = clip;
            Draw();
            EXPECT_EQ(At(l), c.left);
            EXPECT_EQ(At(r), clip ? glm::vec3(0) : c.right);
        }
    }
}

// Drawn at an eighth of its size, a mipmapped texture shows the mean of its pixels: the smaller
// levels exist, and they are averaged from premultiplied colour, so a clear pixel's colour never
// bleeds in.
TEST_F(DrawTest, MipmappedTexturesShowTheirMeanWhenSmall) {
    Node* root = Node::Create("root");
    Node* camNode = Node::Create("ui", root);
    camNode->SetLocalPosition({0, 0, -50});
    auto* cam = camNode->AddComponent<Camera>();
    cam->projection = Camera::Projection::Orthographic;
    cam->orthographicSize = kHeight / 2.0f;
    cam->background = {0, 0, 0, 1};
    constexpr int kSide = 64;  // opaque red and clear blue, pixel by pixel
    std::vector<std::uint8_t> checker;
    for (int i = 0; i < kSide * kSide; ++i) {
        const bool red = (i % kSide + i / kSide) % 2 == 0;
        checker.insert(checker.end(),
                       {static_cast<std::uint8_t>(red ? 255 : 0), 0, static_cast<std::uint8_t>(red ? 0 : 255),
                        static_cast<std::uint8_t>(red ? 255 : 0)});
    }
    auto texture = Texture::Create(kSide, kSide, Texture::Format::RGBA8, std::move(checker));
    ASSERT_TRUE(texture);
    texture->mipmaps = true;
    texture->Prepare();
    constexpr float h = kSide / 16.0f;  // half the drawn side
    const std::uint32_t white = 0xFFFFFFFFu;
    const std::vector<UIVertex> quad{{{-h, -h, 0}, {0, 0}, white}, {{h, -h, 0}, {1, 0}, white},
                                     {{h, h, 0}, {1, 1}, white},   {{-h, -h, 0}, {0, 0}, white},
                                     {{h, h, 0}, {1, 1}, white},   {{-h, h, 0}, {0, 1}, white}};
    cam->AddPassHook([&](RenderContext& ctx) {
        UIBatch b;
        b.texture = texture.get();
        b.vertices = quad;
        ctx.DrawUI(b);
    });
    Draw();
    const glm::vec3 mid = At(glm::vec2(cam->WorldToScreen({0, 0, 0})));
    EXPECT_NEAR(mid.r, 128, 12);
    EXPECT_LT(mid.b, 8);
}

// Uploading drops a texture's pixels, so once its display is closed it cannot be drawn again; those
// who keep textures for the run ask before they reuse one.
TEST_F(DrawTest, TexturesKnowWhetherTheyCanStillBeDrawn) {
    auto t = Texture::Create(2, 2, Texture::Format::RGBA8, std::vector<std::uint8_t>(16, 255));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Drawable());  // the pixels are kept
    t->Prepare();
    EXPECT_TRUE(t->Drawable());  // on the open display
    Display::Close();
    EXPECT_FALSE(t->Drawable());
    DisplayOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.offscreen = true;
    ASSERT_TRUE(Display::Open(o));
    EXPECT_FALSE(t->Drawable());  // a new display never had it
}

// A release gives back the display copy of a picture the last frame did not show, and the next
// frame that shows it makes the same pixels again; what is on the screen, what was only uploaded
// ahead, and what was drawn into since it was made stay.
TEST_F(DrawTest, AReleaseDropsPicturesOffTheScreenAndTheyComeBackTheSame) {
    Node* root = Node::Create("root");
    auto* cam = Flat(root, "ui", -50, kHeight / 2.0f);
    auto solid = [](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> px;
        for (int i = 0; i < 4; ++i) px.insert(px.end(), {r, g, 0, 255});
        return px;
    };
    int remade = 0;
    auto Make = [&](std::uint8_t r, std::uint8_t g) {
        auto t = Texture::Create(2, 2, Texture::Format::RGBA8, solid(r, g));
        t->SetRemake([&remade, r, g, solid] {
            ++remade;
            return solid(r, g);
        });
        return t;
    };
    auto hidden = Make(255, 0);   // shown, then hidden
    auto shown = Make(0, 255);    // on the screen throughout
    auto ahead = Make(255, 255);  // uploaded ahead, never shown
    auto drawnOn = Make(0, 0);    // its pixels changed after it was made
    ahead->Prepare();
    bool showHidden = true;
    const std::uint32_t white = 0xFFFFFFFFu;
    auto Quad = [&](float x0, float x1) {
        return std::vector<UIVertex>{{{x0, -20, 0}, {0, 0}, white}, {{x1, -20, 0}, {1, 0}, white},
                                     {{x1, 20, 0}, {1, 1}, white},  {{x0, -20, 0}, {0, 0}, white},
                                     {{x1, 20, 0}, {1, 1}, white},  {{x0, 20, 0}, {0, 1}, white}};
    };
    const auto leftQuad = Quad(-60, -20), rightQuad = Quad(20, 60);
    cam->AddPassHook([&](RenderContext& ctx) {
        UIBatch b;
        if (showHidden) {
            b.texture = drawnOn.get();
            b.vertices = leftQuad;
            if (drawnOn) ctx.DrawUI(b);
            b.texture = hidden.get();
            ctx.DrawUI(b);
        }
        b.texture = shown.get();
        b.vertices = rightQuad;
        ctx.DrawUI(b);
    });
    const glm::vec2 left = glm::vec2(cam->WorldToScreen({-40, 0, 0}));
    const glm::vec2 right = glm::vec2(cam->WorldToScreen({40, 0, 0}));
    Draw();
    const std::uint8_t mark[4] = {9, 9, 9, 255};
    drawnOn->Update(0, 0, 1, 1, mark);
    showHidden = false;
    Draw();

    EXPECT_EQ(Texture::DropUndrawn().count, 0u);  // hidden a moment ago: kept for a while
    Clock::Advance(static_cast<float>(Texture::kUndrawnSeconds) + 1);
    const Texture::Dropped d = Texture::DropUndrawn();
    EXPECT_EQ(d.count, 1u);
    EXPECT_EQ(d.bytes, 16u);
    EXPECT_EQ(Texture::DropUndrawn().count, 0u);  // once gone, gone
    EXPECT_TRUE(hidden->Drawable());
    EXPECT_EQ(remade, 0);  // nothing is made again before it is shown

    showHidden = true;
    Draw();
    EXPECT_EQ(remade, 1);
    EXPECT_GT(At(left).r, 200);
    EXPECT_LT(At(left).g, 50);
    EXPECT_GT(At(right).g, 200);
    Draw();
    EXPECT_EQ(remade, 1);  // made again once, then drawn from the display
}

TEST_F(DrawTest, CaptureWritesAPictureThatLoadsBackAndResizeFollows) {
    Node* root = Node::Create("root");
    auto* cam = Node::Create("camera", root)->AddComponent<Camera>();
    cam->background = {1, 0.5f, 0, 1};
    Draw();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "capture.png").string();
    ASSERT_TRUE(Display::Capture(path));
    auto t = Texture::Load(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), kWidth);
    EXPECT_EQ(t->height(), kHeight);

    // The surface follows a resize: the next frame has the new size, still the camera's colour.
    Display::Resize(100, 50);
    Display::Render();
    const auto px = Display::ReadPixels();
    ASSERT_EQ(px.size(), 100u * 50u * 4u);
    EXPECT_EQ(px[(25 * 100 + 99) * 4], 255);
    EXPECT_NEAR(px[(25 * 100 + 99) * 4 + 1], 128, 1);
}

std::vector<std::string> logged;

TEST_F(SceneTest, BrokenPictureGivesNullAndOneLineNamingIt) {
    logged.clear();
    Log::SetSink([](Log::Level, std::string_view line) { logged.emplace_back(line); });
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "broken.png").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'};
        std::fwrite(header, 1, sizeof header, f);
        std::fclose(f);
    }
    EXPECT_EQ(Texture::Load(path), nullptr);
    EXPECT_EQ(Texture::Load(path + ".missing"), nullptr);
    Log::SetSink(nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("broken.png"), std::string::npos);
    EXPECT_NE(logged[1].find("broken.png.missing"), std::string::npos);
}

TEST_F(SceneTest, PickingFollowsCollidersLayersAndActivity) {
    const int ui = Layers::Get("pick-ui");
    Node* near = Node::Create("near");
    near->SetLocalPosition({0, 0, 2});
    near->AddComponent<BoxCollider>()->size = {1, 1, 0};  // a flat rectangle facing the ray
    Node* far = Node::Create("far");
    far->SetLocalPosition({0.9f, 0, 6});
    far->SetLocalScale({2, 1, 1});  // its box reaches x = 1.9 only through the scale
    far->SetLayer(ui);
    far->AddComponent<BoxCollider>();
    Node* parent = Node::Create("hidden");
    parent->SetActive(false);
    Node* inside = Node::Create("child", parent);
    inside->SetLocalPosition({0, 0, 1});
    inside->AddComponent<BoxCollider>();

    const Ray straight{{0, 0, 0}, {0, 0, 1}};
    auto hit = Physics::Raycast(straight, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->node(), near);
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4);
    EXPECT_EQ(Physics::RaycastAll(straight, ~0u).size(), 2u);
    EXPECT_EQ(Physics::Raycast(straight, Layers::Mask(ui))->collider->node(), far);
    EXPECT_NEAR(Physics::Raycast(straight, Layers::Mask(ui))->point.z, 5.5f, 1e-4);
    EXPECT_FALSE(Physics::Raycast(straight, ~0u, 1.5f));

    const Ray offside{{1.8f, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(Physics::Raycast(offside, ~0u)->collider->node(), far);

    near->GetComponent<BoxCollider>()->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(Physics::Raycast(straight, ~0u)->collider->node(), inside);
    inside->Destroy();
    World::FlushDestroyed();
    EXPECT_EQ(Physics::Raycast(straight, ~0u)->collider->node(), far);
}

TEST_F(SceneTest, ClipsSampleChildPathsAndStopAtTheirEnd) {
    Node* root = Node::Create("root");
    Node* arm = Node::Create("arm", root);
    Node* hand = Node::Create("hand", arm);
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 1.0f;
    clip->curves.push_back(
        {"arm/hand", AnimationCurve::Property::Position, {{0, {0, 0, 0}}, {1, {2, 4, 0}}}});
    clip->curves.push_back({"arm", AnimationCurve::Property::Rotation, {{0, {0, 0, 0}}, {1, {0, 90, 0}}}});
    clip->curves.push_back({"", AnimationCurve::Property::Scale, {{0.5f, {1, 1, 1}}, {1, {3, 3, 3}}}});
    clip->curves.push_back({"no/such", AnimationCurve::Property::Scale, {{0, {5, 5, 5}}}});

    clip->Sample(*root, 0.25f);
    EXPECT_NEAR(hand->localPosition().x, 0.5f, 1e-5);
    EXPECT_NEAR(hand->localPosition().y, 1.0f, 1e-5);
    EXPECT_NEAR(arm->localEuler().y, 22.5f, 1e-3);
    EXPECT_FLOAT_EQ(root->localScale().x, 1.0f);  // before its first key, a curve holds that key
    clip->Sample(*root, 0.75f);
    EXPECT_FLOAT_EQ(root->localScale().x, 2.0f);
    clip->Sample(*root, 7.0f);  // clamped to the clip's end
    EXPECT_NEAR(hand->localPosition().x, 2.0f, 1e-5);

    auto* anim = root->AddComponent<Animation>();
    anim->AddClip(clip, "reach");
    EXPECT_FALSE(anim->Play("missing"));
    ASSERT_TRUE(anim->Play("reach"));
    EXPECT_NEAR(hand->localPosition().x, 0.0f, 1e-5);  // the first pose at once
    for (int i = 0; i < 15; ++i) Loop::Step(0.1f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(anim->State("reach")->time, 1.0f);
    EXPECT_NEAR(hand->localPosition().y, 4.0f, 1e-5);
    EXPECT_NEAR(arm->localEuler().y, 90.0f, 1e-3);

    hand->SetLocalPosition({9, 9, 9});
    anim->State("reach")->time = 0.5f;
    anim->Sample();  // samples the last clip even once stopped
    EXPECT_NEAR(hand->localPosition().x, 1.0f, 1e-5);

    clip->loop = true;
    ASSERT_TRUE(anim->Play("reach"));
    for (int i = 0; i < 13; ++i) Loop::Step(0.1f);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(anim->State("reach")->time, 0.3f, 1e-4);
}

TEST_F(SceneTest, BodiesMoveOnFixedSteps) {
    Node* n = Node::Create("body");
    auto* b = n->AddComponent<Rigidbody>();
    Loop::Step(0.0f);  // starts the body
    b->velocity = {1, 0, 0};
    b->angularVelocity = {0, 90, 0};
    for (int i = 0; i < 50; ++i) Loop::Step(Loop::kFixedStep);  // one second
    EXPECT_NEAR(n->position().x, 1.0f, 1e-3);
    EXPECT_NEAR(n->localEuler().y, 90.0f, 1e-2);
    b->useGravity = true;
    b->velocity = {};
    b->angularVelocity = {};
    for (int i = 0; i < 50; ++i) Loop::Step(Loop::kFixedStep);
    EXPECT_NEAR(b->velocity.y, Physics::gravity.y, 1e-3);
    EXPECT_LT(n->position().y, -4.0f);
}

struct ProjectionCase {
    Camera::Projection projection;
    glm::vec4 viewport;
};

TEST_F(SceneTest, ScreenPointsAndRaysRoundTrip) {
    for (const ProjectionCase& c :
         {ProjectionCase{Camera::Projection::Perspective, {0, 0, 1, 1}},
          ProjectionCase{Camera::Projection::Orthographic, {0, 0, 1, 1}},
          ProjectionCase{Camera::Projection::Perspective, {0.5f, 0.25f, 0.5f, 0.5f}}}) {
        SCOPED_TRACE(static_cast<int>(c.projection));
        Node* n = Node::Create("camera");
        n->SetLocalPosition({1, 5, -8});
        n->SetLocalEuler({30, -10, 0});
        auto* cam = n->AddComponent<Camera>();
        cam->projection = c.projection;
        cam->orthographicSize = 4;
        cam->viewport = c.viewport;
        for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(-2, 1, 3), glm::vec3(3, -1, -2)}) {
            const glm::vec3 s = cam->WorldToScreen(p);
            const Ray r = cam->ScreenPointToRay(glm::vec2(s));
            const glm::vec3 along = r.origin + r.direction * glm::dot(p - r.origin, r.direction);
            EXPECT_LT(glm::length(along - p), 1e-3f);
            EXPECT_LT(glm::length(cam->ScreenToWorld(s) - p), 1e-3f);
        }
        // Left-handed: what lies to the camera's right and above lands right and up on screen.
        const glm::vec3 centre = cam->WorldToScreen(n->TransformPoint({0, 0, 10}));
        const glm::vec3 rightUp = cam->WorldToScreen(n->TransformPoint({1, 1, 10}));
        EXPECT_GT(rightUp.x, centre.x);
        EXPECT_LT(rightUp.y, centre.y);
        EXPECT_NEAR(centre.z, 10.0f, 1e-3);
        n->Destroy();
        World::FlushDestroyed();
    }
}

TEST(MeshTest, RoundedBoxIsClosedWithOutwardSmoothNormals) {
    const glm::vec3 size{0.6f, 0.8f, 0.4f};
    auto m = Mesh::RoundedBox(size, 0.08f, 3);
    EXPECT_NEAR(m->boundsMax().x, 0.3f, 1e-5);
    EXPECT_NEAR(m->boundsMin().z, -0.2f, 1e-5);
    for (const Vertex& v : m->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4);
        EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
    }
    // Each triangle winds counter-clockwise seen from outside (left-handed, +z away from the viewer).
    for (std::size_t i = 0; i < m->indices.size(); i += 3) {
        const glm::vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
                        c = m->vertices[m->indices[i + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) continue;
        EXPECT_LT(glm::dot(n, (a + b + c) / 3.0f), 0.0f);
    }
}

}  // namespace
}  // namespace eng
