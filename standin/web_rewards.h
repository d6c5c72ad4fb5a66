#pragma once
// The stand-in's reward services behind the signed API and the worship form: the rooms' treasure
// boxes (progress counted in hands played since the stage began), the advert configuration and
// its rewards, the daily share and the channel privilege, the store-rating steps, the ticket
// exchange with its saved contact details, and the fortune worship. Coins and items granted are
// the account's own and are pushed to a signed-in client at once.
//
// Progress, counts and contact details live in memory for the stand-in's run. Contact details are
// never logged. The handlers run on the HTTP threads and reach game state through House::OnIo.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace standin {

class House;

class RewardServices {
  public:
    using Field = std::function<std::string(const char* name)>;

    explicit RewardServices(House& house);
    ~RewardServices();

    // The answer of a signed API task of the reward services; none for other tasks. An answer
    // that is a JSON text (a string) is sent as it stands, keeping the order of its members.
    [[nodiscard]] std::optional<nlohmann::json> ApiTask(const std::string& com, const std::string& task,
                                                        const Field& field, std::int32_t uid);
    // The worship for an account whose envelope was checked.
    [[nodiscard]] nlohmann::json Worship(std::int32_t uid);
    // The login prize of the account's login day: the day's coins are granted the first time a
    // day asks (arr10 lists the week, arr11 the pack offered at login, arr12 the one offered on
    // leaving). The members to add to the prize reply.
    [[nodiscard]] nlohmann::json LoginPrize(std::int32_t uid, std::int64_t day);
    // A gift pack paid through the phone host: its contents, once per pack and account; false
    // for an unknown pack, a wrong amount or one already bought.
    [[nodiscard]] bool PackPaid(std::int32_t uid, std::int64_t pack, std::int64_t rmb);

    // What tests look at of an account's rewards: the store-rating step and how many rating
    // answers reached it.
    [[nodiscard]] nlohmann::json Describe(std::int32_t uid);

    // Prizes, prices and limits the client is told about.
    static constexpr int kWorshipCost = 500;
    static constexpr int kWorshipsPerDay = 3;
    static constexpr int kRefreshCost = 200;

  private:
    struct State;
    House& house_;
    std::unique_ptr<State> state_;
};

}  // namespace standin
