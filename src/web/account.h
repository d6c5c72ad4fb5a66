#pragma once
// The accounts that signed in on this device, newest first, kept in the data folder so that the
// next start can sign in again and the account form can offer them.
//
// The file ("account/Account.xml" below the data folder, despite its name JSON text) is written
// owner-only and always whole (temporary file, then rename). Passwords are kept only in their
// 32-character salted form: every entry's pwd of another length is hashed before the file is
// written. The list in memory is read from the file before the first save of the run, so a start
// that never looked at the file does not overwrite the accounts saved before. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/wiring.h"
#include "net/controller_services.h"

namespace mj {
struct MyInifo;
}

namespace mj::web {

// The controller's records of a saved account and of the list.
using AccountInfo = net::AccountInfo;
using AccountListInfo = net::AccountListInfo;

class Account {
  public:
    // The saved accounts of the run: the controller's own list.
    static AccountListInfo& AccountList;

    // The account of the running login: the list's own entry (or, during a channel login that
    // does not join the list, the account made at the save); null before the first save.
    [[nodiscard]] static AccountInfo* CurAccount();

    // Set by the host bridge: a channel login is running (such logins are not listed). Unset: none.
    static inline std::function<bool()> ChannelLoginRunning;
    MJ_WIRING(Account, ChannelLoginRunning, eng::Need::Always);
    // Set by the host bridge: the account that the host hands over, if any.
    static inline std::function<bool(std::string& userid, std::string& pwd)> HostAccount;
    MJ_WIRING(Account, HostAccount, eng::Need::Always);

    // The list in a file; none when it is missing or unreadable, or not the list's JSON ("err="
    // and the fault are logged then).
    [[nodiscard]] static std::optional<AccountListInfo> ReadeAccountList(const std::string& filepath);

    // Records the signed-in account when myinfo is given (a new entry at the top, replacing the
    // first one of the same uid), hashes typed passwords and writes list to filepath. When list is
    // AccountList and the file has not been read this run, the file's accounts are taken in first.
    // False when the file could not be written (logged); the list in memory keeps the change.
    static bool SaveAccountList(const std::string& filepath, AccountListInfo& list, const MyInifo* myinfo);

    // The first entry of the file: false when the file is missing, unreadable or empty, or its
    // first entry has neither a user id nor a password; outputs untouched then.
    static bool GetUserInfoFromPubpath_Local(const std::string& PubAccount, AccountListInfo& accountList,
                                             std::string& userid, std::string& pwd, std::string& nick,
                                             std::int32_t& sp, std::int32_t& gameid);
    // The stored login settings of this game.
    static bool GetUserInfoFrom_Local(std::string& userid, std::string& pwd, std::string& nick,
                                      std::int32_t& sp);
    // The host's account, when the host hands one over.
    static bool GetUserInfoFrom_AndroidActivity(std::string& userid, std::string& pwd, std::string& nick,
                                                std::int32_t& sp);
    static bool GetUserInfo_FromExternal(std::string& userid, std::string& pwd, std::string& nick,
                                         std::int32_t& sp, std::int32_t& gameid);

    // Forgets the run's list, the current account and whether the file was read; for tests.
    static void ResetForTest();

  private:
    static inline bool loaded_ = false;
    static inline std::optional<std::int32_t> curUid_;
    static inline std::optional<AccountInfo> unlisted_;
};

}  // namespace mj::web
