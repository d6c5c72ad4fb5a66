#pragma once
// Calls from the phone host by name: the host names an object (after its class) and a method and
// passes one text. Calls are queued from any thread and delivered on the main thread between
// frames; nothing is answered to the caller. A call to an unknown object or method is logged and
// ignored.

#include <functional>
#include <string>
#include <string_view>

namespace eng {

class HostCalls {
  public:
    using Method = std::function<void(const std::string&)>;
    // Makes object.method callable; a later registration under the same names replaces it.
    static void Register(std::string object, std::string method, Method fn);
    static void Unregister(std::string_view object);
    // Queues a call; safe from any thread.
    static void Post(std::string object, std::string method, std::string text);
    // Delivers queued calls now; the loop calls this between frames. Returns how many ran.
    static int Deliver();
    // Installs the delivery in the loop (once).
    static void Init();
};

}  // namespace eng
