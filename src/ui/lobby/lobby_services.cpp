// The form manager's shared lobby operations: tasks, prizes, profile edits and the head picture,
// gift-pack purchases through the phone host with the pay list, the login advertisement, and the
// host's calls by name (a picked head picture, an account switch).

#include <fmt/format.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/io/browser.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "engine/io/image.h"
#include "net/frame.h"
#include "net/message_logic.h"
#include "platform/host/host.h"
#include "platform/host/host_methods.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/game_www.h"
#include "web/oper_www.h"
#include "web/regest.h"

namespace mj {

namespace {

using net::MessageLogic;

// Task ids of the actions that take the player somewhere.
namespace TaskId {
// These numbers travel to the web server through DoTask2Server and look up rows in the task table.
// The lobby controller keeps its own constants for 9, 10, 11 and 14, so a changed id has to change
// in both places.
inline constexpr int kNick = 1, kHead = 2, kUser = 3, kRecharge = 6, kShop = 7, kShare = 8, kVipPay = 9,
                     kSay = 10, kRoom = 12, kCharteredRoom = 13, kVip = 14;
}  // namespace TaskId

// Prize types of AskPrize.
inline constexpr int kPrizeVip = 1, kPrizeKingHu = 2, kPrizeLogin = 3;
// The order carries meaning: DoTask2Server compares states with >=, so prized has to stay above
// done.
inline constexpr int kTaskDone = 1, kTaskPrized = 2;
// The room list's entry a room task opens.
inline constexpr int kTaskRoomIndex = 1;
inline constexpr int kHeadUploadToastSeconds = 3;
// The picture a head is decoded into at first; decoding gives it the picture's own size.
inline constexpr int kHeadSide = 200;

const ConstChinese& Texts() {
    return ConstString::Texts();
}

// Null when seat 0 holds no player, so callers test it before use.
Player* Me() {
    return Desk::Players[0].get();
}

UIFrmTips* Tips() {
    return UIManage::Self().GetFrm<UIFrmTips>();
}

void HideTips() {
    if (auto* t = Tips()) t->Hide();
}

void SayOk(const std::string& text) {
    if (auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>()) girl->Show(0, text, UIFrmGirlTips::kOk);
}

// The player's password form for web requests: the login record's, else the player's own.
std::string PwdMd5() {
    // The player's own stored form wins. Without a player, or with an empty form, it is worked out
    // from the password kept in MyGameInfo.
    if (Player* me = Me(); me && !me->pwdMd5.empty()) return me->pwdMd5;
    return MessageLogic::PasswordForm(MessageLogic::MyGameInfo.pwd);
}

std::int32_t Uid() {
    Player* me = Me();
    return me ? me->Uid() : 0;
}

// An sp of 0 on the player counts as unset and falls back to the configured one, as does having no
// player.
std::int32_t Sp() {
    Player* me = Me();
    return me && me->sp != 0 ? me->sp : GameConfig::GameCurrSP();
}

bool HostCallable() {
    return HostCall::Allowed(HostRuns::NotEditor);
}

}  // namespace

// ---- tasks ----

void UIManage::DoTask(int taskid) {
    switch (taskid) {
        case TaskId::kNick:
            ShowEditNick();
            break;
        case TaskId::kHead:
            ShowEditHead();
            break;
        case TaskId::kUser:
            ShowEditUser();
            break;
        case TaskId::kRecharge:
            ShowChongzhi();
            DoTask2Server(TaskId::kRecharge, kTaskDone);
            break;
        case TaskId::kShop:
            ShowShop();
            DoTask2Server(TaskId::kShop, kTaskDone);
            break;
        case TaskId::kShare:
            DoTask2Server(TaskId::kShare, kTaskDone);
            break;
        // Opens the same form as the recharge task but reports nothing. The lobby controller
        // reports this task when the player's VIP level changes.
        case TaskId::kVipPay:
            ShowChongzhi();
            break;
        // Only a message appears here. The controller reports id 10 as done once the server
        // confirms that the matching item was used.
        case TaskId::kSay:
            SayOk(Texts().strTaskSay);
            break;
        case TaskId::kRoom:
            DoTask2Server(TaskId::kRoom, kTaskDone);
            ShowRoomInfo(kTaskRoomIndex);
            break;
        case TaskId::kCharteredRoom:
            DoTask2Server(TaskId::kCharteredRoom, kTaskDone);
            ShowUIFrmCharteredRoom();
            break;
        // Visiting the form does not complete this task. It is reported from the VIP level change,
        // once the level is at least 1.
        case TaskId::kVip:
            ShowVIP();
            break;
        default:
            break;  // tasks the player reaches by playing
    }
}

void UIManage::DoTask2Server(int taskid, int taskstate) {
    Player* me = Me();
    // A task's state only moves forward: a task at 2 asked to become 1 gives 2 >= 1, and no
    // request is sent. Callers can therefore report the same action again and again without
    // checking first.
    if (!me || me->Task.GetTaskState(taskid) >= taskstate) return;
    // The reply may come after the form manager is gone, so the callback captures no pointer and
    // looks the manager up again through Exists. The other web callbacks here follow the same
    // pattern.
    web::GameWWW::SetTaskInfo(Uid(), PwdMd5(), Sp(), taskid, taskstate,
                              [](int result, const std::string& desc, int id, int state) {
                                  if (Exists()) Self().DoTaskCallback(result, desc, id, state);
                              });
}

void UIManage::DoTaskCallback(int result, const std::string& resultdesc, int taskid, int taskstate) {
    if (result != 0) {
        SayOk(resultdesc);
        return;
    }
    // Other states have no popup or row to update, so a successful reply for them ends here.
    if (taskstate != kTaskDone && taskstate != kTaskPrized) return;
    const TaskConfig* table = GameConfig::TaskConfig();
    const Task* task = table ? table->GetTaskByID(taskid) : nullptr;
    // An id that the task table does not know, or a run without the hall's reward screens, ends
    // quietly. The server has already accepted the state by then.
    if (!task || !HallFeatures::installed) return;
    // Only the step to prized pays coins, so only it opens the popup. The task's row is redrawn
    // for both states.
    if (taskstate == kTaskPrized) HallFeatures::installed->ShowGetCoin(task->CoinVal);
    HallFeatures::installed->SetTaskItemState(*task);
}

// ---- prizes ----

void UIManage::AskPrize(int type, std::any /*tag*/) {
    Player* me = Me();
    if (!me) return;
    // What number means depends on the type: the login day, KingHuKG or the VIP level. The server
    // receives it next to the type.
    int number = 0;
    switch (type) {
        // No wait tip for this one: the controller asks for it on the way into the hall and shows
        // the rooms right after, without waiting for the reply.
        case kPrizeLogin:
            number = me->LoginDay;
            break;
        case kPrizeKingHu:
            number = me->KingHuKG;
            if (auto* t = Tips()) t->Show(Texts().strAskPrize, -1.0f, true);
            break;
        case kPrizeVip: {
            const VipConfig* vips = GameConfig::VipConfig();
            const Vip* vip = vips ? vips->GetVip(me->VipLevel()) : nullptr;
            // Leaving before the tip is shown matters, because without a request no reply would
            // come to take the tip down.
            if (!vip) return;
            number = vip->VipLevel;
            if (auto* t = Tips()) t->Show(Texts().strAskPrize, -1.0f, true);
            break;
        }
        default:
            return;
    }
    web::GameWWW::GetPrize(Uid(), PwdMd5(), Sp(), type, number,
                           [](int result, const std::string& desc, int prizetype, int daynum) {
                               if (Exists()) Self().ap_callBack(result, desc, prizetype, daynum);
                           });
}

void UIManage::ap_callBack(int result, const std::string& resultdesc, int prizetype, int /*daynum*/) {
    HideTips();
    if (result == 0) {
        // The VIP prize is the one type with a follow-up on success here; the others end with the
        // tip hidden.
        if (prizetype == kPrizeVip && HallFeatures::installed) HallFeatures::installed->VipPrizeClaimed();
        return;
    }
    // A refused login prize stays silent, since the hall asked for it by itself. Prizes of the
    // other types show the server's text.
    if (prizetype != kPrizeLogin) SayOk(resultdesc);
}

// ---- the profile ----

void UIManage::ChangeUserInfo(int edittype, const std::string& editval) {
    // The tip is shown without a time limit; cu_callBack hides it on success and failure alike.
    if (auto* t = Tips()) t->Show(Texts().strEditUser, -1.0f, false);
    web::Regest::EditUinfo(
        edittype, Uid(), Sp(), PwdMd5(), editval,
        [](int result, int uid, int type, const std::string& val, const std::string& desc) {
            if (Exists()) Self().cu_callBack(result, uid, type, val, desc);
        });
}

void UIManage::cu_callBack(int result, int /*uid*/, int edittype, const std::string& /*editval*/,
                           const std::string& resultdesc) {
    // The tip goes before any box opens, because it lies above the boxes and blocks touches.
    HideTips();
    if (result != 0) {
        SayOk(resultdesc);
        return;
    }
    switch (edittype) {
        case web::EditType::kHead:
            // A built-in head chosen now replaces an uploaded picture.
            if (Player* me = Me()) me->Newhead.clear();
            DoTask2Server(TaskId::kHead, kTaskDone);
            break;
        case web::EditType::kNick:
            DoTask2Server(TaskId::kNick, kTaskDone);
            break;
        case web::EditType::kUserid:
            DoTask2Server(TaskId::kUser, kTaskDone);
            break;
        default:
            break;
    }
    // Only forms that are open now are shown again, so that they pick up the edit; a closed form
    // is not brought up by the reply.
    if (GetFrmStateByName("UIFrmPlayerinfo") == 1 && Me()) ShowPlayerInfo(*Me());
    if (GetFrmStateByName("UIFrmTask") == 1) ShowTask();
}

// Takes the path of a picture the host picked, decodes the file and uploads the decoded picture
// rather than the file's own bytes. A missing or empty file ends without a word, one that cannot
// be decoded with a log line.
void UIManage::androidCallBack(const std::string& path) {
    const auto bytes = FileSDK::GetFileData(path);
    if (!bytes || bytes->empty()) return;
    auto picture = eng::Image::Decode(*bytes);
    if (!picture || picture->width <= 0 || picture->height <= 0) {
        eng::Log::Warning("UIManage.androidCallBack: the picked file is no picture");
        return;
    }
    (void)kHeadSide;  // the decoded picture keeps its own size
    if (auto* t = Tips()) t->Show(Texts().strImgUploading, -1.0f, false);
    web::Pictures::UpLoadHead(Uid(), PwdMd5(), *picture,
                              [](int result, const std::string& desc, const std::string& filename) {
                                  if (Exists()) Self().UploadHeadCallback(result, desc, filename);
                              });
}

void UIManage::UploadHeadCallback(int result, const std::string& resultdesc,
                                  const std::string& /*filename*/) {
    HideTips();
    // A failed upload gives a passing toast instead of a box, and neither the task nor the player
    // form is touched.
    if (result != 0) {
        ShowAllSuccesTips(resultdesc, kHeadUploadToastSeconds);
        return;
    }
    DoTask2Server(TaskId::kHead, kTaskDone);
    if (GetFrmStateByName("UIFrmPlayerinfo") == 1 && Me()) ShowPlayerInfo(*Me());
}

// ---- the host's account switch ----

void UIManage::ChangeAccountByAndorid(const std::string& accountInfo) {
    std::string fault;
    // Parsing comes before anything is cleared, so unreadable text from the host leaves the
    // present session as it was.
    auto account = eng::FromJson<JsonAccount_Android>(accountInfo, &fault);
    if (!account) {
        eng::Log::Error("UIManage.ChangeAccountByAndorid: {}", fault);
        return;
    }
    // An sp that is not a whole number becomes 0 and does not stop the switch.
    const int sp = web::ToInt(account->sp).value_or(0);
    // The old session's data and login state are reset before the new login starts, the same order
    // the controller uses when it signs in again.
    MessageLogic::OnClearGameInfo();
    MessageLogic::m_LoginState = net::LoginState::kIdle;
    (void)MessageLogic::Login_server_sp(account->name, account->pwd, account->nick, sp);
}

// Each hook reads the gift-pack or advertisement data when it is called, not when it is installed,
// so installing them before the first login works. The exit offer returns true only when the form
// was shown; on false the answer has not been called and the caller must go on itself.
void UIManage::InstallHallHooks() {
    HallHooks::exitOffer = [](std::function<void(int)> answer) {
        auto& libao = web::GameWWW::LibaoVal;
        // An offer without its rewards shows nothing and would never answer: no offer, the exit
        // goes straight on.
        if (!libao || !libao->arr12 || !libao->arr12->tools || !LobbyHooks::Get().showLibao) return false;
        // A copy is kept for buyExitOffer, because clearExitOffer may empty arr12 in the meantime.
        web::GameWWW::Curr_libao = *libao->arr12;
        LobbyHooks::Get().showLibao(*libao, kExitOfferMode, std::move(answer));
        return true;
    };
    HallHooks::buyExitOffer = [] {
        // The pack is copied out and cleared before paying. A second call then finds nothing to
        // buy, and Pay_BuyItem, which takes a reference, does not read the slot that was just
        // emptied.
        if (auto& pack = web::GameWWW::Curr_libao) {
            const web::Login_InputInfo bought = *pack;
            pack.reset();
            if (Exists()) Self().Pay_BuyItem(bought);
        }
    };
    HallHooks::clearExitOffer = [] {
        if (auto& libao = web::GameWWW::LibaoVal) libao->arr12.reset();
    };
    HallHooks::prizeExchangeFlag = []() -> std::optional<std::string> {
        // No value until an advertisement reply with data has been stored, which lets the caller
        // tell "not known yet" from an empty flag.
        if (!gameAdInfo || !gameAdInfo->data) return std::nullopt;
        return gameAdInfo->data->duijiang_flag;
    };
}

void UIManage::RegisterHostCalls() {
    // The host finds these calls by the two strings, so they must match its spelling exactly,
    // "Andorid" included.
    eng::HostCalls::Register("UIManage", "androidCallBack", [](const std::string& path) {
        if (Exists()) Self().androidCallBack(path);
    });
    eng::HostCalls::Register("UIManage", "ChangeAccountByAndorid", [](const std::string& json) {
        if (Exists()) Self().ChangeAccountByAndorid(json);
    });
}

// ---- gift packs and the pay list ----

void UIManage::LoadPayInfo() {
    // Loads the list ahead of time with no purchase attached, so PayListReply stores it and stops
    // there.
    StartTask(web::GameWWW::WWW(
        web::OperWWW::GetChongzhi_Url(), std::nullopt, kPayListTries, kPayListSeconds, 0.0f,
        [](int result, float, float, float, const eng::HttpRequest* www, const std::any&) {
            if (Exists()) Self().PayListReply(result, www, std::nullopt);
        },
        {}, eng::HttpLimit::kPayList));
}

// Serves both the early load and a purchase that had to wait for the list; purchase is empty in
// the first case.
void UIManage::PayListReply(int result, const eng::HttpRequest* www, std::optional<PayInfo> purchase) {
    HideTips();
    const bool loaded = result == 0 && www && !www->error() && !www->body().empty();
    if (loaded) {
        LoadPayInfoState = kPayInfoLoaded;
        web::OperWWW::PushXML(www->body());
    }
    if (!purchase) return;
    // A failed load does not cancel the purchase: it goes on with the fallback pay way instead of
    // the offer's own. The loaded mark stays unset, so the next purchase tries the list again.
    const int payway = loaded ? purchase->payflag : kFallbackPayWay;
    Android_PayItem(purchase->uid, purchase->sp, purchase->gameid, purchase->money, payway,
                    purchase->cointype);
}

void UIManage::Pay_BuyItem(const web::Login_InputInfo& libao) {
    // The offer's fields are text. If one of the three is no whole number, the purchase stops
    // here, before the host or the web is asked.
    const auto money = web::ToInt(libao.m), payflag = web::ToInt(libao.t), cointype = web::ToInt(libao.id);
    if (!money || !payflag || !cointype) {
        eng::Log::Error("UIManage.Pay_BuyItem: the offer {} is not a whole-number offer", libao.id);
        return;
    }
    const PayInfo pay{Uid(), GameConfig::GameCurrSP(), GameConfig::GameId(), *money, *payflag, *cointype};
    eng::Log::Error("uid_{},sp_{},gid_{},m_{},flg_{},t_{}", pay.uid, pay.sp, pay.gameid, pay.money,
                    pay.payflag, pay.cointype);
    if (LoadPayInfoState == kPayInfoLoaded) {
        Android_PayItem(pay.uid, pay.sp, pay.gameid, pay.money, pay.payflag, pay.cointype);
        return;
    }
    if (auto* t = Tips()) t->Show(Texts().strWait, -1.0f, false);
    // The purchase is captured by value, since this method has returned long before PayListReply
    // continues with it.
    StartTask(web::GameWWW::WWW(
        web::OperWWW::GetChongzhi_Url(), std::nullopt, kPayListTries, kPayListSeconds, 0.0f,
        [pay](int result, float, float, float, const eng::HttpRequest* www, const std::any&) {
            if (Exists()) Self().PayListReply(result, www, pay);
        },
        {}, eng::HttpLimit::kPayList));
}

// ---- the advertisement ----

std::string UIManage::AdsUrl(std::int32_t clock) {
    const std::string& base = GameConfig::Urls().Active_adsUrl;
    // Decides how the fields are joined on: a base of "page" continues with "?arr0=", while
    // "page?x=1" continues with "&arr0=".
    const bool hasQuery = base.size() > 1 && base.find('?', 1) != std::string::npos;
    const std::string uid = std::to_string(Uid()), gameid = std::to_string(GameConfig::GameId()),
                      sp = std::to_string(GameConfig::GameCurrSP()), now = std::to_string(clock);
    // The check value covers uid, game id, sp and time joined in this order without separators:
    // 12, 3, 4 and 50 give the text "123450". AdsTask cuts arr4 out for the log and needs a field
    // before and after it, so it must not become the first or last one.
    const eng::HttpFields fields = {{"arr0", uid},
                                    {"arr1", gameid},
                                    {"arr2", sp},
                                    {"arr3", now},
                                    {"arr4", net::MessageData::PwdMd5(uid + gameid + sp + now)},
                                    {"arr5", "0"},
                                    {"arr6", std::to_string(GameConfig::PlatformCode)}};
    return base + (hasQuery ? "&" : "?") + eng::Http::BuildQuery(fields);
}

std::optional<std::string> UIManage::AdsPictureName(const std::string& img) {
    // Only the part after the last slash counts: "a/b/c.png" gives "c.png", and "a/b/" gives an
    // empty name, which is refused below.
    const std::size_t slash = img.rfind('/');
    const std::string name = slash == std::string::npos ? img : img.substr(slash + 1);
    // One plain file name inside the picture folder: nothing that climbs out or names a folder.
    if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos)
        return std::nullopt;
    // The unsigned type matters: where char is signed, the bytes of a non-ASCII name would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    // Joined without a separator, so ImgDataPath has to end with its own.
    return std::string(GameConfig::ImgDataPath) + name;
}

void UIManage::ShowLoginAds() {
    StartTask(AdsTask());
}

eng::Task UIManage::AdsTask() {
    const std::string url = AdsUrl(MessageLogic::Time_Server);
    // The check value signs the request; the log shows the address without it.
    const std::size_t check = url.find("&arr4=");
    // The search starts one past the "&" that opens arr4, or it would find that same character
    // again.
    const std::size_t checkEnd = check == std::string::npos ? check : url.find('&', check + 1);
    const std::string shown = check == std::string::npos ? url : url.substr(0, check) + url.substr(checkEnd);
    eng::Log::Info("UIManage.askAdsInfo request: url={}", shown);
    eng::HttpHandle www = eng::Http::Get(url);
    while (!www->done()) co_await eng::NextFrame();
    const std::string error = www->error().value_or("");
    eng::Log::Info("UIManage.askAdsInfo response: text={}err={}", eng::Log::Excerpt(www->body()), error);
    if (!error.empty() || www->body().empty()) co_return;
    auto info = eng::FromJson<JsonAdsInfo>(web::Trim(www->body()));
    if (!info) co_return;
    // Stored before the status is checked, so prizeExchangeFlag can use the reply even when there
    // is no picture to show.
    gameAdInfo = *info;
    if (info->status != "0" || !info->data) co_return;
    const auto name = AdsPictureName(info->data->img);
    if (!name) {
        eng::Log::Warning("UIManage.askAdsInfo: the picture's name is no plain file name");
        co_return;
    }
    // The callback takes its own copy of the page, because info ends with this coroutine and the
    // picture may arrive later.
    const std::string page = info->data->url;
    (void)web::Pictures::GetTexture(*name, info->data->img, [page](int ret, web::Picture tex) {
        if (Exists()) Self().ads_downloadOK(ret, std::move(tex), page);
    });
}

void UIManage::ads_downloadOK(int ret, web::Picture Tex, const std::string& page) {
    if (ret != 0) return;
    auto& hooks = LobbyHooks::Get();
    // The form receives its picture and page before it is shown. If the player has left the hall
    // by now, they are set but the form stays closed.
    if (hooks.setAds) hooks.setAds(std::move(Tex), page);
    if (currScene == kSceneHall && hooks.setAds) ShowForm("UIFrmAds");
}

// ---- the phone host ----

void UIManage::OpenUrl(const std::string& url) {
    // Without a host to show the page over the game (the development editor, or a desktop run
    // without one), the system browser shows it, so that the page still opens.
    Host* host = Host::Current();
    // The host is used only when it may be called, exists, and has the class named by a non-empty
    // packageName. Failing one of these, the page goes to the system browser.
    if (!HostCallable() || !host || HallConfig::packageName.empty() ||
        !host->HasClass(HallConfig::packageName)) {
        (void)eng::Browser::Open(url);
        return;
    }
    SendUserMoney();
    HostMethods::ShowGameAct(url);
}

void UIManage::Android_PayItem(int uid, int sp, int gameid, int money, int payflag, int cointype) {
    HostMethods::PayInput("UIManage", "payResult", uid, sp, gameid, money, payflag, cointype);
}

// ---- web::LobbyServices ----

void UIManage::ShowWaitTip(const std::string& text) {
    if (auto* t = Tips()) t->Show(text, -1.0f, true);
}

void UIManage::HideWaitTip() {
    HideTips();
}

void UIManage::ShowMessageBox(const std::string& text, std::function<void(int)> onClose) {
    auto* girl = GetFrm<UIFrmGirlTips>();
    if (!girl) return;
    // The handler is added before the box is shown, so it is in place for the first answer. When
    // the box form cannot be had, the method has already returned and onClose is not called.
    if (onClose) girl->OnOperRet.Add(std::move(onClose));
    girl->Show(0, text, UIFrmGirlTips::kOk);
}

void UIManage::ShowSuccessTip(const std::string& text, int stopTime) {
    ShowAllSuccesTips(text, stopTime);
}

void UIManage::ShowLibao(const web::Json_GetPrize_LoginPrize& info, int mode,
                         std::function<void(int)> onClose) {
    auto& hooks = LobbyHooks::Get();
    // Without the form, modes 0 and 1 are answered with 0 at once, so a caller waiting for the
    // close can continue. Mode 2, the exit offer, gets no answer here.
    if (hooks.showLibao) {
        hooks.showLibao(info, mode, std::move(onClose));
    } else if (mode != 2 && onClose) {
        onClose(0);  // no gift-pack form in this build: as if it were closed, the hall goes on
    }
}

}  // namespace mj
