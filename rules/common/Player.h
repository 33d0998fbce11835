/*
 * Keeps the seat ring on top of whatever player vector a derived class returns from AllPlayers().
 * A seat is free while a computer holds it, so seating a human means replacing that computer in
 * place through the Player::SetTo methods. Navigation uses seatingIndex as a position in the
 * vector, so the player at position i must have seatingIndex i. Team keeps its score history apart
 * from the seats and refers to its players by plain pointers.
 */
#pragma once
// Seats, their occupants, the generic seat ring with navigation and team balancing, teams with their
// running totals, and the avatar catalogue that dresses computer seats. Team index = seat mod 2.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/common/CardHolder.h"
#include "rules/common/SubtractiveRandom.h"

namespace Game::Common {

enum class PlayerType : std::int32_t { Computer = 0, Local = 1, Remote = 2 };
enum class PlaySource : std::int32_t { AIPlayer = 0, LocalPlayer = 1, RemotePlayer = 2, RemotePlayerTimeout = 3, Unknown = 4 };
enum class TeamPreference : std::int32_t { None = 0, Team1 = 1, Team2 = 2 };

class IUserProfile {
public:
    virtual ~IUserProfile() = default;
    virtual int userId() const = 0;
    virtual std::string userName() const = 0;
    virtual std::string friendlyUserName() const = 0;
    virtual bool isGuest() const = 0;
    virtual int avatarID() const = 0;
    virtual int level() const = 0;
    virtual int rankScore() const = 0;
};

class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual const std::string& GetName() const = 0;
    virtual int GetSeatingIndex() const = 0;
    virtual int GetTeamIndex() const = 0;
};

template <class T>
class IPlayerNavigator {
public:
    virtual ~IPlayerNavigator() = default;
    // The navigation methods return a reference to the seated player itself, so changes made
    // through it affect the ring.
    virtual T& GetNextPlayer(const T& player) = 0;
    virtual T& GetPreviousPlayer(const T& player) = 0;
    virtual T& GetTeammatePlayer(const T& player) = 0;
};

struct AvatarDefinition {
    int identifier = 0;
    std::string name;
    AvatarDefinition() = default;
    AvatarDefinition(int id, std::string n) : identifier(id), name(std::move(n)) {}
};

class AvatarCatalog {
public:
    AvatarCatalog() = default;
    explicit AvatarCatalog(std::vector<AvatarDefinition> definitions) : avatarDefinitions(std::move(definitions)) {}
    std::vector<AvatarDefinition> avatarDefinitions;

    AvatarDefinition GetAvatarOrDefault(int avatarID) const;
    static AvatarDefinition CreateDefaultAvatar() { return AvatarDefinition(0, "Default"); }
};

class Player : public CardHolder {
public:
    Player(int seatingIndex, std::size_t expectedNumberOfCards)
        : CardHolder(expectedNumberOfCards), seatingIndex(seatingIndex) {}

    PlayerType type = PlayerType::Computer;
    // Set by the local and remote setters but left alone by SetToComputer, so it can differ from
    // type while a computer plays for a human.
    PlayerType realPlayerType = PlayerType::Computer;
    std::string name;
    int avatarID = 0;
    int seatingIndex = 0;
    std::shared_ptr<IUserProfile> userProfile;

    int teamIndex() const { return seatingIndex % 2; }
    bool isAI() const { return type == PlayerType::Computer; }
    bool isLocal() const { return type == PlayerType::Local; }
    bool isRemote() const { return type == PlayerType::Remote; }

    void SetToComputer(const std::string& playerName, int avatar);
    void SetToLocal(std::shared_ptr<IUserProfile> profile);
    void SetToLocal(const std::string& playerName, int avatar);
    void SetToRemote(std::shared_ptr<IUserProfile> profile);
};

// Draws computer characters so no computer seat shows a human's avatar and no two share one while the
// catalogue lasts. An empty catalogue falls back to the default avatar.
template <class T>
void AssignComputerCharactersTo(const std::vector<T*>& seats, const AvatarCatalog& avatars) {
    // Works on a copy, since entries are removed as they are used and the catalogue must stay
    // whole for the next call.
    std::vector<AvatarDefinition> list = avatars.avatarDefinitions;
    // Chosen before any entry is removed. Once the list runs out, each remaining computer seat
    // gets this same character, even if a human already shows it.
    const AvatarDefinition fallback = list.empty() ? AvatarCatalog::CreateDefaultAvatar() : list.front();
    // This pass must finish before any drawing starts; otherwise a computer in an early seat could
    // draw the avatar of a human in a later one.
    for (T* p : seats) {
        if (p->isAI()) continue;
        std::erase_if(list, [&](const AvatarDefinition& d) { return d.identifier == p->avatarID; });
    }
    // Seeded from entropy, so the characters drawn do not follow a game's stored seed.
    SubtractiveRandom rng;
    for (T* p : seats) {
        if (!p->isAI()) continue;
        AvatarDefinition def = fallback;
        if (!list.empty()) {
            const int i = rng.Next(static_cast<int>(list.size()));
            def = list[static_cast<std::size_t>(i)];
            // Removing the drawn entry is what keeps two computers from sharing it.
            list.erase(list.begin() + i);
        }
        p->SetToComputer(def.name, def.identifier);
    }
}

template <class T>
class PlayerHandler : public IPlayerNavigator<T> {
public:
    // The derived class supplies the seats in ring order. The pointers are dereferenced without a
    // check, so none may be null.
    virtual std::vector<T*>& AllPlayers() = 0;
    virtual const std::vector<T*>& AllPlayers() const = 0;

    // Throws std::out_of_range for an index outside the seats.
    T& operator[](int index) { return *AllPlayers().at(static_cast<std::size_t>(index)); }
    // A negative index turns into a huge unsigned value in the cast, so at() rejects it too.
    const T& operator[](int index) const { return *AllPlayers().at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(AllPlayers().size()); }
    int RealPlayerCount() const {
        int n = 0;
        for (const T* p : AllPlayers()) n += p->isAI() ? 0 : 1;
        return n;
    }
    bool IsSeat(int index) const { return index >= 0 && index < Count(); }

    // Wraps at the end of the ring: with four seats, seat 3 is followed by (3 + 1) % 4 = 0. The
    // ring must have at least one seat.
    T& GetNextPlayer(const T& p) override { return (*this)[(p.seatingIndex + 1) % Count()]; }
    // Count() is added first so the remainder cannot be negative: seat 0 of four gives (0 + 4 - 1)
    // % 4 = 3, whereas -1 % 4 would be -1.
    T& GetPreviousPlayer(const T& p) override { return (*this)[(p.seatingIndex + Count() - 1) % Count()]; }
    // Two seats on keeps the same parity, and so the same team, as long as the number of seats is
    // even: seat 3 of four leads to seat 1.
    T& GetTeammatePlayer(const T& p) override { return (*this)[(p.seatingIndex + 2) % Count()]; }

    // The range test must come first, because operator[] throws for an index outside the seats.
    bool IsSeatAvailable(int seatIndex) const { return IsSeat(seatIndex) && (*this)[seatIndex].isAI(); }
    int FindFirstEmptySeat() const {
        for (int i = 0; i < Count(); ++i)
            if (IsSeatAvailable(i)) return i;
        return -1;
    }
    int FindRandomSeat() const {
        if (Count() == 0) return -1;
        SubtractiveRandom rng;
        const int s = rng.Next(Count());
        // Starts at a random seat and walks the whole ring once, so a free seat is found whenever
        // one exists. Starting at 2 of four, the order is 2, 3, 0, 1.
        for (int k = 0; k < Count(); ++k) {
            const int seat = (s + k) % Count();
            if (IsSeatAvailable(seat)) return seat;
        }
        return -1;
    }
    int FindEmptySeatAtTeam(int teamIndex) const {
        for (int i = 0; i < Count(); ++i)
            if (IsSeatAvailable(i) && i % 2 == teamIndex) return i;
        return -1;
    }
    std::vector<int> GetTeamPlayerCounts() const {
        std::vector<int> counts{0, 0};
        for (const T* p : AllPlayers())
            if (!p->isAI()) ++counts[static_cast<std::size_t>(p->teamIndex())];
        return counts;
    }
    std::vector<int> GetTeamRankScoreSums() const {
        std::vector<int> sums{0, 0};
        // A human seat without a profile adds nothing to its team's sum.
        for (const T* p : AllPlayers())
            if (!p->isAI() && p->userProfile) sums[static_cast<std::size_t>(p->teamIndex())] += p->userProfile->rankScore();
        return sums;
    }
    // The team with fewer humans comes first; on equal counts the one with the lower rank score
    // sum does, and a full tie goes to team 1. With counts 1 and 1 and sums 1200 and 900, team 1
    // is preferred. In an empty game the first seat handed out is therefore seat 1.
    int FindTeamBalancingSeat() const {
        const auto counts = GetTeamPlayerCounts();
        int preferred;
        if (counts[0] != counts[1]) {
            preferred = counts[0] > counts[1] ? 1 : 0;
        } else {
            const auto sums = GetTeamRankScoreSums();
            preferred = sums[0] >= sums[1] ? 1 : 0;
        }
        const int seat = FindEmptySeatAtTeam(preferred);
        if (seat >= 0) return seat;
        // Reached when the preferred team has no free seat; -1 means the other team has none
        // either.
        return FindEmptySeatAtTeam(1 - preferred);
    }
    // Only counts free seats and reserves none, so the answer holds until the seating next
    // changes.
    bool CanFitMatchmadeGroup(const std::vector<TeamPreference>& teamPreferences) const {
        int even = 0, odd = 0;
        for (int i = 0; i < Count(); ++i) {
            if (!(*this)[i].isAI()) continue;
            (i % 2 == 0 ? even : odd)++;
        }
        for (TeamPreference pref : teamPreferences) {
            int& free = pref == TeamPreference::Team2 ? odd : even;
            if (--free < 0) return false;
        }
        return true;
    }
    bool SeatPlayer(int seatIndex, std::shared_ptr<IUserProfile> profile, PlayerType type) {
        // Checked before the type, so a taken or invalid seat returns false even when the type is
        // Computer.
        if (!IsSeatAvailable(seatIndex)) return false;
        if (type == PlayerType::Computer) throw std::invalid_argument("Can not reserve seat for an AI player.");
        T& p = (*this)[seatIndex];
        if (type == PlayerType::Local) {
            // A local profile is read for its friendly name and avatar but not stored on the seat;
            // a remote one is stored.
            if (profile) p.SetToLocal(profile->friendlyUserName(), profile->avatarID());
            else p.SetToLocal(std::string(), 0);
        } else {
            p.SetToRemote(std::move(profile));
        }
        return true;
    }
    bool SeatLocalPlayer(int seatIndex, const std::string& playerName, int avatar) {
        if (!IsSeatAvailable(seatIndex)) return false;
        (*this)[seatIndex].SetToLocal(playerName, avatar);
        return true;
    }
    void AssignComputerCharacters(const AvatarCatalog& avatars) { AssignComputerCharactersTo(AllPlayers(), avatars); }
};

class Team {
public:
    explicit Team(std::string teamName) : name(std::move(teamName)), score{0} {}
    virtual ~Team() = default;

    std::string name;
    // Running totals, not points per hand. The history starts with a 0 entry, so after three
    // additions it holds four values.
    std::vector<int> score;
    // Not owned: the players must outlive their use through the team.
    std::vector<Player*> playersInTeam;

    void initScore() { score.assign(1, 0); }
    // Adding 5 and then 7 turns the history {0} into {0, 5, 12}.
    void addToScore(int scr) { score.push_back(getLastScore() + scr); }
    int getLastScore() const { return score.empty() ? 0 : score.back(); }
    int GetLastScoreChange() const;
    // Undoes the latest addition. It can remove the starting 0 as well, after which getLastScore
    // still reports 0.
    void removeLastScore() { if (!score.empty()) score.pop_back(); }
    int getNumScores() const { return static_cast<int>(score.size()); }
    int getScoreAtIndex(int index) const;
    bool isPlayerInTeam(const Player* player) const;
    // Gives the local player's team index 0 and the other team 1: for local team 1, (1 + 1) % 2 =
    // 0 and (0 + 1) % 2 = 1.
    static int GetTeamColorIndex(int teamIndex, int localPlayerTeam) { return (teamIndex + localPlayerTeam) % 2; }
};

}  // namespace Game::Common
