#pragma once
// The clean stage every lobby and hall form test starts from: no scene, the clock at zero, no
// forms, no message handlers, and the assets of the build and of the source (with its
// configuration folder) as the only resource roots.

#include <filesystem>
#include <optional>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/temp_folder.h"
#include "engine/ui/root.h"
#include "net/message_logic.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

inline void ResetFormStage() {
    eng::SceneManager::Reset();
    eng::Clock::Reset();
    UIFrmBase::ResetForTests();
    net::MessageLogic::ResetForTest();
    eng::Resources::ClearRoots();
    eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets" / "config");
}

// The clean stage, and what every form needs before it opens: the built-in configuration, a
// fresh data folder (held in `data` for the test's length), a screen of the reference size and
// the built-in texts.
inline void OpenFormStage(std::optional<eng::test::TempFolder>& data) {
    ResetFormStage();
    GameConfig::ResetForTest();
    data.emplace();
    eng::UIRoot::Create()->SetScreenSize(1280, 720);
    ConstString::Init();
}

}  // namespace mj
