#pragma once
// The stand-in as a whole: the data folder, the shared keys, the accounts, the catalogue and the
// servers (login on the fixed port 4002, game, and the HTTP front for configuration files and the
// admin knobs). Everything but the HTTP front runs on one I/O thread; the HTTP handlers that touch
// game state hand their work to that thread with OnIo.

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "catalogue.h"
#include "control.h"
#include "deployment.h"
#include "store.h"

namespace standin {

class LoginServer;
class GameServer;
class HttpFront;

inline constexpr std::uint16_t kLoginPort = 4002;  // fixed: the client knows no other

struct Options {
    std::filesystem::path dir;
    std::filesystem::path configDir;
    // Item icons served by file name before the drawn stand-in picture (empty: none).
    std::filesystem::path iconDir;
    // The client's own shop file, which the shop_first knob reorders when the configuration
    // folder has no shop of its own (empty: none).
    std::filesystem::path clientShop;
    std::string address = "127.0.0.1";
    std::optional<std::uint32_t> seed;
    double speed = 1.0;
    std::uint16_t gamePort = 4003;
    std::uint16_t httpPort = 4080;
    Control control;
};

class House {
  public:
    // Prepares the data folder (settings, accounts, the client's data folder). Throws
    // std::runtime_error with a one-line reason when the folder or a file in it cannot be used, or
    // when the address is not a loopback address.
    House(asio::io_context& io, Options options);
    ~House();

    // Opens the three listeners; throws std::system_error when a port is taken. Prints "ready".
    void Listen();

    [[nodiscard]] asio::io_context& Io() { return io_; }
    [[nodiscard]] const Options& Opts() const { return options_; }
    [[nodiscard]] const Deployment& Deploy() const { return deployment_; }
    [[nodiscard]] const Catalogue& Goods() const { return catalogue_; }
    [[nodiscard]] Store& Accounts() { return store_; }
    // Writes the accounts; a failure is logged and the stand-in goes on with what it holds.
    void SaveAccounts();
    [[nodiscard]] Control& Knobs() { return options_.control; }
    [[nodiscard]] std::mt19937& Random() { return random_; }
    [[nodiscard]] LoginServer& Login() { return *login_; }
    [[nodiscard]] GameServer& Game() { return *game_; }

    // The server clock sent to clients: seconds since 1970 when the stand-in started, then running
    // at the speed knob, as its game time does; a client driven at that speed then counts the
    // same seconds between two keep-alive replies as the clock they carry.
    [[nodiscard]] std::int32_t Now() const;
    // The server clock when the stand-in started.
    [[nodiscard]] std::int32_t Started() const { return started_; }
    // A game-time span in real time, after the speed knob.
    [[nodiscard]] std::chrono::steady_clock::duration Scaled(std::chrono::duration<double> gameTime) const;
    [[nodiscard]] std::string HttpBase() const;
    [[nodiscard]] std::int32_t WireAddress() const { return wireAddress_; }
    // The item icons served so far, by file name: what a journey reads to tell a cached icon from
    // one fetched again. I/O thread only.
    [[nodiscard]] std::map<std::string, int>& IconsServed() { return iconsServed_; }

    // Runs f on the I/O thread and waits for its result; for the HTTP front's threads. Throws
    // std::runtime_error when the I/O thread has stopped, so that shutting down never waits on it.
    template <class F>
    auto OnIo(F f) -> decltype(f()) {
        auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
        auto result = task->get_future();
        asio::post(io_, [task] { (*task)(); });
        while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            if (io_.stopped()) throw std::runtime_error("the stand-in is shutting down");
        return result.get();
    }

  private:
    void PrepareClientData();
    void MakeLocalAccount();
    void WriteSavedAccount(const Account& a, const std::string& password);

    asio::io_context& io_;
    Options options_;
    Deployment deployment_;
    Store store_;
    Catalogue catalogue_;
    std::mt19937 random_;
    std::int32_t wireAddress_ = 0;
    std::int32_t started_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
    std::map<std::string, int> iconsServed_;
    std::unique_ptr<LoginServer> login_;
    std::unique_ptr<GameServer> game_;
    std::unique_ptr<HttpFront> http_;
};

}  // namespace standin
