#pragma once
// What the lobby controller asks of forms that other parts of the client own (the gift-pack,
// reward, advertisement, task and recharge forms). Each owner fills its slots when
// its forms are registered and leaves them set for the rest of the run; an empty slot means that
// form is not in this build, and the controller then does without it (nothing is shown).
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/form/ui_frm_base.h"
#include "web/pictures.h"

namespace mj {

namespace web {
struct Json_GetPrize_LoginPrize;
}

// One prize popup: a title, a picture and a line of text.
struct PrizeItemStuct {
    std::string title;
    web::Picture Txt;
    std::string desc;
    std::string sprite;  // the same picture as a built-in sprite name, for popups drawn from sprites
};

struct LobbyHooks {
    // The gift-pack form with the login-prize reply; mode 0 the daily login rewards, 1 the login
    // offer, 2 the exit offer. The answer is 1 for buy (or OK) and 0 for close.
    std::function<void(const web::Json_GetPrize_LoginPrize& info, int mode, UIFrmOperRet answer)> showLibao;
    // The coins-received popup.
    std::function<void(std::int64_t coins)> showGetCoin;
    // The task list's row of one task, when the list is shown.
    std::function<void(int taskid, int taskstate)> setTaskItemState;
    // The VIP prize form with its success result.
    std::function<void()> showVipPrizeResult;
    // The recharge form back to its start, and the recharge-credited form.
    std::function<void()> resetPay;
    std::function<void(int kind, std::int64_t amount)> showPayFinish;
    // The prize popups, shown one after another.
    std::function<void(std::vector<PrizeItemStuct> prizes)> addPrizeItems;
    // The advertisement form's picture and page.
    std::function<void(web::Picture picture, const std::string& page)> setAds;

    [[nodiscard]] static LobbyHooks& Get() {
        static LobbyHooks hooks;
        return hooks;
    }
};

}  // namespace mj
