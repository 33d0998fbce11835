/*
 * Drives the rewarded-video service against a simulated ads SDK that works on its own thread and
 * hands its results to the main loop. A fixture test builds the service with Make, scripts what
 * the SDK does next (finish, close early, fail), then calls Settle, which waits for the SDK and
 * drains the loop. Until that drain the counters filled by the subscriptions do not move, so the
 * order of script, call and Settle matters. The tests outside the fixture let a video play out by
 * its own clock, read the simulator's on-screen state directly and check the base service.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/Log.h"
#include "core/Loop.h"
#include "services/ads/SdkAdsService.h"
#include "services/ads/SimulatedAdsSdk.h"
#include "support/Patience.h"

namespace {
using namespace Services;

class AdsTest : public ::testing::Test {
protected:
    AdsTest() : scope(loop), mainThread(std::this_thread::get_id()) {}

    // A failure that should hit the first load has to be scripted before this call, because
    // building the service already starts loading a video.
    void Make(bool enableLogging, bool developmentBuild, std::string key = "app-key-0123456789") {
        AdsServiceConfig config{enableLogging, "", std::move(key)};
        service = std::make_unique<SdkAdsService>(config, sdk, loop, developmentBuild);
        // Subscribing after construction is not too late: the SDK's results wait in the main loop
        // until Settle drains it.
        closedSub = service->OnAdWasClosed.Subscribe([this] {
            ++closed;
            // Once false it stays false, so a single callback on the wrong thread fails the test
            // even if later ones are right.
            closedOnMain = closedOnMain && std::this_thread::get_id() == mainThread;
        });
        loadedSub = service->OnAdLoaded.Subscribe([this] { ++loaded; });
        Settle();
    }
    // Lets the SDK thread finish, then runs what it handed to the main loop.
    void Settle() {
        // The wait comes first: draining while the SDK thread is still busy could miss what it
        // posts a moment later. A failed ASSERT leaves only this helper, and the test body carries
        // on.
        ASSERT_TRUE(sdk.WaitIdle(5.0));
        loop.DrainPosted();
    }

    // Members are destroyed in reverse, so the subscriptions go before the service, and the
    // service before the SDK and loop it was built with.
    Core::Loop loop;
    Core::LoopScope scope;
    std::thread::id mainThread;
    Core::LogCapture log;
    // A length of 0.0 means the video does not end by itself; the test ends it with FinishVideo or
    // CloseVideoEarly.
    SimulatedAdsSdk sdk{SimulatedAdsSdk::Options{0.0, true, false, {}}};
    std::unique_ptr<SdkAdsService> service;
    Core::Subscription closedSub, loadedSub;
    int closed = 0, loaded = 0;
    bool closedOnMain = true;
};

TEST_F(AdsTest, AFinishedVideoIsReportedOnceOnTheMainThread) {
    Make(false, true);
    EXPECT_TRUE(service->IsInitialized());
    EXPECT_TRUE(sdk.TestMode());
    EXPECT_EQ(loaded, 1);
    int second = 0;
    auto sub = service->OnAdWasClosed.Subscribe([&] { ++second; });
    ASSERT_TRUE(service->IsVideoAdAvailable());
    ASSERT_TRUE(service->ShowVideoAd());
    Settle();
    EXPECT_TRUE(sdk.IsShowing());
    sdk.FinishVideo();
    ASSERT_TRUE(sdk.WaitIdle(5.0));
    EXPECT_EQ(closed, 0);  // not before the main loop runs it
    loop.DrainPosted();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(closedOnMain);
    EXPECT_EQ(loaded, 2);  // the SDK caches the next one itself
}

TEST_F(AdsTest, AVideoClosedEarlyRaisesNothing) {
    Make(true, false);
    ASSERT_TRUE(service->ShowVideoAd());
    Settle();
    sdk.CloseVideoEarly();
    Settle();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(log.Contains("[AdsService] Rewarded video closed (finished=False)"));
}

TEST_F(AdsTest, AFailedShowIsLoggedAndReportedButCountsAsNoClose) {
    Make(false, false);
    int failed = 0;
    auto sub = service->OnAdFailedToShow.Subscribe([&] { ++failed; });
    sdk.FailNextShow();
    // True only says the request was passed on. The failure comes later, through OnAdFailedToShow,
    // once the loop is drained.
    ASSERT_TRUE(service->ShowVideoAd());
    Settle();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(failed, 1) << "on the main loop, for whoever asked for the video";
    EXPECT_EQ(log.Texts(Core::LogLevel::Error), std::vector<std::string>{"[AdsService] Rewarded video failed to show"});
    sdk.FinishVideo();  // nothing is showing
    Settle();
    EXPECT_EQ(closed, 0);
}

TEST_F(AdsTest, ShowWithoutAVideoReturnsFalse) {
    // Has to precede Make, whose Settle already runs the first load.
    sdk.FailNextLoad();
    Make(false, false);
    EXPECT_TRUE(log.Contains("[AdsService] Rewarded video not loaded yet; requesting cache"));
    EXPECT_TRUE(log.Contains("Rewarded video failed to load"));
    EXPECT_FALSE(service->ShowVideoAd());
    EXPECT_TRUE(log.Contains("[AdsService] ShowVideoAd called but rewarded video is not ready"));
    // The service refuses by itself, so the SDK sees no show request.
    EXPECT_EQ(sdk.ShowCalls(), 0);
}

TEST_F(AdsTest, ReleaseLoggingOffKeepsOnlyInitialisationAndErrorLines) {
    Make(false, false);
    service->IsVideoAdAvailable();
    service->ShowVideoAd();
    Settle();
    sdk.FinishVideo();
    Settle();
    // The close event still reaches its subscribers; turning logging off silences the lines, not
    // the callbacks.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(log.Contains("IsVideoAdAvailable"));
    EXPECT_FALSE(log.Contains("Rewarded video closed"));
    EXPECT_FALSE(log.Contains("Ad closed"));
    EXPECT_TRUE(log.Contains("[AdsService] Initialization finished"));
    EXPECT_TRUE(log.Contains("Rewarded video initialized=True, autoCache=True"));
    // The log may show the last eight characters of the default key, here 23456789, but not its
    // beginning, which the next check looks for.
    EXPECT_TRUE(log.Contains("ending in 23456789"));
    EXPECT_FALSE(log.Contains("app-key-01"));
    EXPECT_FALSE(sdk.VerboseLogging());
}

TEST_F(AdsTest, AnEmptyKeyNeverTouchesTheSdk) {
    Make(true, true, "");
    EXPECT_EQ(sdk.InitializeCalls(), 0);
    EXPECT_FALSE(service->IsVideoAdAvailable());
    EXPECT_FALSE(service->ShowVideoAd());
    // Counts the Error lines of the whole test: construction and both calls together give two.
    EXPECT_EQ(log.Count(Core::LogLevel::Error), 2u);
}

TEST(SimulatedAdsSdk, AShortVideoPlaysToItsEndByItself) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    // Plays for 0.02 seconds and then finishes without FinishVideo, which is why the loops below
    // poll instead of settling once.
    SimulatedAdsSdk sdk(SimulatedAdsSdk::Options{0.02, true, false, {}});
    SdkAdsService service(AdsServiceConfig{false, "", "key"}, sdk, loop, false);
    int closed = 0;
    auto sub = service.OnAdWasClosed.Subscribe([&] { ++closed; });
    // Loading completes through the main loop (initialised, then cached): wait until it is ready.
    auto ready = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    while (!service.IsVideoAdAvailable() && std::chrono::steady_clock::now() < ready) {
        sdk.WaitIdle(0.05);
        loop.DrainPosted();
    }
    ASSERT_TRUE(service.ShowVideoAd());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TestSupport::kPatience);
    // WaitIdle may time out here while the video is still playing, so its result is ignored and
    // the deadline bounds the loop.
    while (closed == 0 && std::chrono::steady_clock::now() < deadline) {
        sdk.WaitIdle(0.05);
        loop.DrainPosted();
    }
    EXPECT_EQ(closed, 1);
}

// What draws the stand-in's video sees it from the call that shows it, with its length and the
// seconds left, until the video closes; a scripted video has no length.
TEST(SimulatedAdsSdk, AShownVideoIsOnScreenFromTheShowCallUntilItCloses) {
    for (double length : {30.0, 0.0}) {
        SCOPED_TRACE(length);
        SimulatedAdsSdk sdk(SimulatedAdsSdk::Options{length, false, false, {}});
        sdk.Initialize("key", {AdType::RewardedVideo});
        sdk.Cache(AdType::RewardedVideo);
        ASSERT_TRUE(sdk.WaitIdle(5));
        EXPECT_FALSE(sdk.CurrentVideo());
        sdk.Show(AdType::RewardedVideo, "default");
        const auto playing = sdk.CurrentVideo();
        ASSERT_TRUE(playing) << "on screen before the SDK thread has run";
        EXPECT_EQ(playing->lengthSeconds, length);
        // Leaves five seconds for a slow machine: for 30 the value must lie above 25 and at most
        // 30, for 0 above -5 and at most 0.
        EXPECT_GT(playing->secondsLeft, length - 5);
        EXPECT_LE(playing->secondsLeft, length);
        EXPECT_GE(playing->secondsPlayed, 0);
        sdk.Show(AdType::RewardedVideo, "default");  // a second show while one plays fails
        ASSERT_TRUE(sdk.WaitIdle(5));
        // The rejected second show must not take the first video off the screen.
        EXPECT_TRUE(sdk.CurrentVideo());
        sdk.CloseVideoEarly();
        ASSERT_TRUE(sdk.WaitIdle(5));
        EXPECT_FALSE(sdk.CurrentVideo());
    }
}

TEST(AdsServiceBase, HasNoAds) {
    AdsService base(AdsServiceConfig{});
    EXPECT_FALSE(base.IsVideoAdAvailable());
    EXPECT_FALSE(base.ShowVideoAd());
}

}  // namespace
