/*
 * Lists what can be seen on screen, as rectangles in screen pixels, and finds one entry by name,
 * path or text. Widgets are gathered first, clipped to their panel and to the screen, then
 * colliders and self-describing meshes are projected through the other cameras and put in front of
 * them in the list. A set of nodes shared by these passes keeps a node from being listed twice.
 * The search builds a fresh list on each call and walks it from the back, so that widgets are met
 * before 3D objects.
 */
#include "engine/ui/inspect.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/core/describe.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widget.h"

namespace eng {

namespace {

// Anything fainter counts as invisible: a widget at alpha 0.01 is left out, one at 0.02 is kept.
constexpr float kMinAlpha = 0.02f;

// Text and tile each come from the first component that gives one, while raised is set if any
// component says so. A label's text competes in the same component order, so a label placed before
// a describing component wins.
void Describe(Node* n, NodeView& v) {
    for (auto& c : n->components()) {
        if (auto* d = dynamic_cast<IDescribable*>(c.get())) {
            if (!v.text) v.text = d->DescribeText();
            if (!v.tile) v.tile = d->DescribeTile();
            v.raised = v.raised || d->DescribeRaised();
        }
        if (!v.text) {
            if (auto* label = dynamic_cast<UILabel*>(c.get()); label && !label->text().empty())
                v.text = label->text();
        }
    }
}

// Cuts the rectangle to the screen, and leaves it untouched when under one pixel remains in either
// direction. For example x -10 with width 30 becomes x 0 with width 20.
bool ClipToScreen(NodeView& v, glm::ivec2 screen) {
    const float x0 = std::max(v.x, 0.0f), y0 = std::max(v.y, 0.0f);
    const float x1 = std::min(v.x + v.width, static_cast<float>(screen.x));
    const float y1 = std::min(v.y + v.height, static_cast<float>(screen.y));
    if (x1 - x0 < 1.0f || y1 - y0 < 1.0f) return false;
    v.x = x0, v.y = y0, v.width = x1 - x0, v.height = y1 - y0;
    return true;
}

}  // namespace

std::vector<NodeView> VisibleNodes() {
    std::vector<NodeView> out;
    std::set<Node*> seen;
    UIRoot* root = UIRoot::Get();
    // Stands in when there is no root, since 3D objects are still clipped to a screen size.
    glm::ivec2 screen{1280, 720};
    int order = 0;
    if (root) {
        root->Refresh();
        screen = root->screenSize();
        for (UIPanel* panel : root->panels()) {
            if (!panel->isActiveAndEnabled() || panel->finalAlpha() < kMinAlpha) continue;
            const auto clip = panel->WorldClip();
            for (UIWidget* w : panel->widgets()) {
                if (!w->isActiveAndEnabled() || w->alpha() < kMinAlpha) continue;
                Node* n = w->node();
                const UIRectF r = w->localRect();
                const glm::mat4& m = n->localToWorld();
                // Rotation or a negative scale can make any corner the outermost one, so all four
                // are moved before the box is taken.
                float wx0 = 1e9f, wy0 = 1e9f, wx1 = -1e9f, wy1 = -1e9f;
                for (glm::vec2 c : {glm::vec2(r.xMin, r.yMin), glm::vec2(r.xMax, r.yMin),
                                    glm::vec2(r.xMin, r.yMax), glm::vec2(r.xMax, r.yMax)}) {
                    const glm::vec4 wp = m * glm::vec4(c, 0.0f, 1.0f);
                    wx0 = std::min(wx0, wp.x), wy0 = std::min(wy0, wp.y);
                    wx1 = std::max(wx1, wp.x), wy1 = std::max(wy1, wp.y);
                }
                UIRectF world{wx0, wy0, wx1, wy1};
                if (clip) world = world.Intersect(*clip);
                // A widget wholly outside its clip collapses to zero size in Intersect and is
                // dropped here.
                if (world.Empty()) continue;
                const glm::vec2 a = root->WorldToScreen({world.xMin, world.yMax, 0.0f});
                const glm::vec2 b = root->WorldToScreen({world.xMax, world.yMin, 0.0f});
                NodeView v;
                v.node = n;
                // The minimum and absolute values give a top-left origin and positive size
                // whichever way the screen's y axis runs.
                v.x = std::min(a.x, b.x), v.y = std::min(a.y, b.y);
                v.width = std::abs(b.x - a.x), v.height = std::abs(b.y - a.y);
                if (!ClipToScreen(v, screen)) continue;
                // Counts each widget that passes, so a node with several ends up with the number
                // of its last one.
                v.order = ++order;
                if (!seen.insert(n).second) {
                    // A node with several widgets shows once, with the union of their rectangles.
                    for (auto& e : out) {
                        if (e.node == n) {
                            // The far edges are taken before e.x and e.y change, as they depend on
                            // them. Spans 10 to 30 and 25 to 35 merge into x 10, width 25.
                            const float x1 = std::max(e.x + e.width, v.x + v.width);
                            const float y1 = std::max(e.y + e.height, v.y + v.height);
                            e.x = std::min(e.x, v.x), e.y = std::min(e.y, v.y);
                            e.width = x1 - e.x, e.height = y1 - e.y;
                            e.order = v.order;
                        }
                    }
                    continue;
                }
                v.path = n->Path();
                if (const auto* t = dynamic_cast<const UITexture*>(w)) v.picture = t->texture() != nullptr;
                Describe(n, v);
                out.push_back(std::move(v));
            }
        }
    }
    // 3D objects, through every camera but the widgets' own; nearer cameras draw later. A collider
    // stands for its node whether or not it takes touches now (a tile in a discard row is seen, not
    // touched); a drawn mesh whose node describes itself (a number on the table) is listed too.
    const Camera* uiCamera = root ? root->camera() : nullptr;
    // Kept apart so that these entries can go in front of the widgets at the end.
    std::vector<NodeView> world;
    auto project = [&](const Camera* cam, Node* n, glm::vec3 lo, glm::vec3 hi, NodeView& v) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the corner: i = 5 takes the high x, low y and high z.
            const glm::vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const glm::vec3 s = cam->WorldToScreen(n->TransformPoint(corner));
            // One corner at or behind the camera rejects the whole box, because its projected
            // position would be meaningless.
            if (s.z <= 0) return false;
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        v.node = n;
        v.x = x0, v.y = y0, v.width = x1 - x0, v.height = y1 - y0;
        return ClipToScreen(v, screen);
    };
    for (Camera* cam : Camera::All()) {
        if (cam == uiCamera) continue;
        for (BoxCollider* bc : BoxCollider::All()) {
            Node* n = bc->node();
            if (!n->activeInHierarchy()) continue;
            // A node already listed, as a widget or through an earlier camera, is not listed
            // again.
            if ((cam->cullingMask & Layers::Mask(n->layer())) == 0 || seen.count(n)) continue;
            const glm::vec3 h = bc->size * 0.5f;
            NodeView v;
            if (!project(cam, n, bc->center - h, bc->center + h, v)) continue;
            // Marked only once it projects onto the screen, so a later camera can still show a
            // node this one misses.
            seen.insert(n);
            v.path = n->Path();
            // The camera depth loses its fraction, and is on a different scale from the widgets'
            // running count.
            v.order = static_cast<int>(cam->depth);
            v.touchable = bc->isActiveAndEnabled();
            Describe(n, v);
            world.push_back(std::move(v));
        }
        for (MeshRenderer* mr : MeshRenderer::All()) {
            Node* n = mr->node();
            if (!mr->isActiveAndEnabled() || !mr->mesh || mr->drawnByPanel || seen.count(n)) continue;
            if ((cam->cullingMask & Layers::Mask(n->layer())) == 0) continue;
            NodeView v;
            // Described before projecting, because a mesh without text or tile is not listed at
            // all.
            Describe(n, v);
            if (!v.text && !v.tile) continue;
            if (!project(cam, n, mr->mesh->boundsMin(), mr->mesh->boundsMax(), v)) continue;
            seen.insert(n);
            v.path = n->Path();
            v.order = static_cast<int>(cam->depth);
            v.touchable = false;
            world.push_back(std::move(v));
        }
    }
    // The widgets draw over the table.
    out.insert(out.begin(), world.begin(), world.end());
    return out;
}

// Tries an exact node name, then an ancestor's name, then part of a path, then part of a text.
// Each try covers the whole list before the next, so an exact name anywhere beats a text match
// nearer the top.
std::optional<NodeView> FindVisible(const std::string& what) {
    const auto nodes = VisibleNodes();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->node->name() == what) return *it;
    }
    // A node without a widget of its own (a button whose picture and caption are its children)
    // shows as the union of its visible descendants, topmost match first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        // Starts at the parent, as the node's own name has already been tried.
        Node* named = it->node->parent();
        while (named && named->name() != what) named = named->parent();
        if (!named) continue;
        NodeView v;
        v.node = named;
        v.path = named->Path();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& d : nodes) {
            bool under = false;
            // Walks up from each entry until it meets the named node or runs out of parents. The
            // entry that led here always qualifies, so the box is never left at its starting
            // extremes.
            for (Node* a = d.node->parent(); a && !under; a = a->parent()) under = a == named;
            if (!under) continue;
            x0 = std::min(x0, d.x), y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x + d.width), y1 = std::max(y1, d.y + d.height);
            // The group ranks as high as its topmost visible part.
            v.order = std::max(v.order, d.order);
        }
        v.x = x0, v.y = y0, v.width = x1 - x0, v.height = y1 - y0;
        return v;
    }
    // A part of a path, as "coin0/num", names the node whose path holds it.
    if (what.find('/') != std::string::npos) {
        // Slashes on both sides make only whole path segments match: "coin0/num" is found in
        // "table/coin0/num" but not in "table/coin0/number".
        const std::string segment = "/" + what + "/";
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            if (("/" + it->path + "/").find(segment) != std::string::npos) return *it;
        }
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (it->text && it->text->find(what) != std::string::npos) return *it;
    }
    return std::nullopt;
}

}  // namespace eng
