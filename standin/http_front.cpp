#include "http_front.h"

#include <fmt/core.h>
#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "content_types.h"
#include "game_server.h"
#include "house.h"
#include "store.h"
#include "web_front.h"
#include "xml_text.h"

namespace standin {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kJson = "application/json";
// The store path of the address file, which the stand-in writes itself.
constexpr const char* kHallUrlPath = "game/hallurl_w";
// The local version file is the client's own; it is never listed.
constexpr const char* kVersionFilePath = "game/gameconfigver_w";
constexpr const char* kShopPath = "game/shop";
// A rubbish web answer: this many bytes, and the step in which a slow one is held.
constexpr std::size_t kRubbishBytes = 300;
constexpr std::size_t kHugeBytes = std::size_t{60} << 20;
constexpr std::size_t kHostilePiece = std::size_t{64} << 10;
constexpr int kSlowStepMs = 50;
// What every file the huge configuration server lists carries as its version: newer than any copy
// a client holds.
constexpr std::int32_t kHugeConfigVersion = 999999999;

// A body of `total` bytes streamed in pieces, so that the stand-in never holds the whole of it:
// "[" repeated (deep), or a JSON text of spaces in quotes.
void StreamHostileBody(httplib::Response& res, std::size_t total, bool deep) {
    res.set_content_provider(total, "application/json",
                             [deep, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 std::string piece(std::min(kHostilePiece, total - offset), deep ? '[' : ' ');
                                 if (!deep && offset == 0) piece.front() = '"';
                                 if (!deep && offset + piece.size() == total) piece.back() = '"';
                                 return sink.write(piece.data(), piece.size());
                             });
}

// Whether an admin request's body is an object holding each of these fields, of its kind.
using JsonKind = bool (json::*)() const noexcept;
using Fields = std::vector<std::pair<const char*, JsonKind>>;
bool Holds(const json& j, const Fields& fields) {
    if (!j.is_object()) return false;
    for (const auto& [key, is] : fields) {
        const auto it = j.find(key);
        if (it == j.end() || !((*it).*is)()) return false;
    }
    return true;
}

struct UrlField {
    const char* name;
    bool list;
};
constexpr UrlField kUrlFields[] = {
    {"LoginIP", true},
    {"LoginIPBak", true},
    {"UrlGetNews", true},
    {"URLSP_Head", true},
    {"LogoResPath", false},
    {"REG_URL", false},
    {"REG_CHECK_USERID_URL", false},
    {"REG_CHECK_NICK_URL", false},
    {"REG_GET_PHONE_URL", false},
    {"REG_UPDATE_URL", false},
    {"URL_USERHEAD", true},
    {"URL_AUTOREGEST_INFO", false},
    {"URL_EDIT_REGEST_INFO", false},
    {"UrlGetPrizeInfo", true},
    {"UrlGetPrizeConvert", true},
    {"UrlGetUserInfo", true},
    {"URL_FindPassword", false},
    {"URL_InputMoney", false},
    {"URL_InputMoney_PC", false},
    {"URL_UpdateVer", false},
    {"URL_GoService", false},
    {"URL_UplpadHead", false},
    {"URL_BuyItem", false},
    {"URL_TaskInfo", false},
    {"URL_PrizeInfo", false},
    {"URL_ItemIco", false},
    {"URL_PayConfig", true},
    {"URL_Friend", false},
    {"URL_Lbs", false},
    {"URL_Hiddenshop", false},
    {"URL_Daytask", false},
    {"URL_GameIco", false},
    {"URL_GameXml", false},
    {"URL_Rank", true},
    {"URL_GetPos", false},
    {"URL_DownLoadMap", false},
    {"URL_MoneyCost", false},
    {"URL_LBS_PHP", false},
    {"URL_FBHD", false},
    {"URL_UpLoadYuYin", false},
    {"URL_GameAdPic", false},
    {"URL_CheckVer", true},
    {"URL_ZhuanPan", false},
    {"URL_SaiZi", false},
    {"URL_Randomnick", false},
    {"Ad_pic_url", false},
    {"Active_Url", false},
    {"Active_adsUrl", false},
    {"URL_GetgameNum", true},
    {"URL_PC_ScanMa", false},
    {"URL_LOGIN_WX", false},
    {"URL_API", false},
};

constexpr int kRankBoards = 4;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// A version for a file without a marker: follows the content, so a changed file is fetched again.
std::int32_t ContentVersion(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return static_cast<std::int32_t>(1 + h % 999999);
}

ServedFile Serve(std::string text) {
    if (auto v = MarkerVersion(text)) return {std::move(text), *v};
    const std::int32_t v = ContentVersion(text);
    text += fmt::format("<root ver=\"{}\" />", v);
    return {std::move(text), v};
}

// The shop file with the page of that ShopID moved to the front, the page the client's shop
// shows; the file as it is when it has no such page. The moved file carries no version marker, so
// its version follows its content and a client fetches it anew.
std::string ShopPageFirst(const std::string& text, int shopId) {
    std::string record = text;
    if (const auto at = record.rfind("<root"); at != std::string::npos && at > 0) record.resize(at);
    pugi::xml_document doc;
    if (!doc.load_string(record.c_str())) return text;
    pugi::xml_node list = doc.child("ShopConfig").child("List");
    for (pugi::xml_node page : list.children("ShopType")) {
        if (page.child("ShopID").text().as_int() != shopId) continue;
        if (page != list.first_child()) list.prepend_move(page);
        std::ostringstream out;
        doc.save(out, "  ");
        return out.str();
    }
    return text;
}

}  // namespace

std::optional<std::int32_t> MarkerVersion(const std::string& text) {
    const auto at = text.rfind("<root");
    if (at == std::string::npos || at == 0) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str() + at)) return std::nullopt;
    auto ver = doc.child("root").attribute("ver");
    if (!ver) return std::nullopt;
    return ver.as_int();
}

std::map<std::string, ServedFile> ConfigFiles(const fs::path& folder, const std::string& hallurl,
                                              int shopFirst, const fs::path& clientShop) {
    std::map<std::string, ServedFile> files;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file()) continue;
            const std::string rel = fs::relative(it->path(), folder).generic_string();
            // Store paths have no extension; notes beside the files (README.md) are not served.
            if (rel.empty() || rel[0] == '.' || it->path().has_extension() || rel == kVersionFilePath ||
                rel == kHallUrlPath)
                continue;
            std::string text = ReadAll(it->path());
            if (rel == kShopPath && shopFirst != 0) text = ShopPageFirst(text, shopFirst);
            files[rel] = Serve(std::move(text));
        }
    }
    std::error_code exists;
    if (shopFirst != 0 && !files.contains(kShopPath) && !clientShop.empty() && fs::exists(clientShop, exists))
        files[kShopPath] = Serve(ShopPageFirst(ReadAll(clientShop), shopFirst));
    files[kHallUrlPath] = Serve(hallurl);
    return files;
}

HttpFront::HttpFront(House& house) : house_(house), server_(std::make_unique<httplib::Server>()) {
    // The web addresses the knobs name misbehave: down answers 503, rubbish answers bytes that
    // mean nothing, slow holds the request before it is served as usual.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        enum class Fault { kNone, kDown, kRubbish, kSlow, kDeep, kHuge };
        int slowMs = 0;
        std::size_t deepBytes = 0;
        const Fault fault = house_.OnIo([&] {
            auto named = [&](const std::vector<std::string>& names) {
                for (const auto& name : names)
                    if (req.path.starts_with("/web/" + name + "/")) return true;
                return false;
            };
            const Control& k = house_.Knobs();
            slowMs = k.webSlowMs;
            deepBytes = k.webDeepBytes;
            if (named(k.webDown)) return Fault::kDown;
            if (named(k.webRubbish)) return Fault::kRubbish;
            if (named(k.webDeep)) return Fault::kDeep;
            if (named(k.webHuge)) return Fault::kHuge;
            if (named(k.webSlow)) return Fault::kSlow;
            return Fault::kNone;
        });
        switch (fault) {
            case Fault::kNone:
                return httplib::Server::HandlerResponse::Unhandled;
            case Fault::kDown:
                res.status = 503;
                return httplib::Server::HandlerResponse::Handled;
            case Fault::kRubbish: {
                std::string body(kRubbishBytes, '\0');
                std::uint32_t x = 2463534242u;
                for (char& c : body) {
                    x ^= x << 13;
                    x ^= x >> 17;
                    x ^= x << 5;
                    c = static_cast<char>(x & 0xffu);
                }
                res.set_content(body, "application/octet-stream");
                return httplib::Server::HandlerResponse::Handled;
            }
            case Fault::kDeep:
            case Fault::kHuge: {
                const bool deep = fault == Fault::kDeep;
                StreamHostileBody(res, deep ? deepBytes : kHugeBytes, deep);
                return httplib::Server::HandlerResponse::Handled;
            }
            case Fault::kSlow: {
                // Held in short steps, so that stopping the server never waits for a held request.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(slowMs);
                while (server_->is_running() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(kSlowStepMs));
                return httplib::Server::HandlerResponse::Unhandled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    ConfigRoutes();
    AdminRoutes();
    web_ = AddWebRoutes(*server_, house_);
}

HttpFront::~HttpFront() {
    Stop();
}

void HttpFront::Stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

void HttpFront::Listen(const std::string& address, std::uint16_t port) {
    // An idle keep-alive connection holds a worker; keep them short so that stopping never waits long.
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(2, 0);
    if (!server_->bind_to_port(address, port))
        throw std::system_error(std::make_error_code(std::errc::address_in_use),
                                fmt::format("cannot serve HTTP on {}:{}", address, port));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Until the thread is inside its accept loop a stop would be lost and the join would wait for
    // ever, so the front counts as listening only once the server says it runs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running()) {
        if (std::chrono::steady_clock::now() > limit)
            throw std::runtime_error(fmt::format("HTTP on {}:{} did not start", address, port));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string HttpFront::HallUrl() const {
    const std::string http = house_.HttpBase();
    const fs::path templ = house_.Opts().configDir / kHallUrlPath;
    if (fs::exists(templ)) {
        // A full address file from the configuration folder, with the stand-in's addresses put in.
        std::string text = ReadAll(templ);
        ReplaceAll(text, "{address}", house_.Opts().address);
        ReplaceAll(text, "{http}", http);
        return text;
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HallURL>\n";
    for (auto& f : kUrlFields) {
        const std::string name = f.name;
        std::string value = http + "/web/" + name + "/";
        if (name == "LoginIP") value = house_.Opts().address;
        // The signed API's address is a base that the client follows with "/<com>/<task>".
        if (name == "URL_API") value.pop_back();
        if (f.list) {
            xml += "  <" + name + ">";
            if (name == "URL_Rank") {
                // One address per leaderboard, by its number.
                for (int board = 0; board < kRankBoards; ++board)
                    xml += "<string>" + XmlEscape(value + std::to_string(board)) + "</string>";
            } else if (name != "LoginIPBak") {
                xml += "<string>" + XmlEscape(value) + "</string>";
            }
            xml += "</" + name + ">\n";
        } else {
            xml += "  <" + name + ">" + XmlEscape(value) + "</" + name + ">\n";
        }
    }
    return xml + "</HallURL>\n";
}

std::map<std::string, ServedFile> HttpFront::ServedConfigFiles() const {
    return ConfigFiles(house_.Opts().configDir, HallUrl(),
                       house_.OnIo([this] { return house_.Knobs().shopFirst; }), house_.Opts().clientShop);
}

void HttpFront::ConfigRoutes() {
    // Version check: the control line. Field 0 names the version file.
    server_->Get("/config/check", [this](const httplib::Request&, httplib::Response& res) {
        const std::string switches = house_.OnIo([this] { return house_.Knobs().switches; });
        res.set_content(house_.HttpBase() + "/config/version|" + switches, content::kText);
    });
    server_->Get("/config/version", [this](const httplib::Request&, httplib::Response& res) {
        const auto files = ServedConfigFiles();
        const int huge = house_.OnIo([this] { return house_.Knobs().configHuge; });
        std::int64_t total = 0;
        std::string list;
        auto add = [&](const std::string& path, std::int32_t version) {
            total += version;
            list += fmt::format("    <f fn=\"{0}\" ver=\"{1}\" fid=\"{0}\" />\n", XmlEscape(path), version);
        };
        if (huge > 0) {
            // As many files as the knob says, the served ones first, every one newer than the client's.
            int listed = 0;
            for (auto it = files.begin(); it != files.end() && listed < huge; ++it, ++listed)
                add(it->first, kHugeConfigVersion);
            for (int extra = 1; listed < huge; ++extra, ++listed)
                add("game/huge_" + std::to_string(extra), kHugeConfigVersion);
        } else {
            for (auto& [path, f] : files) add(path, f.version);
        }
        const std::string http = house_.HttpBase();
        res.set_content(
            fmt::format("<root ver=\"{}\" check=\"{}/config/check\">\n  <url>\n    <u url=\"{}/config/file\" "
                        "/>\n  </url>\n  <list>\n{}  </list>\n</root>\n",
                        total % 1000000000, http, http, list),
            content::kXml);
    });
    // One file by its id. Only listed files are served; the id never becomes a path.
    server_->Get("/config/file", [this](const httplib::Request& req, httplib::Response& res) {
        if (house_.OnIo([this] { return house_.Knobs().configHuge; }) > 0) {
            StreamHostileBody(res, kHugeBytes, false);
            return;
        }
        const auto files = ServedConfigFiles();
        auto it = files.find(req.get_param_value("fid"));
        if (it == files.end()) {
            res.status = 404;
            res.set_content("no such file", content::kText);
            return;
        }
        res.set_content(it->second.text, content::kXml);
    });
}

void HttpFront::AdminRoutes() {
    auto reply = [](httplib::Response& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), kJson);
    };
    server_->Get("/admin/state", [this, reply](const httplib::Request&, httplib::Response& res) {
        reply(res, 200, house_.OnIo([this] {
            return json{{"knobs", house_.Knobs().ToJson()},
                        {"game", house_.Game().Describe()},
                        {"accounts", house_.Accounts().Count()},
                        {"icons", house_.IconsServed()}};
        }));
    });
    server_->Post("/admin/knobs", [this, reply](const httplib::Request& req, httplib::Response& res) {
        const json j = json::parse(req.body, nullptr, false);
        auto error = house_.OnIo([&] { return house_.Knobs().Apply(j); });
        if (error) return reply(res, 400, {{"error", *error}});
        reply(res, 200, house_.OnIo([this] { return house_.Knobs().ToJson(); }));
    });
    server_->Get("/admin/account", [this, reply](const httplib::Request& req, httplib::Response& res) {
        const std::string user = req.get_param_value("user");
        auto found = house_.OnIo([&]() -> std::optional<json> {
            const Account* a = house_.Accounts().FindUser(user);
            return a ? std::optional<json>(Store::Public(*a)) : std::nullopt;
        });
        if (!found) return reply(res, 404, {{"error", "no such account"}});
        reply(res, 200, *found);
    });
    // An admin POST: the body must hold the fields (else 400, saying what is required); act runs on
    // the I/O thread with the body and gives the answer, or none, which is refused with `refusal`.
    struct Refusal {
        int status;
        const char* error;
    };
    auto post = [this, reply](const char* path, Fields fields, const char* required, Refusal refusal,
                              auto act) {
        server_->Post(path, [=, this](const httplib::Request& req, httplib::Response& res) {
            const json j = json::parse(req.body, nullptr, false);
            if (!Holds(j, fields)) return reply(res, 400, {{"error", required}});
            auto answer = house_.OnIo([&]() -> std::optional<json> { return act(j); });
            if (!answer) return reply(res, refusal.status, {{"error", refusal.error}});
            reply(res, 200, *answer);
        });
    };
    // {"user", "password", "nick"}: a new account; the password as a player would type it.
    post("/admin/account", {{"user", &json::is_string}, {"password", &json::is_string}},
         "user and password are required", {409, "the user name is taken"},
         [this](const json& j) -> std::optional<json> {
             std::string user = j["user"].get<std::string>();
             for (auto& c : user) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             const std::string form = Md5Hex(j["password"].get<std::string>() + house_.Deploy().salt);
             Account* a = house_.Accounts().Create(user, form, j.value("nick", user));
             if (!a) return std::nullopt;
             a->coins = house_.Goods().startCoins;
             house_.SaveAccounts();
             return Store::Public(*a);
         });
    // {"user", "items": {"20": 3, ...}}: sets what the bag holds (for a timed item its end time);
    // a count of 0 takes the item out. The client sees it the next time it asks for the bag.
    post("/admin/items", {{"user", &json::is_string}, {"items", &json::is_object}},
         "user and items are required", {404, "no such account"},
         [this](const json& j) -> std::optional<json> {
             Account* a = house_.Accounts().FindUser(j["user"].get<std::string>());
             if (!a) return std::nullopt;
             for (auto& [id, value] : j["items"].items()) {
                 std::int32_t key = 0;
                 const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), key);
                 if (ec != std::errc() || end != id.data() + id.size() || !value.is_number_integer())
                     continue;
                 if (value.get<std::int64_t>() <= 0)
                     a->items.erase(key);
                 else
                     a->items[key] = value.get<std::int32_t>();
             }
             house_.SaveAccounts();
             return Store::Public(*a);
         });
    // {"user"}: cuts that account's game connection now, as a lost network would.
    post("/admin/cut", {{"user", &json::is_string}}, "user is required",
         {404, "that account has no game connection"}, [this](const json& j) -> std::optional<json> {
             const Account* a = house_.Accounts().FindUser(j["user"].get<std::string>());
             if (!a || !house_.Game().Cut(a->uid)) return std::nullopt;
             return json{{"cut", true}};
         });
    // {"user", "seat", "text"}: whoever sits at that seat of the account's desk says the text.
    post("/admin/say",
         {{"user", &json::is_string}, {"seat", &json::is_number_integer}, {"text", &json::is_string}},
         "user, seat and text are required", {404, "no one sits there"},
         [this](const json& j) -> std::optional<json> {
             const Account* a = house_.Accounts().FindUser(j["user"].get<std::string>());
             if (!a || !house_.Game().Say(a->uid, j["seat"].get<int>(), j["text"].get<std::string>()))
                 return std::nullopt;
             return json{{"said", true}};
         });
    // {"count", "text"}: count loudspeaker lines to everyone signed in, each the text and its number.
    post("/admin/broadcast", {{"count", &json::is_number_integer}, {"text", &json::is_string}},
         "count and text are required", {404, "no one is signed in"},
         [this](const json& j) -> std::optional<json> {
             const int count = std::clamp(j["count"].get<int>(), 0, 1000000);
             const int reached = house_.Game().Broadcast(count, j["text"].get<std::string>());
             if (reached == 0) return std::nullopt;
             return json{{"sessions", reached}, {"lines", count}};
         });
    // {"user", "player_type"}: the account's type bits (8: its removal was asked for), which the
    // client reads at its next sign-in.
    post("/admin/type", {{"user", &json::is_string}, {"player_type", &json::is_number_integer}},
         "user and player_type are required", {404, "no such account"},
         [this](const json& j) -> std::optional<json> {
             Account* a = house_.Accounts().FindUser(j["user"].get<std::string>());
             if (!a) return std::nullopt;
             a->playerType = j["player_type"].get<std::int32_t>();
             house_.SaveAccounts();
             return Store::Public(*a);
         });
    // {}: forgets the item icons served so far, so that a journey counts from here.
    post("/admin/icons", {}, "a JSON object is required", {500, "not reset"},
         [this](const json&) -> std::optional<json> {
             house_.IconsServed().clear();
             return json{{"icons", json::object()}};
         });
    // {"user", "coins": {"0": 500, ...}}: sets balances, and tells a signed-in client.
    post("/admin/coins", {{"user", &json::is_string}, {"coins", &json::is_object}},
         "user and coins are required", {404, "no such account"},
         [this](const json& j) -> std::optional<json> {
             Account* a = house_.Accounts().FindUser(j["user"].get<std::string>());
             if (!a) return std::nullopt;
             for (auto& [kind, value] : j["coins"].items()) {
                 const int k = std::stoi(kind);
                 if (k >= 0 && k < kCoinKinds && value.is_number_integer())
                     a->coins[static_cast<std::size_t>(k)] = value.get<std::int64_t>();
             }
             house_.SaveAccounts();
             house_.Game().CoinsChanged(a->uid);
             return Store::Public(*a);
         });
}

}  // namespace standin
