#include "app/floor_links.h"

#include "engine/ui/root.h"
#include "net/controller_services.h"
#include "net/message_logic.h"
#include "ui/ui_forms.h"
#include "web/account.h"
#include "web/regest.h"
#include "web/web_link.h"

namespace {

// The controller's saved accounts are the web floor's file; the controller keeps a copy of the
// few fields it signs in with.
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
        if (!mj::web::Account::GetUserInfoFromPubpath_Local(path, mj::web::Account::AccountList, userid, pwd,
                                                            nick, sp, gameid))
            return std::nullopt;
        Mirror(list);
        return net::Credentials{userid, pwd, nick, sp};
    }

    void SaveAccountList(const std::string& path, net::AccountListInfo& list, const net::Credentials&,
                         std::optional<net::AccountInfo>& current) override {
        (void)mj::web::Account::SaveAccountList(path, mj::web::Account::AccountList,
                                                &net::MessageLogic::MyGameInfo);
        Mirror(list);
        if (const mj::web::AccountInfo* a = mj::web::Account::CurAccount())
            current = net::AccountInfo{a->userid, a->pwd, a->nick, a->sp};
    }

  private:
    static void Mirror(net::AccountListInfo& list) {
        list.accounts.clear();
        for (const auto& a : mj::web::Account::AccountList.AccountList)
            list.accounts.push_back({a.userid, a.pwd, a.nick, a.sp});
    }
};

}  // namespace

void LinkFloors() {
    static SavedAccounts accounts;
    mj::RegisterUIForms();
    net::ControllerServices::accounts = &accounts;
    net::ControllerServices::registrar = [](const std::string& uname, const std::string& pwd,
                                            net::RegistrationResult done) {
        mj::web::Regest::Reg(
            uname, pwd,
            [done](mj::web::Reg_Type, int result, const std::string& userid, const std::string& password,
                   int sp, const std::string& desc) { done(result, userid, password, sp, desc); });
    };
    // The controller turns the back key into its own event once a frame.
    if (auto* ui = eng::UIRoot::Get()) (void)ui->onBack.Subscribe([] { net::MessageLogic::NoteBackKey(); });
}
