#include "app/splash.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"

void Splash::Awake() {
    if (auto* root = eng::UIRoot::Get())
        view_ = eng::UITemplate::Instantiate("Scenes/Splash", root->content())->ref();
}

void Splash::Start() {
    StartTask(Play());
}

eng::Task Splash::Play() {
    if (auto view = view_.lock()) {
        if (eng::Node* logo = view->Find("logo")) {
            logo->SetLocalScale(glm::vec3(0.92f));
            eng::Tween::Scale(logo, glm::vec3(1.0f), 0.8f).SetEase(eng::Ease::OutBack);
        }
    }
    co_await eng::Seconds(kShowSeconds);
    OnSplashFinished();
}

void Splash::OnSplashFinished() {
    if (!eng::SceneManager::Has(kNextScene)) return;  // the splash stays until the lobby is built in
    eng::SceneManager::LoadAsync(kNextScene, eng::SceneManager::Mode::Single);
}

void Splash::OnDestroy() {
    if (auto view = view_.lock()) view->Destroy();
}
