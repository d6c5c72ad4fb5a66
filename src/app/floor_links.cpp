#include "app/floor_links.h"

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "engine/io/resources.h"
#include "engine/ui/root.h"
#include "hall_features/pay/ios_pay.h"
#include "hall_features/share/share_manager.h"
#include "net/controller_services.h"
#include "net/message_logic.h"
#include "platform/game_ver_interface.h"
#include "platform/host/host_methods.h"
#include "platform/plugins.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/lobby_hooks.h"
#include "ui/lobby/ui_manage.h"
#include "ui/ui_forms.h"
#include "web/account.h"
#include "web/oper_www.h"
#include "web/pictures.h"
#include "web/regest.h"
#include "web/web_link.h"

namespace {

// The controller's saved accounts are the web floor's file; the list is the controller's own.
class SavedAccounts final : public net::AccountStore {
  public:
    std::optional<net::Credentials> FromExternal(int gameid) override {
        std::string userid, pwd, nick;
        std::int32_t sp = 0, gid = gameid;
        if (!mj::web::Account::GetUserInfo_FromExternal(userid, pwd, nick, sp, gid)) return std::nullopt;
        return net::Credentials{userid, pwd, nick, sp};
    }

    std::optional<net::Credentials> FromSavedAccounts(const std::string& path,
                                                      net::AccountListInfo& list) override {
        std::string userid, pwd, nick;
        std::int32_t sp = 0, gameid = 0;
        if (!mj::web::Account::GetUserInfoFromPubpath_Local(path, list, userid, pwd, nick, sp, gameid))
            return std::nullopt;
        return net::Credentials{userid, pwd, nick, sp};
    }

    void SaveAccountList(const std::string& path, net::AccountListInfo& list,
                         const mj::MyInifo& login) override {
        (void)mj::web::Account::SaveAccountList(path, list, &login);
    }

    net::AccountInfo* Current() override { return mj::web::Account::CurAccount(); }
};

// The ticket exchange's step of the store-rating journey (the reward features install the menu
// bar's advert buttons).
void LinkMenuBar() {
    mj::HallHooks::praiseStep = [](int step) {
        if (auto* praise = mj::MarketPraise::Self()) praise->CheckStep(step);
    };
}

}  // namespace

void LinkFloors() {
    static SavedAccounts accounts;
    mj::RegisterUIForms();
    LinkMenuBar();
    net::ControllerServices::accounts = &accounts;
    net::ControllerServices::releaseUnusedResources = [] { (void)eng::Resources::ReleaseUnused(); };
    // A WeChat sign-in keeps its own pair with the host and stays off the saved-accounts list; the
    // host's channel class may hand over an account of its own at start-up.
    mj::web::Account::ChannelLoginRunning = [] { return mj::Plugins::LoginSp > 0; };
    mj::web::Account::HostAccount = [](std::string& userid, std::string& pwd) {
        const auto id = mj::HostMethods::GetUserid();
        if (!id || id->empty()) return false;
        const auto password = mj::HostMethods::GetPwd();
        if (!password) return false;
        userid = *id;
        pwd = *password;
        return true;
    };
    // The pay list's query carries the host's version code; a downloaded list goes to the host.
    mj::web::OperWWW::Vercode = [] { return mj::GameVerInterface::VerInfo.m_Vercode; };
    mj::web::OperWWW::HostSetPayXml = [](const std::string& xml) { mj::HostMethods::SetPayXml(xml); };
    net::ControllerServices::registrar = [](const std::string& uname, const std::string& pwd,
                                            net::RegistrationResult done) {
        mj::web::Regest::Reg(
            uname, pwd,
            [done](mj::web::Reg_Type, int result, const std::string& userid, const std::string& password,
                   int sp, const std::string& desc) { done(result, userid, password, sp, desc); });
    };
    // What the host's calls on the controller show, and where a store purchase goes.
    net::ControllerServices::showTip = [](const std::string& text, float seconds) {
        if (!mj::UIManage::Exists()) return;
        if (auto* t = mj::UIManage::Self().GetFrm<mj::UIFrmTips>()) t->Show(text, seconds);
    };
    net::ControllerServices::showMessage = [](const std::string& text) {
        if (!mj::UIManage::Exists()) return;
        if (auto* girl = mj::UIManage::Self().GetFrm<mj::UIFrmGirlTips>())
            girl->Show(2, text, mj::UIFrmGirlTips::kOk);
    };
    net::ControllerServices::queuePurchaseConfirmation = [](const std::string& address) {
        mj::IosPay::AddPayInfo(address);
    };
    // The catalogues' icons come through the picture cache of the web floor.
    mj::CatalogueIcons::fetch = [](const std::string& local, const std::string& url,
                                   mj::CatalogueIcons::Arrived arrived) {
        return mj::web::Pictures::GetTexture(local, url, std::move(arrived));
    };
    // The controller turns the back key into its own event once a frame.
    if (auto* ui = eng::UIRoot::Get()) (void)ui->onBack.Subscribe([] { net::MessageLogic::NoteBackKey(); });
}
