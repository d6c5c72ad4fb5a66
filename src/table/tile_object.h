#pragma once
// Majiang: the component of one 3D tile. Every tile on the table (hands, wall, discard, meld and
// flower rows) is an instance of the one tile template "mjPrefabs/mjPai" that carries it.
//
// The tile knows its value and suit class, shows the face mesh of its value, shows its colour
// state by material, plays its short clips, lifts when selected, turns face down, carries a wild
// or pizi marker, moves by tween or at once, switches between the "2d" and "3d" layers and reports
// touches through eventPai. Hiding a tile resets it completely, so rows reuse their tiles for as
// long as the table lives. Main thread only.
//
// The template's tree: the tile node (this, a box collider, the clip player) > "pivot" (what the
// clips move) > "rend" (lift, face-down turn and markers act here) > "body", "back", "face".

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/ui/pointer.h"
#include "table/tile_kinds.h"

namespace eng {
class Animation;
class BoxCollider;
class MeshRenderer;
class Node;
}  // namespace eng

namespace mj {

class Majiang;

// Way codes of a tile event.
namespace MjWay {
inline constexpr int kClick = 0;     // a click, or something dropped on the tile
inline constexpr int kSelect = 1;    // a press begins, or the pointer or a drag comes over the tile
inline constexpr int kDeselect = 2;  // a press ends, or the pointer or a drag leaves the tile
}  // namespace MjWay

using MjClick = eng::Event<Majiang*, int>;

class Majiang : public eng::Component, public eng::IPointerHandler, public eng::IDescribable {
  public:
    static constexpr float kLift = 0.06f;  // how far a selected tile rises out of the row
    static constexpr std::uint8_t kNoOwner = 255;
    static constexpr float kFrozenAt = 1.0f;  // where a frozen clip is sampled: every clip ends by then

    // The references inside the template; the template maker sets them once.
    eng::MeshRenderer* rendSelf = nullptr;  // the face renderer: its material shows the colour state
    eng::Node* rendTrans = nullptr;
    eng::Node* pivot = nullptr;
    eng::BoxCollider* collSelf = nullptr;
    eng::Animation* aniSelf = nullptr;

    MjClick eventPai;

    // Value and state.
    [[nodiscard]] std::uint8_t PaiVal() const { return paiVal_; }
    // Stores the value, derives the suit class (over any covered class) and shows its face.
    void SetPaiVal(std::uint8_t val);
    // The suit class; derived from the value first when it is 0.
    [[nodiscard]] std::uint8_t Huase();
    void SetHuase(std::uint8_t h) { huase_ = h; }
    std::uint8_t owner = kNoOwner;

    [[nodiscard]] bool Visible() const;
    // Shows or hides the node; hiding always resets the tile afterwards.
    void SetVisible(bool v);
    [[nodiscard]] bool EventsEnable() const;
    void SetEventsEnable(bool on);
    [[nodiscard]] bool ISelected() const { return isSelect_; }
    void SetSelected(bool on);
    [[nodiscard]] bool IsBack() const { return isBack_; }
    // Face down (true) or up.
    void TurnRound(bool back);
    [[nodiscard]] bool Is2D() const { return is2D_; }
    // Shows (or hides) the tile; when shown, it and its subtree move to the "2d" layer.
    void To2D(bool v);
    // As To2D, to the "3d" layer; the 2D flag stays.
    void To3D(bool v);
    static void SetLayer(eng::Node* n, int layer);

    // The rest position in the parent's space: recorded by the first write only.
    [[nodiscard]] const glm::vec3& LocalPos() const { return initPos_; }
    void SetLocalPos(const glm::vec3& p);
    // The hands move their slots: this overwrites the rest position.
    void ForceLocalPos(const glm::vec3& p) {
        initPos_ = p;
        bInit_ = true;
    }
    void SetParent(eng::Node* p);

    // Colour.
    void SetColor(MjColor col);
    void ReColor() { SetColor(MjColor::normal); }
    [[nodiscard]] MjColor Color() const { return color_; }

    // Markers: the wild marker when the value is in lz, else the pizi marker when it is in pz.
    void SetLaizi(std::span<const std::uint8_t> lz, std::span<const std::uint8_t> pz);
    [[nodiscard]] bool WildShown() const;
    [[nodiscard]] bool PiziShown() const;

    // Plays a clip; with freeze the tile stays in the clip's final pose afterwards.
    void PlayAni(MjAni ani, bool freeze);

    // Moves; a time of 0 or less, or a hidden tile, takes the end state at once.
    void MoveTo(const glm::vec3& pos, float time);
    void MoveTo(const glm::vec3& pos, const glm::vec3& scale, float time);
    // From one node's world pose to another's (and its local scale).
    void MoveTo(const eng::Node* from, const eng::Node* to, float time);
    void MoveBack(float time) { MoveBack(initPos_, time); }
    void MoveBack(const glm::vec3& pos, float time);
    // Puts the tile at once where another node is: its world position and rotation, its local scale.
    void PlaceAt(const eng::Node* where);

    // Back to the freshly made state; visibility and layer stay.
    void Init();

    // Touches.
    void OnPress(bool pressed, const eng::PointerEventData& e) override;
    void OnClick(const eng::PointerEventData& e) override;
    void OnHover(bool over, const eng::PointerEventData& e) override;
    void OnDragOver(bool over, eng::Node* dragged, const eng::PointerEventData& e) override;
    void OnDrop(eng::Node* dragged, const eng::PointerEventData& e) override;

    // What tools that read the screen see: the value of a face-up tile; none for a tile shown
    // face down or without a value, whose face the player cannot read either.
    [[nodiscard]] std::optional<int> DescribeTile() const override;
    // A tile lifted out of its row.
    [[nodiscard]] bool DescribeRaised() const override { return isSelect_; }

    void Awake() override;

  private:
    void Tween(const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale, float time, bool world);
    eng::Node* Marker(eng::Node*& slot, int flg);

    std::uint8_t paiVal_ = 0;
    std::uint8_t huase_ = 0;
    bool isBack_ = false;
    bool isSelect_ = false;
    bool is2D_ = false;
    bool bInit_ = false;
    glm::vec3 initPos_{0.0f};
    MjColor color_ = MjColor::normal;
    eng::Node* objPiziFlg_ = nullptr;
    eng::Node* objLaiziFlg_ = nullptr;
};

// The rendering child's rotations for a face-up and a face-down tile.
inline constexpr glm::vec3 kFaceUpEuler{0.0f, -180.0f, 90.0f};
inline constexpr glm::vec3 kFaceDownEuler{0.0f, 0.0f, -90.0f};

}  // namespace mj
