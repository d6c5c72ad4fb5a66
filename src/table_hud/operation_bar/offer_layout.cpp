/*
 * Pure functions from offers, desk data and counts to button flags, request bytes and coordinates;
 * they keep no state and touch no widget. Selector positions are worked out from the right edge
 * leftwards, ready panel positions around a centre at 0. The position and width functions for one
 * panel share their step constants and must change together.
 */
#include "table_hud/operation_bar/offer_layout.h"

#include <algorithm>

namespace mj {

namespace {
constexpr float kSelectorRight = -40.0f;  // the last choice's right tile
constexpr float kKongStep = 50.0f;
constexpr float kChowTileStep = 45.0f;
constexpr float kChowStep = 140.0f;
constexpr float kReadyStep = 50.0f;
constexpr std::uint8_t kExposedKongType = 2;
constexpr std::uint8_t kAddedKongType = 0x40;
constexpr std::uint8_t kScoringBit = 1;
constexpr std::uint8_t kConcealedKongType = 0x42;
constexpr std::uint8_t kSelfDrawnHu = 4;
}  // namespace

bool IsKongOper(PaiOper oper) {
    switch (oper) {
        case PaiOper::OPER_MGANG:
        case PaiOper::OPER_BGANG:
        case PaiOper::OPER_AGANG:
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
            return true;
        default:
            return false;
    }
}

OfferLayout LayOutOffers(const std::vector<PlayerOper>& offers, float step) {
    OfferLayout out;
    if (offers.empty()) return out;
    // Says only that the list had entries. Offers without a button of their own here, such as
    // chows, still give a layout that is not empty.
    out.empty = false;
    for (const auto& o : offers) {
        const int v = static_cast<int>(o.Oper);
        if (v < 1 || v > 19) continue;
        switch (o.Oper) {
            case PaiOper::OPER_GUO:
                out.shown[OperButton::Pass] = true;
                break;
            case PaiOper::OPER_PENG:
                out.shown[OperButton::Pung] = true;
                out.shown[OperButton::Pass] = true;
                break;
            case PaiOper::OPER_HU:
                out.shown[OperButton::Hu] = true;
                out.shown[OperButton::Pass] = true;
                out.hasHu = true;
                break;
            case PaiOper::OPER_LIANGDAO:
                out.shown[OperButton::ShowHand] = true;
                break;
            default:
                if (IsKongOper(o.Oper)) {
                    out.shown[OperButton::Kong] = true;
                    out.shown[OperButton::Pass] = true;
                }
                break;
        }
    }
    out.shown[OperButton::Ready] = false;  // the ready button has its own switch
    int placed = 0;
    // Pass has the highest index used, so it sits at the origin whenever shown. With Pung, Hu and
    // Pass at a step of -94, Pass stands at 0, Hu at -94 and Pung at -188; hidden buttons take no
    // room.
    for (int i = OperButton::kRowButtons - 1; i >= 0; --i) {
        if (out.shown[i]) out.x[i] = step * static_cast<float>(placed++);
    }
    return out;
}

std::uint8_t ClaimTypeByte(PaiOper oper, std::uint8_t pai, const DeskData& desk) {
    switch (oper) {
        case PaiOper::OPER_MGANG:
            // The seat goes into the high four bits: seat 2 gives 2 + 32 = 34. A seat outside 1 to
            // 3 sends the plain type, 2.
            if (desk.CurrPlayerSeat >= 1 && desk.CurrPlayerSeat <= 3) {
                return static_cast<std::uint8_t>(kExposedKongType + 16 * desk.CurrPlayerSeat);
            }
            return kExposedKongType;
        case PaiOper::OPER_BGANG: {
            const auto& free = desk.BugangPaiNoFen;
            // A tile listed in BugangPaiNoFen gives 0x40, another tile 0x41.
            const bool scoring = std::find(free.begin(), free.end(), pai) == free.end();
            return static_cast<std::uint8_t>(kAddedKongType | (scoring ? kScoringBit : 0));
        }
        case PaiOper::OPER_AGANG:
            return kConcealedKongType;
        case PaiOper::OPER_HU:
            return desk.CurrPlayerIndex == 0 ? kSelfDrawnHu : desk.CurrPlayerSeat;
        default:
            return 0;
    }
}

std::vector<float> SelectorTileX(int choices, bool chow) {
    std::vector<float> xs;
    for (int k = 0; k < choices; ++k) {
        const float fromLast = static_cast<float>(choices - 1 - k);
        // Three kong choices stand at -140, -90 and -40.
        if (!chow) {
            xs.push_back(kSelectorRight - kKongStep * fromLast);
        } else {
            // Two chow choices give -270, -225, -180 and then -130, -85, -40.
            const float right = kSelectorRight - kChowStep * fromLast;
            for (int j = 0; j < 3; ++j) xs.push_back(right - kChowTileStep * static_cast<float>(2 - j));
        }
    }
    return xs;
}

std::array<float, 2> SelectorBackWidths(int choices, bool chow) {
    // Three kong choices give a = -190 and widths of 180 and 160.
    const float a = kSelectorRight - (chow ? kChowStep : kKongStep) * static_cast<float>(choices);
    return {-a - 10.0f, -a - 30.0f};
}

std::vector<float> ReadyTileX(int n) {
    std::vector<float> xs;
    // Three tiles stand at -50, 0 and 50, and ReadyBackWidths gives 180 and 170 for them.
    float x = -25.0f * static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i, x += kReadyStep) xs.push_back(x);
    return xs;
}

std::array<float, 2> ReadyBackWidths(int n) {
    return {30.0f + kReadyStep * static_cast<float>(n), 20.0f + kReadyStep * static_cast<float>(n)};
}

}  // namespace mj
