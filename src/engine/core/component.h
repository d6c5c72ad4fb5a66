#pragma once
// Components: behaviour attached to a scene node.
//
// Lifecycle, all on the main thread:
//   Awake      once, when the node is first active in the hierarchy after the component was added
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update
//   Update / LateUpdate   every frame while active and enabled
//   FixedUpdate           every fixed step (1/50 s of game time) while active and enabled
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when its node is destroyed
//   OnApplicationQuit     once, when the loop ends
// A component belongs to its node; hold a Ref, never a bare pointer, across frames or callbacks.

#include <memory>

#include "engine/core/task.h"

namespace eng {

class Node;

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    [[nodiscard]] Node* node() const { return node_; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy, enabled, and not destroyed.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Runs the task's first step now; see task.h.
    TaskId StartTask(Task task);
    void StopTask(TaskId id) { TaskScheduler::Stop(id); }
    void StopAllTasks() { TaskScheduler::StopAll(this); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
};

// A weak handle to a component: get() gives null once the component is gone.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* c) {  // NOLINT(google-explicit-constructor): a handle is made from a pointer freely
        if (c) {
            weak_ = std::weak_ptr<Component>(c->shared_from_this());
            ptr_ = c;
        }
    }
    [[nodiscard]] T* get() const { return weak_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

  private:
    std::weak_ptr<Component> weak_;
    T* ptr_ = nullptr;
};

}  // namespace eng
