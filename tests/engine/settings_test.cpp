/*
 * Checks how settings, the device id and sealed values survive being written to the data folder
 * and read back. Each fixture test works in a fresh temporary data folder, and the Reload and
 * Reset calls stand in for a new run of the program: they drop what is held in memory, so that the
 * next read must come from the files. The time zone test stands apart and needs no folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/data_dir.h"
#include "engine/io/device.h"
#include "engine/io/protected_store.h"
#include "engine/io/settings.h"
#include "log_capture.h"
#include "temp_folder.h"

namespace eng {
namespace {

class StoredSettings : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Settings::Reload();
        Device::Reset();
        ProtectedStore::Reset();
    }
    // Built before SetUp and destroyed after TearDown, so both resets run while the folder still
    // exists.
    test::TempFolder dir;
};

TEST_F(StoredSettings, KeepsTextsAndIntegersAcrossRuns) {
    Settings::SetString("PLAYER_UID_3", "10086");
    Settings::SetInt("PLAYER_SP_3", -7);
    Settings::SetString("emoji", "麻将 \"quoted\"\n");
    // A value of the other kind yields the caller's default and is not converted: the text "10086"
    // read as an integer gives 5.
    EXPECT_EQ(Settings::GetInt("PLAYER_UID_3", 5), 5);  // a text is no integer
    EXPECT_EQ(Settings::GetString("PLAYER_SP_3", "none"), "none");
    ASSERT_TRUE(Settings::Save());
    // Set after the save, so the reload has to lose it.
    Settings::SetInt("unsaved", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetString("PLAYER_UID_3"), "10086");
    EXPECT_EQ(Settings::GetInt("PLAYER_SP_3"), -7);
    EXPECT_EQ(Settings::GetString("emoji"), "麻将 \"quoted\"\n");
    EXPECT_FALSE(Settings::HasKey("unsaved"));
    Settings::DeleteKey("PLAYER_SP_3");
    ASSERT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("PLAYER_SP_3"));
    EXPECT_TRUE(Settings::HasKey("PLAYER_UID_3"));
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "preferences.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoredSettings, DamagedFileIsSetAsideAndNamedOnce) {
    const auto file = dir.path() / "preferences.json";
    // In turn: an object cut short, an array where an object belongs, a fraction, and an unclosed
    // text holding a sealed value that must not reach the log.
    for (std::string_view damaged :
         {std::string_view("{\"a\": 1,"), std::string_view("[1, 2]"), std::string_view("{\"a\": 1.5}"),
          std::string_view("{\"pw\": \"sealed-0f1e2d3c")}) {
        ASSERT_TRUE(ReplaceFile(file, damaged));
        Settings::Reload();
        // The capture starts after Reload, so the one expected line must come from the read that
        // HasKey sets off.
        test::LogCapture log;
        EXPECT_FALSE(Settings::HasKey("a"));
        ASSERT_EQ(log.lines().size(), 1u) << damaged;
        EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos);
        EXPECT_EQ(log.lines()[0].find("sealed-"), std::string::npos) << "the fault never quotes the file";
        // Each round replaces the copy set aside in the round before.
        EXPECT_EQ(ReadFile(dir.path() / "preferences.json.damaged"), std::string(damaged));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    Settings::SetInt("fresh", 2);
    EXPECT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("fresh"), 2);
}

TEST_F(StoredSettings, SealedValuesOpenOnlyOnTheirDevice) {
    const auto sealed = ProtectedStore::Seal("wx-secret");
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(ProtectedStore::IsSealed(*sealed));
    EXPECT_EQ(sealed->find("wx-secret"), std::string::npos);
    EXPECT_NE(ProtectedStore::Seal("wx-secret"), sealed);  // a fresh nonce each time
    EXPECT_EQ(ProtectedStore::Open(*sealed), "wx-secret");
    EXPECT_EQ(ProtectedStore::Open(*ProtectedStore::Seal("")), "");

    EXPECT_FALSE(ProtectedStore::IsSealed("plain legacy password"));
    EXPECT_EQ(ProtectedStore::Open("plain legacy password"), std::nullopt);
    std::string changed = *sealed;
    // Flips one bit well past the prefix, so the refusal has to come from the sealed body.
    changed[ProtectedStore::kPrefix.size() + 20] ^= 1;
    test::LogCapture log;
    EXPECT_EQ(ProtectedStore::Open(changed), std::nullopt);
    EXPECT_EQ(ProtectedStore::Open(std::string(ProtectedStore::kPrefix) + "!!!"), std::nullopt);

    // The same key file with another device id opens nothing.
    ASSERT_TRUE(ReplaceFile(dir.path() / "device.id", "0123456789abcdef0123456789abcdef\n", true));
    // Both are reset because an id or key still in memory could open the value despite the new
    // file.
    Device::Reset();
    ProtectedStore::Reset();
    EXPECT_EQ(ProtectedStore::Open(*sealed), std::nullopt);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("wx-secret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "protected.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoredSettings, DeviceIdIsMadeOnceAndKept) {
    const std::string id = Device::Id();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    Device::Reset();
    EXPECT_EQ(Device::Id(), id);
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "device.id").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Its constructor moves the data folder here, and its destructor does not move it back, so the
    // Id call below finds no device.id and makes another.
    test::TempFolder other;
    Device::Reset();
    EXPECT_NE(Device::Id(), id);
}

TEST(Device, TimeZoneOffset) {
    // POSIX zone texts count hours west of Greenwich, so the signs turn round: CST-8 is 8 * 3600 =
    // 28800 seconds east, EST5 is -18000.
    for (auto [zone, offset] : {std::pair{"CST-8", 28800}, std::pair{"UTC0", 0}, std::pair{"EST5", -18000}}) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(Device::TimeZoneOffsetSeconds(), offset) << zone;
    }
}

}  // namespace
}  // namespace eng
