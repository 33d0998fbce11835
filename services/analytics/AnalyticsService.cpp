/*
 * Turns profile changes and game events into named property maps and passes them to two virtual
 * operations, which are empty here, so a subclass decides where they go. The profile subscription
 * made in the constructor keeps userId current, and a subclass reads it through DistinctId when it
 * sends. Until the first profile arrives the id is -1, so DistinctId gives "-1" for earlier
 * events.
 */
#include "services/analytics/AnalyticsService.h"

namespace Services {

AnalyticsService::AnalyticsService(Core::Event<const ProfileFacts&>& profileFetched, AppFacts appInfo,
                                   DeviceFacts device)
    : _appInfo(std::move(appInfo)), _device(std::move(device)) {
    profileSubscription_ = profileFetched.Subscribe([this](const ProfileFacts& p) { OnProfileFetched(p); });
}

void AnalyticsService::SendUserIdentification(AnalyticsEventProperties) {}
void AnalyticsService::SendEvent(const std::string&, AnalyticsEventProperties*) {}

// Identifies once per change of id: fetches for ids 7, 7 and 9 send two identifications. A new
// name or level under an unchanged id sends nothing.
void AnalyticsService::OnProfileFetched(const ProfileFacts& profile) {
    if (profile.userId == userId) return;
    // Stored before the send because a subclass takes the distinct id from userId; set afterwards,
    // the new user's data would go out under the previous id.
    userId = profile.userId;
    // A missing email or name becomes an empty text, so both keys are present in each
    // identification.
    SendUserIdentification({{"email", profile.email.value_or("")},
                            {"name", profile.userName.value_or("")},
                            {"userType", profile.userType},
                            {"level", profile.level},
                            {"avatar", profile.avatarId},
                            {"cardBack", profile.cardBackId},
                            {"cardFront", profile.cardFrontId},
                            {"lang", profile.language},
                            {"device", _device.uniqueId},
                            {"platform", _appInfo.platform},
                            {"appVersion", _appInfo.appVersion},
                            {"appBuild", _appInfo.platformVersion}});
}

// Takes the map by value so callers can pass a braced list. SendEvent gets a pointer to this
// local, which ends with the call, so an override must copy what it wants to keep.
void AnalyticsService::SendNamed(const std::string& eventName, AnalyticsEventProperties properties) {
    SendEvent(eventName, &properties);
}

void AnalyticsService::SendScreenView(const std::string& screenName, AnalyticsEventProperties* properties) {
    AnalyticsEventProperties own;
    // With no caller's map the local one stands in, so the screen name is sent either way.
    auto& props = properties ? *properties : own;
    props.Set("$screen_name", screenName);
    SendEvent("$screen", &props);
}

// The events without properties use the default null pointer, so an override of SendEvent must
// accept null.
void AnalyticsService::SendClaimDailyReward() { SendEvent("ClaimDailyReward"); }
void AnalyticsService::SendClaimVideoReward() { SendEvent("ClaimVideoReward"); }
void AnalyticsService::SendWatchVideoAd() { SendEvent("WatchVideoAd"); }
void AnalyticsService::SendMissionSetPicked() { SendEvent("MissionSetPicked"); }

void AnalyticsService::SendMissionSkipped(std::int32_t missionId, std::int32_t skipCostCoins,
                                          std::int32_t skipCostGems) {
    SendNamed("MissionSkipped", {{"missionId", missionId}, {"skipCostCoins", skipCostCoins}, {"skipCostGems", skipCostGems}});
}

void AnalyticsService::SendMissionRewardClaimed(std::int32_t missionId, std::int32_t rewardCoins,
                                                std::int32_t rewardGems) {
    SendNamed("MissionRewardClaimed", {{"missionId", missionId}, {"rewardCoins", rewardCoins}, {"rewardGems", rewardGems}});
}

void AnalyticsService::SendMissionSetRewardClaimed(std::int32_t setId, std::int32_t rewardCoins,
                                                   std::int32_t rewardGems, std::int32_t rewardXP,
                                                   std::optional<std::int32_t> rewardGameItem) {
    // The item key is present even without an item, so the event has the same five keys each time.
    SendNamed("MissionSetRewardClaimed", {{"setId", setId},
                                          {"rewardCoins", rewardCoins},
                                          {"rewardGems", rewardGems},
                                          {"rewardXP", rewardXP},
                                          {"rewardGameItem", rewardGameItem.value_or(-1)}});
}

void AnalyticsService::SendPreviewVirtualStoreItem(const std::string& type, const std::string& englishName) {
    SendNamed("PreviewVirtualStoreItem", {{"type", type}, {"name", englishName}});
}

void AnalyticsService::SendPurchaseVirtualStoreItem(const std::string& type, const std::string& englishName) {
    SendNamed("PurchaseVirtualStoreItem", {{"type", type}, {"name", englishName}});
}

void AnalyticsService::SendAppRating(std::int32_t rating) { SendNamed("RateApp", {{"Rating", rating}}); }

}  // namespace Services
