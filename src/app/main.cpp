// mahjong: the client. Runs 30 frames a second until the window closes, drawing those that show
// something new.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "app/client.h"
#include "engine/core/loop.h"

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"欢乐三人麻将: the client"};
    ClientOptions options;
    AddClientOptions(app, options);
    CLI11_PARSE(app, argc, argv);

    std::string error;
    if (!Client::Start(options, &error)) {
        std::fprintf(stderr, "mahjong: %s\n", error.c_str());
        return 1;
    }
    using clock = std::chrono::steady_clock;
    const auto frame =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(eng::Loop::kFrameSeconds));
    auto next = clock::now();
    while (Client::PumpEvents() && !eng::Loop::QuitRequested()) {
        Client::Frame(Client::Drawing::WhenChanged);
        next += frame;
        const auto now = clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else if (now - next > frame * 5) {
            next = now;  // after a stall, do not race to catch up
        }
    }
    Client::Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing should escape the frame loop; if something does, say what before leaving.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mahjong: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "mahjong: an unknown failure\n");
    }
    return 1;
}
