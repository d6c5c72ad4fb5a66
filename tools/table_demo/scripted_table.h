#pragma once
// Table states made by driving the table's objects through their own operations, as the hand-flow
// controller will: shared by the table demo (pictures) and the table benchmark.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/render/display.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/seat_compass.h"
#include "table/table_camera.h"
#include "table/table_scene.h"
#include "table/table_sound.h"
#include "table/wall.h"

namespace scripted {

using Tiles = std::vector<std::uint8_t>;
constexpr auto kPeng = static_cast<int>(mj::PaiOper::OPER_PENG);
constexpr auto kMgang = static_cast<int>(mj::PaiOper::OPER_MGANG);
constexpr auto kAgang = static_cast<int>(mj::PaiOper::OPER_AGANG);
constexpr auto kBgang = static_cast<int>(mj::PaiOper::OPER_BGANG);
constexpr auto kChiL = static_cast<int>(mj::PaiOper::OPER_CHI_L);

// The running hand as the rows read it; these scripts play the controller's part and set it.
struct HandRecord final : mj::IHandState {
    std::array<bool, 3> shown{}, won{};
    std::vector<std::uint8_t> covered, waited;
    std::vector<int> discards;
    bool displaying = false;

    bool SeatShown(int seat) const override { return seat >= 0 && seat < 3 && shown[seat]; }
    bool SeatWon(int seat) const override { return seat >= 0 && seat < 3 && won[seat]; }
    const std::vector<std::uint8_t>& CoveredTriplets() const override { return covered; }
    const std::vector<int>& ShowHandDiscards() const override { return discards; }
    const std::vector<std::uint8_t>& WaitedByOthers() const override { return waited; }
    bool Rebuilding() const override { return false; }
    void ShowHandLaidDown() override { displaying = false; }
};

inline HandRecord& Hand() {
    static HandRecord hand;
    return hand;
}

// Runs game time without drawing, then draws one frame.
inline void Run(float seconds) {
    for (float t = 0; t < seconds; t += eng::Loop::kFrameSeconds) eng::Loop::Step();
    eng::Display::Render();
}

// The resource roots: the baked assets beside the program's build, then the source assets. The
// build names both folders; a program built without them looks in the working folder.
inline void AddRoots() {
#ifdef MJ_BUILD_DIR
    const std::filesystem::path build = MJ_BUILD_DIR, source = MJ_SOURCE_DIR;
#else
    const std::filesystem::path build = ".", source = ".";
#endif
    eng::Resources::AddRoot(build / "assets");
    eng::Resources::AddRoot(source / "assets");
}

// Loads the table and starts a hand: every row reset, the camera in its play pose.
inline mj::TableObjects StartTable() {
    mj::RegisterGameScene();
    eng::SceneManager::Load(mj::kGameScene);
    eng::Loop::Step();  // the rows make their tiles when they start
    auto t = mj::TableObjects::Find();
    mj::PaiArr::ResetShared();
    Hand() = HandRecord{};
    t.hands->SetHandState(&Hand());
    t.hands->Init();
    t.wall->Init();
    t.discards->Init();
    t.melds->Init();
    t.flowers->Init();
    t.compass->Init();
    t.camera->Begin();
    Run(1.2f);
    return t;
}

// A random discard list of n tiles from a small fixed pool.
inline Tiles Discards(int n, int seed) {
    static const Tiles kPool{1,  2,  3,  4,  5,  6,  7,  10, 11, 13, 15, 17, 18,
                             21, 22, 24, 26, 28, 29, 32, 33, 35, 37, 39, 40};
    Tiles out;
    for (int i = 0; i < n; ++i)
        out.push_back(kPool[static_cast<std::size_t>((i * 7 + seed * 11) % kPool.size())]);
    return out;
}

// The deal about to start: the wall shown, the dice thrown, the dealer marked.
inline void Wall(mj::TableObjects& t) {
    t.compass->ShowZhuang(1);
    const std::array<std::uint8_t, 4> dice{3, 5, 0, 0};
    t.wall->SetSaiziArr(1, dice);
    t.wall->Show();
    t.dice->Play(dice[0], dice[1], 1.5f, true);
    // Two rounds of the deal, so the wall shows where the head started.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int seat = (1 + k) % 3;
            t.wall->Fapai(4, true);
            t.hands->Fapai(seat, 4 * round + 1, 4);
        }
    }
    t.hands->SetPlayerHandsPai(0, Tiles{11, 12, 13, 14, 22, 22, 23, 33, 33, 34, 36, 5, 5});
    Run(1.7f);
}

// A hand in full swing: pungs and kongs on every seat, discards, the current one marked.
inline void MidHand(mj::TableObjects& t) {
    t.compass->ShowZhuang(1);
    t.hands->ReConncet({0, 8, 10}, Tiles{11, 12, 13, 14, 15, 16, 22, 22, 23, 24, 43});
    t.melds->ShowOper(0, kPeng, 35, false);
    t.melds->ShowOper(1, kMgang, 27, false);
    t.melds->ShowOper(1, kAgang, 6, false);
    t.melds->ShowOper(2, kChiL, 32, false);
    t.melds->ShowOper(2, kPeng, 4, false);
    t.melds->ShowOper(2, kBgang, 4, false);
    mj::PaiArr::SetLaizi({43}, {5});
    t.discards->ReConncet({Discards(9, 1), Discards(11, 2), Discards(10, 3)}, 100);
    t.discards->Chupai(2, 29);
    t.hands->SetLaiziFlg(0);
    t.compass->ShowLeft(39);
    t.compass->ShowOper(2);
    t.effects->ShowOperEffect(1, kMgang);
    Run(0.5f);
}

// The local player has shown his hand keeping one triplet covered; seat 1 has shown with three
// covered tiles.
inline void ShownHand(mj::TableObjects& t) {
    auto& st = Hand();
    t.compass->ShowZhuang(0);
    t.hands->ReConncet({0, 10, 13}, Tiles{21, 21, 21, 13, 14, 15, 36, 37, 38, 7});
    t.melds->ShowOper(0, kPeng, 18, false);
    t.melds->ShowOper(1, kPeng, 24, false);
    t.discards->ReConncet({Discards(8, 4), Discards(9, 5), Discards(8, 6)}, 100);
    st.covered = {21};
    st.shown = {true, true, false};
    st.displaying = true;
    t.hands->changeHuase(0, 3);
    t.hands->PlayPupaiAnim(0, {}, 3);
    t.hands->changeHuase(1, 3);
    t.hands->PlayPupaiAnim(1, Tiles{32, 33, 34, 12, 12, 12, 26}, 3);
    t.effects->ShowOperEffect(1, static_cast<int>(mj::PaiOper::OPER_LIANGDAO));
    t.compass->ShowLeft(21);
    t.compass->ShowOper(0);
    Run(2.0f);
}

// The end of the hand: seat 2 won on seat 1's discard, every hand laid down and revealed.
inline void Reveal(mj::TableObjects& t) {
    auto& st = Hand();
    t.compass->ShowZhuang(2);
    t.hands->ReConncet({0, 13, 10}, Tiles{11, 12, 13, 22, 23, 24, 33, 34, 35, 37, 37, 5, 5});
    t.melds->ShowOper(2, kPeng, 7, false);
    t.discards->ReConncet({Discards(12, 7), Discards(12, 8), Discards(11, 9)}, 100);
    t.discards->Chupai(1, 16);
    st.won[2] = true;
    t.hands->PlayerHuAni(2, 16);
    t.discards->Hide(true);
    t.effects->ShowOperEffect(2, static_cast<int>(mj::PaiOper::OPER_HU));
    Run(0.6f);
    t.hands->SetLeftPai({Tiles{}, Tiles{1, 1, 1, 10, 11, 12, 25, 26, 27, 39, 39, 40, 40},
                         Tiles{14, 15, 17, 17, 17, 28, 28, 28, 34, 35, 16}},
                        {Tiles{}, Tiles{}, Tiles{}}, {0, 0, 16});
    t.hands->PlayDaoPaiAnim(1);
    Run(1.0f);
    t.hands->PlayDaoPaiAnim(2);
    t.hands->To3D();
    t.hands->PlayDaoPaiAnim(3);
    Run(1.0f);
}

// Everything at once, the heaviest the table can be: the wall standing, four kongs a seat, full
// discard rows, flowers and an effect.
inline void Full(mj::TableObjects& t) {
    t.compass->ShowZhuang(0);
    t.wall->SetSaiziArr(0, std::array<std::uint8_t, 4>{6, 6, 0, 0});
    t.wall->Show();
    t.hands->ReConncet({2, 2, 2}, Tiles{22, 22});
    t.hands->Qipai(0, 0, 5);
    const int kongs[4] = {kMgang, kAgang, kMgang, kAgang};
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 4; ++k)
            t.melds->ShowOper(s, kongs[k], static_cast<std::uint8_t>(10 + 11 * (k % 3) + s), false);
        t.flowers->ShowOper(s, 0, 43);
        t.flowers->ShowOper(s, 0, 5);
    }
    t.discards->ReConncet({Discards(24, 1), Discards(24, 2), Discards(24, 3)}, 100);
    t.compass->ShowLeft(7);
    t.compass->ShowOper(1);
    t.effects->ShowOperEffect(2, kPeng);
    Run(0.5f);
}

}  // namespace scripted
