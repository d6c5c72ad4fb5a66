/*
 * Plays one hand from the side-bet choices to the settlement and sends the seats their table
 * messages through link_. phase_ goes from Piao to Deal, then moves between Turn and Claim until
 * Over. A discard opens claims, and Resolve turns the collected answers into a win, a meld or the
 * next draw. Requests from players and the timers that play for absent or slow seats end in the
 * same methods. step_ rises as the hand moves on, which silences timers set with AtThisStep for an
 * earlier moment.
 */
#include "dealer/hand.h"

#include <fmt/core.h>

#include <algorithm>
#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "dealer/win_check.h"
#include "house.h"

namespace standin::dealer {

namespace {

// Table message sub ids.
constexpr std::uint16_t kStake = 12, kPiao = 9, kDealt = 10, kShow = 13, kTurn = 20, kOper = 21,
                        kWinAnswer = 22, kHuResult = 48, kReveal = 49, kSettlement = 50, kEndCommand = 100;
// Operation codes.
constexpr int kDraw = 0, kPassOp = 1, kDiscardOp = 3, kPungOp = 7, kExposedKong = 8, kAddedKong = 9,
              kConcealedKong = 10, kHu = 16, kLastTile = 18;
// A choice is stored as points plus one, so 1 is a choice of nothing and 0 is left to mean that
// the seat has not chosen yet.
constexpr std::uint8_t kNoPiao = 1;
constexpr std::uint8_t kSelfDrawnHold = 4;  // the hold byte of a win on one's own draw
constexpr std::uint8_t kNoSeat = 10;        // the settlement's "no seat"
constexpr std::uint8_t kContinue = 1;       // end-of-hand command: the next hand follows
constexpr std::uint8_t kDrawnGameKind = 2;  // settlement kind without a hu call
constexpr std::uint8_t kWinKind = 1;
// Waits of the reconnect snapshot.
constexpr std::uint8_t kWaitNothing = 0, kWaitDiscard = 1, kWaitClaim = 2;
constexpr double kAfterDeal = 1.0;    // the client's deal animation ends, then one more second
constexpr double kBeforeSheet = 2.0;  // the hu result stays alone on screen this long

// Tile values ascending, each with its count; values not held are left out.
std::vector<std::pair<Tile, int>> Pairs(const Counts& c) {
    std::vector<std::pair<Tile, int>> out;
    for (int v = 0; v < kCells; ++v)
        if (c[static_cast<std::size_t>(v)] > 0)
            out.emplace_back(static_cast<Tile>(v), c[static_cast<std::size_t>(v)]);
    return out;
}

// A turn names the wall as it was before the turn's draw, and a client shows one less; a turn
// without a draw names one more than the wall holds, so that it shows the wall as it is.
int TurnLeft(int wallLeft) {
    // With 40 tiles in the wall this gives 41, and the client shows 40.
    return wallLeft + 1;
}

// Another seat's draw shows some tile, never the real one.
Tile Disguised(Tile real) {
    return real == kBambooOne ? static_cast<Tile>(kBambooOne + 1) : kBambooOne;
}

}  // namespace

// Members are initialised in the order the class declares them, and the wall reads rules_ because
// the rules parameter has been moved from by then: rules_ must stay declared before wall_.
Hand::Hand(House& house, TableLink& link, HandRules rules, std::mt19937& wallRandom)
    : house_(house),
      link_(link),
      rules_(std::move(rules)),
      wall_(rules_.head, rules_.tail, rules_.live, wallRandom) {
    // The dice come from the same generator after the wall, so one seed fixes both; another draw
    // from it in between would change the dice that a seed gives.
    std::uniform_int_distribution<int> die(1, 6);
    for (auto& d : dice_) d = static_cast<std::uint8_t>(die(wallRandom));
}

Hand::~Hand() = default;

void Hand::All(std::uint16_t sub, const BodyWriter& body) {
    for (int s = 0; s < kSeats; ++s) link_.ToSeat(s, sub, body);
}

// Runs fn after a time in game seconds, scaled by the house. The handler itself keeps the timer
// alive, and it holds only a weak reference to alive_: once the hand is destroyed the reference
// has expired, and fn, which may hold a bare this, is not called.
void Hand::Later(double seconds, std::function<void()> fn) {
    auto timer = std::make_shared<asio::steady_timer>(house_.Io());
    timer->expires_after(house_.Scaled(std::chrono::duration<double>(seconds)));
    timer->async_wait([timer, alive = std::weak_ptr<int>(alive_), fn = std::move(fn)](asio::error_code ec) {
        if (!ec && !alive.expired()) fn();
    });
}

// Like Later, but fn is dropped if step_ has moved on by then. step_ is read at the call, so a
// method that changes the step must raise it first and set its timers afterwards.
void Hand::AtThisStep(double seconds, std::function<void()> fn) {
    const int step = step_;
    Later(seconds, [this, step, fn = std::move(fn)] {
        if (step_ == step) fn();
    });
}

// The upper bound is lifted to the lower one if need be, because the distribution requires least
// <= most.
double Hand::BotDelay() {
    std::uniform_real_distribution<double> pause(rules_.botLeast, std::max(rules_.botLeast, rules_.botMost));
    return pause(house_.Random());
}

// Start and piao -----------------------------------------------------------------------------

void Hand::Start() {
    All(kStake, BodyWriter().I32(rules_.caifu).I32(0).I32(rules_.stake).I32(0));
    // The last byte is 0 here, before anyone has chosen; Piao sends the same message with 1 or
    // more there to announce a choice.
    All(kPiao, BodyWriter()
                   .U8(static_cast<std::uint8_t>(rules_.dealer))
                   .U8(static_cast<std::uint8_t>(rules_.piaoMax))
                   .U8(0));
    for (int s = 0; s < kSeats; ++s) {
        if (link_.Connected(s)) continue;
        AtThisStep(BotDelay(), [this, s] {
            // pick can give no bet as well. With piaoMax 3 it chooses evenly among 1 to 4, so no
            // bet comes up in 1/2 + 1/2 x 1/4 = 5/8 of the cases and each real bet in 1/8.
            std::uniform_int_distribution<int> pick(kNoPiao, kNoPiao + rules_.piaoMax);
            // Half of the time no side bet at all.
            const int opt =
                std::bernoulli_distribution(0.5)(house_.Random()) ? kNoPiao : pick(house_.Random());
            Piao(s, opt);
        });
    }
    // A player who does not choose (or cannot: one who is just coming back) bets nothing.
    AtThisStep(rules_.piaoSeconds, [this] {
        for (int s = 0; s < kSeats; ++s)
            if (seats_[static_cast<std::size_t>(s)].piaoOpt == 0) Piao(s, kNoPiao);
    });
}

// Takes a seat's one choice; a second or a late one is ignored. opt is clamped to the allowed
// range: with piaoMax 3, a request of 9 is stored as 4, which is three points. The last choice to
// come in starts the deal.
void Hand::Piao(int seat, int opt) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    if (phase_ != Phase::Piao || st.piaoOpt != 0) return;
    st.piaoOpt = std::clamp(opt, 1, 1 + rules_.piaoMax);
    All(kPiao, BodyWriter()
                   .U8(static_cast<std::uint8_t>(seat))
                   .U8(static_cast<std::uint8_t>(rules_.piaoMax))
                   .U8(static_cast<std::uint8_t>(st.piaoOpt)));
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& x) { return x.piaoOpt != 0; })) Deal();
}

// Taken only until the first turn begins; a factor below 1 counts as 1.
void Hand::DoubleStake(int seat, int times) {
    if (phase_ == Phase::Piao || phase_ == Phase::Deal)
        seats_[static_cast<std::size_t>(seat)].doubled = std::max(1, times);
}

// Deal ---------------------------------------------------------------------------------------

void Hand::Deal() {
    phase_ = Phase::Deal;
    // Silences the piao time-out and any scripted choice still waiting.
    ++step_;
    const auto hands = wall_.Deal(rules_.dealer);
    for (int s = 0; s < kSeats; ++s) {
        auto& st = seats_[static_cast<std::size_t>(s)];
        st.hand = hands[static_cast<std::size_t>(s)];
        const auto tiles = TilesOf(st.hand);
        // Each seat is sent its own tiles and nobody else's.
        BodyWriter w;
        w.U8(static_cast<std::uint8_t>(s)).U8(static_cast<std::uint8_t>(rules_.dealer));
        for (auto d : dice_) w.U8(d);
        w.U8(0).U8(static_cast<std::uint8_t>(tiles.size()));
        for (Tile t : tiles) w.U8(t);
        link_.ToSeat(s, kDealt, w);
        // A seat without a connection cannot report that it has seen the deal, so it counts as
        // having done so.
        st.dealSeen = !link_.Connected(s);
    }
    // When nobody is connected the short wait applies. The general time-out is set at the same
    // step as well: whichever fires first starts the turn, and the raised step silences the other.
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& x) { return x.dealSeen; }))
        AtThisStep(kAfterDeal, [this] { FirstTurn(); });
    AtThisStep(rules_.dealSeconds, [this] { FirstTurn(); });
}

// A repeated report is ignored. The last seat to report replaces the time-out with the short wait
// before the first turn.
void Hand::DealSeen(int seat) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    if (phase_ != Phase::Deal || st.dealSeen) return;
    st.dealSeen = true;
    if (std::all_of(seats_.begin(), seats_.end(), [](const Seat& x) { return x.dealSeen; })) {
        ++step_;  // the deal time-out no longer applies
        // Set after the step was raised, or it would be silenced along with the time-out.
        AtThisStep(kAfterDeal, [this] { FirstTurn(); });
    }
}

void Hand::FirstTurn() {
    if (phase_ != Phase::Deal) return;
    // The dealer holds fourteen tiles: a turn without a draw.
    All(kTurn, BodyWriter()
                   .U8(static_cast<std::uint8_t>(rules_.dealer))
                   .I32(kDraw)
                   .U8(0)
                   .I32(TurnLeft(wall_.Left())));
    StartTurn(rules_.dealer, 0, kDraw);
}

// Turns --------------------------------------------------------------------------------------

void Hand::StartTurn(int seat, Tile drawn, int drawOper) {
    // Every turn begins here, with or without a draw. drawn is 0 when there was none, as on the
    // dealer's first turn or after a pung. drawOper_ lets Operation and Win tell the last tile and
    // a kong's replacement from an ordinary draw.
    phase_ = Phase::Turn;
    ++step_;
    current_ = seat;
    drawn_ = drawn;
    drawOper_ = drawOper;
    // A connected player has the full turn time before the turn is played for them; a seat without
    // a connection is played after a short pause.
    if (link_.Connected(seat))
        AtThisStep(rules_.turnSeconds, [this, seat] { AutoTurn(seat); });
    else
        AtThisStep(BotDelay(), [this, seat] { AutoTurn(seat); });
}

// Gives the seat one tile and starts its turn. oper says why: kDraw takes the next tile of the
// wall, a kong code (8 to 10) takes a replacement from the tail. An empty wall ends the hand
// without a winner.
void Hand::Draw(int seat, int oper) {
    if (wall_.Left() == 0) return DrawnGame();
    const int before = wall_.Left();
    const bool replacement = oper >= kExposedKong;
    const Tile t = replacement ? wall_.DrawTail() : wall_.Draw();
    // An ordinary draw that empties the wall goes out as kLastTile, after which Operation accepts
    // only a win or a pass that ends the hand. A replacement keeps its kong code even when it is
    // the last tile, so that Win still sees a win after a kong.
    const int sent = !replacement && before == 1 ? kLastTile : oper;
    // The real tile goes to the drawing seat alone. All seats are told the count from before the
    // draw.
    for (int s = 0; s < kSeats; ++s)
        link_.ToSeat(s, kTurn,
                     BodyWriter()
                         .U8(static_cast<std::uint8_t>(seat))
                         .I32(sent)
                         .U8(s == seat ? t : Disguised(t))
                         .I32(before));
    ++seats_[static_cast<std::size_t>(seat)].hand[t];
    StartTurn(seat, t, sent);
}

// Callers must make sure that the seat holds the tile, as the count is lowered without a test. The
// log entry goes in before the claims open, since PopDiscardLog expects the claimed discard to be
// the last entry.
void Hand::Discard(int seat, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    --st.hand[tile];
    Log(kDiscardOp, seat, tile);
    lastDiscard_ = tile;
    lastDiscarder_ = seat;
    All(kOper, BodyWriter().U8(static_cast<std::uint8_t>(seat)).U8(kDiscardOp).U8(tile).U8(0));
    OpenClaims(seat, tile, false);
}

void Hand::Operation(int seat, int oper, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    // While claims are open, a request from a seat that still owes an answer is that answer. An
    // unknown code is a pass, a claim that names another tile than the open one is a pass, and
    // Checked decides about the rest.
    if (phase_ == Phase::Claim && pending_.count(seat)) {
        const Answer a = oper == kHu ? kWin : oper == kPungOp ? kPung : oper == kExposedKong ? kKong : kPass;
        if (a != kPass && tile != claimTile_) return Answered(seat, kPass);
        return Answered(seat, Checked(seat, a));
    }
    if (phase_ != Phase::Turn || seat != current_) {
        fmt::print(stderr, "dealer: operation {} of seat {} out of turn ignored\n", oper, seat);
        return;
    }
    // Keeps the value inside the tile counts it indexes below.
    if (tile >= kCells) return;
    const bool lastDraw = drawOper_ == kLastTile;
    switch (oper) {
        case kHu:
            // -1 marks a win on one's own draw. On a turn without a draw drawn_ is 0, and the tile
            // named in the request stands in as the winning one.
            if (IsComplete(st.hand)) return Win(seat, -1, drawn_ ? drawn_ : tile, false);
            break;
        case kPassOp:
            if (lastDraw) return DrawnGame();  // after the last tile only a win was possible
            break;
        case kDiscardOp:
            if (!lastDraw && st.hand[tile] > 0) return Discard(seat, tile);
            break;
        case kConcealedKong:
            // A kong needs a tile left in the wall, because the seat draws a replacement
            // afterwards.
            if (!lastDraw && wall_.Left() > 0 && st.hand[tile] == kCopies) return ConcealedKong(seat, tile);
            break;
        case kAddedKong:
            if (!lastDraw && wall_.Left() > 0 && st.hand[tile] > 0 &&
                std::any_of(st.melds.begin(), st.melds.end(),
                            [&](const Meld& m) { return m.oper == kPungOp && m.tile == tile; }))
                return AddedKong(seat, tile);
            break;
        default:
            break;
    }
    // A refused request changes nothing: the turn and its time-out go on, and the seat may send
    // another.
    fmt::print(stderr, "dealer: operation {} on tile {} of seat {} refused\n", oper, tile, seat);
}

void Hand::ShowHand(int seat, const std::vector<Tile>& tiles, int hiddenByte) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    // The show-hand comes right after the discard that makes the hand ready.
    if (phase_ != Phase::Claim || claimFrom_ != seat || robbing_ || st.shown) {
        fmt::print(stderr, "dealer: show-hand of seat {} out of turn ignored\n", seat);
        return;
    }
    st.shown = true;
    st.shownTiles = tiles;
    std::sort(st.shownTiles.begin(), st.shownTiles.end());
    st.hiddenByte = hiddenByte;
    st.hidden.clear();
    const Counts shownCount = CountOf(st.shownTiles);
    // A triplet in the hand of which no tile was shown is a hidden one: holding 5 5 5 7 8 and
    // showing 7 8 records 5. Checked later lets a shown hand claim a kong on these tiles only.
    for (int v = 0; v < kCells; ++v)
        if (st.hand[static_cast<std::size_t>(v)] == 3 && shownCount[static_cast<std::size_t>(v)] == 0)
            st.hidden.push_back(static_cast<Tile>(v));
    BodyWriter w;
    w.U8(1).U8(static_cast<std::uint8_t>(seat)).U8(static_cast<std::uint8_t>(st.shownTiles.size()));
    for (Tile t : st.shownTiles) w.U8(t);
    w.U8(static_cast<std::uint8_t>(hiddenByte));
    All(kShow, w);
}

// Answers whether the seat could win now, without changing its hand: in a turn the current seat's
// hand is tested as it is, in a claim the open tile is added to a copy. In any other case the
// answer is no. The answer byte is 0 for a win and 1 for none, and the masks are sent either way.
void Hand::AskWin(int seat) {
    const auto& st = seats_[static_cast<std::size_t>(seat)];
    bool win = false;
    WinFacts facts;
    facts.winner = seat;
    if (phase_ == Phase::Turn && seat == current_) {
        win = IsComplete(st.hand);
        facts.selfDrawn = true;
    } else if (phase_ == Phase::Claim && seat != claimFrom_) {
        Counts with = st.hand;
        ++with[claimTile_];
        win = IsComplete(with);
        facts.from = claimFrom_;
        facts.robbedKong = robbing_;
    }
    const HuMasks m = ResultMasks(facts);
    link_.ToSeat(seat, kWinAnswer,
                 BodyWriter()
                     .U8(static_cast<std::uint8_t>(seat))
                     .U8(win ? 0 : 1)
                     .I64(m.first)
                     .I64(m.second)
                     .I64(m.third));
}

// Claims -------------------------------------------------------------------------------------

void Hand::OpenClaims(int from, Tile tile, bool robbing) {
    // Asks every seat but from for an answer to the tile: a discard, or with robbing set the tile
    // of an added kong. The step is raised before the timers below are set, so that they belong to
    // this claim.
    phase_ = Phase::Claim;
    ++step_;
    claimFrom_ = from;
    claimTile_ = tile;
    robbing_ = robbing;
    answers_.fill(kNone);
    pending_.clear();
    for (int s = Next(from); s != from; s = Next(s)) {
        pending_.insert(s);
        if (!link_.Connected(s)) AtThisStep(BotDelay(), [this, s] { AutoClaim(s); });
    }
    AtThisStep(rules_.claimSeconds, [this] {
        // A copy, because Answered erases from pending_ while the loop runs.
        const auto late = pending_;
        for (int s : late) Answered(s, kPass);
    });
}

// Reduces a claim to what the rules allow. One that fails becomes a pass, not a weaker claim: a
// kong refused for an empty wall does not turn into a pung. An added kong can only be won on. A
// shown hand may claim no pung, and a kong only from one of its hidden triplets.
Hand::Answer Hand::Checked(int seat, Answer a) const {
    const auto& st = seats_[static_cast<std::size_t>(seat)];
    const int held = st.hand[claimTile_];
    switch (a) {
        case kWin: {
            Counts with = st.hand;
            ++with[claimTile_];
            return IsComplete(with) ? kWin : kPass;
        }
        case kKong:
            return !robbing_ && held == 3 && wall_.Left() > 0 &&
                           (!st.shown || std::count(st.hidden.begin(), st.hidden.end(), claimTile_))
                       ? kKong
                       : kPass;
        case kPung:
            return !robbing_ && !st.shown && held >= 2 ? kPung : kPass;
        default:
            return kPass;
    }
}

// Collects the answers and acts only when the last pending seat has given one, since a seat still
// thinking may hold the stronger claim; even a win waits. Late and repeated answers are ignored.
void Hand::Answered(int seat, Answer a) {
    if (phase_ != Phase::Claim || !pending_.count(seat)) return;
    pending_.erase(seat);
    answers_[static_cast<std::size_t>(seat)] = a;
    if (pending_.empty()) Resolve();
}

void Hand::Resolve() {
    const int from = claimFrom_;
    // The two other seats in turn order after from. When both claim a win, the nearer one takes it
    // alone.
    const std::array<int, 2> order{Next(from), Next(Next(from))};
    for (int s : order)
        if (answers_[static_cast<std::size_t>(s)] == kWin) return Win(s, from, claimTile_, robbing_);
    // Without a win, a kong goes before a pung, whichever seat is nearer.
    for (Answer a : {kKong, kPung})
        for (int s : order) {
            if (answers_[static_cast<std::size_t>(s)] != a) continue;
            return a == kKong ? ExposedKong(s, claimTile_) : Pung(s, claimTile_);
        }
    // Nobody robbed the added kong, so the seat that made it draws its replacement now.
    if (robbing_) return Draw(from, kAddedKong);
    if (wall_.Left() == 0) return DrawnGame();
    Draw(Next(from), kDraw);
}

// Melds --------------------------------------------------------------------------------------

void Hand::Log(int oper, int seat, Tile tile, int times) {
    // One entry per tile: a pung is logged as one entry for the seat that threw the tile and two
    // for the seat that claimed it. Snapshot sends these four-byte entries to a returning client.
    for (int i = 0; i < times; ++i)
        log_.push_back({static_cast<std::uint8_t>(oper), static_cast<std::uint8_t>(seat), tile, 0});
}

// Must run before the meld itself is logged, because it looks at the last entry only. Nothing is
// logged between a discard and the claim on it.
void Hand::PopDiscardLog(Tile tile) {
    // A claimed discard leaves the discard row and becomes part of the meld.
    if (!log_.empty() && log_.back()[0] == kDiscardOp && log_.back()[2] == tile) log_.pop_back();
}

// Two tiles leave the hand and the discard is the third. Nothing is drawn, so the turn message
// names no tile and the turn starts with drawn 0.
void Hand::Pung(int seat, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    st.hand[tile] -= 2;
    st.melds.push_back({kPungOp, tile, claimFrom_});
    PopDiscardLog(tile);
    Log(kPungOp, claimFrom_, tile);
    Log(kPungOp, seat, tile, 2);
    All(kOper, BodyWriter().U8(static_cast<std::uint8_t>(seat)).U8(kPungOp).U8(tile).U8(0));
    All(kTurn, BodyWriter().U8(static_cast<std::uint8_t>(seat)).I32(kDraw).U8(0).I32(TurnLeft(wall_.Left())));
    StartTurn(seat, 0, kDraw);
}

// Three tiles from the hand and the discard make the kong. kongs_ keeps the payer for the score,
// and the hold byte carries it shifted: payer seat 2 gives 2 << 4 = 32. Draw then takes the
// replacement and starts the turn.
void Hand::ExposedKong(int seat, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    st.hand[tile] -= 3;
    st.melds.push_back({kExposedKong, tile, claimFrom_});
    kongs_.push_back({seat, kExposedKong, claimFrom_});
    PopDiscardLog(tile);
    Log(kExposedKong, claimFrom_, tile);
    Log(kExposedKong, seat, tile, 3);
    // The hold byte names the payer in its high half; its low half is the unit's power of two.
    All(kOper, BodyWriter()
                   .U8(static_cast<std::uint8_t>(seat))
                   .U8(kExposedKong)
                   .U8(tile)
                   .U8(static_cast<std::uint8_t>(claimFrom_ << 4)));
    Draw(seat, kExposedKong);
}

// All copies come from the hand, so no single seat is recorded as the payer (-1). No claims open
// either: the replacement is drawn at once.
void Hand::ConcealedKong(int seat, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    st.hand[tile] -= kCopies;
    st.melds.push_back({kConcealedKong, tile, -1});
    kongs_.push_back({seat, kConcealedKong, -1});
    Log(kConcealedKong, seat, tile, kCopies);
    All(kOper, BodyWriter().U8(static_cast<std::uint8_t>(seat)).U8(kConcealedKong).U8(tile).U8(0));
    Draw(seat, kConcealedKong);
}

// Turns an earlier pung into a kong. The kong is recorded and logged before the other seats have
// answered; Win takes both back if it is robbed, otherwise Resolve draws the replacement.
void Hand::AddedKong(int seat, Tile tile) {
    auto& st = seats_[static_cast<std::size_t>(seat)];
    --st.hand[tile];
    for (auto& m : st.melds)
        if (m.oper == kPungOp && m.tile == tile) {
            m.oper = kAddedKong;
            break;
        }
    kongs_.push_back({seat, kAddedKong, -1});
    Log(kAddedKong, seat, tile);
    All(kOper, BodyWriter().U8(static_cast<std::uint8_t>(seat)).U8(kAddedKong).U8(tile).U8(0));
    // The other seats may rob the kong by winning on the added tile.
    OpenClaims(seat, tile, true);
}

// The end ------------------------------------------------------------------------------------

void Hand::Win(int winner, int from, Tile tile, bool robbed) {
    // from is -1 for a win on one's own draw, else the seat that threw the tile or made the robbed
    // kong.
    auto& st = seats_[static_cast<std::size_t>(winner)];
    const bool selfDrawn = from < 0;
    if (robbed) {
        // The kong is undone: the robbed tile goes to the winner and the pung stays.
        auto& konger = seats_[static_cast<std::size_t>(from)];
        for (auto& m : konger.melds)
            if (m.oper == kAddedKong && m.tile == tile) m.oper = kPungOp;
        // The robbed kong is the latest one, as AddedKong opened the claims straight after
        // recording it.
        if (!kongs_.empty()) kongs_.pop_back();
        if (!log_.empty() && log_.back()[0] == kAddedKong) log_.pop_back();
    }
    // A drawn tile has been in the hand since Draw; a claimed one has to be added here, before the
    // tests below that need the complete hand.
    if (!selfDrawn) ++st.hand[tile];
    WinFacts f;
    f.winner = winner;
    f.from = from;
    f.selfDrawn = selfDrawn;
    // selfDrawn is needed because drawOper_ still holds the last turn's draw when the win is on
    // another seat's tile.
    f.afterKong = selfDrawn && drawOper_ >= kExposedKong && drawOper_ <= kConcealedKong;
    f.robbedKong = robbed;
    f.lastTile = selfDrawn && drawOper_ == kLastTile;
    f.shown = st.shown;
    // Seven pairs fill the whole hand, so a meld rules them out; they also take precedence over
    // all triplets.
    f.sevenPairs = st.melds.empty() && IsSevenPairs(st.hand);
    f.allTriplets = !f.sevenPairs && IsAllTriplets(st.hand);
    // Hand and melds count together: a hand of one suit with a meld of another is not a one-suit
    // hand, and the red dragon's suit does not qualify.
    std::set<int> suits;
    for (Tile t : TilesOf(st.hand)) suits.insert(SuitOf(t));
    for (const auto& m : st.melds) suits.insert(SuitOf(m.tile));
    f.oneSuit = suits.size() == 1 && !suits.count(SuitOf(kRedDragon));
    phase_ = Phase::Over;
    ++step_;
    won_ = f;
    All(kOper, BodyWriter()
                   .U8(static_cast<std::uint8_t>(winner))
                   .U8(kHu)
                   .U8(tile)
                   .U8(selfDrawn ? kSelfDrawnHold : static_cast<std::uint8_t>(from)));
    Settle(f);
}

// Default facts stand for no winner, by which Settle picks the form of the sheet. Kongs made
// during the hand are still passed to the score.
void Hand::DrawnGame() {
    phase_ = Phase::Over;
    ++step_;
    Settle(WinFacts{});
}

void Hand::Settle(const WinFacts& f) {
    ScoreInput in;
    in.win = f;
    // Widened before multiplying, so that a large stake times caifu does not overflow an int.
    in.tableStake = static_cast<std::int64_t>(rules_.stake) * rules_.caifu;
    for (int s = 0; s < kSeats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        // From the stored choice back to points: 1 gives 0 and 4 gives 3.
        in.piao[i] = std::max(0, seats_[i].piaoOpt - 1);
        in.doubled[i] = seats_[i].doubled;
        in.purse[i] = link_.Purse(s);
    }
    in.kongs = kongs_;
    const Scores scores = Score(in);
    const int fan = f.winner >= 0 ? FanOf(f) : 0;

    if (f.winner >= 0) {
        const HuMasks m = ResultMasks(f);
        std::vector<int> payers;
        // A self-drawn win lists every other seat as a payer, a claimed one only the seat that
        // gave the tile.
        for (int s = 0; s < kSeats; ++s)
            if (s != f.winner && (f.selfDrawn || s == f.from)) payers.push_back(s);
        BodyWriter w;
        w.U8(static_cast<std::uint8_t>(f.winner)).I32(rules_.stake).I32(rules_.caifu).I32(0).Zeros(3);
        w.I64(m.first).I64(m.second).I64(m.third).I32(fan).U8(static_cast<std::uint8_t>(payers.size()));
        for (int p : payers) w.U8(static_cast<std::uint8_t>(p));
        link_.ToSeat(f.winner, kHuResult, w);
    }

    // f and scores are captured by value because these locals are gone when the timer fires. The
    // scores therefore rest on the purses as they were at the end of play.
    Later(kBeforeSheet, [this, f, scores] {
        // Every hand open, the wall that was left, the kongs and hidden triplets.
        BodyWriter reveal;
        reveal.U8(kSeats);
        for (int s = 0; s < kSeats; ++s) {
            const auto& st = seats_[static_cast<std::size_t>(s)];
            // The byte after the seat is the number of tiles, not of pairs: a reader adds up the
            // counts of the pairs until they reach it.
            reveal.U8(static_cast<std::uint8_t>(s)).U8(static_cast<std::uint8_t>(Total(st.hand)));
            for (auto [t, k] : Pairs(st.hand)) reveal.U8(t).U8(static_cast<std::uint8_t>(k));
        }
        const auto rest = wall_.Live();
        reveal.U8(static_cast<std::uint8_t>(rest.size()));
        for (Tile t : rest) reveal.U8(t);
        reveal.U8(kSeats);
        for (int s = 0; s < kSeats; ++s) {
            const auto& st = seats_[static_cast<std::size_t>(s)];
            // The reveal lists tiles one by one, so a concealed kong appears as kCopies equal
            // tiles and a hidden triplet as three.
            std::vector<Tile> concealedKongs;
            for (const auto& m : st.melds)
                if (m.oper == kConcealedKong) concealedKongs.insert(concealedKongs.end(), kCopies, m.tile);
            std::vector<Tile> hidden;
            for (Tile t : st.hidden) hidden.insert(hidden.end(), 3, t);
            reveal.U8(static_cast<std::uint8_t>(s)).U8(static_cast<std::uint8_t>(concealedKongs.size()));
            for (Tile t : concealedKongs) reveal.U8(t);
            reveal.U8(static_cast<std::uint8_t>(hidden.size()));
            for (Tile t : hidden) reveal.U8(t);
            // The winner's row names the winning tile; the other rows carry 0.
            reveal.U8(s == f.winner ? (f.selfDrawn ? drawn_ : claimTile_) : 0);
        }
        All(kReveal, reveal);

        BodyWriter sheet;
        sheet.U8(f.winner >= 0 ? kWinKind : kDrawnGameKind).U8(0);
        sheet.I32(rules_.stake).I32(rules_.caifu).I32(rules_.piaoMax).I32(kFanCap).I32(0).Zeros(3).U8(kSeats);
        const HuMasks winnerMasks = SettlementMasks(f);
        std::array<std::int64_t, kSeats> change{};
        for (int s = 0; s < kSeats; ++s) {
            const auto i = static_cast<std::size_t>(s);
            const auto& st = seats_[i];
            // In a won hand only the winner's row has the masks; in a drawn one every row carries
            // those of the empty result.
            const HuMasks m = f.winner < 0 || s == f.winner ? winnerMasks : HuMasks{};
            change[i] = scores.Total(s);
            sheet.U8(0).U8(static_cast<std::uint8_t>(std::max(0, st.piaoOpt - 1)));
            sheet.I64(scores.piao[i]).I64(scores.kong[i]).I64(scores.hu[i]).U8(0);
            sheet.I64(m.first).I64(m.second).I64(m.third);
            sheet.U8(st.shown ? 1 : 0).I64(change[i]).I64(0).U8(kNoSeat);
            sheet.U8(s == f.winner && !f.selfDrawn ? static_cast<std::uint8_t>(f.from) : kNoSeat);
            sheet.U8(0).U8(0).U8(0);  // no extra records: 4 x 0 + 1 bytes
        }
        All(kSettlement, sheet);
        // The link gets the same totals that the sheet shows. Finished comes last, with nothing of
        // the hand used after it, and is given the winner or, when nobody won, the present dealer.
        link_.Settle(change, f.winner);
        All(kEndCommand, BodyWriter().U8(kContinue));
        link_.Finished(f.winner >= 0 ? f.winner : rules_.dealer);
    });
}

// Scripted play ------------------------------------------------------------------------------

Sight Hand::SightOf(int seat) const {
    // What a scripted choice may go by: the seat's own hand and pungs, the size of the wall and,
    // of the other seats, the waits of those that have shown.
    const auto& st = seats_[static_cast<std::size_t>(seat)];
    Sight s;
    s.hand = st.hand;
    for (const auto& m : st.melds)
        if (m.oper == kPungOp) s.pungs.push_back(m.tile);
    s.shown = st.shown;
    s.hidden = st.hidden;
    s.wallLeft = wall_.Left();
    for (int o = 0; o < kSeats; ++o) {
        const auto& other = seats_[static_cast<std::size_t>(o)];
        if (o == seat || !other.shown) continue;
        // Shown tiles plus three for each hidden triplet rebuild the other seat's hand: 10 shown
        // and one hidden triplet make 13 tiles.
        Counts c = CountOf(other.shownTiles);
        for (Tile t : other.hidden) c[t] += 3;
        for (Tile t : Waits(c)) s.dangerous.insert(t);
    }
    return s;
}

// Plays the current turn in the seat's place: a win first, then the end of the hand after the last
// tile, then a kong, then a discard. It serves seats without a connection and players who let the
// time run out.
void Hand::AutoTurn(int seat) {
    if (phase_ != Phase::Turn || seat != current_) return;
    auto& st = seats_[static_cast<std::size_t>(seat)];
    if (IsComplete(st.hand)) return Win(seat, -1, drawn_, false);
    if (drawOper_ == kLastTile) return DrawnGame();
    const Sight sight = SightOf(seat);
    bool added = false;
    if (Tile k = ChooseKong(sight, added)) return added ? AddedKong(seat, k) : ConcealedKong(seat, k);
    const Tile d = ChooseDiscard(sight, drawn_);
    if (d == 0) return;
    // The discard comes before the show, because ShowHand accepts a seat only while the claims on
    // its own discard are open.
    Discard(seat, d);
    // Only a scripted opponent shows its hand by itself: the choice is too big to make for a player.
    if (link_.Scripted(seat) && !st.shown && !Waits(st.hand).empty()) BotShow(seat);
}

// Hidden triplets are taken out of the tiles to show, which is how ShowHand finds them again. The
// last argument counts their tiles: two triplets give 6.
void Hand::BotShow(int seat) {
    const auto& st = seats_[static_cast<std::size_t>(seat)];
    const auto hidden = HiddenTriplets(st.hand);
    Counts open = st.hand;
    for (Tile t : hidden) open[t] = 0;
    ShowHand(seat, TilesOf(open), static_cast<int>(3 * hidden.size()));
}

// The choice still passes through Checked, so a scripted claim is held to the same rules as a
// player's.
void Hand::AutoClaim(int seat) {
    if (phase_ != Phase::Claim || !pending_.count(seat)) return;
    const Claim c = ChooseClaim(SightOf(seat), claimTile_);
    const Answer a = c == Claim::Win ? kWin : c == Claim::Kong ? kKong : c == Claim::Pung ? kPung : kPass;
    Answered(seat, Checked(seat, a));
}

// Rebuilds the message of the open discard for a seat that still owes an answer to it. While an
// added kong is open the last log entry is no discard, and the result is nullopt.
std::optional<BodyWriter> Hand::PendingDiscard(int seat) const {
    if (phase_ != Phase::Claim || !pending_.count(seat) || lastDiscarder_ < 0 || log_.empty() ||
        log_.back()[0] != kDiscardOp)
        return std::nullopt;
    return BodyWriter().U8(static_cast<std::uint8_t>(lastDiscarder_)).U8(kDiscardOp).U8(lastDiscard_).U8(0);
}

// Keeps the hand moving when a seat goes away, by giving the answer that the phase waits for. In a
// turn the short timer runs beside the one already set; whichever plays first raises the step and
// so silences the other.
void Hand::SeatAway(int seat) {
    switch (phase_) {
        case Phase::Piao:
            if (seats_[static_cast<std::size_t>(seat)].piaoOpt == 0) Piao(seat, kNoPiao);
            break;
        case Phase::Deal:
            DealSeen(seat);
            break;
        case Phase::Turn:
            if (seat == current_) AtThisStep(rules_.awaySeconds, [this, seat] { AutoTurn(seat); });
            break;
        case Phase::Claim:
            if (pending_.count(seat))
                Later(rules_.awaySeconds, [this, seat, step = step_] {
                    if (step_ == step) AutoClaim(seat);
                });
            break;
        case Phase::Over:
            break;
    }
}

// Reconnect ----------------------------------------------------------------------------------

BodyWriter Hand::Snapshot(int seat) const {
    const auto& me = seats_[static_cast<std::size_t>(seat)];
    BodyWriter w;
    w.U8(0).I32(rules_.stake).I32(0).I32(0);
    // Every seat's tile count is sent, but the tiles themselves only for the seat that asks.
    for (const auto& st : seats_) w.U8(static_cast<std::uint8_t>(Total(st.hand)));
    for (auto [t, k] : Pairs(me.hand)) w.U8(t).U8(static_cast<std::uint8_t>(k));
    for (auto d : dice_) w.U8(d);
    w.U8(0);
    w.U8(0);  // no wild tiles
    w.U8(0);  // and no wild kongs
    // The count goes into one byte, so only the newest 255 entries are sent: of 300, those from
    // index 45 on.
    const std::size_t n = std::min<std::size_t>(log_.size(), 255);
    w.U8(static_cast<std::uint8_t>(n));
    for (std::size_t i = log_.size() - n; i < log_.size(); ++i)
        for (auto b : log_[i]) w.U8(b);
    std::uint8_t waitFor = kWaitNothing;
    Tile last = lastDiscard_;
    if (phase_ == Phase::Turn && seat == current_) {
        waitFor = kWaitDiscard;
        // The tile to draw again: the real draw, or any tile of the hand after a claim.
        last = drawn_;
        if (last == 0 || me.hand[last] == 0) {
            const auto tiles = TilesOf(me.hand);
            last = tiles.empty() ? 0 : tiles.back();
        }
    } else if (phase_ == Phase::Claim && pending_.count(seat)) {
        waitFor = kWaitClaim;
    }
    // The wall count goes out as it is here, without the extra one that TurnLeft adds for a turn
    // message.
    w.U8(waitFor).U8(static_cast<std::uint8_t>(wall_.Left())).U8(static_cast<std::uint8_t>(rules_.dealer));
    w.I32(rules_.caifu).U8(last);
    // The snapshot's piao byte: 2 for none, else the points plus one.
    for (const auto& st : seats_) w.U8(static_cast<std::uint8_t>(st.piaoOpt <= 1 ? 2 : st.piaoOpt));
    return w;
}

// One body for each shown hand, in the layout that ShowHand sends; empty when nobody has shown.
std::vector<BodyWriter> Hand::ShownHands() const {
    std::vector<BodyWriter> out;
    for (int s = 0; s < kSeats; ++s) {
        const auto& st = seats_[static_cast<std::size_t>(s)];
        if (!st.shown) continue;
        BodyWriter w;
        w.U8(1).U8(static_cast<std::uint8_t>(s)).U8(static_cast<std::uint8_t>(st.shownTiles.size()));
        for (Tile t : st.shownTiles) w.U8(t);
        w.U8(static_cast<std::uint8_t>(st.hiddenByte));
        out.push_back(std::move(w));
    }
    return out;
}

nlohmann::json Hand::Describe() const {
    // Indexed by phase_, so the names must stand in the order of the Phase values.
    static constexpr const char* kPhases[] = {"piao", "deal", "turn", "claim", "over"};
    nlohmann::json seats = nlohmann::json::array();
    for (int s = 0; s < kSeats; ++s) {
        const auto& st = seats_[static_cast<std::size_t>(s)];
        nlohmann::json melds = nlohmann::json::array();
        for (const auto& m : st.melds) melds.push_back({{"oper", m.oper}, {"tile", m.tile}});
        // The seat's discards still on the table, in the order thrown (claimed ones are melds).
        std::vector<int> discards;
        for (const auto& e : log_)
            if (e[0] == kDiscardOp && e[1] == s) discards.push_back(e[2]);
        seats.push_back({{"hand", TilesOf(st.hand)},
                         {"melds", melds},
                         {"discards", discards},
                         {"shown", st.shown},
                         {"shownTiles", st.shownTiles},
                         {"hidden", st.hidden},
                         {"piao", st.piaoOpt},
                         {"doubled", st.doubled}});
    }
    // Stays null until a seat has won, so a drawn game reads as phase "over" with no winner.
    nlohmann::json won;
    if (won_.winner >= 0)
        won = {{"winner", won_.winner},
               {"from", won_.from},
               {"selfDrawn", won_.selfDrawn},
               {"robbedKong", won_.robbedKong},
               {"shown", won_.shown}};
    return {{"phase", kPhases[static_cast<int>(phase_)]},
            {"dealer", rules_.dealer},
            {"current", current_},
            {"wall", wall_.Left()},
            {"seats", seats},
            {"won", won}};
}

}  // namespace standin::dealer
