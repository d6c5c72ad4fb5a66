#pragma once
// Keyframe clips and the component that plays them on a node and its descendants.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {

struct AnimationCurve {
    std::string path;  // child path from the animated node; empty: the node itself
    enum class Property { Position, Rotation, Scale } property = Property::Position;
    struct Key {
        float time;
        glm::vec3 value;  // rotation keys hold Euler degrees
    };
    std::vector<Key> keys;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
    // Poses the node at time t (clamped to the clip).
    void Sample(Node& root, float t) const;
};

struct AnimationState {
    std::shared_ptr<AnimationClip> clip;
    float time = 0;
    float speed = 1;
};

class Animation : public Component {
  public:
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    // Starts the named clip from its beginning; false when there is no such clip.
    bool Play(const std::string& name);
    // Stops advancing; the pose stays where it is.
    void Stop();
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    // The state of a clip that was added, or null.
    [[nodiscard]] AnimationState* State(const std::string& name);
    // Applies the pose of the clip last played, at its state's current time, now; also after the
    // clip has stopped.
    void Sample();
    // Advances the playing clip by the frame's game time; a clip that does not loop stops at its
    // end in its final pose.
    void Update() override;

  private:
    std::map<std::string, AnimationState> states_;
    AnimationState* current_ = nullptr;  // the clip last played
    bool playing_ = false;
};

}  // namespace eng
