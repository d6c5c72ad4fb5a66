#include "platform/controller_bridge.h"

#include "platform/host/host_methods.h"
#include "platform/plugins.h"

namespace mj {

void ControllerBridge::Install() {
    static ControllerBridge bridge;
    net::ControllerServices::host = &bridge;
}

int ControllerBridge::LoginSp() {
    return Plugins::LoginSp;
}
void ControllerBridge::LoginWxSave(const std::string& userid, const std::string& pwd) {
    Plugins::LoginWxSave(userid, pwd);
}
void ControllerBridge::LoginWxDel() {
    Plugins::LoginWxDel();
}
std::string ControllerBridge::ThirdAccount() {
    return Plugins::ThirdAccount;
}
void ControllerBridge::ThirdSetAccount(const std::string& account) {
    Plugins::ThirdSetAccount(account);
}
void ControllerBridge::RemoveSplash() {
    HostMethods::RemoveSplash();
}

}  // namespace mj
