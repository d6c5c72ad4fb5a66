#include "app/scenes.h"

#include "app/hall_forms.h"
#include "app/splash.h"
#include "app/table_wiring.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "hall_features/rewards/install.h"
#include "net/message_logic.h"
#include "table/flow/game_run.h"
#include "table/table_scene.h"
#include "ui/lobby/ui_manage.h"
#include "web/oper_www.h"

void RegisterScenes() {
    eng::SceneManager::Register("Splash",
                                [](eng::Scene&) { eng::Node::Create("Splash")->AddComponent<Splash>(); });
    // The lobby scene brings the controller, which then stays for the rest of the run, with the
    // web operations client on its node. The form manager comes first so that the controller's
    // start-up finds the lobby's forms.
    eng::SceneManager::Register("UIMain", [](eng::Scene&) {
        KeepHallForms();
        mj::UIManage::Create();
        mj::InstallRewards();
        net::MessageLogic::CreateController();
        (void)mj::web::OperWWW::Attach();
    });
    // The table: its objects, with the hand-flow controller on the node that holds the rows.
    eng::SceneManager::Register(mj::kGameScene, [](eng::Scene& scene) {
        mj::BuildGameScene(scene);
        eng::Node* root = scene.FindRoot(mj::kGameScene);
        if (eng::Node* table = root ? root->Find("GameRun") : nullptr) table->AddComponent<mj::GameRun>();
        mj::WireTable(root);
    });
}
