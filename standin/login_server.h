#pragma once
// The login server on the fixed port 4002: checks an account's credentials (1/1), names the game
// server and issues a token, and lets a player take over an account signed in elsewhere (1/2).
// I/O thread only.

#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <set>

#include "frame.h"

namespace standin {

class House;
class Connection;

// Result codes of the login reply.
namespace login {
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kElsewhere = 3;  // the account has a game-server session
inline constexpr std::uint8_t kTryAgain = 4;
inline constexpr std::uint8_t kWrongPassword = 5;
inline constexpr std::uint8_t kNoAccount = 6;
}  // namespace login

class LoginServer {
  public:
    explicit LoginServer(House& house);
    ~LoginServer();
    // Throws std::system_error when the port is taken.
    void Listen(const asio::ip::address& address, std::uint16_t port);

  private:
    struct Client {
        std::shared_ptr<Connection> conn;
        std::int32_t refusedUid = 0;  // the account a 1/2 would take over
    };
    void Accept();
    void OnFrame(Client& c, const Frame& f);
    void Login(Client& c, const Frame& f);
    void TakeOver(Client& c);

    House& house_;
    asio::ip::tcp::acceptor acceptor_;
    std::set<std::shared_ptr<Client>> clients_;
};

}  // namespace standin
