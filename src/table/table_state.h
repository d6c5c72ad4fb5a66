#pragma once
// TableState: what the hand-flow controller knows about the running hand that the tile rows read
// (who has shown his hand, the local player's covered triplets, who has won). The controller
// writes it; the rows never do, except for inPlayLiangDao, which the show-hand display clears when
// it ends. One per process, reset per hand by its owner. Main thread only.
//
// TableSound: the table's sounds and spoken calls, through hooks that the sound manager sets; by
// default a sound is played from the built-in "Sound/" files and calls stay silent.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>
#include "engine/core/wiring.h"

namespace mj {

struct TableState {
    std::array<bool, 3> Liangdao{};          // by seat index: the seat has shown its hand
    std::vector<std::uint8_t> Anpu;          // the local player's triplets that stay covered
    std::vector<int> Ancandachu;             // the discards that go with that choice
    std::vector<std::uint8_t> allCanHuList;  // tiles the shown hands of the others wait on
    bool isReconcet = false;                 // the hand is being rebuilt after a reconnect
    bool inPlayLiangDao = false;             // a show-hand display is running
    std::array<bool, 4> HaveHupai{};         // by seat index: the seat has won this hand

    [[nodiscard]] static TableState& Self();
    void Reset() { *this = TableState{}; }
};

class TableSound {
  public:
    using PlayHook = std::function<void(std::string_view name)>;
    using OperHook = std::function<void(int seat, int oper, int voice)>;
    static inline PlayHook play;
    MJ_WIRING(TableSound, play, eng::Need::Table);
    static inline OperHook playOper;
    MJ_WIRING(TableSound, playOper, eng::Need::Table);

    static void Play(std::string_view name);
    static void PlayOper(int seat, int oper, int voice);
};

}  // namespace mj
