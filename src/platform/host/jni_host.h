#pragma once
// The host in a Java virtual machine: the one the process already runs in (on a phone), else one
// it starts with the given class path. Classes are found by name on every call and released after
// it; texts cross as UTF-16, so any Unicode text goes both ways unchanged. Java code calls back
// into the client through the native method `mahjong.host.ClientCalls.post(object, method, text)`,
// from any thread. Built only where the build found JNI.

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace mj {

class JniHost {
  public:
    // The class whose native `post` the host installs, when the class path has it.
    static constexpr std::string_view kCallbackClass = "mahjong.host.ClientCalls";

    // The host, or null with the reason: no JNI in this build, or the machine would not start.
    // A machine once started stays for the rest of the process (Java allows only one).
    [[nodiscard]] static std::unique_ptr<Host> Start(const std::string& classPath, std::string* error);
};

}  // namespace mj
