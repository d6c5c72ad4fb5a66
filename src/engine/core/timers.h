#pragma once
// Named repeating timers on the game clock. Starting a timer under a name already in use replaces it.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Timers {
  public:
    // Calls fn every interval seconds of game time, the first time one interval from now;
    // with repeat false, once.
    static void Start(std::string name, float interval, std::function<void()> fn, bool repeat = true);
    static void Stop(std::string_view name);
    [[nodiscard]] static bool Running(std::string_view name);
    // Fires what is due; called once per frame by the loop. A timer runs at most once a frame.
    static void Tick();
    static void Clear();
};

}  // namespace eng
