/*
 * Keeps the accounts in a map by uid and converts them to and from one JSON document. The
 * constructor fills the map from the file, lookups hand out pointers into it, and callers change
 * accounts through those pointers. Such changes, like those of Create, Rename and SetPassword,
 * stay in memory until Save writes the whole map. ToJson and FromJson have to agree on every key,
 * since a field known to only one of them does not survive a restart.
 */
#include "store.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "deployment.h"

namespace standin {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// JSON object keys are strings, so {7: 2} becomes {"7": 2}. Starting from json::object() makes an
// empty map {} and not null.
json IntMap(const std::map<std::int32_t, std::int32_t>& m) {
    json j = json::object();
    for (auto [k, v] : m) j[std::to_string(k)] = v;
    return j;
}

// Anything but an object reads as an empty map. A key that does not start with a number makes
// std::stoi throw, which the constructor reports as an unreadable file.
std::map<std::int32_t, std::int32_t> ReadIntMap(const json& j) {
    std::map<std::int32_t, std::int32_t> m;
    if (!j.is_object()) return m;
    for (auto& [k, v] : j.items()) m[std::stoi(k)] = v.get<std::int32_t>();
    return m;
}

json ToJson(const Account& a) {
    json tasks = json::object();
    for (auto& [id, t] : a.tasks) tasks[std::to_string(id)] = {{"state", t.state}, {"count", t.count}};
    json matches = json::array();
    // Each pair becomes a two-element array, [type, index], which FromJson reads back by position.
    for (auto& [type, index] : a.appliedMatches) matches.push_back({type, index});
    return {{"uid", a.uid},
            {"user", a.user},
            {"password_salt", a.passwordSalt},
            {"password_check", a.passwordCheck},
            {"nick", a.nick},
            {"sex", a.sex},
            {"head", a.head},
            {"coins", a.coins},
            {"win_total", a.winTotal},
            {"lose_total", a.loseTotal},
            {"games_won", a.gamesWon},
            {"games_lost", a.gamesLost},
            {"chat_level", a.chatLevel},
            {"player_type", a.playerType},
            {"vip", a.vip},
            {"items", IntMap(a.items)},
            {"gifts", IntMap(a.gifts)},
            {"recharges", IntMap(a.recharges)},
            {"tasks", tasks},
            {"achievements", a.achievements},
            {"relief_day", a.reliefDay},
            {"login_days", a.loginDays},
            {"last_login_day", a.lastLoginDay},
            {"task_day", a.taskDay},
            {"vip_prize_day", a.vipPrizeDay},
            {"last_login_time", a.lastLoginTime},
            {"car", a.car},
            {"car_until", a.carUntil},
            {"signature", a.signature},
            {"head_version", a.headVersion},
            {"applied_matches", matches}};
}

// Only uid, user and the two password fields are required, and at() throws without them. The rest
// fall back to a default when absent, so a file written before a field existed still loads. A
// value of the wrong type throws.
Account FromJson(const json& j) {
    Account a;
    a.uid = j.at("uid").get<std::int32_t>();
    a.user = j.at("user").get<std::string>();
    a.passwordSalt = j.at("password_salt").get<std::string>();
    a.passwordCheck = j.at("password_check").get<std::string>();
    a.nick = j.value("nick", "");
    a.sex = j.value("sex", std::uint8_t{1});
    a.head = j.value("head", 1);
    // The stored list needs at least kCoinKinds entries, as a shorter one throws. Raising that
    // constant therefore makes existing files unreadable unless they are converted.
    if (j.contains("coins")) a.coins = j["coins"].get<std::array<std::int64_t, kCoinKinds>>();
    a.winTotal = j.value("win_total", std::int64_t{0});
    a.loseTotal = j.value("lose_total", std::int64_t{0});
    a.gamesWon = j.value("games_won", 0);
    a.gamesLost = j.value("games_lost", 0);
    a.chatLevel = j.value("chat_level", 1);
    a.playerType = j.value("player_type", 0);
    a.vip = j.value("vip", 0);
    if (auto it = j.find("items"); it != j.end()) a.items = ReadIntMap(*it);
    if (auto it = j.find("recharges"); it != j.end()) a.recharges = ReadIntMap(*it);
    if (auto it = j.find("gifts"); it != j.end()) a.gifts = ReadIntMap(*it);
    if (auto it = j.find("tasks"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items()) a.tasks[std::stoi(k)] = {v.value("state", 0), v.value("count", 0)};
    if (j.contains("achievements"))
        a.achievements = j["achievements"].get<std::array<std::int64_t, kAchievements>>();
    a.reliefDay = j.value("relief_day", std::int64_t{-1});
    a.loginDays = j.value("login_days", 0);
    a.lastLoginDay = j.value("last_login_day", std::int64_t{-1});
    a.taskDay = j.value("task_day", std::int64_t{-1});
    a.vipPrizeDay = j.value("vip_prize_day", std::int64_t{-1});
    a.lastLoginTime = j.value("last_login_time", 0);
    a.car = j.value("car", std::int16_t{0});
    a.carUntil = j.value("car_until", 0);
    a.signature = j.value("signature", "");
    a.headVersion = j.value("head_version", std::int16_t{0});
    if (auto it = j.find("applied_matches"); it != j.end() && it->is_array())
        for (auto& m : *it) a.appliedMatches.insert({m.at(0).get<int>(), m.at(1).get<int>()});
    return a;
}

}  // namespace

// A missing file is a normal first start: no accounts, and uids from the initial nextUid_. Any
// failure while reading is thrown again with the file's name in front, so no half-filled store
// comes into being.
Store::Store(fs::path file) : file_(std::move(file)) {
    if (!fs::exists(file_)) return;
    std::ifstream in(file_);
    try {
        const json j = json::parse(in);
        nextUid_ = j.value("next_uid", nextUid_);
        for (auto& a : j.at("accounts")) {
            Account acc = FromJson(a);
            // Keeps the next uid above every loaded one, even if next_uid is absent or too low:
            // with next_uid 100005 and an account 100010, the next is 100011.
            nextUid_ = std::max(nextUid_, acc.uid + 1);
            accounts_[acc.uid] = std::move(acc);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(file_.string() + ": " + e.what());
    }
}

void Store::Save() const {
    json list = json::array();
    for (auto& [uid, a] : accounts_) list.push_back(ToJson(a));
    ReplaceFile(file_, json{{"next_uid", nextUid_}, {"accounts", list}}.dump(1) + "\n");
}

// Compares exactly, so the caller passes the name in lower case. The pointer stays good when
// accounts are added, because std::map does not move its nodes.
Account* Store::FindUser(const std::string& user) {
    for (auto& [uid, a] : accounts_)
        if (a.user == user) return &a;
    return nullptr;
}

Account* Store::FindUid(std::int32_t uid) {
    auto it = accounts_.find(uid);
    return it == accounts_.end() ? nullptr : &it->second;
}

Account* Store::FindNick(const std::string& nick) {
    for (auto& [uid, a] : accounts_)
        if (a.nick == nick) return &a;
    return nullptr;
}

// Also false for an unknown uid, and for the name the account already has, since FindUser then
// finds the account itself.
bool Store::Rename(std::int32_t uid, const std::string& user) {
    Account* a = FindUid(uid);
    if (!a || FindUser(user)) return false;
    a->user = user;
    return true;
}

Account* Store::Create(const std::string& user, const std::string& passwordForm, const std::string& nick) {
    if (FindUser(user)) return nullptr;
    Account a;
    a.uid = nextUid_++;
    a.user = user;
    a.nick = nick;
    SetPassword(a, passwordForm);
    // The map's element is returned, not the local, which has been moved from.
    auto& stored = accounts_[a.uid] = std::move(a);
    return &stored;
}

// Starts from the full record and removes the secrets, so a new secret field in ToJson has to be
// erased here too.
json Store::Public(const Account& a) {
    json j = ToJson(a);
    j.erase("password_salt");
    j.erase("password_check");
    return j;
}

// Salt first, then password form: the same order as in SetPassword, or no password would match.
bool Store::PasswordMatches(const Account& a, const std::string& passwordForm) {
    return Sha256Hex(a.passwordSalt + passwordForm) == a.passwordCheck;
}

// Takes a new salt at every change. It must be set before the hash, which includes it.
void Store::SetPassword(Account& a, const std::string& passwordForm) {
    a.passwordSalt = RandomKey();
    a.passwordCheck = Sha256Hex(a.passwordSalt + passwordForm);
}

}  // namespace standin
