/*
 * Keeps the size, pivot, depth and colour of widgets, and turns a panel's widgets into clipped
 * batches of triangles. SetContents hands a panel its widgets and meshes; Rebuild refills the
 * widgets whose inputs changed, gathers the boxes where the picture differs and regroups the
 * batches, which Draw then sends out. AddDamage must run before MarkDrawn, which forgets those
 * boxes and stores the clip, bounds and texture versions that the next AddDamage compares with.
 * Damage adds up over several rebuilds until then.
 */
#include "engine/ui/widget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/fold.h"
#include "engine/core/node.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

namespace {
// Boxes a panel gathers between two draws before it joins them into one.
constexpr std::size_t kMaxDamageBoxes = 64;
}  // namespace

bool ParseHexColor(std::string_view hex, glm::vec4& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    float v[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned x = 0;
        auto r = std::from_chars(hex.data() + i * 2, hex.data() + i * 2 + 2, x, 16);
        // The end pointer is checked too, because from_chars accepts "1g" as 1 and stops at the
        // 'g'. out is written only after every pair has parsed, so a failed call leaves it alone.
        if (r.ec != std::errc() || r.ptr != hex.data() + i * 2 + 2) return false;
        v[i] = static_cast<float>(x) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void UIGeometry::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, std::uint32_t color) {
    // p0 and p1 are opposite corners. Positions and texture coordinates must go round in the same
    // order, or the picture would be twisted.
    const glm::vec2 p[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    const glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    Quad4(p, uv, color);
}

void UIGeometry::Quad4(const glm::vec2 p[4], const glm::vec2 uv[4], std::uint32_t color) {
    // Two triangles share the diagonal from corner 0 to corner 2, so a quad adds six vertices and
    // needs no index list.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder) vertices.push_back({glm::vec3(p[i], 0.0f), uv[i], color});
}

// ---- UIWidget

void UIWidget::SetSize(float w, float h) {
    // Clamping comes before the comparison, so a negative size on a widget that is already empty
    // counts as no change.
    w = std::max(w, 0.0f);
    h = std::max(h, 0.0f);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    MarkChanged();
}

void UIWidget::SetPivot(Pivot p) {
    if (p == pivot_) return;
    pivot_ = p;
    MarkChanged();
}

glm::vec2 UIWidget::pivotOffset() const {
    // The nine pivots run left to right, top to bottom.
    const int i = static_cast<int>(pivot_);
    const int column = i % 3, row = i / 3;
    // y runs upward, so the top row gives 1: pivot 5 is column 2, row 1, which gives (1, 0.5), the
    // middle of the right edge.
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

void UIWidget::SetDepth(int d) {
    if (d == depth_) return;
    depth_ = d;
    MarkChanged();
}

void UIWidget::SetColor(const glm::vec4& c) {
    if (c == color_) return;
    color_ = c;
    MarkChanged();
}

void UIWidget::SetAlpha(float a) {
    if (a == color_.a) return;
    color_.a = a;
    MarkChanged();
}

UIRectF UIWidget::localRect() const {
    const glm::vec2 po = pivotOffset();
    // The pivot lies at the local origin: with offset (1, 0.5), a 100 by 40 widget spans x from
    // -100 to 0 and y from -20 to 20.
    const float x0 = -po.x * width_, y0 = -po.y * height_;
    return {x0, y0, x0 + width_, y0 + height_};
}

// ---- UIPanel

float UIPanel::finalAlpha() const {
    float a = alpha_;
    // Alphas multiply up the chain: a panel at 0.5 inside another at 0.5 draws at 0.25.
    for (const UIPanel* p = parentPanel(); p; p = p->parentPanel()) a *= p->alpha_;
    return a;
}

UIPanel* UIPanel::parentPanel() const {
    // The search starts at the parent node, so a panel does not find itself and the loops over
    // parent panels move upward.
    return node() && node()->parent() ? node()->parent()->GetComponentInParent<UIPanel>() : nullptr;
}

UIRectF UIPanel::LocalClip() const {
    // clipRegion holds a centre in x, y and a full size in z, w: (10, 0, 200, 100) with offset (0,
    // 20) spans -90 to 110 and -30 to 70.
    const float cx = clipRegion.x + clipOffset.x, cy = clipRegion.y + clipOffset.y;
    return {cx - clipRegion.z * 0.5f, cy - clipRegion.w * 0.5f, cx + clipRegion.z * 0.5f,
            cy + clipRegion.w * 0.5f};
}

std::optional<UIRectF> UIPanel::WorldClip() const {
    std::optional<UIRectF> result;
    for (const UIPanel* p = this; p; p = p->parentPanel()) {
        // A panel without clipping adds no limit of its own, but its parents still count. The
        // result stays empty only when no panel in the chain clips.
        if (p->clipping == Clipping::None) continue;
        const UIRectF w = TransformedBounds(p->LocalClip(), p->node()->localToWorld());
        result = result ? result->Intersect(w) : w;
    }
    return result;
}

bool UIPanel::IsVisible(glm::vec2 world) const {
    const auto clip = WorldClip();
    return !clip || clip->Contains(world);
}

void UIPanel::SetContents(std::vector<UIWidget*> widgets, std::vector<MeshRenderer*> meshes) {
    widgets_ = std::move(widgets);
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        widgets_[i]->order_ = i;
        widgets_[i]->panel_ = this;
    }
    // Meshes that left the panel go back to their cameras.
    for (auto& old : meshes_) {
        // This needs the old list, so it runs before meshes_ is cleared. References that now give
        // null are passed over.
        if (MeshRenderer* m = old.get(); m && std::find(meshes.begin(), meshes.end(), m) == meshes.end()) {
            m->drawnByPanel = false;
        }
    }
    meshes_.clear();
    for (MeshRenderer* m : meshes) {
        m->drawnByPanel = true;
        meshes_.emplace_back(m);
    }
}

void UIPanel::Rebuild(float pixelsPerUnit) {
    std::vector<UIWidget*> order = widgets_;
    // The sort is stable, so widgets of equal depth keep their order in widgets_ and do not swap
    // between rebuilds.
    std::stable_sort(order.begin(), order.end(),
                     [](const UIWidget* a, const UIWidget* b) { return a->depth() < b->depth(); });
    const bool reordered = order != lastOrder_;
    bool changed = reordered;
    const float panelAlpha = finalAlpha();
    UIGeometry scratch;
    std::vector<const UIWidget*> refilled;
    for (UIWidget* w : order) {
        const float a = panelAlpha;
        const glm::mat4& m = w->node()->localToWorld();
        // Vertices are stored in world space with the alpha and scale already applied, so a change
        // in any of these four inputs forces a refill. Otherwise world_ and box_ are still good.
        if (w->cachedVersion_ == w->version_ && w->cachedMatrix_ == m && w->cachedAlpha_ == a &&
            w->cachedScale_ == pixelsPerUnit) {
            continue;
        }
        scratch.Clear();
        w->Fill(scratch, UIFillContext{pixelsPerUnit, a});
        w->world_.resize(scratch.vertices.size());
        // The box from before the refill is lost here; the copy in lastBoxes_ is what lets the
        // damage below include the old place.
        w->box_ = {};
        for (std::size_t i = 0; i < scratch.vertices.size(); ++i) {
            const UIVertex& v = scratch.vertices[i];
            w->world_[i] = {glm::vec3(m * glm::vec4(v.position, 1.0f)), v.uv, v.color};
            w->box_.Add(w->world_[i].position);
        }
        refilled.push_back(w);
        w->cachedVersion_ = w->version_;
        w->cachedMatrix_ = m;
        w->cachedAlpha_ = a;
        w->cachedScale_ = pixelsPerUnit;
        changed = true;
    }
    if (!changed) return;
    // Where the picture changes: what each refilled widget covered and covers; when the order
    // changed, what left and what came, and everything if the widgets that stayed swapped places.
    std::unordered_map<const UIWidget*, std::size_t> before;
    // lastBoxes_ runs parallel to lastOrder_. Until the new order is stored, the old pointers are
    // only compared and never followed, as a widget that left may no longer exist.
    for (std::size_t i = 0; i < lastOrder_.size(); ++i) before.emplace(lastOrder_[i], i);
    for (const UIWidget* w : refilled) {
        damage_.push_back(w->box_);
        if (auto it = before.find(w); it != before.end()) damage_.push_back(lastBoxes_[it->second]);
    }
    if (reordered) {
        const std::unordered_set<const UIWidget*> now(order.begin(), order.end());
        std::vector<const UIWidget*> stayedBefore, stayedNow;
        for (std::size_t i = 0; i < lastOrder_.size(); ++i) {
            if (now.contains(lastOrder_[i])) {
                stayedBefore.push_back(lastOrder_[i]);
            } else {
                damage_.push_back(lastBoxes_[i]);
            }
        }
        for (const UIWidget* w : order) {
            if (before.contains(w)) {
                stayedNow.push_back(w);
            } else {
                damage_.push_back(w->box_);
            }
        }
        // Going from A, B, C to B, C, D leaves B, C in both lists, so only the boxes of A and D
        // are added. Going to C, B, A makes the lists differ.
        if (stayedBefore != stayedNow) {
            damage_.insert(damage_.end(), lastBoxes_.begin(), lastBoxes_.end());
            for (const UIWidget* w : order) damage_.push_back(w->box_);
        }
    }
    // A panel that changes often between draws keeps one box, not a growing list.
    if (damage_.size() > kMaxDamageBoxes) {
        DrawnBox all;
        for (const DrawnBox& b : damage_) all.Add(b);
        damage_.assign(1, all);
    }
    // The old order and boxes are replaced only after the damage has been worked out from them.
    // order is moved from here, so the code below uses lastOrder_.
    lastOrder_ = std::move(order);
    lastBoxes_.clear();
    for (const UIWidget* w : lastOrder_) lastBoxes_.push_back(w->box_);
    ++rebuilds_;
    vertices_.clear();
    batches_.clear();
    for (UIWidget* w : lastOrder_) {
        if (w->world_.empty()) continue;
        Texture* t = w->mainTexture();
        const bool at = w->alphaTexture();
        // Only neighbours in draw order are joined. Textures A, A, B, A give three batches, since
        // moving the last A into the first batch would draw it beneath B.
        if (batches_.empty() || batches_.back().texture != t || batches_.back().alphaTexture != at) {
            batches_.push_back({vertices_.size(), 0, t, at, {}});
        }
        vertices_.insert(vertices_.end(), w->world_.begin(), w->world_.end());
        batches_.back().count += w->world_.size();
        batches_.back().box.Add(w->box_);
    }
}

UIPanel::DrawnClip UIPanel::CurrentClip() const {
    DrawnClip c;
    c.rect = WorldClip();
    // Without a clip the softness keeps its default, so changing clipSoftness on an unclipped
    // panel does not look like a new clip. The absolute scale keeps softness positive on a
    // mirrored panel.
    if (c.rect) {
        const glm::vec3 s = node()->lossyScale();
        c.softness = clipSoftness * glm::vec2(std::abs(s.x), std::abs(s.y));
    }
    return c;
}

DrawnBox UIPanel::bounds() const {
    DrawnBox b;
    for (const Batch& batch : batches_) b.Add(batch.box);
    return b;
}

void UIPanel::AddDamage(std::vector<DrawnBox>& out) const {
    out.insert(out.end(), damage_.begin(), damage_.end());
    // A changed clip can reveal or hide parts of widgets that were not refilled, so both the
    // bounds last drawn and the present ones are added.
    if (CurrentClip() != drawnClip_) {
        out.push_back(drawnBounds_);
        out.push_back(bounds());
    }
    for (const Batch& b : batches_) {
        if (!b.texture) continue;
        const auto it = std::find_if(drawnTextures_.begin(), drawnTextures_.end(),
                                     [&](const auto& t) { return t.first == b.texture; });
        // A texture's content can change without a rebuild, which only its version shows. A
        // texture absent from the last draw has no version to compare and adds nothing here.
        if (it != drawnTextures_.end() && it->second != b.texture->version()) out.push_back(b.box);
    }
}

void UIPanel::MarkDrawn() {
    damage_.clear();
    drawnClip_ = CurrentClip();
    drawnBounds_ = bounds();
    drawnTextures_.clear();
    for (const Batch& b : batches_) {
        if (b.texture) drawnTextures_.emplace_back(b.texture, b.texture->version());
    }
}

void UIPanel::Draw(RenderContext& rc) const {
    // Softness is given in node units; the world scale of the panel turns it into world units.
    const DrawnClip clip = CurrentClip();
    for (const Batch& b : batches_) {
        UIBatch ub;
        ub.texture = b.texture;
        ub.alphaTexture = b.alphaTexture;
        // The span points into vertices_, which the next Rebuild clears and fills again.
        ub.vertices = std::span<const UIVertex>(vertices_.data() + b.first, b.count);
        ub.box = b.box;
        if (clip.rect) {
            ub.clip = true;
            ub.clipRect = {clip.rect->xMin, clip.rect->yMin, clip.rect->xMax, clip.rect->yMax};
            ub.clipSoftness = clip.softness;
        }
        rc.DrawUI(ub);
    }
    bool first = true;
    for (const auto& ref : meshes_) {
        MeshRenderer* m = ref.get();
        // Skipped meshes do not use up the first flag; it goes to the first mesh that is really
        // drawn. Meshes follow all the widget batches.
        if (!m || !m->isActiveAndEnabled() || !m->mesh) continue;
        rc.DrawMesh(*m, first);
        first = false;
    }
}

void UIPanel::AddDrawn(Fold& f) const {
    f.Add(static_cast<const void*>(this));
    // The rebuild count stands for all the geometry, so vertices need not be folded. Clip and
    // texture versions are added apart because they can change without a rebuild.
    f.Add(rebuilds_);
    if (const auto clip = WorldClip()) {
        f.Add(*clip);
        f.Add(clipSoftness);
        f.Add(node()->lossyScale());
    }
    for (const Batch& b : batches_) {
        f.Add(static_cast<const void*>(b.texture));
        if (b.texture) f.Add(b.texture->version());
    }
    for (const auto& ref : meshes_) f.Add(static_cast<const void*>(ref.get()));
}

void UIPanel::OnDestroy() {
    for (auto& ref : meshes_) {
        // The flag is cleared so that meshes which outlive the panel go back to their cameras.
        if (MeshRenderer* m = ref.get()) m->drawnByPanel = false;
    }
    meshes_.clear();
}

}  // namespace eng
