#include "app/scenes.h"

#include "app/splash.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "net/message_logic.h"
#include "web/oper_www.h"

void RegisterScenes() {
    eng::SceneManager::Register("Splash",
                                [](eng::Scene&) { eng::Node::Create("Splash")->AddComponent<Splash>(); });
    // The lobby scene brings the controller, which then stays for the rest of the run, and the web
    // operations client on the controller's node.
    eng::SceneManager::Register("UIMain", [](eng::Scene&) {
        net::MessageLogic::CreateController();
        (void)mj::web::OperWWW::Attach();
    });
}
