#pragma once
// A client without screens: the stand-in host installed, the upward services recorded, and a
// pump that runs frames until something has happened.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/desk.h"
#include "data/game_config.h"
#include "engine/core/clock.h"
#include "engine/core/host_calls.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/io/http.h"
#include "engine/io/protected_store.h"
#include "engine/io/settings.h"
#include "engine/temp_folder.h"
#include "net/protocol_keys.h"
#include "platform/controller_bridge.h"
#include "platform/host/host.h"
#include "platform/host/standin_host.h"
#include "platform/platform_services.h"
#include "platform/plugins.h"

namespace mj::test {

class PlatformFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::HostCalls::Init();
        eng::Http::Init();
        // A failure here ends SetUp and skips the test body, but TearDown still runs and so has to
        // cope with a half-built state.
        ASSERT_TRUE(net::ProtocolKeys::Set("0123456789abcdefABCDEF0123456789", 0x5A, 0));
        GameConfig::ResetForTest();
        GameConfig::PlatformCode = Platform::kAndroid;
        HallConfig::packageName = std::string(StandinHost::kChannelClass);
        Desk::InitDeskPlayer();
        InstallHost({});
        auto& s = PlatformServices::Get();
        // The services are one shared object, so hooks from elsewhere are cleared before the
        // fixture's own are set.
        s = {};
        s.login = [this](const std::string& u, const std::string& p) { logins.emplace_back(u, p); };
        s.showTip = [this](const std::string& t, float) { tips.push_back(t); };
        s.doPay = [this](const std::string& c) { payOrders.push_back(c); };
        s.adGetBonus = [this](const std::string& k) { bonuses.push_back(k); };
        s.privilegeGranted = [this] { ++privileges; };
        ControllerBridge::Install();
    }

    void TearDown() override {
        // Tasks are ended first, while the host and the services they may use are still in place.
        eng::TaskScheduler::Shutdown();
        eng::SceneManager::Reset();
        eng::HostCalls::Unregister("MessageLogic");
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        PlatformServices::Get() = {};
        Host::Install(nullptr);
        Plugins::ResetForTest();
        Desk::ResetForTest();
        eng::Http::Shutdown();
        eng::Settings::Reload();
        eng::ProtectedStore::Reset();
        net::ProtocolKeys::Reset();
    }

    void InstallHost(std::vector<eng::DeploymentChannelSetting> channel) {
        auto h = std::make_unique<StandinHost>(std::move(channel));
        host = h.get();
        Host::Install(std::move(h));
    }

    // Runs frames until done() holds or the wall-clock limit passes.
    bool Pump(const std::function<bool()>& done, double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds returns true
        // without a step. The short sleep gives other threads time to finish their work between
        // frames.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            eng::Loop::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs n frames.
    void Frames(int n) {
        // No waiting here, so this suits work that depends on the number of frames and not on
        // other threads.
        for (int i = 0; i < n; ++i) eng::Loop::Step();
    }

    [[nodiscard]] std::vector<std::string> HostMethodNames() const {
        std::vector<std::string> names;
        for (const auto& r : host->received()) names.push_back(r.method);
        return names;
    }

    eng::test::TempFolder dir;
    // Not owned, and no longer to be used once TearDown has installed a null host.
    StandinHost* host = nullptr;
    std::vector<std::pair<std::string, std::string>> logins;
    std::vector<std::string> tips;
    std::vector<std::string> payOrders;
    std::vector<std::string> bonuses;
    int privileges = 0;
};

}  // namespace mj::test
