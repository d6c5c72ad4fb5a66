/*
 * Turns the facts of a finished hand into coin movements and into the masks that describe the win.
 * Score settles the kongs first, then the win and the piao points loser by loser, and sends each
 * payment through one Ledger, so an earlier payment lowers what the same seat can still pay later.
 * FanOf supplies the factor for the win; the two mask functions read the same WinFacts but touch
 * no amounts.
 */
#include "dealer/scoring.h"

#include <algorithm>

namespace standin::dealer {

namespace {

// Hu result (4/48) bits.
namespace result {
constexpr std::int64_t kAllTriplets = 0x4, kSevenPairs = 0x80, kWin = 0x8000;
constexpr std::int64_t kOneSuit = 0x1, kRobbedKong = 0x4000000, kLastTile = 0x8000000,
                       kAfterKong = 0x10000000, kOnDiscard = 0x20000000, kSelfDrawn = 0x40000000;
}  // namespace result

// Settlement (4/50) bits.
namespace sheet {
constexpr std::int64_t kSevenPairs = 0x2, kAllTriplets = 0x4, kDrawnGame = 0x4000, kWin = 0x8000;
constexpr std::int64_t kOneSuit = 0x1, kShown = 0x1000, kRobbedKong = 0x4000000, kLastTile = 0x8000000,
                       kAfterKong = 0x10000000, kOnDiscard = 0x20000000, kSelfDrawn = 0x40000000;
constexpr std::int64_t kKongGradeTwo = 0x1;
}  // namespace sheet

class Ledger {
  public:
    explicit Ledger(const std::array<std::int64_t, kSeats>& purse) : left_(purse) {}
    void Pay(int from, int to, std::int64_t amount, std::array<std::int64_t, kSeats>& kind) {
        const auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
        // Clamps to what the payer has left: a seat holding 50 that owes 80 pays 50. Both sides
        // are booked with the clamped amount, which keeps the sum at zero.
        amount = std::min(amount, std::max<std::int64_t>(0, left_[f]));
        if (amount <= 0) return;
        // Only payments change left_; coins a seat receives in this hand do not raise what it can
        // pay.
        left_[f] -= amount;
        kind[f] -= amount;
        kind[t] += amount;
    }

  private:
    std::array<std::int64_t, kSeats> left_;
};

}  // namespace

int FanOf(const WinFacts& w) {
    int fan = 1;
    if (w.allTriplets) fan *= 2;
    if (w.oneSuit) fan *= 4;
    if (w.sevenPairs) fan *= 4;
    if (w.shown) fan *= 2;
    if (w.afterKong || w.robbedKong) fan *= 2;
    if (w.lastTile) fan *= 2;
    // One suit, seven pairs and a shown hand give 4 * 4 * 2 = 32; the last tile makes it 64, and a
    // further doubling is cut back to 64.
    return std::min(fan, kFanCap);
}

HuMasks ResultMasks(const WinFacts& w) {
    HuMasks m;
    if (w.winner < 0) return m;
    m.first =
        result::kWin | (w.allTriplets ? result::kAllTriplets : 0) | (w.sevenPairs ? result::kSevenPairs : 0);
    m.second = w.oneSuit ? result::kOneSuit : 0;
    // One way of winning only: the hu screen takes the first it finds.
    if (w.robbedKong)
        m.second |= result::kRobbedKong;
    else if (w.afterKong)
        m.second |= result::kAfterKong;
    else
        m.second |= w.selfDrawn ? result::kSelfDrawn : result::kOnDiscard;
    if (w.lastTile) m.second |= result::kLastTile;
    return m;
}

HuMasks SettlementMasks(const WinFacts& w) {
    HuMasks m;
    if (w.winner < 0) {
        m.first = sheet::kDrawnGame;
        return m;
    }
    m.first =
        sheet::kWin | (w.allTriplets ? sheet::kAllTriplets : 0) | (w.sevenPairs ? sheet::kSevenPairs : 0);
    m.second = (w.oneSuit ? sheet::kOneSuit : 0) | (w.shown ? sheet::kShown : 0);
    if (w.robbedKong) {
        m.second |= sheet::kRobbedKong;
        m.third = sheet::kKongGradeTwo;
    } else if (w.afterKong) {
        m.second |= sheet::kAfterKong;
        m.third = sheet::kKongGradeTwo;
    } else {
        m.second |= w.selfDrawn ? sheet::kSelfDrawn : sheet::kOnDiscard;
    }
    if (w.lastTile) m.second |= sheet::kLastTile;
    return m;
}

Scores Score(const ScoreInput& in) {
    Scores s;
    Ledger ledger(in.purse);
    const std::int64_t d = in.tableStake;
    for (const auto& k : in.kongs) {
        for (int other = 0; other < kSeats; ++other) {
            if (other == k.seat) continue;
            if (k.oper == 8 && other != k.from) continue;
            // With a stake of 10, an added kong brings 10 from each other seat, a concealed one 20
            // from each, and an exposed one 20 from the discarder alone.
            ledger.Pay(other, k.seat, k.oper == 9 ? d : 2 * d, s.kong);
        }
    }
    const WinFacts& w = in.win;
    // A drawn game still keeps the kong payments booked above.
    if (w.winner < 0) return s;
    const auto wi = static_cast<std::size_t>(w.winner);
    // Only the winner's multiplier counts: stake 10, fan 4 and a multiplier of 2 make 80 per
    // loser.
    const std::int64_t hu = d * FanOf(w) * in.doubled[wi];
    for (int loser = 0; loser < kSeats; ++loser) {
        if (loser == w.winner || (!w.selfDrawn && loser != w.from)) continue;
        // The win is taken before the piao points, so a short purse cuts the piao first: with 100
        // left, a win of 80 and piao of 30, the piao brings 20.
        ledger.Pay(loser, w.winner, hu, s.hu);
        const int points = in.piao[wi] + in.piao[static_cast<std::size_t>(loser)];
        if (points > 0) ledger.Pay(loser, w.winner, d * points, s.piao);
    }
    return s;
}

}  // namespace standin::dealer
