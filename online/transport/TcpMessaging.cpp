/*
 * Exchanges whole messages over TCP as frames of a four-byte length and a body. Each Connection
 * has a receive thread, which connects if need be, reads and finally cleans up, and a send thread,
 * which empties a bounded queue. Client and Server report what happened through an EventQueue,
 * which the owner empties with Tick, so handlers run on the owner's thread. For a connection the
 * order is Connected, its data, then Disconnected; an attempt that fails gives Disconnected alone.
 * Closing is a request: the threads notice a flag, and destroying the connection waits for them.
 */
#include "online/transport/TcpMessaging.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace NetworkScopes::Tcp {

namespace {
constexpr int PollSliceMs = 50;  // how often a blocked thread looks at its stop flag

using Clock = std::chrono::steady_clock;

std::string PeerAddress(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
    } else if (addr.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
    }
    return text;
}

bool SetBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}
}  // namespace

// ---- framing ----

bool FrameDecoder::Feed(std::span<const std::uint8_t> bytes, const std::function<void(std::span<const std::uint8_t>)>& onMessage) {
    // Bytes may be split anywhere: headerFill_, expected_ and body_ carry a half-read message over
    // to the next call. After a failure nothing more is read, since the start of the next frame is
    // unknown.
    std::size_t i = 0;
    while (!failed_ && i < bytes.size()) {
        if (headerFill_ < 4) {
            header_[headerFill_++] = bytes[i++];
            if (headerFill_ < 4) continue;
            // Big-endian: the header 00 00 01 02 announces 256 + 2 = 258 bytes.
            expected_ = (std::size_t{header_[0]} << 24) | (std::size_t{header_[1]} << 16) | (std::size_t{header_[2]} << 8) | header_[3];
            // The length comes from the peer, so it is bounded before the reserve below; 0 is
            // refused too, matching Send, which takes no empty payload.
            if (expected_ < 1 || expected_ > max_) {
                failed_ = true;
                break;
            }
            body_.clear();
            body_.reserve(expected_);
            continue;
        }
        const std::size_t take = std::min(expected_ - body_.size(), bytes.size() - i);
        body_.insert(body_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i), bytes.begin() + static_cast<std::ptrdiff_t>(i + take));
        i += take;
        if (body_.size() == expected_) {
            // The span points into body_, which the next frame overwrites, so the callback must
            // copy what it keeps.
            onMessage(body_);
            headerFill_ = 0;
        }
    }
    return !failed_;
}

std::vector<std::uint8_t> EncodeFrame(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 4);
    // A payload of 300 bytes gets the header 00 00 01 2C.
    const auto n = static_cast<std::uint32_t>(payload.size());
    frame.push_back(static_cast<std::uint8_t>(n >> 24));
    frame.push_back(static_cast<std::uint8_t>(n >> 16));
    frame.push_back(static_cast<std::uint8_t>(n >> 8));
    frame.push_back(static_cast<std::uint8_t>(n));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// ---- event queue ----

void EventQueue::Push(Event e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
}

bool EventQueue::PushData(std::int32_t id, std::vector<std::uint8_t> data, std::size_t limit) {
    std::lock_guard lock(mutex_);
    // Counts the messages still queued for this id. Only data is limited; Connected and
    // Disconnected go through Push, which has no limit.
    auto& pending = pendingData_[id];
    if (pending >= limit) return false;
    ++pending;
    events_.push_back({EventType::Data, id, std::move(data)});
    return true;
}

std::vector<Event> EventQueue::PopUpTo(std::size_t max) {
    std::lock_guard lock(mutex_);
    std::vector<Event> out;
    const std::size_t n = std::min(max, events_.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& e = events_.front();
        if (e.type == EventType::Data) {
            // Room is given back when a message is popped, not when its handler has run.
            auto it = pendingData_.find(e.connectionId);
            if (it != pendingData_.end() && it->second > 0) --it->second;
        } else if (e.type == EventType::Disconnected) {
            // Disconnected is the last event a connection pushes, so its count is no longer
            // needed.
            pendingData_.erase(e.connectionId);
        }
        out.push_back(std::move(e));
        events_.pop_front();
    }
    return out;
}

std::size_t EventQueue::Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

std::size_t DeliverEvents(EventQueue& queue, std::size_t max, const Handlers& handlers) {
    // The batch leaves the queue before the first handler runs, so handlers run without the
    // queue's lock and receive threads can go on pushing.
    auto events = queue.PopUpTo(max);
    for (auto& e : events) {
        switch (e.type) {
            case EventType::Connected: if (handlers.onConnected) handlers.onConnected(e.connectionId); break;
            case EventType::Data: if (handlers.onData) handlers.onData(e.connectionId, e.data); break;
            case EventType::Disconnected: if (handlers.onDisconnected) handlers.onDisconnected(e.connectionId); break;
        }
    }
    return events.size();
}

// ---- connection ----

Connection::Connection(std::int32_t id, Settings settings, EventQueue& queue) : id_(id), settings_(settings), queue_(queue) {}

Connection::~Connection() {
    // Order matters: Close raises the flag, Join waits for the receive thread, which itself joins
    // the send thread, and only then is the descriptor closed, so no thread can touch a number the
    // system has given to another socket. Frames still queued are normally flushed first, so this
    // can block.
    Close();
    Join();
    if (fd_ >= 0) ::close(fd_);
}

void Connection::StartClient(std::string host, std::int32_t port) {
    receiveThread_ = std::thread([this, host = std::move(host), port] { RunClient(host, port); });
}

void Connection::StartAccepted(int fd, std::string address) {
    fd_ = fd;
    address_ = std::move(address);
    receiveThread_ = std::thread([this] { RunAccepted(); });
}

void Connection::RunClient(std::string host, std::int32_t port) {
    address_ = host;
    if (!ConnectSocket(host, port)) {
        Finish(false);
        return;
    }
    ConfigureSocket();
    connected_ = true;
    // Pushed before reading starts, so no data event can overtake it.
    queue_.Push({EventType::Connected, id_, {}});
    sendThread_ = std::thread([this] { SendLoop(); });
    ReceiveLoop();
    Finish(true);
}

void Connection::RunAccepted() {
    ConfigureSocket();
    connected_ = true;
    queue_.Push({EventType::Connected, id_, {}});
    sendThread_ = std::thread([this] { SendLoop(); });
    ReceiveLoop();
    Finish(true);
}

bool Connection::ConnectSocket(const std::string& host, std::int32_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (port < 0 || port > 65535 || getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return false;
    // One deadline serves all the addresses; name resolution has already finished and is not
    // counted.
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
    for (addrinfo* ai = list; ai && !closing_; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        // Non-blocking during the attempt, so that a close request is noticed within a poll slice.
        SetBlocking(fd, false);
        bool ok = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
        if (!ok && errno == EINPROGRESS) {
            while (!closing_ && Clock::now() < deadline) {
                pollfd p{fd, POLLOUT, 0};
                const int r = ::poll(&p, 1, PollSliceMs);
                if (r < 0 && errno == EINTR) continue;
                if (r != 0) {
                    // The socket also turns writable when the attempt fails; SO_ERROR tells the
                    // two apart.
                    int err = 0;
                    socklen_t len = sizeof err;
                    ok = r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                    break;
                }
            }
        }
        if (ok && !closing_) {
            // Blocking again, because the send time-out set in ConfigureSocket acts on blocking
            // sends.
            SetBlocking(fd, true);
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    freeaddrinfo(list);
    return fd_ >= 0;
}

void Connection::ConfigureSocket() {
    const int one = settings_.noDelay ? 1 : 0;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval tv{settings_.sendTimeoutMs / 1000, (settings_.sendTimeoutMs % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void Connection::ReceiveLoop() {
    FrameDecoder decoder(settings_.maxMessageSize);
    std::vector<std::uint8_t> buffer(16384);
    auto lastReceived = Clock::now();
    const auto idleLimit = std::chrono::milliseconds(settings_.receiveTimeoutMs);
    // Feed cannot be stopped from its callback, so this flag drops every message after the first
    // refused one; the connection then ends instead of leaving a gap.
    bool overflow = false;
    while (!closing_) {
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, PollSliceMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (r == 0) {
            // Checked only when a poll slice passes without data, so a limit of 20000 ms ends the
            // connection up to about 50 ms late; 0 turns it off. Any bytes count as life, even
            // part of a message.
            if (settings_.receiveTimeoutMs > 0 && Clock::now() - lastReceived > idleLimit) break;
            continue;
        }
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        lastReceived = Clock::now();
        const bool ok = decoder.Feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)), [&](std::span<const std::uint8_t> m) {
            if (!overflow && !queue_.PushData(id_, {m.begin(), m.end()}, settings_.receiveQueueLimit)) overflow = true;
        });
        if (!ok || overflow) break;
    }
}

void Connection::SendLoop() {
    for (;;) {
        std::vector<std::uint8_t> frame;
        {
            std::unique_lock lock(sendMutex_);
            sendReady_.wait(lock, [&] { return closing_ || !sendQueue_.empty(); });
            if (sendQueue_.empty()) break;  // closing with nothing left to flush
            frame = std::move(sendQueue_.front());
            sendQueue_.pop_front();
        }
        // The lock is released by now, so callers of Send do not wait for the socket. One send may
        // take only part of the frame.
        std::size_t sent = 0;
        while (sent < frame.size()) {
            const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {  // error, or the send time-out passed
                // Part of the frame may already be out, so the stream cannot be resumed. The
                // shutdown also wakes the receive thread's poll.
                closing_ = true;
                ::shutdown(fd_, SHUT_RDWR);
                std::lock_guard lock(sendMutex_);
                sendQueue_.clear();
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
    }
}

void Connection::Finish(bool wasConnected) {
    {
        // Under the send lock, so the send thread cannot miss the wake-up between its check and its
        // wait (the join below would then wait for ever).
        std::lock_guard lock(sendMutex_);
        closing_ = true;
    }
    sendReady_.notify_all();
    if (sendThread_.joinable()) sendThread_.join();  // flushes what was queued before the close
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    connected_ = false;
    (void)wasConnected;
    // Set before the event is pushed: a handler that reacts to Disconnected by calling
    // Client::Connect would otherwise find the old connection unfinished and be ignored.
    finished_ = true;
    queue_.Push({EventType::Disconnected, id_, {}});
}

bool Connection::Send(std::span<const std::uint8_t> payload) {
    if (payload.empty() || payload.size() > settings_.maxMessageSize || closing_) return false;
    {
        std::lock_guard lock(sendMutex_);
        if (sendQueue_.size() < settings_.sendQueueLimit) {
            sendQueue_.push_back(EncodeFrame(payload));
            sendReady_.notify_one();
            return true;
        }
    }
    // A full queue ends the connection, since skipping one message would break the sequence.
    // Called after the lock is released, because Close takes the same mutex.
    Close();
    return false;
}

void Connection::Close() {
    closing_ = true;
    // Taking the lock between setting the flag and notifying means the send thread has either not
    // yet checked the flag or is already waiting, so the wake-up is not lost.
    std::lock_guard lock(sendMutex_);
    sendReady_.notify_all();
}

void Connection::Join() {
    if (receiveThread_.joinable() && receiveThread_.get_id() != std::this_thread::get_id()) receiveThread_.join();
}

// ---- client ----

Client::Client(Settings settings) : settings_(settings) {}

// The connection's threads write to queue_, so they are joined before the members go.
Client::~Client() { connection_.reset(); }

void Client::Connect(const std::string& host, std::int32_t port) {
    // An attempt or connection still winding down makes this a no-op; Connect works again once
    // Finish has run.
    if (connection_ && !connection_->IsFinished()) return;
    connection_.reset();
    connection_ = std::make_shared<Connection>(nextId_++, settings_, queue_);
    connection_->StartClient(host, port);
}

bool Client::Send(std::span<const std::uint8_t> payload) { return connection_ && connection_->Send(payload); }

void Client::Disconnect() {
    if (connection_) connection_->Close();
}

std::size_t Client::Tick(std::size_t maxEvents, const Handlers& handlers) { return DeliverEvents(queue_, maxEvents, handlers); }

// ---- server ----

Server::Server(Settings settings) : settings_(settings) {}

Server::~Server() { Stop(); }

bool Server::Start(std::int32_t port, const std::string& bindAddress) {
    if (Active()) return true;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port < 0 || port > 65535 || inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof addr;
    // Port 0 lets the system choose, so the real number is read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listenFd_ = fd;
    stopping_ = false;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return true;
}

void Server::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        const int r = ::poll(&p, 1, PollSliceMs);
        if (r <= 0) continue;
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::shared_ptr<Connection> connection;
        {
            // A connection counts until its disconnected event is ticked and its threads are joined.
            std::lock_guard lock(connectionsMutex_);
            if (connections_.size() >= settings_.maxConnections) {
                ::shutdown(fd, SHUT_RDWR);
                ::close(fd);
                continue;
            }
            const auto id = nextId_++;
            connection = std::make_shared<Connection>(id, settings_, queue_);
            // Registered before its threads start, so a handler of its Connected event can already
            // find it by id.
            connections_[id] = connection;
        }
        connection->StartAccepted(fd, PeerAddress(peer));
    }
}

void Server::Stop() {
    if (!Active()) return;
    stopping_ = true;
    // With the accept thread gone, no connection can be added after the swap below.
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    listenFd_ = -1;
    std::map<std::int32_t, std::shared_ptr<Connection>> closing;
    {
        std::lock_guard lock(connectionsMutex_);
        closing.swap(connections_);
    }
    // All are asked first and joined afterwards, so they wind down side by side. This is done
    // outside the lock, as joining can take as long as flushing.
    for (auto& [id, c] : closing) c->Close();
    closing.clear();  // joins every connection; their disconnected events stay queued
}

// The shared pointer keeps the connection alive for the caller even if Tick or Stop drops it from
// the map meanwhile.
std::shared_ptr<Connection> Server::Find(std::int32_t id) const {
    std::lock_guard lock(connectionsMutex_);
    auto it = connections_.find(id);
    return it == connections_.end() ? nullptr : it->second;
}

bool Server::Send(std::int32_t connectionId, std::span<const std::uint8_t> payload) {
    auto c = Find(connectionId);
    return c && c->Send(payload);
}

void Server::Disconnect(std::int32_t connectionId) {
    if (auto c = Find(connectionId)) c->Close();
}

std::string Server::GetClientAddress(std::int32_t connectionId) const {
    auto c = Find(connectionId);
    return c ? c->Address() : std::string();
}

std::size_t Server::ConnectionCount() const {
    std::lock_guard lock(connectionsMutex_);
    return connections_.size();
}

std::size_t Server::Tick(std::size_t maxEvents, const Handlers& handlers) {
    auto events = queue_.PopUpTo(maxEvents);
    for (auto& e : events) {
        switch (e.type) {
            case EventType::Connected: if (handlers.onConnected) handlers.onConnected(e.connectionId); break;
            case EventType::Data: if (handlers.onData) handlers.onData(e.connectionId, e.data); break;
            case EventType::Disconnected: {
                std::shared_ptr<Connection> gone;
                {
                    std::lock_guard lock(connectionsMutex_);
                    auto it = connections_.find(e.connectionId);
                    if (it != connections_.end()) {
                        // Moved out so that the join happens after the lock is released; the
                        // accept thread and Find need that lock.
                        gone = std::move(it->second);
                        connections_.erase(it);
                    }
                }
                gone.reset();  // its threads have ended or are ending: join them here
                // By now the id is gone from the map: GetClientAddress gives an empty string and a
                // new connection may take the place.
                if (handlers.onDisconnected) handlers.onDisconnected(e.connectionId);
                break;
            }
        }
    }
    return events.size();
}

}  // namespace NetworkScopes::Tcp
