#include "hall_features/rewards/install.h"

#include <vector>

#include "engine/render/texture.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/ads/ui_frm_ad_daily_gift_bag.h"
#include "hall_features/fortune/caishen.h"
#include "hall_features/gift_packs/ui_frm_libao_dl.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/share/ui_frm_share.h"
#include "hall_features/tickets/ticket_exchange.h"
#include "hall_features/treasure_box/bao_xiang_icon.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "net/controller_services.h"
#include "net/message_logic.h"
#include "platform/platform_services.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/lobby/lobby_hooks.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"

namespace mj {

namespace {

class Rewards final : public net::RewardManagers {
  public:
    void ShowDibaoCoin() override { AdManager::Self().ShowDibaoCoin(); }
    void ShareCallback(const std::string& code) override { ShareManager::Self().ShareCallback(code); }
    void PraiseBack(const std::string& msg) override {
        if (auto* praise = MarketPraise::Self()) praise->PraiseBackT2G(msg);
    }
};

}  // namespace

void RegisterRewardTypes() {
    RegisterBaoXiangIcon();
    RegisterBaoXiangPanel();
    RegisterAdForms();
    RegisterGiftPackForms();
    RegisterShareForms();
    RegisterFortuneForms();
    RegisterTicketForms();
}

namespace {

// The lobby's and the menu bar's calls into the gift-pack popup, the picture advert and the ads.
void InstallLobbyHooks() {
    auto& hooks = LobbyHooks::Get();
    hooks.showLibao = [](const web::Json_GetPrize_LoginPrize& info, int mode, UIFrmOperRet answer) {
        if (!UIManage::Exists()) return;
        const auto isexit = static_cast<std::uint8_t>(mode);
        // An offer that shows nothing must leave no answer behind for the next showing.
        if (!UIFrmLibaoDl::Available(info, isexit)) return;
        auto* form = UIManage::Self().GetFrm<UIFrmLibaoDl>();
        if (!form) return;
        if (answer) form->OnOperRet.Add(std::move(answer));
        form->Show(info, isexit);
    };
    hooks.setAds = [](web::Picture picture, const std::string& page) {
        if (!UIManage::Exists() || !picture || picture->width <= 0) return;
        if (auto* form = UIManage::Self().GetFrm<UIFrmAds>())
            form->SetAds(eng::Texture::Create(picture->width, picture->height, eng::Texture::Format::RGBA8,
                                              picture->pixels.data()),
                         page);
    };
    HallHooks::dailyGiftShown = [] { return AdManager::Self().isShowDailyGiftBag(); };
    HallHooks::freeCoin = [] { AdManager::Self().ShowFreeCoin(); };
    HallHooks::dailyGift = [] { AdManager::Self().ShowDailyGiftBag(); };
    // Nothing else opens the privilege form: the menu bar offers it while the channel's privilege
    // is on and its data has arrived.
    HallHooks::privilegeShown = [] { return PrivilegeManager::Self().IsShow(); };
    HallHooks::privilege = [] {
        if (UIManage::Exists())
            if (auto* form = UIManage::Self().GetFrm<UIFrmPrivilege>()) form->Show();
    };
}

}  // namespace

void InstallRewards() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    RegisterRewardTypes();
    InstallLobbyHooks();

    static Rewards rewards;
    net::ControllerServices::rewards = &rewards;

    auto& p = PlatformServices::Get();
    p.adGetConf = [] { AdManager::Self().GetConf(); };
    p.adGetBonus = [](const std::string& key) { AdManager::Self().GetBonus(key); };
    p.privilegeInit = [] { PrivilegeManager::Self().Init(); };
    p.privilegeGranted = [] { PrivilegeManager::Self().Cb(); };

    MarketPraise::Create();
    (void)BaoXiangManager::Self();  // follows room entries from now on

    using net::MessageLogic;
    static std::vector<eng::Subscription> subscriptions;
    subscriptions.emplace_back(MessageLogic::event_LoginGame, [](int ret, Player&) {
        // The box catalogue is loaded by a login made in the lobby.
        if (ret == 1 && (!UIManage::Exists() || UIManage::Self().CurrScene() == UIManage::kSceneHall))
            BaoXiangManager::Self().Init();
    });
    // The menu bar's daily-gift button follows every new ad configuration. The manager lives
    // for the process, so the handler stays with it (no subscription object to outlive it).
    (void)AdManager::Self().GetConfEvent.Subscribe([] {
        if (UIManage::Exists() && UIManage::Self().GetFrmState<UIFrmSystem>() == 1)
            UIManage::Self().GetFrm<UIFrmSystem>()->GetConfEventCb();
    });
    // The privilege's data arrives after the login; the menu bar's button follows it.
    (void)PrivilegeManager::Self().Refresh.Subscribe([] {
        if (UIManage::Exists() && UIManage::Self().GetFrmState<UIFrmSystem>() == 1)
            UIManage::Self().GetFrm<UIFrmSystem>()->refresh();
    });
    subscriptions.emplace_back(MessageLogic::event_GameState, [](int state) {
        if (state == net::GameState::kSettlement)
            BaoXiangManager::Self().getUserJd(BaoXiangManager::kAfterSettlement);
        if (state == net::GameState::kSettlementOver) AdManager::Self().ShowInsert();
    });
}

}  // namespace mj
