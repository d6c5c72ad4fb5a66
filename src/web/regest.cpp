#include "web/regest.h"

#include <fmt/core.h>

#include <regex>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/device.h"
#include "engine/ui/utf8.h"
#include "web/account.h"
#include "web/arr_operations.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

constexpr std::size_t kPhoneReplyLength = 18;
constexpr std::size_t kPhoneCodeLength = 6;

std::string FailureText() {
    return ConstString::Constring ? ConstString::Texts().RegTip19 : std::string();
}

void ReportFailure(const RegistResult& cb, Reg_Type type) {
    if (cb) cb(type, kLocalFailure, "", "", 0, "");
}

// The length and blank tests shared by the account-name validators.
// Name and password lengths count characters; only the nick's limit is in bytes.
std::size_t Characters(const std::string& text) {
    return eng::utf8::Utf16Length(text);
}

int NameShape(const std::string& text) {
    if (Characters(text) < 5 || Characters(text) > 30) return 1;
    if (text.find(' ', 1) != std::string::npos) return 2;
    return 0;
}

void ApplyEdit(int edittype, std::int32_t uid, const std::string& value, const std::string& asPassed) {
    MyInifo* login = &WebLink::LoginRecord();
    Player* me = Desk::Players[0].get();
    AccountInfo* saved = Account::AccountList.GetAccountInfoByUid(uid);
    bool save = false;
    switch (edittype) {
        case EditType::kUserid:
            if (login) login->userid = value;
            if (me) me->Userid = value;
            if (saved) saved->userid = value, save = true;
            break;
        case EditType::kNick:
            if (login) login->nick = value;
            if (me) me->SetNick(value);
            if (saved) saved->nick = value, save = true;
            break;
        case EditType::kHead:
            if (login) login->head = value;
            if (me) me->SetTouX(ToInt(value).value_or(me->TouX()));
            if (saved) saved->head = value, save = true;
            break;
        case EditType::kSignature:
            if (me) me->SetAutograph(value);
            break;
        case EditType::kPassword:
            if (login) login->pwd = asPassed;
            if (me) me->pwdMd5 = value;
            if (saved) saved->pwd = asPassed, save = true;
            break;
        case EditType::kSex:
            if (me) me->SetUsex(static_cast<std::uint8_t>(ToInt(value).value_or(me->Usex())));
            break;
        default:
            break;
    }
    if (save) (void)Account::SaveAccountList(GameConfig::AccountDataPath(), Account::AccountList, nullptr);
}

}  // namespace

int Json_EditUserinfo_Type::retint() const {
    return ToInt(result).value_or(kLocalFailure);
}

bool Regest::TakenForAHash(std::string_view pwd) {
    return PasswordForm(pwd) == pwd;
}

void Regest::Reg(const std::string& uname, const std::string& pwd, RegistResult RegCallBack) {
    if (TakenForAHash(pwd)) {
        // The login would take this password for its hash and could never sign in.
        eng::Log::Info("Regest.Reg: the password is as long as a hash");
        if (RegCallBack) RegCallBack(Reg_Type::REG_EMAIL, kLocalFailure, "", "", 0, FailureText());
        return;
    }
    const eng::HttpFields fields = {{"type", std::to_string(WebLink::Platform())},
                                    {"sp", std::to_string(GameConfig::GameCurrSP())},
                                    {"gameid", std::to_string(GameConfig::GameId())},
                                    {"channel", GameConfig::GameChannel},
                                    {"ver", std::to_string(GameConfig::VersionId())}};
    WebRequest::Post(GameConfig::Urls().URL_AUTOREGEST_INFO, fields,
                     [uname, pwd, RegCallBack](const eng::HttpRequest& www) {
                         std::string fault;
                         auto info = www.error() ? std::nullopt
                                                 : eng::FromJson<Json_AutoRet_Type>(Trim(www.body()), &fault);
                         if (!info) {
                             eng::Log::Error("Regest._Reg: {}", www.error().value_or(fault));
                             return ReportFailure(RegCallBack, Reg_Type::REG_EMAIL);
                         }
                         IERegistUser(Reg_Type::REG_EMAIL, uname, pwd, info->nick,
                                      ToInt(info->sp).value_or(0), ToInt(info->sex).value_or(0),
                                      ToInt(info->head).value_or(0), RegCallBack);
                     });
}

void Regest::Auto_Regest(RegistResult RegCallBack) {
    const eng::HttpFields fields = {{"type", std::to_string(WebLink::Platform())},
                                    {"sp", std::to_string(GameConfig::GameCurrSP())},
                                    {"gameid", std::to_string(GameConfig::GameId())},
                                    {"channel", GameConfig::GameChannel},
                                    {"ver", std::to_string(GameConfig::VersionId())}};
    WebRequest::Post(
        GameConfig::Urls().URL_AUTOREGEST_INFO, fields, [RegCallBack](const eng::HttpRequest& www) {
            std::string fault;
            auto info =
                www.error() ? std::nullopt : eng::FromJson<Json_AutoRet_Type>(Trim(www.body()), &fault);
            if (!info || TakenForAHash(info->pwd)) {
                eng::Log::Error("Regest.IEAuto_Regest: {}",
                                www.error().value_or(info ? "unusable reply" : fault));
                return ReportFailure(RegCallBack, Reg_Type::REG_EMAIL);
            }
            IERegistUser(Reg_Type::REG_EMAIL, info->uid, info->pwd, info->nick, ToInt(info->sp).value_or(0),
                         ToInt(info->sex).value_or(0), ToInt(info->head).value_or(0), RegCallBack);
        });
}

void Regest::IERegistUser(Reg_Type reg_type, const std::string& userid, const std::string& pwd,
                          const std::string& nick, int sp, int sex, int headid, RegistResult callBack) {
    const std::string hash = Salted(pwd);
    const std::string skey =
        Salted(userid + std::to_string(sp) + hash + std::to_string(sex) + std::to_string(headid));
    const eng::HttpFields fields = {{"uname", userid},
                                    {"nick", str2utf8(nick)},
                                    {"sp", std::to_string(sp)},
                                    {"pwd", hash},
                                    {"sex", std::to_string(sex)},
                                    {"head", std::to_string(headid)},
                                    {"gameid", std::to_string(GameConfig::GameId())},
                                    {"type", std::to_string(WebLink::Platform())},
                                    {"channel", GameConfig::GameChannel},
                                    {"imei", eng::Device::Id()},
                                    {"ver", std::to_string(GameConfig::VersionId())},
                                    {"skey", skey}};
    WebRequest::Post(GameConfig::Urls().REG_URL, fields, [=](const eng::HttpRequest& www) {
        // The reply names the account and its defaults; only its code goes to the log.
        int result = kLocalFailure;
        std::string name = userid, desc = FailureText();
        int replySp = sp;
        if (www.error()) {
            eng::Log::Error("Regest.IERegistUser: {}", *www.error());
        } else {
            std::string fault;
            if (auto r = eng::FromJson<Json_RegiestReg_Type>(Trim(www.body()), &fault)) {
                name = r->uname;
                replySp = ToInt(r->sp).value_or(0);
                result = ToInt(r->ret).value_or(kLocalFailure);
                desc = result == kLocalFailure && !ToInt(r->ret) ? FailureText() : r->str;
            } else {
                eng::Log::Error("Regest.IERegistUser: {}", fault);
            }
        }
        eng::Log::Info("Regest.IERegistUser: www = result {} at {:.2f}", result, eng::Clock::Now());
        if (callBack) callBack(reg_type, result, name, pwd, replySp, desc);
    });
}

void Regest::EditUinfo(int edittype, std::int32_t uid, std::int32_t sp, const std::string& pwd,
                       const std::string& editval, RegistEditUinfoCallback callBack) {
    const std::string hash = PasswordForm(pwd);
    const std::string sent = edittype == EditType::kPassword ? PasswordForm(editval) : editval;
    // Values of the profile are personal: only the kind of edit is logged.
    eng::Log::Info("Regest.EditUinfo: edittype={} uid={}", edittype, uid);
    auto fields = ArrEnvelope("1", uid, sp, hash);
    fields.emplace_back("arr7", std::to_string(edittype));
    fields.emplace_back("arr8", sent);
    WebRequest::Post(GameConfig::Urls().REG_UPDATE_URL, fields, [=](const eng::HttpRequest& www) {
        Json_EditUserinfo_Type r{"1",           std::to_string(uid),      std::to_string(kLocalFailure),
                                 FailureText(), std::to_string(edittype), sent};
        std::string fault;
        if (www.error()) {
            eng::Log::Error("Regest.EditUinfo: {}", *www.error());
        } else if (auto parsed = eng::FromJson<Json_EditUserinfo_Type>(Trim(www.body()), &fault)) {
            r = std::move(*parsed);
            eng::Log::Info("Regest.EditUinfo: result={}", r.result);
        } else {
            eng::Log::Error("Regest.EditUinfo: {}", fault);
        }
        const int result = r.retint();
        if (result == 0) ApplyEdit(edittype, uid, r.arr8, editval);
        if (callBack) callBack(result, ToInt(r.arr1).value_or(0), edittype, r.arr8, r.msg);
    });
}

namespace {
void NameCheck(const char* type, const std::string& url, Reg_Type reg_type, const std::string& value, int sp,
               RegistResult callBack) {
    const eng::HttpFields fields = {
        {"strval", value}, {"type", type}, {"sp", std::to_string(sp)}, {"skey", Salted(type)}};
    WebRequest::Post(url, fields, [=](const eng::HttpRequest& www) {
        Json_CheckReg_Type r{std::to_string(kLocalFailure), FailureText(), type, value};
        std::string fault;
        if (!www.error() && !Trim(www.body()).empty()) {
            if (auto parsed = eng::FromJson<Json_CheckReg_Type>(Trim(www.body()), &fault))
                r = std::move(*parsed);
            else
                eng::Log::Error("Regest.NameCheck: {}", fault);
        } else {
            eng::Log::Error("Regest.NameCheck: {}", www.error().value_or("empty reply"));
        }
        if (callBack) callBack(reg_type, ToInt(r.ret).value_or(kLocalFailure), r.strval, "", sp, r.str);
    });
}
}  // namespace

void Regest::IEcheck_user_is_Exist(Reg_Type reg_type, const std::string& userid, int sp,
                                   RegistResult callBack) {
    NameCheck("1", GameConfig::Urls().REG_CHECK_USERID_URL, reg_type, userid, sp, std::move(callBack));
}

void Regest::IEcheck_nick_is_Exist(Reg_Type regType, const std::string& nick, int sp, RegistResult callBack) {
    NameCheck("2", GameConfig::Urls().REG_CHECK_NICK_URL, regType, str2utf8(nick), sp, std::move(callBack));
}

void Regest::GetPhoneYZM(const std::string& userid, int type, RegistPhoneCodeResult callBack) {
    const std::string sp = std::to_string(GameConfig::GameCurrSP());
    const eng::HttpFields fields = {{"tel", userid},
                                    {"sp", sp},
                                    {"opt", std::to_string(type)},
                                    {"skey", Salted(userid + sp + std::to_string(type))}};
    WebRequest::Post(GameConfig::Urls().REG_GET_PHONE_URL, fields, [=](const eng::HttpRequest& www) {
        const std::string text = www.error() ? std::string() : Trim(www.body());
        if (text.size() == kPhoneReplyLength && text.substr(kPhoneCodeLength + 1) == userid) {
            if (callBack) callBack(Reg_Type::REG_PHONE, 0, userid, text.substr(0, kPhoneCodeLength));
        } else if (callBack) {
            callBack(Reg_Type::REG_PHONE, -1, "", "");
        }
    });
}

void Regest::IESetSexAndHead(const std::string& userid, int sp, int sex, int head, const std::string& pwd,
                             RegistResult callBack) {
    const std::string s = std::to_string(sp), x = std::to_string(sex), h = std::to_string(head);
    const eng::HttpFields fields = {
        {"uname", userid}, {"sp", s}, {"sex", x}, {"head", h}, {"skey", Salted(userid + s + x + h)}};
    WebRequest::Post(GameConfig::Urls().REG_UPDATE_URL, fields, [=](const eng::HttpRequest& www) {
        if (callBack) callBack(Reg_Type::REG_EMAIL, www.error() ? kLocalFailure : 0, userid, pwd, sp, "");
    });
}

void Regest::IESetPlayerInfo(const std::string& uid, const std::string& Newuserid, int sp, int sex, int head,
                             const std::string& pwd, RegistResult callBack) {
    const std::string x = std::to_string(sex), h = std::to_string(head);
    const eng::HttpFields fields = {{"uid", uid},
                                    {"newuname", Newuserid},
                                    {"sex", x},
                                    {"head", h},
                                    {"skey", Salted(uid + Newuserid + x + h)}};
    WebRequest::Post(GameConfig::Urls().REG_UPDATE_URL, fields, [=](const eng::HttpRequest& www) {
        if (callBack) callBack(Reg_Type::REG_EMAIL, www.error() ? kLocalFailure : 0, Newuserid, pwd, sp, "");
    });
}

int Regest::check_userid_str_isphone(const std::string& text) {
    if (int shape = NameShape(text)) return shape;
    static const std::regex kPhone(R"(^(13([0-9])|14([0-9])|15([0-9])|18([0-9]))\d{8}$)");
    return std::regex_match(text, kPhone) ? 0 : 2;
}

int Regest::check_userid_str_isemail(const std::string& text) {
    if (int shape = NameShape(text)) return shape;
    static const std::regex kMail(R"(\w{1,}@\w{1,}\.\w{1,})");
    return std::regex_search(text, kMail) ? 0 : 2;
}

int Regest::check_is_pwd(const std::string& text) {
    if (Characters(text) < 6 || Characters(text) > 20) return 1;
    if (text.find(' ', 1) != std::string::npos) return 2;
    static const std::regex kPwd(R"(\w{6,20})");
    return std::regex_search(text, kPwd) ? 0 : 2;
}

int Regest::check_nick_str(const std::string& text) {
    if (text.size() < 5 || text.size() > 15) return 1;
    if (text.find(' ', 1) != std::string::npos || (text[0] >= '0' && text[0] <= '9')) return 2;
    return 0;
}

std::string Regest::str2utf8(const std::string& str1) {
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(str1.data());
    const std::size_t n = str1.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok) {
            out.append(str1, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";  // the replacement character
            ++i;
        }
    }
    return out;
}

}  // namespace mj::web
