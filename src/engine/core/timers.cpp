/*
 * Keeps named timers in one list that Tick walks by index. Stop only marks an entry dead and Tick
 * erases the dead ones after its walk, so handlers can start and stop timers while the walk goes
 * on.
 */
#include "engine/core/timers.h"

#include <algorithm>
#include <vector>

#include "engine/core/clock.h"

namespace eng {

namespace {
struct Timer {
    std::string name;
    float interval;
    double due;
    std::function<void()> fn;
    bool repeat;
    bool alive;
};
std::vector<Timer>& All() {
    static std::vector<Timer> timers;
    return timers;
}
}  // namespace

void Timers::Start(std::string name, float interval, std::function<void()> fn, bool repeat) {
    Stop(name);
    All().push_back({std::move(name), interval, Clock::Now() + interval, std::move(fn), repeat, true});
}

void Timers::Stop(std::string_view name) {
    for (auto& t : All()) {
        if (t.alive && t.name == name) t.alive = false;
    }
}

bool Timers::Running(std::string_view name) {
    return std::any_of(All().begin(), All().end(), [&](const Timer& t) { return t.alive && t.name == name; });
}

void Timers::Tick() {
    auto& all = All();
    const std::size_t n = all.size();
    // Timers added by a handler lie beyond n and wait for a later Tick; one stopped by an earlier
    // handler is skipped.
    for (std::size_t i = 0; i < n; ++i) {
        if (!all[i].alive || Clock::Now() + 1e-6 < all[i].due) continue;
        if (all[i].repeat) {
            all[i].due += all[i].interval;
            // Missed rounds are dropped. With interval 1 and due 5, a tick at 5.2 sets due to 6
            // and keeps the rhythm; a tick at 7.5 fires once and sets due to 8.5.
            if (all[i].due < Clock::Now()) all[i].due = Clock::Now() + all[i].interval;
        } else {
            all[i].alive = false;
        }
        auto fn = all[i].fn;  // the handler may start or stop timers
        fn();
    }
    std::erase_if(all, [](const Timer& t) { return !t.alive; });
}

void Timers::Clear() {
    All().clear();
}

}  // namespace eng
