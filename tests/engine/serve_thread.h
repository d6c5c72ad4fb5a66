#pragma once
// Runs a bound test web server on a thread of its own, and returns only once the server is in its
// accept loop: a stop that comes before that is lost, and joining the thread would then wait for
// ever (a test that never calls its server ends that quickly).

#include <httplib.h>

#include <chrono>
#include <thread>

namespace mj_test {

[[nodiscard]] inline std::thread ServeThread(httplib::Server& server) {
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread;
}

}  // namespace mj_test
