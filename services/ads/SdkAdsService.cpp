#include "services/ads/SdkAdsService.h"

#include "core/Format.h"

namespace Services {

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

SdkAdsService::SdkAdsService(const AdsServiceConfig& config, IAdsSdk& sdk, Core::Loop& mainLoop, bool developmentBuild)
    : AdsService(config), loop_(mainLoop), verboseLogging(config.enableLogging || developmentBuild),
      self_(std::make_shared<SdkAdsService*>(this)) {
    const std::string& appKey = config.GetCurrentPlatformAppKey();
    if (appKey.empty()) {
        LogError("The ads application key is empty; set AppKeyAndroid in the launcher's ads configuration");
        return;
    }
    sdk_ = &sdk;
    sdk.SetLogLevel(verboseLogging);
    if (developmentBuild) sdk.SetTestMode(true);
    std::weak_ptr<SdkAdsService*> weak = self_;
    auto alive = [weak]() -> SdkAdsService* {
        auto p = weak.lock();
        return p ? *p : nullptr;
    };
    AdsSdkListener listener;
    listener.onInitializationFinished = [alive](const std::vector<std::string>& errors) {
        if (auto* s = alive()) s->OnInitializationFinished(errors);
    };
    listener.onRewardedVideoLoaded = [alive](bool precache) {
        if (auto* s = alive()) s->OnRewardedVideoLoaded(precache);
    };
    listener.onRewardedVideoFailedToLoad = [alive] {
        if (auto* s = alive()) s->LogError("Rewarded video failed to load");
    };
    listener.onRewardedVideoFailedToShow = [alive] {
        if (auto* s = alive()) s->LogError("Rewarded video failed to show");
    };
    listener.onRewardedVideoClosed = [alive](bool finished) {
        if (auto* s = alive()) s->OnRewardedVideoClosed(finished);
    };
    sdk.SetListener(std::move(listener));
    std::string shown = appKey.size() > 8 ? appKey.substr(appKey.size() - 8) : appKey;
    Log("Initializing rewarded video with app key ending in " + shown);
    sdk.Initialize(appKey, ADTypes);
}

SdkAdsService::~SdkAdsService() {
    self_.reset();
    if (sdk_) sdk_->SetListener({});
}

void SdkAdsService::OnInitializationFinished(const std::vector<std::string>& errors) {
    isInitialized = true;
    if (!errors.empty()) {
        std::string joined;
        for (const auto& e : errors) joined += (joined.empty() ? "" : ", ") + e;
        LogError("Initialization finished with errors: " + joined);
    } else {
        Log("Initialization finished");
    }
    Log(Core::Format("Rewarded video initialized={0}, autoCache={1}", BoolText(sdk_->IsInitialized(AdType::RewardedVideo)),
                     BoolText(sdk_->IsAutoCacheEnabled(AdType::RewardedVideo))));
    if (!sdk_->IsLoaded(AdType::RewardedVideo)) {
        Log("Rewarded video not loaded yet; requesting cache");
        sdk_->Cache(AdType::RewardedVideo);
    }
}

void SdkAdsService::OnRewardedVideoLoaded(bool isPrecache) {
    Log(Core::Format("Rewarded video loaded (precache={0}, canShow={1})", BoolText(isPrecache),
                     BoolText(sdk_->CanShow(AdType::RewardedVideo, Placement))));
    ToMainThread(&AdsService::TriggerAdLoadedEvent);
}

void SdkAdsService::OnRewardedVideoClosed(bool finished) {
    if (verboseLogging) Log(Core::Format("Rewarded video closed (finished={0})", BoolText(finished)));
    if (finished) ToMainThread(&AdsService::TriggerAdWasClosedEvent);
}

void SdkAdsService::ToMainThread(void (AdsService::*trigger)()) {
    std::weak_ptr<SdkAdsService*> weak = self_;
    loop_.Post([weak, trigger] {
        if (auto p = weak.lock()) ((**p).*trigger)();
    });
}

bool SdkAdsService::IsVideoAdAvailable() {
    if (!sdk_) return false;
    bool loaded = sdk_->IsLoaded(AdType::RewardedVideo);
    bool canShow = loaded && sdk_->CanShow(AdType::RewardedVideo, Placement);
    if (verboseLogging)
        Log(Core::Format("IsVideoAdAvailable loaded={0}, canShow={1}, initialized={2}", BoolText(loaded),
                         BoolText(canShow), BoolText(isInitialized)));
    return canShow;
}

bool SdkAdsService::ShowVideoAd() {
    if (!IsVideoAdAvailable()) {
        LogError("ShowVideoAd called but rewarded video is not ready");
        return false;
    }
    sdk_->Show(AdType::RewardedVideo, Placement);
    return true;
}

}  // namespace Services
