// The game server's byte stream into a client that is signed in and seated at the table with a
// hand dealt: the bytes go through the receive ring and the frame cutter into the controller's
// dispatch and the table protocol, which drive the hand-flow controller and the table's rows. No
// window: the table scene is built and stepped by the engine's loop alone.
//
// The sign-in and the hall arrive once, as the server sent them in a recorded session; before each
// input the table is reset and the same session's room, desk and deal frames seat the player again
// and deal a new hand, so that every input starts from the same table (the input's frames arrive
// while the deal is still being shown, as they may from a real server). As in the client, one frame is taken
// per rendered frame, and a head that is not a frame header ends the stream (the client hangs up).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "data/desk.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/tween/tween.h"
#include "fuzz/fuzz_support.h"
#include "net/client_socket.h"
#include "net/frame_cutter.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "net/receive_ring.h"
#include "table/flow/game_run.h"
#include "table/table_scene.h"

namespace {

// Game time the table is given after the stream to finish what it started, in whole steps.
constexpr float kSettleStep = 0.5f;
constexpr int kSettleSteps = 2;

std::vector<std::uint8_t> ReadRecording(const char* name) {
    std::ifstream in(std::filesystem::path(MJ_SOURCE_DIR) / "fuzz" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

net::cirularqueue& Ring() {
    static net::cirularqueue ring(net::clientSocket::kMinRingSize);
    return ring;
}

// What the controller does with each whole frame: its own decoders, then everyone who listens.
void Arrived(net::MessageData& msg) {
    (void)net::MessageLogic::DecodeGameMsg(msg);
    msg.SetReadSize(0);
    net::MessageLogic::event_MessageArrivaled.Raise(msg);
}

// Feeds bytes as they would arrive, cutting one frame per rendered frame; false once the stream
// is out of step.
bool Receive(std::span<const std::uint8_t> bytes) {
    net::cirularqueue& ring = Ring();
    std::size_t at = 0;
    for (;;) {
        if (at < bytes.size()) {
            at += static_cast<std::size_t>(
                ring.Add2Queue(bytes, static_cast<int>(at), static_cast<int>(bytes.size() - at)));
        }
        net::MessageData msg;
        switch (net::CutFrame(ring, msg)) {
            case net::CutStatus::Frame:
                Arrived(msg);
                eng::Loop::Step();
                break;
            case net::CutStatus::BadHeader:
                (void)ring.Skip(ring.GetUseDateNum());
                return false;
            case net::CutStatus::Incomplete:
                if (at >= bytes.size()) {
                    (void)ring.Skip(ring.GetUseDateNum());  // a torn last frame never completes
                    return true;
                }
                break;
        }
    }
}

void Settle() {
    for (int i = 0; i < kSettleSteps; ++i) eng::Loop::Step(kSettleStep);
}

// The frames of a frame list with their headers, as a server would send them.
std::vector<std::uint8_t> Framed(std::span<const std::uint8_t> list) {
    std::vector<std::uint8_t> stream;
    std::size_t at = 1;
    while (at + 4 <= list.size()) {
        net::MessageData msg;
        msg.MessageCmd = list[at];
        msg.MessageSCmd = list[at + 1];
        const std::size_t asked = list[at + 2] | (std::size_t{list[at + 3]} << 8);
        at += 4;
        const std::size_t size =
            std::min({asked, list.size() - at, std::size_t{net::MessageData::kMaxBodySize}});
        msg.MessageSize = static_cast<std::uint16_t>(size);
        std::array<std::uint8_t, net::MessageData::HeadSize> head{};
        if (!msg.MessageHead2Byte(head)) __builtin_trap();
        stream.insert(stream.end(), head.begin(), head.end());
        stream.insert(stream.end(), list.begin() + static_cast<std::ptrdiff_t>(at),
                      list.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return stream;
}

std::vector<std::uint8_t>& SeatAndDeal() {
    static std::vector<std::uint8_t> frames = ReadRecording("seated_deal.bin");
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)fuzz::DataFolder();
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
    if (!net::ProtocolKeys::Set("0123456789abcdefghijABCDEFGHIJ01", 0x5A, 0x00FF00FFu)) __builtin_trap();
    mj::RegisterGameScene();
    eng::SceneManager::Register(mj::kGameScene, [](eng::Scene& scene) {
        mj::BuildGameScene(scene);
        eng::Node* root = scene.FindRoot(mj::kGameScene);
        if (eng::Node* table = root ? root->Find("GameRun") : nullptr) table->AddComponent<mj::GameRun>();
    });
    eng::SceneManager::Load(mj::kGameScene);
    net::MessageLogic::CreateController();
    eng::Loop::Step();
    if (!mj::GameRun::Self()) __builtin_trap();
    const auto signIn = ReadRecording("signed_in.bin");
    if (signIn.empty() || SeatAndDeal().empty()) __builtin_trap();
    (void)Receive(signIn);
    Settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The sequences and movements the last input left running end, as when the table is hidden.
    mj::GameRun* run = mj::GameRun::Self();
    run->StopAllTasks();
    eng::Tween::Clear();
    run->G_Init(true);
    (void)Receive(SeatAndDeal());
    const std::span<const std::uint8_t> input(data, size);
    if (!input.empty() && input[0] != net::MessageData::kMarker) {
        (void)Receive(Framed(input));
    } else {
        (void)Receive(input);
    }
    Settle();
    return 0;
}
