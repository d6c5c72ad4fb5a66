#pragma once
// Where a HUD step that must go on while the table is out of sight runs: on the form manager's
// object, which lives for the whole run, so hiding the table (leaving it, or losing the
// connection) neither ends the step half-way nor leaves it to resume later. Without a form manager
// (a HUD on its own) the step runs on fallback, and ends when that is hidden. Main thread only.

#include "engine/core/component.h"

namespace mj {

[[nodiscard]] eng::Component& LongTaskHost(eng::Component& fallback);

}  // namespace mj
