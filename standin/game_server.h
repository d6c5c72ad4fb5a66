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

// Every message this server answers, once: its family, its sub id and the member that handles it
// (as X(family, sub, Handler)). The handlers are declared and the dispatch table is filled from
// this one list.
#define STANDIN_GAME_MESSAGES(X)  \
    /* game_server.cpp */         \
    X(kKeepAlive, 1, KeepAlive)   \
    /* hall_rooms.cpp */          \
    X(kHall, 10, RoomTypes)       \
    X(kHall, 11, RoomEnter)       \
    X(kHall, 12, RoomDescription) \
    X(kHall, 13, FindDesk)        \
    X(kHall, 14, RoomPeople)      \
    X(kHall, 30, Relief)          \
    X(kHall, 32, PhoneBinding)    \
    X(kHall, 33, ReliefAmount)    \
    /* hall_matches.cpp */        \
    X(kHall, 20, MatchList)       \
    X(kHall, 21, MatchDetail)     \
    X(kHall, 22, MatchRanking)    \
    X(kHall, 23, MatchApply)      \
    X(kHall, 24, MatchesApplied)  \
    /* hall_items.cpp */          \
    X(kHall, 60, Achievements)    \
    X(kHall, 72, Bag)             \
    X(kHall, 73, Car)             \
    X(kHall, 74, UseItem)         \
    X(kHall, 76, Buy)             \
    X(kHall, 77, Exchange)        \
    X(kHall, 80, Tasks)           \
    /* desk_messages.cpp */       \
    X(kDesk, 1, Seat)             \
    X(kDesk, 3, DeskState)        \
    X(kDesk, 5, CoinRefresh)      \
    X(kDesk, 7, PlayerDetails)    \
    X(kDesk, 10, Chat)            \
    /* table_messages.cpp */      \
    X(kTable, 1, Ready)           \
    X(kTable, 9, PiaoChoice)      \
    X(kTable, 10, DealSeen)       \
    X(kTable, 13, ShowHand)       \
    X(kTable, 21, TableOperation) \
    X(kTable, 22, AskWin)         \
    X(kTable, 100, NextHand)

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
    // Sends count loudspeaker lines to everyone signed in, as fast as the connections take them
    // (a broadcast stream far faster than players speak); the number of sessions that got them.
    int Broadcast(int count, const std::string& text);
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
#define STANDIN_DECLARE_HANDLER(family, sub, name) void name(Session& s, BodyReader& r);
    STANDIN_GAME_MESSAGES(STANDIN_DECLARE_HANDLER)
#undef STANDIN_DECLARE_HANDLER

    void Accept();
    void OnFrame(const SessionPtr& s, const Frame& f);
    void OnClosed(const SessionPtr& s);
    void Send(Session& s, std::uint16_t main, std::uint16_t sub, const BodyWriter& body);
    [[nodiscard]] Session* Online(std::int32_t uid);
    void Save();

    // game_server.cpp
    void SignIn(Session& s, const Frame& f);

    // hall_rooms.cpp: room list, entering and leaving, desk lookup, relief money, account values.
    void LeaveRoom(Session& s);

    // hall_matches.cpp
    [[nodiscard]] int Applicants(const MatchDef& m) const;

    // hall_items.cpp
    void SendBag(Session& s);
    void SendTasks(Session& s, const std::vector<std::int32_t>& ids);
    // Counts one happening of the trigger towards the account's open tasks and reports the tasks
    // that became claimable.
    void Progress(Session& s, TaskTrigger trigger);
    void ResetDailyTasks(Account& a, std::int64_t today);

    // desk_messages.cpp
    void SendDetails(Session& s, std::uint8_t type, const Account& a);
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
    [[nodiscard]] bool IsOpponent(std::int32_t uid) const {
        return opponents_.count(uid) > 0;
    }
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
