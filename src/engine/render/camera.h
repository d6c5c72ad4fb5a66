#pragma once
// Cameras and lights. Every active camera draws each frame, in ascending depth, the meshes on
// layers in its mask. A camera may carry pass hooks: the widget system draws its panels through
// them, after the camera's meshes.

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Mesh;
class Material;
class Texture;
class MeshRenderer;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// Two-dimensional geometry of widgets, in world space of the camera that draws them.
struct UIVertex {
    glm::vec3 position;
    glm::vec2 uv;
    std::uint32_t color;  // RGBA, 8 bits each, red in the lowest byte
};

// An axis-aligned box in world space; empty while min lies above max.
struct DrawnBox {
    glm::vec3 min{1e30f}, max{-1e30f};
    [[nodiscard]] bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const DrawnBox& b) {
        if (b.Empty()) return;
        Add(b.min);
        Add(b.max);
    }
};

// One batch: consecutive triangles that share a texture and a clip rectangle.
struct UIBatch {
    Texture* texture = nullptr;          // null: plain colour
    bool alphaTexture = false;           // the texture holds coverage only (glyphs): colour times alpha
    std::span<const UIVertex> vertices;  // triangles, three vertices each
    // Clip rectangle in world x-y (min x, min y, max x, max y); softness fades the edges.
    bool clip = false;
    glm::vec4 clipRect{0.0f};
    glm::vec2 clipSoftness{0.0f};
    // The world box around the vertices; an empty one says nothing, and the batch is always drawn.
    DrawnBox box;
};

class RenderContext;

class Camera : public Component {
  public:
    enum class Projection { Perspective, Orthographic };
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 1.0f;  // half the view height in world units
    float nearPlane = 0.1f, farPlane = 100.0f;
    float depth = 0;  // drawing order among cameras
    unsigned cullingMask = ~0u;
    bool clearColor = true, clearDepth = true;
    bool shadows = true;  // the main light's shadows fall on this camera's meshes
    // When set, every mesh this camera draws wears this material instead of its own (panel meshes
    // and shadows keep theirs): one look over the whole view, a mask or a silhouette.
    std::shared_ptr<Material> replacement;
    glm::vec4 background{0.05f, 0.06f, 0.07f, 1.0f};
    // Part of the screen, 0..1 from the bottom left.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};

    [[nodiscard]] glm::mat4 ViewMatrix() const;
    [[nodiscard]] glm::mat4 ProjectionMatrix() const;
    [[nodiscard]] glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    // Screen points are window pixels, origin top left; the screen is the display's size, which is
    // known before the display opens. WorldToScreen's z is the distance in front of the camera.
    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screen) const;
    [[nodiscard]] glm::vec3 WorldToScreen(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 ScreenToWorld(const glm::vec3& screen) const;  // z: distance from camera

    using PassHook = std::function<void(RenderContext&)>;
    // A number that changes whenever what a pass hook would draw changes, so that a frame with
    // nothing new is not drawn again. A hook without one is taken to change every frame.
    using PassVersion = std::function<std::uint64_t()>;
    // Where the hook's drawing changed since it last drew: boxes in the camera's world space that
    // hold every pixel it drew then or would draw now that differs; false when it cannot say.
    // Asked right after the version, and only when nothing else in the frame changed, so that the
    // frame is drawn again inside those boxes alone. A hook without one redraws the whole frame.
    using PassDamage = std::function<bool(std::vector<DrawnBox>&)>;
    struct PassHookEntry {
        int id;
        PassHook draw;
        PassVersion version;
        PassDamage damage;
    };
    int AddPassHook(PassHook hook, PassVersion version = {}, PassDamage damage = {});
    void RemovePassHook(int id);
    [[nodiscard]] const std::vector<PassHookEntry>& passHooks() const { return hooks_; }

    // Every active camera, in ascending depth.
    [[nodiscard]] static std::vector<Camera*> All();
    void Awake() override;
    void OnDestroy() override;

  private:
    std::vector<PassHookEntry> hooks_;
};

class Light : public Component {
  public:
    // A directional light shining along the node's forward (+z) axis.
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f, 0.37f, 0.40f};
    bool shadows = true;
    float shadowStrength = 0.75f;  // 1: no light at all in the shadow, only ambient
    // The first active light.
    [[nodiscard]] static Light* Main();
    void Awake() override;
    void OnDestroy() override;
};

// What a pass hook may draw, in the camera's world space.
class RenderContext {
  public:
    virtual ~RenderContext() = default;
    [[nodiscard]] virtual const Camera& camera() const = 0;
    // Draws the batch over what is there, blended, without depth.
    virtual void DrawUI(const UIBatch& batch) = 0;
    // A mesh at its node's world matrix, lit like the 3D pass but without shadows, depth-tested;
    // clearDepthFirst gives it a depth of its own. Consecutive meshes that share a mesh and a
    // material draw together.
    virtual void DrawMesh(const MeshRenderer& renderer, bool clearDepthFirst) = 0;
};

}  // namespace eng
