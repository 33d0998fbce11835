/*
 * Defines the team values and helpers without state that compare them, all usable at compile time.
 */
#pragma once
#include <cstdint>

namespace Multiplayer::Shared {

enum class TeamPreference : std::int32_t { None = 0, Team1 = 1, Team2 = 2 };

struct TeamPreferenceUtility {
    static constexpr TeamPreference GetOtherTeam(TeamPreference team) {
        switch (team) {
            case TeamPreference::Team1: return TeamPreference::Team2;
            case TeamPreference::Team2: return TeamPreference::Team1;
            // None has no other side and stays None, as does any number outside the enum.
            default: return TeamPreference::None;
        }
    }
    static constexpr TeamPreference GetRelativeTeam(TeamPreference team, TeamPreference relativeTo) {
        if (team == relativeTo) return team;
        if (team == TeamPreference::None) return TeamPreference::Team2;
        return GetOtherTeam(relativeTo);
    }
    // None opposes nobody: Team1 against Team2 is true, Team1 against None is false.
    static constexpr bool AreOpponentTeams(TeamPreference team1, TeamPreference team2) {
        return team1 != TeamPreference::None && team2 != TeamPreference::None && team1 != team2;
    }
};

}  // namespace Multiplayer::Shared
