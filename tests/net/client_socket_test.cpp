/*
 * Drives clientSocket against a real listener on the loopback interface, so framing, flow control,
 * loss detection and connect results are checked on live TCP. Bytes from the peer land in the
 * socket's ring and are parsed only when a test calls pre_Decode, so a test that needs a frame
 * first waits for its bytes. A lost connection shows in steps: Connected turns false, and a later
 * CheckSockState reports the loss. Key and time-out settings are static, so the fixtures set or
 * restore them around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/client_socket.h"
#include "net/loopback_peer.h"
#include "net/protocol_keys.h"

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LoopbackPeer;
using test::Outcomes;
using test::WaitFor;

// Hand-written wire bytes of a frame: main id cmd, sub id 1, the body.
Bytes Wire(std::uint16_t cmd, const Bytes& body) {
    // The 20-byte header holds its numbers low byte first: body size at offset 2, main id at 6,
    // sub id at 8. The order number, uid, token and check byte stay zero, and pre_Decode still
    // takes such frames. The body must be under 65536 bytes, or the cast cuts the size and the
    // header no longer matches.
    const auto n = static_cast<std::uint16_t>(body.size());
    Bytes b{0xFF,
            0,
            static_cast<std::uint8_t>(n),
            static_cast<std::uint8_t>(n >> 8),
            0,
            0,
            static_cast<std::uint8_t>(cmd),
            static_cast<std::uint8_t>(cmd >> 8),
            1,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0xFF};
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A socket connected to a fresh loopback peer, recording its events.
class NetTransport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ProtocolKeys::Set("0123456789abcdefghijABCDEFGHIJ01", 0x5A, 0));
        clientSocket::ConnectTimeOut = 0;
    }
    // Subscribes before connecting so that no early event is missed. The handlers hold their own
    // shared_ptr copies of the counter and the error list, so an event that arrives late still
    // writes to live memory.
    void Connect(int ringSize = cirularqueue::kSocketRingSize) {
        ASSERT_TRUE(peer.ok());
        socket = clientSocket::Create(peer.host(), peer.port(), clientSocket::kGameServer, ringSize);
        closes = std::make_shared<std::atomic<int>>(0);
        errors = std::make_shared<Errors>();
        (void)socket->SocketClose.Subscribe([c = closes](clientSocket::Ptr) { ++*c; });
        (void)socket->SocketError.Subscribe([e = errors](clientSocket::Ptr, std::string text) {
            std::lock_guard lock(e->mutex);
            e->texts.push_back(std::move(text));
        });
        // The kernel completes the handshake from the listen queue, so this connect can return
        // before the peer accepts and one thread can do both steps.
        socket->SockConnect();
        ASSERT_TRUE(socket->Connected());
        ASSERT_TRUE(peer.Accept());
    }
    // The socket is still null when a test stopped before Connect had created it.
    void TearDown() override {
        if (socket) socket->DisConnect();
        ProtocolKeys::Reset();
    }
    // Returns a copy made under the lock, because the read loop may be adding texts meanwhile.
    std::vector<std::string> ErrorTexts() {
        std::lock_guard lock(errors->mutex);
        return errors->texts;
    }
    // Waits for at least n bytes in the ring. pre_Decode takes frames out again, so n counts only
    // what is not yet decoded.
    bool RingHolds(int n) {
        return WaitFor([&] { return socket->MessageBuff().GetUseDateNum() >= n; });
    }

    struct Errors {
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    LoopbackPeer peer;
    clientSocket::Ptr socket;
    std::shared_ptr<std::atomic<int>> closes;
    std::shared_ptr<Errors> errors;
};

TEST_F(NetTransport, FramesSplitOverReadsAndManyInOneRead) {
    Connect();
    Bytes body(30);
    for (int i = 0; i < 30; ++i) body[i] = static_cast<std::uint8_t>(i);
    const Bytes wire = Wire(4, body);
    int sent = 0;
    // The first cut falls inside the header (7 of 20 bytes), the second exactly after it (20
    // bytes, no body yet). Both times pre_Decode must yield nothing and leave the bytes in the
    // ring for the remaining 30 to complete.
    for (int piece : {7, 13}) {
        ASSERT_TRUE(peer.Send(std::span(wire).subspan(sent, piece)));
        sent += piece;
        ASSERT_TRUE(RingHolds(sent));
        EXPECT_FALSE(socket->pre_Decode());
    }
    ASSERT_TRUE(peer.Send(std::span(wire).subspan(sent)));
    ASSERT_TRUE(RingHolds(50));
    auto frame = socket->pre_Decode();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->MessageValue, body);

    // Frames of 22, 23 and 120 bytes go out as one block of 165, so pre_Decode has to find each
    // boundary from the size field. The byte total below is then 50 + 165 = 215.
    Bytes three;
    for (std::uint16_t cmd : {2, 3, 100}) {
        const Bytes w = Wire(cmd, Bytes(cmd, static_cast<std::uint8_t>(cmd)));
        three.insert(three.end(), w.begin(), w.end());
    }
    ASSERT_TRUE(peer.Send(three));
    ASSERT_TRUE(RingHolds(static_cast<int>(three.size())));
    for (std::uint16_t cmd : {2, 3, 100}) {
        frame = socket->pre_Decode();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->MessageCmd, cmd);
        EXPECT_EQ(frame->MessageValue, Bytes(cmd, static_cast<std::uint8_t>(cmd)));
    }
    EXPECT_FALSE(socket->pre_Decode());
    EXPECT_EQ(socket->totalBytesRead(), 50 + static_cast<std::int64_t>(three.size()));
}

// Each frame is 1020 bytes, so 300 of them make 306,000 bytes against a ring of 8192. The unread
// rest waits in the TCP buffers and can hold up the sender, which therefore runs on its own
// thread.
TEST_F(NetTransport, FullRingPausesReadingAndResumesWithoutLoss) {
    Connect(8192);
    constexpr int kFrames = 300;
    constexpr int kBody = 1000;
    std::thread sender([&] {
        for (int i = 0; i < kFrames; ++i) {
            Bytes body(kBody, static_cast<std::uint8_t>(i));
            // The frame number goes in low byte first, and its low byte also fills the rest. Frame
            // 258 starts with 02 01 and ends in 02, so a lost, repeated or shifted frame fails the
            // checks below.
            body[0] = static_cast<std::uint8_t>(i), body[1] = static_cast<std::uint8_t>(i >> 8);
            if (!peer.Send(Wire(2, body))) return;
        }
    });
    ASSERT_TRUE(WaitFor([&] { return socket->ReadPaused(); }));
    // Reading pauses once a whole read buffer no longer fits, not only when the ring is entirely
    // full.
    EXPECT_LT(socket->MessageBuff().GetFreeDateNum(), clientSocket::kReadBufferSize);

    int got = 0;
    WaitFor(
        [&] {
            // Decoding inside the wait is what frees the ring and lets reading go on. got lives
            // outside the lambda, so each poll resumes at the next expected number.
            while (auto f = socket->pre_Decode()) {
                EXPECT_EQ(f->ReadUInt16(), got);
                EXPECT_EQ(f->MessageValue.size(), static_cast<std::size_t>(kBody));
                EXPECT_EQ(f->MessageValue.back(), static_cast<std::uint8_t>(got));
                ++got;
            }
            return got == kFrames;
        },
        10000);
    sender.join();
    EXPECT_EQ(got, kFrames);
    EXPECT_TRUE(socket->Connected());
}

TEST_F(NetTransport, InvalidHeaderClosesAndIsReportedLost) {
    Connect();
    socket->CheckSockState();  // the poll has seen the connection up
    Bytes bad = Wire(2, {1, 2});
    // A header has to start with 0xFF. On any mismatch like this one pre_Decode closes the
    // connection itself, raising SocketClose once, rather than looking for the next frame start.
    bad[0] = 0x7F;
    ASSERT_TRUE(peer.Send(bad));
    ASSERT_TRUE(RingHolds(static_cast<int>(bad.size())));
    EXPECT_FALSE(socket->pre_Decode());
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(closes->load(), 1);
    EXPECT_TRUE(peer.SeesClosed());
    socket->CheckSockState();  // the loss is found by the next poll, once
    socket->CheckSockState();
    EXPECT_EQ(closes->load(), 2);
}

TEST_F(NetTransport, PeerCloseEndsTheConnection) {
    Connect();
    socket->CheckSockState();
    peer.CloseClient();
    // A read of 0 bytes is the orderly end of the stream: it records the error text and raises
    // SocketClose once. The next poll adds one more event and the poll after it none.
    ASSERT_TRUE(WaitFor([&] { return !socket->Connected() && closes->load() == 1; }));
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"connect is disconnect read=0"});
    socket->CheckSockState();
    socket->CheckSockState();
    EXPECT_EQ(closes->load(), 2);
    MessageData m;
    m.InitMessageHead(100, 1, 0, 0);
    EXPECT_EQ(socket->SendMessage(m), clientSocket::SendResult::NotConnected);
}

TEST_F(NetTransport, WriteToAResetPeerFailsWithoutASignal) {
    Connect();
    // Unlike an orderly close, a reset ends the read loop with an error code and leaves
    // SocketClose unraised until a poll.
    peer.ResetClient();
    ASSERT_TRUE(WaitFor([&] { return !socket->Connected(); }));  // the read loop saw the reset
    ASSERT_FALSE(ErrorTexts().empty());
    EXPECT_NE(ErrorTexts()[0].find("SocketErrorCode="), std::string::npos);
    // The socket is still open, so this really writes to the dead peer; a signal would end the test.
    const Bytes frame = Wire(100, {});
    EXPECT_EQ(socket->SendDate(frame), -1);
    EXPECT_EQ(closes->load(), 0);  // lost, not yet closed: the next poll reports it
}

TEST_F(NetTransport, SendNumbersChecksAndWritesOneFrame) {
    Connect();
    MessageData big;
    big.InitMessageHead(2, 9, 2048, 0, 0);
    // One byte over the limit is refused before anything is numbered or counted: the next frame
    // still carries order 0, and the write total at the end leaves this one out.
    big.MessageSize = 1025;
    EXPECT_EQ(socket->SendMessage(big), clientSocket::SendResult::TooLarge);
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{" the messageSize is to big  [1024]"});

    for (std::uint8_t order : {0, 1}) {
        MessageData m;
        m.InitMessageHead(3, 5, 0x01020304, 0x0000FFFF);
        ASSERT_EQ(m.WriteDate(std::uint16_t{0xBEEF}), 2);
        ASSERT_EQ(socket->SendMessage(m), clientSocket::SendResult::Sent);
        // Check byte: (2 | order | 0x5A) & 0xFFFF & (5 | 0x01020304), low 8 bits.
        const std::uint8_t check = static_cast<std::uint8_t>((2 | order | 0x5A) & (5 | 0x04));
        EXPECT_EQ(peer.Receive(22), (Bytes{0xFF, 0, 2, 0,    order, 0, 3, 0,     5,    0,    4,
                                           3,    2, 1, 0xFF, 0xFF,  0, 0, check, 0xFF, 0xEF, 0xBE}));
    }
    MessageData full;
    full.InitMessageHead(2, 9, 0, 0);
    full.MessageSize = 1024;
    ASSERT_EQ(socket->SendMessage(full), clientSocket::SendResult::Sent);
    // Asks for more than the expected 20 + 1024 bytes, so surplus output would show in the size.
    EXPECT_EQ(peer.Receive(2000, 300).size(), 1044u);
    EXPECT_EQ(socket->totalBytesWrite(), 22 + 22 + 1044);
}

TEST(NetTransportNumbering, OrderWrapsAfterTheLastNumber) {
    auto s = clientSocket::Create("127.0.0.1", 1, 1);
    MessageData m;
    // The loop sends kLastOrder + 1 times and so uses the numbers 0 to kLastOrder, which brings
    // the counter back to 0. Unlike an oversized message, one sent without a connection does take
    // a number.
    for (int i = 0; i <= clientSocket::kLastOrder; ++i) {
        m.InitMessageHead(100, 1, 0, 0);
        (void)s->SendMessage(m);  // not connected: dropped, the number is used up
    }
    EXPECT_EQ(m.MessageOrder, clientSocket::kLastOrder);
    EXPECT_EQ(s->MsgSendOrder(), 0);
}

// Asynchronous connects against addresses on the loopback interface.
class NetAsyncConnect : public ::testing::Test {
  protected:
    void TearDown() override { clientSocket::ConnectTimeOut = 0; }
    clientSocket::Ptr Start(const std::string& host, int port) {
        auto s = clientSocket::Create(host, port, clientSocket::kLoginServer);
        // A weak handle: the outcomes hold the socket, which must not hold them back.
        (void)s->ConnectFinish.Subscribe([o = std::weak_ptr(outcomes)](clientSocket::Ptr sock, bool ok) {
            if (auto live = o.lock()) live->Add(std::move(sock), ok);
        });
        s->SockAsyncConnect();
        return s;
    }
    std::shared_ptr<Outcomes> outcomes = std::make_shared<Outcomes>();
};

TEST_F(NetAsyncConnect, ConnectsByLiteralHostNameAndIpv6) {
    struct Case {
        std::string address;
        bool v6;
    };
    // The ending &&ipv6 selects IPv6 and is not part of what Address() returns.
    for (const Case& c : {Case{"127.0.0.1", false}, Case{"localhost", false}, Case{"::1&&ipv6", true}}) {
        LoopbackPeer peer(true, c.v6);
        if (!peer.ok()) {
            ADD_FAILURE() << "no loopback listener for " << c.address;
            continue;
        }
        // A new recorder for each case, or WaitCount(1) would be met by the previous case's
        // result.
        outcomes = std::make_shared<Outcomes>();
        auto s = Start(c.address, peer.port());
        ASSERT_TRUE(outcomes->WaitCount(1)) << c.address;
        EXPECT_TRUE(outcomes->Get()[0].second) << c.address;
        EXPECT_TRUE(s->Connected());
        EXPECT_EQ(s->Address(), c.v6 ? "::1" : c.address);
        s->DisConnect();
    }
}

TEST_F(NetAsyncConnect, RefusedReportsOnceFromTheCompletion) {
    // The refusal is expected well within 200 ms. The 400 ms sleep then runs past the limit, so a
    // time-out that also reported would raise the count to 2.
    clientSocket::ConnectTimeOut = 200;
    LoopbackPeer closedPort(false);
    auto s = Start("127.0.0.1", closedPort.port());
    ASSERT_TRUE(outcomes->WaitCount(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the time-out passes and stays silent
    const auto got = outcomes->Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].second);
    EXPECT_EQ(got[0].first, s);
}

TEST_F(NetAsyncConnect, AddressThatNeverAnswersTimesOutOnce) {
    // A listener with a full accept queue drops further handshakes, so a connect to it hangs.
    LoopbackPeer silent(true, false, 0);
    ASSERT_TRUE(silent.ok());
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        // Non-blocking, so that the loop does not hang on the very condition it creates.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(silent.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(fd);
    }
    clientSocket::ConnectTimeOut = 300;
    // Taken before the connect begins, so the measured wait cannot come out shorter than the 300
    // ms limit. The later 200 ms sleep gives a second report time to appear.
    const auto start = std::chrono::steady_clock::now();
    auto s = Start("127.0.0.1", silent.port());
    ASSERT_TRUE(outcomes->WaitCount(1));
    const auto waited = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto got = outcomes->Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].second);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_FALSE(s->Connected());
    for (int fd : fillers) ::close(fd);
}

}  // namespace
}  // namespace net
