/*
 * Picks the component that will run a HUD step, with a logged warning when only the fallback
 * remains.
 */
#include "table_hud/long_task_host.h"

#include "engine/core/log.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

eng::Component& LongTaskHost(eng::Component& fallback) {
    if (UIManage::Exists()) return UIManage::Self();
    eng::Log::Warning("LongTaskHost: no form manager; a HUD step ends if the table is hidden");
    return fallback;
}

}  // namespace mj
