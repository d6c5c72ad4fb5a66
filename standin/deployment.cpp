#include "deployment.h"

#include <openssl/evp.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace standin {

namespace fs = std::filesystem;
using nlohmann::json;

std::string RandomKey() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string key(32, ' ');
    for (auto& c : key) c = kAlphabet[pick(rd)];
    return key;
}

void ReplaceFile(const fs::path& path, const std::string& content, bool ownerOnly) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // Restricted before the content goes in, so that it is never readable by others.
        if (ownerOnly)
            fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                            ec);
        out << content;
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path, ec);
    if (ec) throw std::runtime_error("cannot replace " + path.string() + ": " + ec.message());
}

namespace {

std::string Digest(const EVP_MD* md, const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, md, nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; ++i) {
        hex.push_back(kHex[out[i] >> 4]);
        hex.push_back(kHex[out[i] & 15]);
    }
    return hex;
}

bool IsKey(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The phone's channel settings as the stand-in host gives them: every feature a phone channel can
// switch on for an ordinary (not channel-account) login, so that a desktop client acting as a
// phone reaches the login choice with WeChat, sharing, privilege, advert rewards and the
// privacy-policy consent. Every setting is listed, also those left at their default.
constexpr std::pair<const char*, const char*> kChannel[] = {
    {"CHANNEL_ID", "1"},
    {"CHANNEL_VER", "1"},
    {"CHANNEL_LOGIN_SEL_ENABLE", "1"},
    {"CHANNEL_TICKET_EXCHANGE_ENABLE", "1"},
    {"CHANNEL_SHARE_ENABLE", "1"},
    {"CHANNEL_PAY_DISABLE", "0"},
    {"CHANNEL_IS_THIRD_ACCOUNT", "0"},
    {"CHANNEL_THIRD_SP_LOGIN", "0"},
    {"CHANNEL_THIRD_SP_PAY", "0"},
    {"CHANNEL_KEFU_QQ_DISABLE", "0"},
    {"CHANNEL_IS_THIRD_EXIT", "0"},
    {"CHANNEL_RELOGIN_DISABLE", "0"},
    {"CHANNEL_PRIVACY_POLICY_ENABLE", "1"},
    {"CHANNEL_PRIVACY_POLICY_DEFAULT", "1"},
    {"CHANNEL_REMOVE_AD_ENABLE", "1"},
    {"CHANNEL_KEFU_ENABLE", "0"},
    {"CHANNEL_PRIVILEGE_ENABLE", "1"},
    {"CHANNEL_EDIT_SIGN_DISABLE", "0"},
    {"CHANNEL_PRIVACY_POLICY_THIRD_LIST", ""},
};

// The host's own settings beside the channel's: version information without an update.
constexpr std::pair<const char*, const char*> kHostOwn[] = {
    {"STANDIN_VERSION_XML",
     R"(<root><data upstate="0" url="" title=""/><share msg="一起来打麻将" surl=""/></root>)"},
};

constexpr const char* kPayNotifyKey = "STANDIN_PAY_NOTIFY";
constexpr const char* kStandinHost = "standin";

json ChannelEntry(const char* key, const std::string& value) {
    return {{"key", key}, {"value", value}};
}

json StandinHost(const std::string& payNotify) {
    json channel = json::array();
    for (auto [key, value] : kChannel) channel.push_back(ChannelEntry(key, value));
    for (auto [key, value] : kHostOwn) channel.push_back(ChannelEntry(key, value));
    channel.push_back(ChannelEntry(kPayNotifyKey, payNotify));
    return {{"name", kStandinHost}, {"channel", std::move(channel)}};
}

// The payment report address follows the stand-in's address like the payment server does, so a
// stand-in host's entry for it is brought up to date on every start; other hosts are left alone.
void RefreshPayNotify(json& host, const std::string& payNotify) {
    if (!host.is_object() || host.value("name", "") != kStandinHost || !host.contains("channel") ||
        !host["channel"].is_array())
        return;
    for (auto& entry : host["channel"]) {
        if (entry.is_object() && entry.value("key", "") == kPayNotifyKey) {
            entry["value"] = payNotify;
            return;
        }
    }
    host["channel"].push_back(ChannelEntry(kPayNotifyKey, payNotify));
}

}  // namespace

std::string Md5Hex(const std::string& text) {
    return Digest(EVP_md5(), text);
}
std::string Sha256Hex(const std::string& text) {
    return Digest(EVP_sha256(), text);
}

Deployment LoadOrCreateDeployment(const fs::path& dir, const std::string& paymentServer) {
    const fs::path file = dir / "settings.json";
    Deployment d;
    json j;
    if (fs::exists(file)) {
        std::ifstream in(file);
        j = json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            throw std::runtime_error(file.string() + ": not a JSON object");
        auto key = [&](const char* name) -> std::string {
            if (!j.contains(name) || !j[name].is_string() || !IsKey(j[name].get<std::string>()))
                throw std::runtime_error(file.string() + ": '" + name + "' must be 32 letters and digits");
            return j[name].get<std::string>();
        };
        d.salt = key("salt");
        d.moneyKey = key("money_key");
        d.paymentKey = key("payment_key");
        if (!j.contains("check_constant") || !j["check_constant"].is_number_unsigned() ||
            j["check_constant"].get<unsigned>() > 255)
            throw std::runtime_error(file.string() + ": 'check_constant' must be 0..255");
        d.checkConstant = static_cast<std::uint8_t>(j["check_constant"].get<unsigned>());
        if (!j.contains("token_mask") || !j["token_mask"].is_number_unsigned() ||
            j["token_mask"].get<std::uint64_t>() > 0xFFFFFFFFu)
            throw std::runtime_error(file.string() + ": 'token_mask' must be a 32-bit number");
        d.tokenMask = j["token_mask"].get<std::uint32_t>();
        if (j.contains("platform") && j["platform"].is_number_integer())
            d.platform = j["platform"].get<int>();
    } else {
        std::random_device rd;
        d.salt = RandomKey();
        d.moneyKey = RandomKey();
        d.paymentKey = RandomKey();
        // A constant of 0 would make every check byte 0; keep the high bit so it always matters.
        d.checkConstant = static_cast<std::uint8_t>(0x80 | (rd() & 0x7F));
        d.tokenMask = static_cast<std::uint32_t>(rd());
        // A new deployment acts as a phone with the stand-in host; one made before keeps its
        // platform and its host (or none).
        d.platform = kPhonePlatform;
        j = json::object();
        j["host"] = StandinHost(paymentServer + "/notify");
    }
    if (j.contains("host")) RefreshPayNotify(j["host"], paymentServer + "/notify");
    d.paymentServer = paymentServer;
    j["platform"] = d.platform;
    j["salt"] = d.salt;
    j["money_key"] = d.moneyKey;
    j["payment_key"] = d.paymentKey;
    j["check_constant"] = d.checkConstant;
    j["token_mask"] = d.tokenMask;
    j["payment_server"] = d.paymentServer;
    ReplaceFile(file, j.dump(2) + "\n");
    return d;
}

}  // namespace standin
