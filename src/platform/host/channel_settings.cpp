/*
 * Fills the GameConfig fields from the phone host through a table that pairs each host key with
 * the address of its field. ReadAtCreation first settles the channel class name, since the reads
 * come only after that class is found, then walks the table and finally refreshes the name and the
 * version information.
 */
#include "platform/host/channel_settings.h"

#include <array>
#include <string>
#include <variant>

#include "data/game_config.h"
#include "engine/core/log.h"
#include "platform/game_ver_interface.h"
#include "platform/host/host_methods.h"

namespace mj {

namespace {

// The pointer type held in target decides which host call is made: a string field is read with
// GetString, an int field with GetInt.
struct Field {
    const char* key;
    std::variant<std::string*, int*> target;
};

// The row count must match kCount. More rows do not compile, but fewer would compile and leave
// trailing entries with a null key and a null target.
std::array<Field, ChannelSettings::kCount> Fields() {
    using G = GameConfig;
    return {{
        {"CHANNEL_ID", &G::GameChannel},
        {"CHANNEL_VER", &G::GameChannelVer},
        {"CHANNEL_LOGIN_SEL_ENABLE", &G::LoginSelEnable},
        {"CHANNEL_TICKET_EXCHANGE_ENABLE", &G::TicketExchangeEnable},
        {"CHANNEL_SHARE_ENABLE", &G::ShareEnable},
        {"CHANNEL_PAY_DISABLE", &G::PayDisable},
        {"CHANNEL_IS_THIRD_ACCOUNT", &G::ThirdAcccount},
        {"CHANNEL_THIRD_SP_LOGIN", &G::ThirdSpLogin},
        {"CHANNEL_THIRD_SP_PAY", &G::ThirdSpPay},
        {"CHANNEL_KEFU_QQ_DISABLE", &G::KefuQQDisable},
        {"CHANNEL_IS_THIRD_EXIT", &G::ThirdExit},
        {"CHANNEL_RELOGIN_DISABLE", &G::ReloginDisable},
        {"CHANNEL_PRIVACY_POLICY_ENABLE", &G::PrivacyPolicyEnable},
        {"CHANNEL_PRIVACY_POLICY_DEFAULT", &G::PrivacyPolicyDefault},
        {"CHANNEL_REMOVE_AD_ENABLE", &G::RemoveAdEnable},
        {"CHANNEL_KEFU_ENABLE", &G::KefuEnable},
        {"CHANNEL_PRIVILEGE_ENABLE", &G::PrivilegeEnable},
        {"CHANNEL_EDIT_SIGN_DISABLE", &G::EditSignDisable},
        {"CHANNEL_PRIVACY_POLICY_THIRD_LIST", &G::PrivacyPolicyThirdList},
    }};
}

// Reads every setting in order; false at the first that fails (or finds no class).
bool ReadAll() {
    // Values are written as they arrive, so a failure at the fifth key leaves the first four set
    // and the rest at their defaults.
    for (const Field& f : Fields()) {
        if (auto* text = std::get_if<std::string*>(&f.target)) {
            HostReply r = HostMethods::GetString(f.key);
            if (!r.ok()) return false;
            if (r.text) **text = *r.text;  // a null text keeps the default
        } else {
            HostReply r = HostMethods::GetInt(f.key);
            if (!r.ok()) return false;
            *std::get<int*>(f.target) = r.intValue;
        }
    }
    return true;
}

}  // namespace

bool ChannelSettings::ReadAtCreation() {
    if (!HostCall::Allowed(HostRuns::AndroidNotEditor)) return true;
    Host* host = Host::Current();
    if (!host || !host->HasClass(HostCall::kBridgeClass)) {
        eng::Log::Error("ChannelSettings: no bridge class {}; the channel settings keep their defaults",
                        HostCall::kBridgeClass);
        return false;
    }
    // A failed or null reply leaves packageName as it was, so a name already set can still pass
    // the class test below.
    if (HostReply name = HostMethods::GetGameString(); name.ok() && name.text)
        HallConfig::packageName = *name.text;
    if (HallConfig::packageName.empty() || !host->HasClass(HallConfig::packageName)) {
        eng::Log::Error("ChannelSettings: no channel class \"{}\"; the channel settings keep their defaults",
                        HallConfig::packageName);
        return false;
    }
    // A failed read skips InitGame but not the steps after it, and the method still returns true.
    if (ReadAll()) (void)HostMethods::InitGame();
    if (HostReply again = HostMethods::GetGameString(); again.ok() && again.text) {
        HallConfig::packageName = *again.text;
        GameVerInterface::GetGameVerInfo();
    }
    return true;
}

}  // namespace mj
