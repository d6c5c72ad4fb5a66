#pragma once
// The keys and constants that the stand-in shares with a client, kept in DIR/settings.json in the
// client's own settings format. Made at random on first use and read back on every later start, so
// that a client set up once keeps working across restarts.

#include <cstdint>
#include <filesystem>
#include <string>

namespace standin {

// The platform a deployment made now acts as: a phone, with the stand-in as its host.
inline constexpr int kPhonePlatform = 11;

struct Deployment {
    int platform = 2;  // a desktop player: what a deployment without a platform setting acts as
    std::string salt;
    std::string moneyKey;
    std::string paymentKey;
    std::uint8_t checkConstant = 0;
    std::uint32_t tokenMask = 0;
    std::string paymentServer;
};

// Reads DIR/settings.json, or makes and writes one when it is absent; a new one acts as a phone
// (kPhonePlatform) whose host is the stand-in host, with channel settings that switch its features
// on. The payment address is rewritten to paymentServer on every start, since it follows the
// stand-in's address, and so is the stand-in host's payment report address (paymentServer +
// "/notify"). Throws
// std::runtime_error naming the file and the key when the file exists but cannot be used.
[[nodiscard]] Deployment LoadOrCreateDeployment(const std::filesystem::path& dir,
                                                const std::string& paymentServer);

// 32 letters and digits from the system's random source.
[[nodiscard]] std::string RandomKey();

// Replaces a file's content through a temporary file and a rename, so that a crash leaves either
// the old or the new content; ownerOnly makes it readable by its owner alone. Throws
// std::runtime_error on failure.
void ReplaceFile(const std::filesystem::path& path, const std::string& content, bool ownerOnly = false);

// Lower-case hex digests, used for password checks.
[[nodiscard]] std::string Md5Hex(const std::string& text);
[[nodiscard]] std::string Sha256Hex(const std::string& text);

}  // namespace standin
