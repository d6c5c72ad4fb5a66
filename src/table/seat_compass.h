#pragma once
// CtrDeskSeat: the compass in the middle of the table. A pulsing colour marks whose turn it is,
// the dealer's seat shows the dealer mark in place of its seat mark, and two digits show the tiles
// left in the wall. CtrSaizi: the two dice, thrown in an animation that ends on the faces the
// server rolled. ClearDesk: four bars that sweep the table when told to. Main thread only.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"

namespace eng {
class MeshRenderer;
class Node;
class Rigidbody;
}  // namespace eng

namespace mj {

// A colour tween on a renderer's tint: once from its colour to the other and back to rest, or
// back and forth for ever.
struct ColorPulse {
    eng::MeshRenderer* target = nullptr;
    glm::vec4 rest{1.0f}, lit{1.0f};
    bool enabled = true;
    bool pingPong = false;
    bool playing = false;
    float duration = 0.1f;
    float time = 0;
    void PlayOnce(float d);
    void PlayPingPong(float d);
    void Step(float dt);
};

class CtrDeskSeat : public eng::Component {
  public:
    static constexpr float kOnceSeconds = 0.1f, kPulseSeconds = 0.6f;
    // The texture offset of each digit 0..9 in the digit strip.
    static constexpr std::array<float, 10> offset{0.88f,  0.0f,   0.1f,   0.192f, 0.292f,
                                                  0.388f, 0.485f, 0.585f, 0.685f, 0.785f};

    std::array<ColorPulse, 3> twColor;
    std::array<eng::Node*, 3> ziArr{};
    std::array<eng::Node*, 3> zhuangArr{};
    std::array<eng::MeshRenderer*, 2> leftNum{};  // units, tens

    int CurrOperIndex = -1;
    bool bShowLeft = true;

    void Start() override { Init(); }
    void Update() override;
    void Init();
    void ShowZhuang(int zhuangIndex);
    void ShowOper(int operindex);
    void ShowLeft(int num);
    void hideLeft();
    // The strip offset each digit renderer shows (units, tens).
    [[nodiscard]] std::array<float, 2> DigitOffsets() const { return shownOffset_; }
    // The wall count the digits show; none while they are hidden.
    [[nodiscard]] std::optional<int> ShownLeft() const;

  private:
    void SetDigit(std::size_t which, float off);
    std::array<float, 2> shownOffset_{};
    int shownLeft_ = -1;
};

// Sits on a digit of the compass and tells tools that look at the screen the wall count it shows,
// as a person reads it off the table. Holds no state of its own; seat outlives it on the table.
class WallCountText : public eng::Component, public eng::IDescribable {
  public:
    CtrDeskSeat* seat = nullptr;
    [[nodiscard]] std::optional<std::string> DescribeText() const override;
};

class CtrSaizi : public eng::Component {
  public:
    static constexpr float rSpeed = 3000.0f;  // degrees a second at the start of a throw
    static inline const glm::vec3 offsetMin{0, 0, 0.16f}, offsetMax{0, 0, 0.3f};
    static constexpr float kHideAfter = 2.0f;

    std::array<eng::Node*, 2> tranSaizi{};
    bool bAni = false;
    float AllTime = 0, midTime = 0, passTime = 0;
    glm::quat quatSaizi0{1, 0, 0, 0}, quatSaizi1{1, 0, 0, 0};
    bool bLaterHide = false;

    [[nodiscard]] static CtrSaizi* Self();
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Play(int val0, int val1, float time, bool hide);
    [[nodiscard]] static glm::quat getSaiziRotate(int val);
    void Init();
    void ReConncet(int val1, int val2);
    // Advances the throw by dt seconds; Update calls it with the frame's time.
    void Step(float dt);
};

class ClearDesk : public eng::Component {
  public:
    std::array<eng::Rigidbody*, 4> rigiPush{};
    std::array<glm::vec3, 4> speed{};
    std::array<glm::vec3, 4> iniPos{};
    bool isInClear = false;

    void Start() override;
    void FixedUpdate() override;
    void Clear() { isInClear = true; }
    void Init();
};

}  // namespace mj
