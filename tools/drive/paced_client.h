#pragma once
// The real client run one frame at a time at a chosen speed, and touches and keys sent to it as a
// player's finger would: what the script driver and the monkey share. Main thread only, after
// Client::Start.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/client.h"
#include "engine/core/input.h"
#include "engine/core/loop.h"

namespace paced {

using Clock = std::chrono::steady_clock;

// A touch is held this many frames, and let go for as many, so that a button sees it pressed.
constexpr int kTapHoldFrames = 2;

class PacedClient {
  public:
    virtual ~PacedClient() = default;

    double speed = 1.0;  // game time runs this many times faster than the wall clock
    // How the frames between pictures are drawn: not at all for a script, as the program draws
    // them when watched in a window.
    Client::Drawing drawing = Client::Drawing::None;
    Clock::time_point nextFrame = Clock::now();

    // Runs one frame of game time, paced to the wall clock at the chosen speed.
    void Frame() {
        (void)Client::PumpEvents();
        const auto t0 = Clock::now();
        Client::Frame(drawing);
        Framed(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        nextFrame += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(eng::Loop::kFrameSeconds / speed));
        const auto now = Clock::now();
        if (nextFrame > now) {
            std::this_thread::sleep_until(nextFrame);
        } else {
            nextFrame = now;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    [[nodiscard]] static int FramesFor(double seconds) {
        return std::max(0, static_cast<int>(std::lround(seconds / eng::Loop::kFrameSeconds)));
    }

    void Press(float x, float y) {
        eng::Input::Push({.type = eng::InputEvent::Type::PointerMove, .x = x, .y = y});
        eng::Input::Push({.type = eng::InputEvent::Type::PointerDown, .x = x, .y = y, .down = true});
        Frames(kTapHoldFrames);
        eng::Input::Push({.type = eng::InputEvent::Type::PointerUp, .x = x, .y = y});
        Frames(kTapHoldFrames);
    }
    // A finger presses at (x1, y1) and slides to (x2, y2) over a few frames; it stays down there
    // until Release, so that what the slide left raised can be looked at.
    void Drag(float x1, float y1, float x2, float y2) {
        (void)Release();
        eng::Input::Push(
            {.type = eng::InputEvent::Type::PointerDown, .pointer = kFinger, .x = x1, .y = y1, .down = true});
        Frames(kTapHoldFrames);
        for (int i = 1; i <= kSlideFrames; ++i) {
            const float t = static_cast<float>(i) / kSlideFrames;
            eng::Input::Push({.type = eng::InputEvent::Type::PointerMove,
                              .pointer = kFinger,
                              .x = x1 + (x2 - x1) * t,
                              .y = y1 + (y2 - y1) * t});
            Frame();
        }
        heldX_ = x2;
        heldY_ = y2;
        holding_ = true;
    }
    // Lifts the finger Drag left down; false when none is.
    bool Release() {
        if (!holding_) return false;
        holding_ = false;
        eng::Input::Push(
            {.type = eng::InputEvent::Type::PointerUp, .pointer = kFinger, .x = heldX_, .y = heldY_});
        Frames(kTapHoldFrames);
        return true;
    }
    void Back() {
        eng::Input::Push(
            {.type = eng::InputEvent::Type::Key, .key = eng::InputEvent::KeyCode::Back, .down = true});
        Frames(kTapHoldFrames);
    }

  private:
    static constexpr int kFinger = 1;  // a touch, as on a phone, not the mouse
    static constexpr int kSlideFrames = 8;
    float heldX_ = 0, heldY_ = 0;
    bool holding_ = false;

  protected:
    // Told after each frame how long the client's own frame took on the wall clock.
    virtual void Framed(double /*ms*/) {}
};

// The command line both programs share: the client's own options, off screen by default, and
// --speed.
inline void AddOptions(CLI::App& app, ClientOptions& options, double& speed) {
    options.offscreen = true;
    AddClientOptions(app, options);
    app.add_option("--speed", speed, "game time runs this many times faster than the wall clock")
        ->check(CLI::Range(0.01, 1000.0));
}

// Starts the client; false, with the reason on standard error under the program's name, when it
// cannot.
[[nodiscard]] inline bool Start(const ClientOptions& options, const char* program) {
    std::string error;
    if (Client::Start(options, &error)) return true;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
}

}  // namespace paced
