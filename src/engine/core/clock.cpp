/*
 * Moves game time by explicit steps, reads the machine's clocks for real time, and holds the one
 * random generator.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace eng {

namespace {
const auto kProcessStart = std::chrono::steady_clock::now();
}

double Clock::RealSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

std::int64_t Clock::UnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + unixOffset_;
}

void Clock::Advance(float dt) {
    delta_ = dt;
    now_ += dt;
    ++frame_;
}

void Clock::Reset() {
    now_ = 0;
    delta_ = 0;
    frame_ = 0;
}

std::mt19937_64& Random::engine() {
    // Seeded from the system on first use, so runs differ unless Seed is called.
    static std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

}  // namespace eng
