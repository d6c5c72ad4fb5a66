/*
 * Plays keyframe clips by advancing a time and posing nodes from it. Play picks a state and
 * rewinds it, Update moves its time by the frame's delta and wraps or stops it, and both end in
 * Sample, which has the clip blend each curve's two neighbouring keys onto the node its path
 * names.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/node.h"

namespace eng {

namespace {

using Key = AnimationCurve::Key;

// The two keys around t and how far t is from the first to the second.
struct Span {
    const Key* a;
    const Key* b;
    float f;
};

// Needs at least one key, sorted by time. With keys at 0 and 2, t = 0.5 gives f = 0.25; outside
// the keys the end key holds.
Span Around(const std::vector<Key>& keys, float t) {
    if (t <= keys.front().time) return {&keys.front(), &keys.front(), 0};
    if (t >= keys.back().time) return {&keys.back(), &keys.back(), 0};
    // t lies strictly between the first and last times here, so a later key exists and has one
    // before it.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key* b = &*next;
    const Key* a = b - 1;
    const float len = b->time - a->time;
    return {a, b, len > 0 ? (t - a->time) / len : 1.0f};
}

}  // namespace

void AnimationClip::Sample(Node& root, float t) const {
    // The inner max keeps clamp's bounds in order if length is negative.
    t = std::clamp(t, 0.0f, std::max(length, 0.0f));
    for (const AnimationCurve& c : curves) {
        if (c.keys.empty()) continue;
        Node* n = c.path.empty() ? &root : root.Find(c.path);
        if (!n) continue;
        const Span s = Around(c.keys, t);
        switch (c.property) {
            case AnimationCurve::Property::Position:
                n->SetLocalPosition(glm::mix(s.a->value, s.b->value, s.f));
                break;
            case AnimationCurve::Property::Scale:
                n->SetLocalScale(glm::mix(s.a->value, s.b->value, s.f));
                break;
            case AnimationCurve::Property::Rotation:
                // Blending quaternions takes the shorter arc: keys at 0 and 270 degrees about one
                // axis turn 90 degrees the other way.
                n->SetLocalRotation(
                    glm::slerp(Node::EulerToQuat(s.a->value), Node::EulerToQuat(s.b->value), s.f));
                break;
        }
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    // Reusing a name swaps the clip and rewinds it but keeps the state's speed.
    AnimationState& s = states_[name];
    s.clip = std::move(clip);
    s.time = 0;
}

bool Animation::Play(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end() || !it->second.clip) return false;
    // The pointer stays good while clips are added, since a std::map does not move its entries.
    current_ = &it->second;
    current_->time = 0;
    playing_ = true;
    Sample();
    return true;
}

void Animation::Stop() {
    playing_ = false;
}

AnimationState* Animation::State(const std::string& name) {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

void Animation::Sample() {
    if (current_ && current_->clip && node()) current_->clip->Sample(*node(), current_->time);
}

void Animation::Update() {
    if (!playing_ || !current_ || !current_->clip) return;
    const AnimationClip& clip = *current_->clip;
    current_->time += Clock::Delta() * current_->speed;
    if (clip.loop && clip.length > 0) {
        // With length 2, a time of 2.3 becomes 0.3; at negative speed -0.3 stays -0.3 and the next
        // line makes it 1.7.
        current_->time = std::fmod(current_->time, clip.length);
        if (current_->time < 0) current_->time += clip.length;
    } else if (current_->time >= clip.length) {
        current_->time = clip.length;
        playing_ = false;
    } else if (current_->time < 0) {
        current_->time = 0;
        playing_ = false;
    }
    Sample();
}

}  // namespace eng
