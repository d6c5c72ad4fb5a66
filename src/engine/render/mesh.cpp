#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/gpu.h"

namespace eng {

std::uint64_t Mesh::NewVersion() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

Mesh::~Mesh() {
    if (context != gpu::Context() || !vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

void Mesh::UpdateBounds() const {
    if (boundsVersion_ == version_) return;
    boundsVersion_ = version_;
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0f);
        return;
    }
    boundsMin_ = boundsMax_ = vertices.front().position;
    for (const auto& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

glm::vec3 Mesh::boundsMin() const {
    UpdateBounds();
    return boundsMin_;
}

glm::vec3 Mesh::boundsMax() const {
    UpdateBounds();
    return boundsMax_;
}

namespace {

// One face of a box, seen from outside: right and up span it, right x up points inwards, so that
// counter-clockwise triangles face out in this left-handed space.
struct Face {
    glm::vec3 out, right, up;
};

constexpr std::array<Face, 6> kFaces{{
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},   // front, facing the viewer who looks along +z
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},   // back
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},    // right
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  // left
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // top
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},  // bottom
}};

// Grid steps across a face from -1 to 1 of the half size: the bevel's steps at even angles, then
// the flat middle.
std::vector<float> Steps(float half, float radius, int segments) {
    std::vector<float> s;
    const float inner = half - radius;
    if (segments <= 0 || radius <= 0) return {-half, half};
    // On a face the bevel covers the quarter turn's first 45 degrees; the neighbour face the rest.
    for (int i = segments; i >= 1; --i) {
        const float angle = glm::radians(45.0f) * static_cast<float>(i) / static_cast<float>(segments);
        s.push_back(-inner - radius * std::tan(angle));
    }
    s.push_back(-inner);
    s.push_back(inner);
    for (int i = 1; i <= segments; ++i) {
        const float angle = glm::radians(45.0f) * static_cast<float>(i) / static_cast<float>(segments);
        s.push_back(inner + radius * std::tan(angle));
    }
    return s;
}

void AddFace(Mesh& m, const Face& f, const glm::vec3& half, float radius, int segments) {
    const float hr = glm::dot(glm::abs(f.right), half);
    const float hu = glm::dot(glm::abs(f.up), half);
    const float ho = glm::dot(glm::abs(f.out), half);
    const auto su = Steps(hr, radius, segments);
    const auto sv = Steps(hu, radius, segments);
    const glm::vec3 inner = glm::max(half - glm::vec3(radius), glm::vec3(0.0f));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (float v : sv) {
        for (float u : su) {
            // A point of the face of the cube (inner box plus radius), pushed onto the rounded
            // surface: the nearest point of the inner box, plus radius along the way out of it.
            const glm::vec3 p = f.right * u + f.up * v + f.out * ho;
            Vertex vx;
            if (radius > 0) {
                const glm::vec3 core = glm::clamp(p, -inner, inner);
                vx.normal = glm::normalize(p - core);
                vx.position = core + vx.normal * radius;
            } else {
                vx.normal = f.out;
                vx.position = p;
            }
            vx.uv = {0.5f + u / (2 * hr), 0.5f - v / (2 * hu)};
            m.vertices.push_back(vx);
        }
    }
    const auto nu = static_cast<std::uint32_t>(su.size());
    const auto nv = static_cast<std::uint32_t>(sv.size());
    for (std::uint32_t j = 0; j + 1 < nv; ++j) {
        for (std::uint32_t i = 0; i + 1 < nu; ++i) {
            const std::uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
    return RoundedBox(size, 0.0f, 0);
}

std::shared_ptr<Mesh> Mesh::Quad(const glm::vec2& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    AddFace(*m, kFaces[0], glm::vec3(size * 0.5f, 0.0f), 0.0f, 0);
    return m;
}

std::shared_ptr<Mesh> Mesh::RoundedBox(const glm::vec3& size, float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = radius > 0 ? "RoundedBox" : "Box";
    const glm::vec3 half = glm::abs(size) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::clamp(segments, 0, 16);
    for (const Face& f : kFaces) AddFace(*m, f, half, radius, segments);
    return m;
}

}  // namespace eng
