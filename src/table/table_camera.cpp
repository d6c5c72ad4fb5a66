/*
 * Holds the play pose as the fixed point of the table camera: Start reads it from the node, and
 * each later glide, look or jolt is worked out from it or returns to it. Moves share the node's
 * tweens, so a new one first kills whatever is running, and the last call wins. The other
 * components stand alone and correct their node or camera from the engine's own callbacks.
 */
#include "table/table_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/tween/tween.h"
#include "engine/ui/root.h"
#include "table/table_sound.h"
#include "table/tile_kinds.h"

namespace mj {

int NormalScreenHeight() {
    return eng::UIRoot::ComputeVirtualScreen(eng::Display::Width(), eng::Display::Height()).height;
}
int NormalScreenWidth() {
    return eng::UIRoot::ComputeVirtualScreen(eng::Display::Width(), eng::Display::Height()).width;
}

namespace {
constexpr int kNarrowHeight = 600;
}

void CameraAni::Start() {
    // Begin also calls this, so either may come first. A second pass would read the opening pose
    // as the play pose.
    if (started_) return;
    started_ = true;
    beginPos = node()->position();
    beginQuat = node()->rotation();
    // The narrower view stands back and higher along the same line of sight.
    if (NormalScreenHeight() == kNarrowHeight) beginPos = kNarrowPlayPos;
    if (!haveInit) {
        node()->SetLocalPosition(kOpeningPos);
        node()->SetLocalRotation(glm::angleAxis(glm::radians(kOpeningPitch), glm::vec3(1, 0, 0)));
    }
}

void CameraAni::Begin() {
    Start();
    if (haveInit) return;
    haveInit = true;
    LaiziEnd(1.0f);
}

void CameraAni::Glide(const glm::vec3& pos, const glm::quat& rot, float time) {
    eng::Node* n = node();
    eng::Tween::KillAll(n);
    TableSound::Play("camera");
    if (time <= 0) {
        n->SetPosition(pos);
        n->SetRotation(rot);
        return;
    }
    const glm::vec3 p0 = n->position();
    const glm::quat r0 = n->rotation();
    // The start pose is captured by value, so every step blends between two fixed ends instead of
    // chasing the moving node.
    eng::Tween::Value(n, 0, 1, time, [n, p0, r0, pos, rot](float t) {
        n->SetPosition(glm::mix(p0, pos, t));
        n->SetRotation(glm::slerp(r0, rot, t));
    }).SetEase(eng::Ease::InOutSine);
}

void CameraAni::LaiziEnd(float time) {
    Glide(beginPos, beginQuat, time);
}

void CameraAni::LaiziBegin(const eng::Node* pai, float time) {
    if (!pai) return;
    const glm::vec3 tile = pai->position();
    // Measured from the play position, not the current one, so repeated looks frame a tile alike.
    // For a tile at the origin and a play position of (0, 13, -11.4), the camera stops near (0,
    // 7.5, -6.6), ten units away.
    const glm::vec3 away = glm::normalize(beginPos - tile);
    Glide(tile + kLookDistance * away, glm::quatLookAtLH(-away, glm::vec3(0, 1, 0)), time);
}

void CameraAni::BackToPlay() {
    if (!haveInit) return;
    eng::Node* n = node();
    eng::Tween::KillAll(n);
    n->SetPosition(beginPos);
    n->SetRotation(beginQuat);
}

void CameraAni::Shake(int oper) {
    if (oper != Op(PaiOper::OPER_HU)) return;
    eng::Node* n = node();
    eng::Tween::KillAll(n);
    // The jolt starts displaced, at about (0, 0.60, -0.53) from the play position, and bounces
    // back; rotation is not touched.
    n->SetPosition(beginPos + kShakeDistance * glm::normalize(kShakeDirection));
    const glm::vec3 from = n->position(), to = beginPos;
    eng::Tween::Value(n, 0, 1, kShakeSeconds, [n, from, to](float t) {
        n->SetPosition(glm::mix(from, to, t));
    }).SetEase(eng::Ease::InBounce);
}

void InitByScreenSize::Start() {
    constexpr float kWide = 854, kNarrow = 640;
    const float w = NormalScreenHeight() == kNarrowHeight ? kNarrow : static_cast<float>(NormalScreenWidth());
    // Both differences are negative below 854, so t grows as the layout narrows: 854 gives 0, 747
    // gives 0.5, and a 600-high layout counts as 640 and gives 1.
    const float t = std::clamp((w - kWide) / (kNarrow - kWide), 0.0f, 1.0f);
    node()->SetLocalPosition({0, 1.55f + 0.39f * t, -5});
    if (auto* cam = node()->GetComponent<eng::Camera>()) cam->orthographicSize = 1.3f + 0.4f * t;
    SetEnabled(false);
}

void RotationAni::FixedUpdate() {
    constexpr int kRestart = 99'999'999;
    // Testing Speed first keeps zero out of the modulo. With Speed 2 the node turns on counts 0,
    // 2, 4.
    if (Speed >= 1 && Count % Speed == 0) {
        if (!read_) {
            Quate = node()->localRotation();
            read_ = true;
        }
        Quate = eng::Node::EulerToQuat(eng::Node::QuatToEuler(Quate) + vec);
        node()->SetLocalRotation(Quate);
        // Resetting only on a turning step keeps the rhythm, since the increment below makes the
        // count 1, just as after the first turn.
        if (Count > kRestart) Count = 0;
    }
    ++Count;
}

void DragRange::Measure() {
    auto* b = box.get();
    if (!b) return;
    size = {b->size.x, b->size.y};
    // With the default area, a side of 80 leaves 280 by 200 of travel each way; a side of 480
    // leaves 80 by 0.
    Range = (RangeMod - size) / 2.0f;
}

void DragRange::Start() {
    if (!box) box = node()->GetComponent<eng::BoxCollider>();
    Measure();
    if (auto* bar = scb.get()) {
        // The subscription holds a Ref, checked on each call, so a bar that outlives this
        // component does nothing.
        eng::Ref<DragRange> self(this);
        (void)bar->onChange.Subscribe([self](float v) {
            if (auto* d = self.get()) d->sm_ScaleVal(v);
        });
    }
}

void DragRange::Update() {
    if (!box) return;
    glm::vec3 p = node()->localPosition();
    // A square larger than the area has no travel: it stays centred rather than flipping sides.
    const glm::vec2 r = glm::max(Range, glm::vec2(0.0f));
    p.x = std::clamp(p.x, -r.x, r.x);
    p.y = std::clamp(p.y, -r.y, r.y);
    node()->SetLocalPosition(p);
}

void DragRange::sm_ScaleVal(float value) {
    auto* b = box.get();
    if (!b) return;
    const float side = std::floor(kMinSide + (kMaxSide - kMinSide) * std::clamp(value, 0.0f, 1.0f));
    b->size = {side, side, 0.0f};
    if (auto* sp = uisp.get()) sp->SetSize(side, side);
    // Update clamps with the stored Range, which must follow the new side.
    Measure();
}

void qorYinzi::LateUpdate() {
    if (auto* c = currCamera.get()) c->replacement = shader;
}

void qorYinzi::OnDisable() {
    TakeBack();
}

void qorYinzi::OnDestroy() {
    TakeBack();
}

void qorYinzi::TakeBack() {
    // Only the look this component gave: another may have dressed the camera since.
    auto* c = currCamera.get();
    if (c && c->replacement == shader) c->replacement = nullptr;
}

}  // namespace mj
