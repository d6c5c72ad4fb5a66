// The table protocol: seat mapping, the decoders' hand-over to the table, and the encoders.

#include <algorithm>

#include "engine/core/clock.h"
#include "net/controller_fixture.h"

namespace net::test {
namespace {

// Records what reaches the table and its HUD.
struct FakeTable : ITableHandlers, ITableHud {
    // One line per recorded call, in order of arrival: the name followed by its numbers. Tests
    // compare the whole list, so an extra call fails them as surely as a lacking one.
    std::vector<std::string> calls;
    std::vector<std::uint8_t> begun;
    std::vector<std::uint8_t> liangdao;
    std::uint8_t annum = 0;
    LeftTiles left;
    SuanfenRet settlement;
    ReconnectSnapshot snapshot;
    std::vector<std::uint8_t> spokenFor;
    mj::DeskData desk;
    int enterRoomRet = -1;

    void G_PlayerReady(std::uint8_t i, std::uint8_t s) override { Note("ready", i, s); }
    void G_PlayerSelectPiao(std::uint8_t i, std::uint8_t m, std::uint8_t o) override {
        Note("piao", i, m, o);
    }
    void G_Begin(std::uint8_t d, const std::array<std::uint8_t, 4>&,
                 const std::vector<std::uint8_t>& t) override {
        // Only the first argument goes into the line; the tiles are kept apart, and the array of
        // four is not recorded.
        Note("begin", d);
        begun = t;
    }
    void G_SetCaifu(std::int32_t c, std::int32_t d) override { Note("caifu", c, d); }
    void G_LiangDao(std::uint8_t i, const std::vector<std::uint8_t>& t, std::uint8_t a) override {
        Note("liangdao", i);
        liangdao = t;
        annum = a;
    }
    void G_Qipai(std::uint8_t i, mj::PaiOper o, std::uint8_t p, std::int32_t l) override {
        Note("qipai", i, static_cast<int>(o), p, l);
    }
    void G_Oper(std::uint8_t i, mj::PaiOper o, std::uint8_t p, std::uint8_t h) override {
        Note("oper", i, static_cast<int>(o), p, h);
    }
    void G_SetLeftPai(const LeftTiles& l) override {
        Note("left");
        left = l;
    }
    void G_Suanfen(const SuanfenRet& sf) override {
        Note("suanfen");
        settlement = sf;
    }
    void G_ReConnect(const ReconnectSnapshot& s) override {
        Note("reconnect");
        snapshot = s;
    }
    void laterShowHu(const GameHuRet& r) override { Note("hu", r.winfan); }
    // The three 64-bit values are not recorded, so no test here can tell them apart.
    void AskHuCallBack(std::uint8_t r, std::int64_t, std::int64_t, std::int64_t) override {
        Note("askhu", r);
    }
    // Hands out a reference, so what a decoder writes into the desk data can be read back from the
    // member afterwards.
    mj::DeskData& CurrDeskData() override { return desk; }
    void SetEnterRoomRet(int reason) override { enterRoomRet = reason; }

    void ShowGameOper(std::uint8_t type) override { Note("buttons", type); }
    // Voice calls are kept out of the common list; a settlement test can then count them by player
    // index alone.
    void PlayOper(std::uint8_t index, mj::PaiOper, std::uint8_t) override { spokenFor.push_back(index); }

    template <class... A>
    void Note(const char* what, A... a) {
        // Each argument is widened to an integer before printing, so a byte shows as a number and
        // not as a character: tile 0x11 appears as 17. Without arguments the line is just the
        // name.
        std::string s = what;
        ((s += " " + std::to_string(static_cast<long long>(a))), ...);
        calls.push_back(s);
    }
};

class NetTable : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // One object serves as both table and HUD, so calls made through either pointer end up in
        // the same list in their true order.
        GameMsg::table = &table_;
        GameMsg::hud = &table_;
        SeatEveryone(1);  // the local player sits at server seat 1: seat 2 is index 1, seat 0 index 2
    }
    FakeTable table_;
};

// Indices count on from the local seat: with the local player at server seat 1, seat 2 gives (2 -
// 1 + 3) % 3 = 1 and seat 0 gives 2. A start of hand whose seat is empty is passed on with index
// 255.
TEST_F(NetTable, SeatsAreMappedAndEmptySeatsDropTheirMessage) {
    mj::Desk::At(2)->Enable = false;  // server seat 0 is empty now
    Table(1, Body().u8(2).u8(20));
    Table(1, Body().u8(0).u8(20));
    Table(21, Body().u8(1).u8(3).u8(0x11).u8(0));
    Table(20, Body().u8(2).i32(0).u8(0).i32(50));
    Table(9, Body().u8(0).u8(3).u8(0));  // the start of the hand names no seated player, yet goes on
    Table(14, Body().u8(1));
    Hall(3, 1, Body().u8(2));  // another main id does not reach the table
    EXPECT_EQ(table_.calls,
              (std::vector<std::string>{"ready 1 20", "oper 0 3 17 0", "qipai 1 0 0 50", "piao 255 3 0"}));

    // Before the table scene exists its messages go nowhere.
    table_.calls.clear();
    // The HUD pointer still leads to the same recorder, so the empty list also shows that nothing
    // was sent to the HUD.
    GameMsg::table = nullptr;
    Table(20, Body().u8(1).i32(0).u8(0).i32(50));
    Table(21, Body().u8(1).u8(3).u8(0x11).u8(0));
    Table(9, Body().u8(0).u8(3).u8(0));
    EXPECT_TRUE(table_.calls.empty());
}

TEST_F(NetTable, DealIsTheLocalSeatsOnlyAndKeepsItsTiles) {
    // These must stay in ascending order, because the tiles received are sorted before they are
    // compared. The test therefore holds whatever order the table gets them in.
    const std::vector<std::uint8_t> tiles = {1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 18, 19, 33};
    auto deal = [&](int seat) {
        Body b;
        b.u8(seat).u8(2).u8(1).u8(2).u8(3).u8(4).u8(0).u8(static_cast<int>(tiles.size()));
        for (auto t : tiles) b.u8(t);
        return b;
    };
    Table(10, deal(2));
    EXPECT_TRUE(table_.calls.empty());
    Table(10, deal(1));
    ASSERT_EQ(table_.calls, std::vector<std::string>{"begin 1"});
    auto got = table_.begun;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, tiles);
}

// The empty 4/11 body is enough to trigger an answer, which is why four messages are drained after
// three explicit sends. SendMsg_4_13 sorts the caller's own vector, so a caller that needs its
// original order must keep a copy.
TEST_F(NetTable, AnswersTheWildTileAndSendsWhatTheTableAsks) {
    Table(11, Body());
    GameMsg::SendMsg_4_1(true);
    GameMsg::SendMsg_4_1(false);
    std::vector<std::uint8_t> shown = {9, 3, 5};
    GameMsg::SendMsg_4_13(shown, 2);
    EXPECT_EQ(shown, (std::vector<std::uint8_t>{3, 5, 9}));
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].sub, 11);
    EXPECT_EQ(sent[0].body, std::vector<std::uint8_t>{1});
    EXPECT_EQ(sent[1].body, std::vector<std::uint8_t>{20});
    EXPECT_EQ(sent[2].body, std::vector<std::uint8_t>{10});
    EXPECT_EQ(sent[3].body, (std::vector<std::uint8_t>{1, 1, 3, 3, 5, 9, 6}));
}

TEST_F(NetTable, ShowHandRemainingTilesAndReconnectLists) {
    // The list of shown tiles is empty at the start too, so it is the 7 in annum that proves the
    // call was made.
    Table(13, Body().u8(0).u8(2).u8(0).u8(7));
    EXPECT_TRUE(table_.liangdao.empty());
    EXPECT_EQ(table_.annum, 7);

    // Seat 1 (local) holds 5, 5, 9; seat 2 announces more than the body holds.
    Table(49, Body().u8(2).u8(1).u8(3).u8(5).u8(2).u8(9).u8(1).u8(2).u8(200).u8(4).u8(1).u8(0).u8(0));
    EXPECT_EQ(table_.left.hands[0], (std::vector<std::uint8_t>{5, 5, 9}));
    EXPECT_EQ(table_.left.hands[1], (std::vector<std::uint8_t>{4}));

    Body snap;
    snap.u8(0).i32(100).i32(0).i32(0).u8(2).u8(1).u8(3).u8(7).u8(2).u8(1).u8(2).u8(3).u8(4).u8(0);
    // Tile 0x21 is given first as the wild tile and then again in the kong list beside 0x13, so
    // the decoder has to drop it from the second list.
    snap.u8(1).u8(0x21).u8(2).u8(0x21).u8(0x13).u8(1).u8(7).u8(1).u8(8).u8(0);
    snap.u8(1).u8(10).u8(0).i32(3).u8(8).u8(2).u8(1).u8(3);
    Table(60, snap);
    EXPECT_EQ(table_.snapshot.handCounts[0], 1);
    // A pair is taken whole even when it exceeds the announced total: the hand count is 1, yet
    // tile 7 with a count of 2 gives two tiles.
    EXPECT_EQ(table_.snapshot.myTiles, (std::vector<std::uint8_t>{7, 7}));
    EXPECT_EQ(table_.snapshot.kongTiles, (std::vector<std::uint8_t>{0x13}))
        << "a wild tile is not a kong tile";
    ASSERT_EQ(table_.snapshot.groups.size(), 1u);
    EXPECT_EQ(table_.snapshot.dealerIndex, 2);
    EXPECT_EQ(table_.snapshot.caifu, 3);
    EXPECT_EQ(table_.snapshot.piao, (std::array<std::uint8_t, 3>{2, 1, 3}));
}

// One seat's part of a 4/50 body. Entries follow each other in server seat order, so the second
// one in a settlement belongs to the local player at seat 1. The tests pass 10 as bao and 9 as
// discarder where the entry should name no seat.
Body SettlementEntry(std::int64_t hutype1, int bao, int discarder, std::int64_t hutype0 = 0) {
    Body e;
    e.u8(0).u8(1).i64(10).i64(20).i64(30).u8(0).i64(hutype0).i64(hutype1).i64(0).u8(1).i64(-500).i64(0);
    return e.u8(bao).u8(discarder).u8(0).u8(1).zeros(5);
}

TEST_F(NetTable, SettlementMapsEachSeatAndPlaysOneCallPerWinner) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // The recorder lives through both rounds, so the call from kind 1 has to be removed before
        // kind 2 can show that it makes none.
        table_.spokenFor.clear();
        Body sf;
        sf.u8(kind).u8(0).i32(100).i32(2).i32(0).i32(0).i32(0).zeros(3).u8(3);
        for (const Body& e : {SettlementEntry(0, 10, 9), SettlementEntry(SuanfenRet::DIANPAO, 10, 0),
                              SettlementEntry(0, 1, 9)})
            sf.b.insert(sf.b.end(), e.b.begin(), e.b.end());
        Table(50, sf);
        const SuanfenRet& r = table_.settlement;
        // The seats come back in two numberings: winner and discarder are table indices, while the
        // bao seat stays a server seat id. Code that uses the record must not mix them.
        EXPECT_EQ(r.WinerIndex, std::vector<std::int32_t>{0}) << "server seat 1 is the local player";
        EXPECT_EQ(r.Baohuseat, 1) << "a bao seat is kept as the server's seat id";
        EXPECT_EQ(r.dianpao, 2) << "the discarder at server seat 0 sits at index 2";
        EXPECT_EQ(r.defen[1], -500);
        EXPECT_EQ(r.userNames[2], "p2");
        EXPECT_EQ(table_.spokenFor, kind == 2 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{0});
    }
}

TEST_F(NetTable, EachSettlementIsARecordOfItsOwn) {
    // The local player (server seat 1) wins by himself, then on server seat 0's discard.
    auto settle = [&](std::int64_t hutype1, int discarder) {
        Body sf;
        sf.u8(1).u8(0).i32(100).i32(2).i32(0).i32(0).i32(0).zeros(3).u8(3);
        for (const Body& e :
             {SettlementEntry(0, 10, 9), SettlementEntry(hutype1, 10, discarder, SuanfenRet::HFO_WIN),
              SettlementEntry(0, 10, 9)})
            sf.b.insert(sf.b.end(), e.b.begin(), e.b.end());
        Table(50, sf);
        // Returned by value, so the first result stays as it was when the next settlement
        // overwrites the recorder's member.
        return table_.settlement;
    };
    const SuanfenRet selfDrawn = settle(SuanfenRet::ZIMO, 9);
    EXPECT_EQ(selfDrawn.zimo, 0);
    EXPECT_EQ(selfDrawn.huSoundId, SuanfenRet::kPlainWinVoice);
    const SuanfenRet onDiscard = settle(SuanfenRet::DIANPAO, 0);
    EXPECT_EQ(onDiscard.zimo, SuanfenRet::kNoSeat) << "the self-draw was the hand before's";
    EXPECT_EQ(onDiscard.dianpao, 2);
    // Both hands carry HFO_WIN, so a record that was added to instead of started afresh would hold
    // two entries here.
    EXPECT_EQ(onDiscard.huname[0].size(), 1u);
    EXPECT_EQ(onDiscard.ani0[0].size(), 1u) << "its own name once, not the first hand's too";
}

// The two bodies differ only in the winner's seat, and the 3 in the single recorded line is the
// winfan value of the second.
TEST_F(NetTable, AHuResultReachesTheTableOnlyWhenTheLocalPlayerWon) {
    auto hu = [](std::uint8_t winner) {
        Body b;
        b.u8(winner).i32(500).i32(2).i32(0).zeros(3).i64(0).i64(0).i64(0).i32(3).u8(2).u8(0).u8(2);
        return b;
    };
    Table(48, hu(2));  // server seat 2 is another player
    Table(48, hu(1));
    EXPECT_EQ(table_.calls, std::vector<std::string>{"hu 3"});
}

TEST_F(NetTable, EndOfHandCommandLeavesOrShowsTheButtons) {
    // Command 1 is only stored in the desk data; command 2 also decides whether the player may go
    // on.
    Table(100, Body().u8(1));
    EXPECT_EQ(table_.desk.rec4_100Cmd, 1);
    EXPECT_TRUE(table_.calls.empty());
    Table(100, Body().u8(2));  // no room listed: the player may go on
    EXPECT_EQ(table_.calls, std::vector<std::string>{"buttons 2"});
    EXPECT_TRUE(Drain().empty());

    // In a room whose minimum he no longer meets, the player leaves the desk and the room.
    mj::RoomType room;
    room.RoomIndex = 4;
    // The second number is the minimum and the third the maximum. The room is found by its index,
    // so currRoomInfo must carry the same 4.
    room.LimitCoin.push_back({0, 1000, 0});
    mj::Room::RoomList.push_back(room);
    mj::Room::currRoomInfo.roomIndex = 4;
    mj::Desk::Deskid = 9;
    // The button line from the earlier command is still recorded and would hide whether this one
    // shows the buttons again.
    table_.calls.clear();
    Table(100, Body().u8(2));
    EXPECT_TRUE(table_.calls.empty());
    EXPECT_EQ(Ids(Drain()), (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}, {2, 11}}));
}

TEST_F(NetTable, ASeatRefusedByTheRoomKeepsItsReasonThroughTheLeave) {
    // A player grown too rich for the room asks for another desk: he leaves the desk and the room,
    // and the table still knows why when the leave is answered.
    mj::RoomType room;
    room.RoomIndex = 4;
    // Here the third number sets a maximum of 1000, which the 5000 coins below exceed.
    room.LimitCoin.push_back({0, 0, 1000});
    mj::Room::RoomList.push_back(room);
    mj::Room::currRoomInfo.roomIndex = 4;
    mj::Desk::Me().SetCoin(mj::CoinKind::kCoin, 5000);
    mj::Desk::Deskid = 9;
    mj::Desk::Me().Deskid = 9;
    (void)MessageLogic::SendMsg_3_1(1, 0, 0);
    // The leave goes out within the same call, so finding the reason here shows that leaving did
    // not reset it.
    EXPECT_EQ(table_.enterRoomRet, mj::EnterRoomCheck::kAboveMaximum);
    const std::vector<Sent> sent = Drain();
    // The desk is left, not asked for; the room's leave leaves the desk too.
    ASSERT_EQ(Ids(sent), (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}, {2, 11}}));
    // The request was made with 1 as its first argument; a 2 in the first byte means that it was
    // turned into a leave.
    EXPECT_EQ(sent[0].body[0], 2);
    EXPECT_EQ(sent[1].body[0], 2);

    // An admitted request starts clean.
    mj::Desk::Me().SetCoin(mj::CoinKind::kCoin, 500);
    (void)MessageLogic::SendMsg_3_1(1, 0, 0);
    // 500 is below the maximum of 1000, and the new result replaces the earlier refusal, which
    // would otherwise be taken for the answer to this request.
    EXPECT_EQ(table_.enterRoomRet, mj::EnterRoomCheck::kAdmitted);
}

}  // namespace
}  // namespace net::test

namespace net::test {
namespace {

// Accepts the calls and keeps nothing, because random bodies have no expected result; only the
// sizes of two tile lists are checked.
struct NoTable : ITableHandlers, ITableHud {
    mj::DeskData desk;
    void G_PlayerReady(std::uint8_t, std::uint8_t) override {}
    void G_PlayerSelectPiao(std::uint8_t, std::uint8_t, std::uint8_t) override {}
    void G_Begin(std::uint8_t, const std::array<std::uint8_t, 4>&,
                 const std::vector<std::uint8_t>&) override {}
    void G_SetCaifu(std::int32_t, std::int32_t) override {}
    void G_LiangDao(std::uint8_t, const std::vector<std::uint8_t>&, std::uint8_t) override {}
    void G_Qipai(std::uint8_t, mj::PaiOper, std::uint8_t, std::int32_t) override {}
    void G_Oper(std::uint8_t, mj::PaiOper, std::uint8_t, std::uint8_t) override {}
    void G_SetLeftPai(const LeftTiles& l) override {
        // The total is one byte, so reading goes on while fewer than 255 tiles are held, and the
        // last pair can add up to 255 more: 254 + 255 = 509, just under the bound.
        for (const auto& h : l.hands) EXPECT_LE(h.size(), 255u + 255u);
    }
    void G_Suanfen(const SuanfenRet&) override {}
    void G_ReConnect(const ReconnectSnapshot& s) override { EXPECT_LE(s.myTiles.size(), 255u + 255u); }
    void laterShowHu(const GameHuRet&) override {}
    void AskHuCallBack(std::uint8_t, std::int64_t, std::int64_t, std::int64_t) override {}
    mj::DeskData& CurrDeskData() override { return desk; }
    void SetEnterRoomRet(int) override {}
    void ShowGameOper(std::uint8_t) override {}
    void PlayOper(std::uint8_t, mj::PaiOper, std::uint8_t) override {}
};

class NetDecoders : public ControllerTest {};

// Random bodies of every length for every id the decoders know: nothing crashes, reads past its
// body or builds more than the body announces.
TEST_F(NetDecoders, RandomBodiesAreReadSafely) {
    NoTable table;
    GameMsg::table = &table;
    GameMsg::hud = &table;
    SeatEveryone(0);
    MessageManage::Clear();  // answers are refused at once instead of filling the peer's buffer
    const std::vector<std::pair<int, std::vector<int>>> ids = {
        {1, {1, 2}},
        {2, {1,  2,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 26,
             30, 31, 32, 33, 50, 60, 72, 73, 74, 75, 76, 77, 80, 99}},
        {3, {1, 3, 5, 6, 7, 8, 10, 11}},
        {4, {1, 9, 10, 11, 12, 13, 20, 21, 22, 48, 49, 50, 60, 100}},
        {100, {1}}};
    // A fixed seed gives the same bodies on each run, so a failure can be repeated.
    eng::Random::Seed(7);
    for (const auto& [main, subs] : ids) {
        for (int sub : subs) {
            for (int round = 0; round < 60; ++round) {
                Body body;
                // The first 20 rounds use lengths 0 to 19, where a body breaks off within its
                // first fields. The others draw a length up to the maximum; the + 1 is there
                // because the upper end is left out.
                const int size = round < 20 ? round : eng::Random::Range(0, MessageData::kMaxBodySize + 1);
                for (int i = 0; i < size; ++i) body.u8(eng::Random::Range(0, 256));
                // Emptied for each body, so that the bound below measures what this message alone
                // has added.
                mj::Room::RoomList.clear();
                MessageData m = Frame(main, sub, body);
                (void)MessageLogic::DecodeGameMsg(m);
                // The first decoder has moved the read position; winding it back lets the second
                // one read the same body from the start.
                m.SetReadSize(0);
                GameMsg::DealGameMsg(m);
                EXPECT_LE(m.GetReadSize(), m.MessageSize);
                // The bound follows from the body's length, at 62 bytes a room plus one for a
                // record cut short: a body of 100 bytes allows 100 / 62 + 1 = 2 rooms, whatever
                // count it announces.
                EXPECT_LE(mj::Room::RoomList.size(), static_cast<std::size_t>(size / 62 + 1));
                // An item id and its count take 8 bytes, so a body of 40 bytes allows at most 6
                // entries.
                EXPECT_LE(mj::Desk::Me().Bag.MyItem.size(), static_cast<std::size_t>(size / 8 + 1));
            }
        }
    }
}

}  // namespace
}  // namespace net::test
