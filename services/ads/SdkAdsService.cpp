/*
 * Carries rewarded-video requests to an ads SDK and brings its answers back as events on the main
 * loop. The constructor registers a listener and starts the SDK; the end of initialization asks
 * for a video if none is loaded, and ShowVideoAd shows it. Listener calls run under the mutex in
 * self_, which the destructor also takes, while events pass through ToMainThread.
 */
#include "services/ads/SdkAdsService.h"

#include "core/Format.h"

namespace Services {

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

SdkAdsService::SdkAdsService(const AdsServiceConfig& config, IAdsSdk& sdk, Core::Loop& mainLoop, bool developmentBuild)
    : AdsService(config), loop_(mainLoop), verboseLogging(config.enableLogging || developmentBuild),
      self_(std::make_shared<Liveness>()) {
    self_->service = this;
    const std::string& appKey = config.GetCurrentPlatformAppKey();
    // With no key sdk_ stays null, which makes IsVideoAdAvailable and ShowVideoAd return false.
    if (appKey.empty()) {
        LogError("The ads application key is empty; set AppKeyAndroid in the launcher's ads configuration");
        return;
    }
    sdk_ = &sdk;
    sdk.SetLogLevel(verboseLogging);
    if (developmentBuild) sdk.SetTestMode(true);
    std::weak_ptr<Liveness> weak = self_;
    // The mutex is held for the whole call and is not recursive, so the SDK must not notify from
    // inside a method the handlers use, such as Cache; that would lock it twice on one thread.
    auto whileAlive = [weak](const auto& call) {
        auto guard = weak.lock();
        if (!guard) return;
        std::lock_guard lock(guard->mutex);
        if (guard->service) call(*guard->service);
    };
    AdsSdkListener listener;
    listener.onInitializationFinished = [whileAlive](const std::vector<std::string>& errors) {
        whileAlive([&](SdkAdsService& s) { s.OnInitializationFinished(errors); });
    };
    listener.onRewardedVideoLoaded = [whileAlive](bool precache) {
        whileAlive([&](SdkAdsService& s) { s.OnRewardedVideoLoaded(precache); });
    };
    listener.onRewardedVideoFailedToLoad = [whileAlive] {
        whileAlive([](SdkAdsService& s) { s.LogError("Rewarded video failed to load"); });
    };
    listener.onRewardedVideoFailedToShow = [whileAlive] {
        whileAlive([](SdkAdsService& s) {
            s.LogError("Rewarded video failed to show");
            s.ToMainThread(&AdsService::TriggerAdFailedToShowEvent);
        });
    };
    listener.onRewardedVideoClosed = [whileAlive](bool finished) {
        whileAlive([&](SdkAdsService& s) { s.OnRewardedVideoClosed(finished); });
    };
    // Set before Initialize, so the notification that leads to the first load is not missed.
    sdk.SetListener(std::move(listener));
    std::string shown = appKey.size() > 8 ? appKey.substr(appKey.size() - 8) : appKey;
    Log("Initializing rewarded video with app key ending in " + shown);
    sdk.Initialize(appKey, ADTypes);
}

SdkAdsService::~SdkAdsService() {
    {
        std::lock_guard lock(self_->mutex);  // waits for a call from the SDK's thread under way
        self_->service = nullptr;
    }
    // Called with the mutex released, so an SDK that waits here for a running callback can still
    // let it finish.
    if (sdk_) sdk_->SetListener({});
}

// Errors are only logged: the service still counts as initialized and still asks for a video.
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

// A video closed before its end raises no event.
void SdkAdsService::OnRewardedVideoClosed(bool finished) {
    if (verboseLogging) Log(Core::Format("Rewarded video closed (finished={0})", BoolText(finished)));
    if (finished) ToMainThread(&AdsService::TriggerAdWasClosedEvent);
}

// The queued call holds a weak reference instead of this, so one still waiting when the service is
// destroyed does nothing.
void SdkAdsService::ToMainThread(void (AdsService::*trigger)()) {
    std::weak_ptr<Liveness> weak = self_;
    loop_.Post([weak, trigger] {
        // On the main thread, as the destructor is: no lock (a handler may end the service).
        auto guard = weak.lock();
        if (guard && guard->service) (guard->service->*trigger)();
    });
}

bool SdkAdsService::IsVideoAdAvailable() {
    if (!sdk_) return false;
    bool loaded = sdk_->IsLoaded(AdType::RewardedVideo);
    // CanShow is asked only once a video is loaded. isInitialized is just logged below and does
    // not affect the result.
    bool canShow = loaded && sdk_->CanShow(AdType::RewardedVideo, Placement);
    if (verboseLogging)
        Log(Core::Format("IsVideoAdAvailable loaded={0}, canShow={1}, initialized={2}", BoolText(loaded),
                         BoolText(canShow), BoolText(isInitialized)));
    return canShow;
}

// True means the SDK was asked to show the video; a failure after that arrives later as
// OnAdFailedToShow. When no video is ready it returns false and raises no event.
bool SdkAdsService::ShowVideoAd() {
    if (!IsVideoAdAvailable()) {
        LogError("ShowVideoAd called but rewarded video is not ready");
        return false;
    }
    sdk_->Show(AdType::RewardedVideo, Placement);
    return true;
}

}  // namespace Services
