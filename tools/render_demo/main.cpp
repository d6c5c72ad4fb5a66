// Opens a window (or an off-screen surface), draws a lit table scene for a few frames and writes
// the last one as a PNG: a quick look at the drawing layer on a real display.

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

#include "demo_window.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"

namespace {

using namespace eng;

constexpr glm::vec3 kTileSize{0.62f, 0.84f, 0.44f};
// With a depth of 0.44 the back takes 0.1584 and the ivory body the remaining 0.2816.
constexpr float kBackShare = 0.36f;  // the jade back's part of the tile's depth
constexpr int kFaceSide = 128;

std::shared_ptr<Material> MakeMaterial(const char* name, glm::vec4 color, float specular, float shininess) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->specular = specular;
    m->shininess = shininess;
    return m;
}

// A tile face: ivory with n circles in red, green and blue ink.
std::shared_ptr<Texture> CircleFace(int n) {
    std::vector<std::uint8_t> px(kFaceSide * kFaceSide * 4);
    const glm::vec3 ivory{0.96f, 0.93f, 0.84f};
    const glm::vec3 inks[] = {{0.75f, 0.1f, 0.1f}, {0.1f, 0.45f, 0.25f}, {0.12f, 0.2f, 0.55f}};
    std::vector<glm::vec2> centres;
    // Radii and centres are fractions of the face's side, so they don't depend on kFaceSide. A
    // lone circle gets double the radius.
    const float r = n == 1 ? 0.34f : 0.17f;
    for (int i = 0; i < n; ++i) {
        // The integer division i / 2 puts two circles in a row. For n = 5 the rows are 0, 0, 1, 1,
        // 2 and the divisor is 2, which gives y = 0.22, 0.22, 0.5, 0.5 and 0.78.
        const float y =
            n == 1 ? 0.5f : 0.22f + 0.56f * static_cast<float>(i / 2) / std::max(1.0f, (n - 1) / 2.0f);
        const float x = n == 1 ? 0.5f : (i % 2 == 0 ? 0.3f : 0.7f);
        centres.emplace_back(x, y * 1.0f);
    }
    for (int y = 0; y < kFaceSide; ++y) {
        for (int x = 0; x < kFaceSide; ++x) {
            // The half-pixel offset samples each pixel at its centre, in the same 0 to 1 units as
            // the circle centres.
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) / kFaceSide,
                              (static_cast<float>(y) + 0.5f) / kFaceSide};
            glm::vec3 c = ivory;
            // Circles are painted in order, so where two overlap the later ink lies on top.
            for (std::size_t i = 0; i < centres.size(); ++i) {
                // The distance is counted in radii: 0 at the circle's centre, 1 at its rim.
                const float d = glm::length(p - centres[i]) / r;
                const glm::vec3 ink = inks[i % 3];
                // Rings: outer ink, a thin ivory ring, an inked centre.
                const float ring =
                    glm::smoothstep(1.0f, 0.94f, d) *
                    (1.0f - glm::smoothstep(0.78f, 0.72f, d) * glm::smoothstep(0.42f, 0.48f, d));
                // ring is the share of ink. At d = 0.9 it is 1, at d = 0.6 both inner steps are 1
                // and it falls to 0, at d = 0.2 it is 1 again, and past the rim it stays 0,
                // leaving the colour already there.
                c = glm::mix(c, ink, ring);
            }
            auto* o = &px[static_cast<std::size_t>((y * kFaceSide + x) * 4)];
            // Mixing keeps every channel between 0 and 1, so the product fits a byte; the cast
            // drops the fraction, as 0.96 * 255 = 244.8 becomes 244.
            o[0] = static_cast<std::uint8_t>(c.r * 255);
            o[1] = static_cast<std::uint8_t>(c.g * 255);
            o[2] = static_cast<std::uint8_t>(c.b * 255);
            o[3] = 255;
        }
    }
    auto t = Texture::Create(kFaceSide, kFaceSide, Texture::Format::RGBA8, px.data());
    t->mipmaps = true;
    return t;
}

// One set of meshes and materials serves all the tiles, so changing a material here changes every
// tile that uses it. BuildScene fills the whole set before its first call to Tile.
struct TileParts {
    std::shared_ptr<Mesh> body, back, face;
    std::shared_ptr<Mesh> bodyShadow, backShadow;  // plain boxes cast the same soft shadow for less
    std::shared_ptr<Material> ivory, jade;
    std::vector<std::shared_ptr<Material>> faces;
};

// A tile as a node: an ivory body and a jade back, bevelled apart, and its face picture.
Node* Tile(const TileParts& parts, Node* parent, int face, glm::vec3 position, glm::vec3 euler) {
    // The node's origin is the middle of the whole tile, with the face towards -z and the back
    // towards +z; callers place and turn it by that point.
    Node* t = Node::Create("tile", parent);
    t->SetLocalPosition(position);
    t->SetLocalEuler(euler);
    const float front = kTileSize.z * (1 - kBackShare);
    Node* body = Node::Create("body", t);
    // The body runs from z = -0.22 to 0.0616, so its centre is at -0.0792.
    body->SetLocalPosition({0, 0, -kTileSize.z / 2 + front / 2});
    auto* r = body->AddComponent<MeshRenderer>();
    r->mesh = parts.body;
    r->material = parts.ivory;
    r->shadowMesh = parts.bodyShadow;
    Node* back = Node::Create("back", t);
    // The back fills the rest, from 0.0616 to 0.22, and meets the body without a gap.
    back->SetLocalPosition({0, 0, kTileSize.z / 2 - kTileSize.z * kBackShare / 2});
    r = back->AddComponent<MeshRenderer>();
    r->mesh = parts.back;
    r->material = parts.jade;
    r->shadowMesh = parts.backShadow;
    Node* f = Node::Create("face", t);
    // The picture floats 0.002 in front of the body; in the same plane the two would fight for the
    // same depth.
    f->SetLocalPosition({0, 0, -kTileSize.z / 2 - 0.002f});
    r = f->AddComponent<MeshRenderer>();
    r->mesh = parts.face;
    // Face numbers wrap round the list, so with five faces number 7 shows the third. The list must
    // not be empty, or the remainder would divide by zero.
    r->material = parts.faces[static_cast<std::size_t>(face) % parts.faces.size()];
    r->castShadow = false;
    return t;
}

void BuildScene(glm::vec3 lightEuler, glm::vec3 cameraPosition, glm::vec3 cameraEuler) {
    Node* root = Node::Create("table");
    Node* camNode = Node::Create("camera", root);
    camNode->SetLocalPosition(cameraPosition);
    camNode->SetLocalEuler(cameraEuler);
    auto* cam = camNode->AddComponent<Camera>();
    cam->fieldOfView = 42;
    cam->background = {0.02f, 0.03f, 0.03f, 1};

    Node* lightNode = Node::Create("light", root);
    lightNode->SetLocalEuler(lightEuler);
    auto* light = lightNode->AddComponent<Light>();
    light->intensity = 0.85f;
    light->ambient = {0.34f, 0.36f, 0.36f};

    Node* felt = Node::Create("felt", root);
    // Half the box's 0.1 thickness is below the origin, which puts the top of the felt at y = 0.
    // The tile heights further down count from there.
    felt->SetLocalPosition({0, -0.05f, 0});
    auto* fr = felt->AddComponent<MeshRenderer>();
    fr->mesh = Mesh::Box({9.0f, 0.1f, 9.0f});
    fr->material = MakeMaterial("felt", {0.07f, 0.33f, 0.24f, 1}, 0.04f, 8);
    fr->castShadow = false;

    auto lacquer = MakeMaterial("lacquer", {0.28f, 0.07f, 0.05f, 1}, 0.55f, 48);
    auto rail = Mesh::RoundedBox({9.6f, 0.35f, 0.4f}, 0.12f, 3);
    for (int side = 0; side < 4; ++side) {
        Node* n = Node::Create("rim", root);
        n->SetLocalEuler({0, 90.0f * static_cast<float>(side), 0});
        // The turn has to be set first, because the position is read back through it: side 1
        // swings the offset from the z axis to the x axis. At 4.7, a rail 0.4 deep has its inner
        // edge at 4.5, exactly where the felt ends.
        n->SetLocalPosition(n->localRotation() * glm::vec3(0, 0.1f, 4.7f));
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = rail;
        r->material = lacquer;
    }

    TileParts parts;
    // This must split the depth as Tile does, since Tile places the parts by the same sum.
    const float front = kTileSize.z * (1 - kBackShare);
    const float bevel = 0.06f;
    parts.body = Mesh::RoundedBox({kTileSize.x, kTileSize.y, front}, bevel, 2);
    parts.back = Mesh::RoundedBox({kTileSize.x, kTileSize.y, kTileSize.z * kBackShare}, bevel, 2);
    parts.bodyShadow = Mesh::Box({kTileSize.x, kTileSize.y, front});
    parts.backShadow = Mesh::Box({kTileSize.x, kTileSize.y, kTileSize.z * kBackShare});
    // The picture leaves out the bevel on every side, 0.5 by 0.72, so it stays on the flat part of
    // the body.
    parts.face = Mesh::Quad({kTileSize.x - 2 * bevel, kTileSize.y - 2 * bevel});
    parts.ivory = MakeMaterial("ivory", {0.96f, 0.93f, 0.84f, 1}, 0.5f, 40);
    parts.jade = MakeMaterial("jade", {0.1f, 0.52f, 0.38f, 1}, 0.6f, 48);
    // The face with n circles lands at index n - 1, so face 0 in Tile shows one circle.
    for (int n = 1; n <= 5; ++n) {
        auto m = MakeMaterial("face", {1, 1, 1, 1}, 0.5f, 40);
        m->texture = CircleFace(n);
        parts.faces.push_back(m);
    }
    // A standing row towards the viewer, a row of discards lying face up, a wall of backs.
    const float step = kTileSize.x + 0.02f;
    // Subtracting 4 centres the nine tiles on x = 0, from -2.56 to 2.56.
    for (int i = 0; i < 9; ++i) {
        const float x = (static_cast<float>(i) - 4) * step;
        Tile(parts, root, i, {x, kTileSize.y / 2, -2.4f}, {-8, 0, 0});
        Tile(parts, root, i + 2, {x * 0.9f, kTileSize.z / 2, -0.2f}, {90, 0, 0});
        // The wall is two tiles high: lying flat, a tile is 0.44 thick, so the layers' centres are
        // at 0.22 and 0.66.
        Tile(parts, root, 0, {x, kTileSize.z / 2, 1.9f}, {-90, 0, 0});
        Tile(parts, root, 0, {x, kTileSize.z * 1.5f, 1.9f}, {-90, 0, 0});
    }
    Tile(parts, root, 3, {1.2f, kTileSize.y / 2 + 0.0f, 0.8f}, {0, 25, 0});
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Draws a lit test scene and writes it as a PNG"};
    demo::Window window{.out = "render_demo.png", .frames = 5};
    window.AddOptions(app);
    // These are the defaults. The expected counts below make a given option bring exactly three or
    // six numbers, which keeps the indexing in the BuildScene call in range.
    std::vector<float> light{46, 62, 0}, camera{0, 6.2f, -7.4f, 42, 0, 0};
    app.add_option("--light", light, "the light's Euler angles")->expected(3);
    app.add_option("--camera", camera, "the camera's position and Euler angles")->expected(6);
    CLI11_PARSE(app, argc, argv);

    if (!window.Open("render demo")) return 1;
    BuildScene({light[0], light[1], light[2]}, {camera[0], camera[1], camera[2]},
               {camera[3], camera[4], camera[5]});
    window.DrawFrames();
    // The figures are read before Finish, which closes the display.
    const auto stats = Display::LastFrame();
    Log::Info("render_demo: {} draw calls, {} triangles", stats.drawCalls, stats.triangles);
    return window.Finish() ? 0 : 1;
}
