#pragma once
// The rewarded-video facade the screens see. The base is a service without ads; SdkAdsService
// implements it over an ads SDK. Both events are raised on the main thread only.
#include <string>

#include "core/Event.h"
#include "core/Log.h"

namespace Services {

struct AdsServiceConfig {
    bool enableLogging = false;
    std::string AppKeyiOS;
    std::string AppKeyAndroid;

    const std::string& GetCurrentPlatformAppKey() const { return AppKeyAndroid; }
};

class AdsService {
public:
    explicit AdsService(const AdsServiceConfig& config) : enableLogging(config.enableLogging) {}
    virtual ~AdsService() = default;
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    virtual bool IsVideoAdAvailable() { return false; }
    virtual bool ShowVideoAd() { return false; }

    void TriggerAdLoadedEvent() { OnAdLoaded.Raise(); }
    void TriggerAdWasClosedEvent() {
        if (enableLogging) Log("Ad closed");
        OnAdWasClosed.Raise();
    }
    void TriggerAdFailedToShowEvent() { OnAdFailedToShow.Raise(); }
    void Log(const std::string& message) const { logger_.Info(message); }
    void LogError(const std::string& message) const { logger_.Error(message); }

    bool enableLogging;
    Core::Event<> OnAdLoaded;     // a rewarded video has finished loading
    Core::Event<> OnAdWasClosed;  // a rewarded video was watched to the end and closed
    Core::Event<> OnAdFailedToShow;  // a video that was asked for could not be shown

private:
    Core::Logger logger_{"[AdsService] "};
};

}  // namespace Services
