#pragma once
// The five game-independent mission conditions. Seats are compared by seating index, so a check may be
// given copies of the players; a seat's team is its seating index mod 2.
#include <functional>
#include <optional>
#include <vector>

#include "rules/common/MissionCondition.h"

namespace Game::Common {

// Team totals by team index (0 and 1); entries must not be null.
using MissionTeams = std::vector<const Team*>;

// A card of the tracked seat that does not follow the led suit.
class CutMissionCondition : public RoundBoundMissionCondition {
public:
    static constexpr const char* TypeName = "CutMissionCondition";
    std::optional<CardCondition> cardPlayed;
    std::optional<std::vector<CardCondition>> cardsCut;
    bool mustEat = true;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const Player& trackedPlayer, const Player* eatingPlayer, const Eat& currentEat,
                        MissionLog& logMessages) const;
};
NSJSON_RECORD(CutMissionCondition, cardPlayed, cardsCut, mustEat)

// The tracked seat wins the trick.
class EatMissionCondition : public RoundBoundMissionCondition {
public:
    static constexpr const char* TypeName = "EatMissionCondition";
    std::optional<CardCondition> cardPlayed;
    std::optional<std::vector<CardCondition>> otherCards;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const Player& trackedPlayer, const Player* eatingPlayer, const Eat& currentEat,
                        MissionLog& logMessages) const;
};
NSJSON_RECORD(EatMissionCondition, cardPlayed, otherCards)

// The tracked seat plays a card (optionally after another given card); who wins plays no part.
class PlayCardMissionCondition : public RoundBoundMissionCondition {
public:
    static constexpr const char* TypeName = "PlayCardMissionCondition";
    std::optional<CardCondition> cardPlayed;
    std::optional<CardCondition> otherCard;
    bool onTop = false;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    bool CheckCondition(const Player& trackedPlayer, const Player* eatingPlayer, const Eat& currentEat,
                        MissionLog& logMessages) const;
};
NSJSON_RECORD(PlayCardMissionCondition, cardPlayed, otherCard, onTop)

class PlayGameMissionCondition : public GameBoundMissionCondition {
public:
    static constexpr const char* TypeName = "PlayGameMissionCondition";
    bool win = false;
    std::optional<std::int32_t> ownEats;
    std::optional<std::int32_t> ownTeamEats;
    std::optional<std::int32_t> maxOpponentEats;
    CallMask callMask = CallMask::SelfOnly;
    std::optional<CallCondition> callCondition;

    using TeamEats = std::function<std::vector<Eat>(const Team&)>;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // Throws std::out_of_range when `teams` lacks a seat's team.
    bool CheckCondition(const Player& trackedPlayer, const Player& caller, bool didCallerWin, const MissionTeams& teams,
                        const TeamEats& getTeamEats, int currentCallAmount, CardSuit currentCallSuit,
                        MissionLog& logMessages) const;
};
NSJSON_RECORD(PlayGameMissionCondition, win, ownEats, ownTeamEats, maxOpponentEats, callMask, callCondition)

class PlayMatchMissionCondition : public MatchBoundCondition {
public:
    static constexpr const char* TypeName = "PlayMatchMissionCondition";
    bool win = false;
    std::optional<std::int32_t> opponentMinScore;
    std::optional<std::int32_t> opponentMaxScore;
    std::optional<std::int32_t> exceedFinishScoreBy;
    std::optional<std::int32_t> venue;

    std::string conditionTypeName() const override { return TypeName; }
    void WriteJsonMembers(Core::Json& j) const override;
    void ReadJsonMembers(const Core::Json& j) override;
    // Throws std::out_of_range when `teams` lacks a team.
    virtual bool CheckCondition(const Player& trackedPlayer, int trackedPlayerVenueId, int winnerTeamIndex,
                                const MissionTeams& teams, int maxScore, MissionLog& logMessages) const;
};
NSJSON_RECORD(PlayMatchMissionCondition, win, opponentMinScore, opponentMaxScore, exceedFinishScoreBy, venue)

// The last running total of team `index` of `teams` (range-checked).
int MissionTeamTotal(const MissionTeams& teams, int index);

}  // namespace Game::Common
