#include "app/scenes.h"

#include "app/splash.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

void RegisterScenes() {
    eng::SceneManager::Register("Splash",
                                [](eng::Scene&) { eng::Node::Create("Splash")->AddComponent<Splash>(); });
}
