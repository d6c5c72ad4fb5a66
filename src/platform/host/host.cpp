/*
 * Keeps the one host the client talks to and chooses it from the deployment settings. Settings
 * without a host clear the slot, a known name builds that host and installs it, and an error
 * leaves the slot as it was.
 */
#include "platform/host/host.h"

#include <utility>

#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/io/deployment.h"
#include "platform/host/jni_host.h"
#include "platform/host/standin_host.h"

namespace mj {

namespace {
std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}
}  // namespace

Host* Host::Current() {
    return Slot().get();
}

// Replacing the host destroys the previous one, so a pointer taken earlier from Current() must not
// be used afterwards.
void Host::Install(std::unique_ptr<Host> host) {
    Slot() = std::move(host);
}

bool Host::InstallFromSettings(const eng::DeploymentSettings& settings, std::string* error) {
    if (!settings.host) {
        Install(nullptr);
        return true;
    }
    const auto& chosen = *settings.host;
    if (chosen.name == "standin") {
        Install(std::make_unique<StandinHost>(chosen.channel));
        eng::Log::Info("Host.InstallFromSettings: the desktop stand-in answers as the phone host");
        return true;
    }
    if (chosen.name == "jni") {
        std::string classPath;
        // With several classpath entries the last one wins; with none the path stays empty.
        for (const auto& s : chosen.channel)
            if (s.key == "classpath") classPath = s.value;
        std::string why;
        auto host = JniHost::Start(classPath, &why);
        if (!host) {
            if (error) *error = "settings: host: " + why;
            return false;
        }
        Install(std::move(host));
        return true;
    }
    if (error) *error = "settings: host.name: not a known host (standin or jni)";
    return false;
}

void Host::Deliver(std::string object, std::string method, std::string text) {
    eng::HostCalls::Post(std::move(object), std::move(method), std::move(text));
}

}  // namespace mj
