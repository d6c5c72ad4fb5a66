// The shared helpers: saved login, texts, times and files.

#include <sys/stat.h>

#include "data/game_sdk.h"
#include "data_fixture.h"
#include "engine/io/data_dir.h"
#include "engine/log_capture.h"

namespace mj::test {
namespace {

TEST_F(DataTest, SavedLoginKeepsTheHashSealed) {
    // The hook returns the same 32 letters for whatever password it is given, so the stored text
    // can be searched for them and the loaded hash compared exactly.
    GameSDK::PasswordHash = [](std::string_view) { return std::string(32, 'a'); };
    GameSDK::SavePlayerInfo(5, "player1", "secret", 3);
    const auto stored = eng::Settings::GetString("PLAYER_PWD_5");
    EXPECT_TRUE(eng::ProtectedStore::IsSealed(stored));
    EXPECT_EQ(stored.find("aaaa"), std::string::npos);

    std::string uid, pwd;
    // Starts at -1 so that the 3 checked below can only have come from the call.
    int sp = -1;
    eng::Settings::Reload();
    EXPECT_TRUE(GameSDK::GetPlayerInfo(5, uid, pwd, sp));
    EXPECT_EQ(uid, "player1");
    EXPECT_EQ(pwd, std::string(32, 'a'));
    EXPECT_EQ(sp, 3);

    const std::string hashed(32, 'f');  // a 32-character text is kept as it is
    // The hook is still set and would answer with a's, so getting the f's back shows that a
    // 32-character text skips hashing.
    GameSDK::SavePlayerInfo(6, "p", hashed, 1);
    EXPECT_TRUE(GameSDK::GetPlayerInfo(6, uid, pwd, sp));
    EXPECT_EQ(pwd, hashed);

    std::string none1, none2;
    int keep = 9;
    // Nothing was saved under 7: the call returns false and leaves the caller's number untouched.
    EXPECT_FALSE(GameSDK::GetPlayerInfo(7, none1, none2, keep));
    EXPECT_EQ(keep, 9);
    // The hook is static and SetUp does not reset it, so it would otherwise carry over into later
    // tests.
    GameSDK::PasswordHash = nullptr;
}

TEST_F(DataTest, APasswordThatCannotBeSealedIsNotSavedAndSaysSo) {
    // This save works and leaves a sealed password under 5, which the failing save below has to
    // remove.
    GameSDK::SavePlayerInfo(5, "player1", std::string(32, 'a'), 3);
    // No key can be had any more: a folder stands where the key file goes.
    std::filesystem::remove(eng::DataDir::Get() / "protected.key");
    // The inner folder keeps the outer one non-empty, so a plain remove cannot clear the way for a
    // new key file.
    std::filesystem::create_directories(eng::DataDir::Get() / "protected.key" / "blocked");
    // Without this, a key still held in memory from the first save could seal the second password.
    eng::ProtectedStore::Reset();

    eng::test::LogCapture log;
    GameSDK::SavePlayerInfo(5, "player2", std::string(32, 'b'), 4);
    EXPECT_EQ(log.Count("the password is not saved"), 1u);
    eng::Settings::Reload();
    EXPECT_EQ(eng::Settings::GetString("PLAYER_UID_5"), "player2");
    EXPECT_FALSE(eng::Settings::HasKey("PLAYER_PWD_5"))
        << "the first player's password must not pair with the second name, nor the second's be kept plain";
    std::string uid, pwd;
    int sp = 0;
    EXPECT_FALSE(GameSDK::GetPlayerInfo(5, uid, pwd, sp)) << "no saved login without its password";
}

TEST_F(DataTest, TextHelpers) {
    // With a limit of 6, 8 characters stay whole, since 6 plus two dots would be just as long; 9
    // is the first length that is cut.
    EXPECT_EQ(GameSDK::GetShortNick("12345678", 6), "12345678");
    EXPECT_EQ(GameSDK::GetShortNick("123456789", 6), "123456..");
    // The explicit length keeps the leading NUL in the input; the text ends there, so "abc" is
    // dropped.
    EXPECT_EQ(GameSDK::GetUTF8String(std::string("\0abc", 4)), "");
    EXPECT_EQ(GameSDK::GetUTF8String("abc"), "abc");
    std::string nick, chat;
    // The nick ends at the first "[-]"; a later one stays in the chat text.
    GameSDK::GetNickAndChatByChatMsg("[5aaec9]小王[-]大家好[-]!", nick, chat);
    EXPECT_EQ(nick, "小王");
    EXPECT_EQ(chat, "大家好[-]!");
    EXPECT_TRUE(GameSDK::CheckUserid("  abc@x.y "));
    EXPECT_FALSE(GameSDK::CheckUserid("ab"));
    EXPECT_TRUE(GameSDK::txtCheckTel("13812345678"));
    EXPECT_FALSE(GameSDK::txtCheckQQ("0123"));
    EXPECT_EQ(GameDebug::PrintByte2String(std::string("\x0a\xff\x10", 3)), "0A-FF-10");
    // Each number prints as the hex of its low 16 bits, without padding, so -1 becomes ffff.
    EXPECT_EQ(GameDebug::PrintInt162String({1, 255, -1}), " 1 ff ffff");
}

TEST_F(DataTest, TimeTexts) {
    GameConfig::ConfigInit();
    // 3725 is 1 * 3600 + 2 * 60 + 5. Parts that are zero are left out, so 0 gives an empty text.
    EXPECT_EQ(GameSDK::GetTime(3725), "1小时2分5秒");
    EXPECT_EQ(GameSDK::GetTime(3600), "1小时");
    EXPECT_EQ(GameSDK::GetTime(0), "");
    EXPECT_EQ(GameSDK::GetTime2(3725), "1:02:05");
    EXPECT_EQ(GameSDK::GetTime2(65), "01:05");
    EXPECT_FALSE(GameSDK::GetNoralTime("12x"));
    EXPECT_TRUE(GameSDK::GetNoralTime("0"));
}

TEST_F(DataTest, LargestResolutionOfARatioCutsTheLongerSide) {
    using R = GameSDK::Resolution;
    // 1920/1080 is wider than 1.5, so the width drops to 1080 * 1.5 = 1620; for 2.0 the height
    // drops to 1920 / 2 = 960.
    EXPECT_EQ(GameSDK::GetMaxResolution(1.5f, R{1920, 1080, 60}), (R{1620, 1080, 0}));
    EXPECT_EQ(GameSDK::GetMaxResolution(2.0f, R{1920, 1080, 60}), (R{1920, 960, 0}));
    EXPECT_EQ(GameSDK::GetMaxResolution(16.0f / 9.0f, R{1280, 720, 60}), (R{1280, 720, 0}));
    EXPECT_EQ(GameSDK::GetMaxResolution(1.5f, R{800, 0, 60}), (R{800, 533, 0}));  // no height: ratio 0
}

TEST_F(DataTest, FilesAreReplacedWholeAndLoginsOwnerOnly) {
    const auto path = (folder_.path() / "account/Account.xml").string();
    // The test never makes the "account" folder, so the write has to create it.
    ASSERT_TRUE(FileSDK::WriteFilestr(path, "<AccountListInfo />", true));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FileSDK::GetFileStr(path), std::optional<std::string>("<AccountListInfo />"));
    EXPECT_FALSE(FileSDK::GetFileData((folder_.path() / "none").string()));
    EXPECT_FALSE(FileSDK::GetFileData(folder_.path().string()));  // a folder reads as nothing
    EXPECT_FALSE(FileSDK::WriteFilestr(folder_.path().string(), "x"));
    EXPECT_EQ(FileSDK::GetFileDir("/a/b/c.txt"), "/a/b");
}

}  // namespace
}  // namespace mj::test
