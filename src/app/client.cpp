#include "app/client.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/floor_links.h"
#include "app/scenes.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "engine/audio/audio.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/data_dir.h"
#include "engine/io/http.h"
#include "engine/io/resources.h"
#include "engine/render/display.h"
#include "engine/ui/root.h"
#include "hall_features/hall_features.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "platform/controller_bridge.h"
#include "platform/game_ver_interface.h"
#include "platform/host/channel_settings.h"
#include "platform/host/host.h"
#include "platform/platform_services.h"
#include "platform/plugins.h"
#include "platform/sound/sound_helper.h"
#include "web/api_www.h"

namespace {

std::optional<eng::DeploymentSettings>& DeploymentSlot() {
    static std::optional<eng::DeploymentSettings> settings;
    return settings;
}

// The folder of the running program.
std::filesystem::path ProgramDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// Baked assets sit beside the programs' folder; source assets are those of the checkout that
// built them.
void AddResourceRoots() {
    eng::Resources::ClearRoots();
    const auto baked = ProgramDir().parent_path() / "assets";
    eng::Resources::AddRoot(baked);
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_ASSETS));
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_ASSETS) / "config");
}

// The phone host the deployment names, its channel settings, the host's calls into the controller,
// the sound manager and the version check. A host that cannot start leaves the client without one.
// The platform floor's hooks that the web and controller floors answer: the signed web API, and
// the step after the phone's version check (the configuration sync).
void WirePlatformServices() {
    auto& p = mj::PlatformServices::Get();
    p.signedApi = [](const std::string& com, const std::string& task, const mj::ApiFields& fields,
                     mj::ApiCallback answer) {
        const bool sent = mj::web::ApiWWW::request(com, task, fields, {},
                                                   [answer](int status, const std::optional<std::string>& msg,
                                                            const std::any&, const std::string& text) {
                                                       if (answer) answer(status, msg.value_or(""), text);
                                                   });
        // A request that could not be formed is answered as a failure, so its caller goes on.
        if (!sent && answer) answer(-1, mj::web::ApiWWW::kUnknownError, "");
    };
    p.continueStartup = [] {
        if (auto* logic = net::MessageLogic::getInstance()) logic->AllConfigCheck();
    };
}

void InstallPlatform(const eng::DeploymentSettings& deployment) {
    WirePlatformServices();
    std::string why;
    if (!mj::Host::InstallFromSettings(deployment, &why))
        eng::Log::Error("Client.Start: no phone host: {}", why);
    mj::ControllerBridge::Install();
    (void)mj::ChannelSettings::ReadAtCreation();  // a missing class is logged where it is found
    mj::SoundHelper::Create();
    // The phone's version check belongs to the controller's scene: its delay starts once the
    // controller has loaded the configuration, whose addresses the check asks.
    static const auto checkOnStart =
        net::MessageLogic::event_OnStart.Subscribe([] { mj::GameVerInterface::Create(); });
    (void)checkOnStart;
}

}  // namespace

void AddClientOptions(CLI::App& app, ClientOptions& o) {
    app.add_option("--data", o.dataDir, "the data folder (default: the user's data folder)");
    app.add_option("--settings", o.settingsFile, "the deployment's settings (JSON)")->required();
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& s) {
               int w = 0, h = 0;
               if (std::sscanf(s.c_str(), "%dx%d", &w, &h) != 2 || w < 320 || h < 240 || w > 8192 ||
                   h > 8192) {
                   throw CLI::ValidationError("--size", "expected WxH, e.g. 1280x720");
               }
               o.width = w, o.height = h;
           },
           "the window size in pixels, WxH")
        ->type_name("WxH");
}

namespace {
// Decoded pictures are large and short-lived (decoded, copied, uploaded, freed). The C library
// would otherwise raise its mmap threshold after the first such free and serve later ones from
// the main heap, where the holes they leave stay resident for the rest of the run; a fixed
// threshold hands every one of them straight back to the system.
constexpr int kLargeBlockBytes = 128 * 1024;
void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    (void)mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}
}  // namespace

bool Client::Start(const ClientOptions& options, std::string* error) {
    KeepLargeBlocksApart();
    std::string why;
    auto settings = eng::DeploymentSettings::Load(options.settingsFile, &why);
    if (!settings) {
        if (error) *error = why;
        return false;
    }
    DeploymentSlot() = std::move(*settings);
    const eng::DeploymentSettings& deployment = *DeploymentSlot();
    if (!net::ProtocolKeys::Set(deployment.salt, static_cast<std::uint8_t>(deployment.check_constant),
                                deployment.token_mask)) {
        if (error) *error = "setting salt: not 32 letters or digits";
        return false;
    }
    mj::GameConfig::PlatformCode = deployment.platform;
    mj::GameSDK::SetInputMoneyKey(deployment.money_key);
    net::MessageLogic::SetPurchaseConfirmation(deployment.payment_server, deployment.payment_key);
    eng::DataDir::Set(options.dataDir.empty() ? eng::DataDir::Default()
                                              : std::filesystem::path(options.dataDir));
    // A save that an earlier run was killed in the middle of leaves its temporary file behind.
    (void)eng::RemoveLeftoverTemporaries(eng::DataDir::Get());
    AddResourceRoots();

    eng::DisplayOptions display;
    display.width = options.width;
    display.height = options.height;
    display.offscreen = options.offscreen;
    // The forms are fitted to the window's shape once, when they are made, as on a phone's
    // screen: a window dragged to another shape would cut the hall off at its sides. The size is
    // chosen on the command line instead.
    display.resizable = false;
    if (!eng::Display::Open(display)) {
        if (error) *error = "no display and no off-screen drawing could be opened";
        return false;
    }
    eng::UIRoot::screenSizeSource = [] { return glm::ivec2(eng::Display::Width(), eng::Display::Height()); };
    eng::UIRoot* root = eng::UIRoot::Create();
    root->SetScreenSize(eng::Display::Width(), eng::Display::Height());

    eng::Audio::Init();  // silence, with one logged line, when there is no sound device
    eng::Http::Init();
    eng::HostCalls::Init();
    InstallPlatform(deployment);
    mj::InstallHallFeatures();
    LinkFloors();
    RegisterScenes();
    if (!eng::SceneManager::Load(kFirstScene)) {
        if (error) *error = "the first scene is missing";
        return false;
    }
    return true;
}

void Client::Frame(Drawing drawing) {
    eng::Loop::Step(eng::Loop::kFrameSeconds);
    switch (drawing) {
        case Drawing::None:
            break;
        case Drawing::WhenChanged:
            (void)eng::Display::Update();
            break;
        case Drawing::Always:
            eng::Display::Render();
            eng::Display::Present();
            break;
    }
}

bool Client::PumpEvents() {
    return eng::Display::PumpEvents();
}

void Client::Stop() {
    eng::Loop::Shutdown();
    eng::Http::Shutdown();
    eng::Audio::Shutdown();
    eng::Display::Close();
}

const eng::DeploymentSettings& Client::Deployment() {
    static const eng::DeploymentSettings kEmpty{};
    return DeploymentSlot() ? *DeploymentSlot() : kEmpty;
}
