#pragma once
// One TCP connection to the login or the game server.
//
// A clientSocket lives for one connect attempt and, when that succeeds, for the connection that
// follows; it is never reopened. Create it with Create and hold it by shared pointer: the I/O
// threads keep it alive while they work on it.
//
// Threads. The main thread sends, cuts frames, polls and starts connects. The process-wide I/O
// threads run connect completions, connect time-outs and the read loop, which keeps one read
// outstanding and copies everything it receives into the receive ring. All uses of the
// underlying socket (starting a read, writing, closing) are serialised by one lock per socket,
// so a send either completes before a close or finds the socket closed.
//
// Events may be raised on any of those threads; handlers that touch main-thread state must hand
// over through atomics.
//   ConnectFinish (socket, connected): the outcome of an asynchronous connect, raised exactly once
//     per attempt, by the completion or by the time-out, whichever comes first; also raised with
//     false when a synchronous connect fails.
//   SocketClose (socket): the connection was closed here or found lost.
//   SocketError (socket, text): a transport error; the text is only informative.
//
// Flow control: when the ring cannot take a whole read, reading pauses (the peer is held back by
// TCP) until pre_Decode has made room. A head of the ring that is not a valid frame header closes
// the connection, so that the poll reports it lost. Writes never raise SIGPIPE.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/event.h"
#include "net/frame.h"
#include "net/receive_ring.h"

namespace net {

class clientSocket : public std::enable_shared_from_this<clientSocket> {
  public:
    using Ptr = std::shared_ptr<clientSocket>;

    // Bytes taken by one read.
    static constexpr int kReadBufferSize = 2048;
    // Frame numbers run 0 .. kLastOrder and wrap.
    static constexpr std::uint16_t kLastOrder = 29999;
    static constexpr int kSendTimeoutMs = 60;
    static constexpr int kSendBufferBytes = 2048;
    static constexpr int kReceiveBufferBytes = 5120;
    // The smallest ring that always has room for a whole frame behind a paused read.
    static constexpr int kMinRingSize =
        MessageData::HeadSize + MessageData::kMaxBodySize + kReadBufferSize + 1;
    // Connection indexes handed back with every connect result.
    static constexpr int kLoginServer = 1;
    static constexpr int kGameServer = 2;

    // Milliseconds an asynchronous connect may take before it is reported failed; 0: no limit.
    static inline std::atomic<int> ConnectTimeOut{0};

    // A socket for address (an IPv4 or IPv6 literal or a host name; "&&ipv6" after it asks for
    // IPv6) and port, not yet connected. Index is the connection index (MyIndex). The ring has
    // ringSize bytes, at least kMinRingSize.
    [[nodiscard]] static Ptr Create(std::string address, int port, int Index,
                                    int ringSize = cirularqueue::kSocketRingSize);
    ~clientSocket();
    clientSocket(const clientSocket&) = delete;
    clientSocket& operator=(const clientSocket&) = delete;

    // The host connected to, as chosen by the address-family step once a connect has begun.
    [[nodiscard]] const std::string& Address() const { return address_; }
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] int MyIndex() const { return myIndex_; }
    // Position of this address in the connection manager's list.
    std::atomic<int> Count{0};

    // Whether the connection is up: true from a successful connect until a read or write fails,
    // the peer closes or DisConnect.
    [[nodiscard]] bool Connected() const { return connected_.load(std::memory_order_acquire); }

    // Blocking connect on the calling thread. On success the read loop starts and no event is
    // raised; on failure SocketError, then ConnectFinish(false).
    void SockConnect();
    // Starts an asynchronous connect and returns at once; ConnectFinish follows on an I/O thread.
    // Starts the time-out when ConnectTimeOut is above 0.
    void SockAsyncConnect();
    // Closes the connection and stops the read loop; the first call raises SocketClose. Bytes
    // left in the ring are never read. Safe from any thread, any number of times.
    void DisConnect();

    enum class SendResult { Sent, TooLarge, NotConnected, WriteFailed };
    // Main thread. Numbers msg, sets its check byte and writes the header and its MessageSize
    // body bytes in one write, waiting at most kSendTimeoutMs. A body over the maximum is refused
    // with SocketError; a failed or timed-out write leaves the socket not connected, so the next
    // poll reports the loss. Sending while not connected drops the frame (its number is used).
    SendResult SendMessage(MessageData& msg);
    // Writes all of c; 0, or -1 when the socket is closed or the write failed.
    int SendDate(std::span<const std::uint8_t> c);

    // Main thread. Cuts the next whole frame from the ring, with a body of exactly its size and
    // the cursor at 0; nothing while the frame is incomplete. An invalid header closes the
    // connection and gives nothing. Resumes a paused read once there is room.
    [[nodiscard]] std::optional<MessageData> pre_Decode();
    // Main thread, once per rendered frame: when the connection was up at the previous poll and
    // is not now, raises SocketClose and closes it.
    void CheckSockState();

    // The address-family step: the hook's answer for serverIp decides the host and whether IPv6
    // is asked for.
    struct AddressChoice {
        std::string host;
        bool ipv6 = false;
    };
    [[nodiscard]] static AddressChoice getIPType(std::string_view serverIp, std::string_view serverPort);
    // The resolver hook: host followed by "&&ipv4"; a platform that must pick the family from the
    // network may answer "&&ipv6".
    [[nodiscard]] static std::string GetIPv6(std::string_view mHost, std::string_view mPort);

    // Counters of the connection.
    [[nodiscard]] std::int64_t totalBytesRead() const { return totalBytesRead_.load(); }
    [[nodiscard]] std::int64_t totalBytesWrite() const { return totalBytesWrite_.load(); }
    [[nodiscard]] int DateArrivaCount() const { return dateArrivaCount_.load(); }
    [[nodiscard]] std::uint16_t MsgSendOrder() const { return msgSendOrder_; }
    [[nodiscard]] bool ReadPaused() const { return readPaused_.load(std::memory_order_acquire); }
    [[nodiscard]] const cirularqueue& MessageBuff() const { return ring_; }

    eng::Event<Ptr, bool> ConnectFinish;
    eng::Event<Ptr> SocketClose;
    eng::Event<Ptr, std::string> SocketError;
    // Declared for subscribers of a whole frame or a transport log line; frames go through
    // pre_Decode instead, so neither is raised.
    eng::Event<Ptr, const MessageData&> DataArrivaled;
    eng::Event<Ptr, std::string> DataArrivaled2;

  private:
    struct Impl;
    clientSocket(std::string address, int port, int index, int ringSize);

    void BeginAddress();
    void AsyncConnect(const std::error_code& ec);
    void CheckTime();
    void StartRead();  // with the lock held
    void read_callback(const std::error_code& ec, std::size_t n);
    void ResumeRead();
    void ConnectFailed(const std::string& text);
    void MarkLost();

    std::string address_;
    const int port_;
    const int myIndex_;
    cirularqueue ring_;
    std::unique_ptr<Impl> impl_;

    std::atomic<bool> connected_{false};
    std::atomic<int> finishState_{0};
    std::atomic<bool> readPaused_{false};
    std::atomic<std::int64_t> totalBytesRead_{0};
    std::atomic<std::int64_t> totalBytesWrite_{0};
    std::atomic<int> dateArrivaCount_{0};
    std::uint16_t msgSendOrder_ = 0;  // main thread
    bool bSockState_ = false;         // main thread
};

}  // namespace net
