#pragma once
// The client's side of the phone host for accounts, sharing, adverts, privilege and consent: the
// external-account login flows and the stored settings they keep.
//
// Three flows run through here. The WeChat login: the button logs in with the pair saved at the
// last WeChat login, or asks the host, whose code is exchanged for an account at the WeChat login
// address. The channel-account login: the host hands a code, which the signed web API exchanges
// for an account. The channel payment: the host hands its custom text to the pay form, which
// makes the order and gives it back to the host to pay.
//
// Saved secrets (the WeChat password and the channel-account text) are sealed with the protected
// store; a plain value from an older version is still read, and sealed at once. No password, code
// or account reaches the log. Static, main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/task.h"
#include "engine/io/record.h"

namespace mj {

// Sent to the host when it asks for the role.
struct ThirdRoleInfo {
    std::int32_t gameid = 0;
    std::int32_t uid = 0;
    std::string nick;
    std::int32_t level = 0;  // rank 0..5 of coin kind 6
    std::int32_t vip = 0;    // index of the VIP level in the VIP table
    std::int32_t coin = 0;   // the low 32 bits of coin kind 0
};
MJ_RECORD(ThirdRoleInfo, gameid, uid, nick, level, vip, coin)

struct ThirdLoginData {
    std::string uname;
    std::string pwd;
    std::int32_t sex = 0;
    std::int32_t head = 0;
};
MJ_RECORD(ThirdLoginData, uname, pwd, sex, head)

struct ThirdLoginRet {
    std::optional<ThirdLoginData> data;
};
MJ_RECORD(ThirdLoginRet, data)

// The WeChat login address's reply.
struct Json_LoginWxRet_Type {
    std::int32_t ret = -1;  // 0 success
    std::string str;        // shown on failure
    std::int32_t sex = 0;
    std::int32_t head = 0;
    std::string uname;
    std::string pwd;
};
MJ_RECORD(Json_LoginWxRet_Type, ret, str, sex, head, uname, pwd)

class Plugins {
  public:
    static constexpr const char* PLAYER_UID_ = "PLAYER_UID_";
    static constexpr const char* PLAYER_PWD_ = "PLAYER_PWD_";
    static constexpr const char* PLAYER_SP_ = "PLAYER_SP_";
    static constexpr const char* PLAYER_WX_OPENID = "PLAYER_WX_OPENID";
    static constexpr const char* PLAYER_WX_PWD = "PLAYER_WX_PWD";
    static constexpr const char* PLAYER_THIRD_ACCOUNT = "PLAYER_THIRD_ACCOUNT";
    static constexpr const char* CHECK_PRIVACY_POLICY = "CHECK_PRIVACY_POLICY";
    static constexpr int LOGIN_SP_WX = 102;
    static constexpr int LOGIN_SP_OPPO = 103;
    static constexpr int LOGIN_SP_TMGP = 104;

    static constexpr const char* kWxLoginFailed = "微信登录失败~";
    static constexpr const char* kLoginFailed = "登录失败~";
    static constexpr float kTipSeconds = 3.0f;

    // The login way of the login now running: LOGIN_SP_WX after the WeChat button, 0 after the
    // account button.
    static inline int LoginSp = 0;
    // The host's channel-account code, from its answer until the login ends.
    static inline std::string ThirdAccount;

    [[nodiscard]] static std::string FormatNick(std::string_view nick);

    // Flow A, the WeChat login.
    static void LoginWx();
    static void LoginWxAndroid();
    // The saved pair, where both halves are present; true when both are non-empty.
    [[nodiscard]] static bool LoginWxGet(std::string& uname, std::string& pwd);
    static void LoginQq();
    // The host's code: starts the login web call on the controller.
    static void LoginWxCallback(const std::string& code);
    // The login web call itself.
    static eng::Task LoginWx(std::string code);
    static void LoginWxSave(std::string_view uname, std::string_view pwd);
    static void LoginWxDel();

    // Flow B, the channel-account login.
    static void ThirdLogin(bool autoLogin);
    static void ThirdLoginCallback(const std::string& code);
    static void ThirdLoginRetCallback(int status, const std::string& msg, const std::string& text);
    static void ThirdGetRoleInfo(const std::string& code);
    static void ThirdGetAccount(const std::string& type);
    // Empty deletes the stored account text.
    static void ThirdSetAccount(const std::string& msg);

    // Flow C, the channel payment.
    static void ThirdPayG2T();
    static void ThirdPayT2G(const std::string& custom);

    static void Share(std::string_view thumbImageStr, std::string_view mediaType, std::string_view shareTo,
                      std::string_view text, std::string_view title, std::string_view url);
    static void PlayAd(std::string_view key);
    static void PlayAdCallback(const std::string& key);
    [[nodiscard]] static bool IsPrivilege();
    static void Privilege(std::string_view p);
    static void PrivilegeCb(const std::string& msg);
    static void CheckPrivacyPolicy(bool isOn);
    // After each game-server login: the advert configuration, then the privilege.
    static void OnLogin();

    // Back to the start state, for tests.
    static void ResetForTest();

  private:
    // A secret kept sealed under key; plain older values are read and sealed.
    [[nodiscard]] static std::string ReadSecret(const char* key);
    static bool WriteSecret(const char* key, std::string_view value);
};

}  // namespace mj
