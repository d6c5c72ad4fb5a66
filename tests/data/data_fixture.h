#pragma once
// A clean game-data state for one test: its own data folder, the built-in configuration of the
// source tree, and nothing loaded yet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/match.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/io/device.h"
#include "engine/io/protected_store.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "engine/temp_folder.h"

namespace mj::test {

inline std::filesystem::path SourceAssets() {
    return std::filesystem::path(MJ_SOURCE_DIR) / "assets";
}

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(SourceAssets());
        eng::Settings::Reload();
        eng::ProtectedStore::Reset();
        eng::Device::Reset();
        ConfigManage::ResetForTest();
        GameConfig::ResetForTest();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        Room::Clear();
        GameMatchs::Clear();
        ConstString::Constring.reset();
        AchieveConfig::achList.clear();
    }
    void TearDown() override {
        eng::SceneManager::Reset();
        Desk::ResetForTest();
        eng::Resources::ClearRoots();
    }

    // The data folder's copy of a configuration file.
    [[nodiscard]] std::filesystem::path Stored(std::string_view path) const { return folder_.path() / path; }

    eng::test::TempFolder folder_;
};

}  // namespace mj::test
