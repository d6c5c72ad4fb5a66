#pragma once
// What every fuzz program sets up once: a quiet log (lines are still formatted, so a faulty format
// is still reached, but nothing is written) and a data folder of its own that it removes on exit.

#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "engine/io/data_dir.h"

namespace fuzz {

inline void QuietLog() {
    spdlog::set_level(spdlog::level::off);
}

// A fresh data folder for this process, removed when it exits.
inline const std::filesystem::path& DataFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("mj-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        eng::DataDir::Set(d);
        std::atexit([] { std::filesystem::remove_all(DataFolder()); });
        return d;
    }();
    return dir;
}

// Replaces a file below the data folder with bytes.
inline void WriteData(std::string_view name, std::string_view bytes) {
    const auto path = DataFolder() / std::filesystem::path(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
