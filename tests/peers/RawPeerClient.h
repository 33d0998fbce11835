#pragma once
// A client of the loopback peers over raw sockets, for what a library client would never send: bodies
// beyond the cap, chunked floods, half-sent heads and silent connections. Also a child process for the
// peer executables.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace PeersTest {

// A child process with its standard output and error on one pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    Child(const std::string& exe, const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Reads until the text matches or the stream ends.
    std::string ReadUntil(const std::regex& re) {
        std::string text;
        char buf[512];
        while (!std::regex_search(text, re)) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }
    // The port of a peer that printed "... 127.0.0.1:PORT ...", or -1.
    int ListeningPort() {
        const std::string banner = ReadUntil(std::regex("listening on (http://)?127\\.0\\.0\\.1:(\\d+)"));
        std::smatch m;
        if (!std::regex_search(banner, m, std::regex("127\\.0\\.0\\.1:(\\d+)"))) return -1;
        return std::stoi(m[1]);
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A figure of /proc/PID/status in KiB ("VmHWM", "VmRSS"), or -1.
inline long StatusKiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Lets this process open `wanted` descriptors if its hard limit allows; returns how many it may open.
inline std::size_t RaiseDescriptorLimit(std::size_t wanted) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min<rlim_t>(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

// A blocking loopback connection whose reads and writes give up after `seconds`; -1 when refused.
inline int Connect(int port, double seconds = 30) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{static_cast<time_t>(seconds), static_cast<suseconds_t>((seconds - static_cast<long>(seconds)) * 1e6)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct RawAnswer {
    int status = 0;  // 0: no answer
    std::string head, body;
    std::size_t bodyBytesSent = 0;  // of the request, before the answer came
};

inline RawAnswer ParseAnswer(const std::string& answer) {
    RawAnswer out;
    if (answer.rfind("HTTP/1.1 ", 0) == 0) out.status = std::atoi(answer.c_str() + 9);
    if (auto at = answer.find("\r\n\r\n"); at != std::string::npos) {
        out.head = answer.substr(0, at);
        out.body = answer.substr(at + 4);
    }
    return out;
}

// Reads until the peer closes or the read times out.
inline std::string ReadAll(int fd) {
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    return answer;
}

// Sends one request over a raw socket, the body streamed from a small buffer; answers the status line
// and the body of the answer.
inline RawAnswer SendRaw(int port, const std::string& head, std::size_t bodyBytes) {
    const int fd = Connect(port);
    if (fd < 0) return {};
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string chunk(64 * 1024, 'x');
    for (std::size_t sent = 0; sent < bodyBytes;) {
        const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), bodyBytes - sent), MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer and close early
        sent += static_cast<std::size_t>(n);
    }
    const std::string answer = ReadAll(fd);
    ::close(fd);
    return ParseAnswer(answer);
}

// Streams a chunked body of up to `maxBytes` in 64 KB chunks of `fill`, stopping as soon as an answer
// arrives; answers that answer and how much of the body went out before it.
inline RawAnswer SendChunked(int port, const std::string& path, std::size_t maxBytes, char fill = 'x') {
    const int fd = Connect(port);
    if (fd < 0) return {};
    const std::string head = "POST " + path +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string data(64 * 1024, fill);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    const std::string chunk = size + data + "\r\n";
    std::size_t sent = 0;
    for (; sent < maxBytes; sent += data.size()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) break;  // answered (or closed) early
        if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(chunk.size())) break;
    }
    if (sent >= maxBytes) ::send(fd, "0\r\n\r\n", 5, MSG_NOSIGNAL);
    RawAnswer out = ParseAnswer(ReadAll(fd));
    out.bodyBytesSent = sent;
    ::close(fd);
    return out;
}

inline std::string Post(const std::string& path, std::size_t length) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

// Connections that hold the peer without finishing a request: silent ones, or ones that sent only
// part of their head. Connects without waiting, so a peer that stops accepting does not stall the test.
class Flood {
public:
    Flood(int port, std::size_t count, const std::string& firstBytes) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (std::size_t i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0) break;
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fds_.push_back(fd);
        }
        if (firstBytes.empty()) return;
        // Each sends its bytes once connected.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<int> waiting = fds_;
        while (!waiting.empty() && std::chrono::steady_clock::now() < until) {
            std::vector<int> still;
            for (int fd : waiting) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 0) > 0 && (p.revents & POLLOUT)) ::send(fd, firstBytes.data(), firstBytes.size(), MSG_NOSIGNAL);
                else still.push_back(fd);
            }
            waiting.swap(still);
            if (!waiting.empty()) ::usleep(1000);
        }
    }
    ~Flood() {
        for (int fd : fds_) ::close(fd);
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;
    std::size_t Size() const { return fds_.size(); }

private:
    std::vector<int> fds_;
};

// One plain GET; answers the status (0: none) and how long it took.
inline std::pair<int, double> TimedGet(int port, const std::string& path, double maxSeconds = 30) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = Connect(port, maxSeconds);
    int status = 0;
    if (fd >= 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        status = ParseAnswer(ReadAll(fd)).status;
        ::close(fd);
    }
    return {status, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

}  // namespace PeersTest
