#include "net/connection_manager.h"

#include <exception>
#include <mutex>
#include <numeric>

#include "engine/core/clock.h"

namespace net {

namespace {

// The current socket and the lock that publishes it across threads.
std::mutex& SocketLock() {
    static std::mutex m;
    return m;
}
clientSocket::Ptr& CurrentSocket() {
    static clientSocket::Ptr socket;
    return socket;
}

// Each swap of the login list draws two positions from this range.
constexpr int kShuffleRange = 100;

}  // namespace

clientSocket::Ptr MessageManage::Socket() {
    std::lock_guard guard(SocketLock());
    return CurrentSocket();
}

void MessageManage::SetSocket(clientSocket::Ptr socket) {
    clientSocket::Ptr previous;
    {
        std::lock_guard guard(SocketLock());
        previous = std::exchange(CurrentSocket(), std::move(socket));
    }
    // previous is released here, outside the lock.
}

bool MessageManage::IsConnected() {
    auto s = Socket();
    return s && s->Connected();
}

void MessageManage::InitMessageHead(MessageData& Msg, std::uint16_t cmd, std::uint16_t scmd) {
    Msg.InitMessageHead(cmd, scmd, MessageData::kMaxBodySize, messageUid_, messageToken_);
}

int MessageManage::SendMessage(MessageData& msg) {
    auto s = Socket();
    if (!s || !s->Connected()) {
        ++msgErrCount_;
        return -1;
    }
    msgErrCount_ = 0;
    (void)s->SendMessage(msg);
    ++sendMessageCount_;
    return 0;
}

void MessageManage::pre_Decode() {
    auto s = Socket();
    if (!s) return;
    auto msg = s->pre_Decode();
    if (msg && Socket()) event_MessageArrivaled.Raise(*msg);
}

void MessageManage::CloseSocket() {
    if (auto s = Socket()) s->DisConnect();
}

void MessageManage::Clear() {
    CloseSocket();
    SetSocket(nullptr);
    messageUid_ = 0;
    messageToken_ = 0;
    sendMessageCount_ = 0;
    ip_.clear();
    port_ = 0;
    socketKey_ = 0;
}

std::string MessageManage::GetSendAndRevSize() {
    auto s = Socket();
    if (!s) return {};
    return " totalBytesWrite =" + std::to_string(s->totalBytesWrite()) +
           "  totalBytesRead =" + std::to_string(s->totalBytesRead());
}

void MessageManage::Subscribe(clientSocket& socket) {
    (void)socket.SocketClose.Subscribe(&Socket_SocketClose);
    (void)socket.SocketError.Subscribe(&Socket_SocketError);
}

void MessageManage::Socket_ConnectFinish(const clientSocket::Ptr& socket, bool /*connected*/) {
    SetSocket(socket);
}

void MessageManage::Socket_SocketClose(const clientSocket::Ptr& /*socket*/) {
    event_Socket_Close.Raise(0);
}

void MessageManage::Socket_SocketError(const clientSocket::Ptr& /*socket*/, const std::string& /*Error*/) {
    // Transport error texts are informative only; the outcome reaches callers through the
    // connect result and the connection poll.
}

// ---- synchronous connects ----

void MessageManage::SetNewConnect(std::string IP, int port, int Index) {
    ip_ = std::move(IP);
    port_ = port;
    socketKey_ = Index;
}

bool MessageManage::ConnectServer() {
    if (!IsConnected()) SetSocket(clientSocket::Create(ip_, port_, socketKey_));
    auto s = Socket();
    if (s->Connected()) return true;
    Subscribe(*s);
    s->SockConnect();
    return IsConnected();
}

bool MessageManage::connectLoginServer(std::span<const std::string> LoginIP,
                                       std::span<const std::string> LoginIpBak, int LoginPort) {
    for (const std::string& address : LoginAddressOrder(LoginIP, LoginIpBak)) {
        if (IsConnected()) break;
        SetNewConnect(address, LoginPort, clientSocket::kLoginServer);
        try {
            (void)ConnectServer();
        } catch (const std::exception&) {
            // One address failing in an unexpected way must not stop the others from being tried.
        }
    }
    return IsConnected();
}

std::vector<std::string> MessageManage::LoginAddressOrder(std::span<const std::string> LoginIP,
                                                          std::span<const std::string> LoginIpBak) {
    const int n = static_cast<int>(LoginIP.size());
    std::vector<int> order(LoginIP.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < n; ++i) {
        const int a = eng::Random::Range(0, kShuffleRange);
        const int b = eng::Random::Range(0, kShuffleRange);
        std::swap(order[a % n], order[b % n]);
    }
    std::vector<std::string> list;
    list.reserve(LoginIP.size() + LoginIpBak.size());
    for (int i : order) list.push_back(LoginIP[i]);
    list.insert(list.end(), LoginIpBak.begin(), LoginIpBak.end());
    return list;
}

// ---- asynchronous connects ----

void MessageManage::AsyncConnectLoginServer(std::span<const std::string> LoginIP,
                                            std::span<const std::string> LoginIpBak, int LoginPort,
                                            int socketindex, ConnectHandler result) {
    ConnectServerAsync(LoginAddressOrder(LoginIP, LoginIpBak), LoginPort, socketindex, &Socket_ConnectFinish,
                       std::move(result));
}

void MessageManage::ConnectServerAsync(std::vector<std::string> adds, int port, int index,
                                       ConnectHandler connectResult, ConnectHandler callBack) {
    auto walker = std::make_shared<SecketAdds>();
    walker->ConnectSecketAdds(std::move(adds), port, index, std::move(connectResult), std::move(callBack));
}

void MessageManage::SecketAdds::ConnectSecketAdds(std::vector<std::string> adds, int port, int index,
                                                  ConnectHandler callResult, ConnectHandler CallBack) {
    mAdds = std::move(adds);
    mPort = port;
    socketIndex = index;
    ConnectResult = std::move(callResult);
    ConnectCallBack = std::move(CallBack);
    if (mAdds.empty()) {
        // Nothing to try: a failure for the requested connection, on a socket that names it.
        Report(clientSocket::Create("", port, index, clientSocket::kMinRingSize), false);
        return;
    }
    Connect(mAdds[0], mPort, socketIndex, 0);
}

void MessageManage::SecketAdds::Connect(const std::string& adds, int port, int index, int count) {
    mSocket = clientSocket::Create(adds, port, index);
    mSocket->Count = count;
    // The socket holds this walker through its handler until the attempt has reported.
    finishSubscription_ = mSocket->ConnectFinish.Subscribe(
        [self = shared_from_this()](clientSocket::Ptr socket, bool connected) {
            self->socket_ConnectFinish(socket, connected);
        });
    MessageManage::Subscribe(*mSocket);
    mSocket->SockAsyncConnect();
}

void MessageManage::SecketAdds::socket_ConnectFinish(const clientSocket::Ptr& socket, bool Connected) {
    socket->ConnectFinish.Unsubscribe(finishSubscription_);  // ends the socket's hold on this walker
    if (!Connected && socket->Count.load() < static_cast<int>(mAdds.size()) - 1) {
        const int next = socket->Count.load() + 1;
        Connect(mAdds[static_cast<std::size_t>(next)], mPort, socketIndex, next);
        return;
    }
    Report(socket, Connected);
}

void MessageManage::SecketAdds::Report(const clientSocket::Ptr& socket, bool connected) {
    if (ConnectResult) ConnectResult(socket, connected);
    if (ConnectCallBack) ConnectCallBack(socket, connected);
    mSocket.reset();
}

}  // namespace net
