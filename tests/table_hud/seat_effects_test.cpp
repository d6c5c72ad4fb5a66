// Kong payments and gifts at the seat panels, on bare nodes with the fakes behind them.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/desk.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "table_hud/hud_fakes.h"
#include "table_hud/hud_self.h"
#include "table_hud/results/score_sheet.h"
#include "table_hud/seats/seat_panels.h"

namespace mj {
namespace {

class SeatEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        RegisterTableHudTypes();
        Desk::ResetForTest();
        Desk::InitDeskPlayer();
        for (std::uint8_t i = 0; i < 3; ++i) {
            Desk::Players[i]->Enable = true;
            Desk::Players[i]->SetSiteid(i);
        }
        flow_.desk.DeskDijin = 100;
        TableLinks::Set(&flow_, &wire_);
        seats_ = eng::Node::Create("seats")->AddComponent<uiUserinfo>();
        for (std::size_t i = 0; i < 3; ++i)
            seats_->userPiaofen[i] = eng::Node::Create("anchor" + std::to_string(i), seats_->node())->ref();
        eng::Loop::Step(eng::Loop::kFrameSeconds);
    }
    void TearDown() override {
        TableLinks::Set(nullptr, nullptr);
        eng::SceneManager::Reset();
        Desk::ResetForTest();
    }
    // How many score popups float over each seat.
    std::array<std::size_t, 3> Popups() const {
        std::array<std::size_t, 3> n{};
        for (std::size_t i = 0; i < 3; ++i)
            for (const auto& child : seats_->userPiaofen[i].lock()->children())
                n[i] += !child->destroyed() && child->GetComponent<uiFenItem>() != nullptr;
        return n;
    }

    test::FakeFlow flow_;
    test::FakeWire wire_;
    uiUserinfo* seats_ = nullptr;
};

TEST_F(SeatEffectsTest, AnExposedKongShowsItsPayerAndNothingWhenThePayerIsNotSeated) {
    // The high half names the payer's server seat, the low half the unit's power of two.
    seats_->ShowGangfen(0, static_cast<int>(PaiOper::OPER_MGANG), 0x21);
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{1, 0, 1}));
    seats_->Clear_PiaoFen();
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    seats_->ShowGangfen(0, static_cast<int>(PaiOper::OPER_MGANG), 0x91);
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{0, 0, 0}));
    seats_->ShowGangfen(1, static_cast<int>(PaiOper::OPER_AGANG), 0);
    EXPECT_EQ(Popups(), (std::array<std::size_t, 3>{1, 1, 1})) << "a concealed kong: every seat";
}

TEST_F(SeatEffectsTest, AGiftFromOrToNoSeatPlaysNothing) {
    auto* gifts = eng::Node::Create("gifts")->AddComponent<uiEffObj>();
    for (std::size_t i = 0; i < 3; ++i) {
        eng::Node* seat = eng::Node::Create("eff" + std::to_string(i), gifts->node());
        gifts->userArr[i] = seat->AddComponent<uiUserEff>();
    }
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    gifts->ShowEff(-1, 1, 5, 10);
    gifts->ShowEff(0, 3, 5, 10);
    EXPECT_TRUE(wire_.sounds.empty());
}

}  // namespace
}  // namespace mj
