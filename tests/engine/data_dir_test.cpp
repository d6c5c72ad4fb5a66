/*
 * Checks how files below a data folder are named, written whole, read back and cleaned up, and how
 * log text is escaped. The file tests use real files in a temporary folder: they write with
 * ReplaceFile, read back with ReadFile, and count folder entries to notice a temporary file left
 * over. A LogCapture has to exist before the call whose lines it counts. One test forks writers
 * and kills them, then plants leftovers for RemoveLeftoverTemporaries to tell apart.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/io/data_dir.h"
#include "log_capture.h"
#include "temp_folder.h"

namespace eng {
namespace {

// The mask keeps the permission bits and drops the file type. When stat fails, the zeroed struct
// makes this return 0, besides the recorded failure.
mode_t ModeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// Counts direct entries, sub-folders and dot files included, so a stray temporary file changes the
// number.
std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(DataDir, OutsideNamesStayInsideTheFolder) {
    const std::filesystem::path folder = "/data";
    EXPECT_EQ(JoinOutsideName(folder, "img/head_1.png"), std::filesystem::path("/data/img/head_1.png"));
    EXPECT_EQ(JoinOutsideName(folder, "a..b"), std::filesystem::path("/data/a..b"));
    test::LogCapture log;
    // The length 3 keeps the NUL and the b; without it the string would end after a.
    const std::string withNul("a\0b", 3);
    for (std::string_view bad :
         {std::string_view(""), std::string_view("/etc/passwd"), std::string_view("../x"),
          std::string_view("img/../../x"), std::string_view("a//b"), std::string_view("a/"),
          std::string_view("."), std::string_view("./a"), std::string_view("a\\..\\b"),
          std::string_view(withNul), std::string_view("a\nb")}) {
        EXPECT_EQ(JoinOutsideName(folder, bad), std::nullopt) << bad;
    }
    EXPECT_EQ(log.Count("JoinOutsideName refused"), 11u);
}

TEST(DataDir, DefaultFollowsXdg) {
    // The last argument, 1, overwrites a value already in the environment, so the result does not
    // depend on who runs the test.
    setenv("XDG_DATA_HOME", "/somewhere/share", 1);
    EXPECT_EQ(DataDir::Default(), std::filesystem::path("/somewhere/share/mahjong"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(DataDir::Default(), std::filesystem::path("/home/p/.local/share/mahjong"));
}

TEST(DataDir, ReplaceFileMakesFoldersAndReplacesWhole) {
    test::TempFolder dir;
    const auto file = dir.path() / "img" / "deep" / "a.bin";
    const std::string bytes("\x89PNG\0\x01", 6);
    ASSERT_TRUE(ReplaceFile(file, bytes));
    EXPECT_EQ(ReadFile(file), bytes);
    ASSERT_TRUE(ReplaceFile(file, "short", true));
    EXPECT_EQ(ReadFile(file), "short");
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(FilesIn(file.parent_path()), 1u);  // no temporary file left behind
}

TEST(DataDir, FailedReplaceKeepsTheOldStateAndSaysWhy) {
    test::TempFolder dir;
    const auto busy = dir.path() / "busy";
    ASSERT_TRUE(ReplaceFile(busy / "inside.txt", "old"));
    test::LogCapture log;
    EXPECT_FALSE(ReplaceFile(busy, "new"));  // a folder with files cannot be renamed over
    EXPECT_EQ(ReadFile(busy / "inside.txt"), "old");
    EXPECT_EQ(FilesIn(dir.path()), 1u);  // the temporary file is gone again
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(busy.string()), std::string::npos);
    EXPECT_NE(log.lines()[0].find("renaming failed: Is a directory"), std::string::npos);
    EXPECT_FALSE(ReplaceFile(busy / "inside.txt" / "below", "x"));  // a file where a folder must be
    EXPECT_EQ(log.Count("making the folder failed"), 1u);
}

// A writer killed at a random moment leaves one whole version, never a mix or a cut one.
TEST(DataDir, KillDuringReplaceLeavesOldOrNew) {
    test::TempFolder dir;
    const auto file = dir.path() / "state.json";
    constexpr std::size_t kSize = 1 << 20;
    // Each version repeats one letter, so a mix of the two or a cut file equals neither.
    const std::string a(kSize, 'a');
    const std::string b(kSize, 'b');
    ASSERT_TRUE(ReplaceFile(file, a));
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        // Stops here when fork fails, since kill with -1 would signal every process it may.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test.
            for (int i = 0;; ++i) (void)ReplaceFile(file, i % 2 ? a : b);
        }
        // Waits of 20, 33, 46, 59 and 72 ms let the kill land at different points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 13 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const auto text = ReadFile(file);
        ASSERT_TRUE(text);
        EXPECT_TRUE(*text == a || *text == b) << "size " << text->size();
    }

    // What the killed writers left is removed at the next start; a running writer's file, and
    // files that only look alike, stay.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit skips the exit handlers inherited from the parent. Once this child is reaped, its
    // number stands for a writer that has ended.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const auto sub = dir.path() / "account";
    std::filesystem::create_directories(sub);
    // Lies one folder down, so its removal shows that the search enters sub-folders.
    const auto planted = sub / (".Account.xml.tmp-" + std::to_string(gone) + "-0123456789ab");
    const auto running = dir.path() / (".state.json.tmp-" + std::to_string(::getpid()) + "-0123456789ab");
    const auto lookalike = dir.path() / ".notes.tmp-x1-2";
    for (const auto& p : {planted, running, lookalike}) ASSERT_TRUE(ReplaceFile(p, "half"));
    test::LogCapture log;
    // At least one, not exactly one: the killed writers may have left files of their own.
    EXPECT_GE(RemoveLeftoverTemporaries(dir.path()), 1u);
    EXPECT_FALSE(std::filesystem::exists(planted));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(lookalike));
    EXPECT_EQ(FilesIn(dir.path()), 4u)
        << "state.json, the sub-folder, the running writer's and the lookalike";
    EXPECT_EQ(log.Count(planted.filename().string()), 1u);
}

TEST(Log, ExcerptsAreShortAndEscapedAndNoLineIsForged) {
    const std::string body = "line\nforged E line\r\x01\t" + std::string(10000, 'x');
    const std::string e = Log::Excerpt(body);
    // The 40 leaves room for the 17 characters of the byte count at the end and the 6 that
    // escaping adds to this body.
    EXPECT_LT(e.size(), Log::kExcerptBytes + 40);
    EXPECT_TRUE(e.starts_with("line\\nforged E line\\r\\x01\\t")) << e;
    EXPECT_TRUE(e.ends_with("... (10021 bytes)")) << e;
    EXPECT_EQ(Log::Excerpt("短"), "短");
    // Cut on a character boundary: no half of a three-byte character.
    const std::string wide = Log::Excerpt(std::string(1, 'a') + [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "麻";
        return s;
    }());
    // The text is 1 + 200 * 3 = 601 bytes. Without the tail and the leading a, what is left must
    // be whole three-byte characters.
    EXPECT_EQ((wide.size() - std::string_view("... (601 bytes)").size() - 1) % 3, 0u) << wide;

    test::LogCapture log;
    Log::Info("Pictures: {}", "a.png\n12:00:00.000 E forged");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "Pictures: a.png\\n12:00:00.000 E forged");
}

TEST(DataDir, ReadFileGivesNothingForMissingOrOddFiles) {
    test::TempFolder dir;
    EXPECT_EQ(ReadFile(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(ReadFile(dir.path()), std::nullopt);  // a folder
    ASSERT_TRUE(ReplaceFile(dir.path() / "empty", ""));
    EXPECT_EQ(ReadFile(dir.path() / "empty"), std::string());
}

}  // namespace
}  // namespace eng
