// Web replies come from servers the client does not control. The first byte picks a request, the
// rest is the reply's body: requests that go over HTTP get it from a small local server, the
// reward managers get it through their signed-API sender, and the documents that are read after a
// download or handed over by a form's request (the pay list, the prize catalogue, message texts,
// a friend request's answer, feedback and account removal, nick suggestions, an iPhone purchase's
// confirmation, the version information, a ranking board, the logo package) are read from it
// directly. Pictures (an icon, a head, a prize) are downloaded, checked and decoded as the lobby's.
// The lobby's forms are real ones, made once by the lobby's manager.

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/loop.h"
#include "engine/io/http.h"
#include "engine/io/resources.h"
#include "engine/ui/root.h"
#include "fuzz/fuzz_support.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/fortune/caishen.h"
#include "hall_features/hall_features.h"
#include "hall_features/pay/ios_pay.h"
#include "hall_features/pay/pay_list.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/shop/web_purchase.h"
#include "hall_features/tickets/ticket_exchange.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"
#include "platform/game_ver_interface.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"
#include "ui/ranking/ui_frm_paihang.h"
#include "ui/settings/ui_frm_seting.h"
#include "web/api_www.h"
#include "web/award.h"
#include "web/game_www.h"
#include "web/oper_www.h"
#include "web/pictures.h"
#include "web/regest.h"

namespace {

using namespace mj;
using namespace mj::web;

// A reply reaches the client well within this; a request still running then is a hang.
constexpr auto kReplyLimit = std::chrono::seconds(5);
const std::string kPwd(32, 'd');

struct Server {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::mutex lock;
    std::string reply;

    void Start() {
        http.set_keep_alive_max_count(1);
        const auto answer = [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock);
            res.set_content(reply, "application/json");
        };
        http.Get(".*", answer);
        http.Post(".*", answer);
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Set(std::string_view body) {
        std::lock_guard<std::mutex> hold(lock);
        reply.assign(body);
    }
};

Server& Local() {
    static Server* server = new Server;  // lives as long as the process; its thread never ends
    return *server;
}

// Steps the frame loop until every request has ended and called back.
void AwaitReplies() {
    const auto until = std::chrono::steady_clock::now() + kReplyLimit;
    while (eng::Http::Running() > 0) {
        if (std::chrono::steady_clock::now() > until) __builtin_trap();
        eng::Loop::Step();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    eng::Loop::Step();
}

// The reward managers' signed API, answered at once with the reply.
std::string& CannedApiReply() {
    static std::string text;
    return text;
}

const auto kAnyResult = [](auto&&...) {};

std::string LocalUrl() {
    return "http://127.0.0.1:" + std::to_string(Local().port) + "/r";
}

// A prize of the catalogue, with its picture at the local server.
std::shared_ptr<GameAwards> Prize() {
    auto a = std::make_shared<GameAwards>();
    a->awardID = 3;
    a->strUrlimg = "prize.png";
    return a;
}

template <class F>
F* Form() {
    return UIManage::Self().GetFrm<F>();
}

using Request = void (*)();

const std::array<Request, 55> kRequests{
    // The numbered arr operations.
    [] { GameWWW::SetTaskInfo(1, kPwd, 0, 12, 2, kAnyResult); },
    [] { GameWWW::GetPrize(1, kPwd, 0, 1, 1, kAnyResult); },
    [] { GameWWW::GetPrize(1, kPwd, 0, 2, 1, kAnyResult); },
    [] { GameWWW::GetPrize(1, kPwd, 0, 3, 1, kAnyResult); },
    [] { GameWWW::GetBagItem(1, kPwd, 0, kAnyResult); },
    // Registration and the profile.
    [] { Regest::Reg("13800000000", "abc123", kAnyResult); },
    [] { Regest::Auto_Regest(kAnyResult); },
    [] { Regest::EditUinfo(web::EditType::kNick, 1, 0, kPwd, "nick", kAnyResult); },
    [] { Regest::EditUinfo(web::EditType::kPassword, 1, 0, kPwd, "abc123", kAnyResult); },
    [] { Regest::IEcheck_user_is_Exist(Reg_Type::REG_PHONE, "13800000000", 0, kAnyResult); },
    [] { Regest::IEcheck_nick_is_Exist(Reg_Type::REG_EMAIL, "nick", 0, kAnyResult); },
    [] { Regest::GetPhoneYZM("13800000000", 1, kAnyResult); },
    [] { Regest::IESetSexAndHead("u1", 0, 1, 3, kPwd, kAnyResult); },
    [] { Regest::IESetPlayerInfo("u1", "u2", 0, 1, 3, kPwd, kAnyResult); },
    // The signed API itself.
    [] {
        (void)ApiWWW::request("Lobby", "getInfo", {{"a", "1"}}, {}, kAnyResult);
    },
    // Documents read after a download.
    [] { (void)ApplyPayList(CannedApiReply()); },
    [] { (void)ReadPayLabel(CannedApiReply()); },
    [] { (void)Award::ReadCatalogue(CannedApiReply()); },
    [] { (void)ReadMessageText(CannedApiReply()); },
    [] { Caishen::ResponseCaishen(CannedApiReply()); },
    [] { (void)OperWWW::AddFriendReply(CannedApiReply(), "2", "nick"); },
    // Pictures, fetched afresh each time: the cached copy of the last run is removed first.
    [] {
        std::filesystem::remove(fuzz::DataFolder() / "img" / "fuzz.png");
        (void)Pictures::GetTexture("img/fuzz.png", LocalUrl(), kAnyResult);
    },
    [] {
        Pictures::MapHeadUrl.clear();
        std::filesystem::remove_all(fuzz::DataFolder() / GameConfig::HeadDataPath);
        (void)Pictures::GetHeadImg("1_1", 1, kAnyResult);
    },
    // The reward managers.
    [] { AdManager::Self().GetConf(); },
    [] { AdManager::Self().GetBonus(AdManager::KeyFreeCoin); },
    [] { BaoXiangManager::Self().getBoxInfo(); },
    [] { BaoXiangManager::Self().getJdConf(); },
    [] { BaoXiangManager::Self().getUserJd(1); },
    [] { BaoXiangManager::Self().getBoxPrize(false); },
    [] { BaoXiangManager::Self().getReward(0); },
    [] { BaoXiangManager::Self().refresh(); },
    [] { ShareManager::Self().Init(); },
    [] { ShareManager::Self().GetPrize(); },
    [] { PrivilegeManager::Self().Init(); },
    [] { PrivilegeManager::Self().GetPrize(); },
    [] { TicketExchangeManager::Self().init(1); },
    [] { TicketExchangeManager::Self().exchange(1, 2); },
    // Added later than the ones above, so that the seeds of those keep their request.
    [] { OperWWW::PushXML(CannedApiReply()); },
    [] { (void)IosPay::Judge(CannedApiReply()); },
    [] { (void)IosPay::FromText(CannedApiReply()); },
    [] {
        std::string tip;
        (void)GameVerInterface::Decode_Update_msg(CannedApiReply(), tip);
    },
    [] { (void)ReadRankFile(CannedApiReply(), 0, 50); },
    [] { (void)HallResHelper::TakeLogoAtlas(CannedApiReply()); },
    // Replies handed to the lobby's forms by their requests.
    [] { Form<UIFrmFeedback>()->ReqCallback(0, "", CannedApiReply()); },
    [] { Form<UIFrmAccountRemove>()->ReqCallback(0, "", CannedApiReply()); },
    [] {
        auto* nick = Form<UIFrmEditNick>();
        nick->nicks.clear();
        nick->getnicks(CannedApiReply());
    },
    // Requests of the lobby and the prizes that go over HTTP.
    [] { UIManage::Self().ShowLoginAds(); },
    [] { UIManage::Self().AccountRemoveCancel(); },
    [] { UIManage::Self().StartTask(Award::IEaskGetPrize(Prize(), kAnyResult)); },
    [] { UIManage::Self().StartTask(Award::IEaskGetUserInfo()); },
    [] { Award::DownLoadAwardImg(Prize()); },
    [] { BuyItemByWeb(1, kPwd, 0, ShopItem{.Itemid = 12, .CoinType = 1}, 1, kAnyResult); },
    [] {
        Pictures::IEUpLoadFile(LocalUrl(), {{"uid", "1"}}, kAnyResult);
    },
    [] { Pictures::UpLoadFile(LocalUrl(), 1, kPwd, "voice", kAnyResult); },
    [] {
        auto* pay = Form<UiFrmPay>();
        pay->PayRmb.rmb = 6;
        pay->DoPay("fuzz");
    },
};

void ResetManagers() {
    AdManager::ResetForTest();
    BaoXiangManager::ResetForTest();
    ShareManager::ResetForTest();
    PrivilegeManager::ResetForTest();
    TicketExchangeManager::ResetForTest();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)fuzz::DataFolder();
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
    eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets" / "config");
    ConstString::Init();
    eng::UIRoot::Create()->SetScreenSize(1280, 720);
    RegisterHallFeatureForms();
    UIManage::Create();
    Award::mon = &UIManage::Self();
    if (!net::ProtocolKeys::Set("abcdefghijklmnopqrstuvwxyz012345", 7, 0)) __builtin_trap();
    Desk::InitDeskPlayer();
    eng::Http::Init();
    Local().Start();
    const std::string base = "http://127.0.0.1:" + std::to_string(Local().port) + "/r";
    HallURL urls;
    for (std::string* url :
         {&urls.REG_URL, &urls.REG_CHECK_USERID_URL, &urls.REG_CHECK_NICK_URL, &urls.REG_GET_PHONE_URL,
          &urls.REG_UPDATE_URL, &urls.URL_AUTOREGEST_INFO, &urls.URL_EDIT_REGEST_INFO, &urls.URL_BuyItem,
          &urls.URL_TaskInfo, &urls.URL_PrizeInfo, &urls.URL_UplpadHead, &urls.URL_API})
        *url = base;
    urls.URL_USERHEAD = {base};
    urls.Active_adsUrl = base;
    urls.UrlGetPrizeConvert = {base};
    urls.UrlGetUserInfo = {base};
    GameAwards::UrlPath = base + "/";
    // The prizes' address is asked only once the server's clock is set.
    net::MessageLogic::Time_Server = Award::kServerClockSet;
    GameConfig::hallURL = std::make_shared<const HallURL>(urls);
    rewards::SetApiSender([](const std::string&, const std::string&, eng::HttpFields,
                             rewards::ApiAnswer answer) { answer(0, "", CannedApiReply()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return -1;
    const auto body = fuzz::AsText(data + 1, size - 1);
    Local().Set(body);
    CannedApiReply().assign(body);
    ResetManagers();
    kRequests[data[0] % kRequests.size()]();
    AwaitReplies();
    return 0;
}
