#pragma once
// Reliable, ordered UDP messages over ENet. ENet's host is not thread-safe, so one logic thread
// owns it: it runs the host every update interval, carries out the owner's commands and queues
// events, which the owner polls from its own thread. A connection is usable only after a small
// handshake in which the connecting side presents the connection key; a wrong key is refused
// before any peer is reported.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace NetworkScopes::Udp {

// The framework's UDP settings; the connection key is a protocol tag shared by client and server,
// not a secret (access is decided by the login).
struct Settings {
    int updateTimeMs = 15;
    int pingIntervalMs = 1000;
    int disconnectTimeoutMs = 8000;
    std::string connectionKey = DefaultConnectionKey();
    std::size_t maxPeers = 1024;

    static std::string DefaultConnectionKey() { return "ZorvaNetworkScope"; }
};

using PeerId = std::uint32_t;

enum class EventType { PeerConnected, PeerDisconnected, NetworkError, Receive, ReceiveUnconnected, LatencyUpdate, ConnectionRequest };

struct Event {
    EventType type;
    PeerId peer = 0;
    std::string address;
    std::vector<std::uint8_t> data;
    std::int32_t latency = 0;
    std::string reason;
};

class Manager {
public:
    explicit Manager(Settings settings);
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // A server listens on `port` (0: any free port) and accepts peers that present the key; a
    // client (port < 0) binds any local port and only makes connections.
    bool Start(std::int32_t port, const std::string& bindAddress = "0.0.0.0");
    void Stop();
    bool IsRunning() const { return running_.load(); }
    std::int32_t LocalPort() const { return localPort_.load(); }

    PeerId Connect(const std::string& host, std::int32_t port);
    bool Send(PeerId peer, std::span<const std::uint8_t> payload);
    void Disconnect(PeerId peer);
    void DisconnectAll();
    bool IsPeerConnected(PeerId peer) const;
    std::string PeerAddress(PeerId peer) const;

    // Hands queued events to `handler`, oldest first, at most `max`.
    std::size_t PollEvents(std::size_t max, const std::function<void(Event&)>& handler);
    std::size_t PendingEvents() const;

private:
    struct Command {
        enum Kind { Connect, Send, Disconnect, DisconnectAll } kind;
        PeerId peer = 0;
        std::string host;
        std::int32_t port = 0;
        std::vector<std::uint8_t> data;
    };
    struct PeerState;
    void Run();
    void RunCommands();
    void HandleEnetEvent(void* event);
    void Push(Event e);
    void ReportLatencies();
    bool Handshaking(PeerId id) const;

    Settings settings_;
    bool acceptsConnections_ = false;
    void* host_ = nullptr;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::int32_t> localPort_{0};
    std::atomic<PeerId> nextPeer_{1};

    std::mutex commandMutex_;
    std::deque<Command> commands_;
    mutable std::mutex eventMutex_;
    std::deque<Event> events_;
    mutable std::mutex peerMutex_;
    std::map<PeerId, std::string> connectedPeers_;  // handshake done: id -> address
    std::map<PeerId, void*> enetPeers_;             // logic thread only
    std::map<PeerId, bool> handshaking_;            // logic thread only
};

}  // namespace NetworkScopes::Udp
