/*
 * Loads the prize catalogue and its pictures, fetches the player's delivery details and posts the
 * exchange request. askAwardXml tries shuffled mirrors, and ReadCatalogue fills the lists and
 * picks the picture base address, which DownLoadAwardImg needs before it can build a picture's
 * address. askGetUserInfo fills dh_myinfo, which CheckAwardUInfo tests and IEaskGetPrize sends.
 * The tasks wait by yielding a frame at a time and share their results through Award's static
 * members.
 */
#include "web/award.h"

#include <pugixml.hpp>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/documents.h"
#include "engine/io/http.h"
#include "net/message_logic.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

constexpr int kDraws = 100;  // random picks are drawn from 0..99, then taken modulo the count
constexpr int kExchangeCoin = 5;

int Draw() {
    return eng::Random::Range(0, kDraws);
}

// The attribute as a number; a missing attribute or one that is no number fails.
bool Attr(const pugi::xml_node& n, const char* name, std::int32_t& out, bool emptyIsZero = false) {
    // A missing attribute fails even with emptyIsZero, which only accepts one that is present but
    // blank. On failure out keeps its old value.
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return false;
    const std::string text = Trim(a.value());
    if (text.empty() && emptyIsZero) {
        out = 0;
        return true;
    }
    const auto v = ToInt(text);
    if (!v) return false;
    out = *v;
    return true;
}

// Only a missing attribute fails here: an empty text is accepted, and the text is taken untrimmed.
bool Attr(const pugi::xml_node& n, const char* name, std::string& out) {
    const pugi::xml_attribute a = n.attribute(name);
    if (!a) return false;
    out = a.value();
    return true;
}

// Compares ids as text after trimming, so " 1 " matches 1 but "01" does not. The first match wins;
// without one the empty node returned tests as false.
pugi::xml_node ById(const pugi::xml_node& parent, const char* child, int id) {
    const std::string want = std::to_string(id);
    for (pugi::xml_node c : parent.children(child))
        if (Trim(c.attribute("id").value()) == want) return c;
    return {};
}

// Picks one mirror at random: a draw of 57 among 4 gives index 1. The empty check also prevents a
// modulo by zero, and the pointer is good only while the vector is unchanged.
const std::string* Mirror(const std::vector<std::string>& mirrors) {
    if (mirrors.empty()) return nullptr;
    return &mirrors[static_cast<std::size_t>(Draw()) % mirrors.size()];
}

// Highest value first, the hot list by hot and the others by sort. The stable sort leaves prizes
// of equal rank in catalogue order.
void SortLists() {
    auto& lists = Award::awardCurrAwardArr;
    std::stable_sort(lists[Award::kHotList].begin(), lists[Award::kHotList].end(),
                     [](const auto& a, const auto& b) { return a->hot > b->hot; });
    for (int i = 1; i < Award::kLists; ++i) {
        auto& l = lists[static_cast<std::size_t>(i)];
        std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a->sort > b->sort; });
    }
}

}  // namespace

std::string GameAwards::strCoin() const {
    if (coinVal <= 0) return ConstString::Texts().strMianFei;
    return std::to_string(coinVal) + ConstString::CoinNameOf(coinType);
}

int GameAwards::CheckAward(const Player& player) const {
    // Coin type to the coin kind it is paid from and the code of a shortfall.
    struct Rule {
        int kind, code;
    };
    // Indexed by coin type, so the order of the rows matters. Types 2 and 4 are both paid from
    // kind 3 but report different shortfalls, 3 and 5.
    static constexpr Rule kRules[] = {{0, 1}, {1, 2}, {3, 3}, {4, 4}, {3, 5}, {5, 6}, {6, 7}, {7, 8}};
    // Catalogue reading doesn't limit the coin type, so the range must be checked before the table
    // is indexed.
    if (coinType < 0 || coinType >= static_cast<int>(std::size(kRules))) return -1;
    const Rule r = kRules[coinType];
    return player.GetCoin(r.kind) >= coinVal ? 0 : r.code;
}

int GameAwards::CheckAwardUInfo() const {
    // The details are empty until IEaskGetUserInfo or a caller fills them, and until then types 1
    // to 3 report themselves as incomplete.
    const dh_userInfo& d = Award::dh_myinfo;
    switch (awardType) {
        case 0:
            return 0;
        case 1:
            return d.TelMoney.empty() ? 1 : 0;
        case 2:
            return d.QQ.empty() ? 2 : 0;
        case 3:
            // Postal delivery needs all four details; a single empty one gives 3.
            return d.Name.empty() || d.Tel.empty() || d.Bianma.empty() || d.Addr.empty() ? 3 : 0;
        default:
            return -1;
    }
}

// Stops at the first bad entry and leaves the prizes read before it in the lists, so IsLoadXml,
// not a filled list, shows that the catalogue is usable.
bool Award::ReadCatalogue(const std::string& xml) {
    pugi::xml_document doc;
    if (!eng::LoadXmlDocument(doc, xml)) return false;
    const pugi::xml_node urls = doc.select_node("//urls").node();
    const pugi::xml_node prize = doc.select_node("//prize").node();
    std::int32_t urlCount = 0, prizeCount = 0;
    if (!urls || !prize || !Attr(urls, "num", urlCount) || urlCount <= 0 || !Attr(prize, "num", prizeCount))
        return false;
    // Ids count from 1: with num 3, a draw of 50 gives 50 % 3 + 1 = 3. The test above has already
    // refused a count of 0, which would divide by zero.
    const pugi::xml_node base = ById(urls, "u", Draw() % urlCount + 1);
    if (!base || !Attr(base, "ad", GameAwards::UrlPath)) return false;
    // Prizes are looked up by id, so the ids must run from 1 to num without a gap, and the lists
    // follow id order rather than document order. A num of 0 reads as a complete, empty catalogue.
    for (int i = 1; i <= prizeCount; ++i) {
        const pugi::xml_node p = ById(prize, "p", i);
        if (!p) return false;
        auto a = std::make_shared<GameAwards>();
        if (!Attr(p, "pid", a->awardID) || !Attr(p, "name", a->strName) || !Attr(p, "ad", a->strUrlimg) ||
            !Attr(p, "coint", a->coinType) || !Attr(p, "val", a->coinVal) || !Attr(p, "str", a->des) ||
            !Attr(p, "addrtype", a->awardType) || !Attr(p, "ptype", a->ptype) ||
            !Attr(p, "hot", a->hot, true) || !Attr(p, "sort", a->sort, true))
            return false;
        // ptype becomes an index into the four lists below, so a value outside 0..3 rejects the
        // catalogue.
        if (a->ptype < 0 || a->ptype >= kLists) return false;
        // The lists share one object: a prize with hot 3 and ptype 2 is in lists 0 and 2, and a
        // picture loaded for it shows up in both.
        if (a->hot > 0) awardCurrAwardArr[kHotList].push_back(a);
        awardCurrAwardArr[static_cast<std::size_t>(a->ptype)].push_back(a);
    }
    return true;
}

eng::Task Award::askAwardXml() {
    const auto& mirrors = GameConfig::Urls().UrlGetPrizeInfo;
    const int n = static_cast<int>(mirrors.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Random swaps only reorder the indexes, so each mirror is still tried at most once. With no
    // mirrors the loop is skipped, and so is its modulo by zero.
    for (int i = 0; i < n; ++i)
        std::swap(order[static_cast<std::size_t>(Draw() % n)], order[static_cast<std::size_t>(Draw() % n)]);
    // Emptied before the first wait, so code running in the frames between can't take the old
    // catalogue for the new one.
    for (auto& list : awardCurrAwardArr) list.clear();
    IsLoadXml = false;
    const std::string file = std::to_string(net::MessageLogic::MyGameInfo.sp) + ".xml";
    eng::HttpHandle answer;
    for (int index : order) {
        answer = eng::Http::Get(mirrors[static_cast<std::size_t>(index)] + file);
        while (!answer->done()) co_await eng::NextFrame();
        // The first mirror that delivers ends the search; only a failed transfer moves on to the
        // next, not a catalogue that can't be read.
        if (!answer->error()) break;
        eng::Log::Warning("Award.askAwardXml: a catalogue mirror failed: {}", *answer->error());
    }
    // answer is null when there was no mirror, and otherwise holds the last attempt, which may
    // have failed.
    if (answer && !answer->error()) {
        IsLoadXml = ReadCatalogue(answer->body());
        if (!IsLoadXml) eng::Log::Warning("Award.askAwardXml: the catalogue is incomplete or malformed");
    }
    SortLists();
}

void Award::DownLoadAwardImg(const std::shared_ptr<GameAwards>& award) {
    if (!award || award->image) return;
    if (eng::Component* host = mon.get())
        host->StartTask(loadImage(award, GameAwards::UrlPath + award->strUrlimg));
}

// Takes the prize and address by value because the task outlives the call that started it.
eng::Task Award::loadImage(std::shared_ptr<GameAwards> award, std::string url) {
    // Shared with the download callback, so a late answer still has somewhere to write if the task
    // is gone. The optional separates "no answer yet" from "answered without a picture".
    auto arrived = std::make_shared<std::optional<Picture>>();
    Pictures::Download(
        url, [arrived](int, Picture pic) { *arrived = std::move(pic); },
        [](std::string_view bytes) { return bytes.size() == kNoPictureBytes; });
    while (!*arrived) co_await eng::NextFrame();
    if (**arrived) award->image = std::move(**arrived);
    // Listeners are told only when the prize has a picture; a download that brings none to a prize
    // without one ends silently.
    if (award->image) eventLoadImgFinish.Raise(*award);
}

void Award::askGetPrize(const std::shared_ptr<GameAwards>& award, AwardCallBack callback) {
    if (eng::Component* host = mon.get()) host->StartTask(IEaskGetPrize(award, std::move(callback)));
}

eng::Task Award::IEaskGetPrize(std::shared_ptr<GameAwards> award, AwardCallBack callback) {
    const std::string uid = std::to_string(net::MessageLogic::MyGameInfo.uid);
    // A null prize is sent as pid 0 rather than refused.
    const std::string pid = std::to_string(award ? award->awardID : 0);
    const std::string time = std::to_string(net::MessageLogic::Time_Server);
    const dh_userInfo& d = dh_myinfo;
    // The hash joins its texts in exactly this order: uid, pid, qq, telmoney, bianma, tel, time.
    // The name and address are sent but are not part of it.
    const eng::HttpFields fields = {
        {"uid", uid},      {"pid", pid},
        {"qq", d.QQ},      {"telmoney", d.TelMoney},
        {"uname", d.Name}, {"bianma", d.Bianma},
        {"addr", d.Addr},  {"tel", d.Tel},
        {"time", time},    {"ckey", Salted(uid + pid + d.QQ + d.TelMoney + d.Bianma + d.Tel + time)}};
    // Stays 0 if there is no mirror, the transfer fails, or the reply is not XML or has no numeric
    // state.
    int state = 0;
    if (const std::string* mirror = Mirror(GameConfig::Urls().UrlGetPrizeConvert)) {
        eng::HttpHandle www = eng::Http::PostForm(*mirror, fields);
        while (!www->done()) co_await eng::NextFrame();
        pugi::xml_document doc;
        if (www->error()) {
            eng::Log::Warning("Award.IEaskGetPrize: {}", *www->error());
        } else if (eng::LoadXmlDocument(doc, www->body())) {
            const pugi::xml_node user = doc.select_node("//user").node();
            const auto s = ToInt(Trim(user.attribute("state").value()));
            const auto dhk = ToInt64(Trim(user.attribute("dhk").value()));
            if (s) state = *s;
            // The reply carries the new balance, which replaces the old one instead of being
            // subtracted from it. It is stored only for state 9 with a readable number and a
            // seated player.
            if (state == kExchanged && dhk && Desk::Players[0]) Desk::Me().SetCoin(kExchangeCoin, *dhk);
        }
    }
    // The failures above fall through to here, so the caller hears of them as well.
    if (callback) callback(state);
}

void Award::askGetUserInfo() {
    if (eng::Component* host = mon.get()) host->StartTask(IEaskGetUserInfo());
}

eng::Task Award::IEaskGetUserInfo() {
    while (net::MessageLogic::Time_Server < kServerClockSet) co_await eng::NextFrame();
    // Read after the wait, so the request carries and hashes a time from the set clock.
    const std::string uid = std::to_string(net::MessageLogic::MyGameInfo.uid);
    const std::string time = std::to_string(net::MessageLogic::Time_Server);
    const std::string* mirror = Mirror(GameConfig::Urls().UrlGetUserInfo);
    if (!mirror) co_return;
    eng::HttpHandle www =
        eng::Http::PostForm(*mirror, {{"uid", uid}, {"time", time}, {"ckey", Salted(uid + time)}});
    while (!www->done()) co_await eng::NextFrame();
    if (www->error()) co_return;
    pugi::xml_document doc;
    if (!eng::LoadXmlDocument(doc, www->body())) co_return;
    const pugi::xml_node a = doc.select_node("//userAddr").node();
    // Any other state, like the failures above, leaves the details already held unchanged.
    if (Trim(a.attribute("state").value()) != "1") co_return;
    // Filled by position, so the values must follow the member order of dh_userInfo; as all six
    // are texts, a swap would still compile. A missing attribute becomes an empty text, which
    // CheckAwardUInfo treats as not given.
    dh_myinfo = {a.attribute("qq").value(),     a.attribute("telmoney").value(), a.attribute("uname").value(),
                 a.attribute("bianma").value(), a.attribute("addr").value(),     a.attribute("tel").value()};
}

void Award::ResetForTest() {
    // With mon empty, the ask functions and DownLoadAwardImg start nothing until a test supplies a
    // scene object.
    mon = {};
    for (auto& l : awardCurrAwardArr) l.clear();
    selectAward.reset();
    IsLoadXml = false;
    dh_myinfo = {};
    GameAwards::UrlPath.clear();
}

}  // namespace mj::web
