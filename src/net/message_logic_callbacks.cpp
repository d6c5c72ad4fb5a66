// The methods the phone host (and the store's purchase code) calls on the controller by name, and
// the controller's small services around them: the top-up page, purchase confirmations, the
// repeated address call, mirror downloads, the trial-player test and the room request.

#include <charconv>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "engine/core/clock.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/io/http.h"
#include "engine/io/md5.h"
#include "net/message_logic.h"

namespace net {

namespace {

// The smallest order id a purchase report may carry to be confirmed.
constexpr std::size_t kMinOrderIdChars = 3;

// The whole text has to be one number: from_chars stops at the first character it can't use, and
// leftovers, overflow or empty text give nullopt. So "-4" gives -4, while "12x" and "+5" give
// nullopt.
std::optional<int> Decimal(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// Every part between the "_", empty parts included.
std::vector<std::string> SplitParts(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const auto at = text.find('_');
        // Without a further "_", at is npos and substr takes all that is left, so the last part is
        // stored before the return. "6__3" gives "6", "" and "3"; an empty text gives one empty
        // part, so parts[0] always exists.
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// May be null, so the callbacks below test it on each call and drop the message when no bridge is
// set.
HostBridge* Host() {
    return ControllerServices::host;
}

}  // namespace

void MessageLogic::RegisterHostMethods() {
    using Method = void (*)(const std::string&);
    // The strings are the names the host calls by; renaming a C++ method must leave its string
    // unchanged.
    static constexpr std::pair<const char*, Method> kMethods[] = {
        {"LoginWxCallback", &LoginWxCallback},
        {"LoginWxCallbackError", &LoginWxCallbackError},
        {"ShareCallback", &ShareCallback},
        {"ThirdLoginCallback", &ThirdLoginCallback},
        {"ThirdGetRoleInfo", &ThirdGetRoleInfo},
        {"ThirdGetAccount", &ThirdGetAccount},
        {"ThirdSetAccount", &ThirdSetAccount},
        {"ThirdPayT2G", &ThirdPayT2G},
        {"ThirdMarketPraiseT2G", &ThirdMarketPraiseT2G},
        {"ThirdReLoginT2G", &ThirdReLoginT2G},
        {"PlayAdCallback", &PlayAdCallback},
        {"PrivilegeCb", &PrivilegeCb},
        {"StartIPhonePayCallBack", &StartIPhonePayCallBack},
    };
    for (const auto& [name, method] : kMethods) eng::HostCalls::Register(kHostObject, name, method);
    // An instance method can't sit in the table of plain function pointers. The lambda looks
    // instance_ up when the call arrives, and drops the message if there is none.
    eng::HostCalls::Register(kHostObject, "WebLogin_Callback", [](const std::string& msg) {
        if (instance_) instance_->WebLogin_Callback(msg);
    });
}

// ---- handed on ----

void MessageLogic::LoginWxCallback(const std::string& code) {
    if (HostBridge* h = Host()) h->LoginWxCallback(code);
}

void MessageLogic::LoginWxCallbackError(const std::string& errCodeStr) {
    // A text that isn't a number shows no tip at all. Of the numbers, -4 and -2 have their own
    // texts and any other, 0 included, shows kWxFailed.
    const auto code = Decimal(errCodeStr);
    if (!code) return;
    const char* text = *code == -4 ? kWxRefused : *code == -2 ? kWxCancelled : kWxFailed;
    if (ControllerServices::showTip) ControllerServices::showTip(text, kWxTipSeconds);
}

void MessageLogic::ShareCallback(const std::string& code) {
    if (RewardManagers* r = ControllerServices::rewards) r->ShareCallback(code);
}

void MessageLogic::ThirdLoginCallback(const std::string& code) {
    if (HostBridge* h = Host()) h->ThirdLoginCallback(code);
}

void MessageLogic::ThirdGetRoleInfo(const std::string& code) {
    if (HostBridge* h = Host()) h->ThirdGetRoleInfo(code);
}

void MessageLogic::ThirdGetAccount(const std::string& type) {
    if (HostBridge* h = Host()) h->ThirdGetAccount(type);
}

void MessageLogic::ThirdSetAccount(const std::string& msg) {
    if (HostBridge* h = Host()) h->ThirdSetAccount(msg);
}

void MessageLogic::ThirdPayT2G(const std::string& msg) {
    if (HostBridge* h = Host()) h->ThirdPayT2G(msg);
}

void MessageLogic::ThirdMarketPraiseT2G(const std::string& msg) {
    if (RewardManagers* r = ControllerServices::rewards) r->PraiseBack(msg);
}

// The call itself is the signal; its message is not used.
void MessageLogic::ThirdReLoginT2G(const std::string& /*msg*/) {
    ReLogin();
}

void MessageLogic::PlayAdCallback(const std::string& key) {
    if (HostBridge* h = Host()) h->PlayAdCallback(key);
}

void MessageLogic::PrivilegeCb(const std::string& msg) {
    if (HostBridge* h = Host()) h->PrivilegeCb(msg);
}

// ---- purchases and the top-up page ----

void MessageLogic::SetPurchaseConfirmation(std::string address, std::string key) {
    // Both values must be set before the first purchase report arrives, since
    // StartIPhonePayCallBack drops reports while either is empty.
    purchaseAddress_ = std::move(address);
    purchaseKey_ = std::move(key);
}

// The report is "money_orderid" with an optional "_ctype", or "0_text" for a purchase that didn't
// go through. "6_1000123_3" confirms money 6 for order 1000123 with ctype 3, while "0_Cancelled"
// only shows "Cancelled". As "_" separates the parts, neither the text nor the order id can
// contain one.
void MessageLogic::StartIPhonePayCallBack(const std::string& info) {
    const std::vector<std::string> parts = SplitParts(info);
    if (parts.size() < 2) return;
    if (parts[0] == "0") {
        if (ControllerServices::showMessage) ControllerServices::showMessage(parts[1]);
        return;
    }
    if (parts[1].size() < kMinOrderIdChars) return;
    if (purchaseAddress_.empty() || purchaseKey_.empty()) {
        eng::Log::Error("a purchase was reported before the confirmation address was set");
        return;
    }
    const std::string uid = std::to_string(MyGameInfo.uid);
    const std::string gameid = std::to_string(mj::GameConfig::GameId());
    // The digest depends on this exact order of the joined values. purchaseKey_ goes into the
    // digest only and is not itself a query field.
    const std::string key = eng::Md5Hex(uid + parts[0] + parts[1] + gameid + purchaseKey_);
    const std::string address =
        eng::Http::WithQuery(purchaseAddress_, {{"uid", uid},
                                                {"money", parts[0]},
                                                {"orderid", parts[1]},
                                                {"gameid", gameid},
                                                {"key", key},
                                                {"ctype", parts.size() > 2 ? parts[2] : "2"}});
    // The request is not made here: the finished address is handed to the queue hook, and nothing
    // is sent if no hook is set.
    if (ControllerServices::queuePurchaseConfirmation) ControllerServices::queuePurchaseConfirmation(address);
}

std::string MessageLogic::InputMoneyUrl(int money, int cointype) {
    const std::string sp = std::to_string(MyGameInfo.sp), amount = std::to_string(money);
    // The key is computed from the same sp and amount strings that go into the query, so the
    // digest and the fields can't differ in formatting.
    const std::string key = mj::GameSDK::GetInputMoneyKey(MyGameInfo.userid + sp + amount);
    return eng::Http::WithQuery(mj::GameConfig::URL_InputMoney(),
                                {{"userid", MyGameInfo.userid},
                                 {"sp", sp},
                                 {"uid", std::to_string(MyGameInfo.uid)},
                                 {"money", amount},
                                 {"key", key},
                                 {"gameid", std::to_string(mj::GameConfig::GameId())},
                                 {"ctype", std::to_string(cointype)}});
}

// Returns 1 when the player isn't logged in and -1 in every other case, whether or not a page was
// opened.
int MessageLogic::chongzhi(int money, int cointype) {
    if (!MyGameInfo.IsLogin) return 1;
    const int platform = mj::GameConfig::PlatformCode;
    // The store's own purchase replaces the page on the iPhone; the Mac builds have none.
    constexpr int kMacEditor = 0, kMacDesktop = 1;
    if (platform == mj::Platform::kIPhone || platform == kMacEditor || platform == kMacDesktop) return -1;
    (void)mj::GameSDK::OpenNewURL(InputMoneyUrl(money, cointype));
    return -1;
}

// ---- requests ----

eng::Task MessageLogic::inputbackcall(std::string url) {
    // A try succeeds when it ends without an error and with a non-empty body. Otherwise the next
    // request starts without a pause, and after kInputBackTries failures the task ends without
    // reporting anything.
    for (int count = 0; count < kInputBackTries; ++count) {
        const eng::HttpHandle www = eng::Http::Get(url);
        while (!www->done()) co_await eng::NextFrame();
        if (!www->error() && !www->body().empty()) co_return;
    }
}

void MessageLogic::WWWLoadRes(const std::string& url, std::any savedate, Event_WWW_LoadFinish evt) {
    const auto& mirrors = mj::GameConfig::Urls().URLSP_Head;
    // On this early return evt is never called, so a caller must not count on it to finish its own
    // work.
    if (mirrors.empty() || !instance_) return;
    const std::size_t at = MirrorIndex(eng::Random::Range(0, kMirrorDraws), mirrors.size());
    // The chosen mirror is a prefix put directly before url. savedate and evt are moved into the
    // task, which goes on after this function has returned.
    instance_->StartTask(Download(mirrors[at] + url, std::move(savedate), std::move(evt)));
}

// The parameters are taken by value because the coroutine still needs them after it has waited
// over several frames. evt runs for a failed download too, so the receiver has to check the
// request for an error itself.
eng::Task MessageLogic::Download(std::string url, std::any savedate, Event_WWW_LoadFinish evt) {
    const eng::HttpHandle www = eng::Http::Get(std::move(url));
    while (!www->done()) co_await eng::NextFrame();
    if (evt) evt(0, savedate, *www);
}

// ---- the table and the room ----

bool MessageLogic::IsTryPlayer() {
    // While desk position 0 has no player the answer is false, so an unknown player doesn't count
    // as a trial player.
    const mj::Player* me = mj::Desk::At(0);
    return me && me->Uid() < kFirstRealUid;
}

// The result of the send is discarded; the 0 returned doesn't tell whether the request went out.
int MessageLogic::applyEnterRoom(std::uint8_t opt, int roomIndex, int roomID, std::uint8_t ismatch) {
    (void)SendMsg_2_11(opt, roomIndex, roomID, ismatch, 0, 0);
    return 0;
}

}  // namespace net
