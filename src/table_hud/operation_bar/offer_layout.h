#pragma once
// The operation bar's arithmetic, apart from its widgets: which claim buttons a list of offers
// shows and where they stand, the type byte each claim request carries, and where the tiles of the
// kong and chow selector and of a ready panel stand.

#include <array>
#include <cstdint>
#include <vector>

#include "data/desk.h"
#include "data/player.h"

namespace mj {

// Button indexes of the bar.
namespace OperButton {
inline constexpr int ShowHand = 0;
inline constexpr int Pung = 1;
inline constexpr int Kong = 2;
inline constexpr int Hu = 3;
inline constexpr int Pass = 4;
inline constexpr int Ready = 5;
inline constexpr int ConfirmHidden = 6;
inline constexpr int kRowButtons = 6;  // the row lays out buttons 0..5
inline constexpr int kAll = 7;
}  // namespace OperButton

struct OfferLayout {
    std::array<bool, OperButton::kRowButtons> shown{};
    std::array<float, OperButton::kRowButtons> x{};  // along the row; meaningful where shown
    bool hasHu = false;                              // plays the win offer's sound
    bool empty = true;                               // nothing to show at all
};

// The buttons for the offers, the highest index at the row's origin and each further one a step
// to its left.
[[nodiscard]] OfferLayout LayOutOffers(const std::vector<PlayerOper>& offers, float step = -94.0f);

// True for the four kong operations and the wild kong.
[[nodiscard]] bool IsKongOper(PaiOper oper);

// The fourth byte of a claim request for an operation on a tile.
[[nodiscard]] std::uint8_t ClaimTypeByte(PaiOper oper, std::uint8_t pai, const DeskData& desk);

// Selector tile x positions: one per kong choice, or three per chow choice (value order).
[[nodiscard]] std::vector<float> SelectorTileX(int choices, bool chow);
// The two selector backgrounds' widths for that many choices.
[[nodiscard]] std::array<float, 2> SelectorBackWidths(int choices, bool chow);

// A ready panel's tile x positions for n tiles, centred; and its two background widths.
[[nodiscard]] std::vector<float> ReadyTileX(int n);
[[nodiscard]] std::array<float, 2> ReadyBackWidths(int n);

}  // namespace mj
