#pragma once
// The game server: the signed-in players' sessions, the rooms and desks, and every hall and desk
// message. The handlers are split by message family over hall_rooms.cpp, hall_matches.cpp,
// hall_items.cpp, desk_messages.cpp and table_messages.cpp (the dealer's hands, whose rules live in
// dealer/); sign-in and the keep-alive live in game_server.cpp.
// I/O thread only.

#include <array>
#include <asio.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue.h"
#include "connection.h"
#include "frame.h"
#include "store.h"

namespace standin {

class House;
namespace dealer {
class Hand;
}

// Message ids of the hall and desk families this server answers.
namespace msg {
inline constexpr std::uint16_t kHall = 2, kDesk = 3, kTable = 4, kKeepAlive = 100;
}

class GameServer {
  public:
    explicit GameServer(House& house);
    ~GameServer();

    // Throws std::system_error when the port is taken.
    void Listen(const asio::ip::address& address, std::uint16_t port);

    // The login server hands over the token it issued; 2/1 must come with that token, masked.
    void ExpectSignIn(std::int32_t uid, std::int32_t token);
    [[nodiscard]] bool IsSignedIn(std::int32_t uid) const;
    // Signs the account's session out (2/2) and closes it after the linger.
    void SignOut(std::int32_t uid);
    // Cuts the account's game connection at once, as a lost network would; false when it has none.
    bool Cut(std::int32_t uid);
    // Whoever sits at the seat of the account's desk says a quick phrase to the desk (a scripted
    // opponent answering, say); false when the account sits at no desk or the seat is empty.
    bool Say(std::int32_t uid, int seat, const std::string& text);
    [[nodiscard]] nlohmann::json Describe() const;
    // Tells the account's session, if any, its new balances (3/5).
    void CoinsChanged(std::int32_t uid);
    // A paid recharge of amount of a coin kind, told to a signed-in client as a recharge.
    void Recharged(std::int32_t uid, std::uint8_t coinKind, std::int64_t amount);
    // A gift pack paid for, told to a signed-in client (3/8) so that it withdraws the offer.
    void PackBought(std::int32_t uid, std::int32_t packId);

  private:
    struct TableSeats;
    struct Desk {
        std::int32_t id = 0;
        std::int32_t room = 0;
        std::int32_t password = 0;  // private desks only
        std::int32_t stake = 0;
        std::int32_t owner = 0;
        std::array<std::int32_t, 3> seats{};  // uid per server seat, 0 empty
        std::array<bool, 3> ready{};
        int dealer = 0;        // seat of the next hand's dealer
        bool filling = false;  // opponents are about to sit down
        std::shared_ptr<TableSeats> link;
        std::shared_ptr<dealer::Hand> hand;  // the hand being played, if any
        std::shared_ptr<dealer::Hand> last;  // the hand played before, kept for the admin view
        [[nodiscard]] int Seated() const;
    };

    struct Session {
        std::shared_ptr<Connection> conn;
        Account* account = nullptr;  // set by 2/1
        std::int32_t uid = 0;
        std::int32_t headerToken = 0;  // the login token as the client's headers carry it
        std::int32_t room = -1;
        std::int32_t desk = 0;
        std::uint8_t seat = 0;
        std::uint8_t state = 0;
    };
    using SessionPtr = std::shared_ptr<Session>;
    using Handler = void (GameServer::*)(Session&, BodyReader&);

    void Accept();
    void OnFrame(const SessionPtr& s, const Frame& f);
    void OnClosed(const SessionPtr& s);
    void Send(Session& s, std::uint16_t main, std::uint16_t sub, const BodyWriter& body);
    [[nodiscard]] Session* Online(std::int32_t uid);
    void Save();

    // game_server.cpp
    void SignIn(Session& s, const Frame& f);
    void KeepAlive(Session& s, BodyReader& r);

    // hall_rooms.cpp: room list, entering and leaving, desk lookup, relief money, account values.
    void RoomTypes(Session& s, BodyReader& r);        // 2/10
    void RoomEnter(Session& s, BodyReader& r);        // 2/11
    void RoomDescription(Session& s, BodyReader& r);  // 2/12
    void FindDesk(Session& s, BodyReader& r);         // 2/13
    void RoomPeople(Session& s, BodyReader& r);       // 2/14
    void Relief(Session& s, BodyReader& r);           // 2/30
    void PhoneBinding(Session& s, BodyReader& r);     // 2/32
    void ReliefAmount(Session& s, BodyReader& r);     // 2/33
    void LeaveRoom(Session& s);

    // hall_matches.cpp
    void MatchList(Session& s, BodyReader& r);       // 2/20
    void MatchDetail(Session& s, BodyReader& r);     // 2/21
    void MatchRanking(Session& s, BodyReader& r);    // 2/22
    void MatchApply(Session& s, BodyReader& r);      // 2/23
    void MatchesApplied(Session& s, BodyReader& r);  // 2/24
    [[nodiscard]] int Applicants(const MatchDef& m) const;

    // hall_items.cpp
    void Achievements(Session& s, BodyReader& r);  // 2/60
    void Bag(Session& s, BodyReader& r);           // 2/72
    void Car(Session& s, BodyReader& r);           // 2/73
    void UseItem(Session& s, BodyReader& r);       // 2/74
    void Buy(Session& s, BodyReader& r);           // 2/76
    void Exchange(Session& s, BodyReader& r);      // 2/77
    void Tasks(Session& s, BodyReader& r);         // 2/80
    void SendBag(Session& s);
    void SendTasks(Session& s, const std::vector<std::int32_t>& ids);
    // Counts one happening of the trigger towards the account's open tasks and reports the tasks
    // that became claimable.
    void Progress(Session& s, TaskTrigger trigger);
    void ResetDailyTasks(Account& a, std::int64_t today);

    // desk_messages.cpp
    void Seat(Session& s, BodyReader& r);           // 3/1
    void DeskState(Session& s, BodyReader& r);      // 3/3
    void CoinRefresh(Session& s, BodyReader& r);    // 3/5
    void PlayerDetails(Session& s, BodyReader& r);  // 3/7
    void SendDetails(Session& s, std::uint8_t type, const Account& a);
    void Chat(Session& s, BodyReader& r);  // 3/10
    // seat: the account's seat when it sits at the receiver's desk without a session of its own.
    void SendCoins(Session& to, const Account& a, std::int32_t changeType, std::uint8_t coinKind,
                   std::int64_t amount, int seat = -1);
    void SendDesk(const Desk& d);
    void Unseat(Session& s, std::uint8_t why);
    void WritePlayerRecord(BodyWriter& w, const Account& a, std::uint8_t seat, std::int32_t state) const;
    Desk* FindDesk(std::int32_t id);
    Desk& NewDesk(std::int32_t room, std::int32_t password, std::int32_t stake, std::int32_t owner);
    // Removes the desk when no player sits there any more.
    void DropDeskIfEmpty(Desk& d);

    // table_messages.cpp: seating opponents, starting and ending hands, the players' table
    // messages, coins after a hand, and coming back to a hand after a lost connection.
    void Ready(Session& s, BodyReader& r);           // 4/1
    void PiaoChoice(Session& s, BodyReader& r);      // 4/9
    void DealSeen(Session& s, BodyReader& r);        // 4/10
    void ShowHand(Session& s, BodyReader& r);        // 4/13
    void TableOperation(Session& s, BodyReader& r);  // 4/21
    void AskWin(Session& s, BodyReader& r);          // 4/22
    void NextHand(Session& s, BodyReader& r);        // 4/100
    [[nodiscard]] dealer::Hand* HandOf(const Session& s);
    void MaybeStart(Desk& d);
    void FillWithOpponents(Desk& d);
    void StartHand(Desk& d);
    void HandFinished(std::int32_t deskId, int nextDealer);
    void SettleCoins(Desk& d, const std::array<std::int64_t, 3>& change, int winner);
    // A player leaves a desk whose hand is running: the seat stays his, played for him, until the
    // hand ends.
    void StepAway(Session& s);
    // Puts a signed-in player back at the desk whose hand he left; false when there is none.
    bool Rejoin(Session& s);
    void SendRejoin(const SessionPtr& s);
    [[nodiscard]] const Account* SeatAccount(std::int32_t uid);
    [[nodiscard]] bool IsOpponent(std::int32_t uid) const { return opponents_.count(uid) > 0; }
    [[nodiscard]] int Players(const Desk& d) const;  // seats held by real accounts

    House& house_;
    asio::ip::tcp::acceptor acceptor_;
    std::set<SessionPtr> sessions_;
    std::map<std::int32_t, std::weak_ptr<Session>> signedIn_;
    std::map<std::int32_t, std::int32_t> expected_;  // uid to the token issued at login
    std::map<std::int32_t, Desk> desks_;
    std::int32_t nextDesk_ = 1;
    std::map<std::uint32_t, Handler> handlers_;
    std::map<std::int32_t, Account> opponents_;  // scripted opponents by uid, while they sit
    std::int32_t nextOpponent_ = 90000001;
    std::mt19937 wallRandom_;
};

}  // namespace standin
