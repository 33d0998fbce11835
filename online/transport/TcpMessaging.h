#pragma once
// Length-prefixed TCP messages, shared by the client and the server transports. Each message is a
// 4-byte big-endian length (1..maxMessageSize) and that many bytes; a peer announcing any other
// length is disconnected. Every connection has a receive thread and a send thread (so a server caps
// its connections); their events go to a thread-safe queue that the owner drains from its own
// thread with Tick (a limit per call), so the connected, data and disconnected events of one
// connection arrive in that order.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace NetworkScopes::Tcp {

struct Settings {
    bool noDelay = true;
    int sendTimeoutMs = 5000;
    std::size_t sendQueueLimit = 10000;
    std::size_t receiveQueueLimit = 10000;
    std::size_t maxMessageSize = 16384;
    int receiveTimeoutMs = 20000;  // a connection silent this long is closed
    int connectTimeoutMs = 10000;
    // A server holds at most this many connections (two threads each); one more is accepted and
    // closed at once, so its client sees the connection end instead of waiting in the backlog.
    std::size_t maxConnections = 512;
};

// Splits a byte stream into messages. Fails (and stays failed) on a length outside 1..max.
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t maxMessageSize) : max_(maxMessageSize) {}
    // Calls onMessage for every complete message; false when the stream announced a bad length.
    bool Feed(std::span<const std::uint8_t> bytes, const std::function<void(std::span<const std::uint8_t>)>& onMessage);

private:
    std::size_t max_;
    std::uint8_t header_[4]{};
    std::size_t headerFill_ = 0;
    std::vector<std::uint8_t> body_;
    std::size_t expected_ = 0;
    bool failed_ = false;
};

std::vector<std::uint8_t> EncodeFrame(std::span<const std::uint8_t> payload);

enum class EventType { Connected, Data, Disconnected };

struct Event {
    EventType type;
    std::int32_t connectionId;
    std::vector<std::uint8_t> data;
};

struct Handlers {
    std::function<void(std::int32_t)> onConnected;
    std::function<void(std::int32_t, std::span<const std::uint8_t>)> onData;
    std::function<void(std::int32_t)> onDisconnected;
};

// Events of many connections, in arrival order. Counts undelivered messages per connection.
class EventQueue {
public:
    void Push(Event e);
    // False (nothing queued) when the connection already has `limit` messages waiting.
    bool PushData(std::int32_t id, std::vector<std::uint8_t> data, std::size_t limit);
    std::vector<Event> PopUpTo(std::size_t max);
    std::size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::deque<Event> events_;
    std::map<std::int32_t, std::size_t> pendingData_;
};

// Delivers at most `max` events to the handlers; returns how many were delivered.
std::size_t DeliverEvents(EventQueue& queue, std::size_t max, const Handlers& handlers);

// One connection with its two threads. A client connection resolves and connects on its receive
// thread first; a server connection starts from an accepted socket.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(std::int32_t id, Settings settings, EventQueue& queue);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void StartClient(std::string host, std::int32_t port);
    void StartAccepted(int fd, std::string address);
    // Queues one message. False when it is refused (too large, or the connection is closing); a
    // full send queue closes the connection.
    bool Send(std::span<const std::uint8_t> payload);
    void Close();
    // Waits for both threads to end (call Close first, or wait for the disconnected event).
    void Join();
    bool IsConnected() const { return connected_.load(); }
    bool IsFinished() const { return finished_.load(); }
    std::int32_t Id() const { return id_; }
    const std::string& Address() const { return address_; }

private:
    void RunClient(std::string host, std::int32_t port);
    void RunAccepted();
    bool ConnectSocket(const std::string& host, std::int32_t port);
    void ConfigureSocket();
    void ReceiveLoop();
    void SendLoop();
    void Finish(bool wasConnected);

    const std::int32_t id_;
    const Settings settings_;
    EventQueue& queue_;
    int fd_ = -1;
    std::string address_;
    std::atomic<bool> closing_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> finished_{false};
    std::thread receiveThread_;
    std::thread sendThread_;
    std::mutex sendMutex_;
    std::condition_variable sendReady_;
    std::deque<std::vector<std::uint8_t>> sendQueue_;
};

class Client {
public:
    explicit Client(Settings settings = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Ignored while a connection is being made or is open.
    void Connect(const std::string& host, std::int32_t port);
    bool Send(std::span<const std::uint8_t> payload);
    void Disconnect();
    bool Connected() const { return connection_ && connection_->IsConnected(); }
    bool Connecting() const { return connection_ && !connection_->IsConnected() && !connection_->IsFinished(); }
    std::size_t Tick(std::size_t maxEvents, const Handlers& handlers);
    std::size_t QueuedEvents() const { return queue_.Size(); }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    EventQueue queue_;
    std::shared_ptr<Connection> connection_;
    std::int32_t nextId_ = 1;
};

class Server {
public:
    explicit Server(Settings settings = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on the port (0: any free port) of the address; false when that fails.
    bool Start(std::int32_t port, const std::string& bindAddress = "0.0.0.0");
    void Stop();
    bool Active() const { return listenFd_ >= 0; }
    std::int32_t Port() const { return port_; }
    bool Send(std::int32_t connectionId, std::span<const std::uint8_t> payload);
    void Disconnect(std::int32_t connectionId);
    std::string GetClientAddress(std::int32_t connectionId) const;
    std::size_t Tick(std::size_t maxEvents, const Handlers& handlers);
    std::size_t ConnectionCount() const;

private:
    void AcceptLoop();
    std::shared_ptr<Connection> Find(std::int32_t id) const;

    Settings settings_;
    EventQueue queue_;
    int listenFd_ = -1;
    std::int32_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex connectionsMutex_;
    std::map<std::int32_t, std::shared_ptr<Connection>> connections_;
    std::atomic<std::int32_t> nextId_{1};
};

}  // namespace NetworkScopes::Tcp
