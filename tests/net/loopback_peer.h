#pragma once
// A plain-socket server peer on the loopback interface for transport tests, and small helpers to
// wait for what the I/O threads report.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/client_socket.h"

namespace net::test {

// Polls cond every millisecond until it holds or ms pass; returns its last value.
template <class F>
bool WaitFor(F cond, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A TCP socket on 127.0.0.1 (or ::1) with a kernel-chosen port. Listening, it accepts one client
// at a time; not listening, it only holds its port, so connects to it are refused at once.
class LoopbackPeer {
  public:
    explicit LoopbackPeer(bool listening = true, bool v6 = false, int backlog = 8) : v6_(v6) {
        listenFd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        if (v6) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            ok_ = ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ok_ = ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        }
        sockaddr_storage got{};
        socklen_t len = sizeof got;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&got), &len);
        port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&got)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&got)->sin_port);
        if (ok_ && listening) ok_ = ::listen(listenFd_, backlog) == 0;
    }
    ~LoopbackPeer() {
        CloseClient();
        if (listenFd_ >= 0) ::close(listenFd_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string host() const { return v6_ ? "::1" : "127.0.0.1"; }

    // Takes the next client, waiting at most ms.
    bool Accept(int ms = 5000) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        CloseClient();
        clientFd_ = ::accept(listenFd_, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(clientFd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return clientFd_ >= 0;
    }
    bool Send(std::span<const std::uint8_t> bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(clientFd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    // Exactly n bytes, or fewer when the client closed or ms passed.
    std::vector<std::uint8_t> Receive(std::size_t n, int ms = 5000) {
        std::vector<std::uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (out.size() < n) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{clientFd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buf[4096];
            const ssize_t got = ::recv(clientFd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    // Whether the client has closed its end within ms.
    bool SeesClosed(int ms = 5000) {
        pollfd p{clientFd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        std::uint8_t b;
        return ::recv(clientFd_, &b, 1, MSG_PEEK) == 0;
    }
    // Drops the client with a reset instead of an orderly close.
    void ResetClient() {
        const linger hard{1, 0};
        ::setsockopt(clientFd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        CloseClient();
    }
    void CloseClient() {
        if (clientFd_ >= 0) ::close(clientFd_);
        clientFd_ = -1;
    }

  private:
    bool v6_;
    bool ok_ = false;
    int listenFd_ = -1;
    int clientFd_ = -1;
    int port_ = 0;
};

// Collects connect outcomes from any thread.
class Outcomes {
  public:
    using Entry = std::pair<clientSocket::Ptr, bool>;
    void Add(clientSocket::Ptr socket, bool connected) {
        std::lock_guard lock(mutex_);
        list_.emplace_back(std::move(socket), connected);
        cv_.notify_all();
    }
    // Waits until at least n outcomes are in.
    bool WaitCount(std::size_t n, int ms = 5000) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return list_.size() >= n; });
    }
    std::vector<Entry> Get() {
        std::lock_guard lock(mutex_);
        return list_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Entry> list_;
};

}  // namespace net::test
