#pragma once
// The few things the controller asks of the floors above it and of the parts that come later: the
// lobby's forms, the reward managers, the saved accounts, the phone host and registration. Each is
// a narrow interface that its owner implements and installs at its creation; while one is unset
// the controller does without it (no form shown, nothing saved, no host call), so the connection
// runs and is tested with no screen at all.
//
// Main thread only. An installer keeps its object alive while it is installed and uninstalls it
// (sets null) before it goes away.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/wiring.h"
#include "engine/io/record.h"

namespace mj {
struct MyInifo;
}

namespace net {

// One set of sign-in credentials.
struct Credentials {
    std::string userid;
    std::string pwd;  // as typed or its 32-character salted hash: never logged
    std::string nick;
    std::int32_t sp = 0;
};

// One account saved on this device (the saved-accounts file's entry, fields in the file's order).
struct AccountInfo {
    std::string userid;
    std::string pwd;  // the salted password form; a value of another length is a typed password
    std::string nick;
    std::string head;
    std::int32_t coin = 0;  // never filled
    std::int32_t sp = 0;
    std::int32_t uid = 0;  // the key of the list
    std::int32_t gameid = 0;
    std::int32_t lasttime = 0;  // seconds since 1970 at the save
};
MJ_RECORD(AccountInfo, userid, pwd, nick, head, coin, sp, uid, gameid, lasttime)

// The saved accounts, newest first.
struct AccountListInfo {
    std::vector<AccountInfo> AccountList;
    std::int32_t AccountVer = 0;

    // The first entry with that uid; null when none. Valid until the list changes.
    [[nodiscard]] AccountInfo* GetAccountInfoByUid(std::int32_t uid);
};
MJ_RECORD(AccountListInfo, AccountList, AccountVer)

// The lobby's forms that the sign-in shows.
class LobbyForms {
  public:
    virtual ~LobbyForms() = default;
    // The lobby background, with its logo (true) or its second picture (false).
    virtual void ShowBackground(bool withLogo) = 0;
    // The login selection; with a value, the host's channel-account login follows when the
    // player's consent is ticked (true: as an automatic login).
    virtual void ShowLoginSelection(std::optional<bool> autoLogin) = 0;
    // Deactivates every form that is showing, without their own hide steps.
    virtual void HideAll() = 0;
};

// The reward managers the hall messages call, and the share and rating managers that the host
// answers.
class RewardManagers {
  public:
    virtual ~RewardManagers() = default;
    // Offers the free-coin advert when the switch is on and a view is left.
    virtual void ShowDibaoCoin() = 0;
    // The host's answer to a share: "0" done, anything else failed.
    virtual void ShareCallback(const std::string& code) = 0;
    // The host's answer to the request to rate the game: "1" done.
    virtual void PraiseBack(const std::string& msg) = 0;
};

// The saved-accounts file and the host's account hand-over. The list is the controller's own
// (MessageLogic::AccountList); the store reads it from the file and writes it back.
class AccountStore {
  public:
    virtual ~AccountStore() = default;
    // Credentials the host hands over for this game; none when it has none.
    [[nodiscard]] virtual std::optional<Credentials> FromExternal(int gameid) = 0;
    // The first saved account of the file at path; list is replaced with the file's list then.
    [[nodiscard]] virtual std::optional<Credentials> FromSavedAccounts(const std::string& path,
                                                                       AccountListInfo& list) = 0;
    // Records the signed-in player (login) first in list and writes the file.
    virtual void SaveAccountList(const std::string& path, AccountListInfo& list,
                                 const mj::MyInifo& login) = 0;
    // The account of the running login: an entry of the list (or, for a login that the list does
    // not keep, the store's own record of it); null before the first save. Valid until the list
    // changes.
    [[nodiscard]] virtual AccountInfo* Current() = 0;
};

// The phone host's calls around the sign-in, and the host's answers that its bridge takes.
class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // How the player signed in through the host (102: the external account); 0 without.
    [[nodiscard]] virtual int LoginSp() = 0;
    virtual void LoginWxSave(const std::string& userid, const std::string& pwd) = 0;
    virtual void LoginWxDel() = 0;
    // The host's own account name; empty without.
    [[nodiscard]] virtual std::string ThirdAccount() = 0;
    virtual void ThirdSetAccount(const std::string& account) = 0;
    // Hides the host's own start picture.
    virtual void RemoveSplash() = 0;

    // The host's answers, each one text as the host passed it.
    virtual void LoginWxCallback(const std::string& code) = 0;
    virtual void ThirdLoginCallback(const std::string& code) = 0;
    virtual void ThirdGetRoleInfo(const std::string& code) = 0;
    virtual void ThirdGetAccount(const std::string& type) = 0;
    virtual void ThirdPayT2G(const std::string& msg) = 0;
    virtual void PlayAdCallback(const std::string& key) = 0;
    virtual void PrivilegeCb(const std::string& msg) = 0;
};

// Registration of a new account, reported once with (result 0 success, user id, password, sp,
// description).
using RegistrationResult = std::function<void(int result, const std::string& userid, const std::string& pwd,
                                              int sp, const std::string& desc)>;
using Registrar =
    std::function<void(const std::string& uname, const std::string& pwd, RegistrationResult done)>;

// The installed services; each null until its owner installs it. The program installs every one.
struct ControllerServices {
    static inline LobbyForms* lobby = nullptr;
    MJ_WIRING(ControllerServices, lobby, eng::Need::Always);
    static inline RewardManagers* rewards = nullptr;
    MJ_WIRING(ControllerServices, rewards, eng::Need::Always);
    static inline AccountStore* accounts = nullptr;
    MJ_WIRING(ControllerServices, accounts, eng::Need::Always);
    static inline HostBridge* host = nullptr;
    MJ_WIRING(ControllerServices, host, eng::Need::Always);
    static inline Registrar registrar;
    MJ_WIRING(ControllerServices, registrar, eng::Need::Always);
    // Releases loaded resources that nothing references any more.
    static inline std::function<void()> releaseUnusedResources;
    MJ_WIRING(ControllerServices, releaseUnusedResources, eng::Need::Always);
    // Shows a text in the tip box for some seconds.
    static inline std::function<void(const std::string& text, float seconds)> showTip;
    MJ_WIRING(ControllerServices, showTip, eng::Need::Always);
    // Shows a message with one OK button.
    static inline std::function<void(const std::string& text)> showMessage;
    MJ_WIRING(ControllerServices, showMessage, eng::Need::Always);
    // Queues a purchase confirmation address until the payment server settles it.
    static inline std::function<void(const std::string& address)> queuePurchaseConfirmation;
    MJ_WIRING(ControllerServices, queuePurchaseConfirmation, eng::Need::Always);
};

}  // namespace net
