#pragma once
// Plain loopback sockets for talking to a transport in ways our own code never would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace OnlineTest {

class RawSocket {
public:
    explicit RawSocket(int fd = -1) : fd_(fd) {}
    ~RawSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        return a;
    }
    bool Connect(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        auto a = Loopback(port);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Listens on a free port and returns it.
    int Listen() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        auto a = Loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    // Accepts one connection, waiting at most `ms`.
    int Accept(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return -1;
        return ::accept(fd_, nullptr, nullptr);
    }
    bool Write(const std::vector<std::uint8_t>& bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // True when the peer closed the connection within `ms` (whatever it sent first is read away).
    bool ClosedByPeer(int ms) {
        for (int waited = 0; waited < ms; waited += 10) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                std::uint8_t buf[4096];
                const auto n = ::recv(fd_, buf, sizeof buf, 0);
                if (n <= 0) return true;
            }
        }
        return false;
    }
    // Reads exactly n bytes, waiting at most `ms` in all; fewer when the time runs out.
    std::vector<std::uint8_t> Read(std::size_t n, int ms) {
        std::vector<std::uint8_t> out;
        for (int waited = 0; out.size() < n && waited < ms; waited += 10) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            std::uint8_t buf[256];
            const auto got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
            if (got <= 0) break;
            out.insert(out.end(), buf, buf + got);
        }
        return out;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace OnlineTest
