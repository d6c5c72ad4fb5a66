/*
 * Picks boxes with rays and moves simple bodies. Colliders enter a shared list in Awake and leave
 * it in OnDestroy; RaycastAll walks that list, tests each box in its node's local space and sorts
 * the hits by world distance, and Raycast takes the first. Bodies do not consult the colliders, so
 * they pass through them.
 */
#include "engine/render/physics.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/loop.h"
#include "engine/core/node.h"

namespace eng {

namespace {

std::vector<BoxCollider*>& Colliders() {
    static std::vector<BoxCollider*> all;
    return all;
}

// Where a ray in the box's own space enters the box, as a fraction along the ray; none when it
// misses or starts inside. A box of zero thickness along an axis is its rectangle.
std::optional<float> Enter(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo, const glm::vec3& hi) {
    // The interval of the ray inside all the slabs checked so far. From z = -5 along +z, a box
    // from -0.5 to 0.5 gives 4.5 to 5.5.
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero; it either lies between
        // them, leaving the interval alone, or misses.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return std::nullopt;
    }
    // A negative entry means the ray starts inside the box or the box lies behind it.
    if (near < 0) return std::nullopt;
    return near;
}

}  // namespace

void BoxCollider::Awake() {
    Colliders().push_back(this);
}

void BoxCollider::OnDestroy() {
    std::erase(Colliders(), this);
}

const std::vector<BoxCollider*>& BoxCollider::All() {
    return Colliders();
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, unsigned mask, float maxDistance) {
    std::vector<RaycastHit> hits;
    const float len = glm::length(ray.direction);
    if (len <= 0) return hits;
    const glm::vec3 dir = ray.direction / len;
    for (BoxCollider* c : BoxCollider::All()) {
        if (!c->isActiveAndEnabled() || !(mask & Layers::Mask(c->node()->layer()))) continue;
        const glm::mat4 toLocal = c->node()->worldToLocal();
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
        // With w = 0 the node's translation leaves the direction alone. It is not normalized
        // again, so scaling changes its length.
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(dir, 0.0f));
        const glm::vec3 half = glm::abs(c->size) * 0.5f;
        const auto t = Enter(o, d, c->center - half, c->center + half);
        if (!t || !std::isfinite(*t)) continue;  // also a node scaled to nothing
        const glm::vec3 point = c->node()->TransformPoint(o + d * *t);
        // Measured in world space, so hits on differently scaled nodes compare correctly.
        const float distance = glm::dot(point - ray.origin, dir);
        if (distance > maxDistance) continue;
        hits.push_back({c, point, distance});
    }
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, unsigned mask, float maxDistance) {
    auto hits = RaycastAll(ray, mask, maxDistance);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

void Rigidbody::FixedUpdate() {
    if (isKinematic || !node()) return;
    const float dt = Loop::kFixedStep;
    if (useGravity) velocity += Physics::gravity * dt;
    // Clamped at zero, since a large drag would otherwise reverse the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    velocity *= keep;
    angularVelocity *= keep;
    node()->SetPosition(node()->position() + velocity * dt);
    if (angularVelocity != glm::vec3(0.0f)) {
        // The step's turn multiplies from the left, so it spins about the parent's axes;
        // normalizing stops rounding errors from building up.
        node()->SetRotation(glm::normalize(Node::EulerToQuat(angularVelocity * dt) * node()->rotation()));
    }
}

}  // namespace eng
