#pragma once
// Small value types of the widget system: rectangles, colours and the vertex lists widgets fill.
//
// Widget geometry is made in the widget's own node space (layout units, y up) and moved to world
// space by its panel; nothing here owns GPU state.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/camera.h"

namespace eng {

// An axis-aligned rectangle, min inclusive.
struct UIRectF {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    [[nodiscard]] float width() const { return xMax - xMin; }
    [[nodiscard]] float height() const { return yMax - yMin; }
    [[nodiscard]] bool Contains(glm::vec2 p) const {
        return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
    }
    [[nodiscard]] bool Empty() const { return xMax <= xMin || yMax <= yMin; }
    [[nodiscard]] UIRectF Intersect(const UIRectF& o) const {
        UIRectF r{std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax),
                  std::min(yMax, o.yMax)};
        if (r.xMax < r.xMin) r.xMax = r.xMin;
        if (r.yMax < r.yMin) r.yMax = r.yMin;
        return r;
    }
    // The smallest rectangle that holds both; with an inverted one (min above max) this one.
    [[nodiscard]] UIRectF Union(const UIRectF& o) const {
        return {std::min(xMin, o.xMin), std::min(yMin, o.yMin), std::max(xMax, o.xMax),
                std::max(yMax, o.yMax)};
    }
    bool operator==(const UIRectF&) const = default;
};

// The bounds of rectangle r (in a plane at z 0) after m: the box around its four moved corners.
[[nodiscard]] inline UIRectF TransformedBounds(const UIRectF& r, const glm::mat4& m) {
    UIRectF b{1e30f, 1e30f, -1e30f, -1e30f};
    for (glm::vec2 c : {glm::vec2(r.xMin, r.yMin), glm::vec2(r.xMax, r.yMin), glm::vec2(r.xMin, r.yMax),
                        glm::vec2(r.xMax, r.yMax)}) {
        const glm::vec4 p = m * glm::vec4(c, 0.0f, 1.0f);
        b = b.Union({p.x, p.y, p.x, p.y});
    }
    return b;
}

// RGBA in 0..1 packed to the vertex format (red in the lowest byte).
[[nodiscard]] inline std::uint32_t PackColor(const glm::vec4& c) {
    auto b = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Parses "rrggbb" or "rrggbbaa" (no '#'); none on anything else.
[[nodiscard]] bool ParseHexColor(std::string_view hex, glm::vec4& out);

// Triangles in node space, three vertices each.
struct UIGeometry {
    std::vector<UIVertex> vertices;
    void Clear() { vertices.clear(); }
    // A quad from two corners with uv corners; uv y grows downwards in the texture.
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::uint32_t color);
    // A quad from four corners (counter-clockwise from bottom left) and their uvs.
    void Quad4(const glm::vec2 p[4], const glm::vec2 uv[4], std::uint32_t color);
};

}  // namespace eng
