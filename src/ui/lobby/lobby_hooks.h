#pragma once
// What the lobby controller asks of the gift-pack and advertisement forms, which other parts of
// the client own (the shop, payment and reward screens are reached through HallFeatures). Each
// owner fills its slots when its forms are registered and leaves them set for the rest of the run;
// an empty slot means that form is not in this build, and the controller then does without it
// (nothing is shown). Main thread only.

#include <functional>
#include <string>

#include "engine/core/wiring.h"
#include "ui/form/ui_frm_base.h"
#include "web/pictures.h"

namespace mj {

namespace web {
struct Json_GetPrize_LoginPrize;
}

struct LobbyHooks {
    // The gift-pack form with the login-prize reply; mode 0 the daily login rewards, 1 the login
    // offer, 2 the exit offer. The answer is 1 for buy (or OK) and 0 for close.
    std::function<void(const web::Json_GetPrize_LoginPrize& info, int mode, UIFrmOperRet answer)> showLibao;
    // The advertisement form's picture and page.
    std::function<void(web::Picture picture, const std::string& page)> setAds;

    [[nodiscard]] static LobbyHooks& Get() {
        static LobbyHooks hooks;
        return hooks;
    }
};

MJ_WIRING_OF(LobbyHooks, showLibao, eng::Need::Always);
MJ_WIRING_OF(LobbyHooks, setAds, eng::Need::Always);

}  // namespace mj
