/*
 * Holds the shared base of the lobby's web operations: the message text format, the game and pay
 * lists, the time helpers and the request frame. A game list request goes from GameIconXML through
 * the retry runner to downGameXmlResult, which fills the class-wide lists and then raises the
 * event. Friend and gift operations pass a Frame and a reader to RunFrame, which posts the form
 * and hands over the reply text. Requests finish frames later, so code that runs after a wait
 * looks up the lobby or the instance again.
 */
#include "web/oper_www.h"

#include <fmt/core.h>

#include <algorithm>
#include <ctime>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/device.h"
#include "net/message_logic.h"
#include "web/arr_operations.h"
#include "web/game_www.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

constexpr const char* kNoHead = "null";
constexpr const char* kNoVersionCode = "1";

// Compares two bytes at a time, as each separator character is two bytes in UTF-8. Their first
// bytes, CF and CE, cannot occur inside another character, so valid text gives no false match. The
// position must not lie beyond the end of the text.
bool IsSeparatorChar(std::string_view text, std::size_t at, std::size_t& width) {
    for (std::size_t i = 0; i < kTextSeparator.size(); i += 2) {
        if (text.compare(at, 2, kTextSeparator.substr(i, 2)) == 0) {
            width = 2;
            return true;
        }
    }
    return false;
}

std::tm LocalTm(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

}  // namespace

// One separator character is enough to split, so "aυb" gives "a" and "b". A whole separator
// between two parts yields two empty pieces, which are dropped, and the parts come out the same.
std::vector<std::string> SplitText(std::string_view text) {
    std::vector<std::string> parts;
    std::string piece;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = 0;
        if (IsSeparatorChar(text, i, width)) {
            if (!piece.empty()) parts.push_back(std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next piece.
            piece.clear();
            i += width;
        } else {
            piece += text[i++];
        }
    }
    if (!piece.empty()) parts.push_back(std::move(piece));
    return parts;
}

std::optional<MessageParts> ReadMessageText(std::string_view text) {
    auto pieces = SplitText(text);
    // The count is exact: an empty part makes nine pieces, and a part that contains a separator
    // character can make eleven. Both give no message.
    if (pieces.size() != kTextParts) return std::nullopt;
    MessageParts parts;
    std::move(pieces.begin(), pieces.end(), parts.begin());
    return parts;
}

std::string JoinMessageText(const MessageParts& parts) {
    std::string out = parts[0];
    for (int i = 1; i < kTextParts; ++i) {
        out += kTextSeparator;
        out += parts[static_cast<std::size_t>(i)];
    }
    return out;
}

MessageParts LocalMessageParts(std::int32_t time, const std::string& message, const std::string& type) {
    MessageParts p;
    const Player* me = Desk::Players[0].get();
    p[TextPart::kNick] = me ? me->Nick() : std::string();
    p[TextPart::kHead] = std::to_string(me ? me->TouX() : 0);
    p[TextPart::kVipLevel] = std::to_string(me && me->VipInfo ? me->VipInfo->VipLevel : 0);
    p[TextPart::kTime] = std::to_string(time);
    p[TextPart::kMessage] = message;
    p[TextPart::kUid] = std::to_string(me ? me->Uid() : 0);
    p[TextPart::kCoins] = std::to_string(me ? me->GetCoin(0) : 0);
    p[TextPart::kCharm] = std::to_string(me ? me->GetCoin(3) : 0);
    p[TextPart::kType] = type;
    p[TextPart::kNewHead] = me && !me->Newhead.empty() ? me->Newhead : kNoHead;
    return p;
}

// ---- the game list's records ----

Picture gameid::GetGameIco() {
    if (Texture) return Texture;
    // The picture may arrive after the entry is gone, so the callback holds a weak reference and
    // does nothing once the entry has died.
    std::weak_ptr<gameid> self = weak_from_this();
    Picture now = Pictures::GetTexture(std::string(GameConfig::ImgDataPath) + ico,
                                       GameConfig::Urls().URL_GameIco + ico, [self](int ret, Picture pic) {
                                           if (auto entry = self.lock())
                                               entry->GetimgCallback(ret, std::move(pic));
                                       });
    if (now) Texture = std::move(now);
    return Texture;
}

void gameid::GetimgCallback(int ret, Picture picture) {
    if (ret != 0 || !picture) return;
    Texture = std::move(picture);
    GameIcoDown.Raise(*this);
}

gameid* GamelistRoot::FindGameByID(int id) {
    const std::string text = std::to_string(id);
    // The pointer goes into Gamelist itself and is valid until that vector changes.
    for (auto& g : Gamelist)
        if (g.id == text) return &g;
    return nullptr;
}

// ---- the component ----

OperWWW* OperWWW::Attach() {
    if (OperWWW* live = Self()) return live;
    eng::Node* host = nullptr;
    if (net::MessageLogic* logic = net::MessageLogic::getInstance()) host = logic->node();
    // Without a controller the component gets a node of its own, which must be marked as kept or
    // it would end with the scene.
    if (!host) {
        host = eng::Node::Create("OperWWW");
        eng::SceneManager::DontDestroyOnLoad(host);
    }
    return host->AddComponent<OperWWW>();
}

void OperWWW::Awake() {
    // A second instance does not take over the registration while the first one lives.
    if (!self_) self_ = this;
}

void OperWWW::ResetForTest() {
    self_ = {};
    m.reset();
    GameshowList.clear();
    guanggaoIco.clear();
    guanggaostr.clear();
    HostSetPayXml = nullptr;
    Vercode = nullptr;
}

// ---- pay list ----

std::vector<std::string> OperWWW::GetChongzhi_Url() {
    const Player* me = Desk::Players[0].get();
    PayListValues v;
    v.imei = eng::Device::Id();
    v.sp = std::to_string(me ? me->sp : 0);
    v.type = "p" + GameConfig::GameChannel;
    v.vcode = Vercode ? Vercode() : std::string(kNoVersionCode);
    v.vgameid = "0";
    m = v;
    const std::string uid = std::to_string(me ? me->Uid() : 0);
    const std::string gameid = std::to_string(me ? me->Gameid : 0);
    const std::string mach = std::to_string(WebLink::Platform());
    // The check value is over the raw texts; the query carries them encoded.
    const std::string ckey = Salted(uid + gameid + v.vgameid + v.sp + mach + v.type + v.imei);
    // The version code and the channel travel outside the check value; changing the order of the
    // texts joined in ckey changes its result.
    const eng::HttpFields query = {{"uid", uid},           {"gameid", gameid},
                                   {"vgameid", v.vgameid}, {"sp", v.sp},
                                   {"mach", mach},         {"type", v.type},
                                   {"imei", v.imei},       {"ckey", ckey},
                                   {"vcode", v.vcode},     {"channel", GameConfig::GameChannel}};
    std::vector<std::string> out;
    for (const auto& mirror : GameConfig::Urls().URL_PayConfig)
        out.push_back(eng::Http::WithQuery(mirror, query));
    return out;
}

void OperWWW::PushXML(const std::string& xml) {
    if (GameConfig::PlatformCode != Platform::kAndroid) return;
    if (HostSetPayXml) HostSetPayXml(xml);
}

// ---- game list ----

void OperWWW::GameIconXML() {
    if (LobbyServices* lobby = WebLink::Lobby) lobby->ShowWaitTip(ConstString::Texts().strWait);
    const std::string url = eng::Http::WithQuery(GameConfig::Urls().URL_GameXml,
                                                 {{"arr0", std::to_string(GameConfig::GameId())},
                                                  {"arr1", std::to_string(GameConfig::GameCurrSP())},
                                                  {"arr2", std::to_string(Platform::kAndroid)}});
    // Captures nothing and calls a static method, so the report still works when this object has
    // gone before the transfer ends.
    auto report = [](int result, float btime, float etime, float delaytime, const eng::HttpRequest* www,
                     const std::any&) { downGameXmlResult(result, btime, etime, delaytime, www); };
    // The list outlives this object's scene only through the form manager's; the controller's
    // node is the one that is kept, so the runner goes there.
    eng::Component* host = net::MessageLogic::getInstance();
    if (!host) host = this;
    host->StartTask(GameWWW::WWW(url, std::nullopt, kGameListTries, kGameListSeconds, 0.0f, report, {}));
}

void OperWWW::downGameXmlResult(int result, float, float, float, const eng::HttpRequest* www) {
    // Hidden ahead of the checks, so the wait tip from GameIconXML goes away on the failure paths
    // too.
    if (LobbyServices* lobby = WebLink::Lobby) lobby->HideWaitTip();
    const std::string& failure = ConstString::Texts().strMissConnaction;
    if (result != 0 || !www || www->error() || www->body().empty()) {
        event_mygameoper.Raise(0, OperResult::kFailed, failure);
        return;
    }
    std::string fault;
    auto root = eng::FromJson<GamelistRoot>(Trim(www->body()), &fault);
    if (!root) {
        eng::Log::Warning("OperWWW.downGameXmlResult: {}", fault);
        event_mygameoper.Raise(0, OperResult::kFailed, failure);
        return;
    }
    guanggaoIco = root->logourl;
    guanggaostr = root->logostr;
    const auto bar = root->logostr.find('|');
    // Without a '|' the operation fails with GameshowList still holding its earlier rows, although
    // both banner texts have already been replaced.
    if (bar == std::string::npos) {
        event_mygameoper.Raise(0, OperResult::kFailed, failure);
        return;
    }
    const std::string second = root->logostr.substr(bar + 1);
    // Keeps the first two fields on separate lines: "Hello|World|x" becomes "Hello", a line break
    // and "World". Without a second '|' the whole rest is taken.
    guanggaostr = root->logostr.substr(0, bar) + "\n" + second.substr(0, second.find('|'));
    GameshowList.clear();
    for (auto& g : root->Gamelist) {
        gameitem item;
        // The id must be read before g is moved into the shared entry below. An id that is no
        // number becomes 0.
        item.id = ToInt(g.id).value_or(0);
        item.num = 0;
        item.item = std::make_shared<gameid>(std::move(g));
        GameshowList.push_back(std::move(item));
    }
    // The sort is stable, so rows with equal num, here all 0, keep the order of the reply.
    std::stable_sort(GameshowList.begin(), GameshowList.end(),
                     [](const gameitem& a, const gameitem& b) { return a.num > b.num; });
    event_mygameoper.Raise(0, OperResult::kOk, "");
}

// ---- time ----

std::chrono::system_clock::time_point OperWWW::CurrentTime() {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(eng::Clock::UnixMillis()));
}

std::int32_t OperWWW::ConvertDateTimeInt(std::chrono::system_clock::time_point t) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    return static_cast<std::int32_t>(s);
}

// With Day 7, an age of 604800 seconds gives false and 604801 gives true. An instant in the future
// gives a negative age and so false. The 64-bit product keeps a large Day from overflowing.
bool OperWWW::GetDel(const std::string& now, int Day) {
    const std::int64_t then = ToInt64(Trim(now)).value_or(0);
    return static_cast<std::int64_t>(ConvertDateTimeInt(CurrentTime())) - then >
           static_cast<std::int64_t>(Day) * kSecondsPerDay;
}

std::chrono::system_clock::time_point OperWWW::GetNoralTime(const std::string& now) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(ToInt64(Trim(now)).value_or(0)));
}

std::string OperWWW::showTimestr(const std::string& timeunix, int day) {
    const std::tm tm = LocalTm(GetNoralTime(timeunix));
    if (day == 0) {
        const auto& texts = ConstString::Texts();
        // These are spans of 24 hours, not calendar days: at 10:00 a message from 23:00 the
        // evening before is 11 hours old and still shows "23:00", while one 30 hours old shows
        // strZuoTian.
        if (!GetDel(timeunix, 1)) return fmt::format("{:02}:{:02}", tm.tm_hour, tm.tm_min);
        if (!GetDel(timeunix, 2)) return texts.strZuoTian;
        if (!GetDel(timeunix, 3)) return texts.strQianTian;
    }
    return fmt::format("{}-{}-{}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// ---- the request frame ----

void OperWWW::MessageBox() {
    if (LobbyServices* lobby = WebLink::Lobby) {
        // The box may be closed after this instance has ended, so the answer looks up Self again
        // instead of holding a pointer.
        lobby->ShowMessageBox(ConstString::Texts().strMissConnaction, [](int val) {
            if (OperWWW* self = Self()) self->girl_OnOperRet(val);
        });
    }
}

eng::Task OperWWW::RunFrame(Frame frame, std::function<void(const std::string&)> reader) {
    const Player* me = Desk::Players[0].get();
    eng::HttpFields fields = ArrEnvelope(std::to_string(frame.oper), me ? me->Uid() : 0, me ? me->sp : 0,
                                         me ? me->pwdMd5 : std::string());
    // Relies on arr1 being the second field of the envelope. It is replaced after the envelope is
    // built, so the check value is not computed from this uid.
    if (frame.arr1) fields[1].second = *frame.arr1;
    fields.insert(fields.end(), frame.own.begin(), frame.own.end());
    LobbyServices* lobby = WebLink::Lobby;
    if (frame.waitTip && lobby) lobby->ShowWaitTip(ConstString::Texts().strWait);
    eng::HttpHandle www = eng::Http::PostForm(frame.endpoint, fields);
    while (!www->done()) co_await eng::NextFrame();
    // The lobby is read again because it may have changed during the wait, and the tip is hidden
    // before the error check so that a failure removes it too.
    if (frame.waitTip && (lobby = WebLink::Lobby)) lobby->HideWaitTip();
    if (www->error()) {
        eng::Log::Warning("OperWWW: operation {} failed: {}", frame.oper, *www->error());
        if (!frame.quiet) MessageBox();
        co_return;
    }
    const std::string text = Trim(www->body());
    // A transport error or a blank reply ends without calling the reader, so no operation event
    // comes from it and callers cannot count on one.
    if (text.empty()) co_return;
    reader(text);
}

}  // namespace mj::web
