#pragma once
// Tweens and sequences: values of a node animated over game time.
//
//   Tween::Move(node, {0, 40, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Scale(icon, glm::vec3(1.2f), 0.2f)).Join(Tween::Fade(icon, 1, 0.2f)).AppendInterval(1);
//
// Tweens start on the next frame after a delay and run once per frame after the tasks. A tween
// holds its node weakly: when the node is destroyed the tween, and any sequence holding it, stops
// without calling back. A finished tween or sequence frees itself unless SetAutoKill(false) keeps
// it for a Restart.
// Handles are cheap copies; a handle to a freed tween does nothing. Main thread only.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/node.h"

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    OutElastic,
};
// The eased fraction of t in 0..1.
[[nodiscard]] float Evaluate(Ease e, float t);

enum class LoopType { Restart, Yoyo, Incremental };

struct TweenState;

class Tween {
  public:
    Tween() = default;
    // World or local position; MoveLocal moves in the parent's space.
    static Tween Move(Node* n, glm::vec3 to, float duration);
    static Tween MoveLocal(Node* n, glm::vec3 to, float duration);
    static Tween RotateLocal(Node* n, glm::vec3 eulerTo, float duration);
    static Tween Scale(Node* n, glm::vec3 to, float duration);
    // The alpha of the node's widget, or of its panel when it has no widget.
    static Tween Fade(Node* n, float to, float duration);
    static Tween Color(Node* n, glm::vec4 to, float duration);
    // Width and height of the node's widget.
    static Tween Size(Node* n, glm::vec2 to, float duration);
    // Any float, for the node's sake: stops with the node.
    static Tween Value(Node* n, float from, float to, float duration, std::function<void(float)> set);

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    // Starts from this value instead of the one at the start.
    Tween& From(glm::vec4 v);
    Tween& From(glm::vec3 v) { return From(glm::vec4(v, 0.0f)); }
    Tween& From(float v) { return From(glm::vec4(v, 0, 0, 0)); }
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: for ever
    Tween& OnComplete(std::function<void()> f);
    Tween& SetAutoKill(bool on);

    void Kill();
    // Jumps to the end value and calls back.
    void Complete();
    void Restart();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsAlive() const { return !state_.expired(); }

    // Tweens running on their own (not inside a sequence).
    [[nodiscard]] static std::size_t ActiveCount();
    // Kills every tween on a node.
    static void KillAll(Node* n);
    // Advances every tween; the loop hook calls it each frame.
    static void Tick(float dt);
    // Kills every tween, for tests.
    static void Clear();

  private:
    friend class Sequence;
    explicit Tween(std::shared_ptr<TweenState> s) : state_(s) {}
    std::weak_ptr<TweenState> state_;
};

class Sequence {
  public:
    static Sequence Create();
    // Runs the tween after everything appended so far.
    Sequence& Append(Tween t);
    // Runs the tween beside the last appended one, starting with it.
    Sequence& Join(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& Insert(float at, Tween t);
    Sequence& OnComplete(std::function<void()> f);
    Sequence& SetAutoKill(bool on);
    Sequence& SetLoops(int loops);
    void Kill();
    void Restart();
    void Complete();
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsAlive() const { return !state_.expired(); }
    [[nodiscard]] float Duration() const;

  private:
    explicit Sequence(std::shared_ptr<TweenState> s) : state_(s) {}
    std::weak_ptr<TweenState> state_;
};

}  // namespace eng
