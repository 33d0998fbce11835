#include "peers/support/PeerBounds.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Peers {

namespace {

using Clock = std::chrono::steady_clock;

// Deep enough to hold a burst of thousands of connections while they are taken in turn (the kernel
// caps it at its own limit): a connection dropped from a full queue is retried only a second later.
constexpr int ListenQueue = 4096;

struct Connection {
    socket_t fd = -1;
    Clock::time_point waitingSince;  // when it began waiting for its current request
    bool busy = false;               // its request head is in: it is being served
    bool evicted = false;
    bool closeAfterAnswer = false;
};

// The connection the calling thread serves, for a handler that must end it after its answer.
thread_local Connection* t_connection = nullptr;

// Waits for `events` on the socket until `deadline`; false on time-out, error or hang-up without data.
bool WaitFor(socket_t fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (n < 0 && errno != EINTR) return false;
    }
}

std::string AddressText(const sockaddr_storage& addr, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    return text;
}

// The library's stream over one connection, buffered, every wait bounded: the head by its deadline and
// byte cap, each body read by the read time-out and the request's deadline.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {}

    // Starts a request: waits for its first byte until the head deadline.
    bool BeginRequest() {
        const auto now = Clock::now();
        headDeadline_ = now + limits_.headTimeout;
        requestDeadline_ = now + limits_.requestTimeout;
        headDone_ = false;
        headBytes_ = 0;
        return pos_ < end_ || WaitFor(fd_, POLLIN, headDeadline_);
    }
    void HeadDone() { headDone_ = true; }
    bool HeadComplete() const { return headDone_; }

    bool is_readable() const override { return pos_ < end_ || WaitFor(fd_, POLLIN, ReadDeadline()); }
    bool is_writable() const override { return WaitFor(fd_, POLLOUT, Clock::now() + limits_.writeTimeout); }

    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == end_) {
            if (!headDone_ && headBytes_ >= limits_.maxHeadBytes) return -1;
            if (!WaitFor(fd_, POLLIN, ReadDeadline())) return -1;
            ssize_t n;
            do n = ::recv(fd_, buffer_, sizeof buffer_, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0) return n < 0 ? -1 : 0;
            pos_ = 0;
            end_ = static_cast<std::size_t>(n);
        }
        const std::size_t n = std::min(size, end_ - pos_);
        std::memcpy(ptr, buffer_ + pos_, n);
        pos_ += n;
        if (!headDone_) headBytes_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n < 0 ? -1 : n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        port = 0;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip = AddressText(addr, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        port = 0;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) ip = AddressText(addr, port);
    }
    socket_t socket() const override { return fd_; }

private:
    Clock::time_point ReadDeadline() const {
        return headDone_ ? std::min(Clock::now() + limits_.readTimeout, requestDeadline_) : headDeadline_;
    }

    socket_t fd_;
    const ConnectionLimits& limits_;
    char buffer_[16 * 1024];
    std::size_t pos_ = 0, end_ = 0;
    Clock::time_point headDeadline_, requestDeadline_;
    bool headDone_ = false;
    std::size_t headBytes_ = 0;
};

}  // namespace

struct BoundedServer::Connections {
    ConnectionLimits limits;
    mutable std::mutex mutex;
    std::map<std::uint64_t, Connection> open;
    std::map<std::uint64_t, std::thread> threads;
    std::vector<std::uint64_t> finished;  // threads that ended, still to be joined
    std::uint64_t nextId = 0;
    bool stopping = false;
    std::string refusal;

    // Joins the threads that ended (called without the lock).
    void Reap() {
        std::vector<std::thread> done;
        {
            std::lock_guard lock(mutex);
            for (auto id : finished) {
                auto it = threads.find(id);
                if (it == threads.end()) continue;
                done.push_back(std::move(it->second));
                threads.erase(it);
            }
            finished.clear();
        }
        for (auto& t : done) t.join();
    }

    // Ends every connection: the waiting ones at once, the served ones after their answer.
    void Shutdown() {
        std::map<std::uint64_t, std::thread> all;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            for (auto& [id, c] : open) ::shutdown(c.fd, c.busy ? SHUT_RD : SHUT_RDWR);
            all.swap(threads);
            finished.clear();
        }
        for (auto& [id, t] : all) t.join();
    }
};

namespace {
// The accept loop hands each connection over at once; BoundedServer gives it its own thread.
class HandOver final : public httplib::TaskQueue {
public:
    explicit HandOver(std::function<void()> onShutdown) : onShutdown_(std::move(onShutdown)) {}
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override { onShutdown_(); }

private:
    std::function<void()> onShutdown_;
};
}  // namespace

BoundedServer::BoundedServer(ConnectionLimits limits) : connections_(std::make_shared<Connections>()) {
    connections_->limits = limits;
    new_task_queue = [connections = connections_] {
        {
            std::lock_guard lock(connections->mutex);
            connections->stopping = false;
        }
        return new HandOver([connections] { connections->Shutdown(); });
    };
    const auto seconds = [](std::chrono::milliseconds ms) { return static_cast<time_t>((ms.count() + 999) / 1000); };
    // The library's own timeouts apply to nothing it reads here; they only name the figures in its headers.
    set_keep_alive_timeout(seconds(limits.headTimeout));
    set_read_timeout(seconds(limits.readTimeout));
    set_write_timeout(seconds(limits.writeTimeout));
    // An answer goes out as its head and then its body: with Nagle's algorithm the body waits for the
    // head's acknowledgement, which the client delays by up to 40 ms.
    set_tcp_nodelay(true);
    SetRefusal("", "text/plain");
}

BoundedServer::~BoundedServer() { connections_->Shutdown(); }

int BoundedServer::BindToAnyPort(const std::string& host) {
    const int port = bind_to_any_port(host);
    if (port > 0) ::listen(svr_sock_, ListenQueue);
    return port;
}

bool BoundedServer::BindToPort(const std::string& host, int port) {
    if (!bind_to_port(host, port)) return false;
    ::listen(svr_sock_, ListenQueue);
    return true;
}

void BoundedServer::SetRefusal(std::string body, std::string contentType) {
    std::lock_guard lock(connections_->mutex);
    connections_->refusal = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: " + contentType +
                            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::size_t BoundedServer::OpenConnections() const {
    std::lock_guard lock(connections_->mutex);
    return connections_->open.size();
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    // The library accepts without close-on-exec: a program this process starts would hold the
    // connection open after it is closed here, and its client would wait on it for nothing.
    ::fcntl(sock, F_SETFD, ::fcntl(sock, F_GETFD) | FD_CLOEXEC);
    auto& c = *connections_;
    c.Reap();
    std::lock_guard lock(c.mutex);
    const std::size_t cap = std::max<std::size_t>(c.limits.maxConnections, 1);
    std::size_t live = 0;
    Connection* oldest = nullptr;
    for (auto& [id, conn] : c.open) {
        if (conn.evicted) continue;
        ++live;
        if (!conn.busy && (!oldest || conn.waitingSince < oldest->waitingSince)) oldest = &conn;
    }
    // Evicted connections still end on their threads; twice the cap bounds those threads too.
    if (c.stopping || (live >= cap && !oldest) || c.open.size() >= 2 * cap) {
        ::send(sock, c.refusal.data(), c.refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(sock, SHUT_WR);
        ::close(sock);
        return false;
    }
    if (live >= cap) {
        oldest->evicted = true;
        ::shutdown(oldest->fd, SHUT_RDWR);
    }
    const std::uint64_t id = c.nextId++;
    Connection* conn = &(c.open[id] = Connection{sock, Clock::now()});  // map nodes stay put while others come and go
    c.threads.emplace(id, std::thread([this, id, sock, conn] {
        t_connection = conn;
        Serve(id, sock);
    }));
    return true;
}

void BoundedServer::Serve(std::uint64_t id, socket_t sock) {
    auto& c = *connections_;
    Connection* self = t_connection;
    ConnectionStream stream(sock, c.limits);
    while (stream.BeginRequest()) {
        bool closed = false;
        const bool answered = process_request(stream, false, closed, [&](httplib::Request&) {
            stream.HeadDone();
            std::lock_guard lock(c.mutex);
            self->busy = true;
        });
        // A head that never completed (malformed, too long, too slow) leaves the stream out of step.
        if (!answered || closed || !stream.HeadComplete() || self->closeAfterAnswer) break;
        std::lock_guard lock(c.mutex);
        if (c.stopping || self->evicted) break;
        self->busy = false;
        self->waitingSince = Clock::now();
    }
    t_connection = nullptr;
    if (self->closeAfterAnswer) {
        // The client may still be sending the body it was refused: closing with its bytes unread would
        // reset the connection and could lose the answer, so they are read and dropped for a moment.
        ::shutdown(sock, SHUT_WR);
        const auto until = Clock::now() + std::chrono::seconds(1);
        char sink[16 * 1024];
        while (WaitFor(sock, POLLIN, until) && ::recv(sock, sink, sizeof sink, 0) > 0) {
        }
    }
    {
        std::lock_guard lock(c.mutex);
        c.open.erase(id);
        if (c.threads.count(id)) c.finished.push_back(id);
    }
    ::close(sock);
}

httplib::Server::HandlerWithContentReader ReadBounded(httplib::Server::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        httplib::Request filled = req;
        std::size_t total = 0;
        bool tooLarge = false;
        const auto take = [&](std::string& into, const char* data, std::size_t length) {
            if (total + length > MaxRequestBodyBytes) {
                tooLarge = true;
                return false;
            }
            total += length;
            into.append(data, length);
            return true;
        };
        bool read = false;
        if (req.is_multipart_form_data()) {
            std::vector<httplib::MultipartFormData> parts;
            read = reader(
                [&](const httplib::MultipartFormData& part) {
                    parts.push_back(part);
                    return true;
                },
                [&](const char* data, std::size_t length) { return !parts.empty() && take(parts.back().content, data, length); });
            for (auto& part : parts) filled.files.emplace(part.name, std::move(part));
        } else {
            read = reader([&](const char* data, std::size_t length) { return take(filled.body, data, length); });
        }
        if (!read || tooLarge) {
            // The rest of the body is still on its way: the connection cannot carry another request.
            if (t_connection) t_connection->closeAfterAnswer = true;
            res.set_header("Connection", "close");
            if (tooLarge) res.status = 413;
            else if (res.status != 413) res.status = 400;
            return;
        }
        handler(filled, res);
    };
}

void BoundServer(BoundedServer& server, std::function<std::string(int, const std::string&)> errorBody) {
    server.set_payload_max_length(MaxRequestBodyBytes);
    server.SetRefusal(errorBody(503, "Too many connections"), "application/json");
    const httplib::Server::HandlerWithResponse onError = [errorBody = std::move(errorBody)](const httplib::Request&,
                                                                                         httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string message;
        switch (res.status) {
            case 400: message = "Bad request"; break;
            case 404: message = "No such route"; break;
            case 405: message = "Method not allowed"; break;
            case 413: message = "The request body is larger than " + std::to_string(MaxRequestBodyBytes) + " bytes"; break;
            default: message = "HTTP " + std::to_string(res.status); break;
        }
        res.set_content(errorBody(res.status, message), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(onError);
}

}  // namespace Peers
