// The full table (the wall standing, four kongs a seat, full discard rows, flowers, an effect and the
// own hand) drawn at 1280 x 720 off screen: each frame's time and draw calls, printed beside their
// limits. Each frame waits for the drawing to finish, so the time is all of it, not its queueing.

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../table_demo/scripted_table.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"

namespace {
constexpr double kFrameLimitMs = 33.0;
constexpr int kDrawCallLimit = 150;
constexpr int kFrames = 90;
}  // namespace

int main() {
    eng::DisplayOptions options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = true;
    if (!eng::Display::Open(options)) return 1;
    scripted::AddRoots();
    eng::Random::Seed(7);
    auto table = scripted::StartTable();
    scripted::Full(table);

    std::vector<double> ms;
    int maxCalls = 0, triangles = 0;
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        eng::Loop::Step();
        eng::Display::Render();
        glFinish();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        maxCalls = std::max(maxCalls, eng::Display::LastFrame().drawCalls);
        triangles = std::max(triangles, eng::Display::LastFrame().triangles);
    }
    std::sort(ms.begin(), ms.end());
    const double p50 = ms[ms.size() / 2], p99 = ms[ms.size() * 99 / 100];
    std::printf("table frame 1280x720  p50 %6.2f ms  p99 %6.2f ms   limit %4.1f ms   %s\n", p50, p99,
                kFrameLimitMs, p99 <= kFrameLimitMs ? "ok" : "OVER");
    std::printf("table draw calls      %6d                       limit %4d      %s\n", maxCalls,
                kDrawCallLimit, maxCalls <= kDrawCallLimit ? "ok" : "OVER");
    std::printf("table triangles       %6d\n", triangles);
    eng::TaskScheduler::Shutdown();
    eng::Tween::Clear();
    eng::SceneManager::Reset();
    eng::Display::Close();
    return p99 <= kFrameLimitMs && maxCalls <= kDrawCallLimit ? 0 : 2;
}
