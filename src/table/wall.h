#pragma once
// DeskPai: the wall, 84 tiles in three sides of 14 stacks of two. From the dice and the dealer it
// works out the order in which tiles leave the wall (the head for ordinary draws and the deal, the
// tail for replacement draws), hides tiles as they are drawn, and can give the remaining tiles
// their faces at the end of a hand. A display only: the client never reads a value from it.
//
// Wall position s * 28 + t * 2 + l is side s, stack t, layer l (0 lower, 1 upper). While the wall
// is not in use (after Hide, until the next Init) every draw, order and reveal does nothing.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "table/tile_row.h"

namespace mj {

class DeskPai : public PaiArr {
  public:
    static constexpr int cnRowNum = 14;
    static constexpr int cnLayerNum = 2;
    static constexpr int kSideTiles = cnRowNum * cnLayerNum;  // 28
    static constexpr int kTiles = kSideTiles * cnPlayerNum;   // 84

    std::vector<Majiang*> AllPai;
    std::array<glm::vec3, kSideTiles> allPaiPos{};
    std::vector<int> PaiIndex;  // positions still in the wall, head first
    Majiang* Laizipi = nullptr;

    void Build();
    void Start() override { Build(); }
    void Init();
    [[nodiscard]] bool InUse() const { return visible_; }
    // The draw order from the dealer's index and the dice (message bytes; zeros ignored).
    void SetSaiziArr(int zhuangIdx, std::span<const std::uint8_t> saizi);
    void Show();
    void Fapai(int num, bool ishead);
    void Fapai(int indx);
    [[nodiscard]] Majiang* Head() const;
    [[nodiscard]] Majiang* Tail() const;
    void Hide();
    void ReConncet(int zhuangIdx, std::span<const std::uint8_t> saizi, int leftpai, int ganpai, int pizi);
    // Gives the remaining tiles, in draw order, their faces, one a frame.
    void SetLeftPai(std::vector<std::uint8_t> deskPai);

  private:
    [[nodiscard]] int TailEntry() const;
    eng::Task Reveal(std::vector<std::uint8_t> values);
    bool visible_ = true;
    bool built_ = false;
};

}  // namespace mj
