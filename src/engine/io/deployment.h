#pragma once
// The deployment's settings (`--settings FILE`): which platform the program acts as, the keys it
// shares with its servers, and which phone host it talks to. The program has no built-in key: a
// missing or malformed setting stops it with one line naming the key (never its value).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/record.h"

namespace eng {

// One channel setting handed to the phone host.
struct DeploymentChannelSetting {
    std::string key;
    std::string value;
};
MJ_RECORD(DeploymentChannelSetting, key, value)

struct DeploymentHost {
    std::string name;                               // which host
    std::vector<DeploymentChannelSetting> channel;  // its channel settings, in order
};
MJ_RECORD(DeploymentHost, name, channel)

struct DeploymentSettings {
    static constexpr std::size_t kKeyLength = 32;

    int platform = 0;  // 11 Android, 8 iPhone, 7 and 0 editors, 2 and 1 desktop
    std::string salt;  // the three shared keys: 32 ASCII letters or digits each
    std::string money_key;
    std::string payment_key;
    int check_constant = 0;  // 0..255
    std::uint32_t token_mask = 0;
    std::string payment_server;  // an http or https base address
    std::optional<DeploymentHost> host;

    // The settings in a JSON text; none and a one-line error (naming the key, never a value).
    [[nodiscard]] static std::optional<DeploymentSettings> Parse(std::string_view json, std::string* error);
    // The settings in a file; the error names the file too.
    [[nodiscard]] static std::optional<DeploymentSettings> Load(const std::filesystem::path& file,
                                                                std::string* error);
};

}  // namespace eng
