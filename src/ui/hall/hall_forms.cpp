#include "ui/hall/hall_forms.h"

#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/profile/edit_forms.h"
#include "ui/profile/ui_frm_playerinfo.h"
#include "ui/ranking/ui_frm_paihang.h"
#include "ui/rooms/private_rooms.h"
#include "ui/rooms/ui_frm_room.h"
#include "ui/settings/ui_frm_seting.h"

namespace mj {

void LinkHallForms() {
    // One function of each file is enough to keep the file, and with it its registrations.
    const void* const kept[] = {
        reinterpret_cast<const void*>(&UIFrmSystem::QuickStartRoom),
        reinterpret_cast<const void*>(&UIFrmLaba::Split),
        reinterpret_cast<const void*>(&RoomPictureSprite),
        reinterpret_cast<const void*>(&UIFrmCharteredRoom::NextMultiplier),
        reinterpret_cast<const void*>(&UIFrmPlayerinfo::WinRateText),
        reinterpret_cast<const void*>(&Trimmed),
        reinterpret_cast<const void*>(&ReadRankFile),
        reinterpret_cast<const void*>(&UIFrmPaiHang::Title),
        reinterpret_cast<const void*>(&UIFrmSeting::ClickVolume),
    };
    // Written where the optimiser must keep the writes, and with them the references.
    [[maybe_unused]] static const void* volatile sink = nullptr;
    for (const void* p : kept) sink = p;
}

}  // namespace mj
