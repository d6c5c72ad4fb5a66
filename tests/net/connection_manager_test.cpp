/*
 * Checks the static connection layer that keeps one current socket: how it walks a list of
 * addresses, what it reports, and how messages pass through it. The tests connect to loopback
 * addresses, some with nothing listening, and read the result from a recorded outcome or from
 * MessageManage::Socket(). A failed address moves the attempt on to the next, and the asynchronous
 * callback hears only how the whole walk ended. Because this state outlives a test, the fixture
 * clears it before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "net/connection_manager.h"
#include "net/loopback_peer.h"
#include "net/message_logic.h"
#include "net/protocol_keys.h"

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LoopbackPeer;
using test::Outcomes;
using test::WaitFor;

class NetManager : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ProtocolKeys::Set("0123456789abcdefghijABCDEFGHIJ01", 0x11, 0));
        clientSocket::ConnectTimeOut = 1000;
        MessageManage::Clear();
    }
    void TearDown() override {
        MessageManage::Clear();
        ProtocolKeys::Reset();
    }
    // Connects the manager asynchronously to adds and waits for the one outcome.
    void ConnectAsync(std::vector<std::string> adds, int port, int index = clientSocket::kGameServer) {
        MessageManage::ConnectServerAsync(
            std::move(adds), port, index, &MessageManage::Socket_ConnectFinish,
            [o = outcomes](clientSocket::Ptr s, bool ok) { o->Add(std::move(s), ok); });
        ASSERT_TRUE(outcomes->WaitCount(1));
    }
    std::shared_ptr<Outcomes> outcomes = std::make_shared<Outcomes>();
};

TEST_F(NetManager, SendNeedsAConnectionAndCarriesUidAndToken) {
    MessageData m;
    MessageManage::InitMessageHead(m, 100, 1);
    // Each refused send adds one to the error count, which is back at 0 after the successful send
    // below.
    EXPECT_EQ(MessageManage::SendMessage(m), -1);
    EXPECT_EQ(MessageManage::SendMessage(m), -1);
    EXPECT_EQ(MessageManage::msgErrCount(), 2);

    LoopbackPeer peer;
    ConnectAsync({"127.0.0.1"}, peer.port());
    ASSERT_TRUE(MessageManage::IsConnected());
    ASSERT_TRUE(peer.Accept());
    MessageManage::SetMessageUid(0x00000102);
    MessageManage::SetMessageToken(0x00000300);
    // The head is filled again because InitMessageHead is what puts the uid and token into the
    // message. They travel low byte first at offsets 10 and 14: 0x102 as 2 1 0 0 and 0x300 as 0 3
    // 0 0.
    MessageManage::InitMessageHead(m, 100, 1);
    EXPECT_EQ(m.MessageValue.size(), 1024u);
    EXPECT_EQ(MessageManage::SendMessage(m), 0);
    EXPECT_EQ(MessageManage::msgErrCount(), 0);
    EXPECT_EQ(MessageManage::SendMessageCount(), 1);
    const Bytes got = peer.Receive(20);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(Bytes(got.begin() + 10, got.begin() + 18), (Bytes{2, 1, 0, 0, 0, 3, 0, 0}));
    EXPECT_FALSE(MessageManage::GetSendAndRevSize().empty());

    // Clear closes and drops the socket and also forgets the uid and token, so the next head
    // carries zeros.
    MessageManage::Clear();
    EXPECT_TRUE(peer.SeesClosed());
    EXPECT_FALSE(MessageManage::Socket());
    EXPECT_EQ(MessageManage::SendMessage(m), -1);
    MessageManage::InitMessageHead(m, 2, 1);
    EXPECT_EQ(m.MessageUid, 0);
    EXPECT_EQ(m.MessageToken, 0);
}

TEST_F(NetManager, LoginListShufflesPrimariesAndKeepsBackupsLast) {
    const std::vector<std::string> primaries{"a", "b", "c"}, backups{"x", "y"};
    bool reordered = false;
    // A single seed may happen to leave the primaries in place, so a changed order is asked for
    // only once over all twenty, while the other rules must hold for each.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        eng::Random::Seed(seed);
        const auto list = MessageManage::LoginAddressOrder(primaries, backups);
        ASSERT_EQ(list.size(), 5u);
        EXPECT_TRUE(std::is_permutation(list.begin(), list.begin() + 3, primaries.begin()));
        EXPECT_EQ(std::vector<std::string>(list.begin() + 3, list.end()), backups);
        reordered = reordered || !std::equal(primaries.begin(), primaries.end(), list.begin());
    }
    EXPECT_TRUE(reordered);
    const std::vector<std::string> one{"only"};
    EXPECT_EQ(MessageManage::LoginAddressOrder(one, {}), one);
    EXPECT_TRUE(MessageManage::LoginAddressOrder({}, {}).empty());
}

TEST_F(NetManager, DeadFirstAddressFallsThroughToTheSecond) {
    // The same port on two loopback addresses: nothing listens on the first.
    LoopbackPeer peer;
    ConnectAsync({"127.0.0.2", "127.0.0.1"}, peer.port());
    const auto got = outcomes->Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second);
    EXPECT_EQ(got[0].first, MessageManage::Socket());
    EXPECT_EQ(got[0].first->Address(), "127.0.0.1");
    // One attempt failed before this address, so Count is 1.
    EXPECT_EQ(got[0].first->Count.load(), 1);
    EXPECT_TRUE(peer.Accept());
}

TEST_F(NetManager, TheGameServersAddressesAreTriedInTheOrderReceived) {
    // Nothing listens on the first address: in the order received, every connect tries it first
    // and lands on the second; a shuffle would start on the second for some seeds.
    LoopbackPeer peer;
    // A fair shuffle of two addresses would keep the first in front for all eight seeds only once
    // in 2^8 = 256 cases.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        eng::Random::Seed(seed);
        // The flag keeps the last round's result; without this reset the wait below would end at
        // once.
        MessageLogic::gamesocketresult = 0;
        MessageLogic::AysncLoginGame({"127.0.0.2", "127.0.0.1"}, peer.port());
        ASSERT_TRUE(WaitFor([] { return MessageLogic::gamesocketresult.load() != 0; })) << seed;
        EXPECT_EQ(MessageLogic::gamesocketresult.load(), 1) << seed;
        const auto socket = MessageManage::Socket();
        ASSERT_TRUE(socket);
        EXPECT_EQ(socket->Address(), "127.0.0.1");
        EXPECT_EQ(socket->Count.load(), 1) << "seed " << seed << ": the first address was not tried first";
        EXPECT_EQ(socket->MyIndex(), clientSocket::kGameServer);
        ASSERT_TRUE(peer.Accept());
        MessageManage::Clear();
    }
    MessageLogic::gamesocketresult = 0;
}

TEST_F(NetManager, EveryAddressFailingReportsOnceWithTheLastSocket) {
    LoopbackPeer closedPort(false);
    ConnectAsync({"127.0.0.1", "127.0.0.2", "127.0.0.3"}, closedPort.port());
    // Gives a surplus report time to arrive before the outcomes are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto got = outcomes->Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].second);
    EXPECT_EQ(got[0].first->Address(), "127.0.0.3");
    EXPECT_EQ(got[0].first, MessageManage::Socket());
    EXPECT_FALSE(MessageManage::IsConnected());
}

TEST_F(NetManager, EmptyListFailsForTheRequestedConnection) {
    // With no address there is nothing to try, yet the callback still gets a non-null socket
    // marked with the requested index, so a receiver can tell which connection failed.
    ConnectAsync({}, 4002, clientSocket::kLoginServer);
    const auto got = outcomes->Get();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].second);
    EXPECT_EQ(got[0].first->MyIndex(), clientSocket::kLoginServer);
    EXPECT_FALSE(MessageManage::IsConnected());
}

TEST_F(NetManager, OneFramePerDecodeCall) {
    LoopbackPeer peer;
    ConnectAsync({"127.0.0.1"}, peer.port());
    ASSERT_TRUE(peer.Accept());
    // Declared before sub, whose handler refers to it, so that sub is destroyed first.
    std::vector<int> cmds;
    eng::Subscription sub(MessageManage::event_MessageArrivaled,
                          [&](MessageData& m) { cmds.push_back(m.MessageCmd); });
    const Bytes two{0xFF, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF,
                    0xFF, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    ASSERT_TRUE(peer.Send(two));
    // Both 20-byte frames must be in the ring, or the first decode could yield one frame merely
    // because the second had not arrived.
    ASSERT_TRUE(WaitFor([] { return MessageManage::Socket()->MessageBuff().GetUseDateNum() == 40; }));
    MessageManage::pre_Decode();
    EXPECT_EQ(cmds, (std::vector<int>{2}));
    MessageManage::pre_Decode();
    // This third call meets an empty ring and raises nothing.
    MessageManage::pre_Decode();
    EXPECT_EQ(cmds, (std::vector<int>{2, 3}));
}

TEST_F(NetManager, SynchronousLoginConnectSkipsADeadAddress) {
    LoopbackPeer peer;
    int closes = 0;
    // A close of another type adds 100, so one comparison checks both the number of closes and
    // their type.
    eng::Subscription sub(MessageManage::event_Socket_Close,
                          [&](int type) { closes += type == 0 ? 1 : 100; });
    const std::vector<std::string> primaries{"127.0.0.1"}, backups{"127.0.0.2"};
    LoopbackPeer closedPort(false);
    EXPECT_FALSE(MessageManage::connectLoginServer(primaries, backups, closedPort.port()));
    EXPECT_EQ(MessageManage::Socket()->Address(), "127.0.0.2");  // the backup was tried last
    MessageManage::Clear();
    // Closes raised by the failed attempts or by Clear must not count below.
    closes = 0;
    // Passed as backups because those keep their order. As primaries the two could be shuffled,
    // and the live address might come first with no dead one to skip.
    const std::vector<std::string> live{"127.0.0.2", "127.0.0.1"};
    EXPECT_TRUE(MessageManage::connectLoginServer({}, live, peer.port()));
    auto first = MessageManage::Socket();
    EXPECT_EQ(first->Address(), "127.0.0.1");
    EXPECT_EQ(first->MyIndex(), clientSocket::kLoginServer);
    EXPECT_TRUE(MessageManage::ConnectServer());  // already connected: no new socket
    EXPECT_EQ(MessageManage::Socket(), first);
    MessageManage::CloseSocket();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(MessageManage::Socket(), first);  // a closed socket stays current
    EXPECT_FALSE(MessageManage::IsConnected());
}

}  // namespace
}  // namespace net
