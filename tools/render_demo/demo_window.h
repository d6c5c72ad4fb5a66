#pragma once
// The window of the engine's demo programs: the command line they share (where the picture goes,
// how many frames come before it, the size, off screen or not), opening the display, drawing the
// frames, and writing the last one as a PNG. Main thread only.

#include <CLI/CLI.hpp>

#include <string>

#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"

namespace demo {

struct Window {
    std::string out;
    int frames = 0;
    bool offscreen = false;
    int width = 1280, height = 720;

    void AddOptions(CLI::App& app) {
        app.add_option("--out", out, "the PNG to write");
        app.add_option("--frames", frames, "frames to draw before the picture");
        app.add_option("--width", width);
        app.add_option("--height", height);
        app.add_flag("--offscreen", offscreen, "draw off screen even with a display");
    }

    // False when no display, on screen or off, could be opened.
    [[nodiscard]] bool Open(const char* title, bool resizable = true) const {
        eng::DisplayOptions options;
        options.title = title;
        options.width = width;
        options.height = height;
        options.offscreen = offscreen;
        options.resizable = resizable;
        return eng::Display::Open(options);
    }

    // One frame: game time, drawing, and showing it.
    static void Frame() {
        eng::Loop::Step();
        eng::Display::Render();
        eng::Display::Present();
    }
    // The frames before the picture; fewer when the window is closed.
    void DrawFrames() const {
        for (int i = 0; i < frames && eng::Display::PumpEvents(); ++i) Frame();
    }

    // Writes the last frame, then unloads the scene and closes the display; whether the picture
    // was written.
    [[nodiscard]] bool Finish() const {
        const bool ok = eng::Display::Capture(out);
        eng::SceneManager::Reset();
        eng::Display::Close();
        return ok;
    }
};

}  // namespace demo
