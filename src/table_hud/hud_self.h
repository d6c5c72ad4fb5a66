#pragma once
// The one instance of a table HUD component, as its Self(): taken by the first instance that asks
// (when it wakes), dropped when that instance is destroyed. Null while none exists.

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace mj {

template <class T>
class HudSelf {
  public:
    [[nodiscard]] static T* Self() { return self_.get(); }

  protected:
    // Takes the slot unless another live instance holds it; one whose node is being destroyed
    // (at the end of this frame) gives way to its successor.
    static void TakeSelf(T* instance) {
        T* held = self_.get();
        if (!held || !held->node() || held->node()->destroyed()) self_ = instance;
    }

  private:
    static inline eng::Ref<T> self_;
};

// Registers every component type of the HUD with the template reader; safe to call again.
void RegisterTableHudTypes();

}  // namespace mj
