#pragma once
// The start scene: the lobby background with the game's logo, then the lobby scene in its place.
// While it shows, the pictures and fonts that nearly every form draws are loaded, a piece a frame,
// so that the first form opens without waiting for them.

#include "engine/core/component.h"
#include "engine/core/node.h"

class Splash : public eng::Component {
  public:
    static constexpr const char* kNextScene = "UIMain";
    static constexpr float kShowSeconds = 1.2f;

    // Loads the lobby scene in place of the splash, once it exists in this build.
    void OnSplashFinished();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    eng::Task Play();
    eng::Task Preload();
    eng::NodeRef view_;  // the splash's widgets under the UI root, owned by this scene
};
