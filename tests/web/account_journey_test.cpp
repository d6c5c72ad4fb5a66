// A new account over real HTTP and TCP against the stand-in: it registers, signs in, edits its
// nick, uploads a head picture, and after a restart of both sides is offered again and signs in
// with what was saved. The whole run's log is read for the account's secrets.

#include <gtest/gtest.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "engine/log_capture.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "web/account.h"
#include "web/journey_fixture.h"
#include "web/pictures.h"
#include "web/regest.h"
#include "web/web_link.h"

namespace {

using namespace mj;
using namespace mj::web;
using namespace standin_test;
using nlohmann::json;
using web_journey::RunUntil;

struct SignIn {
    std::uint8_t ret = 0;
    std::int32_t uid = 0;
    std::string nick;
};

class AccountJourney : public web_journey::WebJourney {
  protected:
    AccountJourney() : WebJourney("mj-web-journey", 0) {}

    void SetUp() override {
        WebJourney::SetUp();
        Account::ResetForTest();
    }

    SignIn Login(const std::string& user, const std::string& pwd) {
        RawClient c(address_, kLoginPort, check_);
        c.Send(1, 1, LoginBody(user, PasswordForm(pwd)));
        SignIn out;
        if (auto r = c.Await(1, 1)) {
            View v{r->body};
            out.ret = v.u8();
            if (out.ret == 1 || out.ret == 2) {
                v.i32();
                v.i32();
                out.nick = v.slot(32);
                out.uid = v.i32();
            }
        }
        return out;
    }
};

TEST_F(AccountJourney, RegisterSignInEditUploadAndComeBackAfterARestart) {
    eng::test::LogCapture log;
    const std::string user = "newplayer", password = "garden42";
    ASSERT_NO_FATAL_FAILURE(StartStandin());

    // Registration: the callback gets the typed password back.
    std::optional<int> regResult;
    std::string regUser, regPwd;
    int regSp = -1;
    Regest::Reg(
        user, password,
        [&](Reg_Type, int result, const std::string& u, const std::string& p, int sp, const std::string&) {
            regResult = result;
            regUser = u;
            regPwd = p;
            regSp = sp;
        });
    ASSERT_TRUE(RunUntil([&] { return regResult.has_value(); }));
    ASSERT_EQ(*regResult, 0);
    EXPECT_EQ(regUser, user);
    EXPECT_EQ(regPwd, password);

    // Sign-in with the new account, then the save that follows a login.
    const SignIn first = Login(regUser, regPwd);
    ASSERT_EQ(first.ret, 1);
    Player& me = Desk::Me();
    me.m_Uid = first.uid;
    me.pwdMd5 = PasswordForm(password);
    MyInifo& login = net::MessageLogic::MyGameInfo;
    login.userid = regUser;
    login.pwd = regPwd;
    login.nick = first.nick;
    login.uid = first.uid;
    login.sp = regSp;
    ASSERT_TRUE(Account::SaveAccountList(GameConfig::AccountDataPath(), Account::AccountList, &login));
    ASSERT_NE(Account::CurAccount(), nullptr);
    EXPECT_EQ(Account::CurAccount(), &Account::AccountList.AccountList.front());

    // Profile edit: a new nick reaches the login record, the player and the saved account.
    const std::string newNick = "青竹客";
    std::optional<int> editResult;
    Regest::EditUinfo(
        EditType::kNick, first.uid, regSp, password, newNick,
        [&](int result, int, int, const std::string&, const std::string&) { editResult = result; });
    ASSERT_TRUE(RunUntil([&] { return editResult.has_value(); }));
    ASSERT_EQ(*editResult, 0);
    EXPECT_EQ(login.nick, newNick);
    EXPECT_EQ(me.Nick(), newNick);
    EXPECT_EQ(Account::CurAccount()->nick, newNick);

    // A wrong password is refused and changes nothing.
    editResult.reset();
    Regest::EditUinfo(
        EditType::kNick, first.uid, regSp, "not-the-password", "x-nick",
        [&](int result, int, int, const std::string&, const std::string&) { editResult = result; });
    ASSERT_TRUE(RunUntil([&] { return editResult.has_value(); }));
    EXPECT_NE(*editResult, 0);
    EXPECT_EQ(me.Nick(), newNick);

    // Head upload: the server names the picture, the client caches it under that name, and the
    // head mirror serves it to anyone who asks.
    eng::Image pic;
    pic.width = pic.height = 16;
    pic.pixels.assign(16 * 16 * 4, 200);
    std::optional<int> upResult;
    std::string picName;
    Pictures::UpLoadHead(first.uid, me.pwdMd5, pic,
                         [&](int result, const std::string&, const std::string& name) {
                             upResult = result;
                             picName = name;
                         });
    ASSERT_TRUE(RunUntil([&] { return upResult.has_value(); }));
    ASSERT_EQ(*upResult, 0);
    EXPECT_EQ(picName, std::to_string(first.uid) + "_1");
    EXPECT_EQ(me.Newhead, picName);
    EXPECT_TRUE(fs::exists(root_ / "client" / "head" / picName));
    fs::remove(root_ / "client" / "head" / picName);
    std::optional<int> headResult;
    Pictures::GetHeadImg(picName, first.uid, [&](int ret, Picture) { headResult = ret; });
    ASSERT_TRUE(RunUntil([&] { return headResult.has_value(); }));
    EXPECT_EQ(*headResult, 0);
    EXPECT_TRUE(fs::exists(root_ / "client" / "head" / picName));

    // Both sides restart: the saved account is offered and signs in with its saved form.
    standin_.reset();
    ASSERT_NO_FATAL_FAILURE(StartStandin());
    Account::ResetForTest();
    AccountListInfo offered;
    std::string savedUser, savedPwd, savedNick;
    std::int32_t savedSp = 0, savedGame = 0;
    ASSERT_TRUE(Account::GetUserInfoFromPubpath_Local(GameConfig::AccountDataPath(), Account::AccountList,
                                                      savedUser, savedPwd, savedNick, savedSp, savedGame));
    EXPECT_EQ(savedUser, user);
    EXPECT_EQ(savedNick, newNick);
    EXPECT_EQ(savedPwd.size(), 32u) << "only the password's salted form is kept";
    const SignIn again = Login(savedUser, savedPwd);
    EXPECT_EQ(again.ret, 1);
    EXPECT_EQ(again.uid, first.uid);
    EXPECT_EQ(again.nick, newNick);
    EXPECT_EQ(fs::status(GameConfig::AccountDataPath()).permissions() & fs::perms::group_all,
              fs::perms::none);

    // Nothing secret in the log: the password, its form, the salt.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(PasswordForm(password)), std::string::npos) << line;
        EXPECT_EQ(line.find(salt_), std::string::npos) << line;
    }
    login.Clear();
}

}  // namespace
