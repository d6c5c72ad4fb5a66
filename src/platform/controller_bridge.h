#pragma once
// The controller's view of the phone host (net::HostBridge), answered by Plugins and the host
// methods: the calls around the sign-in, and the host's answers that the controller receives by
// name and hands on. The client installs it once at start: ControllerBridge::Install().

#include "net/controller_services.h"

namespace mj {

class ControllerBridge final : public net::HostBridge {
  public:
    // Makes the bridge the controller's host for the rest of the run, and the controller's host
    // methods callable by name.
    static void Install();

    int LoginSp() override;
    void LoginWxSave(const std::string& userid, const std::string& pwd) override;
    void LoginWxDel() override;
    std::string ThirdAccount() override;
    void ThirdSetAccount(const std::string& account) override;
    void RemoveSplash() override;

    void LoginWxCallback(const std::string& code) override;
    void ThirdLoginCallback(const std::string& code) override;
    void ThirdGetRoleInfo(const std::string& code) override;
    void ThirdGetAccount(const std::string& type) override;
    void ThirdPayT2G(const std::string& msg) override;
    void PlayAdCallback(const std::string& key) override;
    void PrivilegeCb(const std::string& msg) override;
};

}  // namespace mj
