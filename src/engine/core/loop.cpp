/*
 * Runs one frame at a time in a fixed order: clock, queued scene loads, input hooks, fixed steps,
 * updates, tasks, timers, late updates, destroys, render hooks. Other systems join through AddHook
 * and leave by the id it returned. The hooks, the unspent fixed time and the last timings are
 * statics that outlive each Step.
 */
#include "engine/core/loop.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "engine/core/timers.h"

namespace eng {

namespace {
struct HookEntry {
    int id;
    Loop::Phase phase;
    Loop::Hook hook;
};
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
Loop::Times& LastStep() {
    static Loop::Times times;
    return times;
}
double& FixedDebt() {
    static double debt = 0;
    return debt;
}
void Run(Loop::Phase phase) {
    // With the copy, a hook removed during the pass still runs in it, and an added one waits for
    // the next pass.
    auto hooks = Hooks();  // a hook may add or remove hooks
    for (auto& h : hooks) {
        if (h.phase == phase) h.hook();
    }
}
}  // namespace

int Loop::AddHook(Phase phase, Hook hook) {
    static int next = 0;
    Hooks().push_back({++next, phase, std::move(hook)});
    return next;
}

void Loop::RemoveHook(int id) {
    std::erase_if(Hooks(), [id](const HookEntry& h) { return h.id == id; });
}

void Loop::ClearHooks() {
    Hooks().clear();
}

void Loop::Step(float dt) {
    // Three reads of a monotonic clock a frame: cheap enough to leave on for every build.
    using Wall = std::chrono::steady_clock;
    const auto start = Wall::now();
    Clock::Advance(dt);
    SceneManager::ProcessPending();
    Run(Phase::Input);
    FixedDebt() += dt;
    int steps = 0;
    // At 1/30 s a frame the steps go 1, 2, 2 and repeat: 0.033 leaves 0.013, 0.047 leaves 0.007,
    // 0.040 leaves none. The tolerance keeps rounding from delaying that last step.
    while (FixedDebt() >= kFixedStep - 1e-7 && steps < 10) {
        FixedDebt() -= kFixedStep;
        World::FixedUpdate();
        ++steps;
    }
    // A frame of 0.5 s owes 25 steps; 10 run and the rest is dropped, so the debt cannot pile up.
    if (steps == 10) FixedDebt() = 0;
    Run(Phase::BeforeUpdate);
    World::Update();
    TaskScheduler::Tick();
    Timers::Tick();
    Run(Phase::AfterUpdate);
    World::LateUpdate();
    World::FlushDestroyed();
    const auto updated = Wall::now();
    Run(Phase::Render);
    const auto end = Wall::now();
    LastStep() = {std::chrono::duration<double, std::milli>(updated - start).count(),
                  std::chrono::duration<double, std::milli>(end - updated).count()};
}

Loop::Times Loop::LastTimes() {
    return LastStep();
}

void Loop::Shutdown() {
    World::Quit();
}

}  // namespace eng
