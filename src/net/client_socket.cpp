#include "net/client_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "net/frame_cutter.h"

namespace net {

namespace {

// The process-wide I/O threads: connect completions, time-outs and read loops run here.
class IoPool {
  public:
    static constexpr int kThreads = 2;

    static asio::io_context& Context() {
        static IoPool pool;
        return *pool.io_;
    }

  private:
    IoPool() : io_(new asio::io_context), guard_(asio::make_work_guard(*io_)) {
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { io_->run(); });
    }
    // Stops the threads at exit. The context itself is left alive on purpose: sockets held in
    // other statics may still close against it after this runs.
    ~IoPool() {
        guard_.reset();
        io_->stop();
        for (auto& t : threads_) t.join();
    }

    asio::io_context* io_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::vector<std::thread> threads_;
};

std::string ReadErrorText(const std::error_code& ec) {
    return ec.message() + "  SocketErrorCode=" + ec.category().name() + "   NativeErrorCode" +
           std::to_string(ec.value()) + "  ErrorCode" + std::to_string(ec.value());
}

// The lines of an address written as "host&&family&&...".
std::vector<std::string_view> SplitAt(std::string_view s, std::string_view sep) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + sep.size();
    }
}

}  // namespace

struct clientSocket::Impl {
    explicit Impl(asio::io_context& io) : socket(io), timer(io), resolver(io) {}

    // Serialises every use of socket, timer and resolver, and the closed flag.
    std::mutex lock;
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    asio::ip::tcp::resolver resolver;
    bool closed = false;
    bool ipv6 = false;

    // The read loop's state: the target of every read, and what a paused read still has to
    // hand to the ring.
    std::array<std::uint8_t, kReadBufferSize> buffer{};
    int pendingOffset = 0;
    int pendingSize = 0;

    // Opens the socket for ep's family with the connection's options.
    std::error_code Open(const asio::ip::tcp::endpoint& ep) {
        std::error_code ec;
        if (socket.is_open()) socket.close(ec);
        socket.open(ep.protocol(), ec);
        if (ec) return ec;
        std::error_code ignored;  // options are best effort
        socket.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), ignored);
        socket.set_option(asio::socket_base::receive_buffer_size(kReceiveBufferBytes), ignored);
        socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        return {};
    }

    void CloseLocked() {
        std::error_code ignored;
        timer.cancel();
        resolver.cancel();
        if (socket.is_open()) {
            socket.shutdown(asio::socket_base::shutdown_both, ignored);
            socket.close(ignored);
        }
    }
};

clientSocket::Ptr clientSocket::Create(std::string address, int port, int Index, int ringSize) {
    return Ptr(new clientSocket(std::move(address), port, Index, std::max(ringSize, kMinRingSize)));
}

clientSocket::clientSocket(std::string address, int port, int index, int ringSize)
    : address_(std::move(address)),
      port_(port),
      myIndex_(index),
      ring_(ringSize),
      impl_(std::make_unique<Impl>(IoPool::Context())) {}

clientSocket::~clientSocket() {
    // A failure to lock or close while going away has no one left to tell.
    try {
        std::lock_guard guard(impl_->lock);
        impl_->CloseLocked();
    } catch (...) {
    }
}

std::string clientSocket::GetIPv6(std::string_view mHost, std::string_view /*mPort*/) {
    return std::string(mHost) + "&&ipv4";
}

clientSocket::AddressChoice clientSocket::getIPType(std::string_view serverIp, std::string_view serverPort) {
    AddressChoice choice{std::string(serverIp), false};
    const std::string answer = GetIPv6(serverIp, serverPort);
    if (answer.empty()) return choice;
    const auto parts = SplitAt(answer, "&&");
    if (parts.size() >= 2 && parts[1] == "ipv6") choice = {std::string(parts[0]), true};
    return choice;
}

void clientSocket::BeginAddress() {
    const AddressChoice choice = getIPType(address_, std::to_string(port_));
    eng::Log::Info("clientSocket.Connect Socket AddressFamily :{} newServerIp:{} address={}",
                   choice.ipv6 ? "AF_INET6" : "AF_INET", choice.host, address_);
    if (!choice.host.empty()) address_ = choice.host;
    impl_->ipv6 = choice.ipv6;
    msgSendOrder_ = 0;
}

void clientSocket::ConnectFailed(const std::string& text) {
    SocketError.Raise(shared_from_this(), text);
    ConnectFinish.Raise(shared_from_this(), false);
}

void clientSocket::SockConnect() {
    BeginAddress();
    if (port_ < 0 || port_ > 0xFFFF) return ConnectFailed("bad port " + std::to_string(port_));
    std::error_code ec;
    {
        std::lock_guard guard(impl_->lock);
        if (impl_->closed) {
            ec = asio::error::operation_aborted;
        } else {
            std::vector<asio::ip::tcp::endpoint> endpoints;
            const auto literal = asio::ip::make_address(address_, ec);
            if (!ec) {
                endpoints.emplace_back(literal, static_cast<std::uint16_t>(port_));
            } else {
                auto results =
                    impl_->resolver.resolve(impl_->ipv6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), address_,
                                            std::to_string(port_), ec);
                for (const auto& r : results) endpoints.push_back(r.endpoint());
                if (!ec && endpoints.empty()) ec = asio::error::host_not_found;
            }
            for (const auto& ep : endpoints) {
                ec = impl_->Open(ep);
                if (!ec) impl_->socket.connect(ep, ec);
                if (!ec) break;
            }
            if (!ec) {
                connected_.store(true, std::memory_order_release);
                StartRead();
            }
        }
    }
    if (ec) ConnectFailed(ec.message());
}

void clientSocket::SockAsyncConnect() {
    BeginAddress();
    if (port_ < 0 || port_ > 0xFFFF) {
        finishState_.store(1);
        return ConnectFailed("bad port " + std::to_string(port_));
    }
    auto self = shared_from_this();
    std::error_code ec;
    {
        std::lock_guard guard(impl_->lock);
        if (impl_->closed) {
            ec = asio::error::operation_aborted;
        } else {
            const auto literal = asio::ip::make_address(address_, ec);
            if (!ec) {
                const asio::ip::tcp::endpoint ep(literal, static_cast<std::uint16_t>(port_));
                ec = impl_->Open(ep);
                if (!ec)
                    impl_->socket.async_connect(ep,
                                                [self](const std::error_code& e) { self->AsyncConnect(e); });
            } else {
                ec.clear();
                impl_->resolver.async_resolve(
                    impl_->ipv6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), address_, std::to_string(port_),
                    [self](const std::error_code& e, const asio::ip::tcp::resolver::results_type& results) {
                        if (e || results.empty())
                            return self->AsyncConnect(e ? e : asio::error::host_not_found);
                        std::error_code openError;
                        {
                            std::lock_guard guard(self->impl_->lock);
                            if (self->impl_->closed) {
                                openError = asio::error::operation_aborted;
                            } else {
                                const auto ep = results.begin()->endpoint();
                                openError = self->impl_->Open(ep);
                                if (!openError)
                                    self->impl_->socket.async_connect(
                                        ep, [self](const std::error_code& e2) { self->AsyncConnect(e2); });
                            }
                        }
                        if (openError) self->AsyncConnect(openError);
                    });
            }
            if (!ec && ConnectTimeOut.load() > 0) {
                impl_->timer.expires_after(std::chrono::milliseconds(ConnectTimeOut.load()));
                impl_->timer.async_wait([self](const std::error_code& e) {
                    if (!e) self->CheckTime();
                });
            }
        }
    }
    if (ec) {
        finishState_.store(1);
        ConnectFailed(ec.message());
    }
}

void clientSocket::CheckTime() {
    if (Connected()) return;
    if (finishState_.exchange(1) != 0) return;  // the completion reported first
    ConnectFinish.Raise(shared_from_this(), false);
    std::lock_guard guard(impl_->lock);  // abandon the pending connect
    impl_->CloseLocked();
}

void clientSocket::AsyncConnect(const std::error_code& ec) {
    if (finishState_.exchange(1) != 0) {  // the time-out reported first: drop a late connection
        std::lock_guard guard(impl_->lock);
        impl_->CloseLocked();
        return;
    }
    std::error_code result = ec;
    {
        std::lock_guard guard(impl_->lock);
        impl_->timer.cancel();
        if (!result && impl_->closed) result = asio::error::operation_aborted;
        if (!result) {
            connected_.store(true, std::memory_order_release);
            StartRead();
        }
    }
    if (result) SocketError.Raise(shared_from_this(), result.message());
    ConnectFinish.Raise(shared_from_this(), Connected());
}

void clientSocket::StartRead() {
    auto self = shared_from_this();
    impl_->socket.async_read_some(
        asio::buffer(impl_->buffer),
        [self](const std::error_code& ec, std::size_t n) { self->read_callback(ec, n); });
}

void clientSocket::MarkLost() {
    connected_.store(false, std::memory_order_release);
}

void clientSocket::read_callback(const std::error_code& ec, std::size_t n) {
    if (!Connected()) return;
    if (ec == asio::error::eof || (!ec && n == 0)) {
        SocketError.Raise(shared_from_this(), "connect is disconnect read=0");
        MarkLost();
        DisConnect();
        return;
    }
    if (ec) {
        if (ec != asio::error::operation_aborted) SocketError.Raise(shared_from_this(), ReadErrorText(ec));
        MarkLost();
        return;
    }
    totalBytesRead_ += static_cast<std::int64_t>(n);
    ++dateArrivaCount_;
    const int size = static_cast<int>(n);
    const int stored = ring_.Add2Queue(impl_->buffer, 0, size);
    if (stored < size) {  // the ring is full: hold the rest and stop reading until there is room
        impl_->pendingOffset = stored;
        impl_->pendingSize = size - stored;
        readPaused_.store(true, std::memory_order_release);
        return;
    }
    std::lock_guard guard(impl_->lock);
    if (!impl_->closed) StartRead();
}

void clientSocket::ResumeRead() {
    // pre_Decode saw room for the whole remainder, and room only grows until this producer adds.
    ring_.Add2Queue(impl_->buffer, impl_->pendingOffset, impl_->pendingSize);
    impl_->pendingSize = 0;
    std::lock_guard guard(impl_->lock);
    if (!impl_->closed && Connected()) StartRead();
}

void clientSocket::DisConnect() {
    bool wasOpen = false;
    {
        std::lock_guard guard(impl_->lock);
        wasOpen = !impl_->closed;
        impl_->closed = true;
        MarkLost();
        impl_->CloseLocked();
    }
    if (wasOpen) SocketClose.Raise(shared_from_this());
}

int clientSocket::SendDate(std::span<const std::uint8_t> c) {
    std::string failure;
    {
        std::lock_guard guard(impl_->lock);
        if (impl_->closed || !impl_->socket.is_open()) return -1;
        const int fd = impl_->socket.native_handle();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
        std::size_t sent = 0;
        while (sent < c.size() && failure.empty()) {
            const ssize_t n = ::send(fd, c.data() + sent, c.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                pollfd p{fd, POLLOUT, 0};
                if (left.count() > 0 && ::poll(&p, 1, static_cast<int>(left.count())) > 0) continue;
                failure = "send timed out";
            } else {
                failure = std::string("send failed: ") + std::strerror(errno);
            }
        }
        totalBytesWrite_ += static_cast<std::int64_t>(sent);
    }
    if (failure.empty()) return 0;
    MarkLost();
    SocketError.Raise(shared_from_this(), failure);
    return -1;
}

clientSocket::SendResult clientSocket::SendMessage(MessageData& msg) {
    if (msg.MessageSize > MessageData::kMaxBodySize) {
        SocketError.Raise(shared_from_this(), " the messageSize is to big  [1024]");
        return SendResult::TooLarge;
    }
    msg.MessageOrder = msgSendOrder_;
    msgSendOrder_ = msgSendOrder_ == kLastOrder ? 0 : static_cast<std::uint16_t>(msgSendOrder_ + 1);
    MessageData::EncryptMsg(msg);
    std::array<std::uint8_t, MessageData::HeadSize + MessageData::kMaxBodySize> bytes{};
    (void)msg.MessageHead2Byte(bytes);
    // A body array shorter than MessageSize (set by hand) goes out zero-padded.
    const std::size_t body = std::min<std::size_t>(msg.MessageSize, msg.MessageValue.size());
    std::copy_n(msg.MessageValue.begin(), body, bytes.begin() + MessageData::HeadSize);
    if (!Connected()) return SendResult::NotConnected;
    const std::size_t total = MessageData::HeadSize + std::size_t{msg.MessageSize};
    return SendDate(std::span(bytes.data(), total)) == 0 ? SendResult::Sent : SendResult::WriteFailed;
}

std::optional<MessageData> clientSocket::pre_Decode() {
    MessageData msg;
    const CutStatus status = CutFrame(ring_, msg);
    if (status == CutStatus::BadHeader) {
        // The stream is out of step and no frame can be cut from it again.
        eng::Log::Warning("clientSocket.pre_Decode invalid frame header; closing connection {}", myIndex_);
        DisConnect();
        return std::nullopt;
    }
    if (status == CutStatus::Incomplete) return std::nullopt;

    if (readPaused_.load(std::memory_order_acquire) && ring_.GetFreeDateNum() >= impl_->pendingSize &&
        readPaused_.exchange(false)) {
        asio::post(IoPool::Context(), [self = shared_from_this()] { self->ResumeRead(); });
    }
    return msg;
}

void clientSocket::CheckSockState() {
    const bool now = Connected();
    if (bSockState_ && !now) {
        SocketClose.Raise(shared_from_this());
        DisConnect();
    }
    bSockState_ = now;
}

}  // namespace net
