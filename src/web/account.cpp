#include "web/account.h"

#include <algorithm>
#include <filesystem>

#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/player.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "net/message_logic.h"
#include "web/web_link.h"

namespace mj::web {

namespace {
constexpr std::string_view kDamagedSuffix = ".damaged";

void HashTypedPassword(AccountInfo& a) {
    a.pwd = PasswordForm(a.pwd);
}
}  // namespace

AccountListInfo& Account::AccountList = net::MessageLogic::AccountList;

AccountInfo* Account::CurAccount() {
    if (unlisted_) return &*unlisted_;
    if (!curUid_) return nullptr;
    return AccountList.GetAccountInfoByUid(*curUid_);
}

std::optional<AccountListInfo> Account::ReadeAccountList(const std::string& filepath) {
    const auto text = eng::ReadFile(filepath);
    if (!text) return std::nullopt;
    std::string fault;
    auto list = eng::FromJson<AccountListInfo>(*text, &fault);
    if (!list) {
        // Kept aside, not overwritten by the next save, so that the accounts can still be mended.
        std::error_code ec;
        const std::filesystem::path aside = filepath + std::string(kDamagedSuffix);
        std::filesystem::rename(filepath, aside, ec);
        eng::Log::Error(
            "Account.ReadeAccountList: the saved accounts are damaged ({}); the file is kept as {}", fault,
            ec ? std::string("(could not be moved)") : aside.string());
    }
    return list;
}

bool Account::SaveAccountList(const std::string& filepath, AccountListInfo& list, const MyInifo* myinfo) {
    if (&list == &AccountList && !loaded_) {
        // The run never read the file: keep what it holds below what the run added.
        if (auto saved = ReadeAccountList(filepath)) {
            for (auto& a : saved->AccountList)
                if (!list.GetAccountInfoByUid(a.uid)) list.AccountList.push_back(std::move(a));
        }
        loaded_ = true;
    }
    if (myinfo) {
        AccountInfo a;
        a.lasttime = static_cast<std::int32_t>(GameSDK::GetCurrTime());
        a.gameid = GameConfig::GameId();
        a.nick = myinfo->nick;
        a.pwd = myinfo->pwd;
        a.head = myinfo->head;
        a.uid = myinfo->uid;
        a.sp = myinfo->sp;
        a.userid = myinfo->userid;
        const bool unlisted = ChannelLoginRunning && ChannelLoginRunning();
        if (unlisted) {
            unlisted_ = std::move(a);
            curUid_.reset();
        } else {
            auto& v = list.AccountList;
            auto same =
                std::find_if(v.begin(), v.end(), [&](const AccountInfo& e) { return e.uid == a.uid; });
            if (same != v.end()) v.erase(same);
            const std::int32_t uid = a.uid;
            v.insert(v.begin(), std::move(a));
            if (&list == &AccountList) {
                unlisted_.reset();
                curUid_ = uid;
            }
        }
    }
    for (auto& a : list.AccountList) HashTypedPassword(a);
    if (unlisted_) HashTypedPassword(*unlisted_);
    return eng::ReplaceFile(filepath, eng::ToJson(list), /*ownerOnly=*/true);
}

bool Account::GetUserInfoFromPubpath_Local(const std::string& PubAccount, AccountListInfo& accountList,
                                           std::string& userid, std::string& pwd, std::string& nick,
                                           std::int32_t& sp, std::int32_t& gameid) {
    auto list = ReadeAccountList(PubAccount);
    if (!list || list->AccountList.empty()) return false;
    const AccountInfo& first = list->AccountList.front();
    if (first.userid.empty() && first.pwd.empty()) return false;
    userid = first.userid;
    pwd = first.pwd;
    nick = first.nick;
    sp = first.sp;
    gameid = first.gameid;
    accountList = std::move(*list);
    if (&accountList == &AccountList) loaded_ = true;
    return true;
}

bool Account::GetUserInfoFrom_Local(std::string& userid, std::string& pwd, std::string&, std::int32_t& sp) {
    return GameSDK::GetPlayerInfo(GameConfig::GameId(), userid, pwd, sp);
}

bool Account::GetUserInfoFrom_AndroidActivity(std::string& userid, std::string& pwd, std::string&,
                                              std::int32_t&) {
    if (!HostAccount) return false;
    std::string id, password;
    if (!HostAccount(id, password) || id.empty()) return false;
    userid = std::move(id);
    pwd = std::move(password);
    return true;
}

bool Account::GetUserInfo_FromExternal(std::string& userid, std::string& pwd, std::string& nick,
                                       std::int32_t& sp, std::int32_t&) {
    return GetUserInfoFrom_AndroidActivity(userid, pwd, nick, sp);
}

void Account::ResetForTest() {
    AccountList = {};
    loaded_ = false;
    curUid_.reset();
    unlisted_.reset();
    ChannelLoginRunning = nullptr;
    HostAccount = nullptr;
}

}  // namespace mj::web
