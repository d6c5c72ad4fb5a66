#pragma once
// The desktop's stand-in for the phone host. It answers every host method the client calls and
// reads its channel settings from the deployment's `host` setting, and it answers the way a phone
// would: a login asked of it comes back as a login code, an advert as watched, a share as done, a
// payment hand-over as the channel's custom text, a rating as given, a privilege as granted. Its
// answers reach the client as host calls between frames, addressed to the controller's object.
//
// It talks to nothing outside the machine: the codes it hands out are for the stand-in servers,
// and the only address it opens is one on the loopback interface.

#include <string>
#include <vector>

#include "engine/io/deployment.h"
#include "platform/host/host.h"

namespace mj {

class StandinHost : public Host {
  public:
    // The class the fixed bridge class names as the channel class.
    static constexpr std::string_view kChannelClass = "local.standin.Channel";
    // The object the answers go to (the controller).
    static constexpr std::string_view kClientObject = "MessageLogic";

    // channel: the values the host gives for its channel settings, by key; a key the phone knows
    // but the list leaves out gives that setting's default.
    explicit StandinHost(std::vector<eng::DeploymentChannelSetting> channel);

    bool HasClass(std::string_view className) override;
    HostReply CallStatic(std::string_view className, std::string_view method, std::span<const HostArg> args,
                         HostResult result) override;

    // One call the host received, for tests and the log.
    struct Received {
        std::string method;
        std::vector<HostArg> args;
    };
    [[nodiscard]] const std::vector<Received>& received() const { return received_; }
    [[nodiscard]] bool privileged() const { return privileged_; }

  private:
    [[nodiscard]] std::optional<std::string> Setting(std::string_view key) const;
    HostReply Utils(std::string_view method, std::span<const HostArg> args);
    HostReply Channel(std::string_view method, std::span<const HostArg> args);

    std::vector<eng::DeploymentChannelSetting> channel_;
    std::vector<Received> received_;
    int codes_ = 0;  // login codes handed out so far
    bool privileged_ = false;
};

}  // namespace mj
