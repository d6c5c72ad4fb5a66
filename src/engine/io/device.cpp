#include "engine/io/device.h"

#include <openssl/rand.h>

#include <ctime>
#include <optional>
#include <random>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"

namespace eng {

namespace {
constexpr std::string_view kIdFile = "device.id";
constexpr std::size_t kIdBytes = 16;

std::optional<std::string>& Cached() {
    static std::optional<std::string> id;
    return id;
}

bool IsId(std::string_view text) {
    if (text.size() != kIdBytes * 2) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string NewId() {
    unsigned char bytes[kIdBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        // The system's random source is missing: fall back to a weaker one rather than no id.
        std::random_device rd;
        for (auto& b : bytes) b = static_cast<unsigned char>(rd());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 15]);
    }
    return id;
}
}  // namespace

std::string Device::Id() {
    auto& cached = Cached();
    if (cached) return *cached;
    const auto path = DataDir::Get() / kIdFile;
    if (auto text = ReadFile(path)) {
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        if (IsId(*text)) return *(cached = *text);
        Log::Warning("Device.Id: {} does not hold an id; making a new one", path.string());
    }
    cached = NewId();
    if (!ReplaceFile(path, *cached + "\n", true)) {
        Log::Warning("Device.Id: the id could not be kept and holds for this run only");
    }
    return *cached;
}

int Device::TimeZoneOffsetSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

void Device::Reset() {
    Cached().reset();
}

}  // namespace eng
