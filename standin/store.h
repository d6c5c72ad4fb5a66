#pragma once
// Accounts and everything they own, kept in DIR/accounts.json. The file is replaced whole after
// every change (temporary file, then rename), so balances survive a restart or a crash.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace standin {

inline constexpr int kCoinKinds = 8;
inline constexpr int kAchievements = 8;
// Places in Account::achievements, whose values 2/60 reports as achievements 3 to 10 in order.
inline constexpr std::size_t kAchievementWins = 0, kAchievementHands = 1;

struct TaskProgress {
    int state = 0;  // 0 open, 1 done and claimable, 2 claimed
    int count = 0;  // how often its trigger happened
};

struct Account {
    std::int32_t uid = 0;
    std::string user;  // lower case
    // The password is kept only as a SHA-256 of a per-account salt and the 32-character form the
    // client sends, so the file does not hold anything a client could sign in with.
    std::string passwordSalt;
    std::string passwordCheck;
    std::string nick;
    std::uint8_t sex = 1;
    std::int32_t head = 1;
    std::array<std::int64_t, kCoinKinds> coins{};
    std::int64_t winTotal = 0;
    std::int64_t loseTotal = 0;
    std::int32_t gamesWon = 0;
    std::int32_t gamesLost = 0;
    std::int32_t chatLevel = 1;
    std::int32_t playerType = 0;
    std::int32_t vip = 0;
    std::map<std::int32_t, std::int32_t> items;      // owned: item id to count (timed items: end time)
    std::map<std::int32_t, std::int32_t> gifts;      // received
    std::map<std::int32_t, std::int32_t> recharges;  // credited recharges: price in yuan to times
    std::map<std::int32_t, TaskProgress> tasks;
    std::array<std::int64_t, kAchievements> achievements{};
    std::int64_t reliefDay = -1;  // day number of the last relief money
    std::int32_t loginDays = 0;
    std::int64_t lastLoginDay = -1;
    std::int64_t taskDay = -1;      // day the daily tasks were last started afresh
    std::int64_t vipPrizeDay = -1;  // day number of the last VIP prize claimed
    std::int32_t lastLoginTime = 0;
    std::int16_t car = 0;
    std::int32_t carUntil = 0;
    std::string signature;
    std::int16_t headVersion = 0;                  // of the last uploaded head picture; 0: none
    std::set<std::pair<int, int>> appliedMatches;  // (match type, match index)
};

class Store {
  public:
    // Reads the file when it exists. Throws std::runtime_error for a file that cannot be read.
    explicit Store(std::filesystem::path file);

    // Writes every account. Throws std::runtime_error when the file cannot be replaced.
    void Save() const;

    [[nodiscard]] Account* FindUser(const std::string& user);
    [[nodiscard]] Account* FindUid(std::int32_t uid);
    // The first account with exactly this nick.
    [[nodiscard]] Account* FindNick(const std::string& nick);
    // Gives the account a new (lower-case) user name; false when the name is taken.
    bool Rename(std::int32_t uid, const std::string& user);
    // A new account with the next uid; nothing when the user name is taken.
    Account* Create(const std::string& user, const std::string& passwordForm, const std::string& nick);

    [[nodiscard]] static bool PasswordMatches(const Account& a, const std::string& passwordForm);
    static void SetPassword(Account& a, const std::string& passwordForm);

    [[nodiscard]] std::size_t Count() const { return accounts_.size(); }
    // Every account by uid; valid until the next Create.
    [[nodiscard]] const std::map<std::int32_t, Account>& All() const { return accounts_; }
    // The account without its password fields, for the admin endpoint.
    [[nodiscard]] static nlohmann::json Public(const Account& a);

  private:
    std::filesystem::path file_;
    std::map<std::int32_t, Account> accounts_;
    std::int32_t nextUid_ = 100001;
};

}  // namespace standin
