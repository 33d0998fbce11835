// The match server's incoming signals: what any client may send to the login and matchmaker scopes.
// Three connections of a server core without sockets send the input's messages in turn; the back
// end answers at once (sessions by the token's first letter, entries by its second), friends are
// everyone, and the clock moves on after every message so that queued tables form and are handed
// to a match that only records.
// Input: records of [connection byte][2-byte big-endian length][message].
#include <array>
#include <deque>

#include "FuzzInput.h"
#include "peers/matchserver/AuthenticatorScope.h"
#include "peers/matchserver/MatchServer.h"
#include "peers/matchserver/MatchmakerScope.h"

using namespace Peers::MatchServer;

namespace {

// A connection without a socket: outgoing signals are dropped and a disconnect only raises the
// caller's flag. The main loop acts on the flag after the message is done, so a peer is not
// replaced while the server is still handling its signal.
class QuietAdapter final : public NetworkScopes::INetworkPeerAdapter {
public:
    explicit QuietAdapter(bool& closeAsked) : closeAsked_(closeAsked) {}
    bool IsConnected() const override { return true; }
    std::string ipAddress() const override { return "127.0.0.1"; }
    void SendSignal(NetworkScopes::SignalWriter&) override {}
    void Disconnect() override { closeAsked_ = true; }
    std::string TypeName() const override { return "QuietAdapter"; }

private:
    bool& closeAsked_;
};

class SocketlessServer final : public NetworkScopes::NetworkServer<MatchPeer> {
public:
    NetworkScopes::InternetProtocol Protocol() const override { return NetworkScopes::InternetProtocol::TCP; }
    std::int32_t ListeningPort() const override { return 0; }
    bool IsListening() const override { return true; }
    bool StartListening(std::int32_t, std::int32_t) override { return true; }
    void StopListening() override {}
    void SendSignal(NetworkScopes::PeerTarget<MatchPeer>& target, NetworkScopes::SignalWriter& writer) override {
        SendToTarget(target, writer);
    }
    std::vector<PeerPtr> Peers() const override { return peers; }
    // Edited directly by connect and drop below. Peers() hands out a copy, so a caller's loop over
    // it is not disturbed by those edits.
    std::vector<PeerPtr> peers;
};

class InstantBackend final : public IBackendDirectory {
public:
    SessionInfo CheckSession(std::int32_t userId, const std::string& token) override {
        SessionInfo info;
        // An empty token counts as 'i', which like other letters outside v, e and u ends as
        // Invalid. The token "vb" gives a valid session whose entry check then answers
        // InsufficientBalance.
        const char kind = token.empty() ? 'i' : token[0];
        info.state = kind == 'v' ? TokenState::Valid : kind == 'e' ? TokenState::Expired : kind == 'u' ? TokenState::Unavailable : TokenState::Invalid;
        info.user = Multiplayer::Shared::GameUser(userId, "player" + std::to_string(userId), false, 1, static_cast<std::int32_t>(token.size()), 0);
        // The list is the same for each user, so users 1 to 3 also find themselves among their
        // friends.
        info.friends = info.relatedUsers = {1, 2, 3};
        return info;
    }
    // By the token's second letter.
    EntryState CheckEntry(std::int32_t, const std::string& token, std::int32_t) override {
        const char kind = token.size() > 1 ? token[1] : 'a';
        return kind == 'b' ? EntryState::InsufficientBalance : kind == 'n' ? EntryState::UnknownVenue : kind == 'x' ? EntryState::Unavailable : EntryState::Affordable;
    }
};

class RecordingMatch final : public IServerMatch {
public:
    RecordingMatch(std::int32_t id, std::int32_t venue) : id_(id), venue_(venue) {}
    std::int32_t matchId() const override { return id_; }
    std::int32_t venueId() const override { return venue_; }
    // Even match ids answer true and odd ones false, so both outcomes occur. Together with the
    // factory below, match 1 refuses, match 2 accepts, and matches 3 and 6 are never made.
    bool RejoinPlayer(const std::shared_ptr<MatchPeer>&) override { return id_ % 2 == 0; }
    void AbandonPlayer(std::int32_t) override {}

private:
    std::int32_t id_, venue_;
};

class RecordingFactory final : public IMatchFactory {
public:
    std::shared_ptr<IServerMatch> CreateMatch(const MatchRequest& request, IMatchHost&) override {
        if (request.matchId % 3 == 0) return nullptr;  // a table that could not be made
        return std::make_shared<RecordingMatch>(request.matchId, request.venue.id);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The runner's callbacks wait here until the main loop drains them, after the signal's handler
    // has returned. Declared before the runner because the runner's lambda refers to it.
    std::deque<std::function<void()>> posted;
    OffThreadRunner runner([&](std::function<void()> f) { posted.push_back(std::move(f)); }, 0);
    SocketlessServer server;
    MatchmakerOptions options;
    options.venues = DefaultVenues();
    // An extra venue, equal to the first except for its id and a minimum level of 5. The list must
    // not be empty here, since front() needs an element.
    options.venues.push_back(options.venues.front());
    options.venues.back().id = 3;
    options.venues.back().minimumLevel = 5;
    auto backend = std::make_shared<InstantBackend>();
    auto authenticator = std::make_shared<AuthenticatorScope>("1.0", backend, runner);
    auto matchmaker = std::make_shared<MatchmakerScope>(options, std::make_shared<RecordingFactory>(), backend, runner);
    server.RegisterScope(authenticator, 0);
    server.RegisterScope(matchmaker, 1);
    authenticator->SetMatchmaker(matchmaker);

    constexpr std::size_t kConnections = 3;
    std::array<bool, kConnections> closeAsked{};
    std::array<std::shared_ptr<MatchPeer>, kConnections> peers;
    // The peer has its adapter and its place in the server's list before the server hears of it,
    // so a signal sent on connecting finds a complete peer.
    const auto connect = [&](std::size_t i) {
        closeAsked[i] = false;
        peers[i] = std::make_shared<MatchPeer>();
        peers[i]->SetAdapter(std::make_unique<QuietAdapter>(closeAsked[i]));
        server.peers.push_back(peers[i]);
        server.PeerConnected(peers[i]);
    };
    // What the transport reports later for a connection the server closed (or that was lost).
    const auto drop = [&](std::size_t i) {
        // The peer leaves the list before the server is told, so Peers() no longer names it during
        // the notice. The slot is then filled again at once, which keeps peers[i] set for the main
        // loop.
        std::erase(server.peers, peers[i]);
        server.PeerDisconnected(peers[i]);
        connect(i);
    };
    for (std::size_t i = 0; i < kConnections; ++i) connect(i);

    auto now = MatchmakerScope::Clock::now();
    std::size_t at = 0;
    // A record needs its whole three-byte header; one or two bytes left at the end are ignored.
    while (at + 3 <= size) {
        // Four outcomes for three connections: a remainder of 0 to 2 is a sender, and 3 (byte 7,
        // for example) means a lost connection.
        const std::size_t who = data[at] % (kConnections + 1);
        const std::size_t length = (std::size_t{data[at + 1]} << 8) | data[at + 2];
        at += 3;
        // Length bytes 1 and 44 ask for 300 bytes; with only 10 left the message is those 10, so a
        // cut-off message is still delivered.
        const std::size_t n = std::min(length, size - at);
        if (who == kConnections) {
            // After the step past the header, at - 1 is the low length byte: 5 drops connection 2.
            // It still counts as a length, so the bytes it covers are skipped below.
            drop(data[at - 1] % kConnections);  // a connection is lost
        } else {
            NetworkScopes::SignalReader reader(Fuzz::Bytes(data + at, n));
            server.ProcessSignal(reader, peers[who]);
        }
        at += n;
        // Runs until the queue is empty because a callback may post another. Each is taken out
        // before it runs, so it can add to the queue freely.
        while (!posted.empty()) {
            auto f = std::move(posted.front());
            posted.pop_front();
            f();
        }
        now += std::chrono::seconds(10);
        matchmaker->ProcessQueues(now);
        // Closing comes last because the message, a posted answer or the queues may each have
        // asked for it.
        for (std::size_t i = 0; i < kConnections; ++i)
            if (closeAsked[i] || peers[i]->IsDestroyed()) drop(i);
    }
    matchmaker->EndMatches();
    // The adapters hold references into closeAsked, which is declared after the server and so is
    // destroyed before it. The peers let go of them while the flags still exist.
    for (auto& p : server.peers) p->DetachAdapter();
    return 0;
}
