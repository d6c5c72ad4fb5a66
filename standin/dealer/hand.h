#pragma once
// One hand at one desk, from the piao choice to the end-of-hand command: the wall and the deal,
// turns and draws, discards and the claims on them, kongs and the robbing of an added kong, the
// show-hand, the win or the drawn game, and the settlement. Seats without a connected player (a
// scripted opponent, or a player who is away) are played by the scripted logic after a short,
// human-feeling delay; a connected player who does not answer in time is passed, and his turn is
// played for him.
//
// Lifetime: owned by its desk; destroyed after Finished, never from inside one of its own calls.
// Timers it started do nothing once it is gone. I/O thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "dealer/scoring.h"
#include "dealer/scripted_player.h"
#include "dealer/tiles.h"
#include "dealer/wall.h"
#include "frame.h"

namespace standin {
class House;
}

namespace standin::dealer {

// What a hand needs of the desk around it.
class TableLink {
  public:
    virtual ~TableLink() = default;
    // A table message (main id 4) to the player at the seat, when one is connected there.
    virtual void ToSeat(int seat, std::uint16_t sub, const BodyWriter& body) = 0;
    // A player is connected at the seat (not a scripted opponent, not away).
    [[nodiscard]] virtual bool Connected(int seat) const = 0;
    // A scripted opponent sits at the seat (not a player, connected or away).
    [[nodiscard]] virtual bool Scripted(int seat) const = 0;
    // The most the seat can lose in this hand.
    [[nodiscard]] virtual std::int64_t Purse(int seat) const = 0;
    // Applies the hand's coin changes and tells the players; called between the settlement and
    // the end-of-hand command.
    virtual void Settle(const std::array<std::int64_t, kSeats>& change, int winner) = 0;
    // The hand has ended; the next hand's dealer.
    virtual void Finished(int nextDealer) = 0;
};

struct HandRules {
    int dealer = 0;
    std::int32_t stake = 0;
    std::int32_t caifu = 1;  // the wealth multiplier
    int piaoMax = 3;
    double piaoSeconds = 12, dealSeconds = 15, claimSeconds = 12, turnSeconds = 25;
    // A scripted seat thinks this long, at random between the two, before each choice.
    double botLeast = 0.7, botMost = 1.6;
    double awaySeconds = 0.5;     // an away player's turn or answer is played after this
    std::vector<int> head, tail;  // a fixed wall, already checked
    std::optional<int> live;
};

class Hand {
  public:
    Hand(House& house, TableLink& link, HandRules rules, std::mt19937& wallRandom);
    ~Hand();
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // Sends the stake and the start of the hand, and asks for the piao choices.
    void Start();

    // The players' table messages, by seat; a message out of turn is logged and ignored.
    void Piao(int seat, int opt);                                             // 4/9
    void DealSeen(int seat);                                                  // 4/10
    void ShowHand(int seat, const std::vector<Tile>& tiles, int hiddenByte);  // 4/13
    void Operation(int seat, int oper, Tile tile);                            // 4/21
    void AskWin(int seat);                                                    // 4/22
    // A double stake bought with items before the deal.
    void DoubleStake(int seat, int times);

    // The seat's player went away or came back; away seats are played by the scripted logic.
    void SeatAway(int seat);
    // The table as the seat's player sees it (4/60), and the show-hands to repeat after it (4/13).
    [[nodiscard]] BodyWriter Snapshot(int seat) const;
    [[nodiscard]] std::vector<BodyWriter> ShownHands() const;
    // The last discard once more (4/21), for a player who comes back while it waits on his
    // answer: the snapshot leaves it out of the discarder's row, and it lands there as any
    // discard does. Empty when the seat answers nothing or the claim is on a kong.
    [[nodiscard]] std::optional<BodyWriter> PendingDiscard(int seat) const;

    [[nodiscard]] bool Over() const { return phase_ == Phase::Over; }
    [[nodiscard]] nlohmann::json Describe() const;

  private:
    enum class Phase { Piao, Deal, Turn, Claim, Over };
    struct Meld {
        int oper = 0;  // 7 pung, 8 exposed kong, 9 added kong, 10 concealed kong
        Tile tile = 0;
        int from = -1;
    };
    struct Seat {
        Counts hand{};
        std::vector<Meld> melds;
        bool shown = false;
        std::vector<Tile> shownTiles, hidden;
        int hiddenByte = 0;
        int piaoOpt = 0;  // 0 not chosen, 1 none, k: k - 1 points
        int doubled = 1;
        bool dealSeen = false;
    };
    enum Answer { kNone, kPass, kPung, kKong, kWin };

    void All(std::uint16_t sub, const BodyWriter& body);
    void Later(double seconds, std::function<void()> fn);
    void AtThisStep(double seconds, std::function<void()> fn);
    [[nodiscard]] double BotDelay();
    [[nodiscard]] int Next(int seat) const { return (seat + 1) % kSeats; }

    void Deal();
    void FirstTurn();
    void StartTurn(int seat, Tile drawn, int drawOper);
    void Draw(int seat, int oper);
    void Discard(int seat, Tile tile);
    void OpenClaims(int from, Tile tile, bool robbing);
    void Answered(int seat, Answer a);
    void Resolve();
    void Pung(int seat, Tile tile);
    void ExposedKong(int seat, Tile tile);
    void ConcealedKong(int seat, Tile tile);
    void AddedKong(int seat, Tile tile);
    void Win(int winner, int from, Tile tile, bool robbed);
    void DrawnGame();
    void Settle(const WinFacts& facts);
    void AutoTurn(int seat);
    void AutoClaim(int seat);
    void BotShow(int seat);
    [[nodiscard]] Sight SightOf(int seat) const;
    [[nodiscard]] Answer Checked(int seat, Answer a) const;
    void PopDiscardLog(Tile tile);
    void Log(int oper, int seat, Tile tile, int times = 1);

    House& house_;
    TableLink& link_;
    HandRules rules_;
    Wall wall_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Phase phase_ = Phase::Piao;
    int step_ = 0;  // changes with every phase change, so that stale timers do nothing
    std::array<Seat, kSeats> seats_;
    std::array<std::uint8_t, 4> dice_{};
    std::vector<std::array<std::uint8_t, 4>> log_;
    std::vector<KongPaid> kongs_;
    // Turn
    int current_ = 0;
    Tile drawn_ = 0;
    int drawOper_ = 0;
    // Claims
    int claimFrom_ = 0;
    Tile claimTile_ = 0;
    bool robbing_ = false;
    std::array<Answer, kSeats> answers_{};
    std::set<int> pending_;
    Tile lastDiscard_ = 0;
    int lastDiscarder_ = -1;
    // The end
    WinFacts won_;  // winner -1: a drawn game, or not over yet
};

}  // namespace standin::dealer
