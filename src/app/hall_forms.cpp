#include "app/hall_forms.h"

#include <typeindex>

#include "engine/core/log.h"
#include "engine/ui/templates.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/profile/edit_forms.h"
#include "ui/profile/ui_frm_playerinfo.h"
#include "ui/ranking/ui_frm_paihang.h"
#include "ui/rooms/private_rooms.h"
#include "ui/rooms/ui_frm_room.h"
#include "ui/settings/ui_frm_seting.h"

void KeepHallForms() {
    // A class's type record lives in the file of its first out-of-line member, so looking its
    // registration up keeps that file, and the registration in it, in the program.
    for (const std::type_index t :
         {std::type_index(typeid(mj::UIFrmSystem)), std::type_index(typeid(mj::UIFrmLaba)),
          std::type_index(typeid(mj::UIFrmEditHead)), std::type_index(typeid(mj::UIFrmPlayerinfo)),
          std::type_index(typeid(mj::UIFrmPaiHang)), std::type_index(typeid(mj::UIFrmCharteredRoom)),
          std::type_index(typeid(mj::UIFrmRoom)), std::type_index(typeid(mj::UIFrmSeting))}) {
        if (!eng::UITypes::Find(t)) eng::Log::Error("KeepHallForms: the form {} is not registered", t.name());
    }
}
