#pragma once
// The connection manager: the one current server connection, the uid and token that every frame
// header carries, and the two operations every message encoder uses, InitMessageHead and
// SendMessage.
//
// All static. The current socket is replaced by the outcome of each asynchronous connect (on an
// I/O thread) and by each synchronous connect; it is read and written under a lock, and stored
// before the caller's result callback runs, so a main thread that has seen the outcome also sees
// the socket. Everything else (uid, token, counters, the synchronous connect settings) belongs to
// the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "net/client_socket.h"
#include "net/frame.h"

namespace net {

class MessageManage {
  public:
    // A connect outcome: the socket of the deciding attempt and whether it is connected.
    using ConnectHandler = std::function<void(clientSocket::Ptr socket, bool isConnect)>;

    // One asynchronous connect that walks a list of addresses, one attempt after the other, until
    // one connects or the list ends. Each attempt starts on the thread that decided the previous
    // one; exactly one outcome is reported. It keeps itself alive while an attempt is under way.
    class SecketAdds : public std::enable_shared_from_this<SecketAdds> {
      public:
        ConnectHandler ConnectResult;    // the manager's own handler
        ConnectHandler ConnectCallBack;  // the caller's; may be empty
        clientSocket::Ptr mSocket;
        std::vector<std::string> mAdds;
        int mPort = 0;
        int socketIndex = 0;

        // Stores the list and starts the attempt on its first address. An empty list reports a
        // failure for index at once, on the calling thread, without any attempt.
        void ConnectSecketAdds(std::vector<std::string> adds, int port, int index, ConnectHandler callResult,
                               ConnectHandler CallBack);
        // Starts the attempt on one address, count being its position in the list.
        void Connect(const std::string& adds, int port, int index, int count);

      private:
        void socket_ConnectFinish(const clientSocket::Ptr& socket, bool Connected);
        void Report(const clientSocket::Ptr& socket, bool connected);
        eng::SubscriptionId finishSubscription_ = 0;
    };

    // The current connection, or null.
    [[nodiscard]] static clientSocket::Ptr Socket();
    // A current socket that reports itself connected.
    [[nodiscard]] static bool IsConnected();

    // Starts a frame to send with the stored uid and token and a full-size body.
    static void InitMessageHead(MessageData& Msg, std::uint16_t cmd, std::uint16_t scmd);
    // Hands msg to the connected socket: 0. With nothing connected: -1, msg untouched. The 0 says
    // only that a connected socket took the frame.
    static int SendMessage(MessageData& msg);
    // Cuts at most one whole frame from the current socket and raises event_MessageArrivaled.
    static void pre_Decode();

    static void SetMessageUid(std::int32_t Uid) { messageUid_ = Uid; }
    static void SetMessageToken(std::int32_t Token) { messageToken_ = Token; }
    [[nodiscard]] static std::int32_t MessageUid() { return messageUid_; }
    [[nodiscard]] static std::int32_t MessageToken() { return messageToken_; }
    [[nodiscard]] static int SendMessageCount() { return sendMessageCount_; }
    [[nodiscard]] static int msgErrCount() { return msgErrCount_; }

    // Closes the current socket, which stays current (and not connected).
    static void CloseSocket();
    // CloseSocket, then forgets the socket, uid, token, send count and connect settings.
    // Subscriptions and msgErrCount stay.
    static void Clear();
    // " totalBytesWrite =N  totalBytesRead =M" of the current socket; empty without one.
    [[nodiscard]] static std::string GetSendAndRevSize();

    // Synchronous connects, on the calling thread; they block until the platform's connect returns.
    static void SetNewConnect(std::string IP, int port, int Index);
    // Connects to the address of SetNewConnect unless already connected; true when connected.
    static bool ConnectServer();
    // Tries the login list (LoginAddressOrder) one address after the other; true when one connected.
    static bool connectLoginServer(std::span<const std::string> LoginIP,
                                   std::span<const std::string> LoginIpBak, int LoginPort);

    // Asynchronous connects; they return at once and the outcome arrives on an I/O thread.
    static void AsyncConnectLoginServer(std::span<const std::string> LoginIP,
                                        std::span<const std::string> LoginIpBak, int LoginPort,
                                        int socketindex, ConnectHandler result);
    static void ConnectServerAsync(std::vector<std::string> adds, int port, int index,
                                   ConnectHandler connectResult, ConnectHandler callBack);

    // The login list: the primary addresses shuffled by n random swaps, then the backups in order.
    [[nodiscard]] static std::vector<std::string> LoginAddressOrder(std::span<const std::string> LoginIP,
                                                                    std::span<const std::string> LoginIpBak);

    // A connection was closed or lost; raised with 0 on the thread that closed it.
    static inline eng::Event<int> event_Socket_Close;
    // One whole frame was cut from the ring; main thread.
    static inline eng::Event<MessageData&> event_MessageArrivaled;

    // The manager's own handlers.
    static void Socket_ConnectFinish(const clientSocket::Ptr& socket, bool connected);
    static void Socket_SocketClose(const clientSocket::Ptr& socket);
    static void Socket_SocketError(const clientSocket::Ptr& socket, const std::string& Error);
    // A transport log line; nothing subscribes it and it does nothing.
    static void Socket_DataArrivaled2(const clientSocket::Ptr& /*socket*/, const std::string& /*log*/) {}

  private:
    static void SetSocket(clientSocket::Ptr socket);
    static void Subscribe(clientSocket& socket);

    static inline std::int32_t messageUid_ = 0;
    static inline std::int32_t messageToken_ = 0;
    static inline int sendMessageCount_ = 0;
    static inline int msgErrCount_ = 0;
    static inline std::string ip_;
    static inline int port_ = 0;
    static inline int socketKey_ = 0;
};

}  // namespace net
