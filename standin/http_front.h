#pragma once
// The stand-in's HTTP side on loopback: the configuration server (version check with its control
// line, the version file, single files) and the admin endpoint that tests use to turn the knobs.
// The web server's routes (web_front.h) share its port. Serves on its own threads; anything that touches game
// state goes through House::OnIo.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace standin {

class House;

// One configuration file as served: its text (with a version marker) and its version.
struct ServedFile {
    std::string text;
    std::int32_t version = 0;
};

// The files a client can fetch, by store path ("game/shop"). Read afresh from the folder on each
// call, so files dropped into the folder are offered without a restart. hallurl is the generated
// address file, which always joins the list. shopFirst, when not 0, is the ShopID of the shop page
// served first; the shop is then clientShop when the folder has none of its own.
[[nodiscard]] std::map<std::string, ServedFile> ConfigFiles(const std::filesystem::path& folder,
                                                            const std::string& hallurl, int shopFirst = 0,
                                                            const std::filesystem::path& clientShop = {});

// The version a file declares in its trailing marker, if it has one.
[[nodiscard]] std::optional<std::int32_t> MarkerVersion(const std::string& text);

class HttpFront {
  public:
    explicit HttpFront(House& house);
    ~HttpFront();
    // Binds and starts serving; throws std::system_error when the port cannot be bound.
    void Listen(const std::string& address, std::uint16_t port);
    void Stop();

    // The address file for clients of this stand-in (also written into DIR/data).
    [[nodiscard]] std::string HallUrl() const;

  private:
    // The configuration files served now: the folder's, the address file and the shop as the
    // knobs order them.
    [[nodiscard]] std::map<std::string, ServedFile> ServedConfigFiles() const;
    void ConfigRoutes();
    void AdminRoutes();

    House& house_;
    std::unique_ptr<httplib::Server> server_;
    std::shared_ptr<void> web_;  // the web server's routes
    std::thread thread_;
};

}  // namespace standin
