#include "app/splash.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/font.h"
#include "engine/ui/root.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"

namespace {

// The shared skin of every form, the lobby's own backdrop pictures, and the prizes' and items'
// pictures that the bag, the treasure box and the exchange show: a page that would otherwise be
// decoded and packed as such a form first opens.
constexpr std::array kSharedSpriteGroups{"skin", "lobby", "rewards"};
constexpr std::array kSharedFonts{"body", "title"};

}  // namespace

void Splash::Awake() {
    if (auto* root = eng::UIRoot::Get())
        view_ = eng::UITemplate::Instantiate("Scenes/Splash", root->content())->ref();
}

void Splash::Start() {
    StartTask(Play());
    StartTask(Preload());
}

eng::Task Splash::Preload() {
    // The splash's own first frame comes first; then one piece a frame, so that its logo keeps moving.
    for (const char* font : kSharedFonts) {
        co_await eng::NextFrame{};
        (void)eng::Font::Get(font);
    }
    for (const char* group : kSharedSpriteGroups) {
        co_await eng::NextFrame{};
        eng::Sprites::Preload(group);
    }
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
