#pragma once
// What the ads service needs of a rewarded-video advertising SDK. No such SDK exists on this
// desktop: SimulatedAdsSdk stands in for it. Notifications arrive on the SDK's own thread.
#include <functional>
#include <string>
#include <vector>

namespace Services {

enum class AdType : int { RewardedVideo = 128 };

struct AdsSdkListener {
    std::function<void(const std::vector<std::string>& errors)> onInitializationFinished;
    std::function<void(bool isPrecache)> onRewardedVideoLoaded;
    std::function<void()> onRewardedVideoFailedToLoad;
    std::function<void()> onRewardedVideoFailedToShow;
    std::function<void(bool finished)> onRewardedVideoClosed;
};

class IAdsSdk {
public:
    virtual ~IAdsSdk() = default;
    virtual void SetLogLevel(bool verbose) = 0;
    virtual void SetTestMode(bool enabled) = 0;
    virtual void SetListener(AdsSdkListener listener) = 0;
    virtual void Initialize(const std::string& appKey, const std::vector<AdType>& adTypes) = 0;
    virtual bool IsInitialized(AdType type) const = 0;
    virtual bool IsAutoCacheEnabled(AdType type) const = 0;
    virtual bool IsLoaded(AdType type) const = 0;
    virtual void Cache(AdType type) = 0;
    virtual bool CanShow(AdType type, const std::string& placement) const = 0;
    virtual void Show(AdType type, const std::string& placement) = 0;
};

}  // namespace Services
