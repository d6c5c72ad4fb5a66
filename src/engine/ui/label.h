#pragma once
// UILabel: text in a rectangle, drawn from the shared glyph atlas.
//
// Glyphs are rasterised at the size the label has on screen and again whenever that size changes
// (window resize, scaling), so text stays sharp. The label lays out lazily: size, printed size and
// link hits are current after Prepare, which the panel and the hit test call each frame.

#include <optional>
#include <string>

#include "engine/ui/text_layout.h"
#include "engine/ui/widget.h"

namespace eng {

class UILabel : public UIWidget {
  public:
    enum class Alignment { Automatic, Left, Center, Right };
    enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
    enum class Effect { None, Shadow, Outline };

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string t);
    [[nodiscard]] const std::string& font() const { return font_; }
    void SetFont(std::string name);  // "body" or "title", see Font
    [[nodiscard]] int fontSize() const { return fontSize_; }
    void SetFontSize(int s);
    void SetSpacing(float x, float y);
    [[nodiscard]] glm::vec2 spacing() const { return {spacingX_, spacingY_}; }
    [[nodiscard]] Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a);
    [[nodiscard]] Overflow overflow() const { return overflow_; }
    void SetOverflow(Overflow o);
    [[nodiscard]] int maxLines() const { return maxLines_; }
    void SetMaxLines(int n);
    void SetEffect(Effect e, const glm::vec4& color = {0, 0, 0, 1}, glm::vec2 distance = {1, 1});
    [[nodiscard]] Effect effect() const { return effect_; }
    // Whether "[rrggbb]" and "[url=]" tags are read; off prints them as they stand.
    void SetMarkup(bool on);
    [[nodiscard]] bool markup() const { return markup_; }
    void SetSize(float w, float h) override;
    // Current after a text change too: a resizing label lays out first.
    [[nodiscard]] float width() {
        EnsureLayout();
        return width_;
    }
    [[nodiscard]] float height() {
        EnsureLayout();
        return height_;
    }

    // The size the text takes, in layout units; after a shrink, at the shrunk size.
    [[nodiscard]] glm::vec2 printedSize();
    // The font size actually used (smaller than fontSize after ShrinkContent).
    [[nodiscard]] float finalFontSize();
    // The lines as laid out, for tests and tools.
    [[nodiscard]] const TextLayout& layout();
    // The link under a world point, if the point is on linked text.
    [[nodiscard]] std::optional<std::string> GetUrlAtPosition(glm::vec3 world);
    // The pen position before the index-th printed character (after the last for the count), at
    // the middle of its line, in node space; none when nothing is printed.
    [[nodiscard]] std::optional<glm::vec2> CaretPosition(std::size_t index);

    void Prepare(float pixelsPerUnit) override;
    void Fill(UIGeometry& out, const UIFillContext& ctx) override;
    [[nodiscard]] Texture* mainTexture() const override;
    [[nodiscard]] bool alphaTexture() const override { return true; }

  private:
    void Invalidate() {
        dirty_ = true;
        MarkChanged();
    }
    void EnsureLayout();
    // The top-left of a glyph's pen box in node space.
    [[nodiscard]] glm::vec2 GlyphOrigin(const PlacedGlyph& g) const;

    std::string text_;
    std::string font_ = "body";
    int fontSize_ = 20;
    float spacingX_ = 0, spacingY_ = 0;
    Alignment alignment_ = Alignment::Automatic;
    Overflow overflow_ = Overflow::ShrinkContent;
    int maxLines_ = 0;
    Effect effect_ = Effect::None;
    glm::vec4 effectColor_{0, 0, 0, 1};
    glm::vec2 effectDistance_{1, 1};
    bool markup_ = true;

    bool dirty_ = true;
    float pixelsPerUnit_ = 1.0f;  // screen pixels per layout unit of this label
    float finalSize_ = 20;
    MarkedText marked_;
    TextLayout layout_;
};

}  // namespace eng
