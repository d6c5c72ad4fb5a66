/*
 * Pairs a component's enable and disable callbacks and ties its tasks to its lifetime.
 */
#include "engine/core/component.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace eng {

Component::~Component() {
    TaskScheduler::StopAll(this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The new flag is kept, but no callback runs here while the node is inactive.
    if (!node_ || destroyed_ || !node_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the call, so disabling from inside OnEnable still runs OnDisable.
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

TaskId Component::StartTask(Task task) {
    // Like a frame routine on an inactive object, a task started there never runs.
    if (!node_ || destroyed_ || !node_->activeInHierarchy()) return 0;
    return TaskScheduler::Start(this, std::move(task));
}

}  // namespace eng
