/*
 * Gathers stateless helpers that turn stored or typed text, numbers and paths into values the rest
 * of the client can show or check. The saved login makes a round trip: SavePlayerInfo hashes,
 * seals and stores it under keys ending in the game id, and GetPlayerInfo rebuilds the same keys
 * and opens the seal. The level functions build on GetVIPLevel, which places points on a geometric
 * scale that is then grouped into ranks and names. The time functions parse decimal seconds first
 * and give an empty result for bad text. PasswordHash and the money-input key are shared state
 * that must be set before the functions using them give their full result.
 */
#include "data/game_sdk.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <regex>

#include <fmt/format.h>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/io/browser.h"
#include "engine/io/data_dir.h"
#include "engine/io/md5.h"
#include "engine/io/protected_store.h"
#include "engine/io/settings.h"

namespace mj {

namespace {
constexpr std::size_t kHashedPasswordLength = 32;
constexpr double kVipBase = 400.0;
constexpr float kVipFactor = 1.87f;  // a single-precision factor, widened: the thresholds depend on it
constexpr int kTopRankLevel = 30;
// Levels 0-4 are rank 0, 5-9 rank 1, and so on; 25-29 already give rank 5, the same rank as levels
// from 30 up.
constexpr int kLevelsPerRank = 5;
constexpr int kTopRank = 5;
constexpr int kChannelLoginWithPrefix = 103;

// Builds a settings key such as "PLAYER_UID_7" for game id 7, so each game id has its own login.
// Saving and reading must use the same prefixes; changing one orphans the logins already stored
// under it.
std::string Key(std::string_view name, int gameid) {
    return std::string(name) + std::to_string(gameid);
}

// UTF-8 code points of a text, for lengths that count characters.
std::vector<std::string_view> Characters(std::string_view s) {
    // The views point into s, so the result may be used only while the text behind s is alive.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 110xxxxx starts two bytes, 1110xxxx three, 11110xxx
        // four. A byte that fits none of these, such as a stray continuation byte, counts as one
        // character, so the loop still moves on.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the text is shortened to the bytes that are there.
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::optional<std::tm> LocalTime(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // localtime_r fills the caller's own tm instead of a shared static one, and returns null when
    // the date cannot be represented.
    if (!localtime_r(&t, &tm)) return std::nullopt;
    return tm;
}

std::optional<std::int64_t> ParseSeconds(std::string_view s) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character that is no digit, so the end must be checked as
    // well: "12x" would otherwise read as 12. An overflowing number sets ec. A leading minus is
    // accepted; a plus sign or a blank in front is not.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
}  // namespace

void GameSDK::SavePlayerInfo(int Gameid, std::string_view userid, std::string_view pwd, int sp) {
    eng::Settings::SetString(Key("PLAYER_UID_", Gameid), userid);
    // The login takes a 32-character text as already hashed, so the hash is what is kept.
    std::string hashed(pwd);
    if (pwd.size() != kHashedPasswordLength) {
        if (!PasswordHash) {
            eng::Log::Error("GameSDK.SavePlayerInfo no password hash is set; the password is not saved");
            hashed.clear();
        } else {
            hashed = PasswordHash(pwd);
        }
    }
    if (!hashed.empty()) {
        if (auto sealed = eng::ProtectedStore::Seal(hashed)) {
            eng::Settings::SetString(Key("PLAYER_PWD_", Gameid), *sealed);
        } else {
            // Never kept in the clear. The password saved before belongs to the login saved
            // before, so it goes too rather than pair itself with this user name.
            eng::Settings::DeleteKey(Key("PLAYER_PWD_", Gameid));
            eng::Log::Error("GameSDK.SavePlayerInfo the password is not saved: it cannot be sealed");
        }
    }
    eng::Settings::SetInt(Key("PLAYER_SP_", Gameid), sp);
    // Comes after the three keys, so one Save covers user name, password and sp together.
    eng::Settings::Save();
}

// The outputs work as defaults too: a value the caller filled in beforehand counts toward the
// result when its key is missing. A missing sp does not make the result false.
bool GameSDK::GetPlayerInfo(int Gameid, std::string& userid, std::string& pwd, int& sp) {
    const auto uidKey = Key("PLAYER_UID_", Gameid);
    const auto pwdKey = Key("PLAYER_PWD_", Gameid);
    const auto spKey = Key("PLAYER_SP_", Gameid);
    if (eng::Settings::HasKey(uidKey)) userid = eng::Settings::GetString(uidKey);
    if (eng::Settings::HasKey(pwdKey)) {
        const auto stored = eng::Settings::GetString(pwdKey);
        if (eng::ProtectedStore::IsSealed(stored)) {
            // A seal that cannot be opened gives an empty password, so the function returns false
            // and the login counts as not saved.
            pwd = eng::ProtectedStore::Open(stored).value_or(std::string());
        } else {
            pwd = stored;  // saved before passwords were sealed
        }
    }
    if (eng::Settings::HasKey(spKey)) sp = eng::Settings::GetInt(spKey);
    return !userid.empty() && !pwd.empty();
}

bool GameSDK::GetLauchArg(const std::vector<std::string>& args, std::string& userid, std::string& pwd,
                          int& sp) {
    if (args.size() < 4) return false;
    int v = 0;
    const auto& s = args[3];
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
    // The outputs are written only after the number has parsed in full, so a false result leaves
    // them as they were.
    userid = args[1];
    pwd = args[2];
    sp = v;
    return true;
}

// Multiplies the threshold until it is no longer below points, then steps back one. For 1000
// points: 1000 passes 400 and 748 and stops at about 1398.8, so k is 2 and the level is 1.
int GameSDK::GetVIPLevel(std::int64_t points) {
    if (points <= static_cast<std::int64_t>(kVipBase)) return 0;
    double x = kVipBase;
    const double m = static_cast<double>(kVipFactor);
    int k = 0;
    while (static_cast<double>(points) > x) {
        x *= m;
        ++k;
    }
    return k - 1;
}

int GameSDK::GetVipLevelByCoin6(std::int64_t points) {
    const int level = GetVIPLevel(points);
    return level < kTopRankLevel ? level / kLevelsPerRank : kTopRank;
}

std::string GameSDK::GetLevelNameByLevel(int level) {
    // Negative levels count as level 0, so the index below is never negative.
    const int rank = level <= kTopRankLevel - 1 ? std::max(level, 0) / kLevelsPerRank : kTopRank;
    const auto& names = ConstString::LevelName;
    // A rank beyond the end of the name table gives an empty name instead of an out-of-range read.
    return rank < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(rank)] : std::string();
}

std::string GameSDK::GetLevelNameByCoin6(std::int64_t points) {
    const int rank = GetVipLevelByCoin6(points);
    const auto& names = ConstString::LevelName;
    return rank < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(rank)] : std::string();
}

std::string GameSDK::GetUTF8String(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

std::string GameSDK::GetShortNick(std::string_view nick, int len) {
    const auto chars = Characters(nick);
    // The two dots take the room of two characters, so a cut pays only beyond len + 2. With len 4,
    // a nick of 6 characters stays whole and one of 7 becomes 4 characters and "..". A negative
    // len also returns the nick whole.
    if (len < 0 || static_cast<int>(chars.size()) <= len + 2) return std::string(nick);
    std::string out;
    for (int i = 0; i < len; ++i) out += chars[static_cast<std::size_t>(i)];
    return out + "..";
}

std::string GameSDK::FormatNick(std::string_view nick) {
    if (nick.empty()) return {};
    if (GameConfig::ThirdSpLogin == kChannelLoginWithPrefix) {
        const auto dash = nick.find('-');
        // Only the first dash splits, so "ab-cd-e" becomes "cd-e"; a nick without a dash is kept
        // as it is.
        return dash == std::string_view::npos ? std::string(nick) : std::string(nick.substr(dash + 1));
    }
    return std::string(nick);
}

// msg must not be a view into nick or chatmsg: both are overwritten while msg is still being read.
void GameSDK::GetNickAndChatByChatMsg(std::string_view msg, std::string& nick, std::string& chatmsg) {
    const auto end = msg.find("[-]");
    if (end == std::string_view::npos) {
        nick.clear();
        chatmsg = std::string(msg);
        return;
    }
    chatmsg = std::string(msg.substr(end + 3));
    nick.clear();
    const std::string_view head = msg.substr(0, end);
    const std::string colour = std::string("[") + GameConfig::color_otherNick + "]";
    // Drops the colour tag wherever it occurs before the "[-]" and copies the other bytes one at a
    // time, so a tag of another colour stays in the nick.
    for (std::size_t i = 0; i < head.size();) {
        if (head.substr(i, colour.size()) == colour) {
            i += colour.size();
        } else {
            nick += head[i++];
        }
    }
}

// Surrounding blanks are ignored for the check but not removed from the caller's text, so a text
// that passes may still need trimming. What remains must be 3 to 32 of the listed characters.
bool GameSDK::CheckUserid(std::string_view text) {
    auto b = text.find_first_not_of(" \t\r\n");
    auto e = text.find_last_not_of(" \t\r\n");
    if (b == std::string_view::npos) return false;
    static const std::regex kPattern("^[_a-zA-Z0-9@.]{3,32}$");
    return std::regex_match(std::string(text.substr(b, e - b + 1)), kPattern);
}

// Counts characters, not bytes: six characters of three bytes each pass as a length of 6.
bool GameSDK::CheckPwd(std::string_view text) {
    const auto n = Characters(text).size();
    return n >= 6 && n <= 30;
}

bool GameSDK::txtCheckQQ(std::string_view text) {
    // 5 to 14 digits, the first not zero.
    static const std::regex kPattern("^[1-9][0-9]{4,13}$");
    return std::regex_match(std::string(text), kPattern);
}

bool GameSDK::txtCheckBian(std::string_view text) {
    static const std::regex kPattern("^[1-9][0-9]{5}$");
    return std::regex_match(std::string(text), kPattern);
}

bool GameSDK::txtCheckTel(std::string_view text) {
    // Eleven digits beginning with 13, 15 or 18.
    static const std::regex kPattern("^(13([0-9])|15([0-9])|18([0-9]))[0-9]{8}$");
    return std::regex_match(std::string(text), kPattern);
}

std::int64_t GameSDK::GetCurrTime() {
    const auto ms = eng::Clock::UnixMillis();
    // Rounds to the nearest second instead of cutting, so 1500 ms gives 2 and the result can be up
    // to half a second ahead of the clock.
    return static_cast<std::int64_t>(std::llround(static_cast<double>(ms) / 1000.0));
}

std::optional<std::tm> GameSDK::GetNoralTime(std::string_view seconds) {
    auto s = ParseSeconds(seconds);
    if (!s) return std::nullopt;
    return LocalTime(*s);
}

std::string GameSDK::GetDateTimeString(std::string_view now, std::string_view t) {
    auto n = GetNoralTime(now);
    auto x = GetNoralTime(t);
    if (!n || !x) return {};
    const auto& texts = ConstString::Texts();
    const std::string hm = fmt::format(" {}:{:02}", x->tm_hour, x->tm_min);
    std::tm next = *n;
    next.tm_mday += 1;
    // mktime carries the extra day over month and year ends and recomputes tm_yday, which sameDay
    // compares. Without it tm_yday would still be today's, and 31 December would not lead to day 0
    // of the next year.
    std::mktime(&next);
    const auto sameDay = [](const std::tm& a, const std::tm& b) {
        return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    };
    if (sameDay(*n, *x)) return texts.strJinTian + hm;
    if (sameDay(next, *x)) return texts.strMingTian + hm;
    // Days other than today and tomorrow, past ones included, show as month and day: 7 March at
    // 9:05 gives "3-07 9:05".
    return fmt::format("{}-{:02}", x->tm_mon + 1, x->tm_mday) + hm;
}

// Units that are zero are left out: 3605 seconds gives 1 hour and 5 seconds with no minutes
// between them. Zero or less gives an empty text.
std::string GameSDK::GetTime(int seconds) {
    if (seconds <= 0) return {};
    const auto& t = ConstString::Texts();
    std::string out;
    int rest = seconds;
    if (rest >= 3600) {
        out += std::to_string(rest / 3600) + t.strXiaoShi;
        rest %= 3600;
    }
    if (rest >= 60) {
        out += std::to_string(rest / 60) + t.strFen;
        rest %= 60;
    }
    if (rest > 0) out += std::to_string(rest) + t.strMiao;
    return out;
}

std::string GameSDK::GetTime2(int seconds) {
    seconds = std::max(seconds, 0);
    const int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    // The hour appears only when there is one: 65 gives "01:05", 3725 gives "1:02:05", and
    // negative input counts as 0.
    return h > 0 ? fmt::format("{}:{:02}:{:02}", h, m, s) : fmt::format("{:02}:{:02}", m, s);
}

std::string GameSDK::UpdateUrl() {
    return fmt::format("{}?sp={}&mid={}&gameid={}&ver={}", GameConfig::Urls().URL_UpdateVer,
                       GameConfig::GameCurrSP(), GameConfig::PlatformCode, GameConfig::GameId(),
                       GameConfig::VersionId());
}

void GameSDK::ExitApp() {
    eng::Loop::RequestQuit();
}

bool GameSDK::OpenNewURL(std::string_view url) {
    return eng::Browser::Open(url);
}

bool GameSDK::OpenUpdate() {
    return OpenNewURL(UpdateUrl());
}

void GameSDK::WebClose() {
    eng::Log::Info("GameSDK.WebClose: no hosting page to close");
}

GameSDK::Resolution GameSDK::GetMaxResolution(float rate, Resolution largest) {
    Resolution out{largest.width, largest.height, 0};
    const float ratio =
        out.height == 0 ? 0.0f : static_cast<float>(out.width) / static_cast<float>(out.height);
    if (ratio != rate) {
        // A wider target keeps the width and cuts the height: 1920x1080 at rate 2.0 becomes
        // 1920x960. A narrower one keeps the height: at rate 1.5 it becomes 1620x1080.
        if (rate > ratio) {
            out.height = static_cast<int>(static_cast<float>(out.width) / rate);
        } else {
            out.width = static_cast<int>(static_cast<float>(out.height) * rate);
        }
    }
    return out;
}

std::string GameSDK::GetInputMoneyKey(std::string_view text) {
    return eng::Md5Hex(std::string(text) + moneyKey_);
}

void GameSDK::SetInputMoneyKey(std::string key) {
    moneyKey_ = std::move(key);
}

// Cuts at the last '/': "a/b.txt" gives "a". A path without a slash gives an empty text, and a
// backslash is not taken as a separator.
std::string FileSDK::GetFileDir(std::string_view filepath) {
    const auto slash = filepath.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : filepath.substr(0, slash));
}

bool FileSDK::MakeDir(std::string_view path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(std::string(path)), ec);
    if (ec) eng::Log::Error("FileSDK.MakeDir {}: {}", path, ec.message());
    // create_directories returns false when the directory already exists, so success is read from
    // the error code instead; an existing directory counts as made.
    return !ec;
}

bool FileSDK::MakeFileDir(std::string_view filepath) {
    return MakeDir(GetFileDir(filepath));
}

std::optional<std::string> FileSDK::GetFileStr(std::string_view filepath) {
    return eng::ReadFile(std::filesystem::path(std::string(filepath)));
}

std::optional<std::string> FileSDK::GetFileData(std::string_view filepath) {
    return eng::ReadFile(std::filesystem::path(std::string(filepath)));
}

bool FileSDK::WriteFilestr(std::string_view filepath, std::string_view con, bool ownerOnly) {
    return eng::ReplaceFile(std::filesystem::path(std::string(filepath)), con, ownerOnly);
}

bool FileSDK::WriteFileData(std::string_view filepath, std::string_view bytes, bool ownerOnly) {
    return eng::ReplaceFile(std::filesystem::path(std::string(filepath)), bytes, ownerOnly);
}

std::string GameDebug::PrintByte2String(std::string_view bytes, std::optional<std::size_t> leng) {
    // A leng larger than the data is cut to its size, so the loop never reads past the end.
    const auto n = std::min(bytes.size(), leng.value_or(bytes.size()));
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) out += '-';
        // The cast keeps bytes from 0x80 up at two hex digits, even where char is signed.
        out += fmt::format("{:02X}", static_cast<unsigned char>(bytes[i]));
    }
    return out;
}

std::string GameDebug::PrintInt162String(const std::vector<std::int16_t>& values,
                                         std::optional<std::size_t> leng) {
    const auto n = std::min(values.size(), leng.value_or(values.size()));
    std::string out;
    // Going through the unsigned type prints -1 as ffff instead of a signed number; values are not
    // padded.
    for (std::size_t i = 0; i < n; ++i) out += fmt::format(" {:x}", static_cast<std::uint16_t>(values[i]));
    return out;
}

// A platform code outside these four gives false, so a new platform must be added here to be
// treated the same way.
bool GameSDK::IsPad() {
    const int p = GameConfig::PlatformCode;
    return p == Platform::kAndroid || p == Platform::kIPhone || p == Platform::kEditor ||
           p == Platform::kDesktop;
}

}  // namespace mj
