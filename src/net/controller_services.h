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

namespace net {

// One set of sign-in credentials.
struct Credentials {
    std::string userid;
    std::string pwd;  // as typed or its 32-character salted hash: never logged
    std::string nick;
    std::int32_t sp = 0;
};

// A saved account, newest first in its list.
struct AccountInfo {
    std::string userid;
    std::string pwd;
    std::string nick;
    std::int32_t sp = 0;
};
struct AccountListInfo {
    std::vector<AccountInfo> accounts;
};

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

// The reward managers the hall messages call.
class RewardManagers {
  public:
    virtual ~RewardManagers() = default;
    // Offers the free-coin advert when the switch is on and a view is left.
    virtual void ShowDibaoCoin() = 0;
};

// The saved-accounts file and the host's account hand-over.
class AccountStore {
  public:
    virtual ~AccountStore() = default;
    // Credentials the host hands over for this game; none when it has none.
    [[nodiscard]] virtual std::optional<Credentials> FromExternal(int gameid) = 0;
    // The first saved account of the file at path; also replaces list with the file's list.
    [[nodiscard]] virtual std::optional<Credentials> FromSavedAccounts(const std::string& path,
                                                                       AccountListInfo& list) = 0;
    // Puts the signed-in account first in the list and writes the file; current becomes it.
    virtual void SaveAccountList(const std::string& path, AccountListInfo& list, const Credentials& login,
                                 std::optional<AccountInfo>& current) = 0;
};

// The phone host's calls around the sign-in.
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
};

// Registration of a new account, reported once with (result 0 success, user id, password, sp,
// description).
using RegistrationResult = std::function<void(int result, const std::string& userid, const std::string& pwd,
                                              int sp, const std::string& desc)>;
using Registrar =
    std::function<void(const std::string& uname, const std::string& pwd, RegistrationResult done)>;

// The installed services; each null until its owner installs it.
struct ControllerServices {
    static inline LobbyForms* lobby = nullptr;
    static inline RewardManagers* rewards = nullptr;
    static inline AccountStore* accounts = nullptr;
    static inline HostBridge* host = nullptr;
    static inline Registrar registrar;
    // Releases loaded resources that nothing references any more.
    static inline std::function<void()> releaseUnusedResources;
};

}  // namespace net
