/*
 * Animates node and widget values over time. Each factory builds a TweenState and puts it in the
 * shared Active list, so it plays without a start call; the Tween and Sequence handles reach it
 * through a lock and do nothing once it is gone. A loop hook runs Tick, which advances elapsed,
 * and ApplyAt eases between the two ends and hands the result to the setter. A Sequence takes
 * tweens out of the list and drives them itself, at times fixed as they are added, so a tween's
 * delay must be set before that. Kills only set a flag; Tick removes the flagged states at its
 * end.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/ui/widget.h"

namespace eng {

float Evaluate(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    // The Back curves leave 0..1 on purpose: InBack at t = 0.5 gives about -0.088, so setters can
    // receive values beyond both ends of the tween.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.0f;
    // Four parabolas, each shifted to its own lowest point and raised so that they meet. For x =
    // 0.5 the second applies: x becomes -0.04545, and 7.5625 * x * x + 0.75 gives about 0.7656.
    auto outBounce = [](float x) {
        constexpr float n = 7.5625f, d = 2.75f;
        if (x < 1 / d) return n * x * x;
        if (x < 2 / d) {
            x -= 1.5f / d;
            return n * x * x + 0.75f;
        }
        if (x < 2.5f / d) {
            x -= 2.25f / d;
            return n * x * x + 0.9375f;
        }
        x -= 2.625f / d;
        return n * x * x + 0.984375f;
    };
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce:
            return 1 - outBounce(1 - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::OutElastic:
            // The formula alone would end at about 1.0005 for t = 1, so the ends are returned
            // exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
    }
    return t;
}

// What a tween or a sequence plays; isSequence decides whether the node, get and set or the steps
// are used. Every kind of value travels as a vec4, with the unused components at 0.
struct TweenState {
    NodeRef node;
    // Tells a tween that never had a node, which keeps running, from one whose node has expired,
    // which must stop.
    bool hasNode = false;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1, loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool captured = false, hasFrom = false, autoKill = true, playing = true, killed = false,
         inSequence = false;
    // from and to move as loops swap or shift them; startFrom and startTo keep the first pair for
    // Rewind.
    glm::vec4 from{0.0f}, to{0.0f}, startFrom{0.0f}, startTo{0.0f};
    std::function<glm::vec4(Node&)> get;
    std::function<void(Node*, glm::vec4)> set;
    std::function<void()> onComplete;

    // A sequence's steps.
    bool isSequence = false;
    struct Step {
        float at = 0;
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Step> steps;
    // lastStart is where Join places a tween; end is where the next Append goes.
    float lastStart = 0, end = 0;

    // One pass only: loops are not counted, and a sequence ignores its own delay.
    [[nodiscard]] float Length() const { return isSequence ? end : delay + duration; }
    [[nodiscard]] bool NodeGone() const { return hasNode && node.expired(); }
    // Reads the start value when the delay has passed, not at creation, so a tween that follows
    // another starts from where that one left the node. It happens once: later loops and restarts
    // reuse the pair.
    void Capture() {
        if (captured) return;
        captured = true;
        auto n = node.lock();
        if (!hasFrom && n && get) from = get(*n);
        startFrom = from;
        startTo = to;
    }
    // Puts the value at a time since the tween's start (delay included); true when past the end.
    bool ApplyAt(float time) {
        if (isSequence) return SequenceAt(time);
        if (time < delay) return false;
        Capture();
        // With delay 0.5 and duration 2, time 1.5 gives t = 0.5, which OutQuad turns into 0.75 of
        // the way. A zero duration counts as finished at once and avoids the division.
        const float t = duration > 0 ? (time - delay) / duration : 1.0f;
        auto n = node.lock();
        if (set && (n || !hasNode)) set(n.get(), glm::mix(from, to, Evaluate(ease, std::min(t, 1.0f))));
        return t >= 1.0f;
    }
    bool SequenceAt(float time) {
        // A sequence whose node is gone stops as a tween would: its later callbacks may rely on it.
        for (const Step& s : steps) {
            if (s.tween && s.tween->NodeGone()) {
                killed = true;
                return false;
            }
        }
        // Every step already reached is applied again on each call, finished ones holding their
        // end value. Steps run in the order they were added, so where two write the same property
        // the later one wins, and it captures its start after the earlier one has written.
        for (Step& s : steps) {
            if (time < s.at) continue;
            if (s.tween) {
                // Only the value is driven here; the step's own elapsed, loops and onComplete play
                // no part.
                if (!s.tween->killed && !s.tween->NodeGone()) s.tween->ApplyAt(time - s.at);
            } else if (!s.fired) {
                // Set before the call, so a callback that completes this sequence does not run
                // itself again.
                s.fired = true;
                if (s.callback) s.callback();
            }
        }
        return time >= end;
    }
    // Leaves captured set, so the replay covers the first range even if the node has moved since
    // or Yoyo has swapped the ends. It does not clear killed; Restart does that.
    void Rewind() {
        elapsed = 0;
        loopsDone = 0;
        playing = true;
        if (captured) {
            from = startFrom;
            to = startTo;
        }
        for (Step& s : steps) {
            s.fired = false;
            if (s.tween) s.tween->Rewind();
        }
    }
};

namespace {

std::vector<std::shared_ptr<TweenState>>& Active() {
    static std::vector<std::shared_ptr<TweenState>> list;
    return list;
}
int& HookId() {
    static int id = 0;
    return id;
}

std::shared_ptr<TweenState> Add(std::shared_ptr<TweenState> s) {
    // 0 means no hook is installed; Clear resets it, and the next tween installs one again.
    if (HookId() == 0)
        HookId() = Loop::AddHook(Loop::Phase::AfterUpdate, [] { Tween::Tick(Clock::Delta()); });
    Active().push_back(s);
    return s;
}

std::shared_ptr<TweenState> Make(Node* n, glm::vec4 to, float duration, std::function<glm::vec4(Node&)> get,
                                 std::function<void(Node*, glm::vec4)> set) {
    auto s = std::make_shared<TweenState>();
    if (n) {
        s->node = n->ref();
        s->hasNode = true;
    }
    s->to = to;
    s->duration = std::max(duration, 0.0f);
    s->get = std::move(get);
    s->set = std::move(set);
    return Add(std::move(s));
}

// The flags are set before the callback, so a Restart inside it clears them and the tween survives
// the sweep in Tick.
void Finish(const std::shared_ptr<TweenState>& s) {
    s->playing = false;
    if (s->autoKill) s->killed = true;
    if (s->onComplete) {
        auto f = s->onComplete;  // the callback may kill or restart the tween
        f();
    }
}

// Out of the list, the tween is no longer advanced by Tick as well as by its sequence; inSequence
// stops Restart from putting it back. The caller must hold a reference, since the list may have
// been the only owner.
void Detach(const std::shared_ptr<TweenState>& t) {
    t->inSequence = true;
    std::erase(Active(), t);
}

// A tween of one of the node's own vectors: read by Get, written by Set.
template <auto Get, auto Set>
std::shared_ptr<TweenState> NodeVector(Node* n, glm::vec3 to, float d) {
    return Make(
        n, glm::vec4(to, 0), d, [](Node& x) { return glm::vec4((x.*Get)(), 0); },
        [](Node* p, glm::vec4 v) { (p->*Set)(glm::vec3(v)); });
}

}  // namespace

Tween Tween::Move(Node* n, glm::vec3 to, float d) {
    return Tween(NodeVector<&Node::position, &Node::SetPosition>(n, to, d));
}
Tween Tween::MoveLocal(Node* n, glm::vec3 to, float d) {
    return Tween(NodeVector<&Node::localPosition, &Node::SetLocalPosition>(n, to, d));
}
Tween Tween::RotateLocal(Node* n, glm::vec3 to, float d) {
    return Tween(NodeVector<&Node::localEuler, &Node::SetLocalEuler>(n, to, d));
}
Tween Tween::Scale(Node* n, glm::vec3 to, float d) {
    return Tween(NodeVector<&Node::localScale, &Node::SetLocalScale>(n, to, d));
}
Tween Tween::Fade(Node* n, float to, float d) {
    return Tween(Make(
        n, glm::vec4(to, 0, 0, 0), d,
        [](Node& x) {
            // The getter and the setter must look in the same order, widget before panel, or the
            // fade would start from one alpha and write another.
            if (auto* w = x.GetComponent<UIWidget>()) return glm::vec4(w->alpha(), 0, 0, 0);
            if (auto* p = x.GetComponent<UIPanel>()) return glm::vec4(p->alpha(), 0, 0, 0);
            return glm::vec4(1, 0, 0, 0);
        },
        [](Node* p, glm::vec4 v) {
            Node& x = *p;
            if (auto* w = x.GetComponent<UIWidget>()) {
                w->SetAlpha(v.x);
            } else if (auto* p = x.GetComponent<UIPanel>()) {
                p->SetAlpha(v.x);
            }
        }));
}
Tween Tween::Color(Node* n, glm::vec4 to, float d) {
    return Tween(Make(
        n, to, d,
        [](Node& x) {
            auto* w = x.GetComponent<UIWidget>();
            return w ? w->color() : glm::vec4(1);
        },
        [](Node* p, glm::vec4 v) {
            Node& x = *p;
            if (auto* w = x.GetComponent<UIWidget>()) w->SetColor(v);
        }));
}
Tween Tween::Size(Node* n, glm::vec2 to, float d) {
    return Tween(Make(
        n, glm::vec4(to, 0, 0), d,
        [](Node& x) {
            auto* w = x.GetComponent<UIWidget>();
            return w ? glm::vec4(w->width(), w->height(), 0, 0) : glm::vec4(0);
        },
        [](Node* p, glm::vec4 v) {
            Node& x = *p;
            if (auto* w = x.GetComponent<UIWidget>()) w->SetSize(v.x, v.y);
        }));
}
// There is no getter, so hasFrom must be set to keep the given start. The node may be null; when
// there is one, it only limits how long the tween lives.
Tween Tween::Value(Node* n, float from, float to, float d, std::function<void(float)> set) {
    auto s = Make(n, glm::vec4(to, 0, 0, 0), d, nullptr, [set](Node*, glm::vec4 v) { set(v.x); });
    s->from = glm::vec4(from, 0, 0, 0);
    s->hasFrom = true;
    return Tween(s);
}

Tween& Tween::SetEase(Ease e) {
    if (auto s = state_.lock()) s->ease = e;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto s = state_.lock()) s->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::From(glm::vec4 v) {
    if (auto s = state_.lock()) {
        s->from = v;
        s->hasFrom = true;
    }
    return *this;
}
// A negative count repeats without end; 0 and 1 both play once.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto s = state_.lock()) {
        s->loops = loops;
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    if (auto s = state_.lock()) s->onComplete = std::move(f);
    return *this;
}
Tween& Tween::SetAutoKill(bool on) {
    if (auto s = state_.lock()) s->autoKill = on;
    return *this;
}
// onComplete does not run. The state stays listed until the next Tick sweeps it.
void Tween::Kill() {
    if (auto s = state_.lock()) s->killed = true;
}
// Applies a time past the end, so the value lands on its target and a sequence runs the callbacks
// it has not fired yet. Remaining loops are skipped, and onComplete runs.
void Tween::Complete() {
    auto s = state_.lock();
    if (!s || s->killed || !s->playing) return;
    s->ApplyAt(s->Length() + 1.0f);
    Finish(s);
}
void Tween::Restart() {
    auto s = state_.lock();
    if (!s) return;
    s->killed = false;
    s->Rewind();
    // A tween kept by SetAutoKill(false) is still listed; a second entry would advance it twice
    // per Tick.
    if (!s->inSequence && std::find(Active().begin(), Active().end(), s) == Active().end())
        Active().push_back(s);
}
bool Tween::IsPlaying() const {
    auto s = state_.lock();
    return s && !s->killed && s->playing && !s->NodeGone();
}

std::size_t Tween::ActiveCount() {
    return static_cast<std::size_t>(
        std::count_if(Active().begin(), Active().end(), [](const auto& s) { return !s->killed; }));
}

// Without the hasNode test, a null n would match every tween made without a node.
void Tween::KillAll(Node* n) {
    for (auto& s : Active()) {
        if (s->hasNode && s->node.lock().get() == n) s->killed = true;
    }
}

void Tween::Tick(float dt) {
    const auto list = Active();  // callbacks may add tweens
    for (const auto& s : list) {
        if (s->killed || !s->playing) continue;
        if (s->NodeGone()) {
            s->killed = true;
            continue;
        }
        s->elapsed += dt;
        bool done = s->ApplyAt(s->elapsed);
        // A setter or callback may have killed it during ApplyAt; it must then neither loop nor
        // complete.
        if (s->killed) continue;
        if (!done) continue;
        ++s->loopsDone;
        if (s->loops < 0 || s->loopsDone < s->loops) {
            // The time past the end carries into the next loop, so repeats do not drift. With
            // delay 0.5, duration 1 and elapsed 1.6, over is 0.1 and elapsed becomes 0.6: the
            // delay is waited for only once.
            const float over = s->elapsed - s->Length();
            if (!s->isSequence) {
                if (s->loopType == LoopType::Yoyo) {
                    std::swap(s->from, s->to);
                } else if (s->loopType == LoopType::Incremental) {
                    // A move from 0 to 10 goes on from 10 to 20, then from 20 to 30.
                    const glm::vec4 step = s->to - s->from;
                    s->from = s->to;
                    s->to += step;
                }
            } else {
                for (auto& st : s->steps) {
                    st.fired = false;
                    if (st.tween) st.tween->Rewind();
                }
            }
            s->elapsed = s->delay + std::max(0.0f, over);
            if (s->isSequence) s->elapsed = std::max(0.0f, over);
            continue;
        }
        Finish(s);
    }
    std::erase_if(Active(), [](const auto& s) { return s->killed; });
}

// Drops everything without running onComplete.
void Tween::Clear() {
    Active().clear();
    if (HookId() != 0) Loop::RemoveHook(HookId());
    HookId() = 0;
}

// ---- Sequence

Sequence Sequence::Create() {
    auto s = std::make_shared<TweenState>();
    s->isSequence = true;
    return Sequence(Add(std::move(s)));
}

// The length is read now, so a later SetDelay on the tween would not move what follows. Append A
// of 1 s, Join B of 1.5 s, and the next Append starts at 1.5.
Sequence& Sequence::Append(Tween t) {
    auto s = state_.lock();
    auto ts = t.state_.lock();
    if (!s || !ts) return *this;
    Detach(ts);
    s->lastStart = s->end;
    s->steps.push_back({s->end, ts, nullptr, false});
    s->end += ts->Length();
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    auto s = state_.lock();
    auto ts = t.state_.lock();
    if (!s || !ts) return *this;
    Detach(ts);
    s->steps.push_back({s->lastStart, ts, nullptr, false});
    s->end = std::max(s->end, s->lastStart + ts->Length());
    return *this;
}
// Leaves lastStart alone, so a following Join still aligns with the last appended step.
Sequence& Sequence::Insert(float at, Tween t) {
    auto s = state_.lock();
    auto ts = t.state_.lock();
    if (!s || !ts) return *this;
    Detach(ts);
    s->steps.push_back({at, ts, nullptr, false});
    s->end = std::max(s->end, at + ts->Length());
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = state_.lock()) {
        // A Join after the interval starts together with the gap, not after it.
        s->lastStart = s->end;
        s->end += std::max(0.0f, seconds);
    }
    return *this;
}
// Takes no time and leaves lastStart as it is.
Sequence& Sequence::AppendCallback(std::function<void()> f) {
    if (auto s = state_.lock()) s->steps.push_back({s->end, nullptr, std::move(f), false});
    return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> f) {
    if (auto s = state_.lock()) s->onComplete = std::move(f);
    return *this;
}
Sequence& Sequence::SetAutoKill(bool on) {
    if (auto s = state_.lock()) s->autoKill = on;
    return *this;
}
Sequence& Sequence::SetLoops(int loops) {
    if (auto s = state_.lock()) s->loops = loops;
    return *this;
}
void Sequence::Kill() {
    if (auto s = state_.lock()) s->killed = true;
}
void Sequence::Restart() {
    Tween(state_.lock()).Restart();
}
void Sequence::Complete() {
    Tween(state_.lock()).Complete();
}
bool Sequence::IsPlaying() const {
    auto s = state_.lock();
    return s && !s->killed && s->playing;
}
// The length of one pass, without loops; 0 when the sequence is gone.
float Sequence::Duration() const {
    auto s = state_.lock();
    return s ? s->end : 0.0f;
}

}  // namespace eng
