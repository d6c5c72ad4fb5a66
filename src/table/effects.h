#pragma once
// EffectHelper: the table's pooled effects. Each kind's objects are made from its template
// ("mjPrefabs/eff_" + the kind's name) only when no hidden one is left, shown for a fixed time and
// hidden again, which returns them to the pool; nothing is destroyed before the table. The
// last-discard marker is one object moved from tile to tile.
//
// Each effect hides on its own clock, whatever appears meanwhile: two winners on one discard both
// keep their brush characters for their whole time, and a show-hand badge outlasts the next claim.
//
// The first instance is Self until it is destroyed. Main thread only.

#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "table/tile_kinds.h"

namespace eng {
class Node;
}

namespace mj {

class EffectHelper : public eng::Component {
  public:
    static constexpr float kOperSeconds = 1.5f;

    // Set by the scene: where each seat's operation effects appear, and the node whose rotation
    // effects shown at a world point take, so that they face the viewer (none: no turn).
    std::vector<eng::Node*> KeyPoint;
    eng::Node* facing = nullptr;

    [[nodiscard]] static EffectHelper* Self();

    // A hidden pooled object of the kind (the last such), else a new one; null when the kind has
    // no template or is out of range.
    eng::Node* GetEffect(int idx);
    // The effect of an operation code at a seat, for 1.5 s; nothing for other operations.
    void ShowOperEffect(std::uint8_t playerIndex, int oper);
    // Effect eff at the world position of trans, hidden after time seconds; nothing for time <= 0.
    void ShowEffect(int eff, eng::Node* trans, float time);
    // The same at a world position.
    void ShowEffect(int eff, const glm::vec3& at, float time);
    // The last-discard marker under trans.
    void ShowCurrDachu(eng::Node* trans);
    void HideCurrDachu();
    // Hides every effect and the marker and ends their timers: an effect whose timer ended with
    // the table's hiding would otherwise stay up for good, and a timer still running would hide
    // the pooled object after it was taken again for the next hand.
    void HideAll();

    [[nodiscard]] std::size_t PoolSize(int idx) const;
    [[nodiscard]] std::size_t ShownCount(int idx) const;
    [[nodiscard]] eng::Node* CurrDachuMarker() const { return dachuEffect_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    // Shows a pooled effect and hides it after time seconds.
    void Present(eng::Node* n, float time);
    std::array<std::vector<eng::Node*>, kEffectKinds> dicAlleff_;  // children of this node
    eng::Node* dachuEffect_ = nullptr;
};

}  // namespace mj
