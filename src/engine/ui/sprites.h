#pragma once
// Sprites by name, packed into atlas pages per group, and the widgets that draw pictures.
//
// A sprite "skin/button_red" is the picture "art/skin/button_red.png" from the resources, baked at
// twice its layout size; its nine-slice border (layout units, left top right bottom) comes from the
// resource "art/sprites". The first lookup of a group loads and packs every picture of that group
// into as few pages as fit, so that a form's sprites batch into few draw calls; a page is only as
// large as its pictures need, and goes to the display as soon as it is packed, when one exists.
// A group read from files is let go at a release of unused resources (Resources::ReleaseUnused)
// once no sprite holds one of its pages, and read again on its next use; a group added by hand or
// preloaded (loaded ahead so that its forms open quickly) stays. A missing sprite logs one line and draws
// nothing.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widget.h"

namespace eng {

class Texture;

struct SpriteInfo {
    std::string name;               // "group/name"
    std::shared_ptr<Texture> page;  // the atlas page
    glm::vec4 uv{0, 0, 1, 1};       // u0, v0 (top), u1, v1 (bottom)
    glm::vec2 size{0.0f};           // layout units
    glm::vec4 border{0.0f};         // layout units: left, top, right, bottom
};

// Pixels of one picture to pack; RGBA rows from the top.
struct SpriteImage {
    std::string name;  // within the group
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 2.0f;  // pictures are baked at twice layout size
};

class Sprites {
  public:
    // The sprite "group/name"; loads the group on first use. Null when there is no such sprite.
    [[nodiscard]] static const SpriteInfo* Find(std::string_view fullName);
    // Loads the group now, unless it is loaded already, so that its first use costs nothing, and
    // keeps it through releases; a group without pictures loads as empty.
    static void Preload(std::string_view group);
    // Packs pictures into a group, replacing what the group held; for generated art and tests.
    static void AddGroup(const std::string& group, std::vector<SpriteImage> images);
    // The number of atlas pages the group uses (0 when not loaded).
    [[nodiscard]] static std::size_t PageCount(std::string_view group);
    // Forgets every group, for tests.
    static void Clear();
    // Lets go of the groups read from files whose pages no sprite holds; how many went.
    static std::size_t ReleaseUnused();
    static constexpr int kPageSize = 2048;  // the largest page side
};

class UISprite : public UIWidget {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial360 };
    enum class Flip { Nothing, Horizontally, Vertically, Both };

    [[nodiscard]] const std::string& spriteName() const { return spriteName_; }
    void SetSprite(std::string name);
    [[nodiscard]] const SpriteInfo* sprite() const;
    [[nodiscard]] Type type() const { return type_; }
    void SetType(Type t);
    [[nodiscard]] FillDirection fillDirection() const { return fillDirection_; }
    void SetFillDirection(FillDirection d);
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    // Fills from the other side (right, top, or counter-clockwise).
    void SetInvert(bool invert);
    [[nodiscard]] bool invert() const { return invert_; }
    [[nodiscard]] Flip flip() const { return flip_; }
    void SetFlip(Flip f);
    // Size to the sprite's own layout size.
    void MakePixelPerfect();

    // A group packed again under the same names (or one that came after the sprite named it)
    // changes the picture: the sprite fills itself again, as if it had been set anew.
    void Prepare(float pixelsPerUnit) override;
    void Fill(UIGeometry& out, const UIFillContext& ctx) override;
    [[nodiscard]] Texture* mainTexture() const override;

  private:
    std::string spriteName_;
    // The sprite as looked up, in the groups' generation it was looked up in; the sprite holds its
    // page, so that a release keeps the group of what is in use.
    mutable const SpriteInfo* cached_ = nullptr;
    mutable std::shared_ptr<Texture> page_;
    mutable bool looked_ = false;
    mutable std::uint64_t generation_ = 0;
    Type type_ = Type::Simple;
    FillDirection fillDirection_ = FillDirection::Horizontal;
    float fillAmount_ = 1.0f;
    bool invert_ = false;
    Flip flip_ = Flip::Nothing;
};

// Any texture, with a uv rectangle (x, y from the top left, width, height; 0..1).
class UITexture : public UIWidget {
  public:
    void SetTexture(std::shared_ptr<Texture> t);
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    [[nodiscard]] const glm::vec4& uvRect() const { return uvRect_; }
    void SetUVRect(const glm::vec4& r);
    [[nodiscard]] UISprite::Flip flip() const { return flip_; }
    void SetFlip(UISprite::Flip f);
    void Fill(UIGeometry& out, const UIFillContext& ctx) override;
    [[nodiscard]] Texture* mainTexture() const override { return texture_.get(); }

  private:
    std::shared_ptr<Texture> texture_;
    glm::vec4 uvRect_{0, 0, 1, 1};
    UISprite::Flip flip_ = UISprite::Flip::Nothing;
};

}  // namespace eng
