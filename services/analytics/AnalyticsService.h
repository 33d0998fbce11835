#pragma once
// The one object through which the system reports analytics: the identification of the signed-in
// user, screen views and the typed meta-game events. The base builds every event and sends nothing;
// PostHogAnalyticsService hands them to the capture client. Every operation returns at once.
#include <cstdint>
#include <string>

#include "core/Event.h"
#include "services/analytics/AnalyticsEventProperties.h"
#include "services/common/PlayerFacts.h"

namespace Services {

struct AnalyticsServiceConfig {
    std::string apiKey;
};

class AnalyticsService {
public:
    // `profileFetched` is raised with the profile on every fetch or local update of the signed-in
    // user's profile (the cached profile's OnFetched); it must outlive the service.
    AnalyticsService(Core::Event<const ProfileFacts&>& profileFetched, AppFacts appInfo, DeviceFacts device);
    virtual ~AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    virtual void SendUserIdentification(AnalyticsEventProperties properties);
    // `properties` may be null; the capture client adds its library entries to it.
    virtual void SendEvent(const std::string& eventName, AnalyticsEventProperties* properties = nullptr);

    // "$screen" with "$screen_name" set or overwritten in the caller's map, which is then sent.
    void SendScreenView(const std::string& screenName, AnalyticsEventProperties* properties = nullptr);
    void SendClaimDailyReward();
    void SendClaimVideoReward();
    void SendWatchVideoAd();
    void SendMissionSetPicked();
    void SendMissionSkipped(std::int32_t missionId, std::int32_t skipCostCoins, std::int32_t skipCostGems);
    void SendMissionRewardClaimed(std::int32_t missionId, std::int32_t rewardCoins, std::int32_t rewardGems);
    // `rewardGameItem`: the reward's item id, or none (sent as -1).
    void SendMissionSetRewardClaimed(std::int32_t setId, std::int32_t rewardCoins, std::int32_t rewardGems,
                                     std::int32_t rewardXP, std::optional<std::int32_t> rewardGameItem);
    // `type`: name of the item's VirtualGameItemType; `englishName`: the item's English name.
    void SendPreviewVirtualStoreItem(const std::string& type, const std::string& englishName);
    void SendPurchaseVirtualStoreItem(const std::string& type, const std::string& englishName);
    // The chosen stars, or -1 for "later".
    void SendAppRating(std::int32_t rating);

    void OnProfileFetched(const ProfileFacts& profile);
    std::int32_t userId = -1;

protected:
    std::string DistinctId() const { return std::to_string(userId); }
    AppFacts _appInfo;
    DeviceFacts _device;

private:
    void SendNamed(const std::string& eventName, AnalyticsEventProperties properties);
    Core::Subscription profileSubscription_;
};

}  // namespace Services
