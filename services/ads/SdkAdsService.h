#pragma once
// Rewarded video over an ads SDK on the placement "default". The SDK's loaded and closed
// notifications arrive on its own thread and are handed to the main loop before any event is raised.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Loop.h"
#include "services/ads/AdsSdk.h"
#include "services/ads/AdsService.h"

namespace Services {

#ifdef NDEBUG
inline constexpr bool IsDevelopmentBuild = false;
#else
inline constexpr bool IsDevelopmentBuild = true;
#endif

class SdkAdsService final : public AdsService {
public:
    static constexpr const char* Placement = "default";
    static inline const std::vector<AdType> ADTypes{AdType::RewardedVideo};

    // `sdk` and `mainLoop` must outlive the service.
    SdkAdsService(const AdsServiceConfig& config, IAdsSdk& sdk, Core::Loop& mainLoop,
                  bool developmentBuild = IsDevelopmentBuild);
    ~SdkAdsService() override;

    bool IsVideoAdAvailable() override;
    bool ShowVideoAd() override;

    bool IsInitialized() const { return isInitialized; }
    bool VerboseLogging() const { return verboseLogging; }

private:
    void OnInitializationFinished(const std::vector<std::string>& errors);
    void OnRewardedVideoLoaded(bool isPrecache);
    void OnRewardedVideoClosed(bool finished);
    void ToMainThread(void (AdsService::*trigger)());

    IAdsSdk* sdk_ = nullptr;  // null when the key is empty: the SDK is never touched
    Core::Loop& loop_;
    std::atomic<bool> isInitialized{false};
    bool verboseLogging;
    // Lets callbacks see that the service is gone. The SDK calls from its own thread: a call holds
    // the mutex, so the destructor waits for one under way instead of racing it.
    struct Liveness {
        std::mutex mutex;
        SdkAdsService* service = nullptr;
    };
    std::shared_ptr<Liveness> self_;
};

}  // namespace Services
