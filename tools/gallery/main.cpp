// gallery DIR: writes DIR/<form>.png for every form, filled with realistic data.

#include <GLES3/gl3.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/client.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "tools/gallery/gallery.h"

std::vector<GalleryEntry>& GalleryEntries() {
    static std::vector<GalleryEntry> entries;
    return entries;
}

std::vector<std::function<void()>>& GalleryPreparations() {
    static std::vector<std::function<void()>> preparations;
    return preparations;
}

namespace {

constexpr float kStartSeconds = 6.0f;

// A deployment of its own, so that the gallery needs no servers and no settings file.
std::filesystem::path WriteSettings(const std::filesystem::path& dir) {
    const auto file = dir / "settings.json";
    std::ofstream out(file);
    out << R"({"platform": 11, "salt": "GalleryGalleryGalleryGallery0001", "money_key": "GalleryGalleryGalleryGallery0002",
               "payment_key": "GalleryGalleryGalleryGallery0003", "check_constant": 90, "token_mask": 1234567,
               "payment_server": "http://127.0.0.1:9/"})";
    return file;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gallery: a picture of every form"};
    std::string dir;
    std::string only;
    int width = 1280, height = 720;
    app.add_option("DIR", dir, "where the pictures go")->required();
    app.add_option("--only", only, "draw only the entry of this name");
    app.add_option("--width", width);
    app.add_option("--height", height);
    bool times = false;
    app.add_flag("--times", times,
                 "print how long each entry took to open: its showing and its first frame, drawn");
    CLI11_PARSE(app, argc, argv);

    std::filesystem::create_directories(dir);
    const auto work =
        std::filesystem::temp_directory_path() / ("mahjong-gallery-" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "data");
    ClientOptions options;
    options.settingsFile = WriteSettings(work).string();
    options.dataDir = (work / "data").string();
    options.width = width;
    options.height = height;
    options.offscreen = true;
    std::string error;
    if (!Client::Start(options, &error)) {
        std::fprintf(stderr, "gallery: %s\n", error.c_str());
        return 1;
    }
    // The client's start-up (splash, the configuration check and the login choice it leads to) runs
    // on its own clock; let it come to rest first, or its forms would pop up over the first entries.
    const int startFrames = static_cast<int>(kStartSeconds / eng::Loop::kFrameSeconds);
    for (int i = 0; i < startFrames; ++i) Client::Frame(Client::Drawing::None);
    // A player sees the start-up drawn, frame by frame; draw its last frame too, so that the first
    // entry is not charged with the display's own first frame and the pictures loaded before it.
    for (const auto& prepare : GalleryPreparations()) prepare();
    Client::Frame(Client::Drawing::Always);
    glFinish();
    int written = 0, failed = 0;
    for (const auto& entry : GalleryEntries()) {
        if (!only.empty() && entry.name != only) continue;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        entry.show();
        int frames = static_cast<int>(entry.settleSeconds / eng::Loop::kFrameSeconds) + 1;
        if (times) {
            Client::Frame(Client::Drawing::Always);
            glFinish();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            // The processor time of every thread, the renderer's too: on a busy machine the wall
            // clock also counts the waiting for a turn.
            std::printf("open %s %.2f ms cpu %.2f ms\n", entry.name.c_str(), took.count(),
                        ProcessCpuMs() - cpuStart);
            --frames;
        }
        for (int i = 0; i < frames; ++i) Client::Frame(Client::Drawing::None);
        Client::Frame(Client::Drawing::Always);
        const auto file = std::filesystem::path(dir) / (entry.name + ".png");
        if (eng::Display::Capture(file.string())) {
            std::printf("%s\n", file.c_str());
            ++written;
        } else {
            std::fprintf(stderr, "gallery: could not write %s\n", file.c_str());
            ++failed;
        }
    }
    Client::Stop();
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::printf("%d pictures written, %d failed\n", written, failed);
    return failed == 0 ? 0 : 1;
}
