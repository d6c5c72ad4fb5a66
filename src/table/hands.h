#pragma once
// HandsPai: the three concealed hands as tile objects. Fourteen places per seat under the seat's
// key point: slots 1..13 one tile width apart ending at x = -0.3, slot 0 (the drawn tile) after
// slot 13 with half a tile of gap. A tile is part of the hand while it is visible; hidden tiles
// keep their slot and count for nothing. Other seats' tiles carry no value (0) until the seat
// shows its hand or the hand is revealed; in a shown hand of another seat the value 1 marks a
// covered tile.
//
// The hands hold no rules: which tile is drawn, discarded or melded comes from the hand-flow
// controller. Seat 0's tiles, the only ones wired to input, stand on the "2d" layer while they are
// in the hand; the others are on "3d". Its 42 tiles are made when the component starts and live
// as long as it; animated steps run as tasks on it and end by themselves. Main thread only.
//
// Seats are indexes 0..2 and slots 0..13; a seat or a count from outside the range is logged and
// dropped.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "table/hand_state.h"
#include "table/tile_row.h"

namespace mj {

// Tiles of an offer whose discard would leave the hand ready, as the operation bar holds them.
using TingPaiDic = std::map<std::uint8_t, std::vector<std::uint8_t>>;

class HandsPai : public PaiArr {
  public:
    static constexpr int cnPaiNum = 14;

    std::array<std::vector<Majiang*>, cnPlayerNum> AllPai;  // by seat, by slot
    std::array<glm::vec3, cnPaiNum> allPaiPos{};
    MjClick eventsHandsPai;  // the local player's tile events

    // What the hands read of the running hand (who has shown or won, the covered triplets and the
    // discards that go with them): the controller sets itself when it takes the rows and clears
    // it before it goes. While none is set no seat has shown or won and nothing is covered.
    void SetHandState(IHandState* state) { state_ = state; }
    [[nodiscard]] IHandState* HandState() const { return state_; }

    // Makes the tiles once; Start calls it, a test may call it after setting the key points.
    void Build();
    void Start() override { Build(); }
    // Every tile back to its slot's rest place, hidden.
    void Init();

    [[nodiscard]] const std::vector<Majiang*>& MyPaiArr() const { return AllPai[0]; }
    [[nodiscard]] std::vector<std::uint8_t> GetHandsPaiIndex(int playerIndex) const;
    // Seat 0 holds a tile to discard.
    [[nodiscard]] bool CanChupai() const;
    [[nodiscard]] int VisibleCount(int playerIndex) const;
    // Visible tiles of the seat in slots 1..13.
    [[nodiscard]] int getPlayerVisPai(int index) const;
    [[nodiscard]] std::vector<std::uint8_t> GetPlayerPai(int playerindex) const;
    void OpenEvents(bool val);
    void ReConncetEnable();
    void myPaiEvents(Majiang* val, int way);

    // Turn play.
    void SetPlayerHandsPai(int playerIndex, std::span<const std::uint8_t> paiArr);
    void Fapai(int playerIndex, int index, int num);
    void Qipai(int playerIndex, int oper, std::uint8_t val);
    void Chupai(int playerIndex, std::uint8_t val);
    void HideOperPai(int playerIndex, int oper, std::uint8_t val);
    [[nodiscard]] Majiang* FindPai(std::uint8_t pai, int playerIndex) const;
    void FindAndHide(std::uint8_t pai, int playerIndex);
    void FindRndPaiHide(int playerIndex, int num);
    void FindRndPaiHide(int playerIndex, int num, std::uint8_t val);
    void SortHandsPai(int playerIndex, bool needAni);
    void BubbleSort(int playerIndex);
    void SetLaiziFlg(int playerindex);

    // Highlighting of seat 0.
    void ActiveOperPai(std::uint8_t val, int oper);
    void FindpaiChangecol(std::uint8_t val);
    void FindpaiChangecol(std::uint8_t val, int count);
    void LockOperPai(const TingPaiDic& tingPaiDic);

    // Auto-play.
    [[nodiscard]] Majiang* GetMyHandRandomPai() const;
    // Whether a touched tile may go as a discard: every tile may.
    [[nodiscard]] bool getIfOnlyDachu(std::uint8_t pv) const;

    // Show-hand, win and end of hand (hands_display.cpp).
    void AnpupaiClick(std::uint8_t val, bool isclick);
    void Anpuenable();
    [[nodiscard]] std::vector<std::uint8_t> Liangpai() const;
    void changeHuase(int playerindex, int annum);
    void PlayPupaiAnim(int playerIndex, std::vector<std::uint8_t> seepai, int annum);
    void PlayerHuAni(int playerIndex, std::uint8_t pai);
    void To3D();
    [[nodiscard]] Majiang* GetHupaiLookAt(int playerindex) const;
    [[nodiscard]] Majiang* GetLookAtPai() const;
    void PlayDaoPaiAnim(int ret);
    void SetLeftPai(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& PlayerHandpai,
                    const std::array<std::vector<std::uint8_t>, cnPlayerNum>& PlayerseepuPai,
                    std::array<std::uint8_t, cnPlayerNum> hupaival);
    void ReConncet(std::array<std::uint8_t, cnPlayerNum> hands, std::span<const std::uint8_t> mypai);

    // The animated sort of another seat's hand (runs over frames).
    eng::Task Sort(int playerIndex);

  private:
    // Whether tile a comes before tile b in a sorted hand.
    [[nodiscard]] static bool Before(Majiang* a, Majiang* b);
    void PlaceAll(int playerIndex, float time);
    void LayDown(int playerIndex, int fromSlot);
    eng::Task PupaiTask(int playerIndex, std::vector<std::uint8_t> seepai);
    eng::Task DaopaiSound();

    [[nodiscard]] IHandState& State() const;

    bool built_ = false;
    IHandState* state_ = nullptr;
};

}  // namespace mj
