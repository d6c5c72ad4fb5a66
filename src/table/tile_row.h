#pragma once
// PaiArr: the base of the five tile rows (hands, wall, discard, meld and flower rows). It holds the
// layout steps all rows use, the table's one current discard, the tiles recoloured for
// highlighting and the wild and pizi values whose tiles carry markers; all of these are shared by
// every row of the process. Each row makes its tiles once, when it starts, from the tile template,
// under its key points, and afterwards only shows, hides, re-values and moves them.
//
// Tile values, counts and seat indexes come from the server: a row checks each before it indexes
// anything with it, and a value that names no tile, a seat outside 0..2 or a tile for a full row is
// logged and dropped.

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "table/tile_object.h"

namespace eng {
class Node;
}

namespace mj {

class PaiArr : public eng::Component {
  public:
    static constexpr int cnPlayerNum = 3;
    static constexpr bool flgInitRndPos = true;  // rows other than the hands jitter their places
    static constexpr const char* kTilePrefab = "mjPrefabs/mjPai";

    static inline const glm::vec3 xoffset{0.3f, 0, 0};   // one tile width along a row
    static inline const glm::vec3 yoffset{0, 0.22f, 0};  // one tile height, for stacking
    static inline const glm::vec3 zoffset{0, 0, 0.41f};  // one line's depth

    // Set by the scene: the parent of each seat's (or wall side's) tiles.
    std::vector<eng::Node*> keyPoint;
    std::string prefPai = kTilePrefab;

    // The current discard, shared by every row; null when none.
    [[nodiscard]] static Majiang* CurrDachuPai() { return currDachu_.get(); }
    static void SetCurrDachuPai(Majiang* m) { currDachu_ = m; }

    static void ChangeColor(Majiang* mj, MjColor col);
    // Every recorded highlighted tile but the covered ones back to normal; the list empties.
    static void ReColor();
    // Every tile coloured by a lock back to normal; the list empties.
    static void UnLockColor();
    static void SetLaizi(std::vector<std::uint8_t> lzArr, std::vector<std::uint8_t> gArr);
    [[nodiscard]] static const std::vector<std::uint8_t>& LaiziArr() { return laizi_; }
    [[nodiscard]] static const std::vector<std::uint8_t>& GangArr() { return gang_; }
    [[nodiscard]] static std::size_t ChangedCount() { return changed_.size(); }
    [[nodiscard]] static std::size_t LockedCount() { return locked_.size(); }
    // Clears the shared state, for a new table and for tests.
    static void ResetShared();

    // A real number in [-1, 1] for a row's jitter.
    [[nodiscard]] static float Jitter();

  protected:
    // A new tile from the template under parent, at rest at pos, hidden.
    Majiang* MakeTile(eng::Node* parent, const glm::vec3& pos);
    // The key point of a seat; falls back to this row's own node.
    [[nodiscard]] eng::Node* Key(int seat) const;

  private:
    static inline eng::Ref<Majiang> currDachu_;
    static inline std::vector<eng::Ref<Majiang>> changed_;
    static inline std::vector<eng::Ref<Majiang>> locked_;
    static inline std::vector<std::uint8_t> laizi_;
    static inline std::vector<std::uint8_t> gang_;
};

// A seat index the rows can hold (0..2); a bad one is logged with the caller's name.
[[nodiscard]] bool SeatOk(int seat, const char* where);
// A value that names a tile; a bad one is logged with the caller's name.
[[nodiscard]] bool TileOk(int value, const char* where);

}  // namespace mj
