#pragma once
// The table's built-in objects, made in code and registered with the resource loader by path: the
// tile template "mjPrefabs/mjPai" and its face meshes "mjPrefabs/mjMeshes", the four tile materials
// "mjMaterial/<state>", the nine keyframe clips "Animations/<clip>", the markers "mjPrefabs/flg0"
// and "flg1" and the effects "mjPrefabs/eff_<kind>". Pictures come from the baked art
// ("art/tiles/faces", "art/effects/..."); a missing picture leaves its object plain, not absent.
//
// Every tile shares one bevelled body (ivory and jade) and one shadow box; only the face quad
// differs per value, its texture coordinates pointing into the face sheet, so that the instanced
// drawing draws all tiles in a few calls.

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

namespace eng {
class Material;
class Mesh;
class Node;
class Texture;
}  // namespace eng

namespace mj::art {

// Tile size in its own mesh frame: thickness (the face looks along -x), width, length.
inline constexpr glm::vec3 kTileMesh{0.21f, 0.29f, 0.40f};

// Registers every table object once; later calls do nothing.
void RegisterTableArt();

// How wide a tile stands in a widget template unless the template says otherwise, in layout units.
inline constexpr float kHudTileWidth = 44.0f;
// Registers the template type "Majiang": a node of a widget template that becomes a whole tile
// standing square to the screen, its face toward the viewer, drawn by the panel above it. Its one
// field, "width", is the tile's width in layout units; the collider covers the face. Later calls do
// nothing.
void RegisterTileTemplateType();
// The camera that the last-discard marker turns to face.
void SetBillboardViewer(eng::Node* camera);

// A baked picture by path ("art/table/felt"); null when missing. Cached.
[[nodiscard]] std::shared_ptr<eng::Texture> Picture(std::string_view path);
// A material of one colour, optionally with a picture.
[[nodiscard]] std::shared_ptr<eng::Material> Plain(std::string_view name, glm::vec3 color, float specular,
                                                   float shininess, std::shared_ptr<eng::Texture> tex = {});
// A picture on a quad facing -z, size in world units, drawn blended after the opaque objects.
[[nodiscard]] std::shared_ptr<eng::Material> Decal(std::string_view name, std::shared_ptr<eng::Texture> tex,
                                                   float glow);

}  // namespace mj::art
