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

// A test web server on a free loopback port, serving on a thread of its own from Start until Stop
// or its end. Handlers are added before Start, or after it while nothing can ask yet.
class LoopbackServer : public httplib::Server {
  public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { Stop(); }

    // Binds a free port of 127.0.0.1 and serves it; the port, or -1 when none could be bound.
    int Start() {
        const int port = bind_to_any_port("127.0.0.1");
        if (port > 0) thread_ = ServeThread(*this);
        return port;
    }
    void Stop() {
        if (!thread_.joinable()) return;
        stop();
        thread_.join();
    }

  private:
    std::thread thread_;
};

}  // namespace mj_test
