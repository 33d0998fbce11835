/*
 * Runs a reliable UDP endpoint on ENet, either listening or connecting, with a network thread of
 * its own. Start creates the ENet host and the thread, and from then on only that thread uses the
 * host and its peers. Connect, Send and the disconnect calls queue commands that RunCommands
 * carries out; results come back as events, which PollEvents hands to its caller. A peer counts as
 * connected only after the connection key has been sent and accepted on the handshake channel.
 * Commands, events and the table of connected peers each have their own mutex.
 */
#include "online/transport/ReliableUdp.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace NetworkScopes::Udp {

namespace {
constexpr enet_uint8 DataChannel = 0;
constexpr enet_uint8 HandshakeChannel = 1;
constexpr enet_uint8 HandshakeAccepted = 1;
constexpr enet_uint32 RefusedKey = 1;

void EnsureEnet() {
    // Initialisation runs once per process; if it failed, every later call throws as well, because
    // the stored result stays false.
    static const bool ok = enet_initialize() == 0;
    if (!ok) throw std::runtime_error("ENet could not be initialised");
}

// The id is stored in the peer's user pointer itself, not behind it. A null pointer reads as 0,
// which marks a peer that has no id yet, so 0 must never be given out as an id.
PeerId IdOf(ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

std::string AddressText(const ENetAddress& a) {
    char text[64] = {};
    if (enet_address_get_host_ip(&a, text, sizeof text) != 0) return {};
    return text;
}

void SendReliable(ENetPeer* peer, enet_uint8 channel, std::span<const std::uint8_t> bytes) {
    // ENet copies the bytes into the packet, so the caller's buffer may go away afterwards. A
    // successful send hands the packet to ENet; after a failed one it is still ours and must be
    // destroyed here.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}
}  // namespace

Manager::Manager(Settings settings) : settings_(std::move(settings)) {}

Manager::~Manager() { Stop(); }

bool Manager::Start(std::int32_t port, const std::string& bindAddress) {
    if (running_) return true;
    EnsureEnet();
    ENetHost* host = nullptr;
    // A port from 0 to 65535 makes a listening host for up to maxPeers peers. A negative port,
    // such as -1, makes an unbound host with room for one peer, used for connecting out. Both have
    // two channels, one for data and one for the handshake.
    if (port >= 0) {
        if (port > 65535) return false;
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) return false;
        address.port = static_cast<enet_uint16>(port);
        host = enet_host_create(&address, settings_.maxPeers, 2, 0, 0);
        acceptsConnections_ = true;
    } else {
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        acceptsConnections_ = false;
    }
    if (!host) return false;
    host_ = host;
    localPort_ = host->address.port;
    // Must be cleared before the thread starts: left over from an earlier Stop, it would end Run
    // at once.
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void Manager::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    // Run notices the flag only between passes, so this can wait for about updateTimeMs. After the
    // join nothing else writes the peer table, and the endpoint can be started again.
    thread_.join();
    running_ = false;
    std::lock_guard lock(peerMutex_);
    connectedPeers_.clear();
}

PeerId Manager::Connect(const std::string& host, std::int32_t port) {
    // The id is given out before the connection is attempted, so the caller can match the later
    // PeerConnected or PeerDisconnected event to this call.
    const PeerId id = nextPeer_++;
    std::lock_guard lock(commandMutex_);
    commands_.push_back({Command::Connect, id, host, port, {}});
    return id;
}

bool Manager::Send(PeerId peer, std::span<const std::uint8_t> payload) {
    // Refuses empty payloads and peers whose handshake is not complete. True means queued, not
    // delivered: the peer may be gone by the time the command runs.
    if (payload.empty() || !IsPeerConnected(peer)) return false;
    std::lock_guard lock(commandMutex_);
    commands_.push_back({Command::Send, peer, {}, 0, {payload.begin(), payload.end()}});
    return true;
}

void Manager::Disconnect(PeerId peer) {
    std::lock_guard lock(commandMutex_);
    commands_.push_back({Command::Disconnect, peer, {}, 0, {}});
}

void Manager::DisconnectAll() {
    std::lock_guard lock(commandMutex_);
    commands_.push_back({Command::DisconnectAll, 0, {}, 0, {}});
}

bool Manager::IsPeerConnected(PeerId peer) const {
    std::lock_guard lock(peerMutex_);
    return connectedPeers_.count(peer) != 0;
}

std::string Manager::PeerAddress(PeerId peer) const {
    std::lock_guard lock(peerMutex_);
    auto it = connectedPeers_.find(peer);
    return it == connectedPeers_.end() ? std::string() : it->second;
}

// The map holds true while the key exchange is running and false once it succeeded. An unknown id
// also gives false, so a caller that needs a known peer must check enetPeers_ too.
bool Manager::Handshaking(PeerId id) const {
    auto it = handshaking_.find(id);
    return it != handshaking_.end() && it->second;
}

void Manager::Push(Event e) {
    std::lock_guard lock(eventMutex_);
    events_.push_back(std::move(e));
}

std::size_t Manager::PollEvents(std::size_t max, const std::function<void(Event&)>& handler) {
    std::deque<Event> batch;
    {
        std::lock_guard lock(eventMutex_);
        const std::size_t n = std::min(max, events_.size());
        for (std::size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(events_.front()));
            events_.pop_front();
        }
    }
    // Handlers run after the lock is released, so they may call back into the manager, and the
    // network thread can go on adding events meanwhile. With max 10 and 25 events waiting, the 10
    // oldest are handled and 15 stay queued.
    for (auto& e : batch) handler(e);
    return batch.size();
}

std::size_t Manager::PendingEvents() const {
    std::lock_guard lock(eventMutex_);
    return events_.size();
}

void Manager::Run() {
    auto* host = static_cast<ENetHost*>(host_);
    auto lastLatency = std::chrono::steady_clock::now();
    while (!stopping_) {
        RunCommands();
        ENetEvent event;
        // Waits up to updateTimeMs for traffic, which is also the longest a newly queued command
        // normally waits. The inner loop then takes the events that are already there without
        // waiting again.
        int r = enet_host_service(host, &event, static_cast<enet_uint32>(settings_.updateTimeMs));
        while (r > 0) {
            HandleEnetEvent(&event);
            r = enet_host_check_events(host, &event);
        }
        if (r < 0) Push({EventType::NetworkError, 0, AddressText(host->address), {}, 0, "SocketError"});
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLatency >= std::chrono::milliseconds(settings_.pingIntervalMs)) {
            lastLatency = now;
            ReportLatencies();
        }
    }
    // Tells the peers at once without waiting for their answer, and no PeerDisconnected events are
    // queued for them. The peers belong to the host, so this must come before the host is
    // destroyed, and the stored pointers are dropped right after.
    for (auto& [id, peer] : enetPeers_) enet_peer_disconnect_now(static_cast<ENetPeer*>(peer), 0);
    enet_host_flush(host);
    enet_host_destroy(host);
    host_ = nullptr;
    enetPeers_.clear();
    handshaking_.clear();
}

void Manager::RunCommands() {
    std::deque<Command> commands;
    {
        std::lock_guard lock(commandMutex_);
        // Swapping the queue out keeps the lock short: callers can queue more while a slow
        // command, such as a host name lookup, is running.
        commands.swap(commands_);
    }
    auto* host = static_cast<ENetHost*>(host_);
    for (auto& c : commands) {
        switch (c.kind) {
            case Command::Connect: {
                ENetAddress address{};
                ENetPeer* peer = nullptr;
                if (c.port >= 0 && c.port <= 65535 && enet_address_set_host(&address, c.host.c_str()) == 0) {
                    address.port = static_cast<enet_uint16>(c.port);
                    peer = enet_host_connect(host, &address, 2, 0);
                }
                if (!peer) {
                    // A bad port, an unknown host name and a lack of free peer slots all end here,
                    // so the id already handed out still gets a closing event.
                    Push({EventType::PeerDisconnected, c.peer, c.host, {}, 0, "ConnectionFailed"});
                    break;
                }
                // Setting the id now is what lets the CONNECT event tell this outgoing connection
                // from an incoming one, whose id is still 0.
                peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.peer));
                // The shortest and longest timeout are equal, so a peer is dropped once a reliable
                // packet has gone unacknowledged for disconnectTimeoutMs, whatever the factor 32
                // would allow.
                enet_peer_timeout(peer, 32, static_cast<enet_uint32>(settings_.disconnectTimeoutMs), static_cast<enet_uint32>(settings_.disconnectTimeoutMs));
                enet_peer_ping_interval(peer, static_cast<enet_uint32>(settings_.pingIntervalMs));
                enetPeers_[c.peer] = peer;
                handshaking_.insert_or_assign(c.peer, true);
                break;
            }
            case Command::Send: {
                auto it = enetPeers_.find(c.peer);
                // The peer is checked again because it may have left since Send queued the data;
                // in that case the data is dropped without an event.
                if (it != enetPeers_.end() && !Handshaking(c.peer)) SendReliable(static_cast<ENetPeer*>(it->second), DataChannel, c.data);
                break;
            }
            case Command::Disconnect: {
                auto it = enetPeers_.find(c.peer);
                // This only asks ENet to disconnect. An established peer stays in the tables until
                // its DISCONNECT event arrives, and that event is what reports the end.
                if (it != enetPeers_.end()) enet_peer_disconnect(static_cast<ENetPeer*>(it->second), 0);
                break;
            }
            case Command::DisconnectAll:
                for (auto& [id, peer] : enetPeers_) enet_peer_disconnect(static_cast<ENetPeer*>(peer), 0);
                break;
        }
    }
}

void Manager::HandleEnetEvent(void* raw) {
    auto& event = *static_cast<ENetEvent*>(raw);
    ENetPeer* peer = event.peer;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            if (IdOf(peer) == 0) {  // someone connects to us
                if (!acceptsConnections_) {
                    Push({EventType::ConnectionRequest, 0, AddressText(peer->address), {}, 0, {}});
                    // A host made only for connecting out takes no callers: it reports the request
                    // with id 0 and turns the caller away.
                    enet_peer_disconnect_now(peer, RefusedKey);
                    return;
                }
                const PeerId id = nextPeer_++;
                peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                enet_peer_timeout(peer, 32, static_cast<enet_uint32>(settings_.disconnectTimeoutMs), static_cast<enet_uint32>(settings_.disconnectTimeoutMs));
                enet_peer_ping_interval(peer, static_cast<enet_uint32>(settings_.pingIntervalMs));
                enetPeers_[id] = peer;
                handshaking_.insert_or_assign(id, true);  // until the key arrives
                return;
            }
            const auto& key = settings_.connectionKey;
            // The connecting side speaks first and sends the key as raw bytes with no length, as
            // the packet's own size gives it. The peer is not reported until the answer arrives.
            SendReliable(peer, HandshakeChannel, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
            return;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const PeerId id = IdOf(peer);
            std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
            if (event.channelID == HandshakeChannel && Handshaking(id)) {
                bool accepted;
                if (acceptsConnections_) {
                    const auto& key = settings_.connectionKey;
                    // The sizes are compared first, so memcmp never reads past the end of a
                    // shorter packet.
                    accepted = bytes.size() == key.size() && std::memcmp(bytes.data(), key.data(), key.size()) == 0;
                    if (accepted) {
                        const std::uint8_t ack = HandshakeAccepted;
                        SendReliable(peer, HandshakeChannel, std::span<const std::uint8_t>(&ack, 1));
                    }
                } else {
                    // On the connecting side, the only valid answer is a single byte of value 1.
                    accepted = bytes.size() == 1 && bytes[0] == HandshakeAccepted;
                }
                if (accepted) {
                    handshaking_.insert_or_assign(id, false);
                    const auto address = AddressText(peer->address);
                    {
                        std::lock_guard lock(peerMutex_);
                        // The address is stored before the event is queued, so a handler of
                        // PeerConnected can call Send or PeerAddress for this peer right away.
                        connectedPeers_[id] = address;
                    }
                    Push({EventType::PeerConnected, id, address, {}, 0, {}});
                } else {
                    // A wrong key: refused before any peer is reported.
                    enetPeers_.erase(id);
                    handshaking_.erase(id);
                    enet_peer_disconnect_now(peer, RefusedKey);
                }
            } else if (event.channelID == DataChannel && !Handshaking(id) && enetPeers_.count(id)) {
                Push({EventType::Receive, id, {}, {bytes.begin(), bytes.end()}, 0, {}});
            } else {
                // Takes whatever fits neither case, such as data sent before the key was accepted
                // or a handshake packet after it. Only the sender is reported; the bytes are
                // dropped.
                Push({EventType::ReceiveUnconnected, id, AddressText(peer->address), {}, 0, "Unconnected"});
            }
            // A received packet belongs to the receiver and bytes only points into it, so it is
            // freed last, after the Receive event has made its own copy.
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const PeerId id = IdOf(peer);
            bool wasConnected;
            std::string address;
            {
                std::lock_guard lock(peerMutex_);
                auto it = connectedPeers_.find(id);
                wasConnected = it != connectedPeers_.end();
                if (wasConnected) {
                    address = it->second;
                    // Removed before the event is queued, so a handler of PeerDisconnected already
                    // finds the peer not connected; the address is saved first for that event.
                    connectedPeers_.erase(it);
                }
            }
            const bool known = enetPeers_.erase(id) > 0;
            handshaking_.erase(id);
            // ENet reuses its peer slots. An id left here would make the next incoming connection
            // in this slot look like an outgoing one.
            peer->data = nullptr;
            // A server hears nothing of peers that never finished the handshake.
            if (!wasConnected && (acceptsConnections_ || !known)) return;
            // The reason depends on how far the peer got. Once connected, it is
            // RemoteConnectionClose. Before that, a connecting side whose key was refused receives
            // data 1 and reports ConnectionRejected, while an attempt that timed out carries 0 and
            // reports ConnectionFailed.
            Push({EventType::PeerDisconnected, id, address.empty() ? AddressText(peer->address) : address, {}, 0,
                  wasConnected ? "RemoteConnectionClose" : (event.data == RefusedKey ? "ConnectionRejected" : "ConnectionFailed")});
            return;
        }
        default: return;
    }
}

void Manager::ReportLatencies() {
    for (auto& [id, peer] : enetPeers_) {
        // Peers still in the handshake have not been reported to the caller, so no latency is
        // given for them.
        if (Handshaking(id)) continue;
        Push({EventType::LatencyUpdate, id, {}, {}, static_cast<std::int32_t>(static_cast<ENetPeer*>(peer)->roundTripTime), {}});
    }
}

}  // namespace NetworkScopes::Udp
