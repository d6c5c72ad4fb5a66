#include "table/table_scene.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/seat_compass.h"
#include "table/table_art.h"
#include "table/table_camera.h"
#include "table/wall.h"

namespace mj {

namespace {

using eng::Node;

constexpr float kTableHalf = 3.95f;                          // the felt's half side
constexpr float kAdvertWidth = 2.4f, kAdvertAspect = 10.0f;  // the rail's advertisement strip
constexpr float kLying = 0.106f;                             // a lying tile's centre above the felt
constexpr float kStanding = 0.202f;                          // a standing tile's centre above the felt
constexpr float kHandLine = -3.45f;                          // seat frame: where each seat's hand stands
constexpr float kHandKeyX = 2.0f;                            // the hand's key point: its row runs left of it
constexpr float kMeldKeyX = -2.25f;                          // the melds run right from here toward the hand
constexpr float kOwnMeldLine = -3.08f;  // the local player's melds, clear of his big hand and his wall
constexpr float kDiscardLine = -1.02f;  // the first discard line, nearest the middle
// Where each seat's discard row starts, along the row. Every row sits a little toward its own
// right, a pinwheel round the middle: centred rows are wider than the gap the first lines leave,
// so two neighbouring blocks would meet at their inner corners.
constexpr float kDiscardRowX = -0.4f;
// Past the fourth discard line, so that a full discard row never runs under its seat's wall.
constexpr float kWallLine = -2.66f;
// The other seats' flowers, a little smaller, in the strip between their walls and their melds.
constexpr float kOtherFlowerLine = -3.05f;
constexpr float kOtherFlowerScale = 0.8f;
constexpr float kPlayPitch = 50.0f;
const glm::vec3 kPlayCamera{0, 11.2f, -9.9f};

glm::quat SeatTurn(int seat) {
    static constexpr float kYaw[3] = {0, -90, 90};
    return glm::angleAxis(glm::radians(kYaw[seat]), glm::vec3(0, 1, 0));
}
glm::quat Rx(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(1, 0, 0));
}

// A key point in a seat's frame (origin at the table's middle, the seat's player toward -z).
Node* Key(Node* parent, const std::string& name, int seat, glm::vec3 local, glm::quat turn) {
    Node* n = Node::Create(name + std::to_string(seat), parent);
    n->SetPosition(SeatTurn(seat) * local);
    n->SetRotation(SeatTurn(seat) * turn);
    return n;
}

eng::MeshRenderer* Renderer(Node* n, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> mat,
                            bool casts = true) {
    auto* r = n->AddComponent<eng::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    r->castShadow = casts;
    return r;
}

void BuildTable(Node* root) {
    Node* felt = Node::Create("felt", root);
    felt->SetLocalPosition({0, -0.05f, 0});
    Renderer(felt, eng::Mesh::Box({2 * kTableHalf, 0.1f, 2 * kTableHalf}),
             art::Plain("felt", {1, 1, 1}, 0.04f, 8, art::Picture("art/table/felt")), false);
    auto lacquer = art::Plain("lacquer", {0.42f, 0.11f, 0.06f}, 0.65f, 60);
    auto rail = eng::Mesh::RoundedBox({2 * kTableHalf + 0.8f, 0.42f, 0.4f}, 0.14f, 3);
    for (int side = 0; side < 4; ++side) {
        Node* n = Node::Create("rim", root);
        n->SetLocalEuler({0, 90.0f * static_cast<float>(side), 0});
        n->SetLocalPosition(n->localRotation() * glm::vec3(0, 0.1f, kTableHalf + 0.2f));
        Renderer(n, rail, lacquer);
    }
    // A strip along the top of the far rail for an advertisement picture; it stays hidden until the
    // table is given one.
    Node* ad = Node::Create("advert", root);
    ad->SetLocalPosition({0, 0.312f, kTableHalf + 0.2f});
    ad->SetLocalEuler({90, 0, 0});
    auto* sign = Renderer(ad, eng::Mesh::Quad({kAdvertWidth, kAdvertWidth / kAdvertAspect}),
                          art::Decal("advert", nullptr, 0.2f), false);
    sign->castShadow = false;
    ad->SetActive(false);
}

void BuildCompass(Node* root, Node* controller) {
    Node* c = Node::Create("compass", root);
    auto* seat = controller->AddComponent<CtrDeskSeat>();
    Node* plate = Node::Create("plate", c);
    plate->SetLocalPosition({0, 0.05f, 0});
    Renderer(plate, eng::Mesh::RoundedBox({1.25f, 0.1f, 1.25f}, 0.08f, 3),
             art::Plain("compass", {0.16f, 0.05f, 0.03f}, 0.8f, 70));
    auto bar = eng::Mesh::Quad({0.58f, 0.24f});
    auto badge = eng::Mesh::Quad({0.3f, 0.3f});
    auto markMat = art::Decal("seat_mark", art::Picture("art/table/seat_mark"), 0.4f);
    auto dealerMat = art::Decal("zhuang", art::Picture("art/table/zhuang"), 0.3f);
    for (int s = 0; s < 3; ++s) {
        Node* mark = Key(c, "seat", s, {0, 0.102f, -0.44f}, Rx(90));
        auto* r = Renderer(mark, bar, markMat, false);
        const glm::vec4 rest{0.35f, 0.55f, 0.45f, 0.9f}, lit{1.0f, 0.85f, 0.3f, 1.0f};
        r->color = rest;
        seat->twColor[static_cast<std::size_t>(s)] = ColorPulse{r, rest, lit};
        seat->ziArr[static_cast<std::size_t>(s)] = mark;
        Node* dealer = Key(c, "dealer", s, {0, 0.104f, -0.42f}, Rx(90));
        Renderer(dealer, badge, dealerMat, false);
        dealer->SetActive(false);
        seat->zhuangArr[static_cast<std::size_t>(s)] = dealer;
    }
    auto digits = art::Decal("digits", art::Picture("art/table/digits"), 0.5f);
    for (int i = 0; i < 2; ++i) {
        Node* d = Node::Create(i == 0 ? "units" : "tens", c);
        d->SetLocalPosition({i == 0 ? 0.1f : -0.1f, 0.103f, -0.04f});
        d->SetLocalRotation(Rx(90));
        seat->leftNum[static_cast<std::size_t>(i)] =
            Renderer(d, eng::Mesh::Quad({0.2f, 0.3f}), digits, false);
        if (i == 0) d->AddComponent<WallCountText>()->seat = seat;
    }
    seat->bShowLeft = true;
}

void BuildDice(Node* root) {
    Node* holder = Node::Create("dice", root);
    holder->SetLocalPosition({0, 0.19f, 0});
    auto* dice = holder->AddComponent<CtrSaizi>();
    // The six faces of the box, in the order the box makes them, take the cells of the face
    // picture that match the turns of getSaiziRotate: +y 1, +z 2, +x 3, -x 4, -z 5, -y 6.
    auto cube = eng::Mesh::RoundedBox(glm::vec3(0.17f), 0.03f, 2);
    constexpr int kFaceOfBlock[6] = {5, 2, 3, 4, 1, 6};  // front(-z), back, right, left, top, bottom
    const std::size_t perFace = cube->vertices.size() / 6;
    for (std::size_t b = 0; b < 6; ++b) {
        const int f = kFaceOfBlock[b] - 1;
        const int column = f % 3, row = f / 3;  // the picture holds the faces in three columns, two rows
        const glm::vec2 cell{static_cast<float>(column) / 3.0f, static_cast<float>(row) / 2.0f};
        for (std::size_t i = b * perFace; i < (b + 1) * perFace; ++i) {
            auto& uv = cube->vertices[i].uv;
            uv = cell + glm::clamp(uv, 0.0f, 1.0f) * glm::vec2(1.0f / 3.0f, 0.5f);
        }
    }
    cube->MarkChanged();
    auto mat = art::Plain("dice", {1, 1, 1}, 0.6f, 50, art::Picture("art/table/dice"));
    for (int i = 0; i < 2; ++i) {
        Node* d = Node::Create("die" + std::to_string(i), holder);
        d->SetLocalPosition(i == 0 ? CtrSaizi::offsetMin : -CtrSaizi::offsetMin);
        Renderer(d, cube, mat);
        dice->tranSaizi[static_cast<std::size_t>(i)] = d;
    }
    holder->SetLayerRecursive(eng::Layers::Get("3d"));
}

void BuildSweep(Node* root) {
    auto* sweep = root->AddComponent<ClearDesk>();
    const glm::vec3 at[4] = {
        {0, 0.2f, -kTableHalf}, {-kTableHalf, 0.2f, 0}, {0, 0.2f, kTableHalf}, {kTableHalf, 0.2f, 0}};
    const glm::vec3 v[4] = {{0, 0, 2}, {0, 0, 0}, {0, 0, -2}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        Node* bar = Node::Create("sweep" + std::to_string(i), root);
        bar->SetLocalPosition(at[i]);
        sweep->rigiPush[static_cast<std::size_t>(i)] = bar->AddComponent<eng::Rigidbody>();
        sweep->speed[static_cast<std::size_t>(i)] = v[i];
    }
}

}  // namespace

TableObjects TableObjects::Find() {
    TableObjects t;
    t.table = eng::SceneManager::Find(std::string(kGameScene) + "/GameRun");
    if (!t.table) return t;
    t.hands = t.table->GetComponent<HandsPai>();
    t.wall = t.table->GetComponent<DeskPai>();
    t.discards = t.table->GetComponent<DachuPai>();
    t.melds = t.table->GetComponent<CpgPai>();
    t.flowers = t.table->GetComponent<BuhuaPai>();
    t.effects = t.table->GetComponent<EffectHelper>();
    t.compass = t.table->GetComponent<CtrDeskSeat>();
    t.sweep = t.table->GetComponent<ClearDesk>();
    if (Node* root = t.table->parent()) {
        if (Node* d = root->Find("dice")) t.dice = d->GetComponent<CtrSaizi>();
        if (Node* c = root->Find("Camera3D")) t.camera = c->GetComponent<CameraAni>();
        if (Node* a = root->Find("advert")) t.ad = a->GetComponent<eng::MeshRenderer>();
    }
    return t;
}

void BuildGameScene(eng::Scene&) {
    art::RegisterTableArt();
    const int layer3d = eng::Layers::Get("3d"), layer2d = eng::Layers::Get("2d");
    Node* root = Node::Create(kGameScene);

    Node* lightNode = Node::Create("light", root);
    lightNode->SetLocalEuler({58, 28, 0});
    auto* light = lightNode->AddComponent<eng::Light>();
    light->intensity = 0.9f;
    light->ambient = {0.36f, 0.37f, 0.36f};
    light->shadowStrength = 0.7f;

    Node* camNode = Node::Create("Camera3D", root);
    camNode->SetPosition(kPlayCamera);
    camNode->SetRotation(Rx(kPlayPitch));
    auto* cam = camNode->AddComponent<eng::Camera>();
    cam->fieldOfView = 31;
    cam->cullingMask = eng::Layers::Mask(layer3d) | eng::Layers::Mask(0);
    cam->background = {0.03f, 0.02f, 0.02f, 1};
    camNode->AddComponent<CameraAni>();
    art::SetBillboardViewer(camNode);

    BuildTable(root);

    Node* table = Node::Create("GameRun", root);
    auto* hands = table->AddComponent<HandsPai>();
    auto* wall = table->AddComponent<DeskPai>();
    auto* discards = table->AddComponent<DachuPai>();
    auto* melds = table->AddComponent<CpgPai>();
    auto* flowers = table->AddComponent<BuhuaPai>();
    auto* effects = table->AddComponent<EffectHelper>();
    effects->facing = camNode;
    for (int s = 0; s < 3; ++s) {
        const bool me = s == 0;
        hands->keyPoint.push_back(Key(table, "hand", s, {kHandKeyX, kStanding, kHandLine}, Rx(90)));
        melds->keyPoint.push_back(
            Key(table, "meld", s, {kMeldKeyX, kLying, me ? kOwnMeldLine : kHandLine}, Rx(180)));
        discards->keyPoint.push_back(Key(table, "discard", s, {kDiscardRowX, kLying, kDiscardLine}, Rx(180)));
        Node* point = Key(table, "discardPoint", s, {0, 0.36f, -2.0f + (me ? 0.35f : 0)}, Rx(180) * Rx(-25));
        point->SetLocalScale(glm::vec3(1.25f));
        discards->DachuPoint[static_cast<std::size_t>(s)] = point;
        // Flowers lie between the discards and the hand; the local player's, smaller, to the right
        // of his melds, the only free stretch in front of his big hand.
        Node* flower = Key(
            table, "flower", s,
            me ? glm::vec3(1.75f, kLying * 0.6f, kOwnMeldLine) : glm::vec3(-1.65f, kLying, kOtherFlowerLine),
            Rx(180));
        flower->SetLocalScale(glm::vec3(me ? 0.6f : kOtherFlowerScale));
        flowers->keyPoint.push_back(flower);
        wall->keyPoint.push_back(Key(table, "wall", s, {-1.95f, kLying, kWallLine}, glm::quat(1, 0, 0, 0)));
        // Operation effects stand over each seat's discards, turned to the camera.
        Node* fx = Node::Create("effect" + std::to_string(s), table);
        fx->SetPosition(SeatTurn(s) * glm::vec3(0, 1.1f, -1.9f));
        fx->SetRotation(camNode->rotation());
        effects->KeyPoint.push_back(fx);
    }
    BuildCompass(root, table);
    BuildDice(root);
    BuildSweep(table);

    // The own hand's camera: square on to the standing tiles, drawing them large over the table.
    Node* handKey = hands->keyPoint[0];
    const glm::vec3 handCentre = handKey->position() + glm::vec3(-1.875f, 0, 0);
    constexpr float kHandPitch = 14.0f, kHandHeightInView = 0.55f;
    Node* rig = Node::Create("Camera2DRig", root);
    rig->SetRotation(Rx(kHandPitch));
    rig->SetPosition(handCentre - rig->rotation() * glm::vec3(0, kHandHeightInView, 0));
    Node* cam2 = Node::Create("Camera2D", rig);
    auto* c2 = cam2->AddComponent<eng::Camera>();
    c2->projection = eng::Camera::Projection::Orthographic;
    c2->orthographicSize = 1.3f;
    c2->cullingMask = eng::Layers::Mask(layer2d);
    c2->depth = 10;
    c2->clearColor = false;
    c2->shadows = false;
    c2->nearPlane = 0.1f;
    c2->farPlane = 20;
    cam2->AddComponent<InitByScreenSize>();
    cam2->SetLocalPosition({0, 1.55f, -5});
    root->SetLayerRecursive(layer3d);
    handKey->SetLayerRecursive(layer3d);
}

void RegisterGameScene() {
    if (eng::SceneManager::Has(kGameScene)) return;
    eng::SceneManager::Register(kGameScene, BuildGameScene);
}

}  // namespace mj
