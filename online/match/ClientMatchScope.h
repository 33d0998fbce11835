/*
 * Turns the server's lobby signals into seat changes and events, and holds the match record that
 * tells whether an online match exists. A signal is decoded in RegisterIncomingSignalInvocations,
 * passed to a virtual handler that changes the seat, and then announced through an event. A
 * derived scope sets the record with SetMatchData and calls InvokeInitializedOrReverted once its
 * own state is complete. The application reaches the same state, events and sender through
 * IClientMatch without knowing the player type.
 */
#pragma once
// The game-independent client half of the match scope (scope 2): the pre-match lobby (who sits where,
// who is ready, when the match starts), the match record and the one callback through which the
// application learns that a game was initialised or restored. The game's match client derives from
// it and supplies the seats, the game state and the game signals. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "online/match/GameUserProfile.h"
#include "online/scopes/ClientScope.h"
#include "online/shared/GameUser.h"
#include "online/shared/SignalIds.h"
#include "rules/common/BaseGame.h"

namespace Multiplayer::Client {

using Game::Common::MultiplayerMatchData;

// Lobby operations the client invokes on the server.
class IServerMatchScope {
public:
    virtual ~IServerMatchScope() = default;
    virtual void VoteStartMatch() = 0;
};

// The application's view of any match scope.
class IClientMatch {
public:
    virtual ~IClientMatch() = default;
    virtual bool IsMultiplayerMatch() const = 0;
    virtual const MultiplayerMatchData* multiplayerMatchData() const = 0;
    virtual const std::function<void()>& OnInitializedOrReverted() const = 0;
    virtual void SetOnInitializedOrReverted(std::function<void()> callback) = 0;
    virtual Core::Event<float>& OnMatchWillStartEvent() = 0;
    virtual Core::Event<>& OnMatchDidStartEvent() = 0;
    virtual IServerMatchScope& SendToServer() = 0;
};

// IGame is a virtual base, so a derived scope that also inherits it through another virtual path
// still has a single set of its events.
template <class TPlayer, class TScopeSender>
class ClientMatchScope : public NetworkScopes::ClientScope<TScopeSender>,
                         public virtual Game::Common::IGame<TPlayer>,
                         public IClientMatch {
    // SendToServer returns the sender as an IServerMatchScope reference, which needs this
    // inheritance.
    static_assert(std::is_base_of_v<IServerMatchScope, TScopeSender>, "the game's sender extends the lobby operations");

public:
    explicit ClientMatchScope(std::string typeName) : NetworkScopes::ClientScope<TScopeSender>(std::move(typeName)) {}

    Core::Event<float> OnMatchWillStart;
    Core::Event<> OnMatchDidStart;
    Core::Event<TPlayer&> OnPlayerReadied;

    bool IsMultiplayerMatch() const override { return matchData_.has_value(); }
    // Points into matchData_, so the pointer must not be kept beyond Dispose, which destroys the
    // record; null when there is no match.
    const MultiplayerMatchData* multiplayerMatchData() const override { return matchData_ ? &*matchData_ : nullptr; }
    const std::function<void()>& OnInitializedOrReverted() const override { return onInitializedOrReverted_; }
    void SetOnInitializedOrReverted(std::function<void()> callback) override {
        // An empty function is replaced by one that does nothing, because
        // InvokeInitializedOrReverted calls it without a check and an empty std::function would
        // throw.
        onInitializedOrReverted_ = callback ? std::move(callback) : [] {};
    }
    Core::Event<float>& OnMatchWillStartEvent() override { return OnMatchWillStart; }
    Core::Event<>& OnMatchDidStartEvent() override { return OnMatchDidStart; }
    IServerMatchScope& SendToServer() override { return this->GetScopeSender(); }

    // ---- lobby signals of the server (overridable: the game's scope reports seat-kind changes)
    virtual void PlayerReadied(int playerIndex) { OnPlayerReadied.Raise(players()[playerIndex]); }
    virtual void MatchWillStart(float timeUntilStart, const std::vector<std::int32_t>& readySeatIndexes) {
        // The countdown is announced before the seats. With seats 0 and 2 ready, subscribers get
        // one OnMatchWillStart and then two OnPlayerReadied; going through the virtual
        // PlayerReadied lets an override see these seats too.
        OnMatchWillStart.Raise(timeUntilStart);
        for (std::int32_t seat : readySeatIndexes) PlayerReadied(seat);
    }
    // The event first: its subscribers still read the previous match id.
    virtual void MatchStarted(int matchId) {
        OnMatchDidStart.Raise();
        // Without a match record the id is dropped; the record itself comes from SetMatchData.
        if (matchData_) matchData_->matchId = matchId;
    }
    virtual void SetComputerPlayer(int seatIndex, const std::string& playerName, int avatarID) {
        TPlayer& seat = players()[seatIndex];
        seat.SetToComputer(playerName, avatarID);
        this->OnPlayerDidSitIn.Raise(seat);
    }
    virtual void SitIn(int seatIndex, const Shared::GameUser& user) {
        TPlayer& seat = players()[seatIndex];
        seat.SetToRemote(Shared::GameUserProfile::Create(user));
        this->OnPlayerDidSitIn.Raise(seat);
    }
    virtual void SitOut(int seatIndex) {
        TPlayer& seat = players()[seatIndex];
        // The computer takes over under the leaving player's name and avatar. The name is copied
        // first because it belongs to the very seat that is being changed.
        seat.SetToComputer(std::string(seat.name), seat.avatarID);
        this->OnPlayerDidSitOut.Raise(seat);
    }

    virtual Game::Common::PlayerHandler<TPlayer>& players() = 0;

    void Dispose() override {
        // The base scope is disposed first, then the match record and the subscribers go. The
        // initialised-or-restored callback is not cleared and stays set.
        NetworkScopes::ClientScope<TScopeSender>::Dispose();
        matchData_.reset();
        this->OnPlayerDidSitIn.Clear();
        this->OnPlayerDidSitOut.Clear();
        OnPlayerReadied.Clear();
        OnMatchWillStart.Clear();
        OnMatchDidStart.Clear();
    }

protected:
    void SetMatchData(std::optional<MultiplayerMatchData> data) { matchData_ = std::move(data); }
    // To be called last by a derived scope, since the application may read the whole game state
    // from inside the callback.
    void InvokeInitializedOrReverted() {
        auto callback = onInitializedOrReverted_;  // the callback may replace itself
        callback();
    }

    void RegisterIncomingSignalInvocations(NetworkScopes::SignalInvocationMap& map) override {
        using NetworkScopes::SignalReader;
        namespace Ids = Shared::SignalIds;
        map.Register(Ids::PlayerReadied, "PlayerReadied", [this](SignalReader& r) { PlayerReadied(r.ReadInt32()); });
        map.Register(Ids::MatchWillStart, "MatchWillStart", [this](SignalReader& r) {
            // Fields are read into locals in wire order. Reading them inside the call's argument
            // list would leave their order to the compiler, as C++ does not fix it.
            const float delay = r.ReadFloat();
            auto seats = r.ReadArray<std::int32_t>([](SignalReader& s) { return s.ReadInt32(); });
            MatchWillStart(delay, seats);
        });
        map.Register(Ids::MatchStarted, "MatchStarted", [this](SignalReader& r) { MatchStarted(r.ReadInt32()); });
        map.Register(Ids::SetComputerPlayer, "SetComputerPlayer", [this](SignalReader& r) {
            const auto seat = r.ReadInt32();
            // A null string on the wire becomes an empty name.
            const auto name = r.ReadString().value_or(std::string());
            const auto avatar = r.ReadInt32();
            SetComputerPlayer(seat, name, avatar);
        });
        map.Register(Ids::SitIn, "SitIn", [this](SignalReader& r) {
            const auto seat = r.ReadInt32();
            const auto user = Shared::DeserializeGameUser(r);
            SitIn(seat, user);
        });
        map.Register(Ids::SitOut, "SitOut", [this](SignalReader& r) { SitOut(r.ReadInt32()); });
    }

private:
    std::optional<MultiplayerMatchData> matchData_;
    // Starts as a function that does nothing, so a game can be initialised before the application
    // has set a callback.
    std::function<void()> onInitializedOrReverted_ = [] {};
};

}  // namespace Multiplayer::Client
