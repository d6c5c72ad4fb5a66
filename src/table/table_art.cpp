#include "table/table_art.h"

#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <map>
#include <string>

#include "data/res_helper.h"
#include "data/tile.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/io/resources.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/templates.h"
#include "table/tile_object.h"

namespace mj::art {

namespace {

using eng::AnimationClip;
using eng::AnimationCurve;
using eng::Material;
using eng::Mesh;
using eng::Node;

constexpr float kBevel = 0.035f;
constexpr float kIvoryShare = 0.64f;  // the ivory body's part of the thickness; the rest is jade
constexpr int kSheetColumns = 9, kSheetRows = 4;
constexpr float kFaceInset = 0.022f;  // the face picture sits this far inside the body's outline

// The sheet cell of a tile value (see assets/art/tiles/README.md); -1 for none.
int Cell(int v) {
    if (v >= 10 && v <= 18) return v - 10;
    if (v >= 21 && v <= 29) return v - 12;
    if (v >= 32 && v <= 40) return v - 14;
    if (v >= 1 && v <= 7) return v + 26;
    if (v == ANYTHING_MAJIANG) return 34;
    return -1;
}

// The face of a value: a quad just outside the body's face side (-x), its picture upright with
// its top toward +z and its right toward +y.
std::shared_ptr<Mesh> FaceQuad(int cell, glm::vec2 size, float x) {
    auto m = std::make_shared<Mesh>();
    m->name = "face" + std::to_string(cell);
    const float du = 1.0f / kSheetColumns, dv = 1.0f / kSheetRows;
    // Half a texel of the 1152 x 704 sheet inside the cell, so neighbours never bleed in.
    const float hu = 0.5f / 1152.0f, hv = 0.5f / 704.0f;
    const float u0 = static_cast<float>(cell % kSheetColumns) * du + hu, u1 = u0 + du - 2 * hu;
    const int row = cell / kSheetColumns;
    const float v0 = static_cast<float>(row) * dv + hv, v1 = v0 + dv - 2 * hv;
    const float hy = size.x / 2, hz = size.y / 2;
    const glm::vec3 n{-1, 0, 0};
    m->vertices = {{{x, -hy, -hz}, n, {u0, v1}},
                   {{x, hy, -hz}, n, {u1, v1}},
                   {{x, hy, hz}, n, {u1, v0}},
                   {{x, -hy, hz}, n, {u0, v0}}};
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

struct TileParts {
    std::shared_ptr<Mesh> ivory, jade, shadow;
    std::shared_ptr<Material> ivoryMat, jadeMat;
    std::map<int, std::shared_ptr<Mesh>> faces;
};

TileParts& Parts() {
    static TileParts p = [] {
        TileParts t;
        const float ivoryT = kTileMesh.x * kIvoryShare, jadeT = kTileMesh.x - ivoryT;
        t.ivory = Mesh::RoundedBox({ivoryT, kTileMesh.y, kTileMesh.z}, kBevel, 1);
        t.jade = Mesh::RoundedBox({jadeT, kTileMesh.y, kTileMesh.z}, kBevel, 1);
        t.shadow = Mesh::Box(kTileMesh);
        t.ivoryMat = Plain("tile_ivory", {0.97f, 0.94f, 0.85f}, 0.45f, 40);
        t.jadeMat = Plain("tile_jade", {0.09f, 0.50f, 0.36f}, 0.7f, 56);
        const glm::vec2 faceSize{kTileMesh.y - 2 * kFaceInset, kTileMesh.z - 2 * kFaceInset};
        for (int v = 1; v <= ANYTHING_MAJIANG; ++v) {
            if (const int c = Cell(v); c >= 0) t.faces[v] = FaceQuad(c, faceSize, -kTileMesh.x / 2 - 0.0015f);
        }
        return t;
    }();
    return p;
}

Node* Part(Node* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
           glm::vec3 at, std::shared_ptr<Mesh> shadow, bool casts) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(at);
    auto* r = n->AddComponent<eng::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    r->shadowMesh = std::move(shadow);
    r->castShadow = casts;
    return n;
}

// Hangs the parts of a tile under holder and gives the tile's node its collider and clip player.
// The collider keeps its default size; the caller sizes it for its frame.
void DressTile(Majiang& mj, Node* holder) {
    auto& p = Parts();
    Node* pivot = Node::Create("pivot", holder);
    Node* rend = Node::Create("rend", pivot);
    rend->SetLocalEuler(kFaceUpEuler);
    const float ivoryT = kTileMesh.x * kIvoryShare;
    const float ivoryX = -kTileMesh.x / 2 + ivoryT / 2, jadeX = kTileMesh.x / 2 - (kTileMesh.x - ivoryT) / 2;
    // The whole tile's box casts the shadow for both parts, offset to sit where the tile is.
    static const std::shared_ptr<Mesh> shadow = [&] {
        auto s = Mesh::Box(kTileMesh);
        for (auto& v : s->vertices) v.position.x -= ivoryX;
        s->MarkChanged();
        return s;
    }();
    Part(rend, "body", p.ivory, p.ivoryMat, {ivoryX, 0, 0}, shadow, true);
    Part(rend, "back", p.jade, p.jadeMat, {jadeX, 0, 0}, nullptr, false);
    Node* face =
        Part(rend, "face", nullptr, ResHelper::Self().GetMjMaterial(MjColor::normal), {}, nullptr, false);

    Node* tile = mj.node();
    mj.rendTrans = rend;
    mj.pivot = pivot;
    mj.rendSelf = face->GetComponent<eng::MeshRenderer>();
    mj.collSelf = tile->AddComponent<eng::BoxCollider>();
    mj.aniSelf = tile->AddComponent<eng::Animation>();
    mj.aniSelf->SetEnabled(false);
}

Node* MakeTile(Node* parent) {
    Node* tile = Node::Create("mjPai", parent);
    auto* mj = tile->AddComponent<Majiang>();
    DressTile(*mj, tile);
    // In the row's frame the tile lies along x (width), y (thickness) and z (length).
    mj->collSelf->size = {kTileMesh.y, kTileMesh.x, kTileMesh.z};
    tile->SetLayerRecursive(eng::Layers::Get("3d"));
    return tile;
}

Node* MakeFaceMeshes(Node* parent) {
    Node* root = Node::Create("mjMeshes", parent);
    for (const auto& [v, mesh] : Parts().faces) {
        Node* n = Node::Create(std::to_string(v), root);
        n->AddComponent<eng::MeshRenderer>()->mesh = mesh;
    }
    return root;
}

// Clips move the tile's pivot. In a hand's frame a standing tile faces -y (toward its owner),
// its length runs along z with +z down to the table, so lying down is a quarter turn about x.
std::shared_ptr<AnimationClip> Clip(const char* name, std::vector<AnimationCurve::Key> pos,
                                    std::vector<AnimationCurve::Key> rot) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    float end = 0;
    for (auto& k : pos) end = std::max(end, k.time);
    for (auto& k : rot) end = std::max(end, k.time);
    c->length = end;
    if (!pos.empty()) c->curves.push_back({"pivot", AnimationCurve::Property::Position, std::move(pos)});
    if (!rot.empty()) c->curves.push_back({"pivot", AnimationCurve::Property::Rotation, std::move(rot)});
    return c;
}

// Where a laid-down tile lies: on the table, a little toward its owner.
constexpr glm::vec3 kLying{0, -0.12f, kTileMesh.z / 2 - kTileMesh.x / 2};

void RegisterClips() {
    using K = AnimationCurve::Key;
    auto reg = [](MjAni a, std::function<std::shared_ptr<AnimationClip>()> make) {
        ResHelper::RegisterClip("Animations/" + Name(a), std::move(make));
    };
    reg(MjAni::mjDaopai, [] {
        return Clip("mjDaopai", {K{0, {0, 0, 0}}, K{0.12f, {0, -0.05f, -0.04f}}, K{0.22f, kLying}},
                    {K{0, {0, 0, 0}}, K{0.22f, {90, 0, 0}}});
    });
    reg(MjAni::mjPupai, [] {
        return Clip("mjPupai", {K{0, {0, 0, 0}}, K{0.12f, {0, -0.05f, -0.04f}}, K{0.22f, kLying}},
                    {K{0, {0, 0, 0}}, K{0.22f, {-90, 0, 0}}});
    });
    reg(MjAni::mjStandAni, [] {
        return Clip("mjStandAni", {K{0, {0, 0.1f, -0.25f}}, K{0.22f, {0, 0, 0}}},
                    {K{0, {-70, 0, 0}}, K{0.22f, {0, 0, 0}}});
    });
    reg(MjAni::mjStandAni1, [] {
        return Clip("mjStandAni1", {K{0, {0, 0, -0.15f}}, K{0.15f, {0, 0, 0}}},
                    {K{0, {-40, 0, 0}}, K{0.15f, {0, 0, 0}}});
    });
    reg(MjAni::mjStandBigAni, [] {
        return Clip("mjStandBigAni", {K{0, {0, 0.05f, -0.5f}}, K{0.2f, {0, 0, -0.12f}}, K{0.32f, {0, 0, 0}}},
                    {K{0, {-30, 0, 25}}, K{0.32f, {0, 0, 0}}});
    });
    reg(MjAni::mjMoveBeg, [] { return Clip("mjMoveBeg", {K{0, {0, 0, 0}}, K{0.1f, {0, 0, -0.45f}}}, {}); });
    reg(MjAni::mjMoveEnd, [] { return Clip("mjMoveEnd", {K{0, {0, 0, -0.45f}}, K{0.1f, {0, 0, 0}}}, {}); });
    reg(MjAni::mjNextAni, [] {
        return Clip("mjNextAni", {K{0, {0, 0, 0}}, K{0.08f, {0.06f, 0, 0}}, K{0.16f, {0, 0, 0}}}, {});
    });
    reg(MjAni::mjTurnOverAni, [] {
        return Clip("mjTurnOverAni", {K{0, {0, 0, 0}}, K{0.15f, {0, 0, -0.2f}}, K{0.3f, {0, 0, 0}}},
                    {K{0, {0, 0, 0}}, K{0.3f, {0, 0, 180}}});
    });
}

// A quad facing the face side of a tile (-x in its rendering frame), upright on the face.
glm::quat OntoFace() {
    return glm::quat_cast(glm::mat3(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)));
}

Node* Badge(Node* parent, const char* name, const char* picture) {
    Node* root = Node::Create(name, parent);
    Node* q = Node::Create("badge", root);
    // The upper left corner of the face, a hair in front of it.
    q->SetLocalPosition({-kTileMesh.x / 2 - 0.004f, -0.085f, 0.135f});
    q->SetLocalRotation(OntoFace());
    auto* r = q->AddComponent<eng::MeshRenderer>();
    static const auto quad = Mesh::Quad({0.1f, 0.1f});
    r->mesh = quad;
    r->material = Decal(name, Picture(picture), 0.35f);
    r->castShadow = false;
    return root;
}

}  // namespace

std::shared_ptr<eng::Texture> Picture(std::string_view path) {
    static std::map<std::string, std::shared_ptr<eng::Texture>, std::less<>> cache;
    // Pictures of a table that is gone are read again for the next one.
    [[maybe_unused]] static const int releaser =
        eng::Resources::AddReleaser("table pictures", [] { return eng::EraseHeldOnlyHere(cache); });
    if (const auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<eng::Texture> tex;
    if (const auto file = eng::Resources::Find(path, {".png"})) {
        tex = eng::Texture::Load(file->string());
        if (tex) tex->mipmaps = true;
    }
    cache.emplace(std::string(path), tex);
    return tex;
}

std::shared_ptr<Material> Plain(std::string_view name, glm::vec3 color, float specular, float shininess,
                                std::shared_ptr<eng::Texture> tex) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = glm::vec4(color, 1);
    m->specular = specular;
    m->shininess = shininess;
    m->texture = std::move(tex);
    return m;
}

std::shared_ptr<Material> Decal(std::string_view name, std::shared_ptr<eng::Texture> tex, float glow) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shading = Material::Shading::Transparent;
    m->texture = std::move(tex);
    m->specular = 0;
    m->emission = glm::vec3(glow);
    m->queue = 10;
    return m;
}

// The effects: a brush character that bursts in large and settles, facing its key point's way.
class EffectBurst : public eng::Component {
  public:
    float width = 1.0f;
    void OnEnable() override {
        eng::Node* q = node()->child(0);
        if (!q) return;
        q->SetLocalScale(glm::vec3(2.6f));
        eng::Tween::Scale(q, glm::vec3(1.0f), 0.32f).SetEase(eng::Ease::OutBack);
        if (auto* r = q->GetComponent<eng::MeshRenderer>()) {
            r->color.a = 0;
            eng::Tween::Value(q, 0, 1, 0.18f, [r](float a) { r->color.a = a; });
        }
    }
};

// Keeps a marker above its parent's position, facing the table camera, bobbing gently.
class Billboard : public eng::Component {
  public:
    static inline eng::NodeRef viewer;
    float height = 0.34f;
    void LateUpdate() override {
        eng::Node* n = node();
        if (!n->parent()) return;
        const float bob = 0.035f * std::sin(static_cast<float>(eng::Clock::Now()) * 5.0f);
        n->SetPosition(n->parent()->position() + glm::vec3(0, height + bob, 0));
        if (auto v = viewer.lock()) n->SetRotation(v->rotation());
    }
};

void SetBillboardViewer(eng::Node* camera) {
    Billboard::viewer = camera ? camera->ref() : eng::NodeRef{};
}

void RegisterTableArt() {
    // The loader's registry is the record of what is registered, so a registry that was emptied
    // (tests do) is filled again rather than left without tiles.
    if (ResHelper::HasPrefab("mjPrefabs/mjPai")) return;

    const std::array<std::pair<MjColor, glm::vec3>, 4> tints{{{MjColor::normal, {1, 1, 1}},
                                                              {MjColor::select, {0.72f, 0.9f, 1.0f}},
                                                              {MjColor::active, {1.0f, 0.86f, 0.42f}},
                                                              {MjColor::unclick, {0.52f, 0.52f, 0.5f}}}};
    for (const auto& [state, tint] : tints) {
        ResHelper::RegisterMaterial("mjMaterial/" + Name(state), [name = Name(state), tint = tint] {
            auto m = Plain("tile_face_" + name, tint, 0.45f, 40, Picture("art/tiles/faces"));
            // The highlighted states glow a little, so they read under the table's shade.
            if (name == "select" || name == "active") m->emission = glm::vec3(0.08f, 0.07f, 0.0f);
            return m;
        });
    }
    ResHelper::RegisterPrefab("mjPrefabs/mjPai", MakeTile);
    ResHelper::RegisterPrefab("mjPrefabs/mjMeshes", MakeFaceMeshes);
    ResHelper::RegisterPrefab("mjPrefabs/flg1",
                              [](Node* p) { return Badge(p, "flg1", "art/effects/flag_wild"); });
    ResHelper::RegisterPrefab("mjPrefabs/flg0",
                              [](Node* p) { return Badge(p, "flg0", "art/effects/flag_pizi"); });
    RegisterClips();

    // Effects: one brush picture per kind on a quad whose width follows its picture.
    for (int k = 1; k < kEffectKinds; ++k) {
        const auto kind = static_cast<EffectNameIndex>(k);
        const std::string name = Name(kind);
        ResHelper::RegisterPrefab("mjPrefabs/eff_" + name, [name](Node* parent) {
            Node* root = Node::Create("eff_" + name, parent);
            Node* q = Node::Create("quad", root);
            auto tex = Picture("art/effects/eff_" + name);
            const float aspect =
                tex ? static_cast<float>(tex->width()) / static_cast<float>(tex->height()) : 1.0f;
            constexpr float kHeight = 1.3f;
            auto* r = q->AddComponent<eng::MeshRenderer>();
            r->mesh = Mesh::Quad({kHeight * aspect, kHeight});
            r->material = Decal("eff_" + name, tex, 0.55f);
            r->castShadow = false;
            root->AddComponent<EffectBurst>();
            return root;
        });
    }
    ResHelper::RegisterPrefab("mjPrefabs/eff_CurrPai", [](Node* parent) {
        Node* root = Node::Create("eff_CurrPai", parent);
        Node* arrow = Node::Create("arrow", root);
        auto* r = arrow->AddComponent<eng::MeshRenderer>();
        r->mesh = Mesh::Quad({0.12f, 0.16f});
        r->material = Decal("eff_CurrPai", Picture("art/effects/current_discard"), 0.5f);
        r->castShadow = false;
        arrow->AddComponent<Billboard>();
        return root;
    });
}

void RegisterTileTemplateType() {
    static const bool done = eng::UITypes::Register<Majiang>("Majiang", [](Majiang& c, eng::FieldReader& f) {
        RegisterTableArt();  // the materials and face meshes the tile asks for
        float width = kHudTileWidth;
        f("width", width);
        const float scale = width / kTileMesh.y;
        Node* tile = c.node();
        // The tile node stays square to the screen, so that its collider is a plain rectangle there
        // and every reset of the tile leaves the facing alone: the turn toward the viewer and the
        // size live on a node of their own between the tile and its parts.
        Node* stand = Node::Create("stand", tile);
        stand->SetLocalEuler({90, 0, 0});
        stand->SetLocalScale(glm::vec3(scale));
        DressTile(c, stand);
        stand->SetLayerRecursive(tile->layer());
        c.collSelf->size = {width, width * kTileMesh.z / kTileMesh.y, 0.0f};
    });
    (void)done;
}

}  // namespace mj::art
