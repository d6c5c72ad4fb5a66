#pragma once
// The phone host: the application the client runs inside on a phone, reached by static methods of
// named classes, and reaching the client by calling one-text methods of named objects.
//
// The interface is small on purpose: find a class, call one of its static methods, and hand a call
// back to the client (eng::HostCalls::Post, delivered on the main thread between frames). One
// implementation talks to a Java virtual machine; the other stands in for a phone on the desktop.
// Which one runs is the deployment's `host` setting; without it there is no host, every class is
// missing and every call gives its neutral result.
//
// Calls are made on the main thread. A host never throws into the client: a failure raised by the
// host comes back as a HostFault in the reply.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace eng {
struct DeploymentSettings;
}

namespace mj {

// One argument of a host call: a text, a 32-bit integer or a boolean.
using HostArg = std::variant<std::string, std::int32_t, bool>;

// What a method gives back.
enum class HostResult { Void, Bool, Int, String };

// A failure raised inside the host.
struct HostFault {
    std::string message;
    std::string stackTrace;
};

struct HostReply {
    bool classFound = false;          // false: nothing was called
    std::optional<HostFault> fault;   // the call failed inside the host
    bool boolValue = false;           // for HostResult::Bool
    std::int32_t intValue = 0;        // for HostResult::Int
    std::optional<std::string> text;  // for HostResult::String; none for a null text
    [[nodiscard]] bool ok() const { return classFound && !fault; }
};

class Host {
  public:
    virtual ~Host() = default;

    // Whether a class of that name ("com.example.Name", dots between parts) can be had now.
    [[nodiscard]] virtual bool HasClass(std::string_view className) = 0;
    // Calls a static method of the class with the arguments in order. A missing class gives a reply
    // with classFound false; a missing method or a failure inside it gives a fault.
    virtual HostReply CallStatic(std::string_view className, std::string_view method,
                                 std::span<const HostArg> args, HostResult result) = 0;

    // The host in use; null when there is none. Main thread.
    [[nodiscard]] static Host* Current();
    // Makes host the one in use (null: none), for the rest of the run or until replaced.
    static void Install(std::unique_ptr<Host> host);
    // The host the deployment's settings name: none without a `host` setting, "standin" for the
    // desktop stand-in, "jni" for a Java virtual machine (when this build has one). False with a
    // one-line error for another name or a host that cannot start; no host is installed then.
    static bool InstallFromSettings(const eng::DeploymentSettings& settings, std::string* error);
    // Hands a call to the client: object.method(text) on the main thread between frames.
    static void Deliver(std::string object, std::string method, std::string text);
};

}  // namespace mj
