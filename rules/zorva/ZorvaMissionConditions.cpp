/*
 * Judges whether one tracked seat has met a mission's demands in a trick-taking card game with
 * bids, trump, declared projects and doubling. The checks get events and totals as arguments, run
 * their steps in a fixed order and give up at the first step that fails, logging steps as they go.
 * Card filters go through ZorvaCardMatching and score margins through ZorvaPointGapChecks, so the
 * conditions share one reading of both. No check keeps a tally between calls, so counts of calls
 * and finished tricks come from the caller. The type lists at the end feed RegisterTypes.
 */
#include "rules/zorva/ZorvaMissionConditions.h"

namespace Game::Zorva {

using Common::LogMissionStep;
using Common::MissionConditionType;

// Supplies the WriteJsonMembers and ReadJsonMembers bodies that each condition class declares, so
// a new condition class needs its own line here.
MISSION_CONDITION_JSON_MEMBERS(ZorvaPlayMatchMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaWinTrickMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaTrumpCutTrickMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaWinRoundMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaWinBidMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaDeclareProjectMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaProjectMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaDoubleMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaIkkaMissionCondition)
MISSION_CONDITION_JSON_MEMBERS(ZorvaWinLastTrickMissionCondition)

namespace {
// A null first seat equals nobody, which is how a missing winner, declarer or announcer fails its
// step without a separate null test. Comparing indices rather than addresses lets two objects for
// the same seat match.
bool SameSeat(const ZorvaPlayer* a, const ZorvaPlayer& b) { return a && a->seatingIndex == b.seatingIndex; }
// Seats 0 and 2 give team 0, seats 1 and 3 give team 1. Since the result is 0 or 1, callers write
// 1 - team for the other side.
int TeamOf(const Common::Player& p) { return p.seatingIndex % 2; }

// The result is also the position of that seat's card, because a trick's players and cards are
// read in parallel. A seat that has not played yet gives -1, which callers must test before
// indexing.
int IndexOfSeat(const ZorvaTrick& trick, const ZorvaPlayer& player) {
    for (std::size_t i = 0; i < trick.players.size(); ++i)
        if (SameSeat(trick.players[i], player)) return static_cast<int>(i);
    return -1;
}

// The tracked seat's card in the trick matches the filter.
bool SeatCardMatches(const ZorvaTrick& trick, const CardCondition& filter, std::optional<CardSuit> trump,
                     const ZorvaPlayer& seat) {
    // Only the yes or no is wanted here; the position that the search reports is dropped.
    int index = -1;
    return ZorvaCardMatching::TryFindTrickCard(trick, filter, trump, &seat, index);
}

// Every filter matches some card of the trick (one card may serve several filters).
bool AllFilterMatch(const ZorvaTrick& trick, const std::vector<CardCondition>& filters, std::optional<CardSuit> trump) {
    // An empty filter list passes, since there is nothing left to fail.
    for (const auto& f : filters) {
        int index = -1;
        // The null player lets a card from any seat satisfy the filter, the tracked seat's own
        // card included.
        if (!ZorvaCardMatching::TryFindTrickCard(trick, f, trump, nullptr, index)) return false;
    }
    return true;
}

// The auto parameter lets both mask enums share one log text.
std::string MaskLine(auto mask) { return "Validate bid mask (" + Core::EnumNameOrNumber(mask) + ")"; }

// Tests how the tracked seat relates to the winning bidder. Without a bidder it passes and logs
// nothing, so the log then has no mask line at all.
bool CheckBidMask(BidMaskSelfOrOwnTeam mask, const ZorvaPlayer& tracked, const ZorvaPlayer* bidder, MissionLog& log) {
    if (!bidder) return true;
    // Starts as false so that a mask value outside the named cases fails instead of letting the
    // mission through.
    bool ok = false;
    switch (mask) {
        case BidMaskSelfOrOwnTeam::SelfOnly: ok = tracked.seatingIndex == bidder->seatingIndex; break;
        case BidMaskSelfOrOwnTeam::OwnTeam: ok = TeamOf(tracked) == TeamOf(*bidder); break;
    }
    return LogMissionStep(log, ok, MaskLine(mask));
}

// Like CheckBidMask, but for the wider mask that can also ask for the partner or the opponents.
// With the bidder in seat 0, a tracked seat 2 passes TeamMemberOnly and OwnTeam but fails SelfOnly
// and OpponentTeam; a tracked seat 1 passes OpponentTeam alone.
bool CheckCallMask(CallMask mask, const ZorvaPlayer& tracked, const ZorvaPlayer* bidder, MissionLog& log) {
    if (!bidder) return true;
    const bool isBidder = tracked.seatingIndex == bidder->seatingIndex;
    const bool sameTeam = TeamOf(tracked) == TeamOf(*bidder);
    bool ok = false;
    switch (mask) {
        case CallMask::SelfOnly: ok = isBidder; break;
        // The bidder is on its own team too, so it has to be ruled out for the mask to mean the
        // partner.
        case CallMask::TeamMemberOnly: ok = sameTeam && !isBidder; break;
        case CallMask::OwnTeam: ok = sameTeam; break;
        case CallMask::OpponentTeam: ok = !sameTeam; break;
    }
    return LogMissionStep(log, ok, MaskLine(mask));
}

// A declaration can carry up to two projects, and one that fits is enough. The pointers are handed
// on unchecked, so the predicate has to deal with a null.
bool EitherCommitted(const ZorvaProject* first, const ZorvaProject* second, auto&& matches) {
    return matches(first) || matches(second);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------

bool ZorvaCardMatching::CardMatches(const CardCondition& filter, const Card& card, std::optional<CardSuit> trumpSuit) {
    // Rank and suit must both fit, and NotSet on either side drops that demand. A filter with both
    // left NotSet therefore matches every card.
    if (filter.rank != CardRank::NotSet && filter.rank != card.Rank) return false;
    switch (filter.suit) {
        case CardSuitFilter::NotSet: return true;
        // Testing the optional before reading it keeps a round without trump from dereferencing an
        // empty value.
        case CardSuitFilter::Trump: return trumpSuit && card.Suit == *trumpSuit;
        case CardSuitFilter::NonTrump: return trumpSuit && card.Suit != *trumpSuit;
        case CardSuitFilter::Hearts:
        case CardSuitFilter::Spades:
        case CardSuitFilter::Diamonds:
        case CardSuitFilter::Clubs:
        // Compares raw numbers, which works only while the named suits have the same values in
        // CardSuitFilter and CardSuit. Renumbering one enum without the other would silently match
        // the wrong suit.
        case CardSuitFilter::Jokers: return static_cast<int>(card.Suit) == static_cast<int>(filter.suit);
    }
    return false;  // a number read from JSON that names no filter
}

// Walks the cards in order and stops at the first hit. The trick's players list must be at least
// as long as its cards list when a player is given, because both are indexed with the same
// position.
bool ZorvaCardMatching::TryFindTrickCard(const ZorvaTrick& trick, const CardCondition& filter,
                                         std::optional<CardSuit> trumpSuit, const ZorvaPlayer* player, int& cardIndex) {
    for (std::size_t i = 0; i < trick.cards.size(); ++i) {
        // Cards of other seats are passed over before the filter is tried, so a fitting card from
        // someone else cannot count for this player.
        if (player && !SameSeat(trick.players[i], *player)) continue;
        if (CardMatches(filter, trick.cards[i], trumpSuit)) {
            cardIndex = static_cast<int>(i);
            return true;
        }
    }
    // The output is written on failure too, so a caller never sees a stale position.
    cardIndex = -1;
    return false;
}

// Applies whichever limits are set; with neither set it passes without logging. With a minimum of
// 10, a gap of 10 passes and 9 fails.
bool ZorvaPointGapChecks::Validate(std::optional<std::int32_t> minWinPointGap,
                                   std::optional<std::int32_t> maxLosingPointGap, int pointGap, MissionLog& log) {
    // A minimum above zero already demands a win, so the losing limit matters only when the
    // minimum is unset or not positive.
    if (minWinPointGap && !LogMissionStep(log, pointGap >= *minWinPointGap, "Min win point gap")) return false;
    if (!maxLosingPointGap) return true;
    // A win or a tie cannot break this limit. With a limit of 20, a gap of -20 passes and -30
    // fails because 30 > 20. Widening to long long before negating matters because the lowest int
    // has no positive counterpart in int.
    const bool lostByTooMuch = pointGap < 0 && -static_cast<long long>(pointGap) > *maxLosingPointGap;
    return LogMissionStep(log, !lostByTooMuch, "Max losing point gap");
}

// ---------------------------------------------------------------------------------------------------

bool ZorvaPlayMatchMissionCondition::CheckCondition(const Common::Player& trackedPlayer, int trackedPlayerVenueId,
                                                    int winnerTeamIndex, const MissionTeams& teams, int maxScore,
                                                    MissionLog& log) const {
    // The common match conditions come first, and the point gap is looked at only once they hold.
    if (!PlayMatchMissionCondition::CheckCondition(trackedPlayer, trackedPlayerVenueId, winnerTeamIndex, teams, maxScore,
                                                   log))
        return false;
    // Skips adding up the team totals when no gap was asked for.
    if (!minWinPointGap && !maxLosingPointGap) return true;
    const int team = TeamOf(trackedPlayer);
    // Seen from the tracked side: totals of 152 for its team and 130 for the other give 22, and
    // the same match gives -22 for a tracked opponent.
    const int gap = Common::MissionTeamTotal(teams, team) - Common::MissionTeamTotal(teams, 1 - team);
    return ZorvaPointGapChecks::Validate(minWinPointGap, maxLosingPointGap, gap, log);
}

// Checks the bid, the bidder, the winner and then the cards, so the log shows the first demand
// that was missed. Card filters are tried only when the tracked seat has won the trick.
bool ZorvaWinTrickMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* trickWinner,
                                                   const ZorvaTrick& trick, std::optional<CardSuit> trumpSuit,
                                                   const ZorvaPlayer* winningBidder, ZorvaBidType roundBidType,
                                                   MissionLog& log) const {
    // An unset bidType accepts any bid and still logs a passed step.
    if (!LogMissionStep(log, !bidType || *bidType == roundBidType, "Bid type")) return false;
    if (!CheckBidMask(bidMask, trackedPlayer, winningBidder, log)) return false;
    if (!LogMissionStep(log, SameSeat(trickWinner, trackedPlayer), "Trick winner")) return false;
    // The tracked seat is known to be the winner by now, so its card in the trick is the winning
    // card.
    if (cardPlayed &&
        !LogMissionStep(log, SeatCardMatches(trick, *cardPlayed, trumpSuit, trackedPlayer), "Validate winning card"))
        return false;
    // An unset list and an empty list both mean no demand on the trick's cards, and neither adds a
    // log line.
    if (!otherCards || otherCards->empty()) return true;
    return LogMissionStep(log, AllFilterMatch(trick, *otherCards, trumpSuit), "Validate trick cards");
}

// Passes when the tracked seat played trump onto a trick led in another suit. Each step relies on
// those before it: trump must be known before the led suit is compared, and the seat's position
// before its card is read.
bool ZorvaTrumpCutTrickMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer,
                                                        const ZorvaPlayer* trickWinner, const ZorvaTrick& trick,
                                                        ZorvaBidType bidType, std::optional<CardSuit> trumpSuit,
                                                        MissionLog& log) const {
    // Later lines dereference trumpSuit without a test, so this step has to stay first.
    if (!LogMissionStep(log, bidType == ZorvaBidType::Hokum && trumpSuit.has_value(), "Hokum with trump")) return false;
    // With mustWinTrick off, a cut that was later beaten by a higher trump still counts.
    if (mustWinTrick && !LogMissionStep(log, SameSeat(trickWinner, trackedPlayer), "Trick winner")) return false;
    // An empty trick has no lead, so it cannot have been led in a plain suit.
    if (trick.IsEmpty() || trick.TrickSuit() == *trumpSuit) return LogMissionStep(log, false, "Trump led trick");
    // Records the passed step only; the result is not needed because the failing case has already
    // returned.
    LogMissionStep(log, true, "Non-trump led trick");
    const int index = IndexOfSeat(trick, trackedPlayer);
    if (index < 0) return LogMissionStep(log, false, "Player in trick");
    const Card& card = trick.cards[static_cast<std::size_t>(index)];
    // The card at position 0 is the lead and cannot be a cut. With hearts led and spades as trump,
    // a spade at position 2 is a cut, while a club there is only a discard and a heart follows
    // suit.
    const bool isCut = index > 0 && card.Suit != trick.TrickSuit() && card.Suit == *trumpSuit;
    if (!LogMissionStep(log, isCut, "Trump cut play")) return false;
    // Tests the one card already found instead of searching the trick again, so the filter applies
    // to the cutting card itself.
    if (cardPlayed && !LogMissionStep(log, ZorvaCardMatching::CardMatches(*cardPlayed, card, trumpSuit),
                                      "Check played card condition"))
        return false;
    if (!cardsCut || cardsCut->empty()) return true;
    // These filters run over the whole trick, so the cutting card can satisfy one of them as well.
    return LogMissionStep(log, AllFilterMatch(trick, *cardsCut, trumpSuit), "Validate trick cards");
}

// Combines demands on the bid, the result, the tricks and the scores of one finished round.
// Demands left unset hold by default, and all those that are set must hold together.
bool ZorvaWinRoundMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningBidder,
                                                   int winnerTeamIndex, ZorvaBidType roundBidType,
                                                   std::optional<CardSuit> roundTrumpSuit,
                                                   ZorvaDoublingType doublingType,
                                                   const std::vector<ZorvaTrick>& roundTricks,
                                                   const ZorvaRoundSummary& roundSummary, MissionLog& log) const {
    if (!LogMissionStep(log, !bidType || *bidType == roundBidType, "Bid type")) return false;
    // A required trump suit fails in a round without trump, because the round's optional is tested
    // before the suits are compared.
    if (!LogMissionStep(log, !trumpSuit || (roundTrumpSuit && *roundTrumpSuit == *trumpSuit), "Trump suit")) return false;
    if (!CheckCallMask(bidMask, trackedPlayer, winningBidder, log)) return false;
    const int team = TeamOf(trackedPlayer);
    // With win off the result is ignored; it does not ask for a loss.
    if (!LogMissionStep(log, !win || team == winnerTeamIndex, "Win round")) return false;
    if (minTricksWon) {
        int n = 0;
        // Counts the tracked seat's own tricks only; those taken by the partner go into the team
        // count below. A trick without a winner adds nothing.
        for (const auto& t : roundTricks) n += SameSeat(t.currentWinningPlayer, trackedPlayer) ? 1 : 0;
        if (!LogMissionStep(log, n >= *minTricksWon, "Min tricks won")) return false;
    }
    if (minTeamTricks) {
        int n = 0;
        // The null test must come first because TeamOf needs a real player. The whole condition
        // selects 1 or 0, since ?: binds more loosely than && and ==.
        for (const auto& t : roundTricks) n += t.currentWinningPlayer && TeamOf(*t.currentWinningPlayer) == team ? 1 : 0;
        if (!LogMissionStep(log, n >= *minTeamTricks, "Min team tricks")) return false;
    }
    // Round scores are indexed by team number, the same 0 or 1 that TeamOf returns.
    const int ownScore = roundSummary.totalRoundScores[team];
    const int otherScore = roundSummary.totalRoundScores[1 - team];
    if (minRoundScore && !LogMissionStep(log, ownScore >= *minRoundScore, "Min round score")) return false;
    // The same gap rule as for a match, but on this round's scores: 90 against 72 is a gap of 18.
    if (!ZorvaPointGapChecks::Validate(minWinPointGap, maxLosingPointGap, ownScore - otherScore, log)) return false;
    // Compares enum numbers, so the doubling types must stay numbered from weakest to strongest
    // for a minimum to make sense.
    if (minDoublingType && !LogMissionStep(log, static_cast<int>(doublingType) >= static_cast<int>(*minDoublingType),
                                           "Min doubling type"))
        return false;
    // A team demand: the partner taking the last trick is enough here, unlike in
    // ZorvaWinLastTrickMissionCondition.
    if (requireLastTrick && !LogMissionStep(log, roundSummary.lastTrickWinnerTeamIndex == team, "Last trick"))
        return false;
    return true;
}

bool ZorvaWinBidMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningBidder,
                                                 int winnerTeamIndex, ZorvaBidType roundBidType, MissionLog& log) const {
    // This step also rules out a null bidder, which makes the dereference in the last step valid.
    // Moving it down would break that.
    if (!LogMissionStep(log, SameSeat(winningBidder, trackedPlayer), "Winning bidder")) return false;
    if (!LogMissionStep(log, !bidType || *bidType == roundBidType, "Bid type")) return false;
    // The bidder is the tracked seat at this point, so the bidder's team is also the tracked team.
    return LogMissionStep(log, !win || TeamOf(*winningBidder) == winnerTeamIndex, "Win hand");
}

bool ZorvaWinLastTrickMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* trickWinner,
                                                       const ZorvaTrick& trick, std::optional<CardSuit> trumpSuit,
                                                       const ZorvaPlayer* winningBidder, int completedTrickCount,
                                                       MissionLog& log) const {
    if (!CheckBidMask(bidMask, trackedPlayer, winningBidder, log)) return false;
    // An exact match, not a minimum: a trick with 6 finished before it fails, and so does a count
    // of 8.
    if (!LogMissionStep(log, completedTrickCount == 7, "Last trick of hand")) return false;
    // The tracked seat itself must win; a trick won by the partner does not count.
    if (!LogMissionStep(log, SameSeat(trickWinner, trackedPlayer), "Trick winner")) return false;
    if (!cardPlayed) return true;
    return LogMissionStep(log, SeatCardMatches(trick, *cardPlayed, trumpSuit, trackedPlayer), "Validate winning card");
}

// ---------------------------------------------------------------------------------------------------

bool ZorvaDeclareProjectMissionCondition::CheckDeclare(const ZorvaPlayer& trackedPlayer,
                                                       const ZorvaPlayer* declaringPlayer, const ZorvaProject* first,
                                                       const ZorvaProject* second, MissionLog& log) const {
    // A missing declarer fails here, before the projects are looked at.
    if (!LogMissionStep(log, SameSeat(declaringPlayer, trackedPlayer), "Declaring player")) return false;
    return CheckProjects(first, second, log);
}

bool ZorvaDeclareProjectMissionCondition::CheckProjects(const ZorvaProject* first, const ZorvaProject* second,
                                                        MissionLog& log) const {
    // With a type set, a project must be both committed and of that type; without one, any
    // committed project will do. The branch is needed because ProjectMatches returns false when no
    // type is set.
    if (projectType)
        return LogMissionStep(log, EitherCommitted(first, second, [this](auto* p) { return ProjectMatches(p); }),
                              "Project type");
    return LogMissionStep(log,
                          EitherCommitted(first, second, [](auto* p) { return ZorvaProject::IsCommittedDeclaration(p); }),
                          "Project declared");
}

// Looks only at who won. Neither projectType nor mustWinDeclaration is consulted, so the caller
// has to apply them.
bool ZorvaDeclareProjectMissionCondition::CheckWinDeclaration(const ZorvaPlayer& trackedPlayer,
                                                              const ZorvaPlayer* winningPlayer, MissionLog& log) const {
    return LogMissionStep(log, SameSeat(winningPlayer, trackedPlayer), "Project winner");
}

bool ZorvaDeclareProjectMissionCondition::ProjectMatches(const ZorvaProject* project) const {
    // The commitment test runs before the project's type is read, and a project that is not
    // committed never matches.
    return projectType && ZorvaProject::IsCommittedDeclaration(project) && project->type == *projectType;
}

bool ZorvaProjectMissionCondition::CheckDeclare(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* declaringPlayer,
                                                const ZorvaProject* first, const ZorvaProject* second,
                                                MissionLog& log) const {
    if (!LogMissionStep(log, SameSeat(declaringPlayer, trackedPlayer), "Declaring player")) return false;
    // Either of the two declared projects may be the meld, so its place in the declaration does
    // not matter.
    return LogMissionStep(log, EitherCommitted(first, second, [](auto* p) { return IsZorvaProject(p); }), "Zorva project");
}

// Unlike the check in ZorvaDeclareProjectMissionCondition, this also demands that the winner's own
// project list holds the meld.
bool ZorvaProjectMissionCondition::CheckWinDeclaration(const ZorvaPlayer& trackedPlayer,
                                                       const ZorvaPlayer* winningPlayer, MissionLog& log) const {
    if (!LogMissionStep(log, SameSeat(winningPlayer, trackedPlayer), "Project winner")) return false;
    bool hasMeld = false;
    // Looks at type alone, and one entry is enough; a player without projects leaves hasMeld false
    // and fails the step.
    for (const auto& p : trackedPlayer.projects) hasMeld = hasMeld || p.type == ProjectType::Zorva;
    return LogMissionStep(log, hasMeld, "Zorva project");
}

bool ZorvaProjectMissionCondition::IsZorvaProject(const ZorvaProject* project) {
    return ZorvaProject::IsCommittedDeclaration(project) && project->type == ProjectType::Zorva;
}

// ---------------------------------------------------------------------------------------------------

bool ZorvaDoubleMissionCondition::CheckDoublingPlayer(const ZorvaPlayer& trackedPlayer,
                                                      const ZorvaPlayer* doublingPlayer, MissionLog& log) const {
    return LogMissionStep(log, SameSeat(doublingPlayer, trackedPlayer), "Doubling player");
}

// Maps a doubling level to its own switch. Levels without a switch, such as an undoubled round,
// are never tracked.
bool ZorvaDoubleMissionCondition::IsDoublingTypeTracked(ZorvaDoublingType type) const {
    switch (type) {
        case ZorvaDoublingType::Double: return trackDouble;
        case ZorvaDoublingType::Triple: return trackTriple;
        case ZorvaDoublingType::Quad: return trackQuad;
        case ZorvaDoublingType::Gahwa: return trackGahwa;
        default: return false;
    }
}

// A win flag only adds a demand: with doubleWinRound off, a lost round still counts for a double.
// It does not ask whether the level is tracked, so callers pair it with IsDoublingTypeTracked.
bool ZorvaDoubleMissionCondition::IsRoundResultMatch(ZorvaDoublingType type, bool trackedPlayerWonRound) const {
    switch (type) {
        case ZorvaDoublingType::Double: return trackedPlayerWonRound || !doubleWinRound;
        case ZorvaDoublingType::Triple: return trackedPlayerWonRound || !tripleWinRound;
        case ZorvaDoublingType::Quad: return trackedPlayerWonRound || !quadWinRound;
        // No round result is needed for this level; its win demand concerns the game and is tested
        // in IsGameResultMatch.
        case ZorvaDoublingType::Gahwa: return true;
        default: return false;
    }
}

// Returns the configured number as it stands, which can be zero or negative. AreCallsSatisfied
// raises it to at least 1.
int ZorvaDoubleMissionCondition::GetRequiredCalls(ZorvaDoublingType type) const {
    switch (type) {
        case ZorvaDoublingType::Double: return doubleCalls;
        case ZorvaDoublingType::Triple: return tripleCalls;
        case ZorvaDoublingType::Quad: return quadCalls;
        case ZorvaDoublingType::Gahwa: return gahwaCalls;
        default: return 0;
    }
}

// Every tracked level must reach its own count; extra calls at one level do not make up for
// another. With nothing tracked it returns true, so AreRequirementsConfigured is what tells an
// empty mission from a fulfilled one.
bool ZorvaDoubleMissionCondition::AreCallsSatisfied(int doubleCount, int tripleCount, int quadCount,
                                                    int gahwaCount) const {
    const std::pair<ZorvaDoublingType, int> levels[] = {{ZorvaDoublingType::Double, doubleCount},
                                                        {ZorvaDoublingType::Triple, tripleCount},
                                                        {ZorvaDoublingType::Quad, quadCount},
                                                        {ZorvaDoublingType::Gahwa, gahwaCount}};
    // With doubles tracked at 2 calls and quads at 0, the quad demand is raised to 1: counts of 2,
    // 0, 1, 0 pass, while 2, 0, 0, 0 fail.
    for (const auto& [type, count] : levels)
        if (IsDoublingTypeTracked(type) && count < NormalizeRequiredCalls(GetRequiredCalls(type))) return false;
    return true;
}

// Call it once the game winner is known. When no game win is demanded, it passes without logging.
bool ZorvaDoubleMissionCondition::IsGameResultMatch(const ZorvaPlayer& trackedPlayer, int winnerTeamIndex,
                                                    bool hasTrackedGahwaCall, MissionLog& log) const {
    const bool won = TeamOf(trackedPlayer) == winnerTeamIndex;
    if (winGame && !LogMissionStep(log, won, "Win game")) return false;
    // The win is demanded only if such a call was really made, so a player who never called is not
    // failed by this flag.
    if (trackGahwa && gahwaWinGame && hasTrackedGahwaCall) return LogMissionStep(log, won, "Gahwa requires game win");
    return true;
}

bool ZorvaIkkaMissionCondition::CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* announcingPlayer,
                                               int ikkaCallsInCurrentRound, int ikkaCallsInCurrentGame,
                                               MissionLog& log) const {
    if (!LogMissionStep(log, SameSeat(announcingPlayer, trackedPlayer), "Ikka player")) return false;
    // The enum's numbers are the counts themselves, so the cast gives the minimum directly.
    if (minIkkaCallsPerRound && !LogMissionStep(log, ikkaCallsInCurrentRound >= static_cast<int>(*minIkkaCallsPerRound),
                                                "Min Ikka calls per round"))
        return false;
    // Separate from the round minimum: when both are set, both must hold at the moment of this
    // announcement.
    if (ikkaCallsPerGame && !LogMissionStep(log, ikkaCallsInCurrentGame >= *ikkaCallsPerGame, "Ikka calls per game"))
        return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------

const std::vector<MissionConditionType>& ZorvaMissionConditions::ConditionTypes() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. A new condition class must be added here to be registered.
    static const std::vector<MissionConditionType> types{
        MissionConditionType::Of<ZorvaPlayMatchMissionCondition>(),
        MissionConditionType::Of<ZorvaWinTrickMissionCondition>(),
        MissionConditionType::Of<ZorvaTrumpCutTrickMissionCondition>(),
        MissionConditionType::Of<ZorvaWinRoundMissionCondition>(),
        MissionConditionType::Of<ZorvaWinBidMissionCondition>(),
        MissionConditionType::Of<ZorvaDeclareProjectMissionCondition>(),
        MissionConditionType::Of<ZorvaProjectMissionCondition>(),
        MissionConditionType::Of<ZorvaDoubleMissionCondition>(),
        MissionConditionType::Of<ZorvaIkkaMissionCondition>(),
        MissionConditionType::Of<ZorvaWinLastTrickMissionCondition>()};
    return types;
}

const std::vector<MissionConditionType>& ZorvaMissionConditions::SupportedConditionTypes() {
    static const std::vector<MissionConditionType> types = [] {
        // Takes a copy, so adding the common types below leaves the list from ConditionTypes
        // unchanged.
        auto all = ConditionTypes();
        all.push_back(MissionConditionType::Of<Common::PlayMatchMissionCondition>());
        all.push_back(MissionConditionType::Of<Common::PlayCardMissionCondition>());
        return all;
    }();
    return types;
}

void ZorvaMissionConditions::RegisterTypes() {
    // The common types go first, so on a name clash they are the ones that stay registered.
    Common::MissionConditionTypes::RegisterCommonConditionTypes();
    Common::MissionConditionTypes::Register(ConditionTypes());
}

}  // namespace Game::Zorva
