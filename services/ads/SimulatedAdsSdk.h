#pragma once
// Our stand-in for the rewarded-video SDK: it "loads" a video, shows a short simulated one and
// reports through the SDK listener on its own thread, as a real SDK would. With a positive
// `videoSeconds` a shown video plays to its end by itself; tests script each outcome instead
// (finish, close early, fail to show or to load) and wait for the SDK thread to be idle. Show takes
// the video on screen at once, on the caller's thread, so whoever draws it sees it in the same frame;
// the notifications still come from the SDK thread.
#include <chrono>
#include <condition_variable>
#include <optional>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "services/ads/AdsSdk.h"

namespace Services {

class SimulatedAdsSdk final : public IAdsSdk {
public:
    struct Options {
        double videoSeconds = 5.0;         // 0: the video waits for FinishVideo / CloseVideoEarly
        bool autoCache = true;             // load the next video after one is closed
        bool failLoading = false;
        std::vector<std::string> initializationErrors;
    };

    SimulatedAdsSdk();
    explicit SimulatedAdsSdk(Options options);
    ~SimulatedAdsSdk() override;
    SimulatedAdsSdk(const SimulatedAdsSdk&) = delete;
    SimulatedAdsSdk& operator=(const SimulatedAdsSdk&) = delete;

    void SetLogLevel(bool verbose) override;
    void SetTestMode(bool enabled) override;
    void SetListener(AdsSdkListener listener) override;
    void Initialize(const std::string& appKey, const std::vector<AdType>& adTypes) override;
    bool IsInitialized(AdType type) const override;
    bool IsAutoCacheEnabled(AdType type) const override;
    bool IsLoaded(AdType type) const override;
    void Cache(AdType type) override;
    bool CanShow(AdType type, const std::string& placement) const override;
    void Show(AdType type, const std::string& placement) override;

    // Script of the video being shown (each does nothing when none is shown).
    void FinishVideo();
    void CloseVideoEarly();
    // The next Show fails (and reports "failed to show"); the next load fails.
    void FailNextShow();
    void FailNextLoad();

    bool IsShowing() const;
    // Whether a shown video plays to its end by itself (not scripted by a test).
    bool PlaysByItself() const { return options_.videoSeconds > 0; }
    // The video being shown, for drawing it: its length and the seconds left (none while no video is
    // shown; a scripted video, of no set length, has 0 for both). Any thread.
    struct Playback {
        double lengthSeconds = 0;
        double secondsLeft = 0;
        double secondsPlayed = 0;
    };
    std::optional<Playback> CurrentVideo() const;
    bool TestMode() const;
    bool VerboseLogging() const;
    int InitializeCalls() const;
    int ShowCalls() const;
    // Waits (real time) until the SDK thread has no work left; false on time-out.
    bool WaitIdle(double maxSeconds);

private:
    void Post(std::function<void()> work);
    void Run();
    void LoadVideo(bool precache);
    void CloseVideo(bool finished);

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> work_;
    bool busy_ = false, stopping_ = false;
    AdsSdkListener listener_;
    bool initialized_ = false, loaded_ = false, showing_ = false, testMode_ = false, verbose_ = false;
    bool failNextShow_ = false, failNextLoad_ = false;
    int initializeCalls_ = 0, showCalls_ = 0;
    std::optional<std::chrono::steady_clock::time_point> videoEnd_;
    std::chrono::steady_clock::time_point videoStart_{};
    std::thread thread_;
};

}  // namespace Services
