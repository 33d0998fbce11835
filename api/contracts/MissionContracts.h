/*
 * Plain data that travels as JSON, with no logic of its own; the macro after each type lists the
 * members or names that take part, so a new member has to be added there too. Records nest by
 * value: a mission sits in a set item, and set items sit in a set. On the user's side,
 * UserGeneratedMissionSet wraps a whole set, while UserMissions carries its own copy of the set's
 * terms next to the missions with their progress. Each error enumeration numbers its values from 0
 * independently of the others.
 */
#pragma once
// Records of the mission routes and their typed errors.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/contracts/Currency.h"
#include "api/contracts/Localization.h"

namespace API::Contracts {

struct Mission {
    std::int32_t id = 0;
    LocalizedString name;
    LocalizedString description;
    // Kept as unparsed text; unset and empty are different values.
    std::optional<std::string> conditionJson;
};
NSJSON_RECORD(Mission, id, name, description, conditionJson)

struct MissionSetType {
    std::int32_t id = 0;
    std::optional<std::string> name;
    bool isPaid = false;
};
NSJSON_RECORD(MissionSetType, id, name, isPaid)

struct MissionSetItem {
    std::int32_t id = 0;
    std::int32_t missionId = 0;
    Mission mission;
    CurrencyAmount skipCost;
    // Currency only, whereas the reward of a whole set is a Reward, which can also carry xp and a
    // game item.
    CurrencyAmount reward;
    std::int32_t maxProgress = 0;
};
NSJSON_RECORD(MissionSetItem, id, missionId, mission, skipCost, reward, maxProgress)

struct MissionSet {
    std::int32_t id = 0;
    std::optional<std::string> name;
    std::int32_t setTypeId = 0;
    MissionSetType setType;
    std::int32_t levelBracketId = 0;
    Core::TimeSpan expiresAfter;
    CurrencyAmount entryCost;
    // In a default set this reward holds no currency record, so its IsEmpty() is false although it
    // grants nothing, while entryCost.IsEmpty() is true.
    Reward reward;
    std::vector<MissionSetItem> missions;
};
NSJSON_RECORD(MissionSet, id, name, setTypeId, setType, levelBracketId, expiresAfter, entryCost, reward, missions)

struct UserGeneratedMissionSet {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    std::int32_t missionSetId = 0;
    MissionSet missionSet;
    Core::DateTime createdAt;
};
NSJSON_RECORD(UserGeneratedMissionSet, id, userId, missionSetId, missionSet, createdAt)

enum class MissionStatus : std::int32_t { Started = 0, Completed = 1, Claimed = 2, Skipped = 3, Expired = 4 };
NSJSON_ENUM(MissionStatus, Started, Completed, Claimed, Skipped, Expired)

struct UserMission {
    std::int32_t id = 0;
    std::int32_t userId = 0;
    std::int32_t missionSetItemId = 0;
    MissionSetItem missionSetItem;
    std::int32_t userMissionSetId = 0;
    // Counted against missionSetItem.maxProgress; no limit is applied here.
    std::int32_t progress = 0;
    MissionStatus status = MissionStatus::Started;
};
NSJSON_RECORD(UserMission, id, userId, missionSetItemId, missionSetItem, userMissionSetId, progress, status)

struct UserMissions {
    std::int32_t setId = 0;
    MissionSetType setType;
    Core::TimeSpan expiresAfter;
    CurrencyAmount entryCost;
    Reward reward;
    std::vector<UserMission> missions;
    Core::DateTime createdAt;
    // Stored separately from createdAt and expiresAfter, so code that changes one of the three
    // must update the others itself.
    Core::DateTime expiresAt;
    MissionStatus status = MissionStatus::Started;
};
NSJSON_RECORD(UserMissions, setId, setType, expiresAfter, entryCost, reward, missions, createdAt, expiresAt, status)

enum class GenerateMissionSetsError : std::int32_t {
    // Zero is a real error, so a value-initialized variable already reads as
    // ActiveMissionSetAvailable.
    ActiveMissionSetAvailable = 0,
    NoMissionsAvailable = 1,
    GenerateMissionSetsFailed = 2,
    CouldNotDetermineRegenerationCost = 3,
    CouldNotDetermineLevelBracket = 4,
    NotEnoughCurrency = 5
};
NSJSON_ENUM(GenerateMissionSetsError, ActiveMissionSetAvailable, NoMissionsAvailable, GenerateMissionSetsFailed,
            CouldNotDetermineRegenerationCost, CouldNotDetermineLevelBracket, NotEnoughCurrency)

enum class SelectGeneratedMissionSetError : std::int32_t {
    NotEnoughCurrency = 0,
    GeneratedMissionSetNotFound = 1,
    CouldNotCreateUserMissionSet = 2,
    ActiveMissionSetAvailable = 3
};
NSJSON_ENUM(SelectGeneratedMissionSetError, NotEnoughCurrency, GeneratedMissionSetNotFound,
            CouldNotCreateUserMissionSet, ActiveMissionSetAvailable)

enum class SkipMissionError : std::int32_t {
    // These numbers must not be cast to ClaimMissionRewardError: MissionSetNotFound is 0 here and
    // 3 there, and RewardFailed is 3 here and 1 there.
    MissionSetNotFound = 0,
    MissionNotFound = 1,
    RewardAlreadyClaimed = 2,
    RewardFailed = 3,
    InsufficientBalance = 4,
    SkipFailed = 5
};
NSJSON_ENUM(SkipMissionError, MissionSetNotFound, MissionNotFound, RewardAlreadyClaimed, RewardFailed,
            InsufficientBalance, SkipFailed)

enum class ClaimMissionRewardError : std::int32_t {
    RewardNotReady = 0,
    RewardFailed = 1,
    RewardAlreadyClaimed = 2,
    MissionSetNotFound = 3,
    MissionNotFound = 4
};
NSJSON_ENUM(ClaimMissionRewardError, RewardNotReady, RewardFailed, RewardAlreadyClaimed, MissionSetNotFound,
            MissionNotFound)

}  // namespace API::Contracts
