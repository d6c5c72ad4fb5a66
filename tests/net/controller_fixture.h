/*
 * Puts the static state behind the decoders into a known start, connects the client to a loopback
 * peer and gives derived tests the means to play the server. Hall and Table run a decoder on the
 * calling thread, so incoming frames skip the socket and its ring. Answers do travel over the real
 * connection, and Drain collects them at the peer.
 */
#pragma once
// The controller's decoders with a connected loopback peer standing in for the server: frames are
// handed to the decoders directly, and what the client sends in answer is read back from the peer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/config_store.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/match.h"
#include "data/room.h"
#include "engine/core/scene.h"
#include "engine/io/device.h"
#include "engine/io/resources.h"
#include "engine/temp_folder.h"
#include "net/connection_manager.h"
#include "net/game_msg.h"
#include "net/little_endian.h"
#include "net/loopback_peer.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"

namespace net::test {

// A body written field by field, little-endian.
struct Body {
    std::vector<std::uint8_t> b;
    // The argument's type sets the width, so a bare int literal takes four bytes; the named
    // helpers below fix the width whatever is passed.
    template <class T>
    Body& put(T v) {
        std::uint8_t out[sizeof(T)];
        StoreLittle(v, out);
        b.insert(b.end(), out, out + sizeof(T));
        return *this;
    }
    Body& u8(int v) { return put(static_cast<std::uint8_t>(v)); }
    Body& i16(int v) { return put(static_cast<std::int16_t>(v)); }
    Body& i32(std::int32_t v) { return put(v); }
    Body& i64(std::int64_t v) { return put(v); }
    // Writes exactly n bytes: slot("ab", 4) gives 61 62 00 00, while slot("abcd", 2) keeps 61 62
    // with no ending zero.
    Body& slot(std::string_view s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
        return *this;
    }
    Body& text(std::string_view s) { return slot(s, s.size()); }
    Body& zeros(std::size_t n) { return slot("", n); }
};

struct Sent {
    int main = 0, sub = 0;
    std::vector<std::uint8_t> body;
    // Compares the ids only; a test that cares about the body has to check it separately.
    bool operator==(const std::pair<int, int>& ids) const { return main == ids.first && sub == ids.second; }
};

class ControllerTest : public ::testing::Test {
  protected:
    static constexpr const char* kSalt = "0123456789abcdefghijABCDEFGHIJ01";

    // TearDown leaves the keys, configuration, room and match state alone, so each test depends on
    // the resets here. SetNewConnect has to come before ConnectServer, which takes no address of
    // its own.
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        eng::Device::Reset();
        ProtocolKeys::Reset();
        ASSERT_TRUE(ProtocolKeys::Set(kSalt, 0x5A, 0x00FF00FFu));
        mj::ConfigManage::ResetForTest();
        mj::GameConfig::ResetForTest();
        mj::Desk::ResetForTest();
        mj::Desk::InitDeskPlayer();
        mj::Room::Clear();
        mj::GameMatchs::Clear();
        MessageLogic::ResetForTest();
        MessageManage::SetNewConnect("127.0.0.1", peer_.port(), clientSocket::kGameServer);
        ASSERT_TRUE(MessageManage::ConnectServer());
        ASSERT_TRUE(peer_.Accept());
    }
    void TearDown() override {
        MessageManage::Clear();
        mj::Desk::ResetForTest();
        // These pointers are static and would carry over into the next test.
        GameMsg::table = nullptr;
        GameMsg::hud = nullptr;
        eng::SceneManager::Reset();
    }

    // Fills just the ids, size and body, as the decoders are called directly. The size field has
    // 16 bits, so a body must stay under 65536 bytes.
    static MessageData Frame(int main, int sub, const Body& body) {
        MessageData m;
        m.MessageCmd = static_cast<std::uint16_t>(main);
        m.MessageSCmd = static_cast<std::uint16_t>(sub);
        m.MessageValue = body.b;
        m.MessageSize = static_cast<std::uint16_t>(body.b.size());
        return m;
    }
    static void Hall(int main, int sub, const Body& body) {
        MessageData m = Frame(main, sub, body);
        (void)MessageLogic::DecodeGameMsg(m);
    }
    static void Table(int sub, const Body& body) {
        MessageData m = Frame(GameMsg::kMainId, sub, body);
        GameMsg::DealGameMsg(m);
    }

    // Every frame the client has sent since the last call.
    std::vector<Sent> Drain(int waitMs = 150) {
        std::vector<Sent> out;
        for (;;) {
            auto head = peer_.Receive(MessageData::HeadSize, waitMs);
            if (head.size() < static_cast<std::size_t>(MessageData::HeadSize)) return out;
            Sent s;
            const std::size_t size = LoadLittle<std::uint16_t>(head.data() + 2);
            s.main = LoadLittle<std::uint16_t>(head.data() + 6);
            s.sub = LoadLittle<std::uint16_t>(head.data() + 8);
            s.body = peer_.Receive(size, waitMs);
            out.push_back(std::move(s));
        }
    }
    static std::vector<std::pair<int, int>> Ids(const std::vector<Sent>& sent) {
        std::vector<std::pair<int, int>> ids;
        for (const Sent& s : sent) ids.emplace_back(s.main, s.sub);
        return ids;
    }

    // Seats the local player at server seat `seat` with the other two seats taken.
    static void SeatEveryone(std::uint8_t seat) {
        mj::Desk::Me().SetSiteid(seat);
        for (int i = 0; i < mj::Desk::DeskPlayerNum; ++i) {
            mj::Player* p = mj::Desk::At(i);
            p->SetSiteid(static_cast<std::uint8_t>((seat + i) % 3));
            p->Enable = true;
            p->m_Uid = 1000 + i;
            p->SetNick("p" + std::to_string(i));
        }
    }

    eng::test::TempFolder folder_;
    LoopbackPeer peer_;
};

}  // namespace net::test
