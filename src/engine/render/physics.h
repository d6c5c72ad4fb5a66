#pragma once
// Box colliders with ray picking, and simple bodies that move by velocity.

#include <glm/vec3.hpp>

#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace eng {

class BoxCollider : public Component {
  public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // in the node's local space; a zero z is a flat rectangle
    void Awake() override;
    void OnDestroy() override;
    [[nodiscard]] static const std::vector<BoxCollider*>& All();
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0;
};

class Physics {
  public:
    // The nearest enabled collider, active in the hierarchy and on a layer in mask, that the ray hits.
    [[nodiscard]] static std::optional<RaycastHit> Raycast(const Ray& ray, unsigned mask,
                                                           float maxDistance = 1e6f);
    // Every hit, nearest first.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Ray& ray, unsigned mask,
                                                            float maxDistance = 1e6f);
    static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

// Moves its node every fixed step: velocity in world units a second, spin in degrees a second.
class Rigidbody : public Component {
  public:
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    bool useGravity = false;
    float drag = 0;  // fraction of velocity lost a second
    bool isKinematic = false;
    void AddForce(const glm::vec3& impulse) { velocity += impulse; }
    void FixedUpdate() override;
};

}  // namespace eng
