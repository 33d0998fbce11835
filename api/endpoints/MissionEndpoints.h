#pragma once
// Missions: the active set or the generated offer, choosing, skipping and claiming. Every route carries
// the access token; the POSTs have no body and take their arguments in the query.
#include "api/endpoints/EndpointSupport.h"

namespace API::Client {

class UserMissionsAPI final : public APIClient {
public:
    explicit UserMissionsAPI(IAPIConfigProvider& provider) : APIClient(provider) {}

    GetOneTask<Contracts::UserMissions> GetActiveMissionSet(CancellationToken token);
    ApiTask<Success> ExpireActiveMissionSet(CancellationToken token = {});
    TypedTask<std::vector<Contracts::UserGeneratedMissionSet>, Contracts::GenerateMissionSetsError> GetGeneratedMissionSets(
        std::optional<bool> regenerateSets, CancellationToken token = {});
    TypedTask<Contracts::UserMissions, Contracts::SelectGeneratedMissionSetError> SelectGeneratedMissionSet(
        std::optional<std::int32_t> generatedMissionSetId, CancellationToken token = {});
    TypedTask<Success, Contracts::SkipMissionError> SkipMission(std::optional<std::int32_t> missionSetId,
                                                                std::optional<std::int32_t> missionId, CancellationToken token = {});
    TypedTask<Success, Contracts::ClaimMissionRewardError> ClaimMissionReward(std::optional<std::int32_t> missionSetId,
                                                                              std::optional<std::int32_t> missionId,
                                                                              CancellationToken token = {});
    TypedTask<Success, Contracts::ClaimMissionRewardError> ClaimMissionSetReward(std::optional<std::int32_t> missionSetId,
                                                                                 CancellationToken token = {});

    // The held pair: at most one side is set.
    bool HasActiveMissions() const { return activeMissions_.has_value(); }
    const std::optional<Contracts::UserMissions>& ActiveMissions() const { return activeMissions_; }
    bool HasGeneratedMissionSets() const { return generatedSets_.has_value(); }
    const std::optional<std::vector<Contracts::UserGeneratedMissionSet>>& GeneratedMissionSets() const { return generatedSets_; }
    // The held active set, for the screens that mark a skip or claim in place.
    std::optional<Contracts::UserMissions>& EditActiveMissions() { return activeMissions_; }
    // Holds offers the back end just made (a regeneration), in place of the active set and older offers.
    void HoldGeneratedMissionSets(std::vector<Contracts::UserGeneratedMissionSet> sets);

    // Fetch and hold the active set / the offer (with regenerateSets = false).
    GetOneTask<Contracts::UserMissions> GetActiveMissionSet();
    TypedTask<std::vector<Contracts::UserGeneratedMissionSet>, Contracts::GenerateMissionSetsError> GetGeneratedMissionSets();
    // Loads whichever exists when nothing is held.
    Core::Task<void> LoadActiveMissionsOrGeneratedSets();
    void ResetUserData();

private:
    std::optional<Contracts::UserMissions> activeMissions_;
    std::optional<std::vector<Contracts::UserGeneratedMissionSet>> generatedSets_;
};

}  // namespace API::Client
