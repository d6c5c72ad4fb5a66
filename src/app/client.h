#pragma once
// The client program: engine set-up, the deployment settings, the scenes, and one frame.
//
// `mahjong`, the script driver and the gallery all start the client through this, so that a
// script drives exactly what a player runs.

#include <string>

#include "engine/io/deployment.h"

namespace CLI {
class App;
}

struct ClientOptions {
    std::string dataDir;       // empty: the user's data folder
    std::string settingsFile;  // the deployment's settings, required
    int width = 1280, height = 720;
    bool offscreen = false;
};

// Adds --data, --settings and --size to a command line.
void AddClientOptions(CLI::App& app, ClientOptions& options);

class Client {
  public:
    static constexpr const char* kFirstScene = "Splash";

    // Sets up the engine and starts the first scene. False with a one-line reason when the
    // client cannot start (bad settings, no display at all).
    [[nodiscard]] static bool Start(const ClientOptions& options, std::string* error);
    enum class Drawing {
        None,         // game time only, as a script runs between pictures
        WhenChanged,  // as the player sees it: drawn and shown only when something visible changed
        Always,       // drawn whatever changed, for pictures and measurements
    };
    // Runs one frame of 1/30 s game time, then draws it as asked.
    static void Frame(Drawing drawing);
    // Pumps window events; false once the user closed the window.
    [[nodiscard]] static bool PumpEvents();
    static void Stop();
    [[nodiscard]] static const eng::DeploymentSettings& Deployment();
};
