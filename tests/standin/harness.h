#pragma once
// A stand-in process for one test, and a raw-socket client that writes frames byte by byte from the
// wire layout. The client deliberately shares no code with the stand-in's codec.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace standin_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string Md5(const std::string& text) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), out, &n, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < n; ++i) hex += {kHex[out[i] >> 4], kHex[out[i] & 15]};
    return hex;
}

// Body building, little-endian, one byte at a time.
struct Body {
    Bytes b;
    Body& u8(std::uint32_t v) { return b.push_back(static_cast<std::uint8_t>(v)), *this; }
    Body& u16(std::uint32_t v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Body& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Body& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Body& slot(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
        return *this;
    }
    Body& text(const std::string& s) {
        for (char c : s) u8(static_cast<std::uint8_t>(c));
        return *this;
    }
};

// Reads a received body by offset.
struct View {
    const Bytes& b;
    std::size_t at = 0;
    std::uint8_t u8() { return b.at(at++); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | (u8() << 8)); }
    std::int32_t i32() {
        std::uint32_t v = u16();
        v |= static_cast<std::uint32_t>(u16()) << 16;
        return static_cast<std::int32_t>(v);
    }
    std::int64_t i64() {
        std::uint64_t lo = static_cast<std::uint32_t>(i32());
        std::uint64_t hi = static_cast<std::uint32_t>(i32());
        return static_cast<std::int64_t>(lo | (hi << 32));
    }
    std::string slot(std::size_t width) {
        std::string s(reinterpret_cast<const char*>(b.data() + at), width);
        at += width;
        return s.substr(0, s.find('\0'));
    }
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(b.data() + at), b.size() - at);
        at = b.size();
        return s;
    }
};

struct Received {
    std::uint16_t main = 0, sub = 0;
    Bytes body;
};

class RawClient {
  public:
    RawClient(const std::string& address, std::uint16_t port, std::uint8_t checkConstant)
        : check_(checkConstant) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    [[nodiscard]] bool Connected() const { return connected_; }
    void SetIdentity(std::int32_t uid, std::int32_t token) { uid_ = uid, token_ = token; }

    // Header: FF, 0, size, order, main, sub, uid, token, check, FF.
    void Send(std::uint16_t main, std::uint16_t sub, const Bytes& body,
              std::optional<std::uint8_t> check = {}) {
        const auto size = static_cast<std::uint32_t>(body.size());
        const std::uint32_t order = order_++;
        const std::uint32_t a = size | order | check_;
        const std::uint32_t b = sub | static_cast<std::uint32_t>(uid_);
        const auto sum = static_cast<std::uint8_t>(a & static_cast<std::uint32_t>(token_) & b);
        Body h;
        h.u8(0xFF)
            .u8(0)
            .u16(size)
            .u16(order)
            .u16(main)
            .u16(sub)
            .i32(uid_)
            .i32(token_)
            .u8(check.value_or(sum))
            .u8(0xFF);
        h.b.insert(h.b.end(), body.begin(), body.end());
        ::send(fd_, h.b.data(), h.b.size(), MSG_NOSIGNAL);
    }

    // The next frame, or nothing when the connection closed or nothing came within the time.
    std::optional<Received> Next(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        if (!Fill(20, wait)) return std::nullopt;
        if (buffer_[0] != 0xFF || buffer_[19] != 0xFF) return std::nullopt;
        const std::size_t size = buffer_[2] | (buffer_[3] << 8);
        if (!Fill(20 + size, wait)) return std::nullopt;
        Received r;
        r.main = static_cast<std::uint16_t>(buffer_[6] | (buffer_[7] << 8));
        r.sub = static_cast<std::uint16_t>(buffer_[8] | (buffer_[9] << 8));
        r.body.assign(buffer_.begin() + 20, buffer_.begin() + 20 + static_cast<std::ptrdiff_t>(size));
        buffer_.erase(buffer_.begin(), buffer_.begin() + 20 + static_cast<std::ptrdiff_t>(size));
        return r;
    }

    // The next frame with these ids, passing over others; nothing when it does not come.
    std::optional<Received> Await(std::uint16_t main, std::uint16_t sub,
                                  std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            auto r = Next(std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now()));
            if (!r) return std::nullopt;
            if (r->main == main && r->sub == sub) return r;
        }
        return std::nullopt;
    }

    // True once the peer has closed the connection (within the wait).
    bool Closed(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        while (Fill(buffer_.size() + 1, wait)) {
        }
        return eof_;
    }

  private:
    bool Fill(std::size_t n, std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (buffer_.size() < n) {
            if (eof_) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            std::uint8_t chunk[4096];
            const auto got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                eof_ = true;
                return false;
            }
            buffer_.insert(buffer_.end(), chunk, chunk + got);
        }
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    std::uint8_t check_;
    std::uint16_t order_ = 0;
    std::int32_t uid_ = 0, token_ = 0;
    Bytes buffer_;
};

// A plain HTTP/1.0 exchange; returns the status and the body.
inline std::pair<int, std::string> Http(const std::string& address, std::uint16_t port,
                                        const std::string& method, const std::string& path,
                                        const std::string& body = "",
                                        const std::string& type = "application/json") {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return {0, ""};
    }
    std::string req = method + " " + path + " HTTP/1.0\r\nHost: " + address +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nContent-Type: " + type +
                      "\r\n\r\n" + body;
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    std::string reply;
    char chunk[4096];
    for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
        reply.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    const auto sp = reply.find(' ');
    const auto split = reply.find("\r\n\r\n");
    if (sp == std::string::npos || split == std::string::npos) return {0, ""};
    return {std::stoi(reply.substr(sp + 1, 3)), reply.substr(split + 4)};
}

// The ports a stand-in serves on at its address: login, game, and web with the admin endpoints.
constexpr std::uint16_t kLoginPort = 4002, kGamePort = 4003, kHttpPort = 4080;
constexpr std::int32_t kGameId = 7;

// The body of a sign-in at the login server (1/1): the account, its password's salted form and the
// device it comes from, as the desktop client sends it.
inline Bytes LoginBody(const std::string& user, const std::string& form,
                       const std::string& device = "device-1", std::int32_t gameId = kGameId) {
    Body b;
    b.slot(user, 32).slot(form, 32).u16(0).slot("", 32).u8(2).i32(gameId).i32(1).u8(2).u8(0).u16(0).i32(0);
    b.slot(device, 50);
    EXPECT_EQ(b.b.size(), 165u);
    return b.b;
}

// Each test process serves on a loopback address of its own, so tests may run side by side;
// `offset` sets apart two programs whose process ids may coincide.
inline std::string UniqueAddress(unsigned offset = 0) {
    const unsigned pid = static_cast<unsigned>(::getpid()) + offset;
    return "127." + std::to_string(10 + (pid / 253 / 256) % 200) + "." + std::to_string((pid / 253) % 256) +
           "." + std::to_string(1 + pid % 253);
}

// The keys a stand-in wrote into the client's settings in its folder.
struct HouseKeys {
    std::string salt;
    std::uint8_t check = 0;
    std::uint32_t mask = 0;
};

// The login token as the game server's frame headers carry it: masked with the deployment's mask.
inline std::int32_t MaskedToken(std::int32_t token, std::uint32_t mask) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(token) ^ mask);
}

inline HouseKeys ReadHouseKeys(const fs::path& house) {
    const auto s = nlohmann::json::parse(ReadFile(house / "settings.json"));
    return {s.at("salt").get<std::string>(), s.at("check_constant").get<std::uint8_t>(),
            s.at("token_mask").get<std::uint32_t>()};
}

// The account a stand-in saved for the local device, with its password in the clear.
struct LocalAccount {
    std::string user, password;
};

inline LocalAccount ReadLocalAccount(const fs::path& house) {
    const auto a = nlohmann::json::parse(ReadFile(house / "account.json"));
    return {a.at("user").get<std::string>(), a.at("password").get<std::string>()};
}

// One stand-in process on a loopback address of its own, in a fresh folder.
class StandinProcess {
  public:
    StandinProcess(fs::path dir, std::string address, std::vector<std::string> extra = {})
        : dir_(std::move(dir)), address_(std::move(address)), extra_(std::move(extra)) {}
    ~StandinProcess() { Stop(); }

    // Starts the program and waits for its "ready" line; false when it exits or stays silent.
    bool Start() {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> args = {STANDIN_EXE, "--dir", dir_.string(), "--address", address_};
        args.insert(args.end(), extra_.begin(), extra_.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, STANDIN_EXE, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        std::string seen;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char chunk[256];
            const auto got = ::read(out[0], chunk, sizeof chunk);
            if (got <= 0) break;
            seen.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(out[0]);
        return seen.find("ready\n") != std::string::npos;
    }

    // Asks the stand-in to end, and ends it after five seconds if it has not, so that a stand-in
    // stuck on shutdown shows as its own failure rather than a hung test.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the stand-in did not end on SIGTERM";
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

  private:
    fs::path dir_;
    std::string address_;
    std::vector<std::string> extra_;
    pid_t pid_ = -1;
};

}  // namespace standin_test
