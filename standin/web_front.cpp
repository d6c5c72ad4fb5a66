/*
 * Registers the HTTP handlers with which a game client registers accounts, edits profiles, shops,
 * pays, talks to friends and fetches lists and pictures. A typical handler reads its fields as
 * text, compares a salted MD5 over some of them, then passes a lambda to House::OnIo, where
 * accounts and the other game state are read or changed. The result comes back to the HTTP thread,
 * which writes JSON, XML or plain text. Payment orders are the exception: they live under a mutex
 * and not on the I/O thread. The handlers hold a raw pointer to one shared object, so whoever
 * calls AddWebRoutes must keep the returned pointer for as long as the server can serve.
 */
#include "web_front.h"

#include <fmt/core.h>
#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "content_types.h"
#include "game_server.h"
#include "house.h"
#include "picture.h"
#include "store.h"
#include "web_rewards.h"
#include "xml_text.h"

namespace standin {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Used by Send and by the /pay handler, which writes its body directly.
constexpr const char* kJson = "application/json; charset=utf-8";

// Reply codes of the web server (stand-in's own choice beside the client's 0 for success).
constexpr const char* kOk = "0";
constexpr const char* kRefused = "1";     // the request was understood and turned down
constexpr const char* kBadCheck = "2";    // check value or password form wrong
constexpr const char* kBadRequest = "3";  // a field is missing or malformed

// A head picture larger than this is refused.
constexpr std::size_t kMaxPictureBytes = std::size_t{512} * 1024;
// The limit counts bytes, not characters: in UTF-8 a Chinese character takes three, so ten of them
// fit (30 bytes) and eleven do not.
constexpr std::size_t kMaxNickBytes = 31;
constexpr std::size_t kMaxUserBytes = 31;

// The platform codes a client may send as its machine.
constexpr int kPlatforms[] = {0, 1, 2, 7, 8, 11};

// A field of a form (URL-encoded or multipart) or of the query; empty when absent.
std::string Field(const httplib::Request& req, const char* name) {
    // Parameters win over multipart parts of the same name. An absent field and an empty one look
    // alike to the caller; where the difference matters, Has tells them apart.
    if (req.has_param(name)) return req.get_param_value(name);
    if (req.has_file(name)) return req.get_file_value(name).content;
    return {};
}

// True for a field that was sent empty as well. The profile update uses this to tell the arr
// envelope from the older forms.
bool Has(const httplib::Request& req, const char* name) {
    return req.has_param(name) || req.has_file(name);
}

// Parses the whole text as a decimal 64-bit number: "12" gives 12 and "-5" gives -5, while "",
// "+5", " 5", "12a" and a number too large for 64 bits give nothing. The range is left to the
// caller.
std::optional<std::int64_t> Number(const std::string& text) {
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops quietly at the first character that does not fit, so "12a" would pass as 12
    // without the comparison of end.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Account names go through this before they are stored or looked up, so "Alice" and "alice" mean
// one account. The cast to unsigned char is needed because tolower is undefined for negative
// values, which the bytes of UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A file's bytes, or nothing when it cannot be read.
std::string FileBytes(const fs::path& file) {
    // An empty file and an unreadable one both come back as an empty string, so callers test with
    // empty() and need no second error path.
    std::ifstream in(file, std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
              : std::string();
}

// Accepts exactly 32 lowercase hex digits, the shape of an MD5 digest written as text. Uppercase
// digits are refused, as is a password sent in plain unless it happens to have that shape.
bool IsPasswordForm(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A JSON object from this library dumps its members sorted by key, so a reply that needs another
// order is passed in as a ready string. Dumping that string would wrap it in quotes and escape it,
// hence the test.
void Send(httplib::Response& res, const json& body) {
    // A reply already written out (its members in a chosen order) goes as it stands.
    res.set_content(body.is_string() ? body.get<std::string>() : body.dump(), kJson);
}

// The file name under DIR/web/heads for an uploaded head picture: "<uid>_<version>".
std::string HeadName(std::int32_t uid, int version) {
    // For uid 100001 and version 3 this gives "100001_3". The upload names its file with it and
    // the download compares against it, so a change of form must suit both and the files already
    // on disk.
    return fmt::format("{}_{}", uid, version);
}

// The recharge amounts on offer: price in yuan, the diamonds it buys, the tile picture.
struct Offer {
    // Also the key by which OfferOf finds the entry.
    int rmb;
    // Kept as text for the XML price list; CreditOrder parses it back with Number, so it must
    // consist of digits or the order would credit 0 diamonds.
    const char* ld;
    int pic;
};
// The price list, the check of a new order and the crediting all read this table, so a changed
// amount takes effect in the three places together.
constexpr Offer kOffers[] = {{6, "60", 1}, {30, "300", 2}, {98, "980", 3}, {328, "3280", 4}};
// Index of the diamonds in Account::coins, also passed to the game as the coin kind of a recharge.
constexpr std::uint8_t kDiamonds = 1;

// Exact match only: 30 finds its entry, 31 gives null. The pointer leads into the constant table,
// so it stays valid for the whole run.
const Offer* OfferOf(std::int64_t rmb) {
    for (const auto& o : kOffers)
        if (o.rmb == rmb) return &o;
    return nullptr;
}

// Holds the handlers together with the state they share between requests. The registered lambdas
// capture this, so the object must neither move nor be destroyed while requests can arrive.
// Account pointers obtained inside OnIo stay inside it; what a handler needs later is copied out
// as plain values.
class WebRoutes {
  public:
    // The server and the house are borrowed by reference and must outlive this object.
    WebRoutes(httplib::Server& s, House& h) : server_(s), house_(h), rewards_(h) {}

    // To be called once, since a second call would register the handlers again. httplib tries the
    // handlers of a method in the order of registration, so when two patterns match the same path
    // the earlier one answers.
    void Add() {
        // An account's reward state, for tests: {"praise_step", "praise_answers"}.
        server_.Get("/admin/rewards", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string user = req.get_param_value("user");
            // Just the uid leaves the I/O thread, not the Account pointer, because the account may
            // change as soon as the lambda has returned.
            const auto uid = house_.OnIo([&]() -> std::optional<std::int32_t> {
                const Account* a = house_.Accounts().FindUser(user);
                return a ? std::optional<std::int32_t>(a->uid) : std::nullopt;
            });
            if (!uid) {
                res.status = 404;
                return Send(res, {{"error", "no such account"}});
            }
            Send(res, rewards_.Describe(*uid));
        });
        Registration();
        ProfileEdit();
        NameChecks();
        ArrOperations();
        SignedApi();
        Pictures();
        PayList();
        Payments();
        VersionCheck();
        Friends();
        Gifts();
        GameList();
        PrizeExchange();
        PhoneCode();
        ExternalLogins();
        Leaderboards();
        LoginAdvert();
        ListPictures();
    }

  private:
    // The caller joins the fields without separators and the salt goes last. The order of the
    // fields at each call must equal the order in which the client signs them, or the comparison
    // fails.
    [[nodiscard]] std::string Md5Salted(const std::string& text) const {
        return Md5Hex(text + house_.Deploy().salt);
    }
    // The folder may not exist yet; the first upload creates it, and until then a download finds
    // no file and answers 404.
    [[nodiscard]] fs::path HeadFolder() const { return house_.Opts().dir / "web" / "heads"; }

    // "REG_URL" becomes "/web/REG_URL/". The slash at the end belongs to the address, and some
    // callers append a pattern or a file name behind it.
    static std::string Route(const char* name) { return fmt::format("/web/{}/", name); }

    // Two steps: the first route only proposes a name and a password and creates nothing, the
    // second creates the account. A proposed name is not reserved, so the second step can still
    // answer that it is taken.
    void Registration() {
        // Defaults for a new account; also a server-chosen name and password for a client that
        // registers without asking the player.
        server_.Post(Route("URL_AUTOREGEST_INFO"),
                     [this](const httplib::Request& req, httplib::Response& res) {
                         // The SP number is echoed as sent when it parses as a number, otherwise
                         // it becomes "0".
                         const std::string sp = Number(Field(req, "sp")) ? Field(req, "sp") : "0";
                         // The random generator belongs to the house and is drawn on the I/O
                         // thread here as in the other handlers. The three values come back by
                         // value as a tuple.
                         auto [guest, pass, head] = house_.OnIo([this] {
                             auto& r = house_.Random();
                             // The sum lies between 100000 and 999999, so the name has "guest" and
                             // six digits. The nickname below cuts off the first five letters:
                             // "guest123456" becomes "玩家123456".
                             const std::string g = fmt::format("guest{}", 100000 + r() % 900000);
                             // Plain text of hex digits, padded to at least eight. The second
                             // route wants the 32-digit form, so the client has to convert this
                             // before it registers.
                             const std::string p = fmt::format("{:08x}", r());
                             return std::tuple{g, p, static_cast<int>(1 + r() % 8)};
                         });
                         Send(res, {{"uid", guest},
                                    {"nick", fmt::format("玩家{}", guest.substr(5))},
                                    {"sex", "1"},
                                    {"head", std::to_string(head)},
                                    {"pwd", pass},
                                    {"sp", sp}});
                     });
        server_.Post(Route("REG_URL"), [this](const httplib::Request& req, httplib::Response& res) {
            // The name is lowercased for storing and for the reply, but the check value below is
            // taken over the name as it was sent.
            const std::string uname = Lower(Field(req, "uname")), nick = Field(req, "nick"),
                              sp = Field(req, "sp"), pwd = Field(req, "pwd"), sex = Field(req, "sex"),
                              head = Field(req, "head");
            auto fail = [&](const char* code, const char* text) {
                Send(res, {{"ret", code}, {"str", text}, {"uname", uname}, {"sp", sp}});
            };
            // Signed over the raw name: for "Alice" the client hashes the capital letter, so
            // hashing the lowercased copy would refuse a correct request.
            if (Field(req, "skey") != Md5Salted(Field(req, "uname") + sp + pwd + sex + head))
                return fail(kBadCheck, "校验失败");
            // Besides refusing bad input, this guarantees that the later dereferences of
            // Number(sex) and Number(head) have a value. An empty nickname passes, since the user
            // name then takes its place.
            if (uname.empty() || uname.size() > kMaxUserBytes || !IsPasswordForm(pwd) || !Number(sp) ||
                !Number(sex) || !Number(head) || nick.size() > kMaxNickBytes)
                return fail(kBadRequest, "注册信息不完整");
            // Creating, filling and saving happen in one call on the I/O thread, so no other work
            // there sees an account without its starting coins. Null from Create is reported as a
            // name already in use.
            const bool made = house_.OnIo([&] {
                Account* a = house_.Accounts().Create(uname, pwd, nick.empty() ? uname : nick);
                if (!a) return false;
                a->coins = house_.Goods().startCoins;
                // Only 2 is kept as 2; other numbers, such as 0 or 7, become 1.
                a->sex = static_cast<std::uint8_t>(*Number(sex) == 2 ? 2 : 1);
                // The value is clamped before it is narrowed, so 500 is stored as 99 and -3 as 0.
                a->head = static_cast<std::int32_t>(std::clamp<std::int64_t>(*Number(head), 0, 99));
                house_.SaveAccounts();
                return true;
            });
            if (!made) return fail(kRefused, "账号已存在");
            Send(res, {{"ret", kOk},
                       {"str", "注册成功"},
                       {"uname", uname},
                       {"sp", sp},
                       {"nick", nick},
                       {"sex", sex},
                       {"head", head}});
        });
    }

    // The arr envelope: arr6 must be the salted hash of arr0..arr5, and arr3 the account's
    // password form. Gives the account's uid, or a reply code.
    struct Envelope {
        // Filled by position from arr0 to arr5 in CheckEnvelope and CheckCountEnvelope, so the
        // order of these members must stay as it is.
        std::string op, uid, sp, pwd, mach, time;
        // The uid of the account that makes the request, to be used only when error is null. In a
        // count request it differs from uid, which then names the player asked about.
        std::int32_t accountUid = 0;
        // Points to one of the reply code constants, or is null when the envelope passed.
        const char* error = nullptr;
    };
    // Compares the hash first and turns to the accounts only when it fits. A wrong hash, an
    // unknown uid and a wrong password get the same reply code, so the client cannot tell them
    // apart.
    Envelope CheckEnvelope(const httplib::Request& req) {
        Envelope e{Field(req, "arr0"), Field(req, "arr1"), Field(req, "arr2"),
                   Field(req, "arr3"), Field(req, "arr4"), Field(req, "arr5")};
        if (Field(req, "arr6") != Md5Salted(e.op + e.uid + e.sp + e.pwd + e.mach + e.time)) {
            e.error = kBadCheck;
            return e;
        }
        const auto uid = Number(e.uid);
        // The && keeps *uid from being read when arr1 is no number; in that case the I/O thread is
        // not asked at all.
        const bool ok = uid && house_.OnIo([&] {
            const Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(*uid));
            return a && Store::PasswordMatches(*a, e.pwd);
        });
        if (!ok) e.error = kBadCheck;
        e.accountUid = uid ? static_cast<std::int32_t>(*uid) : 0;
        return e;
    }

    // Echoes the operation and the uid as the text that came in, so the client can match the reply
    // to its request.
    static json EnvelopeReply(const Envelope& e, const char* result, const std::string& msg) {
        return {{"arr0", e.op}, {"arr1", e.uid}, {"result", result}, {"msg", msg}};
    }
    // The reply of an operation that names its subject in arr7 and arr8 and hands both back.
    static json EchoReply(const Envelope& e, const httplib::Request& req, const std::string& msg) {
        // Starts as a success; a handler that fails later overwrites result and msg and leaves the
        // echoed fields in place.
        json reply = EnvelopeReply(e, kOk, msg);
        reply["arr7"] = Field(req, "arr7");
        reply["arr8"] = Field(req, "arr8");
        return reply;
    }
    // The code a request is refused with when its envelope failed its check or it asks for
    // another operation than op; null when it may go on.
    static const char* Refusal(const Envelope& e, const char* op) {
        // A failed envelope takes precedence over a wrong operation, so the operation is judged
        // only for a request that passed its check.
        if (e.error) return e.error;
        return e.op != op ? kBadRequest : nullptr;
    }

    // arr7 chooses what to change and arr8 carries the new value. A request without arr0 uses the
    // older form and goes to OlderUpdate.
    void ProfileEdit() {
        server_.Post(Route("REG_UPDATE_URL"), [this](const httplib::Request& req, httplib::Response& res) {
            if (!Has(req, "arr0")) return OlderUpdate(req, res);
            Envelope e = CheckEnvelope(req);
            const std::string type = Field(req, "arr7"), value = Field(req, "arr8");
            json reply = EchoReply(e, req, "修改成功");
            if (const char* refused = Refusal(e, "1")) {
                reply["result"] = refused;
                reply["msg"] = "校验失败";
                return Send(res, reply);
            }
            const auto t = Number(type);
            // The lambda returns null for success or the reason for a refusal. The reasons are
            // string literals, so the pointer stays valid after the I/O thread has finished.
            const char* why = house_.OnIo([&]() -> const char* {
                Account* a = house_.Accounts().FindUid(e.accountUid);
                if (!a || !t) return "参数错误";
                switch (*t) {
                    case 1: {
                        // Lowercased as at registration. Asking FindUser first gives the clearer
                        // message for a name in use, and that includes the player's own present
                        // name. The change goes through Rename and not by writing the account's
                        // user field here.
                        const std::string user = Lower(value);
                        if (user.empty() || user.size() > kMaxUserBytes) return "账号不合法";
                        if (house_.Accounts().FindUser(user)) return "账号已存在";
                        if (!house_.Accounts().Rename(a->uid, user)) return "账号不合法";
                        break;
                    }
                    case 2:
                        // Unlike at registration, an empty nickname is refused here, as there is
                        // no user name to fall back on.
                        if (value.empty() || value.size() > kMaxNickBytes) return "昵称不合法";
                        a->nick = value;
                        break;
                    case 3: {
                        const auto h = Number(value);
                        // A head number outside 0 to 99 is refused here, where registration would
                        // clamp it.
                        if (!h || *h < 0 || *h > 99) return "头像不合法";
                        a->head = static_cast<std::int32_t>(*h);
                        break;
                    }
                    case 4:
                    case 5:
                        // Types 4 and 5 change nothing but are accepted, so the client gets a
                        // success reply.
                        break;
                    case 6:
                        // The limit is in bytes; an empty signature is allowed and clears the old
                        // one.
                        if (value.size() > 119) return "签名太长";
                        a->signature = value;
                        break;
                    case 7:
                        if (!IsPasswordForm(value)) return "密码不合法";
                        // The client sends the 32-digit form, not the plain password. Envelopes
                        // after this one must carry the new form in arr3, because CheckEnvelope
                        // compares with the stored password.
                        Store::SetPassword(*a, value);
                        break;
                    case 8: {
                        const auto s = Number(value);
                        if (!s || (*s != 1 && *s != 2)) return "性别不合法";
                        a->sex = static_cast<std::uint8_t>(*s);
                        break;
                    }
                    default:
                        return "参数错误";
                }
                // Reached only by the cases that break. The refusals return earlier, so a rejected
                // edit causes no save.
                house_.SaveAccounts();
                return nullptr;
            });
            if (why) {
                reply["result"] = kRefused;
                reply["msg"] = why;
            }
            Send(res, reply);
        });
    }

    // The two older updates: name, sex and head (uname/sp/sex/head) or a new name (uid/newuname).
    // Both are signed with the salt over their fields; neither carries a password, so the
    // stand-in only accepts sex and head from the first and refuses renames by the second.
    void OlderUpdate(const httplib::Request& req, httplib::Response& res) {
        // Read before the two forms are told apart, though only the first form, the one with
        // uname, uses them.
        const std::string sex = Field(req, "sex"), head = Field(req, "head");
        if (Has(req, "uname")) {
            const std::string uname = Field(req, "uname"), sp = Field(req, "sp");
            if (Field(req, "skey") != Md5Salted(uname + sp + sex + head))
                return Send(res, {{"ret", kBadCheck}, {"str", "校验失败"}});
            const bool ok = house_.OnIo([&] {
                // The name is lowercased for the lookup after the hash was checked over its
                // original spelling, as in registration.
                Account* a = house_.Accounts().FindUser(Lower(uname));
                const auto s = Number(sex), h = Number(head);
                // The tests come before the first write, so a request with a good sex and a bad
                // head changes neither.
                if (!a || !s || !h || *h < 0 || *h > 99) return false;
                a->sex = static_cast<std::uint8_t>(*s == 2 ? 2 : 1);
                a->head = static_cast<std::int32_t>(*h);
                house_.SaveAccounts();
                return true;
            });
            return Send(res, {{"ret", ok ? kOk : kRefused}, {"str", ok ? "修改成功" : "参数错误"}});
        }
        // The newer-name form ends here without its fields being read; the text asks the player to
        // update the client.
        Send(res, {{"ret", kRefused}, {"str", "请使用新版本修改资料"}});
    }

    void NameChecks() {
        // Registers one route per call. The inner lambda captures type and nick by value because
        // they are parameters of this lambda and are gone when a request arrives; type points to a
        // literal, which lives on.
        auto check = [this](const char* route, const char* type, bool nick) {
            server_.Post(Route(route),
                         [this, type, nick](const httplib::Request& req, httplib::Response& res) {
                             const std::string value = Field(req, "strval");
                             json reply = {{"type", type}, {"strval", value}};
                             if (Field(req, "skey") != Md5Salted(type)) {
                                 reply["ret"] = kBadCheck;
                                 reply["str"] = "校验失败";
                                 return Send(res, reply);
                             }
                             const bool taken = house_.OnIo([&] {
                                 // User names are stored in lowercase, so the asked name is
                                 // lowered first. Nicknames keep their case and are looked up as
                                 // sent.
                                 if (!nick) return house_.Accounts().FindUser(Lower(value)) != nullptr;
                                 return house_.Accounts().FindNick(value) != nullptr;
                             });
                             // "1" here means the name is taken and "0" that it is free; this is
                             // only a look, and nothing is reserved for the player.
                             reply["ret"] = taken ? kRefused : kOk;
                             reply["str"] = taken ? "已被使用" : "可以使用";
                             Send(res, reply);
                         });
        };
        check("REG_CHECK_USERID_URL", "1", false);
        check("REG_CHECK_NICK_URL", "2", true);
    }

    void ArrOperations() {
        // Task states: arr7 the task id, arr8 the new state (the client may only move it forward).
        server_.Post(Route("URL_TaskInfo"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            json reply = EchoReply(e, req, "");
            // The comma expression stores the code, then calls Send, whose void result lets the
            // line serve as the return statement. The same form is used by several handlers below.
            if (const char* refused = Refusal(e, "2")) return reply["result"] = refused, Send(res, reply);
            const auto id = Number(Field(req, "arr7")), state = Number(Field(req, "arr8"));
            // The parsing and range tests run before the I/O call, so *id and *state are valid
            // inside the lambda.
            const bool ok = id && state && *state >= 0 && *state <= 2 && house_.OnIo([&] {
                Account* a = house_.Accounts().FindUid(e.accountUid);
                if (!a) return false;
                auto& t = a->tasks[static_cast<std::int32_t>(*id)];
                // Only a step back is refused. Sending the present state again counts as success,
                // so a client that repeats a request after a lost reply gets no error.
                if (*state < t.state) return false;
                constexpr int kClaimed = 2;
                // True only on the step into state 2. Going from 1 to 2 pays the reward; a
                // repeated 2 finds t.state already at 2 and pays nothing.
                const bool claim = *state == kClaimed && t.state != kClaimed;
                t.state = static_cast<int>(*state);
                if (claim) {
                    for (const auto& def : house_.Goods().tasks) {
                        // A coin kind beyond the coins array is skipped. The loop runs through the
                        // whole list, so if several definitions share the id, the coins of each
                        // valid one are added.
                        if (def.id != *id || def.coinKind >= kCoinKinds) continue;
                        a->coins[def.coinKind] += def.coinVal;
                    }
                }
                house_.SaveAccounts();
                // The game is told after the balance is changed and saved, and only when this
                // request claimed the reward.
                if (claim) house_.Game().CoinsChanged(a->uid);
                return true;
            });
            if (!ok) reply["result"] = kRefused, reply["msg"] = "任务状态不对";
            Send(res, reply);
        });
        // Prizes: arr7 the type (1 VIP, 2 king-hu, 3 login), arr8 the day or value.
        server_.Post(Route("URL_PrizeInfo"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            json reply = EchoReply(e, req, "领取成功");
            if (const char* refused = Refusal(e, "3")) return reply["result"] = refused, Send(res, reply);
            const auto type = Number(Field(req, "arr7"));
            // type is an optional: a missing or malformed arr7 equals none of 3, 1 and 2, so it
            // ends in the last branch as a bad request.
            if (type == 3) {
                const std::int64_t day = Number(Field(req, "arr8")).value_or(1);
                // With the knob off the reply stays the plain success prepared above and no prize
                // is asked for. Otherwise update merges the members from the reward service into
                // the reply and replaces those with the same key.
                if (house_.OnIo([this] { return house_.Knobs().loginPrize; }))
                    reply.update(rewards_.LoginPrize(e.accountUid, day));
            } else if (type == 1) {
                // VipPrize returns nothing on success and a reason on refusal, so a value here
                // means failure. A missing arr8 counts as level 0.
                if (auto why = VipPrize(e.accountUid, Number(Field(req, "arr8")).value_or(0)))
                    reply["result"] = kRefused, reply["msg"] = *why;
            } else if (type != 2) {
                reply["result"] = kBadRequest;
                reply["msg"] = "没有这种奖励";
            }
            Send(res, reply);
        });
        // The fortune worship (arr0 6).
        server_.Post(Route("URL_MoneyCost"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            // This reply has ret as a number and no arr fields, unlike the envelope replies of the
            // neighbouring routes. A bad envelope and a wrong operation look the same.
            if (e.error || e.op != "6") return Send(res, {{"ret", 3}, {"msg", "校验失败"}});
            Send(res, rewards_.Worship(e.accountUid));
        });
        // The bag (arr0 2) and web purchases (arr0 1: arr7 item id, arr8 count, arr9 coin kind).
        server_.Post(Route("URL_BuyItem"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            json reply = EnvelopeReply(e, kOk, "");
            if (e.error) return reply["result"] = e.error, Send(res, reply);
            if (e.op == "2") {
                // The lists are turned into JSON on the I/O thread, so no reference into the
                // account leaves it. Type "1" marks items of the bag and "2" marks gifts received.
                reply["arr8"] = house_.OnIo([&] {
                    json items = json::array();
                    if (const Account* a = house_.Accounts().FindUid(e.accountUid)) {
                        for (auto [id, n] : a->items)
                            items.push_back(
                                {{"toolid", std::to_string(id)}, {"num", std::to_string(n)}, {"type", "1"}});
                        for (auto [id, n] : a->gifts)
                            items.push_back(
                                {{"toolid", std::to_string(id)}, {"num", std::to_string(n)}, {"type", "2"}});
                    }
                    return items;
                });
                return Send(res, reply);
            }
            const auto id = Number(Field(req, "arr7")), count = Number(Field(req, "arr8")),
                       kind = Number(Field(req, "arr9"));
            // Stays empty as long as nothing is wrong; the text of the first failure decides the
            // result at the end.
            std::string why;
            // Operation 2 has returned already, so what remains must be 1. The count is held
            // between 1 and 99 before it enters the cost.
            if (e.op != "1" || !id || !count || !kind || *count < 1 || *count > 99) why = "参数错误";
            if (why.empty()) {
                why = house_.OnIo([&]() -> std::string {
                    Account* a = house_.Accounts().FindUid(e.accountUid);
                    const ItemDef* item = house_.Goods().Item(static_cast<std::int32_t>(*id));
                    const ShopEntry* price = nullptr;
                    // Looks for an entry that sells this item for this coin kind. The search does
                    // not stop at a hit, so among several matching entries the last one sets the
                    // price.
                    for (auto& page : house_.Goods().shop)
                        for (auto& en : page.entries)
                            if (en.sells == *id && en.coinKind == *kind) price = &en;
                    // The range test on kind must come before the next lines, which use it as an
                    // index into coins.
                    if (!a || !item || !price || *kind < 0 || *kind >= kCoinKinds) return "没有这种物品";
                    // The price is for one unit of sale and perUnit says how many items that is:
                    // with price 200 and perUnit 10, a count of 3 costs 600 and adds 30 items.
                    const std::int64_t cost = price->price * *count;
                    auto& coins = a->coins[static_cast<std::size_t>(*kind)];
                    // The balance is tested and reduced in the same call on the I/O thread, so no
                    // other work there can spend the coins in between.
                    if (coins < cost) return "余额不足";
                    coins -= cost;
                    a->items[item->id] += static_cast<std::int32_t>(*count * price->perUnit);
                    house_.SaveAccounts();
                    house_.Game().CoinsChanged(a->uid);
                    return {};
                });
            }
            if (!why.empty()) reply["result"] = kRefused, reply["msg"] = why;
            // Sent after a refusal too, so the client can tell which purchase the message is
            // about. The values are echoed as text.
            reply["arr8"] = {{"uid", e.uid},
                             {"tid", Field(req, "arr7")},
                             {"tcount", Field(req, "arr8")},
                             {"coin_type", Field(req, "arr9")}};
            Send(res, reply);
        });
    }

    void SignedApi() {
        server_.Post(
            R"(/web/URL_API/(\w+)/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                // The route pattern admits word characters only, so com and task contain no slash
                // and can be joined with one later without ambiguity.
                const std::string com = req.matches[1], task = req.matches[2];
                // The check value covers the two parts of the address, then mach, gid, pid and
                // tnow in this order; absent fields count as empty text.
                const std::string chk = Md5Salted(com + task + Field(req, "mach") + Field(req, "gid") +
                                                  Field(req, "pid") + Field(req, "tnow"));
                if (Field(req, "chk") != chk) return Send(res, {{"status", 2}, {"msg", "校验失败"}});
                const auto uid = Number(Field(req, "uid"));
                const bool known = uid && house_.OnIo([&] {
                    return house_.Accounts().FindUid(static_cast<std::int32_t>(*uid)) != nullptr;
                });
                // The version check and the channel login come before any account exists.
                if (!known && com != "GameVer" && com != "Login")
                    return Send(res, {{"status", 3}, {"msg", "用户不存在"}});
                // Without a usable uid, possible for GameVer and Login only, the task runs with
                // uid 0.
                Send(res, ApiTask(com, task, req, uid.value_or(0)));
            });
    }

    // Tries its own commands first, then offers the rest to the reward service, then the version
    // check, and ends with the unknown-command reply. A command handled above the reward call
    // therefore does not reach that service.
    json ApiTask(const std::string& com, const std::string& task, const httplib::Request& req,
                 std::int64_t uid) {
        const json ok = {{"status", 0}, {"msg", "ok"}};
        // Builds a success reply with a data member and leaves the plain ok for commands that have
        // none.
        auto with = [&](json data) {
            json r = ok;
            r["data"] = std::move(data);
            return r;
        };
        const std::string key = com + "/" + task;
        // The text is tested for being empty and is not kept.
        if (key == "Misc/feedback")
            return Field(req, "msg").empty() ? json{{"status", 1}, {"msg", "内容不能为空"}} : ok;
        if (key == "Misc/accountRemove" || key == "Misc/accountRemoveCancel")
            return AccountRemoval(task, uid);
        if (key == "Pay/getOrder") {
            // Only an amount from the offer table gets an order, so 31 is turned down here before
            // any payment starts.
            const auto money = Number(Field(req, "money"));
            if (!money || !OfferOf(*money)) return {{"status", 1}, {"msg", "金额不对"}};
            // The uid is followed by a random number padded to six digits: uid 100001 and 42 give
            // "100001000042".
            const std::string order = fmt::format("{}{:06}", uid, house_.OnIo([this] {
                return static_cast<unsigned>(house_.Random()() % 1000000);
            }));
            {
                // The order is recorded before the client learns its number, so a payment report
                // sent right after the reply finds it. The random number is drawn beforehand, so
                // the lock is not held while waiting for the I/O thread.
                std::lock_guard lock(ordersMutex_);
                orders_[order] = {static_cast<std::int32_t>(uid), *money};
            }
            return with({{"order", order},
                         {"sp_conf", "standin-channel-" + Field(req, "paySp")},
                         {"money", Field(req, "money")},
                         {"paySp", Field(req, "paySp")}});
        }
        if (key == "Login/thirdLogin") return ThirdLogin(req);
        // The reader lambda refers to req, which lives until this handler returns. No value from
        // the service means the command is not one of its own, and the search goes on.
        if (auto reward = rewards_.ApiTask(
                com, task, [&req](const char* name) { return Field(req, name); },
                static_cast<std::int32_t>(uid)))
            return *reward;
        if (key == "GameVer/check") {
            // The three knobs are read in one call, so the state, address and text in a reply
            // belong together.
            return with(house_.OnIo([this] {
                const Control& k = house_.Knobs();
                return json{{"update", k.updateState}, {"url", k.updateUrl}, {"desc", k.updateDesc}};
            }));
        }
        return {{"status", 4}, {"msg", "未知命令"}};
    }

    // A removal request marks the account, which the player sees at his next sign-in; the
    // withdrawal clears the mark and says what the account's type is now.
    json AccountRemoval(const std::string& task, std::int64_t uid) {
        // One bit of playerType, so the other bits survive: a type of 1 becomes 9 on a request and
        // 1 again on the withdrawal. Repeating either step changes nothing more.
        constexpr std::int32_t kRemovalFlag = 8;
        const bool withdraw = task == "accountRemoveCancel";
        // This knob makes the withdrawal fail before the account is touched, so the mark stays
        // set.
        if (withdraw && house_.OnIo([this] { return house_.Knobs().refuseRemovalCancel; }))
            return {{"status", 1}, {"msg", "撤回注销申请失败，请稍后再试"}};
        const auto type = house_.OnIo([&]() -> std::optional<std::int32_t> {
            Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(uid));
            if (!a) return std::nullopt;
            a->playerType = withdraw ? a->playerType & ~kRemovalFlag : a->playerType | kRemovalFlag;
            house_.SaveAccounts();
            return a->playerType;
        });
        if (!type) return {{"status", 3}, {"msg", "用户不存在"}};
        json r = {{"status", 0}, {"msg", withdraw ? "已撤回注销申请" : "注销申请已提交"}};
        // isgm carries the whole type after the mark is cleared, not a yes or no. A removal
        // request gets an empty object instead.
        r["data"] = withdraw ? json{{"isgm", *type}} : json::object();
        return r;
    }

    void Pictures() {
        // A head picture by uid and head name; only uploaded pictures exist here.
        server_.Get(Route("URL_USERHEAD"), [this](const httplib::Request& req, httplib::Response& res) {
            const std::string head = Field(req, "head");
            const auto uid = Number(Field(req, "uid"));
            // The head name becomes a file name only when it is exactly what an upload made.
            const auto sep = head.find('_');
            // Without an underscore there is no version and the request ends in 404. The condition
            // below rebuilds the name from the two parsed numbers and wants it identical:
            // "100001_3" with uid 100001 passes, while "100001_03" or a name with a path in it
            // does not.
            const auto version = sep == std::string::npos ? std::nullopt : Number(head.substr(sep + 1));
            if (!uid || !version ||
                head != HeadName(static_cast<std::int32_t>(*uid), static_cast<int>(*version))) {
                res.status = 404;
                return;
            }
            const std::string bytes = FileBytes(HeadFolder() / head);
            // Covers a version that was not uploaded as well as a file that cannot be read.
            if (bytes.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(bytes, "image/png");
        });
        server_.Post(Route("URL_UplpadHead"), [this](const httplib::Request& req, httplib::Response& res) {
            const auto uid = Number(Field(req, "uid"));
            const std::string pwd = Field(req, "pwdmd5");
            // The picture must arrive as a multipart part; a plain parameter called pic is not
            // accepted.
            if (!req.has_file("pic")) return Send(res, {{"result", kBadRequest}, {"msg", "没有图片"}});
            const std::string bytes = req.get_file_value("pic").content;
            // The eight bytes with which a PNG file starts. The array also holds the ending zero
            // of the literal, so the comparison below gives the length 8 explicitly. Data shorter
            // than that compares unequal and is refused.
            static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
            if (bytes.size() > kMaxPictureBytes || bytes.compare(0, 8, kPng, 8) != 0)
                return Send(res, {{"result", kBadRequest}, {"msg", "图片格式不对"}});
            // Works out the next version but does not store it yet. Until the file is in place the
            // account keeps naming the previous picture, so other players are not sent to a
            // missing one.
            const std::optional<int> version = uid ? house_.OnIo([&]() -> std::optional<int> {
                Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(*uid));
                if (!a || !Store::PasswordMatches(*a, pwd)) return std::nullopt;
                return a->headVersion + 1;
            })
                                                   : std::nullopt;
            if (!version) return Send(res, {{"result", kBadCheck}, {"msg", "校验失败"}});
            const std::string name = HeadName(static_cast<std::int32_t>(*uid), *version);
            // With an error code the filesystem calls do not throw. A folder that could not be
            // created shows up below, when the temporary file cannot be written.
            std::error_code ec;
            fs::create_directories(HeadFolder(), ec);
            // Written under another name and then renamed, so a download does not meet a
            // half-written picture. The download route cannot ask for the ".tmp" name, as it does
            // not have the form HeadName gives.
            const fs::path tmp = HeadFolder() / (name + ".tmp");
            {
                // The enclosing braces close the file before the rename, which would fail on
                // Windows while it is open.
                std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!out) return Send(res, {{"result", kRefused}, {"msg", "保存失败"}});
            }
            fs::rename(tmp, HeadFolder() / name, ec);
            if (ec) return Send(res, {{"result", kRefused}, {"msg", "保存失败"}});
            // The account is looked up again, since the pointer from the first call must not be
            // kept between visits to the I/O thread. Only now does it announce the new version.
            house_.OnIo([&] {
                if (Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(*uid))) {
                    a->headVersion = static_cast<std::int16_t>(*version);
                    house_.SaveAccounts();
                }
                return 0;
            });
            Send(res, {{"result", kOk}, {"msg", "上传成功"}, {"picName", name}});
        });
    }

    void PayList() {
        server_.Get(Route("URL_PayConfig"), [this](const httplib::Request& req, httplib::Response& res) {
            const char* names[] = {"uid", "gameid", "vgameid", "sp", "mach", "type", "imei"};
            std::string joined;
            // Seven fields are joined in the order of the array; a missing one adds nothing. The
            // order is part of the signature.
            for (const char* n : names) joined += Field(req, n);
            // A bad check value gives status 403 with no body, while an unknown player or platform
            // gives 404 further down.
            if (Field(req, "ckey") != Md5Salted(joined)) {
                res.status = 403;
                return;
            }
            const auto uid = Number(Field(req, "uid"));
            const auto mach = Number(Field(req, "mach"));
            // A copy of the purchase counts, taken on the I/O thread, so the XML can be built here
            // without touching the account.
            std::map<std::int32_t, std::int32_t> bought;
            const bool known = uid && house_.OnIo([&] {
                const Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(*uid));
                if (a) bought = a->recharges;
                return a != nullptr;
            });
            if (!known || !mach ||
                std::find(std::begin(kPlatforms), std::end(kPlatforms), *mach) == std::end(kPlatforms)) {
                res.status = 404;
                return;
            }
            std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <list>\n";
            for (const auto& o : kOffers)
                xml += fmt::format(
                    "    <money rmb=\"{}\" ld=\"{}\" pic=\"{}\" vip=\"0\" giftbag=\"\" st=\"\" />\n", o.rmb,
                    o.ld, o.pic);
            // This player's purchase history: how often each amount was credited.
            xml += "    <label val=\"充值即到账\" val2=\"1元=100钻石\" bl=\"1000\" />\n    <imp_p>\n";
            for (auto [rmb, times] : bought)
                xml += fmt::format("      <val money=\"{}\" num=\"{}\" />\n", rmb, times);
            xml += "    </imp_p>\n  </list>\n</root>\n";
            // The whole document is put together as text; the values inserted are numbers and
            // constants of this program, so nothing needs XML escaping.
            res.set_content(xml, content::kXml);
        });
    }

    // The day's prize of the player's VIP level, once a day; the reason when there is none. The
    // level the client asks for must be the player's own.
    std::optional<std::string> VipPrize(std::int32_t uid, std::int64_t level) {
        // The offset moves the change of day to midnight in China, eight hours ahead of UTC. Prize
        // ids from 10000 up stand for coins: 10001 means coins[1]; lower ids are items.
        constexpr std::int64_t kChinaOffset = std::int64_t{8} * 3600, kCoinIds = 10000;
        constexpr int kTimedItem = 3;
        return house_.OnIo([&]() -> std::optional<std::string> {
            Account* a = house_.Accounts().FindUid(uid);
            const VipDef* vip = a ? house_.Goods().Vip(a->vip) : nullptr;
            // The level comes from the account's own VIP value and must equal the level asked for.
            // An unknown account leaves vip null and gets the same answer.
            if (!vip || vip->level != level) return "您还不是这个级别的贵族";
            // Counts whole days since the epoch in China time: at 57600 seconds, 16:00 UTC, the
            // sum is 86400 and day 1 begins.
            const std::int64_t today = (house_.Now() + kChinaOffset) / 86400;
            if (a->vipPrizeDay == today) return "今天的贵族礼包已经领过了";
            // The day is marked and the prizes are given in the same call, so a second request on
            // that day stops at the test above.
            a->vipPrizeDay = today;
            for (auto [id, amount] : vip->prizes) {
                // Coin ids are not looked up in the item table, so def stays null for them.
                const ItemDef* def = id < kCoinIds ? house_.Goods().Item(id) : nullptr;
                if (id >= kCoinIds) {
                    // A coin kind outside the coins array is passed over.
                    if (id - kCoinIds < kCoinKinds)
                        a->coins[static_cast<std::size_t>(id - kCoinIds)] += amount;
                } else if (def && def->type == kTimedItem) {  // the bag keeps the end time; given in days
                    // Adds days to the later of now and the stored end. With two days left, three
                    // more give five; an item that has run out, or was not owned before, starts
                    // from now.
                    auto& until = a->items[id];
                    until = static_cast<std::int32_t>(std::max<std::int64_t>(until, house_.Now()) +
                                                      amount * 86400);
                } else {
                    // Ordinary items are counted by number. An id without an item definition comes
                    // here as well.
                    a->items[id] = static_cast<std::int32_t>(a->items[id] + amount);
                }
            }
            house_.SaveAccounts();
            house_.Game().CoinsChanged(a->uid);
            return std::nullopt;
        });
    }

    // Credits a paid order once: the diamonds of its amount, and the VIP value it adds.
    bool CreditOrder(std::int32_t uid, std::int64_t rmb) {
        // Does not know about order numbers, so a second call would credit again. Callers have to
        // mark the order as used before they call. False means that the amount is not on offer or
        // the account does not exist.
        const Offer* offer = OfferOf(rmb);
        if (!offer) return false;
        const std::int64_t diamonds = Number(offer->ld).value_or(0);
        return house_.OnIo([&] {
            Account* a = house_.Accounts().FindUid(uid);
            if (!a) return false;
            a->coins[kDiamonds] += diamonds;
            // The VIP value grows by 100 for each yuan, so a purchase of 30 adds 3000.
            a->vip += static_cast<std::int32_t>(rmb * 100);
            // Counts purchases per amount; the price list shows this as the player's history.
            ++a->recharges[static_cast<std::int32_t>(rmb)];
            house_.SaveAccounts();
            // Reported with the coin kind and the number of diamonds, once the account is saved.
            house_.Game().Recharged(uid, kDiamonds, diamonds);
            return true;
        });
    }

    void Payments() {
        // The channel's report of a paid order (the stand-in host posts it after its pay screen).
        server_.Post("/pay/notify", [this](const httplib::Request& req, httplib::Response& res) {
            // A gift pack carries its id instead of an order.
            if (const auto pack = Number(Field(req, "pack"))) {
                // A report with a pack id skips the order table altogether. The uid and the price
                // must both be numbers before the reward service is asked to deliver.
                const auto uid = Number(Field(req, "uid")), rmb = Number(Field(req, "rmb"));
                const bool ok = uid && rmb && rewards_.PackPaid(static_cast<std::int32_t>(*uid), *pack, *rmb);
                return res.set_content(ok ? "ok" : "refused", content::kText);
            }
            // A copy of the order, so that the lock is released before CreditOrder waits for the
            // I/O thread.
            std::optional<Order> order;
            {
                std::lock_guard lock(ordersMutex_);
                auto it = orders_.find(Field(req, "order"));
                // The reported amount must equal the ordered one. A missing or malformed rmb is an
                // empty optional, which equals no number.
                if (it != orders_.end() && !it->second.paid && Number(Field(req, "rmb")) == it->second.rmb) {
                    // Marked while the lock is held, so of two reports arriving together just one
                    // gets the order and the other is answered "refused".
                    it->second.paid = true;
                    order = it->second;
                }
            }
            const bool ok = order && CreditOrder(order->uid, order->rmb);
            res.set_content(ok ? "ok" : "refused", content::kText);
        });
        // An iPhone store purchase confirmed by the client: answers {"ret": "1"} once credited,
        // "1" again for one already credited, "3" (ask again) while the store is held, and "4"
        // for a confirmation whose key is wrong.
        server_.Get("/pay", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string uid = Field(req, "uid"), money = Field(req, "money"),
                              orderid = Field(req, "orderid"), gameid = Field(req, "gameid");
            // This route is signed with the payment key of the deployment and not with the salt
            // that the /web/ routes use.
            const bool signedOk =
                Field(req, "key") == Md5Hex(uid + money + orderid + gameid + house_.Deploy().paymentKey);
            const auto u = Number(uid), m = Number(money);
            const bool held = house_.OnIo([this] { return house_.Knobs().holdStore; });
            std::string ret = "4";
            if (signedOk && held) {
                // Decided before the order number is recorded, so when the client asks again after
                // the hold, the order still counts as new.
                ret = "3";
            } else if (signedOk && u && m && OfferOf(*m)) {
                bool fresh = false;
                {
                    std::lock_guard lock(ordersMutex_);
                    // insert reports whether the number was new. Taking it under the lock means
                    // that only one of two simultaneous confirmations goes on to credit.
                    fresh = storeOrders_.insert(orderid).second;
                }
                // The condition covers the whole expression left of the question mark: an order
                // seen before gives "1" without crediting, a new one gives "1" only if crediting
                // works.
                ret = !fresh || CreditOrder(static_cast<std::int32_t>(*u), *m) ? "1" : "4";
            }
            res.set_content(json{{"ret", ret}}.dump(), kJson);
        });
    }

    void VersionCheck() {
        // A fixed answer with update state 0; neither the request nor the house is consulted, so
        // the lambda captures nothing. The knobs for an update apply to the GameVer/check command
        // instead.
        server_.Get(Route("URL_CheckVer"), [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <data upstate=\"0\" url=\"\" "
                "title=\"\" />\n"
                "  <share msg=\"\" surl=\"\" />\n</root>\n",
                content::kXml);
        });
    }

    // The logins of the phone host's own account systems. The stand-in host hands out codes of the
    // form "standin-<kind>-<n>"; the web server takes such a code as the device's account with that
    // channel, kept under a name derived from the device id (never the id itself). Every login
    // gives the account a fresh password, which the client signs in with at once.
    struct ExternalAccount {
        // The password here is the plain one for the client, while the account store is given its
        // salted hash.
        std::string user, password;
        std::uint8_t sex = 1;
        std::int32_t head = 1;
    };
    // "standin-wx-5" gives "wx". A number of 0, a missing number or an unknown kind gives nothing.
    static std::optional<std::string> CodeKind(const std::string& code) {
        for (const char* kind : {"wx", "third", "qq"}) {
            const std::string prefix = fmt::format("standin-{}-", kind);
            if (code.compare(0, prefix.size(), prefix) != 0) continue;
            const auto n = Number(code.substr(prefix.size()));
            if (n && *n > 0) return kind;
        }
        return std::nullopt;
    }
    std::optional<ExternalAccount> SignInExternal(const std::string& kind, const std::string& device) {
        constexpr std::size_t kDeviceDigits = 16;
        if (device.empty()) return std::nullopt;
        // The same device and kind lead to the same name on each login, and the kind takes part in
        // both prefix and hash, so one device has separate accounts per channel. The longest
        // prefix, "third", with 16 digits makes 21 bytes.
        const std::string user = kind + Md5Salted(kind + device).substr(0, kDeviceDigits);
        const std::string password = RandomKey().substr(0, kDeviceDigits);
        return house_.OnIo([&]() -> std::optional<ExternalAccount> {
            Account* a = house_.Accounts().FindUser(user);
            if (!a) {
                // The user name serves as nickname at first, because the uid that the final
                // nickname contains is known only after the account exists.
                a = house_.Accounts().Create(user, Md5Salted(password), user);
                if (!a) return std::nullopt;
                a->coins = house_.Goods().startCoins;
                a->nick = fmt::format("{}{}", kind == "wx" ? "微信玩家" : "渠道玩家", a->uid);
            } else {
                // A returning device keeps its account with coins and nickname; only the password
                // is replaced, so the one from the previous login no longer works.
                Store::SetPassword(*a, Md5Salted(password));
            }
            house_.SaveAccounts();
            return ExternalAccount{a->user, password, a->sex, a->head};
        });
    }

    void ExternalLogins() {
        // The WeChat login: skey is the salted hash of the code and the SP number.
        server_.Post(Route("URL_LOGIN_WX"), [this](const httplib::Request& req, httplib::Response& res) {
            // This reply carries its code as a number, unlike the other replies of this server.
            auto fail = [&](const char* code, const char* text) {
                // The codes passed in are constants made of digits, so the optional from Number
                // holds a value here.
                Send(res, {{"ret", *Number(code)},
                           {"str", text},
                           {"sex", 0},
                           {"head", 0},
                           {"uname", ""},
                           {"pwd", ""}});
            };
            const std::string code = Field(req, "code");
            if (Field(req, "skey") != Md5Salted(code + Field(req, "sp"))) return fail(kBadCheck, "校验失败");
            // An unreadable code gives an empty optional, which also differs from "wx", so one
            // comparison covers bad codes and codes of other channels.
            if (CodeKind(code) != "wx" || !Number(Field(req, "type")) || !Number(Field(req, "sp")))
                return fail(kBadRequest, "微信授权无效");
            // The imei field is the device id. When it is empty no account can be derived, and the
            // login is refused.
            const auto account = SignInExternal("wx", Field(req, "imei"));
            if (!account) return fail(kRefused, "微信授权无效");
            Send(res, {{"ret", 0},
                       {"str", "登录成功"},
                       {"sex", account->sex},
                       {"head", account->head},
                       {"uname", account->user},
                       {"pwd", account->password}});
        });
    }

    json ThirdLogin(const httplib::Request& req) {
        // Reached through the signed API, which has already compared the check value. WeChat codes
        // are turned away because they have their own route and reply format.
        const auto kind = CodeKind(Field(req, "req_code"));
        if (!kind || kind == "wx" || !Number(Field(req, "req_sp")))
            return {{"status", 1}, {"msg", "渠道授权无效"}};
        const auto account = SignInExternal(*kind, Field(req, "req_imei"));
        if (!account) return {{"status", 1}, {"msg", "渠道授权无效"}};
        return {{"status", 0},
                {"msg", "ok"},
                {"data",
                 {{"uname", account->user},
                  {"pwd", account->password},
                  {"sex", account->sex},
                  {"head", account->head}}}};
    }

    // The four boards, one address each (/web/URL_Rank/<board>): coins, VIP level, games won
    // and gifts received. Each lists the best kRankEntries accounts, best first, as the
    // client's board file.
    static constexpr std::size_t kRankEntries = 20;
    // Bounds the board number in the address. BoardValue sends whatever is not 0, 1 or 2 to the
    // gift count, so a further board needs a case there as well as a higher number here.
    static constexpr int kBoards = 4;

    static std::int64_t BoardValue(const Account& a, int board) {
        switch (board) {
            case 0:
                return a.coins[0];
            case 1:
                return a.vip;
            case 2:
                return a.gamesWon;
            default: {
                // Adds up the counts over the different gifts: two of one item and three of
                // another give 5.
                std::int64_t received = 0;
                for (auto [item, n] : a.gifts) received += n;
                return received;
            }
        }
    }

    void Leaderboards() {
        server_.Get(
            Route("URL_Rank") + "(\\d+)", [this](const httplib::Request& req, httplib::Response& res) {
                const auto board = Number(req.matches[1].str());
                // The pattern lets digits through only, so there is no negative number to refuse;
                // digits too long for 64 bits give an empty optional and also end in 404.
                if (!board || *board >= kBoards) {
                    res.status = 404;
                    return;
                }
                // Ranking and output both run on the I/O thread because the list holds pointers
                // into the account store.
                const std::string xml = house_.OnIo([&] {
                    std::vector<std::pair<std::int64_t, const Account*>> ranked;
                    for (const auto& [uid, a] : house_.Accounts().All())
                        ranked.emplace_back(BoardValue(a, static_cast<int>(*board)), &a);
                    // Best first; among equals the older account.
                    std::stable_sort(ranked.begin(), ranked.end(),
                                     [](const auto& x, const auto& y) { return x.first > y.first; });
                    // Cut after sorting, so the best entries remain; with fewer accounts the board
                    // is simply shorter.
                    if (ranked.size() > kRankEntries) ranked.resize(kRankEntries);
                    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<allUserInfo><info>\n";
                    int rank = 0;
                    for (const auto& [value, a] : ranked)
                        out += fmt::format(
                            "<userInfo><userId>{}</userId><userNick>{}</userNick><userData>{}</userData>"
                            "<userRank>{}</userRank></userInfo>\n",
                            a->uid, XmlEscape(a->nick), value, ++rank);
                    // The closing tags are added to a string in which the nicknames, being chosen
                    // by players, were escaped; the other values are numbers.
                    return out + "</info></allUserInfo>\n";
                });
                res.set_content(xml, content::kXml);
            });
    }

    // Created by Pay/getOrder and looked up by the payment report. paid goes from false to true
    // once and is not reset.
    struct Order {
        std::int32_t uid = 0;
        std::int64_t rmb = 0;
        bool paid = false;
    };

    httplib::Server& server_;
    House& house_;
    // Guards orders_ and storeOrders_, which are used directly on the HTTP threads. It is held
    // only for the map access, not while waiting for the I/O thread.
    std::mutex ordersMutex_;
    // Keyed by order number. Paid orders stay in the map, which is how a repeated report is
    // recognised and refused.
    std::map<std::string, Order> orders_;
    std::set<std::string> storeOrders_;  // iPhone orders already credited
    // Called directly from the HTTP threads in this class, not from inside OnIo.
    RewardServices rewards_;
    // ---- friends, messages and gifts: kept in memory for the stand-in's run, touched only on
    // the I/O thread ----
    struct Message {
        // The sender. Together with stime it identifies a message when the client marks it as
        // read, as there is no separate message number.
        std::int32_t from = 0;
        std::string sms;
        std::int32_t stime = 0;
        bool read = false;
    };
    struct GiftLine {
        // autoid comes from nextGift_ and numbers the gifts across all players; sendt is the time
        // of sending.
        std::int32_t autoid = 0, from = 0, item = 0, count = 0, sendt = 0;
        std::string text;
    };

    // Sends numbers as text. It reads the account directly, so it has to be called on the I/O
    // thread.
    json PlayerInfo(const Account& a) const {
        return {{"uid", std::to_string(a.uid)},
                {"nick", a.nick},
                {"game", "0"},
                {"logind", std::to_string(a.lastLoginTime)},
                {"sex", std::to_string(a.sex)},
                {"head", std::to_string(a.head)},
                {"credit", "1"},
                {"coin1", std::to_string(a.coins[0])},
                {"jfen", std::to_string(a.coins[3])},
                {"headindx", std::to_string(a.headVersion)},
                {"uinfo", a.signature},
                {"viplv", std::to_string(a.vip)}};
    }

    // arr0 selects the operation: 1 lists friends, 2 adds one, 4 lists messages, 5 sends one and
    // 10 marks one as read.
    void Friends() {
        server_.Post(Route("URL_Friend"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            json reply = EnvelopeReply(e, kOk, "");
            if (e.error) return reply["result"] = e.error, reply["msg"] = "校验失败", Send(res, reply);
            const std::string peer = Field(req, "arr7"), text = Field(req, "arr8");
            const auto peerUid = Number(peer);
            house_.OnIo([&] {
                const std::int32_t me = e.accountUid;
                if (e.op == "1") {
                    json list = json::array();
                    // A friend whose account is not found is left out, and the count sent is that
                    // of the finished list, so the two agree.
                    for (std::int32_t f : friends_[me])
                        if (const Account* a = house_.Accounts().FindUid(f)) list.push_back(PlayerInfo(*a));
                    reply["arr8"] = {{"count", std::to_string(list.size())}, {"jsonarr", list}};
                } else if (e.op == "2") {
                    // Refuses a missing uid, the player himself and an unknown account, so the
                    // lines below store only uids that exist.
                    if (!peerUid || *peerUid == me ||
                        !house_.Accounts().FindUid(static_cast<std::int32_t>(*peerUid))) {
                        reply["result"] = kRefused, reply["msg"] = "没有这个玩家";
                    } else {
                        // Friendship is entered on both sides at once without asking the other
                        // player. The sets make adding the same friend again harmless.
                        friends_[me].insert(static_cast<std::int32_t>(*peerUid));
                        friends_[static_cast<std::int32_t>(*peerUid)].insert(me);
                        reply["msg"] = "已加为好友";
                    }
                } else if (e.op == "4") {
                    json list = json::array();
                    for (const Message& m : inbox_[me])
                        list.push_back({{"fuid", std::to_string(m.from)},
                                        {"sms", m.sms},
                                        {"stime", std::to_string(m.stime)},
                                        {"read", m.read ? "1" : "0"}});
                    reply["arr8"] = {{"count", std::to_string(list.size())}, {"jsonarr", list}};
                } else if (e.op == "5") {
                    if (!peerUid || !house_.Accounts().FindUid(static_cast<std::int32_t>(*peerUid)) ||
                        text.empty() || text.size() > kMaxMessageBytes) {
                        reply["result"] = kRefused, reply["msg"] = "发送失败";
                    } else {
                        // Filed under the receiver, with the asker as sender, and unread at first.
                        inbox_[static_cast<std::int32_t>(*peerUid)].push_back(
                            {me, text, house_.Now(), false});
                    }
                } else if (e.op == "10") {
                    // Compared as text, since arr7 and arr8 are the values the client got from the
                    // list. Two messages from one sender in the same second are both marked.
                    for (Message& m : inbox_[me])
                        if (std::to_string(m.from) == peer && std::to_string(m.stime) == text) m.read = true;
                } else if (e.op != "3" && e.op != "6") {
                    // Operations 3 and 6 do not come here: they change nothing and keep the
                    // success reply prepared at the start.
                    reply["result"] = kBadRequest, reply["msg"] = "参数错误";
                }
                return 0;
            });
            Send(res, reply);
        });
    }

    void Gifts() {
        server_.Post(Route("URL_Lbs"), [this](const httplib::Request& req, httplib::Response& res) {
            // For a count request the normal check can fail just because arr1 names someone else.
            // It is then tried again with CheckCountEnvelope; other operations keep their error.
            Envelope e = CheckEnvelope(req);
            // The counts of another player travel with that player's uid in arr1.
            if (e.error && e.op == "2") e = CheckCountEnvelope(req);
            json reply = EnvelopeReply(e, kOk, "");
            if (e.error) return reply["result"] = e.error, reply["msg"] = "校验失败", Send(res, reply);
            house_.OnIo([&] {
                const std::int32_t me = e.accountUid;
                if (e.op == "3") {
                    json list = json::array();
                    for (const GiftLine& g : received_[me])
                        list.push_back({{"autoid", std::to_string(g.autoid)},
                                        {"senduserid", std::to_string(g.from)},
                                        {"toolid", std::to_string(g.item)},
                                        {"num", std::to_string(g.count)},
                                        {"sendt", std::to_string(g.sendt)},
                                        {"str", g.text}});
                    reply["arr8"] = list;
                } else if (e.op == "4") {
                    // Only acknowledged; the gift was added to the account when it was sent.
                    reply["arr8"] = "已收下";
                } else if (e.op == "2") {
                    json list = json::array();
                    // Reads the account named in arr1, the player asked about, and not accountUid,
                    // which is the asker. An unknown player gives an empty list.
                    if (const Account* a =
                            house_.Accounts().FindUid(static_cast<std::int32_t>(Number(e.uid).value_or(0))))
                        for (auto [id, n] : a->gifts)
                            list.push_back(
                                {{"toolid", std::to_string(id)}, {"num", std::to_string(n)}, {"type", "2"}});
                    reply["arr8"] = list;
                } else if (e.op == "5") {
                    const auto to = Number(Field(req, "arr7")), item = Number(Field(req, "arr9"));
                    const std::string text = Field(req, "arr8");
                    Account* a = house_.Accounts().FindUid(me);
                    Account* b = to ? house_.Accounts().FindUid(static_cast<std::int32_t>(*to)) : nullptr;
                    // If the account or the item number is missing, the iterator is a placeholder.
                    // The condition below tests both before it compares the iterator, so the
                    // placeholder is not used.
                    auto owned = a && item ? a->items.find(static_cast<std::int32_t>(*item))
                                           : decltype(a->items.end()){};
                    if (!a || !b || a == b || !item || owned == a->items.end() || owned->second < 1 ||
                        text.empty() || text.size() > kMaxMessageBytes) {
                        reply["result"] = kRefused, reply["msg"] = "赠送失败";
                        // Leaves the lambda only; the refusal stored in reply is still sent after
                        // OnIo returns.
                        return 0;
                    }
                    // An item whose count reaches zero is removed, so the bag does not list it
                    // with a count of 0. The iterator is invalid afterwards, which is why the next
                    // line goes by the item number.
                    if (--owned->second == 0) a->items.erase(owned);
                    b->gifts[static_cast<std::int32_t>(*item)] += 1;
                    house_.SaveAccounts();
                    // Taken once, so that the receiver's list and the reply to the sender show the
                    // same time.
                    const std::int32_t now = house_.Now();
                    received_[b->uid].push_back(
                        {++nextGift_, me, static_cast<std::int32_t>(*item), 1, now, text});
                    reply["msg"] = "赠送成功";
                    reply["arr8"] = {
                        {"tid", std::to_string(*item)}, {"sms", text}, {"stime", std::to_string(now)}};
                } else {
                    reply["result"] = kBadRequest, reply["msg"] = "参数错误";
                }
                return 0;
            });
            Send(res, reply);
        });
        server_.Post(Route("URL_Hiddenshop"), [this](const httplib::Request& req, httplib::Response& res) {
            Envelope e = CheckEnvelope(req);
            json reply = EnvelopeReply(e, kOk, "");
            if (const char* refused = Refusal(e, "5"))
                return reply["result"] = refused, reply["msg"] = "校验失败", Send(res, reply);
            // arr8 is the number of the shop entry, arr9 the receiver and arr10 the message that
            // goes with the gift.
            const auto entry = Number(Field(req, "arr8")), to = Number(Field(req, "arr9"));
            const std::string text = Field(req, "arr10");
            const std::string why = house_.OnIo([&]() -> std::string {
                Account* a = house_.Accounts().FindUid(e.accountUid);
                Account* b = to ? house_.Accounts().FindUid(static_cast<std::int32_t>(*to)) : nullptr;
                const ShopEntry* price = nullptr;
                // Entries that sell ids from 10000 up are left out; VipPrize uses such ids for
                // coins, which cannot be stored as gift items. If an entry number occurs twice,
                // the last one counts.
                for (auto& page : house_.Goods().shop)
                    for (auto& en : page.entries)
                        if (entry && en.entry == *entry && en.sells < 10000) price = &en;
                if (!a || !b || a == b || !price || text.empty() || text.size() > kMaxMessageBytes)
                    return "赠送失败";
                auto& coins = a->coins[static_cast<std::size_t>(price->coinKind)];
                // One unit of sale is bought per request: the buyer pays its price and the
                // receiver gets perUnit pieces, without the item passing through the buyer's bag.
                if (coins < price->price) return "余额不足";
                coins -= price->price;
                b->gifts[price->sells] += price->perUnit;
                house_.SaveAccounts();
                house_.Game().CoinsChanged(a->uid);
                received_[b->uid].push_back(
                    {++nextGift_, a->uid, price->sells, price->perUnit, house_.Now(), text});
                return {};
            });
            if (!why.empty())
                reply["result"] = kRefused, reply["msg"] = why;
            else
                reply["msg"] = "赠送成功";
            reply["arr8"] = Field(req, "arr8");
            reply["arr10"] = text;
            Send(res, reply);
        });
    }

    // The envelope of a count request: arr1 names the player asked about, the check and the
    // password are the asker's, who is found by the password form among the accounts.
    Envelope CheckCountEnvelope(const httplib::Request& req) {
        Envelope e{Field(req, "arr0"), Field(req, "arr1"), Field(req, "arr2"),
                   Field(req, "arr3"), Field(req, "arr4"), Field(req, "arr5")};
        // Starts as a failure and is cleared only when an account fits, so the early return and a
        // search without result both refuse the request.
        e.error = kBadCheck;
        const auto asked = Number(e.uid);
        if (!asked) return e;
        house_.OnIo([&] {
            // Tries as many uids as there are accounts, counting up from 100001, which relies on
            // uids being given out in sequence from there.
            for (std::int32_t uid = 100001;
                 uid < 100001 + static_cast<std::int32_t>(house_.Accounts().Count()); ++uid) {
                const Account* a = house_.Accounts().FindUid(uid);
                if (!a || !Store::PasswordMatches(*a, e.pwd)) continue;
                // Several players may have the same password form, so the hash decides: it was
                // made with the asker's own uid in second place, where arr1 now names the other
                // player. e.uid keeps the player asked about.
                if (Field(req, "arr6") ==
                    Md5Salted(e.op + std::to_string(uid) + e.sp + e.pwd + e.mach + e.time)) {
                    e.error = nullptr;
                    e.accountUid = uid;
                }
            }
            return 0;
        });
        return e;
    }

    // The advertisement after the sign-in: signed over uid, game id, SP number and time; offered
    // only while the knob is on. Its picture is drawn here, its page is the activity address.
    static constexpr int kAdvertWidth = 560, kAdvertHeight = 300;
    // Two routes: the first answers whether there is an advertisement and where its picture is,
    // the second draws that picture.
    void LoginAdvert() {
        server_.Get(Route("Active_adsUrl"), [this](const httplib::Request& req, httplib::Response& res) {
            // arr0 to arr3 are signed and arr4 holds the check value, so this request has fewer
            // fields than the usual envelope.
            const std::string signedText =
                Field(req, "arr0") + Field(req, "arr1") + Field(req, "arr2") + Field(req, "arr3");
            if (Field(req, "arr4") != Md5Salted(signedText) || !Number(Field(req, "arr0")))
                return Send(res, {{"status", "2"}, {"info", "校验失败"}});
            if (!house_.OnIo([this] { return house_.Knobs().loginAds; }))
                return Send(res, {{"status", "1"}, {"info", "没有广告"}});
            // The picture address leads to the route registered below, so the two names must be
            // changed together.
            const std::string web = house_.HttpBase() + "/web/";
            Send(res, {{"status", "0"},
                       {"info", ""},
                       {"data",
                        {{"img", web + "Ad_pic_url/login_advert.png"},
                         {"url", web + "Active_Url/"},
                         {"action_flag", "0"},
                         {"duijiang_flag", "0"}}}});
        });
        server_.Get(Route("Ad_pic_url") + "login_advert.png", [this](const httplib::Request&,
                                                                     httplib::Response& res) {
            // A positive knob value replaces the usual picture by a plain one with that side
            // length; otherwise the 560 by 300 advertisement is drawn.
            const int side = house_.OnIo([this] { return house_.Knobs().advertSide; });
            res.set_content(side > 0 ? PlainPng(side) : CoinsPng(kAdvertWidth, kAdvertHeight), "image/png");
        });
    }

    // The pictures that the game list, the prize catalogue and the item catalogues name, drawn here.
    // The item icons served are counted by name.
    static constexpr int kIconSide = 96;
    void ListPictures() {
        // The number in the file name is matched but not used: the pictures of games and prizes
        // all look the same.
        for (const char* route : {R"(/web/URL_GameIco/game_\d+\.png)", R"(/web/prize/p\d+\.png)"}) {
            server_.Get(route, [](const httplib::Request&, httplib::Response& res) {
                res.set_content(CoinsPng(kIconSide, kIconSide), "image/png");
            });
        }
        server_.Get(R"(/web/URL_ItemIco/(\w+\.png))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        const std::string name = req.matches[1].str();
                        // Counted before the file is looked for, so a name without an icon of its
                        // own is counted too.
                        house_.OnIo([&] { ++house_.IconsServed()[name]; });
                        // The route admits only a plain file name, so it stays in the folder.
                        std::string drawn;
                        // Without an icon folder, or when the file is missing or empty, the drawn
                        // picture is sent in its place, so this route answers a matching name with
                        // a picture either way.
                        if (!house_.Opts().iconDir.empty()) drawn = FileBytes(house_.Opts().iconDir / name);
                        res.set_content(drawn.empty() ? CoinsPng(kIconSide, kIconSide) : drawn, "image/png");
                    });
    }

    void GameList() {
        server_.Get(Route("URL_GameXml"), [](const httplib::Request& req, httplib::Response& res) {
            // The two fields only have to be numbers; their values have no influence on the list,
            // which is fixed.
            if (!Number(Field(req, "arr0")) || !Number(Field(req, "arr1"))) {
                res.status = 404;
                return;
            }
            Send(
                res,
                {{"logourl", "banner.png"},
                 {"logostr", "好玩的游戏都在这里|下载就送金币"},
                 {"Gamelist",
                  json::array(
                      {{{"id", "7"}, {"name", "三人麻将"}, {"ico", "game_7.png"}, {"num", 0}, {"state", "1"}},
                       {{"id", "8"},
                        {"name", "斗地主"},
                        {"ico", "game_8.png"},
                        {"num", 0},
                        {"state", "0"}}})}});
        });
    }

    // The prize exchange: the catalogue per SP number, exchanges paid in coin kind 5, and the
    // delivery details given with the last exchange.
    static constexpr int kExchangeCoin = 5;
    struct Prize {
        // Sent back by the client to choose the prize, and part of the picture's name: 101 is
        // shown with p101.png.
        int pid;
        const char* name;
        // In coins of kind kExchangeCoin.
        int price;
        int addrtype;
        int ptype;
        int hot;
    };
    // Read by both the catalogue and the exchange, so the price shown is the price charged.
    static constexpr Prize kPrizes[] = {{101, "话费10元", 1000, 1, 1, 2},
                                        {102, "Q币10个", 1000, 2, 2, 0},
                                        {103, "保温杯", 3000, 3, 3, 1},
                                        {104, "金币礼包", 100, 0, 1, 0}};

    void PrizeExchange() {
        // The SP number in the address has to be digits but is not used, so each number gets the
        // same catalogue.
        server_.Get(
            R"(/web/UrlGetPrizeInfo/(\d+)\.xml)", [this](const httplib::Request&, httplib::Response& res) {
                std::string xml = fmt::format(
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <urls num=\"1\">\n"
                    "    <u id=\"1\" ad=\"{}/web/prize/\" />\n  </urls>\n",
                    house_.HttpBase());
                // The number announced is taken from the array itself and stays right when a prize
                // is added.
                xml += fmt::format("  <prize num=\"{}\">\n", std::size(kPrizes));
                int id = 0;
                for (const Prize& p : kPrizes)
                    xml += fmt::format(
                        "    <p id=\"{}\" pid=\"{}\" name=\"{}\" ad=\"p{}.png\" coint=\"5\" val=\"{}\" "
                        "str=\"{}\" addrtype=\"{}\" ptype=\"{}\" hot=\"{}\" sort=\"{}\" />\n",
                        ++id, p.pid, p.name, p.pid, p.price, p.name, p.addrtype, p.ptype, p.hot, id);
                xml += "  </prize>\n</root>\n";
                res.set_content(xml, content::kXml);
            });
        server_.Post(Route("UrlGetPrizeConvert"), [this](const httplib::Request& req,
                                                         httplib::Response& res) {
            // The order of the names is the order in which the client signs the fields. uname and
            // addr are stored below but are not among them.
            const char* signedFields[] = {"uid", "pid", "qq", "telmoney", "bianma", "tel", "time"};
            std::string joined;
            for (const char* n : signedFields) joined += Field(req, n);
            // The outcome sent to the client: 2 unless something else is set, 1 for too few coins,
            // 9 when the exchange is done. A bad check value and an unknown prize both leave it at
            // 2.
            int state = 2;  // refused
            std::int64_t balance = 0;
            const auto uid = Number(Field(req, "uid")), pid = Number(Field(req, "pid"));
            if (Field(req, "ckey") == Md5Salted(joined) && uid && pid) {
                house_.OnIo([&] {
                    Account* a = house_.Accounts().FindUid(static_cast<std::int32_t>(*uid));
                    const Prize* prize = nullptr;
                    for (const Prize& p : kPrizes)
                        if (p.pid == *pid) prize = &p;
                    if (!a || !prize) return 0;
                    auto& coins = a->coins[kExchangeCoin];
                    if (coins < prize->price) {
                        state = 1;  // too few coupons
                        return 0;
                    }
                    coins -= prize->price;
                    // Set only once the price is paid, so a refused exchange reports a balance of
                    // 0 whatever the player owns.
                    balance = coins;
                    // Replaces the details of an earlier exchange. The list of pairs keeps its
                    // order and becomes the attributes of the UrlGetUserInfo reply, so the names
                    // here are the attribute names there.
                    delivery_[a->uid] = {{"qq", Field(req, "qq")},       {"telmoney", Field(req, "telmoney")},
                                         {"uname", Field(req, "uname")}, {"bianma", Field(req, "bianma")},
                                         {"addr", Field(req, "addr")},   {"tel", Field(req, "tel")}};
                    house_.SaveAccounts();
                    house_.Game().CoinsChanged(a->uid);
                    // Set last, when the coins are taken, the details stored and the accounts
                    // saved.
                    state = 9;
                    return 0;
                });
            }
            res.set_content(fmt::format("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><user "
                                        "state=\"{}\" dhk=\"{}\" /></root>\n",
                                        state, balance),
                            content::kXml);
        });
        server_.Post(Route("UrlGetUserInfo"), [this](const httplib::Request& req, httplib::Response& res) {
            const auto uid = Number(Field(req, "uid"));
            std::vector<std::pair<std::string, std::string>> attrs;
            bool found = false;
            if (uid && Field(req, "ckey") == Md5Salted(Field(req, "uid") + Field(req, "time"))) {
                house_.OnIo([&] {
                    auto it = delivery_.find(static_cast<std::int32_t>(*uid));
                    // The details are copied on the I/O thread so the XML can be built afterwards
                    // without touching the map.
                    if (it != delivery_.end()) attrs = it->second, found = true;
                    return 0;
                });
            }
            std::string xml = fmt::format(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><userAddr state=\"{}\"", found ? 1 : 0);
            // The values were typed by the player, so they are escaped before they go between
            // quotes. Without stored details the element has state 0 and no further attributes.
            for (const auto& [k, v] : attrs) xml += fmt::format(" {}=\"{}\"", k, XmlEscape(v));
            xml += " /></root>\n";
            res.set_content(xml, content::kXml);
        });
    }

    // A verification code for a phone number; the reply carries the code and the number.
    void PhoneCode() {
        server_.Post(Route("REG_GET_PHONE_URL"), [this](const httplib::Request& req, httplib::Response& res) {
            const std::string tel = Field(req, "tel"), sp = Field(req, "sp"), opt = Field(req, "opt");
            // A phone number must be exactly 11 digits; the length is compared first, so an empty
            // field does not pass the test over its characters.
            const bool phone = tel.size() == kPhoneDigits && std::all_of(tel.begin(), tel.end(), ::isdigit);
            if (Field(req, "skey") != Md5Salted(tel + sp + opt) || !phone) {
                res.set_content("0", "text/plain");
                return;
            }
            // Below one million and padded to six digits in the reply, so 42 is sent as "000042",
            // followed by a bar and the number. The code is not stored here.
            const unsigned code =
                house_.OnIo([this] { return static_cast<unsigned>(house_.Random()() % 1000000); });
            res.set_content(fmt::format("{:06}|{}", code, tel), "text/plain");
        });
    }

    // In bytes; applies to messages and to the texts that go with gifts.
    static constexpr std::size_t kMaxMessageBytes = 1024;
    static constexpr std::size_t kPhoneDigits = 11;

    // Each friendship is stored twice, once under either player, so a list is found with a single
    // lookup.
    std::map<std::int32_t, std::set<std::int32_t>> friends_;
    // Keyed by the receiver. Marking a message as read keeps it in the list.
    std::map<std::int32_t, std::vector<Message>> inbox_;
    // Keyed by the receiver; holds who sent what and when, while the totals are in the account's
    // gifts.
    std::map<std::int32_t, std::vector<GiftLine>> received_;
    // Raised before use, so the first gift of a run has number 1.
    std::int32_t nextGift_ = 0;
    // Keyed by uid, with the details of that player's last exchange only.
    std::map<std::int32_t, std::vector<std::pair<std::string, std::string>>> delivery_;
};

}  // namespace

// The returned pointer hides the class but still destroys it properly, because a shared_ptr
// remembers the type it was made with. The handlers do not share in the ownership, so dropping the
// pointer while the server runs would leave them with a dead object.
std::shared_ptr<void> AddWebRoutes(httplib::Server& server, House& house) {
    auto routes = std::make_shared<WebRoutes>(server, house);
    routes->Add();
    return routes;
}

}  // namespace standin
