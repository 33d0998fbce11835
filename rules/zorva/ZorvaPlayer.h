/*
 * Holds the state of the table: each seat's projects, the ring that owns the seats and tracks
 * dealer and active seat, and the two teams that refer to those seats. Seats reach their
 * neighbours through a navigator pointer back to the ring, so the ring must outlive any use of
 * them. Teams hold plain player pointers and own nothing.
 */
#pragma once
// A Zorva seat, the four-seat ring with dealer and active seat, and the two teams.
#include <array>
#include <optional>
#include <vector>

#include "rules/common/Deck.h"
#include "rules/common/Player.h"
#include "rules/zorva/ZorvaProject.h"

namespace Game::Zorva {

using Common::AvatarCatalog;
using Common::IPlayer;
using Common::IPlayerNavigator;
using Common::Player;
using Common::PlayerHandler;
using Common::PlayerType;
using Common::PlaySource;
using Common::Team;

class ZorvaPlayer : public Player, public IPlayer {
public:
    ZorvaPlayer(IPlayerNavigator<ZorvaPlayer>* navigator, int seatingIndex)
        : Player(seatingIndex, 8), playerNavigator(navigator) {}

    // Not owned. ZorvaPlayerHandler passes itself here, and the three neighbour calls below
    // dereference it without a null test.
    IPlayerNavigator<ZorvaPlayer>* playerNavigator;
    std::vector<ZorvaProject> projects;
    bool hasResolvedOpeningProject = false;

    ZorvaPlayer& nextPlayer() const { return playerNavigator->GetNextPlayer(*this); }
    ZorvaPlayer& previousPlayer() const { return playerNavigator->GetPreviousPlayer(*this); }
    ZorvaPlayer& teammatePlayer() const { return playerNavigator->GetTeammatePlayer(*this); }
    // Partners sit opposite each other, so parity decides: seats 0 and 2 are one team, 1 and 3 the
    // other. A player is on the same team as itself.
    bool IsSameTeam(const ZorvaPlayer& other) const { return seatingIndex % 2 == other.seatingIndex % 2; }
    bool HasProject() const { return !projects.empty(); }
    bool HasSecondaryProject() const { return projects.size() >= 2; }
    const ZorvaProject* StrongestProject() const;
    // The strongest of the projects other than StrongestProject (none below two projects).
    const ZorvaProject* SecondaryStrongestProject() const;

    void Reset() override;

    const std::string& GetName() const override { return name; }
    int GetSeatingIndex() const override { return seatingIndex; }
    int GetTeamIndex() const override { return teamIndex(); }
};

class ZorvaPlayerHandler : public PlayerHandler<ZorvaPlayer> {
public:
    ZorvaPlayerHandler();
    // A copy's allPlayers_ and navigator pointers would still lead to the seats of the source
    // handler, so copying is ruled out.
    ZorvaPlayerHandler(const ZorvaPlayerHandler&) = delete;
    ZorvaPlayerHandler& operator=(const ZorvaPlayerHandler&) = delete;

    std::vector<ZorvaPlayer*>& AllPlayers() override { return allPlayers_; }
    const std::vector<ZorvaPlayer*>& AllPlayers() const override { return allPlayers_; }

    // Both point into seats_ and stay null until chosen; the advance and reverse calls do nothing
    // while their pointer is null.
    ZorvaPlayer* Dealer = nullptr;
    ZorvaPlayer* ActivePlayer = nullptr;

    void SelectRandomDealer(Common::GameSeed& seed);
    void SetDealerIndex(int dealerIndex);
    void AdvanceDealer() { if (Dealer) Dealer = &GetNextPlayer(*Dealer); }
    void SetActivePlayer(ZorvaPlayer* player) { ActivePlayer = player; }
    // GetNextPlayer of the active seat, read from this handler's own seats without the virtual calls
    // (it runs for every card).
    void AdvanceActivePlayer() {
        // The remainder closes the ring: from seat 3, (3 + 1) % 4 gives seat 0.
        if (ActivePlayer)
            ActivePlayer = allPlayers_[static_cast<std::size_t>((ActivePlayer->seatingIndex + 1) % static_cast<int>(allPlayers_.size()))];
    }
    void ReverseActivePlayer() { if (ActivePlayer) ActivePlayer = &GetPreviousPlayer(*ActivePlayer); }
    void Reset();

private:
    // Owns the players. They are optional because ZorvaPlayer has no default constructor, so the
    // array starts empty and the handler's constructor fills it; allPlayers_ lists the same
    // objects in seat order.
    std::array<std::optional<ZorvaPlayer>, 4> seats_;
    std::vector<ZorvaPlayer*> allPlayers_;
};

class ZorvaTeam : public Team {
public:
    static constexpr const char* BlueTeamName = "Blue Team";
    static constexpr const char* RedTeamName = "Red Team";
    explicit ZorvaTeam(std::string name) : Team(std::move(name)) {}

    static std::array<ZorvaTeam, 2> CreateBlueAndRedTeams() { return {ZorvaTeam(BlueTeamName), ZorvaTeam(RedTeamName)}; }
    static std::array<int, 2> GetTotalScores(const std::array<ZorvaTeam, 2>& teams) {
        return {teams[0].getLastScore(), teams[1].getLastScore()};
    }
    // Throws std::invalid_argument when fewer totals than teams are given.
    static void SyncFromTotalScores(std::array<ZorvaTeam, 2>& teams, const std::vector<int>& totalScores);
    static void AssignPlayers(std::array<ZorvaTeam, 2>& teams, const std::vector<ZorvaPlayer*>& players);
    void AddPlayer(Player* player) { playersInTeam.push_back(player); }
    static int GetWinningTeamIndex(const std::array<ZorvaTeam, 2>& teams) {
        // An equal score goes to index 1: 152 to 152 returns 1, and index 0 needs a strictly
        // higher score.
        return teams[1].getLastScore() >= teams[0].getLastScore() ? 1 : 0;
    }
};

}  // namespace Game::Zorva
