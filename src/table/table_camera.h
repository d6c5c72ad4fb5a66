#pragma once
// The table camera (CameraAni): from a fixed opening pose it glides to its play pose when a room
// is entered, looks at a tile at the end of a hand and jolts on a win. InitByScreenSize fits the
// own-hand camera to the screen's shape; RotationAni spins an object on the fixed steps; DragRange
// keeps a dragged square inside an area; qorYinzi gives a camera one replacement look. Main
// thread only.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

#include "engine/core/component.h"
#include "engine/render/physics.h"
#include "engine/ui/controls.h"
#include "engine/ui/sprites.h"

namespace eng {
class Camera;
class Material;
class Node;
}  // namespace eng

namespace mj {

// 600 on a near-4:3 screen (laid out at 800 x 600), else 480; and the layout width.
[[nodiscard]] int NormalScreenHeight();
[[nodiscard]] int NormalScreenWidth();

class CameraAni : public eng::Component {
  public:
    static inline const glm::vec3 kNarrowPlayPos{0, 13, -11.4f};
    static inline const glm::vec3 kOpeningPos{0, 9.5f, -15};
    static constexpr float kOpeningPitch = 30.0f;
    static inline const glm::vec3 kShakeDirection{0, 11.2f, -9.9f};
    static constexpr float kShakeDistance = 0.8f, kShakeSeconds = 0.2f, kLookDistance = 10.0f;

    glm::vec3 beginPos{0.0f};
    glm::quat beginQuat{1, 0, 0, 0};
    bool haveInit = false;

    void Start() override;
    void Begin();
    void LaiziEnd(float time);
    void LaiziBegin(const eng::Node* pai, float time);
    void Shake(int oper);
    // At the play pose at once, any glide or jolt ended, without a sound: a look at the winning
    // hand that was cut short (the table hidden or reset before the look glided back) would frame
    // the next hand from there. Nothing before the opening glide has begun.
    void BackToPlay();

  private:
    void Glide(const glm::vec3& pos, const glm::quat& rot, float time);
    bool started_ = false;
};

class InitByScreenSize : public eng::Component {
  public:
    void Start() override;
};

class RotationAni : public eng::Component {
  public:
    int Speed = 2;
    glm::vec3 vec{0, 0, 0.5f};
    int Count = 0;
    int Init = 0;
    glm::quat Quate{1, 0, 0, 0};
    void FixedUpdate() override;

  private:
    bool read_ = false;
};

// DragRange keeps a dragged square inside an area: every frame its local position is clamped so
// that the square, of the box collider's size, stays within RangeMod around the parent's origin.
// A scroll bar resizes the square (sm_ScaleVal). Without a box collider it does nothing.
class DragRange : public eng::Component {
  public:
    static constexpr float kMinSide = 80.0f, kMaxSide = 480.0f;

    glm::vec2 RangeMod{640.0f, 480.0f};
    glm::vec2 size{0.0f};
    glm::vec2 Range{0.0f};  // half the free travel per axis
    eng::Ref<eng::BoxCollider> box;
    eng::Ref<eng::UISprite> uisp;
    eng::Ref<eng::UIScrollBar> scb;

    // The scroll bar's value 0..1 sets the square's side from 80 to 480.
    void sm_ScaleVal(float value);

    void Start() override;
    void Update() override;

  private:
    void Measure();
};

// qorYinzi has a camera draw everything it sees in one material (the scene's replacement look)
// while the component is enabled: before each frame is drawn the camera is given the material, and
// it is taken back when the component is disabled or destroyed. Without a camera it does nothing.
class qorYinzi : public eng::Component {
  public:
    eng::Ref<eng::Camera> currCamera;
    std::shared_ptr<eng::Material> shader;

    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void TakeBack();
};

}  // namespace mj
