#include "house.h"

#include <fmt/core.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "game_server.h"
#include "http_front.h"
#include "login_server.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLocalUser = "player";
constexpr const char* kLocalNick = "本地玩家";
constexpr std::size_t kLocalPasswordLength = 10;
// The game id of the client's built-in configuration, which saved accounts carry.
constexpr int kClientGameId = 5;

std::mt19937 Seeded(const std::optional<std::uint32_t>& seed) {
    if (seed) return std::mt19937(*seed);
    std::random_device rd;
    return std::mt19937(rd());
}

asio::ip::address LoopbackAddress(const std::string& text) {
    asio::error_code ec;
    auto a = asio::ip::make_address(text, ec);
    if (ec || !a.is_v4() || !a.is_loopback())
        throw std::runtime_error("--address must be an IPv4 loopback address (127.x.y.z), not '" + text +
                                 "'");
    return a;
}

}  // namespace

House::House(asio::io_context& io, Options options)
    : io_(io),
      options_(std::move(options)),
      store_((fs::create_directories(options_.dir), options_.dir / "accounts.json")),
      random_(Seeded(options_.seed)) {
    LoopbackAddress(options_.address);
    if (!(options_.speed > 0)) throw std::runtime_error("--speed must be above 0");
    wireAddress_ = *AddressToWire(options_.address);
    startedAt_ = std::chrono::steady_clock::now();
    started_ = static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    deployment_ = LoadOrCreateDeployment(options_.dir, HttpBase() + "/pay");
    catalogue_ = Catalogue::Load(options_.configDir);
    login_ = std::make_unique<LoginServer>(*this);
    game_ = std::make_unique<GameServer>(*this);
    http_ = std::make_unique<HttpFront>(*this);
    MakeLocalAccount();
    PrepareClientData();
}

House::~House() {
    if (http_) http_->Stop();
}

void House::Listen() {
    const auto address = LoopbackAddress(options_.address);
    auto listen = [&](auto& server, std::uint16_t port) {
        try {
            server.Listen(address, port);
        } catch (const std::system_error& e) {
            throw std::runtime_error(
                fmt::format("cannot listen on {}:{}: {}", options_.address, port, e.code().message()));
        }
    };
    listen(*login_, kLoginPort);
    listen(*game_, options_.gamePort);
    http_->Listen(options_.address, options_.httpPort);
    std::cout << "ready" << std::endl;
}

void House::SaveAccounts() {
    try {
        store_.Save();
    } catch (const std::exception& e) {
        fmt::print(stderr, "standin: accounts not saved: {}\n", e.what());
    }
}

std::int32_t House::Now() const {
    const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - startedAt_;
    return started_ + static_cast<std::int32_t>(ran.count() * options_.speed);
}

std::chrono::steady_clock::duration House::Scaled(std::chrono::duration<double> gameTime) const {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(gameTime / options_.speed);
}

std::string House::HttpBase() const {
    return fmt::format("http://{}:{}", options_.address, options_.httpPort);
}

void House::MakeLocalAccount() {
    if (store_.Count() > 0) return;
    const std::string password = RandomKey().substr(0, kLocalPasswordLength);
    Account* a = store_.Create(kLocalUser, Md5Hex(password + deployment_.salt), kLocalNick);
    a->coins = catalogue_.startCoins;
    store_.Save();
    // The account a player signs in with; kept beside the settings so that ./run can type it in.
    ReplaceFile(options_.dir / "account.json",
                nlohmann::json{{"user", kLocalUser}, {"password", password}}.dump(2) + "\n");
    WriteSavedAccount(*a, password);
}

// The client's list of accounts that signed in on this device, with the local account in it, so
// that a newcomer's login form offers it. The client keeps only the 32-character salted form of a
// password there, and the file is the owner's alone. A list the client already wrote is kept.
void House::WriteSavedAccount(const Account& a, const std::string& password) {
    const fs::path file = options_.dir / "data" / "account" / "Account.xml";
    if (fs::exists(file)) return;
    const nlohmann::json entry = {{"userid", a.user}, {"pwd", Md5Hex(password + deployment_.salt)},
                                  {"nick", a.nick},   {"head", std::to_string(a.head)},
                                  {"coin", 0},        {"sp", 0},
                                  {"uid", a.uid},     {"gameid", kClientGameId},
                                  {"lasttime", Now()}};
    ReplaceFile(file,
                nlohmann::json{{"AccountList", nlohmann::json::array({entry})}, {"AccountVer", 0}}.dump(),
                /*ownerOnly=*/true);
}

void House::PrepareClientData() {
    const fs::path store = options_.dir / "data";
    // The address file, as the configuration server serves it, so no download is needed at first.
    const auto files = ConfigFiles(options_.configDir, http_->HallUrl());
    ReplaceFile(store / "game/hallurl_w", files.at("game/hallurl_w").text);
    // The local version file names the check address; a client's own copy is kept while it points
    // at this stand-in.
    const fs::path version = store / "game/gameconfigver_w";
    const std::string check = HttpBase() + "/config/check";
    std::string current;
    if (fs::exists(version)) {
        std::ifstream in(version);
        std::stringstream ss;
        ss << in.rdbuf();
        current = ss.str();
    }
    pugi::xml_document doc;
    const bool keep =
        doc.load_string(current.c_str()) && doc.child("root").attribute("check").as_string() == check;
    if (!keep) ReplaceFile(version, fmt::format("<root ver=\"0\" check=\"{}\" />\n", check));
}

}  // namespace standin
