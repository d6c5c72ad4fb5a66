#pragma once
// What this floor needs from the floors above it: the login, the tip box, the signed web API, the
// pay form, the advert and privilege managers, the update form and the start-up sequence. The
// client wires each at start; a hook left empty makes its use do nothing (and is logged once), so
// the floor runs and is tested without any screen.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/wiring.h"

namespace eng {
class Component;
}

namespace mj {

// The fields of a signed web API request, in order.
using ApiFields = std::vector<std::pair<std::string, std::string>>;
// The signed web API's answer: status (0 success, anything else a failure), message, reply text.
using ApiCallback = std::function<void(int status, const std::string& msg, const std::string& text)>;

struct PlatformServices {
    // Signs in with an account name and password (the controller's Login_server).
    std::function<void(const std::string& user, const std::string& password)> login;
    // Shows a text in the busy tip box for some seconds.
    std::function<void(const std::string& text, float seconds)> showTip;
    // A signed web API request (com, task, fields); the answer comes once, on the main thread.
    std::function<void(const std::string& com, const std::string& task, const ApiFields& fields,
                       ApiCallback answer)>
        signedApi;
    // The pay form's order for a payment handed over by the host.
    std::function<void(const std::string& custom)> doPay;
    std::function<void()> adGetConf;
    std::function<void(const std::string& key)> adGetBonus;
    std::function<void()> privilegeInit;
    std::function<void()> privilegeGranted;
    // The update form: type 1 update only, 2 update or cancel; answer(0) when update is chosen.
    std::function<void(int type, const std::string& desc, std::function<void(int)> answer)> showUpdate;
    // Start-up goes on to the configuration sync.
    std::function<void()> continueStartup;
    // The object whose tasks outlive scene loads (the controller); null: this floor's own.
    std::function<eng::Component*()> taskOwner;

    // The services in use; empty hooks until the client sets them.
    [[nodiscard]] static PlatformServices& Get();
    // The object that runs tasks that outlive a scene: the taskOwner hook's, else the controller's,
    // else a persistent object of this floor, made on first use.
    [[nodiscard]] static eng::Component* TaskOwner();
};

MJ_WIRING_OF(PlatformServices, login, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, showTip, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, signedApi, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, doPay, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, adGetConf, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, adGetBonus, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, privilegeInit, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, privilegeGranted, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, showUpdate, eng::Need::Always);
MJ_WIRING_OF(PlatformServices, continueStartup, eng::Need::Always);
// Optional: without it the controller runs these tasks, which is what the program wants.
MJ_WIRING_OF(PlatformServices, taskOwner, eng::Need::Optional);

}  // namespace mj
