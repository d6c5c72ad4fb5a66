// Frame cost of a full table: about 130 bevelled tiles (an ivory body, a jade back and a face
// picture each), the felt and rim, the main light's shadow, and a widget pass of 30 quads over it,
// at 1280 x 720, off screen. Each figure is printed beside its limit.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"

namespace {

using namespace eng;

// Neither limit stops the run: the time limit is only shown as a counter beside the measured time,
// and the draw call limit also picks the text of the label.
constexpr double kFrameLimitMs = 33;
constexpr int kDrawCallLimit = 150;
// Tile wraps larger kind numbers into this range, so the 99 hand and discard tiles share 27
// pictures: the last, number 98, shows picture 98 % 27 = 17.
constexpr int kFaceKinds = 27;
constexpr glm::vec3 kTile{0.62f, 0.84f, 0.44f};

std::shared_ptr<Material> Lit(glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->color = color;
    return m;
}

// Inks every third diagonal of 16-pixel cells, 8 by 8 cells at a side of 128. Seeds 3 apart ink
// the same cells and differ only in the ink's green, 30 for seed 0 and 51 for seed 3. The green
// must fit a byte, so the seed may not pass 32.
std::shared_ptr<Texture> Picture(int seed, int side) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            auto* p = &px[static_cast<std::size_t>((y * side + x) * 4)];
            const bool ink = ((x / 16 + y / 16 + seed) % 3) == 0;
            p[0] = ink ? 180 : 245;
            p[1] = static_cast<std::uint8_t>(ink ? 30 + seed * 7 : 238);
            p[2] = ink ? 40 : 214;
            p[3] = 255;
        }
    }
    return Texture::Create(side, side, Texture::Format::RGBA8, px.data());
}

// One set of meshes and materials shared by all the tiles. The shadow meshes are plain boxes given
// the same dimensions as the bevelled ones, so the shadow is drawn without the bevels.
struct Parts {
    std::shared_ptr<Mesh> body = Mesh::RoundedBox({kTile.x, kTile.y, kTile.z * 0.64f}, 0.06f, 2);
    std::shared_ptr<Mesh> back = Mesh::RoundedBox({kTile.x, kTile.y, kTile.z * 0.36f}, 0.06f, 2);
    std::shared_ptr<Mesh> face = Mesh::Quad({kTile.x - 0.12f, kTile.y - 0.12f});
    std::shared_ptr<Mesh> bodyShadow = Mesh::Box({kTile.x, kTile.y, kTile.z * 0.64f});
    std::shared_ptr<Mesh> backShadow = Mesh::Box({kTile.x, kTile.y, kTile.z * 0.36f});
    std::shared_ptr<Material> ivory = Lit({0.96f, 0.93f, 0.84f, 1});
    std::shared_ptr<Material> jade = Lit({0.1f, 0.52f, 0.38f, 1});
    // BuildTable fills this before the first call of Tile, which takes the remainder of the kind
    // but does not check for an empty list.
    std::vector<std::shared_ptr<Material>> faces;
};

void Tile(const Parts& p, int kind, glm::vec3 at, glm::vec3 euler) {
    Node* t = Node::Create("tile");
    t->SetLocalPosition(at);
    t->SetLocalEuler(euler);
    auto part = [&](const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat, float z) {
        Node* n = Node::Create("part", t);
        n->SetLocalPosition({0, 0, z});
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = mat;
        return r;
    };
    // Body and back meet without a gap: the body, 0.64 of the thickness centred at -0.18, spans
    // -0.5 to 0.14, and the back, 0.36 centred at 0.32, spans 0.14 to 0.5. Changing one share
    // means changing both offsets.
    part(p.body, p.ivory, -kTile.z * 0.18f)->shadowMesh = p.bodyShadow;
    part(p.back, p.jade, kTile.z * 0.32f)->shadowMesh = p.backShadow;
    // The picture floats 0.002 in front of the ivory, as two surfaces at the same depth would
    // flicker through each other.
    part(p.face, p.faces[static_cast<std::size_t>(kind % kFaceKinds)], -kTile.z / 2 - 0.002f)->castShadow =
        false;
}

void BuildTable(std::vector<UIVertex>& ui, std::shared_ptr<Texture>& uiTexture) {
    Node* camNode = Node::Create("camera");
    camNode->SetLocalPosition({0, 9.5f, -9.0f});
    camNode->SetLocalEuler({48, 0, 0});
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = 45;
    Node* lightNode = Node::Create("light");
    lightNode->SetLocalEuler({55, 30, 0});
    lightNode->AddComponent<Light>();

    Node* felt = Node::Create("felt");
    // Half the felt's thickness below zero, which puts its top at y = 0; the tile heights below
    // count from there.
    felt->SetLocalPosition({0, -0.05f, 0});
    auto* fr = felt->AddComponent<MeshRenderer>();
    fr->mesh = Mesh::Box({12, 0.1f, 12});
    fr->material = Lit({0.07f, 0.33f, 0.24f, 1});
    fr->castShadow = false;
    auto rail = Mesh::RoundedBox({12.6f, 0.4f, 0.4f}, 0.12f, 3);
    auto lacquer = Lit({0.28f, 0.07f, 0.05f, 1});
    for (int s = 0; s < 4; ++s) {
        Node* n = Node::Create("rim");
        // The rotation must be set before the position, which is computed from it. At 6.2 from the
        // centre, a rail 0.4 wide starts exactly at the felt's edge, 6.0.
        n->SetLocalEuler({0, 90.0f * static_cast<float>(s), 0});
        n->SetLocalPosition(n->localRotation() * glm::vec3(0, 0.1f, 6.2f));
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = rail;
        r->material = lacquer;
    }

    static Parts parts;
    // The parts outlive one call of BuildTable, so the faces are added only the first time.
    if (parts.faces.empty()) {
        for (int k = 0; k < kFaceKinds; ++k) {
            auto m = Lit({1, 1, 1, 1});
            m->texture = Picture(k, 128);
            parts.faces.push_back(m);
        }
    }
    const float step = kTile.x + 0.02f;
    int kind = 0;
    // Three hands of 13 standing tiles, 60 discards lying face up, a wall of 32 backs.
    for (int seat = 0; seat < 3; ++seat) {
        const float yaw = 120.0f * static_cast<float>(seat);
        const glm::quat turn = Node::EulerToQuat({0, yaw, 0});
        // Tile 6 of 13 stands in the middle and the outer ones at -3.84 and 3.84. Half the tile's
        // height as y sets it on the felt.
        for (int i = 0; i < 13; ++i) {
            const glm::vec3 at = turn * glm::vec3((static_cast<float>(i) - 6) * step, kTile.y / 2, -4.6f);
            Tile(parts, kind++, at, {-10, yaw, 0});
        }
        // Rows of 7, 7 and 6 tiles, at 1.6, 2.46 and 3.32 from the centre. A lying tile rests on
        // its thickness, hence kTile.z / 2 for the height.
        for (int i = 0; i < 20; ++i) {
            const glm::vec3 at = turn * glm::vec3((static_cast<float>(i % 7) - 3) * step, kTile.z / 2,
                                                  -1.6f - static_cast<float>(i / 7) * (kTile.y + 0.02f));
            Tile(parts, kind++, at, {90, yaw, 0});
        }
    }
    // Two layers of 16, centred at heights 0.22 and 0.66. The faces point down, so one kind does
    // for all.
    for (int i = 0; i < 32; ++i) {
        const glm::vec3 at{(static_cast<float>(i % 16) - 7.5f) * step,
                           kTile.z * (0.5f + static_cast<float>(i / 16)), 3.6f};
        Tile(parts, 0, at, {-90, 0, 0});
    }

    // Widgets: an orthographic camera over the table with 30 textured quads in 10 clipped batches.
    Node* uiNode = Node::Create("ui");
    uiNode->SetLocalPosition({0, 0, -100});
    auto* uiCam = uiNode->AddComponent<Camera>();
    uiCam->projection = Camera::Projection::Orthographic;
    uiCam->orthographicSize = 360;
    uiCam->depth = 1;
    // Keeping the colour leaves the table's picture underneath, and the empty culling mask keeps
    // the table's meshes out of this camera, which leaves the hook's quads.
    uiCam->clearColor = false;
    uiCam->cullingMask = 0;
    uiTexture = Picture(3, 64);
    for (int q = 0; q < 30; ++q) {
        const float x = -600.0f + static_cast<float>(q % 10) * 120,
                    y = 200.0f - static_cast<float>(q / 10) * 200;
        const std::uint32_t c = 0xE0FFFFFFu;
        // Two triangles without shared vertices, six to a quad: 180 in all, which the hook's ten
        // batches of 18 use up exactly.
        for (auto [u, v] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
            ui.push_back({{x + static_cast<float>(u) * 100, y + static_cast<float>(v) * 100, 0},
                          {static_cast<float>(u), static_cast<float>(1 - v)},
                          c});
        }
    }
    // The hook holds references to the caller's vertices and texture, so both must outlive the
    // last Render of this scene.
    uiCam->AddPassHook([&ui, &uiTexture](RenderContext& ctx) {
        for (std::size_t b = 0; b < 10; ++b) {
            UIBatch batch;
            batch.texture = uiTexture.get();
            batch.vertices = std::span<const UIVertex>(ui).subspan(b * 18, 18);
            batch.clip = true;
            batch.clipRect = {-640.0f + static_cast<float>(b) * 20, -360, 640, 360};
            batch.clipSoftness = {8, 8};
            ctx.DrawUI(batch);
        }
    });
}

void BM_TableFrame(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warning);
    DisplayOptions o;
    o.offscreen = true;
    o.samples = static_cast<int>(state.range(0));
    if (!Display::Open(o)) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<UIVertex> ui;
    std::shared_ptr<Texture> uiTexture;
    BuildTable(ui, uiTexture);
    Display::Render();  // uploads meshes and textures
    // Finishes the uploads before the clock starts, so the first measured frame does not pay for
    // them.
    glFinish();
    for (auto _ : state) {
        Display::Render();
        Display::Present();
        glFinish();  // the software renderer works behind the calls: wait for the picture
    }
    // Nothing moves in the scene, so the last frame's counts stand for the others.
    const auto stats = Display::LastFrame();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["draw_calls_limit"] = kDrawCallLimit;
    state.counters["triangles"] = stats.triangles;
    state.counters["frame_ms_limit"] = kFrameLimitMs;
    state.SetLabel(stats.drawCalls <= kDrawCallLimit ? "draw calls within limit" : "draw calls OVER limit");
    // Takes the scene down while the display is still open and while the vertices and texture its
    // hook refers to still exist.
    SceneManager::Reset();
    Display::Close();
}
// Runs with 4 samples, then with 1. Three seconds hold about 90 frames at the 33 ms limit, enough
// to even out single slow ones.
BENCHMARK(BM_TableFrame)->Arg(4)->Arg(1)->ArgName("samples")->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
