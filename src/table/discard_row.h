#pragma once
// DachuPai: each seat's discards, in lines of six, four lines (24 places a seat). A fresh discard
// is first shown at the seat's discard point with the marker and becomes the table's current
// discard; at the next draw it flies into its place in the row. A claimed or won discard leaves
// the row and frees its place. A discard beyond the 24th place of a seat is logged and dropped.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "table/tile_row.h"

namespace mj {

class DachuPai : public PaiArr {
  public:
    static constexpr int cnRowNum = 6;
    static constexpr int cnLineNum = 4;
    static constexpr int kPlaces = cnRowNum * cnLineNum;
    static constexpr std::uint8_t kNoPending = 100;  // the reconnect's "no seat's discard is pending"

    std::array<eng::Node*, cnPlayerNum> DachuPoint{};  // set by the scene
    std::array<std::vector<Majiang*>, cnPlayerNum> AllPai;
    std::array<glm::vec3, kPlaces> allPaiPos{};
    std::array<std::uint8_t, cnPlayerNum> DachuIndex{};

    void Build();
    void Start() override { Build(); }
    void Init();
    void Chupai(int playerIndex, std::uint8_t val);
    void ClearDachu();
    void Hide();
    void Hide(bool isHu);
    void ReConncet(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& DacPai, int player);
    void FindPaiChangecol(std::uint8_t val);

  private:
    eng::Task DapaiSound();
    bool built_ = false;
};

}  // namespace mj
