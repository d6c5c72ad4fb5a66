// The hall, desk, match and item decoders and encoders of the controller.

#include "net/controller_fixture.h"

namespace net::test {
namespace {

using IdList = std::vector<std::pair<int, int>>;

// Builds one room record of the 2/10 reply. The limit count comes first, then the minimums of
// every limit, then the maximums, so a decoder has to finish the first run before it can complete
// a pair.
Body Room(std::int32_t index, std::string_view name, std::vector<std::pair<int, int>> limits) {
    Body b;
    // The name fills a fixed 36-byte slot, and the limit count travels in one byte.
    b.i32(index).u8(1).u8(0).i32(100).i32(0).i32(5).i32(1).u8(1).u8(0).u8(0).slot(name, 36).u8(
        static_cast<int>(limits.size()));
    for (auto& l : limits) b.i32(l.first);
    for (auto& l : limits) b.i32(l.second);
    return b;
}

// Takes the first body by value and appends to that copy, so calls can be nested to join a count
// and several records into one reply.
Body Concat(Body a, const Body& b) {
    a.b.insert(a.b.end(), b.b.begin(), b.b.end());
    return a;
}

class NetHall : public ControllerTest {};

TEST_F(NetHall, RoomListIsFilledOncePerSignInAndChainsItsRequests) {
    Body reply;
    reply.u8(2);
    // The count of 2 written above must match the records joined here. Room 7 has no limits. Room
    // 9 has two, sent as minimums 1000, 0 and then maximums 0, 50.
    reply = Concat(Concat(reply, Room(7, "新手场", {})), Room(9, "高手场", {{1000, 0}, {0, 50}}));
    Hall(2, 10, reply);
    ASSERT_EQ(mj::Room::RoomList.size(), 2u);
    EXPECT_TRUE(mj::Room::RoomList[0].LimitCoin.empty());
    const auto& limits = mj::Room::RoomList[1].LimitCoin;
    ASSERT_EQ(limits.size(), 2u);
    // A limit's type is its position in the record, as the frame carries no type field.
    EXPECT_EQ(limits[0].type, 0);
    EXPECT_EQ(limits[0].limitMin, 1000);
    EXPECT_EQ(limits[1].type, 1);
    EXPECT_EQ(limits[1].limitMax, 50);
    // The list reply triggers one 2/12 request for each of the two rooms, followed by a single
    // 2/14.
    EXPECT_EQ(Ids(Drain()), (IdList{{2, 12}, {2, 12}, {2, 14}}));

    // The list is not empty any more, so the reply must neither add rooms nor send the follow-up
    // requests again.
    Hall(2, 10, reply);  // a second reply while rooms are listed
    EXPECT_EQ(mj::Room::RoomList.size(), 2u);
    EXPECT_TRUE(Drain().empty());

    // The leading 9 is the room's index from the list, not its position, so the description
    // belongs to RoomList[1].
    Hall(2, 12, Body().i32(9).u8(4).zeros(8).slot("可进", 128).slot("不可", 128).slot("三", 128));
    EXPECT_EQ(mj::Room::RoomList[1].max_Dijing, 4);
    EXPECT_EQ(mj::Room::RoomList[1].roomDesc1.size(), 128u) << "a whole slot keeps its padding";
    // Two pairs of room index and head count. Room 7 gets 33, and the pair for the unlisted index
    // 404 has to be passed over without harm.
    Hall(2, 14, Body().u8(2).i32(7).i32(33).i32(404).i32(1));
    EXPECT_EQ(mj::Room::RoomList[0].Peoplenum, 33);
}

TEST_F(NetHall, CountsFromAFrameNeverReachPastItsBody) {
    // Each frame announces far more entries than it carries.
    Hall(2, 10, Concat(Body().u8(255), Room(1, "a", {{1, 2}})));
    // The count byte says 255, but the body ends after one room, and that one is kept.
    ASSERT_EQ(mj::Room::RoomList.size(), 1u);
    EXPECT_EQ(mj::Room::RoomList[0].LimitCoin.size(), 1u);
    Hall(2, 10 + 4, Body().u8(200).i32(1).i32(8));
    EXPECT_EQ(mj::Room::RoomList[0].Peoplenum, 8);

    Hall(2, 72, Body().u8(1).i16(30000).i32(1).i32(2));
    // The body holds one item out of 30000 announced. The bound is "at most one" because an id
    // missing from the catalogue is skipped.
    EXPECT_LE(mj::Desk::Me().Bag.MyItem.size(), 1u);
    Hall(3, 3, Body().i32(5).i32(1).i32(1).i32(0).zeros(2).u8(3));  // three records announced, none sent
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mj::Desk::At(i)->Enable);

    // The frame's buffer goes on past the body with bytes that would read as task 257 in state 1
    // and as a file name: a decoder that reads past the body picks them up.
    auto padded = [](int main, int sub, const Body& body) {
        MessageData m = Frame(main, sub, body);
        // Growing the buffer does not touch MessageSize, so the two disagree on purpose. A decoder
        // that trusts the vector's size instead of the frame's size would go on into the 0x01
        // bytes.
        m.MessageValue.resize(MessageData::kMaxBodySize, 0x01);
        (void)MessageLogic::DecodeGameMsg(m);
    };
    // Task 257 is put in the list so that a pair read from the filler would show as a changed
    // state.
    mj::Desk::Me().Task.TaskList = {mj::PTask{101, 0}, mj::PTask{257, 0}};
    int taskEvents = 0;
    eng::Subscription tasks(MessageLogic::event_DecodeMsg_2_80, [&] { ++taskEvents; });
    padded(2, 80, Body().u8(1).u8(1).u8(255).i16(101).u8(1));
    EXPECT_EQ(mj::Desk::Me().Task.GetTaskState(101), 1) << "the one pair the body holds";
    EXPECT_EQ(mj::Desk::Me().Task.GetTaskState(257), 0) << "a pair read from past the body";
    EXPECT_EQ(taskEvents, 1);

    std::vector<std::pair<std::string, std::string>> autoPlay;
    eng::Subscription notice(MessageLogic::event_DecodeMsg_3_11,
                             [&](int, int, int, std::uint8_t, const std::string& nick,
                                 const std::string& file) { autoPlay.emplace_back(nick, file); });
    // The file name's length is given as 30000 while five bytes follow, so the read is refused as
    // a whole and not shortened to what is there.
    padded(3, 11, Body().u8(1).i32(5).u8(0).u8(1).slot("n", 32).i16(30000).text("f.amr"));
    ASSERT_EQ(autoPlay.size(), 1u);
    EXPECT_EQ(autoPlay[0].first, std::string("n") + std::string(31, '\0')) << "a whole slot";
    EXPECT_EQ(autoPlay[0].second, "") << "a file name longer than the body reads as nothing";
}

TEST_F(NetHall, RoomEntryAsksForTheRightSeat) {
    // seatOpt is the first byte expected in the 3/1 seat request, and an empty value means that no
    // request may go out.
    struct Case {
        int stake, password;
        bool atDesk;
        std::optional<int> seatOpt;
    };
    for (const Case& c :
         {Case{0, 0, false, 1}, Case{3, 0, false, 4}, Case{0, 888, false, 3}, Case{0, 0, true, {}}}) {
        SCOPED_TRACE(testing::Message() << c.stake << " " << c.password << " " << c.atDesk);
        // Desk and seat live in the shared player model, so they are set again for each case to
        // keep one reply from affecting the next.
        mj::Desk::Me().Deskid = c.atDesk ? 12 : 0;
        mj::Desk::Me().SetSiteid(0);
        Hall(2, 11,
             Body().u8(1).u8(1).i32(7).u8(1).i32(0).i32(0).u8(0).i32(100).u8(0).u8(c.stake).i32(c.password));
        EXPECT_EQ(mj::Room::currRoomInfo.roomIndex, 7);
        auto sent = Drain();
        if (!c.seatOpt) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(Ids(sent), (IdList{{3, 1}}));
        EXPECT_EQ(sent[0].body.at(0), *c.seatOpt);
    }
    std::vector<std::string> texts;
    std::vector<int> opts;
    eng::Subscription sub(MessageLogic::event_DecodeMsg_2_11,
                          [&](int, int opt, const mj::CurrRoomInfo&, const std::string& t) {
                              opts.push_back(opt);
                              texts.push_back(t);
                          });
    // A reply that starts with 3 is a refusal: the event gets option 0 and the server's text.
    Hall(2, 11, Body().u8(3).text("房间已满"));
    EXPECT_EQ(opts, std::vector<int>{0});
    EXPECT_EQ(texts, std::vector<std::string>{"房间已满"});
}

TEST_F(NetHall, EnteringWhileSeatedInAnotherRoomLeavesDeskAndRoomFirst) {
    // The desk number is held both in the static field and in the local player, and the setup sets
    // the two alike. The current room is 3, while the call below passes 5.
    mj::Desk::Deskid = 12;
    mj::Desk::Me().Deskid = 12;
    mj::Room::currRoomInfo.roomIndex = 3;
    (void)MessageLogic::SendMsg_2_11(1, 5, 0, 0, 0, 0);
    const auto sent = Drain();
    // The order matters: both desk requests go first, then 2/11 with option 2 for the old room,
    // then 2/11 with option 1 for the new one.
    EXPECT_EQ(Ids(sent), (IdList{{3, 1}, {3, 1}, {2, 11}, {2, 11}}));
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].body.at(0), 2);
    EXPECT_EQ(sent[3].body.at(0), 1);
    EXPECT_EQ(sent[3].body.size(), 20u);
}

TEST_F(NetHall, KeepAliveReplySetsTheServerClock) {
    int frames = 0;
    eng::Subscription sub(MessageLogic::event_MessageArrivaled, [&](MessageData&) { ++frames; });
    // The second number is the server's time, and it becomes Time_Server. The frame goes in
    // through OnDateArrivaled, so the general arrival event has to fire once as well.
    MessageData m = Frame(100, 1, Body().i32(4).i32(1700000000));
    MessageLogic ctl;
    ctl.OnDateArrivaled(m);
    EXPECT_EQ(MessageLogic::Time_Server, 1700000000);
    EXPECT_EQ(frames, 1);
}

class NetDesk : public ControllerTest {};

TEST_F(NetDesk, SeatRepliesMoveTheLocalPlayer) {
    std::vector<std::pair<int, std::string>> desk;
    eng::Subscription sub(MessageLogic::event_Desk,
                          [&](int t, const std::string& d) { desk.emplace_back(t, d); });
    // The fields are result, kind, seat, desk, password and state. With password 0 the desk type
    // stays 0; the next reply carries 888 and turns it to 1.
    Hall(3, 1, Body().u8(1).u8(1).u8(2).i32(57).i32(0).i32(10));
    EXPECT_EQ(mj::Desk::Me().Siteid(), 2);
    EXPECT_EQ(mj::Desk::Me().Deskid, 57);
    EXPECT_EQ(mj::Desk::Me().State(), 10);
    EXPECT_EQ(mj::Desk::DeskType, 0);
    Hall(3, 1, Body().u8(1).u8(3).u8(1).i32(58).i32(888).i32(10));
    EXPECT_EQ(mj::Desk::DeskType, 1);
    EXPECT_EQ(mj::Desk::DeskPwd, 888);

    std::vector<int> changes, deskEvents;
    eng::Subscription players(mj::Desk::event_DeskPlayerChangeInfo,
                              [&](mj::Player&, int type) { changes.push_back(type); });
    eng::Subscription model(mj::Desk::event_Desk,
                            [&](int t, const std::string&) { deskEvents.push_back(t); });
    // Two occupied seats are what makes the later reply raise exactly two seat-left notices.
    mj::Desk::Update_deskPlayer({true, true, false});
    // Seating the players raises notices of its own, so these are dropped before the part being
    // measured.
    changes.clear();
    Hall(3, 1, Body().u8(1).u8(7).u8(0).i32(0).i32(0).i32(0));
    EXPECT_EQ(MessageLogic::G_SuanFenOverState(), 7);
    EXPECT_EQ(mj::Desk::Deskid, 0);
    EXPECT_EQ(std::count(changes.begin(), changes.end(), mj::PlayerChange::kSeatLeft), 2);
    EXPECT_EQ(deskEvents, std::vector<int>{mj::DeskEvent::kLeft});
    Hall(3, 1, Body().u8(1).u8(1).u8(0).i32(0).i32(0).i32(0));
    Hall(3, 1, Body().u8(2).text("满了"));
    // One event per reply: the two seatings give 1, kind 7 gives 4, kind 1 with seat and desk 0
    // gives 5, and the refusal gives 100 with its text.
    EXPECT_EQ(desk,
              (std::vector<std::pair<int, std::string>>{{1, ""}, {1, ""}, {4, ""}, {5, ""}, {100, "满了"}}));
}

// Builds one player record of the 3/3 desk reply. Records follow each other without separators, so
// a wrong length would shift every field of the next one.
Body PlayerRecord(int seat, std::int32_t uid, std::string_view nick) {
    Body b;
    b.u8(seat).zeros(4).i32(10).i32(uid).slot(nick, 32).i32(3).u8(1).i32(0).i32(0).i32(0);
    b.i64(500).i64(0).i64(0).i64(0).i32(1).i32(2).i64(0).i32(0).u8(11).u8(1).i16(0).i16(2).u8(0).u8(0);
    // The first line adds 62 bytes and the second 60. The check is an EXPECT because the function
    // returns a value.
    EXPECT_EQ(b.b.size(), 122u);
    return b;
}

TEST_F(NetDesk, DeskRecordsLandAtTheirSeatIndex) {
    // Places are counted from the local player's seat. With own seat 1, seat 0 lands at (0 - 1 +
    // 3) % 3 = 2 and seat 1 lands at 0.
    mj::Desk::Me().SetSiteid(1);
    Body desk;
    desk.i32(57).i32(10).i32(1).i32(0).zeros(2).u8(3);
    desk = Concat(Concat(Concat(desk, PlayerRecord(0, 2001, "东家")), PlayerRecord(1, 2000, "我")),
                  PlayerRecord(9, 2002, "无座"));
    Hall(3, 3, desk);
    EXPECT_EQ(mj::Desk::At(2)->m_Uid, 2001);
    EXPECT_EQ(mj::Desk::At(2)->Nick(), "东家");
    EXPECT_EQ(mj::Desk::At(2)->Newhead, "2001_2");
    EXPECT_TRUE(mj::Desk::At(0)->Enable);
    EXPECT_FALSE(mj::Desk::At(1)->Enable) << "a record without a seat of this desk is left out";

    // An empty desk reply clears every place, the local player's included.
    Hall(3, 3, Body().i32(57).i32(10).i32(1).i32(0).zeros(2).u8(0));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(mj::Desk::At(i)->Enable);
}

TEST_F(NetDesk, CoinChangesSignTheirAmountAndFindTheirPlayer) {
    SeatEveryone(0);
    std::vector<std::int64_t> money;
    int chats = 0;
    eng::Subscription a(MessageLogic::event_InputMoney, [&](int, std::int64_t v) { money.push_back(v); });
    eng::Subscription b(MessageLogic::event_Chat, [&](int, int, int, int, const std::string&) { ++chats; });
    // The amount is sent without a sign and the direction byte supplies it: with direction 2, an
    // amount of 300 is reported as -300.
    auto change = [](int type, int direction, std::int64_t amount, int seat, std::int32_t uid) {
        Body body;
        body.i32(type).u8(0).u8(direction).i64(amount).u8(seat).i32(0).i32(0).i32(uid);
        body.i32(1).i32(0).i64(0).u8(0).i32(0).i32(0).i32(0).i64(0).i64(0);
        // Seven different balances, 100 to 700, show that each lands in its own slot: GetCoin(6)
        // must give 700.
        for (int k = 0; k < 7; ++k) body.i64(100 * (k + 1));
        return body.i32(0).i64(0).u8(0);
    };
    Hall(3, 5, change(3, 2, 300, 0, 1000));
    EXPECT_EQ(money, std::vector<std::int64_t>{-300});
    EXPECT_EQ(chats, 1);
    EXPECT_EQ(mj::Desk::Me().GetCoin(6), 700);
    // A change for another seat updates that player's balances and adds no chat line.
    Hall(3, 5, change(1, 1, 5, 1, 1001));
    EXPECT_EQ(mj::Desk::At(1)->GetCoin(0), 100);
    EXPECT_EQ(chats, 1);
    Hall(3, 5, change(1, 1, 5, 0, 4242));  // at the local seat but not the local uid: dropped
    EXPECT_EQ(mj::Desk::Me().GetCoin(0), 100);
}

TEST_F(NetDesk, ChatTextsStartWhereTheirTypeSays) {
    SeatEveryone(1);
    std::vector<std::pair<int, std::string>> chats;
    eng::Subscription sub(MessageLogic::event_Chat, [&](int, int, int index, int, const std::string& t) {
        chats.emplace_back(index, t);
    });
    // In type 1 the text starts right after the four filler bytes. In type 3 one more byte stands
    // before it, and its value 2 is reported as index 1.
    Hall(3, 10, Body().u8(1).u8(0).u8(0).i32(0).i32(0).i32(0).i32(0).zeros(4).text("Xhi"));
    Hall(3, 10, Body().u8(3).u8(0).u8(0).i32(0).i32(0).i32(0).i32(0).zeros(4).u8(2).text("你好"));
    EXPECT_EQ(chats, (std::vector<std::pair<int, std::string>>{{0, "Xhi"}, {1, "你好"}}));

    (void)MessageLogic::SendMsg_3_10(3, 0, 1, 7, "ab");
    (void)MessageLogic::SendMsg_3_10(3, 0, 1, 7, "你好");
    const auto sent = Drain();
    ASSERT_EQ(sent.size(), 2u);
    // The text starts at offset 24 and is sent as UTF-8: 24 + 2 = 26 bytes for the Latin text and
    // 24 + 6 = 30 for the two Chinese characters.
    EXPECT_EQ(sent[0].body.size(), 26u);
    EXPECT_EQ(sent[1].body.size(), 30u);
    for (const Sent& s : sent) {
        // This field is the same for both texts although they take 2 and 6 bytes, so it must not
        // be filled with a byte length.
        EXPECT_EQ(LoadLittle<std::uint16_t>(s.body.data() + 19), 3);
        EXPECT_EQ(s.body.at(23), 1) << "the sender's own seat";
    }
}

class NetItems : public ControllerTest {};

TEST_F(NetItems, BagTasksAchievementsAndPrizes) {
    // The id is taken from the loaded catalogue, so the test does not depend on a particular item
    // being listed.
    const int known = mj::GameConfig::SrcItemList()->ItemList.at(0).Srcid;
    Hall(2, 72, Body().u8(1).i16(2).i32(known).i32(2).i32(99999).i32(5).i16(0));
    ASSERT_EQ(mj::Desk::Me().Bag.MyItem.size(), 1u) << "an id the catalogue lacks is skipped";
    // A reply that starts with 0 must keep the bag already received instead of clearing it.
    Hall(2, 72, Body().u8(0));
    EXPECT_EQ(mj::Desk::Me().Bag.MyItem.size(), 1u);
    EXPECT_EQ(Ids(Drain()), (IdList{{2, 73}}));

    Hall(2, 74, Body().u8(1).i32(known).i32(3).u8(3).i32(0));
    // A used-up item stays in the bag with a count of 0, so its entry can still be looked up.
    EXPECT_EQ(mj::Desk::Me().Bag.MyItem.at(0).Count, 0);

    Hall(2, 60, Body().u8(1).i32(0).u8(0).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8));
    ASSERT_EQ(mj::Desk::Me().achieves.size(), 8u);
    // The reply carries bare values, and ids are given by position starting at 3. The eighth value
    // therefore has id 3 + 7 = 10.
    EXPECT_EQ(mj::Desk::Me().achieves.front().id, 3);
    EXPECT_EQ(mj::Desk::Me().achieves.back().id, 10);
    EXPECT_EQ(mj::Desk::Me().achieves.back().val, 8);

    // The second byte decides what follows: with 0 nothing is requested, with 1 both 2/60 and 3/5
    // go out.
    Hall(2, 50, Body().u8(5).u8(0));
    EXPECT_TRUE(Drain().empty());
    Hall(2, 50, Body().u8(5).u8(1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0));
    EXPECT_EQ(Ids(Drain()), (IdList{{2, 60}, {3, 5}}));
}

}  // namespace
}  // namespace net::test
