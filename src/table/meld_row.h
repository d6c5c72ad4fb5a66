#pragma once
// CpgPai: up to four claimed groups per seat (chows, pungs, exposed, added and concealed kongs),
// four places a group: three in a line and a kong's fourth on the middle one. BuhuaPai: up to
// twelve set-aside tiles per seat in one line. A meld or flower beyond the row's places is logged
// and dropped.

#include <array>
#include <cstdint>
#include <vector>

#include "data/player.h"
#include "table/tile_row.h"

namespace mj {

class CpgPai : public PaiArr {
  public:
    static constexpr int cnOperNum = 4;
    static constexpr int cnOperPai = 4;
    static constexpr int kPlaces = cnOperNum * cnOperPai;
    static inline const glm::vec3 Oper_width = 0.2f * xoffset;  // the gap between groups

    std::array<std::vector<Majiang*>, cnPlayerNum> AllPai;
    std::array<glm::vec3, kPlaces> allPaiPos{};
    std::array<std::vector<PlayerOper>, cnPlayerNum> currOper;

    void Build();
    void Start() override { Build(); }
    void Init();
    void ShowOper(int playerIndex, int oper, std::uint8_t val, bool needani);
    void ReConnect(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& operarr,
                   const std::array<std::vector<int>, cnPlayerNum>& opertype);
    void FindPaiChangecol(std::uint8_t val);
    [[nodiscard]] const std::vector<PlayerOper>& getPlayerOper(int index) const;

  private:
    bool built_ = false;
};

class BuhuaPai : public PaiArr {
  public:
    static constexpr int cnRowNum = 12;
    static constexpr int cnLineNum = 1;

    std::array<std::vector<Majiang*>, cnPlayerNum> AllPai;
    std::array<glm::vec3, cnRowNum> allPaiPos{};
    std::array<std::uint8_t, cnPlayerNum> BuhuaIndex{};

    void Build();
    void Start() override { Build(); }
    void Init();
    void ShowOper(int playerIndex, int oper, std::uint8_t val);
    void ReConncet(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& buhua);
    void FindPaiChangecol(std::uint8_t val);

  private:
    bool built_ = false;
};

}  // namespace mj
