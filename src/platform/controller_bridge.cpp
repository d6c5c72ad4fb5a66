/*
 * Passes the controller's host calls straight on to Plugins, apart from the splash removal, which
 * goes to HostMethods. The object holds no state of its own: getters read the Plugins values
 * afresh on each call, and callbacks hand over their text unchanged, so whatever checks or parses
 * that text sits behind these calls.
 */
#include "platform/controller_bridge.h"

#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "platform/plugins.h"

namespace mj {

// The function-local static is built on the first call and lasts until the process exits, so the
// raw pointer stored in ControllerServices stays valid. A second call stores the same pointer
// again.
void ControllerBridge::Install() {
    static ControllerBridge bridge;
    net::ControllerServices::host = &bridge;
    net::MessageLogic::RegisterHostMethods();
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

void ControllerBridge::LoginWxCallback(const std::string& code) {
    Plugins::LoginWxCallback(code);
}
void ControllerBridge::ThirdLoginCallback(const std::string& code) {
    Plugins::ThirdLoginCallback(code);
}
void ControllerBridge::ThirdGetRoleInfo(const std::string& code) {
    Plugins::ThirdGetRoleInfo(code);
}
void ControllerBridge::ThirdGetAccount(const std::string& type) {
    Plugins::ThirdGetAccount(type);
}
void ControllerBridge::ThirdPayT2G(const std::string& msg) {
    Plugins::ThirdPayT2G(msg);
}
void ControllerBridge::PlayAdCallback(const std::string& key) {
    Plugins::PlayAdCallback(key);
}
void ControllerBridge::PrivilegeCb(const std::string& msg) {
    Plugins::PrivilegeCb(msg);
}

}  // namespace mj
