#pragma once
// The fixture of the web journeys: a stand-in process in a fresh folder on a loopback address of
// the test's own, the client's keys and web addresses taken from the settings it writes, the client's
// data folder beside it, and the frame loop stepped until a reply has come.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/desk.h"
#include "data/game_config.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "engine/step_loop.h"
#include "net/protocol_keys.h"
#include "standin/harness.h"

namespace web_journey {

using namespace standin_test;

// About ten seconds of frames: what a reply from the stand-in may take.
constexpr int kReplyFrames = 1000;
constexpr std::chrono::milliseconds kFramePause{10};

template <class F>
bool RunUntil(F done) {
    return eng::test::StepUntil(done, kReplyFrames, kFramePause);
}

class WebJourney : public ::testing::Test {
  protected:
    // folder: the name of the test's folder under the temporary one; addressOffset sets the
    // journeys' addresses apart from one another.
    WebJourney(std::string folder, unsigned addressOffset)
        : folder_(std::move(folder)), addressOffset_(addressOffset) {}

    void SetUp() override {
        root_ = fs::temp_directory_path() / (folder_ + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        address_ = UniqueAddress(addressOffset_);
        eng::DataDir::Set(root_ / "client");
        eng::Http::Init();
        mj::Desk::InitDeskPlayer();
    }
    void TearDown() override {
        standin_.reset();
        eng::Http::Shutdown();
        net::ProtocolKeys::Reset();
        fs::remove_all(root_);
    }

    // Starts (or starts again) the stand-in and takes the client's keys and web addresses from it.
    void StartStandin() {
        standin_ = std::make_unique<StandinProcess>(root_ / "house", address_);
        ASSERT_TRUE(standin_->Start());
        const HouseKeys keys = ReadHouseKeys(root_ / "house");
        salt_ = keys.salt;
        check_ = keys.check;
        net::ProtocolKeys::Reset();
        ASSERT_TRUE(net::ProtocolKeys::Set(keys.salt, keys.check, keys.mask));
        const fs::path game = root_ / "house" / "data" / "game";
        auto urls = eng::FromXml<mj::HallURL>(ReadFile(game / "hallurl_w.xml"));
        if (!urls) urls = eng::FromXml<mj::HallURL>(ReadFile(game / "hallurl_w"));
        ASSERT_TRUE(urls) << "the stand-in wrote no address file";
        mj::GameConfig::hallURL = std::make_shared<const mj::HallURL>(*urls);
    }

    fs::path root_;
    std::string address_, salt_;
    std::uint8_t check_ = 0;
    std::unique_ptr<StandinProcess> standin_;

  private:
    std::string folder_;
    unsigned addressOffset_;
};

}  // namespace web_journey
