#pragma once
// The controller's view of the phone host (net::HostBridge), answered by Plugins and the host
// methods. The client installs it once at start: ControllerBridge::Install().

#include "net/controller_services.h"

namespace mj {

class ControllerBridge final : public net::HostBridge {
  public:
    // Makes the bridge the controller's host for the rest of the run.
    static void Install();

    int LoginSp() override;
    void LoginWxSave(const std::string& userid, const std::string& pwd) override;
    void LoginWxDel() override;
    std::string ThirdAccount() override;
    void ThirdSetAccount(const std::string& account) override;
    void RemoveSplash() override;
};

}  // namespace mj
