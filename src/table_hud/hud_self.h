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
    // Takes the slot unless another live instance holds it.
    static void TakeSelf(T* instance) {
        if (!self_) self_ = instance;
    }

  private:
    static inline eng::Ref<T> self_;
};

// Registers every component type of the HUD with the template reader; safe to call again.
void RegisterTableHudTypes();

}  // namespace mj
