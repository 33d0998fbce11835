/*
 * Ranks a seat's projects, builds and resets the ring of four seats, and loads scores and players
 * into the two teams. Project ranking follows the numeric order of the type enum.
 */
#include "rules/zorva/ZorvaPlayer.h"

#include <stdexcept>

namespace Game::Zorva {

const ZorvaProject* ZorvaPlayer::StrongestProject() const {
    const ZorvaProject* best = nullptr;
    for (const auto& p : projects)
        if (!best || static_cast<int>(p.type) > static_cast<int>(best->type)) best = &p;
    return best;
}

const ZorvaProject* ZorvaPlayer::SecondaryStrongestProject() const {
    if (projects.size() < 2) return nullptr;
    const ZorvaProject* strongest = StrongestProject();
    const ZorvaProject* best = nullptr;
    for (const auto& p : projects) {
        // Skips by address, not by type, so of two equal projects the second is still returned.
        if (&p == strongest) continue;
        if (!best || static_cast<int>(p.type) > static_cast<int>(best->type)) best = &p;
    }
    return best;
}

void ZorvaPlayer::Reset() {
    Player::Reset();
    projects.clear();
    hasResolvedOpeningProject = false;
}

ZorvaPlayerHandler::ZorvaPlayerHandler() {
    for (int i = 0; i < 4; ++i) {
        // Built in place, so the pointers kept in allPlayers_ stay valid for the handler's life.
        seats_[static_cast<std::size_t>(i)].emplace(this, i);
        ZorvaPlayer* p = &*seats_[static_cast<std::size_t>(i)];
        p->SetToComputer(std::string(), 0);
        allPlayers_.push_back(p);
    }
}

void ZorvaPlayerHandler::SelectRandomDealer(Common::GameSeed& seed) {
    const int i = seed.Next(4);
    Dealer = ActivePlayer = allPlayers_[static_cast<std::size_t>(i)];
}

void ZorvaPlayerHandler::SetDealerIndex(int dealerIndex) {
    if (dealerIndex >= 0 && dealerIndex < 4) Dealer = allPlayers_[static_cast<std::size_t>(dealerIndex)];
}

void ZorvaPlayerHandler::Reset() {
    // Dealer and ActivePlayer keep their seats.
    for (ZorvaPlayer* p : allPlayers_) p->Reset();
}

void ZorvaTeam::SyncFromTotalScores(std::array<ZorvaTeam, 2>& teams, const std::vector<int>& totalScores) {
    if (totalScores.size() < teams.size()) throw std::invalid_argument("Fewer total scores than teams");
    for (std::size_t i = 0; i < teams.size(); ++i) teams[i].score = {0, totalScores[i]};
}

void ZorvaTeam::AssignPlayers(std::array<ZorvaTeam, 2>& teams, const std::vector<ZorvaPlayer*>& players) {
    // Cleared first so a repeated call does not list players twice.
    for (auto& t : teams) t.playersInTeam.clear();
    for (ZorvaPlayer* p : players) teams[static_cast<std::size_t>(p->teamIndex())].AddPlayer(p);
}

}  // namespace Game::Zorva
