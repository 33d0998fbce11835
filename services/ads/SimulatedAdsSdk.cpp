/*
 * Plays the part of an ads SDK with one worker thread and a deadline instead of a real video.
 * Public calls read or change state under mutex_ or queue work with Post; Run takes the work in
 * order and also closes a video when its time is up. Listener calls come from that thread, on a
 * copy taken under the lock and called after its release, so a listener may call back into this
 * class.
 */
#include "services/ads/SimulatedAdsSdk.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Services {

SimulatedAdsSdk::SimulatedAdsSdk() : SimulatedAdsSdk(Options{}) {}

SimulatedAdsSdk::SimulatedAdsSdk(Options options) : options_(std::move(options)) {
    failNextLoad_ = options_.failLoading;
    thread_ = std::thread([this] { Run(); });
}

// Work still queued is dropped, while a task under way finishes before join returns. The object
// must not be destroyed from a listener, as the thread would then join itself.
SimulatedAdsSdk::~SimulatedAdsSdk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SimulatedAdsSdk::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        auto videoEnded = [&] { return videoEnd_ && std::chrono::steady_clock::now() >= *videoEnd_; };
        auto ready = [&] { return stopping_ || !work_.empty() || videoEnded(); };
        if (videoEnd_) wake_.wait_until(lock, *videoEnd_, ready);
        else wake_.wait(lock, ready);
        if (stopping_) return;
        std::function<void()> work;
        // Queued work goes before the video's end, so an early close queued in time still reports
        // the video as unfinished.
        if (!work_.empty()) {
            work = std::move(work_.front());
            work_.pop_front();
        } else if (videoEnded()) {
            videoEnd_.reset();
            work = [this] { CloseVideo(true); };
        } else {
            continue;
        }
        busy_ = true;
        lock.unlock();
        work();
        lock.lock();
        busy_ = false;
        // Work queued by the task itself is already counted here, so WaitIdle also covers the load
        // that a listener requests when initialization finishes.
        if (work_.empty()) idle_.notify_all();
    }
}

void SimulatedAdsSdk::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_all();
}

// False when the time runs out first. A playing video does not count as work, and a wait on the
// worker thread itself cannot succeed, as busy_ is set during its tasks.
bool SimulatedAdsSdk::WaitIdle(double maxSeconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return work_.empty() && !busy_; });
}

void SimulatedAdsSdk::SetLogLevel(bool verbose) {
    std::lock_guard lock(mutex_);
    verbose_ = verbose;
}

void SimulatedAdsSdk::SetTestMode(bool enabled) {
    std::lock_guard lock(mutex_);
    testMode_ = enabled;
}

// A notification that has already copied the old listener can still call it after this returns;
// SdkAdsService ignores such calls through its own guard.
void SimulatedAdsSdk::SetListener(AdsSdkListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// The call is counted at once, but initialized_ changes on the worker thread. The first video is
// loaded only when Cache is called.
void SimulatedAdsSdk::Initialize(const std::string&, const std::vector<AdType>&) {
    {
        std::lock_guard lock(mutex_);
        ++initializeCalls_;
    }
    Post([this] {
        AdsSdkListener listener;
        std::vector<std::string> errors;
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
            listener = listener_;
            errors = options_.initializationErrors;
        }
        if (listener.onInitializationFinished) listener.onInitializationFinished(errors);
    });
}

bool SimulatedAdsSdk::IsInitialized(AdType) const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool SimulatedAdsSdk::IsAutoCacheEnabled(AdType) const { return options_.autoCache; }

bool SimulatedAdsSdk::IsLoaded(AdType) const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

void SimulatedAdsSdk::LoadVideo(bool precache) {
    AdsSdkListener listener;
    bool fail;
    {
        std::lock_guard lock(mutex_);
        // A load before initialization is dropped without notice and leaves a requested failure
        // pending.
        if (!initialized_) return;
        fail = std::exchange(failNextLoad_, false);
        loaded_ = !fail;
        listener = listener_;
    }
    if (fail) {
        if (listener.onRewardedVideoFailedToLoad) listener.onRewardedVideoFailedToLoad();
    } else if (listener.onRewardedVideoLoaded) {
        listener.onRewardedVideoLoaded(precache);
    }
}

void SimulatedAdsSdk::Cache(AdType) {
    Post([this] { LoadVideo(false); });
}

bool SimulatedAdsSdk::CanShow(AdType, const std::string& placement) const {
    std::lock_guard lock(mutex_);
    return initialized_ && loaded_ && !showing_ && placement == "default";
}

void SimulatedAdsSdk::Show(AdType type, const std::string& placement) {
    bool fail;
    {
        std::lock_guard lock(mutex_);
        ++showCalls_;
        // The exchange comes first, so a requested failure is used up even when the show would
        // fail anyway.
        fail = std::exchange(failNextShow_, false) || !loaded_ || showing_ || placement != "default" ||
               type != AdType::RewardedVideo;
        if (!fail) {
            showing_ = true;
            loaded_ = false;  // a video is shown once
            videoStart_ = std::chrono::steady_clock::now();
            // The simulated video ends by itself unless closed earlier.
            if (options_.videoSeconds > 0)
                videoEnd_ = videoStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(options_.videoSeconds));
        }
    }
    if (fail) {
        Post([this] {
            AdsSdkListener listener;
            {
                std::lock_guard lock(mutex_);
                listener = listener_;
            }
            if (listener.onRewardedVideoFailedToShow) listener.onRewardedVideoFailedToShow();
        });
    } else {
        // The empty task gets the thread out of a wait without a deadline; a bare notify would
        // not, as nothing would be ready yet.
        Post([] {});  // the SDK thread now waits for the video's end
    }
}

void SimulatedAdsSdk::CloseVideo(bool finished) {
    AdsSdkListener listener;
    {
        std::lock_guard lock(mutex_);
        // A second close finds no video and notifies nobody, so finishing twice reports once.
        if (!showing_) return;
        showing_ = false;
        videoEnd_.reset();
        listener = listener_;
    }
    if (listener.onRewardedVideoClosed) listener.onRewardedVideoClosed(finished);
    // Runs in the same task, after the closed notification, so a listener hears of the close
    // before the next load.
    if (options_.autoCache) LoadVideo(true);
}

void SimulatedAdsSdk::FinishVideo() {
    Post([this] { CloseVideo(true); });
}

void SimulatedAdsSdk::CloseVideoEarly() {
    Post([this] { CloseVideo(false); });
}

void SimulatedAdsSdk::FailNextShow() {
    std::lock_guard lock(mutex_);
    failNextShow_ = true;
}

void SimulatedAdsSdk::FailNextLoad() {
    std::lock_guard lock(mutex_);
    failNextLoad_ = true;
}

bool SimulatedAdsSdk::IsShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}
// Twelve seconds into a 30 second video this gives 12 played and 18 left. With no end set, the
// length and the time left keep their defaults.
std::optional<SimulatedAdsSdk::Playback> SimulatedAdsSdk::CurrentVideo() const {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    const auto now = std::chrono::steady_clock::now();
    Playback playback;
    playback.secondsPlayed = std::chrono::duration<double>(now - videoStart_).count();
    if (videoEnd_) {
        playback.lengthSeconds = options_.videoSeconds;
        // The end may pass before the thread closes the video, hence the floor of 0.
        playback.secondsLeft = std::max(0.0, std::chrono::duration<double>(*videoEnd_ - now).count());
    }
    return playback;
}

bool SimulatedAdsSdk::TestMode() const {
    std::lock_guard lock(mutex_);
    return testMode_;
}
bool SimulatedAdsSdk::VerboseLogging() const {
    std::lock_guard lock(mutex_);
    return verbose_;
}
int SimulatedAdsSdk::InitializeCalls() const {
    std::lock_guard lock(mutex_);
    return initializeCalls_;
}
int SimulatedAdsSdk::ShowCalls() const {
    std::lock_guard lock(mutex_);
    return showCalls_;
}

}  // namespace Services
