#pragma once
// One client's TCP connection to a stand-in server: cuts frames from the stream, checks their
// check byte, and writes replies in order. Replies may be held back by the house's delay knob, and
// the connection may be cut after a number of frames by the drop knob. A close that the server
// starts lingers first, because a client drops the frames still unread when it sees the close.
//
// Lifetime: owned by shared pointers; the read loop and pending writes keep it alive until the
// socket closes. All calls on the house's I/O thread.

#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame.h"

namespace standin {

// Opens, binds and starts listening on an address for one of the TCP servers.
inline void ListenOn(asio::ip::tcp::acceptor& acceptor, const asio::ip::address& address,
                     std::uint16_t port) {
    const asio::ip::tcp::endpoint ep(address, port);
    acceptor.open(ep.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen();
}

class House;
class Connection;

// Accepts peers on a listening acceptor until it closes: each gets a Peer (a record with a
// `conn` member) kept in peers, and its frames and its close reach the handlers for as long as
// peers holds it. server names the connections as Connection's constructor says.
template <class Peer, class OnFrame, class OnClosed>
void AcceptPeers(asio::ip::tcp::acceptor& acceptor, House& house, const char* server,
                 std::set<std::shared_ptr<Peer>>& peers, OnFrame onFrame, OnClosed onClosed);

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    using FrameHandler = std::function<void(const Frame&)>;
    using CloseHandler = std::function<void()>;

    // server: "login" or "game", for the logs and the drop knob.
    Connection(asio::ip::tcp::socket socket, House& house, std::string server);

    void Start(FrameHandler onFrame, CloseHandler onClosed);

    // Queues one frame; its header carries the identity set below and the next frame number.
    void Send(std::uint16_t main, std::uint16_t sub, std::vector<std::uint8_t> body);
    // Closes once everything queued is written and a linger of one (scaled) second has passed.
    void CloseAfterLinger();
    // Cuts the connection now, as a lost network would.
    void Drop();

    void SetIdentity(std::int32_t uid, std::int32_t token) { uid_ = uid, token_ = token; }
    [[nodiscard]] bool IsOpen() const { return open_ && !closing_; }
    [[nodiscard]] const std::string& Server() const { return server_; }

  private:
    void Read();
    void Pump();
    void Finish();

    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    asio::ip::tcp::socket socket_;
    House& house_;
    std::string server_;
    FrameHandler onFrame_;
    CloseHandler onClosed_;
    FrameCutter cutter_;
    std::array<std::uint8_t, 4096> readBuffer_{};
    std::deque<Pending> queue_;
    asio::steady_timer timer_;
    bool writing_ = false;
    bool waiting_ = false;
    bool open_ = true;
    bool closing_ = false;
    std::uint16_t order_ = 0;
    std::int32_t uid_ = 0;
    std::int32_t token_ = 0;
    int received_ = 0;
    bool halfHeaderSent_ = false;
};

template <class Peer, class OnFrame, class OnClosed>
void AcceptPeers(asio::ip::tcp::acceptor& acceptor, House& house, const char* server,
                 std::set<std::shared_ptr<Peer>>& peers, OnFrame onFrame, OnClosed onClosed) {
    acceptor.async_accept([&acceptor, &house, server, &peers, onFrame, onClosed](
                              asio::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) return;
        auto peer = std::make_shared<Peer>();
        peer->conn = std::make_shared<Connection>(std::move(socket), house, server);
        peers.insert(peer);
        std::weak_ptr<Peer> weak = peer;
        peer->conn->Start(
            [onFrame, weak](const Frame& f) {
                if (auto locked = weak.lock()) onFrame(locked, f);
            },
            [onClosed, weak] {
                if (auto locked = weak.lock()) onClosed(locked);
            });
        AcceptPeers(acceptor, house, server, peers, onFrame, onClosed);
    });
}

}  // namespace standin
