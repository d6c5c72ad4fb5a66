/*
 * Queues named calls from any thread and runs them on the main thread, where the loop's input
 * phase calls Deliver. Post touches just the locked queue; the method table has no lock, so
 * registering belongs on the main thread.
 */
#include "engine/core/host_calls.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/loop.h"

namespace eng {

namespace {
struct Call {
    std::string object, method, text;
};
struct Registry {
    std::map<std::pair<std::string, std::string>, HostCalls::Method, std::less<>> methods;
    std::mutex mutex;  // guards queue only; methods are main-thread
    std::vector<Call> queue;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

void HostCalls::Register(std::string object, std::string method, Method fn) {
    R().methods[{std::move(object), std::move(method)}] = std::move(fn);
}

void HostCalls::Unregister(std::string_view object) {
    std::erase_if(R().methods, [&](const auto& e) { return e.first.first == object; });
}

void HostCalls::Post(std::string object, std::string method, std::string text) {
    std::lock_guard lock(R().mutex);
    R().queue.push_back({std::move(object), std::move(method), std::move(text)});
}

int HostCalls::Deliver() {
    std::vector<Call> calls;
    {
        std::lock_guard lock(R().mutex);
        // Taking the whole queue frees the lock before any method runs. A method may therefore
        // Post without deadlock, and its call waits for the next Deliver.
        calls.swap(R().queue);
    }
    int ran = 0;
    for (auto& c : calls) {
        auto it = R().methods.find(std::make_pair(c.object, c.method));
        if (it == R().methods.end()) {
            Log::Warning("HostCalls.Deliver: no method {}.{}; call ignored", c.object, c.method);
            continue;
        }
        auto fn = it->second;  // the method may register or unregister
        fn(c.text);
        ++ran;
    }
    return ran;
}

void HostCalls::Init() {
    // A second hook would survive for the rest of the run, so repeated calls do nothing.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Loop::AddHook(Loop::Phase::Input, [] { Deliver(); });
}

}  // namespace eng
