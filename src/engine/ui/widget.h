#pragma once
// Widgets: the drawable rectangles of the widget system, and panels that draw them.
//
// A widget belongs to the nearest UIPanel above it (or on its own node) and draws in that panel's
// order: panels by depth, then widgets by depth, ties in tree order. A widget keeps its own
// geometry and refills it only when one of its properties, its world matrix, its final alpha or the
// screen's pixel scale changed; a panel re-joins its batches only when one of its widgets changed.
// All on the main thread; a widget or panel is a component and lives as long as its node.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/geometry.h"

namespace eng {

class Fold;
class Texture;
class UIPanel;
class MeshRenderer;

// What a widget needs to know while it fills its geometry.
struct UIFillContext {
    float pixelsPerUnit = 1.0f;  // screen pixels per world unit (UI world space, not layout units)
    float alpha = 1.0f;          // final alpha: the widget's times its panels'
};

class UIWidget : public Component {
  public:
    enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    [[nodiscard]] float width() const { return width_; }
    [[nodiscard]] float height() const { return height_; }
    virtual void SetSize(float w, float h);
    void SetWidth(float w) { SetSize(w, height_); }
    void SetHeight(float h) { SetSize(width_, h); }
    [[nodiscard]] Pivot pivot() const { return pivot_; }
    void SetPivot(Pivot p);
    // The pivot as a fraction of the size from the bottom left.
    [[nodiscard]] glm::vec2 pivotOffset() const;
    [[nodiscard]] int depth() const { return depth_; }
    void SetDepth(int d);
    [[nodiscard]] const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& c);
    [[nodiscard]] float alpha() const { return color_.a; }
    void SetAlpha(float a);
    // The rectangle in node space that the widget covers.
    [[nodiscard]] virtual UIRectF localRect() const;
    // Touches land on a widget with this set even without a collider on its node.
    bool raycastTarget = false;

    // The widget's own geometry, for its panel. Node-space triangles; no texture means plain colour.
    virtual void Fill(UIGeometry& out, const UIFillContext& ctx) = 0;
    [[nodiscard]] virtual Texture* mainTexture() const { return nullptr; }
    [[nodiscard]] virtual bool alphaTexture() const { return false; }
    // Called before hit testing and filling: lets labels lay out text so that size and printed
    // size are current.
    virtual void Prepare(float /*pixelsPerUnit*/) {}

    // Asks for a refill on the next draw.
    void MarkChanged() { ++version_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // The panel that drew the widget last, if it still exists.
    [[nodiscard]] UIPanel* panel() const { return panel_.get(); }

    void OnEnable() override { MarkChanged(); }
    void OnDisable() override { MarkChanged(); }

  protected:
    [[nodiscard]] std::uint32_t FinalColor(const UIFillContext& ctx,
                                           const glm::vec4& tint = glm::vec4(1)) const {
        return PackColor(
            {color_.r * tint.r, color_.g * tint.g, color_.b * tint.b, color_.a * tint.a * ctx.alpha});
    }
    float width_ = 100, height_ = 100;
    Pivot pivot_ = Pivot::Center;
    int depth_ = 0;
    glm::vec4 color_{1.0f};

  private:
    friend class UIPanel;
    std::uint64_t version_ = 1;
    // The panel's cache of the widget's world geometry.
    Ref<UIPanel> panel_;
    std::vector<UIVertex> world_;
    DrawnBox box_;  // around world_
    glm::mat4 cachedMatrix_{0.0f};
    std::uint64_t cachedVersion_ = 0;
    float cachedAlpha_ = -1, cachedScale_ = -1;
    std::size_t order_ = 0;
};

// Draws the widgets and meshes below it, at its depth, optionally clipped to a soft rectangle.
class UIPanel : public Component {
  public:
    enum class Clipping { None, SoftClip };

    [[nodiscard]] int depth() const { return depth_; }
    void SetDepth(int d) { depth_ = d; }
    [[nodiscard]] float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    // The alpha its widgets take: its own times every panel above it.
    [[nodiscard]] float finalAlpha() const;

    Clipping clipping = Clipping::None;
    // Centre and size of the clip rectangle in node space; softness fades that many units inside
    // each edge.
    glm::vec4 clipRegion{0.0f, 0.0f, 100.0f, 100.0f};
    glm::vec2 clipSoftness{4.0f, 4.0f};
    // Moves the clip rectangle; a scroll view moves its node one way and the offset the other, so
    // the window stays put while the content slides.
    glm::vec2 clipOffset{0.0f};

    // The panel's clip in world x-y, intersected with every clipping panel above it; none when
    // neither it nor a parent clips.
    [[nodiscard]] std::optional<UIRectF> WorldClip() const;
    // Whether a world point lies inside every clip that applies to this panel.
    [[nodiscard]] bool IsVisible(glm::vec2 world) const;
    // The clip rectangle in node space, offset included.
    [[nodiscard]] UIRectF LocalClip() const;
    [[nodiscard]] UIPanel* parentPanel() const;

    // Draw calls the panel made on the last draw, for statistics and tests.
    [[nodiscard]] std::size_t batchCount() const { return batches_.size(); }
    // How often the batches were re-joined; a still frame joins nothing.
    [[nodiscard]] std::uint64_t rebuildCount() const { return rebuilds_; }
    [[nodiscard]] const std::vector<UIWidget*>& widgets() const { return widgets_; }

    // Called by the root each frame with the widgets and meshes gathered below this panel.
    void SetContents(std::vector<UIWidget*> widgets, std::vector<MeshRenderer*> meshes);
    // Refills what changed and joins batches; cheap when nothing did.
    void Rebuild(float pixelsPerUnit);
    // Issues the panel's draw calls.
    void Draw(RenderContext& rc) const;
    // Folds into f what Draw would issue now (after Rebuild): its geometry's rebuild, clip, the
    // pixels of its textures and the meshes it draws.
    void AddDrawn(Fold& f) const;
    // World boxes around every pixel of its widgets that changed since MarkDrawn (after Rebuild):
    // what a refilled widget covered and covers, what left or came, the widgets of a texture whose
    // pixels changed, and all of it when the clip moved. Its meshes are not the panel's to tell.
    void AddDamage(std::vector<DrawnBox>& out) const;
    // The box around everything its widgets draw now.
    [[nodiscard]] DrawnBox bounds() const;
    // What was drawn is now the picture that later damage is counted from.
    void MarkDrawn();
    void OnDestroy() override;

  private:
    int depth_ = 0;
    float alpha_ = 1.0f;
    std::vector<UIWidget*> widgets_;  // valid for one frame
    std::vector<Ref<MeshRenderer>> meshes_;
    // The widgets as last joined, in drawing order, and the box around each; only compared,
    // never followed, since a widget may be gone by the next frame.
    std::vector<UIWidget*> lastOrder_;
    std::vector<DrawnBox> lastBoxes_;
    std::vector<DrawnBox> damage_;  // since MarkDrawn
    std::vector<UIVertex> vertices_;
    struct Batch {
        std::size_t first, count;
        Texture* texture;
        bool alphaTexture;
        DrawnBox box;
    };
    std::vector<Batch> batches_;
    std::uint64_t rebuilds_ = 0;
    // What the last drawn picture was drawn with: its clip and the versions of its textures.
    struct DrawnClip {
        std::optional<UIRectF> rect;
        glm::vec2 softness{0.0f};
        bool operator==(const DrawnClip&) const = default;
    };
    [[nodiscard]] DrawnClip CurrentClip() const;
    DrawnClip drawnClip_;
    DrawnBox drawnBounds_;
    std::vector<std::pair<const Texture*, std::uint64_t>> drawnTextures_;
};

}  // namespace eng
