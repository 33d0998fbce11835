#pragma once
// One online match of Zorva on the match server: the rules engine plays the game, the computer player
// takes the empty seats (and a seat in time-out), and every engine event becomes the signals each
// seat may see. The acting seat gets the Should prompt and the others its Will; decisions go to all;
// a seat's own cards go only to that seat; a seat is never told about itself. An operation counts
// only when it comes from the seat the server is waiting for (the seat is the sender's, never one the
// client names). A lost connection keeps the seat; the engine's time-outs move it meanwhile, and a
// rejoin rebuilds the client from the table snapshot, repeats the other seats and the open prompt.
// The deeds that missions count go to the back end as they happen, and each mission step it counts
// goes to the seat; a finished match keeps its seats a moment for the answers still due.
// Runs on the thread that ticks the server; the engine's timers run on that thread's loop.
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ai/behaviors/BehaviorTree.h"
#include "online/server/ServerScope.h"
#include "peers/matchserver/IMatchFactory.h"
#include "rules/zorva/ZorvaGameCore.h"

namespace Peers::MatchServer {

class ZorvaServerMatch;

// The match scope's own sends are built by the match; the scope only names the targets.
struct ZorvaMatchSignals {};

class ZorvaServerMatchScope final : public NetworkScopes::ServerScope<MatchPeer, ZorvaMatchSignals> {
public:
    explicit ZorvaServerMatchScope(ZorvaServerMatch& match) : ServerScope("ZorvaServerMatchScope"), match_(&match) {}
    void Detach() { match_ = nullptr; }
    NetworkScopes::SignalWriter Create(std::int32_t id) const { return CreateSignal(id); }
    void SendTo(const PeerPtr& peer, NetworkScopes::SignalWriter& signal) {
        SendToPeer(peer);
        SendSignal(signal);
    }

protected:
    ZorvaMatchSignals& GetScopeSender() override { return signals_; }
    void RegisterIncomingSignalInvocations(NetworkScopes::ISignalInvocationRegistrar& registrar) override;
    void OnPeerExited(const PeerPtr& peer) override;

private:
    ZorvaMatchSignals signals_;
    ZorvaServerMatch* match_;
};

struct ZorvaMatchSettings {
    std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> behaviorTree;
    // Seconds between MatchWillStart and the first deal.
    float startDelay = 3.f;
    // Replaces the venue's timers (tests run fast matches).
    std::optional<Game::Zorva::ZorvaPlayTimers> playTimers;
    std::int32_t gameSeed = 0;  // 0: a random seed per match
};

class ZorvaServerMatch final : public IServerMatch, public std::enable_shared_from_this<ZorvaServerMatch> {
public:
    using PeerPtr = std::shared_ptr<MatchPeer>;
    enum class Prompt { Bid, Double, PickSuit, Declare, Ikka, Play, Count };

    ZorvaServerMatch(const MatchRequest& request, IMatchHost& host, const ZorvaMatchSettings& settings);
    ~ZorvaServerMatch() override;
    ZorvaServerMatch(const ZorvaServerMatch&) = delete;
    ZorvaServerMatch& operator=(const ZorvaServerMatch&) = delete;

    // Registers the scope, enters the human seats and sends the lobby; the first deal follows after
    // the start delay.
    void Start();

    std::int32_t matchId() const override { return matchId_; }
    std::int32_t venueId() const override { return venueId_; }
    bool RejoinPlayer(const PeerPtr& peer) override;
    void AbandonPlayer(std::int32_t userId) override;

    // For the process's log and tests (the server thread only).
    Game::Zorva::ZorvaGameCore& game() { return *game_; }
    bool IsOver() const { return over_; }
    int SeatOfPeer(const MatchPeer* peer) const;
    std::size_t IgnoredOperations() const { return ignored_; }

    // From the scope.
    void Receive(int seat, std::int32_t signalId, NetworkScopes::SignalReader& reader);
    void PeerLeftScope(const MatchPeer* peer);

private:
    struct SeatLink {
        bool human = false;
        Multiplayer::Shared::GameUser user;
        PeerPtr peer;  // null while disconnected or for a computer seat
        std::array<std::vector<std::uint8_t>, static_cast<std::size_t>(Prompt::Count)> prompts;  // open Should prompts
        bool gaveUp = false;
        bool votedToStart = false;
    };

    void SubscribeGame();
    NetworkScopes::SignalWriter Signal(std::int32_t id, const std::function<void(NetworkScopes::SignalWriter&)>& args = {}) const;
    void SendToSeat(int seat, NetworkScopes::SignalWriter& w);
    void SendToAll(NetworkScopes::SignalWriter& w);
    void SendToAllExcept(int seat, NetworkScopes::SignalWriter& w);
    void SendBySeat(std::int32_t id, int seat);
    void SendSeatSignals(int receiver);
    void AskSeat(int seat, Prompt kind, NetworkScopes::SignalWriter should, std::int32_t willId);
    void ClearPrompt(int seat, Prompt kind);
    void ClearAllPrompts();
    bool Awaits(int seat, Prompt kind) const;
    void FlushRoundSummaries();
    void SendTimeoutExit(int seat);
    void VoteToStart(int seat);
    void BeginPlay();
    void GiveSeatToComputer(int seat);
    void Finish();
    // Hands the host what each human seat did (played to the end only).
    void ReportResult(int winnerTeam);
    // A deed of a human seat during the match, for its missions; each mission step the back end
    // counts goes to the seat as OnMissionProgressIncremented.
    void ReportDeed(int seat, MatchDeed deed);
    void TellMissionSteps(const std::vector<MissionAdvance>& advances);
    // Takes the players out of the match scope and tells the host the match ended (once).
    void Close();
    bool Accept(int seat, Prompt kind, const char* operation);
    template <class F>
    void Act(int seat, Prompt kind, const char* operation, F&& act);

    std::int32_t matchId_;
    std::int32_t venueId_;
    IMatchHost* host_;
    NetworkScopes::NetworkServer<MatchPeer>* server_;
    ZorvaMatchSettings settings_;
    float startDelay_;
    std::int32_t seed_;
    std::unique_ptr<Game::Zorva::ZorvaGameCore> game_;
    std::shared_ptr<ZorvaServerMatchScope> scope_;
    std::array<SeatLink, 4> seats_;
    std::array<PlayerMatchFacts, 4> facts_{};  // bids and declarations as they happen
    Core::SubscriptionBag subs_;
    std::size_t summariesSent_ = 0;
    std::size_t ignored_ = 0;
    bool started_ = false;
    bool playing_ = false;  // the lobby is over
    bool over_ = false;
    int reportsInFlight_ = 0;  // mission deeds the back end has not answered yet
    bool closeDeferred_ = false, closed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Peers::MatchServer
