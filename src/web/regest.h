#pragma once
// Registration of new accounts and edits of the signed-in player's profile over the web.
//
// Registration asks the registration-info address for defaults (nick, sex, head, SP number), then
// creates the account with the name and password the player typed; the callback gets the typed
// password back, never its hash. A profile edit uses the "arr" envelope and, on success, updates
// the login record, the local player and the saved accounts. Every operation reports once through
// its callback on the main thread; a failed transfer or an unreadable reply is result 1000 with
// the text-table failure text. Passwords, their hashes and phone numbers are never logged.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/io/record.h"

namespace mj::web {

enum class Reg_Type { REG_PHONE = 1, REG_EMAIL = 2 };

using RegistResult = std::function<void(Reg_Type regtype, int result, const std::string& userid,
                                        const std::string& pwd, int sp, const std::string& desc)>;
using RegistEditUinfoCallback = std::function<void(
    int result, int uid, int edittype, const std::string& editval, const std::string& resultdesc)>;
using RegistPhoneCodeResult = std::function<void(Reg_Type regtype, int result, const std::string& userid,
                                                 const std::string& phoneCode)>;

struct Json_AutoRet_Type {
    std::string uid, nick, sex, head, pwd, sp;
};
MJ_RECORD(Json_AutoRet_Type, uid, nick, sex, head, pwd, sp)

struct Json_RegiestReg_Type {
    std::string ret, str, uname, sp, nick, sex, head;
};
MJ_RECORD(Json_RegiestReg_Type, ret, str, uname, sp, nick, sex, head)

struct Json_CheckReg_Type {
    std::string ret, str, type, strval;
};
MJ_RECORD(Json_CheckReg_Type, ret, str, type, strval)

struct Json_EditUserinfo_Type {
    std::string arr0, arr1, result, msg, arr7, arr8;
    [[nodiscard]] int retint() const;
};
MJ_RECORD(Json_EditUserinfo_Type, arr0, arr1, result, msg, arr7, arr8)

// Edit types of EditUinfo.
namespace EditType {
inline constexpr int kUserid = 1;
inline constexpr int kNick = 2;
inline constexpr int kHead = 3;
inline constexpr int kSignature = 6;
inline constexpr int kPassword = 7;
inline constexpr int kSex = 8;
}  // namespace EditType

class Regest {
  public:
    // A password as long as a hash is refused: the login would take it for its own hash. Longer
    // and shorter ones are the server's to judge.
    [[nodiscard]] static bool TakenForAHash(std::string_view pwd);

    // Registers uname with the typed pwd.
    static void Reg(const std::string& uname, const std::string& pwd, RegistResult RegCallBack);
    // The registration request itself, with the defaults of the registration info.
    static void IERegistUser(Reg_Type reg_type, const std::string& userid, const std::string& pwd,
                             const std::string& nick, int sp, int sex, int headid, RegistResult callBack);
    // Registers with a server-chosen name and password.
    static void Auto_Regest(RegistResult RegCallBack);
    // Edits one profile field; pwd is the password or its 32-character hash.
    static void EditUinfo(int edittype, std::int32_t uid, std::int32_t sp, const std::string& pwd,
                          const std::string& editval, RegistEditUinfoCallback callBack);

    static void IEcheck_user_is_Exist(Reg_Type reg_type, const std::string& userid, int sp,
                                      RegistResult callBack);
    static void IEcheck_nick_is_Exist(Reg_Type regType, const std::string& nick, int sp,
                                      RegistResult callBack);
    static void GetPhoneYZM(const std::string& userid, int type, RegistPhoneCodeResult callBack);
    static void IESetSexAndHead(const std::string& userid, int sp, int sex, int head, const std::string& pwd,
                                RegistResult callBack);
    static void IESetPlayerInfo(const std::string& uid, const std::string& Newuserid, int sp, int sex,
                                int head, const std::string& pwd, RegistResult callBack);

    // 0 valid, 1 bad length, 2 bad content.
    [[nodiscard]] static int check_userid_str_isphone(const std::string& text);
    [[nodiscard]] static int check_userid_str_isemail(const std::string& text);
    [[nodiscard]] static int check_is_pwd(const std::string& text);
    [[nodiscard]] static int check_nick_str(const std::string& text);
    // The text as valid UTF-8 (invalid bytes replaced).
    [[nodiscard]] static std::string str2utf8(const std::string& str1);
};

}  // namespace mj::web
