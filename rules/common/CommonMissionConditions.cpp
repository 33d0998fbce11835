/*
 * Tests a trick, a finished game or a finished match against the filters set on a condition. Each
 * check takes its filters in a fixed order, passes every result through LogMissionStep with a
 * label, and returns false at the first one that fails. An optional filter that is unset is
 * skipped and leaves no log step. Trick checks work on the Eat they are given, the game check
 * fetches eats through a callback, and score filters read totals through MissionTeamTotal.
 */
#include "rules/common/CommonMissionConditions.h"

namespace Game::Common {

MISSION_CONDITION_JSON_MEMBERS(CutMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(EatMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(PlayCardMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(PlayGameMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(PlayMatchMissionCondition)

namespace {
// A null `a`, such as the winner of an eat that has none yet, matches no seat.
bool SameSeat(const Player* a, const Player& b) { return a && a->seatingIndex == b.seatingIndex; }

// Seats 0 and 2 give team 0, seats 1 and 3 give team 1, so the other team is 1 - TeamOf(p).
int TeamOf(const Player& p) { return p.seatingIndex % 2; }

// Position of the seat's first card in the eat, -1 when it has not played.
int IndexOfSeat(const Eat& eat, const Player& player) {
    // players and cards run in parallel, so the position returned also indexes eat.cards.
    for (std::size_t i = 0; i < eat.players.size(); ++i)
        if (SameSeat(eat.players[i], player)) return static_cast<int>(i);
    return -1;
}

// Every filter is found somewhere in the eat (any seat).
bool AllFound(const Eat& eat, const std::vector<CardCondition>& filters) {
    for (const auto& f : filters) {
        // Starts afresh for each filter and is not read afterwards: nothing here stops two filters
        // from being met by the same card.
        int index = -1;
        if (!f.ValidateEatCards(eat, index)) return false;
    }
    return true;
}

// An eat without a winner counts for nobody.
std::size_t CountWonBy(const std::vector<Eat>& eats, const Player& player) {
    std::size_t n = 0;
    for (const auto& e : eats) n += SameSeat(e.getEatingPlayer(), player) ? 1 : 0;
    return n;
}
}  // namespace

// A negative index becomes a huge size_t, so at() throws for it just as for one past the end. A
// null entry throws std::invalid_argument.
int MissionTeamTotal(const MissionTeams& teams, int index) {
    const Team* team = teams.at(static_cast<std::size_t>(index));
    if (!team) throw std::invalid_argument("A mission check was given a missing team");
    return team->getLastScore();
}

bool CutMissionCondition::CheckCondition(const Player& trackedPlayer, const Player* eatingPlayer,
                                         const Eat& currentEat, MissionLog& log) const {
    if (mustEat && !LogMissionStep(log, SameSeat(eatingPlayer, trackedPlayer), "Eating player")) return false;
    const int index = IndexOfSeat(currentEat, trackedPlayer);
    // Index 0 led the trick and cannot cut; -1 has not played. If Hearts are led, a Spade at index
    // 2 is a cut and a Heart is not. Jokers count as a suit of their own here.
    const bool isCut = index > 0 && currentEat.cards[static_cast<std::size_t>(index)].Suit != currentEat.cards[0].Suit;
    if (!LogMissionStep(log, isCut, "Check played card is cut")) return false;
    // Relies on the failed cut check having returned: with index still -1 the cast would read far
    // outside cards.
    const Card& played = currentEat.cards[static_cast<std::size_t>(index)];
    if (cardPlayed && !LogMissionStep(log, cardPlayed->ValidateCard(currentEat, played), "Check played card condition"))
        return false;
    // An empty list means the same as an unset one: nothing more to check.
    if (!cardsCut || cardsCut->empty()) return true;
    return LogMissionStep(log, AllFound(currentEat, *cardsCut), "Validate eaten cards");
}

bool EatMissionCondition::CheckCondition(const Player& trackedPlayer, const Player* eatingPlayer,
                                         const Eat& currentEat, MissionLog& log) const {
    if (!LogMissionStep(log, SameSeat(eatingPlayer, trackedPlayer), "Eating player")) return false;
    int index = -1;
    // The tracked seat is handed to this filter, while AllFound below names no seat.
    if (cardPlayed &&
        !LogMissionStep(log, cardPlayed->ValidateEatCards(currentEat, index, &trackedPlayer), "Validate specific eating card"))
        return false;
    if (!otherCards || otherCards->empty()) return true;
    return LogMissionStep(log, AllFound(currentEat, *otherCards), "Validate eaten cards");
}

bool PlayCardMissionCondition::CheckCondition(const Player& trackedPlayer, const Player*, const Eat& currentEat,
                                              MissionLog& log) const {
    // p and o receive the positions of the two matches and stay -1 for a filter that is unset.
    int p = -1;
    if (cardPlayed &&
        !LogMissionStep(log, cardPlayed->ValidateEatCards(currentEat, p, &trackedPlayer), "Validate card played condition"))
        return false;
    int o = -1;
    if (otherCard &&
        !LogMissionStep(log, otherCard->ValidateEatCards(currentEat, o), "Validate other card played condition"))
        return false;
    if (!onTop) return true;
    // A later position lies on top: p = 3 and o = 1 pass, p = 0 and o = 1 fail. Without otherCard,
    // o is -1 and any position found passes.
    return LogMissionStep(log, p >= o, "Validate played on top");
}

bool PlayGameMissionCondition::CheckCondition(const Player& trackedPlayer, const Player& caller, bool didCallerWin,
                                              const MissionTeams& teams, const TeamEats& getTeamEats,
                                              int currentCallAmount, CardSuit currentCallSuit, MissionLog& log) const {
    const bool isCaller = trackedPlayer.seatingIndex == caller.seatingIndex;
    const bool sameTeam = TeamOf(trackedPlayer) == TeamOf(caller);
    // Stays false for a callMask outside the four cases, so such a value fails the check. With the
    // caller in seat 1 and the tracked player in seat 3, TeamMemberOnly and OwnTeam pass, SelfOnly
    // and OpponentTeam fail.
    bool maskOk = false;
    switch (callMask) {
        case CallMask::SelfOnly: maskOk = isCaller; break;
        case CallMask::TeamMemberOnly: maskOk = sameTeam && !isCaller; break;
        case CallMask::OwnTeam: maskOk = sameTeam; break;
        case CallMask::OpponentTeam: maskOk = !sameTeam; break;
    }
    if (!LogMissionStep(log, maskOk, "Validate call mask (" + Core::EnumNameOrNumber(callMask) + ")")) return false;

    const int trackedTeam = TeamOf(trackedPlayer);
    // When a caller in seat 1 loses, the winner is 1 - 1 = 0, the team of seats 0 and 2.
    const int winningTeam = didCallerWin ? TeamOf(caller) : 1 - TeamOf(caller);
    // With win false the result is not looked at; it does not ask for a loss.
    if (win && !LogMissionStep(log, winningTeam == trackedTeam, "Validate win condition")) return false;

    if (ownEats || ownTeamEats) {
        const Team* team = teams.at(static_cast<std::size_t>(trackedTeam));
        // One fetch serves both counts. A null team or an empty callback gives no eats, so a
        // minimum above 0 fails.
        const std::vector<Eat> eats = team && getTeamEats ? getTeamEats(*team) : std::vector<Eat>{};
        // The count is cast to a signed type because comparing size_t with a negative limit would
        // turn the limit into a huge number.
        if (ownEats &&
            !LogMissionStep(log, static_cast<long long>(CountWonBy(eats, trackedPlayer)) >= *ownEats, "Validate # own eats"))
            return false;
        if (ownTeamEats &&
            !LogMissionStep(log, static_cast<long long>(eats.size()) >= *ownTeamEats, "Validate # own team eats"))
            return false;
    }
    if (callCondition && !LogMissionStep(log, callCondition->CheckCondition(currentCallAmount, currentCallSuit),
                                         "Validate bid condition"))
        return false;
    if (maxOpponentEats) {
        const Team* team = teams.at(static_cast<std::size_t>(1 - trackedTeam));
        const std::vector<Eat> eats = team && getTeamEats ? getTeamEats(*team) : std::vector<Eat>{};
        if (!LogMissionStep(log, static_cast<long long>(eats.size()) <= *maxOpponentEats, "Validate max opponent eats"))
            return false;
    }
    return true;
}

// Teams are looked up only inside the score filters, so a condition without them never touches
// `teams`.
bool PlayMatchMissionCondition::CheckCondition(const Player& trackedPlayer, int trackedPlayerVenueId,
                                               int winnerTeamIndex, const MissionTeams& teams, int maxScore,
                                               MissionLog& log) const {
    const int trackedTeam = TeamOf(trackedPlayer);
    const int opposingTeam = 1 - trackedTeam;
    if (win && !LogMissionStep(log, winnerTeamIndex == trackedTeam, "Check win condition")) return false;
    if (opponentMinScore &&
        !LogMissionStep(log, MissionTeamTotal(teams, opposingTeam) >= *opponentMinScore, "Validate opponent min score"))
        return false;
    if (opponentMaxScore &&
        !LogMissionStep(log, MissionTeamTotal(teams, opposingTeam) <= *opponentMaxScore, "Validate opponent max score"))
        return false;
    // Inclusive: with maxScore 100 and a margin of 20, a total of 120 passes and 119 fails. The
    // sum is made in long long so that it cannot overflow int.
    if (exceedFinishScoreBy &&
        !LogMissionStep(log, static_cast<long long>(MissionTeamTotal(teams, trackedTeam)) >=
                                 static_cast<long long>(maxScore) + *exceedFinishScoreBy,
                        "Validate exceed finish score by"))
        return false;
    if (!venue) return true;
    return LogMissionStep(log, trackedPlayerVenueId == *venue, "Check venue");
}

}  // namespace Game::Common
