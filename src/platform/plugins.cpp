/*
 * Carries logins, payments, sharing and adverts between the phone host and the rest of the client.
 * Requests go out through HostMethods; the host's answers come in at the callback methods, which
 * pass them on through the PlatformServices hooks. Both login flows end in the same Login helper,
 * which gets a name and password from a server reply or, for WeChat, from the saved pair. Stored
 * secrets are read and written through ReadSecret and WriteSecret.
 */
#include "platform/plugins.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/player.h"
#include "engine/core/component.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "engine/io/protected_store.h"
#include "engine/io/settings.h"
#include "net/frame.h"
#include "platform/host/host_methods.h"
#include "platform/platform_services.h"

namespace mj {

namespace {

PlatformServices& S() {
    return PlatformServices::Get();
}

// Calling an empty std::function throws, so the hook is tested first; without a tip box the text
// is dropped silently.
void ShowTip(const std::string& text) {
    if (S().showTip) S().showTip(text, Plugins::kTipSeconds);
}

void Login(const std::string& user, const std::string& password) {
    if (S().login)
        S().login(user, password);
    else
        eng::Log::Warning("Plugins.Login: no login is wired; the account is not signed in");
}

// Above 0, accounts come from the channel: LoginWx then skips the saved pair, and LoginQq is
// allowed to reach the host.
bool ChannelAccountMode() {
    return GameConfig::ThirdAcccount > 0;
}

}  // namespace

std::string Plugins::FormatNick(std::string_view nick) {
    return GameSDK::FormatNick(nick);
}

// ---- stored secrets

std::string Plugins::ReadSecret(const char* key) {
    // A missing key and a sealed value that does not open both give an empty string, so callers
    // treat either as nothing saved.
    if (!eng::Settings::HasKey(key)) return {};
    const std::string stored = eng::Settings::GetString(key);
    if (eng::ProtectedStore::IsSealed(stored)) return eng::ProtectedStore::Open(stored).value_or("");
    // A plain value from before values were sealed: still good, and sealed from now on.
    if (!stored.empty()) {
        (void)WriteSecret(key, stored);
        (void)eng::Settings::Save();
    }
    // The plain text is returned even when sealing failed and WriteSecret deleted the key: this
    // caller still gets its value, but the next read finds nothing.
    return stored;
}

// Changes the settings without saving them; the callers call Save afterwards. On false the key is
// gone, so no earlier value remains under it.
bool Plugins::WriteSecret(const char* key, std::string_view value) {
    auto sealed = eng::ProtectedStore::Seal(value);
    if (!sealed) {
        // Never kept in the clear: without a key the value is not kept at all.
        eng::Settings::DeleteKey(key);
        eng::Log::Error("Plugins.WriteSecret: {} not saved, nothing to seal it with", key);
        return false;
    }
    eng::Settings::SetString(key, *sealed);
    return true;
}

// ---- flow A: WeChat

void Plugins::LoginWx() {
    // Without channel accounts the saved pair is tried first and the host is asked only when
    // either half is missing. With them, only LOGIN_SP_TMGP reaches the host; for other values the
    // button does nothing.
    if (!ChannelAccountMode()) {
        LoginSp = LOGIN_SP_WX;
        std::string uname, pwd;
        if (LoginWxGet(uname, pwd)) {
            Login(uname, pwd);
            return;
        }
        LoginWxAndroid();
        return;
    }
    if (GameConfig::ThirdSpLogin == LOGIN_SP_TMGP) LoginWxAndroid();
}

void Plugins::LoginWxAndroid() {
    HostMethods::LoginWx();
}

// Both outputs are cleared first, so nothing from the caller survives. On false one of them may
// still hold half a pair, so check the result before using them.
bool Plugins::LoginWxGet(std::string& uname, std::string& pwd) {
    uname.clear();
    pwd.clear();
    if (eng::Settings::HasKey(PLAYER_WX_OPENID)) uname = eng::Settings::GetString(PLAYER_WX_OPENID);
    pwd = ReadSecret(PLAYER_WX_PWD);
    return !uname.empty() && !pwd.empty();
}

void Plugins::LoginQq() {
    if (ChannelAccountMode() && GameConfig::ThirdSpLogin == LOGIN_SP_TMGP) HostMethods::LoginQq();
}

// The task belongs to an object that outlives scene loads, so a scene change during the web call
// does not end the login.
void Plugins::LoginWxCallback(const std::string& code) {
    PlatformServices::TaskOwner()->StartTask(LoginWx(code));
}

// The code is taken by value because the coroutine keeps its own copy; a reference could dangle
// once the first wait returns control to the caller.
eng::Task Plugins::LoginWx(std::string code) {
    const std::string url = GameConfig::Urls().URL_LOGIN_WX;
    // sp is sent as a field and also joined to the code before hashing: code "abc" with sp 102
    // hashes "abc102". Both uses must keep the same value.
    const int sp = GameConfig::GameCurrSP();
    const eng::HttpFields fields{
        {"type", std::to_string(GameConfig::PlatformCode)},
        {"sp", std::to_string(sp)},
        {"gameid", std::to_string(GameConfig::GameId())},
        {"channel", GameConfig::GameChannel},
        {"ver", std::to_string(GameConfig::VersionId())},
        {"imei", eng::Device::Id()},
        {"code", code},
        {"skey", net::MessageData::PwdMd5(code + std::to_string(sp))},
    };
    eng::Log::Info("Plugins.LoginWx www={}", url);
    eng::HttpHandle request = eng::Http::PostForm(url, fields);
    // A plain pointer: the handle above keeps the request alive across the wait.
    const eng::HttpRequest* pending = request.get();
    co_await eng::WaitUntil([pending] { return pending->done(); });

    // Checked before the body is parsed, so a failed transfer is logged as its own error and not
    // as an unreadable reply.
    if (request->error()) {
        eng::Log::Error("Plugins.LoginWx: {}", *request->error());
        ShowTip(kWxLoginFailed);
        co_return;
    }
    auto reply = eng::FromJson<Json_LoginWxRet_Type>(request->body());
    if (!reply) {
        // The reply's text may hold the account; only that it did not read is logged.
        eng::Log::Error("Plugins.LoginWx: the reply is not a login record");
        ShowTip(kWxLoginFailed);
        co_return;
    }
    eng::Log::Info("Plugins.LoginWx text: ret={} str={}", reply->ret, eng::Log::Excerpt(reply->str));
    // A refusal shows the server's own text, unlike the two failures above, which show the fixed
    // message.
    if (reply->ret == 0) {
        Login(reply->uname, reply->pwd);
    } else {
        ShowTip(reply->str);
    }
}

void Plugins::LoginWxSave(std::string_view uname, std::string_view pwd) {
    eng::Settings::SetString(PLAYER_WX_OPENID, uname);
    // If the password cannot be sealed, the open id goes too, so no half pair stays behind and the
    // next LoginWx asks the host.
    if (!WriteSecret(PLAYER_WX_PWD, pwd)) eng::Settings::DeleteKey(PLAYER_WX_OPENID);
    (void)eng::Settings::Save();
}

void Plugins::LoginWxDel() {
    if (eng::Settings::HasKey(PLAYER_WX_OPENID)) eng::Settings::DeleteKey(PLAYER_WX_OPENID);
    if (eng::Settings::HasKey(PLAYER_WX_PWD)) eng::Settings::DeleteKey(PLAYER_WX_PWD);
}

// ---- flow B: channel account

void Plugins::ThirdLogin(bool autoLogin) {
    HostMethods::ThirdLogin(autoLogin);
}

// The code is kept before the request goes out; the failure path of ThirdLoginRetCallback clears
// it again.
void Plugins::ThirdLoginCallback(const std::string& code) {
    ThirdAccount = code;
    if (!S().signedApi) {
        eng::Log::Error("Plugins.ThirdLoginCallback: no signed web API is wired");
        // A missing hook takes the ordinary failure path: status -1 clears ThirdAccount and shows
        // the tip.
        ThirdLoginRetCallback(-1, "no web API", "");
        return;
    }
    S().signedApi("Login", "thirdLogin",
                  {{"req_sp", std::to_string(GameConfig::ThirdSpLogin)},
                   {"req_imei", eng::Device::Id()},
                   {"req_code", code}},
                  [](int status, const std::string& msg, const std::string& text) {
                      // The lambda captures nothing and calls a static method, so it stays valid
                      // however late the answer comes.
                      ThirdLoginRetCallback(status, msg, text);
                  });
}

// Success returns early and leaves ThirdAccount set. A non-zero status, an empty text, an
// unreadable record and a record without data all fall through to the same clean-up and tip.
void Plugins::ThirdLoginRetCallback(int status, const std::string& msg, const std::string& text) {
    if (status == 0 && !text.empty()) {
        std::string fault;
        auto ret = eng::FromJson<ThirdLoginRet>(text, &fault);
        if (ret && ret->data) {
            Login(ret->data->uname, ret->data->pwd);
            return;
        }
        // The fault names a field, never the reply's account.
        eng::Log::Error("Plugins.ThirdLoginRetCallback: StackTrace=, Message={}",
                        ret ? std::string("no data in the reply") : fault.substr(0, fault.find(':')));
    }
    ThirdAccount.clear();
    eng::Log::Error("Plugins.ThirdLoginRetCallback: {}", eng::Log::Excerpt(msg));
    ShowTip(kLoginFailed);
}

void Plugins::ThirdGetRoleInfo(const std::string& code) {
    ThirdRoleInfo info;
    info.gameid = GameConfig::GameId();
    // With nobody at place 0 the record keeps its zeros and empty nick, and the host still gets an
    // answer.
    if (Player* me = Desk::At(0)) {
        info.uid = me->Uid();
        info.nick = me->Nick();
        info.level = GameSDK::GetVipLevelByCoin6(me->GetCoin(6));
        if (const auto* vips = GameConfig::VipConfig())
            info.vip = vips->GetVipIndex(vips->GetVip(me->VipLevel()));
        // Masking before the cast keeps the low 32 bits: 4294967301 becomes 5, and 3000000000
        // turns negative, -1294967296.
        info.coin = static_cast<std::int32_t>(static_cast<std::uint32_t>(me->GetCoin(0) & 0xFFFFFFFF));
    }
    // The host reads the members in this order.
    const nlohmann::ordered_json role{{"gameid", info.gameid}, {"uid", info.uid}, {"nick", info.nick},
                                      {"level", info.level},   {"vip", info.vip}, {"coin", info.coin}};
    // The host's own code goes back after a bar, so code "7" makes the text end in "}|7".
    HostMethods::GetRoleInfoCallback(role.dump() + "|" + code);
}

void Plugins::ThirdGetAccount(const std::string& type) {
    HostMethods::ThirdGetAccountCallback(type, ReadSecret(PLAYER_THIRD_ACCOUNT));
}

void Plugins::ThirdSetAccount(const std::string& msg) {
    if (msg.empty())
        eng::Settings::DeleteKey(PLAYER_THIRD_ACCOUNT);
    else
        (void)WriteSecret(PLAYER_THIRD_ACCOUNT, msg);
    (void)eng::Settings::Save();
}

// ---- flow C: channel payment

void Plugins::ThirdPayG2T() {
    HostMethods::ThirdPayG2T();
}

void Plugins::ThirdPayT2G(const std::string& custom) {
    if (S().doPay)
        S().doPay(custom);
    else
        eng::Log::Warning("Plugins.ThirdPayT2G: no pay form is wired; the payment is dropped");
}

// ---- sharing, adverts, privilege, consent

void Plugins::Share(std::string_view thumbImageStr, std::string_view mediaType, std::string_view shareTo,
                    std::string_view text, std::string_view title, std::string_view url) {
    HostMethods::Share(thumbImageStr, mediaType, shareTo, text, title, url);
}

void Plugins::PlayAd(std::string_view key) {
    HostMethods::PlayAd(key);
}

void Plugins::PlayAdCallback(const std::string& key) {
    if (S().adGetBonus) S().adGetBonus(key);
}

bool Plugins::IsPrivilege() {
    return HostMethods::IsPrivilege();
}

void Plugins::Privilege(std::string_view p) {
    HostMethods::Privilege(p);
}

// The message is not read; the call itself counts as the grant.
void Plugins::PrivilegeCb(const std::string&) {
    if (S().privilegeGranted) S().privilegeGranted();
}

void Plugins::CheckPrivacyPolicy(bool isOn) {
    HostMethods::CheckPrivacyPolicy(isOn);
}

// Each hook is tested by itself, so a missing advert hook does not hold back the privilege.
void Plugins::OnLogin() {
    if (S().adGetConf) S().adGetConf();
    if (S().privilegeInit) S().privilegeInit();
}

// Resets only the two static fields; stored settings stay as they are.
void Plugins::ResetForTest() {
    LoginSp = 0;
    ThirdAccount.clear();
}

}  // namespace mj
