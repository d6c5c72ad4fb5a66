#pragma once
// Meshes, materials and the component that draws a mesh with a material.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace eng {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

class Mesh {
  public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    // Call after changing vertices or indices.
    void MarkChanged() { version_ = NewVersion(); }
    // Moves with every change; no two meshes of the run share one, so that a mesh made where a
    // freed one lay is not taken for it.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    [[nodiscard]] glm::vec3 boundsMin() const;
    [[nodiscard]] glm::vec3 boundsMax() const;
    // GPU buffers, made on first draw; render code only. context names the drawing context they
    // belong to, so that buffers of a closed display are made again rather than reused.
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::uint64_t uploaded = 0;
    std::uint64_t context = 0;
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    // Shapes that tests and simple art use.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    static std::shared_ptr<Mesh> Quad(const glm::vec2& size);  // in the x-y plane, facing -z
    // A box with rounded edges and smooth normals: radius is the bevel, segments its steps per
    // quarter turn. Texture coordinates run over each face, (0, 0) at its top left seen from outside.
    static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments);

  private:
    void UpdateBounds() const;
    static std::uint64_t NewVersion();
    std::uint64_t version_ = NewVersion();
    mutable std::uint64_t boundsVersion_ = 0;
    mutable glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

class Material {
  public:
    enum class Shading { Lit, Unlit, Transparent };
    std::string name;
    Shading shading = Shading::Lit;
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> texture;  // multiplied with color; none: white
    float specular = 0.3f;             // strength of the highlight
    float shininess = 32.0f;
    glm::vec3 emission{0.0f};
    // Draw order within a camera: higher later. Transparent materials draw after opaque ones.
    int queue = 0;
};

// Renderers that share a mesh and a material draw together in one instanced call, each with its own
// world matrix and colour.
class MeshRenderer : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // the shared material; several renderers may hold one
    glm::vec4 color{1.0f};               // this renderer's tint, multiplied with the material's
    bool castShadow = true;
    // A simpler shape that casts this renderer's shadow in its place (a plain box for a bevelled
    // one); none: the mesh itself.
    std::shared_ptr<Mesh> shadowMesh;
    // Set by the widget system for meshes inside a widget panel: cameras skip them in the 3D pass
    // and the panel draws them at its depth.
    bool drawnByPanel = false;

    // Every renderer whose node has been active, in creation order; the drawing filters the rest.
    [[nodiscard]] static const std::vector<MeshRenderer*>& All();
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace eng
