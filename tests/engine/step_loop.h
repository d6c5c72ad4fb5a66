#pragma once
// Steps the frame loop until a condition holds, pausing on the wall clock after each frame so that
// what other threads and processes answer has time to come in.

#include <chrono>
#include <thread>

#include "engine/core/loop.h"

namespace eng::test {

// At most `frames` frames of the loop's own length; whether done() held at the end.
template <class F>
[[nodiscard]] bool StepUntil(F done, int frames, std::chrono::milliseconds pause) {
    for (int i = 0; i < frames && !done(); ++i) {
        Loop::Step();
        std::this_thread::sleep_for(pause);
    }
    return done();
}

}  // namespace eng::test
