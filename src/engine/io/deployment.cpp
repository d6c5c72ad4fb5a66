#include "engine/io/deployment.h"

#include <algorithm>

#include "engine/io/data_dir.h"

namespace eng {

namespace {
// The file as written, every key optional, so that a missing one is told apart from a default.
struct DeploymentFile {
    std::optional<int> platform;
    std::optional<std::string> salt;
    std::optional<std::string> money_key;
    std::optional<std::string> payment_key;
    std::optional<int> check_constant;
    std::optional<std::uint32_t> token_mask;
    std::optional<std::string> payment_server;
    std::optional<DeploymentHost> host;
};
MJ_RECORD(DeploymentFile, platform, salt, money_key, payment_key, check_constant, token_mask, payment_server,
          host)

constexpr int kPlatforms[] = {0, 1, 2, 7, 8, 11};
constexpr int kMaxCheckConstant = 255;

bool IsKey(const std::string& s) {
    return s.size() == DeploymentSettings::kKeyLength && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

bool IsWebBase(const std::string& s) {
    const auto rest = s.starts_with("https://") ? 8u : s.starts_with("http://") ? 7u : 0u;
    return rest != 0 && s.size() > rest &&
           std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The key a mapping fault is about ("DeploymentFile.check_constant: ..." gives "check_constant");
// the rest of the fault may quote the value and is dropped.
std::string FaultKey(const std::string& fault) {
    const std::string prefix = "DeploymentFile.";
    if (!fault.starts_with(prefix)) return {};
    const auto end = fault.find_first_of(".[:", prefix.size());
    return fault.substr(prefix.size(), end - prefix.size());
}

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

std::optional<DeploymentSettings> DeploymentSettings::Parse(std::string_view json, std::string* error) {
    std::string fault;
    auto file = FromJson<DeploymentFile>(json, &fault);
    if (!file) {
        if (const auto key = FaultKey(fault); !key.empty()) {
            Fail(error, "setting \"" + key + "\" has the wrong form");
        } else if (const auto at = fault.find("at line");
                   fault.starts_with("malformed") && at != std::string::npos) {
            // The parser's words after the position may quote the text, which holds keys.
            const auto end = fault.find_first_of(":;", at);
            Fail(error, "not valid JSON (" + fault.substr(at, end - at) + ")");
        } else {
            Fail(error, "not a JSON object of settings");
        }
        return std::nullopt;
    }
    auto missing = [&](const char* key) {
        Fail(error, std::string("setting \"") + key + "\" is missing");
        return std::nullopt;
    };
    auto wrong = [&](const char* key, const char* rule) {
        Fail(error, std::string("setting \"") + key + "\" must be " + rule);
        return std::nullopt;
    };
    if (!file->platform) return missing("platform");
    if (std::find(std::begin(kPlatforms), std::end(kPlatforms), *file->platform) == std::end(kPlatforms)) {
        return wrong("platform", "one of 11, 8, 7, 2, 1, 0");
    }
    for (auto [key, value] : {std::pair{"salt", &file->salt}, std::pair{"money_key", &file->money_key},
                              std::pair{"payment_key", &file->payment_key}}) {
        if (!*value) return missing(key);
        if (!IsKey(**value)) return wrong(key, "32 ASCII letters or digits");
    }
    if (!file->check_constant) return missing("check_constant");
    if (*file->check_constant < 0 || *file->check_constant > kMaxCheckConstant) {
        return wrong("check_constant", "a whole number from 0 to 255");
    }
    if (!file->token_mask) return missing("token_mask");
    if (!file->payment_server) return missing("payment_server");
    if (!IsWebBase(*file->payment_server)) return wrong("payment_server", "an http or https address");
    if (file->host && file->host->name.empty()) return wrong("host", "an object with a \"name\"");

    DeploymentSettings s;
    s.platform = *file->platform;
    s.salt = std::move(*file->salt);
    s.money_key = std::move(*file->money_key);
    s.payment_key = std::move(*file->payment_key);
    s.check_constant = *file->check_constant;
    s.token_mask = *file->token_mask;
    s.payment_server = std::move(*file->payment_server);
    s.host = std::move(file->host);
    return s;
}

std::optional<DeploymentSettings> DeploymentSettings::Load(const std::filesystem::path& file,
                                                           std::string* error) {
    const auto text = ReadFile(file);
    if (!text) {
        Fail(error, "settings " + file.string() + ": cannot be read");
        return std::nullopt;
    }
    std::string why;
    auto settings = Parse(*text, &why);
    if (!settings) Fail(error, "settings " + file.string() + ": " + why);
    return settings;
}

}  // namespace eng
