// Drives a real stand-in process over loopback with frames written byte by byte from the layout.

#include <gtest/gtest.h>

#include <memory>

#include "standin/fixture.h"

namespace standin_test {
namespace {

TEST_F(StandinTest, FirstStartWritesSettingsAndClientData) {
    Start();
    // The settings are parsed as JSON and read with at(), so a missing key throws and fails the
    // test instead of comparing an empty value.
    const json s = json::parse(ReadFile(dir_ / "house" / "settings.json"));
    for (const char* key : {"salt", "money_key", "payment_key"})
        EXPECT_EQ(s.at(key).get<std::string>().size(), 32u) << key;
    // Guards against one generated value being written under two names.
    EXPECT_NE(s.at("salt"), s.at("money_key"));
    const std::string hallurl = ReadFile(dir_ / "house" / "data" / "game" / "hallurl_w");
    EXPECT_NE(hallurl.find("<LoginIP><string>" + address_ + "</string></LoginIP>"), std::string::npos);
    EXPECT_NE(ReadFile(dir_ / "house" / "data" / "game" / "gameconfigver_w").find("/config/check"),
              std::string::npos);
}

TEST_F(StandinTest, LoginThenGameLoginThenKeepAlive) {
    Start();
    auto login = LoginConnection();
    // Sent in capitals on purpose, while the game login below uses user_ as the fixture holds it.
    const LoginReply reply = Login(*login, "PLAYER", password_);  // the name is matched in lower case
    ASSERT_EQ(reply.ret, 1) << reply.text;
    EXPECT_EQ(reply.nick, "本地玩家");
    EXPECT_GT(reply.uid, 0);
    EXPECT_NE(reply.token, 0);
    EXPECT_EQ(reply.coins[0], 20000);
    EXPECT_EQ(reply.gamePort, kGamePort);
    // The address goes lowest byte first: 127 is the low byte.
    EXPECT_EQ(reply.gameIp & 0xFF, 127);
    EXPECT_NEAR(reply.serverTime, std::time(nullptr), 5);

    auto game = GameConnection(reply);
    auto r = GameLogin(*game, user_, password_);
    ASSERT_TRUE(r);
    View v{r->body};
    ASSERT_EQ(v.u8(), 1);
    // The reply repeats the token just as the login issued it, whereas the identity in a frame's
    // header has to carry it masked.
    EXPECT_EQ(v.i32(), reply.token);
    EXPECT_EQ(v.slot(32), "本地玩家");
    EXPECT_EQ(v.i32(), reply.uid);
    // The reply is 164 bytes. The reads above cover 1 + 4 + 32 + 4 = 41 of them, so the sum is
    // what catches a field added, dropped or resized in the other 123.
    EXPECT_EQ(r->body.size(), 1 + 4 + 32 + 4 + 4 + 1 + 56 + 16 + 16 + 12 + 8 + 1 + 4 + 4 + 1u);

    game->Send(100, 1, Body().u16(7).u16(0).b);
    auto alive = game->Await(100, 1);
    ASSERT_TRUE(alive);
    View k{alive->body};
    // The number went out as a 16-bit 7 followed by a 16-bit 0 and is read back here as one 32-bit
    // value, with the server's time in the next four bytes.
    EXPECT_EQ(k.i32(), 7);
    EXPECT_NEAR(k.i32(), std::time(nullptr), 5);
}

TEST_F(StandinTest, RefusalsCarryTheirCodes) {
    Start();
    struct Case {
        const char* name;
        std::string user, password;
        std::uint8_t ret;
    } cases[] = {{"wrong password", user_, "not-it", 5}, {"unknown account", "nobody", password_, 6}};
    // Each case opens its own login connection, so one refusal can't influence the next.
    for (auto& c : cases) {
        auto login = LoginConnection();
        const LoginReply r = Login(*login, c.user, c.password);
        EXPECT_EQ(r.ret, c.ret) << c.name;
        EXPECT_FALSE(r.text.empty()) << c.name;
    }

    // The account and password used next are right, so code 7 and this text can only come from the
    // knob.
    Admin("POST", "/admin/knobs", {{"refuse_login", 7}, {"refuse_text", "停机维护"}, {"refuse_times", 1}});
    {
        auto login = LoginConnection();
        const LoginReply r = Login(*login, user_, password_);
        EXPECT_EQ(r.ret, 7);
        EXPECT_EQ(r.text, "停机维护");
    }
    {
        auto login = LoginConnection();  // the knob refused one login only
        EXPECT_EQ(Login(*login, user_, password_).ret, 1);
    }

    // A game login whose token is not the login's, masked, is refused.
    auto login = LoginConnection();
    const LoginReply ok = Login(*login, user_, password_);
    RawClient game(address_, kGamePort, check_);
    // The game server expects MaskedToken(token, mask_), as the last block sends. The name and
    // password in the body are right, which leaves the raw token as the only reason to refuse.
    game.SetIdentity(ok.uid, ok.token);  // unmasked
    game.Send(2, 1, GameLoginBody(user_, password_));
    auto r = game.Await(2, 1);
    ASSERT_TRUE(r);
    // Any code but 1 will do: the test fixes that the login is refused, not which number says so.
    EXPECT_NE(View{r->body}.u8(), 1);

    // A frame whose check byte is wrong ends the connection.
    RawClient bad(address_, kGamePort, check_);
    bad.SetIdentity(ok.uid, MaskedToken(ok.token, mask_));
    // The last argument replaces the computed check byte. The identity is masked properly this
    // time, so the closed connection is due to that byte and not to the token.
    bad.Send(2, 1, GameLoginBody(user_, password_), std::uint8_t{0x5A});
    EXPECT_TRUE(bad.Closed());
}

TEST_F(StandinTest, TakeOverSignsTheOtherSessionOut) {
    Start();
    // This connection has to stay open through the test: it is the session that makes the next
    // login answer 3.
    auto first = SignIn(user_, password_);

    auto second = LoginConnection();
    const LoginReply refused = Login(*second, user_, password_);
    ASSERT_EQ(refused.ret, 3);
    EXPECT_FALSE(refused.text.empty());

    // The take-over goes out on the login connection that was just refused, with no new login
    // before it.
    second->Send(1, 2, Body().u8(1).b);
    auto over = second->Await(1, 2);
    ASSERT_TRUE(over);
    // Has to be an ASSERT, because body[2] is read next and a shorter answer would be read out of
    // bounds.
    ASSERT_GE(over->body.size(), 3u);
    EXPECT_EQ(over->body[2], 1);  // seconds to wait before signing in again

    // The order matters: the old session first receives 2/2 and only then loses its connection, so
    // a client can tell a take-over from a network failure.
    auto out = first->Await(2, 2);
    EXPECT_TRUE(out) << "the first session was not told it was signed out";
    EXPECT_TRUE(first->Closed());

    // A plain login now answers 1 instead of 3, which shows that the old session was really
    // released.
    auto third = LoginConnection();
    EXPECT_EQ(Login(*third, user_, password_).ret, 1);
}

TEST_F(StandinTest, RoomsListEnterSeatAndChat) {
    Start();
    auto game = SignIn(user_, password_);
    game->Send(2, 10, Body().u8(1).b);
    auto rooms = game->Await(2, 10);
    ASSERT_TRUE(rooms);
    View v{rooms->body};
    const int n = v.u8();
    ASSERT_GE(n, 1);
    std::int32_t firstRoom = 0;
    // An entry takes 4 + 21 + 36 + 1 bytes plus 8 for each of its m trailing items, so a room with
    // m = 2 takes 78. Entries have no length prefix, so one wrong step here misreads every room
    // after it.
    for (int i = 0; i < n; ++i) {
        const auto index = v.i32();
        if (i == 0) firstRoom = index;
        v.at += 1 + 1 + 4 + 4 + 4 + 4 + 1 + 1 + 1;
        const std::string name = v.slot(36);
        EXPECT_FALSE(name.empty());
        const int m = v.u8();
        v.at += static_cast<std::size_t>(8 * m);
    }
    // Landing exactly on the end proves the steps above for all rooms at once, since leftover or
    // missing bytes would show here.
    EXPECT_EQ(v.at, rooms->body.size());

    game->Send(2, 12, Body().i32(firstRoom).b);
    auto desc = game->Await(2, 12);
    ASSERT_TRUE(desc);
    // 397 bytes in all: a 13-byte head and three fixed 128-byte blocks, whatever the length of the
    // text in them.
    EXPECT_EQ(desc->body.size(), 4 + 1 + 8 + 3 * 128u);

    game->Send(2, 11, Body().u8(1).i32(firstRoom).i32(0).u8(0).u8(0).i32(0).u8(0).i32(0).b);
    auto entered = game->Await(2, 11);
    ASSERT_TRUE(entered);
    View e{entered->body};
    ASSERT_EQ(e.u8(), 1);
    EXPECT_EQ(e.u8(), 1);
    EXPECT_EQ(e.i32(), firstRoom);

    // The request leaves both 32-bit fields at zero and so names no desk. The reply tells which
    // desk was given.
    game->Send(3, 1, Body().u8(1).i32(0).i32(0).u8(0).b);
    auto seated = game->Await(3, 1);
    ASSERT_TRUE(seated);
    View s{seated->body};
    ASSERT_EQ(s.u8(), 1);
    EXPECT_EQ(s.u8(), 1);
    // Skips the seat, the byte at offset 2; the desk number starts at offset 3.
    s.u8();
    const std::int32_t desk = s.i32();
    EXPECT_GT(desk, 0);
    auto table = game->Await(3, 3);
    ASSERT_TRUE(table);
    // A 19-byte head, whose last byte counts the seated players, then 122 bytes for a player. One
    // is seated so far, which makes 141.
    EXPECT_EQ(table->body.size(), 19 + 122u);

    // A second player meets the first at the same desk, and hears his chat.
    Admin("POST", "/admin/account", {{"user", "second"}, {"password", "pw2"}, {"nick", "二号"}});
    // The account has to exist before it can sign in, so the admin call comes first.
    auto other = SignIn("second", "pw2");
    other->Send(2, 11, Body().u8(1).i32(firstRoom).i32(0).u8(0).u8(0).i32(0).u8(0).i32(0).b);
    ASSERT_TRUE(other->Await(2, 11));
    other->Send(3, 1, Body().u8(1).i32(0).i32(0).u8(0).b);
    auto otherSeat = other->Await(3, 1);
    ASSERT_TRUE(otherSeat);
    View os{otherSeat->body};
    os.at = 3;
    EXPECT_EQ(os.i32(), desk);
    // The frame for the lone player was already awaited above, so this one is the update caused by
    // the second player sitting down.
    auto both = game->Await(3, 3);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->body[18], 2);

    Body chat;
    // Seven single bytes, three 32-bit fields at 7, 11 and 15, two 16-bit ones at 19 and 21 and a
    // byte at 23 put the text at offset 24. The reads of the heard frame rely on these offsets.
    chat.u8(3).u8(1).u8(0).u8(0).u8(0).u8(0).u8(0).i32(0).i32(0).i32(0).u16(3).u16(0).u8(0).text("你好");
    game->Send(3, 10, chat.b);
    auto heard = other->Await(3, 10);
    ASSERT_TRUE(heard);
    View h{heard->body};
    h.at = 11;
    EXPECT_GT(h.i32(), 0);  // the sender's uid
    h.at = 24;
    EXPECT_EQ(h.rest(), "你好");

    // The admin makes the second seat say a phrase; both hear it from that seat, in a client's form.
    Admin("POST", "/admin/say", {{"user", user_}, {"seat", 1}, {"text", "再来一局！"}});
    for (RawClient* c : {game.get(), other.get()}) {
        std::optional<Received> said;
        // Skips chat from other seats, such as the greeting above, until byte 23 names seat 1. The
        // size is tested before body[23] is read, and a timeout leaves said empty, so the loop
        // ends either way.
        while ((said = c->Await(3, 10)) && said->body.size() > 24 && said->body[23] != 1) {
        }
        ASSERT_TRUE(said);
        View p{said->body};
        EXPECT_EQ(p.u8(), 3);
        EXPECT_EQ(p.u8(), 3) << "a quick phrase";
        p.at = 24;
        // The nick is that of the player in seat 1, although the request names the first player:
        // "user" finds the desk and "seat" picks the speaker.
        EXPECT_EQ(p.rest(), "[5aaec9]二号:[-]再来一局！");
    }
    // Seats count from 0. Players hold 0 and 1, so 2 is a real seat with nobody in it.
    EXPECT_EQ(Http(address_, kHttpPort, "POST", "/admin/say",
                   json{{"user", user_}, {"seat", 2}, {"text", "x"}}.dump())
                  .first,
              404)
        << "an empty seat says nothing";
}

TEST_F(StandinTest, PurchaseChargesCoinsAndFillsTheBag) {
    // A shop of the configuration folder, with its version marker, sets the price.
    std::ofstream(dir_ / "config" / "game" / "shop")
        << "<ShopConfig><List><ShopType><ShopID>1</ShopID><Cointype>0</Cointype><ItemList>"
           "<ShopItem><Itemid>1</Itemid><Srcid>1</Srcid><SrcNum>1</SrcNum><CoinType>0</CoinType>"
           "<CoinVal>3000</CoinVal><BuyType>2</BuyType></ShopItem>"
           "</ItemList></ShopType></List></ShopConfig><root ver=\"4\" />";
    // Starts only after the shop file is written, so the price is in place when the process comes
    // up.
    Start();
    auto game = SignIn(user_, password_);

    game->Send(2, 76, Body().i32(1).i32(2).u8(0).b);
    auto bought = game->Await(2, 76);
    ASSERT_TRUE(bought);
    View v{bought->body};
    ASSERT_EQ(v.u8(), 1);
    // Jumps over the result byte and nine bytes this test doesn't check, to offset 10.
    v.at = 1 + 4 + 4 + 1;
    EXPECT_EQ(v.i32(), 1);  // the item given
    EXPECT_EQ(v.i64(), 2);  // how many
    EXPECT_EQ(Coins(*game).at(0), 20000 - 2 * 3000);
    EXPECT_EQ(BagItems(*game)[1], 2);

    // Too dear: the answer asks for a recharge and nothing changes.
    game->Send(2, 76, Body().i32(1).i32(100).u8(0).b);
    auto dear = game->Await(2, 76);
    ASSERT_TRUE(dear);
    // A hundred items cost 300000 against the 14000 left.
    EXPECT_EQ(dear->body[0], 101);
    EXPECT_EQ(Coins(*game).at(0), 14000);

    // Balances and the bag survive a restart.
    game.reset();
    process_->Stop();
    // Start runs again below, so the old value is copied first to have something to compare with.
    const std::string saltBefore = salt_;
    Start();
    // A different salt would mean that the settings were generated afresh instead of read back
    // from the folder.
    EXPECT_EQ(salt_, saltBefore);
    LoginReply again;
    auto back = SignIn(user_, password_, &again);
    EXPECT_EQ(again.coins[0], 14000);
    EXPECT_EQ(BagItems(*back)[1], 2);
}

TEST_F(StandinTest, ReliefMoneyOncePerDayWhenPoor) {
    Start();
    auto game = SignIn(user_, password_);
    auto relief = [&] {
        game->Send(2, 30, Body().u8(1).u32(0).u32(0).b);
        auto r = game->Await(2, 30);
        // An EXPECT, since GoogleTest's ASSERT macros return without a value and can't be used in
        // a lambda that returns a pair.
        EXPECT_TRUE(r);
        View v{r->body};
        v.u8();
        const int state = v.u8();
        return std::pair{state, v.i64()};
    };
    EXPECT_EQ(relief().first, 1);  // not poor
    Admin("POST", "/admin/coins", {{"user", user_}, {"coins", {{"0", 10}}}});
    ASSERT_TRUE(game->Await(3, 5));  // the client is told its new balance
    const auto [state, value] = relief();
    EXPECT_EQ(state, 0);
    EXPECT_GT(value, 0);
    // Adds whatever amount the reply named, so the test doesn't depend on the size of the relief.
    EXPECT_EQ(Coins(*game).at(0), 10 + value);
    // Makes the player poor again. Without this the second request could be refused with state 1
    // for having money, and the daily limit would go untested.
    Admin("POST", "/admin/coins", {{"user", user_}, {"coins", {{"0", 10}}}});
    EXPECT_EQ(relief().first, 2);  // once a day
}

TEST_F(StandinTest, ConfigurationSyncServesTheFolder) {
    std::ofstream(dir_ / "config" / "game" / "task")
        << "<TaskConfig><TaskList1 /></TaskConfig><root ver=\"12\" />";
    std::ofstream(dir_ / "config" / "game" / "vipinfo") << "<VipConfig />";  // no marker: one is added
    Start();
    auto [status, line] = Http(address_, kHttpPort, "GET", "/config/check?gameid=7&sp=0&plat=2&ver=0&fid=0");
    ASSERT_EQ(status, 200);
    const std::string versionUrl = line.substr(0, line.find('|'));
    // Eleven separators make twelve fields, the first being the address of the version list.
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 11);
    const std::string prefix = "http://" + address_ + ":" + std::to_string(kHttpPort);
    // rfind from position 0 tests only the start of the string. It is an ASSERT because the next
    // request cuts off prefix.size() characters to get the path.
    ASSERT_EQ(versionUrl.rfind(prefix, 0), 0u);

    auto [vs, version] =
        Http(address_, kHttpPort, "GET", versionUrl.substr(prefix.size()) + "?gameid=7&fid=0");
    ASSERT_EQ(vs, 200);
    EXPECT_NE(version.find("<f fn=\"game/task\" ver=\"12\" fid=\"game/task\" />"), std::string::npos)
        << version;
    EXPECT_NE(version.find("fn=\"game/vipinfo\""), std::string::npos);
    EXPECT_NE(version.find("fn=\"game/hallurl_w\""), std::string::npos);
    EXPECT_NE(version.find("<u url=\"" + prefix + "/config/file\""), std::string::npos);

    auto [fs1, task] = Http(address_, kHttpPort, "GET", "/config/file?gameid=7&fid=game/task&ver=0");
    EXPECT_EQ(fs1, 200);
    // The file arrives byte for byte, and its own marker is where the 12 in the version list comes
    // from.
    EXPECT_EQ(task, "<TaskConfig><TaskList1 /></TaskConfig><root ver=\"12\" />");
    auto [fs2, vip] = Http(address_, kHttpPort, "GET", "/config/file?fid=game/vipinfo");
    EXPECT_EQ(fs2, 200);
    EXPECT_NE(vip.find("<root ver=\""), std::string::npos);
    // A fid that climbs out of the configuration folder is answered like an unknown file.
    EXPECT_EQ(Http(address_, kHttpPort, "GET", "/config/file?fid=../settings.json").first, 404);
}

TEST_F(StandinTest, DealerTimeKnobsRefuseWhatCannotBeATime) {
    Start();
    const json set = Admin("POST", "/admin/knobs", {{"bot_seconds", {2, 3}}, {"turn_seconds", 600}});
    EXPECT_EQ(set["bot_seconds"], json({2.0, 3.0}));
    EXPECT_EQ(set["turn_seconds"], 600.0);
    // In turn: a range whose low end is above its high end, a negative low end, a range with one
    // value, and a negative single time.
    for (const char* bad : {R"({"bot_seconds": [3, 2]})", R"({"bot_seconds": [-1, 2]})",
                            R"({"bot_seconds": [1]})", R"({"turn_seconds": -5})"}) {
        const auto [status, text] = Http(address_, kHttpPort, "POST", "/admin/knobs", bad);
        EXPECT_EQ(status, 400) << bad;
    }
    // Still the pair accepted at the top, so no refused request was stored in part.
    EXPECT_EQ(Admin("GET", "/admin/state")["knobs"]["bot_seconds"], json({2.0, 3.0}))
        << "a refusal changes nothing";
}

TEST_F(StandinTest, DropKnobCutsTheConnection) {
    Start();
    auto game = SignIn(user_, password_);
    // The count covers the whole connection, including frames sent before the knob was set: the
    // game login was the first.
    Admin("POST", "/admin/knobs", {{"drop_after", 3}, {"drop_server", "game"}});
    game->Send(100, 1, Body().u16(1).u16(0).b);  // the second frame on this connection
    ASSERT_TRUE(game->Await(100, 1));
    game->Send(100, 1, Body().u16(2).u16(0).b);  // the third is cut without an answer
    // Silence is the expected result here, so the wait is cut to two seconds.
    EXPECT_FALSE(game->Await(100, 1, 2s));
    EXPECT_TRUE(game->Closed());
}

TEST_F(StandinTest, AdminCutDropsTheGameConnectionOfThatAccountOnly) {
    Start();
    EXPECT_EQ(Http(address_, kHttpPort, "POST", "/admin/cut", json{{"user", user_}}.dump()).first, 404)
        << "not signed in yet";
    auto game = SignIn(user_, password_);
    Admin("POST", "/admin/cut", {{"user", user_}});
    game->Send(100, 1, Body().u16(1).u16(0).b);
    EXPECT_FALSE(game->Await(100, 1, 2s));
    EXPECT_TRUE(game->Closed());
    EXPECT_EQ(Http(address_, kHttpPort, "POST", "/admin/cut", json{{"user", user_}}.dump()).first, 404)
        << "the cut session is gone";
    // A request that names no user is malformed and gets 400, unlike the 404 for a user with no
    // session.
    EXPECT_EQ(Http(address_, kHttpPort, "POST", "/admin/cut", "{}").first, 400);
}

}  // namespace
TEST_F(StandinTest, LeaderboardsRankAccountsBestFirst) {
    Start();
    // The ampersand in the nick checks that names are escaped in the XML.
    Admin("POST", "/admin/account", {{"user", "rich"}, {"password", "secret1"}, {"nick", "A&B"}});
    Admin("POST", "/admin/coins", {{"user", "rich"}, {"coins", {{"0", 90000}}}});
    auto [status, coins] = Http(address_, kHttpPort, "GET", "/web/URL_Rank/0");
    ASSERT_EQ(status, 200);
    // The "<" after the rank keeps 1 from also matching 10 or 12.
    const auto rich = coins.find("<userNick>A&amp;B</userNick><userData>90000</userData><userRank>1<");
    const auto local = coins.find("<userData>20000</userData><userRank>2<");
    EXPECT_NE(rich, std::string::npos) << coins;
    EXPECT_NE(local, std::string::npos) << coins;
    // Every board has its own address in the address file, and nothing past the fourth.
    const std::string hall = ReadFile(dir_ / "house" / "data" / "game" / "hallurl_w");
    for (int board = 0; board < 4; ++board) {
        EXPECT_NE(hall.find("/web/URL_Rank/" + std::to_string(board) + "<"), std::string::npos);
        EXPECT_EQ(Http(address_, kHttpPort, "GET", "/web/URL_Rank/" + std::to_string(board)).first, 200);
    }
    EXPECT_EQ(Http(address_, kHttpPort, "GET", "/web/URL_Rank/4").first, 404);
}

}  // namespace standin_test
