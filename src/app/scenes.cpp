#include "app/scenes.h"

#include "app/splash.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "net/message_logic.h"
#include "ui/lobby/ui_manage.h"

void RegisterScenes() {
    eng::SceneManager::Register("Splash",
                                [](eng::Scene&) { eng::Node::Create("Splash")->AddComponent<Splash>(); });
    // The lobby scene brings the controller, which then stays for the rest of the run.
    // The form manager comes first so that the controller's start-up finds the lobby's forms.
    eng::SceneManager::Register("UIMain", [](eng::Scene&) {
        mj::UIManage::Create();
        net::MessageLogic::CreateController();
    });
}
