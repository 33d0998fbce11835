/*
 * Sends the mission requests and keeps the user's current mission state in memory. The overloads
 * that take a token just build a route and hand back the server's answer; the argument-free ones
 * await those and store a successful answer. Storing one side of the held pair clears the other,
 * so a screen finds either a running set or an offer. LoadActiveMissionsOrGeneratedSets fills an
 * empty pair, and ResetUserData empties it so that the next load fetches again.
 */
#include "api/endpoints/MissionEndpoints.h"

namespace API::Client {

using namespace API::Contracts;

GetOneTask<UserMissions> UserMissionsAPI::GetActiveMissionSet(CancellationToken token) {
    return GetOneAsync<UserMissions>("/user-missions/active-mission-set", std::nullopt, WithBearer(token));
}

// Success carries no missions and the held pair stays as it was. LoadActiveMissionsOrGeneratedSets
// returns early while anything is held, so a caller that wants the new state must reset the pair
// first or fetch directly.
ApiTask<Success> UserMissionsAPI::ExpireActiveMissionSet(CancellationToken token) {
    return GetAsync<Success>("/user-missions/active-mission-set/expire", std::nullopt, WithBearer(token));
}

TypedTask<std::vector<UserGeneratedMissionSet>, GenerateMissionSetsError> UserMissionsAPI::GetGeneratedMissionSets(
    std::optional<bool> regenerateSets, CancellationToken token) {
    const auto query = QueryParameters().AddIfNotNull("regenerateSets", regenerateSets).ToString();
    return PostAsyncTyped<std::vector<UserGeneratedMissionSet>, GenerateMissionSetsError>(
        "/user-missions/generated-mission-sets" + query, std::nullopt, WithBearer(token));
}

// The chosen set comes back in the result but is not stored here. The offer stays held until
// something else replaces or clears it, such as the argument-free GetActiveMissionSet.
TypedTask<UserMissions, SelectGeneratedMissionSetError> UserMissionsAPI::SelectGeneratedMissionSet(
    std::optional<std::int32_t> generatedMissionSetId, CancellationToken token) {
    const auto query = QueryParameters().AddIfNotNull("generatedMissionSetId", generatedMissionSetId).ToString();
    return PostAsyncTyped<UserMissions, SelectGeneratedMissionSetError>("/user-missions/select-generated-mission-set" + query,
                                                                        std::nullopt, WithBearer(token));
}

TypedTask<Success, SkipMissionError> UserMissionsAPI::SkipMission(std::optional<std::int32_t> missionSetId,
                                                                  std::optional<std::int32_t> missionId, CancellationToken token) {
    const auto query =
        QueryParameters().AddIfNotNull("missionSetId", missionSetId).AddIfNotNull("missionId", missionId).ToString();
    return PostAsyncTyped<Success, SkipMissionError>("/user-missions/skip-mission" + query, std::nullopt, WithBearer(token));
}

TypedTask<Success, ClaimMissionRewardError> UserMissionsAPI::ClaimMissionReward(std::optional<std::int32_t> missionSetId,
                                                                                std::optional<std::int32_t> missionId,
                                                                                CancellationToken token) {
    const auto query =
        QueryParameters().AddIfNotNull("missionSetId", missionSetId).AddIfNotNull("missionId", missionId).ToString();
    return PostAsyncTyped<Success, ClaimMissionRewardError>("/user-missions/claim-mission-reward" + query, std::nullopt,
                                                            WithBearer(token));
}

TypedTask<Success, ClaimMissionRewardError> UserMissionsAPI::ClaimMissionSetReward(std::optional<std::int32_t> missionSetId,
                                                                                   CancellationToken token) {
    const auto query = QueryParameters().AddIfNotNull("missionSetId", missionSetId).ToString();
    return PostAsyncTyped<Success, ClaimMissionRewardError>("/user-missions/claim-mission-set-reward" + query, std::nullopt,
                                                            WithBearer(token));
}

GetOneTask<UserMissions> UserMissionsAPI::GetActiveMissionSet() {
    auto fetching = GetActiveMissionSet(CancellationToken{});
    auto result = co_await fetching;
    // The pair changes only on success. A failed request leaves the earlier missions or offer in
    // place, and the caller still sees the error in the returned result.
    if (result.IsSuccess()) {
        activeMissions_ = result.Value();
        generatedSets_.reset();
    }
    co_return result;
}

TypedTask<std::vector<UserGeneratedMissionSet>, GenerateMissionSetsError> UserMissionsAPI::GetGeneratedMissionSets() {
    auto fetching = GetGeneratedMissionSets(false, CancellationToken{});
    auto result = co_await fetching;
    if (result.IsSuccess()) {
        activeMissions_.reset();
        // An empty list still engages the optional, so HasGeneratedMissionSets is then true and a
        // later load does not ask again.
        generatedSets_ = result.Value();
    }
    co_return result;
}

Core::Task<void> UserMissionsAPI::LoadActiveMissionsOrGeneratedSets() {
    if (activeMissions_ || generatedSets_) co_return;
    auto active = GetActiveMissionSet();
    // The two requests run one after the other. Any failure here, not just a missing active set,
    // leads on to the offer request.
    if ((co_await active).IsSuccess()) co_return;
    auto offer = GetGeneratedMissionSets();
    // The result is dropped. If this request fails too, both sides stay empty and the next call
    // starts over with the active set.
    co_await offer;
}

void UserMissionsAPI::HoldGeneratedMissionSets(std::vector<UserGeneratedMissionSet> sets) {
    activeMissions_.reset();
    generatedSets_ = std::move(sets);
}

void UserMissionsAPI::ResetUserData() {
    activeMissions_.reset();
    generatedSets_.reset();
}

}  // namespace API::Client
