/*
 * Turns a string into placed glyph quads. Setters that affect the lines mark the layout stale, and
 * the next caller that needs it runs EnsureLayout, which parses the markup, places the glyphs and,
 * in the resizing modes, writes the label's own width and height. GlyphOrigin then maps a glyph to
 * node space for drawing, link hits and the caret alike, so they agree on where a character is.
 * Prepare should come first in a frame, because it updates the screen scale; the getters lay out
 * at the last scale given.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/font.h"

namespace eng {

namespace {
constexpr int kMinShrinkSize = 6;  // the smallest font size a shrinking label goes down to
}

void UILabel::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Invalidate();
}
void UILabel::SetFont(std::string name) {
    if (name == font_) return;
    font_ = std::move(name);
    Invalidate();
}
void UILabel::SetFontSize(int s) {
    s = std::max(1, s);
    if (s == fontSize_) return;
    fontSize_ = s;
    Invalidate();
}
void UILabel::SetSpacing(float x, float y) {
    spacingX_ = x;
    spacingY_ = y;
    Invalidate();
}
void UILabel::SetAlignment(Alignment a) {
    alignment_ = a;
    Invalidate();
}
void UILabel::SetOverflow(Overflow o) {
    overflow_ = o;
    Invalidate();
}
void UILabel::SetMaxLines(int n) {
    maxLines_ = std::max(0, n);
    Invalidate();
}
// The effect only adds copies of the quads in Fill, so the layout stays valid and just the drawing
// is marked changed.
void UILabel::SetEffect(Effect e, const glm::vec4& color, glm::vec2 distance) {
    effect_ = e;
    effectColor_ = color;
    effectDistance_ = distance;
    MarkChanged();
}
void UILabel::SetMarkup(bool on) {
    markup_ = on;
    Invalidate();
}
void UILabel::SetSize(float w, float h) {
    if (w == width_ && h == height_) return;
    UIWidget::SetSize(w, h);
    // Width and height feed the wrapping and the fit tests. In a resizing mode the next layout
    // overwrites what was set here.
    dirty_ = true;
}

void UILabel::Prepare(float pixelsPerUnit) {
    float ppu = pixelsPerUnit;
    // A panel at 2 pixels per unit with the node scaled by 0.5 gives 1. The tolerance below keeps
    // float noise from forcing a new layout each frame.
    if (node()) ppu *= std::abs(node()->lossyScale().y);
    if (std::abs(ppu - pixelsPerUnit_) > 1e-4f) {
        pixelsPerUnit_ = ppu;
        Invalidate();
    }
    EnsureLayout();
}

void UILabel::EnsureLayout() {
    if (!dirty_) return;
    dirty_ = false;
    marked_ = ParseMarkup(text_, markup_);
    TextSettings st;
    st.font = Font::Get(font_);
    st.pixelsPerUnit = pixelsPerUnit_;
    st.spacingX = spacingX_;
    st.spacingY = spacingY_;
    st.maxLines = maxLines_;
    st.fontSize = static_cast<float>(fontSize_);
    switch (overflow_) {
        case Overflow::ResizeFreely: {
            layout_ = LayoutText(marked_.chars, st);
            const glm::vec2 s = layout_.Size();
            // Written straight to the fields: SetSize would mark the layout stale again. Rounding
            // up makes a text 41.2 wide a label 42 wide.
            width_ = std::ceil(s.x);
            height_ = std::ceil(s.y);
            break;
        }
        case Overflow::ResizeHeight: {
            st.maxWidth = width_;
            layout_ = LayoutText(marked_.chars, st);
            height_ = std::ceil(layout_.Size().y);
            break;
        }
        case Overflow::ClampContent: {
            st.maxWidth = width_;
            layout_ = LayoutText(marked_.chars, st);
            // Keep only the lines that fit the height.
            int fit = 0;
            // n lines need n line heights and n - 1 gaps. With a line height of 20, a spacing of 4
            // and a height of 70, three lines need 68 and fit, four need 92 and do not.
            for (int n = 1; n <= static_cast<int>(layout_.lineWidths.size()); ++n) {
                if (n * layout_.lineHeight + (n - 1) * layout_.spacingY <= height_ + 0.5f) fit = n;
            }
            if (fit < static_cast<int>(layout_.lineWidths.size())) {
                // Widths and glyphs are cut together, because GlyphOrigin indexes lineWidths by
                // the glyph's line. If not even one line fits, both end up empty.
                layout_.lineWidths.resize(static_cast<std::size_t>(std::max(fit, 0)));
                std::erase_if(layout_.glyphs, [&](const PlacedGlyph& g) { return g.line >= fit; });
                layout_.truncated = true;
            }
            break;
        }
        case Overflow::ShrinkContent: {
            st.maxWidth = width_;
            // Tries one size after another and keeps the first that fits both ways without
            // truncation. From 20 that is at most 15 layouts; at the smallest size the result is
            // kept even if it overflows, and a label set smaller than that is laid out just once.
            for (int size = fontSize_;; --size) {
                st.fontSize = static_cast<float>(size);
                layout_ = LayoutText(marked_.chars, st);
                const glm::vec2 s = layout_.Size();
                if ((s.x <= width_ + 0.5f && s.y <= height_ + 0.5f && !layout_.truncated) ||
                    size <= kMinShrinkSize) {
                    break;
                }
            }
            break;
        }
    }
    finalSize_ = st.fontSize;
}

glm::vec2 UILabel::printedSize() {
    EnsureLayout();
    return layout_.Size();
}

float UILabel::finalFontSize() {
    EnsureLayout();
    return finalSize_;
}

const TextLayout& UILabel::layout() {
    EnsureLayout();
    return layout_;
}

// Reads layout_ as it is, so callers run EnsureLayout first, and the glyph's line must exist in
// lineWidths.
glm::vec2 UILabel::GlyphOrigin(const PlacedGlyph& g) const {
    const UIRectF r = localRect();
    const glm::vec2 size = layout_.Size();
    const glm::vec2 po = pivotOffset();
    // The text block sits at the top, middle or bottom of the rectangle as the pivot says.
    float top = r.yMax;
    // With a rectangle from -50 to 50 and text 40 high, a middle pivot puts the top at 20 and a
    // bottom pivot at -10. Other pivot values keep the text at the top.
    if (po.y == 0.5f) top = (r.yMin + r.yMax) * 0.5f + size.y * 0.5f;
    if (po.y == 0.0f) top = r.yMin + size.y;
    Alignment a = alignment_;
    if (a == Alignment::Automatic)
        a = po.x == 0.0f ? Alignment::Left : po.x == 1.0f ? Alignment::Right : Alignment::Center;
    const float lw = layout_.lineWidths[static_cast<std::size_t>(g.line)];
    float left = r.xMin;
    if (a == Alignment::Center) left = (r.xMin + r.xMax) * 0.5f - lw * 0.5f;
    if (a == Alignment::Right) left = r.xMax - lw;
    const float y = top - static_cast<float>(g.line) * (layout_.lineHeight + layout_.spacingY);
    // Whole pixels keep glyph edges on the pixel grid.
    const float ppu = std::max(pixelsPerUnit_, 0.01f);
    // At 2 pixels per unit, 3.3 becomes 3.5, which is pixel 7.
    return {std::round((left + g.x) * ppu) / ppu, std::round(y * ppu) / ppu};
}

std::optional<std::string> UILabel::GetUrlAtPosition(glm::vec3 world) {
    EnsureLayout();
    if (!node() || marked_.links.empty()) return std::nullopt;
    const glm::vec3 p = node()->InverseTransformPoint(world);
    for (const PlacedGlyph& g : layout_.glyphs) {
        if (g.link < 0) continue;
        const glm::vec2 o = GlyphOrigin(g);
        // The box reaches down over the line spacing too, so a link that wraps has no dead gap
        // between its lines.
        if (p.x >= o.x && p.x <= o.x + g.advance && p.y <= o.y &&
            p.y >= o.y - layout_.lineHeight - layout_.spacingY) {
            return marked_.links[static_cast<std::size_t>(g.link)];
        }
    }
    return std::nullopt;
}

std::optional<glm::vec2> UILabel::CaretPosition(std::size_t index) {
    EnsureLayout();
    const float mid = layout_.lineHeight * 0.5f;
    if (layout_.glyphs.empty()) {
        if (layout_.lineWidths.empty()) return std::nullopt;
        // With a line but no glyphs, a default glyph stands in, so the alignment still places the
        // caret in an empty line.
        PlacedGlyph none;
        const glm::vec2 o = GlyphOrigin(none);
        return glm::vec2(o.x, o.y - mid);
    }
    if (index < layout_.glyphs.size()) {
        const glm::vec2 o = GlyphOrigin(layout_.glyphs[index]);
        return glm::vec2(o.x, o.y - mid);
    }
    const PlacedGlyph& last = layout_.glyphs.back();
    const glm::vec2 o = GlyphOrigin(last);
    // The letter spacing is taken off so that the caret follows the last character, not the gap
    // after it.
    return glm::vec2(o.x + last.advance - spacingX_, o.y - mid);
}

Texture* UILabel::mainTexture() const {
    for (const PlacedGlyph& g : layout_.glyphs) {
        if (g.glyph && g.glyph->page) return g.glyph->page;
    }
    return nullptr;
}

void UILabel::Fill(UIGeometry& out, const UIFillContext& ctx) {
    EnsureLayout();
    if (layout_.glyphs.empty()) return;
    const float ppu = std::max(pixelsPerUnit_, 0.01f);
    // Glyph metrics are in raster pixels: a final size of 20 rasterised at 40 gives 0.5 units per
    // pixel.
    const float toUnits = finalSize_ / static_cast<float>(layout_.pixelSize);
    auto emit = [&](glm::vec2 offset, bool effect) {
        for (const PlacedGlyph& g : layout_.glyphs) {
            if (!g.glyph || g.glyph->width == 0) continue;
            const glm::vec2 o = GlyphOrigin(g) + offset;
            const float baseline = o.y - layout_.ascender;
            const float x0 = o.x + std::round(static_cast<float>(g.glyph->bearingX) * toUnits * ppu) / ppu;
            const float y1 = baseline + static_cast<float>(g.glyph->bearingY) * toUnits;
            const float x1 = x0 + static_cast<float>(g.glyph->width) * toUnits;
            const float y0 = y1 - static_cast<float>(g.glyph->height) * toUnits;
            // Markup colours replace the label's colour; its alpha still applies.
            std::uint32_t col;
            if (effect) {
                // The copies ignore markup colours, and they fade with the label because its alpha
                // is multiplied in.
                col = PackColor(
                    {effectColor_.r, effectColor_.g, effectColor_.b, effectColor_.a * color_.a * ctx.alpha});
            } else if (g.colored) {
                col = PackColor({g.color.r, g.color.g, g.color.b, g.color.a * color_.a * ctx.alpha});
            } else {
                col = FinalColor(ctx);
            }
            // y grows upwards here, so the lower edge takes uv1.y and the upper edge uv0.y.
            out.Quad({x0, y0}, {x1, y1}, {g.glyph->uv0.x, g.glyph->uv1.y}, {g.glyph->uv1.x, g.glyph->uv0.y},
                     col);
        }
    };
    const glm::vec2 d = effectDistance_;
    // A positive y distance moves the shadow down. Effects are emitted before the text so that the
    // text lies on top.
    if (effect_ == Effect::Shadow) emit({d.x, -d.y}, true);
    if (effect_ == Effect::Outline) {
        for (glm::vec2 o :
             {glm::vec2(d.x, 0), glm::vec2(-d.x, 0), glm::vec2(0, d.y), glm::vec2(0, -d.y),
              glm::vec2(d.x, d.y), glm::vec2(-d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, -d.y)}) {
            emit(o, true);
        }
    }
    emit({0, 0}, false);
}

}  // namespace eng
