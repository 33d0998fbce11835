/*
 * Seats and unseats players, raises the matching events and counts the time-outs of each seat. A
 * derived game supplies the seats through players(); BaseGame changes a seat there first and
 * raises the event afterwards, so listeners see the seat in its new state. Time-outs are counted
 * only while the optional tracker exists, and EnableAutoplayTimeouts creates or removes it.
 */
#pragma once
// The base of a game over seats of type T: its random source, the time-out tracker of human seats,
// the sit-in and sit-out events and the seating operations used by the table and the match client.
#include <optional>
#include <vector>

#include "core/Event.h"
#include "rules/common/Deck.h"
#include "rules/common/Player.h"

namespace Game::Common {

class AutoplayTracker {
public:
    // A negative player count gives an empty tracker, for which every index is invalid.
    AutoplayTracker(int maxPlayers, int maxTimeouts)
        : _maxTimeouts(maxTimeouts), _playerTimeouts(static_cast<std::size_t>(std::max(0, maxPlayers)), 0) {}

    bool IsPlayerTimedOut(int playerIndex) const {
        return Valid(playerIndex) && _playerTimeouts[static_cast<std::size_t>(playerIndex)] >= _maxTimeouts;
    }
    // True exactly on the time-out that reaches the limit.
    bool TimeoutPlayer(int playerIndex) {
        if (!Valid(playerIndex)) return false;
        // Equality makes this true once per run up to the limit; later time-outs return false
        // while IsPlayerTimedOut stays true.
        return ++_playerTimeouts[static_cast<std::size_t>(playerIndex)] == _maxTimeouts;
    }
    // A grace period starts the count below zero. With a limit of 1 and a grace of 2 the count
    // goes -2, -1, 0, 1, so the third time-out reaches the limit.
    void ResetPlayer(int playerIndex, int gracePeriodAmount) {
        if (Valid(playerIndex)) _playerTimeouts[static_cast<std::size_t>(playerIndex)] = -gracePeriodAmount;
    }

private:
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(_playerTimeouts.size()); }
    int _maxTimeouts;
    std::vector<int> _playerTimeouts;
};

class MultiplayerMatchData {
public:
    explicit MultiplayerMatchData(int venueId) : venueId(venueId) {}
    int matchId = 0;
    int venueId = 0;
};

template <class T>
class IGame {
public:
    virtual ~IGame() = default;
    virtual GameSeed& gameSeed() = 0;
    virtual bool isGameFresh() const = 0;
    Core::Event<T&> OnPlayerDidSitIn;
    Core::Event<T&> OnPlayerDidSitOut;
    virtual void StartGame() = 0;
};

// The inheritance is virtual so that a game which also reaches IGame by another virtual path has
// one pair of events, not two.
template <class T>
class BaseGame : public virtual IGame<T> {
public:
    BaseGame() : gameSeed_(GameSeed::Random()) {}
    explicit BaseGame(const GameSeed& seed) : gameSeed_(seed) {}

    GameSeed& gameSeed() override { return gameSeed_; }
    void SetGameSeed(const GameSeed& seed) { gameSeed_ = seed; }
    std::optional<AutoplayTracker>& autoPlayTracker() { return autoPlayTracker_; }
    const std::optional<AutoplayTracker>& autoPlayTracker() const { return autoPlayTracker_; }
    bool IsAutoPlayEnabled() const { return autoPlayTracker_.has_value(); }

    virtual bool isAIEnabled() const = 0;
    virtual void SetAIEnabled(bool enabled) = 0;
    virtual PlayerHandler<T>& players() = 0;

    // The seat taken, or nullptr when it was not available.
    T* SeatPlayer(int seatIndex, std::shared_ptr<IUserProfile> profile, PlayerType type) {
        if (!players().SeatPlayer(seatIndex, std::move(profile), type)) return nullptr;
        T& seat = players()[seatIndex];
        this->OnPlayerDidSitIn.Raise(seat);
        return &seat;
    }
    T* SeatLocalPlayer(int seatIndex, const std::string& playerName, int avatar) {
        if (!players().SeatLocalPlayer(seatIndex, playerName, avatar)) return nullptr;
        T& seat = players()[seatIndex];
        this->OnPlayerDidSitIn.Raise(seat);
        return &seat;
    }
    void UnseatPlayer(int seatIndex, const AvatarCatalog& avatars) {
        if (!players().IsSeat(seatIndex)) return;
        T& seat = players()[seatIndex];
        // A computer seat is left as it is and raises no sit-out event.
        if (seat.isAI()) return;
        const AvatarDefinition def = avatars.GetAvatarOrDefault(seat.avatarID);
        seat.SetToComputer(def.name, def.identifier);
        // The next person in this seat must not inherit the count.
        if (autoPlayTracker_) autoPlayTracker_->ResetPlayer(seatIndex, 0);
        this->OnPlayerDidSitOut.Raise(seat);
    }
    void EnableAutoplayTimeouts(bool enabled) {
        // The limit of 1 means a single time-out is enough. Enabling again builds a new tracker,
        // so all counts restart, and it is sized by the seats present at this call.
        if (enabled) autoPlayTracker_.emplace(players().Count(), 1);
        else autoPlayTracker_.reset();
    }
    virtual void Dispose() {
        this->OnPlayerDidSitIn.Clear();
        this->OnPlayerDidSitOut.Clear();
    }

private:
    GameSeed gameSeed_;
    std::optional<AutoplayTracker> autoPlayTracker_;
};

}  // namespace Game::Common
