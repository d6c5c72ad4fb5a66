#pragma once
// The hall's forms on a clean stage, as the program opens them: a fresh data folder, the desk's
// players, the hall features' forms registered and the form manager made. A fixture adds its own
// set-up after SetUp and its own clean-up around TearDown.

#include <gtest/gtest.h>

#include <optional>

#include "data/desk.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/temp_folder.h"
#include "hall_features/hall_features.h"
#include "ui/form_stage.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

class HallFormsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenFormStage(data_);
        Desk::InitDeskPlayer();
        RegisterHallFeatureForms();
        m_ = UIManage::Create();
    }
    void TearDown() override {
        UIManage::ResetForTests();
        eng::SceneManager::Reset();
        data_.reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }

    UIManage* m_ = nullptr;
    std::optional<eng::test::TempFolder> data_;
};

}  // namespace mj
