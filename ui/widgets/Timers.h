/*
 * Declares four components driven by time, each with its parts in public fields and its internal
 * steps private. The parts are Ref handles that may be empty, which is why FillAmount tests its
 * image before reading it. TimerIndicator reports through one callback, while the other three
 * offer no event or callback of their own. Three of them override OnTeardown, and LoadingSpinner
 * follows OnEnable and OnDisable instead.
 */
#pragma once
// Timing widgets: the turn ring of a seat, the countdown to a ready reward, the countdown label to
// a server time, and the endless loading spinner. Countdowns read the server clock.
#include <functional>
#include <memory>

#include "core/NSJson.h"
#include "engine/Canvas.h"
#include "engine/Graphics.h"
#include "engine/Tween.h"
#include "media/Audio.h"
#include "ui/views/Element.h"

namespace Velmo::Frontend {

class PlayerTimer : public Element {
public:
    std::shared_ptr<Engine::Sprite> greenTimerSprite, yellowTimerSprite, redTimerSprite;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Image> timerFillImage;
    std::shared_ptr<Media::AudioSource> tickTockAudioSource;
    Engine::Tween fillTween;

    // The image itself stores the progress, so nothing here can drift from what is drawn; with no
    // image bound the answer is 0.
    float FillAmount() const { return timerFillImage ? timerFillImage->fillAmount : 0.0f; }
    // Goes through SetFillAmount, so both names have the same effect on the ring.
    void SetFillAmountProperty(float amount) { SetFillAmount(amount); }
    // Green above 0.6, yellow above 0.2, red otherwise.
    void SetFillAmount(float amount);
    void SetEnabled(bool enable);
    void EnableWithTimer(float turnDuration, bool playTickSound);

protected:
    void OnTeardown() override;

private:
    void StartFill(float turnDuration);
    void ScheduleTicking(float turnDuration);
};

enum class HoursFormat { XHours_YMinutes = 0, XHours = 1 };

class TimerIndicator : public Element {
public:
    Engine::Ref<Engine::Image> timerFillImage;
    Engine::Ref<Engine::TextLabel> timerLabel;
    // Holds a single callback, so a new assignment replaces the old one. Calling an empty
    // std::function throws, so test it before use.
    std::function<void(bool)> onReady;
    HoursFormat hoursFormat = HoursFormat::XHours_YMinutes;

    void SetReadyAt(const Core::DateTime& startingTime, Core::TimeSpan readyInTime);
    // A const member, where TimeLabelIndicator has a static one, so this version can read
    // hoursFormat.
    void FormatDateTime(Core::TimeSpan duration, Engine::TextLabel& label) const;

protected:
    void OnTeardown() override;

private:
    void Ready(bool ready);
};

class TimeLabelIndicator : public Engine::Component {
public:
    Engine::Ref<Engine::TextLabel> timeLabel;
    Engine::Sequence timerSequence;
    Core::DateTime _timerExpiryTimeUtc;
    bool _isTimerActive = false;

    void SetCountdown(const Core::DateTime& futureTime);
    void SetCountdown(Core::TimeSpan duration);
    void StopCountdown();
    static void FormatDateTime(Core::TimeSpan duration, Engine::TextLabel& label);

protected:
    void OnCreate() override;
    void OnTeardown() override;

private:
    void UpdateDisplay();
    void OnApplicationPause(bool paused);
    void ShowExpired();
    Core::Subscription pauseSubscription_;
};

class LoadingSpinner : public Element {
public:
    Engine::Ref<Engine::Image> spinnerImage;
    bool flipDirection = false;
    float rotationsPerSecond = 1.2f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Velmo::Frontend
