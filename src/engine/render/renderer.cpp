#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/fold.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/resources.h"
#include "engine/render/camera.h"
#include "engine/render/gpu.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng::renderer {

namespace {

// Shadow map side in texels. The map covers only the casters seen from the light, so this is
// enough for soft contact shadows of small objects on a table; a finer map costs fill each frame.
constexpr int kShadowMapSize = 1024;
// Receivers look up the map a little way out along their normal, in shadow texels, so that lit
// faces do not shadow themselves.
constexpr float kNormalBiasTexels = 1.5f;
constexpr float kShadowMargin = 0.25f;  // world units around the casters
// How far from a caster's place in the shadow map its change can reach a receiver's shading, in
// texels: the normal bias, the filter's taps and the texels each compares, and one to spare.
constexpr float kShadowReachTexels = kNormalBiasTexels + 2.0f + 1.0f;
// A changed part of the frame is drawn this many pixels wider on each side, so that the edges of
// what changed, antialiased over the pixels they cross, are drawn whole.
constexpr int kRegionPadding = 2;
// Parts drawn again since the frame was last copied to the window that are kept apart at most.
constexpr std::size_t kMaxUnshownParts = 32;
// Changed parts closer than this are drawn as one: every part draws each camera's meshes again,
// so a few more pixels cost less than another part.
constexpr int kRegionJoin = 24;
// More changed parts than this are drawn as the one rectangle around them all.
constexpr std::size_t kMaxRegions = 4;
// When the changed parts cover more than this share of the frame, the whole frame is drawn.
constexpr double kMaxRegionShare = 0.5;
// Mesh attribute locations; 4 to 7 hold the instance's model matrix columns, 8 its colour.
constexpr GLuint kPosition = 0, kNormal = 1, kUV = 2, kColor = 3, kModel = 4, kTint = 8;
// The frame's depth target keeps stencil beside depth, which nothing uses. Cleared together, they
// are filled whole; depth alone is written around the stencil bits of every sample.
constexpr GLbitfield kClearDepth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

const char* kMeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of a rotation times a scale, without inverting: divide by the
    // squared scale of each axis.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-12))));
    vWorld = world.xyz;
    vNormal = n;
    vUV = aUV;
    vColor = aColor * aTint;
    vShadow = uLightViewProj * vec4(world.xyz + n * uNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Built in variants (kTextured, kLit, kShadowed): whether the material has a picture, is lit,
// and looks up the shadow map. The software rasterizer runs both sides of every branch, so a
// choice left to a uniform would pay for the picture and the sixteen shadow taps on every
// fragment.
const char* kMeshFS = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uEye;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uEmission;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 oColor;

float Lightness() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps: each compares the four nearest texels, so sixteen in all.
    vec2 d = uShadowTexel * 0.9;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z));
    return 1.0 - uShadowStrength * (1.0 - s * 0.25);
}

void main() {
    vec4 straight = uColor * vColor;
    vec4 c = vec4(straight.rgb * straight.a, straight.a);
#ifdef TEXTURED
    c *= texture(uTexture, vUV);
#endif
#ifndef LIT
    oColor = vec4(c.rgb + uEmission * c.a, c.a);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 v = uEye.w > 0.5 ? normalize(uEye.xyz - vWorld) : -uEye.xyz;
    float diffuse = max(dot(n, l), 0.0);
#ifdef SHADOWED
    float lit = diffuse > 0.0 ? Lightness() : 1.0;
#else
    float lit = 1.0;
#endif
    float highlight = diffuse > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), uShininess) * uSpecular : 0.0;
    vec3 rgb = c.rgb * (uAmbient + uLightColor * diffuse * lit) + uLightColor * highlight * lit * c.a;
    oColor = vec4(rgb + uEmission * c.a, c.a);
#endif
}
)";

const char* kDepthVS = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* kDepthFS = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* kUIVS = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec2 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPosition.xy;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Colours leave premultiplied; a clip rectangle fades over its softness, so that panels with
// different clips differ only in uniforms. Built in variants (kColourTexture, kAlphaTexture,
// kClipped), for the same reason as the mesh program's: what the texture holds, and whether a
// clip applies at all.
const char* kUIFS = R"(
precision highp float;
in vec2 vUV;
in vec4 vColor;
in vec2 vWorld;
uniform sampler2D uTexture;
uniform vec4 uClipRect;
uniform vec2 uClipSoftness;
out vec4 oColor;
void main() {
    vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
#if defined(COLOUR_TEXTURE)
    c *= texture(uTexture, vUV);
#elif defined(ALPHA_TEXTURE)
    c *= texture(uTexture, vUV).r;
#endif
#ifdef CLIPPED
    {
        vec2 inside = min(vWorld - uClipRect.xy, uClipRect.zw - vWorld);
        vec2 f = vec2(uClipSoftness.x > 0.0 ? clamp(inside.x / uClipSoftness.x, 0.0, 1.0) : step(0.0, inside.x),
                      uClipSoftness.y > 0.0 ? clamp(inside.y / uClipSoftness.y, 0.0, 1.0) : step(0.0, inside.y));
        c *= f.x * f.y;
    }
#endif
    oColor = c;
}
)";

struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, lightViewProj, normalBias, color, texture, lightDir, lightColor, ambient, eye, specular,
        shininess, emission, shadowStrength, shadowTexel, shadowMap;
};
// The mesh program's variants: with a picture, lit, lit with the shadow map.
constexpr unsigned kTextured = 1, kLit = 2, kShadowed = 4, kMeshVariants = 8;
struct DepthProgram {
    GLuint id = 0;
    GLint lightViewProj;
};
struct UIProgram {
    GLuint id = 0;
    GLint viewProj, texture, clipRect, clipSoftness;
};
// The widget program's variants: untextured, a colour texture or an alpha one (a glyph atlas),
// each with or without a clip.
constexpr unsigned kColourTexture = 1, kAlphaTexture = 2, kClipped = 3, kUIVariants = 6;

struct Instance {
    glm::mat4 model;
    glm::vec4 color;
};

struct Item {
    const MeshRenderer* renderer;
    Mesh* mesh;
    Material* material;
    glm::mat4 model;
    float distance;  // along the camera's view, for sorting transparent meshes
};

struct Batch {
    Mesh* mesh;
    Material* material;
    std::size_t first, count;  // instances
};

// What the lit programs need to know of the light, for one camera.
struct Lighting {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{0.0f};
    glm::vec3 ambient{1.0f};
    bool shadow = false;
    float strength = 0;
    glm::mat4 lightViewProj{1.0f};
    float normalBias = 0;
};

// One drawable mesh as a frame drew it: what it was drawn from and the world box it covered.
struct DrawnMesh {
    const MeshRenderer* renderer;  // compared, never followed: it may be gone by the next frame
    std::uint64_t fold;
    DrawnBox box;
    int layer;
    bool byPanel;
    // As a shadow caster: its shape and place (0 when it casts none), and the world box of that shape.
    std::uint64_t casting;
    DrawnBox castBox;
};

// What a camera's mesh pass sets on whichever mesh program its materials pick.
struct Pass {
    glm::mat4 viewProj{1.0f};
    glm::vec4 eye{0.0f};
    Lighting lighting;
};

struct State {
    int samples = 1;
    // Unlit variants never look up the shadow map, so theirs are left unmade.
    std::array<MeshProgram, kMeshVariants> meshes;
    DepthProgram depth;
    std::array<UIProgram, kUIVariants> ui;
    Pass pass;
    const MeshProgram* meshBound = nullptr;  // of the pass's programs, the one in use
    GLuint instanceVbo = 0, uiVao = 0, uiVbo = 0;
    GLuint white = 0, noShadow = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // Frame target (multisampled when asked) and the resolved frame.
    GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int width = 0, height = 0;
    // What the frame in the target was drawn from: its cameras, light and meshes, with what every
    // pass hook that cannot say where it changed reports. A frame drawn from the same differs from
    // it only where the other hooks say.
    bool drawnValid = false;
    std::uint64_t drawnScene = 0;
    // The meshes of the frame in the target, by renderer, so that a frame where a few of them
    // changed is drawn again only around those.
    std::vector<DrawnMesh> drawnMeshes;
    // What changed in the resolved frame since it was last copied to the window: all of it, or
    // these parts (x, y, width, height from the bottom left).
    bool unshownWhole = true;
    std::vector<glm::ivec4> unshown;
    // The part of the frame being drawn again, x, y, width, height in pixels from the bottom left;
    // none while the whole frame is drawn.
    std::optional<glm::ivec4> region;
    // Set while drawing a region when the shadow map would have to change: the map darkens
    // receivers anywhere on the frame, so the whole frame is drawn instead.
    bool regionFailed = false;
    // What the shadow map holds: the light's view and the casters it was drawn from, so that a
    // frame whose casters did not change does not draw it again.
    bool shadowValid = false;
    std::uint64_t shadowKey = 0;
    glm::mat4 shadowViewProj{1.0f};
    // A camera's opaque meshes at rest, as the frame target held them right after it drew them:
    // colour, depth and stencil, with what they were drawn from. While a camera draws the same
    // opaque meshes the same way, its frames start from this copy and draw only what lies over
    // them (transparent meshes, pass hooks, later cameras). One camera holds it at a time.
    struct Kept {
        GLuint fbo = 0, color = 0, depth = 0;
        bool valid = false;
        std::uint64_t key = 0;
        // What the last whole frame's opaque meshes were drawn from: a copy is taken only of
        // what a frame drew twice running, so that a table in motion never pays for one.
        std::uint64_t seen = 0;
        // Whether a frame since the last release of unused resources drew from the copy or
        // could have, and the last whole frame too: a screen with no such camera (the hall after
        // the table) lets it go at the next release.
        bool used = false;
    } kept;
    // Set once a camera of the frame being drawn has taken the copy's place.
    bool keptClaimed = false;
    // Copies between targets of equal samples; null where the context has no such copy, and
    // then nothing is kept.
    CopyImage copyImage = nullptr;
    std::vector<Instance> instances;
    std::vector<Item> items;
    std::vector<Batch> batches;
};

State* S = nullptr;

void EnsureUploaded(Mesh& m) {
    if (m.context != gpu::Context()) {
        m.vao = m.vbo = m.ibo = 0;
        m.uploaded = 0;
        m.context = gpu::Context();
    }
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(kModel + i);
            glVertexAttribDivisor(kModel + i, 1);
        }
    } else {
        glBindVertexArray(m.vao);
    }
    if (m.uploaded != m.version()) {
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
                     GL_STATIC_DRAW);
        m.uploaded = m.version();
    }
}

// Points the mesh's instance attributes at instances [first, first + n) of the instance buffer.
void BindInstances(std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, S->instanceVbo);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

void UploadInstances(const std::vector<Instance>& v) {
    glBindBuffer(GL_ARRAY_BUFFER, S->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Instance)), v.data(),
                 GL_STREAM_DRAW);
}

void DrawInstanced(Mesh& mesh, std::size_t first, std::size_t count) {
    EnsureUploaded(mesh);
    BindInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    gpu::CountDraw(static_cast<std::int64_t>(mesh.indices.size() / 3 * count));
}

bool Drawable(const MeshRenderer* r) {
    return r->isActiveAndEnabled() && r->mesh && r->material && !r->mesh->indices.empty() &&
           !r->mesh->vertices.empty();
}

bool Transparent(const Material& m) {
    return m.shading == Material::Shading::Transparent;
}

// The six planes of a view-projection, inward, for sphere tests.
std::array<glm::vec4, 6> Planes(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool Visible(const std::array<glm::vec4, 6>& planes, const Mesh& mesh, const glm::mat4& model) {
    const glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
    const glm::vec3 c = glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float r = glm::length(hi - lo) * 0.5f * scale;
    for (const auto& p : planes) {
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

// Groups consecutive items of one mesh and material into batches and fills the instance list.
void MakeBatches(const std::vector<Item>& items, std::vector<Batch>& batches,
                 std::vector<Instance>& instances) {
    for (const Item& it : items) {
        if (batches.empty() || batches.back().mesh != it.mesh || batches.back().material != it.material) {
            batches.push_back({it.mesh, it.material, instances.size(), 0});
        }
        instances.push_back({it.model, it.renderer->color});
        ++batches.back().count;
    }
}

// Starts a camera's mesh pass: what every mesh program it uses needs of the camera and the light.
// The program itself is picked by each material (SetMaterial).
void UseMeshProgram(const glm::mat4& viewProj, const Camera& cam, const Lighting& L) {
    const Node* n = cam.node();
    S->pass.viewProj = viewProj;
    S->pass.eye = cam.projection == Camera::Projection::Perspective
                      ? glm::vec4(n ? n->position() : glm::vec3(0.0f), 1.0f)
                      : glm::vec4(n ? n->rotation() * glm::vec3(0, 0, 1) : glm::vec3(0, 0, 1), 0.0f);
    S->pass.lighting = L;
    S->meshBound = nullptr;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, L.shadow ? S->shadowMap : S->noShadow);
}

unsigned MeshVariantOf(const Material& m) {
    if (m.shading == Material::Shading::Unlit) return m.texture ? kTextured : 0;
    return (m.texture ? kTextured : 0) | kLit | (S->pass.lighting.shadow ? kShadowed : 0);
}

void BindMeshProgram(const MeshProgram& p) {
    if (S->meshBound == &p) return;
    S->meshBound = &p;
    const Lighting& L = S->pass.lighting;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(S->pass.viewProj));
    glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(L.lightViewProj));
    glUniform1f(p.normalBias, L.normalBias);
    glUniform3fv(p.lightDir, 1, glm::value_ptr(L.direction));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(L.color));
    glUniform3fv(p.ambient, 1, glm::value_ptr(L.ambient));
    glUniform4fv(p.eye, 1, glm::value_ptr(S->pass.eye));
    glUniform1f(p.shadowStrength, L.strength);
    glUniform2f(p.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
}

void SetMaterial(const Material& m) {
    const MeshProgram& p = S->meshes[MeshVariantOf(m)];
    BindMeshProgram(p);
    glUniform4fv(p.color, 1, glm::value_ptr(m.color));
    glUniform1f(p.specular, m.specular);
    glUniform1f(p.shininess, std::max(m.shininess, 1.0f));
    glUniform3fv(p.emission, 1, glm::value_ptr(m.emission));
    if (m.texture) {
        m.texture->Bind(0);
    } else {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, S->white);
    }
    if (Transparent(m)) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void DrawBatches(std::vector<Batch>::const_iterator first, std::vector<Batch>::const_iterator last) {
    const Material* bound = nullptr;
    for (; first != last; ++first) {
        const Batch& b = *first;
        if (b.material != bound) {
            SetMaterial(*b.material);
            bound = b.material;
        }
        DrawInstanced(*b.mesh, b.first, b.count);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void AddMaterial(Fold& f, const Material* m) {
    f.Add(static_cast<const void*>(m));
    if (!m) return;
    f.Add(m->shading);
    f.Add(m->color);
    f.Add(m->specular);
    f.Add(m->shininess);
    f.Add(m->emission);
    f.Add(m->queue);
    f.Add(static_cast<const void*>(m->texture.get()));
    if (m->texture) {
        f.Add(m->texture->version());
        f.Add(m->texture->linear);
        f.Add(m->texture->mipmaps);
    }
}

void AddMesh(Fold& f, const Mesh* m) {
    f.Add(static_cast<const void*>(m));
    if (m) f.Add(m->version());
}

// A camera's own settings: what it sees and how.
void AddCamera(Fold& f, const Camera& c) {
    f.Add(static_cast<const void*>(&c));
    f.Add(c.node()->localToWorld());
    f.Add(c.projection);
    f.Add(c.fieldOfView);
    f.Add(c.orthographicSize);
    f.Add(c.nearPlane);
    f.Add(c.farPlane);
    f.Add(c.cullingMask);
    f.Add(c.clearColor);
    f.Add(c.clearDepth);
    f.Add(c.shadows);
    f.Add(c.background);
    f.Add(c.viewport);
    AddMaterial(f, c.replacement.get());
}

// The main light: it shades every lit pixel, so a change of it is a change of the whole frame.
void AddLight(Fold& f) {
    const Light* l = Light::Main();
    f.Add(static_cast<const void*>(l));
    if (!l) return;
    f.Add(l->node()->localToWorld());
    f.Add(l->color);
    f.Add(l->intensity);
    f.Add(l->ambient);
    f.Add(l->shadows);
    f.Add(l->shadowStrength);
}

// The shape a mesh casts its shadow with.
Mesh* CastShape(const MeshRenderer& r) {
    return r.shadowMesh && !r.shadowMesh->indices.empty() ? r.shadowMesh.get() : r.mesh.get();
}

// One drawable mesh with its place, tint, material and texture.
std::uint64_t MeshFold(const MeshRenderer* r) {
    Fold f;
    f.Add(static_cast<const void*>(r));
    f.Add(r->node()->localToWorld());
    f.Add(r->node()->layer());
    AddMesh(f, r->mesh.get());
    AddMaterial(f, r->material.get());
    f.Add(r->color);
    f.Add(r->castShadow);
    AddMesh(f, r->shadowMesh.get());
    f.Add(r->drawnByPanel);
    return f.value();
}

// Every drawable mesh: all that the cameras' mesh passes and the shadow map are drawn from,
// beside the light and the cameras.
std::uint64_t WorldFold() {
    Fold f;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (Drawable(r)) f.Add(MeshFold(r));
    }
    return f.value();
}

// The world box around a box of a mesh's own space placed by a model matrix.
DrawnBox WorldBox(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& model) {
    DrawnBox b;
    for (int i = 0; i < 8; ++i) {
        b.Add(glm::vec3(model *
                        glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f)));
    }
    return b;
}

// The drawable meshes as a frame would draw them now, in the order of their renderers.
std::vector<DrawnMesh> GatherMeshes() {
    std::vector<DrawnMesh> out;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!Drawable(r)) continue;
        const glm::mat4& model = r->node()->localToWorld();
        DrawnMesh m{r,
                    MeshFold(r),
                    WorldBox(r->mesh->boundsMin(), r->mesh->boundsMax(), model),
                    r->node()->layer(),
                    r->drawnByPanel,
                    0,
                    {}};
        // The casters as the shadow map takes them (FitShadow).
        if (r->castShadow && !r->drawnByPanel && !Transparent(*r->material)) {
            const Mesh* shape = CastShape(*r);
            Fold f;
            f.Add(static_cast<const void*>(r));
            f.Add(model);
            AddMesh(f, shape);
            f.Add(r->node()->layer());
            m.casting = f.value() | 1;  // never 0
            m.castBox = WorldBox(shape->boundsMin(), shape->boundsMax(), model);
        }
        out.push_back(m);
    }
    std::sort(out.begin(), out.end(),
              [](const DrawnMesh& a, const DrawnMesh& b) { return std::less<>()(a.renderer, b.renderer); });
    return out;
}

// What a frame is drawn from, in three parts: the hooks that can say where they changed, the
// meshes, which can too, and all the rest (the scene).
struct Parts {
    std::uint64_t scene = 0, hooks = 0, world = 0;
};

Parts Measure(int width, int height) {
    // A hook that cannot say what it draws counts as new every time.
    static std::uint64_t unknown = 0;
    Parts parts;
    parts.world = WorldFold();
    Fold scene, hooks;
    scene.Add(width);
    scene.Add(height);
    for (const Camera* c : Camera::All()) {
        AddCamera(scene, *c);
        for (const auto& h : c->passHooks()) {
            scene.Add(h.id);
            if (h.version && h.damage) {
                hooks.Add(h.version());
            } else {
                scene.Add(h.version ? h.version() : ++unknown);
            }
        }
    }
    AddLight(scene);
    parts.scene = scene.value();
    parts.hooks = hooks.value();
    return parts;
}

// The light's view fitted around the casters, and what the shadow map drawn from it holds.
struct ShadowFit {
    std::vector<Item> casters;
    glm::mat4 lightViewProj{1.0f};
    float normalBias = 0;
    // The casters with their places and shapes, and the light's view: the same number, the same map.
    std::uint64_t key = 0;
};

// Fits the light's view around the casters (receivers only stretch its depth). False when
// nothing casts.
bool FitShadow(const Camera& cam, const Light& light, const std::vector<Item>& receivers, ShadowFit& fit) {
    const glm::mat4 lightView = glm::inverse(glm::mat4_cast(light.node()->rotation()));
    std::vector<Item> casters;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!r->castShadow || r->drawnByPanel || !Drawable(r) || Transparent(*r->material)) continue;
        if (!(cam.cullingMask & Layers::Mask(r->node()->layer()))) continue;
        const glm::mat4& model = r->node()->localToWorld();
        Mesh* shape = CastShape(*r);
        const glm::vec3 a = shape->boundsMin(), b = shape->boundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
            const glm::vec3 p = glm::vec3(lightView * model * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        casters.push_back({r, shape, r->material.get(), model, 0});
    }
    if (casters.empty()) return false;
    Fold key;
    float farZ = hi.z;
    for (const Item& it : receivers) {
        const glm::vec3 a = it.mesh->boundsMin(), b = it.mesh->boundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
            farZ = std::max(farZ, (lightView * it.model * glm::vec4(corner, 1.0f)).z);
        }
    }
    // A square of whole units whose centre sits on a texel, so that the shadows of still objects
    // keep still while others move.
    const float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 2 * kShadowMargin);
    const float texel = side / kShadowMapSize;
    glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
    centre = glm::floor(centre / texel) * texel;
    const glm::mat4 proj = glm::orthoLH_NO(centre.x - side / 2, centre.x + side / 2, centre.y - side / 2,
                                           centre.y + side / 2, lo.z - kShadowMargin, farZ + kShadowMargin);
    fit.lightViewProj = proj * lightView;
    fit.normalBias = texel * kNormalBiasTexels;
    key.Add(fit.lightViewProj);
    for (const Item& it : casters) {
        key.Add(static_cast<const void*>(it.renderer));
        key.Add(it.model);
        AddMesh(key, it.mesh);
    }
    fit.key = key.value();
    fit.casters = std::move(casters);
    return true;
}

// Draws the casters' depth into the shadow map from the fitted light's view.
void DrawShadowMap(ShadowFit& fit) {
    auto& casters = fit.casters;
    std::sort(casters.begin(), casters.end(), [](const Item& x, const Item& y) { return x.mesh < y.mesh; });
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    for (const Item& it : casters) {
        if (batches.empty() || batches.back().mesh != it.mesh)
            batches.push_back({it.mesh, nullptr, instances.size(), 0});
        instances.push_back({it.model, glm::vec4(1.0f)});
        ++batches.back().count;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, S->shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    glUseProgram(S->depth.id);
    glUniformMatrix4fv(S->depth.lightViewProj, 1, GL_FALSE, glm::value_ptr(fit.lightViewProj));
    UploadInstances(instances);
    for (const Batch& b : batches) DrawInstanced(*b.mesh, b.first, b.count);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The camera's part of the frame: x, y, width, height in pixels from the bottom left.
glm::ivec4 PixelViewport(const Camera& cam, int width, int height) {
    const glm::vec4& v = cam.viewport;
    const int x = static_cast<int>(std::lround(v.x * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(v.y * static_cast<float>(height)));
    const int w = std::max(1, static_cast<int>(std::lround(v.z * static_cast<float>(width))));
    const int h = std::max(1, static_cast<int>(std::lround(v.w * static_cast<float>(height))));
    return {x, y, w, h};
}

// The pixels a world box covers through a camera (x0, y0, x1, y1 from the bottom left), widened by
// pad on each side and clipped to the frame. False when part of the box lies behind the camera,
// where no rectangle holds it; an empty rectangle when all of it does.
bool ScreenRect(const glm::mat4& viewProj, const glm::ivec4& viewport, int width, int height,
                const DrawnBox& b, int pad, glm::ivec4& out) {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    int behind = 0;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p = viewProj * glm::vec4(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                                                 i & 4 ? b.max.z : b.min.z, 1.0f);
        if (p.w <= 1e-6f) {
            ++behind;
            continue;
        }
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    if (behind == 8) {
        out = {0, 0, 0, 0};
        return true;
    }
    if (behind > 0) return false;
    const auto px = [](float ndc, int origin, int size) {
        return static_cast<float>(origin) +
               (std::clamp(ndc, -1.0f, 1.0f) + 1.0f) * 0.5f * static_cast<float>(size);
    };
    out = {std::max(0, static_cast<int>(std::floor(px(lo.x, viewport.x, viewport.z))) - pad),
           std::max(0, static_cast<int>(std::floor(px(lo.y, viewport.y, viewport.w))) - pad),
           std::min(width, static_cast<int>(std::ceil(px(hi.x, viewport.x, viewport.z))) + pad),
           std::min(height, static_cast<int>(std::ceil(px(hi.y, viewport.y, viewport.w))) + pad)};
    return true;
}

// Whether what covers a world box through a camera may reach the part of the frame being drawn
// again (always, while the whole frame is drawn).
bool MeetsRegion(const glm::mat4& viewProj, const glm::ivec4& viewport, int width, int height,
                 const DrawnBox& b) {
    if (!S->region || b.Empty()) return true;
    glm::ivec4 p;
    if (!ScreenRect(viewProj, viewport, width, height, b, 1, p)) return true;
    const glm::ivec4& r = *S->region;
    return p.x < r.x + r.z && p.z > r.x && p.y < r.y + r.w && p.w > r.y;
}

// Where a camera may draw: its viewport, within the part of the frame being drawn again.
glm::ivec4 ScissorOf(const glm::ivec4& viewport) {
    if (!S->region) return viewport;
    const glm::ivec4& r = *S->region;
    const int x0 = std::max(viewport.x, r.x), y0 = std::max(viewport.y, r.y);
    const int x1 = std::min(viewport.x + viewport.z, r.x + r.z),
              y1 = std::min(viewport.y + viewport.w, r.y + r.w);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void SetViewport(const Camera& cam, int width, int height) {
    const glm::ivec4 v = PixelViewport(cam, width, height);
    glViewport(v.x, v.y, v.z, v.w);
    const glm::ivec4 s = ScissorOf(v);
    glScissor(s.x, s.y, s.z, s.w);
    glEnable(GL_SCISSOR_TEST);
}

// What a camera's opaque batches are drawn from: the camera, the frame's size, the light and
// shadow map, and each batch with its material, mesh and instances, in drawing order. The same
// number, the same pixels under them.
std::uint64_t OpaqueKey(const Camera& cam, const Lighting& L, int width, int height, std::size_t opaque) {
    Fold f;
    f.Add(width);
    f.Add(height);
    f.Add(S->samples);
    AddCamera(f, cam);
    f.Add(L.direction);
    f.Add(L.color);
    f.Add(L.ambient);
    f.Add(L.shadow);
    f.Add(L.strength);
    if (L.shadow) {
        f.Add(L.lightViewProj);
        f.Add(L.normalBias);
        f.Add(S->shadowKey);
    }
    for (std::size_t n = 0; n < opaque; ++n) {
        const Batch& b = S->batches[n];
        AddMaterial(f, b.material);
        AddMesh(f, b.mesh);
        f.Add(b.count);
        for (std::size_t i = b.first; i < b.first + b.count; ++i) {
            f.Add(S->instances[i].model);
            f.Add(S->instances[i].color);
        }
    }
    return f.value();
}

void FreeKept() {
    auto& k = S->kept;
    if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
    if (k.color) glDeleteRenderbuffers(1, &k.color);
    if (k.depth) glDeleteRenderbuffers(1, &k.depth);
    k = {};
}

// The copy's storage, shaped as the frame target.
bool MakeKept() {
    auto& k = S->kept;
    if (k.fbo) return true;
    const int samples = S->samples > 1 ? S->samples : 0;
    glGenFramebuffers(1, &k.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glGenRenderbuffers(1, &k.color);
    glBindRenderbuffer(GL_RENDERBUFFER, k.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, S->width, S->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, k.color);
    glGenRenderbuffers(1, &k.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, k.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, S->width, S->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, k.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, S->frameFbo);
    if (!complete) {
        Log::Warning("renderer.MakeKept: the {}x{} copy of the opaque meshes is incomplete; drawn each time",
                     S->width, S->height);
        FreeKept();
        S->copyImage = nullptr;
    }
    return complete;
}

// Copies a rectangle (x, y, width, height from the bottom left) of colour, depth and stencil
// from the frame target into the copy (take) or back. Sample for sample: a copy, not a resolve.
void CopyKept(bool take, const glm::ivec4& part) {
    // A viewport rounded at an odd size may reach a pixel past the frame; the copy stays inside it.
    const int x0 = std::max(part.x, 0), y0 = std::max(part.y, 0);
    const glm::ivec4 r{x0, y0, std::min(part.x + part.z, S->width) - x0,
                       std::min(part.y + part.w, S->height) - y0};
    if (r.z <= 0 || r.w <= 0) return;
    // An error left by earlier calls is theirs, not the copy's: it must not turn the copy off.
    for (int i = 0; take && i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (take && !MakeKept()) return;
    auto& k = S->kept;
    const GLuint color[2] = {S->frameColor, k.color}, depth[2] = {S->frameDepth, k.depth};
    const int from = take ? 0 : 1, to = 1 - from;
    S->copyImage(color[from], GL_RENDERBUFFER, 0, r.x, r.y, 0, color[to], GL_RENDERBUFFER, 0, r.x, r.y, 0,
                 r.z, r.w, 1);
    S->copyImage(depth[from], GL_RENDERBUFFER, 0, r.x, r.y, 0, depth[to], GL_RENDERBUFFER, 0, r.x, r.y, 0,
                 r.z, r.w, 1);
    if (!take) return;
    // A context that names the copy but cannot make it for these targets: nothing is kept.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        Log::Warning(
            "renderer.CopyKept: the copy of the opaque meshes failed (GL error {:#x}); drawn each time", e);
        FreeKept();
        S->copyImage = nullptr;
        return;
    }
    k.valid = true;
}

// The copy goes back at a release when no frame since the one before could start from it. The
// later rounds of one release (while other caches let go) are no release of their own.
[[maybe_unused]] const int kKeptReleaser = Resources::AddReleaser("copies of meshes at rest", [] {
    static std::uint64_t looked = 0;
    if (!S || Resources::Releases() == looked) return std::size_t{0};
    looked = Resources::Releases();
    const bool drop = S->kept.fbo != 0 && !S->kept.used;
    S->kept.used = false;
    if (!drop) return std::size_t{0};
    FreeKept();
    return std::size_t{1};
});

class PassContext final : public RenderContext {
  public:
    PassContext(const Camera& cam, const Lighting& lighting, int width, int height)
        : cam_(cam), lighting_(lighting), width_(width), height_(height) {
        lighting_.shadow = false;
    }
    ~PassContext() override { Flush(); }
    PassContext(const PassContext&) = delete;
    PassContext& operator=(const PassContext&) = delete;

    [[nodiscard]] const Camera& camera() const override { return cam_; }

    void DrawUI(const UIBatch& batch) override {
        Flush();
        if (batch.vertices.size() < 3) return;
        if (!MeetsRegion(cam_.ViewProjection(), PixelViewport(cam_, width_, height_), width_, height_,
                         batch.box)) {
            if (batch.texture) batch.texture->Shown();
            return;
        }
        const unsigned variant = (batch.texture ? (batch.alphaTexture ? kAlphaTexture : kColourTexture) : 0) +
                                 (batch.clip ? kClipped : 0);
        const UIProgram& p = S->ui[variant];
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(cam_.ViewProjection()));
        glUniform1i(p.texture, 0);
        glUniform4fv(p.clipRect, 1, glm::value_ptr(batch.clipRect));
        glUniform2fv(p.clipSoftness, 1, glm::value_ptr(batch.clipSoftness));
        if (batch.texture) {
            batch.texture->Bind(0);
        } else {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, S->white);
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBindVertexArray(S->uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, S->uiVbo);
        const std::size_t n = batch.vertices.size() / 3 * 3;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(UIVertex)), batch.vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(n));
        gpu::CountDraw(static_cast<std::int64_t>(n / 3));
        glDisable(GL_BLEND);
    }

    void DrawMesh(const MeshRenderer& r, bool clearDepthFirst) override {
        if (!r.node() || !r.mesh || !r.material || r.mesh->indices.empty()) return;
        if (clearDepthFirst) {
            Flush();
            glDepthMask(GL_TRUE);
            glClear(kClearDepth);
        }
        if (!pending_.empty() && (mesh_ != r.mesh.get() || material_ != r.material.get())) Flush();
        mesh_ = r.mesh.get();
        material_ = r.material.get();
        pending_.push_back({r.node()->localToWorld(), r.color});
    }

  private:
    void Flush() {
        if (pending_.empty()) return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        UseMeshProgram(cam_.ViewProjection(), cam_, lighting_);
        SetMaterial(*material_);
        UploadInstances(pending_);
        DrawInstanced(*mesh_, 0, pending_.size());
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        pending_.clear();
    }

    const Camera& cam_;
    Lighting lighting_;
    int width_, height_;
    Mesh* mesh_ = nullptr;
    Material* material_ = nullptr;
    std::vector<Instance> pending_;
};

void DrawCamera(Camera& cam, int width, int height) {
    const glm::ivec4 scissor = ScissorOf(PixelViewport(cam, width, height));
    if (scissor.z <= 0 || scissor.w <= 0) return;  // nothing of it is drawn again
    const glm::mat4 view = cam.ViewMatrix();
    const glm::mat4 viewProj = cam.ProjectionMatrix() * view;
    const auto planes = Planes(viewProj);
    auto& items = S->items;
    items.clear();
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (r->drawnByPanel || !Drawable(r)) continue;
        if (!(cam.cullingMask & Layers::Mask(r->node()->layer()))) continue;
        const glm::mat4& model = r->node()->localToWorld();
        if (!Visible(planes, *r->mesh, model)) continue;
        Material* material = cam.replacement ? cam.replacement.get() : r->material.get();
        items.push_back({r, r->mesh.get(), material, model, (view * model[3]).z});
    }
    // Opaque first, by queue, then grouped by material and mesh for instancing; transparent ones
    // after, by queue, far to near.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const bool ta = Transparent(*a.material), tb = Transparent(*b.material);
        if (ta != tb) return tb;
        if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
        if (ta) return a.distance > b.distance;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });

    Lighting L;
    const Light* light = Light::Main();
    if (light) {
        L.direction = glm::normalize(light->node()->rotation() * glm::vec3(0, 0, 1));
        L.color = light->color * light->intensity;
        L.ambient = light->ambient;
        L.strength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        ShadowFit fit;
        if (light->shadows && cam.shadows && !items.empty() && FitShadow(cam, *light, items, fit)) {
            // The same casters seen the same way as when the map was drawn last: it still holds
            // what this camera needs.
            if (!S->shadowValid || S->shadowKey != fit.key) {
                // A part drawn again was widened to wherever the casters that changed shade
                // (ChangedRegions), as seen through the light's view the map was drawn with; a
                // view fitted anew moves every shadow.
                if (S->region && (!S->shadowValid || fit.lightViewProj != S->shadowViewProj)) {
                    S->regionFailed = true;
                    return;
                }
                DrawShadowMap(fit);
                S->shadowValid = true;
                S->shadowKey = fit.key;
                S->shadowViewProj = fit.lightViewProj;
            }
            L.shadow = true;
            L.lightViewProj = fit.lightViewProj;
            L.normalBias = fit.normalBias;
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, S->frameFbo);
    SetViewport(cam, width, height);
    auto& batches = S->batches;
    auto& instances = S->instances;
    batches.clear();
    instances.clear();
    std::size_t opaque = 0;
    if (!items.empty()) {
        MakeBatches(items, batches, instances);
        // Opaque batches of one queue near to far, so that depth testing spares the shading of
        // what lies behind them (the felt behind the tiles).
        const auto opaqueEnd = std::find_if(batches.begin(), batches.end(),
                                            [](const Batch& b) { return Transparent(*b.material); });
        std::stable_sort(batches.begin(), opaqueEnd, [&](const Batch& a, const Batch& b) {
            if (a.material->queue != b.material->queue) return a.material->queue < b.material->queue;
            return items[a.first].distance < items[b.first].distance;
        });
        opaque = static_cast<std::size_t>(opaqueEnd - batches.begin());
    }

    // A camera that clears all it covers and then draws opaque meshes that were drawn the same
    // way before can start from the copy of them (Kept) instead.
    const bool keeps = S->copyImage && !S->keptClaimed && cam.clearColor && cam.clearDepth && opaque > 0;
    std::uint64_t key = 0;
    bool fromKept = false;
    if (keeps) {
        S->keptClaimed = true;
        S->kept.used = true;
        key = OpaqueKey(cam, L, width, height, opaque);
        fromKept = S->kept.valid && S->kept.key == key;
    }
    if (fromKept) {
        CopyKept(false, scissor);
        for (std::size_t i = 0; i < opaque; ++i) {
            if (batches[i].material->texture) batches[i].material->texture->Shown();
        }
        batches.erase(batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(opaque));
        opaque = 0;
    } else {
        GLbitfield clear = 0;
        if (cam.clearColor) {
            const glm::vec4& bg = cam.background;
            glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (cam.clearDepth) clear |= kClearDepth;
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);
    }

    if (!batches.empty()) {
        if (S->region) {
            // Inside a part of the frame, only what reaches it, in the whole frame's order, so
            // that its pixels come out as the whole frame's would.
            const glm::ivec4 v = PixelViewport(cam, width, height);
            std::vector<Batch> reaching;
            std::vector<Instance> reachingInstances;
            std::size_t reachingOpaque = 0;
            for (std::size_t n = 0; n < batches.size(); ++n) {
                const Batch& b = batches[n];
                const std::size_t first = reachingInstances.size();
                for (std::size_t i = b.first; i < b.first + b.count; ++i) {
                    const Item& it = items[i];
                    if (!MeetsRegion(viewProj, v, width, height,
                                     WorldBox(it.mesh->boundsMin(), it.mesh->boundsMax(), it.model))) {
                        if (it.material->texture) it.material->texture->Shown();
                        continue;
                    }
                    reachingInstances.push_back(instances[i]);
                }
                if (reachingInstances.size() > first) {
                    reaching.push_back({b.mesh, b.material, first, reachingInstances.size() - first});
                    if (n < opaque) ++reachingOpaque;
                }
            }
            batches = std::move(reaching);
            instances = std::move(reachingInstances);
            opaque = reachingOpaque;
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        UseMeshProgram(viewProj, cam, L);
        UploadInstances(instances);
        const auto split = batches.cbegin() + static_cast<std::ptrdiff_t>(opaque);
        DrawBatches(batches.cbegin(), split);
        // Only a whole frame leaves the opaque meshes alone in the target at this point.
        if (keeps && !fromKept && !S->region && key == S->kept.seen) {
            CopyKept(true, scissor);
            S->kept.key = key;
            SetViewport(cam, width, height);
        }
        DrawBatches(split, batches.cend());
    }
    if (keeps && !S->region) S->kept.seen = key;
    if (!cam.passHooks().empty()) {
        const auto hooks = cam.passHooks();  // a hook may add or remove hooks
        PassContext ctx(cam, L, width, height);
        for (const auto& h : hooks) {
            if (h.draw) h.draw(ctx);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

void FreeTargets() {
    if (!S) return;
    glDeleteFramebuffers(1, &S->frameFbo);
    glDeleteRenderbuffers(1, &S->frameColor);
    glDeleteRenderbuffers(1, &S->frameDepth);
    if (S->resolveFbo != S->frameFbo) {
        glDeleteFramebuffers(1, &S->resolveFbo);
        glDeleteRenderbuffers(1, &S->resolveColor);
    }
    S->frameFbo = S->frameColor = S->frameDepth = S->resolveFbo = S->resolveColor = 0;
    FreeKept();
    S->width = S->height = 0;
    S->drawnValid = false;
}

bool MakeTargets(int width, int height) {
    FreeTargets();
    glGenFramebuffers(1, &S->frameFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, S->frameFbo);
    glGenRenderbuffers(1, &S->frameColor);
    glBindRenderbuffer(GL_RENDERBUFFER, S->frameColor);
    const int samples = S->samples > 1 ? S->samples : 0;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, S->frameColor);
    glGenRenderbuffers(1, &S->frameDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, S->frameDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, S->frameDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer.MakeTargets: the {}x{} frame target with {} samples is incomplete", width,
                   height, samples);
        return false;
    }
    if (samples > 1) {
        glGenFramebuffers(1, &S->resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, S->resolveFbo);
        glGenRenderbuffers(1, &S->resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, S->resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, S->resolveColor);
    } else {
        S->resolveFbo = S->frameFbo;
    }
    S->width = width;
    S->height = height;
    S->unshownWhole = true;
    S->unshown.clear();
    return true;
}

GLuint Pixel(GLenum internal, GLenum format, GLenum type, const void* data) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), 1, 1, 0, format, type, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

void ShadowCompare() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Every camera into the frame target, inside the region being drawn again when there is one.
void DrawCameras(int width, int height) {
    const auto cameras = Camera::All();
    S->keptClaimed = false;
    glBindFramebuffer(GL_FRAMEBUFFER, S->frameFbo);
    glViewport(0, 0, width, height);
    if (cameras.empty() || cameras.front()->viewport != glm::vec4(0, 0, 1, 1) ||
        !cameras.front()->clearColor) {
        const glm::ivec4 s = ScissorOf({0, 0, width, height});
        glScissor(s.x, s.y, s.z, s.w);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | kClearDepth);
        glDisable(GL_SCISSOR_TEST);
    }
    for (Camera* c : cameras) {
        DrawCamera(*c, width, height);
        if (S->regionFailed) break;
    }
    glBindVertexArray(0);
}

// Resolves the samples of a part of the frame (x, y, width, height from the bottom left).
void Resolve(const glm::ivec4& r) {
    if (S->resolveFbo == S->frameFbo) return;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, S->frameFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, S->resolveFbo);
    glBlitFramebuffer(r.x, r.y, r.x + r.z, r.y + r.w, r.x, r.y, r.x + r.z, r.y + r.w, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void DrawWhole(int width, int height, const Parts& parts, std::vector<DrawnMesh> meshes) {
    Texture::FrameStarted();
    S->region.reset();
    DrawCameras(width, height);
    if (!S->keptClaimed) S->kept.used = false;
    Resolve({0, 0, width, height});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gpu::Frame().pixels = static_cast<std::int64_t>(width) * height;
    S->drawnValid = true;
    S->drawnScene = parts.scene;
    S->drawnMeshes = std::move(meshes);
    S->unshownWhole = true;
    S->unshown.clear();
}

// Where a shadow caster's box can change the shading of the meshes a camera sees, through the
// light's view the shadow map was drawn with: the column of the map it covers, a little wider,
// through all of the map's depth, within the box of the meshes that may receive it. An empty box
// when it lies off the map.
DrawnBox Shaded(const DrawnBox& caster, const glm::mat4& fromLight, const DrawnBox& receivers) {
    const glm::mat4& toLight = S->shadowViewProj;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p =
            toLight * glm::vec4(i & 1 ? caster.max.x : caster.min.x, i & 2 ? caster.max.y : caster.min.y,
                                i & 4 ? caster.max.z : caster.min.z, 1.0f);
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    const float reach = kShadowReachTexels * 2.0f / kShadowMapSize;
    lo = glm::max(lo - reach, glm::vec2(-1.0f));
    hi = glm::min(hi + reach, glm::vec2(1.0f));
    DrawnBox column;
    if (lo.x >= hi.x || lo.y >= hi.y) return column;
    for (int i = 0; i < 8; ++i) {
        column.Add(glm::vec3(
            fromLight * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? 1.0f : -1.0f, 1.0f)));
    }
    DrawnBox out;
    const glm::vec3 a = glm::max(column.min, receivers.min), b = glm::min(column.max, receivers.max);
    if (a.x > b.x || a.y > b.y || a.z > b.z) return out;
    out.Add(a);
    out.Add(b);
    return out;
}

// The parts of the frame that changed since the frame in the target, in pixels (x, y, width,
// height from the bottom left), padded, joined and clipped to the frame: where the hooks say they
// changed and where meshes that changed were and are. False when the whole frame should be drawn.
bool ChangedRegions(int width, int height, const std::vector<DrawnMesh>& meshes,
                    std::vector<glm::ivec4>& out) {
    std::vector<glm::ivec4> rects;  // x0, y0, x1, y1
    const auto add = [&](const glm::mat4& viewProj, const glm::ivec4& v, const DrawnBox& b) {
        if (b.Empty()) return true;
        glm::ivec4 r;
        if (!ScreenRect(viewProj, v, width, height, b, kRegionPadding, r)) return false;
        if (r.z > r.x && r.w > r.y) rects.push_back(r);
        return true;
    };
    // The meshes that came, went or changed, by their boxes before and now, and among them the
    // shadow casters whose shape or place changed.
    std::vector<const DrawnMesh*> changed, casters;
    const auto cast = [&](const DrawnMesh& m) {
        if (m.casting) casters.push_back(&m);
    };
    const auto& before = S->drawnMeshes;
    for (std::size_t i = 0, j = 0; i < before.size() || j < meshes.size();) {
        const std::less<> less;
        if (j == meshes.size() || (i < before.size() && less(before[i].renderer, meshes[j].renderer))) {
            cast(before[i]);
            changed.push_back(&before[i++]);
        } else if (i == before.size() || less(meshes[j].renderer, before[i].renderer)) {
            cast(meshes[j]);
            changed.push_back(&meshes[j++]);
        } else {
            if (before[i].fold != meshes[j].fold) {
                changed.push_back(&before[i]);
                changed.push_back(&meshes[j]);
            }
            if (before[i].casting != meshes[j].casting) {
                cast(before[i]);
                cast(meshes[j]);
            }
            ++i;
            ++j;
        }
    }
    const Light* light = Light::Main();
    const bool shading = light && light->shadows && !casters.empty() && S->shadowValid;
    const glm::mat4 fromLight = shading ? glm::inverse(S->shadowViewProj) : glm::mat4(1.0f);
    std::vector<DrawnBox> boxes;
    for (const Camera* c : Camera::All()) {
        const glm::mat4 viewProj = c->ViewProjection();
        const glm::ivec4 v = PixelViewport(*c, width, height);
        for (const DrawnMesh* m : changed) {
            // A mesh a panel draws shows through the camera of that panel's hook, whatever its
            // layer; any other through the cameras that see its layer.
            const bool seen =
                m->byPanel ? !c->passHooks().empty() : (c->cullingMask & Layers::Mask(m->layer)) != 0;
            if (seen && !add(viewProj, v, m->box)) return false;
        }
        if (shading && c->shadows) {
            DrawnBox receivers;  // all the meshes it sees, before and now
            for (const auto* list : {&before, &meshes}) {
                for (const DrawnMesh& m : *list) {
                    if (!m.byPanel && (c->cullingMask & Layers::Mask(m.layer))) receivers.Add(m.box);
                }
            }
            for (const DrawnMesh* m : casters) {
                if (!add(viewProj, v, Shaded(m->castBox, fromLight, receivers))) return false;
            }
        }
        for (const auto& h : c->passHooks()) {
            if (!h.version || !h.damage) continue;
            boxes.clear();
            if (!h.damage(boxes)) return false;
            for (const DrawnBox& b : boxes) {
                if (!add(viewProj, v, b)) return false;
            }
        }
    }
    // Join parts that touch or nearly do, until none does.
    const auto near = [](const glm::ivec4& a, const glm::ivec4& b) {
        return a.x <= b.z + kRegionJoin && b.x <= a.z + kRegionJoin && a.y <= b.w + kRegionJoin &&
               b.y <= a.w + kRegionJoin;
    };
    const auto join = [](const glm::ivec4& a, const glm::ivec4& b) {
        return glm::ivec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!near(rects[i], rects[j])) continue;
                rects[i] = join(rects[i], rects[j]);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
        }
    }
    if (rects.size() > kMaxRegions) {
        for (std::size_t i = 1; i < rects.size(); ++i) rects[0] = join(rects[0], rects[i]);
        rects.resize(1);
    }
    double area = 0;
    for (const glm::ivec4& r : rects) area += static_cast<double>(r.z - r.x) * (r.w - r.y);
    if (area > kMaxRegionShare * width * height) return false;
    for (const glm::ivec4& r : rects) out.push_back({r.x, r.y, r.z - r.x, r.w - r.y});
    return true;
}

}  // namespace

bool Init(int samples, CopyImage copyImage) {
    Shutdown();
    S = new State();
    S->copyImage = copyImage;
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    S->samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));

    for (unsigned v = 0; v < kMeshVariants; ++v) {
        if ((v & kShadowed) && !(v & kLit)) continue;
        std::string fs = "#version 300 es\n";
        if (v & kTextured) fs += "#define TEXTURED\n";
        if (v & kLit) fs += "#define LIT\n";
        if (v & kShadowed) fs += "#define SHADOWED\n";
        MeshProgram& m = S->meshes[v];
        m.id = gpu::Program("mesh", kMeshVS, (fs + kMeshFS).c_str());
        if (!m.id) {
            Shutdown();
            return false;
        }
        m.viewProj = glGetUniformLocation(m.id, "uViewProj");
        m.lightViewProj = glGetUniformLocation(m.id, "uLightViewProj");
        m.normalBias = glGetUniformLocation(m.id, "uNormalBias");
        m.color = glGetUniformLocation(m.id, "uColor");
        m.texture = glGetUniformLocation(m.id, "uTexture");
        m.lightDir = glGetUniformLocation(m.id, "uLightDir");
        m.lightColor = glGetUniformLocation(m.id, "uLightColor");
        m.ambient = glGetUniformLocation(m.id, "uAmbient");
        m.eye = glGetUniformLocation(m.id, "uEye");
        m.specular = glGetUniformLocation(m.id, "uSpecular");
        m.shininess = glGetUniformLocation(m.id, "uShininess");
        m.emission = glGetUniformLocation(m.id, "uEmission");
        m.shadowStrength = glGetUniformLocation(m.id, "uShadowStrength");
        m.shadowTexel = glGetUniformLocation(m.id, "uShadowTexel");
        m.shadowMap = glGetUniformLocation(m.id, "uShadowMap");
    }
    for (unsigned v = 0; v < kUIVariants; ++v) {
        std::string fs = "#version 300 es\n";
        if (v % kClipped == kColourTexture) fs += "#define COLOUR_TEXTURE\n";
        if (v % kClipped == kAlphaTexture) fs += "#define ALPHA_TEXTURE\n";
        if (v >= kClipped) fs += "#define CLIPPED\n";
        UIProgram& u = S->ui[v];
        u.id = gpu::Program("widgets", kUIVS, (fs + kUIFS).c_str());
        if (!u.id) {
            Shutdown();
            return false;
        }
        u.viewProj = glGetUniformLocation(u.id, "uViewProj");
        u.texture = glGetUniformLocation(u.id, "uTexture");
        u.clipRect = glGetUniformLocation(u.id, "uClipRect");
        u.clipSoftness = glGetUniformLocation(u.id, "uClipSoftness");
    }
    S->depth.id = gpu::Program("shadow depth", kDepthVS, kDepthFS);
    if (!S->depth.id) {
        Shutdown();
        return false;
    }
    S->depth.lightViewProj = glGetUniformLocation(S->depth.id, "uLightViewProj");

    glGenBuffers(1, &S->instanceVbo);
    glGenVertexArrays(1, &S->uiVao);
    glGenBuffers(1, &S->uiVbo);
    glBindVertexArray(S->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, S->uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UIVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    S->white = Pixel(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, white);
    const float far = 1.0f;
    S->noShadow = Pixel(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
    ShadowCompare();

    glGenTextures(1, &S->shadowMap);
    glBindTexture(GL_TEXTURE_2D, S->shadowMap);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ShadowCompare();
    glGenFramebuffers(1, &S->shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, S->shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, S->shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("renderer.Init: the shadow map target is incomplete");
        Shutdown();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CCW);
    return true;
}

void Shutdown() {
    if (!S) return;
    FreeTargets();
    for (const MeshProgram& m : S->meshes) glDeleteProgram(m.id);
    glDeleteProgram(S->depth.id);
    for (const UIProgram& u : S->ui) glDeleteProgram(u.id);
    glDeleteBuffers(1, &S->instanceVbo);
    glDeleteBuffers(1, &S->uiVbo);
    glDeleteVertexArrays(1, &S->uiVao);
    glDeleteTextures(1, &S->white);
    glDeleteTextures(1, &S->noShadow);
    glDeleteTextures(1, &S->shadowMap);
    glDeleteFramebuffers(1, &S->shadowFbo);
    delete S;
    S = nullptr;
}

void DrawFrame(int width, int height) {
    gpu::Frame() = {};
    if (!S || width <= 0 || height <= 0) return;
    if ((width != S->width || height != S->height) && !MakeTargets(width, height)) return;
    DrawWhole(width, height, Measure(width, height), GatherMeshes());
}

void DrawChanges(int width, int height) {
    gpu::Frame() = {};
    if (!S || width <= 0 || height <= 0) return;
    if ((width != S->width || height != S->height) && !MakeTargets(width, height)) return;
    const Parts parts = Measure(width, height);
    std::vector<DrawnMesh> meshes = GatherMeshes();
    std::vector<glm::ivec4> regions;
    if (!S->drawnValid || parts.scene != S->drawnScene || !ChangedRegions(width, height, meshes, regions)) {
        DrawWhole(width, height, parts, std::move(meshes));
        return;
    }
    S->regionFailed = false;
    // The pictures a frame binds are the ones it shows, which a release keeps. Drawn only around
    // its changes, a frame still binds or counts as shown every picture of each camera it draws
    // again (what lies outside the parts is left out, and Shown); a camera that it leaves out
    // shows what it showed before, so the frame then counts as part of the one before.
    const auto cameras = Camera::All();
    if (std::all_of(cameras.begin(), cameras.end(), [&](const Camera* c) {
            const glm::ivec4 v = PixelViewport(*c, width, height);
            return std::any_of(regions.begin(), regions.end(), [&](const glm::ivec4& r) {
                return r.x < v.x + v.z && v.x < r.x + r.z && r.y < v.y + v.w && v.y < r.y + r.w;
            });
        }))
        Texture::FrameStarted();
    for (const glm::ivec4& r : regions) {
        S->region = r;
        DrawCameras(width, height);
        if (S->regionFailed) break;
        gpu::Frame().pixels += static_cast<std::int64_t>(r.z) * r.w;
    }
    S->region.reset();
    if (S->regionFailed) {
        S->regionFailed = false;
        gpu::Frame() = {};
        DrawWhole(width, height, parts, std::move(meshes));
        return;
    }
    for (const glm::ivec4& r : regions) Resolve(r);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    S->drawnMeshes = std::move(meshes);
    // Parts drawn again and never shown (off screen, or pictures taken in between) pile up; past a
    // handful, copying the whole frame costs less than tracking them.
    if (!S->unshownWhole) {
        S->unshown.insert(S->unshown.end(), regions.begin(), regions.end());
        if (S->unshown.size() > kMaxUnshownParts) {
            S->unshownWhole = true;
            S->unshown.clear();
        }
    }
}

std::uint64_t Signature(int width, int height) {
    const Parts parts = Measure(width, height);
    Fold f;
    f.Add(parts.scene);
    f.Add(parts.hooks);
    f.Add(parts.world);
    return f.value();
}

std::vector<glm::ivec4> BlitToWindow(int width, int height, bool windowHoldsLastCopy) {
    if (!S || S->width == 0) return {};
    const bool known = !S->unshownWhole && width == S->width && height == S->height;
    std::vector<glm::ivec4> parts;
    if (known) {
        parts = std::move(S->unshown);
    } else {
        parts.push_back({0, 0, width, height});
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, S->resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (windowHoldsLastCopy && known) {
        // The copy is a drawn quad on a software renderer: the whole window at every frame costs
        // more than a small change drawn again.
        for (const glm::ivec4& r : parts) {
            glBlitFramebuffer(r.x, r.y, r.x + r.z, r.y + r.w, r.x, r.y, r.x + r.z, r.y + r.w,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        glBlitFramebuffer(0, 0, S->width, S->height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    S->unshownWhole = false;
    S->unshown.clear();
    return parts;
}

std::vector<std::uint8_t> ReadFrame(int width, int height) {
    if (!S || S->width != width || S->height != height) return {};
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, S->resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run from the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (std::size_t y = 0; y < static_cast<std::size_t>(height) / 2; ++y) {
        std::swap_ranges(
            px.begin() + static_cast<std::ptrdiff_t>(y * row),
            px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
            px.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(height) - 1 - y) * row));
    }
    return px;
}

int Samples() {
    return S ? S->samples : 0;
}

}  // namespace eng::renderer
