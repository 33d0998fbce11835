/*
 * Pairs mission settings that travel as JSON with const checks that compare them to what happened
 * at the table. Each condition class holds only its settings, and an unset optional means that the
 * demand is not made. The facts of a trick, round or game come in as arguments, so one condition
 * object can judge many events without being reset. A condition's type name links its JSON form to
 * its class through the registration at the end.
 */
#pragma once
// The ten Zorva mission conditions, their registration with the common condition registry, the card
// filter match and the point-gap test. Nothing in the client calls the checks: the side that tracks
// missions (the match server) decides when to call which one. Seats are compared by seating index and a
// seat's team is its seating index mod 2; "bidder" is the winning bidder of the hand (none: the bid-mask
// steps are skipped).
#include <optional>
#include <vector>

#include "rules/common/CommonMissionConditions.h"
#include "rules/zorva/ZorvaPlayer.h"
#include "rules/zorva/ZorvaRoundSummary.h"
#include "rules/zorva/ZorvaTrick.h"
#include "rules/zorva/ZorvaTypesJson.h"

namespace Game::Zorva {

using Common::BidMaskSelfOrOwnTeam;
using Common::CallMask;
using Common::CardCondition;
using Common::CardSuitFilter;
using Common::MissionCondition;
using Common::MissionLog;
using Common::MissionTeams;

// Each value equals the number of calls it stands for, which the Ikka check relies on when it
// casts to int.
enum class IkkaCallsPerRound : std::int32_t { One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6, Seven = 7, Eight = 8 };
// A value added to the enum has to be listed here as well to be known by name in JSON.
NSJSON_ENUM(IkkaCallsPerRound, One, Two, Three, Four, Five, Six, Seven, Eight)

struct ZorvaCardMatching {
    // Without a trump suit, Trump and NonTrump never match.
    static bool CardMatches(const CardCondition& filter, const Card& card, std::optional<CardSuit> trumpSuit);
    // First card of the trick in play order that matches (and was played by `player` when given).
    static bool TryFindTrickCard(const ZorvaTrick& trick, const CardCondition& filter, std::optional<CardSuit> trumpSuit,
                                 const ZorvaPlayer* player, int& cardIndex);
};

// Shared by the match and round conditions, so a gap limit means the same in both.
struct ZorvaPointGapChecks {
    // pointGap = own team's score minus the other team's.
    static bool Validate(std::optional<std::int32_t> minWinPointGap, std::optional<std::int32_t> maxLosingPointGap,
                         int pointGap, MissionLog& log);
};

class ZorvaPlayMatchMissionCondition : public Common::PlayMatchMissionCondition {
public:
    // Usable without an object, while conditionTypeName gives the same text through a base
    // reference. The override returns this constant, so the two cannot drift apart.
    static constexpr const char* TypeName = "ZorvaPlayMatchMissionCondition";
    // Smallest accepted lead of the own team. A negative value would accept a narrow loss.
    std::optional<std::int32_t> minWinPointGap;
    // Largest accepted deficit, written as a positive number: 20 accepts losing by 20 but not by
    // 21.
    std::optional<std::int32_t> maxLosingPointGap;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // Overrides the common check and still runs it first, so the gap limits only narrow what the
    // common condition accepts.
    bool CheckCondition(const Common::Player& trackedPlayer, int trackedPlayerVenueId, int winnerTeamIndex,
                        const MissionTeams& teams, int maxScore, MissionLog& log) const override;
};
// Naming the base class keeps its settings in the JSON too. A new field must be added to this list
// as well as to the class, or it will not be carried over.
NSJSON_RECORD_DERIVED(ZorvaPlayMatchMissionCondition, Common::PlayMatchMissionCondition, minWinPointGap, maxLosingPointGap)

class ZorvaWinTrickMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaWinTrickMissionCondition";
    // By default the tracked player must be the winning bidder; OwnTeam also accepts a bid won by
    // the partner.
    BidMaskSelfOrOwnTeam bidMask = BidMaskSelfOrOwnTeam::SelfOnly;
    std::optional<ZorvaBidType> bidType;
    // Applies to the card of the tracked seat, not to the trick as a whole.
    std::optional<CardCondition> cardPlayed;
    // Each filter must find a match somewhere in the trick. Two equal filters do not ask for two
    // cards, because one card can satisfy both.
    std::optional<std::vector<CardCondition>> otherCards;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* trickWinner, const ZorvaTrick& trick,
                        std::optional<CardSuit> trumpSuit, const ZorvaPlayer* winningBidder, ZorvaBidType roundBidType,
                        MissionLog& log) const;
};
NSJSON_RECORD(ZorvaWinTrickMissionCondition, bidMask, bidType, cardPlayed, otherCards)

class ZorvaTrumpCutTrickMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaTrumpCutTrickMissionCondition";
    // Narrows which trump card counts as the cut, for example by rank.
    std::optional<CardCondition> cardPlayed;
    // Demands on the cards lying in the trick, such as a certain rank having been played; unset or
    // empty asks for nothing.
    std::optional<std::vector<CardCondition>> cardsCut;
    // On by default, so a cut that is beaten by a later trump counts only when the mission turns
    // this off.
    bool mustWinTrick = true;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* trickWinner, const ZorvaTrick& trick,
                        ZorvaBidType bidType, std::optional<CardSuit> trumpSuit, MissionLog& log) const;
};
NSJSON_RECORD(ZorvaTrumpCutTrickMissionCondition, cardPlayed, cardsCut, mustWinTrick)

class ZorvaWinRoundMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaWinRoundMissionCondition";
    // Off means that the result does not matter, so a lost round can still fulfil the other
    // demands.
    bool win = false;
    std::optional<ZorvaBidType> bidType;
    // Setting this also rules out rounds that have no trump suit.
    std::optional<CardSuit> trumpSuit;
    // Uses the wider mask, so a mission can also ask for a round in which the partner or the
    // opponents won the bid.
    CallMask bidMask = CallMask::SelfOnly;
    // Counts the tracked player's own tricks, while minTeamTricks adds those of the partner. With
    // 3 own and 2 partner tricks, the two counts are 3 and 5.
    std::optional<std::int32_t> minTricksWon;
    std::optional<std::int32_t> minTeamTricks;
    // Compared with the team's score for the round, not with the tracked player's share of it.
    std::optional<std::int32_t> minRoundScore;
    // Both gap limits apply to the scores of this round; match totals play no part.
    std::optional<std::int32_t> minWinPointGap;
    std::optional<std::int32_t> maxLosingPointGap;
    // A higher level also fulfils the demand, so Double accepts a round that went to Triple.
    std::optional<ZorvaDoublingType> minDoublingType;
    bool requireLastTrick = false;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningBidder, int winnerTeamIndex,
                        ZorvaBidType roundBidType, std::optional<CardSuit> roundTrumpSuit, ZorvaDoublingType doublingType,
                        const std::vector<ZorvaTrick>& roundTricks, const ZorvaRoundSummary& roundSummary,
                        MissionLog& log) const;
};
NSJSON_RECORD(ZorvaWinRoundMissionCondition, win, bidType, trumpSuit, bidMask, minTricksWon, minTeamTricks, minRoundScore,
              minWinPointGap, maxLosingPointGap, minDoublingType, requireLastTrick)

class ZorvaWinBidMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaWinBidMissionCondition";
    // On by default: winning the bid is not enough, the round must be won as well.
    bool win = true;
    std::optional<ZorvaBidType> bidType;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // The tracked player must be the winning bidder; a bid won by the partner does not count, and
    // a hand without a bidder fails.
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningBidder, int winnerTeamIndex,
                        ZorvaBidType roundBidType, MissionLog& log) const;
};
NSJSON_RECORD(ZorvaWinBidMissionCondition, win, bidType)

class ZorvaDeclareProjectMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaDeclareProjectMissionCondition";
    // Unset accepts any committed project.
    std::optional<ProjectType> projectType;
    bool mustWinDeclaration = false;  // read by the caller

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // Tests the declarer and then hands over to CheckProjects; either of the two projects can
    // fulfil the demand.
    bool CheckDeclare(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* declaringPlayer, const ZorvaProject* first,
                      const ZorvaProject* second, MissionLog& log) const;
    // Can be called on its own when the declaring player is already known, since it leaves that
    // question out.
    bool CheckProjects(const ZorvaProject* first, const ZorvaProject* second, MissionLog& log) const;
    bool CheckWinDeclaration(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningPlayer, MissionLog& log) const;
    // Returns false when projectType is unset, so it cannot stand in for the question whether
    // anything was declared.
    bool ProjectMatches(const ZorvaProject* project) const;
};
NSJSON_RECORD(ZorvaDeclareProjectMissionCondition, projectType, mustWinDeclaration)

// The king-and-queen meld.
class ZorvaProjectMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaProjectMissionCondition";
    std::int32_t requiredCount = 1;  // read by the caller
    bool mustWin = false;            // read by the caller

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckDeclare(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* declaringPlayer, const ZorvaProject* first,
                      const ZorvaProject* second, MissionLog& log) const;
    // Needs the winner's project list to be still filled, so it must be asked before the projects
    // of the round are cleared.
    bool CheckWinDeclaration(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* winningPlayer, MissionLog& log) const;
    // Needs no settings, so it can be used without a condition object.
    static bool IsZorvaProject(const ZorvaProject* project);
};
NSJSON_RECORD(ZorvaProjectMissionCondition, requiredCount, mustWin)

// Building blocks for doubling missions.
class ZorvaDoubleMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaDoubleMissionCondition";
    // The four track flags decide which levels count. Call numbers of an untracked level are
    // ignored, whatever they hold.
    bool trackDouble = false;
    bool trackTriple = false;
    bool trackQuad = false;
    bool trackGahwa = false;
    // Values below 1 are treated as 1, so a tracked level needs at least one call.
    std::int32_t doubleCalls = 1;
    std::int32_t tripleCalls = 1;
    std::int32_t quadCalls = 1;
    std::int32_t gahwaCalls = 1;
    // The three round flags tighten the demand for their own level only; a lost round still counts
    // for levels whose flag is off.
    bool doubleWinRound = false;
    bool tripleWinRound = false;
    bool quadWinRound = false;
    // Has an effect only together with trackGahwa, and only once such a call has been made.
    bool gahwaWinGame = false;
    // Demands a game win whatever levels are tracked or called.
    bool winGame = false;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckDoublingPlayer(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* doublingPlayer, MissionLog& log) const;
    bool IsDoublingTypeTracked(ZorvaDoublingType type) const;
    bool IsRoundResultMatch(ZorvaDoublingType type, bool trackedPlayerWonRound) const;
    int GetRequiredCalls(ZorvaDoublingType type) const;
    // Turns 0 and negative numbers into 1 and leaves 2 and above as they are, so a zero in the
    // JSON cannot make a tracked level fulfil itself.
    static int NormalizeRequiredCalls(int n) { return n < 2 ? 1 : n; }
    // Ask this before AreCallsSatisfied, which returns true when no level is tracked.
    bool AreRequirementsConfigured() const { return trackDouble || trackTriple || trackQuad || trackGahwa; }
    // The counts must be given in the order double, triple, quad, gahwa; all four are plain ints,
    // so a swap would compile.
    bool AreCallsSatisfied(int doubleCount, int tripleCount, int quadCount, int gahwaCount) const;
    // Tells the caller whether the mission has to wait for the end of the game. It mirrors the two
    // demands in IsGameResultMatch, so a change to one must be made in the other.
    bool RequiresGameResultCheck() const { return winGame || (trackGahwa && gahwaWinGame); }
    bool IsGameResultMatch(const ZorvaPlayer& trackedPlayer, int winnerTeamIndex, bool hasTrackedGahwaCall,
                           MissionLog& log) const;
};
NSJSON_RECORD(ZorvaDoubleMissionCondition, trackDouble, trackTriple, trackQuad, trackGahwa, doubleCalls, tripleCalls,
              quadCalls, gahwaCalls, doubleWinRound, tripleWinRound, quadWinRound, gahwaWinGame, winGame)

class ZorvaIkkaMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaIkkaMissionCondition";
    // Limited to the values 1 to 8 of the enum, while the count per game is a free number.
    std::optional<IkkaCallsPerRound> minIkkaCallsPerRound;
    // A minimum despite its name: 5 calls fulfil a setting of 3.
    std::optional<std::int32_t> ikkaCallsPerGame;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // Both counts should already include the call being announced, since nothing is added to them
    // here: a first call with a count of 0 would miss a minimum of 1.
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* announcingPlayer, int ikkaCallsInCurrentRound,
                        int ikkaCallsInCurrentGame, MissionLog& log) const;
};
NSJSON_RECORD(ZorvaIkkaMissionCondition, minIkkaCallsPerRound, ikkaCallsPerGame)

class ZorvaWinLastTrickMissionCondition : public MissionCondition {
public:
    static constexpr const char* TypeName = "ZorvaWinLastTrickMissionCondition";
    // Concerns who won the bid, not who takes the trick: even with OwnTeam, the tracked player
    // must win the last trick personally.
    BidMaskSelfOrOwnTeam bidMask = BidMaskSelfOrOwnTeam::SelfOnly;
    // Tested on the card with which the tracked player won; unset accepts any winning card.
    std::optional<CardCondition> cardPlayed;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // completedTrickCount: tricks finished before this one (7 for the eighth and last).
    bool CheckCondition(const ZorvaPlayer& trackedPlayer, const ZorvaPlayer* trickWinner, const ZorvaTrick& trick,
                        std::optional<CardSuit> trumpSuit, const ZorvaPlayer* winningBidder, int completedTrickCount,
                        MissionLog& log) const;
};
NSJSON_RECORD(ZorvaWinLastTrickMissionCondition, bidMask, cardPlayed)

struct ZorvaMissionConditions {
    // The ten Zorva classes, in registration order.
    static const std::vector<Common::MissionConditionType>& ConditionTypes();
    // The ten, then the common PlayMatch and PlayCard conditions.
    static const std::vector<Common::MissionConditionType>& SupportedConditionTypes();
    // The common classes, then the ten; names already registered keep their first class. Idempotent.
    static void RegisterTypes();
};

}  // namespace Game::Zorva
