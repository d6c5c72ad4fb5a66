#pragma once
// The frame loop: 30 frames a second, fixed steps of 1/50 s, and hooks for the systems that the
// core does not know (input, widgets, drawing).

#include <functional>

namespace eng {

class Loop {
  public:
    static constexpr float kFrameSeconds = 1.0f / 30.0f;
    static constexpr float kFixedStep = 0.02f;

    enum class Phase {
        Input,  // before anything: window events, pointer dispatch
        BeforeUpdate,
        AfterUpdate,  // after tasks and timers, before LateUpdate
        Render,       // after LateUpdate and destroys
    };
    using Hook = std::function<void()>;
    static int AddHook(Phase phase, Hook hook);
    static void RemoveHook(int id);

    // Runs one frame that advances game time by dt seconds.
    static void Step(float dt = kFrameSeconds);
    // Asks the loop to end after this frame.
    static void RequestQuit() { quit_ = true; }
    [[nodiscard]] static bool QuitRequested() { return quit_; }
    // Runs OnApplicationQuit everywhere.
    static void Shutdown();
    static void ClearHooks();

    // How long the last Step took on the wall clock, in milliseconds: `update` is everything up to
    // the render hooks (input, fixed steps, updates, tasks, timers, late updates, destroys),
    // `render` the render hooks themselves. Zero before the first Step.
    struct Times {
        double updateMs = 0;
        double renderMs = 0;
    };
    [[nodiscard]] static Times LastTimes();

  private:
    static inline bool quit_ = false;
};

}  // namespace eng
