#pragma once
// The stand-in's web server: registration and profile edits, the numbered "arr" form operations,
// the signed API, head pictures and their upload, the pay list and the version check. Its routes
// sit under /web/<address name>/ on the HTTP front, one for each web address that the address file
// gives the client. Every request whose protocol carries a check value has it verified with the
// deployment's salt; accounts and balances are the game server's own, changed on its I/O thread.

#include <memory>

namespace httplib {
class Server;
}

namespace standin {

class House;

// Adds the routes to server. The handlers run on the server's threads and reach game state only
// through House::OnIo. They use the returned object, which must outlive the server's serving.
[[nodiscard]] std::shared_ptr<void> AddWebRoutes(httplib::Server& server, House& house);

}  // namespace standin
