#pragma once
// The fixture of the stand-in tests: a stand-in process in a fresh folder on a loopback address of
// its own, and raw-socket sign-in helpers written from the layouts.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "standin/harness.h"

namespace standin_test {

using nlohmann::json;
using namespace std::chrono_literals;

struct LoginReply {
    std::uint8_t ret = 0;
    std::int32_t token = 0, uid = 0, gameIp = 0, gamePort = 0, serverTime = 0;
    std::string nick, text;
    std::int64_t coins[7] = {};
};

inline LoginReply ParseLogin(const Received& r) {
    View v{r.body};
    LoginReply out;
    out.ret = v.u8();
    if (out.ret != 1 && out.ret != 2) {
        out.text = v.rest();
        return out;
    }
    EXPECT_EQ(v.i32(), kGameId);
    out.token = v.i32();
    out.nick = v.slot(32);
    out.uid = v.i32();
    for (auto& c : out.coins) c = v.i64();
    v.at += 1 + 1 + 4 + 8 + 8 + 4 + 4 + 4;  // head, sex, type, wins, losses, last address, last time, unused
    out.gameIp = v.i32();
    EXPECT_EQ(v.i32(), out.gameIp);  // the second address
    out.gamePort = v.i32();
    out.serverTime = v.i32();
    v.at += 1 + 4 + 1 + 4 + 1 + 4 + 1 + 1 + 4 + 2;
    v.slot(120);
    EXPECT_EQ(v.at, r.body.size()) << "the login reply has bytes after the signature";
    return out;
}

class StandinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("standin_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config" / "game");
        address_ = UniqueAddress();
    }
    void TearDown() override {
        process_.reset();
        fs::remove_all(dir_);
    }

    void Start() {
        std::vector<std::string> args{"--config", (dir_ / "config").string()};
        args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
        process_ = std::make_unique<StandinProcess>(dir_ / "house", address_, args);
        ASSERT_TRUE(process_->Start());
        const HouseKeys keys = ReadHouseKeys(dir_ / "house");
        salt_ = keys.salt;
        check_ = keys.check;
        mask_ = keys.mask;
        const LocalAccount local = ReadLocalAccount(dir_ / "house");
        user_ = local.user;
        password_ = local.password;
    }

    std::string Form(const std::string& password) const { return Md5(password + salt_); }

    std::unique_ptr<RawClient> LoginConnection() {
        auto c = std::make_unique<RawClient>(address_, kLoginPort, check_);
        EXPECT_TRUE(c->Connected());
        return c;
    }

    LoginReply Login(RawClient& c, const std::string& user, const std::string& password) {
        c.Send(1, 1, LoginBody(user, Form(password)));
        auto r = c.Await(1, 1);
        EXPECT_TRUE(r) << "no login reply";
        return r ? ParseLogin(*r) : LoginReply{};
    }

    // Signs in to the login and then the game server; the game connection, ready for the hall.
    std::unique_ptr<RawClient> SignIn(const std::string& user, const std::string& password,
                                      LoginReply* out = nullptr) {
        auto login = LoginConnection();
        const LoginReply reply = Login(*login, user, password);
        EXPECT_EQ(reply.ret, 1) << reply.text;
        if (out) *out = reply;
        auto game = GameConnection(reply);
        auto r = GameLogin(*game, user, password);
        EXPECT_TRUE(r && View{r->body}.u8() == 1) << "game login refused";
        return game;
    }

    // A connection to the game server a login reply names, its frames carrying the reply's uid and
    // masked token.
    std::unique_ptr<RawClient> GameConnection(const LoginReply& reply) {
        auto game = std::make_unique<RawClient>(address_, static_cast<std::uint16_t>(reply.gamePort), check_);
        EXPECT_TRUE(game->Connected());
        game->SetIdentity(reply.uid, MaskedToken(reply.token, mask_));
        return game;
    }

    // The game login (2/1) on that connection; its reply, if one came.
    std::optional<Received> GameLogin(RawClient& game, const std::string& user, const std::string& password) {
        game.Send(2, 1, GameLoginBody(user, password));
        return game.Await(2, 1);
    }

    Bytes GameLoginBody(const std::string& user, const std::string& password) const {
        Body b;
        b.i32(0).i32(kGameId).slot(user, 32).slot(Form(password), 32).u8(2).u8(0).u8(0).u8(0).u8(2).i32(1);
        EXPECT_EQ(b.b.size(), 81u);
        return b.b;
    }

    json Admin(const std::string& method, const std::string& path, const json& body = {}) {
        auto [status, text] = Http(address_, kHttpPort, method, path, body.is_null() ? "" : body.dump());
        EXPECT_EQ(status, 200) << path << ": " << text;
        return json::parse(text, nullptr, false);
    }

    // Coins of the signed-in player as 3/5 reports them.
    static std::vector<std::int64_t> Coins(RawClient& game) {
        game.Send(3, 5, Body().i32(1).b);
        auto r = game.Await(3, 5);
        EXPECT_TRUE(r);
        if (!r) return {};
        View v{r->body};
        v.at = 4 + 1 + 1 + 8 + 1 + 4 + 4 + 4 + 4 + 4 + 8 + 1 + 4 + 4 + 4 + 8 + 8;
        std::vector<std::int64_t> coins;
        for (int k = 0; k < 7; ++k) coins.push_back(v.i64());
        return coins;
    }

    static std::map<std::int32_t, std::int32_t> BagItems(RawClient& game) {
        game.Send(2, 72, Body().u8(1).b);
        auto r = game.Await(2, 72);
        EXPECT_TRUE(r);
        std::map<std::int32_t, std::int32_t> items;
        if (!r) return items;
        View v{r->body};
        EXPECT_EQ(v.u8(), 1);
        for (int n = v.u16(); n > 0; --n) {
            const auto id = v.i32();
            items[id] = v.i32();
        }
        return items;
    }

    fs::path dir_;
    std::vector<std::string> extraArgs_;  // more command-line options for Start
    std::string address_;
    std::unique_ptr<StandinProcess> process_;
    std::string salt_, user_, password_;
    std::uint8_t check_ = 0;
    std::uint32_t mask_ = 0;
};

}  // namespace standin_test
