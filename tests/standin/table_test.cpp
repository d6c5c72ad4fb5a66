// Whole hands against the stand-in's dealer: one raw-socket player and two scripted opponents,
// on walls fixed through the admin knobs.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "standin/fixture.h"

namespace standin_test {
namespace {

constexpr std::int32_t kRoom = 1;  // 新手场, stake 50
constexpr int kPass = 1, kDiscard = 3, kHu = 16, kLastTile = 18;

// The dealer's (seat 0's) fourteen tiles, then 13 for seat 1 and 13 for seat 2. Seat 0 waits on
// 32 or 35 once it throws its 7; the opponents hold no pair and two lone dragons, so they can
// neither claim nor win soon.
const std::vector<int> kHands = {
    10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 35, 7,  // seat 0
    5,  6,  11, 12, 14, 15, 17, 33, 36, 37, 38, 39, 40,     // seat 1
    5,  6,  10, 13, 16, 18, 32, 34, 36, 37, 38, 39, 40,     // seat 2
};

std::vector<int> Wall(std::vector<int> draws) {
    std::vector<int> w = kHands;
    w.insert(w.end(), draws.begin(), draws.end());
    return w;
}

struct Seen {
    std::uint16_t main, sub;
    Bytes body;
};

// What a played hand left behind.
struct Played {
    std::vector<Seen> frames;  // desk and table frames in arrival order
    [[nodiscard]] std::vector<std::string> Ids() const {
        std::vector<std::string> out;
        for (auto& f : frames) out.push_back(std::to_string(f.main) + "/" + std::to_string(f.sub));
        return out;
    }
    [[nodiscard]] std::optional<Seen> Last(std::uint16_t main, std::uint16_t sub) const {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->main == main && it->sub == sub) return *it;
        return std::nullopt;
    }
};

class TableTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        extraArgs_ = {"--speed", "20"};
    }

    std::unique_ptr<RawClient> SitDown() {
        auto game = SignIn(user_, password_);
        game->Send(2, 11, Body().u8(1).i32(kRoom).i32(0).u8(0).u8(0).i32(0).u8(0).i32(0).b);
        EXPECT_TRUE(game->Await(2, 11));
        game->Send(3, 1, Body().u8(1).i32(0).i32(0).u8(0).b);
        auto seated = game->Await(3, 1);
        EXPECT_TRUE(seated && seated->body[0] == 1 && seated->body[2] == 0) << "not seated at seat 0";
        return game;
    }

    void Deal(const std::vector<int>& tiles, std::optional<int> live = {}) {
        json deal{{"dealer", 0}, {"tiles", tiles}};
        if (live) deal["live"] = *live;
        Admin("POST", "/admin/knobs", {{"deal", deal}, {"fill_seconds", 1}});
    }

    std::int64_t AccountCoins() {
        return Admin("GET", "/admin/account?user=" + user_).at("coins").at(0).get<std::int64_t>();
    }

    // Plays seat 0 as a simple player: no piao, throws its first tile choice and then every draw,
    // passes every claim, and wins whenever the dealer says it may. Stops after 4/100, or when
    // stop says so.
    Played Play(RawClient& game, int firstDiscard, const std::function<bool(const Seen&)>& stop = {}) {
        Played p;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            auto r = game.Next(std::chrono::seconds(10));
            if (!r) {
                ADD_FAILURE() << "the hand stalled after " << (p.frames.empty() ? "nothing" : p.Ids().back());
                return p;
            }
            if (r->main != 3 && r->main != 4) continue;
            p.frames.push_back({r->main, r->sub, r->body});
            const Seen& f = p.frames.back();
            if (stop && stop(f)) return p;
            if (f.main != 4) continue;
            View v{f.body};
            switch (f.sub) {
                case 9:
                    if (f.body.size() == 3 && f.body[2] == 0) game.Send(4, 9, Body().u8(0).u8(3).u8(1).b);
                    break;
                case 10:
                    game.Send(4, 10, Body().u8(0).b);
                    break;
                case 20: {
                    const int seat = v.u8(), oper = v.i32(), tile = v.u8();
                    if (seat != 0) break;
                    if (tile == 0) {
                        game.Send(
                            4, 21,
                            Body().u8(0).u8(kDiscard).u8(static_cast<std::uint32_t>(firstDiscard)).u8(0).b);
                        break;
                    }
                    game.Send(4, 22, Body().u8(0).u8(0).b);
                    auto answer = game.Await(4, 22);
                    EXPECT_TRUE(answer);
                    p.frames.push_back({4, 22, answer ? answer->body : Bytes{}});
                    if (answer && answer->body.at(1) == 0)
                        game.Send(4, 21, Body().u8(0).u8(kHu).u8(static_cast<std::uint32_t>(tile)).u8(4).b);
                    else if (oper == kLastTile)
                        game.Send(4, 21, Body().u8(0).u8(kPass).u8(0).u8(0).b);
                    else
                        game.Send(4, 21,
                                  Body().u8(0).u8(kDiscard).u8(static_cast<std::uint32_t>(tile)).u8(0).b);
                    break;
                }
                case 21: {
                    const int seat = v.u8(), oper = v.u8();
                    if (seat != 0 && (oper == kDiscard || oper == 9))
                        game.Send(4, 21, Body().u8(0).u8(kPass).u8(0).u8(0).b);
                    break;
                }
                case 100:
                    return p;
                default:
                    break;
            }
        }
        ADD_FAILURE() << "the hand did not end";
        return p;
    }
};

struct SheetSeat {
    std::int64_t piao, kong, hu, total, first, second;
};

// The settlement's kind and per-seat entries, read from the layout to its last byte.
std::pair<int, std::vector<SheetSeat>> ReadSheet(const Bytes& body) {
    View v{body};
    const int kind = v.u8();
    v.at += 1 + 5 * 4 + 3;
    std::vector<SheetSeat> seats;
    for (int n = v.u8(); n > 0; --n) {
        SheetSeat s{};
        v.u8();
        v.u8();  // piao points
        s.piao = v.i64();
        s.kong = v.i64();
        s.hu = v.i64();
        v.u8();
        s.first = v.i64();
        s.second = v.i64();
        v.i64();
        v.u8();  // shown
        s.total = v.i64();
        v.i64();
        v.u8();
        v.u8();
        v.u8();
        v.at += 4 * v.u8() + 1;
        seats.push_back(s);
    }
    EXPECT_EQ(v.at, body.size()) << "the settlement has bytes after its last entry";
    return {kind, seats};
}

TEST_F(TableTest, FixedWallEndsInASelfDrawnWin) {
    Start();
    const std::int64_t before = AccountCoins();
    Deal(Wall({7, 7, 35}));
    auto game = SitDown();
    game->Send(4, 1, Body().u8(20).b);
    const Played p = Play(*game, 7);
    const auto ids = p.Ids();
    auto at = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };

    // Opponents sit down, then the stake, the start, the piao answers, the deal and the first turn.
    ASSERT_LT(at("3/3"), at("4/12"));
    EXPECT_LT(at("4/12"), at("4/9"));
    EXPECT_LT(at("4/9"), at("4/10"));
    EXPECT_LT(at("4/10"), at("4/20"));
    const auto start = p.frames.begin() + at("4/12");
    const auto table = std::find_if(std::make_reverse_iterator(start), p.frames.rend(),
                                    [](auto& f) { return f.main == 3 && f.sub == 3; });
    ASSERT_NE(table, p.frames.rend());
    EXPECT_EQ(table->body[18], 3) << "two opponents sat down before the start";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "4/9"), 4) << "the start and one answer per seat";

    // The deal gives the dealer fourteen tiles; his first turn comes without a draw.
    const auto deal =
        std::find_if(p.frames.begin(), p.frames.end(), [](auto& f) { return f.main == 4 && f.sub == 10; });
    EXPECT_EQ(deal->body.at(7), 14);
    std::vector<std::array<int, 4>> turns;  // seat, oper, tile, count
    for (auto& f : p.frames)
        if (f.main == 4 && f.sub == 20) {
            View v{f.body};
            turns.push_back({v.u8(), v.i32(), v.u8(), v.i32()});
        }
    ASSERT_EQ(turns.size(), 4u);
    // 44 tiles are left after the deal; a turn without a draw names one more, as a draw names the
    // count before it, so that a client's count (one less) is the wall's.
    EXPECT_EQ(turns[0], (std::array<int, 4>{0, 0, 0, 45}));
    for (int i : {1, 2}) {
        EXPECT_EQ(turns[i][0], i);
        EXPECT_NE(turns[i][2], 0) << "another seat's draw still shows a tile";
        EXPECT_NE(turns[i][2], 7) << "but not the real one";
        EXPECT_EQ(turns[i][3], 45 - i) << "the count before the draw";
    }
    EXPECT_EQ(turns[3], (std::array<int, 4>{0, 0, 35, 42}));

    // The win, the hu result, the reveal, the settlement, the coins, then the end command.
    const std::vector<std::string> tail(ids.end() - 8, ids.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"4/21", "4/48", "4/49", "4/50", "3/5", "3/5", "3/5", "4/100"}));
    EXPECT_EQ(p.Last(4, 22)->body.at(1), 0) << "the dealer agreed to the win";
    const auto [kind, seats] = ReadSheet(p.Last(4, 50)->body);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(seats.size(), 3u);
    std::int64_t sum = 0;
    for (auto& s : seats) {
        sum += s.total;
        EXPECT_EQ(s.total, s.piao + s.kong + s.hu);
    }
    EXPECT_EQ(sum, 0);
    EXPECT_GT(seats[0].total, 0);
    EXPECT_NE(seats[0].second & 0x40000000, 0) << "marked self-drawn";
    EXPECT_EQ(seats[1].second, 0);
    EXPECT_EQ(AccountCoins(), before + seats[0].total) << "booked to the account";

    const auto result = p.Last(4, 48);
    View hu{result->body};
    EXPECT_EQ(hu.u8(), 0);
    EXPECT_EQ(hu.i32(), 50);

    // The admin view keeps the hand once it is over, with who won and how.
    const json desk = Admin("GET", "/admin/state")["game"]["desks"].at(0);
    EXPECT_TRUE(desk["hand"].is_null());
    const json& won = desk["last"]["won"];
    EXPECT_EQ(won["winner"], 0);
    EXPECT_EQ(won["selfDrawn"], true);
    EXPECT_EQ(won["robbedKong"], false);
    EXPECT_EQ(desk["last"]["seats"].at(0)["hand"].size(), 14u);
}

TEST_F(TableTest, StateShowsTheWallAndEachSeatsDiscardsAsTheTableHasThem) {
    Start();
    Deal(Wall({7, 7, 5}), 3);
    auto game = SitDown();
    game->Send(4, 1, Body().u8(20).b);
    // Seat 1 has drawn and thrown: seat 0's 7 and seat 1's throw lie on the table.
    (void)Play(*game, 7, [](const Seen& f) { return f.main == 4 && f.sub == 21 && f.body.at(0) == 1; });
    const json hand = Admin("GET", "/admin/state").at("game").at("desks").at(0).at("hand");
    EXPECT_EQ(hand.at("wall"), 2);
    const json seats = hand.at("seats");
    EXPECT_EQ(seats.at(0).at("discards"), json::array({7}));
    EXPECT_EQ(seats.at(1).at("discards").size(), 1u);
    EXPECT_TRUE(seats.at(2).at("discards").empty());
}

TEST_F(TableTest, ShortWallEndsInADrawnGame) {
    Start();
    Deal(Wall({7, 7, 5}), 3);
    auto game = SitDown();
    game->Send(4, 1, Body().u8(20).b);
    const Played p = Play(*game, 7);
    const auto ids = p.Ids();
    std::optional<Seen> lastTurn;
    for (auto& f : p.frames)
        if (f.main == 4 && f.sub == 20) lastTurn = f;
    ASSERT_TRUE(lastTurn);
    View t{lastTurn->body};
    EXPECT_EQ(t.u8(), 0);
    EXPECT_EQ(t.i32(), kLastTile) << "the last tile is drawn as such";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "4/48"), 0);
    const std::vector<std::string> tail(ids.end() - 6, ids.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"4/49", "4/50", "3/5", "3/5", "3/5", "4/100"}));
    const auto [kind, seats] = ReadSheet(p.Last(4, 50)->body);
    EXPECT_EQ(kind, 2);
    for (auto& s : seats) {
        EXPECT_EQ(s.total, 0);
        EXPECT_NE(s.first & 0x4000, 0) << "every entry marks the drawn game";
    }
    // Every hand is shown, and the wall that was left is empty.
    const auto shown = p.Last(4, 49);
    View reveal{shown->body};
    ASSERT_EQ(reveal.u8(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(reveal.u8(), s);
        const int count = reveal.u8();
        EXPECT_EQ(count, s == 0 ? 14 : 13) << "seat 0 keeps the last tile it drew";
        for (int seen = 0; seen < count;) {
            reveal.u8();
            seen += reveal.u8();
        }
    }
    EXPECT_EQ(reveal.u8(), 0);
}

TEST_F(TableTest, ReconnectMidHandGetsThePositionDeskSnapshotAndShownHands) {
    extraArgs_ = {"--speed", "2"};  // the hand must still run when the player comes back
    Start();
    // Seat 1 draws a 6, throws a 5 and shows its hand, waiting on a 6 that seats 0 and 2 hold.
    Deal({6,  6,  7,  7,  11, 14, 17, 33, 35, 36, 37, 38, 39, 40,  // seat 0
          10, 11, 12, 13, 14, 15, 16, 17, 18, 32, 33, 34, 5,       // seat 1
          6,  5,  7,  10, 13, 16, 32, 35, 36, 37, 38, 39, 40,      // seat 2
          6});
    LoginReply reply;
    {
        auto game = SitDown();
        game->Send(4, 1, Body().u8(20).b);
        Play(*game, 11, [](const Seen& f) { return f.main == 4 && f.sub == 13 && f.body.at(1) == 1; });
    }  // the connection is gone

    auto login = LoginConnection();
    reply = Login(*login, user_, password_);
    ASSERT_EQ(reply.ret, 1);
    auto game = GameConnection(reply);
    auto signedIn = GameLogin(*game, user_, password_);
    ASSERT_TRUE(signedIn);
    View s{signedIn->body};
    ASSERT_EQ(s.u8(), 1);
    s.at = signedIn->body.size() - 10;
    EXPECT_EQ(s.u8(), 0) << "seat";
    const std::int32_t desk = s.i32();
    EXPECT_GT(desk, 0);
    EXPECT_EQ(s.i32(), kRoom);

    std::vector<Received> seen;
    while (auto r = game->Next(std::chrono::seconds(5))) {
        if (r->main == 2 && r->sub == 99) seen.push_back(*r);
        if (r->main == 3 && r->sub == 3) seen.push_back(*r);
        if (r->main == 4 && (r->sub == 60 || r->sub == 13)) seen.push_back(*r);
        if (r->main == 4 && r->sub == 13) break;
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].sub, 99);
    View position{seen[0].body};
    EXPECT_EQ(position.i32(), kRoom);
    position.at = 4 + 1 + 4 + 4 + 1 + 4 + 1;
    EXPECT_EQ(position.u8(), 0);
    EXPECT_EQ(position.i32(), desk);
    EXPECT_EQ(seen[1].main, 3);
    EXPECT_EQ(seen[1].body[18], 3);

    // The snapshot, read to its last byte: my tiles match my count.
    ASSERT_EQ(seen[2].sub, 60);
    View snap{seen[2].body};
    snap.u8();
    EXPECT_EQ(snap.i32(), 50);
    snap.at += 8;
    const int mine = snap.u8();
    snap.at += 2;
    int tiles = 0;
    while (tiles < mine) {
        snap.u8();
        tiles += snap.u8();
    }
    EXPECT_EQ(tiles, mine);
    snap.at += 5;
    EXPECT_EQ(snap.u8(), 0) << "no wild tiles";
    EXPECT_EQ(snap.u8(), 0);
    const int logged = snap.u8();
    EXPECT_GE(logged, 2) << "at least the two discards";
    snap.at += static_cast<std::size_t>(4 * logged);
    snap.at += 3 + 4 + 1 + 3;
    EXPECT_EQ(snap.at, seen[2].body.size());

    EXPECT_EQ(seen[3].sub, 13);
    EXPECT_EQ(seen[3].body.at(1), 1) << "seat 1's shown hand";
}

}  // namespace
}  // namespace standin_test
