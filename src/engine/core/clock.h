#pragma once
// The frame clock and the random source.
//
// Game code reads time and chance only through these, so that a test or the driver can run time
// faster than the wall clock and seed every random choice.

#include <cstdint>
#include <random>

namespace eng {

class Clock {
  public:
    // Seconds of game time since start, advanced once per frame.
    [[nodiscard]] static double Now() { return now_; }
    // Game time of the current frame's step, in seconds.
    [[nodiscard]] static float Delta() { return delta_; }
    [[nodiscard]] static std::uint64_t Frame() { return frame_; }
    // Seconds of wall time since the process started; not under a test's control.
    [[nodiscard]] static double RealSinceStart();
    // Milliseconds since the Unix epoch, on the wall clock shifted by the test offset.
    [[nodiscard]] static std::int64_t UnixMillis();

    // Moves game time on by dt seconds and counts a frame. The loop calls this; tests may too.
    static void Advance(float dt);
    // Starts game time again at zero.
    static void Reset();
    // Shifts the wall clock that UnixMillis reports, for tests of dates and deadlines.
    static void SetUnixOffsetMillis(std::int64_t offset) { unixOffset_ = offset; }

  private:
    static inline double now_ = 0;
    static inline float delta_ = 0;
    static inline std::uint64_t frame_ = 0;
    static inline std::int64_t unixOffset_ = 0;
};

class Random {
  public:
    static void Seed(std::uint64_t seed) { engine().seed(seed); }
    // An integer in [min, maxExclusive); min when the range is empty.
    [[nodiscard]] static int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine());
    }
    // A float in [min, max].
    [[nodiscard]] static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(engine());
    }
    [[nodiscard]] static std::mt19937_64& engine();
};

}  // namespace eng
