#pragma once
// The clean stage every lobby and hall form test starts from: no scene, the clock at zero, no
// forms, no message handlers, and the assets of the build and of the source (with its
// configuration folder) as the only resource roots.

#include <filesystem>

#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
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

}  // namespace mj
