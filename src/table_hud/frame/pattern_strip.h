#pragma once
// UIpaixing: a strip that lays out a hand pattern from tile groups, melds first. Each group is
// [value, count] for plain tiles or [value, count, operation] for a meld; the groups are laid out
// from the last to the first, left to right, and the first group (the concealed part) comes last
// after a gap, always as plain tiles. A kong gets its fourth tile on top of the group's second.
//
// The strip's tiles are the Majiang objects among its children, taken in child order on first
// use; a pattern that needs more stops at the last one (logged). A component of a HUD template;
// main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "table/tile_object.h"

namespace mj {

class UIpaixing : public eng::Component {
  public:
    static constexpr int kTiles = 18;
    static constexpr float bInterval = 31.0f;    // step between tiles
    static constexpr float PaiInterval = 15.0f;  // gap after a meld and before the concealed part
    static constexpr float kScale = 100.0f;

    std::vector<Majiang*> maJiang;

    // Lays the pattern out and keeps it; reading returns the pattern last set.
    void setPaiVal(std::vector<std::vector<std::uint8_t>> groups);
    [[nodiscard]] const std::vector<std::vector<std::uint8_t>>& paiVal() const { return paiValArr; }

  private:
    void Collect();
    // The next tile object, shown with the value at the pose; null when the strip has run out.
    Majiang* Place(std::size_t& next, std::uint8_t value, const glm::vec3& at, const glm::vec3& euler);
    std::vector<std::vector<std::uint8_t>> paiValArr;
    bool collected_ = false;
};

void RegisterPatternStrip();

}  // namespace mj
