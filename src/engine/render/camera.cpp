/*
 * Turns points between window pixels and world space for a camera, and keeps the lists of cameras,
 * lights and mesh renderers. Components enter their list in Awake and leave it in OnDestroy. The
 * conversions share PixelRect and the view and projection matrices, so they agree on viewport and
 * aspect.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/node.h"
#include "engine/render/display.h"
#include "engine/render/mesh.h"

namespace eng {

namespace {

// The lists hold plain pointers and own nothing; OnDestroy must take a component out or its
// pointer would dangle.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> all;
    return all;
}
std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> all;
    return all;
}

// The camera's part of the screen in pixels: left, top (from the top of the screen), width, height.
glm::vec4 PixelRect(const Camera& c) {
    // The viewport counts from the bottom, pixels from the top: on an 800x600 display, (0.5, 0,
    // 0.5, 0.5) gives left 400, top 300, size 400x300. The minimum of one pixel keeps later
    // divisions by width and height off zero.
    const auto w = static_cast<float>(Display::Width());
    const auto h = static_cast<float>(Display::Height());
    const glm::vec4& v = c.viewport;
    return {v.x * w, (1.0f - v.y - v.w) * h, std::max(v.z * w, 1.0f), std::max(v.w * h, 1.0f)};
}

}  // namespace

glm::mat4 Camera::ViewMatrix() const {
    // The node's pose without its scale: the camera looks along its +z, y up, x right.
    const Node* n = node();
    if (!n) return glm::mat4(1.0f);
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), n->position()) * glm::mat4_cast(n->rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const glm::vec4 r = PixelRect(*this);
    const float aspect = r.z / r.w;
    if (projection == Projection::Orthographic) {
        // Size 5 at an aspect of 2 spans 10 units to each side and 5 up and down.
        const float hh = orthographicSize, hw = orthographicSize * aspect;
        return glm::orthoLH_NO(-hw, hw, -hh, hh, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::vec4 r = PixelRect(*this);
    // Maps the rectangle to -1..1 and turns y upwards: its top left pixel corner becomes (-1, 1),
    // its centre (0, 0).
    const glm::vec2 ndc{(screen.x - r.x) / r.z * 2.0f - 1.0f, 1.0f - (screen.y - r.y) / r.w * 2.0f};
    const glm::mat4 inv = glm::inverse(ViewProjection());
    // Depths -1 and 1 are the near and far planes of the NO projections, so the ray starts on the
    // near plane, not at the camera.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const glm::vec4 r = PixelRect(*this);
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective, w is zero for a point level with the camera; it then lands at the
    // rectangle's centre. Behind the camera the returned z is negative.
    const glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0.0f);
    return {r.x + (ndc.x + 1.0f) * 0.5f * r.z, r.y + (1.0f - ndc.y) * 0.5f * r.w, view.z};
}

glm::vec3 Camera::ScreenToWorld(const glm::vec3& screen) const {
    const glm::vec4 r = PixelRect(*this);
    const glm::vec2 ndc{(screen.x - r.x) / r.z * 2.0f - 1.0f, 1.0f - (screen.y - r.y) / r.w * 2.0f};
    const glm::mat4 proj = ProjectionMatrix();
    // Projecting a point straight ahead at that distance gives the depth value to undo, in either
    // projection, as depth does not depend on x or y.
    const glm::vec4 depth = proj * glm::vec4(0.0f, 0.0f, screen.z, 1.0f);
    const glm::vec4 p = glm::inverse(proj * ViewMatrix()) * glm::vec4(ndc, depth.z / depth.w, 1.0f);
    return glm::vec3(p) / p.w;
}

int Camera::AddPassHook(PassHook hook, PassVersion version, PassDamage damage) {
    // One counter serves all cameras, so ids start at 1 and do not repeat between them.
    static int next = 0;
    hooks_.push_back({++next, std::move(hook), std::move(version), std::move(damage)});
    return next;
}

void Camera::RemovePassHook(int id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.id == id; });
}

std::vector<Camera*> Camera::All() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras()) {
        if (c->isActiveAndEnabled()) out.push_back(c);
    }
    // Stable, so cameras of equal depth keep the order in which they awoke.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Awake() {
    Cameras().push_back(this);
}

void Camera::OnDestroy() {
    std::erase(Cameras(), this);
}

Light* Light::Main() {
    for (Light* l : Lights()) {
        if (l->isActiveAndEnabled()) return l;
    }
    return nullptr;
}

void Light::Awake() {
    Lights().push_back(this);
}

void Light::OnDestroy() {
    std::erase(Lights(), this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    // The live list, inactive renderers included, unlike Camera::All; it changes as renderers
    // awake and are destroyed.
    return Renderers();
}

void MeshRenderer::Awake() {
    Renderers().push_back(this);
}

void MeshRenderer::OnDestroy() {
    std::erase(Renderers(), this);
}

}  // namespace eng
