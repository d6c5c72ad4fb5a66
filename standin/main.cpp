// standin: local substitutes for the game's outside servers, on loopback only.

#include <fmt/core.h>
#include <CLI/CLI.hpp>
#include <asio.hpp>
#include <csignal>
#include <cstdio>
#include <exception>

#include "house.h"

#ifndef STANDIN_CONFIG_DIR
// Defined only when the build has not set it. The path is relative, so it is looked up from the
// working directory.
#define STANDIN_CONFIG_DIR "standin/config"
#endif
#ifndef STANDIN_ICON_DIR
#define STANDIN_ICON_DIR ""
#endif
#ifndef STANDIN_CLIENT_SHOP
#define STANDIN_CLIENT_SHOP ""
#endif

namespace {

// Returns the exit code: 0 after a stop by signal, 1 when serving throws, and the parser's own
// code for a bad command line or a request for help.
int Run(int argc, char** argv) {
    standin::Options o;
    // The defaults go in before the options are bound, because parsing overwrites only the fields
    // whose option is given.
    o.configDir = STANDIN_CONFIG_DIR;
    o.clientShop = STANDIN_CLIENT_SHOP;
    o.iconDir = STANDIN_ICON_DIR;
    // Seed and refusal code are parsed into locals and copied only when their option was present,
    // so an explicit --seed 0 differs from no seed at all.
    std::uint32_t seed = 0;
    int refuse = 0;

    CLI::App app("Local stand-in for the login, game and configuration servers");
    app.add_option("--dir", o.dir, "Folder for settings, accounts and the client's data folder")->required();
    app.add_option("--address", o.address, "Loopback address to serve on");
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the house's chance");
    app.add_option("--speed", o.speed, "Game time runs this many times faster");
    app.add_option("--config", o.configDir, "Folder of the configuration files to serve");
    app.add_option("--game-port", o.gamePort, "Port of the game server");
    app.add_option("--http-port", o.httpPort, "Port of the configuration and admin server");
    auto* refuseOpt = app.add_option("--refuse-login", refuse, "Refuse every login with this code");
    app.add_option("--refuse-text", o.control.refuseText, "Text of the refusal");
    app.add_option("--delay-ms", o.control.delayMs, "Hold every reply back this long");
    app.add_option("--drop-after", o.control.dropAfter, "Cut a connection after this many frames");
    app.add_option("--drop-server", o.control.dropServer, "Which connections to cut: login, game or any")
        ->check(CLI::IsMember({"login", "game", "any"}));
    // This macro returns from Run itself on a parse error or --help, so nothing below it runs
    // then.
    CLI11_PARSE(app, argc, argv);
    if (*seedOpt) o.seed = seed;
    if (*refuseOpt) o.control.refuseLogin = refuse;

    try {
        // Declared first and therefore destroyed last: the house and the signal set both refer to
        // it.
        asio::io_context io;
        standin::House house(io, std::move(o));
        asio::signal_set signals(io, SIGINT, SIGTERM);
        // Stopping the context makes io.run() return, and Run then ends with 0.
        signals.async_wait([&](asio::error_code, int) { io.stop(); });
        house.Listen();
        io.run();
    } catch (const std::exception& e) {
        fmt::print(stderr, "standin: {}\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Run's inner handler covers serving only. This one catches what setting up the options
    // throws, and anything thrown that is not a std::exception.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "standin: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "standin: an unknown failure\n");
    }
    return 1;
}
