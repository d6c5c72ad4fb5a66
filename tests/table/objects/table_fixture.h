/*
 * Builds a fresh table with three seats for each test and takes it down again. The rows are
 * components of one node; each gets a key point per seat, is built, and from then on is driven
 * directly by the test. The hands read the state of the play from a HandRecord that the test edits
 * between calls. Animations and sounds need time, so a test calls Run and then looks at the tiles
 * or at the recorded sounds.
 */
#pragma once
// A table without a display: the rows on a controller node with plain key points, the art
// registered (pictures may be missing), time advanced by the loop, chance seeded, sounds recorded.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/res_helper.h"
#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/table_art.h"
#include "table/table_sound.h"
#include "table/wall.h"

// The running hand as the rows read it, set by hand.
struct HandRecord final : mj::IHandState {
    std::array<bool, 3> shown{}, won{};
    // Handed out by reference, so a change made by a test is seen at the next read.
    std::vector<std::uint8_t> covered, waited;
    std::vector<int> discards;
    bool rebuilding = false, displaying = false;

    // A seat outside 0 to 2 counts as not shown, so the array is never indexed out of range.
    bool SeatShown(int seat) const override { return seat >= 0 && seat < 3 && shown[seat]; }
    bool SeatWon(int seat) const override { return seat >= 0 && seat < 3 && won[seat]; }
    const std::vector<std::uint8_t>& CoveredTriplets() const override { return covered; }
    const std::vector<int>& ShowHandDiscards() const override { return discards; }
    const std::vector<std::uint8_t>& WaitedByOthers() const override { return waited; }
    bool Rebuilding() const override { return rebuilding; }
    // Tests set displaying themselves; its fall to false shows that the hand reported the end of
    // laying down.
    void ShowHandLaidDown() override { displaying = false; }
};

class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes random choices, such as which tile is hidden, repeat from run to run.
        eng::Random::Seed(3);
        mj::art::RegisterTableArt();
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        mj::TableSound::play = [this](std::string_view s) { sounds.emplace_back(s); };
        root = eng::Node::Create("Game");
        table = eng::Node::Create("GameRun", root);
        hands = table->AddComponent<mj::HandsPai>();
        wall = table->AddComponent<mj::DeskPai>();
        discards = table->AddComponent<mj::DachuPai>();
        melds = table->AddComponent<mj::CpgPai>();
        flowers = table->AddComponent<mj::BuhuaPai>();
        effects = table->AddComponent<mj::EffectHelper>();
        for (int s = 0; s < 3; ++s) {
            // Key points are appended in seat order, so the index in the list is the seat. They
            // are in place before Build runs.
            for (auto* row : std::vector<mj::PaiArr*>{hands, wall, discards, melds, flowers})
                row->keyPoint.push_back(eng::Node::Create("key" + std::to_string(s), table));
            discards->DachuPoint[static_cast<std::size_t>(s)] = eng::Node::Create("point", table);
            effects->KeyPoint.push_back(eng::Node::Create("fx", table));
        }
        hands->Build();
        // The hands keep to this one record, a member of the fixture, so it lives as long as the
        // test uses them.
        hands->SetHandState(&state);
        wall->Build();
        discards->Build();
        melds->Build();
        flowers->Build();
    }
    void TearDown() override {
        mj::TableSound::play = nullptr;
        // The shared state points at tiles, so it is dropped, along with running tasks and tweens,
        // before the scene that owns the nodes is reset.
        mj::PaiArr::ResetShared();
        eng::TaskScheduler::Shutdown();
        eng::Tween::Clear();
        eng::SceneManager::Reset();
    }
    // Steps whole frames until the time is covered, so slightly more than the asked time may pass.
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds) eng::Loop::Step();
    }
    // The values of a seat's visible hand tiles in slot order.
    std::vector<int> Shown(int seat) const {
        std::vector<int> out;
        for (auto* m : hands->AllPai[static_cast<std::size_t>(seat)]) {
            if (m->Visible()) out.push_back(m->PaiVal());
        }
        return out;
    }
    // Both ends are included: 5 to 13 shows nine tiles. Only visibility changes; the values stay
    // as they were.
    void ShowHand(int seat, int slotFrom, int slotTo) {
        for (int s = slotFrom; s <= slotTo; ++s)
            hands->AllPai[static_cast<std::size_t>(seat)][static_cast<std::size_t>(s)]->SetVisible(true);
    }

    eng::Node* root = nullptr;
    eng::Node* table = nullptr;
    HandRecord state;
    mj::HandsPai* hands = nullptr;
    mj::DeskPai* wall = nullptr;
    mj::DachuPai* discards = nullptr;
    mj::CpgPai* melds = nullptr;
    mj::BuhuaPai* flowers = nullptr;
    mj::EffectHelper* effects = nullptr;
    std::vector<std::string> sounds;
};
