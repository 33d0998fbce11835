/*
 * Implements avatar lookup, the switching of a seat between computer, local and remote occupants,
 * and the reading of a team's score history.
 */
#include "rules/common/Player.h"

#include <algorithm>

namespace Game::Common {

AvatarDefinition AvatarCatalog::GetAvatarOrDefault(int avatarID) const {
    if (avatarDefinitions.empty()) return CreateDefaultAvatar();
    for (const auto& d : avatarDefinitions)
        if (d.identifier == avatarID) return d;
    // An unknown identifier gets the first catalogue entry; the built-in default serves only an
    // empty catalogue.
    return avatarDefinitions.front();
}

void Player::SetToComputer(const std::string& playerName, int avatar) {
    // realPlayerType and userProfile stay as they were, so a computer standing in for a human does
    // not erase who sat there.
    type = PlayerType::Computer;
    name = playerName;
    avatarID = avatar;
}

void Player::SetToLocal(std::shared_ptr<IUserProfile> profile) {
    userProfile = std::move(profile);
    // Without a profile the seat still becomes local but keeps its current name and avatar.
    if (userProfile) {
        name = userProfile->userName();
        avatarID = userProfile->avatarID();
    }
    type = realPlayerType = PlayerType::Local;
}

void Player::SetToLocal(const std::string& playerName, int avatar) {
    name = playerName;
    avatarID = avatar;
    type = realPlayerType = PlayerType::Local;
}

void Player::SetToRemote(std::shared_ptr<IUserProfile> profile) {
    userProfile = std::move(profile);
    if (userProfile) {
        name = userProfile->friendlyUserName();
        avatarID = userProfile->avatarID();
    }
    type = realPlayerType = PlayerType::Remote;
}

int Team::GetLastScoreChange() const {
    if (score.empty()) return 0;
    if (score.size() == 1) return score[0];
    // With totals 0, 5, 12 the last change is 12 - 5 = 7.
    return score[score.size() - 1] - score[score.size() - 2];
}

int Team::getScoreAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(score.size())) return -1;
    return score[static_cast<std::size_t>(index)];
}

bool Team::isPlayerInTeam(const Player* player) const {
    // Compares pointers, so another Player object with the same seat is not found.
    return std::find(playersInTeam.begin(), playersInTeam.end(), player) != playersInTeam.end();
}

}  // namespace Game::Common
