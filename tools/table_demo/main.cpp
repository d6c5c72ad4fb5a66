// Drives the table's objects through scripted states and writes a picture of each: the wall with
// the dice, a hand in full swing, a shown hand with covered triplets and the end-of-hand reveal.

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "scripted_table.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes pictures of scripted table states"};
    std::string outDir = ".";
    int width = 1280, height = 720;
    std::vector<std::string> only;
    app.add_option("--out-dir", outDir, "folder for the PNG files");
    app.add_option("--width", width);
    app.add_option("--height", height);
    // With no names given every state is drawn; a name that matches none of them draws nothing.
    app.add_option("--only", only, "states to draw: wall, midhand, shown, reveal, full");
    CLI11_PARSE(app, argc, argv);

    eng::DisplayOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.title = "table demo";
    if (!eng::Display::Open(options)) return 1;
    scripted::AddRoots();
    // A fixed seed makes the engine's random draws start from the same point in every run.
    eng::Random::Seed(7);

    // The name serves both as the --only choice and as part of the file name.
    const std::vector<std::pair<std::string, std::function<void(mj::TableObjects&)>>> states{
        {"wall", scripted::Wall},
        {"midhand", scripted::MidHand},
        {"shown", scripted::ShownHand},
        {"reveal", scripted::Reveal},
        {"full", scripted::Full}};
    bool ok = true;
    for (const auto& [name, script] : states) {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        // StartTable loads the scene again and resets the hand record, so a state doesn't build on
        // the one before it.
        auto t = scripted::StartTable();
        // Each script ends by running game time and rendering one frame, which is the frame
        // captured below.
        script(t);
        // With the defaults, the wall goes to ./table_wall_1280x720.png.
        const std::string file =
            outDir + "/table_" + name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        const auto stats = eng::Display::LastFrame();
        eng::Log::Info("table_demo: {} ({} draw calls, {} triangles)", file, stats.drawCalls,
                       stats.triangles);
        // Capture stands on the left of && so that it still runs after an earlier picture has
        // failed.
        ok = eng::Display::Capture(file) && ok;
    }
    // Pending tasks and tweens are dropped before the scene they may still act on.
    eng::TaskScheduler::Shutdown();
    eng::Tween::Clear();
    eng::SceneManager::Reset();
    eng::Display::Close();
    return ok ? 0 : 1;
}
